/*
 * Checks the rain report, shown as a table and a chart, and the flow meter report, saved as a
 * file. Most rain tests hand a JSON reply straight to showRainReport and read back the list rows,
 * their cells and the plot; one sends real requests to see that a late reply does not replace a
 * newer one. The flow meter tests compare the saved file with the service's own answer and go
 * through replies that must leave nothing saved. In both fixtures openFile only notes the path in
 * opened, which tells a waiting test that the file is written.
 */
#include "core/net/requests.h"
#include "core/recommendations/recommendation_forms.h"
#include "records/flow_meter_report.h"
#include "records/rain_report_view.h"
#include "tests/records/records_fixture.h"
#include "ui/charts/qcustomplot_include.h"
#include "ui/net/post_once.h"

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kRain = u"/actcode/apps/getrain2.php"_s;
const QString kFlow = u"/actcode/apps/getFlowMeter.php"_s;

// Jul is complete, Aug lacks its second value and the first value of Sep is no number, so one
// reply covers a short row and an unreadable cell in the table, the chart and the export.
const QByteArray kTwoColumns = R"({"sukses":"1","options":{"title":"Rain at the dam","unit":"mm/month"},)"
                               R"("header":{"2024":"","2025":""},"land":"L",)"
                               R"("Jul":{"a":"12","b":"3.5"},"Aug":{"a":"4"},"Sep":{"a":"x","b":"7"}})";

class RainReportTest : public test::RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        view = new RainReportView(*services, mainWindow.get());
        view->resize(1000, 600);
        view->show();
        view->openFile = [this](const QString& path) { opened << path; };
    }
    // Gives the values only; the month is the text of the list item itself and is read with
    // items().
    QStringList cells(int row) const
    {
        QStringList out;
        QWidget* widget = view->lbFlowMeterData->itemWidget(view->lbFlowMeterData->item(row));
        for (QLabel* cell : widget->findChildren<QLabel*>(u"cell"_s))
            out << cell->text();
        return out;
    }
    int cellX(int row, int cell) const
    {
        QWidget* widget = view->lbFlowMeterData->itemWidget(view->lbFlowMeterData->item(row));
        return widget->findChildren<QLabel*>(u"cell"_s)[cell]->x();
    }
    QStringList items() const
    {
        QStringList out;
        for (int i = 0; i < view->lbFlowMeterData->count(); ++i)
            out << view->lbFlowMeterData->item(i)->text();
        return out;
    }
    // Gives an empty string when the chart has no such element, so the comparison fails instead of
    // the test crashing.
    QString chartText(const char* name) const
    {
        auto* element = view->chart()->findChild<QCPTextElement*>(QString::fromLatin1(name));
        return element ? element->text() : QString();
    }

    RainReportView* view = nullptr;
};

TEST_F(RainReportTest, TableAndChartFromTheReply)
{
    view->showRainReport(kTwoColumns);
    // The header takes row 0, which makes Aug row 2 in the checks below.
    EXPECT_EQ(items(), (QStringList{u"Month"_s, u"Jul"_s, u"Aug"_s, u"Sep"_s}));
    EXPECT_EQ(cells(0), (QStringList{u"2024"_s, u"2025"_s}));
    EXPECT_EQ(cells(2), QStringList{u"4"_s});
    // A short row spreads its own cells: its first stands further right than the header's.
    EXPECT_GT(cellX(2, 0), cellX(0, 0));

    QCustomPlot* chart = view->chart();
    ASSERT_TRUE(chart);
    // One set of bars for each column of the header, named after it.
    ASSERT_EQ(chart->plottableCount(), 2);
    EXPECT_EQ(chart->plottable(0)->name(), u"2024"_s);
    EXPECT_TRUE(chart->legend->visible());
    EXPECT_EQ(chartText("title"), u"Rain at the dam"_s);
    EXPECT_EQ(chartText("subtitle"), u"mm/month"_s);
    // "x" leaves its bar out and the drawing goes on; the short row has no second bar.
    auto* first = qobject_cast<QCPBars*>(chart->plottable(0));
    auto* second = qobject_cast<QCPBars*>(chart->plottable(1));
    // The first column keeps Jul 12 and Aug 4 and loses Sep's "x"; the second has Jul 3.5 and Sep
    // 7. Both end up with two bars for different reasons.
    EXPECT_EQ(first->data()->size(), 2);
    EXPECT_EQ(second->data()->size(), 2);
    // Index 1 is Sep, not Aug: the missing month leaves no empty bar behind.
    EXPECT_EQ(second->data()->at(1)->value, 7);
}

