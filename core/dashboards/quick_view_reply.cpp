/*
 * Reads two JSON replies, a field card and a probe's latest readings, into plain structures that
 * can be drawn without touching JSON again. For the card, the header texts and the two soil depths
 * come first, as they settle whether a bottom layer exists; one pass over the root then sends each
 * time stamp to readStamp and each photo to addPhoto. Both parsers return nothing when the root is
 * no object, but pass over a single bad entry and go on. The ring and depth-scale helpers need no
 * JSON, only what the card's parser stored.
 */
#include "core/dashboards/quick_view_reply.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/json/json.h"

#include <algorithm>
#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Carries the same FF top byte that photoColourIn puts on a colour it reads, so both kinds can
// stand in one list.
constexpr quint32 kDefaultPhotoColour = 0xFFFFA500;

// The service writes some values with a decimal comma; parseNumber takes either.
std::optional<double> numberIn(const JsonValue& value)
{
    return parseNumber(value.raw());
}

std::optional<quint32> photoColourIn(const JsonValue& value)
{
    const std::string_view text = value.raw();
    // Exactly six hex digits with no sign in front: "00ff80" gives 0xFF00FF80. Any other text
    // gives nothing, and addPhoto then takes the default.
    if (text.size() != 6)
        return std::nullopt;
    quint32 rgb = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        rgb = rgb * 16 + quint32(digit);
    }
    return 0xFF000000u | rgb;
}

QuickViewGauge gaugeOf(const JsonValue& root, std::string_view minimum, std::string_view ring, std::string_view value,
                       std::string_view maximum)
{
    return {root.member(minimum).text(), root.member(ring).text(), root.member(value).text(),
            root.member(maximum).text()};
}

// One time stamp of "grafieke": its points on every line.
void readStamp(QuickViewFieldReply& reply, const JsonValue& stamp, double t, bool bottom)
{
    // Held until the loop ends, because the members can come in any order and the top irrigation
    // point needs both bb and pvr. With bb 5 and pvr 2 it stands at 7; a missing or unreadable pvr
    // counts as 0.
    double bb = 0, pvr = 0, bo = 0;
    bool anyValue = false, topZero = false, bottomZero = false;
    for (const JsonValue member : stamp) {
        const std::string_view name = member.rawName();
        const std::optional<double> v = numberIn(member);
        // A stamp made only of unreadable values adds no point at all, not even on a zero line.
        if (!v)
            continue;
        // Set before the name is looked at, so a member that matches no line, or a bottom one on a
        // card without bottom soil, still gives the stamp its point on the depth zero line.
        anyValue = true;
        if (name.size() == 2 && name[0] == 'D' && name[1] >= '1' && name[1] <= '6') {
            // "D1" goes to index 0 and "D6" to index 5; the test of the second character keeps the
            // index inside the array.
            reply.depths[size_t(name[1] - '1')].add(t, *v);
            // The first reading seeds both ends of the range, and later ones can only widen it.
            reply.depthMinimum = std::min(reply.depthMinimum.value_or(*v), *v);
            reply.depthMaximum = std::max(reply.depthMaximum.value_or(*v), *v);
        } else if (equalsIgnoringAsciiCase(name, "tb")) {
            reply.top.deficit.add(t, *v);
            topZero = true;
        } else if (equalsIgnoringAsciiCase(name, "tbsim")) {
            reply.top.simulated.add(t, *v);
            topZero = true;
        } else if (equalsIgnoringAsciiCase(name, "bb")) {
            bb = *v;
        } else if (equalsIgnoringAsciiCase(name, "pvr")) {
            pvr = *v;
            if (*v > 0)
                reply.top.roomForRain.add(t, *v);
        } else if (equalsIgnoringAsciiCase(name, "stress")) {
            reply.top.stress.add(t, *v);
        } else if (equalsIgnoringAsciiCase(name, "verwelp")) {
            reply.top.wilting.add(t, *v);
        } else if (!bottom) {
            // The names tested after this belong to the bottom layer. Without bottom soil they are
            // dropped here, which keeps that layer empty.
            continue;
        } else if (equalsIgnoringAsciiCase(name, "to")) {
            reply.bottom.deficit.add(t, *v);
            bottomZero = true;
        } else if (equalsIgnoringAsciiCase(name, "tosim")) {
            reply.bottom.simulated.add(t, *v);
            bottomZero = true;
        } else if (equalsIgnoringAsciiCase(name, "bo")) {
            bo = *v;
        } else if (equalsIgnoringAsciiCase(name, "pvronder")) {
            if (*v > 0)
                reply.bottom.roomForRain.add(t, *v);
        } else if (equalsIgnoringAsciiCase(name, "stressonder")) {
            reply.bottom.stress.add(t, *v);
        } else if (equalsIgnoringAsciiCase(name, "verwelponder")) {
            reply.bottom.wilting.add(t, *v);
        }
    }
    // The zero lines need one point per time stamp: more would draw the same line again.
    if (anyValue)
        reply.depthZero.add(t, 0);
    if (topZero)
        reply.top.zero.add(t, 0);
    if (bottomZero)
        reply.bottom.zero.add(t, 0);
    if (bb > 0)
        reply.top.irrigation.add(t, bb + pvr);
    if (bottom && bo > 0)
        reply.bottom.irrigation.add(t, bo);
}

