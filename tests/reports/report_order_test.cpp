/*
 * Drives the page that orders a report: fields are ticked, the run posts them, and the PDF that
 * comes back goes through a save dialog to disk. The fixture opens a farm with five fields and
 * moves on to the order page, so each test starts with an unticked list. Posts are counted in the
 * service's journal, since running a report twice is what several tests guard against. One test
 * runs the request object without the page to count its tries, and the last one measures whether
 * texts fit at the program's own font size.
 */
#include "reports/report_option_tree.h"
#include "reports/report_order_page.h"
#include "reports/report_page.h"
#include "reports/report_schedule.h"
#include "tests/reports/reports_fixture.h"
#include "ui/net/report_thread.h"
#include "ui/wait/tfrm_wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTreeWidget>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;

namespace {

const QString kReport2 = u"/actcode/reporting/report2.php"_s;

// Keeps the farm as the service knows it, so expected names come from the sample data and not from
// the sign-in, which one test changes while a report runs.
class ReportOrderTest : public test::ReportPageTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startPage(QSize(1200, 800)));
        farm = &service.sampleData().farms.first();
        order = page->TabItem5;
        // Short enough for the failing cases to end soon, long enough for a normal reply from the
        // local service.
        order->reportOptions.connectTimeoutMs = order->reportOptions.responseTimeoutMs = 3000;
        order->open = [this](const QString& path) { opened << path; };
        // The farm has to be opened first: its field names fill the list that the order page then
        // shows.
        openFarm(0, fields);
        page->btnCreateNewReportClick();
    }

    // Takes rows of the field list and only adds ticks; earlier ones stay. Each row has to exist,
    // as the item is used without a check.
    void tick(const QList<int>& rows)
    {
        for (int row : rows)
            order->lbReportFieldName->item(row)->setCheckState(Qt::Checked);
    }

    // Accepts a visible top-level dialog or one that is a child of the main window, and returns
    // null after the timeout. Tests that expect no dialog pass a short timeout, since they always
    // wait it out in full.
    QFileDialog* waitForDialog(int timeoutMs = 10000)
    {
        QFileDialog* dialog = nullptr;
        test::processEventsUntil(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if ((dialog = qobject_cast<QFileDialog*>(w)) && dialog->isVisible())
                        return true;
                dialog = mainWindow->findChild<QFileDialog*>();
                return dialog != nullptr;
            },
            timeoutMs);
        return dialog;
    }

    // Goes by whether a TfrmWait exists among the top-level widgets, even a hidden one, so false
    // means that it is gone and not just out of sight.
    static bool waitWindowShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmWait*>(w))
                return true;
        return false;
    }

    const standin::Farm* farm = nullptr;
    const QStringList fields{u"Navel 1"_s, u"Navel 2"_s, u"Navel 3"_s, u"Navel 4"_s, u"Navel 5"_s};
    ReportOrderPage* order = nullptr;
    QStringList opened;
};

