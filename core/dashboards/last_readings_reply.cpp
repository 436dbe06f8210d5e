/*
 * Turns the last-readings reply into listed sections and two chart runs, and supplies the
 * headings, titles, request limit and axis choice that go with them. parseLastSentReply walks the
 * fixed section list, looks each member up by lastSentMember and hands its array to readLandData
 * or readReadings. The latter builds cells through keysOf and cellOf and appends to the volts and
 * signal runs, which the sections share. Cells carry no key, so keysOf and lastSentColumns must
 * agree position by position.
 */
#include "core/dashboards/last_readings_reply.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/json/json.h"

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// One colour is pushed per charted point. The strong one serves every charted section from 30
// upwards, 30 included; below that the weak one depends on the section.
constexpr quint32 kVoltsColour = 0xFF000000;
constexpr quint32 kStrongSignal = 0xFF00B8B0;
constexpr quint32 kWeakTelemetrySignal = 0xFFFF0000;
constexpr quint32 kWeakSolquinSignal = 0xFFFF9307;

bool isTelemetry(LastSentSection section)
{
    return section == LastSentSection::Telvane || section == LastSentSection::TelvaneProbe;
}

// The twelve moisture and temperature keys, between the times and the unit's own values.
void addDepthKeys(std::vector<const char*>& keys)
{
    for (const char* key : {"m1", "m2", "m3", "m4", "m5", "m6", "t1", "t2", "t3", "t4", "t5", "t6"})
        keys.push_back(key);
}

// The order here is the column order: cell n of a row stands under column n of lastSentColumns.
// That makes 3 cells for Sms, 21 for both Telvane sections, 18 for Aquacheck and 16 for Dfm.
std::vector<const char*> keysOf(LastSentSection section)
{
    std::vector<const char*> keys;
    switch (section) {
    case LastSentSection::LandData:
        break;
    case LastSentSection::Sms:
        keys = {"datumontvang", "selnommer", "tl_nommer"};
        break;
    case LastSentSection::Telvane:
    case LastSentSection::TelvaneProbe:
        keys = {"probeno", "datumlesing", "datumontvang"};
        addDepthKeys(keys);
        for (const char* key : {"volts", "airtime", "csq", "tlnommer", "fw", "imei"})
            keys.push_back(key);
        break;
    case LastSentSection::Aquacheck:
        keys = {"probeno", "datumlesing", "datumontvang"};
        addDepthKeys(keys);
        for (const char* key : {"signal", "airtime", "volts"})
            keys.push_back(key);
        break;
    case LastSentSection::Dfm:
        keys = {"probeno", "datumlesing", "datumontvang"};
        addDepthKeys(keys);
        keys.push_back("volts");
        break;
    }
    return keys;
}

// Only the listed text gains a unit; readReadings takes the chart values from the members again.
// Volts "12.6" becomes "12.6v" in any section, while airtime "5" becomes "R5" in the Telvane
// sections and stays "5" for Aquacheck.
LastSentCell cellOf(LastSentSection section, std::string_view key, const QString& value)
{
    LastSentCell cell{value, LastSentLink::None};
    // A reading without volts or airtime shows an empty cell, not the unit alone.
    const bool missing = value.trimmed().isEmpty();
    if (key == "volts" && !missing)
        cell.text = value + u"v"_s;
    else if (key == "airtime" && isTelemetry(section) && !missing)
        cell.text = u"R"_s + value;
    if (isTelemetry(section)) {
        if (key == "probeno" && !value.contains(u'('))
            cell.link = LastSentLink::Search;
        else if (key == "tlnommer")
            cell.link = LastSentLink::Search;
        else if (key == "imei")
            cell.link = LastSentLink::Imei;
    }
    return cell;
}

void readLandData(const JsonValue& member, LastSentSectionData& data)
{
    for (const JsonValue element : member) {
        // The prefix is 14 characters long, so only the start is compared, in any case: "Current
        // Client: 7" is bold, "The current client" is not.
        const auto addLine = [&data](const QString& text) {
            data.lines.push_back({text, text.left(14).compare(u"current client"_s, Qt::CaseInsensitive) == 0});
        };
        if (element.isObject() || element.isArray()) {
            for (const JsonValue line : element)
                addLine(line.text());
        } else {
            addLine(element.text());
        }
    }
}

