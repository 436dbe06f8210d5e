/*
 * Checks the scripts that delete, edit, reload and scan readings, and the generator of a day's raw
 * readings. The first test runs a table of form posts, good and bad, against one field of the demo
 * user and compares the start of each reply. The second calls rawReadingsOfDay directly and checks
 * its line count, its layout and that it repeats itself. Both rely on SetUp having picked the
 * field.
 */
#include "standin/reading_repair_scripts.h"
#include "tests/standin/standin_fixture.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

class ReadingRepairScriptsTest : public StandInTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp would only leave that method, so it is checked
        // here before the sample data is read.
        ASSERT_NO_FATAL_FAILURE(StandInTest::SetUp());
        const SampleData& data = service.sampleData();
        // The demo user must own a farm with at least one field: value(0) of an empty list gives a
        // null pointer.
        f = &data.farmsOf(data.user(u"demo"_s)->ownFarms).value(0)->fields.first();
    }
    // Not owned: points into the service's sample data, so it holds only as long as that list is
    // left as it is.
    const Field* f = nullptr;
};

TEST_F(ReadingRepairScriptsTest, ScriptsAnswerGoodPostsAndRefuseBadOnes)
{
    // good lies before later, so the backwards range is the same two times swapped. They carry no
    // seconds; the edit cases append ":00".
    const QString us = u"demo"_s, good = u"2025/03/01 10:00"_s, later = u"2025/03/02 08:30"_s;
    const QString probe = f->probes.first();
    // Most bad posts are a good one with a single thing changed, so the reply can be tied to it:
    // the wrong password alters only pw, and the unknown cell sends m7 where the good edit sends
    // t4. The probe P0 doesn't fit the pattern of P and five digits that the sample data's probes
    // follow, so it can't belong to the farm.
    struct Case {
        const char* what;
        std::string path;
        Fields fields;
        QByteArray reply; // the reply starts with this
    } cases[] = {
        {"delete up to", "/actcode/apps/deleteLesings.php",
         {{u"us"_s, us}, {u"pw"_s, us}, {u"groepnaam"_s, f->groepnaam}, {u"plaasnaam"_s, f->plaasnaam},
          {u"land"_s, f->land}, {u"deinde"_s, good}}, "sukses"},
        {"range", "/actcode/apps/deleteLesings.php",
         {{u"us"_s, us}, {u"pw"_s, us}, {u"groepnaam"_s, f->groepnaam}, {u"plaasnaam"_s, f->plaasnaam},
          {u"land"_s, f->land}, {u"dbegin"_s, good}, {u"deinde"_s, later}}, "sukses"},
        {"range backwards", "/actcode/apps/deleteLesings.php",
         {{u"us"_s, us}, {u"pw"_s, us}, {u"groepnaam"_s, f->groepnaam}, {u"plaasnaam"_s, f->plaasnaam},
          {u"land"_s, f->land}, {u"dbegin"_s, later}, {u"deinde"_s, good}}, "Problem"},
        {"wrong password", "/actcode/apps/deleteLesings.php",
         {{u"us"_s, us}, {u"pw"_s, u"x"_s}, {u"groepnaam"_s, f->groepnaam}, {u"plaasnaam"_s, f->plaasnaam},
          {u"land"_s, f->land}, {u"deinde"_s, good}}, "Denied"},
        {"a viewer", "/actcode/apps/deleteLesings.php",
         {{u"us"_s, u"viewer"_s}, {u"pw"_s, u"viewer"_s}, {u"groepnaam"_s, f->groepnaam},
          {u"plaasnaam"_s, f->plaasnaam}, {u"land"_s, f->land}, {u"deinde"_s, good}}, "Denied"},
        {"edit", "/actcode/apps/fixreadings.php",
         {{u"username"_s, us}, {u"password"_s, us}, {u"groepnaam"_s, f->groepnaam}, {u"plaasnaam"_s, f->plaasnaam},
          {u"pr"_s, probe}, {u"dte"_s, good + u":00"_s}, {u"edit"_s, u"1"_s}, {u"field"_s, u"t4"_s},
          {u"val"_s, u"17.5"_s}}, "sukses"},
        {"edit of an unknown cell", "/actcode/apps/fixreadings.php",
         {{u"username"_s, us}, {u"password"_s, us}, {u"groepnaam"_s, f->groepnaam}, {u"plaasnaam"_s, f->plaasnaam},
          {u"pr"_s, probe}, {u"dte"_s, good + u":00"_s}, {u"edit"_s, u"1"_s}, {u"field"_s, u"m7"_s},
          {u"val"_s, u"17.5"_s}}, "Problem"},
        {"another farm's probe", "/actcode/apps/fixreadings.php",
         {{u"username"_s, us}, {u"password"_s, us}, {u"groepnaam"_s, f->groepnaam}, {u"plaasnaam"_s, f->plaasnaam},
          {u"pr"_s, u"P0"_s}, {u"reload"_s, u"1"_s}}, "Denied"},
        {"reload a probe", "/actcode/apps/fixreadings.php",
         {{u"username"_s, us}, {u"password"_s, us}, {u"groepnaam"_s, f->groepnaam}, {u"plaasnaam"_s, f->plaasnaam},
          {u"pr"_s, probe}, {u"reload"_s, u"1"_s}}, "Reloaded "},
        {"fetch again", "/actcode/apps/fixreadings.php",
         {{u"username"_s, us}, {u"password"_s, us}, {u"groepnaam"_s, f->groepnaam}, {u"plaasnaam"_s, f->plaasnaam},
          {u"land"_s, f->land}, {u"reload"_s, u"1"_s}, {u"startat"_s, u"2025/03/01"_s}}, "sukses"},
        {"spikes", "/actcode/crons/detectSpikes.php",
         {{u"us"_s, us}, {u"pw"_s, us}, {u"groepnaam"_s, f->groepnaam}, {u"plaasnaam"_s, f->plaasnaam},
          {u"probeno"_s, probe}}, ""},
    };
    // The cases run in table order against the same service, and the trace puts the case's name
    // into a failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = postForm(c.path, c.fields);
        // Fatal, since the body is read next; a failed post therefore also ends the cases after
        // it.
        ASSERT_TRUE(result);
        EXPECT_TRUE(QByteArray::fromStdString(result->body).startsWith(c.reply)) << result->body;
    }
}

