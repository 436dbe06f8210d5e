#include "standin/follow_up_scripts.h"

#include "standin/client_scripts.h"
#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/standin.h"

#include <QMutexLocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// A small fixed mixer, so the same farm always shows the same tiles.
quint32 mix(quint32 a, quint32 b)
{
    // Unsigned arithmetic wraps, so the products may overflow. The later shifts bring high bits
    // down, which matters because callers take small remainders such as h % 5.
    quint32 h = a * 2654435761u ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Just the names a reply needs, so that sample farms and made-up ones go through the same writing
// loop.
struct OverviewFarmData {
    QString groep;
    QString plaas;
    QStringList fields;
};

QList<OverviewFarmData> overviewFarms(const SampleData& data)
{
    QList<OverviewFarmData> farms;
    for (const Farm& farm : data.farms) {
        OverviewFarmData f{farm.groepnaam, farm.plaasnaam, {}};
        for (const Field& field : farm.fields)
            f.fields.append(field.land);
        farms.append(f);
    }
    // Enough more farms for a long list; the last is the widest row.
    for (int n = 1; n <= 45; ++n) {
        // The extra farms go round the client databases: with three names, n = 1, 2, 3 picks index
        // 1, 2, 0. groepname must not be empty, since its size is the divisor. The number is
        // padded to two digits, as in "Extra Farm 07".
        OverviewFarmData f{data.groepname.value(n % data.groepname.size()), u"Extra Farm %1"_s.arg(n, 2, 10, QChar(u'0')), {}};
        // Farms 1 to 44 get 5 to 64 fields from the hash, the same count at each call; farm 45
        // gets 200.
        const int count = n == 45 ? 200 : 5 + int(mix(quint32(n), 7) % 60);
        for (int k = 1; k <= count; ++k)
            f.fields.append(u"Block %1"_s.arg(k));
        farms.append(f);
    }
    return farms;
}

} // namespace

// The separator keeps the three names apart: without it "ab" + "c" and "a" + "bc" would share one
// entry.
QString FieldMarkStore::key(const QString& groep, const QString& plaas, const QString& land)
{
    return groep + QChar(0x1f) + plaas + QChar(0x1f) + land;
}

// Both settings get the same kind of answer, so a comment post also returns the farm's highest
// marker. The names are checked against the sample data before anything is stored, so an unknown
// field leaves no entry behind.
std::optional<QByteArray> FieldMarkStore::apply(const SampleData& data, const JournalEntry& request)
{
    const QString veld = request.value(u"veld"_s);
    if (veld != u"authvarmeasure"_s && veld != u"comment"_s)
        return std::nullopt;
    const QString groep = request.value(u"groepnaam"_s);
    const QString plaas = request.value(u"plaasnaam"_s);
    const QString land = request.value(u"land"_s);
    const Farm* farm = data.farm(groep, plaas);
    if (!farm || !data.field(groep, plaas, land))
        return QByteArray("Unknown field");
    // Held from the write to the end of the search, so the answer includes this post and no other
    // post can slip in between.
    QMutexLocker lock(&m_mutex);
    if (veld == u"comment"_s)
        m_comments.insert(key(groep, plaas, land), request.value(u"waarde"_s));
    else
        m_markers.insert(key(groep, plaas, land), request.value(u"waarde"_s).toInt());
    // Fields without a marker count as 0. With markers 2 and 5, lowering the 5 to 0 makes the
    // answer "2". A value that is no whole number was stored as 0 by toInt, and a negative marker
    // never shows here because the search starts at 0.
    int highest = 0;
    for (const Field& field : farm->fields)
        highest = std::max(highest, m_markers.value(key(groep, plaas, field.land)));
    return QByteArray::number(highest);
}

// A field that was never marked gives 0, the same as one marked 0.
int FieldMarkStore::marker(const QString& groep, const QString& plaas, const QString& land) const
{
    QMutexLocker lock(&m_mutex);
    return m_markers.value(key(groep, plaas, land));
}

