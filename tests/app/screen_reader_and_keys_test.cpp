#include "dashboards/birds_eye_tiles.h"
#include "dashboards/birds_eye_view.h"
#include "dashboards/dashboard_pages.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "recommendations/recommendations_rows.h"
#include "screen_reader_window.h"
#include "tests/support/gui/told_focus.h"
#include "ui/pictures/overlays.h"
#include "ui/shared_helpers.h"
#include "ui/net/report_thread.h"
#include "weather/weather_tiles.h"

#include <QAccessible>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

class ScreenReaderTest : public test::ScreenReaderWindowTest {
protected:
    AanbevelingsListView* recommendations() const { return window->recommendationsPage()->lbAanbevelings; }

    // The first child of `parent` with that name, or null.
    static QAccessibleInterface* childNamed(QAccessibleInterface* parent, const std::function<bool(const QString&)>& is)
    {
        for (int i = 0; i < parent->childCount(); ++i)
            if (QAccessibleInterface* child = parent->child(i); child && is(child->text(QAccessible::Name)))
                return child;
        return nullptr;
    }

    static QStringList actionsOf(QAccessibleInterface* iface)
    {
        return iface && iface->actionInterface() ? iface->actionInterface()->actionNames() : QStringList{};
    }
};

TEST_F(ScreenReaderTest, TheRecommendationsListTellsItsCellsAndARowOpensItsGraphs)
{
    settle();
    AanbevelingsListView* list = recommendations();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(view, nullptr);
    const AanbevelingsModel& model = *list->aanbevelings();
    int fieldRow = -1;
    for (int r = 0; r < model.rowCount() && fieldRow < 0; ++r)
        if (model.row(r).kind == RowKind::Field && model.row(r).field() && !model.row(r).field()->land.isEmpty())
            fieldRow = r;
    ASSERT_GE(fieldRow, 0);
    const QString land = model.row(fieldRow).field()->land;
    const QString line = model.data(model.index(fieldRow), Qt::AccessibleTextRole).toString();

    // The row, read as a line, then its own cells: the field's quick view among them, pressed as a click.
    QAccessibleInterface* row = childNamed(view, [&](const QString& name) { return name == line; });
    ASSERT_NE(row, nullptr) << "the list answers as Qt's default list, one item per row without cells";
    const int rowAt = view->indexOfChild(row);
    QAccessibleInterface* quickView = nullptr;
    for (int i = rowAt + 1; i < view->childCount() && !quickView; ++i) {
        QAccessibleInterface* cell = view->child(i);
        if (cell->text(QAccessible::Name) == line)
            break;
        if (cell->actionInterface() &&
            cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()) &&
            cell->text(QAccessible::Name).contains(u"uick"_s))
            quickView = cell;
    }
    ASSERT_NE(quickView, nullptr);
    QStringList quick;
    auto asked = QObject::connect(window->recommendationsPage(), &RecommendationsPage::quickViewRequested,
                                  [&quick](const QString&, const QString&, const QString& l) { quick << l; });
    quickView->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QObject::disconnect(asked);
    EXPECT_EQ(quick, QStringList{land});

    // What a double-click on the row does, the row offers as an action of its own.
    const QString open = u"Open graphs"_s;
    ASSERT_TRUE(row->actionInterface()->actionNames().contains(open)) << row->actionInterface()->actionNames().join(u", ").toStdString();
    QStringList graphs;
    auto opened = QObject::connect(window->recommendationsPage(), &RecommendationsPage::fieldGraphsRequested,
                                   [&graphs](const QString&, const QString&, const QString& l) { graphs << l; });
    row->actionInterface()->doAction(open);
    QObject::disconnect(opened);
    EXPECT_EQ(graphs, QStringList{land});
    settle();
}

// An assistant issue's "Dismiss", read as a cell of its row and pressed by a screen reader, asks to dismiss that
// issue as its click does.
TEST_F(ScreenReaderTest, AnAssistantIssuesDismissIsPressedAsItsClick)
{
    settle();
    ASSERT_TRUE(services->signIn().bMayEditData) << "the sample's user may edit: the issues offer Dismiss";
    AanbevelingsListView* list = recommendations();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    QAccessibleInterface* dismiss = childNamed(view, [](const QString& name) { return name == u"Dismiss"_s; });
    ASSERT_NE(dismiss, nullptr) << "no Dismiss is read on the list";
    ASSERT_TRUE(actionsOf(dismiss).contains(QAccessibleActionInterface::pressAction()));
    QList<qint64> asked;
    auto counting = QObject::connect(window->recommendationsPage(), &RecommendationsPage::assistantDismissRequested,
                                     [&asked](const QString&, const QString&, const QString&, qint64 id) { asked << id; });
    dismiss->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QObject::disconnect(counting);
    ASSERT_EQ(asked.size(), 1);
    settle();
}

