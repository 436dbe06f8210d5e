#include "core/graphs/graph_reply.h"

#include "core/convert/colours.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"

#include <QUrl>

#include <algorithm>
#include <charconv>
#include <span>

namespace ovira {

namespace {

constexpr int depthCount = 6;

template <size_t N> using Picked = std::array<JsonValue, N>;

// The members of `object` named by `keys`, matched exactly, first one of a name winning; one pass over the object
// rather than one search per key.
template <size_t N> Picked<N> pick(const JsonValue& object, const std::array<std::string_view, N>& keys)
{
    Picked<N> out;
    for (const JsonValue member : object) {
        const std::string_view name = member.rawName();
        for (size_t i = 0; i < N; ++i) {
            if (keys[i] == name) {
                if (!out[i].isValid())
                    out[i] = member;
                break;
            }
        }
    }
    return out;
}

// `pick` for the many records of one list, which the service writes with their members in one order: each member's
// name is tried first against the key the member in the same place of the record before matched, so a record costs
// one comparison per member instead of a search through the keys.
template <size_t N> class RecordPicker {
public:
    explicit RecordPicker(const std::array<std::string_view, N>& keys) : m_keys(keys) { m_guess.fill(N); }

    Picked<N> operator()(const JsonValue& object)
    {
        Picked<N> out;
        size_t place = 0;
        for (const JsonValue member : object) {
            const std::string_view name = member.rawName();
            size_t found = place < m_guess.size() ? m_guess[place] : N;
            if (found == N || m_keys[found] != name) {
                found = N;
                for (size_t i = 0; i < N; ++i)
                    if (m_keys[i] == name) {
                        found = i;
                        break;
                    }
                if (place < m_guess.size())
                    m_guess[place] = found;
            }
            if (found != N && !out[found].isValid())
                out[found] = member;
            ++place;
        }
        return out;
    }

private:
    const std::array<std::string_view, N>& m_keys;
    // Per member place (the first few dozen), the key found there last; N for none.
    std::array<size_t, 2 * N + 8> m_guess;
};

bool isCanonicalStamp(std::string_view t)
{
    return t.size() == 19 && t[4] == '/' && t[7] == '/' && t[10] == ' ' && t[13] == ':' && t[16] == ':';
}

class Reader {
public:
    explicit Reader(GrafiekeReply& reply) : r(reply) {}

    // The stamp of a member name; nullopt when it is not a date-time.
    std::optional<GraphStamp> stamp(std::string_view text)
    {
        const std::optional<double> days = parseDateTime(text);
        if (!days)
            return std::nullopt;
        if (isCanonicalStamp(text))
            return GraphStamp{text, *days};
        // Stored in one form, so that the tables sort and select by text as by time.
        const std::string& owned = r.ownedTexts.emplace_back(formatDateTime(*days).toStdString());
        return GraphStamp{owned, *days};
    }

