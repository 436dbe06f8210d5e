#include "tests/xinput/journey_steps.h"
#include "weather/weather_panel.h"
#include "weather/weather_tiles.h"

#include <QTabBar>
#include <QTabWidget>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::processEventsUntil;

namespace weather_journey {

const QString kStation = u"/actcode/apps/getweerstasie.php"_s;

// The weather panel under the recommendations: a station's tile opened, then another of the panel's tabs.
class WeatherJourneyTest : public test::SignedInJourneyTest {
protected:
    void SetUp() override
    {
        SignedInJourneyTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(processEventsUntil([this] { return panel()->ListBox18->count() > 0 && !panel()->isAnimating(); }));
        settle();
        service.clearJournal();
    }

    WeatherPanel* panel() const { return window->findChild<WeatherPanel*>(); }

    int firstStation() const
    {
        for (int i = 0; i < panel()->ListBox18->count(); ++i)
            if (panel()->ListBox18->tile(i).isStation())
                return i;
        return -1;
    }

    void expectStationOpened()
    {
        ASSERT_TRUE(processEventsUntil([this] { return !service.journalFor(kStation).isEmpty(); }, 20000)) << "the service was not asked for the station";
        settle();
    }

    // The tab shows and the service was asked for what it shows.
    void expectTab(QWidget* page)
    {
        ASSERT_TRUE(processEventsUntil([&] { return panel()->TabControl14->currentWidget() == page; }, 5000))
            << "the tab did not open";
        EXPECT_TRUE(processEventsUntil([this] { return !service.journal().isEmpty(); }, 20000))
            << "the tab asked the service for nothing";
        settle();
    }
};

// The reader, listening beside the keys, hears the tile the keys are on last, after the list they came to.
TEST_F(WeatherJourneyTest, ByKeys)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    WeatherTileList* tiles = panel()->ListBox18;
    // Listens only, as a reader running beside the keys does.
    ASSERT_TRUE(reader().connected()) << reader().lastError().toStdString();

    step("Tab to the weather tiles, arrow to a station and press Return", [&] {
        const int station = firstStation();
        ASSERT_GE(station, 0) << "no station among the tiles";
        ASSERT_TRUE(keyTo(tiles)) << "Tab never reaches the weather tiles";
        for (int i = 0; i < tiles->count() + 2 && tiles->currentTile() != station; ++i)
            ASSERT_TRUE(input.press(tiles->currentTile() < station ? XK_Right : XK_Left));
        ASSERT_EQ(tiles->currentTile(), station);
        expectAnnounced(tiles->itemNameAt(station));
        ASSERT_TRUE(input.press(XK_Return));
        expectStationOpened();
    });
    step("Tab to the panel's tabs and arrow to Spray conditions", [&] {
        QTabWidget* tabs = panel()->TabControl14;
        service.clearJournal();
        ASSERT_TRUE(keyTo(tabs->tabBar())) << "Tab never reaches the weather tabs";
        for (int i = 0; i < tabs->count() && tabs->currentWidget() != panel()->tabWSSprayConditions; ++i)
            ASSERT_TRUE(input.press(XK_Right));
        expectTab(panel()->tabWSSprayConditions);
    });
}

TEST_F(WeatherJourneyTest, ByReader)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    ASSERT_TRUE(reader().connected()) << reader().lastError().toStdString();

    step("press a station's tile", [&] {
        const int station = firstStation();
        ASSERT_GE(station, 0) << "no station among the tiles";
        const QString name = panel()->ListBox18->itemNameAt(station);
        ASSERT_TRUE(readerDoes(u"Press"_s, name, {}));
        expectStationOpened();
    });
    step("press the Spray conditions tab", [&] {
        service.clearJournal();
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Spray conditions"_s, u"page tab"_s));
        expectTab(panel()->tabWSSprayConditions);
    });
}

} // namespace weather_journey
