/*
 * Answers the two forecast pages and keeps, per user, the stations still free and the areas made
 * from them. Creating an area takes its station off the free list, and removing the area puts it
 * back. A user's entry is made with sample data on first use and changed under one mutex. Listings
 * go out as JSON, results of actions as plain text.
 */
#include "standin/setup_forecast_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/setup_client_records_scripts.h"
#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

// The caller must hold the mutex, and must not keep the reference beyond it, since adding another
// user may move the entries. User names are matched without regard to case.
ForecastAreaStore::Mine& ForecastAreaStore::of(const QString& user)
{
    auto it = m_users.find(user.toLower());
    // Seeds once per user. The entry stays when its lists become empty, so removed areas don't
    // come back.
    if (it == m_users.end())
        it = m_users.insert(user.toLower(), {{u"QVX1001"_s, u"QVX1002"_s},
                                             {{u"Riverside Orchards"_s, u"QVX0999"_s, u"Grabouw"_s,
                                               u"2026-12-13 22:00"_s}}});
    return *it;
}

// The mutex is not recursive, so methods that lock it must not call each other; they share of()
// instead.
QStringList ForecastAreaStore::newStations(const QString& user)
{
    QMutexLocker lock(&m_mutex);
    return of(user).newStations;
}

QList<ForecastAreaStore::Area> ForecastAreaStore::areas(const QString& user)
{
    QMutexLocker lock(&m_mutex);
    return of(user).areas;
}

QByteArray ForecastAreaStore::list(const QString& user)
{
    QMutexLocker lock(&m_mutex);
    const Mine& mine = of(user);
    JsonWriter json;
    json.beginObject();
    json.key("newstations");
    json.beginObject();
    int n = 0;
    for (const QString& s : mine.newStations)
        json.member(std::to_string(n++), s);
    json.endObject();
    // Without areas "stations" is left out altogether, while "newstations" is written even when
    // empty.
    if (!mine.areas.isEmpty()) {
        json.key("stations");
        json.beginObject();
        for (const Area& a : mine.areas) {
            // The name is the key, which is why create refuses a name that differs only in case.
            json.key(a.name);
            json.beginObject();
            json.member("weerstasie", a.station);
            json.member("srcGebied", a.source);
            json.member("lastcalc", a.lastcalc);
            json.endObject();
        }
        json.endObject();
    }
    json.endObject();
    return json.take();
}

// Every check comes before the first change, so a refused request leaves both lists as they were.
QByteArray ForecastAreaStore::create(const QString& user, const QString& station, const QString& name)
{
    QMutexLocker lock(&m_mutex);
    Mine& mine = of(user);
    if (!mine.newStations.contains(station))
        return "Unknown station";
    // Outer spaces don't count: "  abc " has three characters and is refused, "Farm1" has five and
    // passes.
    if (name.trimmed().size() < 5)
        return "Name too short";
    for (const Area& a : mine.areas)
        if (a.name.compare(name, Qt::CaseInsensitive) == 0)
            return "Name already in use";
    mine.newStations.removeAll(station);
    mine.areas.append({name, station, QString(), u"Pending"_s});
    return "sukses";
}

QByteArray ForecastAreaStore::remove(const QString& user, const QString& name)
{
    QMutexLocker lock(&m_mutex);
    Mine& mine = of(user);
    for (qsizetype i = 0; i < mine.areas.size(); ++i)
        if (mine.areas[i].name == name) {
            // Has to come before removeAt, which destroys the entry holding the station.
            mine.newStations.append(mine.areas[i].station);
            mine.areas.removeAt(i);
            return "sukses";
        }
    return "Unknown forecast area";
}

std::shared_ptr<ForecastAreaStore> registerSetupForecastScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    auto store = std::make_shared<ForecastAreaStore>();
    service.answer(u"/actcode/apps/getForecastCreate.php"_s, [data, store](const JournalEntry& r) {
        if (!mayUseFarm(*data, r))
            return deniedReply();
        const QString user = r.value(u"username"_s);
        const QString action = r.value(u"action"_s);
        if (action == u"listmystations"_s)
            return jsonReply(store->list(user));
        if (action == u"addQVX"_s)
            return clientRecordsText(store->create(user, r.value(u"qvxnumber"_s), r.value(u"newarea"_s)));
        if (action == u"deletefcgebied"_s)
            return clientRecordsText(store->remove(user, r.value(u"gebied"_s)));
        return clientRecordsText("Unknown action");
    });
    // Works without the store: the reply is a sentence, and no area is added to the user's list.
    service.answer(u"/actcode/apps/createForecast.php"_s, [data](const JournalEntry& r) {
        if (!signedInUser(*data, r, u"user"_s, u"password"_s))
            return deniedReply();
        // The presence of "probe" decides, even if its value is empty.
        if (r.hasField(u"probe"_s))
            return clientRecordsText(u"Nearest forecast area for %1: Grabouw"_s.arg(r.value(u"probe"_s)).toUtf8());
        return clientRecordsText(u"Forecast area %1 requested"_s.arg(r.value(u"gebied"_s)).toUtf8());
    });
    return store;
}

} // namespace ovira::standin
