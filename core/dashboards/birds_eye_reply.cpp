#include "core/dashboards/birds_eye_reply.h"

#include "core/convert/colours.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/json/json.h"
#include "core/json/member_names.h"

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The value of an object's last member as a number; unset when the object is absent or empty.
std::optional<double> lastNumberOf(const JsonValue& object)
{
    if (!object.isValid())
        return std::nullopt;
    if (!object.isObject() && !object.isArray())
        return parseNumber(object.raw()).value_or(0.0);
    if (object.size() == 0)
        return std::nullopt;
    return parseNumber(object.at(object.size() - 1).raw()).value_or(0.0);
}

// A member of a reading or a record as found: present or not, and its text as raw() gives it.
struct RawMember {
    bool present = false;
    std::string_view raw;
};

// One depth reading's points; false when a depth is not a number: the depth readings are drawn up to there.
bool addReading(double t, const std::array<RawMember, 6>& members, BirdsEyeCharts& charts)
{
    std::array<double, 6> values{};
    for (size_t k = 0; k < members.size(); ++k) {
        if (!members[k].present)
            continue;
        const std::optional<double> number = parseNumber(members[k].raw);
        if (!number)
            return false;
        values[k] = *number;
    }
    charts.depthZero.add(t, 0);
    for (size_t k = 0; k < values.size(); ++k)
        charts.depths[k].add(t, values[k]);
    return true;
}

constexpr std::array<std::string_view, 6> kDepthKeys{"D1", "D2", "D3", "D4", "D5", "D6"};

// False when the walk must stop: the depth readings are drawn up to the first that is not a number.
bool readDepths(const JsonValue& probedata, BirdsEyeCharts& charts)
{
    for (const JsonValue reading : probedata) {
        const std::optional<double> t = parseDateTime(reading.rawName());
        if (!t)
            return false;
        const auto found = reading.isObject() ? membersNamed(reading, kDepthKeys, true) : std::array<JsonValue, 6>{};
        std::array<RawMember, 6> members{};
        for (size_t k = 0; k < found.size(); ++k)
            members[k] = {found[k].isValid(), found[k].raw()};
        if (!addReading(*t, members, charts))
            return false;
    }
    return true;
}

// A photo mark's colour: empty means no mark; unset means a colour that cannot be read.
std::optional<std::optional<quint32>> photoColourOf(const RawMember& value)
{
    if (!value.present || value.raw.empty())
        return std::optional<quint32>();
    const std::optional<quint32> argb = parseArgb(value.raw);
    if (!argb)
        return std::nullopt;
    return argb;
}

// The members a record is read for, each found once per record.
enum class BirdsEyeRecordKey : size_t {
    TB, TO, BB, BO, PVR, PvrOnder, KleurBo, KleurOnder, Stress, TBSim, PhotoBy, StressOnder, TOSim, PhotoOy, GF, U, UR,
    Count
};
constexpr size_t kRecordKeyCount = size_t(BirdsEyeRecordKey::Count);
constexpr std::array<std::string_view, kRecordKeyCount> kRecordKeys{
    "TB",     "TO",      "BB",          "BO",    "PVR",     "pvronder", "kleurBo", "kleurOnder", "stress",
    "TBSim",  "photoBy", "stressonder", "TOSim", "photoOy", "GF",       "U",       "UR"};

