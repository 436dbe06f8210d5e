#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

namespace ovira::standin {

class StandIn;
struct SampleData;

// The sensor warnings of each farm, sent by SMS to a number or by push to a login. Every call locks.
class WarningsStore {
public:
    struct Warning {
        QString id;
        QString land;
        QString probe;
        QString sensor;
        QString abovebelow;
        QString waarde;
        QString minutes;
        QString to; // the cell number (SMS) or the login (push)
        QString lastwarning;
    };

    explicit WarningsStore(const SampleData& data) : m_data(data) {}

    QList<Warning> warnings(bool push, const QString& groep, const QString& plaas);
    // "smswarnings.php" list=1: "probe" and "sms" lines, with a short line of each kind the client must skip.
    QByteArray smsPage(const QString& groep, const QString& plaas);
    // "pushwarnings.php" list=2: JSON "probes", "users" and "push".
    QByteArray pushPage(const QString& groep, const QString& plaas);

    // "sukses", or what the service says when it cannot.
    QByteArray set(bool push, const QString& groep, const QString& plaas, const QString& sid, const QString& veld,
                   const QString& waarde);
    QByteArray remove(bool push, const QString& groep, const QString& plaas, const QString& sid);
    QByteArray add(bool push, const QString& groep, const QString& plaas, const QString& probe, const QString& to);

private:
    QList<Warning>& farm(bool push, const QString& groep, const QString& plaas);
    QStringList probes(const QString& groep, const QString& plaas) const;

    const SampleData& m_data;
    mutable QMutex m_mutex;
    QHash<QString, QList<Warning>> m_farms;
    int m_nextId = 100;
};

// "smswarnings.php" (list=1; set with sid/veld/waarde; del with sid; add with probe/smsnommer) and
// "pushwarnings.php" (list=2; set; del; add with probe/foruser) against one WarningsStore. Every request needs
// "username"/"password" of a user who may see the farm; otherwise "Denied". Returns the store for tests.
std::shared_ptr<WarningsStore> registerSetupWarningScripts(StandIn& service);

} // namespace ovira::standin
