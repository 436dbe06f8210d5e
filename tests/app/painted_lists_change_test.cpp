#include "dashboards/dashboard_pages.h"
#include "dashboards/last_readings_list.h"
#include "dashboards/last_readings_page.h"
#include "dashboards/overview_page.h"
#include "dashboards/overview_tiles.h"
#include "recommendations/recommendations_list.h"
#include "screen_reader_window.h"
#include "standin/last_readings_scripts.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QPointer>
#include <QScrollBar>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace painted_lists_change {

// A screen reader walking a list as it changes: whenever the list's scroll bars or rows signal (a range shrinking
// under its value signals at once, in the middle of a change), it asks what the item it kept is called and walks
// the list's items by name, as a reader does when a list scrolls or reorders under it.
class AskingReader {
public:
    void follow(QWidget* list, int keptChild)
    {
        m_list = list;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface* kept = iface ? iface->child(keptChild) : nullptr;
        m_keptId = kept ? QAccessible::uniqueId(kept) : 0;
        const auto ask = [this] { this->ask(); };
        if (auto* area = qobject_cast<QAbstractScrollArea*>(list))
            for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
                QObject::connect(bar, &QScrollBar::valueChanged, &m_context, ask);
                QObject::connect(bar, &QScrollBar::rangeChanged, &m_context, ask);
            }
        if (auto* view = qobject_cast<QAbstractItemView*>(list)) {
            QAbstractItemModel* model = view->model();
            QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &m_context, ask);
            QObject::connect(model, &QAbstractItemModel::modelReset, &m_context, ask);
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_context, ask);
            QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context, ask);
            QObject::connect(model, &QAbstractItemModel::dataChanged, &m_context, ask);
        }
    }
    // The kept item as the accessibility cache holds it now (null once it has been let go).
    QAccessibleInterface* kept() const { return m_keptId ? QAccessible::accessibleInterface(m_keptId) : nullptr; }
    int asked() const { return m_asked; }

private:
    void ask()
    {
        if (!m_list)
            return;
        ++m_asked;
        if (QAccessibleInterface* kept = this->kept())
            (void)kept->text(QAccessible::Name);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m_list);
        for (int i = 0; iface && i < iface->childCount(); ++i)
            if (QAccessibleInterface* child = iface->child(i))
                (void)child->text(QAccessible::Name);
    }

    QObject m_context;
    QPointer<QWidget> m_list;
    QAccessible::Id m_keptId = 0;
    int m_asked = 0;
};

class PaintedListsChangeTest : public test::ScreenReaderWindowTest {
protected:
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
        AskingReader reader;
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

TEST_F(PaintedListsChangeTest, TheRecommendationsListAsAnotherFarmOpens)
{
    AanbevelingsListView* list = window->recommendationsPage()->lbAanbevelings;
    ASSERT_NO_FATAL_FAILURE(keptItemAnswersNothingAfter(list, [&] { openFarm(service.sampleData().farms.at(1)); }));
}

TEST_F(PaintedListsChangeTest, TheOverviewAsItLoadsAgainScrolledDown)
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

TEST_F(PaintedListsChangeTest, FindLastReadingsAsAnotherProbeIsSearched)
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

} // namespace painted_lists_change
