#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QByteArray>

namespace ovira {

class FieldSetupPage;

// How the service works out each field's water use and irrigation: its weather station, its irrigation system
// and the heat-wave factor and irrigation weekdays. One row per field.
SetupPageContent weatherStationPage(const QByteArray& reply);
SetupPageContent irrigationSystemPage(const QByteArray& reply);
SetupPageContent irrigationAdvancedPage(const QByteArray& reply);

// The weather-station cell's text: the name in capitals, or the invitation to assign one.
QString stationCaption(const QString& name);

void installIrrigationPages(FieldSetupPage& page);

} // namespace ovira
