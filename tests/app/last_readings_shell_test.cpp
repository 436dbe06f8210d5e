#include "dashboards/dashboard_pages.h"
#include "dashboards/email_readings_page.h"
#include "dashboards/last_readings_page.h"
#include "dashboards/service_web_pages.h"
#include "graphs/graphs_page.h"
#include "recommendations/interactive_search_page.h"
#include "signed_in_window.h"
#include "standin/last_readings_scripts.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QUrlQuery>

#include <algorithm>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

using LastReadingsShellTest = test::SignedInWindowTest;
const QString kLastSent = u"/actcode/apps/getLastSent.php"_s;

// Runs each way of starting a search through the same checks: the right tabs, exactly one request
// with the number in upper case, the number in the page's box, and the matching way back. A null
// back button in the table means that neither button may show.
TEST_F(LastReadingsShellTest, everyWayInSearchesTheNumberAndOffersItsWayBack)
{
    LastReadingsPage* page = window->lastReadingsPage();
    ProbeMonitorPage* monitor = window->probeMonitorPage();
    auto* interactive = monitor->findChild<InteractiveSearchPage*>();
    ASSERT_NE(interactive, nullptr);
    const struct {
        const char* way;
        std::function<void()> start;
        QString sent;
        QPushButton* back;
    } ways[] = {
        {"header quick search",
         [this] {
             window->edtQuickFindLastReading->setText(u"ac12345"_s);
             // The search starts on the release of Return, so only that event is sent. sendEvent
             // delivers it before returning, which lets the tab checks follow at once.
             QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(window->edtQuickFindLastReading, &enter);
         },
         u"AC12345"_s, nullptr},
        {"graphs' probe menu", [this] { window->graphsPage()->showLastReadings(u"p7001"_s); }, u"P7001"_s,
         page->btnBackToGraphs},
        {"recommendations probe label",
         [this] { Q_EMIT window->recommendationsPage()->findLastReadingsRequested(u"P7002"_s); }, u"P7002"_s,
         page->btnReturnToRecommendations},
        {"interactive probe label", [interactive] { Q_EMIT interactive->findLastReadingsRequested(u"P7003"_s); },
         u"P7003"_s, page->btnReturnToRecommendations},
        {"the list's own cell", [page] { page->lbItemSearchMyTextClick(u"TL4410"_s, LastSentLink::Search); },
         u"TL4410"_s, nullptr},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Starts from another tab with both buttons hidden, so that neither the tab nor a button
        // left by the previous way can satisfy the checks.
        window->ShowTab(Tab::tabAanbevelings);
        for (QPushButton* back : {page->btnBackToGraphs, page->btnReturnToRecommendations})
            back->hide();
        // The journal grows over the whole loop, so one new request is proved by comparing with
        // the count before.
        const qsizetype before = service.journalFor(kLastSent).size();
        way.start();
        // Checked before the requests are finished: the page is shown at once and does not wait
        // for the answer.
        EXPECT_EQ(window->activeTab(), Tab::tabProbesMonitor);
        EXPECT_EQ(monitor->currentTab(), MonitorTab::FindLastReadings);
        ASSERT_TRUE(test::finishRequests(pool));
        const auto posts = service.journalFor(kLastSent);
        ASSERT_EQ(posts.size(), before + 1);
        EXPECT_EQ(posts.last().value(u"SoekNommer"_s), way.sent);
        EXPECT_EQ(page->Edit2->text(), way.sent);
        if (way.back) {
            // isVisibleTo asks whether the button would show if the page did, so the result does
            // not depend on the page being on screen.
            EXPECT_TRUE(way.back->isVisibleTo(page));
        } else {
            EXPECT_FALSE(page->btnBackToGraphs->isVisibleTo(page) ||
                         page->btnReturnToRecommendations->isVisibleTo(page));
        }
    }

    // The header's box shows what it searched, in upper case.
    EXPECT_EQ(window->edtQuickFindLastReading->text(), u"AC12345"_s);

    // A probe label without a number goes nowhere.
    window->ShowTab(Tab::tabAanbevelings);
    // A label holding only a blank counts as having no number, so the recommendations tab must
    // stay in front.
    Q_EMIT window->recommendationsPage()->findLastReadingsRequested(u" "_s);
    EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);

    // "Back to Recommendations" leads back and hides itself.
    window->ShowTab(Tab::tabProbesMonitor);
    page->btnReturnToRecommendations->click();
    EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);
    EXPECT_FALSE(page->btnReturnToRecommendations->isVisibleTo(page));
}

