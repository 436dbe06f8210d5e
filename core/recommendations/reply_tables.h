#pragma once

#include "core/recommendations/recommendations_reply.h"
#include "core/store/sqlite.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace ovira {

class MemoryDatabase;

// ASCII letters compared without case; the reply's member names are matched this way.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// One reply's writes into the memory tables as a single transaction. Every value is bound; table and
// column names must be in the memory schema. The first failure is reported, the rest is skipped and
// the transaction rolls back, so a reply is in the tables whole or not at all.
class ReplyTables {
public:
    explicit ReplyTables(MemoryDatabase& db);
    ~ReplyTables();
    ReplyTables(const ReplyTables&) = delete;
    ReplyTables& operator=(const ReplyTables&) = delete;

    // Runs a statement; prepared once per text for the life of this object.
    void run(const QString& statement, std::initializer_list<sql::Value> values = {});
    void run(const QString& statement, const std::vector<sql::Value>& values);
    template <typename... Values> void run(const QString& statement, const Values&... values)
    {
        run(statement, {sql::Value(values)...});
    }

    // Inserts rows of cells into `table`, each after the farm's groepnaam and plaasnaam.
    void insert(const QString& table, const QStringList& columns, const QString& groepnaam, const QString& plaasnaam,
                const std::vector<std::vector<ReplyCell>>& rows);

    // A name may go into a statement only when the schema has it.
    static bool isKnownColumn(const QString& table, const QString& column);

    bool commit();

private:
    sql::Statement* prepared(const QString& statement);
    void fail(const QString& statement);

    MemoryDatabase& m_db;
    std::unique_ptr<sql::Transaction> m_transaction;
    QHash<QString, std::shared_ptr<sql::Statement>> m_statements;
    bool m_failed = false;
};

} // namespace ovira