void addPhoto(ColouredRun& run, double t, const JsonValue& colour)
{
    // One colour is pushed for each point, so the two lists stay in step; leaving out either line
    // for one photo would shift the colours of those after it.
    run.add(t, 0);
    run.colours.push_back(photoColourIn(colour).value_or(kDefaultPhotoColour));
}

} // namespace

std::optional<QuickViewFieldReply> parseQuickViewFieldReply(const QByteArray& body)
{
    const JsonDocument document = JsonDocument::parse(body);
    const JsonValue root = document.root();
    if (!document.isValid() || !root.isObject())
        return std::nullopt;

    QuickViewFieldReply reply;
    reply.fieldName = root.member("fieldname").text();
    // The range and whole-number tests come before the cast to int: 3 passes, while 6, -1 and 2.5
    // leave the marker at 0.
    if (const std::optional<double> marker = parseNumber(root.member("authvar").raw());
        marker && *marker >= 0 && *marker <= 5 && *marker == std::floor(*marker))
        reply.marker = int(*marker);
    reply.temperature = gaugeOf(root, "forecast_min", "fc_persent", "tht_temp1", "forecast_max");
    reply.vpd = gaugeOf(root, "tht_vpdmin", "tht_persent", "tht_vpd", "tht_vpdmax");
    reply.ec = gaugeOf(root, "ec_min", "ec_persent", "ec_last", "ec_max");
    // The depths decide which charts exist before any point is read, wherever they stand in the reply.
    reply.skedDiepte = numberIn(root.member("skeddiepte"));
    reply.maksDiepte = numberIn(root.member("maksdiepte"));
    // Must follow the two assignments above, since hasBottomSoil reads them; taken earlier it
    // would be false for every card.
    const bool bottom = reply.hasBottomSoil();

    for (const JsonValue member : root) {
        const std::string_view name = member.rawName();
        if (equalsIgnoringAsciiCase(name, "grafieke")) {
            for (const JsonValue stamp : member) {
                // The member's name is the time. A stamp that fails is counted and passed over, so
                // the remaining points still show.
                const std::optional<double> t = parseDateTime(stamp.rawName());
                if (!t || !stamp.isObject()) {
                    ++reply.skippedEntries;
                    continue;
                }
                readStamp(reply, stamp, *t, bottom);
            }
        } else if (equalsIgnoringAsciiCase(name, "photos")) {
            for (const JsonValue photo : member) {
                const std::optional<double> t = parseDateTime(photo.rawName());
                if (!t) {
                    ++reply.skippedEntries;
                    continue;
                }
                addPhoto(reply.top.photos, *t, photo.exactMember("kleurbo"));
                if (bottom)
                    addPhoto(reply.bottom.photos, *t, photo.exactMember("kleuronder"));
            }
        }
    }
    return reply;
}

QString quickViewRingPicture(const QString& ring)
{
    // The text must match a step exactly: "50" gives "quickviewprogress50", while "55", "050" and
    // an empty text give the bare name. The list is built once, on the first call.
    static const QStringList steps = [] {
        QStringList s;
        for (int i = 0; i <= 100; i += 10)
            s.append(QString::number(i));
        return s;
    }();
    return steps.contains(ring) ? u"quickviewprogress"_s + ring : u"quickviewprogress"_s;
}

