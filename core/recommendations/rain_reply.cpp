#include "core/recommendations/rain_reply.h"

#include "core/json/json.h"
#include "core/recommendations/reply_tables.h"
#include "core/store/memory_db.h"

#include <QHash>
#include <QList>
#include <QMap>

#include <array>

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
        const QString name = row.name();
        for (const JsonValue cell : row) {
            if (cell.isObject() || cell.isArray())
                return;
            const int column = columnNumber(cell.rawName(), highestColumn);
            if (column == 0)
                continue; // empty or unknown column: nothing to write
            const QString value = cell.text();
            out.push_back({name, column, value == u"0"_s ? QString() : value});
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
    // Neither table has an index on the field, so an update by field would scan the table once per field.
    // One select maps each field of the farm to its rows instead, and the updates go by rowid.
    using RowsByName = QHash<QString, QList<qint64>>;
    const auto rowsOf = [&](const QString& table, const QString& key, RowsByName& rows) {
        return db.select(u"select rowid, "_s + key + u" from "_s + table +
                             u" where groepnaam = ? and plaasnaam = ? and "_s + key + u" is not null order by rowid"_s,
                         {groepnaam, plaasnaam},
                         [&rows](const sql::Statement& row) { rows[row.text(1)].append(row.integer(0)); });
    };
    RowsByName fields;
    RowsByName blocks;
    if ((!reply.gauge1.empty() || !reply.gauge2.empty()) && !rowsOf(u"tblAanbevelings"_s, u"land"_s, fields))
        return false;
    if (!reply.blocks.empty() && !rowsOf(u"tblAanbSplit"_s, u"subland"_s, blocks))
        return false;

    // Every value of a row is gathered first (of a repeated column the last counts), so each row is
    // written once, both gauges together. A field row has 14 rain columns (two gauges of seven), a block
    // row seven; the slots keep the order of the column names.
    constexpr int kSlots = 14;
    struct RowUpdate {
        const QString* table;
        qint64 rowid;
        std::array<const QString*, kSlots> values{};
    };
    std::vector<RowUpdate> updates;
    QHash<qint64, size_t> fieldUpdate;
    QHash<qint64, size_t> blockUpdate;
    // Column names come from the column number alone, never from the reply's text.
    const auto gather = [&](const std::vector<RainReply::Value>& values, const QString& table,
                            const RowsByName& rowsByName, QHash<qint64, size_t>& updateOf, int firstSlot,
                            const auto& columnOf) {
        // Each column number is looked up in the schema once, not once per field.
        bool known[8] = {};
        for (int n = 1; n < 8; ++n)
            known[n] = ReplyTables::isKnownColumn(table, columnOf(n));
        for (const RainReply::Value& value : values) {
            if (value.column <= 0 || value.column >= 8 || !known[value.column])
                continue;
            const auto rows = rowsByName.constFind(value.name);
            if (rows == rowsByName.cend())
                continue; // a field the farm does not have
            for (const qint64 rowid : *rows) {
                auto slot = updateOf.constFind(rowid);
                if (slot == updateOf.cend()) {
                    slot = updateOf.insert(rowid, updates.size());
                    updates.push_back({&table, rowid, {}});
                }
                updates[*slot].values[size_t(firstSlot + value.column - 1)] = &value.value;
            }
        }
    };
    const QString recommendations = u"tblAanbevelings"_s;
    const QString split = u"tblAanbSplit"_s;
    const auto gaugeColumn = [](int gauge) {
        return [gauge](int n) -> QString { return u"rain%1_%2_value"_s.arg(gauge).arg(n); };
    };
    const auto blockColumn = [](int n) -> QString { return u"rain"_s + QString::number(n); };
    gather(reply.gauge1, recommendations, fields, fieldUpdate, 0, gaugeColumn(1));
    gather(reply.gauge2, recommendations, fields, fieldUpdate, 7, gaugeColumn(2));
    gather(reply.blocks, split, blocks, blockUpdate, 0, blockColumn);

    // Rows with the same columns share one statement, made once and kept by its column set.
    QHash<quint32, sql::Statement*> statements;
    for (const RowUpdate& update : updates) {
        const bool isField = update.table == &recommendations;
        quint32 columns = 0;
        for (int i = 0; i < kSlots; ++i)
            if (update.values[size_t(i)])
                columns |= 1u << i;
        const quint32 key = columns | (isField ? 0u : 1u << kSlots);
        auto statement = statements.constFind(key);
        if (statement == statements.cend()) {
            QStringList assignments;
            for (int i = 0; i < kSlots; ++i)
                if (columns & (1u << i))
                    assignments << (isField ? gaugeColumn(1 + i / 7)(1 + i % 7) : blockColumn(1 + i)) + u" = ?"_s;
            statement = statements.insert(key, tables.prepared(u"update "_s + *update.table + u" set "_s +
                                                               assignments.join(u", "_s) + u" where rowid = ?"_s));
        }
        sql::Statement* query = *statement;
        if (!query)
            break;
        try {
            int index = 1;
            for (const QString* value : update.values)
                if (value)
                    query->bind(index++, *value);
            query->bind(index, update.rowid);
        } catch (const sql::Error&) {
            tables.fail(u"update "_s + *update.table);
            break;
        }
        tables.step(*query, u"update "_s + *update.table);
    }
    return tables.commit();
}

} // namespace ovira
