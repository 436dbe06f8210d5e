#include "core/graphs/graph_reply.h"

#include "core/convert/colours.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/net/http_client.h"
#include "core/util/spare_storage.h"

#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <span>
#include <unordered_set>

namespace ovira {

namespace {

// The row storage of a reply no one holds any longer, for the next one read.
SpareContainers<std::vector<GrafiekeRecord>>& spareRecords()
{
    static SpareContainers<std::vector<GrafiekeRecord>> spare;
    return spare;
}

SpareContainers<std::vector<DepthReading>>& spareReadings()
{
    static SpareContainers<std::vector<DepthReading>> spare;
    return spare;
}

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

// Member names are short: compared in place rather than through a library call per member.
inline bool sameBytes(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Finds the keys of the many records of one list, which the service writes with their members in one order: each
// member's name is tried first against the key the member in the same place of the record before matched, so a
// record costs one comparison per member instead of a search through the keys.
template <size_t N> class KeyGuess {
public:
    explicit KeyGuess(const std::array<std::string_view, N>& keys) : m_keys(keys) { m_guess.fill(N); }

    // The index of `name` among the keys, N for none; `place` is the member's place in its record.
    size_t find(std::string_view name, size_t place)
    {
        size_t found = place < m_guess.size() ? m_guess[place] : N;
        if (found != N && sameBytes(m_keys[found], name))
            return found;
        found = N;
        for (size_t i = 0; i < N; ++i)
            if (sameBytes(m_keys[i], name)) {
                found = i;
                break;
            }
        if (place < m_guess.size())
            m_guess[place] = found;
        return found;
    }

private:
    const std::array<std::string_view, N>& m_keys;
    // Per member place (the first few dozen), the key found there last; N for none.
    std::array<size_t, 2 * N + 8> m_guess;
};

// `pick` for the records of one list.
template <size_t N> class RecordPicker {
public:
    explicit RecordPicker(const std::array<std::string_view, N>& keys) : m_keys(keys) {}

    Picked<N> operator()(const JsonValue& object)
    {
        Picked<N> out;
        size_t place = 0;
        for (const JsonValue member : object) {
            const size_t found = m_keys.find(member.rawName(), place++);
            if (found != N && !out[found].isValid())
                out[found] = member;
        }
        return out;
    }

private:
    KeyGuess<N> m_keys;
};

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// How many records the "Grafieke" object that starts `text` holds, counted without parsing it: each record is an
// object of plain values, so its closing brace comes once, and the list ends at a brace closing right after another.
// A guess, no more: a brace within a text is counted as well, and "}}" within one ends the count early. It only
// gives the rows their room at once, where they would otherwise grow one record at a time, copied at each doubling.
size_t recordsAhead(std::string_view text)
{
    size_t i = 0;
    const auto skipSpace = [&] {
        while (i < text.size() && isJsonSpace(text[i]))
            ++i;
    };
    skipSpace();
    if (i < text.size() && text[i] == ':')
        ++i;
    skipSpace();
    if (i >= text.size() || text[i] != '{')
        return 0;
    ++i;
    skipSpace();
    if (i < text.size() && text[i] == '}')
        return 0;
    // No record is shorter than a stamp, its colon and its braces.
    const size_t most = text.size() / 24;
    size_t records = 0;
    while (records < most) {
        const void* brace = std::memchr(text.data() + i, '}', text.size() - i);
        if (!brace)
            break;
        ++records;
        i = size_t(static_cast<const char*>(brace) - text.data()) + 1;
        skipSpace();
        if (i >= text.size() || text[i] == '}')
            break;
    }
    return records;
}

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

constexpr std::array<std::string_view, 18> probeKeys{"D1", "D2", "D3", "D4", "D5", "D6", "P1", "P2", "P3",
                                                     "P4", "P5", "P6", "T1", "T2", "T3", "T4", "T5", "T6"};
constexpr std::array<std::string_view, depthCount> depthKeys{"D1", "D2", "D3", "D4", "D5", "D6"};
constexpr std::array<std::string_view, depthCount> ecKeys{"ec1", "ec2", "ec3", "ec4", "ec5", "ec6"};

// Whether a reading read whole is written: the second probe's line breaks where any depth is missing, the first
// probe's and the EC line only where all are.
bool keepsReading(const DepthReading& row, Reader::ReadingKind kind)
{
    const auto d = std::span(row.values).first<depthCount>();
    if (kind == Reader::ReadingKind::SecondProbe)
        return std::all_of(d.begin(), d.end(), [](double v) { return v != 0; });
    return std::any_of(d.begin(), d.end(), [](double v) { return v != 0; });
}

void Reader::depthReadings(const JsonValue& readings, ReadingKind kind, std::vector<DepthReading>& out)
{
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
        if (keepsReading(row, kind))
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

// The reply's bulk, the "Grafieke" records, the probes' readings and the EC readings, made into rows as the reply
// is parsed, with what the tree walk would make of them; the rest goes into the tree. Each list is taken at the first
// member of its name, as the walk finds it; a probe's readings only when "pnrs" came before them and named it, and
// no member of its name came earlier. Anything the rows would read otherwise than the walk (a record that is no
// object, a value that is one) stops the parse, and the reply is read by the walk alone.
class BulkSections : public JsonRootMembers {
public:
    enum Section { Records, FirstProbe, SecondProbe, Ec, None };

    explicit BulkSections(GrafiekeReply& reply) : m_reader(reply) {}

    bool taken(Section section) const { return m_taken[section]; }
    int skipped(Section section) const { return m_skipped[section]; }
    // Whether a probe named like another list would be read from that list's rows: only the walk reads that.
    bool probeNamedLikeAList() const
    {
        for (const std::string_view list : {std::string_view("Grafieke"), std::string_view("sentekec")})
            if (m_current == list || m_second == list)
                return true;
        return false;
    }
    std::vector<GrafiekeRecord> records;
    std::vector<DepthReading> firstProbe, secondProbe, ec;

    Use use(std::string_view name) override
    {
        // Looked up in a set: a reply of many root members must not cost their square.
        const bool first = m_names.insert(name).second;
        m_section = None;
        if (!first)
            return Use::Leave;
        if (name == "pnrs") {
            m_inProbeList = true;
            return Use::Watch;
        }
        if (name == "Grafieke") {
            m_section = Records;
            reserveReady(records, recordsAhead(following()));
        }
        else if (name == "sentekec")
            m_section = Ec;
        else if (!name.empty() && name == m_current && name != m_second)
            m_section = FirstProbe;
        else if (!name.empty() && name == m_second && name != m_current)
            m_section = SecondProbe;
        if (m_section == None)
            return Use::Leave;
        m_taken[m_section] = true;
        // A probe's or the EC readings come after the records in the service's replies, a reading an hour as they
        // are: room for as many rows at once spares the list its copies as it grows.
        if (m_section != Records) {
            std::vector<DepthReading>& out = m_section == FirstProbe ? firstProbe : m_section == Ec ? ec : secondProbe;
            if (out.capacity() < records.size())
                out = spareReadings().take(records.size());
            reserveReady(out, records.size());
        }
        return Use::Take;
    }

    bool key(std::string_view name, int depth) override
    {
        if (m_inProbeList)
            return true;
        if (depth == 1) {
            m_stampText = name;
            return true;
        }
        m_key = m_section == Records      ? m_recordKeys.find(name, m_place)
                : m_section == FirstProbe ? m_probeKeys.find(name, m_place)
                : m_section == Ec         ? m_ecKeys.find(name, m_place)
                                          : m_depthKeys.find(name, m_place);
        ++m_place;
        return true;
    }

    bool open(JsonType type, int depth) override
    {
        if (m_inProbeList) {
            if (depth == 0)
                m_probeListIsContainer = true;
            else if (depth == 1)
                probeListItem({});
            return true;
        }
        // The list an object of records, each record an object of plain values.
        if (type != JsonType::Object || depth > 1)
            return false;
        if (depth == 1)
            startRow();
        return true;
    }

    bool scalar(JsonType, std::string_view text, int depth) override
    {
        if (m_inProbeList) {
            if (depth == 0)
                m_inProbeList = false;
            else if (depth == 1)
                probeListItem(text);
            return true;
        }
        if (depth != 2)
            return false;
        value(text);
        return true;
    }

    bool close(int depth) override
    {
        if (m_inProbeList) {
            m_inProbeList = depth != 0;
            return true;
        }
        if (depth == 1)
            endRow();
        return true;
    }

private:
    void probeListItem(std::string_view text)
    {
        // As the walk reads the list: the first two values that are not blank.
        if (!m_probeListIsContainer || !m_second.empty() ||
            QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed().isEmpty())
            return;
        (m_current.empty() ? m_current : m_second) = text;
    }

    void startRow()
    {
        m_place = 0;
        m_set = 0;
        m_bad = false;
        m_row = {};
        m_depthRow = {};
    }

    void value(std::string_view text)
    {
        const size_t key = m_key;
        const size_t keys = m_section == Records      ? size_t(GrafiekeRecord::KeyCount)
                            : m_section == FirstProbe ? probeKeys.size()
                                                      : depthCount;
        if (key >= keys || (m_set & (quint32(1) << key)))
            return; // no key of the list, or not its first member of that name
        m_set |= quint32(1) << key;
        const std::optional<double> number = parseNumber(text);
        if (m_section == Records) {
            m_row.values[key] = number.value_or(0.0); // text that is no number counts as 0
            return;
        }
        m_bad = m_bad || !number;
        m_depthRow.values[key] = number.value_or(0.0);
    }

    void endRow()
    {
        const std::optional<GraphStamp> ts = m_reader.stamp(m_stampText);
        if (!ts || m_bad) {
            ++m_skipped[m_section];
            return;
        }
        if (m_section == Records) {
            m_row.ts = *ts;
            records.push_back(m_row);
            return;
        }
        m_depthRow.ts = *ts;
        const Reader::ReadingKind kind = m_section == FirstProbe ? Reader::ReadingKind::FirstProbe
                                         : m_section == Ec       ? Reader::ReadingKind::Ec
                                                                 : Reader::ReadingKind::SecondProbe;
        std::vector<DepthReading>& out = m_section == FirstProbe ? firstProbe : m_section == Ec ? ec : secondProbe;
        if (keepsReading(m_depthRow, kind))
            out.push_back(m_depthRow);
    }

    Reader m_reader;
    std::unordered_set<std::string_view> m_names; // the root's member names so far
    bool m_inProbeList = false;
    bool m_probeListIsContainer = false;
    std::string_view m_current, m_second;
    Section m_section = None;
    std::array<bool, None> m_taken{};
    std::array<int, None> m_skipped{};
    KeyGuess<GrafiekeRecord::KeyCount> m_recordKeys{GrafiekeRecord::keys()};
    KeyGuess<18> m_probeKeys{probeKeys};
    KeyGuess<depthCount> m_depthKeys{depthKeys};
    KeyGuess<depthCount> m_ecKeys{ecKeys};
    // The row being read.
    std::string_view m_stampText;
    size_t m_place = 0;
    size_t m_key = 0;
    quint32 m_set = 0;
    bool m_bad = false;
    GrafiekeRecord m_row;
    DepthReading m_depthRow;
};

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

namespace {

// Reads the parsed reply into `reply`, the lists `bulk` took from its rows and the rest from the tree.
void readReply(GrafiekeReply& reply, BulkSections* bulk)
{
    using Reached = GrafiekeReply::Reached;
    const JsonValue root = reply.document.root();
    if (!reply.document.isValid() || !root.isObject())
        return;
    // The rows of a list `bulk` took, with the records it skipped; false when the list is read from the tree.
    const auto takeRows = [&](BulkSections::Section section, auto BulkSections::*rows, auto& out) {
        if (!bulk || !bulk->taken(section))
            return false;
        out = std::move(bulk->*rows);
        reply.skippedRecords += bulk->skipped(section);
        return true;
    };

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
        return;
    if (!takeRows(BulkSections::Records, &BulkSections::records, reply.records))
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
        return;
    reader.probeList(m[Pnrs]);
    reply.compareSeasons = m[CompareSeasons].raw() == "1";
    reply.showAnalysisTools = m[AnalysisTools].raw() == "1";

    bool present = false;
    reply.reached = Reached::NoSchedulingDepth;
    reply.skedDiepte = Reader::lastNumber(m[SkedDiepte], present);
    if (!present)
        return;
    reply.invertedProbe = m[Inverted].exactMember("probe").text();
    reply.reached = Reached::NoMaximumDepth;
    reply.maksDiepte = Reader::lastNumber(m[MaksDiepte], present);
    if (!present)
        return;

    if (!reply.currentProbe.isEmpty()) {
        if (!takeRows(BulkSections::FirstProbe, &BulkSections::firstProbe, reply.firstProbeRows))
            reader.depthReadings(root.exactMember(reply.currentProbe.toStdString()), Reader::ReadingKind::FirstProbe,
                                 reply.firstProbeRows);
        if (!takeRows(BulkSections::Ec, &BulkSections::ec, reply.ecRows))
            reader.depthReadings(m[SentekEc], Reader::ReadingKind::Ec, reply.ecRows);
    }
    if (!reply.secondProbe.isEmpty() &&
        !takeRows(BulkSections::SecondProbe, &BulkSections::secondProbe, reply.secondProbeRows))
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
}

// The usual reply: its lists made into rows as it is parsed, in the rows of an earlier reply. Nothing when the reply
// is to be read whole (parseFallback).
template <class Parse> std::optional<GrafiekeReply> parseBulk(Parse parse)
{
    GrafiekeReply reply;
    BulkSections bulk(reply);
    bulk.records = spareRecords().takeLargest();
    reply.document = parse(bulk);
    if (reply.document.isValid() && !bulk.probeNamedLikeAList()) {
        readReply(reply, &bulk);
        return reply;
    }
    return std::nullopt;
}

GrafiekeReply parseFallback(const QByteArray& body)
{
    GrafiekeReply reply;
    reply.document = JsonDocument::parse(body);
    readReply(reply, nullptr);
    return reply;
}

} // namespace

GrafiekeReply parseGrafiekeReply(const QByteArray& body)
{
    if (std::optional<GrafiekeReply> reply = parseBulk([&](BulkSections& bulk) {
            return JsonDocument::parseWith(body, bulk);
        }))
        return std::move(*reply);
    return parseFallback(body);
}

GrafiekeReply parseGrafiekeReply(QByteArray&& body)
{
    QByteArray given = std::move(body);
    std::optional<GrafiekeReply> reply = parseBulk([&](BulkSections& bulk) {
        JsonDocument document = JsonDocument::parseWithTaking(given, bulk, spareReplyBodies());
        if (bulk.probeNamedLikeAList() && given.isEmpty())
            given = document.takeBody(); // read whole below, from its bytes as received
        return document;
    });
    if (!reply)
        reply = parseFallback(given);
    // Bytes the reply does not hold (read from a copy): their room is the next reply's.
    spareReplyBodies().give(std::move(given));
    return std::move(*reply);
}

std::shared_ptr<const GrafiekeReply> shareGrafiekeReply(GrafiekeReply&& reply)
{
    return {new GrafiekeReply(std::move(reply)), [](const GrafiekeReply* shared) {
                std::unique_ptr<GrafiekeReply> read(const_cast<GrafiekeReply*>(shared));
                spareRecords().give(std::move(read->records));
                for (std::vector<DepthReading>* rows : {&read->firstProbeRows, &read->secondProbeRows, &read->ecRows})
                    spareReadings().give(std::move(*rows));
            }};
}

} // namespace ovira
