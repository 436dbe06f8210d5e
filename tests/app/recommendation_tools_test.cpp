#include "core/recommendations/recommendation_tools.h"
#include "core/store/memory_db.h"
#include "recommendations/rain_detail_chart.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_pdf.h"
#include "recommendations/saved_recommendations.h"
#include "standin/recommendation_tool_scripts.h"
#include "tests/app/list_photos.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/window_mouse.h"
#include "ui/cell_rows_list.h"
#include "ui/charts/time_chart.h"
#include "ui/wait/tfrm_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// Service paths under which requests are journalled, and by which the tests set faults or replies
// of their own.
const QString kRecommendationToolsRecommendations = u"/actcode/apps/getaanbevelings.php"_s;
const QString kSaved = u"/actcode/apps/listsavedrecommendations.php"_s;
const QString kPdf = u"/actcode/apps/pdfAanbeveling.php"_s;
const QString kRain = u"/actcode/apps/getrain2.php"_s;

// Files the program hands to the desktop to open; none is opened for real.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    // Local paths in the order they were handed over. A test waits for the first entry to know
    // that a save has come to its end.
    QStringList paths;
    // Has to be invokable: QDesktopServices finds the handler's method by its name, given as
    // "open", and passes the URL.
    Q_INVOKABLE void open(const QUrl& url) { paths << url.toLocalFile(); }
};

// Shared ground of the tests. The widgets are looked up anew on each call rather than kept, so a
// chart or box that has gone is not reached through an old pointer. farm() is the first sample
// farm, which the tests take to be the one open after sign-in.
class RecommendationToolsTest : public test::SignedInWindowTest {
protected:
    RecommendationsPage* page() const { return window->recommendationsPage(); }
    AanbevelingsListView* list() const { return page()->lbAanbevelings; }
    CellRowsList* saved() const { return page()->findChild<SavedRecommendations*>()->list(); }
    RecommendationsPdf* pdf() const { return window->findChild<RecommendationsPdf*>(); }
    RainDetailCharts* details() const { return page()->findChild<RainDetailCharts*>(); }
    const standin::Farm& farm() const { return service.sampleData().farms.first(); }

    // Counts since the journal was last cleared, so a caller clears it before the action it wants
    // to measure.
    int requestsTo(const QString& path) const { return int(service.journalFor(path).size()); }
    // The requests to the rain script that ask for a cell's detail (the rain columns come from there too).
    QList<standin::JournalEntry> detailRequests() const
    {
        QList<standin::JournalEntry> found;
        for (const standin::JournalEntry& entry : service.journalFor(kRain))
            if (entry.hasField(u"dagreen"_s))
                found << entry;
        return found;
    }

    // Sends press and release straight to the widget, with the point in that widget's own
    // coordinates; nothing checks whether another widget lies over it. The release carries no held
    // button, because Qt reports the buttons as they are after the event.
    void clickAt(QWidget* widget, const QPoint& at)
    {
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    }
    void clickSavedRow(int row)
    {
        // visualRect() is in viewport coordinates, so the click must go to the viewport and not to
        // the list itself.
        clickAt(saved()->viewport(), saved()->visualRect(saved()->model()->index(row, 0)).center());
    }

    // Every row of the saved list: a line as its text, a row or heading as its cells joined by "|".
    QStringList savedRows() const
    {
        QStringList rows;
        for (int row = 0; row < saved()->rowCount(); ++row) {
            QStringList cells;
            for (const RowCell& cell : saved()->cellsOf(row))
                cells << cell.text;
            rows << (cells.isEmpty() ? saved()->textOf(row) : cells.join(u'|'));
        }
        return rows;
    }

    // The first row and rain cell that the predicate accepts.
    std::optional<std::pair<int, ListCell>> rainCell(const std::function<bool(const ListRow&, const ListCell&)>& wanted)
    {
        const AanbevelingsModel* model = list()->aanbevelings();
        // Goes from the top row down and asks the predicate just about cells with the rain action
        // and hitTest set, so the predicate need not check these itself. The cell is returned as a
        // copy, but the row number holds good only until the list is drawn again.
        for (int row = 0; row < model->rowCount(); ++row)
            for (const ListCell& cell : list()->cellsOf(row))
                if (cell.action == CellAction::Rain && cell.hitTest && wanted(model->row(row), cell))
                    return std::pair{row, cell};
        return std::nullopt;
    }
    void hover(int row, const ListCell& cell)
    {
        // Scrolling comes first: cellRect() gives the place the cell has at that moment, and a
        // point worked out earlier would miss it.
        list()->scrollTo(list()->aanbevelings()->index(row));
        const QPoint at = list()->cellRect(row, cell).center();
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(list()->viewport()->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list()->viewport(), &move);
    }
    // Every rain and flow value of the farm's rows and blocks set, so each kind of cell can be found whatever the
    // stand-in's weather of the day; drawn again in split view, which lists the blocks.
    void fillRainColumns()
    {
        MemoryDatabase& db = services->memory();
        // Neither update has a where clause, so all rows are filled. For column 3 the pass sets
        // rain1_3_value to 4.5 and rain2_3_value to 12 in the farm's rows, and rain3 to 2.5 in the
        // blocks.
        for (int column = 1; column <= 6; ++column) {
            const QString n = QString::number(column);
            // A failed ASSERT leaves this helper but not the test that called it, which is why
            // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
            ASSERT_TRUE(
                db.exec(u"update tblAanbevelings set rain1_"_s + n + u"_value = ?, rain2_"_s + n + u"_value = ?"_s,
                        {u"4.5"_s, u"12"_s}));
            ASSERT_TRUE(db.exec(u"update tblAanbSplit set rain"_s + n + u" = ?"_s, {u"2.5"_s}));
        }
        services->signIn().bSplitView = true;
        page()->LoadAanbevelingsList();
    }
    // The leave event goes to the list itself, while the moves of hover() go to its viewport.
    void leaveList()
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(list(), &leave);
    }
};

