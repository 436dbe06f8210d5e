#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QByteArray>
#include <QDate>

namespace ovira {

class FieldSetupPage;

// The extra sensors of each probe: the two counter ports (rain gauges, flow meters), and the canopy sensor,
// VPD band and dendrometer. One row per probe.
SetupPageContent rainFlowSensorsPage(const QByteArray& reply);
// `today` dates a dendrometer that has no installation date: a year before it.
SetupPageContent otherSensorsPage(const QByteArray& reply, const QDate& today = QDate::currentDate());

// The flow-meter calculator's inputs a port's calculator picture carries: the row's four values and the port's
// display unit, comma-separated in that order.
QString flowCalculatorInputs(const SetupRow& row, int port);

void installSensorPages(FieldSetupPage& page);

} // namespace ovira