TEST_F(ScreenReaderTest, EveryControlOfTheRecommendationsHasANameAPressAndATabStop)
{
    settle();
    const QStringList findings = test::accessFindings(window.get());
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// The page's controls that are no plain buttons do by a press, and by Space or Enter, what a click does.
TEST_F(ScreenReaderTest, ThePagesPaintedControlsArePressedByAScreenReaderAndTheKeyboard)
{
    settle();
    window->activateWindow();
    RecommendationsPage* page = window->recommendationsPage();
    bool& split = services->signIn().bSplitView;
    const bool splitBefore = split;

    // The split arrow: pressed by a screen reader, then by Space once Tab brought the focus to it.
    QWidget* arrow = page->imgSplitRecommendations;
    ASSERT_TRUE(arrow->isVisible());
    QAccessibleInterface* arrowIface = QAccessible::queryAccessibleInterface(arrow);
    ASSERT_TRUE(actionsOf(arrowIface).contains(QAccessibleActionInterface::pressAction()));
    arrowIface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(test::processEventsUntil([&] { return split != splitBefore; }));
    settle();
    window->activateWindow();
    arrow->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::processEventsUntil([&] { return arrow->hasFocus(); }));
    QTest::keyClick(arrow, Qt::Key_Space);
    ASSERT_TRUE(test::processEventsUntil([&] { return split == splitBefore; }));
    settle();

    // The reload button reloads when pressed and opens its menu on "show menu".
    QAccessibleInterface* reload = QAccessible::queryAccessibleInterface(page->btnLoadAanbevelings);
    EXPECT_TRUE(actionsOf(reload).contains(QAccessibleActionInterface::showMenuAction()));
    int reloads = 0;
    auto counting = QObject::connect(page, &RecommendationsPage::KryAanbevelings, [&reloads] { ++reloads; });
    reload->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QObject::disconnect(counting);
    EXPECT_EQ(reloads, 1);
    settle();

    // A weather tile is pressed as a click on it; the keyboard walks the tiles and Enter presses the one it is on.
    auto* tiles = window->findChild<WeatherTileList*>(u"ListBox18"_s);
    ASSERT_NE(tiles, nullptr);
    ASSERT_GE(tiles->count(), 2);
    QList<int> clicked;
    auto pressed = QObject::connect(tiles, &WeatherTileList::tileClicked, [&clicked](int i) { clicked << i; });
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(tiles);
    // Once the tiles are laid out where they show: a loaded machine may get there a moment after the reload.
    EXPECT_TRUE(test::processEventsUntil(
        [&] { return test::access_detail::paintedItems(list).size() == tiles->count(); }));
    const QList<QAccessibleInterface*> items = test::access_detail::paintedItems(list);
    ASSERT_EQ(items.size(), tiles->count());
    items[1]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    tiles->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tiles, Qt::Key_Right);
    QTest::keyClick(tiles, Qt::Key_Return);
    QObject::disconnect(pressed);
    EXPECT_EQ(clicked, (QList<int>{1, 1}));
    settle();
}

// Choosing 56 days the way a screen reader does (a toggle, no click) reloads the birds-eye view for 56 days.
TEST_F(ScreenReaderTest, TheBirdsEyeDaysChosenByAScreenReaderReload)
{
    window->recommendationsPage()->imgBirdsEyeView->click();
    BirdsEyeView* view = window->birdsEyeViewPage()->view;
    ASSERT_TRUE(test::processEventsUntil([&] { return !view->lbBirdsEye->tiles().empty(); }, 20000));
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(view->rbBirdsEyeShort->isChecked());
    service.clearJournal();

    QAccessibleInterface* longer = QAccessible::queryAccessibleInterface(view->rbBirdsEyeLong);
    ASSERT_TRUE(actionsOf(longer).contains(QAccessibleActionInterface::toggleAction()));
    longer->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(view->rbBirdsEyeLong->isChecked());
    ASSERT_TRUE(service.waitForRequests(QString::fromLatin1(kBirdsEyeScript), 1, 10000)) << "no reload followed";
    EXPECT_EQ(services->ReadSetting(u"birdeye days"_s), u"56"_s);
    ASSERT_TRUE(test::finishRequests(pool));
}

