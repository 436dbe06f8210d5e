#include "core/dashboards/overview_reply.h"

#include "core/convert/colours.h"
#include "core/json/json.h"
#include "core/json/member_names.h"
#include "core/recommendations/reply_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

int OverviewReply::rows() const
{
    int n = 0;
    for (const OverviewGroup& group : groups)
        n += int(group.farms.size());
    return n;
}

FormFields overviewForm(const QString& user, const QString& password, OverviewQuestion question)
{
    return FormFields{{u"username"_s, user}, {u"password"_s, password}, {u"getwhat"_s, QString::number(int(question))}};
}

namespace {

std::optional<int> wholeNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

OverviewDot dotOf(std::string_view word)
{
    // A reply holds a word per field: plain ASCII ones, the usual, are read without making a string of each.
    QByteArray folded;
    if (std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (!word.empty() && space(word.front()))
            word.remove_prefix(1);
        while (!word.empty() && space(word.back()))
            word.remove_suffix(1);
    } else {
        folded = QString::fromUtf8(word.data(), qsizetype(word.size())).trimmed().toLower().toUtf8();
        word = std::string_view(folded.constData(), size_t(folded.size()));
    }
    static constexpr std::pair<std::string_view, OverviewDot> kWords[] = {{"green", OverviewDot::Green},
                                                                          {"yellow", OverviewDot::Yellow},
                                                                          {"orange", OverviewDot::Orange},
                                                                          {"blue", OverviewDot::Blue}};
    for (const auto& [name, dot] : kWords)
        if (equalsIgnoringAsciiCase(word, name))
            return dot;
    return OverviewDot::Red;
}

// A colour member's text; white when the member is missing or null, nothing when its text cannot be read.
std::optional<quint32> colourOf(bool present, JsonType type, std::string_view raw)
{
    if (!present || type == JsonType::Null)
        return 0xFFFFFFFFu;
    return parseArgb(raw);
}

bool isFactorName(std::string_view name)
{
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return equalsIgnoringAsciiCase(name, "cf_adjust_factor");
    return QString::fromUtf8(name.data(), qsizetype(name.size())).compare(u"cf_adjust_factor"_s, Qt::CaseInsensitive) ==
           0;
}

bool isRootSetting(const QString& name)
{
    return name.compare(u"mymaxnumberoffields"_s, Qt::CaseInsensitive) == 0 ||
           name.compare(u"myviewedcolor"_s, Qt::CaseInsensitive) == 0 ||
           name.compare(u"mylegendtext"_s, Qt::CaseInsensitive) == 0;
}

// The members an object field of the question is read from, matched exactly, first of each name.
struct FieldMembers {
    enum Slot { TopColour, BottomColour, TopText, BottomText, Count };
    static constexpr MemberNames<4> kSoil{{"kleurbohex", "kleuronderhex", "tmbo", "tmon"}};
    static constexpr MemberNames<2> kLastReading{{"lastreadingkleur", "lastreading"}};

    bool soil;
    std::array<bool, Count> present{};
    std::array<JsonType, Count> types{};
    std::array<std::string_view, Count> raws{};

