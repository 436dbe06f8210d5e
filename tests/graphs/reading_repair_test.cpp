/*
 * Drives the repair actions of a graphs page against the test service and checks what is posted,
 * shown and loaded again. SetUp opens a field, sets a known view and empties the service's
 * journal, so what a test finds there is its own doing. A test then places the cursor's time,
 * calls a menu handler, answers the question if one comes, and lets settle() wait for the post and
 * the reload before it reads the journal. The mark of a range is shared between the repair object
 * and the charts' painter state, so both are checked.
 */
#include "core/convert/dates.h"
#include "core/net/requests.h"
#include "graphs/chart_menus.h"
#include "graphs/fix_readings_grid.h"
#include "graphs/graph_cursor.h"
#include "graphs/moisture_charts.h"
#include "graphs/reading_repair.h"
#include "tests/graphs/graphs_page_fixture.h"
#include "tests/support/gui/message_boxes.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// Each path serves as the key for reading the journal and for setting faults and answers, so it
// must equal the path the program posts to. With another path journalFor() finds nothing, and a
// check for an empty journal would pass for the wrong reason.
const QString kReadingRepairDelete = u"/actcode/apps/deleteLesings.php"_s;
const QString kReadingRepairFix = u"/actcode/apps/fixreadings.php"_s;
const QString kSpikes = u"/actcode/crons/detectSpikes.php"_s;

using test::closeMessages;
using test::kGraphScript;
using test::shownMessage;

using test::messageText;

// Waits for the question and answers it.
void answer(QMessageBox::StandardButton button)
{
    // A failed ASSERT leaves only this helper; the calling test runs on to its own checks.
    ASSERT_TRUE(test::answerQuestion(button));
}

// Holds one opened field and one repair object; the rights for both kinds of edit are on, so a
// test that wants them off must say so.
class ReadingRepairTest : public test::GraphsPageTest {
protected:
    void SetUp() override
    {
        // An ASSERT in the base or in open() returns only from that function; the wrapper is what
        // stops this SetUp before it uses a page that was not made.
        ASSERT_NO_FATAL_FAILURE(GraphsPageTest::SetUp());
        SignInState& state = services->signIn();
        state.bMayEditFields = state.bMayEditData = true;
        f = field(true);
        ASSERT_TRUE(f);
        ASSERT_NO_FATAL_FAILURE(open(*f));
        repair = new ReadingRepair(*page, *services, mainWindow.get());
        // A 14-day view ending 20 days back: a reload that keeps the view shows it again.
        view.SetViewLength(14);
        view.SetViewEndDate(today() - 20);
        // Opening the field has already made requests. Dropping them here lets graphLoads().size()
        // == 1 mean exactly one reload by the repair.
        service.clearJournal();
    }

    void TearDown() override
    {
        // A message that a failed test left open is closed while the page still stands, before the
        // base takes its parts down.
        closeMessages();
        GraphsPageTest::TearDown();
    }

    // Lets the post end, its message show and the reload it starts draw.
    void settle()
    {
        // The order matters: the reload starts when the post has ended, so the pool is waited for
        // only after inFlight() has gone false.
        ASSERT_TRUE(test::processEventsUntil([&] { return !repair->inFlight(); }));
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // The numbers repeat those set in SetUp and must change together with them.
    void expectViewKept()
    {
        EXPECT_EQ(view.fViewLength(), 14);
        EXPECT_DOUBLE_EQ(view.fViewEndDate(), today() - 20);
    }

    const standin::Field* f = nullptr;
    ReadingRepair* repair = nullptr;
};

// Covers both answers to the question: No sends nothing, Yes sends one post and one reload.
TEST_F(ReadingRepairTest, DeleteUpToAPointAsksThenPostsTheMinuteAndReloadsKeepingTheView)
{
    // 14 * 60 + 37.5 is 877.5 minutes, or 0.609375 of a day. The half minute shows that the time
    // is cut to 14:37 and not rounded up to 14:38.
    page->cursor->dChartClickTime = today() - 3 + (14 * 60 + 37.5) / 1440.0;
    const QString minute = formatDate(today() - 3) + u" 14:37"_s;

    // No: nothing is sent.
    repair->mnuDeleteUpToThisPointClick();
    EXPECT_EQ(messageText(), u"Delete readings up to "_s + minute + u"?"_s);
    answer(QMessageBox::No);
    // Waiting first gives a post sent by mistake the time to arrive, so that the empty journal
    // proves something.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(service.journal().isEmpty());

    repair->mnuDeleteUpToThisPointClick();
    answer(QMessageBox::Yes);
    settle();
    const auto posts = service.journalFor(kReadingRepairDelete);
    ASSERT_EQ(posts.size(), 1);
    // Names are compared in the order they were sent. An end without a "dbegin" is what tells this
    // delete from that of a marked range.
    EXPECT_EQ(posts[0].fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s,
                                                  u"deinde"_s, u"id"_s}));
    EXPECT_EQ(posts[0].value(u"us"_s), u"demo"_s);
    EXPECT_EQ(posts[0].value(u"land"_s), f->land);
    EXPECT_EQ(posts[0].value(u"deinde"_s), minute);
    EXPECT_EQ(shownMessage(), nullptr); // "sukses" says nothing
    EXPECT_EQ(services->sStatusText().get(), u"Done"_s);
    EXPECT_EQ(graphLoads().size(), 1);
    expectViewKept();
}

