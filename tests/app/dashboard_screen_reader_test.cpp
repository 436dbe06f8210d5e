#include "dashboards/assistant_page.h"
#include "dashboards/birds_eye_tiles.h"
#include "dashboards/birds_eye_view.h"
#include "dashboards/dashboard_pages.h"
#include "dashboards/last_readings_list.h"
#include "dashboards/last_readings_page.h"
#include "dashboards/overview_page.h"
#include "dashboards/overview_tiles.h"
#include "screen_reader_window.h"
#include "standin/last_readings_scripts.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace dashboard_screen_reader {

const QString kSetValue = u"/actcode/apps/setValue.php"_s;
const QString kClientSetValue = u"/actcode/apps/accSetValue.php"_s;
const QString kLastSent = u"/actcode/apps/getLastSent.php"_s;

// The signed-in window on the Probe Monitor's dashboards, read as a screen reader reads it.
class DashboardScreenReaderTest : public test::ScreenReaderWindowTest {
protected:
    void showMonitorTab(MonitorTab tab)
    {
        window->ShowTab(Tab::tabProbesMonitor);
        window->probeMonitorPage()->showTab(tab);
        settle();
    }

    // What the guard finds on the window as it shows now, one line a finding.
    std::string findings() const { return test::accessFindings(window.get()).join(u'\n').toStdString(); }

    // The first painted item of `widget` a screen reader reads under a name `is` accepts, or null.
    static QAccessibleInterface* itemNamed(QWidget* widget, const std::function<bool(const QString&)>& is)
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        for (QAccessibleInterface* item : test::access_detail::paintedItems(iface))
            if (is(item->text(QAccessible::Name)))
                return item;
        return nullptr;
    }

    // Whether a screen reader walking down from `from` comes to `to`.
    static bool reaches(QAccessibleInterface* from, QAccessibleInterface* to, int depth = 0)
    {
        if (!from || depth > 40)
            return false;
        if (from == to)
            return true;
        for (int i = 0; i < from->childCount(); ++i)
            if (reaches(from->child(i), to, depth + 1))
                return true;
        return false;
    }

    static void press(QAccessibleInterface* iface)
    {
        ASSERT_TRUE(test::access_detail::pressable(iface));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
};

