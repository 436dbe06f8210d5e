/*
 * Exercises the menus over the graphs page's charts, from which entries a user is offered to what
 * a chosen view posts, draws and remembers. SetUp opens one field; a test then sets the sign-in
 * rights and gives `service` a reply or a fault. The fixture's choose() pops the menu up on a
 * chart before triggering an entry, because the pop-up picks the target chart. chooseAndWait()
 * adds the wait for viewFinished, after which the tests read the chart's series, the posted
 * requests and the saved settings. Rights, settings, replies and faults stay in force from one
 * step of a test to the next, so their order matters.
 */
#include "core/convert/dates.h"
#include "graphs/chart_menus.h"
#include "graphs/graph_cursor.h"
#include "graphs/lower_chart_views.h"
#include "graphs/moisture_charts.h"
#include "graphs/period_controls.h"
#include "tests/graphs/graphs_page_fixture.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/wait/tfrm_wait.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QGlyphRun>
#include <QImage>
#include <QMouseEvent>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The order counts as well as the names: fieldsWith() puts these first and the tests compare the
// result with the posted names as an ordered list.
const QString kCommon[] = {u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"field"_s};

// Gives the full list a request should post. With {"load", "id"} it returns username, password,
// groepnaam, plaasnaam, field, load, id.
QStringList fieldsWith(std::initializer_list<const char*> tail)
{
    QStringList names(std::begin(kCommon), std::end(kCommon));
    for (const char* name : tail)
        names << QString::fromLatin1(name);
    return names;
}

// Two readings a day apart, as most view replies send them: "member": {time: value}.
QByteArray timeValues(const char* member, const char* first = "1.5", const char* second = "0")
{
    // The values go in as quoted strings, so a view has to parse text into numbers. They are
    // pasted in without escaping and must not hold a quote or backslash. The default second value
    // of 0 checks that a zero reading still counts as a point, as the FarmPin test expects.
    return QByteArray("{\"") + member + "\":{\"2024/03/10 10:00\":\"" + first + "\",\"2024/03/11 10:00\":\"" +
           second + "\"}}";
}

// Status 200 makes this an ordinary answer; failing requests are set up with setFault() instead.
standin::Reply viewJson(const QByteArray& body)
{
    return standin::Reply{200, body, "application/json"};
}

using test::closeMessages;
using test::shownMessage;

// Starts each test with a field already drawn, and keeps two shortcuts: the field that was opened
// and the page's menus.
class ChartViewsTest : public test::GraphsPageTest {
protected:
    void SetUp() override
    {
        // The base goes first, because field(), open() and `page` below come from it.
        test::GraphsPageTest::SetUp();
        const standin::Field* f = field(false);
        ASSERT_NE(f, nullptr);
        opened = f;
        // A fatal failure inside open() returns from open() alone. The macro makes SetUp stop as
        // well, before `menus` is taken from the page.
        ASSERT_NO_FATAL_FAILURE(open(*f));
        menus = page->menus;
    }

    void TearDown() override
    {
        // Done before the base's teardown, so a message box left by a test that stopped early is
        // gone by then.
        closeMessages();
        test::GraphsPageTest::TearDown();
    }

    // Opens the lower charts' menu on `chart` and chooses an entry, as a right click would.
    void choose(TimeChart* chart, const char* entry)
    {
        // The pop-up has to come before the trigger: it makes `chart` the one the entry will act
        // on. Note that this method's name hides the base's choose() for a field, which has to be
        // called with its class name from here.
        menus->popChartRegs3Popup(chart);
        QAction* action = menus->entry(QString::fromLatin1(entry));
        ASSERT_NE(action, nullptr) << entry;
        // This starts the view and does not wait for its reply. The assertion above leaves
        // choose() alone, so after a missing entry chooseAndWait() would go on to wait for a view
        // that never began.
        action->trigger();
    }

    // Chooses an entry and waits until its view ended.
    bool chooseAndWait(TimeChart* chart, const char* entry)
    {
        bool finished = false;
        // Connected before the entry is chosen, since a view that needs no request could finish
        // while trigger() is still running and its signal would be missed.
        const auto c = QObject::connect(page->views, &LowerChartViews::viewFinished, [&] { finished = true; });
        choose(chart, entry);
        const bool ok = test::processEventsUntil([&] { return finished; });
        // The lambda holds a reference to the local `finished`, so the connection must not outlive
        // this call.
        QObject::disconnect(c);
        // Lets leftover requests end before the next step changes replies or clears the journal.
        // The return value tells only whether the view ended, not whether these requests did.
        test::finishRequests(pool);
        return ok;
    }

    // Stays at the field SetUp opened, even when a test opens another one later. Tests compare the
    // posted "field" value with its `land`.
    const standin::Field* opened = nullptr;
    ChartMenus* menus = nullptr;
};

