#include "weather/station_pages.h"
#include "weather/station_tables.h"
#include "weather/weather_panel.h"
#include "core/convert/dates.h"
#include "core/session/sign_in_state.h"
#include "standin/weather_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/linked_charts.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/view_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kStationPagesStation = u"/actcode/apps/getweerstasie.php"_s;
const QString kExport = u"/actcode/apps/downloadWeerstasie.php"_s;

class StationPagesTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        SignInState& state = services->signIn();
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        state.sCurrentGroep = u"Groep A"_s;
        state.sCurrentPlaas = u"Plaas A"_s;
        state.sCurrentLand = u"Navel 1"_s;
        panel = std::make_unique<WeatherPanel>(*services, mainWindow.get());
        panel->resize(1300, 700);
        pages = installStationPages(*panel, view);
        panel->show();
    }
    void TearDown() override
    {
        test::closeMessages();
        ASSERT_TRUE(test::finishRequests(pool));
        panel.reset();
        services->shutdown();
    }
    void load(const QString& station)
    {
        const qsizetype before = service.journalFor(kStationPagesStation).size();
        panel->startWeatherRequest(WeatherKind::StationData, station);
        ASSERT_TRUE(service.waitForRequests(kStationPagesStation, int(before) + 1, 10000));
        ASSERT_TRUE(test::finishRequests(pool));
    }
    QString expectedTemperature(const QString& station) const
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime hour(now.date(), QTime(now.time().hour(), 0));
        return QString::number(standin::WeatherSample::at(station, hour).temperature, 'f', 1) + u"°"_s;
    }
    QList<standin::JournalEntry> hourlyRequests() const
    {
        QList<standin::JournalEntry> out;
        for (const standin::JournalEntry& e : service.journalFor(kStationPagesStation))
            if (e.value(u"hourly"_s) == u"1"_s)
                out << e;
        return out;
    }
    void moveOver(TimeChart* chart, QPointF at)
    {
        QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &move);
    }

    // The Graphs page on screen, its tabs `height` high, laid out.
    void showGraphs(int height)
    {
        mainWindow->resize(panel->width(), height + 200);
        mainWindow->show();
        panel->TabControl14->setCurrentWidget(panel->tabWSGraphs);
        // The tab opens the panel with an animation of its own, which would take the height back on its next step.
        ASSERT_TRUE(test::processEventsUntil([this] { return !panel->isAnimating(); }));
        panel->setPanelHeight(height);
        ASSERT_TRUE(test::processEventsUntil([this] {
            const QWidget* box = pages->rectWSGraphs->viewport();
            const int dates = pages->chrtRain->height() - pages->chrtAVA->height();
            return pages->chrtRain->isVisible() && pages->chrtRain->width() == box->width() && dates > 0 &&
                   pages->chrtAVA->height() == std::max(70, (box->height() - dates) / 5);
        }));
        // A chart lays its plot out when it is drawn, a queued event after its size: a press finds the plot only
        // then. Each chart is drawn at the size it has now.
        ASSERT_TRUE(test::processEventsUntil([this] {
            for (const TimeChart* chart : pages->charts)
                if (chart->isVisible() && chart->axisRect()->outerRect().width() < chart->width() / 2)
                    return false;
            return true;
        }));
    }

    ViewWindow view;
    std::unique_ptr<WeatherPanel> panel;
    StationPages* pages = nullptr;
};

