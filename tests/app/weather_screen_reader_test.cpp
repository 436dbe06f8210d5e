#include "app/tfrm_main.h"
#include "recommendations/recommendations_page.h"
#include "records/rain_report_view.h"
#include "temperatures/temperatures_page.h"
#include "tests/app/screen_reader_window.h"
#include "tests/app/station_tile.h"
#include "tests/support/gui/access_guard.h"
#include "tests/support/gui/message_boxes.h"
#include "weather/station_pages.h"
#include "weather/weather_panel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kStationScript = u"/actcode/apps/getweerstasie.php"_s;

// The weather pages of the signed-in window, built while a screen reader listens.
class WeatherScreenReaderTest : public test::ScreenReaderWindowTest {
protected:
    WeatherPanel* panel() const { return window->findChild<WeatherPanel*>(); }
    StationPages* stationPages() const { return window->findChild<StationPages*>(); }

    // What the guard finds on the window as it shows now, each line headed by where it was found.
    QStringList findingsOn(const QString& where)
    {
        settle();
        QStringList findings;
        for (const QString& finding : test::accessFindings(window.get()))
            findings << where + u": "_s + finding;
        return findings;
    }

    // The panel's first station, clicked as its tile is: the panel grows to its Unit page, tabs shown.
    void showFirstStation()
    {
        WeatherPanel* weather = panel();
        ASSERT_NO_FATAL_FAILURE(test::clickFirstStationTile(weather, service));
        settle();
        ASSERT_TRUE(test::processEventsUntil([weather] { return !weather->isAnimating(); }));
        ASSERT_TRUE(weather->TabControl14->tabBar()->isVisible());
    }

    // A tab of the panel chosen, its page laid out at the height it grows to.
    void showPanelPage(QWidget* page)
    {
        WeatherPanel* weather = panel();
        weather->chooseTab(page);
        settle();
        ASSERT_TRUE(test::processEventsUntil([weather] { return !weather->isAnimating(); }));
        settle();
    }

    void activateWindow()
    {
        window->activateWindow();
        ASSERT_TRUE(test::processEventsUntil([this] { return QApplication::activeWindow() == window.get(); }));
    }

    // The focus given as Tab gives it.
    static void giveFocus(QWidget* widget)
    {
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::processEventsUntil([widget] { return widget->hasFocus(); }));
    }
};

