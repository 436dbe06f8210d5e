#include "dashboards/assistant_page.h"
#include "dashboards/dashboard_pages.h"
#include "dashboards/overview_page.h"
#include "dashboards/overview_tiles.h"
#include "dashboards/quick_view_card.h"
#include "graphs/field_list_panel.h"
#include "graphs/graphs_page.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_rows.h"
#include "signin/newsletter.h"
#include "signin/sign_in.h"
#include "signed_in_window.h"
#include "standin/follow_up_scripts.h"
#include "tests/support/gui/message_boxes.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QScrollBar>
#include <QVariantAnimation>
#include "tests/support/gui/mouse_clicks.h"
#include "tests/support/gui/window_mouse.h"
#include "ui/hint_events.h"
#include "ui/pictures/overlays.h"

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kSetValue = u"/actcode/apps/setValue.php"_s;
const QString kGraphs = u"/actcode/apps/getgrafieke.php"_s;

class FollowUpShellTest : public test::SignedInWindowTest {
protected:
    // Finds the farm by the "group - farm" text its entry carries as data, not by the text shown.
    // Returns null when the farm is not listed. The list owns the item, so the pointer lasts only
    // as long as the entry does.
    QListWidgetItem* farmEntry(const standin::Farm& farm)
    {
        QListWidget* list = window->lbPlase;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(FarmList::TagStringRole).toString() ==
                farm.groepnaam + u" - "_s + farm.plaasnaam)
                return list->item(row);
        return nullptr;
    }
    // Takes the first row whose field has this name, without comparing the farm; rows without a
    // field are passed over. No match gives an empty string, which toInt() turns into 0, the same
    // as an unmarked field.
    QString rowMarker(const QString& land)
    {
        for (const ListRow& row : window->recommendationsPage()->lbAanbevelings->aanbevelings()->rows())
            if (row.field() && row.field()->land == land)
                return row.field()->authvar;
        return {};
    }
    // Reads the farm's marker from the local table. It stays -1 when the farm has no row, which
    // keeps "not there" apart from the marker 0.
    int clientsMarker(const standin::Farm& farm)
    {
        int marker = -1;
        services->memory().select(u"select authvar from tblClients where groepnaam = ? and plaasnaam = ?"_s,
                                  {farm.groepnaam, farm.plaasnaam},
                                  [&](const sql::Statement& row) { marker = int(row.integer(0)); });
        return marker;
    }
};

// Each request names the marker shown now and the window posts the one after it. Six steps from 0
// therefore give 1, 2, 3, 4, 5 and then 0 again, which is what step % 6 works out.
TEST_F(FollowUpShellTest, MarkerDoubleClicksFollowTheRowTheTableAndTheFarmList)
{
    const standin::Farm& farm = service.sampleData().farms.first();
    const QString land = farm.fields.first().land;
    // The entry is looked up once and read after every step, so the test relies on the farm list
    // changing its item in place.
    QListWidgetItem* entry = farmEntry(farm);
    ASSERT_NE(entry, nullptr);
    RecommendationsPage* page = window->recommendationsPage();
    int marker = rowMarker(land).toInt();
    ASSERT_EQ(marker, 0);
    for (int step = 1; step <= 6; ++step) {
        Q_EMIT page->quickViewMarkerRequested(farm.groepnaam, farm.plaasnaam, land, marker);
        ASSERT_TRUE(test::finishRequests(pool));
        // The marker is read back from the row and handed to the next request, so a row that was
        // not updated would make the next step post the wrong value.
        marker = rowMarker(land).toInt();
        EXPECT_EQ(marker, step % 6);
        // The farm's marker is the service's answer: the highest of its fields.
        EXPECT_EQ(clientsMarker(farm), step % 6);
        // The farm list holds only whether there is a marker, not which: at step 3 the table has 3
        // and the entry 1, and at step 6 both are 0.
        EXPECT_EQ(entry->data(FarmList::AuthvarRole).toInt(), step % 6 == 0 ? 0 : 1) << step;
    }
    QStringList sent;
    for (const standin::JournalEntry& e : service.journalFor(kSetValue))
        sent.append(e.value(u"waarde"_s));
    // Comparing the whole list also proves that every step posted exactly once and in order.
    EXPECT_EQ(sent, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"0"_s}));
}