TEST_F(StationPagesTest, StationReplyFillsUnitPageDayTableAndCharts)
{
    load(u"WS4100"_s);
    EXPECT_EQ(pages->lblWSLastTemp->text(), expectedTemperature(u"WS4100"_s));
    EXPECT_EQ(pages->lblWindSpeedUnit->text(), u"km/h"_s);
    EXPECT_EQ(pages->lblWSRain7->text(), u"11.4"_s);
    EXPECT_EQ(panel->Label110->text(), u"Weather station (drag larger to see more data)"_s);

    // A row per past day; the one with an unreadable THI colour stays, uncoloured.
    // The past midnights from 28 days back (the hour's record then) to yesterday: 27 of them, or 28 in the
    // first hour of a day, when 28 days back is itself a midnight.
    const int pastDays = QTime::currentTime().hour() == 0 ? 28 : 27;
    const int n = pages->days->rowCount();
    ASSERT_EQ(n, pastDays);
    EXPECT_FALSE(pages->days->index(2, StationDayModel::kThiColumn).data(ThiBackgroundRole).isValid());
    EXPECT_TRUE(pages->days->index(3, StationDayModel::kThiColumn).data(ThiBackgroundRole).isValid());
    EXPECT_EQ(pages->cbWSRawDataDate->count(), n);
    EXPECT_TRUE(panel->lbWSRouData->selectionModel()->isRowSelected(n - 1, {}));
    for (int row = 0; row < pages->days->rowCount(); ++row) {
        const QModelIndex rain = pages->days->index(row, 9);
        const QColor expected(rain.data().toString() == u"0mm"_s ? 0xFF7B68EE : 0xFF2F4F4F);
        EXPECT_EQ(rain.data(Qt::ForegroundRole).value<QColor>(), expected) << row;
    }

    // Five charts over 28 days ending a week ahead; ETo fixed at 0..14.
    const double end = toDays(QDate::currentDate()) + 7;
    for (TimeChart* chart : pages->charts) {
        EXPECT_DOUBLE_EQ(chart->timeRange().upper, end) << chart->objectName().toStdString();
        EXPECT_DOUBLE_EQ(chart->timeRange().lower, end - 28);
    }
    EXPECT_EQ(pages->chrtAVA->axis(AxisSide::Left)->range(), QCPRange(0, 14));
    EXPECT_GT(pages->chrtTemp->series(0)->pointCount(), 600);      // 28 days of hours
    EXPECT_GT(pages->chrtTemp->series(1)->pointCount(), 150);      // a week of forecast
    // The station's ETo of each past day, today's included; the forecast's of the week ahead.
    EXPECT_EQ(pages->chrtAVA->series(2)->pointCount(), pastDays + 1);
    EXPECT_EQ(pages->chrtAVA->series(1)->pointCount(), 7);
    // Each day row shows that day's ETo, the point the ETo chart draws for it.
    for (int row = 0; row < n; ++row) {
        const QString eto = pages->days->index(row, 10).data().toString();
        const auto drawn = LinkedChartGroup::valueAtTime(*pages->chrtAVA, 2, pages->days->day(row).time);
        ASSERT_TRUE(drawn) << row;
        EXPECT_EQ(eto, QString::number(*drawn, 'f', 1)) << row;
    }
    EXPECT_TRUE(pages->chrtWSRainYears->series(2)->legendTitle().startsWith(QString::number(QDate::currentDate().year()) + u" ("_s));
}

TEST_F(StationPagesTest, StationWithoutTemperatureCollapsesThePanel)
{
    load(u"WS4100"_s);
    load(u"WS4101NT"_s);
    EXPECT_EQ(panel->Label110->text(),
              u"No weather station set up. Select a field with a station then click weather station icon."_s);
    // Nothing of the station before shows under this one's name.
    EXPECT_EQ(pages->lblWSLastTemp->text(), u"---"_s);
}

// A station whose request fails shows none of the station before: its figures and charts stay empty, and the
// panel's caption says why.
TEST_F(StationPagesTest, AFailedStationShowsNothingOfTheOneBefore)
{
    for (const standin::Fault::Kind fault :
         {standin::Fault::Http500, standin::Fault::Empty, standin::Fault::Garbage, standin::Fault::Truncated}) {
        SCOPED_TRACE(int(fault));
        service.clearFaults();
        load(u"WS4100"_s);
        ASSERT_EQ(pages->lblWSLastTemp->text(), expectedTemperature(u"WS4100"_s));
        service.setFault(kStationPagesStation, {fault});
        load(u"WS4102"_s);
        for (QLabel* figure : {pages->lblWSLastTemp, pages->lblWSLastHum, pages->lblWSLastRadiation, pages->lblWSRain7})
            EXPECT_EQ(figure->text(), u"---"_s) << figure->objectName().toStdString();
        EXPECT_EQ(pages->chrtTemp->series(0)->pointCount(), 0);
        EXPECT_EQ(pages->imgLastWindDir1->angle(), 0.0);
        EXPECT_EQ(panel->Label110->text(), u"Problem getting data, please try again"_s);
    }
}

