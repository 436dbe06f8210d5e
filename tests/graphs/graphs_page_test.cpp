#include "graphs/chart_options.h"
#include "graphs/field_list_panel.h"
#include "graphs/field_load.h"
#include "graphs/graph_thread.h"
#include "graphs/graphs_page.h"
#include "graphs/period_controls.h"
#include "graphs/physiology_panel.h"
#include "graphs/soil_axis_limits.h"
#include "tests/graphs/graphs_page_fixture.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/graphs/graph_tables.h"
#include "core/net/http_client.h"
#include "core/util/spare_storage.h"
#include "graphs/chart_menus.h"
#include "graphs/graph_cursor.h"
#include "graphs/lower_chart_views.h"
#include "graphs/moisture_charts.h"
#include "standin/graph_reply.h"
#include "standin/graph_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/view_window.h"
#include "ui/net/posting_threads.h"
#include "ui/printing/area_printer.h"
#include "ui/wait/tfrm_wait.h"

#include <QEnterEvent>
#include <QLabel>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

using test::GraphsPageTest;
using test::kGraphScript;

struct SeriesCase {
    int position;
    const char* title;
    SeriesKind kind;
    quint32 colour;
    AxisSide side = AxisSide::Left;
};

// The graph data of one field answers only after a while.
void holdGraphDataOf(standin::StandIn& service, const standin::Field& slow)
{
    standin::Fault stall;
    stall.kind = standin::Fault::Stall;
    stall.delayMs = 1500;
    stall.whenField = u"field"_s;
    stall.whenValue = slow.land;
    service.setFault(kGraphScript, stall);
}

void expectSeries(const TimeChart& chart, std::vector<SeriesCase> cases)
{
    ASSERT_EQ(chart.seriesCount(), int(cases.size())) << chart.objectName().toStdString();
    for (const SeriesCase& c : cases) {
        const ChartSeries* s = chart.series(c.position);
        SCOPED_TRACE(chart.objectName().toStdString() + " " + std::to_string(c.position));
        EXPECT_EQ(s->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(s->kind(), c.kind);
        EXPECT_EQ(s->colour().rgba(), c.colour);
        EXPECT_EQ(s->axisSide(), c.side);
    }
}

TEST_F(GraphsPageTest, OpeningAFieldPostsItsRequestAndDrawsEverySeries)
{
    const standin::Field* f = field(true);
    ASSERT_NE(f, nullptr);
    services->WriteSetting(u"quickviewdays"_s, u"3 months"_s);
    ASSERT_NO_FATAL_FAILURE(open(*f));

    const standin::JournalEntry posted = lastGraphRequest();
    EXPECT_EQ(posted.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                u"field"_s, u"load"_s, u"show"_s, u"id"_s}));
    EXPECT_EQ(posted.value(u"field"_s), f->land);
    EXPECT_EQ(posted.value(u"groepnaam"_s), f->groepnaam);
    EXPECT_EQ(posted.value(u"load"_s), u"3 months"_s);
    EXPECT_TRUE(page->bGraphDataLoaded);
    EXPECT_EQ(page->lblCaption->text(), f->land);
    EXPECT_TRUE(page->AniIndicator8->isHidden());
    EXPECT_TRUE(mainWindow->findChildren<TfrmWait*>().isEmpty());
    EXPECT_FALSE(page->Image16->isHidden()); // "Export to Excel" once the reply named its probes
    // The physiology panel opens beside the charts from its button, as every load leaves it.
    PhysiologyPanel& fisio = page->physiology();
    EXPECT_TRUE(fisio.pnlFisio->isHidden());
    ASSERT_TRUE(fisio.btnFisio->isVisible());
    fisio.btnFisio->click();
    EXPECT_TRUE(fisio.pnlFisio->isVisible());
    EXPECT_TRUE(fisio.dteBotDatum->isVisible());
    EXPECT_TRUE(fisio.lbFisio->isVisible());
    const auto expectAfresh = [&fisio](const char* when) {
        EXPECT_EQ(fisio.edtSelvergroting->text(), u"54"_s) << when;
        EXPECT_EQ(fisio.dteOesdatum->date(), QDate::currentDate()) << when;
        ASSERT_EQ(fisio.lbFisio->count(), 11) << when;
        for (int i = 0; i < fisio.lbFisio->count(); ++i) {
            QWidget* each = fisio.lbFisio->itemWidget(fisio.lbFisio->item(i));
            ASSERT_NE(each, nullptr) << when;
            EXPECT_EQ(each->findChild<QLineEdit*>()->text(), u"text"_s) << when << i;
            EXPECT_EQ(each->findChild<QDateEdit*>()->date(), QDate::currentDate()) << when << i;
        }
    };
    expectAfresh("opened after the load");
    // Every date there shows whole, with room for its arrows.
    QApplication::processEvents();
    QList<QDateEdit*> dates{fisio.dteBotDatum, fisio.dteVolblom, fisio.dteOesdatum};
    for (int i = 0; i < fisio.lbFisio->count(); ++i)
        dates << fisio.lbFisio->itemWidget(fisio.lbFisio->item(i))->findChild<QDateEdit*>();
    for (QDateEdit* date : dates)
        EXPECT_GE(date->width(), date->sizeHint().width()) << date->text().toStdString();
    // What the user typed there is gone again after the next load, whether the panel stayed open or was closed.
    const auto type = [&fisio] {
        QWidget* row = fisio.lbFisio->itemWidget(fisio.lbFisio->item(3));
        row->findChild<QLineEdit*>()->setText(u"Bud break on the east side"_s);
        row->findChild<QDateEdit*>()->setDate(QDate::currentDate().addDays(-20));
        fisio.edtSelvergroting->setText(u"60"_s);
    };
    type();
    ASSERT_NO_FATAL_FAILURE(open(*f));
    expectAfresh("open through the load");
    type();
    fisio.btnFisio->click();
    EXPECT_TRUE(fisio.pnlFisio->isHidden());
    ASSERT_NO_FATAL_FAILURE(open(*f));
    fisio.btnFisio->click();
    expectAfresh("opened again after the load");
    // Closed and opened with no load between, it keeps what was typed.
    type();
    fisio.btnFisio->click();
    fisio.btnFisio->click();
    EXPECT_EQ(fisio.edtSelvergroting->text(), u"60"_s);
    fisio.btnFisio->click();

    const MoistureCharts& c = *page->charts;
    using K = SeriesKind;
    std::vector<SeriesCase> topSeries{{0, "tekorte", K::Line, 0xFF000000},      {1, "tekortesim", K::Line, 0xFF00B8B0},
                                      {2, "tekortebespr", K::Line, 0xFF0000FF}, {3, "pvrseries", K::Line, 0xFFFF00FF},
                                      {4, "tekortebespr", K::Line, 0xFF0000FF}, {5, "0lyn", K::Line, 0xFF000000},
                                      {6, "reen", K::Bars, 0xFF00E4FF},         {7, "stresslyn", K::Line, 0xFFFFA500},
                                      {8, "verwelplyn", K::Line, 0xFFFF0000},   {9, "photo", K::Points, 0xFFFFA500},
                                      {10, "comment", K::Points, 0xFF00008B},   {11, "flowmeter", K::Bars, 0xFFA52A2A},
                                      {12, "geoimage", K::Points, 0xFFA52A2A}};
    std::vector<SeriesCase> bottomSeries{
        {0, "tekorte", K::Line, 0xFF000000},        {1, "tekortesim", K::Line, 0xFF00B8B0},
        {2, "tekortebespr", K::Line, 0xFF0000FF},   {3, "pvrseries", K::Line, 0xFFFF00FF},
        {4, "tekortebespr", K::Line, 0xFF0000FF},   {5, "0lyn", K::Line, 0xFF000000},
        {6, "stresslynonder", K::Line, 0xFFFFA500}, {7, "verwelplynonder", K::Line, 0xFFFF0000},
        {8, "photo", K::Points, 0xFFFFA500}};
    // A field with the analysis tools gets the automatic simulation drawn over both soil charts once it arrives.
    if (page->bShowAnalysisTools) {
        topSeries.push_back({13, "simulation", K::Line, 0xFF00B865});
        bottomSeries.push_back({9, "simulation", K::Line, 0xFF00B865});
    }
    expectSeries(*c.chartRegs1, topSeries);
    expectSeries(*c.chartRegs2, bottomSeries);
    expectSeries(*c.chartRegs3, {{0, "CF", K::Line, 0xFF000000},
                                 {1, "Calc CF 1", K::StackedBars, 0xFF00B8B0},
                                 {2, "Calc CF 2", K::StackedBars, 0xFF0000FF},
                                 {3, "Calc CF 3", K::StackedBars, 0xFFFF0000},
                                 {4, "Usage / Hr", K::StackedBars, 0xFFFF0000}});
    expectSeries(
        *c.chartregs4,
        {{0, "LTEto", K::Line, 0xFF0D60F4}, {1, "Actual", K::Line, 0xFF2AE851}, {2, "Forecast", K::Line, 0xFFFF0202}});
    for (TimeChart* depth : c.depthCharts) {
        expectSeries(*depth, {{0, "WI", K::Line, 0xFF0000FF},
                              {1, "vwk", K::Line, 0xFF000000},
                              {2, "comment", K::Points, 0xFFFF8C00},
                              {3, "EC", K::Line, 0xFFFFA500, AxisSide::Right},
                              {4, "WHC", K::Line, 0xFFFF0000},
                              {5, "WI", K::Line, 0xFF8A2BE2}});
        EXPECT_EQ(depth->series(0)->legendTitle(), f->probes[0]);
        EXPECT_EQ(depth->series(5)->legendTitle(), f->probes[1]);
        EXPECT_GT(depth->series(0)->pointCount(), 24 * 80);
        EXPECT_TRUE(depth->valueInverted(AxisSide::Left));
        EXPECT_TRUE(depth->valueInverted(AxisSide::Right));
        EXPECT_FALSE(depth->axis(AxisSide::Right)->visible());
    }
    // The stand-in names the second probe as the inverted one: its line is drawn faint.
    EXPECT_EQ(c.depthCharts[0]->series(5)->transparency(),
              page->sInvertedProbe.compare(f->probes[1], Qt::CaseInsensitive) == 0 ? 70 : 0);
    EXPECT_TRUE(c.chartRegs1->valueInverted(AxisSide::Left));
    EXPECT_TRUE(c.chartRegs2->valueInverted(AxisSide::Left));
    EXPECT_GT(c.chartRegs1->series(0)->pointCount(), 24 * 80);
    EXPECT_GT(c.chartRegs3->series(1)->pointCount(), 80);

    // The soil charts share their height by the layer depths.
    const double share = MoistureCharts::topSoilShare(f->skedDiepte, f->maksDiepte);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const double top = c.chartRegs1->height(), bottom = c.chartRegs2->height();
    EXPECT_NEAR(top / (top + bottom), share, 0.03);
    EXPECT_EQ(c.lblChartRegs1->text(), u"0 - "_s + QString::number(f->skedDiepte) + u"mm"_s);
    // The layer captions lie over the plots, clear of the value axes' numbers.
    for (auto [chart, caption] : {std::pair{c.chartRegs1, c.lblChartRegs1}, std::pair{c.chartRegs2, c.lblChartRegs2}})
        EXPECT_GE(caption->x(), chart->axisRect()->rect().left()) << caption->text().toStdString();
}