TEST_F(RecommendationToolsTest, AutoReloadRunsWhileThePageIsShownAndSwitchesItselfOffElsewhere)
{
    QAction* entry = page()->mnuAutoReloadRecommendations;
    QTimer& timer = window->tmrAutoReloadRecommendations;
    // 300000 ms is 300 s, the 5 minutes that the menu entry's text promises; the two have to be
    // changed together.
    EXPECT_EQ(timer.interval(), 300000);
    EXPECT_EQ(entry->text(), u"Auto Refresh every 5 minutes"_s);
    EXPECT_FALSE(entry->isChecked());
    EXPECT_FALSE(timer.isActive());

    // Shortened before the entry is switched on, so that ticks come within the test's time.
    timer.setInterval(100);
    service.clearJournal();
    entry->trigger();
    EXPECT_TRUE(entry->isChecked());
    // Two requests are waited for, not one: should switching on reload at once, the second still
    // proves that a tick did.
    const bool reloaded =
        test::processEventsUntil([&] { return requestsTo(kRecommendationToolsRecommendations) >= 2; });
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);

    // On another page the next tick switches it off instead of reloading.
    window->ShowTab(Tab::tabGraphs);
    ASSERT_TRUE(test::processEventsUntil([&] { return !timer.isActive(); }));
    EXPECT_FALSE(entry->isChecked());
    // A reload begun by a tick before the page changed may still be on its way. It is drained
    // before the journal is cleared, or it could be counted as a reload made from the graphs page.
    ASSERT_TRUE(test::finishRequests(pool));
    service.clearJournal();
    // The condition is never true, so events are processed for the whole 400 ms. That is time for
    // about four ticks of 100 ms, none of which may ask for the list.
    test::processEventsUntil([] { return false; }, 400);
    EXPECT_EQ(requestsTo(kRecommendationToolsRecommendations), 0);
    EXPECT_EQ(window->activeTab(), Tab::tabGraphs);

    // The entry switches it on and off again.
    entry->trigger();
    // Looked at straight after the trigger, with no events processed in between. The graphs page
    // is still shown, so a tick let through here would switch the timer off again.
    EXPECT_TRUE(timer.isActive());
    entry->trigger();
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(entry->isChecked());
}

TEST_F(RecommendationToolsTest, EveryReloadPathAsksForTheFarmAgainExceptFromTheMonthlySummary)
{
    // The monthly summary of the rain and flow page, as its screen builds it.
    // The flow page's tabs, with a daily page put before the monthly summary.
    auto* flowTabs = window->page(Tab::tabFlowData)->findChild<QTabWidget*>(u"tabFlowReports"_s);
    ASSERT_TRUE(flowTabs);
    QWidget* monthly = flowTabs->findChild<QWidget*>(u"tabMonthly"_s);
    ASSERT_TRUE(monthly);
    // Takes index 0 and moves the monthly summary one place on. The paths below therefore reach
    // the summary by its widget and the daily page by its index.
    flowTabs->insertTab(0, new QWidget, u"Daily"_s);

    // One way of getting to the recommendations, and whether it must ask the service for them
    // again. The name appears in failure messages, since the paths share one loop.
    struct Path {
        const char* name;
        std::function<void()> act;
        bool reloads;
    };
    const Path paths[] = {
        {"reload button", [this] { page()->btnLoadAanbevelings->click(); }, true},
        {"header button from the graphs",
         [this] {
             // Leaves the page first, so that the header button is pressed from another page and
             // has to bring the recommendations back as well.
             window->ShowTab(Tab::tabGraphs);
             window->btnAanbevelings->click();
         },
         true},
        {"click on the bare bar above the list",
         [this] {
             // Just left of the first button: ground of the bar, no control.
             const QPoint at = page()->btnLoadAanbevelings->mapTo(page(), QPoint(-3, 5));
             // childAt() gives the innermost widget at the point. A parent that is the page itself
             // shows that the point hit the bar and not something nested in it.
             QWidget* ground = page()->childAt(at);
             ASSERT_TRUE(ground && ground->parentWidget() == page());
             clickAt(ground, ground->mapFrom(page(), at));
         },
         true},
        {"click on the title", [this] { clickAt(page()->lblPlaasnaam, QPoint(2, 5)); }, false},
        {"birds-eye box",
         [this] {
             // Toggled rather than set to a fixed value: a check box signals only a change, so
             // setting the state it already has would start no reload.
             page()->cbFilterBirdsEye->show();
             page()->cbFilterBirdsEye->setChecked(!page()->cbFilterBirdsEye->isChecked());
         },
         true},
        {"header button on the monthly summary",
         [&] {
             // The tab is put in front before the flow page is shown, so the header button is
             // pressed with the monthly summary as the current tab.
             flowTabs->setCurrentWidget(monthly);
             window->ShowTab(Tab::tabFlowData);
             window->btnAanbevelings->click();
         },
         false},
        {"header button on the daily flow page",
         [&] {
             flowTabs->setCurrentIndex(0);
             window->ShowTab(Tab::tabFlowData);
             window->btnAanbevelings->click();
         },
         true},
    };
    for (const Path& path : paths) {
        // Drained before the journal is cleared, so a late request of the path before is not
        // counted for this one.
        ASSERT_TRUE(test::finishRequests(pool));
        service.clearJournal();
        path.act();
        ASSERT_TRUE(test::finishRequests(pool));
        // Exactly one request is wanted, not at least one. A path that reloaded both on the tab
        // change and on the button press would give 2 and fail.
        EXPECT_EQ(requestsTo(kRecommendationToolsRecommendations), path.reloads ? 1 : 0) << path.name;
        EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings) << path.name;
    }
    // A click on the list is the list's own: it reloads nothing.
    service.clearJournal();
    // Sent to the list's viewport, where a view receives its mouse events. This is the counterpart
    // of the click on the bare bar, which does reload.
    clickAt(list()->viewport(), QPoint(5, 5));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(requestsTo(kRecommendationToolsRecommendations), 0);
}