TEST_F(StationPagesTest, OnlyTheNewestStationDraws)
{
    // The first station's answer is held until the second's has gone out, so the older one arrives last.
    service.setFault(kStationPagesStation, {standin::Fault::Reorder, 1, 20000, {}, 307, u"ws"_s, u"WS4100"_s});
    panel->startWeatherRequest(WeatherKind::StationData, u"WS4100"_s);
    ASSERT_TRUE(service.waitForRequests(kStationPagesStation, 1, 10000));
    load(u"WS4102"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    const auto journal = service.journalFor(kStationPagesStation);
    ASSERT_EQ(journal.size(), 2);
    EXPECT_EQ(journal[0].value(u"ws"_s), u"WS4100"_s);
    EXPECT_EQ(journal[1].value(u"ws"_s), u"WS4102"_s);
    EXPECT_EQ(pages->lblWSLastTemp->text(), expectedTemperature(u"WS4102"_s));
}

TEST_F(StationPagesTest, DetailLinkAndStepButtonsLoadOneDaysHours)
{
    load(u"WS4100"_s);
    const int last = pages->days->rowCount() - 1;
    ASSERT_GT(last, 1);
    const QString lastDay = pages->cbWSRawDataDate->itemText(last);
    pages->lblShowWeatherDataDetailClick(last);
    EXPECT_EQ(panel->TabControl14->currentWidget(), panel->tabWSHourlyData);
    EXPECT_EQ(pages->hours->loadingText(), u"Loading "_s + lastDay);
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(hourlyRequests().size(), 1);
    const standin::JournalEntry first = hourlyRequests().first();
    EXPECT_EQ(first.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                               u"ws"_s, u"beginby"_s, u"hourly"_s, u"id"_s}));
    EXPECT_EQ(first.value(u"beginby"_s), lastDay);
    ASSERT_EQ(pages->hours->rowCount(), 24);
    EXPECT_TRUE(pages->hours->hours().first().name.startsWith(lastDay));
    // Every fifth hour's THI colour is unreadable: the hour stays.
    EXPECT_FALSE(pages->hours->index(4, StationHourModel::kThiColumn).data(ThiBackgroundRole).isValid());

    // At the last day forward loads it again; back loads the day before.
    pages->SpeedButton12Click();
    pages->SpeedButton15Click();
    ASSERT_TRUE(test::finishRequests(pool));
    const auto requests = hourlyRequests();
    ASSERT_EQ(requests.size(), 3);
    // The two posts run side by side; each asks for its own day, and the later click's day is shown.
    const QString previous = pages->cbWSRawDataDate->itemText(last - 1);
    QStringList asked{requests[1].value(u"beginby"_s), requests[2].value(u"beginby"_s)};
    asked.sort();
    EXPECT_EQ(asked, (QStringList{previous, lastDay}));
    ASSERT_EQ(pages->hours->rowCount(), 24);
    EXPECT_TRUE(pages->hours->hours().first().name.startsWith(previous));
}

TEST_F(StationPagesTest, OnlyTheNewestDayDraws)
{
    load(u"WS4100"_s);
    const QString slowDay = pages->cbWSRawDataDate->itemText(10);
    service.setFault(kStationPagesStation, {standin::Fault::Reorder, 1, 20000, {}, 307, u"beginby"_s, slowDay});
    pages->cbWSRawDataDate->setCurrentIndex(10);
    pages->cbWSRawDataDateChange();
    ASSERT_TRUE(service.waitForRequests(kStationPagesStation, 2, 10000));
    pages->SpeedButton12Click();
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(pages->hours->rowCount(), 24);
    EXPECT_TRUE(pages->hours->hours().first().name.startsWith(pages->cbWSRawDataDate->itemText(11)));
}

TEST_F(StationPagesTest, PointerReadsExactValuesAndDrawsTheCursorOnEveryChart)
{
    load(u"WS4100"_s);
    // The page is not on screen here: the chart gets a size of its own.
    pages->chrtTemp->resize(800, 200);
    pages->chrtTemp->setViewport(QRect(0, 0, 800, 200));
    pages->chrtTemp->replot();
    TimeChart* temp = pages->chrtTemp;
    temp->setValueLimits(AxisSide::Left, {0.0, 35.5});
    temp->replotChart();
    const double time = toDays(QDateTime(QDate::currentDate().addDays(-3), QTime(14, 30)));
    const QPointF at(temp->xAxis->coordToPixel(time), temp->yAxis->coordToPixel(17.75));
    moveOver(temp, at);
    EXPECT_EQ(pages->lblcrosshair->text(),
              QLocale::c().toString(QDate::currentDate().addDays(-3), u"yyyy-MM-dd ddd"_s) +
                  u" 14:30 value at cursor: 17.7"_s);
    for (TimeChart* chart : pages->charts) {
        if (chart == temp)
            continue;
        ASSERT_TRUE(chart->crosshairTime());
        EXPECT_NEAR(*chart->crosshairTime(), time, 1e-6);
    }

    // A range under 1 reads the value under the pointer, not its maximum.
    temp->setValueLimits(AxisSide::Left, {0.0, 0.8});
    temp->replotChart();
    moveOver(temp, QPointF(at.x(), temp->yAxis->coordToPixel(0.25)));
    EXPECT_TRUE(pages->lblcrosshair->text().endsWith(u"value at cursor: 0.2"_s)) << pages->lblcrosshair->text().toStdString();
}