TEST(MoistureChartsTest, TheSoilChartsShareTheirHeightByTheLayerDepths)
{
    const struct {
        double sked, maks, share;
    } cases[] = {{300, 1000, 0.5},  {800, 1000, 0.8}, {500, 1000, 0.5}, {1000, 1000, 1},
                 {1200, 1000, 0.5}, {300, 0, 0.5},    {0, 1000, 0.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MoistureCharts::topSoilShare(c.sked, c.maks), c.share) << c.sked << " of " << c.maks;
}

// A field's name too long for the caption ends in "..." there and shows whole in the caption's hint, letter for
// letter even when it looks like markup, as in every other hint; a name that fits has no hint.
TEST_F(GraphsPageTest, TheCaptionsHintShowsALongFieldNameLetterForLetter)
{
    QLabel* caption = page->lblCaption;
    const auto hint = [caption] {
        const QPoint at = caption->rect().center();
        QHelpEvent rest(QEvent::ToolTip, at, caption->mapToGlobal(at));
        QApplication::sendEvent(caption, &rest);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        // A hidden tip goes after a moment: the next question must not read it.
        QToolTip::hideText();
        EXPECT_TRUE(test::processEventsUntil([] { return !QToolTip::isVisible(); }));
        return tip;
    };
    const QString names[] = {u"<b>Noord</b> Wingerd Blok 12 onder die spilpunt langs die rivier"_s,
                             u"<img src=\"file:///etc/hosts\"> Boonste Wingerd langs die pad na die dam"_s,
                             u"Blok <5 ha & nat, onder die spilpunt langs die rivier af"_s};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        caption->setText(name);
        const QString tip = hint();
        ASSERT_FALSE(tip.isEmpty());
        // What the tool tip shows: it reads a text that looks like markup as markup.
        QTextDocument shown;
        shown.setHtml(tip);
        EXPECT_EQ(Qt::mightBeRichText(tip) ? shown.toPlainText() : tip, name);
    }
    caption->setText(u"<b>A</b>"_s);
    EXPECT_EQ(hint(), QString());
}

TEST_F(GraphsPageTest, ShortViewsDrawMarkersInsteadOfLines)
{
    const standin::Field* f = field(false);
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(*f));
    const MoistureCharts& c = *page->charts;
    using M = MarkerMode;
    const struct {
        const char* days;
        M topDeficit, bottomDeficit, simulated, eto;
    } cases[] = {
        {"5", M::None, M::None, M::None, M::None},
        {"4", M::InsteadOfLine, M::None, M::None, M::InsteadOfLine},
        {"3", M::InsteadOfLine, M::InsteadOfLine, M::OnLine, M::InsteadOfLine},
        {"28", M::None, M::None, M::None, M::None},
    };
    for (const auto& k : cases) {
        page->periodControls().cmbZoomdaeGrafieke->setCurrentText(QString::fromLatin1(k.days));
        page->periodControls().cmbzoomdaeChange();
        SCOPED_TRACE(k.days);
        EXPECT_EQ(view.fViewLength(), QString::fromLatin1(k.days).toInt());
        EXPECT_EQ(c.chartRegs1->series(0)->markerMode(), k.topDeficit);
        EXPECT_EQ(c.chartRegs2->series(0)->markerMode(), k.bottomDeficit);
        EXPECT_EQ(c.chartRegs1->series(1)->markerMode(), k.simulated);
        EXPECT_EQ(c.chartRegs2->series(1)->markerMode(), k.simulated);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.chartregs4->series(i)->markerMode(), k.eto);
        // The crop factor is always markers alone.
        EXPECT_EQ(c.chartRegs3->series(0)->markerMode(), M::InsteadOfLine);
    }
}

TEST_F(GraphsPageTest, PeriodButtonsSetTheViewAndTheLoadButtonsAskAgain)
{
    const standin::Field* f = field(false);
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(*f));
    EXPECT_EQ(view.fViewLength(), 28);
    EXPECT_DOUBLE_EQ(view.fViewEndDate(), today() + 7);

    // Quick buttons only change the view.
    service.clearJournal();
    page->periodControls().Button8Click(page->periodControls().quickPeriodButtons[1]); // "7"
    EXPECT_EQ(view.fViewLength(), 7);
    EXPECT_DOUBLE_EQ(page->charts->chartRegs1->timeRange().upper, today() + 7);
    EXPECT_DOUBLE_EQ(page->charts->chartRegs1->timeRange().lower, today());
    page->periodControls().Button8Click(page->periodControls().quickPeriodButtons.back()); // "All readings": the whole data range
    double first = 0, last = 0;
    services->memory().select(u"select min(DatumTyd), max(DatumTyd) from tblProbeLesingsBoGrond"_s, {},
                              [&](const sql::Statement& row) {
                                  first = *parseDateTime(row.utf8(0));
                                  last = *parseDateTime(row.utf8(1));
                              });
    EXPECT_EQ(view.fViewLength(), int(std::nearbyint(last - first)));
    EXPECT_DOUBLE_EQ(view.fViewEndDate(), last);
    EXPECT_TRUE(graphLoads().isEmpty());

    // The load period buttons store their caption, set the period box and ask again with that "load".
    const struct {
        int button;
        const char* load;
        const char* period;
    } cases[] = {{0, "2 weeks (fastest)", "21"},
                 {1, "4 weeks (fast)", "35"},
                 {6, "12 months", "28"},
                 {2, "", "28"},
                 {4, "3 months", "28"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.load);
        page->fieldList().periodRadioButtons[size_t(c.button)]->click();
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(services->ReadSetting(u"quickviewdays"_s), QString::fromLatin1(c.load));
        EXPECT_EQ(lastGraphRequest().value(u"load"_s), QString::fromLatin1(c.load));
        EXPECT_EQ(page->periodControls().cmbZoomdaeGrafieke->currentText(), QString::fromLatin1(c.period));
        EXPECT_EQ(view.fViewLength(), QString::fromLatin1(c.period).toInt());
        EXPECT_TRUE(page->bGraphDataLoaded);
    }
}

// Every point of the chart's series at `positions` that lies in the time window is inside the value axis.
::testing::AssertionResult linesInView(const TimeChart& chart, std::initializer_list<int> positions)
{
    const QCPRange time = chart.timeRange();
    const QCPRange values = chart.yAxis->range();
    int seen = 0;
    for (int position : positions) {
        const ChartSeries* s = chart.series(position);
        for (int i = 0; s && i < s->pointCount(); ++i) {
            if (s->timeAt(i) <= time.lower || s->timeAt(i) >= time.upper)
                continue;
            ++seen;
            if (!values.contains(s->valueAt(i)))
                return ::testing::AssertionFailure()
                       << chart.objectName().toStdString() << " cuts off " << s->valueAt(i) << " at "
                       << formatDateTime(s->timeAt(i)).toStdString() << ": axis " << values.lower << " .. "
                       << values.upper;
        }
    }
    if (seen == 0)
        return ::testing::AssertionFailure() << chart.objectName().toStdString() << " has no point in view";
    return ::testing::AssertionSuccess();
}

TEST_F(GraphsPageTest, EveryPeriodChangeFitsTheValueAxesToTheNewPeriod)
{
    ASSERT_NO_FATAL_FAILURE(open(*field(false)));
    MoistureCharts& c = *page->charts;
    auto expectFitted = [&] {
        EXPECT_TRUE(linesInView(*c.chartRegs1, {MoistureCharts::Deficit, MoistureCharts::Irrigation}));
        EXPECT_TRUE(linesInView(*c.chartRegs2, {MoistureCharts::Deficit}));
        for (TimeChart* depth : c.depthCharts)
            EXPECT_TRUE(linesInView(*depth, {MoistureCharts::Reading}));
    };
    // A short period first (today's readings and the simulated week), so a longer one shows more than the axes
    // were last fitted to.
    auto shortPeriod = [&] {
        page->periodControls().Button8Click(page->periodControls().quickPeriodButtons[1]); // "7"
        ASSERT_EQ(view.fViewLength(), 7);
    };
    {
        SCOPED_TRACE("quick buttons: 7, then All readings");
        page->periodControls().Button8Click(page->periodControls().quickPeriodButtons[1]);
        page->periodControls().Button8Click(page->periodControls().quickPeriodButtons.back());
        ASSERT_GT(view.fViewLength(), 28);
        expectFitted();
    }
    for (const char* period : {"100", "All readings"}) {
        SCOPED_TRACE(std::string("period box: ") + period);
        ASSERT_NO_FATAL_FAILURE(shortPeriod());
        const int i = page->periodControls().cmbZoomdaeGrafieke->findText(QString::fromLatin1(period));
        ASSERT_GE(i, 0);
        page->periodControls().cmbZoomdaeGrafieke->setCurrentIndex(i);
        Q_EMIT page->periodControls().cmbZoomdaeGrafieke->activated(i);
        ASSERT_GT(view.fViewLength(), 28);
        expectFitted();
    }
    {
        SCOPED_TRACE("load period: 4 weeks (fast)");
        ASSERT_NO_FATAL_FAILURE(shortPeriod());
        page->fieldList().periodRadioButtons[1]->click();
        ASSERT_TRUE(test::finishRequests(pool));
        ASSERT_EQ(view.fViewLength(), 35);
        expectFitted();
    }
    // "Start here and show 56 days" of the depth charts' and the top-soil chart's menus, opened on a day in the past.
    for (QMenu* menu : {page->menus->popChartLinks, page->menus->popChartRegs}) {
        SCOPED_TRACE("chart menu: " + menu->objectName().toStdString());
        ASSERT_NO_FATAL_FAILURE(shortPeriod());
        auto* entry = menu->findChild<QAction*>(u"MenuItem6"_s);
        ASSERT_NE(entry, nullptr);
        page->cursor->dChartClickTime = today() - 30;
        entry->trigger();
        ASSERT_EQ(view.fViewLength(), 56);
        expectFitted();
    }
}

