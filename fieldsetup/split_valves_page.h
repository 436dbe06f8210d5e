#pragma once

#include "fieldsetup/setup_grid_model.h"
#include "fieldsetup/setup_page_parts.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace ovira {

class FieldSetupPage;
class ProgramServices;

// The Split Valves page: the add row, the headings, and the split valves grouped by field (a group row where the
// field changes). A reply without "fields" gives an empty page; one without "sub" gives the two notes.
SetupPageContent splitValvesPageContent(const QByteArray& reply);

// Add, Copy, the hectares and the factor, and Delete. Every post sends "username" and "password" first and "id"
// last, and counts only on "sukses": a value is shown changed only when the service took it.
class SplitValvesPageActions : public SetupPageActions {
    Q_OBJECT
public:
    using SetupPageActions::SetupPageActions;

    void cellClicked(int row, const QString& key);

private:
    // "groepnaam", "plaasnaam", "land", "landsub", "ha" (and "eff" once the factor was changed) of a row.
    FormFields pairs(int row) const;
    void btnSplitDuplicateClick(int row);
    void editValue(int row, const QString& key);
    void btnSplitDeleteClick(int row);
    void reload();

};

void installSplitValvesPage(FieldSetupPage& page, ProgramServices& services);

// Hectares that read as a number greater than 0; a factor within 0.5 to 1.5 (both with "." as separator).
bool validHectares(const QString& text);
bool validFactor(const QString& text);

} // namespace ovira