TEST_F(RainReportTest, TheLegendStandsAboveThePlotClearOfTheTallestMonths)
{
    // The middle months are the wettest, where a legend at the top of the plot would stand.
    view->showRainReport(R"({"sukses":"1","header":{"2024":"","2025":"","2026":""},)"
                         R"("Oct":{"a":"5","b":"6","c":"4"},"Nov":{"a":"80","b":"95","c":"90"},)"
                         R"("Dec":{"a":"99","b":"97","c":"98"},"Jan":{"a":"90","b":"96","c":"99"},)"
                         R"("Feb":{"a":"3","b":"2","c":"4"}})");
    mainWindow->resize(1000, 600);
    mainWindow->show();
    QCustomPlot* chart = view->chart();
    ASSERT_TRUE(chart);
    ASSERT_TRUE(test::processEventsUntil([chart] { return chart->isVisible() && chart->width() > 300; }));
    // The plot places its elements while it draws, so the rectangles below are valid only after a
    // replot at the final size.
    chart->replot();
    ASSERT_TRUE(chart->legend->visible());
    const QRect legend = chart->legend->outerRect();
    EXPECT_FALSE(legend.intersects(chart->axisRect()->rect()));
    EXPECT_TRUE(chart->rect().contains(legend));
    const auto* subtitle = chart->findChild<QCPTextElement*>(u"subtitle"_s);
    ASSERT_TRUE(subtitle);
    // Together with the check against the axis rectangle this puts the legend between the subtitle
    // and the plot; touching the subtitle is allowed.
    EXPECT_GE(legend.top(), subtitle->outerRect().bottom());
}

TEST_F(RainReportTest, OneColumnDefaultsAndNoData)
{
    // Set before the report is shown, because this reply has no options and the subtitle falls
    // back to the user's unit.
    services->signIn().sLengthUnit = u"in"_s;
    view->showRainReport(R"({"sukses":"1","header":{"2025":""},"Jul":{"a":"1"}})");
    // With a single column there is nothing to tell apart, so the legend stays hidden.
    EXPECT_FALSE(view->chart()->legend->visible());
    EXPECT_EQ(chartText("title"), u"Annual Summary"_s);
    EXPECT_EQ(chartText("subtitle"), u"in"_s);

    const struct {
        QByteArray body;
        QString shown;
    } cases[] = {{R"({"sukses":"0"})", u"No rain data could be found"_s},
                 {"<html>error</html>", u"Problem with data received. Please try again."_s},
                 {{}, u"Problem with data received. Please try again."_s}};
    for (const auto& c : cases) {
        view->showRainReport(c.body);
        EXPECT_EQ(items(), QStringList{c.shown});
        // The first case follows a report that was drawn, so this also shows that the old chart is
        // dropped and not left beside the message.
        EXPECT_EQ(view->chart(), nullptr);
    }
    // The one-column report shown earlier must not be exported once a reply without data has taken
    // its place.
    view->imgExportFlowReportYearlyClick();
    EXPECT_EQ(test::messageText(), u"Nothing to export"_s);
}

