/*
 * Checks the chart menu from both ends: menu text plus a clicked time must turn into a period and
 * a right-hand edge, and the entry table must agree with the view table. The only state shared is
 * the constant tables behind popChartRegs3Entries and chartViewSpec.
 */
#include "core/convert/dates.h"
#include "core/graphs/chart_menu_table.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

TEST(ChartMenuTableTest, StartHereShowsTheClickedDayNearTheMiddle)
{
    const double click = *parseDateTime("2024/03/10 15:00");
    struct Case {
        QString text;
        int days;
        const char* end;
    };
    // The view ends half a period after the clicked day's midnight, rounded up to a whole day: 7
    // days gives 10 + 3.5, so 14 March, and the view runs from the 7th. Padding and a menu "&"
    // must not stop the number being read.
    const Case cases[] = {
        {u"1 day"_s, 1, "2024/03/11 00:00"},   {u"7 days"_s, 7, "2024/03/14 00:00"},
        {u"14 days"_s, 14, "2024/03/17 00:00"}, {u" 28 days "_s, 28, "2024/03/24 00:00"},
        {u"&56 days"_s, 56, "2024/04/07 00:00"},
    };
    for (const Case& c : cases) {
        const auto choice = periodFromEntry(c.text, click);
        ASSERT_TRUE(choice) << c.text.toStdString();
        EXPECT_EQ(choice->days, c.days);
        EXPECT_DOUBLE_EQ(choice->viewEnd, *parseDateTime(c.end)) << c.text.toStdString();
    }
    EXPECT_FALSE(periodFromEntry(u"Start here and show ..."_s, click));
}

TEST(ChartMenuTableTest, EveryViewEntryNamesAViewWithAScriptOrATable)
{
    for (const ChartMenuEntry& e : popChartRegs3Entries()) {
        if (e.view == ChartView::None)
            continue;
        const ChartViewSpec& spec = chartViewSpec(e.view);
        EXPECT_EQ(spec.view, e.view) << e.caption;
        // Holds in both directions: a Direct view needs a script, and a view of another kind must
        // have none.
        EXPECT_EQ(spec.kind == ViewKind::Direct, spec.script != nullptr) << e.caption;
    }
}
