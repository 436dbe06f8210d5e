#include "records/rain_report_view.h"
#include "temperatures/temperatures_page.h"
#include "tests/app/signed_in_window.h"
#include "tests/app/station_tile.h"
#include "tests/support/gui/empty_paint_warnings.h"
#include "weather/cold_units_page.h"
#include "weather/weather_panel.h"
#include "weather/weather_tiles.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// The signed-in window with a count of what a chart drawn with no size leaves in the log, from sign-in on.
class ChartDrawingTest : public test::SignedInWindowAt1366Test {
protected:
    void SetUp() override
    {
        warnings = std::make_unique<test::EmptyPaintWarnings>();
        SignedInWindowAt1366Test::SetUp();
    }
    void TearDown() override
    {
        SignedInWindowAt1366Test::TearDown();
        warnings.reset();
    }
    std::unique_ptr<test::EmptyPaintWarnings> warnings;
};

TEST_F(ChartDrawingTest, OpeningTheChartPagesDrawsNoChartWithoutASize)
{
    const standin::Farm& farm = service.sampleData().farms.first();
    // A field's graphs, then the farm again, which hides them.
    ASSERT_NO_FATAL_FAILURE(openGraphs(farm.fields.at(0)));
    ASSERT_NO_FATAL_FAILURE(openFarm(farm));

    // A weather station's charts.
    WeatherPanel* weather = window->findChild<WeatherPanel*>();
    ASSERT_NO_FATAL_FAILURE(test::clickFirstStationTile(weather, service));
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_TRUE(test::processEventsUntil([weather] { return !weather->isAnimating(); }));

    // The temperatures and the cold units.
    ASSERT_NO_FATAL_FAILURE(openColdUnits());

    // A rain gauge's year, then the graphs once more.
    auto* rain = window->findChild<RainReportView*>();
    ASSERT_TRUE(rain);
    rain->ShowMonthlyFlowSummary(farm.groepnaam, farm.plaasnaam, farm.fields.first().land, 1);
    ASSERT_TRUE(test::processEventsUntil([rain] { return rain->chart() != nullptr; }, 30000));
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(openGraphs(farm.fields.at(0)));
    ASSERT_NO_FATAL_FAILURE(settle());

    EXPECT_EQ(warnings->count(), 0);
}

} // namespace
} // namespace ovira