// A period chosen in the days box or by a quick button sets the time window and fits the values: drawn together,
// each chart once, as a whole season drawn twice held the window twice as long.
TEST_F(GraphsPageTest, APeriodChangeDrawsEachChartOnce)
{
    ASSERT_NO_FATAL_FAILURE(open(*field(false)));
    std::map<const TimeChart*, int> replots;
    for (TimeChart* chart : page->charts->all())
        QObject::connect(chart, &QCustomPlot::beforeReplot, chart, [&replots, chart] { ++replots[chart]; });
    const auto expectEachDrawnOnce = [&](int days) {
        // The charts are drawn one per turn of the event loop; a drawing twice would come within the same turns.
        QElapsedTimer waited;
        waited.start();
        while (replots.size() < page->charts->all().size() && waited.elapsed() < 10000)
            QApplication::processEvents();
        for (size_t turn = 0; turn < page->charts->all().size(); ++turn)
            QApplication::processEvents();
        EXPECT_EQ(view.fViewLength(), days);
        ASSERT_FALSE(replots.empty());
        for (const auto& [chart, count] : replots)
            EXPECT_EQ(count, 1) << chart->objectName().toStdString();
        replots.clear();
    };
    {
        SCOPED_TRACE("days typed in the box, then Return");
        QLineEdit* days = page->periodControls().cmbZoomdaeGrafieke->lineEdit();
        ASSERT_NE(days, nullptr);
        QTest::mouseClick(days, Qt::LeftButton);
        QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(days, u"100"_s);
        QTest::keyClick(days, Qt::Key_Return);
        expectEachDrawnOnce(100);
    }
    {
        SCOPED_TRACE("the \"7\" quick button clicked");
        QTest::mouseClick(page->periodControls().quickPeriodButtons[1], Qt::LeftButton);
        expectEachDrawnOnce(7);
    }
}

// Leaving the days box without typing in it changes nothing: the view scrolled since the period was chosen from the
// box's list stays where it is and no chart is drawn again. What was typed and left without Return still applies.
TEST_F(GraphsPageTest, LeavingTheDaysBoxUnchangedKeepsTheScrolledView)
{
    ASSERT_NO_FATAL_FAILURE(open(*field(false)));
    page->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
    QComboBox* box = page->periodControls().cmbZoomdaeGrafieke;
    QLineEdit* days = box->lineEdit();
    ASSERT_NE(days, nullptr);
    QTest::mouseClick(days, Qt::LeftButton);
    const int hundred = box->findText(u"100"_s);
    box->setCurrentIndex(hundred); // as a click on the list's entry sets it
    Q_EMIT box->activated(hundred);
    QApplication::processEvents();
    ASSERT_EQ(view.fViewLength(), 100);
    ASSERT_TRUE(days->hasFocus());

    page->periodControls().ScrollBar2->setValue(page->periodControls().ScrollBar2->value() - 30);
    for (size_t turn = 0; turn <= page->charts->all().size(); ++turn) // the charts are drawn one per turn
        QApplication::processEvents();
    const double scrolledEnd = view.fViewEndDate();
    ASSERT_LT(scrolledEnd, today());
    int replots = 0;
    QObject counting; // the count's connections end with the test
    for (TimeChart* chart : page->charts->all())
        QObject::connect(chart, &QCustomPlot::beforeReplot, &counting, [&replots] { ++replots; });
    QTest::mouseClick(page->chartOptions().btnChartOptions, Qt::LeftButton); // takes the focus from the days box
    for (size_t turn = 0; turn <= page->charts->all().size(); ++turn)
        QApplication::processEvents();
    EXPECT_FALSE(days->hasFocus());
    EXPECT_DOUBLE_EQ(view.fViewEndDate(), scrolledEnd);
    EXPECT_EQ(view.fViewLength(), 100);
    EXPECT_EQ(replots, 0);

    // Typed, then left by a click elsewhere: the typed days are shown.
    QTest::mouseClick(days, Qt::LeftButton);
    QTest::keyClick(days, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(days, u"56"_s);
    QTest::mouseClick(page->chartOptions().btnChartOptions, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(view.fViewLength(), 56);
}

// A load starts with the charts emptied: the click that asks for the field draws none of them, so it is answered at
// once; the turns of the event loop after it draw each empty chart once, while the reply is still to come (the last
// field's readings are not drawn again on the way). The reply draws each chart with its readings, and the window's
// next passes paint them all: none is left unpainted.
TEST_F(GraphsPageTest, ALoadEmptiesTheChartsAfterTheClickAndEndsWithEveryChartPainted)
{
    ASSERT_NO_FATAL_FAILURE(open(*field(false)));
    QApplication::processEvents();
    struct PaintCounter : QObject {
        std::map<const QObject*, int> paints;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints[watched];
            return false;
        }
    } counter;
    std::map<const TimeChart*, int> replots;
    for (TimeChart* chart : page->charts->all()) {
        chart->installEventFilter(&counter);
        QObject::connect(chart, &QCustomPlot::beforeReplot, chart, [&replots, chart] { ++replots[chart]; });
    }
    const auto everyChart = [&](int drawn) {
        return std::ranges::all_of(page->charts->all(), [&](TimeChart* chart) { return replots[chart] >= drawn; });
    };

    const standin::Field* next = field(true);
    ASSERT_TRUE(next);
    holdGraphDataOf(service, *next);
    choose(*next);
    page->LandSelect();
    for (TimeChart* chart : page->charts->all()) {
        const std::string name = chart->objectName().toStdString();
        EXPECT_EQ(replots[chart], 0) << name << " drawn by the click";
        for (int i = 0; i < chart->seriesCount(); ++i)
            EXPECT_EQ(chart->series(i)->pointCount(), 0)
                << name << " still shows " << chart->series(i)->title().toStdString();
    }
    ASSERT_TRUE(test::processEventsUntil([&] { return everyChart(1); }));
    for (TimeChart* chart : page->charts->all())
        EXPECT_EQ(replots[chart], 1) << chart->objectName().toStdString() << " drawn empty more than once";

    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(page->bGraphDataLoaded);
    EXPECT_TRUE(test::processEventsUntil([&] {
        return everyChart(2) && std::ranges::all_of(page->charts->all(), [&](TimeChart* chart) {
                   return counter.paints[chart] >= 1;
               });
    }));
    for (TimeChart* chart : page->charts->all()) {
        const std::string name = chart->objectName().toStdString();
        EXPECT_GE(counter.paints[chart], 1) << name << " never painted";
        EXPECT_GE(replots[chart], 2) << name << " not drawn with the reply";
    }
}

TEST_F(GraphsPageTest, AnArchivedSeasonAsksTheHistoryScriptAndShowsAllItsReadings)
{
    const standin::Field* f = field(false);
    ASSERT_NE(f, nullptr);
    SignInState& state = services->signIn();
    state.bHistoryMode = true;
    state.sHistorySeason = u"2023/2024"_s;
    ASSERT_NO_FATAL_FAILURE(open(*f));
    EXPECT_TRUE(graphLoads().isEmpty());
    const auto history = service.journalFor(u"/actcode/apps/getGrafiekeHist.php"_s);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].value(u"seisoen"_s), u"2023/2024"_s);
    EXPECT_EQ(history[0].fieldNames().indexOf(u"seisoen"_s), history[0].fieldNames().indexOf(u"show"_s) + 1);
    ASSERT_TRUE(page->bGraphDataLoaded);
    // "All readings": the view ends where the season ends, not at today.
    EXPECT_EQ(page->periodControls().cmbZoomdaeGrafieke->currentText(), u"All readings"_s);
    EXPECT_DOUBLE_EQ(view.fViewEndDate(), toDays(QDateTime(QDate(2024, 7, 31), QTime(23, 0))));
    // Any number keeps the end of the archived data.
    page->periodControls().Button8Click(page->periodControls().quickPeriodButtons[2]);
    EXPECT_EQ(view.fViewLength(), 14);
    EXPECT_DOUBLE_EQ(view.fViewEndDate(), toDays(QDateTime(QDate(2024, 7, 31), QTime(23, 0))));
}

TEST_F(GraphsPageTest, ARepliesWithoutDataLeaveEmptyChartsAndStopTheIndicator)
{
    for (standin::GraphQuirk quirk : {standin::GraphQuirk::WithoutProbeList, standin::GraphQuirk::EmptyReply}) {
        // A field drawn first, so emptied charts are seen to be emptied.
        ASSERT_NO_FATAL_FAILURE(open(*field(true)));
        ASSERT_GT(page->charts->chartRegs1->seriesCount(), 0);
        const standin::Field* f = field(false, quirk);
        ASSERT_NE(f, nullptr);
        ASSERT_NO_FATAL_FAILURE(open(*f));
        SCOPED_TRACE(int(quirk));
        EXPECT_FALSE(page->bGraphDataLoaded);
        for (TimeChart* chart : page->charts->all())
            for (int i = 0; i < chart->seriesCount(); ++i)
                EXPECT_EQ(chart->series(i)->pointCount(), 0) << chart->objectName().toStdString();
        EXPECT_EQ(page->charts->chartRegs1->seriesCount(), 0);
        EXPECT_TRUE(page->AniIndicator8->isHidden());
        EXPECT_TRUE(mainWindow->findChildren<TfrmWait*>().isEmpty());
    }
}