// A double-click on the farm's title steps the colour of the farm shown, and asks for no list again.
TEST_F(RecommendationToolsTest, ADoubleClickOnTheFarmsTitleStepsTheFarmsColour)
{
    // Looked at first, so that a user without the right to edit fails here and not after a
    // 10-second wait for a request.
    ASSERT_TRUE(services->signIn().bMayEditFields);
    window->showNormal();
    window->resize(1366, 768);
    QLabel* title = page()->lblPlaasnaam;
    // The click point lies 10 pixels from the left, so the title must have been laid out wider
    // than that before the point is worked out.
    ASSERT_TRUE(test::processEventsUntil([title] { return title->width() > 20; }));
    service.clearJournal();
    const QPoint at(10, title->height() / 2);
    // The order in which Qt delivers a double-click: the second press arrives as the double-click
    // event itself, and a release still follows it.
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                      QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, QPointF(at), QPointF(title->mapToGlobal(at)), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(title, &event);
    }
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/setNextColor.php"_s, 1, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    const QList<standin::JournalEntry> steps = service.journalFor(u"/actcode/apps/setNextColor.php"_s);
    // One request for the four events, so neither the single click at the start nor the last
    // release steps the colour a second time.
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].value(u"groepnaam"_s), farm().groepnaam);
    EXPECT_EQ(steps[0].value(u"plaasnaam"_s), farm().plaasnaam);
    EXPECT_EQ(requestsTo(kRecommendationToolsRecommendations), 0);
}

TEST_F(RecommendationToolsTest, SavedDatesAndASavedDayAreListedInThePlaceOfTheRecommendations)
{
    service.clearJournal();
    page()->btnAanbevelingsHistory->click();
    // Checked before the reply is waited for: the saved list takes the place of the
    // recommendations on the click itself, not when the dates arrive.
    EXPECT_TRUE(saved()->isVisible());
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(page()->lblPlaasnaam->text(),
              u"Saved Recommendations for: "_s + farm().groepnaam.toUpper() + u" - "_s + farm().plaasnaam);
    ASSERT_TRUE(test::finishRequests(pool));

    const QStringList dates = standin::savedRecommendationDates(QDate::currentDate());
    EXPECT_EQ(savedRows(), QStringList{u"Date of recommendations"_s} + dates); // the blank line is passed over
    ASSERT_EQ(requestsTo(kSaved), 1);
    const standin::JournalEntry listing = service.journalFor(kSaved).first();
    // The request for the dates has no "db" field. The one for a saved day, further down, has it,
    // and it carries the date that was clicked.
    EXPECT_EQ(listing.fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"id"_s}));
    EXPECT_EQ(listing.value(u"plaasnaam"_s), farm().plaasnaam);

    // Row 0 is the heading, so row 2 is the second date, dates.at(1).
    clickSavedRow(2);
    // Differs from the title over the dates in one letter: "recommendations" has a small r once a
    // day is chosen.
    EXPECT_EQ(page()->lblPlaasnaam->text(),
              u"Saved recommendations for: "_s + farm().groepnaam.toUpper() + u" - "_s + farm().plaasnaam);
    ASSERT_TRUE(test::finishRequests(pool));
    const standin::JournalEntry day = service.journalFor(kSaved).last();
    EXPECT_EQ(day.fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"db"_s, u"id"_s}));
    EXPECT_EQ(day.value(u"db"_s), dates.at(1));
    QStringList rows = savedRows();
    // One heading and 12 rows below it.
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows.first(),
              u"Calculated|Field name|Day 1|Day 2|Day 3|Day 4|Day 5|Day 6|Day 7|Last Reading|Def Top|Def Bot"_s);
    // Two leading columns, seven days, the last reading and the two deficits: 2 + 7 + 1 + 2 = 12,
    // as in the heading.
    EXPECT_EQ(saved()->cellsOf(1).size(), 12u);
    EXPECT_EQ(saved()->cellsOf(1).at(1).text, farm().fields.first().land);

    // The oldest day breaks off with a line of three fields: the rows before it stay, then the failure.
    page()->findChild<SavedRecommendations*>()->lbitemAanbHistory(dates.last());
    ASSERT_TRUE(test::finishRequests(pool));
    rows = savedRows();
    // The heading, the rows read before the broken line, and the failure line at the end.
    ASSERT_EQ(rows.size(), 1 + standin::kRowsBeforeBrokenLine + 1);
    EXPECT_EQ(rows.last(), u"Unable to get list of saved recommendations. Please try again later."_s);

    // The next drawing of the recommendations takes the place back.
    window->reloadRecommendations();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_FALSE(saved()->isVisible());
    EXPECT_TRUE(list()->isVisible());
}