// The Overview's legend dots say what they stand for, as their hints do, also once a reply renamed them; question 4,
// chosen by a screen reader, offers each field's check box and each farm's factor box, and pressing them does what
// a click does: a check box posts the field's new crop-factor choice, a factor box opens its named edit.
TEST_F(DashboardScreenReaderTest, TheOverviewsQuestionFourIsPressedCheckBoxByCheckBox)
{
    showMonitorTab(MonitorTab::Overview);
    auto* overview = window->probeMonitorPage()->findChild<OverviewPage*>();
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(test::processEventsUntil([&] { return overview->list()->reply().rows() > 0; }));
    settle();
    for (QWidget* dot : overview->legend) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(dot);
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty()) << dot->objectName().toStdString();
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), dot->toolTip().toStdString())
            << dot->objectName().toStdString();
    }

    press(QAccessible::queryAccessibleInterface(overview->lblOneViewHeader));
    QAccessibleInterface* fourth =
        itemNamed(overview->list(), [](const QString& name) { return name == u"Cropfactor Adjust Dashboard"_s; });
    ASSERT_NE(fourth, nullptr);
    press(fourth);
    settle();
    ASSERT_EQ(overview->question(), OverviewQuestion::CropFactor);
    ASSERT_GT(overview->list()->reply().rows(), 0);
    EXPECT_EQ(findings(), "") << "on question 4";

    // A field's check box: read with its farm and field, pressed as a click on it.
    OverviewTiles* list = overview->list();
    int farmEntry = -1;
    for (const int entry : list->shown())
        if (const OverviewTiles::Entry& e = list->entries()[size_t(entry)];
            e.kind == OverviewTiles::Entry::Farm && farmEntry < 0 &&
            list->reply().groups[size_t(e.group)].farms[size_t(e.farm)].factor)
            farmEntry = entry;
    ASSERT_GE(farmEntry, 0) << "no farm with a factor box";
    const OverviewTiles::Entry farm = list->entries()[size_t(farmEntry)];
    const OverviewFarm& shown = list->reply().groups[size_t(farm.group)].farms[size_t(farm.farm)];
    ASSERT_FALSE(shown.tiles.empty());
    const QString land = shown.tiles.front().land.toString();
    const bool wasChecked = shown.tiles.front().checked;
    QAccessibleInterface* check =
        itemNamed(list, [&](const QString& name) { return name.startsWith(farm.text) && name.contains(land); });
    ASSERT_NE(check, nullptr) << "the field's check box is not told";
    EXPECT_EQ(check->state().checked, wasChecked);
    service.clearJournal();
    press(check);
    ASSERT_TRUE(service.waitForRequests(kSetValue, 1, test::kWaitCeilingMs));
    ASSERT_TRUE(test::finishRequests(pool));
    const auto posts = service.journalFor(kSetValue);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value(u"land"_s), land);
    EXPECT_EQ(posts[0].value(u"veld"_s), u"cf_factor"_s);
    EXPECT_EQ(posts[0].value(u"waarde"_s), wasChecked ? u"0"_s : u"1"_s);
    EXPECT_EQ(list->reply().groups[size_t(farm.group)].farms[size_t(farm.farm)].tiles.front().checked, !wasChecked);
    EXPECT_EQ(check->state().checked, !wasChecked);

    // The farm's factor box opens its edit, named for a screen reader, which posts what is typed.
    QAccessibleInterface* factor = itemNamed(
        list, [&](const QString& name) { return name.startsWith(farm.text) && name.contains(u"CF Adjust"_s); });
    ASSERT_NE(factor, nullptr) << "the farm's factor box is not told";
    window->activateWindow();
    press(factor);
    QLineEdit* editor = list->factorEditor();
    ASSERT_TRUE(test::processEventsUntil([&] { return editor->isVisible(); }));
    EXPECT_EQ(findings(), "") << "with the factor box open";
    service.clearJournal();
    editor->setText(u"0.75"_s);
    Q_EMIT editor->editingFinished();
    ASSERT_TRUE(service.waitForRequests(kClientSetValue, 1, test::kWaitCeilingMs));
    ASSERT_TRUE(test::finishRequests(pool));
    const standin::JournalEntry adjusted = service.journalFor(kClientSetValue).first();
    EXPECT_EQ(adjusted.value(u"plaasnaam"_s).toUpper(), farm.text);
    EXPECT_EQ(adjusted.value(u"veld"_s), u"cropfactor_adjust"_s);
    EXPECT_EQ(adjusted.value(u"waarde"_s), u"0.75"_s);
}

// After a search, Find Last Readings tells each of its lines and the probe, TL and IMEI cells a click acts on; a
// press on one searches that number, as its click does.
TEST_F(DashboardScreenReaderTest, FindLastReadingsCellsArePressedAsTheirClicks)
{
    window->findLastReadings(standin::lastsent::kMixed, LastReadingsReturn::None);
    ASSERT_TRUE(test::finishRequests(pool));
    settle();
    LastReadingsPage* page = window->lastReadingsPage();
    LastReadingsList* list = page->lbLastSent;
    ASSERT_GT(list->rowCount(), 0);
    EXPECT_EQ(findings(), "") << "after a search";

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    const QList<QAccessibleInterface*> items = test::access_detail::paintedItems(iface);
    ASSERT_FALSE(items.isEmpty()) << "the list tells no lines";
    // Each line is read, a title by its text.
    QStringList names;
    for (QAccessibleInterface* item : items)
        names << item->text(QAccessible::Name);
    for (int row = 0; row < list->rowCount(); ++row) {
        if (list->kindOf(row) == LastReadingsList::Kind::Title) {
            EXPECT_TRUE(names.contains(list->textOf(row))) << list->textOf(row).toStdString();
        }
    }

    QString searched;
    QString unit;
    for (int row = 0; row < list->rowCount() && (searched.isEmpty() || unit.isEmpty()); ++row)
        for (const LastReadingsList::Cell& cell : list->cellsOf(row)) {
            if (cell.link == LastSentLink::Search && searched.isEmpty())
                searched = cell.text;
            if (cell.link == LastSentLink::Imei && unit.isEmpty())
                unit = cell.text;
        }
    ASSERT_FALSE(searched.isEmpty());
    ASSERT_FALSE(unit.isEmpty());

    // The cell itself, read by what it shows; the row it is in is read first, by all its cells.
    QAccessibleInterface* cell = itemNamed(list, [&](const QString& name) { return name == searched; });
    ASSERT_NE(cell, nullptr);
    service.clearJournal();
    press(cell);
    ASSERT_TRUE(test::finishRequests(pool));
    const auto posts = service.journalFor(kLastSent);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].value(u"SoekNommer"_s), searched.toUpper());
    EXPECT_EQ(page->Edit2->text(), searched.toUpper());
    settle();

    // An IMEI cell opens the unit's page, as its click does.
    window->findLastReadings(standin::lastsent::kMixed, LastReadingsReturn::None);
    ASSERT_TRUE(test::finishRequests(pool));
    settle();
    QAccessibleInterface* imei = itemNamed(list, [&](const QString& name) { return name == unit; });
    ASSERT_NE(imei, nullptr);
    press(imei);
    EXPECT_TRUE(window->probeMonitorPage()->WebBrowser2->isVisible());
    EXPECT_FALSE(page->Panel28->isVisible());
}

