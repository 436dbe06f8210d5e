#include "graphs/fix_readings_grid.h"
#include "standin/reading_repair_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kFixReadingsGridFix = u"/actcode/apps/fixreadings.php"_s;

using test::closeMessages;
using test::shownMessage;

// Holds the grid and the probe it is opened on. The field pointer leads into the service's sample
// data and is not owned here.
class FixReadingsGridTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startServices());
        const standin::SampleData& data = service.sampleData();
        const standin::Farm* farm = data.farmsOf(data.user(u"demo"_s)->ownFarms).value(0);
        // The list's value(0) gives null when the user has no farm, so this stops the set-up
        // before the pointer is used.
        ASSERT_TRUE(farm);
        f = &farm->fields.first();
        SignInState& state = services->signIn();
        state.sCurrentUser = state.sCurrentPassword = u"demo"_s;
        state.sCurrentGroep = f->groepnaam;
        state.sCurrentPlaas = f->plaasnaam;
        state.sCurrentLand = f->land;
        grid = std::make_unique<FixReadingsGrid>(*services, mainWindow.get());
        grid->resize(1100, 600);
        grid->show();
        grid->setProbes(f->probes);
        probe = f->probes.first();
    }

    void TearDown() override
    {
        closeMessages();
        // Outstanding requests are finished while the grid still exists, so that none of their
        // replies is left to arrive after it is gone.
        test::finishRequests(pool);
        grid.reset();
    }

    // The assertion only leaves this helper, so callers wrap it to end the test when the list does
    // not load in time.
    void waitForList() { ASSERT_TRUE(test::processEventsUntil([&] { return !grid->listLoading(); })); }

    // Opens yesterday's readings (a whole day of them).
    void openYesterday()
    {
        // Opens on today first; the button then steps one day back. Today's list grows with the
        // clock, while yesterday's is complete and has a fixed length.
        grid->FixReadingsOfProbe(services->signIn().stamp(), probe);
        grid->SpeedButton3Click();
        ASSERT_NO_FATAL_FAILURE(waitForList());
        // The list being ready does not mean that today's request has ended as well. Clearing the
        // journal before it has could leave a late entry in a test's counts.
        ASSERT_TRUE(test::finishRequests(pool));
        service.clearJournal();
    }

    QList<standin::JournalEntry> edits() const
    {
        QList<standin::JournalEntry> out;
        // Picks the edits out of everything sent to the shared script by their edit field; they
        // stay in the order they were sent.
        for (const standin::JournalEntry& e : service.journalFor(kFixReadingsGridFix))
            if (e.value(u"edit"_s) == u"1"_s)
                out << e;
        return out;
    }

    const standin::Field* f = nullptr;
    QString probe;
    std::unique_ptr<FixReadingsGrid> grid;
};

TEST_F(FixReadingsGridTest, RefreshListsTheDaysReadingsUnderTheHeaderAndSendsNothingElse)
{
    grid->FixReadingsOfProbe(services->signIn().stamp(), probe);
    EXPECT_EQ(grid->dteFixReadings->date(), QDate::currentDate());
    ASSERT_NO_FATAL_FAILURE(waitForList());
    // Today's list has finished loading by now, so the two requests cannot overlap and posts[1] is
    // certain to be yesterday's.
    grid->SpeedButton3Click();
    // Read before any events run, so the reply cannot have replaced the line yet.
    EXPECT_EQ(grid->lineText(0), u"Loading..."_s);
    ASSERT_NO_FATAL_FAILURE(waitForList());
    ASSERT_TRUE(test::finishRequests(pool));

    const QDate yesterday = QDate::currentDate().addDays(-1);
    const auto posts = service.journalFor(kFixReadingsGridFix);
    ASSERT_EQ(posts.size(), 2); // today's, then yesterday's: filling the cells posts nothing
    EXPECT_EQ(posts[1].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                  u"pr"_s, u"dte"_s, u"list"_s, u"id"_s}));
    EXPECT_EQ(posts[1].value(u"pr"_s), probe);
    EXPECT_EQ(posts[1].value(u"dte"_s), yesterday.toString(u"yyyy/MM/dd"_s));
    EXPECT_EQ(posts[1].value(u"list"_s), u"1"_s);

    const QStringList lines = QString::fromUtf8(standin::rawReadingsOfDay(service.sampleData(), probe, yesterday))
                                  .split(u'\n', Qt::SkipEmptyParts);
    // A full day at one reading every ten minutes: 24 times 6 is 144.
    ASSERT_EQ(lines.size(), 144);
    EXPECT_EQ(grid->readingRows(), 144);
    EXPECT_EQ(grid->shownProbe(), probe);
    EXPECT_FALSE(grid->ListBox9->horizontalHeader()->isHidden());
    EXPECT_EQ(grid->ListBox9->horizontalHeaderItem(1)->text(), u"Moist 1"_s);
    EXPECT_EQ(grid->ListBox9->horizontalHeaderItem(14)->text(), u"Tips 2"_s);
    // The first and last rows are compared in all 15 columns. Column 0 is the time, so moisture n
    // sits in column n, and the tips come last, in 13 and 14.
    for (int row : {0, 143}) {
        const QStringList fields = lines[row].split(u',');
        for (int column = 0; column < 15; ++column)
            EXPECT_EQ(grid->cell(row, column)->text(), fields[column]) << row << "," << column;
    }
    EXPECT_EQ(grid->cell(0, 3)->toolTip(), u"Moisture 3 %"_s);
    // The time stays closed to editing because it is what an edit sends to say which reading it
    // belongs to.
    EXPECT_FALSE(grid->cell(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->cell(0, 14)->flags() & Qt::ItemIsEditable);
}