TEST_F(StationPagesTest, PanningOneChartMovesTheOthers)
{
    load(u"WS4100"_s);
    pages->chrtWind->xAxis->setRange(QCPRange(pages->chrtWind->timeRange().lower - 5,
                                              pages->chrtWind->timeRange().upper - 5));
    for (TimeChart* chart : pages->charts)
        EXPECT_EQ(chart->timeRange(), pages->chrtWind->timeRange()) << chart->objectName().toStdString();
}

TEST_F(StationPagesTest, ViewWindowMovesEveryChartByEndAndLength)
{
    load(u"WS4100"_s);
    pages->btnwys7daeClick(u"56"_s);
    EXPECT_EQ(pages->cmbzoomdae->currentText(), u"56"_s);
    view.SetViewEndDate(view.fViewEndDate() - 10);
    for (TimeChart* chart : pages->charts) {
        EXPECT_DOUBLE_EQ(chart->timeRange().upper, toDays(QDate::currentDate()) - 3);
        EXPECT_DOUBLE_EQ(chart->timeRange().upper - chart->timeRange().lower, 56);
    }
    EXPECT_EQ(pages->sbEindDat->value(), int(toDays(QDate::currentDate())) - 3);
}

TEST_F(StationPagesTest, NightHoursAreShadedOnlyForAStationWithTemperatures)
{
    const struct {
        const char* station;
        bool bands;
    } cases[] = {{"WS4100", true}, {"WS4101NT", false}, {"WS4102", true}};
    showGraphs(500);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.station);
        load(QString::fromLatin1(c.station));
        pages->btnwys7daeClick(u"7"_s);
        for (TimeChart* chart : pages->charts) {
            SCOPED_TRACE(chart->objectName().toStdString());
            chart->replotChart();
            const QImage image = chart->picture().toImage();
            const double dpr = image.devicePixelRatio();
            // Tomorrow's hours, between whole hours so no bar is hit, at three heights so no one grid line or
            // line series hides them all.
            int nightBands = 0, dayBands = 0;
            for (int hour = 0; hour < 24; ++hour) {
                const int x = chart->timeToPixel(toDays(QDate::currentDate()) + 1 + (hour + 0.5) / 24);
                for (int third = 1; third <= 3; ++third) {
                    const int y = chart->bandTop() + (chart->bandBottom() - chart->bandTop()) * third / 4;
                    const bool band = image.pixelColor(int(x * dpr), int(y * dpr)) == kNightBand;
                    (hour < 7 || hour >= 19 ? nightBands : dayBands) += band;
                }
            }
            if (c.bands)
                EXPECT_GE(nightBands, 24); // of 36 night samples
            else
                EXPECT_EQ(nightBands, 0);
            EXPECT_EQ(dayBands, 0);
        }
    }
}

TEST_F(StationPagesTest, ResizingThePanelEndsTheChartsAtTodayPlusSevenAgain)
{
    load(u"WS4100"_s);
    showGraphs(500);
    const double end = toDays(QDate::currentDate()) + 7;
    for (const int height : {400, 151, 600}) {
        SCOPED_TRACE(height);
        pages->sbEindDat->setValue(int(end) - 5);
        ASSERT_DOUBLE_EQ(pages->chrtRain->timeRange().upper, end - 5);
        panel->setPanelHeight(height);
        for (TimeChart* chart : pages->charts)
            EXPECT_DOUBLE_EQ(chart->timeRange().upper, end) << chart->objectName().toStdString();
        EXPECT_EQ(pages->sbEindDat->value(), int(end));
    }
}

