#pragma once

#include "standin/standin.h"
#include "tests/support/event_loop.h"
#include "weather/weather_panel.h"
#include "weather/weather_tiles.h"

#include <gtest/gtest.h>

namespace ovira::test {

// Clicks the weather panel's first station tile once its tiles are in, and waits for the station to be asked for.
inline void clickFirstStationTile(WeatherPanel* weather, standin::StandIn& service)
{
    ASSERT_TRUE(processEventsUntil([weather] { return weather->ListBox18->count() > 0 && !weather->isAnimating(); }));
    int station = 0;
    while (station < weather->ListBox18->count() && !weather->ListBox18->tile(station).isStation())
        ++station;
    ASSERT_LT(station, weather->ListBox18->count());
    Q_EMIT weather->ListBox18->tileClicked(station);
    ASSERT_TRUE(service.waitForRequests(QStringLiteral("/actcode/apps/getweerstasie.php"), 1, 10000));
}

} // namespace ovira::test