// One record's points; false when a photo colour cannot be read: the records are drawn up to there.
bool addRecord(double t, const std::array<RawMember, kRecordKeyCount>& m, BirdsEyeCharts& charts)
{
    using enum BirdsEyeRecordKey;
    const auto numberIn = [&m](BirdsEyeRecordKey key) {
        const RawMember& member = m[size_t(key)];
        return member.present ? parseNumber(member.raw).value_or(0.0) : 0.0;
    };
    const double tb = numberIn(TB), to = numberIn(TO);
    const double bb = numberIn(BB), bo = numberIn(BO);
    const double pvr = numberIn(PVR), pvrOnder = numberIn(PvrOnder);
    const auto topColour = photoColourOf(m[size_t(KleurBo)]);
    const auto bottomColour = photoColourOf(m[size_t(KleurOnder)]);
    if (!topColour || !bottomColour)
        return false;
    BirdsEyeSoilSeries& top = charts.top;
    if (pvr > 0)
        top.roomForRain.add(t, pvr);
    top.zero.add(t, 0);
    if (bb != 0 && tb != 0)
        top.deficit.add(t, tb);
    if (bb != 0)
        top.irrigation.add(t, bb + pvr);
    if (const double v = numberIn(Stress); v != 0)
        top.stress.add(t, v);
    if (const double v = numberIn(TBSim); v != 0)
        top.simulated.add(t, v);
    if (*topColour) {
        top.photos.add(t, numberIn(PhotoBy));
        top.photos.colours.push_back(**topColour);
    }

    BirdsEyeSoilSeries& bottom = charts.bottom;
    if (pvrOnder >= 0)
        bottom.roomForRain.add(t, pvrOnder);
    bottom.zero.add(t, 0);
    // 0.1 is what the service writes for a bottom soil it did not measure.
    if (bo > 0 && to != 0 && to != 0.1)
        bottom.deficit.add(t, to);
    if (bo != 0)
        bottom.irrigation.add(t, bo + pvrOnder);
    if (const double v = numberIn(StressOnder); v != 0)
        bottom.stress.add(t, v);
    if (const double v = numberIn(TOSim); v != 0)
        bottom.simulated.add(t, v);
    if (*bottomColour) {
        bottom.photos.add(t, numberIn(PhotoOy));
        bottom.photos.colours.push_back(**bottomColour);
    }

    if (const double gf = numberIn(GF); gf > 0)
        charts.cropFactor.add(t, gf);
    charts.use.add(t, numberIn(U));
    charts.useRain.add(t, numberIn(UR));
    return true;
}

bool readRecords(const JsonValue& grafieke, BirdsEyeCharts& charts)
{
    for (const JsonValue record : grafieke) {
        const std::optional<double> t = parseDateTime(record.rawName());
        if (!t || !record.isObject())
            return false;
        const std::array<JsonValue, kRecordKeyCount> found = membersNamed(record, kRecordKeys, true);
        std::array<RawMember, kRecordKeyCount> members{};
        for (size_t k = 0; k < found.size(); ++k)
            members[k] = {found[k].isValid(), found[k].raw()};
        if (!addRecord(*t, members, charts))
            return false;
    }
    return true;
}

void readCharts(const JsonValue& data, BirdsEyeCharts& charts)
{
    charts.skedDiepte = lastNumberOf(data.member("skeddiepte"));
    charts.maksDiepte = lastNumberOf(data.member("maksdiepte"));
    if (const JsonValue probedata = data.member("probedata"); probedata.isObject())
        charts.depthsCut = !readDepths(probedata, charts);
    if (const JsonValue grafieke = data.member("Grafieke"); grafieke.isObject())
        charts.recordsCut = !readRecords(grafieke, charts);
}

// The viewed dot's word; "none" is no dot.
QString smileyOf(const QString& text)
{
    return text.compare(u"none"_s, Qt::CaseInsensitive) == 0 ? QString() : text;
}

BirdsEyeField readField(const QString& name, const JsonValue& value)
{
    BirdsEyeField field;
    field.name = name;
    if (!value.isObject())
        return field;
    field.comment = value.member("comment").text();
    if (const auto argb = parseArgb(value.member("kleur").raw()))
        field.kleur = *argb;
    if (const JsonValue smiley = value.member("smiley"); smiley.isValid())
        field.smiley = smileyOf(smiley.text());
    const JsonValue data = value.member("data");
    field.chartsShown = data.isValid() && (data.isObject() || data.isArray() ? data.size() > 0 : !data.raw().empty());
    field.dataReadable = data.isObject();
    if (field.chartsShown && field.dataReadable)
        readCharts(data, field.charts);
    return field;
}

