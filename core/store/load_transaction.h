#pragma once

#include "core/store/sqlite.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

namespace ovira {

class MemoryDatabase;

// One load's writes into the memory tables as a single transaction. Every value is bound; table and
// column names must be in the memory schema. The first failure is reported, the rest is skipped and the
// transaction rolls back, so a load is in the tables whole or not at all.
class LoadTransaction {
public:
    explicit LoadTransaction(MemoryDatabase& db);
    ~LoadTransaction();
    LoadTransaction(const LoadTransaction&) = delete;
    LoadTransaction& operator=(const LoadTransaction&) = delete;

    bool ok() const { return !m_failed; }

    // Runs a statement; prepared once per text for the life of this object.
    void run(const QString& statement, std::initializer_list<sql::Value> values = {});
    void run(const QString& statement, const std::vector<sql::Value>& values);
    template <typename... Values> void run(const QString& statement, const Values&... values)
    {
        run(statement, {sql::Value(values)...});
    }

    // "insert into table (columns...) values (?...)", prepared once; null (and the load failed) when a name
    // is not in the schema. The transaction owns the statement; it stays valid (and inert after a failure)
    // as long as the transaction lives.
    sql::Statement* preparedInsert(const QString& table, const QStringList& columns);
    // Runs a bound statement and resets it for the next row; `what` names it in the fault report.
    void step(sql::Statement& statement, const QString& what);
    // The same for a writer that binds a value only where it changes from row to row: the values stay bound.
    void stepKeepingValues(sql::Statement& statement, const QString& what);

    // A name may go into a statement only when the schema has it.
    static bool isKnownColumn(const QString& table, const QString& column);

    bool commit();
    // Ends the load: reported, rolled back, nothing more is written.
    void fail(const QString& statement);

protected:
    sql::Statement* prepared(const QString& statement);

private:
    void resetStatements();
    void stepRow(sql::Statement& statement, const QString& what, bool keepValues);

    MemoryDatabase& m_db;
    std::unique_ptr<sql::Transaction> m_transaction;
    QHash<QString, std::shared_ptr<sql::Statement>> m_statements;
    bool m_failed = false;
};

} // namespace ovira