// Which entries each user sees: the rights of the sign-in, the field-edit right, an archived season and the two
// flags of the graph reply. Entries answered by later screens are given an action so only the rule decides.
TEST_F(ChartViewsTest, MenuEntriesFollowRightsHistoryAndReplyFlags)
{
    // An entry without an action stays hidden whatever the rights. mnuDeleteReadings and
    // mnuExportReadings are not in this list, yet cases below expect them shown;
    // EntriesWithoutTheirScreenStayHidden hooks nothing and expects both hidden with the three
    // rights given.
    for (const char* hook : {"mnuKalibVisual", "mnuShowPhotosOnMap", "mnuMLFixSpikes", "mnuSimulateFromHere",
                             "mnuSummariseSeasons", "mnuShowLastYearAlso", "mnuAutoSimulate", "mnuExportRainReadings",
                             "mnuDeleteUpToHere", "mnuCheckNewReadings", "mnuAnalyseEmail"})
        menus->setAction(QString::fromLatin1(hook), [] {});
    // An entry named in neither list is simply not checked for that case, so a new entry needs
    // adding here by hand.
    struct Case {
        const char* who;
        bool editData, reports, editFields, history, compare, analysis;
        // The lists do not own their strings' arrays. Those live as long as `cases`, because it is
        // initialised in place with braces; a Case copied to something that outlives the array
        // would point at nothing.
        std::initializer_list<const char*> shown, hidden;
    };
    // The last two cases show a reply flag standing in for a right. The comparison flag shows
    // mnuSummariseSeasons without the report right but leaves mnuSimulateFromHere hidden, and the
    // analysis flag shows mnuAutoSimulate without the data-edit right but leaves mnuMLFixSpikes
    // hidden. An archived season takes entries away even from a user with the three rights.
    const Case cases[] = {
        {"no rights", false, false, false, false, false, false,
         {"mnuShowDendro", "mnuExportReadings", "mnuShowVolts", "MenuItem2"},
         {"mnuAnalyseField", "mnuShowDrawFromBottom", "mnuShowFlowMeterDripper", "mnuShowPhotosOnMap",
          "mnuMLFixSpikes", "mnuKalibVisual", "mnuDeleteReadings", "mnuCheckNewReadings", "mnuSimulateFromHere",
          "mnuSummariseSeasons", "mnuAutoSimulate"}},
        {"data-edit right", true, false, false, false, false, false,
         {"mnuAnalyseField", "mnuShowDrawFromBottom", "mnuShowFlowMeterDripper", "mnuShowPhotosOnMap",
          "mnuMLFixSpikes", "mnuAutoSimulate"},
         {"mnuKalibVisual", "mnuDeleteReadings", "mnuSimulateFromHere", "mnuShowLastYearAlso",
          "mnuSummariseSeasons"}},
        {"every right", true, true, true, false, false, false,
         {"mnuAnalyseField", "mnuKalibVisual", "mnuDeleteReadings", "mnuCheckNewReadings", "mnuSimulateFromHere",
          "mnuSummariseSeasons", "mnuShowLastYearAlso", "mnuShowDendro", "mnuExportReadings"},
         {}},
        {"every right, archived season", true, true, true, true, false, false,
         {"mnuShowPhotosOnMap", "mnuMLFixSpikes", "mnuSimulateFromHere", "mnuSummariseSeasons", "mnuShowVolts"},
         {"mnuAnalyseField", "mnuShowDrawFromBottom", "mnuShowFlowMeterDripper", "mnuShowDendro",
          "mnuExportReadings", "mnuKalibVisual", "mnuDeleteReadings", "mnuCheckNewReadings"}},
        {"season comparison flag", false, false, false, false, true, false, {"mnuSummariseSeasons"},
         {"mnuSimulateFromHere"}},
        {"analysis tools flag", false, false, false, false, false, true, {"mnuAutoSimulate"}, {"mnuMLFixSpikes"}},
    };
    SignInState& state = services->signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // The six values are all written in each round, so nothing from the previous case carries
        // over.
        state.bMayEditData = c.editData;
        state.bMaySeeReports = c.reports;
        state.bMayEditFields = c.editFields;
        state.bHistoryMode = c.history;
        page->bCompareSeasons = c.compare;
        page->bShowAnalysisTools = c.analysis;
        // The pop-up calls work out which entries show, so they have to follow the assignments
        // above. Three are needed because the entries are spread over three menus, while entry()
        // finds them by name alone.
        menus->popChartRegs3Popup(page->charts->chartRegs3);
        menus->popChartRegsPopup();
        menus->popChartLinksPopup();
        for (const char* name : c.shown)
            EXPECT_TRUE(menus->entry(QString::fromLatin1(name))->isVisible()) << name;
        for (const char* name : c.hidden)
            EXPECT_FALSE(menus->entry(QString::fromLatin1(name))->isVisible()) << name;
    }
}

