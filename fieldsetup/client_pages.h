#pragma once

#include "fieldsetup/setup_grid_model.h"
#include "fieldsetup/setup_page_parts.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace ovira {

class FieldSetupPage;
class ProgramServices;

// Who reads the client record: the signed-in user, and the staff accounts (besides "admin") that may edit the
// accounting code.
struct ClientPageViewer {
    QString user;
    QStringList staff;
};

// The staff accounts from the setting "StaffAccounts" (names separated by commas; none by default).
QStringList clientStaffAccounts(ProgramServices& services);

// The Client Details page: one row per value of the record (key in the row's "key"), the time-zone list, and the
// deletion row. A reply without "client" and "timezones" gives an empty page. `farm` is groep + " - " + plaas.
SetupPageContent clientDetailsPageContent(const QByteArray& reply, const QString& farm,
                                          const ClientPageViewer& viewer);
// The Client Options page: the report, warning and display options, the Brisko notes and the KML row.
SetupPageContent clientOptionsPageContent(const QByteArray& reply, const QString& farm);

// The two pages' saves, the client database's deletion and the KML upload and download. Every save goes through
// the client-level setter and shows the earlier value again when the service does not take it.
class ClientPagesActions : public SetupPageActions {
    Q_OBJECT
public:
    using SetupPageActions::SetupPageActions;

    void cellClicked(int row, const QString& key);
    void cellEdited(int row, int column, const QString& before, const QString& after);

Q_SIGNALS:
    // The service deleted the client database's farm (certain: it said so; otherwise no answer came and it may
    // have): the farm list is to be loaded again.
    void clientDeleted(const QString& groep, const QString& plaas, bool certain);

private:
    void DeleteThisClient(int row);
    void uploadKMLClick();
    void DownloadKMLClick();

};

ClientPagesActions* installClientPages(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
