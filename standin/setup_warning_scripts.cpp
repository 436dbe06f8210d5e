/*
 * Two web endpoints, one for SMS warnings and one for push warnings, are answered from a single
 * in-memory store. A request passes the farm permission check, and its form fields then select
 * list, set, delete or add. The store takes its lock in each public method and works on the list
 * of one farm and one kind, which is filled with two sample warnings on first use. Edits change
 * that list in place, so the next listing shows them. Probe names come from the sample data, not
 * from the stored warnings.
 */
#include "standin/setup_warning_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/setup_client_records_scripts.h"
#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// The names a set request may change. The selection in set() treats its last case as the minutes,
// so a name added here also needs its own branch there, or its value would land in minutes.
const QStringList kKeys{u"smsnommer"_s, u"sensor"_s, u"abovebelow"_s, u"waarde"_s, u"minutesbetweenwarning"_s};

} // namespace

QStringList WarningsStore::probes(const QString& groep, const QString& plaas) const
{
    QStringList out;
    if (const Farm* f = m_data.farm(groep, plaas))
        for (const Field& field : f->fields)
            out << field.probes;
    return out;
}

// Expects the caller to hold m_mutex, and doesn't lock because the mutex isn't recursive. The
// reference points into m_farms, so use it before the lock is released and before another farm is
// inserted.
QList<WarningsStore::Warning>& WarningsStore::farm(bool push, const QString& groep, const QString& plaas)
{
    // The newlines keep names apart: groep "ab" with plaas "c" and groep "a" with plaas "bc" get
    // different keys.
    const QString key = (push ? u"push\n"_s : u"sms\n"_s) + groep + u'\n' + plaas;
    auto it = m_farms.find(key);
    if (it == m_farms.end()) {
        QList<Warning> seeded;
        const Farm* f = m_data.farm(groep, plaas);
        // An unknown farm, or one without fields, still gets warnings, under the fixed names. A
        // first field without probes gives an empty probe.
        const QString land = f && !f->fields.isEmpty() ? f->fields.first().land : u"Block 1"_s;
        const QString probe = f && !f->fields.isEmpty() ? f->fields.first().probes.value(0) : u"P1"_s;
        if (push) {
            seeded = {{u"11"_s, land, probe, u"temp1"_s, u"below"_s, u"2"_s, u"60"_s, u"demo"_s, u"2026-12-01 04:10"_s},
                      {u"12"_s, u"All Fields"_s, u"All Probes"_s, u"vpd"_s, u"above"_s, u"3.5"_s, u"120"_s,
                       u"All Users"_s, QString()}};
        } else {
            seeded = {{u"1"_s, land, probe, u"temp1"_s, u"below"_s, u"1.5"_s, u"30"_s, u"27820000001"_s,
                       u"2026-12-02 05:00"_s},
                      {u"2"_s, land, probe, u"hum1"_s, u"above"_s, u"90"_s, u"1440"_s, u"27820000002"_s, QString()}};
        }
        it = m_farms.insert(key, seeded);
    }
    return *it;
}

// Returns a copy, which stays valid and unchanged after the lock is released.
QList<WarningsStore::Warning> WarningsStore::warnings(bool push, const QString& groep, const QString& plaas)
{
    QMutexLocker lock(&m_mutex);
    return farm(push, groep, plaas);
}

QByteArray WarningsStore::smsPage(const QString& groep, const QString& plaas)
{
    QMutexLocker lock(&m_mutex);
    QStringList lines;
    for (const QString& p : probes(groep, plaas))
        lines << u"probe,"_s + p;
    lines << u"probe"_s;
    // Twelve columns, for example "sms,1,x,y," followed by land, probe and
    // "temp1,below,1.5,30,27820000001,2026-12-02 05:00". A warning that was never sent ends in a
    // comma, which keeps the column count.
    for (const Warning& w : farm(false, groep, plaas))
        lines << QStringList{u"sms"_s, w.id, u"x"_s, u"y"_s, w.land, w.probe, w.sensor, w.abovebelow, w.waarde,
                             w.minutes, w.to, w.lastwarning}
                     .join(u',');
    lines << u"sms,99"_s;
    return lines.join(u'\n').toUtf8();
}