// The top-soil menu divides "Simulate from here" and what follows from the captures for a user with the report
// right, and only for one; the lower charts' menu marks "Show Draw From Bottomsoil" with a badge on its right,
// drawn on that entry alone.
TEST_F(ChartViewsTest, TheReportEntriesHaveTheirSeparatorAndTheDrawFactorEntryItsBadge)
{
    // Gives the entry an action, so that the report right alone decides whether it shows.
    menus->setAction(u"mnuSimulateFromHere"_s, [] {});
    SignInState& state = services->signIn();
    state.bMayEditData = true;
    for (const bool reports : {true, false}) {
        SCOPED_TRACE(reports ? "report right" : "no report right");
        state.bMaySeeReports = reports;
        menus->popChartRegsPopup();
        const QList<QAction*> entries = menus->popChartRegs->actions();
        const qsizetype simulate = entries.indexOf(menus->entry(u"mnuSimulateFromHere"_s));
        // Index 0 is refused as well as -1 for "not found", because the next line reads the entry
        // before it.
        ASSERT_GT(simulate, 0);
        QAction* before = entries[simulate - 1];
        EXPECT_TRUE(before->isSeparator());
        // The separator goes away together with its entry, so a user without the report right sees
        // no stray line.
        EXPECT_EQ(before->isVisible(), reports);
        EXPECT_EQ(entries[simulate]->isVisible(), reports);
    }

    QMenu* menu = menus->popChartRegs3;
    // bMayEditData is still true from above, and the badged entry needs that right to be shown.
    // The call prepares the entries for the chart; the menu is then put on the screen for its
    // picture.
    menus->popChartRegs3Popup(page->charts->chartRegs3);
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(test::processEventsUntil([menu] { return menu->isVisible(); }));
    const QImage shot = menu->grab().toImage();
    menu->close();
    // The badge's yellow within the entry's right end, and on no other entry.
    const auto yellowIn = [&shot](const QRect& r) {
        // Counts exact matches with the badge's yellow, so smoothed edge pixels do not count. The
        // bounds are clipped to the picture, since pixelColor() is only valid inside it.
        int count = 0;
        for (int y = std::max(0, r.top()); y <= std::min(shot.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(shot.width() - 1, r.right()); ++x)
                count += shot.pixelColor(x, y) == QColor(0xFF, 0xC1, 0x07) ? 1 : 0;
        return count;
    };
    QAction* badged = menus->entry(u"mnuShowDrawFromBottom"_s);
    const QRect entry = menu->actionGeometry(badged);
    EXPECT_GT(yellowIn(ChartMenus::badgeRect(entry)), 10);
    // The badge has to begin to the right of the entry's left edge plus the width of its text.
    EXPECT_GT(ChartMenus::badgeRect(entry).left(), entry.left() + menu->fontMetrics().horizontalAdvance(badged->text()))
        << "the badge lies over the entry's text";
    for (QAction* other : menu->actions()) {
        // Hidden entries are skipped, as they take up no place in the picture.
        if (other != badged && other->isVisible()) {
            EXPECT_EQ(yellowIn(menu->actionGeometry(other)), 0) << other->objectName().toStdString();
        }
    }
}

// With the rights given and no action hooked, whatever is still hidden is hidden for want of a
// screen to answer it.
TEST_F(ChartViewsTest, EntriesWithoutTheirScreenStayHidden)
{
    SignInState& state = services->signIn();
    state.bMayEditData = state.bMaySeeReports = state.bMayEditFields = true;
    menus->popChartRegsPopup();
    menus->popChartLinksPopup();
    menus->popChartRegs3Popup(page->charts->chartRegs3);
    for (const char* name : {"mnuDeleteReadings", "mnuExportReadings", "mnuFlowMeterReport", "mnuMLCurrentData"})
        EXPECT_FALSE(menus->entry(QString::fromLatin1(name))->isVisible()) << name;
    // The analysis sub-menu has views of its own, so it shows.
    for (const char* name : {"mnuAnalyseField", "mnuShowFarmPin", "mnuShowUsagePerHour", "MenuItem2"})
        EXPECT_TRUE(menus->entry(QString::fromLatin1(name))->isVisible()) << name;
}

// Follows the tick through a series of choices: it starts on mnuShowDeficitEto, stays there for
// mnuShowETo, moves to mnuShowVolts, stays there when mnuShowDeficitEto is chosen, and is gone
// after mnuShowUsagePerHour. Each step relies on the one before, so the order cannot be changed.
TEST_F(ChartViewsTest, TheTickFollowsTheRememberedEntry)
{
    // Pops the menu up first, so that the ticks read are those a user would see on opening it now.
    // Returning a list also catches two entries ticked at once.
    auto ticked = [this] {
        menus->popChartRegs3Popup(page->charts->chartRegs3);
        QStringList names;
        for (QAction* a : menus->popChartRegs3->actions())
            if (a->isChecked())
                names << a->objectName();
        return names;
    };
    EXPECT_EQ(ticked(), QStringList{u"mnuShowDeficitEto"_s});
    service.answer(u"/actcode/apps/getVolts.php"_s,
                   [](const standin::JournalEntry&) { return viewJson(timeValues("grafieke")); });
    ASSERT_TRUE(chooseAndWait(page->charts->chartRegs3, "mnuShowETo"));
    EXPECT_EQ(ticked(), QStringList{u"mnuShowDeficitEto"_s});
    ASSERT_TRUE(chooseAndWait(page->charts->chartRegs3, "mnuShowVolts"));
    EXPECT_EQ(ticked(), QStringList{u"mnuShowVolts"_s});
    ASSERT_TRUE(chooseAndWait(page->charts->chartRegs3, "mnuShowDeficitEto"));
    // Choosing mnuShowDeficitEto redraws the chart but leaves the tick where it was, so the tick
    // need not name the view on show.
    EXPECT_EQ(ticked(), QStringList{u"mnuShowVolts"_s});
    ASSERT_TRUE(chooseAndWait(page->charts->chartRegs3, "mnuShowUsagePerHour"));
    EXPECT_TRUE(ticked().isEmpty());
    // A new field starts again from the first view.
    page->LandSelect();
    // The ticks are read only after the reload's requests are done, because the reset is expected
    // for the field once loaded.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(ticked(), QStringList{u"mnuShowDeficitEto"_s});
}

// Each direct view posts its script with the common fields in their order, and draws on the chart the menu was
// opened on, writing what that chart shows.
TEST_F(ChartViewsTest, DirectViewsPostTheirFieldsAndDrawOnTheMenuChart)
{
    // `tail` is the ordered list of fields posted after the common ones. `showing` is the name
    // saved for the chart, which is not always the entry's: mnuShowMottech saves
    // "actualirrigation".
    struct Case {
        const char* entry;
        const char* script;
        std::initializer_list<const char*> tail;
        QByteArray reply;
        const char* showing;
        const char* title;
        const char* firstSeries;
        AxisSide firstSide;
        int points; // of the first series
    };
    // The second hour has no "flow", so the flow series, which comes first in the EC views, is
    // expected to hold 1 point while there are two EC times.
    const QByteArray ec = R"({"data":{"2024/03/10 10:00":{"ec":"0.5","ec1":"0.7","flow":"3"},
                                     "2024/03/10 11:00":{"ec":"0.6","ec2":"0.4"}}})";
    const QByteArray vpd = R"({"data":{"2024/03/10 10:00":{"vpd":"1.2","vpdlevellow":"0.5","vpdlevel":"2"}}})";
    const QByteArray flow = R"({"flowlvl":"12.3456","colors":{"2024/03/10 10:00":"red"},
                                "grafieke":{"2024/03/10 10:00":"14","2024/03/11 10:00":"11"}})";
    // getEC.php serves three of these entries, told apart by the posted fields and the part of the
    // reply they draw. Soil temperatures get an empty object and still build their "Depth 1" line,
    // with 0 points. The two readings of mnuShowMottech are 8 and 0, and both count.
    const Case cases[] = {
        {"mnuShowVolts", "getVolts.php", {"id", "load"}, timeValues("grafieke", "12.6", "5.3"), "volts", "Volts",
         "Volts", AxisSide::Left, 2},
        {"mnuECReadings", "getEC.php", {"load", "id"}, ec, "ec", "EC Sensor Data (mS/cm)", "Hourly Flow",
         AxisSide::Right, 1},
        {"mnuECReadings10m", "getEC.php", {"load", "10min", "id"}, ec, "ec", "EC Sensor Data (mS/cm)", "10min Flow",
         AxisSide::Right, 1},
        {"mnuInlinePS", "getEC.php", {"load", "id"}, R"({"data":{"2024/03/10 10:00":{"ps":"210"}}})", "ps",
         "Inline PS Sensor Data (kPa)", "Inline Pressure", AxisSide::Left, 1},
        {"mnuShowVPD", "getVPD.php", {"id"}, vpd, "vpd", "VPD (kPa)", "VPD (kPa)", AxisSide::Left, 1},
        {"mnuShowDendro", "getVPD.php", {"id"}, R"({"data":{"2024/03/10 10:00":{"dendro":"3.1"}}})", "dendro",
         "Dendrometer", "Dendrometer (mm)", AxisSide::Left, 1},
        {"mnuShowSoilTemps", "getsoiltemps.php", {"id", "load"}, "{}", "soiltemps", "Soil Temperatures", "Depth 1",
         AxisSide::Left, 0},
        {"mnuShowDrawFromBottom", "getDrawFromBottom.php", {"load", "id"}, timeValues("grafieke", "0.4", "0.6"),
         "Draw from Bottom Soil Factor", "Draw From Bottomsoil", "draw", AxisSide::Left, 2},
        {"mnuShowFlowMeter", "getFlowMeter.php", {"load", "id"}, flow, "flowmeter", "Flow Meter", "Flow Daily",
         AxisSide::Left, 2},
        {"mnuShowFlowMeterDetail", "getFlowMeter.php", {"load", "hr", "id"}, flow, "flowmeterdetail", "Flow Meter",
         "Flow Meter", AxisSide::Left, 2},
        {"mnuShowMottech", "getmottech.php", {"load", "id"}, timeValues("grafieke", "8", "0"), "actualirrigation",
         "Actual Irrigation Data", "flow", AxisSide::Left, 2},
    };
    // Without this right the VPD view adds no hourly use. It also hides mnuShowDrawFromBottom,
    // which runs here all the same because choose() triggers the action instead of clicking in the
    // menu.
    services->signIn().bMayEditData = false;
    // This setting is what the views send as "load", which is checked further down.
    services->WriteSetting(u"quickviewdays"_s, u"3 months"_s);
    TimeChart* lower4 = page->charts->chartregs4;
    TimeChart* lower3 = page->charts->chartRegs3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const QString path = u"/actcode/apps/"_s + QString::fromLatin1(c.script);
        // A copy for the lambda to hold, so the reply the service gives does not hang on the
        // loop's `c`.
        const QByteArray reply = c.reply;
        service.answer(path, [reply](const standin::JournalEntry&) { return viewJson(reply); });
        // Several cases share a script, so the journal is emptied to make the count of one request
        // belong to this case.
        service.clearJournal();
        // A known mark for the other lower chart. Finding it unchanged afterwards shows that a
        // view on chartregs4 saves its name under that chart's setting alone.
        services->WriteSetting(u"chartregs3isshowing"_s, u"etc"_s);
        ASSERT_TRUE(chooseAndWait(lower4, c.entry));
        const auto posted = service.journalFor(path);
        ASSERT_EQ(posted.size(), 1);
        // Compares names and order together: mnuECReadings10m must post the common five, then
        // load, 10min, id.
        EXPECT_EQ(posted[0].fieldNames(), fieldsWith(c.tail));
        EXPECT_EQ(posted[0].value(u"field"_s), opened->land);
        // The two entries answered by getVPD.php post no "load", so the value is checked only
        // where the field exists.
        if (posted[0].hasField(u"load"_s)) {
            EXPECT_EQ(posted[0].value(u"load"_s), u"3 months"_s);
        }
        EXPECT_EQ(services->ReadSetting(u"chartregs4isshowing"_s), QString::fromLatin1(c.showing));
        EXPECT_EQ(services->ReadSetting(u"chartregs3isshowing"_s), u"etc"_s);
        EXPECT_EQ(lower4->title(), QString::fromLatin1(c.title));
        ASSERT_GT(lower4->seriesCount(), 0);
        EXPECT_EQ(lower4->series(0)->title(), QString::fromLatin1(c.firstSeries));
        EXPECT_EQ(lower4->series(0)->axisSide(), c.firstSide);
        EXPECT_EQ(lower4->series(0)->pointCount(), c.points);
        // The waiting window must be gone once the view has ended, not merely hidden.
        EXPECT_TRUE(mainWindow->findChildren<TfrmWait*>().isEmpty());
        // The other lower chart keeps its view.
        EXPECT_EQ(lower3->series(0)->title(), u"CF"_s);
    }
}