// The request goes out before the waiting window is made: the window still shows for as long as the reply is out,
// and goes once the field is drawn.
TEST_F(GraphsPageTest, TheWaitingWindowShowsWhileTheRequestIsOutAndGoesOnceDrawn)
{
    const standin::Field* slow = field(true);
    ASSERT_NE(slow, nullptr);
    holdGraphDataOf(service, *slow);
    service.clearJournal();

    choose(*slow);
    page->LandSelect();
    ASSERT_TRUE(service.waitForRequests(kGraphScript, 1, 5000));
    const QList<TfrmWait*> waiting = mainWindow->findChildren<TfrmWait*>();
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_TRUE(waiting.front()->isVisible());
    EXPECT_EQ(waiting.front()->status(), u"Please wait"_s);
    EXPECT_FALSE(page->bGraphDataLoaded);

    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(page->bGraphDataLoaded);
    EXPECT_TRUE(mainWindow->findChildren<TfrmWait*>().isEmpty());
}

TEST_F(GraphsPageTest, ASlowReplyOfTheFieldLeftNeverLandsOnTheNextOne)
{
    const standin::Field* slow = field(true);
    const standin::Field* next = field(true, standin::GraphQuirk::None, 1);
    ASSERT_TRUE(slow && next);
    holdGraphDataOf(service, *slow);

    choose(*slow);
    page->LandSelect();
    choose(*next);
    page->LandSelect();
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(graphLoads().size(), 2);

    EXPECT_EQ(page->lblCaption->text(), next->land);
    EXPECT_TRUE(page->bGraphDataLoaded);
    EXPECT_EQ(rowsOf(slow->land), 0);
    EXPECT_GT(rowsOf(next->land), 0);
    EXPECT_EQ(page->charts->depthCharts[0]->series(0)->legendTitle(), next->probes[0]);
    EXPECT_TRUE(page->AniIndicator8->isHidden());
    EXPECT_TRUE(mainWindow->findChildren<TfrmWait*>().isEmpty());
}

// The charts are drawn from the reply while the worker still writes its readings: until they are in the tables
// nothing acts on the field, and a load left for a newer one after it drew leaves the tables as they were.
TEST_F(GraphsPageTest, ALoadDrawnButLeftBeforeItsReadingsAreStoredLeavesTheTablesAsTheyWere)
{
    const standin::Field* a = field(true);
    const standin::Field* b = field(true, standin::GraphQuirk::None, 1);
    const standin::Field* c = field(false);
    ASSERT_TRUE(a && b && c);
    ASSERT_NO_FATAL_FAILURE(open(*a));
    const int rowsOfA = rowsOf(a->land);
    ASSERT_GT(rowsOfA, 0);

    // B's own request is held back; its reply is handed to the page as the worker would.
    holdGraphDataOf(service, *b);
    choose(*b);
    page->LandSelect();
    const LoadToken tokenB{page->loads().last(), b->groepnaam, b->plaasnaam, b->land};
    standin::GraphReplyShape shape;
    shape.days = 30;
    const GrafiekeReply replyB = parseGrafiekeReply(standin::graphReply(*b, shape));
    page->fieldLoad().showGraphs(replyB, tokenB);
    EXPECT_EQ(page->lblCaption->text(), b->land);
    EXPECT_EQ(page->charts->depthCharts[0]->series(0)->legendTitle(), b->probes[0]);
    EXPECT_GT(page->charts->chartRegs1->series(0)->pointCount(), 0);
    EXPECT_EQ(page->shownField(), nullptr);
    EXPECT_EQ(rowsOf(a->land), rowsOfA);
    EXPECT_EQ(rowsOf(b->land), 0);

    // A newer load starts before B's readings are put in place: they never are.
    GraphReadings readingsB = writeGraphReadings(tokenB, replyB);
    choose(*c);
    page->LandSelect();
    page->fieldLoad().LoadGraphs(replyB, tokenB, nullptr, &readingsB);
    EXPECT_EQ(rowsOf(b->land), 0);
    EXPECT_EQ(rowsOf(a->land), rowsOfA);
    EXPECT_EQ(page->shownField(), nullptr);

    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(page->bGraphDataLoaded);
    EXPECT_EQ(rowsOf(a->land), 0);
    EXPECT_EQ(rowsOf(b->land), 0);
    EXPECT_GT(rowsOf(c->land), 0);
    ASSERT_NE(page->shownField(), nullptr);
    EXPECT_EQ(page->shownField()->land, c->land);
    EXPECT_EQ(page->lblCaption->text(), c->land);
    // What reads the tables now reads the field drawn: the "All readings" period spans its stored readings.
    double first = 0, last = 0;
    services->memory().select(u"select min(DatumTyd), max(DatumTyd) from tblProbeLesingsBoGrond"_s, {},
                              [&](const sql::Statement& row) {
                                  first = *parseDateTime(row.utf8(0));
                                  last = *parseDateTime(row.utf8(1));
                              });
    page->periodControls().Button8Click(page->periodControls().quickPeriodButtons.back());
    EXPECT_DOUBLE_EQ(view.fViewEndDate(), last);
    EXPECT_EQ(view.fViewLength(), std::round(last - first));
}

TEST_F(GraphsPageTest, NightBandsArePaintedOnlyForPeriodsUpTo35Days)
{
    ASSERT_NO_FATAL_FAILURE(open(*field(false)));
    TimeChart* chart = page->charts->chartRegs3;
    const struct {
        const char* period;
        bool bands;
    } cases[] = {{"35", true}, {"7", true}, {"36", false}, {"56", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        page->periodControls().cmbZoomdaeGrafieke->setCurrentText(QString::fromLatin1(c.period));
        page->periodControls().cmbzoomdaeChange();
        const QImage image = chart->picture().toImage();
        // Tomorrow has no readings yet, and the bands reach a week ahead. Several hours are looked at, since a
        // grid line may cross any one of them.
        const int y = (chart->bandTop() + chart->bandBottom()) / 2;
        const double dpr = image.devicePixelRatio();
        auto colour = [&](double t) { return image.pixelColor(int(chart->timeToPixel(t) * dpr), int(y * dpr)); };
        int nightBands = 0, nightWhite = 0, dayBands = 0;
        for (int hour = 1; hour <= 5; ++hour) {
            const QColor night = colour(today() + 1 + hour / 24.0);
            nightBands += night == kNightBand;
            nightWhite += night == QColor(Qt::white);
        }
        for (int hour = 9; hour <= 17; ++hour)
            dayBands += colour(today() + 1 + hour / 24.0) == kNightBand;
        if (c.bands) {
            EXPECT_GE(nightBands, 3);
            EXPECT_EQ(nightWhite, 0);
        } else {
            EXPECT_EQ(nightBands, 0);
            EXPECT_GE(nightWhite, 3);
        }
        EXPECT_EQ(dayBands, 0);
    }
}

TEST_F(GraphsPageTest, SavedSoilAxisLimitsApplyToTheirFarmOnly)
{
    const standin::Field* f = field(false);
    ASSERT_NO_FATAL_FAILURE(open(*f));
    const QString place = f->groepnaam + f->plaasnaam;
    TimeChart* top = page->charts->chartRegs1;
    const struct {
        const char* min;
        const char* max;
        QString farm;
        std::optional<double> lower, upper;
    } cases[] = {{"-20", "80", place, -20, 80}, {"10", "10", place, {}, {}},  {"0", "0", place, {}, {}},
                 {"0", "40", place, 0, 40},     {"abc", "40", place, {}, {}}, {"-20", "80", place + u"x"_s, {}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " " + c.max);
        for (const QString& farm : {place, QString(place + u"x"_s)}) {
            services->WriteSetting(u"chartTopsoilMin"_s + farm, {});
            services->WriteSetting(u"chartTopsoilMax"_s + farm, {});
        }
        services->WriteSetting(u"chartTopsoilMin"_s + c.farm, QString::fromLatin1(c.min));
        services->WriteSetting(u"chartTopsoilMax"_s + c.farm, QString::fromLatin1(c.max));
        page->charts->ResetGraphAxes();
        EXPECT_EQ(top->valueLimits(AxisSide::Left).minimum, c.lower);
        EXPECT_EQ(top->valueLimits(AxisSide::Left).maximum, c.upper);
        if (c.lower) {
            EXPECT_DOUBLE_EQ(top->yAxis->range().lower, *c.lower);
            EXPECT_DOUBLE_EQ(top->yAxis->range().upper, *c.upper);
        }
    }
}

TEST_F(GraphsPageTest, TheAxisPromptSavesBothAnswersAndCancelSavesNothing)
{
    const standin::Field* f = field(false);
    ASSERT_NO_FATAL_FAILURE(open(*f));
    const QString minKey = u"chartBottomsoilMin"_s + f->groepnaam + f->plaasnaam;
    const QString maxKey = u"chartBottomsoilMax"_s + f->groepnaam + f->plaasnaam;
    auto prompt = [this] {
        QInputDialog* dialog = nullptr;
        test::processEventsUntil([&] {
            for (QInputDialog* d : mainWindow->findChildren<QInputDialog*>())
                if (d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        });
        return dialog;
    };

    page->soilAxisLimits().askSoilAxisLimits(false);
    QInputDialog* first = prompt();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), u"Fix bottomsoil chart scales - minimum"_s);
    EXPECT_EQ(first->textValue(), u"0"_s);
    first->reject();
    test::processEventsUntil([] { return false; }, 50);
    EXPECT_TRUE(services->ReadSetting(minKey).isEmpty());

    page->soilAxisLimits().askSoilAxisLimits(false);
    first = prompt();
    ASSERT_NE(first, nullptr);
    first->setTextValue(u"5"_s);
    first->accept();
    QInputDialog* second = prompt();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->windowTitle(), u"Fix bottomsoil chart scales - maximum"_s);
    second->setTextValue(u"fifty"_s); // not a number: saved as 0, so the axis stays automatic
    second->accept();
    test::processEventsUntil([&] { return !services->ReadSetting(maxKey).isEmpty(); });
    EXPECT_EQ(services->ReadSetting(minKey), u"5"_s);
    EXPECT_EQ(services->ReadSetting(maxKey), u"0"_s);
    EXPECT_FALSE(page->charts->chartRegs2->valueLimits(AxisSide::Left).minimum);
}