QByteArray WarningsStore::pushPage(const QString& groep, const QString& plaas)
{
    QMutexLocker lock(&m_mutex);
    JsonWriter json;
    json.beginObject();
    json.key("probes");
    json.beginObject();
    json.member("all", u"All Probes"_s);
    // Probes are keyed "0", "1" and so on across all fields of the farm, beside the fixed key
    // "all".
    int n = 0;
    for (const QString& p : probes(groep, plaas))
        json.member(std::to_string(n++), p);
    json.endObject();
    json.key("users");
    json.beginObject();
    json.member("all", u"All Users"_s);
    json.member("0", u"demo"_s);
    json.member("1", u"viewer"_s);
    json.endObject();
    json.key("push");
    json.beginObject();
    for (const Warning& w : farm(true, groep, plaas)) {
        json.key(w.id);
        json.beginObject();
        json.member("id", w.id);
        json.member("groepnaam", groep);
        json.member("plaasnaam", plaas);
        json.member("land", w.land);
        json.member("probeno", w.probe);
        json.member("sensor", w.sensor);
        json.member("abovebelow", w.abovebelow);
        json.member("waarde", w.waarde);
        json.member("minutesbetweenwarning", w.minutes);
        json.member("username", w.to);
        // A warning not yet sent has no such member at all, rather than an empty one.
        if (!w.lastwarning.isEmpty())
            json.member("lastwarning", w.lastwarning);
        json.endObject();
    }
    json.endObject();
    json.endObject();
    return json.take();
}

QByteArray WarningsStore::set(bool push, const QString& groep, const QString& plaas, const QString& sid,
                              const QString& veld, const QString& waarde)
{
    QMutexLocker lock(&m_mutex);
    // The login of a push warning can't be changed here, though its other settings can.
    if (!kKeys.contains(veld) || (push && veld == u"smsnommer"_s))
        return "Unknown setting";
    for (Warning& w : farm(push, groep, plaas)) {
        if (w.id != sid)
            continue;
        // A reference into the stored warning, so the assignment below changes the list itself.
        QString& slot = veld == u"smsnommer"_s ? w.to
                        : veld == u"sensor"_s   ? w.sensor
                        : veld == u"abovebelow"_s ? w.abovebelow
                        : veld == u"waarde"_s   ? w.waarde
                                                : w.minutes;
        slot = waarde;
        return "sukses";
    }
    return "Unknown warning";
}

QByteArray WarningsStore::remove(bool push, const QString& groep, const QString& plaas, const QString& sid)
{
    QMutexLocker lock(&m_mutex);
    // removeIf returns the number removed, so zero means the id was not found. An emptied list
    // keeps its key and is not seeded again.
    return farm(push, groep, plaas).removeIf([&](const Warning& w) { return w.id == sid; }) ? "sukses"
                                                                                             : "Unknown warning";
}

QByteArray WarningsStore::add(bool push, const QString& groep, const QString& plaas, const QString& probe,
                              const QString& to)
{
    QMutexLocker lock(&m_mutex);
    const QStringList known = probes(groep, plaas);
    if (!known.contains(probe) && probe != u"All Probes"_s)
        return "Unknown probe";
    if (to.trimmed().isEmpty())
        return push ? "Unknown user" : "Invalid number";
    // Stays "All Fields" for "All Probes". If several fields list the probe, the last one wins.
    QString land = u"All Fields"_s;
    if (const Farm* f = m_data.farm(groep, plaas))
        for (const Field& field : f->fields)
            if (field.probes.contains(probe))
                land = field.land;
    // Ids start at 100, above the seeded ones, and the counter is shared by both kinds and all
    // farms. On a farm not yet used, the samples are seeded first, so this becomes the third
    // warning.
    farm(push, groep, plaas)
        .append({QString::number(m_nextId++), land, probe, u"temp1"_s, u"below"_s, u"0"_s, u"60"_s, to, QString()});
    return "sukses";
}

std::shared_ptr<WarningsStore> registerSetupWarningScripts(StandIn& service)
{
    // The store and both handlers refer to this data without owning it, so it must outlive them.
    const SampleData* data = &service.sampleData();
    auto store = std::make_shared<WarningsStore>(*data);
    for (const bool push : {false, true}) {
        const QString path = push ? u"/actcode/apps/pushwarnings.php"_s : u"/actcode/apps/smswarnings.php"_s;
        service.answer(path, [data, store, push](const JournalEntry& r) {
            if (!mayUseFarm(*data, r))
                return deniedReply();
            const QString groep = r.value(u"groepnaam"_s);
            const QString plaas = r.value(u"plaasnaam"_s);
            // The presence of "list" is enough, whatever its value, and it wins over the actions
            // below, which need the value "1".
            if (r.hasField(u"list"_s))
                return push ? jsonReply(store->pushPage(groep, plaas))
                            : clientRecordsText(store->smsPage(groep, plaas));
            if (r.value(u"set"_s) == u"1"_s)
                return clientRecordsText(
                    store->set(push, groep, plaas, r.value(u"sid"_s), r.value(u"veld"_s), r.value(u"waarde"_s)));
            if (r.value(u"del"_s) == u"1"_s)
                return clientRecordsText(store->remove(push, groep, plaas, r.value(u"sid"_s)));
            if (r.value(u"add"_s) == u"1"_s)
                return clientRecordsText(store->add(push, groep, plaas, r.value(u"probe"_s),
                                                    r.value(push ? u"foruser"_s : u"smsnommer"_s)));
            return clientRecordsText("Unknown action");
        });
    }
    return store;
}

} // namespace ovira::standin