// Draws two views and FarmPin in turn on the first lower chart. The later checks depend on the
// flow meter view still being there when FarmPin adds to it.
TEST_F(ChartViewsTest, EcAndFlowMeterDrawTheirAxesLevelsAndColours)
{
    services->signIn().bMayEditData = true;
    service.answer(u"/actcode/apps/getEC.php"_s, [](const standin::JournalEntry&) {
        return viewJson(R"({"data":{"2024/03/10 10:00":{"ec":"0.5","ec1":"0.7","flow":"3"},
                                "2024/03/10 11:00":{"ec":"0.6","ec2":"0.4"}},
                        "ecsummary":{"2024/03/10 10:00":"Salts rising"}})");
    });
    TimeChart* chart = page->charts->chartRegs3;
    ASSERT_TRUE(chooseAndWait(chart, "mnuECReadings"));
    EXPECT_DOUBLE_EQ(*chart->valueLimits(AxisSide::Left).maximum, 1.1); // all EC below 1
    // The right axis ends a tenth above the largest flow: 3 * 1.1 = 3.3. The left one ends at 1.1
    // although the largest EC is 0.7, so it is measured from 1 and not from the readings.
    EXPECT_DOUBLE_EQ(*chart->valueLimits(AxisSide::Right).maximum, 3.3);
    const ChartSeries* depth3 = chart->findSeries(u"Depth 3"_s);
    ASSERT_NE(depth3, nullptr);
    EXPECT_EQ(depth3->pointCount(), 2); // a missing depth reads 0 and is drawn
    EXPECT_FALSE(depth3->inLegend());
    const ChartSeries* comment = chart->findSeries(u"comment"_s);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->label(0), u"Salts rising"_s);

    // One handler serves both flow meter entries: the detail view posts hr=1 and gets a level, the
    // daily view gets "0". Both replies mark 10:00 as red, so any difference in colour comes from
    // the level.
    service.answer(u"/actcode/apps/getFlowMeter.php"_s, [](const standin::JournalEntry& r) {
        const bool level = r.value(u"hr"_s) == u"1"_s;
        return viewJson(
            QByteArray(R"({"flowlvl":")") + (level ? "12.3456" : "0") +
            R"(","colors":{"2024/03/10 10:00":"red"},"grafieke":{"2024/03/10 10:00":"14","2024/03/11 10:00":"11"}})");
    });
    ASSERT_TRUE(chooseAndWait(chart, "mnuShowFlowMeterDetail"));
    const ChartSeries* expected = chart->findSeries(u"Expected Flow"_s);
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(expected->pointCount(), 2);
    // The level is rounded to two decimals, 12.3456 to 12.35, and its one value is drawn with two
    // points.
    EXPECT_DOUBLE_EQ(expected->valueAt(0), 12.35);
    EXPECT_EQ(chart->series(0)->pointColour(0).rgba(), 0xFFFF0000u);
    // The reply names a colour for 10:00 only, so the second reading falls back to the bar colour.
    EXPECT_EQ(chart->series(0)->pointColour(1).rgba(), 0xFF00E4FFu);
    EXPECT_TRUE(chart->legendShown());
    // With no level the readings keep the bar colour and the legend stays hidden.
    ASSERT_TRUE(chooseAndWait(chart, "mnuShowFlowMeter"));
    // The series is still there with level 0, only without points, which is why it can be read
    // without a null check.
    EXPECT_EQ(chart->findSeries(u"Expected Flow"_s)->pointCount(), 0);
    EXPECT_EQ(chart->series(0)->pointColour(0).rgba(), 0xFF00E4FFu);
    EXPECT_FALSE(chart->legendShown());
    // FarmPin adds its flow to the first lower chart's view each time, without "load".
    service.answer(u"/actcode/apps/getFarmPin.php"_s,
                   [](const standin::JournalEntry&) { return viewJson(timeValues("main", "4", "0")); });
    const int before = chart->seriesCount();
    ASSERT_TRUE(chooseAndWait(page->charts->chartregs4, "mnuShowFarmPin"));
    ASSERT_TRUE(chooseAndWait(page->charts->chartregs4, "mnuShowFarmPin"));
    // The menu was opened on chartregs4, yet the two flows land on the first lower chart. The
    // second run adds a series beside the first instead of replacing it, so the one at before + 1
    // is from the second run.
    EXPECT_EQ(chart->seriesCount(), before + 2);
    EXPECT_EQ(chart->series(before + 1)->title(), u"flow"_s);
    EXPECT_EQ(chart->series(before + 1)->pointCount(), 2);
    EXPECT_EQ(service.journalFor(u"/actcode/apps/getFarmPin.php"_s).last().fieldNames(), fieldsWith({"id"}));
}

