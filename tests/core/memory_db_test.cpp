#include "core/store/load_transaction.h"
#include "core/store/memory_db.h"
#include "core/store/memory_schema.h"
#include "core/store/sqlite.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

class MemoryDatabaseTest : public ::testing::Test {
protected:
    MemoryDatabaseTest() : db([this](const QString& reason) { faults << reason; }) {}

    qint64 count(const QString& sql)
    {
        qint64 n = -1;
        db.select(sql, {}, [&n](const sql::Statement& row) { n = row.integer(0); });
        return n;
    }

    QStringList faults;
    MemoryDatabase db;
};

TEST_F(MemoryDatabaseTest, ConnectBuildsEveryTableEmptyWithItsFourIndexes)
{
    ASSERT_TRUE(db.connect());
    for (const auto& table : memorySchema()) {
        EXPECT_EQ(count(u"select count(*) from "_s + table.name), 0) << qPrintable(table.name);
        qint64 columns = 0;
        db.select(u"select count(*) from pragma_table_info(?)"_s, {table.name},
                  [&columns](const sql::Statement& row) { columns = row.integer(0); });
        EXPECT_EQ(columns, static_cast<qint64>(table.columns.size())) << qPrintable(table.name);
    }
    EXPECT_EQ(memorySchema().size(), 21u);
    EXPECT_EQ(findMemoryTable(u"tblAanbevelings"_s)->columns.size(), 150u);
    EXPECT_EQ(memorySchema().back().name, u"tblClients"_s);

    QStringList indexes;
    // The indexes of the graph readings are with their tables in the readings' own schema.
    db.select(u"select name from sqlite_master where type = 'index' "
              "union all select name from readings.sqlite_master where type = 'index' order by name"_s,
              {},
              [&indexes](const sql::Statement& row) { indexes << row.text(0); });
    EXPECT_EQ(indexes, (QStringList{u"index_bogrond"_s, u"index_eto"_s, u"index_gf"_s, u"index_name"_s}));
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}

TEST_F(MemoryDatabaseTest, ReconnectingLeavesAnEmptySchema)
{
    ASSERT_TRUE(db.connect());
    ASSERT_TRUE(db.exec(u"insert into tblURL (OriginalURL, ActualURL) values (?, ?)"_s, {u"a"_s, u"b"_s}));
    db.close();
    // A statement on a closed database connects again first, and says so.
    EXPECT_EQ(count(u"select count(*) from tblURL"_s), 0);
    EXPECT_EQ(faults, QStringList{u"cnmemory was not connected, so connect now"_s});
}

TEST_F(MemoryDatabaseTest, AFailingStatementIsReportedAndTheCallerGoesOn)
{
    ASSERT_TRUE(db.connect());
    EXPECT_FALSE(db.cnMemoryExec(u"selec * frm tblURL"_s));
    // Bound values are not part of the report, only the statement with its placeholders.
    EXPECT_FALSE(db.exec(u"insert into tblNope (a) values (?)"_s, {u"secret"_s}));
    EXPECT_EQ(faults, (QStringList{u"failed: selec * frm tblURL"_s, u"failed: insert into tblNope (a) values (?)"_s}));
    EXPECT_TRUE(db.cnMemoryExec(u"delete from tblURL"_s));
}

TEST_F(MemoryDatabaseTest, ValuesAreStoredAndComparedAsText)
{
    ASSERT_TRUE(db.connect());
    // A value equal to a column name, or holding quotes and separators, stays the text it was.
    const QStringList values{u"land"_s, u"Plaasnaam"_s, u"Block \"7\" north"_s, u"a:b&c"_s, u"' or 1=1 --"_s};
    for (const auto& value : values)
        ASSERT_TRUE(db.exec(u"insert into tblClients (groepnaam, plaasnaam) values (?, ?)"_s, {value, value}));
    for (const auto& value : values) {
        QStringList found;
        db.select(u"select plaasnaam from tblClients where groepnaam = ?"_s, {value},
                  [&found](const sql::Statement& row) { found << row.text(0); });
        EXPECT_EQ(found, QStringList{value});
    }
    // Double-quoted text is an identifier, never a literal: no value can be read as a column.
    EXPECT_FALSE(db.cnMemoryExec(u"select * from tblClients where groepnaam = \"nosuchvalue\""_s));
}

