#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

namespace ovira::standin {

class StandIn;
struct SampleData;

// The split valves of each farm: blocks of a field watered by their own valve. Every call locks.
class SplitValveStore {
public:
    struct Valve {
        QString land, sub, ha, probe, eff;
    };

    explicit SplitValveStore(const SampleData& data) : m_data(data) {}

    QList<Valve> valves(const QString& groep, const QString& plaas);
    void clear(const QString& groep, const QString& plaas);
    // "list2": "fields" and, when the farm has any, "sub".
    QByteArray list(const QString& groep, const QString& plaas);
    // "sukses", or what the service says when it cannot.
    QByteArray add(const QString& groep, const QString& plaas, const QString& land, const QString& sub,
                   const QString& ha);
    QByteArray edit(const QString& groep, const QString& plaas, const QString& land, const QString& sub,
                    const QString& field, const QString& value);
    QByteArray remove(const QString& groep, const QString& plaas, const QString& land, const QString& sub);

private:
    QList<Valve>& farm(const QString& groep, const QString& plaas);

    const SampleData& m_data;
    QMutex m_mutex;
    QHash<QString, QList<Valve>> m_farms;
};

// "splitlande.php": "action" = "list2", "add", "edit" ("field" "ha" or "eff", "newvalue"), "delete". Every request,
// the writes included, needs "username"/"password" of a user who may see the farm; otherwise "Denied". Returns the
// store for tests.
std::shared_ptr<SplitValveStore> registerSetupSplitValveScripts(StandIn& service);

} // namespace ovira::standin