// Reads the usual "fields" object as the reply is parsed, straight into the tiles' series, by the same rules as
// readField: a reply of 200 fields at 56 days is some five million values, and building them into a tree first and
// walking it afterwards cost as much again as the parse. Anything else of "fields" (an array, a scalar) stops the
// parse, and the reply is read from the tree.
class FieldsReader final : public JsonRootMembers {
public:
    explicit FieldsReader(std::vector<BirdsEyeField>& fields) : m_fields(fields) {}

    bool taken() const { return m_taken; }

    Use use(std::string_view name) override
    {
        if (m_seenFields || !equalsIgnoringAsciiCase(name, "fields"))
            return Use::Leave;
        m_seenFields = true;
        m_taken = true;
        return Use::Take;
    }

    bool key(std::string_view name, int depth) override
    {
        switch (depth) {
        case 1:
            m_field = &m_fields.emplace_back();
            m_field->name = QString::fromUtf8(name.data(), qsizetype(name.size()));
            m_fieldSeen = 0;
            m_member = Member::Other;
            break;
        case 2:
            m_member = firstOf(name, {"comment", "kleur", "smiley", "data"}, m_fieldSeen, Member::Other);
            break;
        case 3:
            m_dataSize += m_inData ? 1 : 0;
            m_part = firstOf(name, {"skeddiepte", "maksdiepte", "probedata", "Grafieke"}, m_dataSeen, Part::Other);
            break;
        case 4:
            m_time = parseDateTime(name);
            break;
        case 5:
            m_slot = slotOf(name);
            break;
        default:
            break;
        }
        return true;
    }

    bool scalar(JsonType type, std::string_view text, int depth) override
    {
        if (depth == 0)
            return false; // "fields" that is no object: read from the tree
        value(type, text, depth);
        return true;
    }

    bool open(JsonType type, int depth) override
    {
        const bool object = type == JsonType::Object;
        if (depth == 0)
            return object; // an array of fields: read from the tree
        if (depth == 1) {
            m_inField = object;
            return true;
        }
        value(type, {}, depth);
        if (depth == 2 && m_inField && m_member == Member::Data) {
            m_field->dataReadable = object;
            m_inData = object;
            m_dataArray = !object;
            m_dataSize = 0;
            m_dataSeen = 0;
        } else if (depth == 3 && m_inData) {
            m_inPart = object && (m_part == Part::Depths || m_part == Part::Records);
            m_lastCount = 0;
            m_last = std::nullopt;
            if (m_inPart)
                reserveRuns();
        } else if (depth == 4 && m_inPart) {
            m_record = object;
            m_recordSeen = 0;
            m_values.fill({});
        }
        return true;
    }

    bool close(int depth) override
    {
        if (depth == 1) {
            m_inField = false;
            m_field = nullptr;
        } else if (depth == 2 && m_inField && m_member == Member::Data) {
            m_field->chartsShown = m_dataSize > 0;
            m_inData = m_dataArray = false;
        } else if (depth == 3 && m_inData) {
            if (m_part == Part::Sked || m_part == Part::Maks)
                (m_part == Part::Sked ? m_field->charts.skedDiepte : m_field->charts.maksDiepte) =
                    m_lastCount > 0 ? m_last : std::nullopt;
            if (m_inPart)
                (m_part == Part::Depths ? m_readingsBefore : m_recordsBefore) =
                    m_part == Part::Depths ? m_field->charts.depthZero.size() : m_field->charts.use.size();
            m_inPart = false;
            m_part = Part::Other;
        } else if (depth == 4 && m_inPart) {
            endRecord();
        }
        return true;
    }

private:
    enum class Member { Comment, Kleur, Smiley, Data, Other };
    enum class Part { Sked, Maks, Depths, Records, Other };
    // The first of four names `name` matches without regard to case, once: a later member of the same name is
    // passed over, as member() finds the first.
    template <class E>
    static E firstOf(std::string_view name, const std::array<std::string_view, 4>& names, unsigned& seen, E otherwise)
    {
        for (size_t i = 0; i < names.size(); ++i) {
            if (equalsIgnoringAsciiCase(name, names[i])) {
                if (seen & (1u << i))
                    return otherwise;
                seen |= 1u << i;
                return E(i);
            }
        }
        return otherwise;
    }