// Uses one reply for both entries. It has VPD values but no "dendro" member, so for the
// dendrometer view it stands for a field without such readings.
TEST_F(ChartViewsTest, HourlyUseJoinsVpdOnlyForDataEditorsAndAnEmptyDendrometerShowsNoLine)
{
    service.answer(u"/actcode/apps/getVPD.php"_s, [](const standin::JournalEntry&) {
        return viewJson(R"({"data":{"2024/03/10 10:00":{"vpd":"0","vpdlevellow":"0","vpdlevel":"2"}}})");
    });
    struct Case {
        const char* entry;
        bool editData;
        bool hourlyUse;
    };
    // The last case keeps the data-edit right on, showing that hourly use belongs to the VPD view
    // and does not follow the right alone. It must stay last, as the checks after the loop read
    // its chart.
    const Case cases[] = {
        {"mnuShowVPD", true, true}, {"mnuShowVPD", false, false}, {"mnuShowDendro", true, false}};
    TimeChart* chart = page->charts->chartregs4;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.editData ? " editor" : " reader"));
        services->signIn().bMayEditData = c.editData;
        ASSERT_TRUE(chooseAndWait(chart, c.entry));
        const ChartSeries* use = chart->findSeries(u"Usage / Hour"_s);
        EXPECT_EQ(use != nullptr, c.hourlyUse);
        if (use) {
            EXPECT_EQ(use->axisSide(), AxisSide::Right);
            EXPECT_GT(use->pointCount(), 0);
            // The legend's four entries fit within the plot, "Usage / Hour" with the rest.
            chart->replot();
            // The legend's rectangle is worked out during a replot, so measuring it without one
            // could give the size of an earlier layout.
            EXPECT_TRUE(chart->axisRect()->rect().contains(chart->legend->outerRect()))
                << chart->legend->outerRect().height() << " high in a plot " << chart->axisRect()->rect().height();
        }
    }
    // The last one: a dendrometer without readings.
    ASSERT_EQ(chart->seriesCount(), 1);
    // The empty series stays on the chart, but neither its line nor its legend entry is shown.
    EXPECT_FALSE(chart->series(0)->shown());
    EXPECT_FALSE(chart->series(0)->inLegend());
}

// These views are given no reply to draw from. They run one after another on the same chart, which
// also shows that each clears away what the last one set.
TEST_F(ChartViewsTest, LocalViewsDrawFromTheFieldsTables)
{
    TimeChart* chart = page->charts->chartregs4;
    ASSERT_TRUE(chooseAndWait(chart, "mnuShowRain"));
    EXPECT_EQ(services->ReadSetting(u"chartregs4isshowing"_s), u"raingauge"_s);
    const ChartSeries* rain = chart->series(0);
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->title(), u"Rain"_s);
    // Starts at 1 because the axis is expected not to shrink below that: with no rain it ends at
    // 1.1, and with a largest day of 12 mm at 13.2.
    double largest = 1;
    for (int i = 0; i < rain->pointCount(); ++i) {
        EXPECT_EQ(rain->valueAt(i), std::round(rain->valueAt(i))); // whole millimetres
        // Days without rain are left out of the series and not drawn as zero bars.
        EXPECT_NE(rain->valueAt(i), 0);
        largest = std::max(largest, rain->valueAt(i));
    }
    EXPECT_DOUBLE_EQ(*chart->valueLimits(AxisSide::Left).maximum, largest * 1.1);

    ASSERT_TRUE(chooseAndWait(chart, "mnuShowDeficitEto"));
    EXPECT_EQ(chart->title(), u"ETc (Usage / ETo)"_s);
    EXPECT_EQ(chart->seriesCount(), 4);
    EXPECT_DOUBLE_EQ(*chart->valueLimits(AxisSide::Left).maximum, 1.3);
    EXPECT_GT(chart->series(0)->pointCount(), 0);

    // "Usage per hour" goes to the first lower chart whichever chart the menu opened on.
    ASSERT_TRUE(chooseAndWait(chart, "mnuShowUsagePerHour"));
    EXPECT_EQ(services->ReadSetting(u"chartregs3isshowing"_s), u"usageperhour"_s);
    EXPECT_EQ(page->charts->chartRegs3->series(0)->title(), u"Usage"_s);
    // The chart the menu was opened on keeps its previous view, as the drawing went to the other
    // one.
    EXPECT_EQ(chart->title(), u"ETc (Usage / ETo)"_s);

    ASSERT_TRUE(chooseAndWait(chart, "mnuShowRoots"));
    EXPECT_TRUE(chart->valueInverted(AxisSide::Left));
    ASSERT_TRUE(chooseAndWait(chart, "mnuShowETo"));
    // The roots view turns the left axis upside down, and the next view has to turn it back or its
    // values would hang from the top.
    EXPECT_FALSE(chart->valueInverted(AxisSide::Left));
    EXPECT_EQ(chart->seriesCount(), 3);
}

