#include "app/tfrm_main.h"
#include "graphs/chart_menus.h"
#include "graphs/chart_options.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "graphs/period_controls.h"
#include "graphs/physiology_panel.h"
#include "recommendations/recommendations_page.h"
#include "screen_reader_window.h"
#include "ui/charts/time_chart.h"
#include "weather/weather_panel.h"
#include "weather/weather_tiles.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QToolButton>

#include <functional>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kVolts = u"/actcode/apps/getVolts.php"_s;

// The signed-in window on a field's graphs, driven by keys as a user without a mouse drives it.
class GraphsByKeysTest : public test::ScreenReaderWindowTest {
protected:
    void SetUp() override
    {
        test::ScreenReaderWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(openGraphs(shownField()));
        settle();
        window->activateWindow();
        ASSERT_TRUE(test::processEventsUntil([this] { return QApplication::activeWindow() == window.get(); }));
    }

    const standin::Field& shownField() const { return service.sampleData().farms.first().fields.first(); }
    GraphsPage* graphs() const { return window->graphsPage(); }

    // A key to whatever has the focus now, as the window system hands it over.
    static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                        : QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        QTest::keyClick(to, k, modifiers);
    }

    // Tab pressed until `target` has the focus; false when a whole round of the window never came to it.
    static bool tabTo(QWidget* target)
    {
        for (int i = 0; i < 300 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }

    // The stops Tab comes to from `from`, one round of the window.
    static QList<QWidget*> tabRound(QWidget* from)
    {
        from->setFocus(Qt::OtherFocusReason);
        QList<QWidget*> round{from};
        for (int i = 0; i < 300; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == from)
                break;
            round << QApplication::focusWidget();
        }
        return round;
    }

    static QString nameOf(QWidget* widget)
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        return iface ? iface->text(QAccessible::Name) : QString();
    }
};

// A control reached by Tab looks different from the same control once Tab has moved on: the header's flat
// buttons, the period buttons, "Chart Options", "Physiology", "Cropfactors", a chart and its tool buttons.
TEST_F(GraphsByKeysTest, AControlReachedByTabShowsThatItHasTheFocus)
{
    struct Case {
        const char* name;
        std::function<QWidget*(TfrmMain&)> control;
    };
    const Case cases[] = {
        {"the header's Recommendations", [](TfrmMain& w) { return w.btnAanbevelings; }},
        {"the header's Report Problem", [](TfrmMain& w) { return w.btnReportBug; }},
        {"the period 28", [](TfrmMain& w) { return w.graphsPage()->periodControls().quickPeriodButtons[4]; }},
        {"the period All readings",
         [](TfrmMain& w) { return w.graphsPage()->periodControls().quickPeriodButtons.back(); }},
        {"Chart Options", [](TfrmMain& w) { return w.graphsPage()->chartOptions().btnChartOptions; }},
        {"Physiology", [](TfrmMain& w) { return w.graphsPage()->physiology().btnFisio; }},
        {"Cropfactors", [](TfrmMain& w) { return w.graphsPage()->btnLoadCF; }},
        {"the lower chart", [](TfrmMain& w) { return w.graphsPage()->charts->chartregs4; }},
        {"a chart's Zoom in", [](TfrmMain& w) { return w.graphsPage()->findChild<QToolButton*>(u"btnzoomIn"_s); }},
    };
    for (const Case& c : cases) {
        QWidget* control = c.control(*window);
        ASSERT_NE(control, nullptr) << c.name;
        ASSERT_TRUE(control->isVisible()) << c.name;
        ASSERT_TRUE(tabTo(control)) << c.name << ": Tab never comes to it";
        const QImage focused = control->grab().toImage();
        key(Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), control) << c.name;
        const QImage unfocused = control->grab().toImage();
        EXPECT_TRUE(focused != unfocused) << c.name << ": with the focus it looks as it does without";
    }
}

