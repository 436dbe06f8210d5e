/*
 * Collects the writes of one load in a single transaction on the memory database. The constructor
 * begins it, statements are prepared on first use and cached by their text, and commit ends it.
 * Errors from the database do not reach the caller as exceptions: each path leads to fail, which
 * reports once, rolls back and sets a flag that turns later writes into no-ops. Callers can
 * therefore write a whole load and look at the result of commit alone.
 */
#include "core/store/load_transaction.h"

#include "core/store/memory_db.h"
#include "core/store/memory_schema.h"

namespace ovira {

using namespace Qt::StringLiterals;

// Does not throw when the database cannot be opened or the transaction cannot begin; the object is
// then failed from the start and commit returns false.
LoadTransaction::LoadTransaction(MemoryDatabase& db) : m_db(db)
{
    try {
        if (!m_db.isConnected() && !m_db.connect())
            throw sql::Error("not connected");
        m_transaction = std::make_unique<sql::Transaction>(m_db.database());
    } catch (const sql::Error&) {
        fail(u"begin"_s);
    }
}

LoadTransaction::~LoadTransaction()
{
    // Statements go before the transaction they belong to rolls back.
    m_statements.clear();
}

bool LoadTransaction::isKnownColumn(const QString& table, const QString& column)
{
    // An unknown table has no definition, so every column asked for in it is unknown too.
    const TableDef* def = findMemoryTable(table);
    return def && def->hasColumn(column);
}

// Callers may still hold a statement they were handed: statements are only reset here (nothing pending
// blocks the commit or the rollback) and live as long as this object.
void LoadTransaction::resetStatements()
{
    for (const auto& statement : std::as_const(m_statements))
        if (statement) // a statement that could not be prepared leaves an empty slot
            statement->reset();
}

void LoadTransaction::fail(const QString& statement)
{
    if (m_failed)
        return;
    // The order matters: the report reads the connection's last error before the rollback can
    // change it, and the statements are reset before the transaction goes.
    m_failed = true;
    m_db.reportFailure(statement);
    resetStatements();
    m_transaction.reset(); // rolls back
}

sql::Statement* LoadTransaction::prepared(const QString& statement)
{
    if (m_failed)
        return nullptr;
    // Looking up a new text inserts an empty slot at once. If preparing fails, that slot stays
    // empty, which is why resetStatements tests each one.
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

void LoadTransaction::run(const QString& statement, std::initializer_list<sql::Value> values)
{
    run(statement, std::vector<sql::Value>(values));
}

void LoadTransaction::run(const QString& statement, const std::vector<sql::Value>& values)
{
    sql::Statement* query = prepared(statement);
    if (!query)
        return;
    try {
        // SQLite numbers its parameters from 1, not 0.
        int index = 1;
        for (const sql::Value& value : values)
            query->bind(index++, value);
        query->exec();
        query->reset();
    } catch (const sql::Error&) {
        fail(statement);
    }
}

sql::Statement* LoadTransaction::preparedInsert(const QString& table, const QStringList& columns)
{
    if (m_failed)
        return nullptr;
    QStringList marks;
    marks.fill(u"?"_s, columns.size());
    const QString statement =
        u"insert into "_s + table + u" ("_s + columns.join(u", "_s) + u") values ("_s + marks.join(u", "_s) + u')';
    // Names cannot be bound as parameters and are joined into the text, so each column is checked
    // before the statement is prepared.
    for (const QString& column : columns) {
        if (!isKnownColumn(table, column)) {
            fail(statement);
            return nullptr;
        }
    }
    return prepared(statement);
}

void LoadTransaction::step(sql::Statement& statement, const QString& what)
{
    stepRow(statement, what, false);
}

void LoadTransaction::stepKeepingValues(sql::Statement& statement, const QString& what)
{
    stepRow(statement, what, true);
}

void LoadTransaction::stepRow(sql::Statement& statement, const QString& what, bool keepValues)
{
    if (m_failed)
        return;
    try {
        statement.exec();
        // Both make the statement ready to run again; they differ in whether the bound values are
        // kept, which a writer that binds only changed columns relies on.
        if (keepValues)
            statement.rewind();
        else
            statement.reset();
    } catch (const sql::Error&) {
        fail(what);
    }
}

// Succeeds at most once: the transaction is dropped afterwards, so a second call returns false. A
// failed commit is rolled back through fail. Make it the last call, since writes after it no
// longer belong to this transaction.
bool LoadTransaction::commit()
{
    if (m_failed || !m_transaction)
        return false;
    try {
        resetStatements();
        m_transaction->commit();
        m_transaction.reset();
        return true;
    } catch (const sql::Error&) {
        fail(u"commit"_s);
        return false;
    }
}

} // namespace ovira