TEST_F(MemoryDatabaseTest, BatchInsertKeepsAllOrNothing)
{
    ASSERT_TRUE(db.connect());
    {
        BatchInsert batch(db, u"tblETo"_s, {u"Groepnaam"_s, u"Land"_s, u"LTEto"_s});
        ASSERT_TRUE(batch.isValid());
        for (int i = 0; i < 100; ++i)
            batch.row({u"g"_s, u"l"_s, i * 0.5});
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(count(u"select count(*) from tblETo"_s), 100);
    EXPECT_EQ(count(u"select sum(LTEto) * 2 from tblETo"_s), 4950);

    {
        // One bad row (too many values) undoes the whole batch.
        BatchInsert batch(db, u"tblETo"_s, {u"Groepnaam"_s, u"Land"_s});
        batch.row({u"g"_s, u"l"_s});
        batch.row({u"g"_s, u"l"_s, u"extra"_s});
        EXPECT_FALSE(batch.commit());
    }
    EXPECT_EQ(count(u"select count(*) from tblETo"_s), 100);
}

TEST_F(MemoryDatabaseTest, BatchInsertTakesOnlyKnownTablesAndColumns)
{
    ASSERT_TRUE(db.connect());
    for (const auto& [table, column] : {std::pair{u"tblAanbevelings"_s, u"rain1_8_value"_s},
                                        std::pair{u"tblAanbevelings"_s, u"land) values (1); drop table tblURL; --"_s},
                                        std::pair{u"tblNothing"_s, u"land"_s}}) {
        BatchInsert batch(db, table, {u"groepnaam"_s, column});
        EXPECT_FALSE(batch.isValid()) << qPrintable(column);
        batch.row({u"x"_s, u"y"_s});
        EXPECT_FALSE(batch.commit());
    }
    EXPECT_EQ(count(u"select count(*) from tblURL"_s), 0);
    EXPECT_EQ(count(u"select count(*) from tblAanbevelings"_s), 0);
    EXPECT_EQ(faults.size(), 3);
}

TEST_F(MemoryDatabaseTest, ALoadThatFailsRollsBackWholeAndItsStatementsStayInert)
{
    ASSERT_TRUE(db.connect());
    {
        LoadTransaction load(db);
        sql::Statement* insert = load.preparedInsert(u"tblComments"_s, {u"Groepnaam"_s, u"Plaasnaam"_s, u"Land"_s});
        ASSERT_TRUE(insert);
        insert->bind(1, std::string_view("G")).bind(2, std::string_view("P")).bind(3, std::string_view("A"));
        load.step(*insert, u"tblComments"_s);
        EXPECT_FALSE(load.preparedInsert(u"tblComments"_s, {u"NoSuchColumn"_s})) << "names outside the schema";
        EXPECT_FALSE(load.ok());
        // A loader still holding its statement after the failure binds and steps on it harmlessly.
        insert->bind(1, std::string_view("G")).bind(2, std::string_view("P")).bind(3, std::string_view("B"));
        load.step(*insert, u"tblComments"_s);
        EXPECT_FALSE(load.commit());
    }
    EXPECT_EQ(count(u"select count(*) from tblComments"_s), 0);
    EXPECT_EQ(faults.size(), 1);
}

// Readings written on a worker's own database are handed over as its own bytes: many pages' worth (past the first
// block and the few pages of cache) comes back whole, the schema they went into still takes more rows, and a second
// hand-over replaces the first.
TEST_F(MemoryDatabaseTest, ReadingsWrittenApartArriveWholeAndStayWritable)
{
    ASSERT_TRUE(db.connect());
    const auto written = [](int rows, double value) {
        MemoryDatabase readings;
        EXPECT_TRUE(readings.connectReadingsOnly());
        BatchInsert insert(readings, u"tblETo"_s, {u"Land"_s, u"DatumTyd"_s, u"LTEto"_s});
        for (int i = 0; i < rows; ++i)
            insert.row({u"field"_s, QString::number(100000 + i), value});
        EXPECT_TRUE(insert.commit());
        return readings.readingsImage();
    };
    ASSERT_TRUE(db.replaceReadings(written(40000, 1.5)));
    EXPECT_EQ(count(u"select count(*) from tblETo where LTEto = 1.5"_s), 40000);
    EXPECT_EQ(count(u"select count(distinct DatumTyd) from tblETo"_s), 40000);
    ASSERT_TRUE(
        db.exec(u"insert into tblETo (Land, DatumTyd, LTEto) select Land, DatumTyd || 'b', 2 from tblETo"_s, {}));
    EXPECT_EQ(count(u"select count(*) from tblETo"_s), 80000);

    ASSERT_TRUE(db.replaceReadings(written(3, 4.0)));
    EXPECT_EQ(count(u"select count(*) from tblETo where LTEto = 4"_s), 3);
    EXPECT_EQ(count(u"select count(*) from tblETo"_s), 3);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}

// A readings database is handed on as the block it was written into; a statement still open on it reads that block,
// so the hand-over waits for it, and nothing of SQLite's memory stays behind once all of it is gone.
TEST(ReadingsHandOverTest, AStatementStillOpenHoldsTheHandOverAndNothingIsKeptForever)
{
    const sqlite3_int64 before = sqlite3_memory_used();
    {
        sql::Database db;
        db.open(u":memory:"_s, sql::Database::Threads::One);
        db.holdInOneBlock();
        db.execute("create table t (v text)");
        {
            sql::Transaction write(db);
            auto insert = db.prepare("insert into t (v) values (?)");
            for (int i = 0; i < 2000; ++i)
                insert.bind(1, QString(200, QChar(u'a' + i % 26))).exec(), insert.reset();
            write.commit();
        }
        {
            sql::Statement open = db.prepare("select count(*) from t");
            EXPECT_THROW(db.takeImage(), sql::Error);
            // The connection is as it was, and its statement reads on.
            EXPECT_TRUE(db.isOpen());
            if (db.isOpen()) {
                ASSERT_TRUE(open.step());
                EXPECT_EQ(open.integer(0), 2000);
            }
        }
        if (!db.isOpen()) {
            EXPECT_EQ(sqlite3_memory_used(), before); // a block left behind shows here
            return;
        }
        sql::Image image = db.takeImage();
        EXPECT_FALSE(db.isOpen());
        EXPECT_GT(image.size(), 400000);

        sql::Database reader;
        reader.open(u":memory:"_s, sql::Database::Threads::One);
        reader.execute("attach ':memory:' as readings");
        reader.deserialize("readings", std::move(image));
        auto count = reader.prepare("select count(*) from readings.t");
        ASSERT_TRUE(count.step());
        EXPECT_EQ(count.integer(0), 2000);
    }
    EXPECT_EQ(sqlite3_memory_used(), before);
}

} // namespace
