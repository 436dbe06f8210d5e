#include "dashboards/dashboard_pages.h"
#include "dashboards/neglected_fields_page.h"
#include "dashboards/probe_monitor_list.h"
#include "signed_in_window.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kKeysRecommendations = u"/actcode/apps/getaanbevelings.php"_s;
const QString kKeysStatus = u"/actcode/apps/getstatus.php"_s;
const QString kKeysLastSent = u"/actcode/apps/getLastSent.php"_s;
const QString kKeysNewsletter = u"/actcode/apps/getNewsletter.php"_s;

// The item a screen reader reaches at that row and column of a view, through the view's table.
QAccessibleInterface* cellForScreenReader(QAbstractItemView* view, int row, int column)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    return iface && iface->tableInterface() ? iface->tableInterface()->cellAt(row, column) : nullptr;
}

void pressForScreenReader(QAccessibleInterface* item, const QString& action = QAccessibleActionInterface::pressAction())
{
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->actionInterface(), nullptr);
    ASSERT_TRUE(item->actionInterface()->actionNames().contains(action))
        << item->actionInterface()->actionNames().join(u", "_s).toStdString();
    item->actionInterface()->doAction(action);
}

// The window signed in with no farm opened: the farm pane open, as the sign-in leaves it.
class LinksByKeysTest : public test::SignedInWindowTest {
protected:
    bool opensFirstFarm() const override { return false; }

    int rowOf(const standin::Farm& farm) const
    {
        for (int row = 0; row < window->lbPlase->count(); ++row)
            if (window->lbPlase->item(row)->data(FarmList::PlaasRole).toString() == farm.plaasnaam)
                return row;
        return -1;
    }

    // The farms whose recommendations the service was asked for since the journal was cleared.
    QStringList farmsAskedFor() const
    {
        QStringList farms;
        for (const standin::JournalEntry& e : service.journalFor(kKeysRecommendations))
            farms << e.value(u"groepnaam"_s) + u" - "_s + e.value(u"plaasnaam"_s);
        return farms;
    }
    static QString tag(const standin::Farm& farm) { return farm.groepnaam + u" - "_s + farm.plaasnaam; }

    // The newsletter the sign-in brought up has the keyboard: Escape closes it, and the keyboard is back in the
    // main window.
    void closeTheNewsletterByEscape()
    {
        ASSERT_NO_FATAL_FAILURE(settle());
        for (NewsletterPopup* popup : window->findChildren<NewsletterPopup*>()) {
            if (!popup->isVisible())
                continue;
            QPushButton* close = popup->btnCloseNewsletter;
            ASSERT_TRUE(test::processEventsUntil([close] { return QApplication::focusWidget() == close; }));
            QTest::keyClick(close, Qt::Key_Escape);
            ASSERT_TRUE(test::processEventsUntil([this] { return QApplication::activeWindow() == window.get(); }));
        }
        // A waiting window that went leaves no window active on this platform; a window manager would give it back
        // to the main window.
        if (!QApplication::activeWindow())
            window->activateWindow();
        ASSERT_TRUE(test::processEventsUntil([this] { return QApplication::activeWindow() == window.get(); }));
    }

    // The farm pane open again, with the keyboard in its list.
    void backToTheFarmList()
    {
        ASSERT_NO_FATAL_FAILURE(closeTheNewsletterByEscape());
        if (window->lbPlase->isHidden() || window->Panel2->width() < 245) {
            window->farmList()->btnAnderPlaasClick();
            layOutSlidesEnded();
        }
        window->lbPlase->setFocus();
        ASSERT_TRUE(test::processEventsUntil([this] { return window->lbPlase->hasFocus(); }));
    }

    ProbeMonitorPage* openMonitorOn(MonitorTab tab)
    {
        ProbeMonitorPage* monitor = window->probeMonitorPage();
        window->btnProbesMonitorClick();
        monitor->showTab(tab);
        settle();
        // The waiting window that went leaves no window active on this platform; a window manager would give it
        // back to the main window.
        window->activateWindow();
        test::processEventsUntil([this] { return QApplication::activeWindow() == window.get(); });
        return monitor;
    }
};

