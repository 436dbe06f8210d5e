#include "dashboards/dashboard_pages.h"
#include "recommendations/interactive_search_page.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_rows.h"
#include "signed_in_window.h"

#include <QListWidget>
#include <QTabWidget>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

using InteractiveSearchShellTest = test::SignedInWindowTest;

TEST_F(InteractiveSearchShellTest, AResultOfAnotherFarmOpensItsGraphsAndBackReturnsToTheMonitor)
{
    const standin::Farm& home = service.sampleData().farms.first();
    // A farm of another client database than the one open.
    const standin::User& demo = *service.sampleData().user(u"demo"_s);
    const standin::Farm* other = nullptr;
    for (const standin::Farm* farm : service.sampleData().farmsOf(demo.ownFarms + demo.otherFarms))
        if (farm->groepnaam != home.groepnaam)
            other = farm;
    ASSERT_NE(other, nullptr);
    services->WriteSetting(u"filter farm"_s, u";"_s + other->plaasnaam);

    window->btnProbesMonitorClick();
    ProbeMonitorPage* monitor = window->probeMonitorPage();
    auto* interactive = monitor->findChild<InteractiveSearchPage*>();
    ASSERT_NE(interactive, nullptr);
    monitor->showTab(MonitorTab::Interactive);
    ASSERT_TRUE(test::processEventsUntil([&] { return interactive->btnInteractiveLoad->isEnabled(); }, 30000))
        << qPrintable(interactive->btnInteractiveLoad->text());
    interactive->btnInteractiveLoad->click();
    ASSERT_TRUE(test::finishRequests(pool));

    const auto& rows = interactive->lbInteractiveResults->aanbevelings()->rows();
    int fieldRow = -1;
    for (size_t i = 0; i < rows.size() && fieldRow < 0; ++i)
        if (rows[i].field())
            fieldRow = int(i);
    ASSERT_GE(fieldRow, 0);
    interactive->lbInteractiveResults->onRow(ListMouse::DoubleClick, fieldRow);
    ASSERT_TRUE(test::finishRequests(pool));

    const SignInState& state = services->signIn();
    EXPECT_EQ(window->activeTab(), Tab::tabGraphs);
    EXPECT_EQ(state.sCurrentGroep, other->groepnaam);
    EXPECT_EQ(state.sCurrentPlaas, other->plaasnaam);
    EXPECT_EQ(state.sCurrentLand, rows[size_t(fieldRow)].field()->land);
    const auto graphs = service.journalFor(u"/actcode/apps/getgrafieke.php"_s);
    ASSERT_FALSE(graphs.isEmpty());
    EXPECT_EQ(graphs.last().value(u"plaasnaam"_s), other->plaasnaam);

    EXPECT_FALSE(window->FormCloseQuery());
    EXPECT_EQ(window->activeTab(), Tab::tabProbesMonitor);
}

} // namespace