TEST_F(ScreenReaderTest, EveryControlOfTheBirdsEyeViewAndTheOverviewHasANameAPressAndATabStop)
{
    window->recommendationsPage()->imgBirdsEyeView->click();
    BirdsEyeView* view = window->birdsEyeViewPage()->view;
    ASSERT_TRUE(test::processEventsUntil([&] { return !view->lbBirdsEye->tiles().empty(); }, 20000));
    settle();
    EXPECT_EQ(test::accessFindings(window.get()).join(u'\n'), QString()) << "on the birds-eye view";
    window->ShowTab(Tab::tabProbesMonitor);
    settle();
    EXPECT_EQ(test::accessFindings(window.get()).join(u'\n'), QString()) << "on the Overview";
}

TEST_F(ScreenReaderTest, TabLeavesTheRecommendationsList)
{
    settle();
    window->activateWindow();
    recommendations()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::focusWidget() == recommendations(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), recommendations()) << "Tab stays in the list";
}

// A screen reader in the list presses a field's quick-view picture: the card opens with the focus on its Close, which
// the reader, asking what is focused, finds in the card; Escape there closes the card as a click beside it does, and
// the focus is back on the list.
TEST_F(ScreenReaderTest, AQuickViewPressedByAScreenReaderHasTheFocusAndEscapeClosesIt)
{
    settle();
    window->activateWindow();
    AanbevelingsListView* list = recommendations();
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::focusWidget() == list; }));
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    const QString hint = translated(u"Quick view"_s);
    QAccessibleInterface* quickView = childNamed(view, [&](const QString& name) { return name == hint; });
    ASSERT_NE(quickView, nullptr) << "no quick-view picture is read on the list";
    ASSERT_TRUE(actionsOf(quickView).contains(QAccessibleActionInterface::pressAction()));

    quickView->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    SlidingOverlay* catcher = nullptr;
    ASSERT_TRUE(test::processEventsUntil([&] {
        catcher = window->recommendationsPage()->findChild<SlidingOverlay*>(u"QuickViewCatcher"_s);
        return catcher != nullptr;
    })) << "the press opened no card";
    QPointer<SlidingOverlay> open = catcher;
    auto* close = catcher->findChild<QPushButton*>(u"btnCloseQuickView"_s);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), close);
    QAccessibleInterface* focused = test::ToldFocus::askedFocus();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->object(), close) << "the reader finds " << focused->text(QAccessible::Name).toStdString();
    EXPECT_EQ(focused->text(QAccessible::Name), u"Close quick view"_s);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(open.isNull() || open->isClosing()) << "Escape left the card open";
    EXPECT_EQ(QApplication::focusWidget(), list);
    ASSERT_TRUE(test::processEventsUntil([&] { return open.isNull(); }));
    settle();
}

// Every page of the signed-in window and every page of the Probe Monitor, as it first shows: each control a click
// acts on has a name and a press, each text field a name, and Tab reaches every control in reading order.
TEST_F(ScreenReaderTest, EveryPageOfTheSignedInWindowHasANameAPressAndATabStop)
{
    settle();
    QStringList findings;
    const auto look = [&](const QString& where) {
        settle();
        for (const QString& finding : test::accessFindings(window.get()))
            findings << where + u": " + finding;
    };
    for (int tab = 0; tab < kTabCount; ++tab) {
        window->ShowTab(static_cast<Tab>(tab));
        look(u"page "_s + QString::number(tab));
    }
    window->ShowTab(Tab::tabProbesMonitor);
    auto* monitor = window->findChild<ProbeMonitorPage*>();
    ASSERT_NE(monitor, nullptr);
    for (int tab = 0; tab <= static_cast<int>(MonitorTab::CheckTelvanes); ++tab) {
        monitor->showTab(static_cast<MonitorTab>(tab));
        look(u"monitor page "_s + QString::number(tab));
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

} // namespace
