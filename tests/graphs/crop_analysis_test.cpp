#include "core/convert/dates.h"
#include "graphs/chart_menus.h"
#include "graphs/chart_options.h"
#include "graphs/irrigation_effectiveness.h"
#include "graphs/last_year_lines.h"
#include "graphs/learned_crop_factors.h"
#include "graphs/lower_chart_views.h"
#include "graphs/moisture_charts.h"
#include "tests/graphs/graphs_page_fixture.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/wait/tfrm_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The script paths are the keys for setting answers and faults and for reading the journal, so
// they must equal the paths the features post to.
const QString kML = u"/actcode/apps/getMLcropfactors.php"_s;
const QString kIrrigations = u"/actcode/apps/getIrrigationsGiven.php"_s;
// The message texts are compared whole with the box on screen, so a change of wording in the
// application has to be made here too.
const QString kLastYearMessage = u"No data found for last year, if probe has not been installed for over a year "
                                 "please try again in a few months."_s;
const QString kNoCropDetails = u"No data available yet, did you capture Crop Details under field setup?"_s;

// The status is 200 whatever the body holds, so a body such as "Denied" tests how the content is
// read, not how an HTTP error is handled.
standin::Reply analysisJson(const QByteArray& body)
{
    return standin::Reply{200, body, "application/json"};
}

// Builds the list that posted field names are compared with. QStringList equality goes element by
// element, so the order counts as well as the names.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* name : list)
        out << QString::fromLatin1(name);
    return out;
}

using test::closeMessages;
using test::shownMessage;

// Last year's lines on a chart (the chart's own deficit line has the same title, in another colour).
std::vector<const ChartSeries*> lastYearLinesOf(const TimeChart& chart)
{
    // Holds the chart's own pointers, in series order, so read the result before the chart is
    // redrawn or its series are removed.
    std::vector<const ChartSeries*> lines;
    for (int i = 0; i < chart.seriesCount(); ++i)
        if (chart.series(i)->title() == u"tekorte"_s && chart.series(i)->colour() == QColor(0x66, 0xCD, 0xAA))
            lines.push_back(chart.series(i));
    return lines;
}

// Tests run with a field already open and all three features attached to the page. The chart
// pointers are borrowed from the page and are fetched anew for each test.
class CropAnalysisTest : public test::GraphsPageTest {
protected:
    void SetUp() override
    {
        // The page, the services and the main window used below come from the base fixture, so its
        // set-up has to run first.
        test::GraphsPageTest::SetUp();
        opened = field(false);
        ASSERT_NE(opened, nullptr);
        // A fatal assertion inside a helper returns from that helper only. The wrapper makes SetUp
        // stop as well, so the features are not built on a page without an open field.
        ASSERT_NO_FATAL_FAILURE(open(*opened));
        // Nothing in this fixture deletes the three features. Each is handed the main window as
        // its last argument, the usual place for a Qt parent.
        learned = new LearnedCropFactors(*page, *services, mainWindow.get());
        lastYear = new LastYearLines(*page, *services, view, mainWindow.get());
        effectiveness = new IrrigationEffectiveness(*page, *services, mainWindow.get());
        SignInState& state = services->signIn();
        // Both rights are granted before a menu is opened, since choose() expects the entry it
        // triggers to be visible.
        state.bMayEditData = state.bMaySeeReports = true;
        regs1 = page->charts->chartRegs1;
        regs3 = page->charts->chartRegs3;
        regs4 = page->charts->chartregs4;
    }

    void TearDown() override
    {
        // Closes a box that a test left open, for example after an assertion ended it early,
        // before the base fixture takes the page down.
        closeMessages();
        test::GraphsPageTest::TearDown();
    }

