/*
 * Keeps irrigation, rainfall and note records per field in memory and answers requests that list,
 * add, edit and delete them, along with computed yearly rain and flow reports. The two record
 * handlers lock one shared RecordsStore, let recordsFor check the user and find or seed the field,
 * and then read or change what it returns. The report handlers use no stored state; they wrap the
 * script already registered for their path and step in only when a flag is "1". That is why
 * registerRecordsScripts has to run after the scripts it wraps.
 */
#include "standin/records_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/standin.h"

#include <QHash>
#include <QMutex>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

struct RecordEntry {
    QString dte, tipe, b, u, id;
};

struct RecordNote {
    QString id, dte, isNew, b; // isNew empty: the member is left out
};

// noteGroups is a list and not a hash because order counts: new notes go to the front of the first
// group.
struct FieldRecords {
    QList<RecordEntry> entries;
    QList<QPair<QString, QList<RecordNote>>> noteGroups;
};

// One store serves all fields, and its mutex guards both members below it. The handlers lock it
// before they call recordsFor, which must not lock it again because a QMutex is not recursive.
// nextId is raised before use, so the first id is 1001, and entries and notes of all fields share
// the one series.
struct RecordsStore {
    QMutex mutex;
    QHash<QString, FieldRecords> fields;
    int nextId = 1000;
};

Reply text(QByteArray body)
{
    return Reply{200, std::move(body), "text/html; charset=UTF-8"};
}

int fieldIndex(const Farm& farm, const QString& land)
{
    for (int i = 0; i < farm.fields.size(); ++i)
        if (farm.fields[i].land == land)
            return i;
    return -1;
}

// Builds the first records of a field and uses up ids from the store, so the caller must hold its
// lock. The name of the user whose request comes first is written into the entries and stays there
// for later users.
FieldRecords seed(const Farm& farm, const QString& land, const User& user, RecordsStore& store)
{
    FieldRecords records;
    auto add = [&](QString dte, QString tipe, QString b, QString u) {
        records.entries.append({std::move(dte), std::move(tipe), std::move(b), std::move(u),
                                QString::number(++store.nextId)});
    };
    add(u"2025/01/06 07:30"_s, u"Irrigation"_s, u"12"_s, user.name);
    add(u"2025/01/09 18:00"_s, u"Rainfall"_s, u"4.5"_s, user.name.toUpper());
    add(u"2025/01/12 09:15"_s, u"Note"_s, u"Valve 3 \"sticks\", checked by =SUM(A1)"_s, user.name);
    add(u"2025/01/14 06:00"_s, u"Irrigation"_s, u"8,5"_s, u"viewer"_s);
    add(u"2025/01/15 12:00"_s, u"Fertiliser"_s, u"=1+2"_s, user.name);
    // Together with the five above this makes 210 entries. Days run from 1 to 28, so each date
    // exists in its month: i = 204 gives month 1 + 7 = 8 and day 1 + 8 = 9, thus 2024/08/09. No
    // date repeats, which matters because an edit finds its entry by date.
    if (fieldIndex(farm, land) == 1)
        for (int i = 0; i < 205; ++i)
            add(u"2024/%1/%2 06:00"_s.arg(1 + i / 28 % 12, 2, 10, QChar(u'0')).arg(1 + i % 28, 2, 10, QChar(u'0')),
                i % 3 == 0 ? u"Rainfall"_s : u"Irrigation"_s, QString::number(5 + i % 20), user.name);
    auto note = [&](QString dte, QString isNew, QString b) {
        return RecordNote{QString::number(++store.nextId), std::move(dte), std::move(isNew), std::move(b)};
    };
    records.noteGroups.append({u"Agronomist"_s,
                               {note(u"2025/01/10 08:00:00"_s, u"1"_s, u"Roots reach 60 cm; move the second probe."_s),
                                note(u"2025/01/02 14:30:00"_s, u"0"_s, u"Client asked for a weekly call."_s)}});
    records.noteGroups.append(
        {u"Technician"_s,
         {note(u"2024/12/20 10:00:00"_s, {}, u"Replaced the battery of the logger."_s),
          note(u"2024/12/01 09:00:00"_s, u"0"_s, u"Cable chewed at the pivot; taped, needs a new one."_s)}});
    return records;
}

