#include "core/recommendations/reply_tables.h"

#include "core/store/memory_db.h"
#include "core/store/memory_schema.h"

#include <QByteArray>

namespace ovira {

using namespace Qt::StringLiterals;

void ReplyTables::insert(const QString& table, const QStringList& columns, const QString& groepnaam,
                         const QString& plaasnaam, const std::vector<std::vector<ReplyCell>>& rows)
{
    if (!ok() || rows.empty())
        return;
    sql::Statement* query = preparedInsert(table, QStringList{u"groepnaam"_s, u"plaasnaam"_s} + columns);
    if (!query)
        return;
    const QByteArray groep = groepnaam.toUtf8();
    const QByteArray plaas = plaasnaam.toUtf8();
    try {
        // The texts stay where they are (the reply's document, groep and plaas) until the rows are in, so they are
        // bound without a copy.
        for (const auto& row : rows) {
            query->bindKept(1, std::string_view(groep.constData(), size_t(groep.size())));
            query->bindKept(2, std::string_view(plaas.constData(), size_t(plaas.size())));
            int index = 3;
            for (const ReplyCell& cell : row) {
                if (cell.isNumber)
                    query->bind(index++, cell.number);
                else
                    query->bindKept(index++, cell.text);
            }
            // Every column is bound on every row, so the statement keeps its bindings between rows.
            for (; index <= columns.size() + 2; ++index)
                query->bindNull(index);
            query->exec();
            query->rewind();
        }
        query->reset(); // nothing is left bound to texts that go with this call
    } catch (const sql::Error&) {
        query->reset();
        fail(u"insert into "_s + table);
    }
}

} // namespace ovira
