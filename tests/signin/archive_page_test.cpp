/*
 * Drives the page that queues season archives against the fixture's test service, and checks both
 * what the user sees and what was sent. Each test fills the page's edits or calls its click
 * handlers, lets the pool's requests finish, then compares the list rows, the message boxes and
 * the service's journal. An accepted addition makes three requests in a fixed order: the post, the
 * job's GET, and a second post to the first path that reads the queue back. The posts carry the
 * user and farm of the shared sign-in state, so SetUp fills that before a test acts.
 */
#include "core/session/sign_in_state.h"
#include "signin/archive_page.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/cell_rows_list.h"
#include "ui/wait/tfrm_wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;

namespace {

const QString kArchive = u"/actcode/apps/archiveField.php"_s;
const QString kJob = u"/actcode/apps/cronjobs/seisoenBackups.php"_s;

class ArchivePageTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        // A fatal assertion inside startServices leaves only that function, so SetUp has to look
        // for it and stop before it uses services.
        ASSERT_FALSE(HasFatalFailure());
        SignInState& state = services->signIn();
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        state.sCurrentGroep = farm().groepnaam;
        state.sCurrentPlaas = farm().plaasnaam;
        page = new CreateArchivePage(mainWindow.get());
        page->setServices(services.get());
        // Half a second keeps the stalled case short: the page gives up on the reply and reports
        // the error itself.
        page->httpOptions.responseTimeoutMs = 500;
        mainWindow->show();
    }

    void TearDown() override
    {
        // Boxes are closed first, then the service stops, and the pool is emptied before shutdown,
        // so that no request is still running when the services go down.
        for (QMessageBox* box : messageBoxes())
            box->done(QMessageBox::Ok);
        service.stop();
        test::finishRequests(pool);
        services->shutdown();
    }

    const standin::Farm& farm() const { return service.sampleData().farms.first(); }

    // Returns its own list, so a caller can close boxes while looping over it. A closed box may
    // still exist as a widget, hence the visibility test.
    static QList<QMessageBox*> messageBoxes()
    {
        QList<QMessageBox*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                boxes << box;
        return boxes;
    }
    static QStringList messages()
    {
        QStringList texts;
        for (QMessageBox* box : messageBoxes())
            texts << box->text();
        return texts;
    }
    static bool waitWindowShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmWait*>(w) && w->isVisible())
                return true;
        return false;
    }

    // The list as the user reads it: lines and headings as text, a row's cells joined by "|".
    QStringList shownQueue() const
    {
        QStringList shown;
        CellRowsList* list = page->lbArchiveQueue;
        for (int row = 0; row < list->rowCount(); ++row) {
            // Only a Row is read by cells; the other kinds give one text. Cells a, b and c become
            // a|b|c.
            if (list->kindOf(row) != CellRowsList::Kind::Row) {
                shown << list->textOf(row);
                continue;
            }
            QStringList cells;
            for (const RowCell& cell : list->cellsOf(row))
                cells << cell.text;
            shown << cells.join(u'|');
        }
        return shown;
    }

    // Additions and queue reads both post to kArchive, so the path alone cannot tell them apart.
    // The ?lys ending is added here when the form has that field; it is not part of the requested
    // path.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const standin::JournalEntry& entry : service.journal())
            paths << entry.method + u' ' + entry.path + (entry.hasField(u"lys"_s) ? u"?lys"_s : u""_s);
        return paths;
    }

    // The main window is its Qt parent and deletes it.
    CreateArchivePage* page = nullptr;
};

TEST_F(ArchivePageTest, ReloadListsTheQueueUnderItsStatusHeadings)
{
    page->btnLoadArchiveQueueClick();
    // The click returns before the reply is handled, so only the placeholder line is there yet.
    EXPECT_EQ(shownQueue(), QStringList{u"Getting updated list"_s});
    ASSERT_TRUE(test::finishRequests(pool));
    const QStringList shown = shownQueue();
    // One heading with two rows, then a second heading with one line below it: 1 + 2 + 1 + 1 = 5.
    // The exact count also proves that the placeholder was replaced.
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[0], u"Status: Archived"_s);
    EXPECT_EQ(shown[1], u"2026/11/01|demo|"_s + farm().groepnaam + u'|' + farm().plaasnaam + u'|' +
                            farm().fields[0].land + u"|2023/2024|Full season; probes moved in June"_s);
    EXPECT_TRUE(shown[2].contains(u"|\"Late\" 2022/2023|"_s)) << shown[2].toStdString();
    EXPECT_EQ(shown[3], u"Status: In progress"_s);
    std::vector<int> widths;
    // Row 0 is a heading, so row 1 is the first with cells; its seven widths match the seven parts
    // of shown[1].
    for (const RowCell& cell : page->lbArchiveQueue->cellsOf(1))
        widths.push_back(cell.width);
    EXPECT_EQ(widths, (std::vector<int>{100, 100, 120, 120, 150, 150, 160}));

    service.setFault(kArchive, Fault{Fault::Http500});
    page->btnLoadArchiveQueueClick();
    ASSERT_TRUE(test::finishRequests(pool));
    // A failed read drops the five lines of the earlier reply, so an old queue is not left on
    // screen as if it were current.
    EXPECT_EQ(shownQueue(),
              (QStringList{u"Getting updated list"_s, u"Unable to get updated queue from server at the moment."_s}));
}

