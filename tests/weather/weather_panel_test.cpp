#include "weather/forecast_lists.h"
#include "weather/weather_panel.h"
#include "weather/weather_tiles.h"
#include "core/session/sign_in_state.h"
#include "standin/weather_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/formula_cells.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>

#include <QStandardItemModel>
#include <QTableView>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// Station lists and renames both go to this address, so the journal counts for it add up across
// the two.
const QString kDash = u"/actcode/apps/getweatherdash.php"_s;
// Station data, forecasts and the spray export share this address; a test that needs one kind
// tells them apart by their fields, such as gebied or downloadspray.
const QString kWeatherPanelStation = u"/actcode/apps/getweerstasie.php"_s;

// Files the program asked the desktop to open.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    QStringList paths;
public Q_SLOTS:
    // This has to be a slot because QDesktopServices calls its handler by name through the
    // meta-object system, which is also why the moc output is included at the end. toLocalFile
    // strips the file scheme, so the entries compare directly with paths on disk.
    void open(const QUrl& url) { paths << url.toLocalFile(); }
};

// Holds what the panel reaches through its callbacks. The panel keeps references to the timer and
// the services, so these must stay alive until TearDown has destroyed it.
class WeatherPanelTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        // Comes first because the settings and the sign-in state written below are reached through
        // services.
        startServices();
        services->WriteSetting(u"username"_s, u"demo"_s);
        services->settings().writePassword(u"demo"_s, u"demo"_s);
        SignInState& state = services->signIn();
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        state.sCurrentGroep = u"Groep A"_s;
        // The ampersand is deliberate: in a URL-encoded form a bare one would end the value early.
        // The first test expects the name to come back whole from the journal.
        state.sCurrentPlaas = u"Plaas & Seuns"_s;
        state.bMayEditData = true;
        panel = std::make_unique<WeatherPanel>(*services, mainWindow.get());
        panel->resize(1300, 600);
        // Two minutes, so that the timer is not expected to fire by itself during a test. Tests
        // look at whether it is active and call the panel's timer handler directly.
        timer.setInterval(120000);
        panel->setRefreshTimer(&timer);
        // The callbacks read the members at the moment of the call, so assigning to field or
        // recommendationsShown takes effect without building a new panel.
        panel->selectedRecommendationsField = [this] { return field; };
        panel->recommendationsActive = [this] { return recommendationsShown; };
        panel->clearWeatherstation = [this] { ++chartClears; };
        panel->show();
        // The handler applies to the whole process. From here on a file URL opened through
        // QDesktopServices lands in opened instead of starting a desktop program.
        QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    }
    void TearDown() override
    {
        // Must be undone before opened is destroyed, since the handler is registered for the
        // process and not for this test.
        QDesktopServices::unsetUrlHandler(u"file"_s);
        test::closeMessages();
        // A test may end with the rename box still open; rejecting it closes the box without
        // giving a new name.
        if (QInputDialog* box = panel->renameBox())
            box->reject();
        // Replies still under way are finished while the panel that takes them exists. After that
        // the panel goes before the services it was built on.
        ASSERT_TRUE(test::finishRequests(pool));
        panel.reset();
        services->shutdown();
    }

    // Refreshes for a field and waits until the list reply was shown and the panel stopped moving.
    void refresh(const QString& forField)
    {
        // Set before the click, because the panel asks for the field through its callback while
        // handling the click.
        field = forField;
        // The journal grows through the whole test, so the wait is for one entry more than there
        // was: with 2 entries before, it waits for the third.
        const qsizetype before = service.journalFor(kDash).size();
        panel->btnweatherstationClick();
        // A failed ASSERT leaves this helper but not the calling test, which goes on and may then
        // report further failures that follow from this one.
        ASSERT_TRUE(service.waitForRequests(kDash, int(before) + 1, 10000));
        ASSERT_TRUE(test::finishRequests(pool));
        settle();
    }
    void settle()
    {
        // The height changes by animation, so panelHeight is final once the panel reports that it
        // is no longer animating.
        ASSERT_TRUE(test::processEventsUntil([this] { return !panel->isAnimating(); }));
    }
    // Gives the first tile that matches both type and staleness, or -1. With the default, a stale
    // tile of the right type is passed over.
    int indexOfType(const QString& type, bool stale = false) const
    {
        for (int i = 0; i < panel->ListBox18->count(); ++i)
            if (panel->ListBox18->tile(i).type == type && panel->ListBox18->tile(i).stale == stale)
                return i;
        return -1;
    }
    // In the coordinates of the tile list, as hintAt expects them.
    QPoint centreOf(int tile) const { return panel->ListBox18->tileRect(tile).center(); }

    QTimer timer;
    OpenedFiles opened;
    std::unique_ptr<WeatherPanel> panel;
    QString field = u"Navel 1"_s;
    bool recommendationsShown = true;
    // Counts calls to clearWeatherstation. A refresh adds one and opening a station adds another,
    // while a forecast or a spray export adds none.
    int chartClears = 0;
};