    void sensorFaults(const JsonValue& faults);
    void grafieke(const JsonValue& grafieke);
    void probeList(const JsonValue& pnrs);
    static std::optional<double> lastNumber(const JsonValue& object, bool& present);
    enum class ReadingKind { FirstProbe, SecondProbe, Ec };
    void depthReadings(const JsonValue& readings, ReadingKind kind, std::vector<DepthReading>& out);
    void photos(const JsonValue& photos);
    void stampedTexts(const JsonValue& object, std::vector<StampedText>& out);
    void fcChanges(const JsonValue& changes);
    void comments(const JsonValue& comments);
    void eto(const JsonValue& eto);
    void depths(const JsonValue& whc, const JsonValue& dieptes, const JsonValue& totalRain);

private:
    GrafiekeReply& r;
};

std::optional<quint32> colourNamed(std::string_view text)
{
    // The few names the service writes besides "$AARRGGBB".
    static constexpr std::pair<std::string_view, quint32> names[] = {
        {"white", 0xFFFFFFFF}, {"red", 0xFFFF0000},       {"yellow", 0xFFFFFF00},    {"orange", 0xFFFFA500},
        {"pink", 0xFFFFC0CB},  {"mistyrose", 0xFFFFE4E1}, {"lightgray", 0xFFD3D3D3}, {"lightgrey", 0xFFD3D3D3},
        {"gray", 0xFF808080},  {"grey", 0xFF808080},      {"green", 0xFF008000},     {"blue", 0xFF0000FF},
        {"black", 0xFF000000},
    };
    for (const auto& [name, argb] : names)
        if (name.size() == text.size() &&
            qstrnicmp(name.data(), qsizetype(name.size()), text.data(), qsizetype(text.size())) == 0)
            return argb;
    return std::nullopt;
}

void Reader::sensorFaults(const JsonValue& faults)
{
    for (const JsonValue fault : faults) {
        const std::string_view depth = fault.rawName();
        if (depth.size() != 1 || depth[0] < '1' || depth[0] > '6')
            continue;
        const JsonValue color = fault.exactMember("color");
        const std::string_view text = color.isValid() ? color.raw() : std::string_view("$FFFFFFFF");
        std::optional<quint32> argb = parseArgb(text);
        if (!argb)
            argb = colourNamed(text);
        if (!argb) {
            // An unreadable colour puts every depth chart back on white, as before any fault was read.
            r.sensorFaultColours = {};
            return;
        }
        r.sensorFaultColours[size_t(depth[0] - '1')] = *argb;
    }
}

void Reader::grafieke(const JsonValue& grafieke)
{
    const auto& keys = GrafiekeRecord::keys();
    RecordPicker picker(keys);
    r.records.reserve(size_t(grafieke.size()));
    for (const JsonValue record : grafieke) {
        const std::optional<GraphStamp> ts = stamp(record.rawName());
        if (!ts) {
            ++r.skippedRecords;
            continue;
        }
        GrafiekeRecord row;
        row.ts = *ts;
        const auto values = picker(record);
        for (size_t i = 0; i < keys.size(); ++i)
            if (values[i].isValid()) // a missing key and text that is no number count as 0
                row.values[i] = parseNumber(values[i].raw()).value_or(0.0);
        r.records.push_back(row);
    }
}

void Reader::probeList(const JsonValue& pnrs)
{
    for (const JsonValue value : pnrs) {
        const QString probe = value.text();
        if (probe.trimmed().isEmpty())
            continue;
        if (r.currentProbe.isEmpty())
            r.currentProbe = probe;
        else if (r.secondProbe.isEmpty())
            r.secondProbe = probe;
        else
            break;
    }
}

std::optional<double> Reader::lastNumber(const JsonValue& object, bool& present)
{
    present = object.isValid();
    if (!present || object.size() == 0)
        return std::nullopt;
    return parseNumber(object.at(object.size() - 1).raw()).value_or(0.0);
}

void Reader::depthReadings(const JsonValue& readings, ReadingKind kind, std::vector<DepthReading>& out)
{
    static constexpr std::array<std::string_view, 18> probeKeys{"D1", "D2", "D3", "D4", "D5", "D6", "P1", "P2", "P3",
                                                                "P4", "P5", "P6", "T1", "T2", "T3", "T4", "T5", "T6"};
    static constexpr std::array<std::string_view, depthCount> depthKeys{"D1", "D2", "D3", "D4", "D5", "D6"};
    static constexpr std::array<std::string_view, depthCount> ecKeys{"ec1", "ec2", "ec3", "ec4", "ec5", "ec6"};
    out.reserve(size_t(readings.size()));
    RecordPicker pickProbe(probeKeys);
    RecordPicker pickDepths(kind == ReadingKind::Ec ? ecKeys : depthKeys);
    for (const JsonValue reading : readings) {
        const std::optional<GraphStamp> ts = stamp(reading.rawName());
        if (!ts) {
            ++r.skippedRecords;
            continue;
        }
        DepthReading row;
        row.ts = *ts;
        // A missing value reads as 0; one that is not a number loses its reading, and only that one.
        bool bad = false;
        const auto read = [&](const auto& values) {
            for (size_t i = 0; i < values.size() && !bad; ++i) {
                if (!values[i].isValid())
                    continue;
                const std::optional<double> number = parseNumber(values[i].raw());
                bad = !number;
                row.values[i] = number.value_or(0.0);
            }
        };
        if (kind == ReadingKind::FirstProbe)
            read(pickProbe(reading));
        else
            read(pickDepths(reading));
        if (bad) {
            ++r.skippedRecords;
            continue;
        }
        const auto d = std::span(row.values).first<depthCount>();
        const bool anyNonZero = std::any_of(d.begin(), d.end(), [](double v) { return v != 0; });
        const bool allNonZero = std::all_of(d.begin(), d.end(), [](double v) { return v != 0; });
        // The second probe's line breaks where any depth is missing; the first probe's only where all are.
        if (kind == ReadingKind::SecondProbe ? allNonZero : anyNonZero)
            out.push_back(row);
    }
}

QString decodedComment(std::string_view text)
{
    QByteArray bytes(text.data(), qsizetype(text.size()));
    bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

void Reader::photos(const JsonValue& photos)
{
    static constexpr std::array<std::string_view, 9> keys{"f",       "u",          "coord", "comme", "distance",
                                                          "kleurbo", "kleuronder", "ybo",   "yonder"};
    for (const JsonValue photo : photos) {
        const std::optional<GraphStamp> ts = stamp(photo.rawName());
        if (!ts) {
            ++r.skippedRecords;
            continue;
        }
        const auto v = pick(photo, keys);
        PhotoRow row{*ts,
                     v[0].text(),
                     v[1].text(),
                     v[2].text(),
                     decodedComment(v[3].raw()),
                     v[4].text(),
                     v[5].isValid() ? v[5].text() : QStringLiteral("null"),
                     v[6].isValid() ? v[6].text() : QStringLiteral("null"),
                     v[7].isValid() ? v[7].text() : QStringLiteral("0"),
                     v[8].isValid() ? v[8].text() : QStringLiteral("0")};
        // A colour that cannot be drawn costs the photo only its point on the chart: the viewer still steps to it.
        r.photos.push_back(std::move(row));
    }
}

void Reader::stampedTexts(const JsonValue& object, std::vector<StampedText>& out)
{
    for (const JsonValue entry : object) {
        if (const std::optional<GraphStamp> ts = stamp(entry.rawName()))
            out.push_back({*ts, entry.text()});
        else
            ++r.skippedRecords;
    }
}

void Reader::fcChanges(const JsonValue& changes)
{
    for (const JsonValue depth : changes) {
        const std::string_view name = depth.rawName();
        int whole = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), whole);
        if (name.empty() || error != std::errc() || end != name.data() + name.size()) {
            r.skippedRecords += std::max(1, depth.size());
            continue;
        }
        for (const JsonValue change : depth) {
            if (const std::optional<GraphStamp> ts = stamp(change.rawName()))
                r.fcChanges.push_back({*ts, QString::number(whole)});
            else
                ++r.skippedRecords;
        }
    }
}

void Reader::comments(const JsonValue& comments)
{
    static constexpr std::array<std::string_view, 4> keys{"u", "comme", "type", "filename"};
    std::vector<CommentRow>& rows = r.comments.emplace();
    for (const JsonValue comment : comments) {
        const std::optional<GraphStamp> ts = stamp(comment.rawName());
        if (!ts) {
            ++r.skippedRecords;
            continue;
        }
        const auto v = pick(comment, keys);
        rows.push_back({*ts, v[0].text(), v[1].text(), v[2].text(), v[3].text()});
    }
}

void Reader::eto(const JsonValue& eto)
{
    static constexpr std::array<std::string_view, 3> keys{"l", "r", "f"};
    for (const JsonValue day : eto) {
        const std::optional<GraphStamp> ts = stamp(day.rawName());
        if (!ts) {
            ++r.skippedRecords;
            continue;
        }
        const auto v = pick(day, keys);
        const auto value = [](const JsonValue& x) { return x.isValid() ? parseNumber(x.raw()).value_or(-1) : -1.0; };
        r.eto.push_back({*ts, value(v[0]), value(v[1]), value(v[2])});
    }
}

void Reader::depths(const JsonValue& whc, const JsonValue& dieptes, const JsonValue& totalRain)
{
    for (const JsonValue level : whc) {
        const std::string_view depth = level.rawName();
        if (depth.size() == 1 && depth[0] >= '1' && depth[0] <= '6')
            r.whcLevels[size_t(depth[0] - '1')] = parseNumber(level.raw()).value_or(0.0);
    }
    if (!dieptes.isValid())
        return;
    for (const JsonValue caption : dieptes) {
        const std::string_view depth = caption.rawName();
        if (depth.size() == 1 && depth[0] >= '1' && depth[0] <= '6')
            r.depthCaptions[size_t(depth[0] - '1')] = caption.text();
    }
    r.totalRain = totalRain.text();
}

template <typename Row> void sortByTime(std::vector<Row>& rows)
{
    const auto earlier = [](const Row& a, const Row& b) { return a.ts.days < b.ts.days; };
    if (!std::is_sorted(rows.begin(), rows.end(), earlier))
        std::stable_sort(rows.begin(), rows.end(), earlier);
}

} // namespace