TEST_F(GraphsPageTest, OptionsSwitchTheirSeriesAndKeepTheirSettings)
{
    ASSERT_NO_FATAL_FAILURE(open(*field(true)));
    TimeChart* top = page->charts->chartRegs1;
    page->chartOptions().cbHideRain->setChecked(true);
    EXPECT_FALSE(top->series(MoistureCharts::Rain)->shown());
    EXPECT_EQ(services->ReadSetting(u"wysreen"_s), u"nee"_s);
    // The next load keeps the rain hidden: the setting reads "nee".
    page->LandSelect();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_FALSE(top->series(MoistureCharts::Rain)->shown());
    page->chartOptions().cbHideRain->setChecked(false);
    EXPECT_TRUE(top->series(MoistureCharts::Rain)->shown());
    EXPECT_EQ(services->ReadSetting(u"wysreen"_s), u"ja"_s);

    page->chartOptions().cbGraphsShowComments->setChecked(true);
    EXPECT_TRUE(top->series(MoistureCharts::Comment)->textMarksShown());
    page->chartOptions().cbAutoShowComments->setChecked(true);
    EXPECT_EQ(services->ReadSetting(u"auto show comments"_s), u"yes"_s);
    // A new load starts with the comments' marks off and the chart options closed.
    page->chartOptions().tcChartOptions->show();
    page->LandSelect();
    EXPECT_TRUE(page->chartOptions().tcChartOptions->isHidden());
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_FALSE(page->chartOptions().cbGraphsShowComments->isChecked());
    EXPECT_FALSE(top->series(MoistureCharts::Comment)->textMarksShown());
}

TEST_F(GraphsPageTest, AnalyzeShowsUntickedForEveryFieldAndExplainsItsColoursWhilePointedAt)
{
    const standin::Field* f = field(false);
    ASSERT_NO_FATAL_FAILURE(open(*f));
    EXPECT_TRUE(page->chartOptions().cbAnalyzeIrrigation->isVisible());
    EXPECT_FALSE(page->chartOptions().cbAnalyzeIrrigation->isChecked());
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(page->chartOptions().cbAnalyzeIrrigation, &enter);
    ASSERT_TRUE(page->chartOptions().callOutAnalyze->isVisible());
    EXPECT_EQ(page->chartOptions().callOutAnalyze->text().split(u'\n'),
              (QStringList{u"Irrigation needed to be much bigger"_s, u"Irrigation was too small"_s,
                           u"Irrigation was not necessary yet"_s, u"Irrigation was good"_s}));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(page->chartOptions().cbAnalyzeIrrigation, &leave);
    EXPECT_FALSE(page->chartOptions().callOutAnalyze->isVisible());
}

TEST_F(GraphsPageTest, AnalyzePostsTheFieldAndTheFirstDayShown)
{
    const standin::Field* f = field(false);
    ASSERT_NO_FATAL_FAILURE(open(*f));
    const double firstShown = page->charts->chartRegs1->series(0)->timeAt(0);
    page->chartOptions().cbAnalyzeIrrigation->setChecked(true);
    const QString script = u"/actcode/apps/getIrrigationsGiven.php"_s;
    ASSERT_TRUE(service.waitForRequests(script, 1, 10000));
    const standin::JournalEntry sent = service.journalFor(script).last();
    EXPECT_EQ(sent.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"field"_s,
                                              u"output"_s, u"start"_s}));
    EXPECT_EQ(sent.value(u"field"_s), f->land);
    EXPECT_EQ(sent.value(u"output"_s), u"analysis"_s);
    EXPECT_EQ(sent.value(u"start"_s), formatDate(firstShown));
    ASSERT_TRUE(test::finishRequests(pool));
}

} // namespace

namespace {

void moveOver(TimeChart& chart, double time, double fraction = 0.5)
{
    const QPointF at(chart.xAxis->coordToPixel(time),
                     chart.bandTop() + fraction * (chart.bandBottom() - chart.bandTop()));
    QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
}

void mouse(TimeChart& chart, QEvent::Type type, QPointF at, Qt::MouseButtons held, Qt::KeyboardModifiers keys = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, chart.mapToGlobal(at), button, held, keys);
    QApplication::sendEvent(&chart, &event);
}

TEST_F(GraphsPageTest, ReadOutsShowTheStoredValuesAtTheCursor)
{
    const standin::Field* f = field(true);
    ASSERT_NO_FATAL_FAILURE(open(*f));
    services->WriteSetting(u"chartregs3isshowing"_s, u"etc"_s);
    services->WriteSetting(u"chartregs4isshowing"_s, u"eto"_s);
    MoistureCharts& c = *page->charts;
    const double t = today() - 3 + 10.25 / 24; // 10:15 three days ago
    moveOver(*c.chartRegs1, t);
    EXPECT_NEAR(page->cursor->dCursorTime, t, 1.0 / 24 / 4);

    // The first stored row at or after the cursor, as the tables hold it.
    const double cursor = page->cursor->dCursorTime;
    QString stamp;
    double tb = 0, to = 0;
    services->memory().select(u"select DatumTyd, TekortBo, TekortOnder from tblProbeLesingsBoGrond where Land = ? "
                              "and DatumTyd >= ? order by DatumTyd limit 1"_s,
                              {f->land, formatDateTime(cursor)}, [&](const sql::Statement& row) {
                                  stamp = row.text(0);
                                  tb = *row.real(1);
                                  to = *row.real(2);
                              });
    ASSERT_FALSE(stamp.isEmpty());
    EXPECT_EQ(c.chartRegs1->cornerText(Corner::BottomRight), oneDecimal(tb) + u"mm @ "_s + stamp);
    EXPECT_EQ(c.chartRegs2->cornerText(Corner::BottomRight), oneDecimal(to) + u"mm @ "_s + stamp);
    EXPECT_TRUE(c.chartRegs3->cornerText(Corner::TopRight).startsWith(u"Set: "_s));
    // A lower chart showing a rain gauge reads the rain of the same row.
    services->WriteSetting(u"chartregs4isshowing"_s, u"raingauge"_s);
    moveOver(*c.chartRegs1, t);
    EXPECT_TRUE(c.chartregs4->cornerText(Corner::BottomRight).endsWith(u"mm @ "_s + stamp));
    services->WriteSetting(u"chartregs4isshowing"_s, u"eto"_s);
    moveOver(*c.chartRegs1, t);
    EXPECT_TRUE(c.chartregs4->cornerText(Corner::BottomRight).contains(u"Forecast: "_s));
    // The cursor line stands on every other chart at the same time.
    for (TimeChart* other : c.all()) {
        if (other != c.chartRegs1) {
            EXPECT_EQ(other->crosshairTime(), cursor);
        }
    }

    // A future day shows the simulated deficits, the scheduling depth, and no lower-chart read-outs.
    moveOver(*c.chartRegs1, today() + 2.5);
    const GraphReadouts::Soil* future = page->cursor->readouts().soilAt(page->cursor->dCursorTime);
    ASSERT_NE(future, nullptr);
    EXPECT_EQ(c.chartRegs1->cornerText(Corner::BottomRight),
              oneDecimal(future->tbSim) + u"mm @ "_s + future->stamp.text());
    EXPECT_EQ(c.chartRegs2->cornerText(Corner::BottomRight),
              oneDecimal(future->toSim) + u"mm @ "_s + future->stamp.text());
    EXPECT_TRUE(c.chartRegs3->cornerText(Corner::TopRight).isEmpty());
    EXPECT_TRUE(c.chartregs4->cornerText(Corner::BottomRight).isEmpty());
    EXPECT_EQ(c.lblChartRegs1->text(), u"0 - "_s + QString::number(page->rSkedDiepte) + u"mm"_s);
    moveOver(*c.depthCharts[0], today() + 2.5);
    EXPECT_TRUE(c.depthCharts[0]->cornerText(Corner::TopRight).isEmpty());

    // The depth read-out: the first probe's row at or after the cursor, and the value under the pointer unrounded.
    TimeChart& depth = *c.depthCharts[2];
    moveOver(depth, t, 0.37);
    const GraphReadouts::Depth* row = page->cursor->readouts().depthAt(page->cursor->rDatumTyd);
    ASSERT_NE(row, nullptr);
    for (size_t n = 0; n < 6; ++n)
        EXPECT_EQ(c.depthCharts[n]->cornerText(Corner::TopRight), depthReadout(*row)[n]);
    const double y = depth.bandTop() + 0.37 * (depth.bandBottom() - depth.bandTop());
    EXPECT_DOUBLE_EQ(page->cursor->rTekort, depth.yAxis->pixelToCoord(y));
    EXPECT_NE(page->cursor->rTekort, std::round(page->cursor->rTekort));
    // Leaving a depth chart empties the depth read-outs.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&depth, &leave);
    EXPECT_TRUE(c.depthCharts[0]->cornerText(Corner::TopRight).isEmpty());
}

// The layer captions name the depths of the field drawn, and of no other: not while the next field loads, nor after
// its load failed, whatever redraws the axes then ("Reset Zoom", a period). Over a past day the cursor writes that
// day's root depth into the top-soil caption; away from the charts it shows the field's own depth again.
TEST_F(GraphsPageTest, TheLayerCaptionsShowOnlyTheDrawnFieldsOwnDepths)
{
    const standin::Field* f = field(true);
    const standin::Field* next = field(false);
    ASSERT_TRUE(f && next);
    ASSERT_NO_FATAL_FAILURE(open(*f));
    MoistureCharts& c = *page->charts;
    const QString top = u"0 - "_s + formatNumber(f->skedDiepte) + u"mm"_s;
    const QString bottom = formatNumber(f->skedDiepte) + u" - "_s + formatNumber(f->maksDiepte) + u"mm"_s;
    ASSERT_EQ(c.lblChartRegs1->text(), top);
    ASSERT_EQ(c.lblChartRegs2->text(), bottom);

    moveOver(*c.chartRegs1, today() - 3 + 10.25 / 24);
    const GraphReadouts::Soil* row = page->cursor->readouts().soilAt(page->cursor->dCursorTime);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->roots, f->skedDiepte);
    EXPECT_EQ(c.lblChartRegs1->text(), u"0 - "_s + formatNumber(row->roots) + u"mm"_s);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(c.chartRegs1, &leave);
    EXPECT_EQ(c.lblChartRegs1->text(), top);
    EXPECT_EQ(c.lblChartRegs2->text(), bottom);

    failGraphsOf(*next, standin::Fault::Http500);
    choose(*next);
    page->PrepareGrafieke();
    EXPECT_EQ(c.lblChartRegs1->text(), QString()) << "while the next field loads";
    EXPECT_EQ(c.lblChartRegs2->text(), QString()) << "while the next field loads";
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(test::processEventsUntil([] { return !test::shownMessages().isEmpty(); }));
    test::closeShownMessages();
    auto* reset = page->findChild<QToolButton*>(u"btnHerstelZoom"_s);
    ASSERT_NE(reset, nullptr);
    reset->click();
    EXPECT_EQ(c.lblChartRegs1->text(), QString()) << "after Reset Zoom";
    page->periodControls().showAllReadings();
    page->periodControls().Button8Click(page->periodControls().quickPeriodButtons[1]);
    EXPECT_EQ(c.lblChartRegs1->text(), QString()) << "after a period";
    EXPECT_EQ(c.lblChartRegs2->text(), QString()) << "after a period";
}

