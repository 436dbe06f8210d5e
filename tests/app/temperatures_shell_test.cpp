#include "core/session/sign_in_state.h"
#include "temperatures/temperatures_page.h"
#include "tests/app/signed_in_window.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// The ways between the moisture graphs, the Temperatures page and the Cold Units page.
class TemperaturesShellTest : public test::SignedInWindowTest {};

TEST_F(TemperaturesShellTest, MoistureGraphsGoesBackWithoutALoadAndColdUnitsOpensItsPage)
{
    window->signIn().sCurrentLand = service.sampleData().farms.first().fields.first().land;
    for (const Tab from : {Tab::tabSoilTemps, Tab::tabColdUnits}) {
        window->ShowTab(from);
        ASSERT_TRUE(test::finishRequests(pool));
        service.clearJournal();
        ASSERT_FALSE(window->btnPrepareGrafieke->isHidden());
        window->btnPrepareGrafieke->click();
        EXPECT_EQ(window->activeTab(), Tab::tabGraphs);
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_TRUE(service.journalFor(u"/actcode/apps/getgrafieke.php"_s).isEmpty());
        EXPECT_TRUE(service.journalFor(u"/actcode/apps/getsoiltemps.php"_s).isEmpty());
    }

    window->ShowTab(Tab::tabSoilTemps);
    QPushButton* coldUnits = window->temperaturesPage()->Button3;
    ASSERT_FALSE(coldUnits->isHidden());
    coldUnits->click();
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/coldunits.php"_s, 1, 10000));
    EXPECT_TRUE(test::processEventsUntil([this] { return window->activeTab() == Tab::tabColdUnits; }));
    ASSERT_TRUE(test::finishRequests(pool));
}

} // namespace
} // namespace ovira
