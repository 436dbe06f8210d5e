#include "graphs/graphs_page.h"
#include "signin/farm_map_page.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/window_mouse.h"
#include "weather/station_pages.h"
#include "weather/station_tables.h"
#include "weather/weather_panel.h"
#include "weather/weather_tiles.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kDash = u"/actcode/apps/getweatherdash.php"_s;
const QString kStation = u"/actcode/apps/getweerstasie.php"_s;

class WeatherShellTest : public test::SignedInWindowTest {
protected:
    // The lookup runs anew at each call and gives null when the window holds no such child, so a
    // test can assert on it first.
    WeatherPanel* panel() const { return window->findChild<WeatherPanel*>(); }
    StationPages* pages() const { return window->findChild<StationPages*>(); }

    // The weather stations among the panel's tiles, once the panel has stopped opening.
    QList<int> stationTiles()
    {
        // This is an EXPECT because an ASSERT cannot stand in a function that returns a value. On
        // a timeout the loop still runs over whatever tiles there are.
        EXPECT_TRUE(test::processEventsUntil([this] { return panel()->ListBox18->count() > 0 && !panel()->isAnimating(); }));
        QList<int> stations;
        for (int i = 0; i < panel()->ListBox18->count(); ++i)
            if (panel()->ListBox18->tile(i).isStation())
                stations << i;
        return stations;
    }

    // Clicks a tile as the user does and waits for its station's request to end.
    void clickTile(int index)
    {
        // The journal keeps the requests of earlier clicks, so the wait is for one more than it
        // holds now: with 2 entries before the click, it waits for the third.
        const qsizetype before = service.journalFor(kStation).size();
        WeatherTileList* tiles = panel()->ListBox18;
        ASSERT_TRUE(reachable(tiles, tiles->tileRect(index).center()));
        test::windowClick(tiles, tiles->tileRect(index).center());
        ASSERT_TRUE(service.waitForRequests(kStation, int(before) + 1, 10000));
        settle();
    }
};

TEST_F(WeatherShellTest, FarmLoadAsksForTheSelectedFieldsStationsAndOpensThePanel)
{
    ASSERT_TRUE(panel());
    ASSERT_TRUE(service.waitForRequests(kDash, 1, 10000));
    const standin::JournalEntry list = service.journalFor(kDash).last();
    EXPECT_EQ(list.value(u"plaasnaam"_s), service.sampleData().farms.first().plaasnaam);
    EXPECT_TRUE(window->tmrRefreshWeatherstation.isActive());
    ASSERT_TRUE(test::processEventsUntil([this] { return panel()->ListBox18->count() > 0 && !panel()->isAnimating(); }));
    // Each row of tiles takes 38 pixels, plus 4 in all, with 44 as the least: one row gives 42 and
    // so 44, two rows give 80.
    EXPECT_EQ(panel()->panelHeight(), qMax(44, 38 * panel()->ListBox18->rows() + 4));
    EXPECT_TRUE(panel()->isVisible());
    // The forecast area of the list reaches the panel.
    EXPECT_EQ(panel()->forecastArea(), window->recommendationsPage()->sFireDangerArea);
    // Two empty areas would also be equal, so the comparison above needs this check beside it.
    EXPECT_FALSE(panel()->forecastArea().isEmpty());
}

TEST_F(WeatherShellTest, ForecastAreaHeadingOpensItsMapWithTheAreaEncoded)
{
    // An unencoded ampersand would end the value early and leave the area as "Smit ".
    Q_EMIT window->recommendationsPage()->forecastMapRequested(u"Smit & Seuns + Kie"_s);
    EXPECT_EQ(window->activeTab(), Tab::tabMap);
    const QUrl address = static_cast<MapPage*>(window->page(Tab::tabMap))->address();
    EXPECT_EQ(address.path(), u"/actcode/apps/getmapforecast.php"_s);
    const QUrlQuery query(address);
    // The default decoding can leave sequences such as %2B as they are, so the full decoding is
    // asked for.
    EXPECT_EQ(query.queryItemValue(u"area"_s, QUrl::FullyDecoded), u"Smit & Seuns + Kie"_s);
    EXPECT_EQ(query.queryItemValue(u"username"_s, QUrl::FullyDecoded), u"demo"_s);
}

TEST_F(WeatherShellTest, UnitTileLoadsTheFieldsGraphsForThreeMonthsThenItsTemperatures)
{
    const QString field = service.sampleData().farms.first().fields.at(3).land;
    Q_EMIT panel()->unitTileClicked(field);
    // No events are processed since the signal, so these three values must be set within the emit
    // itself.
    EXPECT_EQ(window->signIn().sCurrentLand, field);
    EXPECT_EQ(services->ReadSetting(u"quickviewdays"_s), u"3 months"_s);
    EXPECT_TRUE(window->bShowSoilTempsAfterLoad);
    ASSERT_TRUE(test::processEventsUntil([this] { return window->activeTab() == Tab::tabSoilTemps; }, 60000));
    // The flag serves one load: it stays set until the temperatures page opens and is cleared by
    // then.
    EXPECT_FALSE(window->bShowSoilTempsAfterLoad);
    const auto graphs = service.journalFor(u"/actcode/apps/getgrafieke.php"_s);
    // One and the same request must carry both the field and the period; other graph requests may
    // stand beside it.
    EXPECT_TRUE(std::any_of(graphs.begin(), graphs.end(), [&field](const standin::JournalEntry& e) {
        return e.value(u"field"_s) == field && e.value(u"load"_s) == u"3 months"_s;
    }));
}

// A station whose load fails shows nothing of the station it replaced: not its days, not the hours of one of them,
// not its name for the Detail page to ask with; the caption says the load failed.
TEST_F(WeatherShellTest, AStationThatFailsToLoadLeavesNoDayOfTheStationBefore)
{
    window->showNormal();
    window->resize(1366, 768);
    const QList<int> stations = stationTiles();
    ASSERT_GE(stations.size(), 2);
    clickTile(stations[0]);
    // Without rows here, the zero counts after the failure would prove nothing.
    ASSERT_GT(pages()->days->rowCount(), 0);
    pages()->lblShowWeatherDataDetailClick(0);
    settle();
    ASSERT_GT(pages()->hours->rowCount(), 0);

    for (const standin::Fault::Kind kind : {standin::Fault::Http500, standin::Fault::Garbage}) {
        SCOPED_TRACE(int(kind));
        service.setFault(kStation, {kind});
        // The list of tiles has to be in front again, or clickTile would not find the tile
        // reachable.
        panel()->chooseTab(panel()->tbWSList);
        clickTile(stations[1]);
        EXPECT_EQ(pages()->days->rowCount(), 0);
        EXPECT_EQ(panel()->lbWSRouData->model()->rowCount(), 0);
        EXPECT_EQ(pages()->hours->rowCount(), 0);
        EXPECT_EQ(pages()->cbWSRawDataDate->count(), 0);
        EXPECT_TRUE(panel()->stationKey().isEmpty());
        EXPECT_EQ(panel()->Label110->text(), u"Problem getting data, please try again"_s);
        // Nothing is left for the Detail page to ask for.
        const qsizetype asked = service.journalFor(kStation).size();
        pages()->SpeedButton12->click();
        settle();
        EXPECT_EQ(service.journalFor(kStation).size(), asked);
        // The good station is loaded again so that the next kind of fault also starts with days on
        // show that it must remove.
        service.clearFaults();
        panel()->chooseTab(panel()->tbWSList);
        clickTile(stations[0]);
        ASSERT_GT(pages()->days->rowCount(), 0);
    }
}

} // namespace
} // namespace ovira