TEST_F(RecommendationToolsTest, ASavedListThatArrivesAfterAReloadOrAnotherFarmIsDropped)
{
    const standin::Farm& other = service.sampleData().farms.at(1);
    // Two ways to overtake a saved list that is still on its way: a reload of the same farm, then
    // the opening of another. Both end in the same checks.
    for (const bool farmChange : {false, true}) {
        service.setFault(kSaved, {standin::Fault::Stall, -1, 800});
        page()->btnAanbevelingsHistory->click();
        // The request must have reached the service before the list is overtaken. Otherwise the
        // test could pass without any late reply to drop.
        ASSERT_TRUE(service.waitForRequests(kSaved, 1, 10000));
        if (farmChange)
            openFarm(other);
        else
            window->reloadRecommendations();
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_FALSE(saved()->isVisible()) << farmChange;
        EXPECT_TRUE(list()->isVisible()) << farmChange;
        // The waiting line is still there in the hidden list, which shows that the late reply was
        // not even written behind the recommendations.
        EXPECT_EQ(savedRows(), QStringList{u"Just a sec..."_s}) << farmChange;
        service.clearFaults();
        // Without this the next round's wait for one request would be met at once by the old
        // entry.
        service.clearJournal();
    }

    // Nothing overtakes the list this time, so the failure of a refused connection has to be shown
    // instead of dropped.
    service.setFault(kSaved, {standin::Fault::Refuse});
    page()->btnAanbevelingsHistory->click();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(savedRows(), QStringList{u"Unable to get list of saved recommendations. Please try again later."_s});
}

// The user's last choice wins: History pressed while the farm's recommendations are still on their way stays when they
// arrive, under its own title; the list is drawn behind it, and a reload brings it back.
TEST_F(RecommendationToolsTest, HistoryPressedWhileTheFarmLoadsStaysWhenItsRecommendationsArrive)
{
    service.setFault(kRecommendationToolsRecommendations, {standin::Fault::Stall, 1, 1500});
    int drawn = 0;
    // Context object of the connection. It is declared after the counter and so destroyed before
    // it, which ends the connection while the counter still exists.
    QObject counting;
    QObject::connect(page(), &RecommendationsPage::listDrawn, &counting, [&drawn] { ++drawn; });
    window->KryAanbevelings(farm().groepnaam, farm().plaasnaam);
    ASSERT_TRUE(service.waitForRequests(kRecommendationToolsRecommendations, 1, 10000));
    page()->btnAanbevelingsHistory->click();
    // Waits until the list has really been drawn behind the saved dates. Checking earlier would
    // prove nothing, as no reply would yet have tried to take the place back.
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn > 0; }, 20000));
    ASSERT_TRUE(test::finishRequests(pool));

    EXPECT_TRUE(saved()->isVisible());
    EXPECT_FALSE(list()->isVisible());
    EXPECT_TRUE(page()->lblPlaasnaam->text().startsWith(u"Saved Recommendations for: "_s))
        << page()->lblPlaasnaam->text().toStdString();
    EXPECT_TRUE(page()->FilterRecommendations->isHidden());
    const QStringList dates = savedRows();
    ASSERT_GT(dates.size(), 1);
    EXPECT_EQ(dates.first(), u"Date of recommendations"_s);
    // The late reply was not thrown away: its rows are in the list's model although the list is
    // hidden.
    EXPECT_GT(list()->aanbevelings()->rowCount(), 0);

    window->reloadRecommendations();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_FALSE(saved()->isVisible());
    EXPECT_TRUE(list()->isVisible());
    EXPECT_TRUE(page()->lblPlaasnaam->text().startsWith(u"Recommendations: "_s));
}

// A load that fails late, behind History, says so and leaves History its place and its title.
TEST_F(RecommendationToolsTest, HistoryPressedWhileTheFarmLoadsKeepsItsTitleWhenTheLoadFails)
{
    // A handler of its own, because the reply must be both late and a failure. An HTTP 500 that
    // came at once could arrive before History is pressed.
    service.answer(kRecommendationToolsRecommendations, [](const standin::JournalEntry&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return standin::Reply{500, "<html><body>Internal Server Error</body></html>", "text/html"};
    });
    window->KryAanbevelings(farm().groepnaam, farm().plaasnaam);
    ASSERT_TRUE(service.waitForRequests(kRecommendationToolsRecommendations, 1, 10000));
    page()->btnAanbevelingsHistory->click();
    ASSERT_TRUE(test::finishRequests(pool));
    // The failure of the load is told in a message box. Waiting for it shows that the load has
    // been dealt with before the title is checked.
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    test::closeShownMessages();

    EXPECT_TRUE(saved()->isVisible());
    EXPECT_TRUE(page()->lblPlaasnaam->text().startsWith(u"Saved Recommendations for: "_s))
        << page()->lblPlaasnaam->text().toStdString();
}

// An error page or noise with a success status is a failed list, not dates to click: a click on what shows posts
// nothing back as "db". A saved day answered so shows the failure line alone.
TEST_F(RecommendationToolsTest, ASavedListOrDayThatIsNoTextGivesTheFailureLine)
{
    const QString failure = u"Unable to get list of saved recommendations. Please try again later."_s;
    const struct {
        const char* name;
        standin::Fault fault;
    } cases[] = {{"garbage", {standin::Fault::Garbage}}, {"http500", {standin::Fault::Http500}}};
    for (const auto& c : cases) {
        service.setFault(kSaved, c.fault);
        page()->btnAanbevelingsHistory->click();
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(savedRows(), QStringList{failure}) << c.name;
        service.clearJournal();
        // The last row is here the sole one, the failure line, as the check above has shown.
        clickSavedRow(saved()->rowCount() - 1);
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(requestsTo(kSaved), 0) << c.name;

        page()->findChild<SavedRecommendations*>()->lbitemAanbHistory(
            standin::savedRecommendationDates(QDate::currentDate()).first());
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(savedRows(), QStringList{failure}) << c.name;
        service.clearFaults();
    }
}