TEST_F(ArchivePageTest, AnAdditionIsPostedOnceThenTheJobRunsAndTheQueueIsReadAgain)
{
    page->openForField(farm().fields[4].land);
    // Opened for a field, the queue list explains the queue before anything is asked.
    EXPECT_EQ(shownQueue(), (QStringList{u"Archives is created in a queue system."_s,
                                         u"When the server is busy creating another "_s,
                                         u"archive your request will be placed "_s,
                                         u"in a queue and processed as soon as possible."_s}));
    page->edtArchiveSeisoen->setText(u"  2025 early "_s);
    page->edtArchiveComment->setText(u"wet & cold, \"late\""_s);
    page->cbArchiveAndReport->setChecked(true);
    page->btnQueueArchive->click();
    // Checked straight after the click: both buttons are locked, so neither a second addition nor
    // a reload can start from them meanwhile.
    EXPECT_FALSE(page->btnQueueArchive->isEnabled());
    EXPECT_FALSE(page->btnLoadArchiveQueue->isEnabled());
    EXPECT_TRUE(waitWindowShown());
    ASSERT_TRUE(test::finishRequests(pool));

    EXPECT_EQ(requestedPaths(),
              (QStringList{u"POST "_s + kArchive, u"GET "_s + kJob, u"POST "_s + kArchive + u"?lys"_s}));
    const standin::JournalEntry added = service.journalFor(kArchive).first();
    // The comparison is strict on order and count, so an added, missing or moved field fails here.
    // The season must arrive without its outer spaces, while the ampersand and quotes of the
    // comment must survive form encoding.
    EXPECT_EQ(added.fields, (QList<QPair<QString, QString>>{{u"username"_s, u"demo"_s},
                                                            {u"password"_s, u"demo"_s},
                                                            {u"groepnaam"_s, farm().groepnaam},
                                                            {u"plaasnaam"_s, farm().plaasnaam},
                                                            {u"land"_s, farm().fields[4].land},
                                                            {u"seisoen"_s, u"2025 early"_s},
                                                            {u"comment"_s, u"wet & cold, \"late\""_s},
                                                            {u"reportalso"_s, u"1"_s}}));
    const QStringList shown = shownQueue();
    // Guards the index below, which would be negative with fewer than two lines.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[shown.size() - 2], u"Status: Queued"_s);
    // The queue's lines are cut at every comma: the comment shows up to its first one.
    EXPECT_TRUE(shown.last().endsWith(farm().fields[4].land + u"|2025 early|wet & cold"_s))
        << shown.last().toStdString();
    EXPECT_TRUE(page->btnQueueArchive->isEnabled());
    EXPECT_TRUE(page->btnLoadArchiveQueue->isEnabled());
    EXPECT_FALSE(waitWindowShown());
    EXPECT_TRUE(messages().isEmpty());
}

// A stalled addition may have reached the service: it is never sent again. A refusal was answered, so the
// service's job still runs, but the queue is not read.
TEST_F(ArchivePageTest, AFailedOrRefusedAdditionIsSentOnceAndGivesItsButtonsBack)
{
    const struct {
        const char* name;
        QString land;
        bool stall;
        QStringList paths;
        QStringList lines;
    } cases[] = {
        {"stalled",
         farm().fields[2].land,
         true,
         {u"POST "_s + kArchive},
         {u"Adding to queue"_s, u"Error adding to queue. Check connection and try again"_s}},
        {"refused", u"No such field"_s, false, {u"POST "_s + kArchive, u"GET "_s + kJob}, {u"Adding to queue"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal is emptied so that the paths compared are this case's own, and the faults so
        // that the stall does not carry over into the refused case.
        service.clearJournal();
        service.clearFaults();
        if (c.stall)
            service.setFault(kArchive, Fault{Fault::Stall, -1, 3000});
        page->openForField(c.land);
        page->edtArchiveSeisoen->setText(u"2025"_s);
        page->btnQueueArchive->click();
        // The button comes back once the page has dealt with the addition. Whatever is still in
        // the pool is then waited for, so the journal is complete when it is compared.
        ASSERT_TRUE(test::processEventsUntil([this] { return page->btnQueueArchive->isEnabled(); }));
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(requestedPaths(), c.paths);
        // Both cases end in the same message box, but only the stalled one adds an error line to
        // the list.
        EXPECT_EQ(shownQueue(), c.lines);
        EXPECT_EQ(messages(), QStringList{u"There was a problem doing the archive. Try changing the season or "
                                          u"comment and try again"_s});
        EXPECT_FALSE(waitWindowShown());
        // A box left open would be counted among the next case's messages.
        for (QMessageBox* box : messageBoxes())
            box->done(QMessageBox::Ok);
    }
}

TEST_F(ArchivePageTest, AMissingFieldOrSeasonIsSaidAndNothingIsSent)
{
    // Each case lacks just one thing, so the message shows which check stopped it. A season of
    // three spaces counts as missing.
    const struct {
        QString land;
        QString season;
        QString message;
    } cases[] = {{QString(), u"2025"_s, u"No field chosen."_s}, {u"Land"_s, u"   "_s, u"Name required for season."_s}};
    for (const auto& c : cases) {
        page->edtArchiveLand->setText(c.land);
        page->edtArchiveSeisoen->setText(c.season);
        page->btnQueueArchive->click();
        EXPECT_EQ(messages(), QStringList{c.message});
        for (QMessageBox* box : messageBoxes())
            box->done(QMessageBox::Ok);
    }
    // A request sent by mistake could still be under way; waiting first gives the empty journal
    // its meaning.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(service.journal().isEmpty());
    EXPECT_TRUE(page->btnQueueArchive->isEnabled());
}

} // namespace