// The mouse through the window: the first click of the double-click opens the field's card over the list, and the
// second still reaches the marker under it.
TEST_F(FollowUpShellTest, ADoubleClickOnAListsMarkerSetsItUnderTheCardItsFirstClickOpens)
{
    const standin::Farm& farm = service.sampleData().farms.first();
    const QString land = farm.fields.first().land;
    RecommendationsPage* page = window->recommendationsPage();
    ASSERT_EQ(window->activeTab(), Tab::tabAanbevelings);
    // A window of its own size, so that the card and its catcher lie inside it whatever the platform's screen.
    window->showNormal();
    window->resize(1366, 768);
    AanbevelingsListView* list = page->lbAanbevelings;
    // The row is searched for by its field, since rows without a field can stand between the
    // others. It stays -1 if none matches, and the loop stops at the first hit.
    int row = -1;
    for (int i = 0; i < list->aanbevelings()->rowCount() && row < 0; ++i)
        if (const FieldData* f = list->aanbevelings()->row(i).field(); f && f->land == land)
            row = i;
    ASSERT_GE(row, 0);
    std::optional<ListCell> marker;
    for (const ListCell& cell : list->cellsOf(row))
        if (cell.action == CellAction::QuickView)
            marker = cell;
    ASSERT_TRUE(marker);
    list->scrollTo(list->aanbevelings()->index(row), QAbstractItemView::PositionAtTop);
    // Where the marker is painted.
    const auto markerAt = [&] { return list->cellRect(row, *marker).center(); };
    const auto reachable = [this](QWidget* widget, const QPoint& pos) { return this->reachable(widget, pos, 5000); };
    // A catcher that is sliding shut is still a child of the page, so closing ones are passed
    // over. Null means that no card is open.
    const auto openCatcher = [page]() -> SlidingOverlay* {
        for (auto* catcher : page->findChildren<SlidingOverlay*>(u"QuickViewCatcher"_s))
            if (!catcher->isClosing())
                return catcher;
        return nullptr;
    };
    // From here on the journal holds only what the double-clicks post, which the count of two at
    // the end depends on.
    service.clearJournal();

    // The field starts unmarked, so the first double-click must set 1 and the second 2; the step
    // number is also the marker expected.
    for (int step = 1; step <= 2; ++step) {
        ASSERT_TRUE(reachable(list->viewport(), markerAt()));
        test::windowDoubleClick(list->viewport(), markerAt());
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(rowMarker(land), QString::number(step));
        // The card stays open and shows the new marker too, although it asked before the change.
        SlidingOverlay* catcher = openCatcher();
        ASSERT_NE(catcher, nullptr) << step;
        auto* card = catcher->findChild<QuickViewCard*>();
        ASSERT_NE(card, nullptr);
        // The card's marker is read only once its own reply has come. Read earlier, it could look
        // right and then be overwritten by a reply made before the change.
        ASSERT_TRUE(test::processEventsUntil([card] { return !card->waiting(); }, 20000));
        auto* cardMarker = card->findChild<QWidget*>(u"imgQuickViewMarker"_s);
        ASSERT_NE(cardMarker, nullptr);
        EXPECT_EQ(cardMarker->property("tagNumber").toInt(), step);
        // A click on the catcher right of the card closes it; the list is free for the next double-click.
        ASSERT_TRUE(reachable(catcher, QPoint(catcher->width() - 10, catcher->height() / 2)));
        test::windowClick(catcher, QPoint(catcher->width() - 10, catcher->height() / 2));
        // Waits until no overlay is left at all, closing ones included, because one still sliding
        // away could cover the marker at the next double-click.
        ASSERT_TRUE(test::processEventsUntil([&] { return page->findChildren<SlidingOverlay*>().isEmpty(); }, 5000));
    }

    const auto posts = service.journalFor(kSetValue);
    // Two double-clicks are four clicks but must give two posts: a single click opens the card and
    // sets nothing.
    ASSERT_EQ(posts.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const standin::JournalEntry& post = posts[i];
        // The lists are compared in order, so a field that is moved, added or left out fails here.
        EXPECT_EQ(post.fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s,
                                                   u"veld"_s, u"waarde"_s, u"id"_s}));
        EXPECT_EQ(post.value(u"us"_s), u"demo"_s);
        EXPECT_EQ(post.value(u"groepnaam"_s), farm.groepnaam);
        EXPECT_EQ(post.value(u"plaasnaam"_s), farm.plaasnaam);
        EXPECT_EQ(post.value(u"land"_s), land);
        EXPECT_EQ(post.value(u"veld"_s), u"authvarmeasure"_s);
        EXPECT_EQ(post.value(u"waarde"_s), QString::number(i + 1));
        // toInt() returns 0 for text that is no number, and 0 lies within the allowed range. The
        // flag is what makes an empty or garbled id fail.
        bool whole = false;
        const int id = post.value(u"id"_s).toInt(&whole);
        EXPECT_TRUE(whole && id >= 0 && id <= 9998) << post.value(u"id"_s).toStdString();
    }
    EXPECT_EQ(clientsMarker(farm), 2);
}