// The Assistant, filled by the stand-in: each farm's "View issues" is reached and pressed by a screen reader, and
// opens that farm's recommendations as its click does.
TEST_F(DashboardScreenReaderTest, TheAssistantsRowsArePressedByAScreenReader)
{
    window->showAssistant();
    ASSERT_TRUE(test::finishRequests(pool));
    settle();
    auto* assistant = window->probeMonitorPage()->findChild<AssistantPage*>();
    ASSERT_NE(assistant, nullptr);
    ASSERT_GT(assistant->lbInteligence->count(), 1);
    EXPECT_EQ(findings(), "") << "on the filled Assistant";

    const auto buttons = assistant->lbInteligence->findChildren<QPushButton*>(u"btnAssistView"_s);
    ASSERT_FALSE(buttons.isEmpty());
    const QString farm = buttons.last()->property("tagText").toString();
    QStringList opened;
    auto counting =
        QObject::connect(assistant, &AssistantPage::farmRequested, [&opened](const QString& key) { opened << key; });
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(buttons.last());
    EXPECT_TRUE(reaches(QAccessible::queryAccessibleInterface(window.get()), view))
        << "a screen reader walking the window never comes to it";
    press(view);
    // A push button's press clicks it a moment later, as it shows the button pressed.
    EXPECT_TRUE(test::processEventsUntil([&] { return !opened.isEmpty(); }));
    QObject::disconnect(counting);
    EXPECT_EQ(opened.join(u'|').toStdString(), farm.toStdString());
    ASSERT_TRUE(test::finishRequests(pool));
    settle();

    // By keys, the list being one Tab stop: Return on a farm's row presses its "View issues".
    window->showAssistant();
    ASSERT_TRUE(test::finishRequests(pool));
    settle();
    QListWidget* list = assistant->lbInteligence;
    QPushButton* first = nullptr;
    int row = -1;
    for (int r = 0; r < list->count() && row < 0; ++r)
        if (QWidget* held = list->itemWidget(list->item(r)))
            if ((first = held->findChild<QPushButton*>(u"btnAssistView"_s)))
                row = r;
    ASSERT_GE(row, 0);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    list->setCurrentRow(row);
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::processEventsUntil([list] { return list->hasFocus(); }));
    opened.clear();
    counting =
        QObject::connect(assistant, &AssistantPage::farmRequested, [&opened](const QString& key) { opened << key; });
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(test::processEventsUntil([&] { return !opened.isEmpty(); }));
    QObject::disconnect(counting);
    EXPECT_EQ(opened.join(u'|').toStdString(), first->property("tagText").toString().toStdString());
    ASSERT_TRUE(test::finishRequests(pool));
    settle();
}

// The Monitor Probes and Email Readings tabs, the big screen and the season summary: every control has its name, a
// press and a Tab stop; the big screen's title refreshes when pressed, as when clicked.
TEST_F(DashboardScreenReaderTest, TheOtherDashboardPagesHaveNamesPressesAndTabStops)
{
    settle();
    const struct {
        const char* page;
        std::function<void()> show;
    } pages[] = {
        {"Monitor Probes", [this] { showMonitorTab(MonitorTab::MonitorProbes); }},
        {"Find Last Readings", [this] { showMonitorTab(MonitorTab::FindLastReadings); }},
        {"Email Readings", [this] { showMonitorTab(MonitorTab::EmailReadings); }},
        {"big screen", [this] { window->ShowTab(Tab::tabBigScreen); }},
        {"season summary", [this] { window->ShowTab(Tab::tabSeasonSummary); }},
    };
    for (const auto& page : pages) {
        page.show();
        settle();
        EXPECT_EQ(findings(), "") << "on " << page.page;
    }

    window->ShowTab(Tab::tabBigScreen);
    settle();
    auto* big = window->findChild<BigScreenPage*>();
    ASSERT_NE(big, nullptr);
    int refreshes = 0;
    auto counting = QObject::connect(big, &BigScreenPage::titleClicked, [&refreshes] { ++refreshes; });
    press(QAccessible::queryAccessibleInterface(big->lblBigScreenStatus));
    window->activateWindow();
    big->lblBigScreenStatus->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::processEventsUntil([&] { return big->lblBigScreenStatus->hasFocus(); }));
    QTest::keyClick(big->lblBigScreenStatus, Qt::Key_Space);
    QObject::disconnect(counting);
    EXPECT_EQ(refreshes, 2);
    ASSERT_TRUE(test::finishRequests(pool));
    settle();
}

