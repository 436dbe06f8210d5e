#include "tests/app/signed_in_window.h"

#include "app/program_font.h"
#include "core/dashboards/hourly_overview.h"
#include "dashboards/big_screen.h"
#include "dashboards/birds_eye_tiles.h"
#include "dashboards/birds_eye_view.h"
#include "dashboards/dashboard_pages.h"
#include "dashboards/season_summary_view.h"
#include "graphs/chart_menus.h"
#include "graphs/graphs_page.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/charts/time_chart.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace ovira::test {
namespace {

using namespace Qt::StringLiterals;
using standin::Fault;

const QString kWholeFarmViewsRecommendations = u"/actcode/apps/getaanbevelings.php"_s;

class WholeFarmViewsTest : public SignedInWindowTest {
protected:
    void key(int code)
    {
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
        // The window takes keys at its first stop: its focus widget, or itself.
        QWidget* focus = QApplication::focusWidget();
        QApplication::sendEvent(focus && focus->window() == window.get() ? focus : static_cast<QWidget*>(window.get()),
                                &release);
    }
    BigScreenPage* big() { return window->bigScreenPage(); }
    int hourlyRequests()
    {
        int n = 0;
        for (const auto& entry : service.journalFor(kWholeFarmViewsRecommendations))
            n += entry.hasField(u"showhours"_s) ? 1 : 0;
        return n;
    }
    bool rowsDrawn(int rows)
    {
        return processEventsUntil([&] { return big()->lbBigScreen->rowCount() == rows; }, 20000);
    }
    int fieldRows() { return int(service.sampleData().farms.first().fields.size()) + 1; }
};

TEST_F(WholeFarmViewsTest, F3DrawsTheHourlyRowsAndIgnoresADailyReplyThatArrivesMeanwhile)
{
    int listsDrawn = 0;
    QObject::connect(window->recommendationsPage(), &RecommendationsPage::listDrawn, [&] { ++listsDrawn; });
    // A daily reload, slow, is on its way when F3 opens the overview.
    service.clearJournal();
    service.setFault(kWholeFarmViewsRecommendations, {.kind = Fault::Stall, .times = 1, .delayMs = 1500});
    window->reloadRecommendations();
    ASSERT_TRUE(service.waitForRequests(kWholeFarmViewsRecommendations, 1, 5000));
    key(Qt::Key_F3);
    ASSERT_EQ(window->activeTab(), Tab::tabBigScreen);
    ASSERT_TRUE(rowsDrawn(fieldRows()));

    const auto journal = service.journalFor(kWholeFarmViewsRecommendations);
    ASSERT_EQ(journal.size(), 2);
    EXPECT_EQ(journal[1].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                    u"showhours"_s, u"id"_s, u"imperial"_s}));
    EXPECT_EQ(journal[1].value(u"showhours"_s), u"30"_s);
    const standin::Farm& farm = service.sampleData().farms.first();
    EXPECT_EQ(big()->lblBigScreenStatus->text(), u"Hourly Recommendations: "_s + farm.plaasnaam.toUpper());
    EXPECT_TRUE(big()->aniBigScreen->isHidden());
    const HourlyOverviewList* list = big()->lbBigScreen;
    EXPECT_EQ(list->cellText(0, 0), u"Field"_s);
    EXPECT_EQ(list->cellText(1, 0), farm.fields[0].land);
    EXPECT_EQ(list->overview()->headings.size(), 30);
    // The column width is the list's at the drawing: a resize changes the next drawing only.
    const int drawnWidth = list->hourWidth();
    big()->lbBigScreen->resize(800, list->height());
    EXPECT_EQ(list->hourWidth(), drawnWidth);
    big()->lbBigScreen->setRows(std::make_shared<const HourlyOverview>(*list->overview()));
    EXPECT_EQ(list->hourWidth(), 21); // (800 - 150 - 20) / 30
    EXPECT_EQ(list->cellRect(2, 3).left(), kHourlyNameWidth + 2 * 21);
    EXPECT_TRUE(list->overview()->rows[0].colour);
    EXPECT_FALSE(list->overview()->rows[2].colour); // no "kleurbo": no tint, a grey outline

    // The daily reply arrives during the overview: it draws nothing, anywhere.
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(window->activeTab(), Tab::tabBigScreen);
    EXPECT_EQ(list->rowCount(), fieldRows());
    EXPECT_EQ(listsDrawn, 0);
    EXPECT_TRUE(service.journalFor(u"/actcode/apps/getrain2.php"_s).isEmpty());
    EXPECT_TRUE(shownMessages().isEmpty());

    // Esc leaves with the timer off and the recommendations reloaded.
    big()->cbAutoRefreshBigScreen->setChecked(true);
    key(Qt::Key_Escape);
    EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);
    EXPECT_FALSE(window->tmrBigScreen.isActive());
    EXPECT_FALSE(big()->cbAutoRefreshBigScreen->isChecked());
    ASSERT_TRUE(processEventsUntil([&] { return listsDrawn > 0; }, 20000));
}