// The card's flags without a mouse: Space on the card's flag picture takes the keyboard to the flags, Right and
// Space set the next one, and the keyboard is back on the picture; a screen reader presses a flag by its name.
TEST_F(FollowUpShellTest, TheCardsFlagsAreSetByKeysAndByAScreenReader)
{
    const standin::Farm& farm = service.sampleData().farms.first();
    const QString land = farm.fields.first().land;
    // Cards from earlier openings may still be children of the window, so those present beforehand
    // are noted and only a new one counts. It must be visible and have its reply; null is returned
    // if that does not happen in time.
    const auto openCard = [&]() -> QuickViewCard* {
        const QList<QuickViewCard*> before = window->findChildren<QuickViewCard*>();
        Q_EMIT window->recommendationsPage()->quickViewRequested(farm.groepnaam, farm.plaasnaam, land);
        QuickViewCard* card = nullptr;
        const bool drawn = test::processEventsUntil([&] {
            for (QuickViewCard* shown : window->findChildren<QuickViewCard*>())
                if (!before.contains(shown) && shown->isVisible() && !shown->waiting())
                    card = shown;
            return card != nullptr;
        });
        return drawn ? card : nullptr;
    };
    // Qt reports a focus widget only while one of the application's windows is active, so every
    // focus check below needs this window to be active first.
    window->activateWindow();
    ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::activeWindow() == window.get(); }));
    QuickViewCard* card = openCard();
    ASSERT_NE(card, nullptr);
    auto* picture = card->findChild<QWidget*>(u"imgQuickViewMarker"_s);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->focusPolicy() & Qt::TabFocus);
    // Kept so that the flag chosen later can be proved to differ from the one the card opened
    // with.
    const int shown = picture->property("tagNumber").toInt();
    picture->setFocus(Qt::TabFocusReason);
    service.clearJournal();

    QTest::keyClick(picture, Qt::Key_Space);
    // The cast gives null both when nothing has the keyboard and when some other widget has it;
    // the message tells the two apart.
    auto* strip = qobject_cast<QuickViewMarkerStrip*>(QApplication::focusWidget());
    ASSERT_NE(strip, nullptr) << "Space on the flag picture leaves the keyboard on "
                              << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName())
                                                              : "nothing");
    // One press of Right is expected to reach the strip's second flag, so the marker at index 1 is
    // the one Space must post. It is taken from the strip itself, so the test does not depend on
    // the order of the flags.
    const int chosen = strip->markers().at(1);
    QTest::keyClick(strip, Qt::Key_Right);
    QTest::keyClick(strip, Qt::Key_Space);
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(service.journalFor(kSetValue).size(), 1);
    standin::JournalEntry post = service.journalFor(kSetValue).first();
    EXPECT_EQ(post.value(u"land"_s), land);
    EXPECT_EQ(post.value(u"veld"_s), u"authvarmeasure"_s);
    EXPECT_EQ(post.value(u"waarde"_s), QString::number(chosen));
    // If the chosen flag were the one already shown, the check of the picture's new tagNumber
    // would pass without any change.
    EXPECT_NE(chosen, shown);
    EXPECT_EQ(QApplication::focusWidget(), picture) << "the keyboard is not back on the flag picture";
    EXPECT_EQ(picture->property("tagNumber").toInt(), chosen);

    // Escape leaves the flags unchosen and the card open.
    QTest::keyClick(picture, Qt::Key_Return);
    // Return must open the flags as Space did. The check is by object name, as only the strip's
    // having the keyboard matters here.
    ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == u"rectMarkerStrip"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The keyboard may come back only after further events, so this waits for it instead of
    // testing at once.
    ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::focusWidget() == picture; }));
    EXPECT_TRUE(card->isVisible());

    // A screen reader finds the flags by their names and presses green.
    QAccessibleInterface* pictureAccess = QAccessible::queryAccessibleInterface(picture);
    ASSERT_TRUE(pictureAccess && pictureAccess->actionInterface());
    pictureAccess->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The pointer turns null by itself if the strip is destroyed while events run. Only a visible
    // strip is taken, as one from the earlier openings may still be a child of the card.
    QPointer<QuickViewMarkerStrip> shownFlags;
    ASSERT_TRUE(test::processEventsUntil([&] {
        for (QuickViewMarkerStrip* flags : card->findChildren<QuickViewMarkerStrip*>())
            if (flags->isVisible())
                shownFlags = flags;
        return shownFlags != nullptr;
    }));
    QAccessibleInterface* flags = QAccessible::queryAccessibleInterface(shownFlags.data());
    QAccessibleInterface* green = nullptr;
    // Collected only for the failure message, which then lists the names a screen reader was
    // offered instead of the one wanted.
    QStringList names;
    for (int i = 0; i < flags->childCount(); ++i)
        if (QAccessibleInterface* flag = flags->child(i)) {
            names << flag->text(QAccessible::Name);
            if (flag->text(QAccessible::Name) == u"Green flag"_s)
                green = flag;
        }
    ASSERT_NE(green, nullptr) << names.join(u", "_s).toStdString();
    ASSERT_TRUE(green->actionInterface());
    // Without this the first entry would still be the post made by keyboard above, and the checks
    // below would read the wrong one.
    service.clearJournal();
    green->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(service.journalFor(kSetValue).size(), 1);
    post = service.journalFor(kSetValue).first();
    EXPECT_EQ(post.value(u"land"_s), land);
    EXPECT_EQ(post.value(u"waarde"_s), u"3"_s);
}