// The photo a row's camera mark slides up lies over the whole window, but belongs to the list: a key that shows
// another page (F3, the hourly overview) takes it away.
TEST_F(RecommendationToolsTest, ARowsPhotoGoesWhenAnotherPageIsShown)
{
    // A newsletter still open could lie over the list and take the click meant for the camera
    // mark.
    if (auto* close = window->findChild<QPushButton*>(u"btnCloseNewsletter"_s); close && close->isVisible())
        close->click();
    const auto photo = test::firstCellOf(list(), CellAction::Photo);
    ASSERT_TRUE(photo);
    const auto& [row, cell] = *photo;
    // Brought into view before its rectangle is asked for, as cellRect() depends on the scroll
    // position.
    list()->scrollTo(list()->aanbevelings()->index(row));
    test::windowClick(list()->viewport(), list()->cellRect(row, cell).center());
    // A QPointer turns null when its widget is deleted, so the last check asks for the photo to be
    // gone and not merely hidden.
    const QPointer<QWidget> shown = test::photoSlidUp(window.get());
    ASSERT_TRUE(shown);

    window->activateWindow();
    // Sent to the native window, not to a widget, so the key takes the way of a real key press,
    // shortcuts included.
    QTest::keyClick(window->windowHandle(), Qt::Key_F3);
    ASSERT_TRUE(test::processEventsUntil([&] { return window->activeTab() == Tab::tabBigScreen; }));
    EXPECT_TRUE(test::processEventsUntil([&] { return shown.isNull(); }));
}

TEST_F(RecommendationToolsTest, APdfIsSavedUnderASafeNameOnlyWhenTheReplyIsOne)
{
    OpenedFiles opened;
    // From here on, file URLs go to the recorder instead of the desktop.
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    // Used as a scope guard: its deleter removes the handler and deletes nothing. Declared after
    // the recorder, it runs first on any way out, a failed ASSERT included, so no handler is left
    // pointing at a destroyed object.
    const std::unique_ptr<OpenedFiles, void (*)(OpenedFiles*)> unset(
        &opened, [](OpenedFiles*) { QDesktopServices::unsetUrlHandler(u"file"_s); });
    QTemporaryDir folder;
    // A farm whose name could climb out of the folder; the stand-in answers it like any other.
    service.answer(kPdf, [](const standin::JournalEntry&) {
        return standin::Reply{200, standin::recommendationsPdfBytes({}), "application/pdf"};
    });
    services->signIn().sCurrentPlaas = u"../Farm: A/B"_s;
    service.clearJournal();
    page()->mnuPrintCombined->trigger();
    // The file dialog appears once the reply has arrived, so it is waited for; by then the request
    // is in the journal.
    ASSERT_TRUE(test::processEventsUntil([this] { return window->findChild<QFileDialog*>() != nullptr; }));
    const standin::JournalEntry post = service.journalFor(kPdf).first();
    EXPECT_EQ(post.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"mail"_s,
                                              u"onepage"_s, u"id"_s}));
    // No address: the PDF comes back to be saved here. The e-mail box posts to the same script
    // with "mail" filled in.
    EXPECT_EQ(post.value(u"mail"_s), QString());
    EXPECT_EQ(post.value(u"onepage"_s), u"1"_s);
    EXPECT_EQ(post.value(u"username"_s), u"demo"_s);

    auto* dialog = window->findChild<QFileDialog*>();
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    // Slashes and the colon each become a space. In "../Farm: A/B" the colon's space joins the one
    // already there, which gives ".. Farm  A B" with two spaces after Farm.
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), u"Hydrovale Recommendations .. Farm  A B.pdf"_s);
    dialog->setDirectory(folder.path());
    // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
    // through the base still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
    // The file is handed over to be opened as the last step of saving, so a recorded path means
    // that there is a file to read.
    ASSERT_TRUE(test::processEventsUntil([&] { return !opened.paths.isEmpty(); }));
    ASSERT_EQ(opened.paths.size(), 1);
    // The file lies directly in the chosen folder, so the dots in the farm's name did not lead to
    // the folder above it.
    EXPECT_EQ(QFileInfo(opened.paths.first()).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    QFile file(opened.paths.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));

    // Each group on a page of its own sends "onepage" empty; a reply that is no PDF saves nothing.
    const struct {
        const char* name;
        standin::Fault fault;
    } failures[] = {{"empty", {standin::Fault::Empty}},
                    {"HTTP 500", {standin::Fault::Http500}},
                    {"refused", {standin::Fault::Refuse}}};
    for (const auto& failure : failures) {
        // The fault takes the place of the good answer set up earlier, so the same menu action now
        // gets a bad reply or none.
        service.setFault(kPdf, failure.fault);
        service.clearJournal();
        page()->mnuPrintSeperatePages->trigger();
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; })) << failure.name;
        EXPECT_EQ(test::shownMessage()->text(), u"Problem with data received, please try again."_s) << failure.name;
        // The reply is judged before the user is asked for a file name, so a bad one opens no
        // dialog.
        EXPECT_EQ(window->findChild<QFileDialog*>(), nullptr) << failure.name;
        EXPECT_EQ(service.journalFor(kPdf).first().value(u"onepage"_s), QString()) << failure.name;
        // Closed before the next round, whose wait for a message would otherwise be met by this
        // one.
        test::closeMessages();
    }
}