    // The slot of a record's or a reading's member (exact names), or kRecordKeyCount: some five million names in a
    // large reply.
    size_t slotOf(std::string_view name) const
    {
        static constexpr MemberNames<kRecordKeyCount> kRecordNames{kRecordKeys};
        static constexpr MemberNames<kDepthKeys.size()> kDepthNames{kDepthKeys};
        if (m_part != Part::Depths)
            return kRecordNames.slotOf(name);
        const size_t slot = kDepthNames.slotOf(name);
        return slot == kDepthNames.kNone ? kRecordKeyCount : slot;
    }

    // A member's value: a scalar with its text, or a container (whose text is empty) as it opens.
    void value(JsonType type, std::string_view text, int depth)
    {
        if (!m_inField)
            return;
        switch (depth) {
        case 2:
            if (m_member == Member::Comment)
                m_field->comment = QString::fromUtf8(text.data(), qsizetype(text.size()));
            else if (m_member == Member::Kleur)
                m_field->kleur = parseArgb(text).value_or(0xFF000000);
            else if (m_member == Member::Smiley)
                m_field->smiley = smileyOf(QString::fromUtf8(text.data(), qsizetype(text.size())));
            else if (m_member == Member::Data && type != JsonType::Object && type != JsonType::Array)
                m_field->chartsShown = !text.empty(); // "data" that is text: charts shown, none to read
            break;
        case 3:
            if (m_dataArray)
                ++m_dataSize; // an array's items count as an object's members do
            if (!m_inData)
                break;
            if (type != JsonType::Object && type != JsonType::Array && (m_part == Part::Sked || m_part == Part::Maks))
                (m_part == Part::Sked ? m_field->charts.skedDiepte : m_field->charts.maksDiepte) =
                    parseNumber(text).value_or(0.0);
            break;
        case 4:
            if (m_inData && (m_part == Part::Sked || m_part == Part::Maks)) {
                ++m_lastCount;
                m_last = parseNumber(text).value_or(0.0);
            } else if (m_inPart && type != JsonType::Object && type != JsonType::Array) {
                m_record = false; // a reading or record that is no object
                m_values.fill({});
                endRecord();
            }
            break;
        case 5:
            if (m_inPart && m_record && m_slot < kRecordKeyCount && !(m_recordSeen & (1u << m_slot))) {
                m_recordSeen |= 1u << m_slot;
                m_values[m_slot] = RawMember{true, text};
            }
            break;
        default:
            break;
        }
    }

    // The fields of one reply hold about as many readings and records each: the series that take a point at each
    // start with room for as many as the field before had, rather than growing from nothing.
    void reserveRuns()
    {
        BirdsEyeCharts& c = m_field->charts;
        const bool depths = m_part == Part::Depths;
        const size_t room = depths ? m_readingsBefore : m_recordsBefore;
        const auto reserve = [room](PointRun& run) {
            run.times.reserve(room);
            run.values.reserve(room);
        };
        if (depths) {
            reserve(c.depthZero);
            for (PointRun& run : c.depths)
                reserve(run);
            return;
        }
        for (PointRun* run : {&c.top.zero, &c.bottom.zero, &c.top.roomForRain, &c.bottom.roomForRain, &c.use,
                              &c.useRain})
            reserve(*run);
    }

    // A reading of "probedata" or a record of "Grafieke" has ended: its points, unless its part was cut before.
    void endRecord()
    {
        BirdsEyeCharts& c = m_field->charts;
        bool& cut = m_part == Part::Depths ? c.depthsCut : c.recordsCut;
        if (cut)
            return;
        if (m_part == Part::Depths) {
            // A reading that is no object has no depths: zeros at its time.
            std::array<RawMember, 6> depths{};
            std::copy_n(m_values.begin(), depths.size(), depths.begin());
            cut = !m_time || !addReading(*m_time, depths, c);
        } else {
            cut = !m_time || !m_record || !addRecord(*m_time, m_values, c);
        }
    }