    explicit FieldMembers(OverviewQuestion question) : soil(question == OverviewQuestion::Soil) {}
    void clear() { present.fill(false); }
    // The slot of a member name, or -1.
    int slotOf(std::string_view name) const
    {
        if (soil) {
            const size_t slot = kSoil.slotOf(name);
            return slot == kSoil.kNone ? -1 : int(slot);
        }
        const size_t slot = kLastReading.slotOf(name);
        return slot == 0 ? TopColour : slot == 1 ? TopText : -1;
    }
    void set(int slot, JsonType type, std::string_view raw)
    {
        if (slot < 0 || present[size_t(slot)])
            return;
        present[size_t(slot)] = true;
        types[size_t(slot)] = type;
        raws[size_t(slot)] = raw;
    }
    // The tile from what was found; false when a colour cannot be read.
    bool fill(OverviewTile& tile) const
    {
        const auto top = colourOf(present[TopColour], types[TopColour], raws[TopColour]);
        const auto bottom = soil ? colourOf(present[BottomColour], types[BottomColour], raws[BottomColour])
                                 : std::optional(0xFFFFFFFFu);
        if (!top || !bottom)
            return false;
        tile.topText = OverviewText(present[TopText] ? raws[TopText] : std::string_view());
        tile.bottomText = OverviewText(present[BottomText] ? raws[BottomText] : std::string_view());
        tile.topColour = *top;
        tile.bottomColour = *bottom;
        return true;
    }
};

// A scalar field of the viewed or crop-factor question; false when the field's value does not fit the question.
bool readScalarField(OverviewQuestion question, std::string_view name, std::string_view raw, OverviewFarm& out,
                     std::vector<OverviewTile>& tiles)
{
    OverviewTile tile;
    tile.land = OverviewText(name);
    if (question == OverviewQuestion::CropFactor) {
        if (isFactorName(name)) {
            if (!out.factor) {
                out.factor = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
                out.factorAt = int(tiles.size());
            }
            return true;
        }
        tile.checked = raw == "1";
    } else {
        tile.dot = dotOf(raw);
    }
    tiles.push_back(tile);
    return true;
}

bool readFarm(const JsonValue& farm, OverviewQuestion question, OverviewFarm& out)
{
    if (!farm.isObject())
        return false;
    const bool objects = question == OverviewQuestion::Soil || question == OverviewQuestion::UpToDate;
    FieldMembers members(question);
    for (const JsonValue field : farm) {
        if (!objects) {
            if (field.isObject() || field.isArray())
                return false;
            readScalarField(question, field.rawName(), field.raw(), out, out.tiles);
            continue;
        }
        if (!field.isObject())
            return false;
        members.clear();
        for (const JsonValue member : field)
            members.set(members.slotOf(member.rawName()), member.type(), member.raw());
        OverviewTile tile;
        tile.land = OverviewText(field.rawName());
        if (!members.fill(tile))
            return false;
        out.tiles.push_back(tile);
    }
    return true;
}

// Reads the client databases as the reply is parsed, straight into farms and tiles, with no tree of ten thousand
// fields built and walked afterwards. The settings beside them ("mylegendtext" and so on) go into the tree.
class TileReader : public JsonRootMembers {
public:
    TileReader(OverviewQuestion question, std::vector<OverviewGroup>& groups)
        : m_question(question), m_objects(question == OverviewQuestion::Soil || question == OverviewQuestion::UpToDate),
          m_members(question), m_groups(groups)
    {}

    Use use(std::string_view name) override
    {
        m_name = QString::fromUtf8(name.data(), qsizetype(name.size()));
        return isRootSetting(m_name) ? Use::Leave : Use::Take;
    }

    bool key(std::string_view name, int depth) override
    {
        if (depth == 1)
            m_farmName = name;
        else if (depth == 2)
            m_fieldName = name;
        else if (depth == 3)
            m_slot = m_members.slotOf(name); // matched as it comes
        return true;
    }

    bool scalar(JsonType type, std::string_view text, int depth) override
    {
        if (depth == 1 || (depth == 2 && m_objects))
            m_farmFits = false; // a farm that is no object, or a field that is no object
        else if (depth == 2 && m_inFarm && m_farmFits)
            readScalarField(m_question, m_fieldName, text, m_farm, m_tiles);
        else if (depth == 3)
            member(type, text);
        return true;
    }

    bool open(JsonType type, int depth) override
    {
        const bool object = type == JsonType::Object;
        if (depth == 0) {
            m_inGroup = object;
            if (object)
                m_groups.push_back(OverviewGroup{m_name, {}});
        } else if (depth == 1 && m_inGroup) {
            m_inFarm = object;
            m_farmFits = true;
            m_farm = OverviewFarm{QString::fromUtf8(m_farmName.data(), qsizetype(m_farmName.size())), {}, {}, 0};
            m_tiles.clear();
        } else if (depth == 2) {
            if (!object || !m_objects) {
                m_farmFits = false;
            } else {
                m_members.clear();
            }
        } else if (depth == 3) {
            member(type, {});
        }
        return true;
    }

    bool close(int depth) override
    {
        if (depth == 0) {
            m_inGroup = false;
        } else if (depth == 1 && m_inFarm) {
            m_inFarm = false;
            if (m_farmFits) {
                // Farms of as many fields as the one before take the tiles as they lie, the others an exact copy;
                // the next farm's room is made for as many.
                const size_t count = m_tiles.size();
                if (m_tiles.capacity() == count) {
                    m_farm.tiles = std::move(m_tiles);
                    m_tiles = {};
                } else {
                    m_farm.tiles.assign(m_tiles.begin(), m_tiles.end());
                    m_tiles.clear();
                    m_tiles.shrink_to_fit();
                }
                m_tiles.reserve(count);
                m_groups.back().farms.push_back(std::move(m_farm));
            }
        } else if (depth == 2 && m_inFarm && m_farmFits && m_objects) {
            OverviewTile tile;
            tile.land = OverviewText(m_fieldName);
            if (m_members.fill(tile))
                m_tiles.push_back(tile);
            else
                m_farmFits = false;
        }
        return true;
    }

private:
    // A member of an object field: its value opens or is a scalar at depth 3; deeper ones are not read.
    void member(JsonType type, std::string_view raw)
    {
        if (!m_inFarm || !m_farmFits || !m_objects)
            return;
        m_members.set(m_slot, type, raw);
    }