TEST_F(ReportOrderTest, TheRunSendsTheTickedFieldsInOrderOnceAndSavesThePdfUnderTheFarmsName)
{
    ASSERT_EQ(order->lbReportFieldName->count(), 5);
    // Rows 0 and 3 are Navel 1 and Navel 4. They are sent as fieldname1 and fieldname2 with a
    // fieldcount of 2: the numbers follow the ticked fields and not the rows.
    tick({0, 3});
    order->TreeView4->edtRepHumHoursBelow->setText(u"55"_s);
    order->btnReports2->click();
    order->btnReports2->click(); // the same order while it runs makes no second report
    // The file keeps the name of the farm the report was ordered for.
    services->signIn().sCurrentPlaas = u"Another farm"_s;
    QFileDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    const auto sent = service.journalFor(kReport2);
    // Two clicks, one post. The dialog is already up, so the run is over and a second post would
    // have had time to show.
    ASSERT_EQ(sent.size(), 1);
    const standin::JournalEntry& request = sent.first();
    EXPECT_EQ(request.fieldNames().mid(0, 9),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"fieldname1"_s,
                           u"fieldname2"_s, u"fieldcount"_s, u"startdate"_s, u"stopdate"_s}));
    EXPECT_EQ(request.value(u"fieldname1"_s), u"Navel 1"_s);
    EXPECT_EQ(request.value(u"fieldname2"_s), u"Navel 4"_s);
    EXPECT_EQ(request.value(u"fieldcount"_s), u"2"_s);
    EXPECT_EQ(request.value(u"startdate"_s), reportDate(QDate::currentDate().addDays(-30)));
    EXPECT_FALSE(request.hasField(u"id"_s));
    // A saved schedule does carry this field, while the report ordered here leaves it out.
    EXPECT_FALSE(request.hasField(u"canopyhumbelow"_s));

    // The sign-in names another farm by now, so a name built when the reply came in would differ
    // from this one.
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
              reportFileName(farm->groepnaam, farm->plaasnaam) + u".pdf"_s);
    // Typed without an ending, so the .pdf expected below has to come from the page.
    const QString path = dir.filePath(u"farm report"_s);
    auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_NE(name, nullptr);
    name->setText(path);
    // QFileDialog hides accept as protected. Through QDialog it can be called, and the override
    // still runs.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(test::processEventsUntil([this] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.first().toStdString(), QString(path + u".pdf"_s).toStdString());
    QFile saved(opened.first());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("%PDF"));
    // Checked after the file was opened, when nothing is left to wait for.
    EXPECT_FALSE(waitWindowShown());
}

TEST_F(ReportOrderTest, WithoutATickedFieldOnlyTheUntranslatedMessageShows)
{
    // From 0 of 5 ticked this goes to all 5, and the inversion after it brings the list back to 0.
    order->Label74Click();
    order->Label76Click(); // invert: none ticked again
    EXPECT_TRUE(order->tickedFields().isEmpty());
    order->btnReports2->click();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::shownMessage()->text(), u"Please select at least 1 field to run a report."_s);
    // The page checks the fields before it posts, so the service never hears of the empty order.
    EXPECT_TRUE(service.journalFor(kReport2).isEmpty());
}