    // Opens the lower charts' menu on `chart` (the top-soil menu when null) and chooses an entry.
    void choose(TimeChart* chart, const char* entry)
    {
        if (chart)
            page->menus->popChartRegs3Popup(chart);
        else
            page->menus->popChartRegsPopup();
        // The menu is popped up first, so the visibility checked below is that of the menu as
        // opened on this chart.
        QAction* action = page->menus->entry(QString::fromLatin1(entry));
        ASSERT_NE(action, nullptr) << entry;
        EXPECT_TRUE(action->isVisible()) << entry;
        // trigger() runs the connected slots before it returns (same thread), so what an entry
        // does ahead of its reply can be checked straight after choose().
        action->trigger();
    }

    // The user opens another field of the farm; whatever was on its way has ended afterwards.
    void openAnotherField()
    {
        const standin::Field* next = field(false, standin::GraphQuirk::None, 1);
        ASSERT_NE(next, nullptr);
        // The qualification is needed because choose(TimeChart*, const char*) in this class hides
        // the base overload that takes a field.
        test::GraphsPageTest::choose(*next);
        page->LandSelect();
        ASSERT_TRUE(settled());
    }

    // Looks for the window object itself, not its visibility: a hidden TfrmWait that is still a
    // child of the main window counts as shown.
    bool waitingWindowShown() const { return !mainWindow->findChildren<TfrmWait*>().isEmpty(); }

    // Waits in two steps: first for the requests in the pool, then for the event loop to remove
    // the waiting windows. If the first fails, the second is skipped and the result is false.
    // Tests call this before checking that something was not drawn, as an earlier check would pass
    // merely because the reply was still on its way.
    bool settled()
    {
        return test::finishRequests(pool) && test::processEventsUntil([this] { return !waitingWindowShown(); });
    }

    TimeChart* regs1 = nullptr;
    TimeChart* regs3 = nullptr;
    TimeChart* regs4 = nullptr;

    // The field opened in SetUp. Tests compare its names with the posted ones and reopen it when
    // they need fresh lines.
    const standin::Field* opened = nullptr;
    LearnedCropFactors* learned = nullptr;
    LastYearLines* lastYear = nullptr;
    IrrigationEffectiveness* effectiveness = nullptr;
};

// ---- Learned crop factors ----

TEST_F(CropAnalysisTest, EachMlEntryPostsItsScopeAndDrawsThreeRedLinesOverTheCropFactorView)
{
    struct Case {
        const char* entry;
        const char* scope;
    };
    const Case cases[] = {{"mnuMLCurrentData", "thisLive"},
                          {"mnuShowMLThisField", "thisField"},
                          {"mnuMLThisClient", "thisClient"},
                          {"mnuMLThisArea", "thisArea"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Without this the journal would still hold the posts of earlier rows, and the check for
        // exactly one post would fail from the second row on.
        service.clearJournal();
        // Chosen on the second lower chart: that one keeps its view.
        const QString regs4Title = regs4->title();
        const int regs4Series = regs4->seriesCount();
        choose(regs4, c.entry);
        // Checked before settled(): the chart changes to the crop factor view when the entry is
        // chosen, not when the reply arrives.
        EXPECT_EQ(regs3->title(), u"ETc (Usage / ETo)"_s);
        ASSERT_TRUE(settled());
        const auto posted = service.journalFor(kML);
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted[0].fieldNames(), names({"username", "password", "groepnaam", "plaasnaam", "land", "start",
                                                 "whichml", "id"}));
        EXPECT_EQ(posted[0].value(u"land"_s), opened->land);
        EXPECT_EQ(posted[0].value(u"whichml"_s), QString::fromLatin1(c.scope));
        // The crop factors of the sample season start well within seven years.
        const ChartSeries* cf = regs3->series(0);
        ASSERT_NE(cf, nullptr);
        EXPECT_EQ(cf->title(), u"CF"_s);
        EXPECT_EQ(posted[0].value(u"start"_s), formatDate(cf->timeAt(0)));

        EXPECT_TRUE(regs3->legendShown());
        ASSERT_GE(regs3->seriesCount(), 3);
        // Counts from the end, because the crop factor view has series of its own in front. With 5
        // series, first is 2 and the learned lines are 2, 3 and 4.
        const int first = regs3->seriesCount() - 3;
        const std::pair<QString, double> lines[] = {{u"Low"_s, 0.5}, {u"Mean"_s, 2}, {u"High"_s, 0.5}};
        for (int i = 0; i < 3; ++i) {
            const ChartSeries* s = regs3->series(first + i);
            EXPECT_EQ(s->title(), lines[i].first);
            EXPECT_EQ(s->lineWidth(), lines[i].second);
            EXPECT_EQ(s->colour(), QColor(0xFF, 0, 0));
            EXPECT_EQ(s->kind(), SeriesKind::Line);
            EXPECT_FALSE(s->markersDrawn());
            EXPECT_GT(s->pointCount(), 0);
        }
        // Every seventh record's low level is 0 and adds no point.
        EXPECT_LT(regs3->series(first)->pointCount(), regs3->series(first + 1)->pointCount());
        EXPECT_EQ(regs4->title(), regs4Title);
        EXPECT_EQ(regs4->seriesCount(), regs4Series);
        EXPECT_EQ(shownMessage(), nullptr);
    }
}

