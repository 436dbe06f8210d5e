/*
 * Answers requests that queue a field's season for archiving, list that queue and list a farm's
 * archived seasons. The queue lives in one object shared by the requests of a registration, split
 * by user and seeded when a user first needs it. Archived seasons are worked out anew from the
 * sample data, so an addition shows up in the queue but not among them. Lists leave as plain lines
 * of values joined with commas.
 */
#include "standin/archive_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/sample_data.h"
#include "standin/standin.h"

#include <QDate>
#include <QHash>

#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

const QString kArchived = u"Archived"_s;
const QString kInProgress = u"In progress"_s;
const QString kQueued = u"Queued"_s;

struct SeasonSample {
    const char16_t* season;
    const char16_t* plant;
    const char16_t* harvest;
    const char16_t* comment;
};

// Taken by position, one row for each field of archivedFields. That function stops at three
// fields, so this table must keep at least three rows.
constexpr SeasonSample kSeasons[] = {
    {u"2023/2024", u"2023/08/15", u"2024/04/20", u"Full season; probes moved in June"},
    {u"\"Late\" 2022/2023", u"2022/09/01", u"2023/05/10", u"Late harvest; rain \"heavy\" in March"},
    {u"2021/2022", u"2021/08/20", u"2022/04/30", u"First season with two probes"},
};

// The fields whose seasons are archived: the first three of the farm whose graph replies do not stray on purpose,
// so an archived season opens on charts that draw.
QList<const Field*> archivedFields(const SampleData& data, const Farm& farm)
{
    QList<const Field*> fields;
    for (const Field& field : farm.fields) {
        if (fields.size() == 3)
            break;
        if (graphQuirkOf(data, field) == GraphQuirk::None)
            fields.append(&field);
    }
    return fields;
}

// The service joins a line's values with commas as they are: no quoting, so no value of the samples holds one.
QString csvLine(const QStringList& values)
{
    return values.join(u',');
}

Reply plain(const QString& text)
{
    return Reply{200, text.toUtf8(), "text/html; charset=UTF-8"};
}

// Sort key for the list: archived, then in progress, then everything else, so an unknown status
// ranks with the queued ones.
int statusRank(const QString& status)
{
    if (status == kArchived)
        return 0;
    return status == kInProgress ? 1 : 2;
}

// Each stand-in's own queue, per user; scripts run on several server threads at once.
struct Queue {
    std::mutex mutex;
    QHash<QString, QList<QStringList>> entries; // user name in lower case -> entries, status first

    // Returns the stored list itself, seeding it on first use. The caller must hold the mutex for
    // as long as it uses the reference, since an insertion for another user can move the hash's
    // contents.
    QList<QStringList>& of(const SampleData& data, const User& user)
    {
        const QString key = user.name.toLower();
        auto it = entries.find(key);
        if (it != entries.end())
            return *it;
        QList<QStringList> seeded;
        const QList<const Farm*> farms = data.farmsOf(user.ownFarms + user.otherFarms);
        // A user without farms gets an empty list, which is stored as well, so seeding is not
        // tried again.
        if (!farms.isEmpty()) {
            const Farm& farm = *farms.first();
            const QString statuses[] = {kArchived, kArchived, kInProgress};
            const QList<const Field*> fields = archivedFields(data, farm);
            // The third field gets "In progress" and the date "2026/11/03"; a farm with two
            // suitable fields has archived entries only.
            for (int i = 0; i < fields.size(); ++i)
                seeded.append({statuses[i], u"2026/11/0"_s + QString::number(i + 1), user.name, farm.groepnaam,
                               farm.plaasnaam, fields.at(i)->land, QString::fromUtf16(kSeasons[i].season),
                               QString::fromUtf16(kSeasons[i].comment)});
        }
        return *entries.insert(key, seeded);
    }
};

Reply archiveField(const SampleData& data, Queue& queue, const JournalEntry& request)
{
    const User* user = signedInUser(data, request);
    if (!user)
        return deniedReply();
    if (request.value(u"lys"_s) == u"j"_s) {
        std::lock_guard lock(queue.mutex);
        // Sorts a copy, so the stored entries stay in the order they were added; the stable sort
        // keeps that order within a status.
        QList<QStringList> entries = queue.of(data, *user);
        std::stable_sort(entries.begin(), entries.end(), [](const QStringList& a, const QStringList& b) {
            return statusRank(a.first()) < statusRank(b.first());
        });
        QStringList lines;
        for (const QStringList& entry : entries)
            lines.append(csvLine(entry));
        return plain(lines.join(u'\n'));
    }
    // This request names its field in "land", so fieldFor gets a copy that carries the name as
    // "field" too.
    JournalEntry asField = request;
    asField.fields.append({u"field"_s, request.value(u"land"_s)});
    const Field* field = fieldFor(data, asField);
    if (!field)
        return deniedReply();
    // Comes after the field check, so an unknown field is denied even when the season is blank as
    // well. A name of spaces counts as missing.
    const QString season = request.value(u"seisoen"_s).trimmed();
    if (season.isEmpty())
        return plain(u"Season name missing"_s);
    // Taken this late because the checks above use just the request and the sample data.
    std::lock_guard lock(queue.mutex);
    queue.of(data, *user)
        .append({kQueued, QDate::currentDate().toString(u"yyyy/MM/dd"_s), user->name, field->groepnaam,
                 field->plaasnaam, field->land, season, request.value(u"comment"_s)});
    return plain(u"sukses"_s);
}

} // namespace

QString archivedSeasonsOf(const SampleData& data, const QString& groepnaam, const QString& plaasnaam)
{
    const Farm* farm = data.farm(groepnaam, plaasnaam);
    // Recognises the last farm by address, which works as long as data.farm points into
    // data.farms.
    if (!farm || farm == &data.farms.last())
        return {};
    QStringList lines;
    const QList<const Field*> fields = archivedFields(data, *farm);
    // Pairs fields and seasons as the queue's seeds do, so the first field has "2023/2024" in both
    // lists.
    for (int i = 0; i < fields.size(); ++i) {
        const Field& field = *fields.at(i);
        const SeasonSample& s = kSeasons[i];
        lines.append(csvLine({QString::fromUtf16(s.season), field.land, field.cropType, QString::fromUtf16(s.plant),
                              QString::fromUtf16(s.harvest), QString::fromUtf16(s.comment)}));
    }
    return lines.join(u'\n');
}

void registerArchiveScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    // One queue for each registration; the handler's copy of the pointer keeps it alive.
    auto queue = std::make_shared<Queue>();
    service.answer(u"/actcode/apps/archiveField.php"_s,
                   [data, queue](const JournalEntry& request) { return archiveField(*data, *queue, request); });
    service.answer(u"/actcode/apps/cronjobs/seisoenBackups.php"_s, [](const JournalEntry&) { return plain(u"ok"_s); });
    service.answer(u"/actcode/apps/listArchived.php"_s, [data](const JournalEntry& request) {
        const User* user = signedInUser(*data, request);
        if (!user)
            return deniedReply();
        const QString groep = request.value(u"groepnaam"_s);
        const QString plaas = request.value(u"plaasnaam"_s);
        // A farm outside the user's rights is denied, whereas a permitted farm without seasons
        // gets an empty list, so the two can be told apart.
        for (const Farm* farm : data->farmsOf(user->ownFarms + user->otherFarms))
            if (farm->groepnaam == groep && farm->plaasnaam == plaas)
                return plain(archivedSeasonsOf(*data, groep, plaas));
        return deniedReply();
    });
}

} // namespace ovira::standin