TEST_F(ReportOrderTest, AReplyThatIsNoPdfSavesNothingAndIsNotSentAgain)
{
    // The target of the redirect case. Its journal must stay empty, which shows that the form,
    // with its user name and password, did not follow the redirect to another port.
    standin::StandIn elsewhere;
    ASSERT_TRUE(elsewhere.start());
    // Each case breaks the reply in its own way but must end alike: one message, one post, no
    // dialog and no wait window. The name only labels a failure.
    const struct {
        const char* name;
        Fault fault;
    } cases[] = {
        {"500", {Fault::Http500}},
        {"garbage", {Fault::Garbage}},
        {"empty", {Fault::Empty}},
        {"cut off", {Fault::Truncated}},
        {"dropped after sending", {Fault::Refuse}},
        {"redirect to another port",
         {Fault::Redirect, -1, 0, elsewhere.rootUrl() + u"actcode/reporting/report2.php"_s, 302}},
    };
    // Ticked once for all the cases; a failed run leaves the ticks in place.
    tick({1});
    for (const auto& c : cases) {
        // Emptied for each case, so the count of 1 below belongs to that case alone.
        service.clearJournal();
        service.setFault(kReport2, c.fault);
        order->btnReports2->click();
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; })) << c.name;
        // Waits for the pool after the message, so that a second try still under way would be
        // counted too.
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(service.journalFor(kReport2).size(), 1) << c.name;
        EXPECT_EQ(waitForDialog(200), nullptr) << c.name;
        EXPECT_FALSE(waitWindowShown()) << c.name;
        test::closeMessages();
    }
    EXPECT_TRUE(elsewhere.journal().isEmpty());
    service.clearFaults();
    // A PDF the script stopped writing halfway, sent with a length that matches.
    const standin::Script whole = service.script(kReport2);
    // Passes the request on to a copy of the normal script and halves its body, so that status and
    // headers are those of a good reply.
    service.answer(kReport2, [whole](const standin::JournalEntry& request) {
        standin::Reply reply = whole(request);
        reply.body.truncate(reply.body.size() / 2);
        return reply;
    });
    order->btnReports2->click();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(waitForDialog(200), nullptr);
    test::closeMessages();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReportOrderTest, TheReportIsTriedAgainOnlyWhileNothingWasSent)
{
    // A port that takes no connection: nothing went out, so every try is made.
    standin::StandIn closed;
    // Started and stopped only to get an address on which nothing listens any more.
    ASSERT_TRUE(closed.start());
    const QString root = closed.rootUrl();
    closed.stop();
    auto thread = std::make_shared<TMyThreadReport>();
    thread->MyAction = u"report2.0"_s;
    thread->MyPostData = FormFields{{u"fieldname1"_s, u"A"_s}};
    thread->sServiceRoot = root;
    thread->httpOptions.connectTimeoutMs = thread->httpOptions.responseTimeoutMs = 2000;
    bool done = false;
    // A value that no reply gives. If it is still there, ReportDone was not called; an empty one
    // means it was called with nothing.
    QByteArray reply = "unset";
    // Captures locals by reference, so the test has to wait for done before they go out of scope.
    thread->ReportDone = [&](const QByteArray& body) {
        done = true;
        reply = body;
    };
    thread->Start(mainWindow.get(), pool);
    // Five tries of up to 2000 ms each come to 10 seconds, so 30 leaves room for pauses between
    // them.
    ASSERT_TRUE(test::processEventsUntil([&] { return done; }, 30000));
    EXPECT_EQ(thread->triesMade(), 5);
    EXPECT_TRUE(reply.isEmpty());
    // No HTTP answer ever came, so there is no status to report.
    EXPECT_EQ(thread->replyStatus(), 0);

    // A stalled reply: the request went out, so it is not sent a second time.
    service.setFault(kReport2, Fault{Fault::Stall, -1, 4000});
    auto sent = std::make_shared<TMyThreadReport>();
    sent->MyAction = u"report2.0"_s;
    sent->MyPostData = FormFields{{u"fieldname1"_s, u"A"_s}};
    sent->sServiceRoot = service.rootUrl();
    sent->httpOptions.connectTimeoutMs = sent->httpOptions.responseTimeoutMs = 500;
    done = false;
    sent->ReportDone = [&](const QByteArray&) { done = true; };
    sent->Start(mainWindow.get(), pool);
    ASSERT_TRUE(test::processEventsUntil([&] { return done; }, 30000));
    EXPECT_EQ(sent->triesMade(), 1);
    // The journal confirms from the service's side what triesMade says: the order arrived once.
    EXPECT_EQ(service.journalFor(kReport2).size(), 1);
    service.clearFaults();
}

TEST_F(ReportOrderTest, APeriodOfMoreThanSixMonthsTicksBothMonthlyTotalsAndAShorterOneUnticksThem)
{
    ReportOptionTree* tree = order->TreeView4;
    const QDate end = tree->dteReportEnd->date();
    // The limit lies between these two periods: 214 days tick both totals and 213 untick them
    // again. Only the start date moves, so the change of date alone drives the boxes.
    tree->dteReportStart->setDate(end.addDays(-214));
    EXPECT_TRUE(tree->cbReportFlowTotal->isChecked());
    EXPECT_TRUE(tree->cbReportRainTotal->isChecked());
    tree->dteReportStart->setDate(end.addDays(-213));
    EXPECT_FALSE(tree->cbReportFlowTotal->isChecked());
    EXPECT_FALSE(tree->cbReportRainTotal->isChecked());

    // Opening the page again brings back the last thirty days and an unticked field list.
    tick({0, 1});
    // A new list of fields replaces the old one, ticks included, and the period is reset along
    // with it.
    page->btnStartReportingClick({u"Other"_s});
    EXPECT_EQ(tree->dteReportStart->date(), reportStartFor(QDate::currentDate()));
    ASSERT_EQ(order->lbReportFieldName->count(), 1);
    EXPECT_TRUE(order->tickedFields().isEmpty());
}