TEST_F(CropAnalysisTest, TheMlStartGoesBackSevenYearsAtMostAndTheWaitingWindowNamesIt)
{
    // A crop-factor row ten years old: the model is asked from seven years back.
    const QDate today = QDate::currentDate();
    // The row is added after the field was opened, so the start date has to come from data read
    // when the entry is chosen. Otherwise the post would carry the season's first date instead of
    // the seven-year limit.
    ASSERT_TRUE(services->memory().exec(
        u"insert into tblGewasfaktore (Groepnaam, Plaasnaam, Land, DatumTyd, Gewasfaktor, GebruikDag, "
        "GebruikDagReen, GebruikDagStress) values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {opened->groepnaam, opened->plaasnaam, opened->land, today.addYears(-10).toString(u"yyyy/MM/dd 00:00:00"_s),
         0.4, 1.0, 0.0, 0.0}));
    choose(regs3, "mnuShowMLThisField");
    // What is sent was taken when the entry was chosen, not when the worker got round to posting.
    services->signIn().sCurrentLand = u"Somewhere else"_s;
    // 84 months are the seven years. On 2024/05/20 the row is dated 2014/05/20 and the expected
    // start is 2017/05/20.
    const QString start = today.addMonths(-84).toString(u"yyyy/MM/dd"_s);
    // The window has to be read before settled(), which returns true only once it is gone.
    const auto windows = mainWindow->findChildren<TfrmWait*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->status(), u"Doing something amazing..."_s + start);
    ASSERT_TRUE(settled());
    const standin::JournalEntry posted = service.journalFor(kML).last();
    EXPECT_EQ(posted.value(u"start"_s), start);
    EXPECT_EQ(posted.value(u"land"_s), opened->land);
}