// Tab walks the graphs page as it reads: the bar above the charts left to right, each chart followed by the
// buttons in its corner ("Enlarge" last), then the row under the charts.
TEST_F(GraphsByKeysTest, TabWalksTheGraphsPageAsItReads)
{
    GraphsPage* page = graphs();
    MoistureCharts& c = *page->charts;
    const auto enlarge = [](TimeChart* chart) { return chart->findChild<QToolButton*>(u"imgResizeChart"_s); };
    const auto tool = [page](const char* name) { return page->findChild<QToolButton*>(QString::fromLatin1(name)); };
    const QList<QWidget*> reading{page->periodControls().cmbZoomdaeGrafieke,
                                  page->periodControls().quickPeriodButtons.front(),
                                  page->periodControls().quickPeriodButtons.back(),
                                  page->chartOptions().cbAnalyzeIrrigation,
                                  page->SpeedButton5,
                                  page->SpeedButton4,
                                  page->btnFieldsQuickView,
                                  c.depthCharts[0],
                                  tool("btnzoomIn"),
                                  tool("btn0NaMiddel"),
                                  enlarge(c.depthCharts[0]),
                                  c.depthCharts[1],
                                  enlarge(c.depthCharts[1]),
                                  c.depthCharts[5],
                                  c.chartRegs1,
                                  tool("btnzoominregs"),
                                  enlarge(c.chartRegs1),
                                  c.chartRegs3,
                                  tool("btnZoomchartregs3in"),
                                  enlarge(c.chartRegs3),
                                  c.chartregs4,
                                  page->physiology().btnFisio,
                                  page->chartOptions().btnChartOptions};
    const QList<QWidget*> round = tabRound(reading.front());
    qsizetype at = 0;
    for (QWidget* expected : reading) {
        ASSERT_NE(expected, nullptr);
        const qsizetype found = round.indexOf(expected, at);
        EXPECT_GE(found, at) << expected->objectName().toStdString() << " (" << nameOf(expected).toStdString()
                             << ") is not where it reads";
        if (found >= at)
            at = found;
    }
}

// What the page shows as a sign is told by what it does; every chart is told which chart it is.
TEST_F(GraphsByKeysTest, ChartsAndSignButtonsAreToldByWords)
{
    GraphsPage* page = graphs();
    for (TimeChart* chart : page->charts->all()) {
        const QString name = nameOf(chart);
        EXPECT_FALSE(name.isEmpty()) << chart->objectName().toStdString();
        for (QToolButton* button : chart->findChildren<QToolButton*>()) {
            const QString said = nameOf(button);
            EXPECT_TRUE(said.size() > 2 && said.front().isLetter())
                << button->objectName().toStdString() << " is told as \"" << said.toStdString() << '"';
        }
    }
    EXPECT_EQ(nameOf(page->SpeedButton5), u"Previous field"_s);
    EXPECT_EQ(nameOf(page->SpeedButton4), u"Next field"_s);
    EXPECT_EQ(nameOf(window->imgReportBug), u"Report a problem to your agent"_s);
}

