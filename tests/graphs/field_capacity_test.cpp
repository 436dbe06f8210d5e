#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/graphs/field_capacity_replies.h"
#include "graphs/calibration_panel.h"
#include "graphs/chart_menus.h"
#include "graphs/field_capacity.h"
#include "graphs/graph_cursor.h"
#include "graphs/ml_suggestions.h"
#include "graphs/moisture_charts.h"
#include "graphs/period_controls.h"
#include "standin/field_capacity_scripts.h"
#include "tests/graphs/graphs_page_fixture.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/charts/time_chart.h"
#include "ui/wait/tfrm_wait.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QMessageBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// These paths select journal entries and also aim faults and canned answers at one script. They
// must match what the page posts to exactly: with a wrong path, a check that the journal is empty
// would pass without proving anything.
const QString kSetVwk = u"/actcode/apps/setvwk.php"_s;
const QString kKalib = u"/actcode/apps/kalibField.php"_s;
const QString kMl = u"/actcode/apps/ml_vwk.php"_s;

using test::closeMessages;
using test::shownMessage;

// A key pressed and let go in the widget, as the keyboard sends it.
void keyClick(QWidget* widget, int key)
{
    // sendEvent() delivers straight to the widget and returns once the event is handled, so the
    // widget needs no keyboard focus, and the events may live on the stack because Qt does not
    // take ownership of them.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// Tests compare this list with a whole QStringList, so a field that is added, missing or moved
// makes them fail. The order of the fields in a post is part of what is checked.
QStringList names(const standin::JournalEntry& e)
{
    return e.fieldNames();
}

// Fixture for actions on a loaded field with the field-edit right. Its helpers number the depths
// from 1 to 6, as the posts do, and read the charts and the journal anew on each call, so a test
// can compare the state before and after an action.
class FieldCapacityTest : public test::GraphsPageTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp() returns from that function alone. The wrapper ends
        // this one too, before it uses services and a page that may not be there.
        ASSERT_NO_FATAL_FAILURE(GraphsPageTest::SetUp());
        // The field-edit right sets field capacities; without the data-edit right and the automatic simulation
        // a load asks nothing more, so no late suggestion or simulation meets what a test does.
        services->signIn().bMayEditFields = true;
        services->signIn().bMayEditData = false;
        page->menus->mnuAutoSimulate->setChecked(false);
    }
    void TearDown() override
    {
        // A box that a test left open, for example after a failed assertion, is closed while the
        // fixture beneath it still stands.
        closeMessages();
        GraphsPageTest::TearDown();
    }

    // Opens a field and forgets what its load asked for.
    void openField(const standin::Field& f)
    {
        ASSERT_NO_FATAL_FAILURE(open(f));
        // Later counts start from zero here: graphLoads() == 1 then means the one reload that the
        // test caused, not the load that opened the field.
        service.clearJournal();
    }
    void openOneProbeField()
    {
        // The argument asks for a field with two probes or with one. A null result means the
        // sample data holds no such field, and the assertion says so before it is dereferenced.
        const standin::Field* f = field(false);
        ASSERT_TRUE(f);
        ASSERT_NO_FATAL_FAILURE(openField(*f));
    }

    // The array starts at 0 and the depths at 1, so depth(3) is depthCharts[2]. Only 1 to 6 are
    // valid: 0 would wrap round to a huge index.
    TimeChart* depth(int n) const { return page->charts->depthCharts[size_t(n - 1)]; }
    QPointF middleOf(TimeChart* chart) const { return chart->axisRect()->rect().center(); }

    // The level of the preview line on each depth chart.
    std::array<double, 6> previewLevels() const
    {
        // A chart without a two-point "tempo" line reports -1, which callers test for as "no
        // preview". With a line present the value of its first point stands for the level of the
        // whole line.
        std::array<double, 6> levels{};
        for (int n = 1; n <= 6; ++n) {
            const ChartSeries* tempo = depth(n)->findSeries(u"tempo"_s);
            levels[size_t(n - 1)] = tempo && tempo->pointCount() == 2 ? tempo->valueAt(0) : -1;
        }
        return levels;
    }

    // The service refuses the "setvwk.php" post of one depth.
    void failDepth(int n)
    {
        // The fault is narrowed to posts whose "diepte" equals n, so failDepth(3) spoils the post
        // of depth 3 while those of the other depths are still taken.
        standin::Fault refuse{standin::Fault::Garbage};
        refuse.whenField = u"diepte"_s;
        refuse.whenValue = QString::number(n);
        service.setFault(kSetVwk, refuse);
    }
    // The graphs loaded once more, without a message, and show the period they showed before.
    void expectReloadKeeping(int length, double end)
    {
        // Call this once the reload has finished. The count is exact, so a second reload fails as
        // well as a missing one. The end date is compared without tolerance, because callers pass
        // the same whole-day expression they gave to SetViewEndDate().
        EXPECT_EQ(shownMessage(), nullptr);
        EXPECT_EQ(graphLoads(), 1);
        EXPECT_EQ(view.fViewLength(), length);
        EXPECT_EQ(view.fViewEndDate(), end);
    }

    // Graph loads, leaving out the simulations that follow them.
    int graphLoads() const
    {
        // Simulations go to the same script as loads and are told apart by their "startfrom"
        // field. A load followed by its simulation makes two journal entries, of which this counts
        // one: the negated bool adds 1 or 0.
        int loads = 0;
        for (const standin::JournalEntry& e : service.journalFor(test::kGraphScript))
            loads += !e.hasField(u"startfrom"_s);
        return loads;
    }

    static QString messageText() { return test::messageText(); }
    // The box appears when a reply is handled, so events have to run meanwhile. The result is
    // false if none came in time. A box still open from an earlier step satisfies it at once, so
    // close that one first.
    bool waitForMessage() { return test::processEventsUntil([] { return shownMessage() != nullptr; }); }

    // The values of the probe's reading line of one depth chart.
    std::vector<double> readings(int n) const
    {
        // The values are copied, so a test can hold them against the line after it was moved or
        // reloaded. A chart without a "WI" line gives an empty vector.
        std::vector<double> values;
        if (const ChartSeries* wi = depth(n)->findSeries(u"WI"_s))
            for (int p = 0; p < wi->pointCount(); ++p)
                values.push_back(wi->valueAt(p));
        return values;
    }
};