TEST_F(WholeFarmViewsTest, ATickDoesNothingWhileARefreshRunsAndFailuresGoToTheTitle)
{
    key(Qt::Key_F3);
    ASSERT_TRUE(rowsDrawn(fieldRows()));
    ASSERT_TRUE(finishRequests(pool));

    // A slow refresh: ticks every 50 ms meanwhile start nothing.
    service.setFault(
        kWholeFarmViewsRecommendations,
        {.kind = Fault::Stall, .times = 1, .delayMs = 5000, .whenField = u"showhours"_s, .whenValue = u"30"_s});
    const int before = hourlyRequests();
    window->tmrBigScreen.setInterval(50);
    big()->cbAutoRefreshBigScreen->setChecked(true);
    ASSERT_TRUE(processEventsUntil([&] { return hourlyRequests() == before + 1; }));
    // Twenty ticks and more pass while the slow reply is awaited.
    processEventsUntil([] { return false; }, 1000);
    ASSERT_TRUE(window->bigScreen()->refreshRunning());
    EXPECT_EQ(hourlyRequests(), before + 1);
    // Once it is in, the ticks refresh again.
    ASSERT_TRUE(processEventsUntil([&] { return hourlyRequests() > before + 1; }, 20000));

    // With auto refresh on, a failed refresh says so in the title and keeps the rows; no message box piles up.
    service.setFault(kWholeFarmViewsRecommendations,
                     {.kind = Fault::Garbage, .whenField = u"showhours"_s, .whenValue = u"30"_s});
    ASSERT_TRUE(processEventsUntil(
        [&] { return big()->lblBigScreenStatus->text().contains(u"Problem with recommendations received"_s); }));
    big()->cbAutoRefreshBigScreen->setChecked(false);
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(big()->lbBigScreen->rowCount(), fieldRows());
    EXPECT_TRUE(shownMessages().isEmpty());

    // A refresh that a tick started keeps to the title when auto refresh is switched off before its reply.
    window->tmrBigScreen.setInterval(3600000);
    big()->cbAutoRefreshBigScreen->setChecked(true);
    big()->lblBigScreenStatus->clear();
    window->bigScreen()->tmrBigScreenTimer();
    big()->cbAutoRefreshBigScreen->setChecked(false);
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(big()->lblBigScreenStatus->text().contains(u"Problem with recommendations received"_s));
    EXPECT_TRUE(shownMessages().isEmpty());

    // Without it the failure is a message, and the rows still stay.
    big()->lblBigScreenStatus->clear();
    window->bigScreen()->lblBigScreenStatusClick();
    ASSERT_TRUE(processEventsUntil([] { return !shownMessages().isEmpty(); }));
    EXPECT_EQ(messageText(), u"Problem with recommendations received. Please try again."_s);
    closeMessages();
    EXPECT_EQ(big()->lbBigScreen->rowCount(), fieldRows());
}

