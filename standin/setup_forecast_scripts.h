#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

namespace ovira::standin {

class StandIn;

// The forecast areas each user made from their own QVX stations, and the stations that have none yet. Every call
// locks.
class ForecastAreaStore {
public:
    struct Area {
        QString name, station, source, lastcalc;
    };

    QStringList newStations(const QString& user);
    QList<Area> areas(const QString& user);
    // "listmystations": "newstations" and, when the user made any, "stations".
    QByteArray list(const QString& user);
    // "sukses", or what the service says when it cannot.
    QByteArray create(const QString& user, const QString& station, const QString& name);
    QByteArray remove(const QString& user, const QString& name);

private:
    struct Mine {
        QStringList newStations;
        QList<Area> areas;
    };
    Mine& of(const QString& user);

    QMutex m_mutex;
    QHash<QString, Mine> m_users;
};

// "getForecastCreate.php" ("action" = "listmystations", "addQVX" with "qvxnumber"/"newarea", "deletefcgebied" with
// "gebied"; "username"/"password" of a user who may see the farm, otherwise "Denied") and "createForecast.php"
// ("user"/"password"; "gebied"/"latitude"/"longitude" asks for an area, "probe" for the probe's nearest one; the
// answer is a sentence for the user). Returns the store for tests.
std::shared_ptr<ForecastAreaStore> registerSetupForecastScripts(StandIn& service);

} // namespace ovira::standin