QString FieldMarkStore::comment(const QString& groep, const QString& plaas, const QString& land) const
{
    QMutexLocker lock(&m_mutex);
    return m_comments.value(key(groep, plaas, land));
}

// Farms are filtered first, then the largest field count is taken from what is left, then the
// farms are written grouped by client database. `question` picks the shape of a field's value: an
// object for 2 and 3, a plain string for the others.
QByteArray overviewReply(const SampleData& data, int question, OverviewQuirk quirk,
                         const std::function<bool(const QString&, const QString&)>& gone)
{
    if (quirk == OverviewQuirk::NotJson)
        return "<html>Fatal error</html>";
    QList<OverviewFarmData> farms = overviewFarms(data);
    if (gone)
        farms.removeIf([&gone](const OverviewFarmData& farm) { return gone(farm.groep, farm.plaas); });
    JsonWriter json;
    json.beginObject();
    if (quirk == OverviewQuirk::ZeroMaxFields) {
        // MissingMaxFields matches neither branch, so the member is left out altogether.
        json.member("mymaxnumberoffields", "0");
    } else if (quirk == OverviewQuirk::None) {
        qsizetype most = 0;
        for (const OverviewFarmData& farm : farms)
            most = std::max(most, farm.fields.size());
        json.member("mymaxnumberoffields", QString::number(most));
    }
    json.key("myLegendText");
    json.beginObject();
    json.member("today", "Seen today");
    json.member("Green", "Seen this week");
    json.member("yellow", "Seen in two weeks");
    json.member("orange", "Seen this month");
    json.member("red", "Not seen for a month");
    json.endObject();
    json.member("myviewedcolor", "blue");
    static const char* const words[] = {"green", "yellow", "orange", "blue", "GREEN", "purple"};
    static const char* const soil[] = {"$FF2E7D32", "$FF1565C0", "$FFE53935", "$FFFFFFFF", "$FFFB8C00"};
    for (const QString& groep : data.groepname) {
        // A database without farms must be skipped before its key is written, or the reply would
        // show it as an empty object.
        if (std::none_of(farms.begin(), farms.end(), [&groep](const OverviewFarmData& f) { return f.groep == groep; }))
            continue;
        json.key(groep);
        json.beginObject();
        // Reset for each client database, so each one written gets its own malformed entry, after
        // its first farm.
        bool malformedDone = false;
        for (const OverviewFarmData& farm : farms) {
            if (farm.groep != groep)
                continue;
            json.key(farm.plaas);
            json.beginObject();
            // The factor sits among the field names in the same object: first for an even number
            // of fields, last for an odd one. A farm of 4 fields starts with "1.0", a farm of 5
            // ends with "0.9", so a reader cannot rely on its place.
            if (question == 4 && (farm.fields.size() % 2 == 0))
                json.member("cf_adjust_factor", "1.0");
            for (int k = 0; k < farm.fields.size(); ++k) {
                // The farm's name and the field's position decide the values, whatever question is
                // asked.
                const quint32 h = mix(quint32(qHash(farm.plaas)), quint32(k));
                json.key(farm.fields.at(k));
                switch (question) {
                case 2:
                    json.beginObject();
                    json.member("tmbo", QString::number(h % 100));
                    json.member("tmon", h % 5 == 0 ? QString() : QString::number((h >> 8) % 100));
                    json.member("kleurbohex", soil[h % 5]);
                    json.member("kleuronderhex", soil[(h >> 4) % 5]);
                    json.endObject();
                    break;
                case 3:
                    json.beginObject();
                    json.member("lastreading", u"%1h"_s.arg(h % 48));
                    // The hours and the colour come from the same hash but not from each other's
                    // meaning: "44h" gets the first colour and "45h" the second, since 48 is a
                    // multiple of 4.
                    json.member("lastreadingkleur", h % 4 == 0 ? "$FFE53935" : "$FF43A047");
                    json.endObject();
                    break;
                case 4:
                    json.string(h % 3 == 0 ? "1" : "0");
                    break;
                // Questions 0 and 1 land here, and so does a "getwhat" that is missing or no
                // number, which toInt turns into 0.
                default:
                    json.string(words[h % 6]);
                    break;
                }
            }
            if (question == 4 && (farm.fields.size() % 2 == 1))
                json.member("cf_adjust_factor", "0.9");
            json.endObject();
            if (!malformedDone) {
                // A farm the service wrote badly; the page leaves it out.
                json.member("Broken Farm", "not an object");
                malformedDone = true;
            }
        }
        json.endObject();
    }
    json.endObject();
    return json.take();
}

