#include "business/accounts_list_page.h"
#include "business/business_pages.h"
#include "business/capture_stock_page.h"
#include "business/jobcard_page.h"
#include "business/order_list_page.h"
#include "business/orders_desk.h"
#include "business/quote_list_page.h"
#include "business/quotes_desk.h"
#include "core/i18n/language_dictionary.h"
#include "dashboards/birds_eye_view.h"
#include "dashboards/dashboard_pages.h"
#include "dashboards/quick_view_card.h"
#include "fieldsetup/general_page.h"
#include "fieldsetup/setup_pages.h"
#include "recommendations/recommendations_page.h"
#include "reports/report_list_page.h"
#include "reports/report_page.h"
#include "signin/farm_list.h"
#include "signin/newsletter.h"
#include "tests/app/field_setup_window.h"
#include "tests/support/gui/access_guard.h"
#include "ui/business_list.h"
#include "ui/shared_helpers.h"

#include <QAccessible>
#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace pages_keys_guard {

// The signed-in window on a 1366x768 screen of the X server, with a screen reader on the accessibility bus, the
// first farm's 60 fields loaded: each page walked by keys as a keyboard user and a screen-reader user walk it.
class PagesKeysGuardTest : public test::FieldSetupWindowTest {
public:
    using test::FieldSetupWindowTest::openColdUnits;
    using test::FieldSetupWindowTest::openGraphs;
    using test::FieldSetupWindowTest::openSetupPage;
    using test::FieldSetupWindowTest::settle;
    using test::FieldSetupWindowTest::window;

    QStringList sentPaths() const
    {
        QStringList paths;
        for (const standin::JournalEntry& entry : service.journal())
            paths << entry.path;
        return paths;
    }

    // A language a walk chose (a click on the sign-in's list of languages) stays with the program: English again.
    void TearDown() override
    {
        test::FieldSetupWindowTest::TearDown();
        languageDictionary().clear();
    }

    const standin::Farm& farm() const { return service.sampleData().farms.first(); }
    QuotesDesk* desk() const { return window->page(Tab::tabQuotes)->findChild<QuotesDesk*>(); }
    QuotesPage* quotesPage() const { return static_cast<QuotesPage*>(window->page(Tab::tabQuotes)); }
    AccountsListView* accounts() const { return window->page(Tab::tabAccountsList)->findChild<AccountsListView*>(); }
    ReportPage* reports() const { return static_cast<ReportPage*>(window->page(Tab::tabReport)); }

    // A screen reader's press on the first item of `list` a press acts on.
    bool pressFirstItem(BusinessList* list)
    {
        if (!test::processEventsUntil([list] { return list->isVisible() && list->visibleRows() > 0; }))
            return false;
        return test::pressFirstItem(list);
    }

    // The newsletter the sign-in brought up, closed as a click closes it, so it covers no page being walked.
    void closeNewsletter()
    {
        for (NewsletterPopup* newsletter : window->findChildren<NewsletterPopup*>())
            if (newsletter->isVisible())
                newsletter->btnCloseNewsletter->click();
    }

    void ready()
    {
        settle();
        closeNewsletter();
        layOutSlidesEnded();
    }

    // What the guard finds, read and walked by keys, in `root` as it stands, each finding headed by `where`.
    QStringList findingsAt(const QString& where, QWidget* root, const std::function<void()>& restore)
    {
        ready();
        test::KeyWalk walk;
        walk.restore = [&] {
            restore();
            ready();
        };
        walk.requests = [this] { return sentPaths(); };
        walk.settle = [this] { settle(); };
        // Read as it first shows, then walked.
        QStringList found = test::accessFindings(root);
        found << test::keyFindings(root->window(), walk);
        for (QString& finding : found)
            finding.prepend(where + u": "_s);
        return found;
    }
};

// One page as the user brings it up, from wherever the window stands.
struct PageStep {
    QString where;
    std::function<void(PagesKeysGuardTest&)> show;
};

struct Part {
    const char* name;
    std::vector<PageStep> pages;
};

