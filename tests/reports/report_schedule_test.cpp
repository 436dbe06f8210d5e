/*
 * Checks how a farm's report schedule moves between the service and the controls of the order
 * page. Showing the schedule loads it into the schedule list and the option tree; from then on a
 * change there posts the whole state back. The tests count those saves in the journal to tell a
 * user's change from a control filled by a load, and they read the stored schedule back where the
 * last state matters. Requests finish on the pool, so each check of a result comes after a wait.
 */
#include "reports/report_option_tree.h"
#include "reports/report_order_page.h"
#include "reports/report_page.h"
#include "reports/report_schedule.h"
#include "standin/report_scripts.h"
#include "tests/reports/reports_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;

namespace {

// Loads and saves share this path and differ in their action field, which is why saves are picked
// out of the journal by that field.
const QString kSchedule = u"/actcode/apps/reportsSchedule.php"_s;

class ReportScheduleTest : public test::ReportPageTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startPage(QSize(1200, 800)));
        order = page->TabItem5;
        order->scheduleLoadOptions.connectTimeoutMs = order->scheduleLoadOptions.responseTimeoutMs = 5000;
        order->scheduleSaver()->options.connectTimeoutMs = order->scheduleSaver()->options.responseTimeoutMs = 5000;
        schedule = order->lbReportScheduler;
        tree = order->TreeView4;
    }

    // Goes on to the order page, but leaves the schedule closed, so nothing has been loaded from
    // it yet.
    void openFarm(int index)
    {
        ReportPageTest::openFarm(index, {u"Navel 1"_s});
        page->btnCreateNewReportClick();
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // The schedule shows at once, before its reply is in. The wait then lets the load fill the
    // controls, so changes made after this call count as the user's own.
    void openSchedule()
    {
        order->btnReportSchedule->click();
        ASSERT_TRUE(order->scheduleShown());
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // Leaves out the loads, including the one that stored() makes, so a count taken here is a
    // count of saves.
    QList<standin::JournalEntry> saves() const
    {
        QList<standin::JournalEntry> list;
        for (const auto& entry : service.journalFor(kSchedule))
            if (entry.value(u"action"_s) == u"saveschedule"_s)
                list << entry;
        return list;
    }

    // What the service holds for the farm now, as a fresh load reads it.
    ScheduleReply stored(int farmIndex)
    {
        const standin::Farm& farm = service.sampleData().farms.at(farmIndex);
        // Asks the service directly and not through the page, so the answer cannot be something
        // the controls merely still hold.
        const HttpResult result = services->NetHTTPClient1().postForm(
            services->NetHTTPClient1().url(kSchedule),
            scheduleLoadFields({u"demo"_s, u"demo"_s, farm.groepnaam, farm.plaasnaam}));
        return parseScheduleReply(result.body);
    }

    ReportOrderPage* order = nullptr;
    ReportScheduleList* schedule = nullptr;
    ReportOptionTree* tree = nullptr;
};

TEST_F(ReportScheduleTest, OpeningTheScheduleLoadsItIntoTheControlsWithoutSavingItBack)
{
    openFarm(0);
    // Set apart from the loaded options, so that the check at the end shows that the load left
    // this tick alone.
    tree->tvReportETC->setCheckState(0, Qt::Unchecked);
    openSchedule();
    const auto loads = service.journalFor(kSchedule);
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads.first().fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"action"_s}));
    EXPECT_EQ(schedule->cbReportSchedulePeriod->currentText(), u"Past 2 Weeks"_s);
    EXPECT_EQ(schedule->cbReportScheduleSchedule->currentText(), u"Every Monday"_s);
    EXPECT_EQ(schedule->cbReportScheduleOutput->currentText(), u"Just save in Ovira"_s);
    EXPECT_EQ(schedule->edtReportScheduleEmail->text(), u"farm@example.com"_s);
    const ReportOptions options = tree->options();
    EXPECT_TRUE(options.topsoil); // sent as "topssoil"
    EXPECT_FALSE(options.bottomsoil);
    EXPECT_FALSE(options.depths);
    EXPECT_TRUE(options.soilTemps);
    EXPECT_EQ(options.soilBelow, u"12"_s);
    EXPECT_EQ(options.canopyAbove, u"28"_s);
    EXPECT_EQ(options.heatBase, QString());
    EXPECT_EQ(options.coldStart, QDate(2025, 5, 1));
    EXPECT_FALSE(options.etc); // a schedule holds no ETc
    // Filling the controls changes them as a user would, and those changes must not be posted
    // back.
    EXPECT_TRUE(saves().isEmpty());
}

TEST_F(ReportScheduleTest, AFarmWithoutOptionsLeavesTheTreeAsItWas)
{
    openFarm(1);
    // Gives the tree a state of its own, so a load that reset it to the defaults would show in the
    // comparison.
    tree->tvReportDepths->setCheckState(0, Qt::Unchecked);
    const ReportOptions before = tree->options();
    openSchedule();
    EXPECT_EQ(tree->options(), before);
    EXPECT_TRUE(saves().isEmpty());
}

