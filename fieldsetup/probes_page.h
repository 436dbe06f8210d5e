#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QByteArray>

namespace ovira {

class FieldSetupPage;
class ProgramServices;

// The Probes - Summary page: one row per probe of "lande" with its field in its marker colour, the probe number
// (double-click: its last readings), whether it is active (the reason as the hint), position, SIM card, network
// and the two battery warning levels ("0" shown empty). A row without a probe shows only its field. In the graphs
// overlay only the field and the probe are shown.
SetupPageContent probesPageRows(const QByteArray& reply, bool graphsOverlay);

void installProbesPage(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