// The post for the first farm is held back while the user opens another farm. Its answer must
// still be filed under the farm it was sent for, not under the one open when it arrives.
TEST_F(FollowUpShellTest, ALateAnswerUpdatesTheFarmItWasPostedFor)
{
    const standin::Farm& first = service.sampleData().farms.first();
    const standin::Farm& other = service.sampleData().farms.at(1);
    service.setFault(kSetValue, {standin::Fault::Stall, 1, 600});
    Q_EMIT window->recommendationsPage()->quickViewMarkerRequested(first.groepnaam, first.plaasnaam,
                                                                   first.fields.first().land, 1);
    // The post must have reached the service before the farm changes; otherwise the switch could
    // come first and no answer would be late.
    ASSERT_TRUE(service.waitForRequests(kSetValue, 1, 5000));
    openFarm(other);
    ASSERT_TRUE(test::finishRequests(pool));
    // The signal named 1 as the current marker, so 2 was posted, whatever the field itself held
    // before.
    EXPECT_EQ(clientsMarker(first), 2);
    EXPECT_EQ(farmEntry(first)->data(FarmList::AuthvarRole).toInt(), 1);
    // The farm now open must keep the marker it has in the sample data.
    EXPECT_EQ(clientsMarker(other), other.authvar);
}

TEST_F(FollowUpShellTest, AViewedTileOpensItsFieldOnceAndAFarmNotListedOpensNothing)
{
    // The log-in showed the Overview once already.
    service.clearJournal();
    window->btnProbesMonitorClick(true);
    ProbeMonitorPage* monitor = window->probeMonitorPage();
    auto* overview = monitor->findChild<OverviewPage*>();
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(test::finishRequests(pool));
    // With the journal cleared before the click, exactly one request shows that opening the page
    // does not load it twice.
    ASSERT_EQ(service.journalFor(u"/actcode/apps/calcOneView.php"_s).size(), 1) << "one load per showing";
    OverviewTiles* list = overview->list();
    ASSERT_GT(list->reply().rows(), 0);

    // A farm of the stand-in that the farm list does not hold.
    const auto& entries = list->entries();
    int extra = -1;
    int listed = -1;
    const standin::Farm& target = service.sampleData().farms.at(2);
    // The tiles list farm names in capitals, hence toUpper(). The group is compared as well,
    // because a farm name alone need not be unique. Both indexes stay at -1 if nothing matches,
    // and the asserts below catch that.
    for (int i = 0; i < int(entries.size()); ++i) {
        if (entries[size_t(i)].text.startsWith(u"EXTRA FARM"_s) && extra < 0)
            extra = i;
        if (entries[size_t(i)].kind == OverviewTiles::Entry::Farm && entries[size_t(i)].text == target.plaasnaam.toUpper() &&
            list->reply().groups[size_t(entries[size_t(i)].group)].groep == target.groepnaam)
            listed = i;
    }
    ASSERT_GE(extra, 0);
    ASSERT_GE(listed, 0);
    // This is a copy, so it keeps the farm that was current before the click for the comparison
    // afterwards.
    const SignInState before = services->signIn();
    list->verticalScrollBar()->setValue(0);
    // rowRect() is relative to the scrolled view, so the present scroll value is added to get the
    // row's place in the whole list: a top of 300 while scrolled by 200 means 500. The scroll bar
    // may stop short of that near the end, so the tile's place is asked for only after scrolling.
    const auto clickTile = [&](int entry) {
        list->verticalScrollBar()->setValue(list->rowRect(entry).top() + list->verticalScrollBar()->value());
        test::leftClick(list->viewport(), list->tileRect(entry, 0).center());
    };
    clickTile(extra);
    ASSERT_TRUE(test::finishRequests(pool));
    // A click on the unlisted farm must leave the tab and the current farm alone and ask for no
    // graphs.
    EXPECT_EQ(window->activeTab(), Tab::tabProbesMonitor);
    EXPECT_EQ(services->signIn().sCurrentPlaas, before.sCurrentPlaas);
    EXPECT_TRUE(service.journalFor(kGraphs).isEmpty());

    clickTile(listed);
    ASSERT_TRUE(test::finishRequests(pool));
    const OverviewFarm& row = list->reply().groups[size_t(entries[size_t(listed)].group)].farms[size_t(entries[size_t(listed)].farm)];
    EXPECT_EQ(window->activeTab(), Tab::tabGraphs);
    EXPECT_EQ(services->signIn().sCurrentPlaas, target.plaasnaam);
    EXPECT_EQ(services->signIn().sCurrentLand, row.tiles[0].land);
    EXPECT_EQ(services->signIn().sReturnTo, u"pm"_s);
    const auto graphs = service.journalFor(kGraphs);
    // One load of the clicked field (its simulation follows it); the field shown before is not reloaded.
    ASSERT_FALSE(graphs.isEmpty());
    int plainLoads = 0;
    // Every request must be for the clicked field. Those whose "load" ends in " days" add nothing
    // and any other adds one, so a plain load with its simulation counts as 1.
    for (const standin::JournalEntry& g : graphs) {
        EXPECT_EQ(g.value(u"field"_s), row.tiles[0].land);
        plainLoads += g.value(u"load"_s).endsWith(u" days"_s) ? 0 : 1;
    }
    EXPECT_EQ(plainLoads, 1);
    EXPECT_EQ(graphs.first().value(u"field"_s), row.tiles[0].land);
    // The graphs' field list must hold as many entries as the clicked farm has tiles.
    EXPECT_EQ(window->graphsPage()->fieldList().list()->count(), int(row.tiles.size()));
    test::closeMessages();
}