// The range needs two steps, a start mark and an end point, and the second does nothing without
// the first.
TEST_F(ReadingRepairTest, AMarkedRangeIsSentInTimeOrderAfterAQuestionNamingBothEnds)
{
    const double day = today() - 2;
    // Nothing marked: the end point does nothing.
    repair->mnuDeleteEndPointClick();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(shownMessage(), nullptr);

    // The start is put at 14:37, 877 minutes into the day, and the end later at 09:05, 545
    // minutes, so the two come in the wrong order on purpose.
    page->cursor->dCurTime = day + (14 * 60 + 37) / 1440.0;
    repair->mnuDeleteFromHereClick();
    // The mark is kept where the charts paint from: a flag and the start time, taken from the
    // cursor unchanged.
    EXPECT_TRUE(page->charts->painterState.bFaultData);
    EXPECT_DOUBLE_EQ(page->charts->painterState.dFaultStart, page->cursor->dCurTime);

    // An end before the start swaps them; No keeps the mark for another end.
    page->cursor->dCurTime = day + (9 * 60 + 5) / 1440.0;
    repair->mnuDeleteEndPointClick();
    const QString from = formatDate(day) + u" 09:05"_s, to = formatDate(day) + u" 14:37"_s;
    EXPECT_EQ(messageText(), u"Delete all readings from "_s + from + u" to "_s + to + u"?"_s);
    answer(QMessageBox::No);
    EXPECT_TRUE(repair->faultMarked());
    EXPECT_TRUE(service.journalFor(kReadingRepairDelete).isEmpty());

    // No new start is set: this click works because No left the mark, and the cursor still stands
    // at 09:05.
    repair->mnuDeleteEndPointClick();
    answer(QMessageBox::Yes);
    // Looked at before settle(), so the mark is expected to go without waiting for the post and
    // the reload to be finished.
    EXPECT_FALSE(page->charts->painterState.bFaultData);
    settle();
    const auto posts = service.journalFor(kReadingRepairDelete);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s,
                                                  u"dbegin"_s, u"deinde"_s, u"id"_s}));
    // The earlier time goes out as the beginning although it was chosen last.
    EXPECT_EQ(posts[0].value(u"dbegin"_s), from);
    EXPECT_EQ(posts[0].value(u"deinde"_s), to);
    EXPECT_EQ(graphLoads().size(), 1);
    expectViewKept();
}

TEST_F(ReadingRepairTest, TheMarkOutlivesAReloadOfItsFieldButNotAnotherField)
{
    page->cursor->dCurTime = today() - 1;
    // Through the chart menu's entry, as the user marks it.
    page->menus->entry(u"mnuSetDeleteStart"_s)->trigger();
    ASSERT_TRUE(repair->faultMarked());
    // Loads the graphs of the same field again; the mark must come through it.
    page->Panel24Click();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(repair->faultMarked());

    // A mark is only a time, so carried over to another field it would delete that field's
    // readings.
    ASSERT_NO_FATAL_FAILURE(open(*field(false)));
    EXPECT_FALSE(repair->faultMarked());
    // The repair's answer and the painter's flag are checked apart, since a flag left on would
    // still mark the new field's graph.
    EXPECT_FALSE(page->charts->painterState.bFaultData);
    repair->mnuDeleteEndPointClick();
    EXPECT_EQ(shownMessage(), nullptr);
}

