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

class InteractiveSearchShellTest : public test::SignedInWindowTest {
protected:
    // Opens the Interactive tab of the Probes Monitor and loads the results of the saved filters.
    InteractiveSearchPage* loadResults()
    {
        window->btnProbesMonitorClick();
        ProbeMonitorPage* monitor = window->probeMonitorPage();
        auto* interactive = monitor->findChild<InteractiveSearchPage*>();
        if (!interactive)
            return nullptr;
        monitor->showTab(MonitorTab::Interactive);
        if (!test::processEventsUntil([&] { return interactive->btnInteractiveLoad->isEnabled(); }, 30000))
            return nullptr;
        interactive->btnInteractiveLoad->click();
        return test::finishRequests(pool) ? interactive : nullptr;
    }
};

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

    InteractiveSearchPage* interactive = loadResults();
    ASSERT_NE(interactive, nullptr);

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

// The results' cells reach the same screens as the Recommendations list's: a photo slides up, the "Unit" heading
// reloads the open farm's recommendations, an area header opens its forecast map.
TEST_F(InteractiveSearchShellTest, AResultsPhotoUnitHeadingAndAreaHeaderDoWhatTheyDoOnTheRecommendationsList)
{
    services->WriteSetting(u"filter farm"_s, u";Rietvlei"_s);
    InteractiveSearchPage* interactive = loadResults();
    ASSERT_NE(interactive, nullptr);
    AanbevelingsListView* list = interactive->lbInteractiveResults;
    const auto rows = list->aanbevelings()->rows();
    const auto cellOf = [&](CellAction action) -> std::pair<int, ListCell> {
        for (size_t i = 0; i < rows.size(); ++i)
            for (const ListCell& cell : list->cellsOf(int(i)))
                if (cell.action == action)
                    return {int(i), cell};
        return {-1, {}};
    };

    service.clearJournal();
    const auto [photoRow, photo] = cellOf(CellAction::Photo);
    ASSERT_GE(photoRow, 0);
    list->onCell(ListMouse::Click, photoRow, photo, {});
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_NE(window->findChild<QWidget*>(u"imgSlideUpPhoto"_s), nullptr);
    const auto pictures = service.journalFor(u"/actcode/apps/showimage.php"_s);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].value(u"image"_s), photo.tagText);

    const auto [unitRow, unit] = cellOf(CellAction::UnitSwitch);
    ASSERT_GE(unitRow, 0);
    list->onCell(ListMouse::Click, unitRow, unit, {});
    ASSERT_TRUE(test::finishRequests(pool));
    const auto reloads = service.journalFor(u"/actcode/apps/getaanbevelings.php"_s);
    ASSERT_FALSE(reloads.isEmpty());
    EXPECT_EQ(reloads.last().value(u"plaasnaam"_s), services->signIn().sCurrentPlaas);

    int area = -1;
    for (size_t i = 0; i < rows.size() && area < 0; ++i)
        if (rows[i].kind == RowKind::AreaHeader)
            area = int(i);
    ASSERT_GE(area, 0);
    list->onRow(ListMouse::Click, area);
    EXPECT_EQ(window->activeTab(), Tab::tabMap);
}

} // namespace