TEST_F(RainReportTest, TheExportKeepsItsSeparatorLine)
{
    // Sets the field name for the file's "Field:" line; the "L" in the reply's own land does not
    // appear there. The reply is then handed over directly.
    view->ShowMonthlyFlowSummary(farm->groepnaam, farm->plaasnaam, u"North: =1"_s, 1);
    view->showRainReport(kTwoColumns);
    view->imgExportFlowReportYearlyClick();
    const QString written = saveAs(u"rain"_s);
    // In the file each value is followed by a semicolon, so Aug ends after "4;" without an empty
    // second cell, and "x" is written as it came although the chart leaves it out.
    ASSERT_TRUE(test::processEventsUntil([&] { return !opened.isEmpty(); }));
    // The separator line opens the file: behind a byte-order mark a spreadsheet shows it as data.
    EXPECT_EQ(contents(written + u".csv"_s), "sep=;\r\n"
                                             "Field: North: =1\r\n"
                                             "\r\n"
                                             "Month;2024;2025;\r\n"
                                             "Jul;12;3.5;\r\n"
                                             "Aug;4;\r\n"
                                             "Sep;x;7;\r\n");
}

TEST_F(RainReportTest, ReportsFromTheServiceTheNewestWins)
{
    services->WriteSetting(u"username"_s, u"demo"_s);
    // Connects the view to the service: the question becomes a form, the request runs on the pool,
    // and the reply goes back through done.
    view->startRainReport = [this](const RainReportAsk& ask, QObject* receiver,
                                   std::function<void(const QByteArray&)> done) {
        RainRequest request;
        request.bKryReport = true;
        request.sUser = ask.user;
        request.sPW = ask.password;
        request.sGroep = ask.groep;
        request.sPlaas = ask.plaas;
        request.sWatterLand = ask.land;
        request.swattersensor = ask.gauge;
        // Only the body is passed on, so it is left to showRainReport to tell a report from
        // anything else.
        postOnce(services->NetHTTPClient1(), pool, receiver, kRain, rainForm(request, 1),
                 [done](const HttpResult& result) { done(result.body); });
    };
    int pageShown = 0;
    QObject::connect(view, &RainReportView::pageRequested, [&] { ++pageShown; });
    service.setFault(kRain, {standin::Fault::Stall, 1, 1500});
    view->ShowMonthlyFlowSummary(farm->groepnaam, farm->plaasnaam, farm->fields[0].land, 1);
    // The stalled request must be at the service before the second is started; this fixes which of
    // the two is the older.
    ASSERT_TRUE(waitFor(kRain, 1));
    view->ShowMonthlyFlowSummary(farm->groepnaam, farm->plaasnaam, farm->fields[1].land, 1);
    // Waits for both requests, so the late reply has had its chance to overwrite the newer report
    // before anything is checked.
    ASSERT_TRUE(test::finishRequests(pool));
    // Each call asks for its page to be shown, whether or not its reply is used later.
    EXPECT_EQ(pageShown, 2);
    EXPECT_EQ(last(kRain).value(u"getyearlyreport"_s), u"1"_s);
    EXPECT_EQ(view->tabFlowReports->tabText(0), u"Monthly Summary - "_s + farm->fields[1].land);
    EXPECT_EQ(view->report().columns.size(), 1);
    // The header row and twelve months.
    EXPECT_EQ(items().size(), 13);

    view->ShowMonthlyFlowSummary(farm->groepnaam, farm->plaasnaam, farm->fields[2].land, 1);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(view->report().columns.size(), 2);
    EXPECT_EQ(view->chart()->plottableCount(), 2);

    // The same field as in the first call, but with 2 as the last argument there is no data, and
    // the message replaces the table of the call before.
    view->ShowMonthlyFlowSummary(farm->groepnaam, farm->plaasnaam, farm->fields[0].land, 2);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(items(), QStringList{u"No rain data could be found"_s});
}

