#include "dashboards/assistant_page.h"
#include "dashboards/dashboard_pages.h"
#include "dashboards/overview_page.h"
#include "dashboards/overview_tiles.h"
#include "dashboards/quick_view_card.h"
#include "screen_reader_window.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace overview_keys {

const QString kSetValue = u"/actcode/apps/setValue.php"_s;
const QString kQuickView = u"/actcode/apps/getquickview2.php"_s;

// The Overview on the signed-in window's Probe Monitor, driven by the keys alone, its window active.
class OverviewKeysTest : public test::ScreenReaderWindowTest {
protected:
    void SetUp() override
    {
        test::ScreenReaderWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        window->ShowTab(Tab::tabProbesMonitor);
        window->probeMonitorPage()->showTab(MonitorTab::Overview);
        settle();
        overview = window->probeMonitorPage()->findChild<OverviewPage*>();
        ASSERT_NE(overview, nullptr);
        list = overview->list();
        ASSERT_TRUE(test::processEventsUntil([&] { return list->reply().rows() > 0; }));
        settle();
    }

    static void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }

    // The window active, as a user's is (a load's waiting window takes the activation while it shows).
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::activeWindow() == window.get(); }));
    }

    // Tab from the Overview's filter box, as a user comes down the page, to the list.
    void tabToList()
    {
        ASSERT_NO_FATAL_FAILURE(activate());
        overview->filter->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::processEventsUntil([&] { return overview->filter->hasFocus(); }));
        key(Qt::Key_Tab);
        ASSERT_TRUE(test::processEventsUntil([&] { return list->hasFocus(); })) << "Tab does not reach the list";
    }

    // The frame round the current item, in the viewport's coordinates, or empty when none shows.
    QRect framed() const
    {
        QCoreApplication::processEvents();
        const QWidget* frame = list->viewport()->findChild<QWidget*>(u"currentItemFrame"_s);
        return frame && frame->isVisible() ? frame->geometry() : QRect();
    }
    // The item the frame stands round (nothing while no frame shows).
    OverviewTiles::Hit framedHit() const
    {
        const QRect frame = framed();
        const auto round = [&](const QRect& item) { return !item.isEmpty() && frame == item.adjusted(-2, -2, 2, 2); };
        const bool checks = list->question() == OverviewQuestion::CropFactor;
        for (const int entry : list->shown()) {
            if (round(list->rowRect(entry)))
                return {OverviewTiles::Hit::Row, entry};
            if (round(list->factorRect(entry)))
                return {OverviewTiles::Hit::Factor, entry};
            for (int t = 0; round(list->tileRect(entry, t)) || !list->tileRect(entry, t).isEmpty(); ++t)
                if (round(list->tileRect(entry, t)))
                    return {checks ? OverviewTiles::Hit::Check : OverviewTiles::Hit::Tile, entry, t};
        }
        return {};
    }
    QString framedText() const
    {
        const OverviewTiles::Hit hit = framedHit();
        return hit.entry < 0 ? u"(no frame)"_s : list->entries()[size_t(hit.entry)].text;
    }

    // The question named `text`, chosen as a screen reader chooses it: the header's press, then the question's.
    void pressQuestion(const QString& text)
    {
        QAccessibleInterface* header = QAccessible::queryAccessibleInterface(overview->lblOneViewHeader);
        header->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface* question = nullptr;
        for (int i = 0; i < iface->childCount() && !question; ++i)
            if (QAccessibleInterface* child = iface->child(i); child && child->text(QAccessible::Name) == text)
                question = child;
        ASSERT_NE(question, nullptr);
        question->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        ASSERT_TRUE(test::processEventsUntil([&] { return list->reply().rows() > 0; }));
        settle();
    }

    // The questions, from the header by Space, and the one named `text` chosen by the arrows and Enter.
    void chooseQuestion(const QString& text)
    {
        // The Overview's own first answer in, so it does not take the questions' place under the arrows.
        settle();
        ASSERT_NO_FATAL_FAILURE(activate());
        overview->lblOneViewHeader->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(test::processEventsUntil([&] { return overview->lblOneViewHeader->hasFocus(); }));
        key(Qt::Key_Space);
        ASSERT_TRUE(test::processEventsUntil([&] {
            return !list->entries().empty() && list->entries().front().kind == OverviewTiles::Entry::Question;
        }));
        ASSERT_NO_FATAL_FAILURE(tabToList());
        // The frame follows the arrow once the list has drawn; a slow machine may take a moment.
        for (int moves = 0; moves < 8; ++moves) {
            if (test::processEventsUntil([&] { return framedText() == text; }, 300))
                break;
            key(Qt::Key_Down);
        }
        ASSERT_EQ(framedText().toStdString(), text.toStdString()) << "Down never comes to the question";
        key(Qt::Key_Return);
        settle();
        ASSERT_TRUE(test::processEventsUntil([&] { return list->reply().rows() > 0; }));
        settle();
    }

    OverviewPage* overview = nullptr;
    OverviewTiles* list = nullptr;
};