const std::array<std::string_view, GrafiekeRecord::KeyCount>& GrafiekeRecord::keys()
{
    static constexpr std::array<std::string_view, KeyCount> names{
        "TB",     "TO",      "PVR",         "pvronder",     "BB",     "BO",    "TBSim", "TOSim", "Reen", "Flow",
        "stress", "verwelp", "stressonder", "verwelponder", "GebUur", "roots", "GF",    "U",     "US",   "UR"};
    return names;
}

bool GrafiekeRecord::makesSoilRow() const
{
    for (Key k : {TB, TO, BB, PVR, Reen, TBSim, TOSim, BO})
        if (values[k] != 0)
            return true;
    return false;
}

bool GrafiekeRecord::makesCropRow() const
{
    return values[GF] != 0 || values[U] != 0 || values[UR] != 0 || values[US] != 0;
}

GrafiekeReply parseGrafiekeReply(const QByteArray& body)
{
    using Reached = GrafiekeReply::Reached;
    GrafiekeReply reply;
    reply.document = JsonDocument::parse(body);
    const JsonValue root = reply.document.root();
    if (!reply.document.isValid() || !root.isObject())
        return reply;

    enum Member {
        SensorFaults,
        Grafieke,
        RawData,
        AgentNotes,
        Hectares,
        SeasonTime,
        System,
        CropType,
        Cultivar,
        YearPlanted,
        SoilType,
        Pnrs,
        CompareSeasons,
        AnalysisTools,
        SkedDiepte,
        Inverted,
        MaksDiepte,
        SentekEc,
        Photos,
        Dnp,
        VwkChanges,
        Comments,
        GeoImages,
        Eto,
        WhcLevels,
        Dieptes,
        TotalRain,
        MemberCount
    };
    static constexpr std::array<std::string_view, MemberCount> names{
        "sensorfaults",   "Grafieke",          "rawdata",         "agentnotes",
        "field_hectares", "seasontime",        "besproeistelsel", "land_croptype",
        "land_cultivar",  "land_yearplanted",  "land_soiltype",   "pnrs",
        "compareseasons", "showAnalysisTools", "skeddiepte",      "inverted",
        "maksdiepte",     "sentekec",          "photos",          "dnp",
        "vwkchanges",     "comments",          "geoimages",       "eto",
        "whc_levels",     "dieptes",           "totalrain"};
    const auto m = pick(root, names);
    Reader reader(reply);

    reader.sensorFaults(m[SensorFaults]);
    // Both flags are read wherever they stand in the reply.
    reply.rawDataAllowed = m[RawData].isValid() && m[RawData].raw() == "1";
    reply.agentNotes = m[AgentNotes].isValid() && m[AgentNotes].raw() == "1";

    reply.reached = Reached::NoGrafieke;
    if (!m[Grafieke].isValid())
        return reply;
    reader.grafieke(m[Grafieke]);
    sortByTime(reply.records);

    const auto info = [&](Member member, std::optional<QString>& out) {
        if (m[member].isValid())
            out = m[member].text();
    };
    info(Hectares, reply.fieldHectares);
    info(SeasonTime, reply.seasonTime);
    info(System, reply.irrigationSystem);
    info(CropType, reply.cropType);
    info(Cultivar, reply.cultivar);
    info(YearPlanted, reply.yearPlanted);
    info(SoilType, reply.soilType);

    reply.reached = Reached::NoProbeList;
    if (!m[Pnrs].isValid())
        return reply;
    reader.probeList(m[Pnrs]);
    reply.compareSeasons = m[CompareSeasons].raw() == "1";
    reply.showAnalysisTools = m[AnalysisTools].raw() == "1";

    bool present = false;
    reply.reached = Reached::NoSchedulingDepth;
    reply.skedDiepte = Reader::lastNumber(m[SkedDiepte], present);
    if (!present)
        return reply;
    reply.invertedProbe = m[Inverted].exactMember("probe").text();
    reply.reached = Reached::NoMaximumDepth;
    reply.maksDiepte = Reader::lastNumber(m[MaksDiepte], present);
    if (!present)
        return reply;

    if (!reply.currentProbe.isEmpty()) {
        reader.depthReadings(root.exactMember(reply.currentProbe.toStdString()), Reader::ReadingKind::FirstProbe,
                             reply.firstProbeRows);
        reader.depthReadings(m[SentekEc], Reader::ReadingKind::Ec, reply.ecRows);
    }
    if (!reply.secondProbe.isEmpty())
        reader.depthReadings(root.exactMember(reply.secondProbe.toStdString()), Reader::ReadingKind::SecondProbe,
                             reply.secondProbeRows);
    reader.photos(m[Photos]);
    reader.stampedTexts(m[Dnp], reply.cropStages);
    reader.fcChanges(m[VwkChanges]);
    if (m[Comments].isValid())
        reader.comments(m[Comments]); // null gives an empty list: the old comments go
    reader.stampedTexts(m[GeoImages], reply.geoImages);
    reader.eto(m[Eto]);
    reader.depths(m[WhcLevels], m[Dieptes], m[TotalRain]);

    sortByTime(reply.firstProbeRows);
    sortByTime(reply.secondProbeRows);
    sortByTime(reply.ecRows);
    sortByTime(reply.photos);
    sortByTime(reply.cropStages);
    sortByTime(reply.fcChanges);
    if (reply.comments)
        sortByTime(*reply.comments);
    sortByTime(reply.geoImages);
    sortByTime(reply.eto);
    reply.reached = Reached::Complete;
    return reply;
}

} // namespace ovira