TEST_F(WeatherPanelTest, RefreshAsksForTheFieldsStationsAndBuildsTheirTiles)
{
    // The stand-in stamps its stations by its own clock when it answers, somewhere in this span.
    const QDateTime asked = QDateTime::currentDateTime();
    refresh(u"Navel 11"_s);
    const QDateTime shown = QDateTime::currentDateTime();
    // The stations as the stand-in may have stamped them, a second apart.
    QList<QList<standin::WeatherSample::Station>> answers;
    // Starts at the whole second of asked and steps by one second. Asked at 10:00:00.400 and shown
    // at 10:00:02.100, it yields the answers for 10:00:00, 10:00:01 and 10:00:02.
    for (QDateTime at = asked.addMSecs(-asked.time().msec()); at <= shown; at = at.addSecs(1))
        answers << standin::WeatherSample::stationsNear(u"Navel 11"_s, at);

    const standin::JournalEntry list = service.journalFor(kDash).last();
    // Compares names and order together, so an added, dropped or moved field fails here.
    EXPECT_EQ(list.fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"ws"_s, u"id"_s}));
    EXPECT_EQ(list.value(u"username"_s), u"demo"_s);
    EXPECT_EQ(list.value(u"plaasnaam"_s), u"Plaas & Seuns"_s);
    EXPECT_EQ(list.value(u"ws"_s), u"Navel 11"_s);
    // The refresh also records the chosen field in the shared sign-in state, outside the panel
    // itself.
    EXPECT_EQ(services->signIn().sCurrentLand, u"Navel 11"_s);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(panel->TabControl14->currentWidget(), panel->tbWSList);
    EXPECT_EQ(panel->Label110->text(), u"Weather in the area"_s);
    EXPECT_EQ(chartClears, 1);

    // Used for the number of stations and a display name. The hints contain reading times, so they
    // are compared with the whole set of answers instead.
    const auto expected = standin::WeatherSample::stationsNear(u"Navel 11"_s, QDateTime::currentDateTime());
    ASSERT_EQ(panel->ListBox18->count(), expected.size());
    // The animation's target is 38 per row plus 4. Two rows give 80, while a single row gives 42,
    // which panelHeight then reports as 44.
    EXPECT_EQ(panel->floatmakelistbox14size->endValue().toInt(), 38 * panel->ListBox18->rows() + 4);
    // The refresh button shows over the tiles without the pointer passing over them, and says what it does.
    EXPECT_TRUE(panel->btnWSRefreshDashboard->isVisibleTo(panel->tbWSList));
    EXPECT_EQ(panel->btnWSRefreshDashboard->accessibleName(), u"Refresh"_s);
    EXPECT_EQ(panel->imgSprayConditionsExport->accessibleName(), u"Export Spray Conditions to Excel"_s);
    EXPECT_EQ(panel->panelHeight(), qMax(44, 38 * panel->ListBox18->rows() + 4));
    EXPECT_EQ(panel->Label110->text(), u"Weather in the area"_s);

    // The second station was last heard 6 h 1 min ago; the fourth's time does not read.
    const int stale = indexOfType(u"ws"_s, true);
    ASSERT_EQ(stale, 1);
    EXPECT_EQ(panel->ListBox18->caption(1), u"\u26A0\uFE0F"_s + expected[1].displayname);
    EXPECT_FALSE(panel->ListBox18->tile(0).stale);
    // A reading time that cannot be parsed gives no age, and such a tile counts as not stale.
    EXPECT_FALSE(panel->ListBox18->tile(3).stale);

    // A station's hint names it; a unit's hint has three lines and no rename icon.
    QStringList stationHints, unitHints;
    for (const auto& stations : answers) {
        stationHints << u"Current Temperature and Humidity\r\nRain in past 24 hours\r\nClick for more detail\r\nStation ID: "_s +
                            stations[0].wsnaam + u"\r\nLast Reading: "_s + stations[0].ts;
        unitHints << u"Current Temperature and Humidity\r\nLast Reading: "_s + stations[2].ts +
                         u"\r\nClick for more detail"_s;
    }
    // The text contains the time the service stamped, so it has to match one of the candidates
    // from the span, not one fixed string.
    const QString stationHint = panel->ListBox18->hintAt(centreOf(0) + QPoint(0, 8));
    const QString unitHint = panel->ListBox18->hintAt(centreOf(2) + QPoint(0, 8));
    EXPECT_TRUE(stationHints.contains(stationHint)) << stationHint.toStdString();
    EXPECT_TRUE(unitHints.contains(unitHint)) << unitHint.toStdString();
    // The icon depends on the kind of tile as well as on the edit right, which SetUp grants: the
    // station has it and the unit does not.
    EXPECT_TRUE(panel->ListBox18->hasRenameIcon(0));
    EXPECT_FALSE(panel->ListBox18->hasRenameIcon(2));
}