TEST_F(ReportScheduleTest, ChangesSaveTheWholeScheduleOnlyWhileItShows)
{
    openFarm(1);
    tree->edtRepDepth1HoursBelow->setText(u"9"_s);
    // setText clears the modified flag, so the test sets it and emits the signal itself, as typing
    // and leaving the field would.
    tree->edtRepDepth1HoursBelow->setModified(true);
    Q_EMIT tree->edtRepDepth1HoursBelow->editingFinished();
    tree->tvReportEC->setCheckState(0, Qt::Unchecked);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(saves().isEmpty());

    openSchedule();
    tree->cbReportRainTotal->setChecked(true); // travels with the next save only
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(saves().isEmpty());
    // The first change that saves. It carries the whole state, including the rain total and the
    // edits made before the schedule showed: this farm has no stored options, so opening it did
    // not overwrite them.
    schedule->cbReportScheduleSchedule->setCurrentIndex(1);
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(saves().size(), 1);
    const standin::JournalEntry save = saves().first();
    // Skips the four fields that come before the action.
    EXPECT_EQ(save.fieldNames().mid(4, 8), (QStringList{u"action"_s, u"fields"_s, u"period"_s, u"schedule"_s,
                                                        u"output"_s, u"email"_s, u"startdate"_s, u"stopdate"_s}));
    EXPECT_EQ(save.value(u"schedule"_s), u"1st day of month"_s);
    EXPECT_EQ(save.value(u"raintotal"_s), u"1"_s);
    // The 9 typed while the schedule was closed sent nothing then, but it is part of this save.
    EXPECT_EQ(save.value(u"soiltempsbelow"_s), u"9"_s);
    // An option that is not ticked is left out of the form, not sent as a zero.
    EXPECT_FALSE(save.hasField(u"ec"_s));
    EXPECT_TRUE(save.hasField(u"canopyhumbelow"_s));
    EXPECT_FALSE(save.hasField(u"id"_s));
}

TEST_F(ReportScheduleTest, TheLastChangeWinsWhenAnEarlierSaveIsSlow)
{
    openFarm(1);
    openSchedule();
    // The first save is slow on the service; three changes follow while it is under way.
    schedule->edtReportScheduleEmail->setText(u"slow@example.com"_s);
    schedule->edtReportScheduleEmail->setModified(true);
    Q_EMIT schedule->edtReportScheduleEmail->editingFinished();
    // The load was the first request on this path and the slow save is the second. Without this
    // wait the changes below could come before that save had gone out.
    ASSERT_TRUE(service.waitForRequests(kSchedule, 2, 10000));
    // Index 5 is "Past 4 Months" and index 2 of the next box is "Every Monday", the values read
    // back from the service below.
    schedule->cbReportSchedulePeriod->setCurrentIndex(5);
    schedule->cbReportScheduleSchedule->setCurrentIndex(2);
    schedule->edtReportScheduleEmail->setText(u"last@example.com"_s);
    schedule->edtReportScheduleEmail->setModified(true);
    Q_EMIT schedule->edtReportScheduleEmail->editingFinished();
    ASSERT_TRUE(test::finishRequests(pool));

    const auto sent = saves();
    ASSERT_EQ(sent.size(), 2); // the waiting changes went as one save of the whole state
    EXPECT_EQ(sent.last().value(u"email"_s), u"last@example.com"_s);
    // Reading the schedule back proves the order of arrival too: had the slow save been stored
    // last, its address would be here.
    const ScheduleReply now = stored(1);
    ASSERT_TRUE(now.saved.has_value());
    EXPECT_EQ(now.saved->period, u"Past 4 Months"_s);
    EXPECT_EQ(now.saved->schedule, u"Every Monday"_s);
    EXPECT_EQ(now.saved->email, u"last@example.com"_s);
    // isVisibleTo asks whether the label would show if its parent did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(schedule->lblScheduleNotSaved->isVisibleTo(schedule));
}

TEST_F(ReportScheduleTest, AScheduleOfAFarmTheUserHasLeftIsNeverAppliedNorSavedOntoTheNewFarm)
{
    openFarm(1);
    service.setFault(kSchedule, Fault{Fault::Stall, 1, 800});
    // Clicked directly, because openSchedule would wait for the reply, and the farm has to change
    // before it comes.
    order->btnReportSchedule->click();
    // The user moves to another farm before the first farm's schedule arrives.
    services->signIn().sCurrentPlaas = service.sampleData().farms.at(0).plaasnaam;
    services->signIn().sCurrentGroep = service.sampleData().farms.at(0).groepnaam;
    // Taken while the reply is still held back, so what the late reply changes would show.
    const ReportOptions before = tree->options();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(tree->options(), before);
    // A save now would go out under the new farm's names, so there must be none at all.
    EXPECT_TRUE(saves().isEmpty());
}

TEST_F(ReportScheduleTest, ASaveThatFailsSaysSoQuietly)
{
    openFarm(1);
    openSchedule();
    service.setFault(kSchedule, Fault{Fault::Http500});
    // The failure shows only in the label beside the schedule; no message interrupts the user.
    schedule->cbReportScheduleOutput->setCurrentIndex(1);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(schedule->lblScheduleNotSaved->isVisibleTo(schedule));
    EXPECT_EQ(test::shownMessage(), nullptr);
    service.clearFaults();
    // Another index is needed, since setting the current one again signals no change. The save
    // that now succeeds takes the label away.
    schedule->cbReportScheduleOutput->setCurrentIndex(0);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_FALSE(schedule->lblScheduleNotSaved->isVisibleTo(schedule));
}

} // namespace