void PrintTo(const Part& part, std::ostream* out)
{
    *out << part.name;
}

PageStep tab(const QString& where, Tab which)
{
    return {where, [which](PagesKeysGuardTest& t) { t.window->ShowTab(which); }};
}

std::vector<Part> parts()
{
    std::vector<PageStep> monitor{tab(u"Probe Monitor"_s, Tab::tabProbesMonitor)};
    const std::pair<MonitorTab, const char*> monitorTabs[] = {
        {MonitorTab::Assistant, "Assistant"},          {MonitorTab::Interactive, "Interactive search"},
        {MonitorTab::Overview, "Overview"},            {MonitorTab::MonitorProbes, "Monitor Probes"},
        {MonitorTab::FindLastReadings, "Find Last Readings"}, {MonitorTab::NeglectedFields, "Neglected fields"},
        {MonitorTab::EmailReadings, "Email readings"}, {MonitorTab::ChartRawReadings, "Chart raw readings"},
        {MonitorTab::CheckTelvanes, "Check Telvanes"}};
    for (const auto& [which, name] : monitorTabs)
        monitor.push_back({u"Probe Monitor, "_s + QLatin1StringView(name), [which](PagesKeysGuardTest& t) {
                               t.window->ShowTab(Tab::tabProbesMonitor);
                               t.window->probeMonitorPage()->showTab(which);
                           }});
    monitor.push_back(tab(u"Big screen"_s, Tab::tabBigScreen));
    monitor.push_back(tab(u"Season summary"_s, Tab::tabSeasonSummary));
    monitor.push_back({u"Birds-eye view"_s, [](PagesKeysGuardTest& t) {
                           t.window->ShowTab(Tab::tabAanbevelings);
                           t.window->recommendationsPage()->imgBirdsEyeView->click();
                           BirdsEyeView* view = t.window->birdsEyeViewPage()->view;
                           ASSERT_TRUE(test::processEventsUntil([&] { return !view->lbBirdsEye->tiles().empty(); }));
                       }});

    std::vector<PageStep> setup;
    for (const SetupPageRequest& page : setupPages())
        if (page.id != SetupPageId::NewField) {
            const SetupPageId id = page.id;
            setup.push_back({u"Field Setup, "_s + page.caption, [id](PagesKeysGuardTest& t) {
                                 t.openSetupPage(id, [] { return true; });
                             }});
        }

    // Each page of the business desk brought up from wherever the window stands, as its buttons bring it up.
    const auto desk = [](PagesKeysGuardTest& t) {
        t.window->ShowTab(Tab::tabQuotes);
        t.window->Button19->click();
    };
    const auto quotes = [desk](PagesKeysGuardTest& t) {
        desk(t);
        t.desk()->SpeedButton9->click();
    };
    const auto orders = [desk](PagesKeysGuardTest& t) {
        desk(t);
        t.desk()->speedbutton10->click();
    };
    const auto stock = [desk](PagesKeysGuardTest& t) {
        desk(t);
        t.desk()->btnCheckStock->click();
    };
    std::vector<PageStep> business{
        {u"Quotes"_s, quotes},
        {u"a quote in its editor"_s, [quotes](PagesKeysGuardTest& t) {
             quotes(t);
             t.desk()->tabQuotesList->tabcontrol15->setCurrentIndex(0);
             ASSERT_TRUE(t.pressFirstItem(t.desk()->tabQuotesList->lbExistingQuotes));
         }},
        {u"Orders"_s, orders},
        {u"an order in its editor"_s, [orders](PagesKeysGuardTest& t) {
             orders(t);
             ASSERT_TRUE(t.pressFirstItem(t.desk()->orders->tabOrderList->lbExistingOrders));
         }},
        {u"Job Cards"_s, [desk](PagesKeysGuardTest& t) {
             desk(t);
             t.desk()->btnJobCards->click();
         }},
        {u"Stock On Hand"_s, stock},
        {u"Send stock to another agent"_s, [stock](PagesKeysGuardTest& t) {
             stock(t);
             t.desk()->SpeedButton13->click();
         }},
        {u"Stock Take"_s, [stock](PagesKeysGuardTest& t) {
             stock(t);
             t.desk()->btnDoStockTake->click();
         }},
        {u"Capture new stock"_s, [](PagesKeysGuardTest& t) {
             t.window->ShowTab(Tab::tabQuotes);
             t.quotesPage()->btnCaptureNewStock->click();
         }},
        {u"Accounts List"_s, [](PagesKeysGuardTest& t) {
             t.window->ShowTab(Tab::tabAccountsList);
             t.window->btnAccounting->click();
         }}};

    return {
        {"SignInAndFarmPane",
         {{u"Farm pane"_s, [](auto& t) {
               t.window->ShowTab(Tab::tabAanbevelings);
               t.window->slideFarmPaneOpen();
           }},
          tab(u"Sign-in page"_s, Tab::tabLogin)}},
        {"RecommendationsAndGraphs",
         {tab(u"Recommendations"_s, Tab::tabAanbevelings),
          {u"Graphs"_s, [](auto& t) { t.openGraphs(t.farm().fields.first()); }}}},
        {"WeatherAndTemperatures",
         {tab(u"Weather"_s, Tab::tabWeatherstationGraph), tab(u"Soil temperatures"_s, Tab::tabSoilTemps),
          {u"Cold units"_s, [](auto& t) { t.openColdUnits(); }}}},
        {"Records",
         {tab(u"Archive and records"_s, Tab::tabLandOpstellings), tab(u"Map"_s, Tab::tabMap)}},
        {"Dashboards", monitor},
        {"FieldSetup", setup},
        {"ReportsAndSensors",
         {{u"Reports"_s, [](auto& t) { Q_EMIT t.window->recommendationsPage()->reportsRequested(); }},
          {u"Create new report"_s, [](auto& t) { t.reports()->tabREportsList->btnCreateNewReport->click(); }},
          tab(u"Sensors"_s, Tab::tabSensorList), tab(u"Flow data"_s, Tab::tabFlowData)}},
        {"BusinessDesk", business}};
}