void readReadings(const JsonValue& member, LastSentSectionData& data, LastSentReply& reply)
{
    const std::vector<const char*> keys = keysOf(data.section);
    const bool charted = data.section != LastSentSection::Sms && data.section != LastSentSection::Dfm;
    const char* signalKey = data.section == LastSentSection::Aquacheck ? "signal" : "csq";
    const quint32 weak = data.section == LastSentSection::Aquacheck ? kWeakSolquinSignal : kWeakTelemetrySignal;
    const double chartStart = lastSentChartStart();
    data.rows.reserve(size_t(member.size()));
    for (const JsonValue element : member) {
        std::vector<LastSentCell> row;
        row.reserve(keys.size());
        for (const char* key : keys)
            row.push_back(cellOf(data.section, key, element.member(key).text()));
        // Stored before the chart checks, so a reading whose time or volts cannot be read is still
        // listed.
        data.rows.push_back(std::move(row));
        if (!charted)
            continue;
        // Time and volts gate both charts: without readable volts the signal point is dropped too.
        // The bound is exclusive, so a reading at exactly lastSentChartStart() is not charted.
        const std::optional<double> time = parseDateTime(element.member("datumlesing").raw());
        if (!time || *time <= chartStart)
            continue;
        const std::optional<double> volts = parseNumber(element.member("volts").raw());
        if (!volts)
            continue;
        reply.volts.add(*time, *volts);
        reply.volts.colours.push_back(kVoltsColour);
        QString signalText = element.member(signalKey).text();
        // "45%" is parsed as "45". Text that is still no number adds no signal point, although the
        // volts point stays.
        if (const qsizetype percent = signalText.indexOf(u'%'); percent >= 0)
            signalText.remove(percent, 1);
        if (const std::optional<double> signal = parseNumber(QStringView(signalText))) {
            reply.signal.add(*time, *signal);
            reply.signal.colours.push_back(*signal >= 30 ? kStrongSignal : weak);
        }
    }
}

} // namespace

const char* lastSentMember(LastSentSection section)
{
    switch (section) {
    case LastSentSection::LandData:
        return "landdata";
    case LastSentSection::Sms:
        return "sms";
    case LastSentSection::Telvane:
        return "telvane";
    case LastSentSection::TelvaneProbe:
        return "telvaneprobe";
    case LastSentSection::Aquacheck:
        return "aquacheck";
    case LastSentSection::Dfm:
        return "dfm";
    }
    return "";
}

std::vector<LastSentColumn> lastSentColumns(LastSentSection section, int listWidth)
{
    // A twelfth of the free width: at 1225 the Telvane sections have 1225 - 745 = 480 left, so 40
    // per column. At 985 the share is exactly 20, and narrower lists keep that floor.
    const auto share = [listWidth](int fixed) { return int(roundHalfEven((listWidth - fixed) / 12.0)); };
    const auto withDepths = [](std::vector<LastSentColumn> columns, int width, bool spaced) {
        for (const char* name : {"Moist", "Temp"})
            for (int depth = 1; depth <= 6; ++depth)
                columns.push_back(
                    {QString::fromLatin1(name) + (spaced ? u" "_s : QString()) + QString::number(depth), width});
        return columns;
    };
    const std::vector<LastSentColumn> times = {{u"Probe"_s, 100}, {u"Reading Time"_s, 130}, {u"Reading Sent"_s, 130}};
    std::vector<LastSentColumn> columns;
    switch (section) {
    case LastSentSection::LandData:
        break;
    case LastSentSection::Sms:
        columns = {{u"Date"_s, 130}, {u"Cell #"_s, 130}, {u"TL #"_s, 50}};
        break;
    case LastSentSection::Telvane:
    case LastSentSection::TelvaneProbe:
        columns = withDepths(times, std::max(share(745), 20), section == LastSentSection::TelvaneProbe);
        columns.insert(columns.end(), {{u"Volts"_s, 50},
                                       {u"Airtime"_s, 50},
                                       {u"Signal"_s, 50},
                                       {u"Telvane"_s, 50},
                                       {u"FW"_s, 50},
                                       {u"IMEI"_s, 130}});
        break;
    case LastSentSection::Aquacheck:
        columns = withDepths(times, std::max(share(525), 20), true);
        columns.insert(columns.end(), {{u"Signal"_s, 50}, {u"Airtime"_s, 50}, {u"Volts"_s, 50}});
        break;
    case LastSentSection::Dfm:
        // Here 120 is a ceiling: at 1855 the share is exactly 1440 / 12 = 120, and wider lists
        // leave the rest unused.
        columns = withDepths({{u"Probe"_s, 100}, {u"Reading Time"_s, 130}, {u"Reading Uploaded"_s, 130}},
                             std::min(share(415), 120), true);
        columns.push_back({u"Volts"_s, 50});
        break;
    }
    return columns;
}