TEST_F(FixReadingsGridTest, DaysWithoutReadingsSayWhyAndTomorrowAsksNothing)
{
    // For tomorrow the grid answers by itself: no request, and the header is hidden. A day long
    // past has to be asked for, so it costs one request and keeps the header above the message.
    struct Case {
        const char* what;
        int daysFromToday;
        QString line;
        int posts;
        bool header;
    } cases[] = {
        {"tomorrow", 1, u"Trying to get ahead of ourself?"_s, 0, false},
        {"before the season", -500, u"No readings found. Please check date and probe number"_s, 1, true},
    };
    grid->FixReadingsOfProbe(services->signIn().stamp(), probe);
    ASSERT_NO_FATAL_FAILURE(waitForList());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearJournal();
        grid->dteFixReadings->setDate(QDate::currentDate().addDays(c.daysFromToday));
        grid->btnLoadReadingstoFixClick();
        ASSERT_NO_FATAL_FAILURE(waitForList());
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(service.journalFor(kFixReadingsGridFix).size(), c.posts);
        // The message takes up a row of the table, so the table has 1 row while the number of
        // readings is 0.
        EXPECT_EQ(grid->ListBox9->rowCount(), 1);
        EXPECT_EQ(grid->lineText(0), c.line);
        EXPECT_EQ(grid->readingRows(), 0);
        EXPECT_EQ(!grid->ListBox9->horizontalHeader()->isHidden(), c.header);
    }
    // The arrow forward from today is tomorrow too.
    grid->dteFixReadings->setDate(QDate::currentDate());
    service.clearJournal();
    grid->SpeedButton6Click();
    // No wait is needed here, as the line is set without asking the service.
    EXPECT_EQ(grid->lineText(0), u"Trying to get ahead of ourself?"_s);
    EXPECT_TRUE(service.journalFor(kFixReadingsGridFix).isEmpty());
}