// A chart dragged to earlier days comes back to today + 7 when the panel is made taller by its strip, as after a
// move of the end-date bar.
TEST_F(StationPagesTest, ADragPanEndsAtTodayPlusSevenAgainAfterAPanelResize)
{
    load(u"WS4100"_s);
    showGraphs(500);
    ASSERT_EQ(panel->panelHeight(), 500);
    const double end = toDays(QDate::currentDate()) + 7;
    ASSERT_DOUBLE_EQ(pages->chrtRain->timeRange().upper, end);

    // The mouse as the window system gives it, held down while it moves.
    const auto drag = [](QWidget* widget, QPoint from, QPoint by) {
        QWindow* window = widget->window()->windowHandle();
        // Where the pointer goes is fixed at the start: the strip moves with the panel it sizes.
        const QPoint start = window->mapFromGlobal(widget->mapToGlobal(from));
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(window, start + by * step / 4);
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + by);
    };
    drag(pages->chrtRain, pages->chrtRain->rect().center(), QPoint(200, 0));
    ASSERT_LT(pages->chrtRain->timeRange().upper, end - 1);
    for (TimeChart* chart : pages->charts)
        ASSERT_DOUBLE_EQ(chart->timeRange().upper, pages->chrtRain->timeRange().upper);

    const int before = panel->panelHeight();
    drag(panel->Splitter7, panel->Splitter7->rect().center(), QPoint(0, -40));
    ASSERT_EQ(panel->panelHeight(), before + 40);
    for (TimeChart* chart : pages->charts)
        EXPECT_DOUBLE_EQ(chart->timeRange().upper, end) << chart->objectName().toStdString();
}

TEST_F(StationPagesTest, AFailedStationRequestLeavesNoChartOfThePanelDrawn)
{
    load(u"WS4100"_s);
    mainWindow->resize(panel->width(), 500);
    mainWindow->show();
    ASSERT_TRUE(test::processEventsUntil([this] { return !panel->isAnimating(); }));
    panel->TabControl14->setCurrentWidget(panel->tabWSDashboard);
    panel->setPanelHeight(300);
    std::vector<TimeChart*> all(pages->charts.begin(), pages->charts.end());
    all.insert(all.end(), {pages->chrtTempsLast24, pages->chrtWSRadiation24, pages->chrtWSRainYears});
    ASSERT_TRUE(test::processEventsUntil([this] {
        return pages->chrtWSRadiation24->isVisible() && pages->chrtWSRadiation24->height() > 20;
    }));
    for (standin::Fault::Kind kind : {standin::Fault::Http500, standin::Fault::Garbage}) {
        service.setFault(kStationPagesStation, {kind});
        load(u"WS4102"_s);
        for (TimeChart* chart : all) {
            SCOPED_TRACE(chart->objectName().toStdString());
            for (int s = 0; s < chart->seriesCount(); ++s)
                EXPECT_EQ(chart->series(s)->pointCount(), 0);
            // What shows is what a fresh drawing of the emptied chart shows, not the last station's curves.
            const QImage shown = chart->grab().toImage();
            chart->replot();
            EXPECT_EQ(shown, chart->grab().toImage());
        }
    }
}

TEST_F(StationPagesTest, StationChartsShareTheBoxHeightAndFillItsWidth)
{
    load(u"WS4100"_s);
    for (const QSize size : {QSize(1300, 600), QSize(900, 1000), QSize(1500, 300)}) {
        SCOPED_TRACE(size.height());
        panel->resize(size.width(), panel->height());
        showGraphs(size.height());
        QWidget* box = pages->rectWSGraphs->viewport();
        // The four charts without dates are equally high; the rain chart has its dates' room on top, so that its
        // plot is as high as theirs.
        const int each = pages->chrtAVA->height();
        int y = 0;
        for (TimeChart* chart : pages->charts) {
            SCOPED_TRACE(chart->objectName().toStdString());
            if (chart != pages->chrtRain) {
                EXPECT_EQ(chart->height(), each);
            }
            chart->replot();
            EXPECT_NEAR(chart->axisRect()->height(), pages->chrtAVA->axisRect()->height(), 2);
            EXPECT_EQ(chart->y(), y);
            EXPECT_EQ(chart->width(), box->width());
            y += chart->height();
        }
        // Tall enough, all five show at once and fill the box; too low, each keeps 70 pixels and the box scrolls.
        const bool scrolls = pages->rectWSGraphs->verticalScrollBar()->maximum() > 0;
        EXPECT_EQ(scrolls, each == 70);
        if (!scrolls) {
            EXPECT_NEAR(y, box->height(), 4);
        }
    }
}

