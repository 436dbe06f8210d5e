#pragma once

#include "fieldsetup/setup_grid_model.h"

#include <QByteArray>
#include <QDate>

namespace ovira {

class CropStageActions;
class FieldSetupPage;
class ProgramServices;

// The Cropfactors page ("cf"): one row per field with its season settings, a group row wherever the group
// changes (so a group that comes back gets a second one). A reply that cannot be read ends with a failure row.
SetupPageContent cropFactorFieldsPage(const QByteArray& reply, const QDate& today = QDate::currentDate());

// One field's crop-stage table ("cfdet"). Every line belongs to `land`, the field asked for, whatever the reply
// names; the stage ("dnp") keys each line for the setters.
SetupPageContent cropStageTable(const QByteArray& reply, const QString& land,
                                const QDate& today = QDate::currentDate());

// Plugs both pages and the crop-stage table's actions into the Field Setup page.
CropStageActions* installCropFactorPages(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
