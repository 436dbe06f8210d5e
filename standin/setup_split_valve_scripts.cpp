/*
 * Lists, adds, edits and removes the split valves of a farm through one script whose action field
 * picks the operation. The handler checks the credentials, then calls SplitValveStore, which
 * answers with JSON for a list and with a short text for a write. A farm's valves are made on
 * first use from its first two fields and live in memory from then on. The store refers to the
 * service's sample data instead of copying it, so it must not be used after the service is gone.
 */
#include "standin/setup_split_valve_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/setup_client_records_scripts.h"
#include "standin/standin.h"

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

bool positive(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && v > 0;
}

} // namespace

// Gives the farm's list and creates it on the first call. The caller must hold m_mutex, since this
// does not lock, and must not keep the reference past the lock, because another farm's insertion
// can move the hash's entries.
QList<SplitValveStore::Valve>& SplitValveStore::farm(const QString& groep, const QString& plaas)
{
    const QString key = groep + u'\n' + plaas;
    auto it = m_farms.find(key);
    if (it == m_farms.end()) {
        QList<Valve> seeded;
        // A farm that is unknown or has fewer than two fields starts with an empty list. A field
        // without probes gives its valves an empty probe number.
        if (const Farm* f = m_data.farm(groep, plaas); f && f->fields.size() >= 2) {
            const Field& a = f->fields[0];
            const Field& b = f->fields[1];
            seeded = {{a.land, u"Valve 1"_s, u"2.5"_s, a.probes.value(0), u"1"_s},
                      {a.land, u"Valve 2"_s, u"1.5"_s, a.probes.value(0), u"0.9"_s},
                      {b.land, u"North"_s, u"4"_s, b.probes.value(0), u"1.1"_s}};
        }
        it = m_farms.insert(key, seeded);
    }
    return *it;
}

QList<SplitValveStore::Valve> SplitValveStore::valves(const QString& groep, const QString& plaas)
{
    QMutexLocker lock(&m_mutex);
    return farm(groep, plaas);
}

void SplitValveStore::clear(const QString& groep, const QString& plaas)
{
    QMutexLocker lock(&m_mutex);
    // The emptied list stays in the hash under its key, so the next call finds it and does not
    // seed the valves again.
    farm(groep, plaas).clear();
}

QByteArray SplitValveStore::list(const QString& groep, const QString& plaas)
{
    QMutexLocker lock(&m_mutex);
    JsonWriter json;
    json.beginObject();
    json.key("fields");
    json.beginObject();
    if (const Farm* f = m_data.farm(groep, plaas))
        for (int i = 0; i < f->fields.size(); ++i)
            json.member(std::to_string(i), f->fields[i].land);
    json.endObject();
    const QList<Valve>& valves = farm(groep, plaas);
    // A farm without valves gets no "sub" member at all, rather than an empty object. Otherwise
    // the valves are numbered from "0" in stored order, so a removal shifts the numbers after it.
    if (!valves.isEmpty()) {
        json.key("sub");
        json.beginObject();
        int n = 0;
        for (const Valve& v : valves) {
            json.key(std::to_string(n++));
            json.beginObject();
            json.member("land", v.land);
            json.member("sub", v.sub);
            json.member("ha", v.ha);
            json.member("probeno", v.probe);
            json.member("eff", v.eff);
            json.endObject();
        }
        json.endObject();
    }
    json.endObject();
    return json.take();
}

QByteArray SplitValveStore::add(const QString& groep, const QString& plaas, const QString& land, const QString& sub,
                                const QString& ha)
{
    QMutexLocker lock(&m_mutex);
    const Farm* f = m_data.farm(groep, plaas);
    const Field* field = nullptr;
    for (const Field& candidate : f ? f->fields : QList<Field>{})
        if (candidate.land == land)
            field = &candidate;
    if (!field)
        return "Unknown field";
    // Only the check trims the name; the valve is stored with the name as sent.
    if (sub.trimmed().isEmpty() || !positive(ha))
        return "Invalid value";
    QList<Valve>& valves = farm(groep, plaas);
    // Names are unique within a field and without regard to capitals: next to "Valve 1", "valve 1"
    // is refused on the same field but accepted on another.
    for (const Valve& v : valves)
        if (v.land == land && v.sub.compare(sub, Qt::CaseInsensitive) == 0)
            return "Split valve already exists";
    // A new valve takes the field's first probe and an eff of 1.
    valves.append({land, sub, ha, field->probes.value(0), u"1"_s});
    return "sukses";
}

QByteArray SplitValveStore::edit(const QString& groep, const QString& plaas, const QString& land, const QString& sub,
                                 const QString& field, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    for (Valve& v : farm(groep, plaas)) {
        if (v.land != land || v.sub != sub)
            continue;
        bool ok = false;
        const double number = value.toDouble(&ok);
        // ha must be above 0, and eff must lie from 0.5 to 1.5 with both ends allowed: "1.5" is
        // stored, "1.6" is refused. Another field name also ends in "Invalid value". The text is
        // kept as sent, not as the parsed number.
        if (field == u"ha"_s && ok && number > 0)
            v.ha = value;
        else if (field == u"eff"_s && ok && number >= 0.5 && number <= 1.5)
            v.eff = value;
        else
            return "Invalid value";
        return "sukses";
    }
    return "Unknown split valve";
}

QByteArray SplitValveStore::remove(const QString& groep, const QString& plaas, const QString& land,
                                   const QString& sub)
{
    QMutexLocker lock(&m_mutex);
    // removeIf returns how many valves it took out, so 0 means that no valve had this exact land
    // and sub.
    return farm(groep, plaas).removeIf([&](const Valve& v) { return v.land == land && v.sub == sub; })
               ? "sukses"
               : "Unknown split valve";
}

std::shared_ptr<SplitValveStore> registerSetupSplitValveScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    auto store = std::make_shared<SplitValveStore>(*data);
    service.answer(u"/actcode/apps/splitlande.php"_s, [data, store](const JournalEntry& r) {
        if (!mayUseFarm(*data, r))
            return deniedReply();
        const QString groep = r.value(u"groepnaam"_s);
        const QString plaas = r.value(u"plaasnaam"_s);
        const QString action = r.value(u"action"_s);
        if (action == u"list2"_s)
            return jsonReply(store->list(groep, plaas));
        if (action == u"add"_s)
            return clientRecordsText(
                store->add(groep, plaas, r.value(u"land"_s), r.value(u"landsub"_s), r.value(u"ha"_s)));
        if (action == u"edit"_s)
            return clientRecordsText(store->edit(groep, plaas, r.value(u"land"_s), r.value(u"landsub"_s),
                                                 r.value(u"field"_s), r.value(u"newvalue"_s)));
        if (action == u"delete"_s)
            return clientRecordsText(store->remove(groep, plaas, r.value(u"land"_s), r.value(u"landsub"_s)));
        return clientRecordsText("Unknown action");
    });
    return store;
}

} // namespace ovira::standin