TEST_F(FixReadingsGridTest, TwoLinesGiveTwoRowsAndAShortLineLeavesItsMissingCellsClosed)
{
    // Answers every request with the same two lines. The second has only three values, so columns
    // 0 to 2 are filled and columns 3 to 14 must stay empty and closed. The line break at the end
    // must not count as a third row.
    service.answer(kFixReadingsGridFix, [](const standin::JournalEntry&) {
        return standin::Reply{200, "2025/03/01 10:00:00,21.5,22,23,24,25,26,18,17.5,17,16,15,14,0,1\n"
                                   "2025/03/01 10:10:00,21.4,22\n"};
    });
    grid->FixReadingsOfProbe(services->signIn().stamp(), probe);
    ASSERT_NO_FATAL_FAILURE(waitForList());
    EXPECT_EQ(grid->ListBox9->rowCount(), 2);
    EXPECT_EQ(grid->readingRows(), 2);
    EXPECT_EQ(grid->cell(0, 14)->text(), u"1"_s);
    EXPECT_EQ(grid->cell(1, 0)->text(), u"2025/03/01 10:10:00"_s);
    EXPECT_EQ(grid->cell(1, 2)->text(), u"22"_s);
    EXPECT_TRUE(grid->cell(1, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->cell(1, 3)->text().isEmpty());
    EXPECT_FALSE(grid->cell(1, 3)->flags() & Qt::ItemIsEditable);
}

TEST_F(FixReadingsGridTest, AChangedCellIsPostedOnceWhenLeftAndAFailedOneStaysUnsavedUntilSent)
{
    ASSERT_NO_FATAL_FAILURE(openYesterday());
    const QString time = grid->cell(5, 0)->text();

    // Leaving a cell unchanged sends nothing.
    grid->cell(5, 3)->setText(grid->cell(5, 3)->text());
    grid->cell(5, 3)->setText(u"23.5"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    auto posted = edits();
    // One entry for two calls of setText, since the first one put back the text that was already
    // there.
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                   u"pr"_s, u"dte"_s, u"edit"_s, u"field"_s, u"val"_s, u"id"_s}));
    EXPECT_EQ(posted[0].value(u"pr"_s), probe);
    // An edit sends the full time of its row in dte, where a list request sends only the day.
    EXPECT_EQ(posted[0].value(u"dte"_s), time);
    // The field name follows from the column: column 3 is m3, and column 14, used further down, is
    // tips2.
    EXPECT_EQ(posted[0].value(u"field"_s), u"m3"_s);
    EXPECT_EQ(posted[0].value(u"val"_s), u"23.5"_s);
    EXPECT_FALSE(FixReadingsGrid::isUnsaved(grid->cell(5, 3)));
    EXPECT_EQ(shownMessage(), nullptr);

    // Lost: it says so, and the cell stays marked until a later change of it arrives.
    service.setFault(kFixReadingsGridFix, standin::Fault{standin::Fault::Refuse});
    grid->cell(7, 14)->setText(u"3"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    // Falls back to an empty text when no message is open, so a missing message fails the
    // comparison instead of dereferencing null.
    EXPECT_EQ(shownMessage() ? shownMessage()->text() : QString(), u"Problem with connection"_s);
    closeMessages();
    EXPECT_TRUE(FixReadingsGrid::isUnsaved(grid->cell(7, 14)));
    EXPECT_EQ(grid->cell(7, 14)->text(), u"3"_s);
    service.clearFaults();
    grid->cell(7, 14)->setText(u"2"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    posted = edits();
    // Three in all: 23.5, the lost 3, which the journal records although it was refused, and the 2
    // that got through.
    ASSERT_EQ(posted.size(), 3);
    EXPECT_EQ(posted[2].value(u"field"_s), u"tips2"_s);
    EXPECT_EQ(posted[2].value(u"val"_s), u"2"_s);
    EXPECT_FALSE(FixReadingsGrid::isUnsaved(grid->cell(7, 14)));
}

TEST_F(FixReadingsGridTest, ReloadingAProbeAsksFirstThenShowsItsLinesTheReplyAndTheDonePicture)
{
    ASSERT_NO_FATAL_FAILURE(openYesterday());
    grid->SpeedButton7Click();
    // The click returns while the question is still open, so the test has to run events until the
    // message shows.
    ASSERT_TRUE(test::processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(shownMessage()->text(),
              u"This will delete all readings for the probe and reload them. Are you sure you want to do this?"_s);
    shownMessage()->button(QMessageBox::No)->click();
    ASSERT_TRUE(test::finishRequests(pool));
    // The whole journal is checked, not just this script's entries: after a No, nothing at all may
    // be sent and the list stays as it was.
    EXPECT_TRUE(service.journal().isEmpty());
    EXPECT_EQ(grid->readingRows(), 144);

    grid->SpeedButton7Click();
    ASSERT_TRUE(test::processEventsUntil([] { return shownMessage() != nullptr; }));
    shownMessage()->button(QMessageBox::Yes)->click();
    // In flight, the button cannot send it again.
    EXPECT_FALSE(grid->SpeedButton7->isEnabled());
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(grid->SpeedButton7->isEnabled());

    const auto posts = service.journalFor(kFixReadingsGridFix);
    // The journal was not cleared in between, so a single entry also shows that the No sent
    // nothing.
    ASSERT_EQ(posts.size(), 1);
    // There is no dte among the fields, because a reload covers the whole probe and not the day on
    // show.
    EXPECT_EQ(posts[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                  u"pr"_s, u"reload"_s, u"id"_s}));
    EXPECT_EQ(posts[0].value(u"pr"_s), probe);
    // Rows 0 to 3 are the grid's own lines, row 4 the service's reply and row 5 the picture.
    ASSERT_EQ(grid->ListBox9->rowCount(), 6);
    // Only the group and farm are put in capitals; the probe keeps its spelling.
    EXPECT_EQ(grid->lineText(0), u"Reloading all readings for "_s + probe + u" since 2016/01/01 into "_s +
                                     (f->groepnaam + u" - "_s + f->plaasnaam).toUpper());
    EXPECT_EQ(grid->lineText(3), u"This should only take a second to complete..."_s);
    EXPECT_TRUE(grid->lineText(4).startsWith(u"Reloaded "_s)) << grid->lineText(4).toStdString();
    EXPECT_EQ(grid->ListBox9->rowHeight(5), 300);
    // The cast gives null both for an empty cell and for a widget of another kind, and the next
    // check catches either.
    auto* done = qobject_cast<QLabel*>(grid->ListBox9->cellWidget(5, 0));
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->pixmap().isNull());
}

} // namespace
} // namespace ovira