TEST_F(LinksByKeysTest, ReturnEnterAndSpaceOnAFarmOpenItAsItsClickDoesAndAHeadingOpensNothing)
{
    const auto& farms = service.sampleData().farms;
    ASSERT_GE(farms.size(), 3);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const standin::Farm& farm;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, farms[0]},
        {Qt::Key_Enter, Qt::KeypadModifier, farms[1]},
        {Qt::Key_Space, Qt::NoModifier, farms[2]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.farm.plaasnaam.toStdString());
        ASSERT_NO_FATAL_FAILURE(backToTheFarmList());
        window->lbPlase->setCurrentRow(rowOf(c.farm));
        service.clearJournal();
        QTest::keyClick(window->lbPlase, c.key, c.modifiers);
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_EQ(farmsAskedFor(), QStringList{tag(c.farm)});
        EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);
        EXPECT_EQ(services->signIn().sCurrentPlaas, c.farm.plaasnaam);
    }

    ASSERT_NO_FATAL_FAILURE(backToTheFarmList());
    window->lbPlase->setCurrentRow(0);
    ASSERT_TRUE(FarmList::isHeader(window->lbPlase->currentItem()));
    service.clearJournal();
    QTest::keyClick(window->lbPlase, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_TRUE(farmsAskedFor().isEmpty());
}