// Takes the levels from the preview lines before the click and expects these same numbers in six
// posts, one for each depth, followed by one reload that leaves the chosen 14 days in view.
TEST_F(FieldCapacityTest, CtrlClickPostsTheSixPreviewLevelsInOrderAndReloadsKeepingThePeriod)
{
    ASSERT_NO_FATAL_FAILURE(openOneProbeField());
    view.SetViewLength(14);
    view.SetViewEndDate(today() - 3);
    page->fieldCapacity->DoMouseMoveShift(*depth(3), middleOf(depth(3)));
    const std::array<double, 6> levels = previewLevels();
    for (double level : levels)
        ASSERT_NE(level, -1);
    // The preview is one line per chart.
    page->fieldCapacity->DoMouseMoveShift(*depth(3), middleOf(depth(3)));
    // The lines are counted by title because findSeries() returns a single series and would hide a
    // duplicate. A second mouse move has to replace or reuse the line drawn by the first.
    for (int n = 1; n <= 6; ++n) {
        int tempo = 0;
        for (int i = 0; i < depth(n)->seriesCount(); ++i)
            tempo += depth(n)->series(i)->title() == u"tempo"_s;
        EXPECT_EQ(tempo, 1) << n;
    }
    // Read before the click, since the posts must carry the time the cursor had at that moment,
    // whatever the reload does to it later.
    const double t = page->cursor->dCursorTime;

    page->fieldCapacity->chart1MouseUp(*depth(3), true);
    // One depth after the other, then the reload.
    ASSERT_TRUE(test::processEventsUntil([this] { return graphLoads() == 1; }));
    // The condition above is met as soon as the service has the reload's request. This lets its
    // reply land too, so the period is checked after the new graphs are in place.
    ASSERT_TRUE(test::finishRequests(pool));
    const auto posts = service.journalFor(kSetVwk);
    ASSERT_EQ(posts.size(), 6);
    for (int n = 1; n <= 6; ++n) {
        // The journal keeps the order of arrival, so finding depth n at index n - 1 proves that
        // the depths went out in sequence.
        const standin::JournalEntry& e = posts[n - 1];
        EXPECT_EQ(names(e), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"probe"_s,
                                         u"diepte"_s, u"dte"_s, u"vwk"_s, u"id"_s}));
        EXPECT_EQ(e.value(u"diepte"_s), QString::number(n));
        EXPECT_EQ(e.value(u"probe"_s), page->sCurrentProbe);
        EXPECT_EQ(e.value(u"dte"_s), formatDateTime(t));
        // The expected text follows the same path as the posted value: down to single precision,
        // back to double, then rounded to three decimals. Rounding the plain double instead could
        // differ in the last digit.
        EXPECT_EQ(e.value(u"vwk"_s), formatNumber(roundHalfEven(double(float(levels[size_t(n - 1)])), 3)));
        EXPECT_LT(e.value(u"id"_s).toInt(), 9999999);
    }
    expectReloadKeeping(14, today() - 3);
}

// One refused depth does not stop the others. The test shows that the failure is reported by depth
// number and that the charts stay as they are, with no reload.
TEST_F(FieldCapacityTest, CtrlClickNamesTheDepthThatFailedAndDoesNotReload)
{
    ASSERT_NO_FATAL_FAILURE(openOneProbeField());
    failDepth(3);
    page->fieldCapacity->DoMouseMoveShift(*depth(1), middleOf(depth(1)));
    page->fieldCapacity->chart1MouseUp(*depth(1), true);
    ASSERT_TRUE(waitForMessage());
    // The message alone does not prove that everything has settled. Waiting here makes the count
    // of six final and gives an unwanted reload the chance to show up before graphLoads() is
    // checked.
    ASSERT_TRUE(test::finishRequests(pool));
    // Every depth was still sent; the message names the one the service did not take.
    EXPECT_EQ(service.journalFor(kSetVwk).size(), 6);
    EXPECT_EQ(messageText(), u"Error saving. Please try again.\nNot saved for depth: 3"_s);
    EXPECT_EQ(graphLoads(), 0);
}

// Covers two ways to have no usable preview: no mouse move at all, and a mouse move made before
// the charts were loaded again. Both clicks must end in a message.
TEST_F(FieldCapacityTest, CtrlClickWithoutAPreviewOfTheseChartsPostsNothing)
{
    ASSERT_NO_FATAL_FAILURE(openOneProbeField());
    page->fieldCapacity->chart1MouseUp(*depth(2), true);
    ASSERT_TRUE(waitForMessage());
    closeMessages();
    // A preview made before the field was loaded again belongs to the charts that are gone.
    page->fieldCapacity->DoMouseMoveShift(*depth(2), middleOf(depth(2)));
    // Loads the same field once more. The page and its chart widgets remain, so the check that a
    // preview belongs to the current load cannot rest on the chart pointer alone.
    page->LandSelect();
    ASSERT_TRUE(test::finishRequests(pool));
    page->fieldCapacity->chart1MouseUp(*depth(2), true);
    ASSERT_TRUE(waitForMessage());
    // The journal was not cleared between the two clicks, so this one check covers both.
    EXPECT_TRUE(service.journalFor(kSetVwk).isEmpty());
}