// What the Assistant and the Overview told one user is not the next user's: after a sign-out and another user's
// sign-in, before that user asks them anything, the tab says "Assistant" and the legend its own hints.
TEST_F(FollowUpShellTest, TheAssistantsCountAndTheLegendsHintsGoWithTheUserWhoSignsOut)
{
    ProbeMonitorPage* monitor = window->probeMonitorPage();
    auto* overview = monitor->findChild<OverviewPage*>();
    auto* assistant = monitor->findChild<AssistantPage*>();
    ASSERT_TRUE(overview && assistant);
    const auto assistantTab = [monitor] {
        return monitor->tcProbEMonitor->tabText(monitor->tcProbEMonitor->indexOf(monitor->tab(MonitorTab::Assistant)));
    };
    // Matched to the Overview's legend by position, so the order here must be the legend's own.
    const std::array<QString, 5> ownHints{u"Viewed today"_s, u"Viewed in past 7 days"_s, u"Viewed in past 14 days"_s,
                                          u"Viewed in past 30 days"_s, u"Not viewed in less than 30 days"_s};
    window->showAssistant();
    ASSERT_TRUE(test::finishRequests(pool));
    // The first user's count, hints and rows are asserted to be there, or finding them gone later
    // would prove nothing.
    ASSERT_EQ(assistantTab(), u"Assistant (2)"_s);
    overview->tbOneViewMonitorClick();
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(overview->legend[0]->toolTip(), plainHint(u"Seen today"_s));
    ASSERT_GT(overview->list()->reply().rows(), 0);

    window->signInFlow()->LogOutOfOvira();
    service.clearJournal();
    // Counts finished reloads of the farm list as the sign that the new sign-in got through.
    // Waiting for requests alone could end before it had sent its next one.
    int reloads = 0;
    // The connection ends with this object. It is declared after the counter and so destroyed
    // before it, which keeps the lambda from writing to a counter that is gone.
    QObject counting;
    QObject::connect(window->farmList(), &FarmList::reloadFinished, &counting, [&reloads] { ++reloads; });
    window->loginPage()->edtUsername->setText(u"viewer"_s);
    window->loginPage()->edtPassword->setText(u"viewer"_s);
    window->loginPage()->btnSave->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return reloads > 0; }));
    ASSERT_TRUE(test::finishRequests(pool));
    // Neither page may have asked the service for the new user yet; otherwise the values below
    // could be that user's own answers, not a proper reset.
    ASSERT_TRUE(service.journalFor(u"/actcode/apps/assistDisplay.php"_s).isEmpty());
    ASSERT_TRUE(service.journalFor(u"/actcode/apps/calcOneView.php"_s).isEmpty());

    EXPECT_EQ(assistantTab(), u"Assistant"_s);
    EXPECT_EQ(assistant->lbInteligence->count(), 0);
    for (size_t i = 0; i < ownHints.size(); ++i)
        EXPECT_EQ(overview->legend[i]->toolTip(), plainHint(ownHints[i])) << i;
    EXPECT_EQ(overview->list()->reply().rows(), 0);
}