TEST_F(WholeFarmViewsTest, SeasonalReflectionOverlaysTheSeasonsOfTheField)
{
    const standin::Farm& farm = service.sampleData().farms.first();
    ASSERT_NO_FATAL_FAILURE(openGraphs(farm.fields[8]));
    service.clearJournal();
    QAction* entry = window->graphsPage()->menus->entry(u"mnuSummariseSeasons"_s);
    ASSERT_TRUE(entry);
    entry->trigger();
    EXPECT_EQ(window->activeTab(), Tab::tabSeasonSummary);
    SeasonSummaryView* summary = window->seasonSummaryPage()->summary;
    EXPECT_EQ(summary->lblSeasonSummaryField->text(), farm.fields[8].land);
    ASSERT_TRUE(processEventsUntil([&] { return summary->chrtSeasonTop->seriesCount() > 0; }, 20000));
    ASSERT_TRUE(finishRequests(pool));
    // In the program's own font (12 points) the start date is shown whole.
    summary->setFont(programFont());
    QApplication::processEvents();
    EXPECT_GE(summary->dteSeasonStartDate->width(), summary->dteSeasonStartDate->sizeHint().width());

    const auto journal = service.journalFor(u"/actcode/apps/getgrafieke.php"_s);
    ASSERT_EQ(journal.size(), 1);
    const QDate start = QDate::currentDate().addMonths(-48);
    EXPECT_EQ(journal[0].value(u"summary"_s), u"1"_s);
    EXPECT_EQ(journal[0].value(u"field"_s), farm.fields[8].land);
    EXPECT_EQ(journal[0].value(u"load"_s), QString::number(start.daysTo(QDate::currentDate())) + u"days"_s);

    // Four whole seasons and the day that starts the fifth, titled by the years they start in, on both charts.
    ASSERT_EQ(summary->chrtSeasonTop->seriesCount(), 5);
    ASSERT_EQ(summary->chrtSeasonBottom->seriesCount(), 5);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(summary->chrtSeasonTop->series(n)->title(), QString::number(start.addMonths(12 * n).year()));
        EXPECT_EQ(summary->chrtSeasonBottom->series(n)->title(), summary->chrtSeasonTop->series(n)->title());
        // The stand-in's 14-month gap leaves every season some records; the last is today's alone.
        EXPECT_GT(summary->chrtSeasonTop->series(n)->pointCount(), 0) << n;
        EXPECT_EQ(summary->chrtSeasonBottom->series(n)->pointCount(), summary->chrtSeasonTop->series(n)->pointCount());
    }
    EXPECT_EQ(summary->chrtSeasonTop->series(4)->pointCount(), 1);
    EXPECT_TRUE(summary->RadioButton9->isChecked());
    EXPECT_TRUE(summary->chrtSeasonTop->valueInverted(AxisSide::Left));

    // "Day" narrows both charts to a day around the middle; they stay in step.
    summary->RadioButton1->click();
    ASSERT_TRUE(processEventsUntil([&] { return summary->chrtSeasonTop->timeRange().size() < 1.01; }));
    EXPECT_NEAR(summary->chrtSeasonBottom->timeRange().center(), summary->chrtSeasonTop->timeRange().center(), 1e-6);

    // A second "Apply Options" clears the series in its drawing step and draws once.
    summary->btnApplySeasonOptions->click();
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(summary->chrtSeasonTop->seriesCount(), 5);
}

// The seasons of the field summarised before never stand under the next field's name: not while its summary is on
// its way, nor after it failed.
TEST_F(WholeFarmViewsTest, ASeasonSummaryShowsNothingOfTheFieldBefore)
{
    const standin::Farm& farm = service.sampleData().farms.first();
    SeasonSummaryView* summary = window->seasonSummaryPage()->summary;
    auto summarise = [&](const standin::Field& field) {
        ASSERT_NO_FATAL_FAILURE(openGraphs(field));
        window->graphsPage()->menus->entry(u"mnuSummariseSeasons"_s)->trigger();
    };
    ASSERT_NO_FATAL_FAILURE(summarise(farm.fields[8]));
    ASSERT_TRUE(processEventsUntil([&] { return summary->chrtSeasonTop->seriesCount() > 0; }, 20000));
    ASSERT_TRUE(finishRequests(pool));

    const standin::Field& next = farm.fields[9];
    for (Fault::Kind kind : {Fault::Stall, Fault::Garbage}) {
        SCOPED_TRACE(int(kind));
        ASSERT_NO_FATAL_FAILURE(openGraphs(next));
        service.setFault(u"/actcode/apps/getgrafieke.php"_s,
                         {.kind = kind, .delayMs = 1500, .whenField = u"field"_s, .whenValue = next.land});
        window->graphsPage()->menus->entry(u"mnuSummariseSeasons"_s)->trigger();
        EXPECT_EQ(summary->lblSeasonSummaryField->text(), next.land);
        EXPECT_EQ(summary->chrtSeasonTop->seriesCount(), 0);
        EXPECT_EQ(summary->chrtSeasonBottom->seriesCount(), 0);
        ASSERT_TRUE(finishRequests(pool));
        if (kind == Fault::Garbage) {
            ASSERT_TRUE(processEventsUntil([] { return !shownMessages().isEmpty(); }));
            EXPECT_EQ(messageText(), u"Problem with data received"_s);
            closeMessages();
            EXPECT_EQ(summary->chrtSeasonTop->seriesCount(), 0);
        }
        service.clearFaults();
    }
}

TEST_F(WholeFarmViewsTest, BirdsEyeRecommendationsTicksTheFilterAndLoadsOnce)
{
    window->recommendationsPage()->imgBirdsEyeView->click();
    EXPECT_EQ(window->activeTab(), Tab::tabBirdsEyeView);
    BirdsEyeView* view = window->birdsEyeViewPage()->view;
    ASSERT_TRUE(processEventsUntil([&] { return !view->lbBirdsEye->tiles().empty(); }, 20000));
    ASSERT_TRUE(finishRequests(pool));
    service.clearJournal();
    view->btnBirdEyeToRecommendations->click();
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);
    EXPECT_TRUE(window->recommendationsPage()->cbFilterBirdsEye->isChecked());
    const auto journal = service.journalFor(kWholeFarmViewsRecommendations);
    ASSERT_EQ(journal.size(), 1);
    EXPECT_EQ(journal[0].value(u"birdseye"_s), u"1"_s);
}