// Each row sets up one reason to turn the click down. With no single probe chosen the user is told
// to choose one; without the right, or in history mode, the click is ignored without a word. In no
// row may a post go out.
TEST_F(FieldCapacityTest, ClicksNeedASingleProbeAndTheFieldEditRight)
{
    struct Case {
        const char* name;
        bool twoProbes;
        QString shown;
        bool mayEditFields;
        bool history;
        bool asks; // "Select a single probe first"
    } const cases[] = {
        {"two probes, none chosen", true, {}, true, false, true},
        {"all probes chosen", false, u"ALL PROBES"_s, true, false, true},
        {"without the field-edit right", false, {}, false, false, false},
        {"in history mode", false, {}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const standin::Field* f = field(c.twoProbes);
        ASSERT_TRUE(f);
        // Each field is opened in the live season and the row's mode is applied afterwards,
        // because history mode loads its graphs from another script and would change the setup
        // itself.
        services->signIn().bHistoryMode = false;
        ASSERT_NO_FATAL_FAILURE(openField(*f));
        page->sShownProbe = c.shown;
        services->signIn().bMayEditFields = c.mayEditFields;
        services->signIn().bHistoryMode = c.history;
        // The mouse move comes first so that a Ctrl+click is not turned down merely for want of
        // one, which would hide the reason the row is about.
        page->fieldCapacity->DoMouseMoveShift(*depth(1), middleOf(depth(1)));
        // True stands for Ctrl+click, which sets all depths, and false for Shift+click, which sets
        // one. Both have to obey the same conditions.
        for (bool ctrl : {true, false}) {
            page->fieldCapacity->chart1MouseUp(*depth(1), ctrl);
            if (c.asks) {
                ASSERT_TRUE(waitForMessage());
                EXPECT_EQ(messageText(), u"Select a single probe first"_s);
            } else {
                EXPECT_EQ(shownMessage(), nullptr);
            }
            closeMessages();
        }
        // A post already on its way would reach the journal late, so the check for an empty
        // journal has to wait for the pool.
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_TRUE(service.journalFor(kSetVwk).isEmpty());
    }
    services->signIn().bHistoryMode = false;
}

// Follows one Shift+click through its effects: the post for that depth, the feedback about the
// suggestion it replaces, the shifted reading line and the panel that offers a reload.
TEST_F(FieldCapacityTest, ShiftClickSetsOneDepthRoundedAndWithdrawsItsSuggestion)
{
    ASSERT_NO_FATAL_FAILURE(openOneProbeField());
    // The reply is handed to the page directly, because this fixture has no data-edit right and
    // the load asks for no suggestions. Key "3" belongs to depth 3, whose box is boxes[2].
    page->LoadMLFieldCapacity(R"({"result":{"3":{"possible":"20"}}})");
    ASSERT_FALSE(page->suggestions->boxes[2]->isHidden());
    const std::vector<double> before = readings(3);
    ASSERT_FALSE(before.empty());
    // The value has enough decimals to tell three uses apart: the post carries 12.35, the feedback
    // 12.346, and the line on the chart moves by the full 12.3456.
    page->cursor->rTekort = 12.3456;
    page->cursor->dCursorTime = today() - 2.5;
    page->fieldCapacity->chart1MouseUp(*depth(3), false);
    // Checked before any events are run: the box and its line go with the click itself, not with
    // the service's answer.
    EXPECT_TRUE(page->suggestions->boxes[2]->isHidden());
    EXPECT_EQ(depth(3)->findSeries(u"ml_vwk"_s), nullptr);
    ASSERT_TRUE(test::processEventsUntil([this] { return page->pnlReloadGraphs->isVisible(); }));
    ASSERT_TRUE(test::finishRequests(pool));

    const auto posts = service.journalFor(kSetVwk);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value(u"diepte"_s), u"3"_s);
    EXPECT_EQ(posts[0].value(u"vwk"_s), u"12.35"_s);
    EXPECT_EQ(posts[0].value(u"dte"_s), formatDateTime(today() - 2.5));
    const auto feedback = service.journalFor(kMl);
    ASSERT_EQ(feedback.size(), 1);
    EXPECT_EQ(names(feedback[0]), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                u"land"_s, u"diepte"_s, u"reason"_s, u"feedback"_s}));
    EXPECT_EQ(feedback[0].value(u"diepte"_s), u"3"_s);
    EXPECT_EQ(feedback[0].value(u"reason"_s), u"12.346"_s);
    // The probe's line moves by the new field capacity until the reload.
    const std::vector<double> after = readings(3);
    ASSERT_EQ(after.size(), before.size());
    // The readings are drawn relative to the field capacity, so raising it lowers them by the same
    // amount: a first reading of 50 would become 37.6544.
    EXPECT_DOUBLE_EQ(after.front(), before.front() - 12.3456);
    EXPECT_TRUE(page->pnlReloadGraphs->isVisible());

    // A depth without a suggestion sends no feedback; a refused post says so and moves nothing.
    service.clearJournal();
    // The refusal comes with status 200 and the body "Error", so success has to be judged by the
    // body and not by the HTTP status.
    service.answer(kSetVwk, [](const standin::JournalEntry&) { return standin::Reply{200, "Error", {}}; });
    page->fieldCapacity->chart1MouseUp(*depth(3), false);
    ASSERT_TRUE(waitForMessage());
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(messageText(), u"Error saving. Please try again."_s);
    EXPECT_TRUE(service.journalFor(kMl).isEmpty());
    EXPECT_EQ(readings(3), after);
}

