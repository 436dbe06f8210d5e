#include "graphs/graphs_page.h"
#include "signin/farm_map_page.h"
#include "tests/app/signed_in_window.h"
#include "weather/weather_panel.h"
#include "weather/weather_tiles.h"

#include <QTabWidget>

#include <algorithm>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kDash = u"/actcode/apps/getweatherdash.php"_s;

class WeatherShellTest : public test::SignedInWindowTest {
protected:
    WeatherPanel* panel() const { return window->findChild<WeatherPanel*>(); }
};

TEST_F(WeatherShellTest, FarmLoadAsksForTheSelectedFieldsStationsAndOpensThePanel)
{
    ASSERT_TRUE(panel());
    ASSERT_TRUE(service.waitForRequests(kDash, 1, 10000));
    const standin::JournalEntry list = service.journalFor(kDash).last();
    EXPECT_EQ(list.value(u"plaasnaam"_s), service.sampleData().farms.first().plaasnaam);
    EXPECT_TRUE(window->tmrRefreshWeatherstation.isActive());
    ASSERT_TRUE(test::processEventsUntil([this] { return panel()->ListBox18->count() > 0 && !panel()->isAnimating(); }));
    EXPECT_EQ(panel()->panelHeight(), qMax(44, 38 * panel()->ListBox18->rows() + 4));
    EXPECT_TRUE(panel()->isVisible());
    // The forecast area of the list reaches the panel.
    EXPECT_EQ(panel()->forecastArea(), window->recommendationsPage()->sFireDangerArea);
    EXPECT_FALSE(panel()->forecastArea().isEmpty());
}

TEST_F(WeatherShellTest, ForecastAreaHeadingOpensItsMapWithTheAreaEncoded)
{
    Q_EMIT window->recommendationsPage()->forecastMapRequested(u"Smit & Seuns + Kie"_s);
    EXPECT_EQ(window->activeTab(), Tab::tabMap);
    const QUrl address = static_cast<MapPage*>(window->page(Tab::tabMap))->address();
    EXPECT_EQ(address.path(), u"/actcode/apps/getmapforecast.php"_s);
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue(u"area"_s, QUrl::FullyDecoded), u"Smit & Seuns + Kie"_s);
    EXPECT_EQ(query.queryItemValue(u"username"_s, QUrl::FullyDecoded), u"demo"_s);
}

TEST_F(WeatherShellTest, UnitTileLoadsTheFieldsGraphsForThreeMonthsThenItsTemperatures)
{
    const QString field = service.sampleData().farms.first().fields.at(3).land;
    Q_EMIT panel()->unitTileClicked(field);
    EXPECT_EQ(window->signIn().sCurrentLand, field);
    EXPECT_EQ(services->ReadSetting(u"quickviewdays"_s), u"3 months"_s);
    EXPECT_TRUE(window->bShowSoilTempsAfterLoad);
    ASSERT_TRUE(test::processEventsUntil([this] { return window->activeTab() == Tab::tabSoilTemps; }, 60000));
    EXPECT_FALSE(window->bShowSoilTempsAfterLoad);
    const auto graphs = service.journalFor(u"/actcode/apps/getgrafieke.php"_s);
    EXPECT_TRUE(std::any_of(graphs.begin(), graphs.end(), [&field](const standin::JournalEntry& e) {
        return e.value(u"field"_s) == field && e.value(u"load"_s) == u"3 months"_s;
    }));
}

} // namespace
} // namespace ovira
