#include "core/recommendations/rain_reply.h"

#include "core/json/json.h"
#include "core/recommendations/reply_tables.h"
#include "core/store/memory_db.h"

#include <QMap>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// "1" ... "highest" exactly; 0 for anything else.
int columnNumber(std::string_view name, int highest)
{
    if (name.size() != 1 || name[0] < '1' || name[0] > char('0' + highest))
        return 0;
    return name[0] - '0';
}

// Walks one member kind ("1", "2" or "split"): rows by name, columns by number. Anything it cannot read
// ends the walk of that kind; the values read before it stay.
void readValues(const JsonValue& kind, int highestColumn, std::vector<RainReply::Value>& out)
{
    if (!kind.isObject())
        return;
    for (const JsonValue row : kind) {
        if (!row.isObject())
            return;
        for (const JsonValue cell : row) {
            if (cell.isObject() || cell.isArray())
                return;
            const int column = columnNumber(cell.rawName(), highestColumn);
            if (column == 0)
                continue; // empty or unknown column: nothing to write
            const QString value = cell.text();
            out.push_back({row.name(), column, value == u"0"_s ? QString() : value});
        }
    }
}

} // namespace

QString RainReply::labelSetting(int column)
{
    return u"reenday"_s + QString::number(column);
}

RainReply parseRainReply(const QByteArray& body)
{
    RainReply reply;
    const JsonDocument document = JsonDocument::parse(body);
    const JsonValue root = document.root();
    if (!document.isValid() || !root.isObject())
        return reply;
    reply.isObject = true;

    for (const JsonValue member : root) {
        if (member.rawName() != "days")
            continue;
        for (const JsonValue label : member) {
            if (label.isObject() || label.isArray())
                break;
            if (const int column = columnNumber(label.raw(), 6))
                reply.labels.append({column, label.name()});
        }
        break;
    }
    readValues(root.member("1"), 7, reply.gauge1);
    readValues(root.member("2"), 7, reply.gauge2);
    readValues(root.member("split"), 6, reply.blocks);
    return reply;
}

bool loadRainReply(MemoryDatabase& db, const QString& groepnaam, const QString& plaasnaam, const RainReply& reply)
{
    if (reply.gauge1.empty() && reply.gauge2.empty() && reply.blocks.empty())
        return true;
    ReplyTables tables(db);
    // One statement per row and kind: the table has no index, so every statement is a scan of it.
    // Column names come from the column number alone, never from the reply's text.
    const auto write = [&](const std::vector<RainReply::Value>& values, const QString& table, const QString& key,
                           const auto& columnOf) {
        for (size_t first = 0; first < values.size();) {
            size_t end = first;
            QMap<int, QString> row; // column number -> value; of a repeated column the last counts
            while (end < values.size() && values[end].name == values[first].name) {
                row.insert(values[end].column, values[end].value);
                ++end;
            }
            QStringList assignments;
            std::vector<sql::Value> binds;
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                const QString column = columnOf(it.key());
                if (!ReplyTables::isKnownColumn(table, column))
                    continue;
                assignments << column + u" = ?"_s;
                binds.emplace_back(it.value());
            }
            if (!assignments.isEmpty()) {
                binds.insert(binds.end(), {groepnaam, plaasnaam, values[first].name});
                tables.run(u"update "_s + table + u" set "_s + assignments.join(u", "_s) +
                               u" where groepnaam = ? and plaasnaam = ? and "_s + key + u" = ?"_s,
                           binds);
            }
            first = end;
        }
    };
    write(reply.gauge1, u"tblAanbevelings"_s, u"land"_s,
          [](int n) -> QString { return u"rain1_"_s + QString::number(n) + u"_value"_s; });
    write(reply.gauge2, u"tblAanbevelings"_s, u"land"_s,
          [](int n) -> QString { return u"rain2_"_s + QString::number(n) + u"_value"_s; });
    write(reply.blocks, u"tblAanbSplit"_s, u"subland"_s,
          [](int n) -> QString { return u"rain"_s + QString::number(n); });
    return tables.commit();
}

} // namespace ovira