TEST_F(RecommendationToolsTest, TheEmailBoxSendsOnlyAnAnswerAndSaysDoneOnlyWhenTheServiceTookIt)
{
    // Written before the box is first opened, as the box proposes the stored addresses.
    services->WriteSetting(u"emailaanbevelings"_s, u"old@farm.co.za"_s);
    service.clearJournal();
    // Presses the header button and returns the box it opens. EXPECT is used because ASSERT
    // returns without a value and so cannot stand in a lambda that returns one.
    const auto openBox = [this] {
        window->btnEmailAanbevelings->click();
        QInputDialog* box = pdf()->emailBox();
        EXPECT_TRUE(box && box->isVisible());
        return box;
    };
    QInputDialog* box = openBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), u"Email Recommendations"_s);
    EXPECT_EQ(box->labelText(), u"Email addresses (seperate by comma)"_s);
    EXPECT_EQ(box->textValue(), u"old@farm.co.za"_s);
    box->reject();
    box = openBox();
    // Blanks count as no answer, just like the cancelled box before. After both, nothing has been
    // posted and the stored addresses are unchanged.
    box->setTextValue(u"   "_s);
    box->accept();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(requestsTo(kPdf), 0);
    EXPECT_EQ(services->ReadSetting(u"emailaanbevelings"_s), u"old@farm.co.za"_s);

    const struct {
        const char* name;
        standin::Fault fault;
        QString shown;
    } cases[] = {{"delivered", {}, u"Done"_s},
                 {"refused", {standin::Fault::Refuse}, u"Problem with connection"_s},
                 {"HTTP 500", {standin::Fault::Http500}, u"Problem with connection"_s},
                 {"garbage", {standin::Fault::Garbage}, u"Problem with data received, please try again."_s}};
    for (const auto& c : cases) {
        service.clearFaults();
        // The "delivered" case has a default fault of kind None, so the service is left to answer
        // normally.
        if (c.fault.kind != standin::Fault::None)
            service.setFault(kPdf, c.fault);
        service.clearJournal();
        box = openBox();
        box->setTextValue(u"a@b.co.za, c@d.co.za"_s);
        box->accept();
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; })) << c.name;
        // A refused connection and an HTTP 500 share one message. A reply that arrives but cannot
        // be understood has another, and "Done" is kept for a delivery the service confirmed.
        EXPECT_EQ(test::shownMessage()->text(), c.shown) << c.name;
        test::closeMessages();
        ASSERT_EQ(requestsTo(kPdf), 1) << c.name;
        const standin::JournalEntry post = service.journalFor(kPdf).first();
        EXPECT_EQ(post.value(u"mail"_s), u"a@b.co.za, c@d.co.za"_s);
        EXPECT_EQ(post.value(u"onepage"_s), QString());
        // The field has to be in the request though its value is empty, which the comparison with
        // an empty string does not show by itself.
        EXPECT_TRUE(post.hasField(u"onepage"_s));
        // The first case stores the new addresses. The failures after it must not put the old ones
        // back.
        EXPECT_EQ(services->ReadSetting(u"emailaanbevelings"_s), u"a@b.co.za, c@d.co.za"_s);
    }
}

TEST_F(RecommendationToolsTest, TheSplitArrowListsEveryFieldsBlocksBehindAnUpdatingWindow)
{
    // Lists the blocks in row order as "field/block" and passes over rows without a block, so an
    // empty result means that the list is not split.
    const auto blockRows = [this] {
        QStringList blocks;
        const AanbevelingsModel* model = list()->aanbevelings();
        for (int row = 0; row < model->rowCount(); ++row)
            if (const SplitBlockData* block = model->row(row).block())
                blocks << block->land + u'/' + block->subland;
        return blocks;
    };
    const auto waitWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* wait = qobject_cast<TfrmWait*>(w); wait && wait->isVisible())
                return wait;
        // The cast gives both returns the same type. A bare nullptr would have a type of its own,
        // and the lambda's return type could not be deduced.
        return static_cast<TfrmWait*>(nullptr);
    };
    ASSERT_TRUE(page()->imgSplitRecommendations->isVisible());
    // The arrow stands at 270 degrees while the blocks are folded away and at 90 while they are
    // listed.
    EXPECT_EQ(page()->splitArrowAngle(), 270);
    EXPECT_TRUE(blockRows().isEmpty());

    page()->imgSplitRecommendationsclick();
    // Checked with no events processed since the click, so the window must already be up when the
    // click returns.
    ASSERT_TRUE(waitWindow());
    EXPECT_EQ(waitWindow()->status(), u"Updating"_s);
    // Both conditions are needed: the waiting window gone, and the arrow turned as the sign that
    // the list was split.
    ASSERT_TRUE(test::processEventsUntil([&] { return !waitWindow() && page()->splitArrowAngle() == 90; }));
    EXPECT_TRUE(services->signIn().bSplitView);
    const QStringList blocks = blockRows();
    ASSERT_FALSE(blocks.isEmpty());
    // Each field's blocks follow it in the order of their names.
    for (int i = 1; i < blocks.size(); ++i) {
        // Neighbours are compared only within one field: "A/1" and "A/2" must rise, while "A/2"
        // followed by "B/1" starts a new field. The strict comparison also rules out a block
        // listed twice in a row.
        const QStringList before = blocks.at(i - 1).split(u'/'), now = blocks.at(i).split(u'/');
        if (before.first() == now.first()) {
            EXPECT_LT(before.last(), now.last()) << now.join(u'/').toStdString();
        }
    }

    page()->imgSplitRecommendationsclick();
    ASSERT_TRUE(test::processEventsUntil([&] { return !waitWindow() && page()->splitArrowAngle() == 270; }));
    EXPECT_FALSE(services->signIn().bSplitView);
    EXPECT_TRUE(blockRows().isEmpty());
}

