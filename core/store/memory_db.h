#pragma once

#include "core/store/sqlite.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

namespace ovira {

class LoadTransaction;

// Where failures of the memory database are reported; the service's fault log in the program.
using FaultReport = std::function<void(const QString& reason)>;

// The in-memory database every screen is drawn from. Rebuilt empty at every connect.
// Main thread only. No failure leaves it: each goes to the fault report and the caller goes on.
//
// The graph readings (the tables a graph load replaces whole, `TableDef::readings`) sit in an attached schema of
// their own, so that a load can fill them on a worker, in a database of its own (connectReadingsOnly), and put them
// in place here in one step (replaceReadings). Statements name those tables without the schema, as any other.
class MemoryDatabase {
public:
    explicit MemoryDatabase(FaultReport faultlog = {}) : m_faultlog(std::move(faultlog)) {}

    void setFaultReport(FaultReport faultlog) { m_faultlog = std::move(faultlog); }

    // Opens a new empty database and builds the schema; false when it cannot be opened.
    bool connect();
    // Opens a new database holding nothing but the graph readings tables, empty and not yet indexed, for one thread
    // to fill and then index (indexReadings).
    bool connectReadingsOnly();
    // The readings tables' indexes, for a readings-only database once its rows are in (sorted once, not row by row).
    bool indexReadings();
    // The graph readings tables and their rows, to hand to replaceReadings; empty (and reported) when they could not
    // be had. A database of the readings only hands over its own bytes and is closed.
    sql::Image readingsImage();
    // Puts the readings of `image` in place of this database's, in one step: readers see all of the old rows or all
    // of the new ones. Not within a transaction. False (and reported) when it failed; the readings tables are then
    // empty.
    bool replaceReadings(sql::Image image);
    // Opens a new database holding only the named tables of the schema, empty, for one thread to fill and hand over
    // with image() to appendRows.
    bool connectTablesOnly(const QStringList& tables);
    // A copy of the whole database as an image; empty (and reported) when it could not be made.
    sql::Image image();
    // Appends every row of the image's tables to this database's tables of the same names, after the rows that
    // `before` deletes, in one transaction: either all of it is done or nothing. Most of the time goes in copying
    // stored records, so a worker can do the writing. False (and reported) when it failed.
    bool appendRows(sql::Image image, const QStringList& tables, const std::function<bool(LoadTransaction&)>& before);
    // Passes on a failure that happened elsewhere (a worker's own database) to this database's fault report.
    void reportFault(const QString& reason);
    void close();
    bool isConnected() const { return m_db.isOpen(); }

    // Runs one statement without values, connecting first when needed.
    bool cnMemoryExec(const QString& statement);
    // Runs one statement with every value bound.
    bool exec(const QString& statement, std::initializer_list<sql::Value> values);
    // Runs a query and hands each row to the reader; false when it failed.
    bool select(const QString& statement, std::initializer_list<sql::Value> values,
                const std::function<void(const sql::Statement& row)>& reader);

    sql::Database& database() { return m_db; }
    void reportFailure(const QString& statement);

private:
    // A new memory database for one thread, with no tables yet.
    bool openOwn();
    void cnMemoryAfterConnect();
    void createReadings(const QString& schema, bool withIndexes = true);
    bool ensureConnected();

    sql::Database m_db;
    FaultReport m_faultlog;
    bool m_readingsOnly = false;
};

// Writes many rows into one memory table inside one transaction; the loaders' way in.
// Table and column names are checked against the schema, so no reply member can name one.
class BatchInsert {
public:
    BatchInsert(MemoryDatabase& db, const QString& table, const QStringList& columns);
    ~BatchInsert();

    bool isValid() const { return m_statement != nullptr; }
    // Values in the order of the columns; text for TEXT columns, numbers for REAL.
    BatchInsert& row(std::initializer_list<sql::Value> values);
    // Binds by hand: set(i, v) for each column, then next().
    sql::Statement& statement() { return *m_statement; }
    void next();
    // True when every row went in; otherwise nothing of this batch stays.
    bool commit();

private:
    void fail();

    MemoryDatabase& m_db;
    QString m_sql;
    std::unique_ptr<sql::Transaction> m_transaction;
    std::unique_ptr<sql::Statement> m_statement;
    bool m_failed = false;
};

} // namespace ovira