    const OverviewQuestion m_question;
    const bool m_objects; // fields are objects of members
    FieldMembers m_members;
    std::vector<OverviewGroup>& m_groups;
    QString m_name;
    std::string_view m_farmName;
    std::string_view m_fieldName;
    int m_slot = -1; // of the member whose value comes next
    bool m_inGroup = false;
    bool m_inFarm = false;
    bool m_farmFits = true;
    OverviewFarm m_farm;
    // The farm's tiles as they are read, copied to it at its end in one allocation.
    std::vector<OverviewTile> m_tiles;
};

// The settings beside the client databases, and with `groups` the databases too, from the parsed tree.
void readRoot(const JsonValue& root, OverviewQuestion question, bool groups, OverviewReply& reply)
{
    const bool tiles = question != OverviewQuestion::CropFactor;
    for (const JsonValue member : root) {
        const QString name = member.name();
        if (name.compare(u"mymaxnumberoffields"_s, Qt::CaseInsensitive) == 0) {
            if (tiles && !reply.maxFields)
                reply.maxFields = wholeNumber(member.raw());
            continue;
        }
        if (name.compare(u"myviewedcolor"_s, Qt::CaseInsensitive) == 0)
            continue;
        if (name.compare(u"mylegendtext"_s, Qt::CaseInsensitive) == 0) {
            if (!tiles || !member.isObject())
                continue;
            const std::array<std::string_view, 5> keys{"today", "green", "yellow", "orange", "red"};
            for (size_t i = 0; i < keys.size(); ++i)
                if (const JsonValue hint = member.member(keys[i]); hint.isValid())
                    reply.legend[i] = hint.text();
            continue;
        }
        if (!groups || !member.isObject())
            continue;
        OverviewGroup group;
        group.groep = name;
        for (const JsonValue farm : member) {
            OverviewFarm row;
            row.plaas = farm.name();
            if (readFarm(farm, question, row))
                group.farms.push_back(std::move(row));
        }
        // A client database keeps its heading without a farm to show.
        reply.groups.push_back(std::move(group));
    }
}

} // namespace

namespace {

// The usual reply, its farms read as it is parsed by `parse` (given the reader); nothing when that parse cannot
// take the body.
template <typename Parse> std::optional<OverviewReply> readStreamed(OverviewQuestion question, Parse&& parse)
{
    OverviewReply reply;
    TileReader reader(question, reply.groups);
    reply.source = parse(reader);
    if (!reply.source.isValid())
        return std::nullopt;
    const JsonValue root = reply.source.root();
    if (root.isObject()) {
        reply.isObject = true;
        readRoot(root, question, false, reply);
    } else {
        reply.groups.clear();
    }
    return reply;
}

// What the streamed parse does not take (texts in Windows-1252, nesting deeper than replies go), read from the tree.
OverviewReply readFromTree(const QByteArray& body, OverviewQuestion question)
{
    OverviewReply reply;
    reply.source = JsonDocument::parse(body);
    const JsonValue root = reply.source.root();
    if (!root.isObject())
        return reply;
    reply.isObject = true;
    readRoot(root, question, true, reply);
    return reply;
}

} // namespace

OverviewReply readOverviewReply(const QByteArray& body, OverviewQuestion question)
{
    if (std::optional<OverviewReply> reply = readStreamed(
            question, [&](JsonRootMembers& reader) { return JsonDocument::parseWith(body, reader); }))
        return std::move(*reply);
    return readFromTree(body, question);
}

OverviewReply readOverviewReply(QByteArray&& body, OverviewQuestion question)
{
    QByteArray given = std::move(body);
    if (std::optional<OverviewReply> reply = readStreamed(
            question, [&](JsonRootMembers& reader) { return JsonDocument::parseWithTaking(given, reader); }))
        return std::move(*reply);
    // A body the parse did not take is left as received.
    return readFromTree(given, question);
}

int overviewTileWidth(int room, std::optional<int> maxFields)
{
    const int count = maxFields && *maxFields > 0 ? *maxFields : 50;
    return std::clamp(room / count, 1, 20);
}

} // namespace ovira