TEST_F(WeatherScreenReaderTest, EveryPageOfTheWeatherPanelHasNamesPressesAndTabStops)
{
    ASSERT_NO_FATAL_FAILURE(showFirstStation());
    QTabWidget* tabs = panel()->TabControl14;
    QStringList findings;
    for (int i = 0; i < tabs->count(); ++i) {
        ASSERT_NO_FATAL_FAILURE(showPanelPage(tabs->widget(i)));
        findings << findingsOn(tabs->tabText(i));
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// The tabs stand below the pages: from the strip above, Tab passes the shown page's controls as they are read and
// then comes to the tab bar. A click on a tab takes the focus there, and the arrow keys then step from tab to tab.
TEST_F(WeatherScreenReaderTest, TabReachesTheWeatherTabsAfterThePageAndAClickOnATabFocusesThem)
{
    ASSERT_NO_FATAL_FAILURE(showFirstStation());
    WeatherPanel* weather = panel();
    StationPages* pages = stationPages();
    QTabBar* tabs = weather->TabControl14->tabBar();
    ASSERT_NO_FATAL_FAILURE(showPanelPage(weather->tabWSHourlyData));
    ASSERT_NO_FATAL_FAILURE(activateWindow());

    ASSERT_NO_FATAL_FAILURE(giveFocus(weather->lblResizeWSArea));
    QList<QWidget*> passed;
    for (int presses = 0; presses < 40 && QApplication::focusWidget() != tabs; ++presses) {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        if (!weather->isAncestorOf(at))
            break;
        passed << at;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    const auto names = [](const QList<QWidget*>& widgets) {
        QStringList all;
        for (const QWidget* w : widgets)
            all << w->objectName();
        return all.join(u", "_s).toStdString();
    };
    EXPECT_EQ(QApplication::focusWidget(), tabs)
        << "Tab passed " << names(passed) << " and came to " << names(QList<QWidget*>{QApplication::focusWidget()});
    const QList<QWidget*> readingOrder = QList<QWidget*>()
                                         << weather->lblResizeWSArea << pages->SpeedButton15 << pages->cbWSRawDataDate
                                         << pages->SpeedButton12 << pages->lbWSHourlyData;
    EXPECT_EQ(passed, readingOrder) << names(passed);
    // Back from the tabs is the page's last control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(pages->lbWSHourlyData));

    // A click on a tab, the focus elsewhere, brings the focus with it; the arrow keys step on from there.
    ASSERT_NO_FATAL_FAILURE(giveFocus(weather->lblResizeWSArea));
    const int daily = weather->TabControl14->indexOf(weather->tabWSDailyData);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(daily).center());
    EXPECT_TRUE(test::processEventsUntil([tabs] { return tabs->hasFocus(); }));
    EXPECT_EQ(weather->TabControl14->currentWidget(), weather->tabWSDailyData);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(weather->TabControl14->currentWidget(), weather->tabWSHourlyData);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(weather->TabControl14->currentWidget(), weather->tabWSDailyData);
    settle();
}

// The Detail page's day arrows, pressed by a screen reader, step to the day before or after and ask for its hours,
// as a click on them does.
TEST_F(WeatherScreenReaderTest, TheDayArrowsArePressedAsTheyAreClicked)
{
    ASSERT_NO_FATAL_FAILURE(showFirstStation());
    StationPages* pages = stationPages();
    ASSERT_NO_FATAL_FAILURE(showPanelPage(panel()->tabWSHourlyData));
    QComboBox* days = pages->cbWSRawDataDate;
    ASSERT_GE(days->count(), 3);
    const int middle = days->count() / 2;

    struct Way {
        const char* name;
        std::function<void(QPushButton*)> use;
    };
    const Way ways[] = {
        {"click", [](QPushButton* arrow) { QTest::mouseClick(arrow, Qt::LeftButton); }},
        {"press",
         [](QPushButton* arrow) {
             QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(arrow);
             ASSERT_TRUE(iface && iface->actionInterface());
             iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }},
    };
    const std::pair<QPushButton*, int> arrows[] = {{pages->SpeedButton15, -1}, {pages->SpeedButton12, +1}};
    for (const auto& [arrow, step] : arrows) {
        for (const Way& way : ways) {
            SCOPED_TRACE(arrow->objectName().toStdString() + " by " + way.name);
            days->setCurrentIndex(middle);
            settle();
            service.clearJournal();
            way.use(arrow);
            // A button's press clicks it a moment later, as a key does.
            EXPECT_TRUE(test::processEventsUntil([&] { return days->currentIndex() == middle + step; }));
            ASSERT_TRUE(test::processEventsUntil([&] { return !service.journalFor(kStationScript).isEmpty(); }));
            const standin::JournalEntry asked = service.journalFor(kStationScript).last();
            EXPECT_EQ(asked.value(u"beginby"_s), days->itemText(middle + step));
            EXPECT_EQ(asked.value(u"hourly"_s), u"1"_s);
            settle();
        }
    }
}

// A forecast's disclaimer shows whole when pressed by a screen reader or by Space once Tab is on it, as a click on it
// shows it.
TEST_F(WeatherScreenReaderTest, TheSprayDisclaimerIsPressedAsItIsClicked)
{
    ASSERT_NO_FATAL_FAILURE(showFirstStation());
    WeatherPanel* weather = panel();
    ASSERT_NO_FATAL_FAILURE(showPanelPage(weather->tabWSSprayConditions));
    QLabel* disclaimer = weather->lblsprayconditionsdisclaimer;
    ASSERT_TRUE(disclaimer->isVisible());
    const auto expectShown = [disclaimer](const char* way) {
        EXPECT_TRUE(test::processEventsUntil([disclaimer] {
            return test::shownMessages() == QStringList{disclaimer->text()};
        })) << way
            << ": " << test::shownMessages().join(u" | "_s).toStdString();
        test::closeMessages();
    };
    QTest::mouseClick(disclaimer, Qt::LeftButton);
    expectShown("click");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(disclaimer);
    ASSERT_TRUE(iface && iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    expectShown("press");
    ASSERT_NO_FATAL_FAILURE(activateWindow());
    ASSERT_NO_FATAL_FAILURE(giveFocus(disclaimer));
    QTest::keyClick(disclaimer, Qt::Key_Space);
    expectShown("Space");
}

// The pages of the window that show a station's, a field's or a sensor's weather, each once it shows its data.
TEST_F(WeatherScreenReaderTest, TheWeatherPagesOfTheWindowHaveNamesPressesAndTabStops)
{
    QStringList findings;
    ASSERT_NO_FATAL_FAILURE(showFirstStation());
    window->ShowTab(Tab::tabWeatherstationGraph);
    findings << findingsOn(u"weather station graph"_s);

    const standin::Field& field = service.sampleData().farms.first().fields.first();
    openGraphs(field);
    window->btnSoilTemp->click();
    ASSERT_TRUE(test::processEventsUntil([this] { return window->activeTab() == Tab::tabSoilTemps; }));
    findings << findingsOn(u"soil temperatures"_s);

    window->temperaturesPage()->Button3->click();
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/coldunits.php"_s, 1, 10000));
    ASSERT_TRUE(test::processEventsUntil([this] { return window->activeTab() == Tab::tabColdUnits; }));
    findings << findingsOn(u"cold units"_s);

    window->signIn().bMaySeeSensors = true;
    window->btnSensorData->click();
    ASSERT_EQ(window->activeTab(), Tab::tabSensorList);
    findings << findingsOn(u"sensors"_s);

    // The monthly rain summary of the field's gauge, as a click on its season's rain on the recommendations asks.
    window->ShowTab(Tab::tabAanbevelings);
    settle();
    Q_EMIT window->recommendationsPage()->monthlyFlowSummaryRequested(field.groepnaam, field.plaasnaam, field.land, 1);
    ASSERT_EQ(window->activeTab(), Tab::tabFlowData);
    settle();
    ASSERT_GT(window->findChild<RainReportView*>()->lbFlowMeterData->count(), 0);
    findings << findingsOn(u"rain and flow"_s);

    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// The soil temperatures' "Why does this matter?" opens its help page when pressed by a screen reader or by Space
// once Tab is on it, as a click on it does.
TEST_F(WeatherScreenReaderTest, WhySoilTemperaturesMatterIsPressedAsItIsClicked)
{
    window->ShowTab(Tab::tabSoilTemps);
    settle();
    QLabel* why = window->temperaturesPage()->lblWhydoesSoilTemperaturesMatter;
    ASSERT_TRUE(why->isVisible());
    QStringList help;
    QObject::connect(window->temperaturesPage(), &TemperaturesPage::helpRequested,
                     [&help](const QString& keyword) { help << keyword; });
    QTest::mouseClick(why, Qt::LeftButton);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(why);
    ASSERT_TRUE(iface && iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_NO_FATAL_FAILURE(activateWindow());
    ASSERT_NO_FATAL_FAILURE(giveFocus(why));
    QTest::keyClick(why, Qt::Key_Space);
    EXPECT_EQ(help.join(u", "_s).toStdString(), "soiltemps, soiltemps, soiltemps") << "click, press, Space";
    settle();
}

} // namespace
} // namespace ovira
