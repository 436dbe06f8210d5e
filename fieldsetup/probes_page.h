#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QByteArray>

namespace ovira {

class FieldSetupPage;
class ProgramServices;

// The keys of the probe administration's cells on the Probes - Summary page.
inline const QString kProbeActive = QStringLiteral("probe_status"); // "1" when active; the status text is its hint
inline const QString kProbeFix = QStringLiteral("fixicon");
inline const QString kProbeReplace = QStringLiteral("replaceicon");
inline const QString kProbeAdd = QStringLiteral("addprobe");
inline const QString kProbeDelete = QStringLiteral("deleteprobe");

// The Probes - Summary page: one row per probe of "lande" with the chart and quick-view pictures, its field in its
// marker colour, the probe number (double-click: its last readings), the active switch (the status as its hint),
// the fix, replace, add and delete pictures, position, SIM card, network and the two battery warning levels ("0"
// shown empty). A row without a probe keeps only its field and the add picture. In the graphs overlay only the two
// pictures, the field and the probe are shown.
SetupPageContent probesPageRows(const QByteArray& reply, bool graphsOverlay);

void installProbesPage(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