// On question 4 Tab comes to the list; the arrows walk its farms, factor boxes and check boxes, each framed
// as it becomes current, and Space ticks the framed check box, posting what its click posts;
// Shift+Tab leaves the list again.
TEST_F(OverviewKeysTest, TheArrowsReachACropFactorCheckBoxAndSpaceTicksItAsAClickDoes)
{
    ASSERT_NO_FATAL_FAILURE(pressQuestion(u"Cropfactor Adjust Dashboard"_s));
    ASSERT_EQ(list->question(), OverviewQuestion::CropFactor);
    ASSERT_NO_FATAL_FAILURE(tabToList());
    EXPECT_FALSE(framed().isEmpty()) << "no frame shows the current item";

    for (int moves = 0; moves < 6 && framedHit().part != OverviewTiles::Hit::Check; ++moves)
        key(Qt::Key_Down);
    OverviewTiles::Hit hit = framedHit();
    ASSERT_EQ(hit.part, OverviewTiles::Hit::Check) << "Down never comes to a check box";
    // Right goes on as Down does, Left comes back as Up does.
    key(Qt::Key_Right);
    const OverviewTiles::Hit after = framedHit();
    EXPECT_TRUE(after.entry != hit.entry || after.tile != hit.tile) << "Right stays put";
    key(Qt::Key_Left);
    EXPECT_EQ(framedHit().entry, hit.entry);
    EXPECT_EQ(framedHit().tile, hit.tile);
    EXPECT_EQ(framed(), list->tileRect(hit.entry, hit.tile).adjusted(-2, -2, 2, 2));

    const OverviewTiles::Entry farm = list->entries()[size_t(hit.entry)];
    const OverviewTile& tile = list->reply().groups[size_t(farm.group)].farms[size_t(farm.farm)].tiles[size_t(hit.tile)];
    const QString land = tile.land.toString();
    const bool wasChecked = tile.checked;
    service.clearJournal();
    key(Qt::Key_Space);
    ASSERT_TRUE(service.waitForRequests(kSetValue, 1, test::kWaitCeilingMs)) << "Space posted nothing";
    ASSERT_TRUE(test::finishRequests(pool));
    const auto posts = service.journalFor(kSetValue);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value(u"land"_s).toStdString(), land.toStdString());
    EXPECT_EQ(posts[0].value(u"veld"_s).toStdString(), "cf_factor");
    EXPECT_EQ(posts[0].value(u"waarde"_s).toStdString(), wasChecked ? "0" : "1");
    EXPECT_TRUE(list->hasFocus());

    // End and Home reach the last and first items a click acts on; Shift+Tab leaves the list, and its frame goes.
    key(Qt::Key_End);
    EXPECT_EQ(framedHit().entry, list->shown().back());
    key(Qt::Key_Home);
    EXPECT_EQ(list->entries()[size_t(framedHit().entry)].kind, OverviewTiles::Entry::Farm);
    EXPECT_EQ(framedHit().part, OverviewTiles::Hit::Row);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(overview->filter->hasFocus());
    EXPECT_TRUE(framed().isEmpty());
}