TEST_F(RecommendationToolsTest, EachKindOfRainOrFlowValueOpensItsDetailChartAfterTheMouseRests)
{
    int drawn = 0;
    QObject::connect(details(), &RainDetailCharts::detailDrawn, [&drawn] { ++drawn; });
    // The field whose detail reply is too short to draw. The cases below keep away from it, and
    // the end of the test asks for it on purpose.
    const standin::Field* shortField = standin::fieldWithShortRainDetail(service.sampleData());
    ASSERT_TRUE(shortField);
    ASSERT_NO_FATAL_FAILURE(fillRainColumns());

    // A kind of cell to look for, and what its chart must show. The daily flag chooses which
    // reader works out the expected points.
    struct Case {
        const char* name;
        std::function<bool(const ListRow&, const ListCell&)> cell;
        QString titleStart;
        QString unit;
        bool daily;
    };
    // Builds the predicate for rainCell(). It captures by value, because the returned lambda
    // outlives the column parameter.
    const auto fieldCell = [shortField](const QString& column, int sensor) {
        return [=](const ListRow& row, const ListCell& cell) {
            return row.field() && row.field()->land != shortField->land && cell.tagText == column &&
                   cell.tagNumber == sensor;
        };
    };
    // The tag gives the column and its number the sensor: reen3 with sensor 2 is flow in m3, while
    // the rain cells with sensor 1 are in mm. reen5 and reen6 show days, the others the hours of
    // one day.
    const Case cases[] = {
        {"hourly rain", fieldCell(u"reen1"_s, 1), u"Rain on "_s, u"mm"_s, false},
        {"hourly flow", fieldCell(u"reen3"_s, 2), u"Flow on "_s, u"m3"_s, false},
        {"30 days", fieldCell(u"reen6"_s, 1), u"Rain in the last 30 days: "_s, u"mm"_s, true},
        {"season total", fieldCell(u"reen5"_s, 1), u"Rain this season: "_s, u"mm"_s, true},
        {"block", [](const ListRow& row, const ListCell& cell) { return row.block() && cell.tagText == u"reen2"_s; },
         u"Rain on "_s, u"mm"_s, false},
    };
    for (const Case& c : cases) {
        const auto found = rainCell(c.cell);
        ASSERT_TRUE(found) << c.name;
        const auto& [row, cell] = *found;
        const ListRow& listRow = list()->aanbevelings()->row(row);
        // For a block the request carries the block's own name as "land", not the name of the
        // field it belongs to.
        const QString land = listRow.block() ? listRow.block()->subland : listRow.field()->land;
        service.clearJournal();
        // Set back before the mouse moves, so that the wait below is for this case's chart and not
        // the one before.
        drawn = 0;
        hover(row, cell);
        ASSERT_TRUE(test::processEventsUntil([&] { return drawn == 1; })) << c.name;

        // One rest of the mouse asks once. detailRequests() leaves out the requests that merely
        // fill the rain columns.
        ASSERT_EQ(detailRequests().size(), 1) << c.name;
        const standin::JournalEntry request = detailRequests().first();
        EXPECT_EQ(request.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                     u"land"_s, u"dagreen"_s, u"wattersensor"_s, u"id"_s}))
            << c.name;
        EXPECT_EQ(request.value(u"land"_s), land) << c.name;
        EXPECT_EQ(request.value(u"dagreen"_s), cell.tagText) << c.name;
        EXPECT_EQ(request.value(u"wattersensor"_s), QString::number(cell.tagNumber)) << c.name;

        TimeChart* chart = details()->chart();
        ASSERT_TRUE(chart) << c.name;
        EXPECT_TRUE(chart->isVisible());
        // The chart lies over the list. If it took mouse events, the pointer could enter it and so
        // leave the list, which would close the chart again.
        EXPECT_TRUE(chart->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_TRUE(chart->title().startsWith(c.titleStart)) << c.name;
        EXPECT_TRUE(chart->title().endsWith(u": "_s + land)) << c.name;
        EXPECT_EQ(chart->yAxis->label(), c.unit) << c.name;
        ASSERT_EQ(chart->seriesCount(), 1) << c.name;
        const RainDetail expected =
            c.daily ? readDailyRainDetail(standin::rainDetailReply(service.sampleData(), farm(), request).body)
                    : readHourlyRainDetail(standin::rainDetailReply(service.sampleData(), farm(), request).body);
        EXPECT_EQ(chart->series(0)->pointCount(), int(expected.times.size())) << c.name;
        if (!c.daily) {
            // An hourly chart has a point for each of the 24 hours, on an axis that runs from 0 to
            // 24.
            EXPECT_EQ(chart->series(0)->pointCount(), 24) << c.name;
            EXPECT_EQ(chart->timeRange().lower, 0);
            EXPECT_EQ(chart->timeRange().upper, 24);
        }
        // It stands over the list, level with its bottom, and goes with the mouse.
        EXPECT_EQ(chart->x(), 280);
        // QRect's bottom() is the last row inside the rectangle, hence the 1: a chart at y 100
        // with height 200 has its bottom at 299 and ends level with a list edge at 300.
        EXPECT_EQ(chart->geometry().bottom() + 1, list()->mapTo(page(), QPoint(0, list()->height())).y());
        leaveList();
        EXPECT_EQ(details()->chart(), nullptr) << c.name;
    }

    // A reply of 25 pieces leaves the chart as it was opened, without bars.
    drawn = 0;
    // Called directly, as the cases above passed this field over. The chart still reports itself
    // drawn, so the wait ends although no bars appear.
    details()->lblshowflowdetailmousementer(farm().groepnaam, farm().plaasnaam, shortField->land, u"reen1"_s, 1);
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn == 1; }));
    EXPECT_EQ(details()->chart()->title(), u"Just a sec..."_s);
    EXPECT_EQ(details()->chart()->seriesCount(), 0);
    details()->lblshowflowdetailmousemleave();
}