    std::vector<BirdsEyeField>& m_fields;
    bool m_seenFields = false;
    bool m_taken = false;
    BirdsEyeField* m_field = nullptr;
    bool m_inField = false;
    unsigned m_fieldSeen = 0;
    Member m_member = Member::Other;
    bool m_inData = false;
    bool m_dataArray = false;
    int m_dataSize = 0;
    unsigned m_dataSeen = 0;
    Part m_part = Part::Other;
    bool m_inPart = false;
    int m_lastCount = 0;
    std::optional<double> m_last;
    std::optional<double> m_time;
    bool m_record = false;
    size_t m_slot = kRecordKeyCount;
    unsigned m_recordSeen = 0;
    std::array<RawMember, kRecordKeyCount> m_values{};
    size_t m_readingsBefore = 0;
    size_t m_recordsBefore = 0;
};

} // namespace

namespace {

// The usual reply: its fields read as `parse` parses it with the reader it is handed. Nothing when the parse does not
// take the reply.
template <class Parse> std::optional<BirdsEyeReply> readStreamed(Parse parse)
{
    BirdsEyeReply reply;
    FieldsReader reader(reply.fields);
    const JsonDocument document = parse(reader);
    if (!document.isValid())
        return std::nullopt;
    reply.readable = document.root().isObject() && reader.taken();
    if (!reply.readable)
        reply.fields.clear();
    return reply;
}

// What the streamed read does not take (an array of fields, texts in Windows-1252), read from the tree.
BirdsEyeReply readFromTree(const QByteArray& body)
{
    BirdsEyeReply reply;
    const JsonDocument document = JsonDocument::parse(body);
    if (!document.isValid() || !document.root().isObject())
        return reply;
    const JsonValue fields = document.root().member("fields");
    if (!fields.isObject() && !fields.isArray())
        return reply;
    reply.readable = true;
    reply.fields.reserve(size_t(fields.size()));
    for (const JsonValue value : fields) {
        QString name = value.name();
        // The array form names each field inside its object.
        if (fields.isArray()) {
            for (std::string_view key : {"name", "land", "field"}) {
                if (const JsonValue named = value.member(key); named.isValid() && !named.raw().empty()) {
                    name = named.text();
                    break;
                }
            }
        }
        reply.fields.push_back(readField(name, value));
    }
    return reply;
}

} // namespace

BirdsEyeReply parseBirdsEyeReply(const QByteArray& body)
{
    if (std::optional<BirdsEyeReply> reply =
            readStreamed([&](FieldsReader& reader) { return JsonDocument::parseWith(body, reader); }))
        return std::move(*reply);
    return readFromTree(body);
}

BirdsEyeReply parseBirdsEyeReply(QByteArray&& body)
{
    QByteArray given = std::move(body);
    if (std::optional<BirdsEyeReply> reply =
            readStreamed([&](FieldsReader& reader) { return JsonDocument::parseWithTaking(given, reader); }))
        return std::move(*reply);
    // A body the parse did not take is left as received.
    return readFromTree(given);
}

QString viewedDotPicture(const QString& smiley)
{
    if (smiley.isEmpty())
        return {};
    for (const char* word : {"green", "yellow", "orange", "blue"})
        if (smiley.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0)
            return u"smartie"_s + QLatin1StringView(word);
    return u"smartiered"_s;
}

int birdsEyeEntryHeight(int columns)
{
    switch (columns) {
    case 6:
        return 380;
    case 5:
    case 2:
        return 400;
    default:
        return 600;
    }
}

int birdsEyeColumns(const QString& stored)
{
    bool ok = false;
    const int columns = stored.trimmed().toInt(&ok);
    return ok ? std::clamp(columns, 2, 6) : 4;
}

} // namespace ovira