// Red pixels where the reload hint is written: from the middle of the time axis, just above the plot's bottom.
int hintPixels(TimeChart& chart)
{
    // Positions are computed in the chart's logical units and scaled by the device pixel ratio on
    // reading: at a ratio of 2, point (100, 50) is read at pixel (200, 100). The count is thus of
    // logical points, at most 18 rows of 160, whatever the screen's scaling.
    const QImage image = chart.picture().toImage();
    const double dpr = image.devicePixelRatio();
    const int x0 = int(std::lround(chart.axisRect()->width() / 2.0));
    const int baseline = chart.bandBottom() - 20;
    int red = 0;
    for (int y = baseline - 14; y <= baseline + 3; ++y)
        for (int x = x0; x < x0 + 160; ++x) {
            // Only strong red counts: (255, 0, 0) does, while a pale edge pixel such as (255, 128,
            // 128) does not.
            const QColor c = image.pixelColor(int(x * dpr), int(y * dpr));
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return red;
}

TEST_F(FieldCapacityTest, AFieldCapacitySetOnTheChartsAsksForAReloadOnEveryChartUntilItCame)
{
    ASSERT_NO_FATAL_FAILURE(openOneProbeField());
    TimeChart* bottom = page->charts->chartRegs2;
    // Each chart may have red of its own in the sampled strip, so later counts are compared with
    // its own count before the click. More than 20 extra points mean the hint is there, and up to
    // 5 are tolerated as none.
    std::map<TimeChart*, int> before;
    for (TimeChart* chart : page->charts->all())
        before[chart] = hintPixels(*chart);
    page->cursor->rTekort = 12.5;
    page->cursor->dCursorTime = today() - 2.5;
    page->fieldCapacity->chart1MouseUp(*depth(3), false);
    ASSERT_TRUE(test::processEventsUntil([this] { return page->pnlReloadGraphs->isVisible(); }));
    ASSERT_TRUE(test::finishRequests(pool));
    for (TimeChart* chart : page->charts->all())
        EXPECT_GT(hintPixels(*chart), before[chart] + 20) << chart->objectName().toStdString();
    // Not over periods beyond 35 days, like the night bands.
    page->periodControls().Button8Click(page->periodControls().quickPeriodButtons[5]); // "56"
    // The 56 days exceed the limit and the 28 below do not. The hint comes back without a new
    // click on the chart, so the need for a reload is remembered while a long period hides it.
    EXPECT_LE(hintPixels(*bottom), before[bottom] + 5);
    page->periodControls().Button8Click(page->periodControls().quickPeriodButtons[4]); // "28"
    EXPECT_GT(hintPixels(*bottom), before[bottom] + 20);

    // The reload takes the panel and the hint away.
    page->Panel24Click();
    // The hint is tied to the state of the loaded graphs, so it is looked for again only after the
    // reload's reply has been handled.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(page->pnlReloadGraphs->isHidden());
    EXPECT_LE(hintPixels(*bottom), before[bottom] + 5);
}

TEST_F(FieldCapacityTest, ZeroToMiddleCentresTheFieldCapacityLine)
{
    ASSERT_NO_FATAL_FAILURE(openOneProbeField());
    TimeChart* chart = depth(2);
    ChartSeries* vwk = chart->findSeries(u"vwk"_s);
    ASSERT_TRUE(vwk);
    // A flat line at 40 makes the expected range easy to work out. The range 0 to 100 spans 100,
    // so centring on 40 gives 40 - 50 = -10 and 40 + 50 = 90.
    vwk->setData(SeriesData{{today() - 10, today()}, {40, 40}, {}, {}});
    ASSERT_TRUE(chart->setValueLimits(AxisSide::Left, {0.0, 100.0}));
    ASSERT_TRUE(page->charts->chartRegs1->setValueLimits(AxisSide::Left, {-20.0, 60.0}));
    page->findChild<QToolButton*>(u"btn0NaMiddel"_s)->click();
    EXPECT_DOUBLE_EQ(chart->yAxis->range().lower, -10);
    EXPECT_DOUBLE_EQ(chart->yAxis->range().upper, 90);
    // This chart is centred on zero instead: -20 to 60 spans 80, which becomes -40 to 40. In both
    // cases the span is kept and the range just slides.
    EXPECT_DOUBLE_EQ(page->charts->chartRegs1->yAxis->range().lower, -40);
    EXPECT_DOUBLE_EQ(page->charts->chartRegs1->yAxis->range().upper, 40);
    // Centring changes the view alone, so the service must hear nothing of it.
    EXPECT_TRUE(service.journal().isEmpty());
}

TEST_F(FieldCapacityTest, CalibrationPreviewsScalesAndCancelRestores)
{
    ASSERT_NO_FATAL_FAILURE(openOneProbeField());
    CalibrationPanel* panel = page->calibration;
    const ChartSeries* top = page->charts->chartRegs1->findSeries(u"tekorte"_s);
    ASSERT_TRUE(top && top->pointCount() > 0);
    // The value and the readings are copied before the preview scales the lines. Afterwards the
    // series is looked up again each time, so the test does not depend on the panel keeping the
    // same object.
    const double first = top->valueAt(0);
    const std::vector<double> depthBefore = readings(4);
    // The handler is attached here, so that trigger() opens the panel by way of the menu entry, as
    // a user would.
    page->menus->setAction(u"mnuKalibVisual"_s, [panel] { panel->mnuKalibVisualClick(); });
    page->menus->entry(u"mnuKalibVisual"_s)->trigger();
    ASSERT_TRUE(page->rectCalibrateVisual->isVisible());
    EXPECT_EQ(panel->spinCalibrate->value(), 1);

    // The bar works in hundredths of the factor: 0.5 puts it at 50, and moving it to 150 sets 1.5.
    // Each control follows the other.
    panel->spinCalibrate->setValue(0.5);
    EXPECT_EQ(panel->ScrollBar3->value(), 50);
    EXPECT_DOUBLE_EQ(page->charts->chartRegs1->findSeries(u"tekorte"_s)->valueAt(0), 0.5 * first);
    EXPECT_DOUBLE_EQ(readings(4).front(), 0.5 * depthBefore.front());
    // The bar drives the spin box.
    panel->ScrollBar3->setValue(150);
    EXPECT_DOUBLE_EQ(panel->spinCalibrate->value(), 1.5);

    // The readings are compared exactly after cancelling. Putting back the untouched values
    // satisfies that, whereas dividing by the factor could leave rounding errors.
    panel->SpeedButton11->click();
    EXPECT_FALSE(page->rectCalibrateVisual->isVisible());
    EXPECT_DOUBLE_EQ(page->charts->chartRegs1->findSeries(u"tekorte"_s)->valueAt(0), first);
    EXPECT_EQ(readings(4), depthBefore);

    // Enter with a factor of 1 sends nothing and leaves the panel.
    panel->mnuKalibVisualClick();
    // Opening the panel again must have put the factor back to 1 after the 1.5 set above;
    // otherwise this Enter would send a calibration.
    keyClick(panel->spinCalibrate, Qt::Key_Return);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(service.journalFor(kKalib).isEmpty());
    EXPECT_TRUE(page->rectCalibrateVisual->isVisible());
}

// Goes through the ways to confirm a factor. Each has to give one post, close the panel and reload
// the graphs once with the 21 days chosen before.
TEST_F(FieldCapacityTest, CalibrationSendsTheFactorOnceAndReloadsKeepingThePeriod)
{
    // The last member is the exact text expected in the post: 1.234 is cut to two decimals as
    // "1.23", and 2.00 goes out as "2", without trailing zeros.
    struct Case {
        const char* name;
        std::function<void(CalibrationPanel&)> act;
        const char* f;
    } const cases[] = {
        {"typed and saved, two decimals", [](CalibrationPanel& p) { p.spinCalibrate->setValue(1.234);
                                                                     p.SpeedButton2->click(); }, "1.23"},
        {"Enter in the spin box", [](CalibrationPanel& p) { p.spinCalibrate->setValue(0.7);
                                                            keyClick(p.spinCalibrate, Qt::Key_Enter); },
         "0.7"},
        {"quick 2.00", [](CalibrationPanel& p) { p.quickButtons[4]->click(); }, "2"},
        {"quick 0.50", [](CalibrationPanel& p) { p.quickButtons[0]->click(); }, "0.5"},
    };
    ASSERT_NO_FATAL_FAILURE(openOneProbeField());
    const SignInState& state = services->signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearJournal();
        view.SetViewLength(21);
        view.SetViewEndDate(today() - 5);
        page->calibration->mnuKalibVisualClick();
        c.act(*page->calibration);
        // Looked at before events are run, so the panel has to close when the factor is sent and
        // not when the answer arrives.
        EXPECT_FALSE(page->rectCalibrateVisual->isVisible());
        ASSERT_TRUE(test::processEventsUntil([this] { return graphLoads() == 1; }));
        ASSERT_TRUE(test::finishRequests(pool));
        const auto posts = service.journalFor(kKalib);
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(names(posts[0]), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"f"_s,
                                                u"id"_s}));
        EXPECT_EQ(posts[0].value(u"land"_s), state.sCurrentLand);
        EXPECT_EQ(posts[0].value(u"f"_s), QString::fromLatin1(c.f));
        expectReloadKeeping(21, today() - 5);
    }
}

