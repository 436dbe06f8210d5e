#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace ovira::standin {

class StandIn;
struct JournalEntry;
struct Reply;
struct SampleData;

// A plain-text reply as the client-database scripts give it.
Reply clientRecordsText(const QByteArray& body);

// The people of the client databases: who has access to each farm and how each login is warned. Every call locks.
class ClientRecordsStore {
public:
    struct Login {
        QString name;
        bool mayManage = true;
        bool battery = false;
        bool alerts = false;
        QString days; // the day count and the views per day as the service lists them: "3,0,2,5"
    };

    // The logins of the farm, seeded with a few on first use.
    QList<Login> logins(const QString& groep, const QString& plaas);
    // Every login the service knows (the list of "Add User").
    QStringList known() const;
    // The password last set for a login; empty when none was.
    QString password(const QString& login) const;

    // The actions of "newuser.php": "sukses", or what the service says when it cannot.
    QByteArray setSwitch(const QString& groep, const QString& plaas, const QString& login, bool battery, bool on);
    QByteArray remove(const QString& groep, const QString& plaas, const QString& login);
    QByteArray resetPassword(const QString& login, const QString& password);
    QByteArray add(const QString& groep, const QString& plaas, const QString& login);
    QByteArray create(const QString& login, const QString& password, const QString& email);

    // "smsconfigure.php": the recommendation recipients and their weekdays (Monday first).
    QByteArray recipientsPage(const QString& groep, const QString& plaas);
    QByteArray setRecipientDay(const QString& groep, const QString& plaas, const QString& number, const QString& day,
                               bool on);
    QByteArray removeRecipient(const QString& groep, const QString& plaas, const QString& number);
    QByteArray addRecipient(const QString& groep, const QString& plaas, const QString& number);
    QList<QPair<QString, QList<bool>>> recipients(const QString& groep, const QString& plaas);

    // "newuser.php" list=1: a short line and a two-field settings line the client must skip are part of it.
    QByteArray page(const QString& groep, const QString& plaas);

private:
    QList<Login>& farm(const QString& groep, const QString& plaas);
    Login* find(QList<Login>& logins, const QString& name);

    mutable QMutex m_mutex;
    QHash<QString, QList<Login>> m_farms;
    QStringList m_known{QStringLiteral("demo"), QStringLiteral("viewer"), QStringLiteral("agri"),
                        QStringLiteral("consultant2"), QStringLiteral("fieldhand")};
    QHash<QString, QString> m_passwords;
    QHash<QString, QList<QPair<QString, QList<bool>>>> m_recipients;
    QList<QPair<QString, QList<bool>>>& recipientsOf(const QString& groep, const QString& plaas);
};

// "smsconfigure.php" (list=1, set with number/dag/aan, del, add; "dag" must be an English day name) and
// "newuser.php" (list=1, listusers=1, setnotifications / setbattery, del, pw, add, c) and "statsClient.php"
// (getUser) against one ClientRecordsStore, replacing the plain listing of the setup scripts. Every request needs
// "username"/"password" of a user who may see the farm; otherwise "Denied". Returns the store for tests.
std::shared_ptr<ClientRecordsStore> registerSetupClientRecordsScripts(StandIn& service);

} // namespace ovira::standin