TEST_F(CropAnalysisTest, MlRepliesWithoutFactorsDrawEmptyLinesAndOnlyAMissingMydataSaysSo)
{
    struct Case {
        const char* what;
        QByteArray reply;
        standin::Fault::Kind fault;
        bool message;
    };
    // An empty mydata and a missing one differ: the first is silent, the second brings up the
    // message. A body that is no object and a refused post are silent too, so the three empty
    // lines are the only result to check there.
    const Case cases[] = {
        {"empty mydata", R"({"mydata":{}})", standin::Fault::None, false},
        {"no mydata", R"({"result":"none"})", standin::Fault::None, true},
        {"not an object", "Denied", standin::Fault::None, false},
        {"failed post", {}, standin::Fault::Refuse, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler keeps its own copy of the reply, so it does not depend on the loop's
        // variables when the service calls it.
        const QByteArray reply = c.reply;
        service.answer(kML, [reply](const standin::JournalEntry&) { return analysisJson(reply); });
        service.setFault(kML, {c.fault});
        choose(regs3, "mnuMLThisArea");
        ASSERT_TRUE(settled());
        // For rows without a message the condition holds at once. For the others the box may
        // appear only after the requests have ended, so it is waited for.
        ASSERT_TRUE(test::processEventsUntil([&] { return !c.message || shownMessage() != nullptr; }));
        for (const char* title : {"Low", "Mean", "High"}) {
            const ChartSeries* s = regs3->findSeries(QString::fromLatin1(title));
            // The lines must exist even without points: a reply with no factors still adds all
            // three series.
            ASSERT_NE(s, nullptr) << title;
            EXPECT_EQ(s->pointCount(), 0) << title;
        }
        QMessageBox* box = shownMessage();
        EXPECT_EQ(box != nullptr, c.message);
        if (box) {
            EXPECT_EQ(box->text(), kNoCropDetails);
        }
        // An open box would be found by shownMessage() in the next row and taken for that row's
        // own.
        closeMessages();
        service.clearFaults();
    }
}

TEST_F(CropAnalysisTest, MlFactorsAreDroppedWhenTheChartSwitchesViewOrTheFieldChanges)
{
    standin::Fault stall{standin::Fault::Stall};
    // The delay keeps the reply outstanding long enough for the test to switch the view or the
    // field in between.
    stall.delayMs = 800;
    service.setFault(kML, stall);
    choose(regs3, "mnuShowMLThisField");
    // Waits until the service has the request, so the switch really falls between the post and its
    // reply.
    ASSERT_TRUE(service.waitForRequests(kML, 1, 5000));
    choose(regs3, "mnuShowETo");
    ASSERT_TRUE(settled());
    EXPECT_EQ(regs3->title(), u"Daily ETo"_s);
    EXPECT_EQ(regs3->findSeries(u"Mean"_s), nullptr);

    choose(regs3, "mnuShowMLThisField");
    // The journal was not cleared, so the count of 2 includes the request from the first half.
    ASSERT_TRUE(service.waitForRequests(kML, 2, 5000));
    ASSERT_NO_FATAL_FAILURE(openAnotherField());
    EXPECT_EQ(regs3->findSeries(u"Mean"_s), nullptr);
    EXPECT_FALSE(waitingWindowShown());
}

// ---- Last year ----

TEST_F(CropAnalysisTest, LastYearAsksForTwoMonthsAYearBackAndAddsALineToEverySoilAndDepthChart)
{
    services->WriteSetting(u"loadreadings"_s, u"3 months"_s);
    services->WriteSetting(u"showreadings"_s, u"Hourly"_s);
    const ChartSeries* top = regs1->series(MoistureCharts::Deficit);
    ASSERT_NE(top, nullptr);
    ASSERT_GT(top->pointCount(), 0);
    // The dates asked for are counted back from the last point of the top-soil deficit line, not
    // from today.
    const QDate end = toQDate(top->timeAt(top->pointCount() - 1));
    const int zeroPoints = regs1->series(MoistureCharts::ZeroLine)->pointCount();
    // Starts from a length other than the 120 expected at the end, so the change of view can be
    // seen.
    view.SetViewLength(28);

    choose(nullptr, "mnuShowLastYearAlso");
    ASSERT_TRUE(settled());
    const auto posted = service.journalFor(test::kGraphScript);
    // The field's own readings come from the same script, so last year's request is the newest
    // entry and not the only one.
    const standin::JournalEntry& asked = posted.last();
    EXPECT_EQ(asked.fieldNames(), names({"username", "password", "groepnaam", "plaasnaam", "field", "load",
                                         "startload", "stopload", "addyear", "show", "id"}));
    EXPECT_EQ(asked.value(u"load"_s), u"3 months"_s);
    // With a line ending on 2024/05/20 this asks for 2023/05/20 to 2023/07/20. Stamped a year on,
    // the first reading falls on 2024/05/20, the day on which the current line ends.
    EXPECT_EQ(asked.value(u"startload"_s), end.addMonths(-12).toString(u"yyyy/MM/dd"_s));
    EXPECT_EQ(asked.value(u"stopload"_s), end.addMonths(-10).toString(u"yyyy/MM/dd"_s));
    EXPECT_EQ(asked.value(u"addyear"_s), u"1"_s);
    EXPECT_EQ(asked.value(u"show"_s), u"Hourly"_s);

    std::vector<TimeChart*> charts = {regs1, page->charts->chartRegs2};
    charts.insert(charts.end(), page->charts->depthCharts.begin(), page->charts->depthCharts.end());
    for (TimeChart* chart : charts) {
        const auto added = lastYearLinesOf(*chart);
        ASSERT_EQ(added.size(), 1u);
        const ChartSeries* line = added[0];
        EXPECT_EQ(line, chart->series(chart->seriesCount() - 1));
        EXPECT_EQ(line->zOrder(), 100);
        EXPECT_EQ(line->lineWidth(), 1);
        ASSERT_GT(line->pointCount(), 0);
        // The service stamps last year's readings a year on, over this season's last two months.
        EXPECT_EQ(toQDate(line->timeAt(0)), end.addMonths(-12).addYears(1));
    }
    // The zero line gains last year's times too.
    EXPECT_GT(regs1->series(MoistureCharts::ZeroLine)->pointCount(), zeroPoints);
    // The longer view ends two months from today, which leaves room for a line that runs on past
    // the current readings.
    EXPECT_EQ(view.fViewLength(), 120);
    EXPECT_EQ(toQDate(view.fViewEndDate()), QDate::currentDate().addMonths(2));
    EXPECT_EQ(shownMessage(), nullptr);

    // Chosen again, it adds a second set.
    choose(nullptr, "mnuShowLastYearAlso");
    ASSERT_TRUE(settled());
    EXPECT_EQ(lastYearLinesOf(*regs1).size(), 2u);
    EXPECT_EQ(lastYearLinesOf(*page->charts->depthCharts[5]).size(), 2u);
}

TEST_F(CropAnalysisTest, LastYearAsksWhatTheChartOptionsSay)
{
    // Returns the newest post, or an empty entry when there was none, so the comparisons that
    // follow fail instead of last() being called on an empty list. EXPECT is used because ASSERT
    // cannot stand in a lambda that returns a value.
    auto lastYearAsked = [this] {
        service.clearJournal();
        choose(nullptr, "mnuShowLastYearAlso");
        EXPECT_TRUE(settled());
        const auto posted = service.journalFor(test::kGraphScript);
        return posted.isEmpty() ? standin::JournalEntry{} : posted.last();
    };
    // Nothing chosen yet: the options' own choices.
    standin::JournalEntry asked = lastYearAsked();
    EXPECT_EQ(asked.value(u"load"_s), u"6 months"_s);
    EXPECT_EQ(asked.value(u"show"_s), u"1 reading per 2 hours"_s);

    // The options open from their button, and what is chosen there is kept and asked for.
    ASSERT_TRUE(page->chartOptions().btnChartOptions->isVisible());
    page->chartOptions().btnChartOptions->click();
    ASSERT_TRUE(page->chartOptions().tcChartOptions->isVisible());
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is emitted by hand.
    auto pick = [](QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0);
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
    };
    ASSERT_NO_FATAL_FAILURE(pick(page->chartOptions().cbLoadREadings, u"1 year"_s));
    ASSERT_NO_FATAL_FAILURE(pick(page->chartOptions().cbShowReadings, u"All readings"_s));
    EXPECT_EQ(services->ReadSetting(u"loadreadings"_s), u"1 year"_s);
    EXPECT_EQ(services->ReadSetting(u"showreadings"_s), u"All readings"_s);
    page->chartOptions().tcChartOptions->findChild<QPushButton*>(u"btnCloseChartOptions"_s)->click();
    EXPECT_TRUE(page->chartOptions().tcChartOptions->isHidden());
    asked = lastYearAsked();
    EXPECT_EQ(asked.value(u"load"_s), u"1 year"_s);
    EXPECT_EQ(asked.value(u"show"_s), u"All readings"_s);
}