TEST_F(LinksByKeysTest, AScreenReaderIsToldTheCurrentFarmAndItsPressesOpenTheFarmOrItsFieldSetup)
{
    const standin::Farm& farm = service.sampleData().farms[1];
    ASSERT_NO_FATAL_FAILURE(backToTheFarmList());
    const int row = rowOf(farm);
    window->lbPlase->setCurrentRow(row);

    // What the focus notice names is the item on screen, and it is the one that acts.
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(window->lbPlase)->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->text(QAccessible::Name), farm.plaasnaam);
    QAccessibleInterface* item = cellForScreenReader(window->lbPlase, row, 0);
    EXPECT_EQ(item, focused);
    ASSERT_NE(item->actionInterface(), nullptr);
    const QStringList actions = item->actionInterface()->actionNames();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions[0], QAccessibleActionInterface::pressAction()) << "the default action opens the farm";
    EXPECT_EQ(item->actionInterface()->localizedActionName(actions[0]), u"Open farm"_s);
    EXPECT_EQ(actions[1], u"Field Setup"_s);
    EXPECT_TRUE(item->text(QAccessible::Description).contains(u"Number of active fields"_s));

    service.clearJournal();
    pressForScreenReader(item);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(farmsAskedFor(), QStringList{tag(farm)});
    EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);

    // The setup picture's press: Field Setup for that farm, and no recommendations asked for.
    const standin::Farm& other = service.sampleData().farms[2];
    ASSERT_NO_FATAL_FAILURE(backToTheFarmList());
    int setups = 0;
    QObject::connect(window.get(), &TfrmMain::fieldSetupRequested, [&setups] { ++setups; });
    service.clearJournal();
    pressForScreenReader(cellForScreenReader(window->lbPlase, rowOf(other), 0), u"Field Setup"_s);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(services->signIn().sCurrentPlaas, other.plaasnaam);
    EXPECT_TRUE(farmsAskedFor().isEmpty());

    // By keys, the setup picture is in the farm's menu (the menu key or Shift+F10).
    const standin::Farm& third = service.sampleData().farms[0];
    ASSERT_NO_FATAL_FAILURE(backToTheFarmList());
    window->lbPlase->setCurrentRow(rowOf(third));
    QTest::keyClick(window->lbPlase, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = nullptr;
    ASSERT_TRUE(test::processEventsUntil([&menu] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    QStringList entries;
    for (const QAction* entry : menu->actions())
        entries << entry->text();
    EXPECT_EQ(entries, (QStringList{u"Open farm"_s, u"Field Setup"_s}));
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(setups, 2);
    EXPECT_EQ(services->signIn().sCurrentPlaas, third.plaasnaam);

    // A heading is no link.
    QAccessibleInterface* heading = cellForScreenReader(window->lbPlase, 0, 0);
    ASSERT_NE(heading, nullptr);
    EXPECT_FALSE(heading->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

// Monitor Probes' farm, probe and telvane cells and the Neglected fields' farm: Return or Space on the current cell
// and a screen reader's press do what the click does. The list is one Tab stop.
TEST_F(LinksByKeysTest, TheMonitorsLinkCellsOpenTheirFarmOrTheirReadingsByKeysAndByAPress)
{
    ProbeMonitorPage* monitor = openMonitorOn(MonitorTab::MonitorProbes);
    auto* list = monitor->findChild<ProbeMonitorList*>();
    ProbeMonitorView* view = list->lbProbeMonitor;
    ProbeMonitorModel* model = view->probes();
    ASSERT_GT(model->rowCount(), 1);
    int withTelvane = -1;
    for (int r = 0; r < model->rowCount() && withTelvane < 0; ++r)
        if (!model->row(r).telvane.isEmpty())
            withTelvane = r;
    ASSERT_GE(withTelvane, 0);

    // The activity picture is told in words.
    EXPECT_FALSE(cellForScreenReader(view, 0, int(ProbeColumn::Act))->text(QAccessible::Name).isEmpty());

    enum class How { Return, Space, Press };
    const struct {
        const char* what;
        int row;
        ProbeColumn column;
        How how;
    } cases[] = {
        {"probe by Return", 0, ProbeColumn::Probe, How::Return},
        {"telvane by Space", withTelvane, ProbeColumn::TL, How::Space},
        {"probe by a press", 1, ProbeColumn::Probe, How::Press},
        {"farm by Return", 1, ProbeColumn::Database, How::Return},
        {"farm by a press", 0, ProbeColumn::Database, How::Press},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        monitor = openMonitorOn(MonitorTab::MonitorProbes);
        ASSERT_GT(model->rowCount(), c.row);
        const ProbeStatusRow row = model->row(c.row);
        view->setFocus();
        view->setCurrentIndex(model->index(c.row, int(c.column)));
        service.clearJournal();
        switch (c.how) {
        case How::Return: QTest::keyClick(view, Qt::Key_Return); break;
        case How::Space: QTest::keyClick(view, Qt::Key_Space); break;
        case How::Press: pressForScreenReader(cellForScreenReader(view, c.row, int(c.column))); break;
        }
        ASSERT_NO_FATAL_FAILURE(settle());
        if (c.column == ProbeColumn::Database) {
            EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);
            EXPECT_EQ(farmsAskedFor(), QStringList{row.groep + u" - "_s + row.plaas});
        } else {
            EXPECT_EQ(monitor->currentTab(), MonitorTab::FindLastReadings);
            const auto asked = service.journalFor(kKeysLastSent);
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].value(u"SoekNommer"_s), c.column == ProbeColumn::TL ? row.telvane : row.probe);
        }
    }

    // Tab leaves the list in one step.
    monitor = openMonitorOn(MonitorTab::MonitorProbes);
    view->setFocus();
    view->setCurrentIndex(model->index(0, 0));
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_FALSE(view->hasFocus());

    // Neglected fields: the farm cell.
    monitor = openMonitorOn(MonitorTab::NeglectedFields);
    auto* neglected = monitor->findChild<NeglectedFieldsPage*>();
    QTableWidget* table = neglected->lbRecentlyViewed;
    int first = -1;
    for (int r = 0; r < table->rowCount() && first < 0; ++r)
        if (neglected->isFieldRow(r))
            first = r;
    ASSERT_GE(first, 0);
    for (How how : {How::Return, How::Press}) {
        monitor = openMonitorOn(MonitorTab::NeglectedFields);
        const QString farm = neglected->cellText(first, 1);
        table->setFocus();
        table->setCurrentCell(first, 1);
        service.clearJournal();
        if (how == How::Return)
            QTest::keyClick(table, Qt::Key_Return);
        else
            pressForScreenReader(cellForScreenReader(table, first, 1));
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);
        ASSERT_EQ(service.journalFor(kKeysRecommendations).size(), 1);
        EXPECT_EQ(service.journalFor(kKeysRecommendations)[0].value(u"plaasnaam"_s), farm);
    }
}

