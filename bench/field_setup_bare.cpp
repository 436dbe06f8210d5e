#include "bench/bare_reads.h"

#include "core/convert/dates.h"

#include <rapidjson/reader.h>

#include <cstring>
#include <string>
#include <unordered_map>

namespace ovira::bench {

namespace {

// Reads the reply's "lande" straight off its bytes (no copy of the body, no document): each field's members go
// to their columns by an index made once, and each value becomes the row's text as it is read.
class SetupRowsHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SetupRowsHandler> {
public:
    SetupRowsHandler(const std::vector<const char*>& columns, int dateColumn, BareRows& rows)
        : m_count(columns.size()), m_dateColumn(dateColumn), m_rows(rows)
    {
        for (size_t c = 0; c < columns.size(); ++c)
            m_index.emplace(columns[c], int(c));
    }

    bool StartObject()
    {
        ++m_depth;
        if (m_depth == 3 && m_inLande) {
            m_rows.emplace_back(m_count);
            m_member = 0;
        }
        m_column = -1;
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        if (m_depth == 3 && m_inLande && m_dateColumn >= 0) {
            QString& date = m_rows.back()[size_t(m_dateColumn)];
            date = readableDate(date);
        }
        --m_depth;
        m_column = -1;
        return true;
    }
    bool StartArray()
    {
        ++m_depth;
        m_column = -1;
        if (m_depth == 2 && m_landeNext)
            m_inLande = true;
        m_landeNext = false;
        return true;
    }
    bool EndArray(rapidjson::SizeType)
    {
        if (m_depth == 2)
            m_inLande = false;
        --m_depth;
        m_column = -1;
        return true;
    }
    bool Key(const char* name, rapidjson::SizeType length, bool)
    {
        if (m_depth == 1) {
            m_landeNext = length == 5 && std::memcmp(name, "lande", 5) == 0;
            return true;
        }
        m_column = m_depth == 3 && m_inLande ? columnOf(name, length) : -1;
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool) { return value(text, length); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return value(text, length); }
    bool Bool(bool b) { return b ? value("true", 4) : value("false", 5); }
    bool Default()
    {
        m_column = -1;
        m_landeNext = false;
        return true;
    }

private:
    bool value(const char* text, rapidjson::SizeType length)
    {
        m_landeNext = false;
        if (m_column >= 0) {
            QString& cell = m_rows.back()[size_t(m_column)];
            // The first of members named alike stands.
            if (cell.isNull())
                cell = QString::fromUtf8(text, qsizetype(length));
        }
        m_column = -1;
        return true;
    }

    // The fields of a reply list their members in one order: the member at a place is first compared with the
    // name the last field had there, and only a new name is lower-cased and looked up.
    int columnOf(const char* name, size_t length)
    {
        const size_t at = m_member++;
        if (at < m_lastNames.size() && m_lastNames[at].first == std::string_view(name, length))
            return m_lastNames[at].second;
        std::string lower(name, length);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        const auto found = m_index.find(lower);
        const int column = found == m_index.end() ? -1 : found->second;
        if (at >= m_lastNames.size())
            m_lastNames.resize(at + 1);
        m_lastNames[at] = {std::string(name, length), column};
        return column;
    }

    size_t m_count;
    int m_dateColumn;
    BareRows& m_rows;
    std::unordered_map<std::string, int> m_index;
    std::vector<std::pair<std::string, int>> m_lastNames;
    size_t m_member = 0;
    int m_depth = 0;
    int m_column = -1;
    bool m_landeNext = false;
    bool m_inLande = false;
};

} // namespace

BareRows bareSetupRead(const QByteArray& reply, const std::vector<const char*>& columns, int dateColumn)
{
    BareRows rows;
    SetupRowsHandler handler(columns, dateColumn, rows);
    rapidjson::Reader reader;
    rapidjson::StringStream stream(reply.constData());
    reader.Parse<rapidjson::kParseNumbersAsStringsFlag>(stream, handler);
    return rows;
}

} // namespace ovira::bench