QByteArray entriesJson(const FieldRecords& records)
{
    JsonWriter json;
    json.beginObject();
    json.key("i");
    json.beginArray();
    for (const RecordEntry& e : records.entries) {
        json.beginObject();
        json.member("dte", e.dte);
        json.member("tipe", e.tipe);
        json.member("b", e.b);
        json.member("u", e.u);
        json.member("id", e.id);
        json.member("filename", QString());
        json.member("played", u"0"_s);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.take();
}

// Groups and notes become nested objects keyed by group name and note id, written in stored order.
// A group whose notes are all deleted stays as an empty object.
QByteArray notesJson(const FieldRecords& records)
{
    JsonWriter json;
    json.beginObject();
    for (const auto& [group, notes] : records.noteGroups) {
        json.key(group);
        json.beginObject();
        for (const RecordNote& n : notes) {
            json.key(n.id);
            json.beginObject();
            json.member("id", n.id);
            json.member("dte", n.dte);
            if (!n.isNew.isEmpty())
                json.member("new", n.isNew);
            json.member("b", n.b);
            json.endObject();
        }
        json.endObject();
    }
    json.endObject();
    return json.take();
}

void removeNote(FieldRecords& records, const QString& id)
{
    for (auto& group : records.noteGroups)
        group.second.removeIf([&](const RecordNote& n) { return n.id == id; });
}

// The report rows of one gauge; the field's place in its farm chooses the shape.
QByteArray rainReport(const Farm& farm, const QString& land, const QString& gauge)
{
    JsonWriter json;
    json.beginObject();
    if (gauge != u"1"_s) {
        json.member("sukses", u"0"_s);
        json.endObject();
        return json.take();
    }
    const int index = fieldIndex(farm, land);
    const QStringList columns = index == 0   ? QStringList{u"2023"_s, u"2024"_s, u"2025"_s}
                                : index == 1 ? QStringList{u"2025"_s}
                                             : QStringList{u"2024"_s, u"2025"_s};
    json.member("sukses", u"1"_s);
    json.key("options");
    json.beginObject();
    json.member("title", u"Rain for "_s + land);
    json.member("unit", u"mm"_s);
    json.endObject();
    json.key("header");
    json.beginObject();
    for (const QString& column : columns) {
        json.key(column);
        json.string(column);
    }
    json.endObject();
    json.member("land", land);
    static const char* months[] = {"Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
                                   "Jan", "Feb", "Mar", "Apr", "May", "Jun"};
    for (int m = 0; m < 12; ++m) {
        json.key(QString::fromLatin1(months[m]));
        json.beginObject();
        // From the third field on, October has v0 only and December has "n/a" as v1. A land the
        // farm does not have gets index -1, so it has two columns but neither of these oddities.
        const bool shortRow = index > 1 && m == 3;
        for (int c = 0; c < columns.size() - (shortRow ? 1 : 0); ++c) {
            // The value is fixed by its place: the third field (index 2) in July (m = 0) under its
            // second column gives (0 + 13 + 10) % 40 + 30 = 53. The 30 applies from May to
            // September, the 5 to the other months.
            QString value = QString::number(((m * 7 + c * 13 + index * 5) % 40) + (m < 3 || m > 9 ? 30 : 5));
            if (index > 1 && m == 5 && c == 1)
                value = u"n/a"_s;
            json.key(u"v"_s + QString::number(c));
            json.string(value);
        }
        json.endObject();
    }
    json.endObject();
    return json.take();
}

QByteArray flowReport(const Farm& farm, const QString& land)
{
    if (fieldIndex(farm, land) == 2)
        return {};
    QByteArray report = "Flow meter report for " + land.toUtf8() + "\r\nDate,Volume m3,Hours\r\n";
    // The remainder is taken before the sum: day 6 gives 40 + 18 % 17 = 41 and 2 + 6 % 4 = 4, so
    // its row is 2025/01/06,41,4.
    for (int day = 1; day <= 14; ++day)
        report += "2025/01/" + QByteArray::number(day).rightJustified(2, '0') + ',' +
                  QByteArray::number(40 + day * 3 % 17) + ',' + QByteArray::number(2 + day % 4) + "\r\n";
    return report;
}

} // namespace

void registerRecordsScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    auto store = std::make_shared<RecordsStore>();

    // Finds (seeding once) the records of the field the request names, for a user who may use its farm.
    auto recordsFor = [data, store](const JournalEntry& r, const QString& userField,
                                    const QString& passwordField) -> FieldRecords* {
        if (!mayUseFarm(*data, r, userField, passwordField))
            return nullptr;
        const Farm* farm = data->farm(r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s));
        const User* user = signedInUser(*data, r, userField, passwordField);
        const QString land = r.value(u"land"_s);
        if (!farm || !user || !data->field(farm->groepnaam, farm->plaasnaam, land))
            return nullptr;
        const QString key = farm->groepnaam + u'|' + farm->plaasnaam + u'|' + land;
        auto found = store->fields.find(key);
        if (found == store->fields.end())
            found = store->fields.insert(key, seed(*farm, land, *user, *store));
        // The pointer leads into the hash, so it may be used only while the lock is held and until
        // the next insert, which can move the entries.
        return &found.value();
    };

    service.answer(u"/actcode/apps/getIrrigation.php"_s, [store, recordsFor](const JournalEntry& r) {
        QMutexLocker lock(&store->mutex);
        FieldRecords* records = recordsFor(r, u"username"_s, u"password"_s);
        if (!records)
            return deniedReply();
        return jsonReply(r.value(u"type"_s) == u"agent"_s ? notesJson(*records) : entriesJson(*records));
    });

    service.answer(u"/actcode/apps/captBespr.php"_s, [data, store, recordsFor](const JournalEntry& r) {
        QMutexLocker lock(&store->mutex);
        FieldRecords* records = recordsFor(r, u"us"_s, u"pw"_s);
        if (!records)
            return deniedReply();
        const QString type = r.value(u"type"_s);
        const QString value = r.value(u"irr"_s);
        if (type == u"agent"_s) {
            // Deleting comes before the check for a blank value because it needs no "irr"; it
            // answers "sukses" even when no note has that id.
            if (r.value(u"action"_s) == u"delete"_s) {
                removeNote(*records, r.value(u"deleteid"_s));
                return text("sukses");
            }
            if (value.trimmed().isEmpty())
                return text("Nothing");
            // The blank check above runs first, so a refused save keeps the old note. A replaced
            // note gets a new id and moves to the front of the first group, whichever group it was
            // in.
            if (r.hasField(u"delete"_s))
                removeNote(*records, r.value(u"delete"_s));
            if (records->noteGroups.isEmpty())
                records->noteGroups.append({u"Agronomist"_s, {}});
            records->noteGroups.first().second.prepend(
                {QString::number(++store->nextId), r.value(u"dte"_s), u"1"_s, value});
            return text("sukses");
        }
        if (value.trimmed().isEmpty())
            return text("Nothing");
        // The presence of the field decides, not its value: with "type" a new entry is added
        // whatever the kind, without it an entry is edited.
        if (r.hasField(u"type"_s)) {
            const User* user = signedInUser(*data, r, u"us"_s, u"pw"_s);
            records->entries.append(
                {r.value(u"dte"_s), type, value, user ? user->name : QString(), QString::number(++store->nextId)});
            return text("sukses");
        }
        // Only the first entry with this date is changed; one added later with the same date keeps
        // its value.
        for (RecordEntry& e : records->entries)
            if (e.dte == r.value(u"dte"_s)) {
                e.b = value;
                return text("sukses");
            }
        return text("Not found");
    });

    const auto handOn = [data, &service](const QString& path, const QString& flag,
                                         std::function<Reply(const JournalEntry&, const Farm&)> answer) {
        // The earlier script must be fetched before the new one is put on the same path, or it
        // could no longer be reached.
        const Script before = service.script(path);
        service.answer(path, [data, flag, before, answer](const JournalEntry& r) {
            // Without the flag the request goes on unchecked, so access is left to the earlier
            // script; with no earlier script the answer is 404.
            if (r.value(flag) != u"1"_s)
                return before ? before(r) : Reply{404, {}};
            const Farm* farm = data->farm(r.value(u"groepnaam"_s), r.value(u"plaasnaam"_s));
            if (!mayUseFarm(*data, r) || !farm)
                return deniedReply();
            return answer(r, *farm);
        });
    };
    handOn(u"/actcode/apps/getrain2.php"_s, u"getyearlyreport"_s, [](const JournalEntry& r, const Farm& farm) {
        return jsonReply(rainReport(farm, r.value(u"land"_s), r.value(u"wattersensor"_s)));
    });
    handOn(u"/actcode/apps/getFlowMeter.php"_s, u"report"_s, [](const JournalEntry& r, const Farm& farm) {
        return Reply{200, flowReport(farm, r.value(u"field"_s)), "text/plain"};
    });
}

} // namespace ovira::standin