// The Overview the sign-in brings up: each farm's tiles end inside the list as it is shown, with no sideways scroll,
// and are laid out again when the window, and the list with it, is made wider.
class OverviewAfterSignInTest : public FollowUpShellTest {
protected:
    // No farm is opened after the sign-in, so the Overview stays on show for the test to measure.
    bool opensFirstFarm() const override { return false; }
};

TEST_F(OverviewAfterSignInTest, TilesFitTheListAsShownAndAgainWhenItWidens)
{
    auto* overview = window->probeMonitorPage()->findChild<OverviewPage*>();
    ASSERT_NE(overview, nullptr);
    OverviewTiles* list = overview->list();
    ASSERT_TRUE(test::processEventsUntil([&] { return list->isVisible() && list->reply().rows() > 0; }));
    ASSERT_TRUE(test::finishRequests(pool));
    // The right edge of the last tile of each farm shown, the largest taken; entries of other
    // kinds have no tiles and are skipped. With no farm shown it is 0, which fails the lower bound
    // below.
    const auto lastTileRight = [list] {
        int right = 0;
        for (const int entry : list->shown())
            if (const OverviewTiles::Entry& e = list->entries()[size_t(entry)]; e.kind == OverviewTiles::Entry::Farm) {
                const int tiles = int(list->reply().groups[size_t(e.group)].farms[size_t(e.farm)].tiles.size());
                right = std::max(right, list->tileRect(entry, tiles - 1).right());
            }
        return right;
    };
    // In a list 1000 wide the largest right edge must lie above 750 and below 1000. The upper
    // bound catches tiles that run out of the list, the lower one tiles still laid out for a
    // narrower list. The result of the wait is not used, as the checks after it report a failure.
    const auto fits = [&](const char* when) {
        SCOPED_TRACE(when);
        // The farm list may still be sliding shut: the tiles follow the list's width once it has settled.
        test::processEventsUntil([&] { return lastTileRight() > list->viewport()->width() * 3 / 4; }, 3000);
        EXPECT_LT(lastTileRight(), list->viewport()->width());
        EXPECT_GT(lastTileRight(), list->viewport()->width() * 3 / 4) << "the tiles use the room they have";
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    };
    fits("as signed in");
    const int narrow = list->tileWidth();

    window->resize(1366, 768);
    ASSERT_TRUE(test::processEventsUntil([&] { return window->width() == 1366; }));
    // The window has its new width by now, but the list may still have layout events pending.
    QCoreApplication::processEvents();
    fits("at 1366");
    // Equal is allowed: a wider list must never make the tiles narrower, but need not make them
    // wider.
    EXPECT_GE(list->tileWidth(), narrow);
}

} // namespace

