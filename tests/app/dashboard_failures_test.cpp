#include "dashboards/assistant_page.h"
#include "dashboards/big_screen.h"
#include "dashboards/birds_eye_tiles.h"
#include "dashboards/birds_eye_view.h"
#include "dashboards/dashboard_pages.h"
#include "dashboards/email_readings_page.h"
#include "dashboards/last_readings_list.h"
#include "dashboards/last_readings_page.h"
#include "dashboards/neglected_fields_page.h"
#include "dashboards/overview_page.h"
#include "dashboards/overview_tiles.h"
#include "dashboards/probe_monitor_list.h"
#include "dashboards/quick_view_card.h"
#include "dashboards/season_summary_view.h"
#include "graphs/chart_menus.h"
#include "graphs/graphs_page.h"
#include "signed_in_window.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/charts/time_chart.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>

#include <functional>

namespace ovira::test {
namespace {

using namespace Qt::StringLiterals;
using standin::Fault;

// One request of a dashboard, driven through the main window.
struct DashboardRequest {
    const char* name;
    // Both the fault and the journal count go by this path. Several rows share getstatus.php, so
    // neither may carry over from one row to the next.
    QString script;
    // Tries made when a try fails (an error status, a reply cut off); a reply that arrives whole ends them.
    int triesOnFailure;
    // What the screen says when the request failed.
    QString failure;
    // Must be repeatable: it runs once per fault, and once more beforehand in rows that have
    // `kept`.
    std::function<void()> start;
    // The text the screen shows once the reply was handled.
    std::function<QString()> shown;
    // Where the service's empty answer means "none", what the screen says then.
    QString emptyAnswer = {};
    // A count or choice the screen keeps from its last good load; a failure leaves it as it was.
    std::function<QString()> kept = {};
    // The fault meets only requests with this field and value (a script several screens share).
    QString whenField = {};
    QString whenValue = {};
};

// The texts of a list's rows, "|" between them.
QString rowTexts(int count, const std::function<QString(int)>& text)
{
    QStringList rows;
    for (int row = 0; row < count; ++row)
        rows << text(row);
    // Rows "a" and "b" give "a|b", and no rows give an empty string. A list therefore equals a
    // failure text only when that text is its single row.
    return rows.join(u'|');
}

class DashboardFailuresTest : public SignedInWindowTest {
protected:
    // The quick-view card that opened since `before` was taken.
    QuickViewCard* newCard(const QList<QuickViewCard*>& before) const
    {
        // Cards from earlier rounds may still be children of the page, so a plain findChild could
        // return an old one. Comparing pointers with the earlier list singles out the new card.
        for (QuickViewCard* card : window->recommendationsPage()->findChildren<QuickViewCard*>())
            if (!before.contains(card))
                return card;
        // Null is a valid result here: cardText turns it into words, so the comparison fails
        // readably instead of crashing.
        return nullptr;
    }
    static QString cardText(const QPointer<QuickViewCard>& card)
    {
        // The QPointer is null if no card opened and also if the card was deleted while the
        // request ran.
        if (!card)
            return u"(no card)"_s;
        // The problem label is what tells the two outcomes apart: a card without it counts as
        // drawn.
        const auto* problem = card->findChild<QLabel*>(u"lblQuickViewProblem"_s);
        return problem ? problem->text() : u"(the card was drawn)"_s;
    }
    static void closeFileDialogs()
    {
        // topLevelWidgets returns a list of its own, so rejecting a dialog inside the loop doesn't
        // disturb the iteration.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
    }
};

TEST_F(DashboardFailuresTest, EveryDashboardRequestShowsItsFailureForAnErrorPageGarbageAnEmptyOrACutOffReply)
{
    // The rows below use fields 0, 1 and 8, so the first sample farm needs at least nine fields.
    const standin::Farm& farm = service.sampleData().farms.first();
    ProbeMonitorPage* monitor = window->probeMonitorPage();
    auto* assistant = monitor->findChild<AssistantPage*>();
    auto* overview = monitor->findChild<OverviewPage*>();
    auto* probes = monitor->findChild<ProbeMonitorList*>();
    auto* neglected = monitor->findChild<NeglectedFieldsPage*>();
    LastReadingsPage* lastReadings = window->lastReadingsPage();
    EmailReadingsPage* email = window->emailReadingsPage();
    BirdsEyeView* birdsEye = window->birdsEyeViewPage()->view;
    // The callbacks use these pointers without checking them, so a page that wasn't found has to
    // stop the test here.
    ASSERT_TRUE(assistant && overview && probes && neglected && lastReadings && email && birdsEye);
    services->signIn().sCurrentLand = farm.fields[8].land;
    // The season summary is of the field whose graphs are drawn.
    ASSERT_NO_FATAL_FAILURE(openGraphs(farm.fields[8]));

    // Written by the quick-view rows' `start` and read by their `shown`, so it lives outside the
    // table, which captures it by reference.
    QPointer<QuickViewCard> card;
    // Counts on across the faults, giving "row 1" to "row 4".
    int probeRows = 0;
    // For rows whose failure appears in a message box instead of on the page itself.
    const auto message = [] { return messageText(); };
    const QString problemGettingData = u"Problem getting data, please try again"_s;
    const QString noConnection = u"Problem with connection"_s;

    // Members are filled by position, so a row with `kept` but no `emptyAnswer` needs a `{}`
    // between them. Texts are compared exactly, down to a closing full stop.
    const DashboardRequest requests[] = {
        {"quick view of a field", u"/actcode/apps/getquickview2.php"_s, 5, quickViewProblemText(),
         [&] {
             const auto before = window->recommendationsPage()->findChildren<QuickViewCard*>();
             Q_EMIT window->recommendationsPage()->quickViewRequested(farm.groepnaam, farm.plaasnaam,
                                                                     farm.fields[1].land);
             // Looked up as soon as the signal returns, before the wait for the reply, so the card
             // has to exist by then.
             card = newCard(before);
         },
         [&] { return cardText(card); }},
        {"quick view of a probe", u"/actcode/apps/getquickviewlastreadings.php"_s, 5, quickViewProblemText(),
         [&] {
             const auto before = window->recommendationsPage()->findChildren<QuickViewCard*>();
             // A row of its own each time: a second request on one row closes its pop-up.
             Q_EMIT window->recommendationsPage()->probeQuickViewRequested(
                 farm.groepnaam, farm.plaasnaam, u"row "_s + QString::number(++probeRows), u"P1"_s, QRect());
             card = newCard(before);
         },
         [&] { return cardText(card); }},
        {"Overview", u"/actcode/apps/calcOneView.php"_s, 1, problemGettingData,
         [&] { overview->tbOneViewMonitorClick(); }, [&] { return overview->list()->shownTexts().join(u'|'); }},
        {"Assistant", u"/actcode/apps/assistDisplay.php"_s, 1,
         u"Ovira had some issues loading the assistant, but will try again next time!"_s,
         [&] { assistant->tabInteligenceClick(); },
         [&] {
             return rowTexts(assistant->lbInteligence->count(),
                             [&](int row) { return assistant->lbInteligence->item(row)->text(); });
         },
         {}, [&] { return assistant->caption(); }},
        {"probe list", u"/actcode/apps/getstatus.php"_s, 5, problemGettingData,
         [&] { probes->btnRefreshProbeMonitor->click(); }, [&] { return probes->Label36->text(); }, {},
         [&] {
             // Joins the filter's entries, so a failure that empties, reorders or adds to the
             // choices is noticed.
             return rowTexts(probes->cbFilterProbeMonitor->count(),
                             [&](int row) { return probes->cbFilterProbeMonitor->itemText(row); });
         }},
        {"probe list CSV export", u"/actcode/apps/getstatus.php"_s, 5, problemGettingData,
         [&] { probes->Image8->click(); }, message},
        {"probe list map export", u"/actcode/apps/getstatus.php"_s, 5, problemGettingData,
         [&] { probes->imgProbeMonitorGoogle->click(); }, message},
        {"neglected fields", u"/actcode/apps/getstatus.php"_s, 5, problemGettingData,
         [&] { neglected->btnLoadRecentProbes->click(); },
         [&] {
             return rowTexts(neglected->lbRecentlyViewed->rowCount(), [&](int row) { return neglected->cellText(row, 0); });
         },
         u"No fields found"_s},
        {"Find Last Readings", u"/actcode/apps/getLastSent.php"_s, 5, u"Problem with data received."_s,
         [&] {
             // The number is also part of the text expected for an empty answer, so both come from
             // the same probe.
             lastReadings->Edit2->setText(farm.fields[0].probes.value(0));
             lastReadings->btnSoekLastReadingsClick();
         },
         [&] {
             return rowTexts(lastReadings->lbLastSent->rowCount(),
                             [&](int row) { return lastReadings->lbLastSent->textOf(row); });
         },
         // An empty answer found nothing; a failure says so.
         u"No records found for: "_s + farm.fields[0].probes.value(0)},
        {"battery changes", u"/actcode/apps/getVoltsChanges.php"_s, 1, noConnection,
         [&] {
             lastReadings->Edit2->setText(u"P1"_s);
             lastReadings->imgCheckVoltChangesClick();
         },
         message},
        {"e-mailed readings", u"/actcode/apps/sendreadings.php"_s, 1, noConnection,
         [&] {
             email->edtEmailProbeNommer->setText(u"AC12345"_s);
             email->btnSendEmail->click();
         },
         message},
        {"raw readings download", u"/actcode/apps/downloadprobe.php"_s, 5, noConnection,
         [&] { window->graphsPage()->downloadRawReadings(); }, message,
         u"No raw readings were received for this field."_s},
        {"birds-eye view", u"/actcode/reporting/birdseyeview2.php"_s, 5, problemGettingData,
         [&] {
             // Pressed where it stands: on the farm's recommendations.
             window->ShowTab(Tab::tabAanbevelings);
             window->recommendationsPage()->imgBirdsEyeView->click();
         },
         [&] { return birdsEye->lbBirdsEye->message(); }},
        {"season summary", u"/actcode/apps/getgrafieke.php"_s, 1, u"Problem with data received"_s,
         [&] { window->graphsPage()->menus->entry(u"mnuSummariseSeasons"_s)->trigger(); }, message},
        {"full-screen hourly overview", u"/actcode/apps/getaanbevelings.php"_s, 1,
         u"Problem with recommendations received. Please try again."_s,
         [&] { window->bigScreen()->lblBigScreenStatusClick(); }, message, {}, {}, u"showhours"_s, u"30"_s},
    };
    const struct {
        Fault::Kind kind;
        const char* name;
        bool failsTheTry; // no answer came: the request is asked again
    } faults[] = {
        {Fault::Http500, "HTTP 500 page", false},
        {Fault::Garbage, "garbage", false},
        {Fault::Empty, "empty", false},
        {Fault::Truncated, "cut off", true},
    };

    for (const DashboardRequest& request : requests) {
        SCOPED_TRACE(request.name);
        // The previous row's last fault is still set. Without this, a row on the same script would
        // have its good load below cut off.
        service.clearFaults();
        QString kept;
        if (request.kept) {
            request.start();
            ASSERT_TRUE(finishRequests(pool));
            kept = request.kept();
            // An empty value would make the later comparison pass with nothing there to lose.
            ASSERT_FALSE(kept.isEmpty());
        }
        for (const auto& fault : faults) {
            SCOPED_TRACE(fault.name);
            // Drops the good load and the previous fault's requests, so the count below covers
            // this round alone.
            service.clearJournal();
            service.setFault(request.script, {.kind = fault.kind,
                                              .whenField = request.whenField,
                                              .whenValue = request.whenValue});
            request.start();
            ASSERT_TRUE(finishRequests(pool));
            // For "neglected fields" an empty reply expects "No fields found", while garbage
            // expects the general problem text. Rows without an `emptyAnswer` treat an empty reply
            // as a failure too.
            const QString expected =
                fault.kind == Fault::Empty && !request.emptyAnswer.isEmpty() ? request.emptyAnswer : request.failure;
            const QString shown = request.shown();
            EXPECT_EQ(shown.toStdString(), expected.toStdString());
            // Open messages are searched along with the screen's own text, so an error page's
            // markup is caught in either place.
            QStringList texts = shownMessages();
            texts << shown;
            for (const QString& text : texts)
                EXPECT_FALSE(text.contains(u'<')) << "markup shown: " << qPrintable(text);
            if (request.kept) {
                // Compared with the one good load each time, so the value must survive all four
                // faults in a row.
                EXPECT_EQ(request.kept().toStdString(), kept.toStdString());
            }
            // For the probe list, a cut-off reply gives 5 requests and an HTTP 500 page gives 1;
            // for the Overview both give 1.
            EXPECT_EQ(service.journalFor(request.script).size(), fault.failsTheTry ? request.triesOnFailure : 1);
            // A box left open could be read as the next round's message.
            closeMessages();
            closeFileDialogs();
        }
    }
}

} // namespace
} // namespace ovira::test