// The first part holds one calibration open and tries to start others meanwhile. The second makes
// calibrations fail in two ways and expects a different message for each.
TEST_F(FieldCapacityTest, AStalledCalibrationIsSentOnceAndFailuresAreReported)
{
    ASSERT_NO_FATAL_FAILURE(openOneProbeField());
    CalibrationPanel* panel = page->calibration;
    // The answer is held back for 1.5 seconds, which leaves time to try the other ways of sending
    // while the first request is still open.
    standin::Fault stall{standin::Fault::Stall};
    stall.delayMs = 1500;
    service.setFault(kKalib, stall);
    panel->mnuKalibVisualClick();
    panel->quickButtons[1]->click();
    // Only once the service has the request is it certain that the calibration is running, as the
    // checks below assume.
    ASSERT_TRUE(service.waitForRequests(kKalib, 1, 10000));
    // While it runs its buttons are off, and neither the panel nor a second ask sends it again.
    EXPECT_FALSE(panel->quickButtons[1]->isEnabled());
    EXPECT_FALSE(panel->SpeedButton2->isEnabled());
    panel->mnuKalibVisualClick();
    // The handlers are called directly because click() does nothing on a disabled button. This
    // shows that the guard against a second post lies in the handlers too, not just in the
    // greyed-out buttons.
    panel->Button5Click(panel->quickButtons[3]);
    panel->spinCalibrate->setValue(0.9);
    panel->SpeedButton2Click();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(kKalib).size(), 1);
    // Buttons left disabled after the answer would block every later calibration, including those
    // in the loop below.
    EXPECT_TRUE(panel->quickButtons[1]->isEnabled());

    // A reply that arrives but cannot be used is reported as a calibration problem, and a
    // connection that fails as a connection problem.
    struct Case {
        const char* name;
        standin::Fault::Kind fault;
        const char* message;
    } const failures[] = {
        {"refused", standin::Fault::Garbage, "Problem calibrating field"},
        {"connection dropped", standin::Fault::Refuse, "Problem with connection"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.name);
        service.clearJournal();
        service.setFault(kKalib, standin::Fault{c.fault});
        panel->mnuKalibVisualClick();
        panel->quickButtons[2]->click();
        ASSERT_TRUE(waitForMessage());
        ASSERT_TRUE(test::processEventsUntil([this] { return graphLoads() == 1; }));
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(messageText(), QString::fromLatin1(c.message));
        closeMessages();
        // Never tried again; the graphs reload all the same.
        EXPECT_EQ(service.journalFor(kKalib).size(), 1);
        EXPECT_EQ(graphLoads(), 1);
    }
}

// Fixture for the requests that follow a load by themselves. It keeps the helpers of its base but
// lets each load ask for suggestions and a simulation, so journal counts here must allow for both.
class SuggestionsTest : public FieldCapacityTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FieldCapacityTest::SetUp());
        // Set after the base SetUp(), which switches both of these off; in the reverse order the
        // tests would run without suggestions.
        services->signIn().bMayEditData = true;
        page->menus->mnuAutoSimulate->setChecked(true);
    }

    // Opens a field whose suggestions are of that kind; with suggestions, until their boxes show.
    void openWith(standin::SuggestionKind kind)
    {
        // Uses open() and not openField(), so the requests of the load stay in the journal.
        // Several tests count them; others clear the journal themselves.
        const standin::Field* f = standin::fieldWithSuggestion(service.sampleData(), kind);
        ASSERT_TRUE(f);
        ASSERT_NO_FATAL_FAILURE(open(*f));
        // Waiting makes sense only where boxes will come. For the other kinds, or without the
        // data-edit right, no box appears and the wait would run out and fail the test.
        const bool boxes = kind == standin::SuggestionKind::Possible || kind == standin::SuggestionKind::Confirmed;
        if (boxes && services->signIn().bMayEditData) {
            ASSERT_TRUE(test::processEventsUntil([this] { return !page->suggestions->rectMLVWKAll->isHidden(); }));
        }
    }
    std::vector<bool> boxesShown() const
    {
        // isHidden() tells the box's own state, while isVisible() would also be false when some
        // parent is not on screen. Index 0 is depth 1.
        std::vector<bool> shown;
        for (QFrame* box : page->suggestions->boxes)
            shown.push_back(!box->isHidden());
        return shown;
    }
};

// An archived season is only looked at: nothing of the live season is asked for or offered over it.
TEST_F(SuggestionsTest, AnArchivedSeasonAsksNoSuggestionOrSimulationOfTheLiveSeason)
{
    ASSERT_NO_FATAL_FAILURE(openWith(standin::SuggestionKind::Possible));
    // Shows that a live load does ask for suggestions, which gives the empty journal further down
    // its meaning.
    ASSERT_EQ(service.journalFor(kMl).size(), 1);
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_FALSE(page->suggestions->rectMLVWKAll->isHidden());

    SignInState& state = services->signIn();
    // Mode and season are both set before PrepareGrafieke(), which chooses the script to load
    // from. The boxes of the live season are still showing at this point, so the load has to
    // remove them.
    state.bHistoryMode = true;
    state.sHistorySeason = u"2023/2024"_s;
    service.clearJournal();
    page->PrepareGrafieke();
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(page->bGraphDataLoaded);
    // The archived graphs come from a script of their own. The live graph script must stay unused
    // altogether, which rules out a live load as well as a simulation, since they share it.
    ASSERT_EQ(service.journalFor(u"/actcode/apps/getGrafiekeHist.php"_s).size(), 1);
    EXPECT_TRUE(service.journalFor(kMl).isEmpty());
    EXPECT_TRUE(service.journalFor(test::kGraphScript).isEmpty());
    EXPECT_TRUE(page->suggestions->rectMLVWKAll->isHidden());
    EXPECT_EQ(boxesShown(), std::vector<bool>(6, false));
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(depth(n)->findSeries(u"ml_vwk"_s), nullptr) << n;
}