TEST_F(StationPagesTest, TableHeadingsAreNeverCut)
{
    for (QTableView* table : {panel->lbWSRouData, pages->lbWSHourlyData}) {
        QHeaderView* header = table->horizontalHeader();
        const QFontMetrics metrics(header->font());
        // The height the table gives its header.
        const int headerHeight = std::max(header->minimumHeight(), header->sizeHint().height());
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            const QString text = table->model()->headerData(c, Qt::Horizontal).toString();
            SCOPED_TRACE(text.toStdString());
            const QRect needed = metrics.boundingRect(QRect(0, 0, header->sectionSize(c) - 4, 1000),
                                                      Qt::AlignCenter | Qt::TextWordWrap, text);
            EXPECT_LE(needed.width(), header->sectionSize(c) - 4);
            EXPECT_LE(needed.height(), headerHeight - 4);
        }
    }
}

TEST_F(StationPagesTest, TableCellsAreNeverCut)
{
    // A strong gust with its unit and a long rain text: wider than the designed 70-pixel columns.
    pages->loadWeatherstation(R"({"sukses":"true",
        "2026/03/01 00:00:00":{"t":"21.5","tempmin":"12.4","tempmaks":"31.1","deltat":"7.4","hummin":"30",
            "hummaks":"86","wDisplay":"88.5","wgDisplay":"114.5","wUnit":"km/h","radmaks":"3.40",
            "rainmaks":"123.4mm","etow":"6.2","thi_max":"76","thi_colorbackground_max":"-2354116",
            "thi_colortext_max":"-16777216"}})");
    pages->loadwsHourlyReadings(R"({"2026/03/01 10:00:00":{"t":"21.5","h":"40","wDisplay":"114.5km/h","r":"12.5",
        "deltat":"7.4","radiation":"3.40","thi":"76","thi_colorbackground":"-2354116","thi_colortext":"-1"}})");
    ASSERT_EQ(pages->days->rowCount(), 1);
    ASSERT_EQ(pages->hours->rowCount(), 1);
    EXPECT_EQ(pages->days->index(0, 7).data().toString(), u"114.5km/h"_s);
    for (QTableView* table : {panel->lbWSRouData, pages->lbWSHourlyData}) {
        const QFontMetrics metrics(table->font());
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            const QString text = table->model()->index(0, c).data().toString();
            SCOPED_TRACE(text.toStdString());
            // The cell's text with the style's margins either side.
            EXPECT_LE(metrics.horizontalAdvance(text) + 6, table->columnWidth(c));
        }
    }
    // Short texts again give the designed widths back.
    load(u"WS4100"_s);
    EXPECT_EQ(panel->lbWSRouData->columnWidth(1), 70);
}

TEST_F(StationPagesTest, UnitPageChartsReadClockTimesAndMonths)
{
    load(u"WS4100"_s);
    // A chart out of sight is not drawn: the unit page is brought on screen. The charts then get a size of their
    // own, and a first drawing lays them out.
    for (QWidget* w = pages->chrtTempsLast24; w; w = w->parentWidget())
        if (panel->TabControl14->indexOf(w) >= 0)
            panel->TabControl14->setCurrentWidget(w);
    mainWindow->show();
    ASSERT_TRUE(test::processEventsUntil([this] {
        return !panel->isAnimating() && pages->chrtTempsLast24->isVisible() && pages->chrtWSRainYears->isVisible();
    }));
    for (TimeChart* chart : {pages->chrtTempsLast24, pages->chrtWSRainYears}) {
        chart->resize(500, 150);
        chart->setViewport(QRect(0, 0, 500, 150));
        chart->replotChart();
    }
    pages->chrtTempsLast24->replotChart();
    const QVector<double> ticks = pages->chrtTempsLast24->xAxis->tickVector();
    ASSERT_GT(ticks.size(), 2);
    EXPECT_NEAR(ticks[1] - ticks[0], 2 / 24.0, 1e-9);
    const QRegularExpression clock(u"^([01][0-9]|2[0-3]):00$"_s);
    int shown = 0;
    for (const QString& label : pages->chrtTempsLast24->xAxis->tickVectorLabels()) {
        EXPECT_TRUE(label.isEmpty() || clock.match(label).hasMatch()) << label.toStdString();
        shown += !label.isEmpty();
    }
    EXPECT_GT(shown, 2);

    pages->chrtWSRainYears->replotChart();
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QLocale::c().monthName(m, QLocale::ShortFormat);
    const QVector<QString> labels = pages->chrtWSRainYears->xAxis->tickVectorLabels();
    shown = 0;
    for (const QString& label : labels) {
        EXPECT_TRUE(label.isEmpty() || months.contains(label)) << label.toStdString();
        shown += !label.isEmpty();
    }
    EXPECT_GT(shown, 2);
}

