#pragma once

#include <QString>
#include <QVariant>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace ovira::sql {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A bound value: text, a number, or NULL (an invalid QVariant).
using Value = QVariant;

class Database;

// One prepared statement. Every value is bound, never pasted into the text.
class Statement {
public:
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const QString& value);
    Statement& bind(int index, std::string_view utf8);
    // Binds the text without copying it: it must stay as it is until the statement has run with it and the
    // parameter is bound again (or the statement is gone).
    Statement& bindKept(int index, std::string_view utf8);
    Statement& bind(int index, double value);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, int value) { return bind(index, static_cast<qint64>(value)); }
    Statement& bindNull(int index);
    Statement& bind(int index, const Value& value);
    Statement& bindAll(std::initializer_list<Value> values);

    // Steps once: true while a row is there.
    bool step();
    // Runs to completion, for statements without rows.
    void exec();
    void reset();
    // Ready for the next row with the values of this one still bound: for a caller that binds every value
    // of every row, where clearing them first would only cost time.
    void rewind();

    int columnCount() const;
    QString text(int column) const;
    // The column's text as stored, valid until the next step; empty for NULL.
    std::string_view utf8(int column) const;
    std::optional<double> real(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;

private:
    Database* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// The bytes of a whole database, as a database file holds them; SQLite's allocator owns them.
class Image {
public:
    Image() = default;
    bool isEmpty() const { return !m_bytes; }
    qint64 size() const { return m_size; }

private:
    friend class Database;
    struct Free {
        void operator()(unsigned char* bytes) const;
    };
    std::unique_ptr<unsigned char, Free> m_bytes;
    qint64 m_size = 0;
};

// One SQLite connection. Double-quoted text is never taken as a literal, so a value can never turn
// into a column name.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // ":memory:" for a memory database. Throws Error when the file cannot be opened.
    // A connection used on one thread only needs no lock of its own around every call.
    enum class Threads { Shared, One };
    void open(const QString& path, Threads threads = Threads::Shared);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Runs statements without values (schema, transactions).
    void execute(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(*this, sql); }
    qint64 changes() const;
    // Rows inserted, changed or deleted since the database was opened: a reader tells by it whether anything was
    // written since it last looked.
    qint64 totalChanges() const;

    // A copy of one schema ("main" or an attached one) as an image; throws Error.
    Image serialize(const char* schema = "main");
    // Keeps the main schema, empty now, in one block of SQLite's memory that grows as it is written, so that
    // takeImage can hand its bytes on without copying them. Throws Error.
    void holdInOneBlock();
    // The main schema's bytes as an image, and the connection closed. Taken whole when held in one block, a copy
    // otherwise. A statement still open reads the block, so then nothing is taken and the connection stays as it
    // is. Throws Error.
    Image takeImage();
    // Puts the image in place of everything an attached schema holds, in one step that frees what it held; the
    // schema keeps the image and may grow it. Not inside a transaction. Throws Error (the image is freed).
    void deserialize(const char* schema, Image image);
    QString lastError() const;

    sqlite3* handle() const { return m_db; }

private:
    friend class Statement;
    sqlite3* m_db = nullptr;
    bool m_heldInOneBlock = false; // the block is then the connection's to free, not SQLite's
    std::atomic<int> m_openStatements{0};
};

// Commits when committed explicitly; rolls back when left any other way.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace ovira::sql
