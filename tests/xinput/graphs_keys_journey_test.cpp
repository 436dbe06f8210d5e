#include "graphs/chart_menus.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "graphs/period_controls.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "tests/app/signed_in_window.h"
#include "tests/xinput/x_input.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/view_window.h"
#include "weather/weather_panel.h"
#include "weather/weather_tiles.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMenu>
#include <QPushButton>

#include <X11/keysym.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::processEventsUntil;

namespace graphs_keys_journey {

const QString kVolts = u"/actcode/apps/getVolts.php"_s;

// The signed-in window driven by keys alone through the X server, with Qt's accessibility bridge on.
class KeysJourneyTest : public test::SignedInWindowAt1366Test {
protected:
    void SetUp() override
    {
        SignedInWindowAt1366Test::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(input.available()) << "no X server with XTest";
        ASSERT_NO_FATAL_FAILURE(settle());
        layOutSlidesEnded();
        window->activateWindow();
        ASSERT_TRUE(processEventsUntil([this] { return QApplication::activeWindow() == window.get(); }));
    }

    // Tab through the server until `target` has the focus; false after a round of the window without it.
    bool tabTo(QWidget* target)
    {
        for (int i = 0; i < 250 && QApplication::focusWidget() != target; ++i)
            if (!input.press(XK_Tab))
                return false;
        return QApplication::focusWidget() == target;
    }

    // Shift+F10, held as a hand holds it.
    bool shiftF10()
    {
        return input.run({input.key(XK_Shift_L, true, 60), input.key(XK_F10, true, 40), input.key(XK_F10, false, 40),
                          input.key(XK_Shift_L, false, 40)});
    }

    test::XInput input;
};

// From the Recommendations list to a chart's view by keys: the list reached by Tab, a field row's graphs opened by
// its accessible action, the period changed with a period button by Tab and Space, then the lower
// chart reached by Tab, its menu opened with Shift+F10, "Volt Readings" chosen with the arrows and Return. The
// service is asked for that field's volts.
TEST_F(KeysJourneyTest, AFieldsGraphsThePeriodAndAChartViewByKeysAlone)
{
    ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bus: Qt's bridge is off";
    AanbevelingsListView* list = window->recommendationsPage()->lbAanbevelings;
    ASSERT_TRUE(tabTo(list)) << "Tab never comes to the recommendations list";
    const AanbevelingsModel& model = *list->aanbevelings();
    QString land;
    for (int r = 0; r < model.rowCount() && land.isEmpty(); ++r)
        if (model.row(r).kind == RowKind::Field && model.row(r).field())
            land = model.row(r).field()->land;
    ASSERT_FALSE(land.isEmpty());

    // The field's row opened by its "Open graphs", as a screen reader presses it.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    QAccessibleInterface* row = nullptr;
    for (int i = 0; i < view->childCount() && !row; ++i)
        if (QAccessibleInterface* child = view->child(i); child && child->actionInterface() &&
                                                          child->actionInterface()->actionNames().contains(u"Open graphs"_s) &&
                                                          child->text(QAccessible::Name).contains(land))
            row = child;
    ASSERT_NE(row, nullptr) << "no row offers to open the graphs of " << land.toStdString();
    bool drawn = false;
    auto done = QObject::connect(window->graphsPage(), &GraphsPage::graphsLoaded, [&drawn](bool d) { drawn = d; });
    service.clearJournal();
    row->actionInterface()->doAction(u"Open graphs"_s);
    ASSERT_TRUE(processEventsUntil([&] { return drawn; }));
    QObject::disconnect(done);
    ASSERT_NO_FATAL_FAILURE(settle());
    GraphsPage* graphs = window->graphsPage();
    ASSERT_EQ(graphs->shownField() ? graphs->shownField()->land : QString(), land);

    // The period: "7" by Tab and Space.
    QPushButton* seven = graphs->periodControls().quickPeriodButtons[1];
    ASSERT_TRUE(tabTo(seven));
    ASSERT_TRUE(input.press(XK_space));
    EXPECT_TRUE(processEventsUntil([graphs] { return graphs->periodControls().cmbZoomdaeGrafieke->currentText() == u"7"_s; }));

    // The lower chart's menu by Shift+F10, a view by the arrows and Return.
    TimeChart* lower = graphs->charts->chartregs4;
    ASSERT_TRUE(tabTo(lower)) << "Tab never comes to the lower chart";
    ASSERT_TRUE(shiftF10());
    QMenu* menu = graphs->menus->popChartRegs3;
    ASSERT_TRUE(processEventsUntil([menu] { return QApplication::activePopupWidget() == menu; }))
        << "Shift+F10 opened no menu on the chart";
    QAction* volts = graphs->menus->entry(u"mnuShowVolts"_s);
    ASSERT_TRUE(volts && volts->isVisible());
    for (int i = 0; i < 40 && menu->activeAction() != volts; ++i)
        ASSERT_TRUE(input.press(XK_Down));
    ASSERT_EQ(menu->activeAction(), volts);
    ASSERT_TRUE(input.press(XK_Return));
    ASSERT_TRUE(service.waitForRequests(kVolts, 1, 10000));
    EXPECT_EQ(service.journalFor(kVolts).last().value(u"field"_s), land);
    ASSERT_NO_FATAL_FAILURE(settle());
}

// On the weather Dashboard, Tab comes to "Refresh" (top left) and then to the tiles; as the arrow keys move among
// the tiles, a screen reader is told each tile the keys come to, by its name.
TEST_F(KeysJourneyTest, WeatherTilesAreToldAsTheKeysMoveAmongThem)
{
    ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bus: Qt's bridge is off";
    WeatherPanel* weather = window->findChild<WeatherPanel*>();
    ASSERT_NE(weather, nullptr);
    WeatherTileList* tiles = weather->ListBox18;
    ASSERT_TRUE(processEventsUntil([weather] { return weather->ListBox18->count() > 1 && !weather->isAnimating(); }));
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_TRUE(tabTo(weather->btnWSRefreshDashboard));
    static QStringList told;
    told.clear();
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::Focus)
            if (QAccessibleInterface* iface = event->accessibleInterface())
                told << iface->text(QAccessible::Name);
    });
    const bool tabbed = input.press(XK_Tab);
    const bool arrowed = tabbed && QApplication::focusWidget() == tiles && input.press(XK_Right);
    QAccessible::installUpdateHandler(nullptr);
    ASSERT_TRUE(tabbed);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(tiles)) << "Tab from Refresh does not come to the tiles";
    ASSERT_TRUE(arrowed);
    ASSERT_EQ(tiles->currentTile(), 1);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(tiles);
    const int first = list->childCount() - tiles->count();
    EXPECT_TRUE(told.contains(list->child(first)->text(QAccessible::Name))) << told.join(u" | "_s).toStdString();
    EXPECT_EQ(told.value(told.size() - 1), list->child(first + 1)->text(QAccessible::Name))
        << told.join(u" | "_s).toStdString();
}

} // namespace graphs_keys_journey
