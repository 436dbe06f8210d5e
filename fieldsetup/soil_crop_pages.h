#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QByteArray>
#include <QDate>

namespace ovira {

class FieldSetupPage;

// The per-field facts of the water balance: roots, crop details and soil details, one row per field.
SetupPageContent rootsPage(const QByteArray& reply);
// `today` gives the newest year of the planting-year list.
SetupPageContent cropDetailsPage(const QByteArray& reply, const QDate& today = QDate::currentDate());
SetupPageContent soilDetailsPage(const QByteArray& reply);

// Plugs the three pages into the Field Setup page.
void installSoilAndCropPages(FieldSetupPage& page);

} // namespace ovira