// The table gives, for each kind of reply, the depths that should show a box: depths 2 and 5 for a
// possible suggestion, depth 1 for a confirmed one, and none for the others. The frame for all
// depths and the lines on the charts must agree with it.
TEST_F(SuggestionsTest, EachLoadAsksAndDrawsTheSuggestedLines)
{
    struct Case {
        standin::SuggestionKind kind;
        std::vector<bool> shown;
    } const cases[] = {
        {standin::SuggestionKind::Possible, {false, true, false, false, true, false}},
        {standin::SuggestionKind::Confirmed, {true, false, false, false, false, false}},
        {standin::SuggestionKind::Nothing, {false, false, false, false, false, false}},
        {standin::SuggestionKind::Zero, {false, false, false, false, false, false}},
        {standin::SuggestionKind::Empty, {false, false, false, false, false, false}},
    };
    // The fields are opened one after another on the same page, so boxes and lines left over from
    // the previous row would be noticed too.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        service.clearJournal();
        ASSERT_NO_FATAL_FAILURE(openWith(c.kind));
        const auto asked = service.journalFor(kMl);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(names(asked[0]),
                  (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s}));
        EXPECT_EQ(boxesShown(), c.shown);
        // The frame with the buttons for all depths has a purpose only while at least one depth
        // has a suggestion.
        const bool any = std::find(c.shown.begin(), c.shown.end(), true) != c.shown.end();
        EXPECT_EQ(!page->suggestions->rectMLVWKAll->isHidden(), any);
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(depth(n)->findSeries(u"ml_vwk"_s) != nullptr, c.shown[size_t(n - 1)]) << n;
    }
    ASSERT_NO_FATAL_FAILURE(openWith(standin::SuggestionKind::Possible));
    const ChartSeries* line = depth(2)->findSeries(u"ml_vwk"_s);
    ASSERT_TRUE(line);
    // Two points of equal value make a level line, here at 12.5 and starting 28 days back. The
    // colour is given as alpha, red, green and blue, an opaque orange.
    ASSERT_EQ(line->pointCount(), 2);
    EXPECT_EQ(line->valueAt(0), 12.5);
    EXPECT_EQ(line->valueAt(1), 12.5);
    EXPECT_EQ(line->timeAt(0), today() - 28);
    EXPECT_EQ(line->colour().rgba(), 0xFFFFA500);

    // Without the data-edit right nothing is asked.
    service.clearJournal();
    services->signIn().bMayEditData = false;
    ASSERT_NO_FATAL_FAILURE(openWith(standin::SuggestionKind::Possible));
    EXPECT_TRUE(service.journalFor(kMl).isEmpty());
}

// Suggestions stand at depths 2 and 5 and the post for 5 is refused, so one run shows both
// outcomes: depth 2 is settled and its line moved, while depth 5 gets its box back for another
// try.
TEST_F(SuggestionsTest, AcceptAllGoesInDepthOrderAndReportsOnlyWhatTheServiceTook)
{
    ASSERT_NO_FATAL_FAILURE(openWith(standin::SuggestionKind::Possible));
    service.clearJournal();
    const std::vector<double> before = readings(2);
    failDepth(5);
    page->suggestions->imgMLYesAll->click();
    EXPECT_TRUE(page->suggestions->rectMLVWKAll->isHidden());
    // The message comes once both depths had their answer.
    ASSERT_TRUE(waitForMessage());
    ASSERT_TRUE(test::finishRequests(pool));

    const auto posts = service.journalFor(kSetVwk);
    ASSERT_EQ(posts.size(), 2);
    // Unlike a click on a chart, accepting a suggestion sends no "dte": the post names the probe,
    // depth and value but no moment in time.
    EXPECT_EQ(names(posts[0]), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                             u"probe"_s, u"diepte"_s, u"vwk"_s, u"id"_s}));
    EXPECT_EQ(posts[0].value(u"diepte"_s), u"2"_s);
    EXPECT_EQ(posts[0].value(u"vwk"_s), u"12.5"_s);
    EXPECT_EQ(posts[1].value(u"diepte"_s), u"5"_s);
    EXPECT_EQ(posts[1].value(u"vwk"_s), u"31.25"_s);
    // "ACCEPTED" only for the depth the service took; the other one's box comes back.
    const auto feedback = service.journalFor(kMl);
    // Feedback is sent after the service has taken the value. With one post refused, a single
    // entry remains; a second would report depth 5 as accepted although it was not saved.
    ASSERT_EQ(feedback.size(), 1);
    EXPECT_EQ(feedback[0].value(u"diepte"_s), u"2"_s);
    EXPECT_EQ(feedback[0].value(u"reason"_s), u"ACCEPTED"_s);
    EXPECT_EQ(feedback[0].value(u"feedback"_s), u"1"_s);
    EXPECT_EQ(boxesShown(), (std::vector<bool>{false, false, false, false, true, false}));
    EXPECT_FALSE(page->suggestions->rectMLVWKAll->isHidden());
    EXPECT_TRUE(depth(5)->findSeries(u"ml_vwk"_s));
    // The line of the accepted depth moves down by the new field capacity, so a first reading of
    // 40 would become 27.5.
    EXPECT_DOUBLE_EQ(readings(2).front(), before.front() - 12.5);
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(messageText(), u"Error saving. Please try again.\nNot saved for depth: 5"_s);
}