TEST_F(CropAnalysisTest, LastYearSaysSoWhenNothingOrOnlyPartCameAndLeavesTheView)
{
    struct Case {
        const char* what;
        QByteArray reply;
        standin::Fault::Kind fault;
        int topPoints; // of the new line on the top-soil chart; -1: no line was added
        int posts;
    };
    // In the first row the single record still gives the new line one point, yet the message
    // appears because probedata is missing. "Denied" counts as an answer: it is posted once and
    // adds an empty line. A refused post is made five times in all and adds no line.
    const Case cases[] = {
        {"no probedata", R"({"Grafieke":{"2023/05/20 00:00:00":{"TB":"5","TO":"8"}}})", standin::Fault::None, 1, 1},
        {"not an object", "Denied", standin::Fault::None, 0, 1},
        {"no answer", {}, standin::Fault::Refuse, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray reply = c.reply;
        service.answer(test::kGraphScript, [reply](const standin::JournalEntry&) { return analysisJson(reply); });
        service.setFault(test::kGraphScript, {c.fault});
        view.SetViewLength(28);
        const double end = view.fViewEndDate();
        // Taken anew for each row, because lines added by earlier rows stay on the chart. The new
        // line, if there is one, then has exactly this index.
        const int before = regs1->seriesCount();
        service.clearJournal();
        choose(nullptr, "mnuShowLastYearAlso");
        ASSERT_TRUE(settled());
        ASSERT_TRUE(test::processEventsUntil([] { return shownMessage() != nullptr; }));
        EXPECT_EQ(service.journalFor(test::kGraphScript).size(), c.posts);
        EXPECT_EQ(shownMessage()->text(), kLastYearMessage);
        EXPECT_EQ(view.fViewLength(), 28);
        EXPECT_EQ(view.fViewEndDate(), end);
        if (c.topPoints < 0) {
            EXPECT_EQ(regs1->seriesCount(), before);
        } else {
            ASSERT_EQ(regs1->seriesCount(), before + 1);
            EXPECT_EQ(regs1->series(before)->pointCount(), c.topPoints);
        }
        closeMessages();
        service.clearFaults();
    }
}

TEST_F(CropAnalysisTest, LastYearWithoutATopSoilLineAsksNothingAndAStaleReplyIsDropped)
{
    // Without points there is no last date to count a year back from, so the message has to come
    // without a post.
    regs1->series(MoistureCharts::Deficit)->setData({});
    service.clearJournal();
    choose(nullptr, "mnuShowLastYearAlso");
    ASSERT_TRUE(test::processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(shownMessage()->text(), kLastYearMessage);
    EXPECT_TRUE(service.journalFor(test::kGraphScript).isEmpty());
    closeMessages();

    // The user opens another field while last year is on its way: nothing is drawn and nothing said.
    ASSERT_NO_FATAL_FAILURE(open(*opened));
    standin::Fault stall{standin::Fault::Stall};
    stall.delayMs = 800;
    // Limits the stall to last year's request. Opening a field uses the same script, and its posts
    // without addyear=1 are answered without the delay.
    stall.whenField = u"addyear"_s;
    stall.whenValue = u"1"_s;
    service.setFault(test::kGraphScript, stall);
    choose(nullptr, "mnuShowLastYearAlso");
    // A plain count of requests would include those made by reopening the field, so the wait looks
    // for a post that carries addyear.
    ASSERT_TRUE(test::processEventsUntil([this] {
        for (const auto& e : service.journalFor(test::kGraphScript))
            if (e.hasField(u"addyear"_s))
                return true;
        return false;
    }));
    ASSERT_NO_FATAL_FAILURE(openAnotherField());
    EXPECT_TRUE(lastYearLinesOf(*regs1).empty());
    EXPECT_EQ(shownMessage(), nullptr);
}

// ---- Irrigation effectiveness ----

const QByteArray kAnalysis = R"({"totals":{"gegee":"40"},)"
                             R"("2024/03/01":{"gegee":"1.5","gevra":"0","gegeekleur":"$FFFF0000"},)"
                             R"("2024/03/02":{"gegee":"12","gevra":"10"},)"
                             R"("2024/03/03":{"gegee":"0","gevra":"8"}})";

TEST_F(CropAnalysisTest, EffectivenessAnalysisPostsFromTheSeasonStartAndDrawsBothBarsOnTheFirstLowerChart)
{
    service.answer(kIrrigations, [](const standin::JournalEntry&) { return analysisJson(kAnalysis); });
    const QString regs4Title = regs4->title();
    choose(regs4, "mnuAnalyseEffectiveness");
    // Cleared at once, before the reply.
    EXPECT_EQ(regs3->title(), u"Effectiveness Analysis"_s);
    EXPECT_EQ(regs3->seriesCount(), 0);
    EXPECT_FALSE(regs3->legendShown());
    ASSERT_TRUE(settled());

    const auto posted = service.journalFor(kIrrigations);
    ASSERT_EQ(posted.size(), 1);
    // Unlike the learned factors and last year's request, this post carries no id field.
    EXPECT_EQ(posted[0].fieldNames(),
              names({"username", "password", "groepnaam", "plaasnaam", "field", "output", "start"}));
    EXPECT_EQ(posted[0].value(u"output"_s), u"analysis"_s);
    EXPECT_EQ(posted[0].value(u"start"_s), formatDate(regs1->series(0)->timeAt(0)));

    // Traced through kAnalysis: "totals" is no date and gives no bar. The recommended bars come
    // from gevra, where the first day's 0 is left out and 10 and 8 remain. The actual bars come
    // from gegee, where the third day's 0 is left out and 1.5 and 12 remain.
    ASSERT_EQ(regs3->seriesCount(), 2);
    const ChartSeries* recommended = regs3->series(0);
    const ChartSeries* actual = regs3->series(1);
    EXPECT_EQ(recommended->title(), u"Recommended by Ovira"_s);
    EXPECT_EQ(recommended->colour(), QColor(0, 0x80, 0));
    EXPECT_EQ(recommended->pointCount(), 2);
    EXPECT_EQ(actual->title(), u"Actual"_s);
    EXPECT_EQ(actual->kind(), SeriesKind::Bars);
    ASSERT_EQ(actual->pointCount(), 2);
    // The first day brings its own colour, $FFFF0000, drawn as red. The second has no gegeekleur
    // and gets the default blue.
    EXPECT_EQ(actual->pointColour(0), QColor(0xFF, 0, 0));
    EXPECT_EQ(actual->pointColour(1), QColor(0, 0x26, 0xFF));
    EXPECT_EQ(actual->label(1), u"12"_s);
    EXPECT_FALSE(actual->textMarksShown());
    // Side by side: the recommended bar left of the day, the actual bar right of it.
    ASSERT_NE(actual->bars()->barsGroup(), nullptr);
    EXPECT_EQ(actual->bars()->barsGroup(), recommended->bars()->barsGroup());
    EXPECT_TRUE(regs3->legendShown());
    EXPECT_FALSE(regs3->legendCheckBoxes());
    EXPECT_EQ(services->ReadSetting(u"chartregs3isshowing"_s), u"analysis"_s);
    // The read-out of the day under the cursor stands clear of the legend in the same corner.
    regs3->setCornerText(Corner::TopRight, formatDate(actual->timeAt(0)));
    // The legend and the corner text get their places during a replot, so the rectangles compared
    // below are valid only after it.
    regs3->replot();
    EXPECT_FALSE(regs3->cornerTextRect(Corner::TopRight).intersects(regs3->legend->outerRect()));
    EXPECT_TRUE(regs3->axisRect()->rect().contains(regs3->cornerTextRect(Corner::TopRight)));
    EXPECT_EQ(regs4->title(), regs4Title);
}

TEST_F(CropAnalysisTest, TheAnalyzeBoxAddsOnlyIrrigationsAboveTwoToTheTopSoilChart)
{
    service.answer(kIrrigations, [](const standin::JournalEntry&) { return analysisJson(kAnalysis); });
    const int before = regs1->seriesCount();
    page->chartOptions().cbAnalyzeIrrigation->setChecked(true);
    ASSERT_TRUE(settled());
    ASSERT_EQ(regs1->seriesCount(), before + 1);
    const ChartSeries* actual = regs1->series(before);
    EXPECT_EQ(actual->title(), u"Actual"_s);
    EXPECT_EQ(actual->transparency(), 30);
    // Of the amounts 1.5, 12 and 0 only 12 is above two, so one bar is left.
    ASSERT_EQ(actual->pointCount(), 1);
    EXPECT_EQ(actual->valueAt(0), 12);
    EXPECT_EQ(actual->pointColour(0), QColor(0, 0x26, 0xFF));
    EXPECT_EQ(regs1->findSeries(u"Recommended by Ovira"_s), nullptr);
    page->chartOptions().cbAnalyzeIrrigation->setChecked(false);
    // Checked without waiting: clearing the box removes the series at once and needs no request.
    EXPECT_EQ(regs1->seriesCount(), before);
}

TEST_F(CropAnalysisTest, TheEmailAnalysisSaysNothingWhenAnsweredAndSaysSoWhenThePostFails)
{
    const QString regs3Title = regs3->title();
    choose(regs3, "mnuAnalyseEmail");
    // The email analysis draws nothing, so the waiting window is the only sign on screen that it
    // is under way.
    EXPECT_TRUE(waitingWindowShown());
    ASSERT_TRUE(settled());
    const auto posted = service.journalFor(kIrrigations);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].fieldNames(),
              names({"username", "password", "groepnaam", "plaasnaam", "field", "output", "start"}));
    EXPECT_EQ(posted[0].value(u"output"_s), u"email"_s);
    EXPECT_EQ(shownMessage(), nullptr);
    EXPECT_EQ(regs3->title(), regs3Title);

    service.setFault(kIrrigations, {standin::Fault::Refuse});
    choose(regs3, "mnuAnalyseEmail");
    ASSERT_TRUE(settled());
    ASSERT_TRUE(test::processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(shownMessage()->text(), u"Problem with connection"_s);
    // Posted once: the report may be on its way even when the answer was lost.
    EXPECT_EQ(service.journalFor(kIrrigations).size(), 2);
}

TEST_F(CropAnalysisTest, AnAnalysisIsDroppedWhenTheChartSwitchesViewOrTheFieldChanges)
{
    service.answer(kIrrigations, [](const standin::JournalEntry&) { return analysisJson(kAnalysis); });
    standin::Fault stall{standin::Fault::Stall};
    stall.delayMs = 800;
    service.setFault(kIrrigations, stall);
    // Starts from a known value. If the dropped reply still recorded its view, the setting would
    // read "analysis" instead of the "eto" expected below.
    services->WriteSetting(u"chartregs3isshowing"_s, u"etc"_s);
    choose(regs3, "mnuAnalyseEffectiveness");
    ASSERT_TRUE(service.waitForRequests(kIrrigations, 1, 5000));
    choose(regs3, "mnuShowETo");
    ASSERT_TRUE(settled());
    EXPECT_EQ(regs3->title(), u"Daily ETo"_s);
    EXPECT_EQ(regs3->findSeries(u"Recommended by Ovira"_s), nullptr);
    EXPECT_EQ(services->ReadSetting(u"chartregs3isshowing"_s), u"eto"_s);

    choose(regs3, "mnuAnalyseEffectiveness");
    // Again counts both requests of this test, so the field changes only after the second one has
    // reached the service.
    ASSERT_TRUE(service.waitForRequests(kIrrigations, 2, 5000));
    ASSERT_NO_FATAL_FAILURE(openAnotherField());
    EXPECT_EQ(regs3->findSeries(u"Recommended by Ovira"_s), nullptr);
    // The new field's chart shows its first view, and says so.
    EXPECT_EQ(services->ReadSetting(u"chartregs3isshowing"_s), u"etc"_s);
}

} // namespace
