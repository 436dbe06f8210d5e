#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "recommendations/recommendations_list.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/mouse_clicks.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <map>

namespace ovira {
namespace {

// Counts what a user could see of the graphs page from the start of the window on: its shows, and its charts'
// resizes and paints.
class PageWatch : public QObject {
public:
    int pageShows = 0;
    std::map<const QObject*, int> chartResizes;
    std::map<const QObject*, int> chartPaints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<GraphsPage*>(watched))
            ++pageShows;
        if (event->type() == QEvent::Resize && qobject_cast<TimeChart*>(watched))
            ++chartResizes[watched];
        if (event->type() == QEvent::Paint && qobject_cast<TimeChart*>(watched))
            ++chartPaints[watched];
        return false;
    }
};

class GraphsFirstShowTest : public test::SignedInWindowTest {
protected:
    void SetUp() override
    {
        qApp->installEventFilter(&watch);
        SignedInWindowTest::SetUp();
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&watch);
        SignedInWindowTest::TearDown();
    }
    PageWatch watch;
};

TEST_F(GraphsFirstShowTest, TheGraphsPageIsLaidOutUnseenWhileTheListIsReadAndTheDoubleClickDrawsItsChartsAtThatSize)
{
    ASSERT_NO_FATAL_FAILURE(layOutSlidesEnded());
    GraphsPage* graphs = window->graphsPage();
    const QWidget* list = window->recommendationsPage();
    const auto readied = [&] {
        if (graphs->geometry() != list->geometry())
            return false;
        for (const TimeChart* chart : graphs->charts->all())
            if (chart->size().isEmpty() || chart->viewport() != chart->rect() || chart->drawingPending())
                return false;
        return true;
    };
    // The user reads the list: the graphs page takes the list's place and size, its charts their sizes in it and are
    // drawn at them, and none of it shows.
    ASSERT_TRUE(test::processEventsUntil(readied));
    EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);
    EXPECT_FALSE(graphs->isVisible());
    EXPECT_EQ(watch.pageShows, 0);
    EXPECT_TRUE(watch.chartPaints.empty());
    std::map<const TimeChart*, QSize> sizes;
    for (const TimeChart* chart : graphs->charts->all())
        sizes[chart] = chart->size();
    watch.chartResizes.clear();

    // The double-click on the first field's row.
    AanbevelingsListView* rows = window->recommendationsPage()->lbAanbevelings;
    int row = -1;
    for (int i = 0; i < rows->aanbevelings()->rowCount() && row < 0; ++i)
        if (const FieldData* f = rows->aanbevelings()->row(i).field(); f && !f->land.trimmed().isEmpty())
            row = i;
    ASSERT_GE(row, 0);
    rows->scrollTo(rows->aanbevelings()->index(row));
    bool loaded = false;
    QObject::connect(graphs, &GraphsPage::graphsLoaded, graphs, [&loaded] { loaded = true; });
    test::leftDoubleClick(rows->viewport(), rows->visualRect(rows->aanbevelings()->index(row)).center());
    const auto allPainted = [&] {
        for (const TimeChart* chart : graphs->charts->all())
            if (watch.chartPaints[chart] == 0)
                return false;
        return true;
    };
    ASSERT_TRUE(test::processEventsUntil(allPainted));

    // The page shows with its charts at the sizes laid out ahead: none took another size on the way.
    EXPECT_EQ(window->activeTab(), Tab::tabGraphs);
    EXPECT_TRUE(graphs->isVisible());
    for (const TimeChart* chart : graphs->charts->all()) {
        EXPECT_EQ(chart->size(), sizes[chart]) << chart->objectName().toStdString();
        EXPECT_EQ(watch.chartResizes[chart], 0) << chart->objectName().toStdString();
        EXPECT_EQ(chart->viewport(), chart->rect()) << chart->objectName().toStdString();
    }
    ASSERT_TRUE(test::processEventsUntil([&] { return loaded; }));
    ASSERT_NO_FATAL_FAILURE(settle());
}

} // namespace
} // namespace ovira