// The days box names the period the charts show. "All readings" stands only while the view spans the field's
// readings: a field opened again draws 28 days and the box says "28"; with nothing drawn (a failed load) "All
// readings" cannot span anything and the box names the period kept; a zoom's period is named too.
TEST_F(GraphsPageTest, TheDaysBoxNamesThePeriodInForce)
{
    const standin::Field* f = field(false);
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(*f));
    PeriodControls& periods = page->periodControls();
    QComboBox* days = periods.cmbZoomdaeGrafieke;
    periods.showAllReadings();
    EXPECT_EQ(days->currentText(), u"All readings"_s);
    EXPECT_GT(view.fViewLength(), 28);

    ASSERT_NO_FATAL_FAILURE(open(*f));
    EXPECT_EQ(view.fViewLength(), 28);
    EXPECT_EQ(days->currentText(), u"28"_s);

    failGraphsOf(*f, standin::Fault::Http500);
    ASSERT_NO_FATAL_FAILURE(open(*f));
    ASSERT_TRUE(test::processEventsUntil([] { return !test::shownMessages().isEmpty(); }));
    test::closeShownMessages();
    periods.showAllReadings();
    EXPECT_EQ(days->currentText(), QString::number(view.fViewLength()));
    service.clearFaults();

    ASSERT_NO_FATAL_FAILURE(open(*f));
    moveOver(*page->charts->depthCharts[0], today() - 5);
    page->chart1DblClick();
    EXPECT_EQ(view.fViewLength(), 25);
    EXPECT_EQ(days->currentText(), u"25"_s);
}

// Where a read-out is drawn, measured against the charts' own buttons and edges, on the page as narrow as the window
// leaves it (1180 x 732 with the farm pane open), and at 1366 with the physiology panel open: the depth and ETc
// read-outs keep off the buttons in their plot's corner, the Daily ETo read-out stays within its chart, and
// "Cropfactors" keeps off the top-soil title.
TEST_F(GraphsPageTest, ReadOutsKeepOffTheChartsButtonsAndWithinTheirCharts)
{
    const standin::Field* f = field(true);
    ASSERT_NE(f, nullptr);
    services->signIn().bMayEditFields = true;
    page->resize(920, 560);
    ASSERT_NO_FATAL_FAILURE(open(*f));
    services->WriteSetting(u"chartregs3isshowing"_s, u"etc"_s);
    services->WriteSetting(u"chartregs4isshowing"_s, u"eto"_s);
    MoistureCharts& c = *page->charts;
    for (const bool physiologyOpen : {false, true}) {
        SCOPED_TRACE(physiologyOpen ? "physiology panel open" : "physiology panel shut");
        if (physiologyOpen) {
            page->resize(1120, 600);
            page->physiology().btnFisio->click();
        }
        for (TimeChart* chart : c.all())
            chart->replot();
        QCoreApplication::processEvents();
        moveOver(*c.depthCharts[0], today() - 3 + 10.25 / 24);
        moveOver(*c.chartRegs1, today() - 3 + 10.25 / 24);
        const std::pair<TimeChart*, Corner> readOuts[] = {{c.depthCharts[0], Corner::TopRight},
                                                          {c.depthCharts[1], Corner::TopRight},
                                                          {c.chartRegs3, Corner::TopRight},
                                                          {c.chartregs4, Corner::BottomRight}};
        for (const auto& [chart, corner] : readOuts) {
            const QRect text = chart->cornerTextRect(corner);
            SCOPED_TRACE(chart->objectName().toStdString() + ": " + chart->cornerText(corner).toStdString());
            ASSERT_FALSE(text.isEmpty());
            EXPECT_TRUE(chart->rect().contains(text))
                << "cut by the chart's edge: " << text.x() << "," << text.y() << " " << text.width() << "x"
                << text.height() << " in " << chart->width() << "x" << chart->height();
            for (QAbstractButton* button : chart->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
                if (button->isVisible()) {
                    EXPECT_FALSE(text.intersects(button->geometry())) << button->objectName().toStdString();
                }
            }
        }
        const auto* title = c.chartRegs1->findChild<QCPTextElement*>();
        ASSERT_NE(title, nullptr);
        const int titleWidth = QFontMetrics(title->font()).horizontalAdvance(title->text());
        const QRect titleText(title->outerRect().center().x() - titleWidth / 2, title->outerRect().top(), titleWidth,
                              title->outerRect().height());
        ASSERT_TRUE(page->btnLoadCF->isVisible());
        EXPECT_FALSE(page->btnLoadCF->geometry().intersects(titleText));
    }
    // Soil charts too short for their layer depths below the row of buttons: the depths lie beside the buttons.
    page->resize(920, 400);
    for (TimeChart* chart : c.all())
        chart->replot();
    QCoreApplication::processEvents();
    for (auto [chart, label] : {std::pair{c.chartRegs1, c.lblChartRegs1}, std::pair{c.chartRegs2, c.lblChartRegs2}}) {
        ASSERT_FALSE(label->text().isEmpty());
        for (QAbstractButton* button : chart->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            if (button->isVisible()) {
                EXPECT_FALSE(label->geometry().intersects(button->geometry()))
                    << label->objectName().toStdString() << " over " << button->objectName().toStdString();
            }
        }
    }
}