TEST_F(ReadingRepairTest, FetchAgainAndSpikeFixPostTheirFormsAndReload)
{
    // 0.6 of a day is 14:24; only the date of the click is sent, as "startat" shows.
    page->cursor->dChartClickTime = today() - 5 + 0.6;
    repair->mnuCheckForNewReadingsClick();
    settle();
    auto posts = service.journalFor(kReadingRepairFix);
    ASSERT_EQ(posts.size(), 1);
    // This form names its sign-in fields "username" and "password", while the delete and spike
    // forms use "us" and "pw".
    EXPECT_EQ(posts[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                  u"land"_s, u"reload"_s, u"startat"_s, u"id"_s}));
    EXPECT_EQ(posts[0].value(u"reload"_s), u"1"_s);
    EXPECT_EQ(posts[0].value(u"startat"_s), formatDate(today() - 5));
    EXPECT_EQ(shownMessage(), nullptr);
    EXPECT_EQ(graphLoads().size(), 1);
    expectViewKept();

    // The journal is not cleared in between, so the graph loads count on to two, while the posts
    // are read per script and stay at one each.
    repair->mnuMLFixSpikesClick();
    settle();
    posts = service.journalFor(kSpikes);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].fieldNames(),
              (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"probeno"_s, u"id"_s}));
    EXPECT_EQ(posts[0].value(u"probeno"_s), page->sCurrentProbe);
    // With an empty probe name the comparison above and the text check below would prove little.
    EXPECT_FALSE(page->sCurrentProbe.isEmpty());
    // The service's text is shown; the graphs load again with their usual period.
    EXPECT_TRUE(messageText().contains(u"spikes removed from probe "_s + page->sCurrentProbe)) << messageText().toStdString();
    EXPECT_EQ(services->sStatusText().get(), u"Done"_s);
    EXPECT_EQ(graphLoads().size(), 2);
}

TEST_F(ReadingRepairTest, FailuresSayWhatWentWrongAndTheGraphsStillReload)
{
    // One failing action: how it is started, whether it asks first, what the service does, and the
    // message expected.
    struct Case {
        const char* what;
        QString script;
        std::function<void(ReadingRepair&)> action;
        bool asks;
        standin::Fault::Kind fault; // None: the script answers "Problem"
        QString message;
    } cases[] = {
        {"delete, lost", kReadingRepairDelete, [](ReadingRepair& r) { r.mnuDeleteUpToThisPointClick(); }, true,
         standin::Fault::Refuse, u"Problem with connection"_s},
        {"delete, refused", kReadingRepairDelete, [](ReadingRepair& r) { r.mnuDeleteUpToThisPointClick(); }, true,
         standin::Fault::None, u"Problem deleting readings"_s},
        // An error page is the service's problem, not the connection's.
        {"spikes, service error", kSpikes, [](ReadingRepair& r) { r.mnuMLFixSpikesClick(); }, false,
         standin::Fault::Http500, QString::fromLatin1(kServiceProblem)},
        {"fetch again, lost", kReadingRepairFix, [](ReadingRepair& r) { r.mnuCheckForNewReadingsClick(); }, false,
         standin::Fault::Refuse, u"There was a problem, please check if readings was updated or try again"_s},
    };
    // Journal and faults are cleared for each case, so the counts of one below hold per case. The
    // "Problem" answer is set for the delete script only, which no later case uses.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.clearJournal();
        service.clearFaults();
        // Status 200 with the text "Problem" is a post that arrived and was turned down, so its
        // message must differ from that of a lost connection.
        if (c.fault == standin::Fault::None)
            service.answer(c.script, [](const standin::JournalEntry&) { return standin::Reply{200, "Problem"}; });
        else
            service.setFault(c.script, standin::Fault{c.fault});
        c.action(*repair);
        if (c.asks)
            answer(QMessageBox::Yes);
        settle();
        EXPECT_EQ(messageText(), c.message);
        EXPECT_EQ(service.journalFor(c.script).size(), 1);
        EXPECT_EQ(graphLoads().size(), 1);
        // The status line is checked only where a fault was set; a refusal came over a working
        // connection.
        if (c.fault != standin::Fault::None) {
            EXPECT_EQ(services->sStatusText().get(), u"Problem with connection"_s);
        }
        // Otherwise the next case could read or answer this case's message.
        closeMessages();
    }
}