// Arrows along the Probe Monitor's tabs pass over pages without loading them; the page they stop on loads once,
// on Return or after a moment's rest.
TEST_F(LinksByKeysTest, ArrowsAlongTheMonitorsTabsLoadOnlyThePageTheyStopOn)
{
    ASSERT_NO_FATAL_FAILURE(closeTheNewsletterByEscape());
    ProbeMonitorPage* monitor = openMonitorOn(MonitorTab::Overview);
    QTabBar* tabs = monitor->tcProbEMonitor->tabBar();
    tabs->setFocus();
    ASSERT_TRUE(test::processEventsUntil([tabs] { return tabs->hasFocus(); }));

    // Over Monitor Probes to Find Last Readings, then back to Monitor Probes: nothing loads on the way.
    service.clearJournal();
    QTest::keyClick(tabs, Qt::Key_Right);
    QTest::keyClick(tabs, Qt::Key_Right);
    QTest::keyClick(tabs, Qt::Key_Right);
    ASSERT_EQ(monitor->currentTab(), MonitorTab::NeglectedFields);
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.journalFor(kKeysStatus).isEmpty());
    QTest::keyClick(tabs, Qt::Key_Return);
    ASSERT_TRUE(test::processEventsUntil([this] { return !service.journalFor(kKeysStatus).isEmpty(); })) << "the neglected fields load on Return";
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_EQ(service.journalFor(kKeysStatus).size(), 1);
    EXPECT_EQ(service.journalFor(kKeysStatus)[0].value(u"lastviewed"_s), u"yes"_s);

    // Left to Monitor Probes, then a rest: it loads once.
    service.clearJournal();
    QTest::keyClick(tabs, Qt::Key_Left);
    QTest::keyClick(tabs, Qt::Key_Left);
    ASSERT_EQ(monitor->currentTab(), MonitorTab::MonitorProbes);
    EXPECT_TRUE(service.journalFor(kKeysStatus).isEmpty());
    ASSERT_TRUE(test::processEventsUntil([this] { return !service.journalFor(kKeysStatus).isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_EQ(service.journalFor(kKeysStatus).size(), 1);
    EXPECT_NE(service.journalFor(kKeysStatus)[0].value(u"lastviewed"_s), u"yes"_s);

    // A click loads at once, as before.
    service.clearJournal();
    monitor->tcProbEMonitor->setCurrentWidget(monitor->tab(MonitorTab::NeglectedFields));
    ASSERT_TRUE(test::processEventsUntil([this] { return !service.journalFor(kKeysStatus).isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(service.journalFor(kKeysStatus).size(), 1);
}

// Each user signed in has their own newsletter, alone: signing out closes it, and neither the next sign-in nor a
// reload of the farm list stacks a second one over it.
TEST_F(LinksByKeysTest, ANewsletterGoesWithItsUserAndIsNeverStacked)
{
    const auto shown = [this] {
        int open = 0;
        for (NewsletterPopup* popup : window->findChildren<NewsletterPopup*>())
            open += popup->isVisible() ? 1 : 0;
        return open;
    };
    ASSERT_TRUE(test::processEventsUntil([&] { return shown() == 1; })) << "demo's newsletter";

    // The stand-in has a page of its own for each user.
    const QString root = service.rootUrl();
    service.answer(kKeysNewsletter, [root](const standin::JournalEntry& e) {
        return standin::Reply{200, (root + u"newsletters/"_s + e.value(u"username"_s) + u".html"_s).toUtf8(),
                              "text/plain"};
    });
    window->farmList()->btnRefreshClick();
    ASSERT_TRUE(service.waitForRequests(kKeysNewsletter, 2, 10000));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(shown(), 1) << "a reload of demo's farms";

    window->loginPage()->btnLogOut->click();
    EXPECT_TRUE(test::processEventsUntil([&] { return shown() == 0; })) << "signed out";

    window->loginPage()->edtUsername->setText(u"viewer"_s);
    window->loginPage()->edtPassword->setText(u"viewer"_s);
    window->loginPage()->btnSave->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return shown() == 1; }));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(shown(), 1);
    for (NewsletterPopup* popup : window->findChildren<NewsletterPopup*>()) {
        if (popup->isVisible()) {
            EXPECT_TRUE(popup->address().endsWith(u"/viewer.html"_s)) << popup->address().toStdString();
        }
    }
}

} // namespace
