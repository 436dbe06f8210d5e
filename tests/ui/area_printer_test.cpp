#include "ui/printing/area_printer.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

TEST(AreaPrinter, TheAreaFitsInsideThePrintableRectKeepingItsShapeCentred)
{
    struct Case {
        QRectF printable;
        QSizeF area;
        QRectF expected;
    };
    const Case cases[] = {
        // A 2:1 area on a landscape page fills the width and sits in the middle of the height.
        {{0, 0, 3300, 2400}, {1000, 500}, {0, 375, 3300, 1650}},
        // The same area on a portrait page.
        {{0, 0, 2400, 3300}, {1000, 500}, {0, 1050, 2400, 1200}},
        // A tall area is bounded by the height instead of running off the page.
        {{0, 0, 3300, 2400}, {500, 1000}, {1050, 0, 1200, 2400}},
        // Inside margins the printable rect's own offset counts.
        {{100, 75, 3100, 2250}, {620, 450}, {100, 75, 3100, 2250}},
        // Nothing to draw.
        {{0, 0, 3300, 2400}, {0, 500}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fittedPrintRect(c.printable, c.area), c.expected) << c.area.width() << "x" << c.area.height();
}

} // namespace
} // namespace ovira