// The Menu key, Shift+F10 and a screen reader's "show menu" open on a chart the menu a right click opens there,
// its first entry current; the arrows and Return then choose a view, which asks the service as a click does.
TEST_F(GraphsByKeysTest, AChartsMenuOpensByKeysAndAViewIsChosenByKeys)
{
    GraphsPage* page = graphs();
    MoistureCharts& c = *page->charts;
    struct Case {
        const char* how;
        TimeChart* chart;
        QMenu* menu;
        std::function<void(TimeChart*)> ask;
    };
    const auto showMenu = [](TimeChart* chart) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(chart);
        ASSERT_TRUE(iface && iface->actionInterface());
        ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    };
    const Case cases[] = {
        {"the Menu key", c.chartregs4, page->menus->popChartRegs3, [](TimeChart*) { key(Qt::Key_Menu); }},
        {"Shift+F10", c.chartRegs1, page->menus->popChartRegs, [](TimeChart*) { key(Qt::Key_F10, Qt::ShiftModifier); }},
        {"show menu", c.depthCharts[2], page->menus->popChartLinks, showMenu},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(tabTo(k.chart)) << k.how << ": Tab never comes to " << k.chart->objectName().toStdString();
        k.ask(k.chart);
        ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::activePopupWidget() == k.menu; }))
            << k.how << " opened no menu on " << k.chart->objectName().toStdString();
        ASSERT_NE(k.menu->activeAction(), nullptr) << k.how;
        key(Qt::Key_Escape);
        ASSERT_TRUE(test::processEventsUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    }

    // "Volt Readings" from the lower chart's menu, by the arrows and Return.
    ASSERT_TRUE(tabTo(c.chartregs4));
    key(Qt::Key_Menu);
    QMenu* menu = page->menus->popChartRegs3;
    ASSERT_TRUE(test::processEventsUntil([menu] { return QApplication::activePopupWidget() == menu; }));
    QAction* volts = page->menus->entry(u"mnuShowVolts"_s);
    ASSERT_TRUE(volts && volts->isVisible());
    for (int i = 0; i < 40 && menu->activeAction() != volts; ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), volts);
    service.clearJournal();
    key(Qt::Key_Return);
    ASSERT_TRUE(service.waitForRequests(kVolts, 1, 10000));
    EXPECT_EQ(service.journalFor(kVolts).last().value(u"field"_s), shownField().land);
    ASSERT_TRUE(test::finishRequests(pool));
}

// On a lower chart whose legend switches its series, the menu the keys or a screen reader open on it offers those
// switches too: choosing one hides or shows its series as a click on its legend entry does, and a screen reader finds
// the open menu under the chart and presses an entry there, which closes the menu as a click does.
TEST_F(GraphsByKeysTest, ALowerChartsMenuByKeysSwitchesTheSeriesItsLegendSwitches)
{
    GraphsPage* page = graphs();
    TimeChart* chart = page->charts->chartregs4;
    QMenu* menu = page->menus->popChartRegs3;
    const auto openByKeys = [&] {
        ASSERT_TRUE(tabTo(chart));
        key(Qt::Key_Menu);
        ASSERT_TRUE(test::processEventsUntil([menu] { return QApplication::activePopupWidget() == menu; }));
    };
    const auto arrowTo = [menu](const QString& text) {
        for (int i = 0; i < 60 && !(menu->activeAction() && menu->activeAction()->text() == text); ++i)
            key(Qt::Key_Down);
        ASSERT_TRUE(menu->activeAction() && menu->activeAction()->text() == text) << "no entry " << text.toStdString();
    };
    const auto entriesNamed = [menu](const QString& text) {
        int found = 0;
        for (const QAction* action : menu->actions())
            found += action->text() == text ? 1 : 0;
        return found;
    };

    // The canopy view: two lines, each switched by a click on its legend entry.
    ASSERT_NO_FATAL_FAILURE(openByKeys());
    QAction* canopyView = page->menus->entry(u"mnuShowCanopyTemps"_s);
    ASSERT_NO_FATAL_FAILURE(arrowTo(canopyView->text()));
    key(Qt::Key_Return);
    ASSERT_TRUE(test::processEventsUntil([chart] {
        return chart->title() == u"Canopy Temperatures"_s && chart->legendShown() && chart->legendCheckBoxes();
    }, 10000)) << "the canopy view was not drawn with its legend";
    // The view's wait window has come and gone.
    window->activateWindow();
    ASSERT_TRUE(test::processEventsUntil([this] { return QApplication::activeWindow() == window.get(); }));
    ASSERT_TRUE(test::processEventsUntil([] { return QApplication::focusWidget() != nullptr; }));
    QCPAbstractPlottable* outside = chart->series(1)->plottable();
    const QString name = outside->name();
    ASSERT_TRUE(outside->visible());

    ASSERT_NO_FATAL_FAILURE(openByKeys());
    ASSERT_NO_FATAL_FAILURE(arrowTo(name));
    EXPECT_TRUE(menu->activeAction()->isChecked());
    key(Qt::Key_Return);
    ASSERT_TRUE(test::processEventsUntil([outside] { return !outside->visible(); })) << "Return hid nothing";
    EXPECT_TRUE(chart->series(0)->plottable()->visible());
    // Greyed in the legend as a click leaves it.
    EXPECT_EQ(chart->legend->itemWithPlottable(outside)->textColor(),
              QColor(Qt::gray));
    EXPECT_TRUE(test::processEventsUntil([&] { return entriesNamed(name) == 0; }))
        << "the switches stay in the page's menu after it closed";

    // A screen reader: the open menu is the chart's child, its switch unticked now; its press shows the line again.
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(chart);
    ASSERT_NE(reader, nullptr);
    const int closedChildren = reader->childCount();
    reader->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    ASSERT_TRUE(test::processEventsUntil([menu] { return QApplication::activePopupWidget() == menu; }));
    ASSERT_EQ(reader->childCount(), closedChildren + 1);
    QAccessibleInterface* shown = reader->child(closedChildren);
    ASSERT_TRUE(shown && shown->object() == menu);
    EXPECT_EQ(reader->indexOfChild(shown), closedChildren);
    QAccessibleInterface* entry = nullptr;
    for (int i = 0; i < shown->childCount(); ++i)
        if (QAccessibleInterface* item = shown->child(i); item && item->text(QAccessible::Name) == name)
            entry = item;
    ASSERT_NE(entry, nullptr) << "the reader finds no " << name.toStdString() << " in the open menu";
    EXPECT_FALSE(entry->state().checked);
    entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(test::processEventsUntil([outside] { return outside->visible(); })) << "the press showed nothing";
    EXPECT_TRUE(test::processEventsUntil([] { return QApplication::activePopupWidget() == nullptr; }))
        << "the menu stays open after the press";
    EXPECT_EQ(reader->childCount(), closedChildren);
}

} // namespace