// What the user sees when a view's request fails: the flow meter and the draw factor leave the chart as it was,
// the two irrigation views say why; the window never waits.
// A view is asked again only while no answer comes: an error status is said as the view says a failure, once.
TEST_F(ChartViewsTest, FailedViewsLeaveTheChartAndSayWhatTheViewSays)
{
    const char* const mottech =
        "This function requires that your irrigation system exports data to Ovira. Speak to your agent to set it up "
        "if you have automatic valve system in place.";
    const char* const farmPin = "No FarmPin data found for this field.";
    // `requests` is the number of posts counted in the journal, the first one included.
    struct Case {
        const char* entry;
        const char* script;
        standin::Fault::Kind fault;
        const char* message; // null: none
        qsizetype requests;
    };
    // A refused connection gives no answer, so the view asks 5 times in all. Http500 and Garbage
    // are answers, though useless ones, and end the view after 1 request.
    const Case cases[] = {
        {"mnuShowFlowMeter", "getFlowMeter.php", standin::Fault::Refuse, nullptr, 5},
        {"mnuShowFlowMeter", "getFlowMeter.php", standin::Fault::Http500, nullptr, 1},
        {"mnuShowDrawFromBottom", "getDrawFromBottom.php", standin::Fault::Garbage, nullptr, 1},
        {"mnuShowDrawFromBottom", "getDrawFromBottom.php", standin::Fault::Http500, nullptr, 1},
        {"mnuShowVolts", "getVolts.php", standin::Fault::Http500, nullptr, 1},
        {"mnuShowMottech", "getmottech.php", standin::Fault::Garbage, mottech, 1},
        {"mnuShowMottech", "getmottech.php", standin::Fault::Http500, mottech, 1},
        {"mnuShowFarmPin", "getFarmPin.php", standin::Fault::Refuse, farmPin, 5},
        {"mnuShowFarmPin", "getFarmPin.php", standin::Fault::Http500, farmPin, 1},
    };
    services->signIn().bMayEditData = true;
    TimeChart* chart = page->charts->chartRegs3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " " << int(c.fault));
        const QString path = u"/actcode/apps/"_s + QString::fromLatin1(c.script);
        service.clearJournal();
        service.setFault(path, {c.fault});
        // Taken anew for each case, since what matters is that this failure changes nothing.
        const int before = chart->seriesCount();
        const QString title = chart->title();
        ASSERT_TRUE(chooseAndWait(chart, c.entry));
        EXPECT_EQ(chart->seriesCount(), before);
        EXPECT_EQ(chart->title(), title);
        EXPECT_TRUE(mainWindow->findChildren<TfrmWait*>().isEmpty());
        QMessageBox* box = shownMessage();
        if (c.message) {
            // A fatal check, because the text of the box is read next.
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(box, nullptr);
        }
        // Closed before the next case, or a case that expects no message would find this one.
        closeMessages();
        EXPECT_EQ(service.journalFor(path).size(), c.requests);
        service.clearFaults();
    }
}

// Covers two ways of moving on while a request waits: another view on the same chart, then another
// field.
TEST_F(ChartViewsTest, AStalledViewKeepsTheWindowAliveAndIsDroppedWhenTheUserMovesOn)
{
    const QString volts = u"/actcode/apps/getVolts.php"_s;
    // The late reply is a good one with two readings, so it would be drawn if the view were still
    // wanted. Only its being out of date keeps it off the chart.
    service.answer(volts,
                   [](const standin::JournalEntry&) { return viewJson(timeValues("grafieke", "12.6", "12.4")); });
    standin::Fault stall{standin::Fault::Stall};
    stall.delayMs = 1500;
    service.setFault(volts, stall);
    TimeChart* chart = page->charts->chartRegs3;
    services->signIn().bMayEditData = true;
    choose(chart, "mnuShowVolts");
    // While it waits the window paints and answers.
    bool ticked = false;
    // The timer fires from the event loop, well inside the 1500 ms stall, so the tick shows that
    // the loop still runs while the request waits.
    QTimer::singleShot(50, [&ticked] { ticked = true; });
    ASSERT_TRUE(test::processEventsUntil([&] { return ticked; }));
    // The user switches the chart to ETo before the reply lands: the reply is dropped.
    choose(chart, "mnuShowETo");
    // Waits until the late volts reply has come in. Checked any sooner, the chart would show ETo
    // simply because nothing had arrived to spoil it.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(chart->title(), u"Daily ETo"_s);
    EXPECT_EQ(chart->seriesCount(), 3);
    EXPECT_EQ(services->ReadSetting(u"chartregs3isshowing"_s), u"eto"_s);

    // The same for another field opened while the view waits; the waiting window goes with it.
    const QString ec = u"/actcode/apps/getEC.php"_s;
    service.setFault(ec, stall);
    choose(chart, "mnuECReadings");
    EXPECT_FALSE(mainWindow->findChildren<TfrmWait*>().isEmpty());
    // The stall set on the volts script is still in force, so the EC view and this one are both
    // waiting when the next field is chosen.
    choose(chart, "mnuShowVolts");
    const standin::Field* next = field(false, standin::GraphQuirk::None, 1);
    ASSERT_NE(next, nullptr);
    // Named with its class because the choose() of this fixture, for a chart and an entry, hides
    // the one for a field.
    test::GraphsPageTest::choose(*next);
    page->LandSelect();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(chart->series(0)->title(), u"CF"_s);
    EXPECT_EQ(chart->title(), u"ETc (Usage / ETo)"_s);
    EXPECT_TRUE(mainWindow->findChildren<TfrmWait*>().isEmpty());
}