// A birds-eye tile's review flag and viewed mark are told with the tile's field and pressed as their clicks: the
// flag's press posts the same review change its click does.
TEST_F(DashboardScreenReaderTest, ABirdsEyeTilesFlagAndViewedMarkArePressedAsTheirClicks)
{
    window->recommendationsPage()->imgBirdsEyeView->click();
    BirdsEyeView* view = window->birdsEyeViewPage()->view;
    ASSERT_TRUE(test::processEventsUntil([&] { return !view->lbBirdsEye->tiles().empty(); }, 20000));
    settle();
    EXPECT_EQ(findings(), "") << "on the birds-eye view";

    BirdsEyeTile* tile = nullptr;
    for (BirdsEyeTile* t : view->lbBirdsEye->tiles())
        if (!tile && !t->smiley().isEmpty())
            tile = t;
    ASSERT_NE(tile, nullptr) << "no tile shows a viewed mark";
    const QString land = tile->field().name;
    const QString before = tile->comment();
    const QString flagged = before.isEmpty() ? u"check"_s : QString();
    QAccessibleInterface* flag = itemNamed(tile, [&](const QString& name) { return name.contains(u"flag"_s); });
    ASSERT_NE(flag, nullptr) << "the tile tells no review flag";
    EXPECT_TRUE(flag->text(QAccessible::Name).contains(land));
    // The flag's press, a click on it and Space on the tile each turn it, and post as the click does.
    const auto turned = [&](const std::function<void()>& how, const QString& shown) {
        service.clearJournal();
        how();
        EXPECT_EQ(tile->comment(), shown) << "the tile shows the new flag at once";
        EXPECT_TRUE(service.waitForRequests(kSetValue, 1, test::kWaitCeilingMs));
        EXPECT_TRUE(test::finishRequests(pool));
        const auto posts = service.journalFor(kSetValue);
        return posts.size() == 1 ? posts.first() : standin::JournalEntry{};
    };
    const standin::JournalEntry pressed = turned([&] { press(flag); }, flagged);
    EXPECT_EQ(pressed.value(u"land"_s), land);
    EXPECT_EQ(pressed.value(u"veld"_s), u"comment"_s);
    EXPECT_EQ(pressed.value(u"waarde"_s), flagged);
    const standin::JournalEntry clicked =
        turned([&] { QTest::mouseClick(tile, Qt::LeftButton, {}, tile->flagRect().center()); }, before);
    EXPECT_EQ(clicked.fieldNames(), pressed.fieldNames());
    for (const QString& same : {u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"veld"_s})
        EXPECT_EQ(clicked.value(same), pressed.value(same)) << same.toStdString();
    EXPECT_EQ(clicked.value(u"waarde"_s), before);

    // The keyboard: Tab reaches the tile, and Space turns its flag.
    EXPECT_TRUE(tile->focusPolicy() & Qt::TabFocus);
    window->activateWindow();
    tile->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::processEventsUntil([&] { return tile->hasFocus(); }));
    EXPECT_EQ(turned([&] { QTest::keyClick(tile, Qt::Key_Space); }, flagged).value(u"waarde"_s), flagged);

    // The viewed mark turns blue when pressed, as when clicked.
    QAccessibleInterface* viewed = itemNamed(tile, [&](const QString& name) { return name.contains(u"iewed"_s); });
    ASSERT_NE(viewed, nullptr) << "the tile tells no viewed mark";
    press(viewed);
    EXPECT_EQ(tile->smiley(), u"blue"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    settle();
}

} // namespace dashboard_screen_reader
