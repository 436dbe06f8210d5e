#include "dashboards/dashboard_pages.h"
#include "recommendations/interactive_search_page.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "recommendations/recommendations_rows.h"
#include "weather/weather_panel.h"
#include "core/store/memory_db.h"
#include "signed_in_window.h"
#include "tests/app/list_photos.h"
#include "tests/support/gui/window_mouse.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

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

// A result's photo lies over the whole window but belongs to the Interactive tab: another tab of the Probe Monitor, or
// the farm pane sliding open ("Other farm" pressed from the keyboard), takes it away.
TEST_F(InteractiveSearchShellTest, AResultsPhotoGoesWithItsTabAndWhenTheFarmPaneOpens)
{
    services->WriteSetting(u"filter farm"_s, u";Rietvlei"_s);
    InteractiveSearchPage* interactive = loadResults();
    ASSERT_NE(interactive, nullptr);
    ProbeMonitorPage* monitor = window->probeMonitorPage();
    AanbevelingsListView* list = interactive->lbInteractiveResults;
    const auto photo = test::firstCellOf(list, CellAction::Photo);
    ASSERT_TRUE(photo);
    // The photo covers the window's controls: the keyboard reaches them, through the window as the platform does.
    const auto keyOn = [this](QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        target->setFocus();
        QTest::keyClick(window->windowHandle(), key, modifiers);
    };
    const struct {
        const char* what;
        std::function<void()> leave;
    } cases[] = {
        {"another tab",
         [&] {
             keyOn(monitor->tcProbEMonitor->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
             EXPECT_NE(monitor->currentTab(), MonitorTab::Interactive);
         }},
        {"the farm pane opens",
         [&] {
             keyOn(window->btnAnderPlaas, Qt::Key_Space);
             EXPECT_FALSE(window->Panel2->isHidden());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        monitor->showTab(MonitorTab::Interactive);
        ASSERT_TRUE(test::finishRequests(pool));
        list->onCell(ListMouse::Click, photo->first, photo->second, {});
        const QPointer<QWidget> shown = test::photoSlidUp(window.get());
        ASSERT_TRUE(shown);
        window->activateWindow();
        c.leave();
        EXPECT_TRUE(test::processEventsUntil([&] { return shown.isNull(); }));
        ASSERT_TRUE(test::finishRequests(pool));
    }
}

// A screen reader reaches the painted results as the mouse does: the "Unit" heading, found by its name and
// pressed, reloads the open farm per hectare.
TEST_F(InteractiveSearchShellTest, AScreenReaderPressesTheUnitHeadingOfTheResults)
{
    services->WriteSetting(u"filter farm"_s, u";Rietvlei"_s);
    InteractiveSearchPage* interactive = loadResults();
    ASSERT_NE(interactive, nullptr);
    QAccessibleInterface* results = QAccessible::queryAccessibleInterface(interactive->lbInteractiveResults);
    ASSERT_NE(results, nullptr);
    QAccessibleInterface* unit = nullptr;
    for (int i = 0; i < results->childCount() && !unit; ++i)
        if (QAccessibleInterface* child = results->child(i); child && child->text(QAccessible::Name) == u"Unit"_s)
            unit = child;
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->actionInterface());
    service.clearJournal();
    unit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(test::finishRequests(pool));
    const auto reloads = service.journalFor(u"/actcode/apps/getaanbevelings.php"_s);
    ASSERT_EQ(reloads.size(), 1);
    EXPECT_EQ(reloads.first().value(u"plaasnaam"_s), services->signIn().sCurrentPlaas);
}

// Drawn results leave the Recommendations page as a build of its own list does: the search box emptied (the
// farm's list whole again) and offered from 16 stored rows, the split arrow shown only for a split field among
// them, and the spray conditions on the area of the last area header.
TEST_F(InteractiveSearchShellTest, DrawnResultsSetTheRecommendationsPagesSearchBoxSplitArrowAndSprayArea)
{
    RecommendationsPage* recommendations = window->recommendationsPage();
    auto* panel = window->findChild<WeatherPanel*>();
    ASSERT_NE(panel, nullptr);
    // Every farm, and one small farm.
    const standin::User& demo = *service.sampleData().user(u"demo"_s);
    const standin::Farm* small = nullptr;
    for (const standin::Farm* farm : service.sampleData().farmsOf(demo.ownFarms + demo.otherFarms))
        if (!small && farm->fields.size() > 0 && farm->fields.size() <= 15)
            small = farm;
    ASSERT_NE(small, nullptr);
    QSet<bool> boxShown;
    for (const QString& farms : QStringList{QString(), u";"_s + small->plaasnaam}) {
        SCOPED_TRACE(farms.toStdString());
        services->WriteSetting(u"filter farm"_s, farms);
        recommendations->FilterRecommendations->setText(u"no such field"_s);
        recommendations->imgSplitRecommendations->setVisible(true);
        InteractiveSearchPage* interactive = loadResults();
        ASSERT_NE(interactive, nullptr);
        if (!farms.isEmpty()) {
            // The monitor opened on the search before: its filters are read again.
            interactive->tabInteractiveClick();
            ASSERT_TRUE(test::processEventsUntil([&] { return interactive->btnInteractiveLoad->isEnabled(); }));
            interactive->btnInteractiveLoad->click();
            ASSERT_TRUE(test::finishRequests(pool));
        }

        int stored = 0;
        services->memory().select(u"select count(*) from tblAanbevelings"_s, {},
                                  [&stored](const sql::Statement& row) { stored = int(row.integer(0)); });
        QString lastArea;
        bool split = false;
        for (const ListRow& row : interactive->lbInteractiveResults->aanbevelings()->rows()) {
            if (row.kind == RowKind::AreaHeader)
                lastArea = std::get<AreaHeaderData>(row.data).areaKey;
            if (const FieldData* field = row.field())
                split = split || field->isSplit();
        }
        ASSERT_GT(stored, 0);
        EXPECT_TRUE(recommendations->FilterRecommendations->text().isEmpty());
        EXPECT_EQ(recommendations->FilterRecommendations->isVisibleTo(recommendations), stored > 15);
        boxShown << (stored > 15);
        EXPECT_EQ(recommendations->imgSplitRecommendations->isVisibleTo(recommendations), split);
        for (int i = 0; i < recommendations->lbAanbevelings->model()->rowCount(); ++i)
            EXPECT_FALSE(recommendations->lbAanbevelings->isRowHidden(i)) << i;
        ASSERT_FALSE(lastArea.isEmpty());
        EXPECT_EQ(recommendations->sFireDangerArea, lastArea);
        EXPECT_EQ(panel->forecastArea(), lastArea);
    }
    EXPECT_EQ(boxShown, (QSet<bool>{true, false})) << "one result offers the search box and one does not";
}

// Straight after the sign-in no farm is open: the "Unit" heading of the results has no farm to reload, so a click
// on it asks the service nothing and leaves the Recommendations page's title alone.
class InteractiveSearchWithoutFarmTest : public InteractiveSearchShellTest {
protected:
    bool opensFirstFarm() const override { return false; }
};

TEST_F(InteractiveSearchWithoutFarmTest, TheUnitHeadingDoesNothingBeforeAFarmIsOpened)
{
    ASSERT_TRUE(services->signIn().sCurrentPlaas.isEmpty());
    InteractiveSearchPage* interactive = loadResults();
    ASSERT_NE(interactive, nullptr);
    AanbevelingsListView* list = interactive->lbInteractiveResults;
    const auto unitCell = test::firstCellOf(list, CellAction::UnitSwitch);
    ASSERT_TRUE(unitCell);
    const auto& [unitRow, unit] = *unitCell;
    // The newsletter the sign-in brought up is closed as a user would, so the click reaches the list.
    if (auto* close = window->findChild<QPushButton*>(u"btnCloseNewsletter"_s); close && close->isVisible())
        close->click();
    const QString title = window->recommendationsPage()->lblPlaasnaam->text();
    service.clearJournal();
    int asked = 0;
    QObject::connect(interactive, &AanbevelingsListPage::unitSwitchRequested, [&asked] { ++asked; });
    list->scrollTo(list->aanbevelings()->index(unitRow));
    test::windowClick(list->viewport(), list->cellRect(unitRow, unit).center());
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(service.journalFor(u"/actcode/apps/getaanbevelings.php"_s).isEmpty());
    EXPECT_TRUE(service.journalFor(u"/actcode/apps/getweatherdash.php"_s).isEmpty());
    EXPECT_EQ(window->recommendationsPage()->lblPlaasnaam->text(), title);
    EXPECT_EQ(window->activeTab(), Tab::tabProbesMonitor);
}

} // namespace