// On question 2 the arrows come to a field's tile and Enter opens its quick-view card, as a click on it does; the
// card takes the keyboard and Escape closes it.
TEST_F(OverviewKeysTest, EnterOnATileOpensItsQuickViewCardAsAClickDoes)
{
    ASSERT_NO_FATAL_FAILURE(chooseQuestion(u"Are your fields too wet or too dry currently?"_s));
    ASSERT_EQ(list->question(), OverviewQuestion::Soil);
    ASSERT_NO_FATAL_FAILURE(tabToList());
    for (int moves = 0; moves < 6 && framedHit().part != OverviewTiles::Hit::Tile; ++moves)
        key(Qt::Key_Right);
    const OverviewTiles::Hit hit = framedHit();
    ASSERT_EQ(hit.part, OverviewTiles::Hit::Tile) << "Right never comes to a tile";
    const OverviewTiles::Entry farm = list->entries()[size_t(hit.entry)];
    const QString land =
        list->reply().groups[size_t(farm.group)].farms[size_t(farm.farm)].tiles[size_t(hit.tile)].land.toString();

    service.clearJournal();
    key(Qt::Key_Return);
    ASSERT_TRUE(service.waitForRequests(kQuickView, 1, test::kWaitCeilingMs)) << "Enter loaded no quick view";
    settle();
    EXPECT_EQ(service.journalFor(kQuickView).first().value(u"field"_s).toStdString(), land.toStdString());
    ASSERT_NE(overview->card(), nullptr);
    EXPECT_TRUE(overview->card()->isVisible());

    // The card has the keyboard, on its Close; Escape slides it away and the keyboard is back on the tiles.
    QPointer<QWidget> catcher = overview->findChild<QWidget*>(u"OneViewCatcher"_s);
    ASSERT_NE(catcher, nullptr);
    auto* close = catcher->findChild<QPushButton*>(u"btnCloseQuickView"_s);
    ASSERT_NE(close, nullptr) << "the card has no Close";
    EXPECT_EQ(QApplication::focusWidget(), close);
    key(Qt::Key_Escape);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_TRUE(test::processEventsUntil([&] { return catcher.isNull(); })) << "Escape left the card open";
}

// The mouse alone: scrolled down by the wheel, a tile clicked (the list takes the focus and the tile is current),
// the Assistant's list clicked, then the Overview tab again. Its load empties the list while the list has the focus
// again and its scroll range shrinks under the value: the frame that follows the scroll finds no items, not the
// ones of the reply just dropped, and the page shows its new answer.
TEST_F(OverviewKeysTest, ComingBackToTheOverviewScrolledWithATileCurrentLoadsItAgain)
{
    ASSERT_NO_FATAL_FAILURE(chooseQuestion(u"Are your fields too wet or too dry currently?"_s));
    ASSERT_NO_FATAL_FAILURE(activate());
    QWidget* viewport = list->viewport();
    for (int i = 0; i < 10; ++i) {
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &wheel);
    }
    ASSERT_GT(list->verticalScrollBar()->value(), 0) << "the wheel did not scroll the list";

    // A tile in view, clicked as a hand clicks it.
    QRect tile;
    for (const int entry : list->shown())
        if (const QRect r = list->tileRect(entry, 0); !r.isEmpty() && viewport->rect().contains(r)) {
            tile = r;
            break;
        }
    ASSERT_FALSE(tile.isEmpty()) << "no tile in view";
    QTest::mouseClick(viewport, Qt::LeftButton, {}, tile.center());
    settle();
    if (!list->hasFocus())
        list->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test::processEventsUntil([&] { return list->hasFocus(); }));

    auto* monitor = window->probeMonitorPage();
    monitor->showTab(MonitorTab::Assistant);
    settle();
    auto* assistant = monitor->findChild<AssistantPage*>();
    ASSERT_NE(assistant, nullptr);
    QTest::mouseClick(assistant->lbInteligence->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    assistant->lbInteligence->setFocus(Qt::MouseFocusReason);
    settle();

    service.clearJournal();
    monitor->showTab(MonitorTab::Overview);
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/calcOneView.php"_s, 1, test::kWaitCeilingMs))
        << "the Overview did not load again";
    settle();
    ASSERT_TRUE(test::processEventsUntil([&] { return list->reply().rows() > 0; }));
    EXPECT_GT(list->paintedItemCount(), 0);
    EXPECT_FALSE(list->paintedItemName(0).isEmpty());
}

} // namespace overview_keys