// The tiles are painted, so a screen reader learns of them only from the list's accessible children.
TEST_F(WeatherPanelTest, AScreenReaderFindsEveryTileByWhatItShowsAndWhereItIs)
{
    refresh(u"Navel 1"_s);
    const WeatherTileList* tiles = panel->ListBox18;
    ASSERT_GE(tiles->count(), 4);

    // Down from the panel, as a screen reader walks it.
    std::function<QAccessibleInterface*(QAccessibleInterface*)> find = [&](QAccessibleInterface* node) {
        // A null node ends the search as not found and the list itself ends it as found; anything
        // else is searched depth first through its children.
        if (!node || node->object() == tiles)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* found = find(node->child(i)))
                return found;
        // The cast is needed because the lambda's return type is deduced: a plain nullptr would
        // have a different type from the other returns and would not compile.
        return static_cast<QAccessibleInterface*>(nullptr);
    };
    QAccessibleInterface* list = find(QAccessible::queryAccessibleInterface(panel.get()));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->childCount(), tiles->count());
    for (int i = 0; i < tiles->count(); ++i) {
        QAccessibleInterface* item = list->child(i);
        ASSERT_TRUE(item) << i;
        const WeatherTile& tile = tiles->tile(i);
        // The station or field as the caption shows it (a stale one behind its warning sign), then its text.
        EXPECT_EQ(item->text(QAccessible::Name), QString(tiles->caption(i) + u": "_s + tile.displaysummary)) << i;
        EXPECT_TRUE(item->text(QAccessible::Description).contains(u"Last Reading: "_s + tile.ts)) << i;
        // Accessible rectangles are in screen coordinates and tileRect in those of the list, so
        // the corner is mapped before they are compared.
        EXPECT_EQ(item->rect(), QRect(tiles->mapToGlobal(tiles->tileRect(i).topLeft()), tiles->tileRect(i).size()))
            << i;
        EXPECT_EQ(list->indexOfChild(item), i);
        const QPoint centre = item->rect().center();
        // Looks the item up by position and expects the very same interface as by index. A new
        // object made for each call would fail here.
        EXPECT_EQ(list->childAt(centre.x(), centre.y()), item) << i;
        EXPECT_EQ(item->parent(), list);
    }
    EXPECT_TRUE(list->child(1)->text(QAccessible::Name).startsWith(u"\u26A0\uFE0F"_s));

    // A smaller list leaves fewer items.
    refresh(u"count:3"_s);
    // Asks through the interface fetched before the refresh: it must stay valid and follow the new
    // tiles, as a screen reader may hold on to it.
    EXPECT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name),
              QString(tiles->caption(0) + u": "_s + tiles->tile(0).displaysummary));
}

TEST_F(WeatherPanelTest, ATilesTextStandsWholeInItsTileAtEveryWidth)
{
    refresh(u"Navel 1"_s);
    ASSERT_GE(panel->ListBox18->count(), 4);
    // A separate list outside the panel's layout, so the widths below apply exactly. It gets
    // copies of the panel's tiles.
    WeatherTileList tiles;
    for (int i = 0; i < panel->ListBox18->count(); ++i)
        tiles.addTile(panel->ListBox18->tile(i), true);
    // From a wide list to one beside the open farm pane on a small screen: a summary that fits shows whole, one
    // that does not is cut short at its end on one line, never shown as the halves of two.
    for (const int width : {1800, 1114, 900, 600}) {
        tiles.resize(width, WeatherTileList::kTileHeight * tiles.rows());
        int cut = 0;
        for (int i = 0; i < tiles.count(); ++i) {
            SCOPED_TRACE(testing::Message() << width << " px, tile " << i);
            const QString summary = tiles.tile(i).displaysummary;
            const QString shown = tiles.shownSummary(i);
            const QRect text = tiles.summaryTextRect(i);
            EXPECT_TRUE(tiles.tileRect(i).contains(text));
            // The summary starts at or below the bottom edge of the caption, so the two texts do
            // not overlap.
            EXPECT_GE(text.top(), tiles.captionTextRect(i).bottom());
            if (shown != summary) {
                ++cut;
                ASSERT_TRUE(shown.endsWith(u'\u2026')) << shown.toStdString();
                // chopped(1) takes off the ellipsis, which is one character. What is left must be
                // the beginning of the full summary, so nothing is cut from the middle.
                EXPECT_TRUE(summary.startsWith(shown.chopped(1))) << shown.toStdString();
            }
        }
        // The two end widths keep the loop from passing without testing anything: at 1800 no
        // summary may be cut, and at 600 at least one must be.
        if (width == 1800) {
            EXPECT_EQ(cut, 0);
        }
        if (width == 600) {
            EXPECT_GT(cut, 0);
        }
    }
}

TEST_F(WeatherPanelTest, PanelHeightFollowsTheRowsOfTiles)
{
    // The heights fit six tiles to a row at the fixture's width: 6 stations make one row, 7 make
    // two (2 * 38 + 4 = 80), 13 make three (118) and 20 make four (156). With no stations the
    // height is 0, not the 44 minimum.
    struct Case {
        int stations;
        int height;
        const char16_t* caption;
    };
    // One row of tiles ends the animation at 42, which the 44 minimum of an open panel then lifts.
    for (const Case c : {Case{6, 44, u"Weather in the area"}, Case{7, 80, u"Weather in the area"},
                         Case{13, 118, u"Weather in the area"}, Case{20, 156, u"Weather in the area"},
                         Case{0, 0, u"No Stations To Show"}}) {
        refresh(u"count:"_s + QString::number(c.stations));
        EXPECT_EQ(panel->ListBox18->count(), c.stations) << c.stations;
        EXPECT_EQ(panel->panelHeight(), c.height) << c.stations;
        EXPECT_EQ(panel->Label110->text(), QString::fromUtf16(c.caption)) << c.stations;
    }
}

