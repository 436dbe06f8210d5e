#include "graphs/chart_menus.h"
#include "graphs/moisture_charts.h"
#include "tests/graphs/graphs_page_fixture.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/charts/time_chart.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWindow>
#include <QtTest/qtestmouse.h>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kVolts = u"/actcode/apps/getVolts.php"_s;

class ChartMenuPopupTest : public test::GraphsPageTest {
protected:
    // A right click in the middle of a chart's plot, through the window as the window system gives it; what
    // opened is then the active pop-up.
    QWidget* rightPress(TimeChart* chart)
    {
        QWindow* window = chart->window()->windowHandle();
        const QPoint global = chart->mapToGlobal(chart->axisRect()->rect().center());
        QTest::mousePress(window, Qt::RightButton, {}, window->mapFromGlobal(global));
        // The release lands where the press was: on the menu that opened, which stays open.
        if (QWidget* popup = QApplication::activePopupWidget())
            window = popup->windowHandle();
        QTest::mouseRelease(window, Qt::RightButton, {}, window->mapFromGlobal(global));
        QCoreApplication::processEvents();
        return QApplication::activePopupWidget();
    }

    // Right-clicks both lower charts, expecting no menu to open on either.
    void expectNoMenuOnTheLowerCharts(const char* when)
    {
        for (TimeChart* chart : {page->charts->chartRegs3, page->charts->chartregs4}) {
            QWidget* opened = rightPress(chart);
            EXPECT_EQ(opened, nullptr) << when << ", " << chart->objectName().toStdString();
            if (opened)
                opened->close();
        }
    }

    // Opens the lower charts' menu on `chart` with a right press and chooses "Volt Readings" with a click on it;
    // true when the view asked the service for the field's volts.
    bool voltsThroughTheMenu(TimeChart* chart, const standin::Field& f)
    {
        QWidget* opened = rightPress(chart);
        EXPECT_EQ(opened, page->menus->popChartRegs3);
        if (opened != page->menus->popChartRegs3)
            return false;
        QMenu* menu = page->menus->popChartRegs3;
        EXPECT_TRUE(menu->isVisible());
        QAction* volts = page->menus->entry(u"mnuShowVolts"_s);
        EXPECT_TRUE(volts && volts->isVisible());
        if (!volts || !volts->isVisible())
            return false;
        const qsizetype before = service.journalFor(kVolts).size();
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(volts).center());
        return test::processEventsUntil([&] {
            const auto sent = service.journalFor(kVolts);
            return sent.size() > before && sent.last().value(u"field"_s) == f.land;
        });
    }
};

// With no field drawn the lower charts' menu has nothing to offer and stays shut: before any load, after a failed
// one, and while the next field loads. Once a field is drawn the menu opens again on either chart, and its entries
// are chosen with the mouse.
TEST_F(ChartMenuPopupTest, TheLowerChartsMenuStaysShutWithNothingToOfferAndOpensOnceAFieldIsDrawn)
{
    const standin::Field* first = field(false);
    const standin::Field* next = field(false, standin::GraphQuirk::None, 1);
    ASSERT_TRUE(first && next);

    expectNoMenuOnTheLowerCharts("before any load");

    service.setFault(test::kGraphScript, {standin::Fault::Http500});
    ASSERT_NO_FATAL_FAILURE(open(*first));
    service.clearFaults();
    // The failure is said; the user sends its message away.
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    test::closeMessages();
    expectNoMenuOnTheLowerCharts("after a failed load");

    ASSERT_NO_FATAL_FAILURE(open(*first));
    EXPECT_TRUE(voltsThroughTheMenu(page->charts->chartregs4, *first));
    ASSERT_TRUE(test::finishRequests(pool));

    // The next field answers slowly: until it is drawn there is nothing to act on.
    standin::Fault stall{standin::Fault::Stall};
    stall.delayMs = 3000;
    service.setFault(test::kGraphScript, stall);
    choose(*next);
    page->LandSelect();
    ASSERT_TRUE(test::processEventsUntil([&] { return page->shownField() == nullptr; }));
    expectNoMenuOnTheLowerCharts("while the next field loads");
    ASSERT_TRUE(test::finishRequests(pool));
    service.clearFaults();

    EXPECT_TRUE(voltsThroughTheMenu(page->charts->chartRegs3, *next));
    EXPECT_TRUE(voltsThroughTheMenu(page->charts->chartregs4, *next));
    EXPECT_EQ(page->menus->chartMenuTarget(), page->charts->chartregs4);
}

} // namespace
