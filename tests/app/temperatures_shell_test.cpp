/*
 * Moves the signed-in window between pages through its own buttons and checks the tab it lands on,
 * the requests the service journals, and the period carried from one page to another. The fixture
 * has already opened the first farm's recommendations when a test starts. Requests are left to
 * finish between steps, so a late reply or journal entry is not counted against the wrong click.
 */
#include "core/session/sign_in_state.h"
#include "temperatures/temperatures_page.h"
#include "tests/app/signed_in_window.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// The ways between the moisture graphs, the Temperatures page and the Cold Units page.
class TemperaturesShellTest : public test::SignedInWindowTest {};

TEST_F(TemperaturesShellTest, MoistureGraphsGoesBackWithoutALoadAndColdUnitsOpensItsPage)
{
    // ShowTab goes straight to a page without a field's row being opened, so the current field is
    // set by hand.
    window->signIn().sCurrentLand = service.sampleData().farms.first().fields.first().land;
    for (const Tab from : {Tab::tabSoilTemps, Tab::tabColdUnits}) {
        window->ShowTab(from);
        ASSERT_TRUE(test::finishRequests(pool));
        // Cleared only once the page's own requests have ended, so what the journal holds below
        // comes from the click.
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

// The Temperatures page's period follows the one chosen on the weather panel's station charts, whose items stand at
// the same positions.
TEST_F(TemperaturesShellTest, TheTemperaturesTakeThePeriodChosenOnTheStationCharts)
{
    auto* stationPeriod = window->recommendationsPage()->findChild<QComboBox*>(u"cmbzoomdae"_s);
    ASSERT_NE(stationPeriod, nullptr);
    QComboBox* period = window->temperaturesPage()->cmbZoomDaeSoilTemp;
    // The remainder keeps the index valid in both boxes: from index 1, with 5 and 4 items, (1 + 2)
    // % 4 gives 3. With only two shared items it would land on the current index again, which the
    // next check stops.
    const int chosen = (period->currentIndex() + 2) % std::min(period->count(), stationPeriod->count());
    ASSERT_NE(chosen, period->currentIndex());
    stationPeriod->setCurrentIndex(chosen);
    ASSERT_TRUE(test::finishRequests(pool));

    openGraphs(service.sampleData().farms.first().fields.first());
    window->btnSoilTemp->click();
    ASSERT_TRUE(test::processEventsUntil([this] { return window->activeTab() == Tab::tabSoilTemps; }));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(period->currentIndex(), chosen);
}

} // namespace
} // namespace ovira
