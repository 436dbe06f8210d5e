/*
 * Wraps SQLite's C interface in C++ objects that own what SQLite hands out and throw Error when a
 * call fails. A Database holds one connection; a Statement compiled on it is bound, stepped and
 * read column by column, and is counted in the Database while it lives. That count guards
 * takeImage, which can give away a database held in one memory block only after its statements are
 * gone. Whole databases travel as an Image, whose bytes come from and return to SQLite's
 * allocator. A Transaction rolls back in its destructor unless commit succeeded.
 */
#include "core/store/sqlite.h"

#include <utility>

#include <sqlite3.h>

namespace ovira::sql {

namespace {

// The message belongs to the connection's latest failed call, so no other call may run on the
// connection between the failure and this one.
[[noreturn]] void fail(sqlite3* db, const char* what)
{
    throw Error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

} // namespace

Statement::Statement(Database& db, std::string_view sql) : m_db(&db)
{
    if (!db.handle())
        throw Error("statement on a closed database");
    if (sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        fail(db.handle(), "prepare");
    }
    // Empty text or a lone comment compiles to no statement and no error; the count goes up just
    // for a real one, matching the destructor's test.
    if (m_stmt)
        ++db.m_openStatements;
}

Statement::~Statement()
{
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        // The count lives in the Database, so that object must outlive its statements.
        --m_db->m_openStatements;
    }
}

Statement::Statement(Statement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    // One live statement has only changed owner, so the count stays; the null keeps the other
    // destructor from finalizing it and counting down a second time.
    other.m_stmt = nullptr;
}

Statement& Statement::bind(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    return bind(index, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

Statement& Statement::bind(int index, std::string_view utf8)
{
    // An empty text is text, not NULL.
    if (sqlite3_bind_text(m_stmt, index, utf8.data() ? utf8.data() : "", static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db->handle(), "bind");
    return *this;
}

Statement& Statement::bindKept(int index, std::string_view utf8)
{
    if (sqlite3_bind_text(m_stmt, index, utf8.data() ? utf8.data() : "", static_cast<int>(utf8.size()),
                          SQLITE_STATIC) != SQLITE_OK)
        fail(m_db->handle(), "bind");
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail(m_db->handle(), "bind");
    return *this;
}

Statement& Statement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(m_db->handle(), "bind");
    return *this;
}

Statement& Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail(m_db->handle(), "bind");
    return *this;
}

Statement& Statement::bind(int index, const Value& value)
{
    // An invalid variant becomes NULL, but a null QString held in one becomes empty text. A bool
    // is stored as 0 or 1, and a type not listed, such as a date, as its text.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return bindNull(index);
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(index, value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return bind(index, value.toLongLong());
    default:
        return bind(index, value.toString());
    }
}

Statement& Statement::bindAll(std::initializer_list<Value> values)
{
    // SQLite numbers parameters from 1 but result columns from 0: bindAll({7, 2.5}) sets ?1 to 7
    // and ?2 to 2.5.
    int index = 1;
    for (const auto& value : values)
        bind(index++, value);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db->handle(), "step");
}

void Statement::exec()
{
    while (step()) {
    }
}

void Statement::reset()
{
    // The code returned here repeats the failure of the last step, which step has already thrown.
    // Resetting leaves the bindings alone, so they are cleared separately and read as NULL until
    // bound again.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Statement::rewind()
{
    sqlite3_reset(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::text(int column) const
{
    // The text is fetched before its length, since fetching may convert the column to UTF-8 and
    // change its byte count. NULL gives a null QString, empty text an empty one that is not null.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
}

std::string_view Statement::utf8(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return data ? std::string_view(data, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string_view();
}

std::optional<double> Statement::real(int column) const
{
    if (sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(m_stmt, column);
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool Statement::isNull(int column) const
{
    // Ask before reading the column as another type: what SQLite reports after a conversion is
    // undefined.
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

void Image::Free::operator()(unsigned char* bytes) const
{
    sqlite3_free(bytes);
}

Database::~Database()
{
    close();
}

void Database::open(const QString& path, Threads threads)
{
    close();
    const QByteArray name = path.toUtf8();
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                      (threads == Threads::One ? SQLITE_OPEN_NOMUTEX : SQLITE_OPEN_FULLMUTEX);
    if (sqlite3_open_v2(name.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw Error("open: " + reason);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    m_db = db;
    // A file that is not a database shows only when it is first read.
    try {
        execute("SELECT count(*) FROM sqlite_master");
    } catch (...) {
        close();
        throw;
    }
}

void Database::close()
{
    if (!m_db)
        return;
    if (std::exchange(m_heldInOneBlock, false)) {
        // Asked for only now because the block may have moved as it grew, and before closing
        // because the connection is what knows its address.
        unsigned char* block = sqlite3_serialize(m_db, "main", nullptr, SQLITE_SERIALIZE_NOCOPY);
        // A connection kept open by a statement still reads the block: it is left to it rather than freed.
        if (sqlite3_close(m_db) == SQLITE_OK)
            sqlite3_free(block);
        else
            sqlite3_close_v2(m_db);
    } else {
        sqlite3_close_v2(m_db);
    }
    m_db = nullptr;
}

void Database::execute(std::string_view sql)
{
    if (!m_db)
        throw Error("statement on a closed database");
    // sqlite3_exec needs a terminating zero, which a view does not promise. It runs statement
    // after statement and stops at the first failure; outside a transaction, what ran before stays
    // in effect.
    const std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : "error";
        sqlite3_free(message);
        throw Error(reason);
    }
}

qint64 Database::changes() const
{
    return m_db ? sqlite3_changes64(m_db) : 0;
}

qint64 Database::totalChanges() const
{
    return m_db ? sqlite3_total_changes64(m_db) : 0;
}

Image Database::serialize(const char* schema)
{
    if (!m_db)
        throw Error("serialize on a closed database");
    sqlite3_int64 size = 0;
    Image image;
    image.m_bytes.reset(sqlite3_serialize(m_db, schema, &size, 0));
    if (!image.m_bytes)
        throw Error("serialize: out of memory");
    image.m_size = size;
    return image;
}

void Database::holdInOneBlock()
{
    if (!m_db)
        throw Error("hold on a closed database");
    // The first block is small; SQLite doubles it as the schema grows (a large block grows in place).
    constexpr sqlite3_int64 kFirstBlock = 64 << 10;
    // 64 << 10 is 65536 bytes of room, of which 0 count as content at first. They must come from
    // SQLite's allocator, because SQLite reallocates them on growth.
    auto* block = static_cast<unsigned char*>(sqlite3_malloc64(kFirstBlock));
    if (!block)
        throw Error("hold: out of memory");
    // Without FREEONCLOSE the block stays ours when the connection closes; what it grew into is asked back then.
    if (sqlite3_deserialize(m_db, "main", block, 0, kFirstBlock, SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK) {
        sqlite3_free(block);
        fail(m_db, "hold");
    }
    m_heldInOneBlock = true;
    // Its journal stays in memory too; and as every page written is copied into the block, a few pages of cache do
    // (a larger cache is only a second copy of the pages, on fresh memory at every load).
    execute("PRAGMA journal_mode=MEMORY");
    execute("PRAGMA cache_size=64");
}

Image Database::takeImage()
{
    if (!m_db)
        throw Error("take on a closed database");
    if (!m_heldInOneBlock) {
        Image copy = serialize("main");
        close();
        return copy;
    }
    // The readings' writer finishes its statements before it hands the block on; were one still open, the
    // connection could not close and the block would be neither handed on nor ever freed.
    if (m_openStatements > 0)
        throw Error("take: a statement is still open");
    sqlite3_int64 size = 0;
    unsigned char* block = sqlite3_serialize(m_db, "main", &size, SQLITE_SERIALIZE_NOCOPY);
    // Either failure leaves the connection open, so a copy can still be made, and close then deals
    // with the block.
    if (!block || sqlite3_close(m_db) != SQLITE_OK) {
        Image copy = serialize("main");
        close();
        return copy;
    }
    // The connection is already closed and the block now belongs to the Image; with the flag left
    // set, closing a later connection would treat its memory as a held block.
    m_db = nullptr;
    m_heldInOneBlock = false;
    Image image;
    image.m_bytes.reset(block);
    image.m_size = size;
    return image;
}

void Database::deserialize(const char* schema, Image image)
{
    if (!m_db)
        throw Error("deserialize on a closed database");
    const sqlite3_int64 size = image.m_size;
    // SQLite frees the bytes from here on, also when it fails.
    unsigned char* bytes = image.m_bytes.release();
    if (sqlite3_deserialize(m_db, schema, bytes, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK)
        fail(m_db, "deserialize");
}

QString Database::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

Transaction::Transaction(Database& db) : m_db(db)
{
    // Inside an open transaction BEGIN fails and the constructor throws; the destructor then does
    // not run, so the outer transaction is not rolled back.
    m_db.execute("BEGIN");
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            // ROLLBACK throws when SQLite has already ended the transaction by itself, and an
            // exception leaving a destructor would end the program.
            m_db.execute("ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    m_db.execute("COMMIT");
    m_done = true;
}

} // namespace ovira::sql