class FlowMeterReportTest : public test::RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        report = new FlowMeterReport(*services, mainWindow.get());
        report->openFile = [this](const QString& path) { opened << path; };
        // Keeps each call in order, so a test can see that the legend is hidden and then shown
        // again.
        report->setLegendVisible = [this](bool visible) { legend << visible; };
    }
    FlowMeterReport* report = nullptr;
    QList<bool> legend;
};

TEST_F(FlowMeterReportTest, TheReportIsSavedAsReceived)
{
    report->mnuFlowMeterReportClick();
    saveAs(u"flow.txt"_s);
    ASSERT_TRUE(test::processEventsUntil([&] { return !opened.isEmpty(); }));
    const standin::JournalEntry asked = last(kFlow);
    EXPECT_EQ(asked.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                               u"field"_s, u"report"_s, u"id"_s}));
    // Sends the same fields once more without the report, to get the bytes the service gives for
    // this very question.
    FormFields again;
    for (const auto& [name, value] : asked.fields)
        again.add(name, value);
    const HttpResult direct = services->NetHTTPClient1().postForm(services->NetHTTPClient1().url(kFlow), again);
    // contents() gives an empty array for a file it cannot open, so with an empty answer the
    // comparison below could pass without a saved file.
    ASSERT_FALSE(direct.body.isEmpty());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(contents(opened.first()), direct.body);
    EXPECT_EQ(legend, (QList<bool>{false, true}));
}

TEST_F(FlowMeterReportTest, NothingIsSavedForAnEmptyReportOrAfterFailedTries)
{
    // The third field has no flow meter report in the sample data, so an untroubled request brings
    // an empty reply.
    services->signIn().sCurrentLand = farm->fields[2].land;
    report->mnuFlowMeterReportClick();
    ASSERT_TRUE(test::processEventsUntil([this] { return !report->running(); }));
    EXPECT_EQ(test::messageText(), u"The service sent no report; nothing was saved"_s);
    test::closeMessages();

    // An error page, a reply that is no text or one cut short is never offered for saving.
    services->signIn().sCurrentLand = farm->fields[0].land;
    // An error status and a reply cut short count as a failed connection. Garbage and an empty
    // body arrive whole but hold no report, which gives the other message.
    const struct {
        standin::Fault::Kind kind;
        const char* message;
    } replies[] = {{standin::Fault::Http500, "Problem with connection"},
                   {standin::Fault::Truncated, "Problem with connection"},
                   {standin::Fault::Garbage, "The service sent no report; nothing was saved"},
                   {standin::Fault::Empty, "The service sent no report; nothing was saved"}};
    for (const auto& reply : replies) {
        // Given without a count, so that the fault also meets the repeated tries of the same
        // report.
        service.setFault(kFlow, {reply.kind});
        report->mnuFlowMeterReportClick();
        // A longer limit than usual, since a failing report is asked for several times before it
        // gives up.
        ASSERT_TRUE(test::processEventsUntil([this] { return !report->running(); }, 30000)) << reply.kind;
        EXPECT_EQ(test::messageText(), QString::fromLatin1(reply.message)) << reply.kind;
        EXPECT_EQ(mainWindow->findChild<QFileDialog*>(), nullptr) << reply.kind;
        test::closeMessages();
    }
    // The earlier rounds left their requests in the journal; without this the count of five below
    // would include them.
    service.clearJournal();

    service.setFault(kFlow, {standin::Fault::Refuse});
    report->mnuFlowMeterReportClick();
    ASSERT_TRUE(test::processEventsUntil([this] { return !report->running(); }, 30000));
    EXPECT_EQ(test::messageText(), u"Problem with connection"_s);
    // One click makes five tries in all before the message appears.
    EXPECT_EQ(service.journalFor(kFlow).size(), 5);
    EXPECT_TRUE(opened.isEmpty());
    // The list has grown with each round, so only its last two entries belong to this one: the
    // legend comes back after a failure too.
    EXPECT_EQ(legend.mid(legend.size() - 2), (QList<bool>{false, true}));
}

} // namespace
} // namespace ovira