class PagesByKeysTest : public PagesKeysGuardTest, public ::testing::WithParamInterface<Part> {};

// Each page as the user brings it up, by keys and by a screen reader: Tab and Shift+Tab walk it and leave each list
// in one step, each stop is told by the name it shows and its focus shows, a button is pressed by Space and a list's
// current item by Return and Space as its click does, each item a list shows is named and each of its button,
// link and picture cells pressed, and each chart opens its menu by keys.
TEST_P(PagesByKeysTest, EveryStopIsReachedToldShownAndPressedByKeys)
{
    ready();
    QStringList findings;
    QStringList seen;
    const std::vector<PageStep>& steps = GetParam().pages;
    for (size_t i = 0; i < steps.size(); ++i) {
        const PageStep& step = steps[i];
        step.show(*this);
        if (HasFatalFailure()) {
            findings << step.where + u": the page could not be brought up"_s;
            break;
        }
        // The window's header and side pane are walked with every page: each finding counts once, where first met.
        for (const QString& finding : findingsAt(step.where, window.get(), [this, &step] { step.show(*this); })) {
            // Known by the widget, not by the caption it shows (a language chosen on the way changes captions).
            const QString what =
                finding.section(u": "_s, 1).remove(QRegularExpression(uR"( showing "[^"]*")"_s));
            if (!seen.contains(what)) {
                seen << what;
                findings << finding;
            }
        }
    }
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// One group a suite: each runs as a test of its own, within the test run's time limit a test.
std::vector<Part> partNamed(std::string_view name)
{
    std::vector<Part> chosen;
    for (Part& part : parts())
        if (name == part.name)
            chosen.push_back(std::move(part));
    return chosen;
}

#define OVIRA_PAGES_KEYS_GROUP(group)                                                                                  \
    INSTANTIATE_TEST_SUITE_P(PagesKeysGuard##group, PagesByKeysTest, ::testing::ValuesIn(partNamed(#group)),           \
                             [](const auto& info) { return std::string(info.param.name); })

OVIRA_PAGES_KEYS_GROUP(SignInAndFarmPane);
OVIRA_PAGES_KEYS_GROUP(RecommendationsAndGraphs);
OVIRA_PAGES_KEYS_GROUP(WeatherAndTemperatures);
OVIRA_PAGES_KEYS_GROUP(Records);
OVIRA_PAGES_KEYS_GROUP(Dashboards);
OVIRA_PAGES_KEYS_GROUP(FieldSetup);
OVIRA_PAGES_KEYS_GROUP(ReportsAndSensors);
OVIRA_PAGES_KEYS_GROUP(BusinessDesk);

// Every group is in a suite of its own.
TEST(PagesKeysGuardGroups, EveryGroupIsWalked)
{
    const char* const walked[] = {"SignInAndFarmPane", "RecommendationsAndGraphs", "WeatherAndTemperatures", "Records",
                                  "Dashboards",        "FieldSetup",               "ReportsAndSensors",      "BusinessDesk"};
    std::vector<std::string> names;
    for (const Part& part : parts())
        names.emplace_back(part.name);
    EXPECT_EQ(names, std::vector<std::string>(std::begin(walked), std::end(walked)));
}

// The pop-ups the program opens over a page: the newsletter the sign-in brings up and a field's quick-view card are
// reached by Tab and closed by Escape; the Copy-field dialog is named, walked and pressed by keys as every page is.
TEST_F(PagesKeysGuardTest, EveryPopUpIsReachedWalkedAndClosedByKeys)
{
    settle();
    layOutSlidesEnded();
    QStringList findings;

    NewsletterPopup* newsletter = nullptr;
    ASSERT_TRUE(test::processEventsUntil([&] {
        for (NewsletterPopup* shown : window->findChildren<NewsletterPopup*>())
            if (shown->isVisible())
                newsletter = shown;
        return newsletter != nullptr;
    })) << "the sign-in brought up no newsletter";
    for (const QString& finding : test::accessFindings(newsletter))
        findings << u"newsletter: "_s + finding;
    findings << test::popupKeyFindings(window.get(), newsletter, u"newsletter"_s);
    closeNewsletter();
    settle();

    const standin::Field& field = farm().fields.first();
    const QList<QuickViewCard*> before = window->findChildren<QuickViewCard*>();
    Q_EMIT window->recommendationsPage()->quickViewRequested(field.groepnaam, field.plaasnaam, field.land);
    QuickViewCard* card = nullptr;
    ASSERT_TRUE(test::processEventsUntil([&] {
        for (QuickViewCard* shown : window->findChildren<QuickViewCard*>())
            if (!before.contains(shown) && shown->isVisible())
                card = shown;
        return card != nullptr && test::finishRequests(pool, 100);
    })) << "no quick-view card came";
    settle();
    QWidget* popup = card->parentWidget() ? card->parentWidget() : card;
    for (const QString& finding : test::accessFindings(popup))
        findings << u"quick-view card: "_s + finding;
    findings << test::popupKeyFindings(window.get(), popup, u"quick-view card"_s);

    ASSERT_NO_FATAL_FAILURE(openSetupPage(SetupPageId::General, [] { return true; }));
    auto* actions = setup->findChild<GeneralPageActions*>();
    ASSERT_NE(actions, nullptr);
    actions->copy(1);
    QPointer<QDialog> copy;
    ASSERT_TRUE(test::processEventsUntil([&] {
        copy = window->findChild<QDialog*>(u"copyPanel"_s);
        return copy && copy->isVisible();
    }));
    for (const QString& finding : test::accessFindings(copy))
        findings << u"Copy-field dialog: "_s + finding;
    test::KeyWalk walk;
    walk.requests = [this] { return sentPaths(); };
    for (const QString& finding : test::keyFindings(copy, walk))
        findings << u"Copy-field dialog: "_s + finding;
    if (copy)
        findings << test::popupKeyFindings(copy, copy, u"Copy-field dialog"_s);
    if (copy && copy->isVisible())
        copy->reject();
    settle();
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

} // namespace pages_keys_guard