TEST_F(WeatherPanelTest, ReplyThatIsNoJsonOrAFailedPostShowsNoStations)
{
    // Begins with tiles on show, so that the unreadable reply has something to clear: the height
    // must fall from 80 to 0.
    refresh(u"count:7"_s);
    ASSERT_EQ(panel->panelHeight(), 80);
    refresh(u"garbage"_s);
    EXPECT_EQ(panel->Label110->text(), u"No Stations To Show"_s);
    EXPECT_EQ(panel->panelHeight(), 0);
    EXPECT_FALSE(panel->Splitter7->isVisibleTo(panel.get()));

    // Fills the panel again, so the refused post is also tested against a list that was showing.
    refresh(u"count:7"_s);
    service.setFault(kDash, {standin::Fault::Refuse});
    refresh(u"count:7"_s);
    EXPECT_EQ(panel->Label110->text(), u"No Stations To Show"_s);
    EXPECT_EQ(panel->panelHeight(), 0);
    EXPECT_EQ(services->sStatusText().get(), u"Problem with connection"_s);
}

TEST_F(WeatherPanelTest, OnlyTheNewestOfOverlappingRefreshesIsShown)
{
    // The first list is slow and arrives after the second.
    service.setFault(kDash, {standin::Fault::Stall, 1, 1500, {}, 307, u"ws"_s, u"count:3"_s});
    field = u"count:3"_s;
    // Clicked directly, because refresh() would wait for the reply to be handled and the two
    // requests would no longer overlap.
    panel->btnweatherstationClick();
    ASSERT_TRUE(service.waitForRequests(kDash, 1, 10000));
    refresh(u"count:7"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    settle();
    EXPECT_EQ(service.journalFor(kDash).size(), 2);
    // Had the late reply been shown, there would be 3 tiles in one row at a height of 44.
    EXPECT_EQ(panel->ListBox18->count(), 7);
    EXPECT_EQ(panel->panelHeight(), 80);
}

TEST_F(WeatherPanelTest, StationTileOpensItsUnitPageAndOtherTilesTheFieldsGraphs)
{
    refresh(u"Navel 1"_s);
    QString unitField;
    QObject::connect(panel.get(), &WeatherPanel::unitTileClicked, [&unitField](const QString& f) { unitField = f; });
    QByteArray stationReply;
    panel->loadWeatherstation = [&stationReply](const QByteArray& reply) { stationReply = reply; };

    // A copy, so that the checks after the page change compare with the tile as it was when
    // clicked.
    const WeatherTile station = panel->ListBox18->tile(0);
    // Emits the list's signal itself, so this tests what the panel does with a chosen tile and not
    // how a mouse position finds one.
    Q_EMIT panel->ListBox18->tileClicked(0);
    // Checked before the reply is handled: the page is switched at once and the data follows.
    EXPECT_EQ(panel->TabControl14->currentWidget(), panel->tabWSDashboard);
    ASSERT_TRUE(test::finishRequests(pool));
    settle();
    EXPECT_EQ(panel->stationKey(), station.key);
    EXPECT_EQ(panel->panelHeight(), 300);
    // One clear came from the refresh and the second from opening the station.
    EXPECT_EQ(chartClears, 2);
    EXPECT_TRUE(stationReply.contains("\"tempmin\""));
    const standin::JournalEntry data = service.journalFor(kWeatherPanelStation).last();
    EXPECT_EQ(data.fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"ws"_s, u"id"_s}));
    // For station data the ws field carries the tile's key, whereas a list request puts the
    // field's name there.
    EXPECT_EQ(data.value(u"ws"_s), station.key);

    Q_EMIT panel->ListBox18->tileClicked(indexOfType(u"tht"_s));
    EXPECT_EQ(unitField, u"Navel 1"_s);
    // Still the one request from the station tile: the other tile is passed on through
    // unitTileClicked.
    EXPECT_EQ(service.journalFor(kWeatherPanelStation).size(), 1);
}

TEST_F(WeatherPanelTest, TimerRefreshesOnlyTheShownDashboardOrUnitPage)
{
    refresh(u"count:7"_s);
    ASSERT_TRUE(timer.isActive());
    // Gives the state to set up before a tick, then whether the tick sends a list request and
    // whether the timer is still running afterwards.
    struct Case {
        const char* name;
        bool recommendations;
        QWidget* page;
        int height;
        bool refreshes;
        bool timerStays;
    };
    // The first two cases both have height 0 and differ in whether the recommendations page is
    // shown: away from it the timer keeps running, while a collapsed panel on it stops the timer.
    const Case cases[] = {
        {"other main page", false, panel->tbWSList, 0, false, true},
        {"collapsed", true, panel->tbWSList, 0, false, false},
        {"spray conditions", true, panel->tabWSSprayConditions, 418, false, true},
        {"unit", true, panel->tabWSDashboard, 300, true, true},
        {"dashboard", true, panel->tbWSList, 80, true, true},
    };
    for (const Case& c : cases) {
        // Started again for each case, since the collapsed case leaves it stopped.
        timer.start();
        recommendationsShown = c.recommendations;
        {
            // With the tab widget's signals blocked, nothing connected to them runs while the page
            // is set. The block ends with these braces, before the height is set.
            const QSignalBlocker quiet(panel->TabControl14);
            panel->TabControl14->setCurrentWidget(c.page);
        }
        panel->setPanelHeight(c.height);
        const qsizetype before = service.journalFor(kDash).size();
        panel->tmrRefreshWeatherstationTimer();
        // Does not wait for a journal entry, as the other tests do, because three of the cases
        // expect none.
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(service.journalFor(kDash).size(), before + (c.refreshes ? 1 : 0)) << c.name;
        EXPECT_EQ(timer.isActive(), c.timerStays) << c.name;
        // A refresh may start a height animation, which would otherwise run into the height the
        // next case sets.
        settle();
    }
}