TEST_F(WholeFarmViewsTest, ATilesFlagAndViewedDotAreSavedAsTheFieldsMarks)
{
    window->recommendationsPage()->imgBirdsEyeView->click();
    BirdsEyeView* view = window->birdsEyeViewPage()->view;
    ASSERT_TRUE(processEventsUntil([&] { return !view->lbBirdsEye->tiles().empty(); }, 20000));
    ASSERT_TRUE(finishRequests(pool));
    BirdsEyeTile* tile = view->lbBirdsEye->tiles().front();
    const QString land = tile->field().name;
    const QString before = tile->comment();
    service.clearJournal();

    Q_EMIT tile->flagClicked();
    const QString flagged = before.isEmpty() ? u"check"_s : QString();
    EXPECT_EQ(tile->comment(), flagged) << "the tile shows the new flag at once";
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/setValue.php"_s, 1, 10000));
    const standin::JournalEntry post = service.journalFor(u"/actcode/apps/setValue.php"_s).first();
    const standin::Farm& farm = service.sampleData().farms.first();
    EXPECT_EQ(post.value(u"groepnaam"_s), farm.groepnaam);
    EXPECT_EQ(post.value(u"plaasnaam"_s), farm.plaasnaam);
    EXPECT_EQ(post.value(u"land"_s), land);
    EXPECT_EQ(post.value(u"veld"_s), u"comment"_s);
    EXPECT_EQ(post.value(u"waarde"_s), flagged);

    Q_EMIT tile->dotClicked();
    EXPECT_EQ(tile->smiley(), u"blue"_s);
    ASSERT_TRUE(processEventsUntil([&] {
        for (const auto& entry : service.journalFor(u"/actcode/reporting/birdseyeview2.php"_s))
            if (entry.value(u"updateviewed"_s) == u"1"_s && entry.value(u"land"_s) == land)
                return true;
        return false;
    }, 10000));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(shownMessages().isEmpty()) << qPrintable(messageText());
}

class BirdsEyeBeforeAFarmTest : public WholeFarmViewsTest {
protected:
    bool opensFirstFarm() const override { return false; }
};

// The birds-eye view is of one farm: it is offered on that farm's recommendations, with its hint, and nowhere before a
// farm is open or once a sign-in failed; whatever reaches the view without a farm asks the service nothing.
TEST_F(BirdsEyeBeforeAFarmTest, TheBirdsEyeViewIsOfferedOnlyOnAnOpenFarmsRecommendations)
{
    const QString script = u"/actcode/reporting/birdseyeview2.php"_s;
    const auto offered = [this] {
        QStringList where;
        for (const QPushButton* button : window->findChildren<QPushButton*>())
            if (button->isVisible() && button->text() == u"Birds Eye View"_s)
                where << button->objectName();
        return where;
    };
    for (const Tab tab : {Tab::tabHome, Tab::tabProbesMonitor, Tab::tabAanbevelings}) {
        window->ShowTab(tab);
        EXPECT_EQ(offered(), QStringList{}) << "page " << static_cast<int>(tab);
    }
    service.clearJournal();
    window->birdsEyeViewPage()->view->imgBirdsEyeViewClick();
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(service.journalFor(script).isEmpty());
    EXPECT_NE(window->activeTab(), Tab::tabBirdsEyeView);

    const standin::Farm& farm = firstFarm();
    ASSERT_NO_FATAL_FAILURE(openFarm(farm));
    RecommendationsPage* page = window->recommendationsPage();
    EXPECT_EQ(offered(), QStringList{u"imgBirdsEyeView"_s});
    EXPECT_EQ(page->imgBirdsEyeView->toolTip(), u"Get a bird's eye view over all fields!"_s);
    page->imgBirdsEyeView->click();
    EXPECT_EQ(window->activeTab(), Tab::tabBirdsEyeView);
    ASSERT_TRUE(finishRequests(pool));
    const QList<standin::JournalEntry> posted = service.journalFor(script);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].value(u"groepnaam"_s), farm.groepnaam);
    EXPECT_EQ(posted[0].value(u"plaasnaam"_s), farm.plaasnaam);
    EXPECT_EQ(offered(), QStringList{});

    // A sign-in that fails leaves no farm open, and nothing to offer the view of.
    window->loginPage()->edtUsername->setText(u"refused"_s);
    window->loginPage()->edtPassword->setText(u"refused"_s);
    window->loginPage()->btnSave->click();
    ASSERT_TRUE(processEventsUntil([] { return !shownMessages().isEmpty(); }));
    closeMessages();
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(page->imgBirdsEyeView->isHidden());
    EXPECT_EQ(offered(), QStringList{});
}

} // namespace
} // namespace ovira::test