// One reply with awkward values serves the soil and the humidity views; the canopy view then gets
// no reply at all.
TEST_F(ChartViewsTest, TemperatureViewsReadTheGraphsProbeAndBuildTheirLinesWhateverCame)
{
    const QString path = u"/actcode/apps/getsoiltemps.php"_s;
    // The reply's readings sit under this name, so the views find them only if they look up the
    // probe the graphs page shows.
    const QString probe = page->sCurrentProbe;
    ASSERT_FALSE(probe.isEmpty());
    // Another page's probe must not change what the graphs read.
    services->signIn().sCurrentLand = opened->land;
    // D1 reads "18,5", "0" and "x". The comma counts as a decimal point, while the zero and the
    // unreadable text give no point, which leaves one point of 18.5. D2 has 17 and 16, so two
    // points. The 11:00 record has no temperature above 0, so its humidity of 60 is dropped and 55
    // and 58 remain.
    service.answer(path, [probe](const standin::JournalEntry&) {
        return viewJson(QByteArray(R"({"dieptes":{"1":"100mm","2":"200mm"},")") + probe.toUtf8() +
                        R"(":{"2024/03/10 10:00":{"D1":"18,5","D2":"17","t1":"24","t2":"26","hum1":"55"},
                          "2024/03/10 11:00":{"D1":"0","hum1":"60"},
                          "2024/03/10 12:00":{"D1":"x","D2":"16","t1":"25","hum1":"58"}}})");
    });
    TimeChart* chart = page->charts->chartRegs3;
    ASSERT_TRUE(chooseAndWait(chart, "mnuShowSoilTemps"));
    // The legend takes the depth's text from "dieptes" in the reply, keyed by the number of the
    // line.
    EXPECT_EQ(chart->series(0)->legendTitle(), u"100mm"_s);
    EXPECT_EQ(chart->series(0)->pointCount(), 1);
    EXPECT_DOUBLE_EQ(chart->series(0)->valueAt(0), 18.5);
    EXPECT_EQ(chart->series(1)->pointCount(), 2); // the unreadable D1 skips nothing after it
    ASSERT_TRUE(chooseAndWait(chart, "mnuShowHumidity"));
    EXPECT_EQ(chart->title(), u"Humidity"_s);
    EXPECT_EQ(chart->series(0)->pointCount(), 2); // the record with all temperatures 0 is left out
    EXPECT_EQ(services->ReadSetting(u"chartregs3isshowing"_s), u"humidity"_s);

    service.setFault(path, {standin::Fault::Refuse});
    ASSERT_TRUE(chooseAndWait(chart, "mnuShowCanopyTemps"));
    // Unlike the flow meter, which leaves the chart as it was on failure, this view takes the
    // chart over with its title and two empty lines.
    EXPECT_EQ(chart->title(), u"Canopy Temperatures"_s);
    ASSERT_EQ(chart->seriesCount(), 2);
    EXPECT_EQ(chart->series(0)->pointCount(), 0);
}

// A right press opens the chart's own menu at the time under the pointer; with Ctrl or Shift it opens none.
TEST_F(ChartViewsTest, ARightPressOpensTheChartsMenu)
{
    const MoistureCharts& c = *page->charts;
    // A null `menu` means that none of the three menus may open.
    struct Case {
        TimeChart* chart;
        QMenu* menu;
        Qt::KeyboardModifiers keys;
    };
    const Case cases[] = {
        {c.chartregs4, menus->popChartRegs3, Qt::NoModifier},
        {c.chartRegs3, menus->popChartRegs3, Qt::NoModifier},
        {c.chartRegs1, menus->popChartRegs, Qt::NoModifier},
        {c.depthCharts[2], menus->popChartLinks, Qt::NoModifier},
        {c.depthCharts[2], nullptr, Qt::ShiftModifier},
        {c.chartRegs2, nullptr, Qt::NoModifier},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.chart->objectName().toStdString());
        const QPointF at = k.chart->axisRect()->rect().center();
        // A real pointer moves to a place before it presses there, so the chart gets the move
        // first.
        QMouseEvent move(QEvent::MouseMove, at, k.chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(k.chart, &move);
        // Cleared after the move, so a right time found later must have been set by the press.
        page->cursor->dChartClickTime = 0;
        QMouseEvent press(QEvent::MouseButtonPress, at, k.chart->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          k.keys);
        QApplication::sendEvent(k.chart, &press);
        for (QMenu* menu : {menus->popChartRegs3, menus->popChartRegs, menus->popChartLinks}) {
            // One check covers both sides: the expected menu is open and the other two are shut.
            // Each is hidden afterwards so the next case starts with none open.
            EXPECT_EQ(menu->isVisible(), menu == k.menu) << menu->objectName().toStdString();
            menu->hide();
        }
        if (k.menu) {
            EXPECT_DOUBLE_EQ(page->cursor->dChartClickTime, k.chart->xAxis->pixelToCoord(at.x()));
        }
    }
    // The second case was the last to open the lower charts' menu, and opening the other menus
    // since then has not changed its target.
    EXPECT_EQ(menus->chartMenuTarget(), c.chartRegs3);
}

// The chosen length is laid around the whole clicked day, and the end date is the midnight after
// the last day shown.
TEST_F(ChartViewsTest, StartHereSetsTheViewAroundTheClickedDay)
{
    page->cursor->dChartClickTime = *parseDateTime("2024/03/10 15:00");
    menus->popChartLinksPopup();
    menus->entry(u"MenuItem3"_s)->trigger(); // "7 days"
    EXPECT_EQ(view.fViewLength(), 7);
    // Seven days ending at 14 March 00:00 run from 7 to 13 March, with the clicked 10 March in the
    // middle. The hour of the click, 15:00, plays no part.
    EXPECT_DOUBLE_EQ(view.fViewEndDate(), *parseDateTime("2024/03/14 00:00"));
    EXPECT_EQ(page->periodControls().cmbZoomdaeGrafieke->currentText(), u"7"_s);
    menus->entry(u"MenuItem2"_s)->trigger(); // "1 day"
    EXPECT_EQ(view.fViewLength(), 1);
    // The click time is still the one set at the start. One day around it is 10 March itself,
    // which ends at 11 March 00:00.
    EXPECT_DOUBLE_EQ(view.fViewEndDate(), *parseDateTime("2024/03/11 00:00"));
}