std::optional<DepthScale> quickViewDepthScale(const QuickViewFieldReply& reply)
{
    if (!reply.depthMinimum || !reply.depthMaximum)
        return std::nullopt;
    DepthScale scale{*reply.depthMinimum, *reply.depthMaximum, 0};
    // Aims at five steps over the range: 10 to 22 gives 2.4, rounded to 2. A range of 2.5 or less,
    // such as when all readings are equal, gives 0.
    scale.step = roundHalfEven((scale.maximum - scale.minimum) / 5);
    return scale;
}

bool LastReadingRow::anyRed() const
{
    return std::any_of(red.begin(), red.end(), [](bool r) { return r; });
}

bool LastReadingsReply::anyRed() const
{
    return std::any_of(rows.begin(), rows.end(), [](const LastReadingRow& r) { return r.anyRed(); });
}

const std::array<QString, LastReadingRow::kColumns>& lastReadingHeadings()
{
    // Same order as the cells parseLastReadingsReply fills; Tips1 and Tips2 head the members
    // "rain" and "rain2".
    static const std::array<QString, LastReadingRow::kColumns> headings{
        u"Timestamp"_s, u"Age"_s, u"M1"_s, u"M2"_s, u"M3"_s, u"M4"_s,    u"M5"_s,    u"M6"_s,   u"T1"_s,
        u"T2"_s,        u"T3"_s,  u"T4"_s, u"T5"_s, u"T6"_s, u"Tips1"_s, u"Tips2"_s, u"Volts"_s};
    return headings;
}

std::optional<LastReadingsReply> parseLastReadingsReply(const QByteArray& body)
{
    const JsonDocument document = JsonDocument::parse(body);
    const JsonValue root = document.root();
    if (!document.isValid() || !root.isObject())
        return std::nullopt;

    // One fewer than the columns, because the first cell is the reading's own name. Member i fills
    // cell i + 1, so "age" at 0 lands in cell 1 and "volts" at 15 in cell 16.
    static constexpr std::array<std::string_view, LastReadingRow::kColumns - 1> members{
        "age", "M1", "M2", "M3", "M4", "M5", "M6", "T1", "T2", "T3", "T4", "T5", "T6", "rain", "rain2", "volts"};
    // The probe's sentinels for a sensor that read nothing sensible.
    static constexpr std::array<std::string_view, 4> sentinels{"0.0", "99.0", "-5.0", "130.0"};
    constexpr int voltsColumn = LastReadingRow::kColumns - 1;

    LastReadingsReply reply;
    for (const JsonValue reading : root) {
        // A reading that is no object has no cells to show; the rows around it still do.
        if (!reading.isObject())
            continue;
        LastReadingRow row;
        row.cells[0] = reading.name();
        for (size_t i = 0; i < members.size(); ++i)
            row.cells[i + 1] = reading.member(members[i]).text();
        if (row.cells[1] == u"(1970/01/01h)"_s)
            row.cells[1] = u"---"_s;
        // The comparison is by text, so "0.0" marks a cell while "0" and "0.00" do not. It covers
        // every column, the time and the age too.
        for (int c = 0; c < LastReadingRow::kColumns; ++c) {
            const QString& text = row.cells[size_t(c)];
            row.red[size_t(c)] = std::any_of(sentinels.begin(), sentinels.end(), [&](std::string_view s) {
                return text.compare(QLatin1StringView(s.data(), qsizetype(s.size())), Qt::CaseInsensitive) == 0;
            });
        }
        // Volts are written with "."; a comma makes it no number here, as on the service's own pages.
        const QString& voltsText = row.cells[voltsColumn];
        // Strictly below the limit: 3.49 is marked, 3.5 is not. This step only adds a mark, so one
        // set by a sentinel in the loop stays.
        if (const std::optional<double> volts = parseNumber(voltsText);
            volts && !voltsText.contains(u',') && *volts < 3.5)
            row.red[voltsColumn] = true;
        reply.rows.push_back(std::move(row));
    }
    return reply;
}

} // namespace ovira
