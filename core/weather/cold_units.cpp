/*
 * Fetches cold units from the service and reads the replies for the charts. The request object
 * posts its form, with retries, and keeps the raw body until it is passed to a callback; parsing
 * is a separate step through readColdUnitsReply(). Unreadable points are dropped one by one, while
 * a body that is no JSON object leaves the reply marked unreadable. The remaining functions list
 * field names, find the season's start and give compared charts one value range.
 */
#include "core/weather/cold_units.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/json/json.h"
#include "core/net/requests.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcColdUnits, "ovira.weather.coldunits")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The service writes "." as decimal separator; a "," would be a different number, so it is not read.
std::optional<double> readValue(std::string_view text)
{
    if (text.find(',') != std::string_view::npos)
        return std::nullopt;
    return parseNumber(text);
}

// A missing or non-object member gives no series. A series that is not an object still yields a
// run, with its title and no points.
std::vector<NamedRun> readSeries(const JsonValue& member)
{
    std::vector<NamedRun> out;
    if (!member.isObject())
        return out;
    for (const JsonValue series : member) {
        NamedRun run{series.name(), {}};
        if (series.isObject()) {
            for (const JsonValue point : series) {
                const std::optional<double> time = parseDateTime(point.rawName());
                const std::optional<double> value = readValue(point.raw());
                if (time && value && (point.isString() || point.isNumber()))
                    run.points.add(*time, *value);
            }
        }
        out.push_back(std::move(run));
    }
    return out;
}

} // namespace

ColdUnitsReply readColdUnitsReply(const QByteArray& body)
{
    ColdUnitsReply reply;
    const JsonDocument doc = JsonDocument::parse(body);
    if (!doc.isValid() || !doc.root().isObject())
        return reply;
    const JsonValue root = doc.root();
    reply.readable = true;
    reply.koue = readSeries(root.member("koue"));
    reply.hitte = readSeries(root.member("hitte"));
    reply.kouesummary = readSeries(root.member("kouesummary"));
    reply.hittesummary = readSeries(root.member("hittesummary"));
    return reply;
}

// An empty list and nullopt differ: "field_names" present as an object but without usable fields
// gives the empty list.
std::optional<QStringList> readFieldNames(const QByteArray& body)
{
    const JsonDocument doc = JsonDocument::parse(body);
    if (!doc.isValid())
        return std::nullopt;
    const JsonValue names = doc.root().exactMember("field_names");
    if (!names.isObject())
        return std::nullopt;
    QStringList items;
    for (const JsonValue farm : names) {
        if (!farm.isObject())
            continue;
        for (const JsonValue field : farm)
            if (field.isString())
                items << farm.name() + u" - "_s + field.text();
    }
    return items;
}

QDate coldUnitsSeasonStart(const QDate& today)
{
    // 31 March 2025 gives 1 April 2024; 1 April 2025 gives that same day.
    const int year = today.month() >= 4 ? today.year() : today.year() - 1;
    return QDate(year, 4, 1);
}

ColdUnitsRange commonValueRange(const std::vector<const PointRun*>& runs)
{
    // Starts at 0 to 1 and only ever widens: runs spanning 3 to 8 and -2 to 5 give -2 to 8, and
    // with no points 0 to 1 remains.
    ColdUnitsRange range;
    for (const PointRun* run : runs) {
        if (!run || run->values.empty())
            continue;
        // The iterators are dereferenced at once, which is valid only because empty runs were
        // skipped above.
        const auto [lo, hi] = std::minmax_element(run->values.begin(), run->values.end());
        range.minimum = std::min(range.minimum, *lo);
        range.maximum = std::max(range.maximum, *hi);
    }
    return range;
}

FormFields TMyThreadColdUnits::form(int id) const
{
    FormFields fields{{u"username"_s, sUser},
                      {u"password"_s, sPW},
                      {u"groepnaam"_s, sGroep},
                      {u"plaasnaam"_s, sPlaas},
                      {u"land"_s, sLand},
                      {u"start"_s, sStart},
                      {u"end"_s, sEnd},
                      {u"hitte"_s, sHitte},
                      {u"basetemp"_s, sBaseTemp},
                      {u"model"_s, sModel},
                      {u"id"_s, QString::number(id)}};
    // The two extra fields go out only for a comparison, so a plain request does not carry them
    // even if sFieldFullName is set.
    if (bCompare)
        fields.add(u"compare"_s, u"1"_s).add(u"fullname"_s, sFieldFullName);
    return fields;
}

void TMyThreadColdUnits::Execute()
{
    // Leaving early, like failing every try, keeps the initial "error" and false in m_reply and
    // m_ok.
    if (!client)
        return;
    const QString address = WhichURL(client->url(scriptPath()));
    // Asked again only while no answer comes; each try with a fresh number.
    const HttpResult result =
        retryRequest([&] { return client->postForm(address, form(randomId()), options); }, kTries);
    // Only a success replaces the stored reply, so the body of a failed answer never reaches the
    // callback.
    if (result.isHttpOk()) {
        m_reply = result.body;
        m_ok = true;
        return;
    }
    qCInfo(lcColdUnits) << "no cold-units reply from" << addressForLog(address) << result.status << result.error;
}

// Hands over what Execute() left in m_reply and m_ok, so it must run after it; an unset callback
// is skipped.
void TMyThreadColdUnits::Synchronized()
{
    if (ColdUnitsDone)
        ColdUnitsDone(m_reply, m_ok);
}

void TMyThreadColdUnits::Dropped()
{
    if (ColdUnitsDropped)
        ColdUnitsDropped();
}

} // namespace ovira
