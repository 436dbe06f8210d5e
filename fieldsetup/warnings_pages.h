#pragma once

#include "fieldsetup/setup_grid_model.h"
#include "fieldsetup/setup_page_parts.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace ovira {

class FieldSetupPage;
class ProgramServices;

// The SMS Warnings page: the add row and notes, then one row per "sms" line (number, sensor, above or below, value
// and minutes editable). An empty reply gives an empty page. `farm` is the client database and farm joined by " - ".
SetupPageContent smsWarningsPageContent(const QByteArray& reply, const QString& farm);
// The Push Notifications page from its JSON reply: the add row and notes, one row per member of "push".
SetupPageContent pushWarningsPageContent(const QByteArray& reply, const QString& farm);

// The warnings' edits, Delete and Add on both pages. Every write runs on a worker and counts only on "sukses": an
// edit the service did not take shows its earlier value again, a refused delete keeps the row.
class WarningsPageActions : public SetupPageActions {
    Q_OBJECT
public:
    using SetupPageActions::SetupPageActions;

    void cellClicked(int row, const QString& key);
    void cellEdited(int row, int column, const QString& before, const QString& after);

private:
    bool push() const;
    QString script() const;
    void deleteWarning(int row);
    void addWarning(int row);
    void reload();

};

void installWarningsPages(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