TEST_F(SuggestionsTest, AcceptingOneDepthRoundsItsValue)
{
    ASSERT_NO_FATAL_FAILURE(openWith(standin::SuggestionKind::Possible));
    // A confirmed value for depth 3 is put in by hand. As a single-precision number 12.3 is about
    // 12.30000019, which is what makes the rounding visible in the post.
    page->LoadMLFieldCapacity(R"({"result":{"3":{"confirmed":"12.3"}}})");
    service.clearJournal();
    // With no probe chosen in the menu the post has to fall back on the field's own probe, which
    // is checked below.
    page->sShownProbe.clear();
    page->suggestions->accepts[2]->click();
    // The feedback follows the service's answer.
    ASSERT_TRUE(test::processEventsUntil([this] { return service.journalFor(kMl).size() == 1; }));
    ASSERT_TRUE(test::finishRequests(pool));
    const auto posts = service.journalFor(kSetVwk);
    ASSERT_EQ(posts.size(), 1);
    // The single-precision 12.3 is sent as 12.3, not as its long expansion.
    EXPECT_EQ(posts[0].value(u"vwk"_s), u"12.3"_s);
    EXPECT_EQ(posts[0].value(u"probe"_s), page->sCurrentProbe);
    EXPECT_EQ(service.journalFor(kMl).size(), 1);
    EXPECT_TRUE(page->suggestions->boxes[2]->isHidden());
    // Withdrawing a depth whose box is hidden sends nothing.
    service.clearJournal();
    page->suggestions->SetMLVWKNo(3, 11);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(service.journal().isEmpty());
}

// On a field of two probes a suggestion is set for the probe chosen in the probe menu, and for the field's own
// probe while no single one is chosen; no probe has to be chosen first.
TEST_F(SuggestionsTest, OnATwoProbeFieldASuggestionIsSetForTheProbeShownOrTheFieldsOwn)
{
    const standin::SampleData& data = service.sampleData();
    const standin::Field* two = nullptr;
    // The loops run to the end, and the test on two keeps the first match. The field must have two
    // probes, no oddity in its graphs and a possible suggestion; if the sample data lacks one, the
    // assertion below reports it.
    for (const standin::Farm* farm : data.farmsOf(data.user(u"demo"_s)->ownFarms))
        for (const standin::Field& f : farm->fields)
            if (!two && f.probes.size() == 2 && standin::graphQuirkOf(data, f) == standin::GraphQuirk::None &&
                standin::suggestionKindOf(data, f) == standin::SuggestionKind::Possible)
                two = &f;
    ASSERT_TRUE(two);
    // An empty choice and "All probes" both fall back on the first probe, while a named probe is
    // used as it is. The text for all probes is in capitals in the click test above, so both
    // spellings have to be recognised.
    struct Case {
        QString shown;
        QString posted;
        bool all; // "Accept all", else the tick of depth 2
    } const cases[] = {
        {QString(), two->probes[0], false},
        {QString(), two->probes[0], true},
        {u"All probes"_s, two->probes[0], true},
        {two->probes[1], two->probes[1], false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.shown + u" / "_s + (c.all ? u"all"_s : u"one"_s)).toStdString());
        ASSERT_NO_FATAL_FAILURE(open(*two));
        ASSERT_TRUE(test::processEventsUntil([this] { return !page->suggestions->rectMLVWKAll->isHidden(); }));
        ASSERT_TRUE(test::finishRequests(pool));
        // The expected probes rest on these two conditions: the first probe is the field's own,
        // and a second one is loaded beside it.
        ASSERT_EQ(page->sCurrentProbe, two->probes[0]);
        ASSERT_FALSE(page->sSecondProbe.isEmpty());
        page->sShownProbe = c.shown;
        // The load's own request for suggestions went to the same script as the feedback. It has
        // to be forgotten here, or the wait below would be met one entry too early.
        service.clearJournal();
        (c.all ? page->suggestions->imgMLYesAll : page->suggestions->accepts[1])->click();
        // One feedback entry is expected for each accepted depth: two for depths 2 and 5 together,
        // one for the tick of depth 2.
        ASSERT_TRUE(test::processEventsUntil([&] { return service.journalFor(kMl).size() == (c.all ? 2 : 1); }));
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(shownMessage(), nullptr);
        const auto posts = service.journalFor(kSetVwk);
        ASSERT_EQ(posts.size(), c.all ? 2 : 1);
        for (const standin::JournalEntry& post : posts)
            EXPECT_EQ(post.value(u"probe"_s), c.posted);
        EXPECT_EQ(posts[0].value(u"diepte"_s), u"2"_s);
        EXPECT_EQ(posts[0].value(u"vwk"_s), u"12.5"_s);
        EXPECT_TRUE(page->suggestions->boxes[1]->isHidden());
        // The probe menu's choice stays as the user left it.
        EXPECT_EQ(page->sShownProbe, c.shown);
    }
}

TEST_F(SuggestionsTest, AutomaticSimulationDrawsThePastWhileItsEntryIsTicked)
{
    ASSERT_NO_FATAL_FAILURE(openWith(standin::SuggestionKind::Nothing));
    // The simulation is asked for after the load and drawn when its own reply arrives, so the end
    // of open() does not yet mean that the line is there.
    ASSERT_TRUE(test::processEventsUntil([this] {
        const ChartSeries* line = page->charts->chartRegs2->findSeries(u"simulation"_s);
        return line && line->pointCount() > 0;
    }));
    // The load and the simulation share one script, so the simulation is picked out by its
    // "startfrom" field.
    QList<standin::JournalEntry> asked;
    for (const standin::JournalEntry& e : service.journalFor(test::kGraphScript))
        if (e.hasField(u"startfrom"_s))
            asked << e;
    ASSERT_EQ(asked.size(), 1);
    const SimulationPeriod period = autoSimulationPeriod(QDate::currentDate());
    EXPECT_EQ(names(asked[0]), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"field"_s,
                                             u"load"_s, u"startfrom"_s}));
    EXPECT_EQ(asked[0].value(u"startfrom"_s), period.startFrom);
    EXPECT_EQ(asked[0].value(u"load"_s), period.load);
    for (TimeChart* soil : {page->charts->chartRegs1, page->charts->chartRegs2}) {
        const ChartSeries* line = soil->findSeries(u"simulation"_s);
        ASSERT_TRUE(line);
        ASSERT_GT(line->pointCount(), 10);
        // The stand-in's record a day ahead is not drawn; its decimal commas are read.
        EXPECT_LE(line->timeAt(line->pointCount() - 1), nowAsDays());
        // A reader that stopped at the decimal comma would turn "12,5" into 12 and leave whole
        // numbers only, so a single value with a fraction is enough to show that the commas are
        // read.
        bool fractions = false;
        for (int p = 0; p < line->pointCount(); ++p)
            fractions = fractions || line->valueAt(p) != std::floor(line->valueAt(p));
        EXPECT_TRUE(fractions);
    }

    page->menus->mnuAutoSimulate->setChecked(false);
    service.clearJournal();
    ASSERT_NO_FATAL_FAILURE(openWith(standin::SuggestionKind::Nothing));
    for (const standin::JournalEntry& e : service.journalFor(test::kGraphScript))
        EXPECT_FALSE(e.hasField(u"startfrom"_s));
}