LastSentTitle lastSentTitle(LastSentSection section)
{
    switch (section) {
    case LastSentSection::LandData:
        return {u"Field Details: "_s, {}, 25};
    case LastSentSection::Sms:
        return {u"Results for: "_s, u" - SMS received"_s, 20};
    case LastSentSection::Telvane:
    case LastSentSection::TelvaneProbe:
        return {u"Results for: "_s, u" - Telvane Readings"_s, 25};
    case LastSentSection::Aquacheck:
        return {u"Results for: "_s, u" - Solquin Readings"_s, 50};
    case LastSentSection::Dfm:
        return {u"Results for: "_s, u" - DFM or Aquacheck Handlogger Readings"_s, 50};
    }
    return {};
}

double lastSentChartStart()
{
    // Parsed once, on the first call; C++ makes the initialisation of a local static thread-safe,
    // so replies may be read on several threads. The dereference relies on parseDate reading this
    // literal.
    static const double start = *parseDate(std::string_view("2015/01/01"));
    return start;
}

LastSentReply parseLastSentReply(const QByteArray& body)
{
    LastSentReply reply;
    // An answer with nothing in it found nothing; an error page or noise is a failed search, said as such.
    if (QByteArrayView(body).trimmed().isEmpty()) {
        reply.outcome = LastSentReply::Outcome::NoRecords;
        return reply;
    }
    const JsonDocument document = JsonDocument::parse(body);
    const JsonValue root = document.root();
    if (!document.isValid() || !root.isObject())
        return reply;
    // The outcome moves in steps: Failed until the body proves to be an object, NoRecords from
    // here, and Listed only once a section holds an entry.
    reply.outcome = LastSentReply::Outcome::NoRecords;
    if (const JsonValue sukses = root.member("sukses"); sukses.isValid() && sukses.raw() != "true") {
        reply.outcome = LastSentReply::Outcome::Refused;
        return reply;
    }
    bool anyEntry = false;
    for (const LastSentSection section : kLastSentSections) {
        const JsonValue member = root.member(lastSentMember(section));
        if (!member.isValid())
            continue;
        LastSentSectionData data;
        data.section = section;
        // A member that is no array still gives a section, but no entry: a reply with only such
        // members stays NoRecords.
        if (!member.isArray())
            data.notAnArray = true;
        else if (section == LastSentSection::LandData)
            readLandData(member, data);
        else
            readReadings(member, data, reply);
        anyEntry = anyEntry || data.hasEntries();
        reply.sections.push_back(std::move(data));
    }
    if (anyEntry)
        reply.outcome = LastSentReply::Outcome::Listed;
    return reply;
}

QString lastReadingsLimit(const QString& text)
{
    bool ok = false;
    // Fractions, negatives and numbers beyond 64 bits take the fallback as well: "12.5" and "-3"
    // both give "20".
    const qlonglong limit = text.trimmed().toLongLong(&ok);
    return ok && limit > 0 ? QString::number(limit) : u"20"_s;
}

bool lastSentClockAxis(const PointRun& points)
{
    // On an empty range minmax_element returns end iterators, which must not be dereferenced.
    if (points.empty())
        return false;
    // Searched for rather than taken from the ends, since points are appended section by section
    // and need not be in time order.
    const auto [low, high] = std::minmax_element(points.times.begin(), points.times.end());
    // Times are day counts: 1.5 days make 36 hours and give clock times, 2 days make 48 and do
    // not. The small addend below keeps 37 hours that come out as 36.9999999999 from counting as
    // 36.
    const double hours = (*high - *low) * 24.0;
    // Whole hours: a span of 36 h 59 min still counts as 36.
    return std::floor(hours + 1e-9) < 37;
}

} // namespace ovira
