#pragma once

#include "fieldsetup/setup_grid_model.h"
#include "fieldsetup/setup_page_parts.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace ovira {

class FieldSetupPage;
class ProgramServices;
class FormFields;

// One login with access to the client database, as "newuser.php" lists it.
struct UserLogin {
    QString name;
    bool mayManage = false; // the signed-in user may delete it or reset its password
    bool battery = false;   // gets low-battery warnings
    bool alerts = false;    // gets push alerts for dry fields
    bool historyRead = false; // the day count was a whole number
    QList<int> days;        // views per day, oldest first, ending today
};

struct UsersReply {
    QList<UserLogin> logins;
    bool mayAdd = false;
    QString editor; // who may edit the users when the signed-in user may not
    bool settingsRead = false; // a full settings line came: who may add users is known
    QStringList details;
};

UsersReply parseUsersReply(const QByteArray& reply);

// "username", "password", "groepnaam", "plaasnaam" of the signed-in user and farm: how every request of the
// client-database pages begins.
FormFields clientRecordsFields(ProgramServices& services);

// The Users page's rows: a heading, one row per login, the add and create rows (or who may edit the users), and
// the client details. `farm` is the client database and farm joined by " - ".
SetupPageContent usersPageContent(const UsersReply& reply, const QString& farm, const QDate& today);

// The Users page's actions: the warning switches, Delete, Reset Password, the viewing-history download, giving
// a login access and creating one. Every write runs on a worker and counts only on "sukses"; a switch whose
// post fails goes back, a refused delete leaves the row.
class UsersPageActions : public SetupPageActions {
    Q_OBJECT
public:
    using SetupPageActions::SetupPageActions;

    void cellClicked(int row, const QString& key);

private:
    FormFields commonFields() const;
    void toggle(int row, const QString& key);
    void deleteLogin(int row);
    void resetPassword(int row);
    void downloadHistory(int row);
    void addExisting();
    void createLogin();
    bool rowStill(int page, int row, const QString& login) const;
    void reload();

};

// Builds the Users page's grid and handles its clicks.
void installUsersPage(FieldSetupPage& page, ProgramServices& services);

} // namespace ovira