namespace {

// The signed-in window on the Recommendations, with a screen reader listening.
class WindowPressesTest : public test::ScreenReaderWindowTest {};

// "PDF" opens its print menu when a screen reader presses it, as its click does.
TEST_F(WindowPressesTest, PdfPressedOpensItsPrintMenu)
{
    settle();
    RecommendationsPage* page = window->recommendationsPage();
    QAccessibleInterface* pdf = QAccessible::queryAccessibleInterface(page->btnPrintAanbevelings);
    ASSERT_TRUE(pdf && pdf->actionInterface());
    ASSERT_TRUE(pdf->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
        << pdf->actionInterface()->actionNames().join(u", "_s).toStdString();
    // The menu runs until it is left: it is seen and shut from within.
    bool opened = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QApplication::activePopupWidget() == page->popPrintOptions) {
            opened = true;
            page->popPrintOptions->close();
        }
    });
    watch.start(20);
    pdf->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(test::processEventsUntil([&] { return opened; }));
}

// The help window belongs to the main window: it stands over it and goes when the window is closed.
TEST_F(WindowPressesTest, TheHelpWindowBelongsToTheMainWindow)
{
    settle();
    Q_EMIT window->graphsPage()->helpRequested(u"recommendations"_s);
    QWidget* help = nullptr;
    ASSERT_TRUE(test::processEventsUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"frmHelp"_s && top->isVisible())
                help = top;
        return help != nullptr;
    }));
    EXPECT_EQ(help->parentWidget(), window.get());
    ASSERT_NE(help->windowHandle(), nullptr);
    EXPECT_EQ(help->windowHandle()->transientParent(), window->windowHandle());
    const QPointer<QWidget> watched(help);
    window->close();
    ASSERT_TRUE(test::processEventsUntil([this] { return !window->isVisible(); }));
    EXPECT_TRUE(!watched || !watched->isVisible());
}

} // namespace