TEST_F(SuggestionsTest, RepliesForAFieldTheUserLeftAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(openWith(standin::SuggestionKind::Possible));
    // The field opened next has no suggestions of its own, so a box that shows at the end could
    // only come from a reply meant for the first field.
    const standin::Field* nothing = standin::fieldWithSuggestion(service.sampleData(), standin::SuggestionKind::Nothing);
    ASSERT_TRUE(nothing);
    // The next field draws no simulation of its own, and this one's boxes and lines start empty, so a late reply
    // would show.
    page->menus->mnuAutoSimulate->setChecked(false);
    page->suggestions->hideAll();
    page->LoadSimulation({});
    // Both scripts are held back for a second, so the replies for the first field are still on
    // their way when the user moves on.
    standin::Fault stall{standin::Fault::Stall};
    stall.delayMs = 1000;
    service.setFault(kMl, stall);
    service.setFault(test::kGraphScript, stall);
    service.clearJournal();
    page->suggestions->RequestMLFieldCapacity();
    page->suggestions->RequestSimulation();
    ASSERT_TRUE(service.waitForRequests(kMl, 1, 10000));
    // The user opens another field's graphs before either reply lands.
    choose(*nothing);
    page->PrepareGrafieke();
    // The late replies must have arrived and been handled before the checks. Looking sooner would
    // pass just because nothing had come in yet.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(boxesShown(), std::vector<bool>(6, false));
    EXPECT_EQ(depth(2)->findSeries(u"ml_vwk"_s), nullptr);
    for (TimeChart* soil : {page->charts->chartRegs1, page->charts->chartRegs2}) {
        const ChartSeries* line = soil->findSeries(u"simulation"_s);
        EXPECT_TRUE(!line || line->pointCount() == 0);
    }
}

// Uses the fixture without automatic simulation, so the single post to the graph script is the one
// the menu entry caused.
TEST_F(FieldCapacityTest, SimulateFromHerePostsTheClickTimeAndDrawsTheSimulatedDeficits)
{
    ASSERT_NO_FATAL_FAILURE(openOneProbeField());
    // Times are counted in days with the time of day as a fraction: 14 hours and 5 minutes add
    // 14/24 + 5/1440, about 0.587, so the click lies at 14:05 twenty days ago.
    page->cursor->dChartClickTime = today() - 20 + 14.0 / 24 + 5.0 / 1440;
    const ChartSeries* deficit = page->charts->chartRegs1->findSeries(u"tekorte"_s);
    ASSERT_TRUE(deficit && deficit->pointCount() > 0);
    const double first = deficit->timeAt(0);
    page->menus->entry(u"mnuSimulateFromHere"_s)->trigger();
    // The waiting window is already there when trigger() returns, and its going away is used below
    // as the sign that the reply was handled.
    EXPECT_FALSE(mainWindow->findChildren<TfrmWait*>().isEmpty());
    // The waiting window goes with the reply's result step.
    ASSERT_TRUE(test::processEventsUntil([this] { return mainWindow->findChildren<TfrmWait*>().isEmpty(); }));
    ASSERT_TRUE(test::finishRequests(pool));
    const auto posts = service.journalFor(test::kGraphScript);
    ASSERT_EQ(posts.size(), 1);
    // The order differs from the automatic simulation, which sends "load" before "startfrom" and
    // no "id".
    EXPECT_EQ(names(posts[0]), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"field"_s,
                                             u"startfrom"_s, u"load"_s, u"id"_s}));
    EXPECT_EQ(posts[0].value(u"startfrom"_s), formatDateTime(today() - 20 + 14.0 / 24 + 5.0 / 1440));
    EXPECT_EQ(posts[0].value(u"load"_s), simulateFromHereLoad(first, nowAsDays()));
    EXPECT_LE(posts[0].value(u"id"_s).toInt(), 9998);
    for (TimeChart* soil : {page->charts->chartRegs1, page->charts->chartRegs2})
        EXPECT_GT(soil->findSeries(u"tekortesim"_s)->pointCount(), 10);

    // A reply that is no JSON object leaves the lines as they were.
    const int drawn = page->charts->chartRegs1->findSeries(u"tekortesim"_s)->pointCount();
    // "[]" is valid JSON and comes with status 200, so neither a parse error nor the status gives
    // the problem away: the page has to check that it was given an object.
    service.answer(test::kGraphScript, [](const standin::JournalEntry&) { return standin::Reply{200, "[]", {}}; });
    page->fieldCapacity->mnuSimulateFromHereClick();
    ASSERT_TRUE(waitForMessage());
    EXPECT_EQ(messageText(), u"Problem with data received."_s);
    EXPECT_EQ(page->charts->chartRegs1->findSeries(u"tekortesim"_s)->pointCount(), drawn);
    // One without "Grafieke" empties both.
    closeMessages();
    // An empty object is accepted as a simulation without data, so the old lines are cleared and
    // no message is shown. The earlier box was closed first so that it cannot be mistaken for a
    // new one.
    service.answer(test::kGraphScript, [](const standin::JournalEntry&) { return standin::Reply{200, "{}", {}}; });
    page->fieldCapacity->mnuSimulateFromHereClick();
    ASSERT_TRUE(test::processEventsUntil([this] { return mainWindow->findChildren<TfrmWait*>().isEmpty(); }));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(shownMessage(), nullptr);
    for (TimeChart* soil : {page->charts->chartRegs1, page->charts->chartRegs2})
        EXPECT_EQ(soil->findSeries(u"tekortesim"_s)->pointCount(), 0);
}

} // namespace
} // namespace ovira
