#include "core/recommendations/reply_tables.h"

#include "core/store/memory_db.h"
#include "core/store/memory_schema.h"

#include <QByteArray>

namespace ovira {

using namespace Qt::StringLiterals;

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && qstrnicmp(a.data(), qsizetype(a.size()), b.data(), qsizetype(b.size())) == 0;
}

ReplyTables::ReplyTables(MemoryDatabase& db) : m_db(db)
{
    try {
        if (!m_db.isConnected() && !m_db.connect())
            throw sql::Error("not connected");
        m_transaction = std::make_unique<sql::Transaction>(m_db.database());
    } catch (const sql::Error&) {
        fail(u"begin"_s);
    }
}

ReplyTables::~ReplyTables()
{
    // Statements go before the transaction they belong to rolls back.
    m_statements.clear();
}

bool ReplyTables::isKnownColumn(const QString& table, const QString& column)
{
    const TableDef* def = findMemoryTable(table);
    return def && def->hasColumn(column);
}

void ReplyTables::fail(const QString& statement)
{
    if (m_failed)
        return;
    m_failed = true;
    m_db.reportFailure(statement);
    m_statements.clear();
    m_transaction.reset(); // rolls back
}

sql::Statement* ReplyTables::prepared(const QString& statement)
{
    if (m_failed)
        return nullptr;
    auto& slot = m_statements[statement];
    if (!slot) {
        try {
            slot = std::make_shared<sql::Statement>(m_db.database(), statement.toStdString());
        } catch (const sql::Error&) {
            fail(statement);
            return nullptr;
        }
    }
    return slot.get();
}

void ReplyTables::run(const QString& statement, std::initializer_list<sql::Value> values)
{
    run(statement, std::vector<sql::Value>(values));
}

void ReplyTables::run(const QString& statement, const std::vector<sql::Value>& values)
{
    sql::Statement* query = prepared(statement);
    if (!query)
        return;
    try {
        int index = 1;
        for (const sql::Value& value : values)
            query->bind(index++, value);
        query->exec();
        query->reset();
    } catch (const sql::Error&) {
        fail(statement);
    }
}

void ReplyTables::insert(const QString& table, const QStringList& columns, const QString& groepnaam,
                         const QString& plaasnaam, const std::vector<std::vector<ReplyCell>>& rows)
{
    if (m_failed || rows.empty())
        return;
    QStringList names{u"groepnaam"_s, u"plaasnaam"_s};
    names += columns;
    QStringList marks;
    marks.fill(u"?"_s, names.size());
    const QString statement =
        u"insert into "_s + table + u" ("_s + names.join(u", "_s) + u") values ("_s + marks.join(u", "_s) + u')';
    for (const QString& column : std::as_const(names)) {
        if (!isKnownColumn(table, column)) {
            fail(statement);
            return;
        }
    }
    sql::Statement* query = prepared(statement);
    if (!query)
        return;
    const QByteArray groep = groepnaam.toUtf8();
    const QByteArray plaas = plaasnaam.toUtf8();
    try {
        for (const auto& row : rows) {
            query->bind(1, std::string_view(groep.constData(), size_t(groep.size())));
            query->bind(2, std::string_view(plaas.constData(), size_t(plaas.size())));
            int index = 3;
            for (const ReplyCell& cell : row) {
                if (cell.isNumber)
                    query->bind(index++, cell.number);
                else
                    query->bind(index++, cell.text);
            }
            query->exec();
            query->reset();
        }
    } catch (const sql::Error&) {
        fail(statement);
    }
}

bool ReplyTables::commit()
{
    if (m_failed || !m_transaction)
        return false;
    try {
        m_statements.clear();
        m_transaction->commit();
        m_transaction.reset();
        return true;
    } catch (const sql::Error&) {
        fail(u"commit"_s);
        return false;
    }
}

} // namespace ovira