TEST_F(ReadingRepairScriptsTest, ADaysListHasFifteenFieldsALineAndEndsInALineFeed)
{
    const SampleData& data = service.sampleData();
    const QString probe = f->probes.first();
    // A day in the past, so that it is a full one.
    const QByteArray day = rawReadingsOfDay(data, probe, QDate::currentDate().addDays(-3));
    ASSERT_TRUE(day.endsWith('\n'));
    // The last line feed is taken off first, or the split would give an empty part at the end and
    // one line too many.
    const QList<QByteArray> lines = day.chopped(1).split('\n');
    // A reading every ten minutes: 24 hours times 6 is 144.
    ASSERT_EQ(lines.size(), 144);
    for (const QByteArray& line : {lines.first(), lines.last()})
        EXPECT_EQ(line.split(',').size(), 15) << line.toStdString();
    // The first reading of a day is at midnight, and its time is written with seconds.
    const QByteArray first = QDate::currentDate().addDays(-3).toString(u"yyyy/MM/dd"_s).toUtf8() + " 00:00:00,";
    EXPECT_TRUE(lines.first().startsWith(first));
    // A day still to come and one 500 days back both give an empty list rather than an error.
    EXPECT_TRUE(rawReadingsOfDay(data, probe, QDate::currentDate().addDays(1)).isEmpty());
    EXPECT_TRUE(rawReadingsOfDay(data, probe, QDate::currentDate().addDays(-500)).isEmpty());
    // A second call for the same probe and day gives the same bytes, so the readings may not
    // change from call to call.
    EXPECT_EQ(day, rawReadingsOfDay(data, probe, QDate::currentDate().addDays(-3)));
}

} // namespace
} // namespace ovira::standin::test
