#include "recommendations/recommendations_layout.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "tests/app/signed_in_window.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

struct HeaderScreen {
    QSize size;
    const char* name;
};

void PrintTo(const HeaderScreen& screen, std::ostream* out)
{
    *out << screen.name;
}

// The signed-in window at a screen's size, on the sample's largest farm: its column header has a THI and a VPD box
// under every day, and the weekly columns take room from the days.
class RecommendationsHeaderFitTest : public test::SignedInWindowAt1366Test,
                                     public ::testing::WithParamInterface<HeaderScreen> {
protected:
    QSize windowSize() const override { return GetParam().size; }

    const standin::Farm& largestFarm() const
    {
        const standin::Farm* largest = nullptr;
        for (const standin::Farm& farm : service.sampleData().farms)
            if (!largest || farm.fields.size() > largest->fields.size())
                largest = &farm;
        return *largest;
    }

    // What of the column header's days the user cannot read as it is drawn now: a day's label off its size or
    // wider than its column, a box whose value was cut or shrunk, and boxes of one day over one another.
    QStringList headerFaults() const
    {
        const AanbevelingsListView* list = window->recommendationsPage()->lbAanbevelings;
        QStringList faults;
        for (int r = 0; r < list->aanbevelings()->rowCount(); ++r) {
            const ListRow& row = list->aanbevelings()->row(r);
            const auto* header = std::get_if<ColumnHeaderData>(&row.data);
            if (!header)
                continue;
            const std::vector<ListCell> cells = list->cellsOf(r);
            for (int k = 0; k < 7; ++k) {
                const ListCell* label = nullptr;
                for (const ListCell& c : cells)
                    if (!label && c.text == header->dayLabels[k] && c.rect.top() < row.height)
                        label = &c;
                if (!label) {
                    faults << u"day %1 \"%2\" not drawn"_s.arg(k + 1).arg(header->dayLabels[k]);
                    continue;
                }
                ListCell asDesigned = *label;
                asDesigned.fontPx = 12;
                const qreal needed = QFontMetricsF(cellFont(asDesigned)).horizontalAdvance(label->text);
                if (label->fontPx != 12 || needed > label->rect.width())
                    faults << u"day %1 \"%2\" drawn at %3 px, needs %4 on one line, has %5"_s.arg(k + 1)
                                  .arg(label->text)
                                  .arg(label->fontPx)
                                  .arg(needed)
                                  .arg(label->rect.width());
                // The day's THI and VPD boxes: the rounded boxes with a value under its label.
                std::vector<const ListCell*> boxes;
                for (const ListCell& c : cells) {
                    if (c.radius <= 0 || c.text.isEmpty() || c.rect.center().x() < label->rect.left() ||
                        c.rect.center().x() > label->rect.right())
                        continue;
                    boxes.push_back(&c);
                    if (c.fontPx != 10 || c.clipped || !textFits(c))
                        faults << u"day %1 box \"%2\" drawn at %3 px in %4"_s.arg(k + 1)
                                      .arg(c.text)
                                      .arg(c.fontPx)
                                      .arg(c.rect.width());
                }
                for (size_t a = 0; a < boxes.size(); ++a)
                    for (size_t b = a + 1; b < boxes.size(); ++b)
                        if (boxes[a]->rect.intersects(boxes[b]->rect))
                            faults << u"day %1 boxes \"%2\" and \"%3\" overlap"_s.arg(k + 1).arg(boxes[a]->text,
                                                                                           boxes[b]->text);
            }
            return faults;
        }
        return {u"no column header"_s};
    }
};

TEST_P(RecommendationsHeaderFitTest, EveryDayLabelFitsOnOneLineAndItsBoxesStandApartWithThePaneOpenOrShut)
{
    ASSERT_NO_FATAL_FAILURE(openFarm(largestFarm()));
    for (const bool paneOpen : {true, false}) {
        SCOPED_TRACE(paneOpen ? "farm pane open" : "farm pane shut");
        if (paneOpen)
            window->slideFarmPaneOpen();
        else
            window->closeFarmPane();
        layOutSlidesEnded();
        EXPECT_EQ(headerFaults().join(u'\n').toStdString(), "") << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, RecommendationsHeaderFitTest,
                         ::testing::Values(HeaderScreen{{1180, 732}, "1180x732"}, HeaderScreen{{1366, 768}, "1366x768"},
                                           HeaderScreen{{1920, 1080}, "1920x1080"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ovira
