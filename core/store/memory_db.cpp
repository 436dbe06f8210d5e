/*
 * Owns an in-memory SQLite connection, creates its tables from the memory schema and runs
 * statements on it, reporting failures to the log and, when one is set, to the fault-log callback.
 * In a full connection the readings tables live in an attached schema of their own; a
 * readings-only connection keeps them in main. This split lets readings be passed between
 * connections as one database image, while appendRows copies rows of chosen tables from an image.
 * BatchInsert writes many rows of one table in one transaction.
 */
#include "core/store/memory_db.h"

#include "core/store/load_transaction.h"
#include "core/store/memory_schema.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMemory, "ovira.memory")

namespace ovira {

using namespace Qt::StringLiterals;
using namespace std::string_literals;

// Returns true once both schemas are open. Creating the tables comes after that, and a failure
// there is reported but does not change the result.
bool MemoryDatabase::connect()
{
    try {
        // The main thread alone uses it.
        m_db.open(u":memory:"_s, sql::Database::Threads::One);
        m_readingsOnly = false;
        m_db.execute("ATTACH ':memory:' AS "s + kReadingsSchema);
    } catch (const sql::Error& e) {
        qCWarning(lcMemory) << "could not open the memory database:" << e.what();
        // Closing a half-opened connection makes isOpen false again, so that ensureConnected tries
        // afresh next time.
        m_db.close();
        return false;
    }
    cnMemoryAfterConnect();
    return true;
}

// Opens a bare connection: no readings schema is attached and no table is created, which is left
// to the caller.
bool MemoryDatabase::openOwn()
{
    try {
        m_db.open(u":memory:"_s, sql::Database::Threads::One);
        return true;
    } catch (const sql::Error& e) {
        qCWarning(lcMemory) << "could not open a database of its own:" << e.what();
        return false;
    }
}

bool MemoryDatabase::connectReadingsOnly()
{
    if (!openOwn())
        return false;
    try {
        // A season of readings is handed to the main thread as the very bytes written, not a copy of them.
        m_db.holdInOneBlock();
    } catch (const sql::Error& e) {
        // Only a notice: holding the data in one block is optional, and the tables are created
        // either way.
        qCInfo(lcMemory) << "readings written the usual way:" << e.what();
    }
    m_readingsOnly = true;
    // The empty schema name puts the tables in main, and their indexes are left to indexReadings.
    createReadings({}, false);
    return true;
}

bool MemoryDatabase::indexReadings()
{
    bool ok = true;
    for (const auto& table : memorySchema())
        if (table.readings && !table.indexName.isEmpty())
            ok = cnMemoryExec(table.indexStatement({})) && ok;
    return ok;
}

void MemoryDatabase::createReadings(const QString& schema, bool withIndexes)
{
    for (const auto& table : memorySchema()) {
        if (!table.readings)
            continue;
        cnMemoryExec(table.createStatement(schema));
        if (withIndexes && !table.indexName.isEmpty())
            cnMemoryExec(table.indexStatement(schema));
    }
}

sql::Image MemoryDatabase::readingsImage()
{
    try {
        // Which schema holds the readings depends on how the connection was opened, so the two
        // cases take the image differently. A failure gives an empty image, which replaceReadings
        // refuses.
        return m_readingsOnly ? m_db.takeImage() : m_db.serialize(kReadingsSchema);
    } catch (const sql::Error&) {
        reportFailure(u"serialize"_s);
        return {};
    }
}

// Swaps in all readings tables at once and takes over the image. False means that the image was
// not used; if the connection is open, the tables are then dropped and made anew.
bool MemoryDatabase::replaceReadings(sql::Image image)
{
    if (!ensureConnected())
        return false;
    const char* schema = m_readingsOnly ? "main" : kReadingsSchema;
    try {
        if (image.isEmpty())
            throw sql::Error("no readings");
        m_db.deserialize(schema, std::move(image));
        return true;
    } catch (const sql::Error&) {
        reportFailure(u"deserialize"_s);
    }
    // Whatever the schema holds now, its tables are there and empty, as after a load that found nothing.
    for (const auto& table : memorySchema())
        if (table.readings)
            cnMemoryExec(u"drop table if exists "_s + table.name);
    createReadings(m_readingsOnly ? QString() : QString::fromLatin1(kReadingsSchema));
    return false;
}

bool MemoryDatabase::connectTablesOnly(const QStringList& tables)
{
    if (!openOwn())
        return false;
    m_readingsOnly = false;
    bool ok = true;
    for (const QString& name : tables) {
        const TableDef* table = findMemoryTable(name);
        // An unknown name makes the result false without running anything, and the tables after it
        // are still created.
        ok = table && cnMemoryExec(table->createStatement()) && ok;
    }
    return ok;
}

sql::Image MemoryDatabase::image()
{
    try {
        // Covers main alone; the readings schema of a full connection is not part of it.
        return m_db.serialize("main");
    } catch (const sql::Error&) {
        reportFailure(u"serialize"_s);
        return {};
    }
}

// Attaches a temporary schema, fills it from the image and copies the named tables into main, all
// in one LoadTransaction. The before callback writes in that same transaction, so its changes and
// the copied rows stand or fall together. When it returns false the copying is skipped, but what
// it wrote is still committed.
bool MemoryDatabase::appendRows(sql::Image image, const QStringList& tables,
                                const std::function<bool(LoadTransaction&)>& before)
{
    static constexpr char kIncoming[] = "incoming";
    if (!ensureConnected())
        return false;
    try {
        if (image.isEmpty())
            throw sql::Error("no rows");
        m_db.execute("ATTACH ':memory:' AS "s + kIncoming);
    } catch (const sql::Error&) {
        reportFailure(u"attach"_s);
        return false;
    }
    bool ok = false;
    try {
        m_db.deserialize(kIncoming, std::move(image));
        LoadTransaction load(*this);
        if (before(load)) {
            for (const QString& table : tables) {
                // Only a table of the schema is named; identical tables let SQLite copy the stored records whole.
                if (!findMemoryTable(table)) {
                    load.fail(table);
                    break;
                }
                // The main schema comes first, so the plain name is the main table.
                load.run(u"insert into "_s + table + u" select * from "_s + QLatin1String(kIncoming) + u'.' + table);
            }
        }
        // After a failed statement or an unknown table the load is already rolled back, and commit
        // just returns false.
        ok = load.commit();
    } catch (const sql::Error&) {
        reportFailure(u"deserialize"_s);
    }
    // SQLite refuses to detach inside a transaction, so this waits until load has gone out of
    // scope. It also runs after a failure, because a schema left attached would make the next
    // ATTACH of that name fail.
    cnMemoryExec(u"DETACH "_s + QLatin1String(kIncoming));
    return ok;
}

void MemoryDatabase::reportFault(const QString& reason)
{
    if (m_faultlog)
        m_faultlog(reason);
}

void MemoryDatabase::close()
{
    m_db.close();
}

void MemoryDatabase::cnMemoryAfterConnect()
{
    for (const auto& table : memoryTablesToDrop())
        cnMemoryExec(u"drop table if exists "_s + table);
    // Each table is created before its index. Readings tables are passed over here and created at
    // the end in their own schema.
    for (const auto& table : memorySchema()) {
        if (table.readings)
            continue;
        if (table.name == u"tblClients"_s)
            cnMemoryExec(u"drop table if exists tblClients"_s);
        cnMemoryExec(table.createStatement());
        if (!table.indexName.isEmpty())
            cnMemoryExec(table.indexStatement());
    }
    createReadings(QString::fromLatin1(kReadingsSchema));
}

// Reconnecting opens a new in-memory database: the tables are there again, but earlier rows are
// gone. The statements that connect runs come back through here, find the connection open and so
// do not recurse.
bool MemoryDatabase::ensureConnected()
{
    if (m_db.isOpen())
        return true;
    if (m_faultlog)
        m_faultlog(u"cnmemory was not connected, so connect now"_s);
    return connect();
}

// Call this before anything else uses the connection, because the logged error is the connection's
// latest one.
void MemoryDatabase::reportFailure(const QString& statement)
{
    // The statement is reported with its placeholders: values may be private.
    qCWarning(lcMemory) << "statement failed:" << m_db.lastError();
    if (m_faultlog)
        m_faultlog(u"failed: "_s + statement);
}

bool MemoryDatabase::cnMemoryExec(const QString& statement)
{
    try {
        if (!ensureConnected())
            throw sql::Error("not connected");
        m_db.execute(statement.toStdString());
        return true;
    } catch (const sql::Error&) {
        reportFailure(statement);
        return false;
    }
}

bool MemoryDatabase::exec(const QString& statement, std::initializer_list<sql::Value> values)
{
    try {
        if (!ensureConnected())
            throw sql::Error("not connected");
        // The statement is prepared for this one call and then discarded; for many rows
        // BatchInsert prepares once.
        m_db.prepare(statement.toStdString()).bindAll(values).exec();
        return true;
    } catch (const sql::Error&) {
        reportFailure(statement);
        return false;
    }
}

bool MemoryDatabase::select(const QString& statement, std::initializer_list<sql::Value> values,
                            const std::function<void(const sql::Statement&)>& reader)
{
    try {
        if (!ensureConnected())
            throw sql::Error("not connected");
        auto query = m_db.prepare(statement.toStdString());
        query.bindAll(values);
        // Rows are handed over as they are read, so a failure part-way returns false after the
        // reader has already seen some of them.
        while (query.step())
            reader(query);
        return true;
    } catch (const sql::Error&) {
        reportFailure(statement);
        return false;
    }
}

BatchInsert::BatchInsert(MemoryDatabase& db, const QString& table, const QStringList& columns) : m_db(db)
{
    const TableDef* def = findMemoryTable(table);
    bool known = def && !columns.isEmpty();
    // Once known is false the rest is not evaluated, which keeps a missing table definition from
    // being dereferenced.
    for (const auto& column : columns)
        known = known && def->hasColumn(column);
    QStringList marks;
    marks.fill(u"?"_s, columns.size());
    m_sql = u"insert into "_s + table + u" ("_s + columns.join(u", "_s) + u") values ("_s + marks.join(u", "_s) + u')';
    // Unknown names end here with no transaction opened. The text was built beforehand only so
    // that the report can quote it.
    if (!known) {
        m_failed = true;
        m_db.reportFailure(m_sql);
        return;
    }
    try {
        if (!m_db.isConnected() && !m_db.connect())
            throw sql::Error("not connected");
        m_transaction = std::make_unique<sql::Transaction>(m_db.database());
        m_statement = std::make_unique<sql::Statement>(m_db.database(), m_sql.toStdString());
    } catch (const sql::Error&) {
        fail();
    }
}

// A batch destroyed without a commit is rolled back along with its transaction.
BatchInsert::~BatchInsert() = default;

void BatchInsert::fail()
{
    // Reported once and before the rollback, while the connection still holds the error. The
    // statement then goes before the transaction it ran in.
    if (!m_failed)
        m_db.reportFailure(m_sql);
    m_failed = true;
    m_statement.reset();
    m_transaction.reset(); // rolls back
}

BatchInsert& BatchInsert::row(std::initializer_list<sql::Value> values)
{
    // There is no statement after a failure or a commit, so further rows are ignored and calls can
    // be chained without checks.
    if (!m_statement)
        return *this;
    try {
        m_statement->bindAll(values);
        // next handles its own errors, so the catch below deals with values that could not be
        // bound.
        next();
    } catch (const sql::Error&) {
        fail();
    }
    return *this;
}

void BatchInsert::next()
{
    if (!m_statement)
        return;
    try {
        m_statement->exec();
        m_statement->reset();
    } catch (const sql::Error&) {
        fail();
    }
}

bool BatchInsert::commit()
{
    if (m_failed || !m_transaction)
        return false;
    try {
        // The statement is released first so that nothing is pending at the commit; from here on
        // row and next do nothing.
        m_statement.reset();
        m_transaction->commit();
        m_transaction.reset();
        return true;
    } catch (const sql::Error&) {
        fail();
        return false;
    }
}

} // namespace ovira