// A text shows whole where its room holds it (no "..."): the room is at least the text's advance plus what goes before.
bool holds(const QFontMetrics& metrics, const QString& text, int room, int besides = 0)
{
    // An exact fit counts. A text of 70 beside a box of 16 needs 86, so a room of 86 holds it and
    // one of 85 does not.
    return metrics.horizontalAdvance(text) + besides <= room;
}

// Built in the program's own font size, in which the design widths are too small for some texts.
class ReportOrderLayoutTest : public ReportOrderTest {
    // Constructed before the SetUp of the base class builds the page, so the page is laid out in
    // this font.
    test::ProgramSizedFont font;
};

TEST_F(ReportOrderLayoutTest, FieldNamesDatesAndCaptionsShowWhole)
{
    // Longer names before a short one: no name takes the width of another.
    page->btnStartReportingClick({u"Grapefruit North 3"_s, u"Fuerte 12"_s, u"Navel 10"_s, u"C9"_s});
    page->btnCreateNewReportClick();
    QListWidget* names = order->lbReportFieldName;
    // A list lays its items out late, so their rectangles mean something only once the list shows
    // and the first one is valid.
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return names->isVisible() && names->visualItemRect(names->item(0)).isValid(); }));
    // The check box stands before the name inside the same item, so its width comes off the room
    // for the text.
    const int indicator = names->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, names);
    for (int i = 0; i < names->count(); ++i)
        EXPECT_TRUE(holds(names->fontMetrics(), names->item(i)->text(), names->visualItemRect(names->item(i)).width(),
                          indicator))
            << names->item(i)->text().toStdString();

    ReportOptionTree* tree = order->TreeView4;
    tree->dteReportStart->setDate(QDate(2026, 11, 14));
    for (QDateEdit* date : {tree->dteReportStart, tree->dteReportEnd, tree->dteRepColdunits}) {
        // The date is drawn by a line edit inside the QDateEdit, and its width already leaves out
        // the button beside it.
        auto* text = date->findChild<QLineEdit*>();
        ASSERT_TRUE(text);
        // The line edit keeps a margin of 2 on either side of its text.
        EXPECT_TRUE(holds(text->fontMetrics(), text->text(), text->width(), 4)) << text->text().toStdString();
    }
    // The long VPD caption has no controls beside it, so it may run over their column.
    QTreeWidgetItem* vpd = tree->tvRepVPD;
    // visualRect wants a model index, so the top-level item is turned into its row in column 0.
    const QModelIndex caption = tree->model()->index(tree->indexOfTopLevelItem(vpd), 0);
    EXPECT_TRUE(holds(tree->fontMetrics(), vpd->text(0), tree->visualRect(caption).width(), indicator));
    EXPECT_GE(order->btnReportSchedule->width(), order->btnReportSchedule->sizeHint().width());
    ReportScheduleList* schedule = order->lbReportScheduler;
    for (QComboBox* box : {schedule->cbReportScheduleFields, schedule->cbReportSchedulePeriod,
                           schedule->cbReportScheduleSchedule, schedule->cbReportScheduleOutput})
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->currentText().toStdString();
    // The field is empty here, so the placeholder is the text that has to fit.
    QLineEdit* email = schedule->edtReportScheduleEmail;
    EXPECT_TRUE(holds(email->fontMetrics(), email->placeholderText(), email->width(), 4));
}

} // namespace