// Null sends the four letters of a JSON null, while Empty sends no bytes at all. The list's own
// name also changes case between NoWarnings and TwoFarms.
QByteArray assistantIndexReply(const SampleData& data, AssistantVariant variant)
{
    switch (variant) {
    case AssistantVariant::Null:
        return "null";
    case AssistantVariant::Empty:
        return {};
    case AssistantVariant::NoWarnings:
        return R"({"assistwarnings":[]})";
    case AssistantVariant::TwoFarms:
        break;
    }
    JsonWriter json;
    json.beginObject();
    json.key("AssistWarnings");
    json.beginArray();
    for (int i = 0; i < 2 && i < data.farms.size(); ++i) {
        const Farm& farm = data.farms.at(i * 4);
        json.beginObject();
        json.member(i == 0 ? "GroepNaam" : "groepnaam", farm.groepnaam);
        json.member(i == 0 ? "plaasNaam" : "PLAASNAAM", farm.plaasnaam);
        // The counts are "3" and "2", sent as strings.
        json.member(i == 0 ? "warningCount" : "WarningCount", QString::number(3 - i));
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.take();
}

// The store is shared by the "setValue.php" handler and the caller, so it lives as long as either
// holds it. The handlers keep plain pointers to the service's sample data and created clients,
// which must outlive them.
std::shared_ptr<FieldMarkStore> registerFollowUpScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    auto marks = std::make_shared<FieldMarkStore>();
    service.answer(u"/actcode/apps/setValue.php"_s, [data, marks](const JournalEntry& request) {
        if (!signedInUser(*data, request, u"us"_s, u"pw"_s))
            return deniedReply();
        // An empty optional means the setting is not a mark, and the plain "sukses" below answers
        // it.
        if (std::optional<QByteArray> answer = marks->apply(*data, request))
            return Reply{200, *answer};
        return Reply{200, "sukses"};
    });
    service.answer(u"/actcode/apps/assistDisplay.php"_s, [data](const JournalEntry& request) {
        if (!signedInUser(*data, request))
            return deniedReply();
        if (request.value(u"action"_s) == u"dismiss"_s) {
            // Read as 64 bits because kRefusedIssueId does not fit in 32. A missing or unreadable
            // id becomes 0 and is answered "sukses".
            const qint64 id = request.value(u"idToChange"_s).toLongLong();
            if (id == kRefusedIssueId)
                return Reply{200, "This issue cannot be dismissed"};
            return Reply{200, id == kShoutedIssueId ? QByteArray("SUKSES") : QByteArray("sukses")};
        }
        return jsonReply(assistantIndexReply(*data, AssistantVariant::TwoFarms));
    });
    const CreatedClients* created = &service.createdClients();
    service.answer(u"/actcode/apps/calcOneView.php"_s, [data, created](const JournalEntry& request) {
        if (!signedInUser(*data, request))
            return deniedReply();
        // The deletion check runs anew for each request, so a farm deleted in the meantime is
        // absent from the next reply.
        return jsonReply(overviewReply(*data, request.value(u"getwhat"_s).toInt(), OverviewQuirk::None,
                                       [created](const QString& groep, const QString& plaas) {
                                           return created->isDeleted(groep, plaas);
                                       }));
    });
    return marks;
}

} // namespace ovira::standin