// A print of the charts leaves out the buttons and cursor lines and keeps what the charts say: the layer depths
// ("0 - 300mm") in their colour and the framed EC summary with its frame.
TEST_F(GraphsPageTest, APrintOfTheChartsKeepsTheLayerDepthsAndTheFramesOfItsLabels)
{
    const standin::Field* f = field(true);
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(open(*f));
    MoistureCharts& c = *page->charts;
    page->lblECSummary->setText(u"EC 1.2"_s);
    page->lblECSummary->adjustSize();
    page->lblECSummary->move(c.chartRegs3->mapTo(page->lblECSummary->parentWidget(), QPoint(80, 30)));
    page->lblECSummary->raise();
    page->lblECSummary->show();
    page->ShowChartControls(false);
    const QRect area = page->chartArea();
    QImage sheet(area.size(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QCPPainter painter(&sheet);
        drawChartArea(painter, *page, area, QRectF(QPointF(0, 0), QSizeF(area.size())));
    }
    page->ShowChartControls(true);
    const auto count = [this, &sheet, &area](QWidget* w, auto wanted) {
        const QRect r = QRect(w->mapTo(page.get(), QPoint(0, 0)) - area.topLeft(), w->size()).intersected(sheet.rect());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += wanted(sheet.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    // Light coral over white, and the frame's purple (#800080).
    const auto coral = [](const QColor& p) {
        return p.red() > 230 && p.green() > 120 && p.green() < 215 && p.blue() > 120 && p.blue() < 215;
    };
    const auto purple = [](const QColor& p) { return p.red() > 100 && p.green() < 40 && p.blue() > 100; };
    EXPECT_GT(count(c.lblChartRegs1, coral), 20) << "the top soil's layer depths";
    EXPECT_GT(count(c.lblChartRegs2, coral), 20) << "the bottom soil's layer depths";
    EXPECT_GT(count(page->lblECSummary, purple), 20) << "the EC summary's frame";
}

TEST_F(GraphsPageTest, AReloadReadsOutWhatTheLowerChartsShowAgain)
{
    ASSERT_NO_FATAL_FAILURE(open(*field(false)));
    MoistureCharts& c = *page->charts;
    // Volts on the ETo chart, rain on the crop-factor chart.
    bool finished = false;
    const auto watch = QObject::connect(page->views, &LowerChartViews::viewFinished, [&] { finished = true; });
    page->views->show(ChartView::Volts, c.chartregs4);
    ASSERT_TRUE(test::processEventsUntil([&] { return finished; }));
    QObject::disconnect(watch);
    ASSERT_TRUE(test::finishRequests(pool));
    page->views->show(ChartView::Rain, c.chartRegs3);
    ASSERT_EQ(services->ReadSetting(u"chartregs4isshowing"_s), u"volts"_s);

    page->LandSelect();
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(page->bGraphDataLoaded);
    ASSERT_EQ(c.chartregs4->title(), u"Daily ETo"_s);
    EXPECT_EQ(services->ReadSetting(u"chartregs3isshowing"_s), u"etc"_s);
    EXPECT_EQ(services->ReadSetting(u"chartregs4isshowing"_s), u"eto"_s);
    // On an ETo point of a past day, where a volts read-out of the ETo lines would find a value too.
    const ChartSeries* eto = c.chartregs4->series(0);
    ASSERT_NE(eto, nullptr);
    double t = 0;
    for (int i = 0; i < eto->pointCount(); ++i)
        if (eto->timeAt(i) < today() - 2 && eto->timeAt(i) > today() - 20)
            t = eto->timeAt(i);
    ASSERT_GT(t, 0);
    moveOver(*c.chartRegs1, t);
    const QString etoText = c.chartregs4->cornerText(Corner::BottomRight);
    EXPECT_TRUE(etoText.startsWith(u"Actual: "_s) || etoText.startsWith(u"Forecast: "_s)) << etoText.toStdString();
    EXPECT_FALSE(etoText.contains(u"v @ "_s)) << etoText.toStdString();
    EXPECT_TRUE(c.chartRegs3->cornerText(Corner::TopRight).startsWith(u"Set: "_s))
        << c.chartRegs3->cornerText(Corner::TopRight).toStdString();
}

TEST_F(GraphsPageTest, PanningOneChartMovesAllTenAndTheScrollBar)
{
    ASSERT_NO_FATAL_FAILURE(open(*field(false)));
    MoistureCharts& c = *page->charts;
    TimeChart& chart = *c.depthCharts[1];
    const QCPRange before = chart.timeRange();
    const double y = (chart.bandTop() + chart.bandBottom()) / 2.0;
    const QPointF from(chart.axisRect()->left() + 200, y), to(chart.axisRect()->left() + 300, y);
    mouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(chart, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(chart, QEvent::MouseButtonRelease, to, Qt::NoButton);
    const QCPRange after = chart.timeRange();
    ASSERT_LT(after.upper, before.upper); // dragged to the right: earlier days come in
    for (TimeChart* other : c.all()) {
        EXPECT_DOUBLE_EQ(other->timeRange().upper, after.upper) << other->objectName().toStdString();
        EXPECT_DOUBLE_EQ(other->timeRange().lower, after.lower) << other->objectName().toStdString();
    }
    EXPECT_DOUBLE_EQ(view.fViewEndDate(), after.upper);
    EXPECT_EQ(page->periodControls().ScrollBar2->value(), int(std::floor(after.upper)));
}

TEST_F(GraphsPageTest, DoubleClickZoomEnlargeAndReloadKeepingThePeriod)
{
    ASSERT_NO_FATAL_FAILURE(open(*field(false)));
    MoistureCharts& c = *page->charts;
    // 28 days become 25, the end moved back by (1 - f) days for a cursor at f of the axis.
    const double end = view.fViewEndDate();
    const QCPRange range = c.depthCharts[0]->timeRange();
    page->cursor->dCursorTime = range.lower + 0.75 * (range.upper - range.lower);
    page->chart1DblClick();
    EXPECT_EQ(view.fViewLength(), 25);
    EXPECT_DOUBLE_EQ(view.fViewEndDate(), end - 0.25);

    page->imgResizeChartL1Click(c.depthCharts[2]);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(c.depthCharts[i]->isHidden(), i != 2);
    EXPECT_FALSE(c.chartRegs1->isHidden());
    page->imgResizeChartL1Click(c.depthCharts[2]);
    for (TimeChart* depth : c.depthCharts)
        EXPECT_FALSE(depth->isHidden());
    page->imgResizeChartL1Click(c.chartregs4);
    EXPECT_TRUE(c.chartRegs1->isHidden());
    EXPECT_FALSE(c.chartregs4->isHidden());
    page->imgResizeChartL1Click(c.chartregs4);
    EXPECT_FALSE(c.chartRegs1->isHidden());

    // The reload panel reloads the field and shows the same period once drawn.
    page->periodControls().Button8Click(page->periodControls().quickPeriodButtons[2]); // 14 days
    view.SetViewEndDate(today() - 20);
    service.clearJournal();
    page->Panel24Click();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(graphLoads().size(), 1);
    EXPECT_EQ(view.fViewLength(), 14);
    EXPECT_DOUBLE_EQ(view.fViewEndDate(), today() - 20);
    EXPECT_DOUBLE_EQ(c.chartRegs1->timeRange().upper, today() - 20);
}

} // namespace

namespace {

TEST(MoistureChartsTest, TheValueFitKeepsNegativeExtremesInView)
{
    QWidget host;
    MoistureCharts charts(&host);
    MoistureChartData data;
    const double start = 46000;
    for (int h = 0; h < 48; ++h) {
        const double t = start + h / 24.0;
        data.depths[0].first.add(t, -30 + h * 0.25); // -30 .. -18.25
        data.depths[3].first.add(t, -12);
        data.top.deficit.add(t, 5 + h * 0.5); // 5 .. 28.5
        data.top.irrigation.add(t, h == 24 ? 35 : 0);
    }
    MoistureBuildInputs in;
    in.currentProbe = u"P1"_s;
    charts.showgrafieke(data, in);
    charts.SetGraphDateAxes(start + 2, 3);
    charts.fitValuesToView();
    for (TimeChart* depth : charts.depthCharts) {
        // One range for all six, with room beyond both ends.
        EXPECT_LT(depth->yAxis->range().lower, -30);
        EXPECT_GT(depth->yAxis->range().upper, -12); // a bound scaled towards zero would cut -12 off
    }
    // The top soil: from -2 (or lower) to two past the highest deficit or irrigation point.
    EXPECT_DOUBLE_EQ(charts.chartRegs1->yAxis->range().lower, -2);
    EXPECT_DOUBLE_EQ(charts.chartRegs1->yAxis->range().upper, 37);
}

} // namespace

namespace {

TEST_F(GraphsPageTest, AClickOnAnEcSummaryPointShowsItsText)
{
    ASSERT_NO_FATAL_FAILURE(open(*field(false)));
    TimeChart& lower = *page->charts->chartRegs3;
    // What the EC view of the lower chart adds for its summaries.
    ChartSeries& summary = lower.addSeries(SeriesKind::Points, u"comment"_s, QColor(0x80, 0, 0x80));
    summary.setMarkers(MarkerMode::InsteadOfLine, MarkerShape::Circle, 6);
    const double t = today() - 2 + 0.5;
    summary.setData({{t}, {0}, {}, {u"EC rose 0.4 mS/cm after the last irrigation"_s}});
    lower.replotChart();
    QApplication::processEvents();
    const QPointF at(lower.xAxis->coordToPixel(t), lower.yAxis->coordToPixel(0));
    mouse(lower, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(lower, QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_FALSE(page->lblECSummary->isHidden());
    EXPECT_EQ(page->lblECSummary->text(), u"EC rose 0.4 mS/cm after the last irrigation"_s);
    // A pan hides it again.
    page->chart1Scroll(*page->charts->depthCharts[0]);
    EXPECT_TRUE(page->lblECSummary->isHidden());
}

// Read-outs, corner labels and an EC summary belong to the load drawn: a load that fails, or one still on its way,
// shows nothing of the field before under the new field's name, wherever the pointer goes.
TEST_F(GraphsPageTest, ReadOutsBelongToTheLoadDrawn)
{
    const standin::Field* drawn = field(true);
    const standin::Field* next = field(true, standin::GraphQuirk::None, 1);
    ASSERT_TRUE(drawn && next);
    MoistureCharts& c = *page->charts;
    const double t = today() - 3 + 10.25 / 24;

    // Draws the first field and reads it out everywhere the user can.
    auto readOutFirst = [&] {
        service.clearFaults();
        ASSERT_NO_FATAL_FAILURE(open(*drawn));
        ASSERT_TRUE(page->bGraphDataLoaded);
        services->WriteSetting(u"chartregs3isshowing"_s, u"etc"_s);
        services->WriteSetting(u"chartregs4isshowing"_s, u"eto"_s);
        moveOver(*c.chartRegs1, t);
        ASSERT_FALSE(c.chartRegs1->cornerText(Corner::BottomRight).isEmpty());
        ASSERT_TRUE(c.chartRegs3->cornerText(Corner::TopRight).startsWith(u"Set: "_s));
        moveOver(*c.depthCharts[1], t);
        ASSERT_FALSE(c.depthCharts[1]->cornerText(Corner::TopRight).isEmpty());
        ChartSeries& summary = c.chartRegs3->addSeries(SeriesKind::Points, u"comment"_s, QColor(0x80, 0, 0x80));
        summary.setMarkers(MarkerMode::InsteadOfLine, MarkerShape::Circle, 6);
        summary.setData({{t}, {0}, {}, {u"EC rose after the last irrigation"_s}});
        c.chartRegs3->replotChart();
        QApplication::processEvents();
        const QPointF at(c.chartRegs3->xAxis->coordToPixel(t), c.chartRegs3->yAxis->coordToPixel(0));
        mouse(*c.chartRegs3, QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(*c.chartRegs3, QEvent::MouseButtonRelease, at, Qt::NoButton);
        ASSERT_FALSE(page->lblECSummary->isHidden());
    };
    // Nothing of the first field shows, before or after the pointer moves over every chart.
    auto expectNothingShown = [&] {
        auto expectEmpty = [&] {
            for (TimeChart* chart : c.all())
                for (Corner corner : {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight})
                    EXPECT_TRUE(chart->cornerText(corner).isEmpty())
                        << chart->objectName().toStdString() << ": " << chart->cornerText(corner).toStdString();
            EXPECT_TRUE(c.chartRegs1->cursorLabel().isEmpty());
            EXPECT_TRUE(page->lblECSummary->isHidden());
        };
        expectEmpty();
        moveOver(*c.chartRegs1, t);
        moveOver(*c.chartRegs2, t);
        moveOver(*c.depthCharts[1], t);
        expectEmpty();
    };

    const standin::Fault::Kind faults[] = {standin::Fault::Http500, standin::Fault::Garbage, standin::Fault::Empty,
                                           standin::Fault::Truncated, standin::Fault::Refuse};
    for (standin::Fault::Kind kind : faults) {
        SCOPED_TRACE(int(kind));
        ASSERT_NO_FATAL_FAILURE(readOutFirst());
        failGraphsOf(*next, kind);
        ASSERT_NO_FATAL_FAILURE(open(*next));
        ASSERT_FALSE(page->bGraphDataLoaded);
        expectNothingShown();
    }

    // A load still on its way shows nothing of the field before either; once drawn, the pointer reads the new one.
    ASSERT_NO_FATAL_FAILURE(readOutFirst());
    holdGraphDataOf(service, *next);
    choose(*next);
    page->PrepareGrafieke();
    expectNothingShown();
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(page->bGraphDataLoaded);
    EXPECT_TRUE(page->lblECSummary->isHidden());
    moveOver(*c.depthCharts[1], t);
    const GraphReadouts::Depth* row = page->cursor->readouts().depthAt(page->cursor->rDatumTyd);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(c.depthCharts[1]->cornerText(Corner::TopRight), depthReadout(*row)[1]);
}

// A month of 10-minute readings shown whole gives a depth chart several readings a pixel column; the chart draws
// only the lowest and highest of each column, and neither a one-reading rise nor a one-reading dip may go missing.
TEST_F(GraphsPageTest, AOneReadingSpikeOrDipStaysVisibleWhenAllReadingsAreShown)
{
    const standin::Field* f = field(false);
    ASSERT_NE(f, nullptr);
    const QDateTime start(QDate::currentDate().addDays(-31), QTime(0, 0));
    constexpr int kReadings = 30 * 144;
    struct Odd {
        int index;
        double value;
    };
    const Odd odd[] = {{kReadings / 3, 35}, {2 * kReadings / 3, 4}};
    QByteArray grafieke, probe;
    for (int i = 0; i < kReadings; ++i) {
        const QByteArray ts = '"' + start.addSecs(i * 600).toString(u"yyyy/MM/dd HH:mm:ss"_s).toLatin1() + '"';
        double d1 = 20 + (i % 7) * 0.1;
        for (const Odd& o : odd)
            if (i == o.index)
                d1 = o.value;
        const QByteArray sep = i ? "," : "";
        grafieke += sep + ts + R"(:{"TB":"5","TO":"3","PVR":"5"})";
        probe += sep + ts + R"(:{"D1":")" + QByteArray::number(d1) +
                 R"(","D2":"21","D3":"22","D4":"23","D5":"24","D6":"25"})";
    }
    const QByteArray reply = R"({"sensorfaults":{},"Grafieke":{)" + grafieke +
                             R"(},"pnrs":{"1":"P1"},"skeddiepte":{"1":"400"},"inverted":{"probe":""},)"
                             R"("maksdiepte":{"1":"800"},"P1":{)" +
                             probe + "}}";
    service.answer(kGraphScript, [reply](const standin::JournalEntry&) { return standin::jsonReply(reply); });
    ASSERT_NO_FATAL_FAILURE(open(*f));
    ASSERT_TRUE(page->bGraphDataLoaded);
    page->periodControls().Button8Click(page->periodControls().quickPeriodButtons.back());
    ASSERT_TRUE(test::finishRequests(pool));

    TimeChart& chart = *page->charts->depthCharts[0];
    ASSERT_EQ(chart.series(MoistureCharts::Reading)->pointCount(), kReadings);
    ASSERT_GT(kReadings / chart.axisRect()->width(), 3) << "the chart should hold several readings a pixel column";
    const QImage picture = chart.picture().toImage();
    for (const Odd& o : odd) {
        SCOPED_TRACE(o.value);
        const double t = toDays(start.addSecs(o.index * 600));
        const int x = int(std::lround(chart.xAxis->coordToPixel(t)));
        const int y = int(std::lround(chart.yAxis->coordToPixel(o.value)));
        ASSERT_TRUE(chart.axisRect()->rect().contains(x, y));
        // The reading line's blue at the odd reading's height, within a pixel or two.
        bool drawn = false;
        for (int dx = -2; dx <= 2 && !drawn; ++dx)
            for (int dy = -2; dy <= 2 && !drawn; ++dy) {
                const QColor c = picture.pixelColor(x + dx, y + dy);
                drawn = c.blue() > 150 && c.red() < 120 && c.green() < 120;
            }
        EXPECT_TRUE(drawn);
    }
}

// What the page shows of a load: every chart's series with their point counts and sums, and the stored rows.
std::vector<std::string> shownLoad(GraphsPage& page, int storedRows)
{
    std::vector<std::string> shown{"rows " + std::to_string(storedRows)};
    for (TimeChart* chart : page.charts->all())
        for (int i = 0; i < chart->seriesCount(); ++i) {
            const ChartSeries& s = *chart->series(i);
            double times = 0, values = 0;
            for (int p = 0; p < s.pointCount(); ++p) {
                times += s.timeAt(p);
                if (!std::isnan(s.valueAt(p)))
                    values += s.valueAt(p);
            }
            shown.push_back(chart->objectName().toStdString() + " " + s.legendTitle().toStdString() + " " +
                            std::to_string(s.pointCount()) + " " + std::to_string(times) + " " +
                            std::to_string(values));
        }
    // And the rows the cursor read-outs come from.
    const GraphReadouts& readouts = page.cursor->readouts();
    double soil = 0, depth = 0;
    for (const GraphReadouts::Soil& row : readouts.soil)
        soil += row.time + row.tb + row.to;
    for (const GraphReadouts::Depth& row : readouts.depth)
        depth += row.time + row.d[0] + row.p[5] + row.stamp.text().size();
    shown.push_back("read-outs " + std::to_string(readouts.soil.size()) + " " + std::to_string(soil) + " " +
                    std::to_string(readouts.crop.size()) + " " + std::to_string(readouts.eto.size()) + " " +
                    std::to_string(readouts.depth.size()) + " " + std::to_string(depth));
    return shown;
}

// A load takes over the storage of the one before (rows, series, plot points): whatever it held never shows again.
// A long season, then a fortnight, a reply that cannot be read, and the season again, each as a fresh program
// draws it.
TEST_F(GraphsPageTest, ALoadShowsOnlyItsOwnReadingsWhateverTheLoadBeforeLeft)
{
    const standin::Field* large = field(true);
    const standin::Field* small = field(true, standin::GraphQuirk::None, 1);
    ASSERT_TRUE(large && small);
    const QByteArray largeReply = standin::graphReply(*large, 120);
    const QByteArray smallReply = standin::graphReply(*small, 14);
    service.answer(kGraphScript, [&](const standin::JournalEntry& request) {
        return standin::jsonReply(request.value(u"field"_s) == large->land ? largeReply : smallReply);
    });
    const auto load = [this](const standin::Field& f) {
        open(f);
        return shownLoad(*page, rowsOf(f.land));
    };

    // As drawn with nothing kept from one load to the next.
    spare::setKeeping(false);
    const auto largeAlone = load(*large);
    const auto smallAlone = load(*small);
    spare::setKeeping(true);
    ASSERT_TRUE(page->bGraphDataLoaded);
    ASSERT_NE(smallAlone, largeAlone);

    EXPECT_EQ(load(*large), largeAlone);
    EXPECT_EQ(load(*large), largeAlone);
    EXPECT_EQ(load(*small), smallAlone);
    failGraphsOf(*small, standin::Fault::Garbage);
    load(*small);
    EXPECT_FALSE(page->bGraphDataLoaded);
    service.clearFaults();
    EXPECT_EQ(load(*large), largeAlone);
    EXPECT_EQ(load(*small), smallAlone);
}

TEST_F(GraphsPageTest, ARequestThatBringsNothingLeavesTheKeptStorageForTheNextLoad)
{
    const standin::Field* f = field(true);
    ASSERT_TRUE(f);
    const QByteArray reply = standin::graphReply(*f, 365); // over the least every kind of storage keeps
    service.answer(kGraphScript, [&](const standin::JournalEntry&) { return standin::jsonReply(reply); });
    spare::setKeeping(true);
    open(*f);
    ASSERT_TRUE(page->bGraphDataLoaded);

    // A refused request sends no length, so it takes nothing kept; it must not let the kept storage go either.
    failGraphsOf(*f, standin::Fault::Refuse);
    open(*f);
    ASSERT_FALSE(page->bGraphDataLoaded);
    service.clearFaults();
    EXPECT_GE(spareReplyBodies().take(size_t(reply.size())).capacity(), reply.size());
    spare::releaseAll();
}

// Empty charts after a failed load are never taken for a field without readings: the failure is said, once, however
// the request failed. A field read whole that has no probes is no failure.
TEST_F(GraphsPageTest, AFailedLoadSaysSoOnce)
{
    const standin::Field* f = field(true);
    const standin::Field* withoutProbes = field(false, standin::GraphQuirk::WithoutProbeList);
    ASSERT_TRUE(f && withoutProbes);
    const QString failed = u"Problem getting data, please try again"_s;
    for (const standin::Fault::Kind kind : {standin::Fault::Http500, standin::Fault::Garbage, standin::Fault::Empty,
                                            standin::Fault::Truncated, standin::Fault::Refuse}) {
        SCOPED_TRACE(int(kind));
        failGraphsOf(*f, kind);
        ASSERT_NO_FATAL_FAILURE(open(*f));
        EXPECT_FALSE(page->bGraphDataLoaded);
        ASSERT_TRUE(test::processEventsUntil([] { return !test::shownMessages().isEmpty(); }));
        EXPECT_EQ(test::shownMessages(), QStringList{failed});
        test::closeShownMessages();
    }
    service.clearFaults();
    ASSERT_NO_FATAL_FAILURE(open(*withoutProbes));
    ASSERT_NO_FATAL_FAILURE(open(*f));
    EXPECT_TRUE(page->bGraphDataLoaded);
    QCoreApplication::processEvents();
    EXPECT_TRUE(test::shownMessages().isEmpty());
}

// A worker whose read of the reply throws (out of memory) keeps no reply of its own: the load still ends, with the
// empty reply of one that was no graph data, which the page says as AFailedLoadSaysSoOnce shows.
TEST(GraphThreadTest, AReadThatThrowsEndsTheLoadAsAReplyThatIsNoGraphData)
{
    class ReadOutOfMemory final : public TMyThreadGrafieke {
    public:
        std::atomic<bool> executed{false};

    protected:
        void Execute() override
        {
            executed = true;
            throw std::bad_alloc();
        }
    };
    RequestPool pool;
    QObject receiver;
    auto thread = std::make_shared<ReadOutOfMemory>();
    int shown = 0;
    std::optional<std::shared_ptr<const GrafiekeReply>> done;
    thread->GrafiekeShow = [&shown](const TMyThreadGrafieke::Result&) { ++shown; };
    thread->GrafiekeDone = [&done](const TMyThreadGrafieke::Result& result) { done = result.reply; };
    thread->Start(&receiver, pool);
    ASSERT_TRUE(test::processEventsUntil([&done] { return done.has_value(); }));
    EXPECT_TRUE(thread->executed);
    ASSERT_NE(*done, nullptr);
    EXPECT_EQ((*done)->reached, GrafiekeReply::Reached::NotJson);
    EXPECT_EQ(shown, 0);
}

} // namespace