TEST_F(RecommendationToolsTest, AMouseThatLeavesOrOnlySweepsOverAValueGetsNoChart)
{
    int drawn = 0;
    QObject::connect(details(), &RainDetailCharts::detailDrawn, [&drawn] { ++drawn; });
    ASSERT_NO_FATAL_FAILURE(fillRainColumns());
    // Two cells in different columns: the first for the early leave, both for the sweep.
    const auto first =
        rainCell([](const ListRow& row, const ListCell& cell) { return row.field() && cell.tagText == u"reen1"_s; });
    const auto second =
        rainCell([](const ListRow& row, const ListCell& cell) { return row.field() && cell.tagText == u"reen2"_s; });
    ASSERT_TRUE(first && second);

    // Left while the reply is on its way: the chart goes at once, and the late reply draws nothing.
    service.setFault(kRain, {standin::Fault::Stall, -1, 700, {}, 307, u"dagreen"_s, u"reen1"_s});
    service.clearJournal();
    hover(first->first, first->second);
    // The request must be on its way before the mouse leaves. Leaving earlier would test the sweep
    // further down instead.
    ASSERT_TRUE(test::processEventsUntil([this] { return !detailRequests().isEmpty(); }));
    ASSERT_TRUE(test::processEventsUntil([this] { return details()->chart() != nullptr; }));
    // The chart opens with a waiting title before its data has come, so there is something to
    // close at once.
    EXPECT_EQ(details()->chart()->title(), u"Just a sec..."_s);
    leaveList();
    EXPECT_EQ(details()->chart(), nullptr);
    // Lets the delayed reply arrive. Only then does a count of 0 show that it was ignored.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(details()->chart(), nullptr);

    // Swept over two values and off the list before the mouse rested: nothing is asked.
    service.clearJournal();
    // No events are processed between the two moves and the leave, so the delay cannot run out
    // while the mouse is still over a value.
    hover(first->first, first->second);
    hover(second->first, second->second);
    leaveList();
    // Three times the delay: a timer that the leave had failed to stop would have fired by now and
    // sent its request.
    test::processEventsUntil([] { return false; }, 3 * details()->hoverDelayMs);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(detailRequests().isEmpty());
    EXPECT_EQ(details()->chart(), nullptr);
    EXPECT_EQ(drawn, 0);
}

// The mouse rests on a field's season total until its chart shows, then clicks it: the annual rain report takes the
// window's place, and hiding the list under the mouse closes the chart on the way.
TEST_F(RecommendationToolsTest, AClickOnAValueWhoseChartShowsOpensTheAnnualReport)
{
    int drawn = 0;
    QObject::connect(details(), &RainDetailCharts::detailDrawn, [&drawn] { ++drawn; });
    ASSERT_NO_FATAL_FAILURE(fillRainColumns());
    // Needs a cell that both shows a chart on hover and opens the summary when clicked.
    const auto total = rainCell([](const ListRow& row, const ListCell& cell) {
        return row.field() && cell.opensSummary && cell.tagText == u"reen5"_s;
    });
    ASSERT_TRUE(total);
    const auto& [row, cell] = *total;
    layOutSlidesEnded();
    list()->scrollTo(list()->aanbevelings()->index(row));
    // A window too narrow for every column scrolls the list sideways to the one clicked.
    QScrollBar* sideways = list()->horizontalScrollBar();
    // Moves the bar by the part of the cell that sticks out: a right edge at 1500 in a viewport
    // 1200 wide scrolls by 300. A cell that already fits gives a negative number, which max()
    // turns into no movement.
    sideways->setValue(sideways->value() + std::max(0, list()->cellRect(row, cell).right() - list()->viewport()->width()));
    const QPoint at = list()->cellRect(row, cell).center();
    // Nothing moves under the pointer any more (the farm pane closes after the list loads).
    std::optional<QPoint> last;
    // Ends when the point lies at the same place of the window in two passes running and nothing
    // covers the viewport there. The first pass cannot succeed, as there is no earlier position
    // yet.
    ASSERT_TRUE(test::processEventsUntil([&] {
        // Delivers layout requests still waiting in the queue, so that a layout about to change is
        // seen in the position taken next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QPoint onWindow = list()->viewport()->mapTo(window.get(), at);
        const bool still = last == onWindow;
        last = onWindow;
        return still && window->childAt(onWindow) == list()->viewport();
    }));

    // The pointer comes from one pixel to the left, so the second move is a real change of
    // position and ends exactly where the click will be.
    test::windowMove(list()->viewport(), at - QPoint(1, 0));
    test::windowMove(list()->viewport(), at);
    // The chart must be fully drawn before the click, since its closing while the page changes is
    // what is tested.
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn == 1; }));
    ASSERT_TRUE(details()->chart());
    test::windowClick(list()->viewport(), at);
    ASSERT_TRUE(test::finishRequests(pool));

    EXPECT_EQ(window->activeTab(), Tab::tabFlowData);
    EXPECT_FALSE(page()->isVisible());
    EXPECT_EQ(details()->chart(), nullptr);
    // Searched by name below the page, so a chart that details() had merely forgotten, and not
    // removed, would still be found.
    EXPECT_TRUE(page()->findChildren<TimeChart*>(u"rainDetailChart"_s).isEmpty());
}

} // namespace

#include "recommendation_tools_test.moc"