TEST_F(WeatherPanelTest, RenameSendsTheDisplayNameAndPutsItBackWhenThePostFails)
{
    refresh(u"Navel 1"_s);
    // The stale station: its caption carries the warning sign, the name sent does not.
    const int stale = indexOfType(u"ws"_s, true);
    ASSERT_GE(stale, 0);
    // A copy with the original names, which the later checks still need after the tile in the list
    // has changed.
    const WeatherTile tile = panel->ListBox18->tile(stale);

    const auto rename = [&](const QString& answer) {
        Q_EMIT panel->ListBox18->renameClicked(stale);
        QInputDialog* box = panel->renameBox();
        EXPECT_TRUE(box);
        if (!box)
            return;
        EXPECT_EQ(box->labelText(), u"Enter display name for "_s + tile.wsnaam);
        // The box starts with the current display name without the warning sign, so the sign
        // cannot slip into a new name.
        EXPECT_EQ(box->textValue(), panel->ListBox18->tile(stale).displayname);
        box->setTextValue(answer);
        box->accept();
    };

    // A name that differs from the current one just in upper and lower case is turned down with a
    // message.
    rename(tile.displayname.toUpper());
    EXPECT_EQ(test::shownMessages(), QStringList{u"Invalid name, not changing the current name"_s});
    test::closeMessages();

    rename(u"  Koppie Oos  "_s);
    // The caption changes before the reply has been awaited, with the outer spaces trimmed. That
    // is why a failed post has to put the old name back.
    EXPECT_EQ(panel->ListBox18->caption(stale), u"\u26A0\uFE0F"_s + u"Koppie Oos"_s);
    // The first request was the refresh, so the second is this rename.
    ASSERT_TRUE(service.waitForRequests(kDash, 2, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    const standin::JournalEntry post = service.journalFor(kDash).last();
    // Compares names, values and order. The station is identified by wsnaam, and both the old and
    // the new display name are sent.
    EXPECT_EQ(post.fields, (QList<QPair<QString, QString>>{{u"username"_s, u"demo"_s},
                                                           {u"password"_s, u"demo"_s},
                                                           {u"weerstasie"_s, tile.wsnaam},
                                                           {u"action"_s, u"change_display_name"_s},
                                                           {u"oldPrettyName"_s, tile.displayname},
                                                           {u"newPrettyName"_s, u"Koppie Oos"_s}}));
    EXPECT_TRUE(test::shownMessages().isEmpty());

    service.setFault(kDash, {standin::Fault::Refuse});
    rename(u"Bo-Kloof"_s);
    // Waits for the message and not for the journal, since the message shows that the failure has
    // reached the panel.
    ASSERT_TRUE(test::processEventsUntil([] { return !test::shownMessages().isEmpty(); }));
    EXPECT_EQ(test::shownMessages(), QStringList{u"Problem with connection"_s});
    // Goes back to the name from the rename that succeeded, not to the one the tile had at the
    // start of the test.
    EXPECT_EQ(panel->ListBox18->tile(stale).displayname, u"Koppie Oos"_s);
}

TEST_F(WeatherPanelTest, RenameIconOnlyWithTheEditRight)
{
    // Taken away before the refresh, so the tiles are built without the right.
    services->signIn().bMayEditData = false;
    refresh(u"Navel 1"_s);
    for (int i = 0; i < panel->ListBox18->count(); ++i)
        EXPECT_FALSE(panel->ListBox18->hasRenameIcon(i)) << i;
}

TEST_F(WeatherPanelTest, HeightRuleSnapsHidesTheTabsAndHoldsTheUnitPage)
{
    struct Case {
        const char* name;
        QWidget* page;
        int asked;
        int height;
        bool tabs;
        const char16_t* collapse;
    };
    // Covers both sides of each limit: 30 is lifted to 44, the tabs appear above 150 and not at
    // it, the unit page holds 400 down to 300, and 0 stays 0 instead of being lifted to 44.
    const Case cases[] = {
        {"dragged small", panel->tbWSList, 30, 44, false, u"Hide"},
        {"150", panel->tbWSList, 150, 150, false, u"Hide"},
        {"151", panel->tbWSList, 151, 151, true, u"Show less"},
        {"unit page", panel->tabWSDashboard, 400, 300, true, u"Show less"},
        {"collapsed", panel->tbWSList, 0, 0, false, u"Hide"},
    };
    for (const Case& c : cases) {
        // The page is set first because the height rule depends on it; the height asked for
        // afterwards is then judged for the right page.
        panel->TabControl14->setCurrentWidget(c.page);
        panel->setPanelHeight(c.asked);
        // Lets pending layout work run, so that the tab control's real height can be compared with
        // the panel's.
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->panelHeight(), c.height) << c.name;
        EXPECT_EQ(panel->TabControl14->height(), c.height) << c.name;
        EXPECT_EQ(panel->TabControl14->tabBar()->isVisibleTo(panel->TabControl14), c.tabs) << c.name;
        EXPECT_EQ(panel->lblResizeWSArea->text(), QString::fromUtf16(c.collapse)) << c.name;
        EXPECT_EQ(panel->Splitter7->isVisibleTo(panel.get()), c.height > 0) << c.name;
        // isVisibleTo asks about the chart relative to its own page, so the answer holds even
        // while another page is in front.
        EXPECT_EQ(panel->chrtWSRadiation24->isVisibleTo(panel->tabWSDashboard), c.height > 150) << c.name;
    }

    // A collapse ends at 0 although the heights on the way below 44 snap up.
    panel->setPanelHeight(200);
    panel->lblResizeWSAreaClick();
    settle();
    EXPECT_EQ(panel->panelHeight(), 0);
}

TEST_F(WeatherPanelTest, PageTabsGrowThePanel)
{
    // 360 is already tall enough for the daily data page, so opening that page must not start an
    // animation.
    panel->setPanelHeight(360);
    QStandardItemModel days(3, 1);
    panel->lbWSRouData->setModel(&days);
    panel->tabWSDailyDataClick();
    EXPECT_FALSE(panel->isAnimating());
    // The last of the three rows becomes the current one, which is index 2.
    EXPECT_EQ(panel->lbWSRouData->currentIndex().row(), 2);

    panel->setPanelHeight(200);
    panel->tabWSGraphsClick();
    // The mark is 1 while the animation runs and back at 0 once it has ended, so it has to be read
    // before settle().
    EXPECT_EQ(panel->animationMark, 1);
    settle();
    EXPECT_EQ(panel->panelHeight(), 500);
    EXPECT_EQ(panel->animationMark, 0);

    panel->tabWSDashboardClick();
    settle();
    // The unit page's 300 also brings a taller panel down, here from 500.
    EXPECT_EQ(panel->panelHeight(), 300);
}

TEST_F(WeatherPanelTest, ForecastFillsTheFireDangerListAndTheSprayTable)
{
    panel->setForecastArea(u"Rivierplaas Bo"_s);
    panel->chooseTab(panel->tabWSSprayConditions);
    ASSERT_TRUE(service.waitForRequests(kWeatherPanelStation, 1, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    settle();

    const standin::JournalEntry request = service.journalFor(kWeatherPanelStation).last();
    EXPECT_EQ(request.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"ws"_s,
                                                 u"action"_s, u"gebied"_s, u"id"_s}));
    // A forecast goes by area: the user name and station fields are still sent, but empty.
    EXPECT_EQ(request.value(u"username"_s), QString());
    EXPECT_EQ(request.value(u"ws"_s), QString());
    EXPECT_EQ(request.value(u"gebied"_s), u"Rivierplaas Bo"_s);
    // A forecast leaves the station charts alone; the panel opens to the disclaimer + 350.
    EXPECT_EQ(chartClears, 0);
    EXPECT_EQ(panel->panelHeight(), 418);
    EXPECT_TRUE(panel->findChildren<QProgressBar*>(u"weatherBusy"_s).isEmpty());

    // Seven days, the third without an index; 48 hours, the sixth with a picture the program does not carry.
    const QStringList days = panel->lbFireDangerIndex->rowTexts();
    // One heading and six days, as the day without an index gets no row.
    ASSERT_EQ(days.size(), 7);
    EXPECT_EQ(days[0], u"Below the South African Weather Services FDI forecast:"_s);
    // The left-out third day shifts the rows: row 1 is today, row 2 tomorrow, and row 3 is already
    // three days ahead.
    EXPECT_TRUE(days[3].startsWith(QDate::currentDate().addDays(3).toString(u"ddd d MMM"_s) + u"|"_s)) << days[3].toStdString();
    EXPECT_TRUE(days[1].section(u'|', 1).startsWith(u"FDI_"_s));

    const QStringList hours = panel->lbSprayConditions->rowTexts();
    // The title and the column headings, then 47 of the 48 hours, the one with the unknown picture
    // being left out.
    ASSERT_EQ(hours.size(), 2 + 47);
    EXPECT_EQ(hours[0], u"Spray conditions:"_s);
    EXPECT_EQ(hours[1], u"Date|Safe to spray?|Reason|Temperature|Humidity|Wind|Rain|Delta T|THI"_s);
    // Sections count from 0, so section 2 is the Reason column.
    for (const QString& row : hours.mid(2))
        EXPECT_NE(row.section(u'|', 2, 2), u"SPRAYFOGGY"_s);

    // The Delta T and THI headings open their help pages.
    QStringList help;
    QObject::connect(panel.get(), &WeatherPanel::helpRequested, [&help](const QString& k) { help << k; });
    for (const QString& keyword : {u"deltat"_s, u"thi"_s}) {
        const QRect heading = panel->lbSprayConditions->headingRect(keyword);
        ASSERT_FALSE(heading.isEmpty());
        // A release without a press is enough to open a help page. sendEvent delivers it at once,
        // so help is filled when the call returns.
        QMouseEvent click(QEvent::MouseButtonRelease, heading.center(), panel->lbSprayConditions->mapToGlobal(heading.center()),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel->lbSprayConditions, &click);
    }
    EXPECT_EQ(help, (QStringList{u"deltat"_s, u"thi"_s}));
    EXPECT_EQ(panel->lbSprayConditions->hintAt(panel->lbSprayConditions->headingRect(u"deltat"_s).center()),
              u"Click for an explanation"_s);
}

// A tab chosen by a screen reader's press or by the keys of the focused tab bar does what a click on it does: the
// forecast is asked for and the panel opens to show it; choosing the shown tab again asks again.
TEST_F(WeatherPanelTest, ATabChosenByAScreenReaderOrTheKeysDoesWhatAClickDoes)
{
    panel->setForecastArea(u"Rivierplaas Bo"_s);
    // The window has to be really shown, because the tab bar is checked with isVisible and later
    // takes key presses.
    mainWindow->resize(1300, 700);
    mainWindow->show();
    // Above 150, since the tab bar is hidden at lower heights.
    panel->setPanelHeight(200);
    QTabBar* bar = panel->TabControl14->tabBar();
    ASSERT_TRUE(bar->isVisible());
    // Counts the requests for this area alone; each match adds 1 because a true comparison
    // converts to 1.
    const auto forecasts = [this] {
        int n = 0;
        for (const standin::JournalEntry& e : service.journalFor(kWeatherPanelStation))
            n += e.value(u"gebied"_s) == u"Rivierplaas Bo"_s;
        return n;
    };

    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar);
    ASSERT_TRUE(tabs);
    QAccessibleInterface* spray = nullptr;
    for (int i = 0; i < tabs->childCount(); ++i)
        if (tabs->child(i)->text(QAccessible::Name) == u"Spray conditions"_s)
            spray = tabs->child(i);
    ASSERT_TRUE(spray && spray->actionInterface());
    spray->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(service.waitForRequests(kWeatherPanelStation, 1, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    settle();
    EXPECT_EQ(panel->TabControl14->currentWidget(), panel->tabWSSprayConditions);
    EXPECT_EQ(forecasts(), 1);
    EXPECT_EQ(panel->panelHeight(), 418);
    EXPECT_EQ(panel->lbSprayConditions->rowTexts().value(0), u"Spray conditions:"_s);

    bar->setFocus();
    // The right arrow moves to the neighbouring tab, so this relies on the fire danger page
    // standing directly after the spray page.
    QTest::keyClick(bar, Qt::Key_Right);
    ASSERT_TRUE(service.waitForRequests(kWeatherPanelStation, 2, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    settle();
    EXPECT_EQ(panel->TabControl14->currentWidget(), panel->tbWeerFDI);
    EXPECT_EQ(forecasts(), 2);
    EXPECT_EQ(panel->panelHeight(), 418);
    EXPECT_EQ(panel->lbFireDangerIndex->rowTexts().value(0), u"Below the South African Weather Services FDI forecast:"_s);

    // A click on the tab already shown runs its handler; the page changes nothing, so it runs once.
    const QPoint shown = bar->tabRect(bar->currentIndex()).center();
    QTest::mouseClick(bar, Qt::LeftButton, {}, shown);
    ASSERT_TRUE(service.waitForRequests(kWeatherPanelStation, 3, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(forecasts(), 3);
    // This click also changes the page, so the click and the page change could each ask for a
    // forecast. The count must rise from 3 to 4, not to 5.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(bar->currentIndex() - 1).center());
    ASSERT_TRUE(service.waitForRequests(kWeatherPanelStation, 4, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    settle();
    EXPECT_EQ(forecasts(), 4);
    EXPECT_EQ(panel->TabControl14->currentWidget(), panel->tabWSSprayConditions);
}

TEST_F(WeatherPanelTest, AreaWithoutHoursOrAFailedForecastShowsTheEmptyItems)
{
    panel->setForecastArea(u"Rivierplaas Onder"_s);
    panel->tbWeerFDIClick();
    ASSERT_TRUE(service.waitForRequests(kWeatherPanelStation, 1, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    // The two lists are filled independently: an area without spray hours still shows its heading
    // and six days of fire danger.
    EXPECT_EQ(panel->lbFireDangerIndex->count(), 7);
    EXPECT_EQ(panel->lbSprayConditions->rowTexts().mid(0, 1), QStringList{u"Spray conditions:"_s});
    EXPECT_EQ(panel->lbSprayConditions->rowTexts().last(), u"No spray conditions for this forecast area"_s);
    EXPECT_EQ(panel->lbSprayConditions->count(), 3);

    service.setFault(kWeatherPanelStation, {standin::Fault::Refuse});
    panel->tbWeerFDIClick();
    ASSERT_TRUE(service.waitForRequests(kWeatherPanelStation, 2, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    // The failed forecast replaces the rows of the one before it, so an old index is not left
    // standing under the area.
    EXPECT_EQ(panel->lbFireDangerIndex->rowTexts(),
              (QStringList{u"Below the South African Weather Services FDI forecast:"_s,
                           u"No FDI for this forecast area"_s}));
    EXPECT_EQ(panel->lbSprayConditions->count(), 3);
}

TEST_F(WeatherPanelTest, SprayExportWritesTheReplyUnderASafeNameOrNothingWhenThePostFails)
{
    panel->setForecastArea(u"North/West & Co"_s);
    panel->imgSprayConditionsExportClick();
    ASSERT_TRUE(service.waitForRequests(kWeatherPanelStation, 1, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    // The slash and the ampersand each become one space. The ampersand had a space on both sides,
    // hence the three spaces before "Co".
    const QString path = QDir(dir.path()).filePath(u"Reports/Spray Conditions North West   Co.csv"_s);
    EXPECT_EQ(panel->sprayExportPath(u"North/West & Co"_s), path);
    const standin::JournalEntry request = service.journalFor(kWeatherPanelStation).last();
    EXPECT_EQ(request.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"ws"_s,
                                                 u"action"_s, u"gebied"_s, u"downloadspray"_s, u"id"_s}));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray content = written.readAll();
    EXPECT_TRUE(content.startsWith("Time,Safe to spray,Reason,"));
    // One heading line and 48 hours, each ended by a carriage return and line feed.
    EXPECT_EQ(content.count("\r\n"), 49);
    written.close();
    EXPECT_EQ(opened.paths, QStringList{path});
    EXPECT_EQ(chartClears, 0);

    // An export that fails, or brings back no file, leaves the file of the last one and says so.
    int sent = 1;
    for (const standin::Fault::Kind kind : {standin::Fault::Http500, standin::Fault::Garbage, standin::Fault::Empty,
                                            standin::Fault::Truncated}) {
        service.setFault(kWeatherPanelStation, {kind});
        panel->imgSprayConditionsExportClick();
        // The journal still holds the earlier exports, so the number waited for goes up by one
        // with each kind of fault.
        ASSERT_TRUE(service.waitForRequests(kWeatherPanelStation, ++sent, 10000)) << kind;
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(test::shownMessages(), QStringList{u"Problem with connection"_s}) << kind;
        // Closed before the next kind, so that the next check finds just its own message.
        test::closeMessages();
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), content) << kind;
        written.close();
        EXPECT_EQ(opened.paths.size(), 1) << kind;
    }
}

// The saved file is opened in a spreadsheet: cells that would run there as formulas are marked, every number and
// every other byte stays as received.
TEST_F(WeatherPanelTest, TheSprayFileRunsNoCellAsAFormula)
{
    // Keeps the normal script, because the new answer takes over the whole address. Requests
    // without downloadspray are handed on to it.
    const standin::Script before = service.script(kWeatherPanelStation);
    service.answer(kWeatherPanelStation, [before](const standin::JournalEntry& r) {
        return r.value(u"downloadspray"_s).isEmpty() ? before(r)
                                                     : standin::Reply{200, test::formulaCellsFile(false), "text/csv"};
    });
    panel->setForecastArea(u"Rivierplaas"_s);
    panel->imgSprayConditionsExportClick();
    ASSERT_TRUE(service.waitForRequests(kWeatherPanelStation, 1, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    const QString path = panel->sprayExportPath(u"Rivierplaas"_s);
    EXPECT_EQ(opened.paths, QStringList{path});
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    test::expectFormulaCellsSaved(written.readAll());
}

// The disk fills while a spray file smaller than the write buffer goes out (as with 4 KB left): the file of the last
// export stays whole, the failure is said, naming the file, and nothing opens.
TEST_F(WeatherPanelTest, ASprayFileTheDiskHasNoRoomForKeepsTheLastOneSaysSoAndOpensNothing)
{
    panel->setForecastArea(u"Rivierplaas"_s);
    panel->imgSprayConditionsExportClick();
    ASSERT_TRUE(service.waitForRequests(kWeatherPanelStation, 1, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    const QString path = panel->sprayExportPath(u"Rivierplaas"_s);
    // The first export must have worked, since its file is what the failing one has to leave
    // alone.
    ASSERT_EQ(opened.paths, QStringList{path});
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray content = written.readAll();
    written.close();
    ASSERT_GT(content.size(), 1024);
    // Data that fits in the write buffer may reach the disk only when it is flushed or closed, so
    // a full disk shows up then and not at the write itself. These bounds keep the file in that
    // range.
    ASSERT_LT(content.size(), 16 * 1024);

    panel->imgSprayConditionsExportClick();
    ASSERT_TRUE(service.waitForRequests(kWeatherPanelStation, 2, 10000));
    {
        // Half the file's size, so 3000 bytes would meet a limit of 1500. It holds just for this
        // block, in which the reply is handled and the file written.
        const test::FileSizeLimit full(rlim_t(content.size() / 2));
        ASSERT_TRUE(test::finishRequests(pool));
    }
    EXPECT_EQ(test::shownMessages(),
              QStringList{u"Could not save "_s + QDir::toNativeSeparators(path) +
                          u".\nNothing was changed there: make sure the disk has room and the file is not open in "
                          u"another program, then try again."_s});
    test::closeMessages();
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a failure does not print both files in full.
    EXPECT_TRUE(written.readAll() == content);
    EXPECT_EQ(opened.paths, QStringList{path});
    // The folder must hold the export and nothing else, so a partly written helper file left
    // behind would fail here.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

} // namespace
} // namespace ovira

#include "weather_panel_test.moc"