// Needs a field with two probes, so it opens its own in place of the one from SetUp.
TEST_F(ChartViewsTest, TheProbeChoiceShowsOneProbesLinesOrAll)
{
    const standin::Field* two = field(true);
    ASSERT_NE(two, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(*two));
    // Counts the visible "WI" lines over the depth charts: 12 for both probes together, so 6 for
    // one.
    auto shownLines = [this] {
        int shown = 0;
        for (TimeChart* chart : page->charts->depthCharts)
            for (int i = 0; i < chart->seriesCount(); ++i)
                if (chart->series(i)->title() == u"WI"_s && chart->series(i)->shown())
                    ++shown;
        return shown;
    };
    page->mnuSelectProbeClick(two->probes[1]);
    EXPECT_EQ(shownLines(), 6);
    EXPECT_FALSE(page->charts->depthCharts[0]->series(0)->shown());
    page->mnuSelectProbeClick(u"no such probe"_s);
    // A name that matches no probe hides the lines of both; it is not ignored and does not fall
    // back to showing them all.
    EXPECT_EQ(shownLines(), 0);
    page->mnuSelectProbeClick(u"All Probes"_s);
    EXPECT_EQ(shownLines(), 12);
}

// The probe menu as the user sees it: each entry's text in the colour it is written in. The text is smoothed
// against the menu's background, so the ink is the pixel farthest from it, which must lie on the way from
// the background to the entry's colour.
TEST_F(ChartViewsTest, TheProbeMenuWritesEachProbeInItsColour)
{
    const standin::Field* two = field(true);
    ASSERT_NE(two, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(*two));
    page->btnSelectProbeClick();
    QMenu* menu = page->pop;
    ASSERT_TRUE(menu && menu->isVisible());
    const QImage shot = menu->grab().toImage();
    // actionGeometry() is in logical units and the grabbed picture in device pixels, so positions
    // are multiplied by this before a pixel is read.
    const qreal scale = shot.devicePixelRatio();
    auto ink = [&](QAction* entry) {
        const QRect r = menu->actionGeometry(entry);
        // The background is sampled near the right end of the entry, half way down, away from
        // where its text begins.
        const QColor background = shot.pixelColor(QPoint(r.right() - 2, r.center().y()) * scale);
        QColor farthest = background;
        auto distance = [&](const QColor& c) {
            return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                   std::abs(c.blue() - background.blue());
        };
        // An entry with no visible text leaves `farthest` at the background. Its share along the
        // line is then 0, and the test below fails.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (const QColor c = shot.pixelColor(QPoint(x, y) * scale); distance(c) > distance(farthest))
                    farthest = c;
        return std::pair{background, farthest};
    };
    // How far the ink lies from the line between the background and `expected`, in colour steps.
    auto offLine = [](const QColor& background, const QColor& ink, const QColor& expected) {
        const double b[] = {background.redF(), background.greenF(), background.blueF()};
        const double d[] = {expected.redF() - b[0], expected.greenF() - b[1], expected.blueF() - b[2]};
        const double p[] = {ink.redF() - b[0], ink.greenF() - b[1], ink.blueF() - b[2]};
        // Projects the ink onto the line from background to expected colour: 0 is the background,
        // 1 the full colour. On white with blue expected, ink of (64, 64, 255) gives about 0.75
        // and lies 0 steps off the line. The expected colour must differ from the background, or
        // this divides by zero.
        const double along = (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        double off = 0;
        // Takes the worst of the three channels, so a wrong tint in one is not averaged away.
        for (int i = 0; i < 3; ++i)
            off = std::max(off, std::abs(p[i] - along * d[i]));
        return std::pair{along, off * 255};
    };
    struct Expected {
        QString text;
        int occurrence; // the probes are listed twice: on the field, and to choose from
        QRgb colour;
    };
    // The second probe is expected in one colour in the upper listing and another in the lower,
    // which is why the occurrence is part of the case.
    const Expected cases[] = {
        {two->probes[0], 0, 0xFF0000FF},  {two->probes[1], 0, 0xFF800080}, {u"Select probes to show:"_s, 0, 0xFF000000},
        {u"All probes"_s, 0, 0xFF000000}, {two->probes[0], 1, 0xFF0000FF}, {two->probes[1], 1, 0xFF8A2BE2},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " #" + std::to_string(c.occurrence));
        QAction* entry = nullptr;
        int seen = 0;
        // `seen` goes up only when the text matches, since && stops before it otherwise.
        // Occurrence 1 is therefore the second entry with that text.
        for (QAction* a : menu->actions())
            if (a->text() == c.text && seen++ == c.occurrence)
                entry = a;
        ASSERT_NE(entry, nullptr);
        const auto [background, written] = ink(entry);
        const auto [along, off] = offLine(background, written, QColor::fromRgba(c.colour));
        // Thin smoothed strokes may never reach the full colour, so more than half way is enough.
        // The distance off the line is held under 24 of 255 steps, which tells the colours apart.
        EXPECT_GT(along, 0.5) << written.name().toStdString();
        EXPECT_LT(off, 24) << written.name().toStdString();
    }
    menu->hide();
}

// The capture entries end in an emoji: a font that has it must be installed, or the user sees a box.
TEST_F(ChartViewsTest, TheCaptureEntriesEmojiComeFromAnInstalledFont)
{
    for (const char* name : {"mnuCaptureBesproeiing", "mnuCaptureNote", "mnuCaptureRain"}) {
        const QAction* entry = menus->entry(QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr) << name;
        // Lays the text out in the menu's own font, so Qt picks substitute fonts for missing
        // characters as it would for the menu. The glyph runs exist only after a line has been
        // created.
        QTextLayout layout(entry->text(), menus->popChartRegs->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // The text may be split into several runs, one for each font used. Glyph 0 is the one a
        // font gives for a character it lacks, so finding it in any run means a box on the screen.
        for (const QGlyphRun& run : layout.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes())
                EXPECT_NE(glyph, 0u) << name << " in " << run.rawFont().familyName().toStdString();
    }
}

} // namespace
