#include "bench/graph_parse_floor.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"

#include <rapidjson/reader.h>

#include <cstdio>
#include <cstring>

namespace ovira::bench {

namespace {

constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;

bool isAscii(const std::vector<char>& text)
{
    unsigned char high = 0; // one pass the compiler vectorises
    for (const char c : text)
        high |= static_cast<unsigned char>(c);
    return high < 0x80;
}

template <typename Handler> void parse(std::vector<char>& text, Handler& handler)
{
    rapidjson::InsituStringStream stream(text.data());
    rapidjson::Reader reader;
    const bool failed = isAscii(text)
                            ? reader.Parse<kFlags>(stream, handler).IsError()
                            : reader.Parse<kFlags | rapidjson::kParseValidateEncodingFlag>(stream, handler).IsError();
    if (failed)
        std::printf("the floor parse failed\n");
}

// The reply read into columns the simplest fast way: every record's stamp as a time and every value under it as a
// number, appended to its section's vectors, as the charts need them. A section is a root member whose members are
// records keyed by a stamp; a record's values are found by name among the section's columns, tried in the order
// they last came.
class ColumnReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ColumnReader> {
public:
    explicit ColumnReader(FloorColumns& out) : m_out(out) {}

    bool StartObject()
    {
        ++m_depth;
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        --m_depth;
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        const std::string_view name(text, length);
        if (m_depth == 1) {
            m_section = nullptr;
            m_sectionName = name;
        } else if (m_depth == 2) {
            m_stamped = false;
            if (const std::optional<double> time = parseDateTime(name)) {
                if (!m_section)
                    m_section = &m_out.sections.emplace_back(FloorSection{std::string(m_sectionName), {}, {}});
                m_section->times.push_back(*time);
                m_stamped = true;
                m_next = 0;
            }
        } else if (m_depth == 3 && m_stamped) {
            m_column = column(name);
        }
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool) { return value(text, length); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return value(text, length); }
    bool Default() { return true; }

private:
    bool value(const char* text, rapidjson::SizeType length)
    {
        if (m_depth == 3 && m_stamped && m_column)
            m_column->values.push_back(parseNumber(std::string_view(text, length)).value_or(0.0));
        return true;
    }

    FloorColumn* column(std::string_view name)
    {
        std::vector<FloorColumn>& columns = m_section->columns;
        for (size_t tried = 0; tried < columns.size(); ++tried) {
            const size_t i = (m_next + tried) % columns.size();
            if (columns[i].name == name) {
                m_next = i + 1;
                return &columns[i];
            }
        }
        m_next = columns.size() + 1;
        return &columns.emplace_back(FloorColumn{std::string(name), {}});
    }

    FloorColumns& m_out;
    int m_depth = 0;
    std::string_view m_sectionName;
    FloorSection* m_section = nullptr;
    FloorColumn* m_column = nullptr;
    size_t m_next = 0;
    bool m_stamped = false;
};

} // namespace

void floorParse(std::vector<char>& text)
{
    rapidjson::BaseReaderHandler<> ignore;
    parse(text, ignore);
}

void floorRead(std::vector<char>& text, FloorColumns& out)
{
    out.sections.clear();
    ColumnReader reader(out);
    parse(text, reader);
}

} // namespace ovira::bench