TEST_F(LastReadingsShellTest, quickSearchWidensWhileFocused)
{
    // 61 and 120 wide, or as wide as the prompt needs in its font where that is more.
    QLineEdit* quick = window->edtQuickFindLastReading;
    // The resting width depends on the font, so it is measured here and later serves as the exact
    // width to return to.
    const int shrunk = quick->width();
    EXPECT_GE(shrunk, 61);
    EXPECT_EQ(quick->placeholderText(), u"Last Reading"_s);
    // A widget only receives the keyboard focus while its window is active.
    window->activateWindow();
    quick->setFocus();
    // The width is polled while events run. A resting width of 61 waits for 120, but a wide font
    // resting at 130 waits for 131, since 120 would already be met without any widening.
    ASSERT_TRUE(test::processEventsUntil([quick, shrunk] { return quick->width() >= std::max(120, shrunk + 1); }, 5000));
    EXPECT_EQ(quick->placeholderText(), u"Find Last Readings"_s);
    // Focusing another box is what takes the focus away from the quick search and lets it shrink.
    window->lastReadingsPage()->Edit2->setFocus();
    ASSERT_TRUE(test::processEventsUntil([quick, shrunk] { return quick->width() == shrunk; }, 5000));
    EXPECT_EQ(quick->placeholderText(), u"Last Reading"_s);
    // Focus alone searches nothing.
    EXPECT_TRUE(service.journalFor(kLastSent).isEmpty());
}

// Follows one search through the pages it leads to. The order counts: the unit strip replaces the
// charts until the next search, and the number searched first is still the one handed to the email
// page at the end.
TEST_F(LastReadingsShellTest, unitPageAndServicePages)
{
    LastReadingsPage* page = window->lastReadingsPage();
    ProbeMonitorPage* monitor = window->probeMonitorPage();
    ServiceWebPages* web = window->serviceWebPages();
    // Nothing is made before it is asked for.
    EXPECT_EQ(web->unitBrowser(), nullptr);
    EXPECT_EQ(web->WebBrowser4(), nullptr);

    window->findLastReadings(standin::lastsent::kMixed, LastReadingsReturn::None);
    ASSERT_TRUE(test::finishRequests(pool));
    // Following the IMEI link shows the unit strip in place of the charts panel and creates the
    // browser that was null until now.
    page->lbItemSearchMyTextClick(standin::lastsent::kOddImei, LastSentLink::Imei);
    EXPECT_TRUE(monitor->WebBrowser2->isVisible());
    EXPECT_FALSE(page->Panel28->isVisible());
    ASSERT_NE(web->unitBrowser(), nullptr);
    const QUrl unit = web->unitPageUrl();
    EXPECT_EQ(unit.path(), u"/irri.php"_s);
    const QUrlQuery query(unit);
    // Full decoding turns the escaped "&" and "+" back into characters, so the value can be
    // compared with the plain IMEI.
    EXPECT_EQ(query.queryItemValue(u"imei"_s, QUrl::FullyDecoded), standin::lastsent::kOddImei);
    EXPECT_EQ(query.queryItemValue(u"filter"_s), u"true"_s);
    EXPECT_EQ(query.queryItemValue(u"ovira"_s), u"1"_s);
    // The service receives the IMEI whole: "&" and "+" do not split or turn into a blank.
    ASSERT_TRUE(test::processEventsUntil([this] { return !service.journalFor(u"/irri.php"_s).isEmpty(); }, 60000));
    const auto served = service.journalFor(u"/irri.php"_s);
    EXPECT_EQ(served.first().value(u"imei"_s), standin::lastsent::kOddImei);
    // The unit page's address must not carry the user's password.
    EXPECT_FALSE(served.first().hasField(u"password"_s));

    // The next search hides the strip and shows the charts again.
    page->btnSoekLastReadingsClick();
    // The strip goes as soon as the search starts, while the charts are only expected once the
    // answer is in.
    EXPECT_FALSE(monitor->WebBrowser2->isVisible());
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(page->Panel28->isVisible());

    // "View charts" switches to the raw-readings page and loads it; every click loads it anew.
    monitor->showTab(MonitorTab::FindLastReadings);
    page->Button18->click();
    EXPECT_EQ(monitor->currentTab(), MonitorTab::ChartRawReadings);
    const QUrl first = web->rawChartsUrl();
    EXPECT_EQ(first.path(), u"/actcode/apps/probechart.php"_s);
    EXPECT_TRUE(QUrlQuery(first).hasQueryItem(u"id"_s));
    page->Button18->click();
    EXPECT_NE(web->rawChartsUrl(), QUrl());
    // Showing this tab is enough to give its page an address; no button is involved.
    monitor->showTab(MonitorTab::CheckTelvanes);
    EXPECT_EQ(web->checkTelvanesUrl().path(), u"/actcode/apps/checktelvanes.php"_s);

    // "Send raw readings by email" carries the number over.
    monitor->showTab(MonitorTab::FindLastReadings);
    page->Button7->click();
    EXPECT_EQ(monitor->currentTab(), MonitorTab::EmailReadings);
    EXPECT_EQ(window->emailReadingsPage()->edtEmailProbeNommer->text(), standin::lastsent::kMixed);
}

} // namespace
