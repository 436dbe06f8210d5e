/*
 * Checks that RecordsDrawer keeps to the right edge of the main window, from the given top down,
 * and moves along when the window is resized.
 */
#include "records/irrigation_records.h"
#include "records/records_drawer.h"
#include "tests/records/records_fixture.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

class RecordsDrawerTest : public test::RecordsTest {};

TEST_F(RecordsDrawerTest, TheDrawerCoversTheRightOfThePageBelowItsButtonBarAndFollowsItsSize)
{
    mainWindow->resize(1000, 700);
    auto* drawer = new RecordsDrawer(*services, mainWindow.get());
    drawer->top = [] { return 40; };
    drawer->openOn(drawer->tabIrrigations);
    EXPECT_EQ(drawer->geometry(), QRect(1000 - drawer->width(), 40, drawer->width(), 700 - 40));

    mainWindow->resize(800, 500);
    // right() of a QRect is left plus width minus 1, so a width of 800 ends at 799.
    ASSERT_TRUE(test::processEventsUntil([&] { return drawer->geometry().right() == 799; }));
    EXPECT_EQ(drawer->geometry().top(), 40);
    EXPECT_EQ(drawer->geometry().bottom(), 499);
}

} // namespace
} // namespace ovira
