/*
 * Turns the Overview page's JSON reply into one flat list of rows: a group's heading, then its
 * farms with their tiles. bareOverviewRead empties the list, picks the parse flags and drives
 * OverviewReader, whose callbacks go by object depth: 1 holds groups, 2 farms, 3 fields and 4 a
 * field's soil members. Key remembers a name for the string or object that follows. Tiles point
 * into the reply, so its bytes must outlive the rows unchanged.
 */
#include "bench/bare_reads.h"
#include "bench/bare_sax.h"

#include <charconv>
#include <strings.h>

namespace ovira::bench {

namespace {

// Reads the reply in place as RapidJSON's reader walks it: each field goes straight into its farm's tiles, its texts
// left where they stand in the reply's bytes, with no document built.
class OverviewReader : public DepthHandler<OverviewReader> {
public:
    OverviewReader(int question, std::vector<BareOverviewFarm>& farms) : m_soil(question == 2), m_farms(farms) {}

    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        const std::string_view name(text, length);
        if (m_depth == 1) {
            // Matched in either case: an object under "mylegendtext" gives no rows, one under
            // "Groep" does.
            m_group = strncasecmp(text, "my", 2) != 0;
            m_groupName = name;
        } else if (m_depth == 2)
            m_farmName = name;
        else if (m_depth == 3)
            m_tile.land = name;
        else if (m_depth == 4)
            m_member = !m_soil                   ? None
                       : name == "kleurbohex"    ? Top
                       : name == "kleuronderhex" ? Bottom
                       : name == "tmbo"          ? TopText
                       : name == "tmon"          ? BottomText
                                                 : None;
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        const std::string_view value(text, length);
        if (m_depth == 3 && m_farm && !m_soil) {
            static constexpr std::string_view words[] = {"blue", "green", "yellow", "orange"};
            // A word outside the list keeps 4: "green" gives 1, "purple" 4.
            m_tile.dot = 4;
            for (int i = 0; i < 4; ++i)
                if (length == words[i].size() && strncasecmp(text, words[i].data(), length) == 0)
                    m_tile.dot = i;
            m_farm->tiles.push_back(m_tile);
        } else if (m_depth == 4 && m_farm) {
            switch (m_member) {
            case Top:
                m_tile.top = colour(value);
                break;
            case Bottom:
                m_tile.bottom = colour(value);
                break;
            case TopText:
                m_tile.topText = value;
                break;
            case BottomText:
                m_tile.bottomText = value;
                break;
            case None:
                break;
            }
        }
        return true;
    }
    bool StartObject()
    {
        ++m_depth;
        if (m_depth == 2 && m_group) {
            // The client database's heading: a row of its own, with no tiles.
            m_farms.emplace_back().name =
                QString::fromUtf8(m_groupName.data(), qsizetype(m_groupName.size())).toUpper();
        } else if (m_depth == 3 && m_group) {
            // No row is appended while a farm is open, so the vector cannot grow and leave this
            // pointer dangling.
            m_farm = &m_farms.emplace_back();
            m_farm->name = QString::fromUtf8(m_farmName.data(), qsizetype(m_farmName.size())).toUpper();
            // The farms of a reply hold about as many fields each.
            m_farm->tiles.reserve(m_fields);
        } else if (m_depth == 4 && m_farm && m_soil) {
            // The field's name came with its key, before this object opened, so it is carried over
            // the reset. Without the reset, a member missing here would keep the previous field's
            // value; a missing colour stays opaque white.
            const std::string_view land = m_tile.land;
            m_tile = BareOverviewTile{};
            m_tile.land = land;
            m_tile.top = m_tile.bottom = 0xFFFFFFFFu;
        }
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        // Tested before the depth is counted down, so 4 means that the soil field itself is
        // closing.
        if (m_depth == 4 && m_farm && m_soil)
            m_farm->tiles.push_back(m_tile);
        else if (m_depth == 3 && m_farm) {
            m_fields = m_farm->tiles.size();
            m_farm = nullptr;
        }
        --m_depth;
        return true;
    }

private:
    enum Member { None, Top, Bottom, TopText, BottomText };

    // "$AARRGGBB" as ARGB.
    static unsigned colour(std::string_view hex)
    {
        unsigned argb = 0;
        // Skips the "$": "$FF2E7D32" gives 0xFF2E7D32. A text of another length, an empty one
        // included, gives 0, which is fully transparent.
        if (hex.size() == 9)
            std::from_chars(hex.data() + 1, hex.data() + hex.size(), argb, 16);
        return argb;
    }

    const bool m_soil;
    std::vector<BareOverviewFarm>& m_farms;
    bool m_group = false;
    std::string_view m_groupName;
    std::string_view m_farmName;
    // Null outside a farm, which makes String and EndObject pass over values in the "my" groups.
    BareOverviewFarm* m_farm = nullptr;
    BareOverviewTile m_tile;
    Member m_member = None;
    size_t m_fields = 0;
};

} // namespace

void bareOverviewRead(QByteArray& text, int question, std::vector<BareOverviewFarm>& farms)
{
    farms.clear();
    OverviewReader reader(question, farms);
    // A body with a byte above 0x7F is checked as UTF-8, as the program's reader does.
    unsigned char high = 0;
    // One high byte is enough to set the top bit: 0x41 and 0xC3 give 0xC3.
    for (const char c : std::as_const(text))
        high |= static_cast<unsigned char>(c);
    const bool read = high < 0x80 ? readInPlace<rapidjson::kParseNoFlags>(text, reader)
                                  : readInPlace<rapidjson::kParseValidateEncodingFlag>(text, reader);
    // A parse that fails midway has already added rows; they are dropped, so the caller gets no
    // partial list.
    if (!read)
        farms.clear();
}

} // namespace ovira::bench
