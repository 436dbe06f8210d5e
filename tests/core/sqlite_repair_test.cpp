#include "core/update/sqlite_repair.h"
#include "standin/standin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::Reply;

namespace {

TEST(SqliteRepair, OnlyACompleteLibraryOfTheMinimumSizeReplacesTheOneInPlace)
{
    QTemporaryDir folder;
    standin::StandIn service;
    ASSERT_TRUE(service.start());
    const HttpClient client(service.rootUrl());
    const QString library = QDir(folder.path()).filePath(u"sqlite3.dll"_s);
    const QString path = u"/hydrovale/sqlite3.dll"_s;

    EXPECT_TRUE(sqliteLibraryNeedsRepair(folder.path())); // missing
    QFile broken(library);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(kSqliteLibraryMinimumSize - 1, 'o'));
    broken.close();
    EXPECT_TRUE(sqliteLibraryNeedsRepair(folder.path()));

    struct Case {
        const char* name;
        Fault fault;
        qint64 size;
        bool repaired;
    };
    // All cases share one file on disk, so the successful one must stay last: after it the file
    // begins with 'n' and is large enough, and a failing case would no longer find its 'o'.
    const Case cases[] = {
        {"one byte short", {}, kSqliteLibraryMinimumSize - 1, false},
        {"connection drops", {Fault::Refuse, -1, 0}, kSqliteLibraryMinimumSize, false},
        {"error page", {Fault::Http500, -1, 0}, kSqliteLibraryMinimumSize, false},
        {"complete", {}, kSqliteLibraryMinimumSize, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray body(c.size, 'n');
        service.answer(path, [body](const auto&) { return Reply{200, body}; });
        service.setFault(path, c.fault);
        EXPECT_EQ(RepairSqliteLibrary(client, folder.path()), c.repaired);
        QFile file(library);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(1), c.repaired ? "n" : "o");
        EXPECT_EQ(sqliteLibraryNeedsRepair(folder.path()), !c.repaired);
    }

    const auto received = service.journalFor(path);
    ASSERT_FALSE(received.isEmpty());
    // Text that is no number becomes 0 in toInt and so fails the range below.
    const int rand = received.last().value(u"rand"_s).toInt();
    EXPECT_TRUE(rand >= 100 && rand <= 999998) << rand;
}

} // namespace