// The 48-hour chart's value axis fits what it draws. A wind chill of -99.9 among hours without one is a point of its
// line that the line never reaches: nothing shows of it, so it does not stretch the axis; joined to its neighbours
// it is drawn, and the axis takes it in.
TEST_F(StationPagesTest, TheFortyEightHourChartFitsWhatItDraws)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime hour(now.date(), QTime(now.time().hour(), 0));
    const struct {
        const char* otherHours; // the wind chill of every hour but one
        double lowest;          // the axis' lower end
    } cases[] = {{"-100", 8}, {"12", -99.9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.otherHours);
        service.answer(kStationPagesStation, [hour, other = QString::fromLatin1(c.otherHours)](
                                                 const standin::JournalEntry&) {
            QString text = u"{\"sukses\":\"true\",\"load_sukses_days\":\"1\""_s;
            for (int h = -40; h <= 0; ++h)
                text += u",\""_s + hour.addSecs(3600LL * h).toString(u"yyyy/MM/dd hh:mm:ss"_s) +
                        u"\":{\"t\":\"%1\",\"h\":\"50\",\"tdew\":\"8\",\"windchill\":\"%2\"}"_s.arg(
                            QString::number(15 - (h + 40) % 5), h == -20 ? u"-99.9"_s : other);
            return standin::Reply{200, (text + u"}"_s).toUtf8(), "application/json"};
        });
        load(u"WS4100"_s);
        TimeChart* chart = pages->chrtTempsLast24;
        for (QWidget* w = chart; w; w = w->parentWidget())
            if (panel->TabControl14->indexOf(w) >= 0)
                panel->TabControl14->setCurrentWidget(w);
        mainWindow->show();
        ASSERT_TRUE(test::processEventsUntil([this, chart] { return !panel->isAnimating() && chart->isVisible(); }));
        chart->replotChart();
        const ChartSeries* windChill = chart->findSeries(u"Wind Chill"_s);
        ASSERT_TRUE(windChill);
        EXPECT_GE(windChill->pointCount(), 1); // the reading is kept either way
        EXPECT_DOUBLE_EQ(chart->yAxis->range().lower, c.lowest);
        EXPECT_DOUBLE_EQ(chart->yAxis->range().upper, 15);
    }
}

TEST_F(StationPagesTest, ExportPostsOnceAndSaysWhenItFails)
{
    pages->btnDownloadWSDataClick();
    EXPECT_FALSE(pages->btnDownloadWSData->isEnabled());
    EXPECT_TRUE(pages->AniIndicator11->isVisibleTo(pages->btnDownloadWSData));
    EXPECT_EQ(pages->AniIndicator11->geometry(), pages->btnDownloadWSData->rect());
    pages->btnDownloadWSData->click(); // disabled: no second e-mail
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(test::processEventsUntil([this] { return pages->btnDownloadWSData->isEnabled(); }));
    EXPECT_FALSE(pages->AniIndicator11->isVisibleTo(pages->btnDownloadWSData));
    ASSERT_EQ(service.journalFor(kExport).size(), 1);
    const standin::JournalEntry post = service.journalFor(kExport).first();
    EXPECT_EQ(post.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"ws"_s,
                                              u"beginby"_s, u"id"_s}));
    EXPECT_EQ(post.value(u"ws"_s), u"Navel 1"_s);
    EXPECT_EQ(post.value(u"beginby"_s), QDate::currentDate().addMonths(-24).toString(u"yyyy/MM/dd"_s));
    EXPECT_TRUE(test::shownMessages().isEmpty());

    service.setFault(kExport, {standin::Fault::Refuse});
    pages->btnDownloadWSDataClick();
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::shownMessage()->text(), u"Problem with connection"_s);
    EXPECT_TRUE(pages->btnDownloadWSData->isEnabled());
    EXPECT_FALSE(pages->AniIndicator11->isVisibleTo(pages->btnDownloadWSData));
}

} // namespace
} // namespace ovira
