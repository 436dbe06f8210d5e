#include "dashboards/dashboard_pages.h"
#include "dashboards/last_readings_list.h"
#include "dashboards/last_readings_page.h"
#include "dashboards/overview_page.h"
#include "dashboards/overview_tiles.h"
#include "recommendations/recommendations_list.h"
#include "standin/last_readings_scripts.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/asking_reader.h"

#include <QAccessible>
#include <QScrollBar>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace kept_items_screen_reader {

// With a screen reader on: a session bus of the tests' own with the accessibility bus switched on (main.cpp), so
// Qt's AT-SPI bridge is active and sends every event, as it does on a desktop with a reader running.
class KeptItemsScreenReaderTest : public test::SignedInWindowAt1366Test {
protected:
    void SetUp() override
    {
        SignedInWindowAt1366Test::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QAccessible::isActive()) << "no accessibility bus: Qt's bridge is off";
        settle();
    }

    // The first item after the list's own child widgets (scroll bars, the frame) that has a name.
    static int firstNamedItem(QWidget* list, QString* name)
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        for (int i = 0; iface && i < iface->childCount(); ++i)
            if (QAccessibleInterface* child = iface->child(i); child && !child->object()) {
                *name = child->text(QAccessible::Name);
                if (!name->isEmpty())
                    return i;
            }
        return -1;
    }

    // Keeps an item of `list`, makes the list change by `change` while the reader asks at every event, and expects
    // the kept item to answer nothing afterwards, while the list names its new items.
    void keptItemAnswersNothingAfter(QWidget* list, const std::function<void()>& change)
    {
        test::AskingReader reader;
        QString before;
        const int index = firstNamedItem(list, &before);
        ASSERT_GE(index, 0) << "the list names no item";
        reader.follow(list, index);
        ASSERT_NE(reader.kept(), nullptr);
        ASSERT_TRUE(reader.kept()->isValid());

        ASSERT_NO_FATAL_FAILURE(change());
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_GT(reader.asked(), 0) << "the reader never asked";
        if (QAccessibleInterface* kept = reader.kept()) {
            EXPECT_FALSE(kept->isValid());
            EXPECT_TRUE(kept->text(QAccessible::Name).isEmpty())
                << "the kept item now names " << kept->text(QAccessible::Name).toStdString() << ", was "
                << before.toStdString();
        }
        QString after;
        EXPECT_GE(firstNamedItem(list, &after), 0) << "the list names no item after the change";
    }
};

TEST_F(KeptItemsScreenReaderTest, TheRecommendationsListAsAnotherFarmOpens)
{
    AanbevelingsListView* list = window->recommendationsPage()->lbAanbevelings;
    ASSERT_NO_FATAL_FAILURE(keptItemAnswersNothingAfter(list, [&] { openFarm(service.sampleData().farms.at(1)); }));
}

TEST_F(KeptItemsScreenReaderTest, TheOverviewAsItLoadsAgainScrolledDown)
{
    window->ShowTab(Tab::tabProbesMonitor);
    window->probeMonitorPage()->showTab(MonitorTab::Overview);
    settle();
    auto* overview = window->probeMonitorPage()->findChild<OverviewPage*>();
    ASSERT_NE(overview, nullptr);
    OverviewTiles* list = overview->list();
    ASSERT_TRUE(test::processEventsUntil([&] { return list->reply().rows() > 0; }));
    settle();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    ASSERT_NO_FATAL_FAILURE(keptItemAnswersNothingAfter(list, [&] {
        overview->tbOneViewMonitorClick();
        ASSERT_TRUE(test::processEventsUntil([&] { return list->reply().rows() > 0; }));
    }));
}

TEST_F(KeptItemsScreenReaderTest, FindLastReadingsAsAnotherProbeIsSearched)
{
    LastReadingsPage* page = window->lastReadingsPage();
    // A probe's readings, more rows than the list shows, then a number the service knows nothing of.
    page->lbItemSearchMyTextClick(service.sampleData().farms.first().fields.first().probes.first(),
                                  LastSentLink::Search);
    settle();
    auto* list = page->findChild<LastReadingsList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    ASSERT_NO_FATAL_FAILURE(keptItemAnswersNothingAfter(list, [&] {
        page->lbItemSearchMyTextClick(standin::lastsent::kUnknown, LastSentLink::Search);
        settle();
    }));
}

} // namespace kept_items_screen_reader