TEST_F(ReadingRepairTest, AStalledDeleteIsSentOnceAndItsEntriesCannotSendAgainMeanwhile)
{
    // The service holds its answer for 2500 ms and the program gives up after 400 ms, so the post
    // times out although it was received.
    standin::Fault stall{standin::Fault::Stall};
    stall.delayMs = 2500;
    service.setFault(kReadingRepairDelete, stall);
    repair->requestOptions.responseTimeoutMs = 400;

    repair->mnuDeleteUpToThisPointClick();
    answer(QMessageBox::Yes);
    // Once the service has the request, the post is known to be out, and the checks that follow
    // meet it still running.
    ASSERT_TRUE(service.waitForRequests(kReadingRepairDelete, 1, 10000));
    EXPECT_TRUE(repair->inFlight());
    for (const char* name : {"mnuDeleteUpToHere", "mnuDeleteFromStart", "mnuCheckNewReadings", "mnuMLFixSpikes"})
        EXPECT_FALSE(page->menus->entry(QString::fromLatin1(name))->isEnabled()) << name;
    // Another choice while it runs asks nothing and sends nothing.
    repair->mnuDeleteUpToThisPointClick();
    // The handlers are called directly, past the disabled entries, so it is their own check of a
    // running post that is tested here.
    repair->mnuMLFixSpikesClick();
    EXPECT_EQ(shownMessage(), nullptr);

    settle();
    EXPECT_EQ(messageText(), u"Problem with connection"_s);
    EXPECT_TRUE(page->menus->entry(u"mnuDeleteUpToHere"_s)->isEnabled());
    // Past the stall the service has still seen one post only.
    EXPECT_FALSE(service.waitForRequests(kReadingRepairDelete, 2, 3000));
    // The spike fix chosen meanwhile was dropped, not kept for later.
    EXPECT_TRUE(service.journalFor(kSpikes).isEmpty());
}

TEST_F(ReadingRepairTest, RepairEntriesShowWithTheirRightsAndTheProbeMenuOpensTheGrid)
{
    SignInState& state = services->signIn();
    // Deleting and the grid need the right to edit fields and no history mode; the spike entry
    // follows the right to edit data alone, so it still shows in the last case.
    struct Case {
        bool editFields, editData, history;
        bool deleteShown, spikesShown, gridShown;
    } cases[] = {
        {true, true, false, true, true, true},
        {true, false, false, true, false, true},
        {false, true, false, false, true, false},
        {true, true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.editFields << c.editData << c.history);
        state.bMayEditFields = c.editFields;
        state.bMayEditData = c.editData;
        state.bHistoryMode = c.history;
        // The rights have just changed and the entries are set when the menus open, so both are
        // opened again for each case.
        page->menus->popChartLinksPopup();
        page->menus->popChartRegsPopup();
        for (const char* name : {"mnuDeleteReadings", "mnuCheckNewReadings"})
            EXPECT_EQ(page->menus->entry(QString::fromLatin1(name))->isVisible(), c.deleteShown) << name;
        // The sub-menu's entries are answered; their parent decides whether they can be reached.
        for (const char* name : {"mnuDeleteUpToHere", "mnuSetDeleteStart", "mnuDeleteFromStart"})
            EXPECT_TRUE(page->menus->entry(QString::fromLatin1(name))->isVisible()) << name;
        EXPECT_EQ(page->menus->entry(u"mnuMLFixSpikes"_s)->isVisible(), c.spikesShown);
        page->btnSelectProbeClick();
        QStringList fixEntries;
        for (QAction* a : page->pop->actions())
            if (a->text().startsWith(u"Fix readings (Spikes) for "_s))
                fixEntries << a->text();
        page->pop->hide();
        // One entry for each of the field's two probes, or none.
        EXPECT_EQ(fixEntries.size(), c.gridShown ? 2 : 0);
    }

    // The last case left history mode on, which hides the grid's entries.
    state.bHistoryMode = false;
    state.bMayEditFields = true;
    page->btnSelectProbeClick();
    QAction* second = nullptr;
    for (QAction* a : page->pop->actions())
        if (a->text() == u"Fix readings (Spikes) for "_s + page->sSecondProbe)
            second = a;
    page->pop->hide();
    ASSERT_TRUE(second);
    // The menu is already hidden, so its actions must outlive the hiding.
    second->trigger();
    FixReadingsGrid* grid = repair->fixReadingsGrid();
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->field(), f->land);
    EXPECT_EQ(grid->cbFixFieldList->count(), 2);
    EXPECT_EQ(grid->cbFixFieldList->currentText(), page->sSecondProbe);
    ASSERT_TRUE(test::processEventsUntil([&] { return !grid->listLoading(); }));
    const auto lists = service.journalFor(kReadingRepairFix);
    // The grid's list comes from the same script as fetching again; "pr" and "dte" carry the probe
    // and the day.
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0].value(u"pr"_s), page->sSecondProbe);
    EXPECT_EQ(lists[0].value(u"dte"_s), formatDate(today()));

    // A value changed in the grid shows on the graphs over the same period.
    grid->SpeedButton3Click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !grid->listLoading(); }));
    ASSERT_TRUE(test::finishRequests(pool));
    // Cleared only when the list and graph requests are done, or a late one would be counted with
    // the change below.
    service.clearJournal();
    // Setting the text is enough to post the value: one post and one graph load follow without a
    // button.
    grid->cell(0, 1)->setText(u"12.5"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(kReadingRepairFix).size(), 1);
    EXPECT_EQ(graphLoads().size(), 1);
    expectViewKept();
}

} // namespace
} // namespace ovira
