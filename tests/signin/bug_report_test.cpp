/*
 * Checks the feedback page from typing a draft to returning to the tab it was opened from. A
 * submit goes through a question box, one post and then one of two ends: a thank-you caption that
 * counts down and returns, or an error message that keeps the draft for another try. The draft and
 * the e-mail address live in the settings, so they are compared there as well as in the edits. The
 * tests share one page, opened from the graphs tab in SetUp, and record each return request in a
 * list.
 */
#include "signin/bug_report_page.h"
#include "standin/bug_report_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/services_fixture.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

const QString kScript = u"/actcode/app/bugreport.php"_s;
const QString kProblem =
    u"Problem with submitting your feedback. Please check your internet connection and try again."_s;
const QString kSubmitCaption = u"Click here to submit this feedback to Hydrovale"_s;

class BugReportTest : public test::ServicesTest {
protected:
    // The connection is made before the page is first opened, so no return request can be missed.
    // Opening it from tabGraphs fixes where the tests expect it to return unless they open it from
    // another tab.
    void SetUp() override
    {
        startServices();
        ASSERT_FALSE(HasFatalFailure());
        services->signIn().sCurrentUser = u"demo"_s;
        page = new BugReportPage(mainWindow.get());
        page->setServices(services.get());
        mainWindow->show();
        QObject::connect(page, &BugReportPage::returnRequested, [this](Tab tab) { returnedTo.append(tab); });
        page->btnReportBugClick(Tab::tabGraphs);
    }

    void TearDown() override { closeMessages(); }

    // Looks through all descendants of the main window, so a box is found only if it was parented
    // there. An empty name matches any visible box; hidden ones are skipped because they may
    // linger after being closed.
    QMessageBox* shownBox(const QString& name = {}) const
    {
        for (QMessageBox* box : mainWindow->findChildren<QMessageBox*>())
            if (box->isVisible() && (name.isEmpty() || box->objectName() == name))
                return box;
        return nullptr;
    }
    // The texts of the messages on screen, which are then closed.
    QStringList closeMessages()
    {
        QStringList texts;
        // Closing a box hides it, so each pass finds another one until none is visible.
        while (QMessageBox* box = shownBox()) {
            texts.append(box->text());
            box->done(QMessageBox::Ok);
        }
        return texts;
    }

    // Submit, then answer the question.
    void submit(QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        // The click returns while the question is still open, which is why the box can be looked
        // up and answered from here. If it is missing, the assertion leaves only this helper.
        page->btnSubmitReport->click();
        QMessageBox* question = shownBox(u"askSubmitFeedback"_s);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), u"Submit this feedback to Hydrovale?"_s);
        question->button(answer)->click();
    }

    bool waitForReply()
    {
        // Both parts are needed: the pool must be empty and the page must have handled the reply,
        // since the captions and messages checked next are set by that handling.
        return test::finishRequests(pool) && !page->isSubmitting();
    }

    // Fires the timer's signal by name, so three ticks take no real seconds. Calling it as a
    // function is not possible, because timeout is a private signal of QTimer.
    void tickCountdown() { QMetaObject::invokeMethod(&page->tmrFeedbackCountdown, "timeout"); }

    BugReportPage* page = nullptr;
    // Keeps every request in order, so a second return would show up as an extra entry.
    QList<Tab> returnedTo;
};

TEST_F(BugReportTest, AReportArrivesIntactThenTheThankYouCountsDownAndReturns)
{
    // Holds the characters that form encoding has to escape: an ampersand, equals and plus signs,
    // a percent sign, a line break and letters outside ASCII. A slip in the encoding would split
    // the field or change its text.
    const QString report = u"Graph shows a&b=c+d, 100% wrong?\nSecond line: ü & é"_s;
    page->edtEmailAddress->setText(u"  agent@farm.co.za "_s);
    page->wwMemoEdit1->setPlainText(report);
    submit();
    EXPECT_FALSE(page->btnSubmitReport->isEnabled());
    EXPECT_EQ(page->btnSubmitReport->text(), u"Submitting feedback..."_s);
    ASSERT_TRUE(waitForReply());

    const auto requests = service.journalFor(kScript);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, u"POST"_s);
    EXPECT_TRUE(requests[0].contentType.startsWith(u"application/x-www-form-urlencoded"_s));
    EXPECT_EQ(requests[0].fieldNames(), QStringList({u"username"_s, u"email"_s, u"msg"_s, u"id"_s}));
    EXPECT_EQ(requests[0].value(u"username"_s), u"demo"_s);
    EXPECT_EQ(requests[0].value(u"email"_s), u"agent@farm.co.za"_s);
    EXPECT_EQ(requests[0].value(u"msg"_s), report);
    // toInt gives 0 for text that is no number, and 0 is within the accepted range, so the flag is
    // what tells the two apart.
    bool number = false;
    const int id = requests[0].value(u"id"_s).toInt(&number);
    EXPECT_TRUE(number && id >= 0 && id <= 999998);

    // Accepted: the draft is gone, on the page and in the settings.
    EXPECT_TRUE(closeMessages().isEmpty());
    EXPECT_TRUE(page->wwMemoEdit1->toPlainText().isEmpty());
    EXPECT_TRUE(services->ReadSetting(u"Feedback Form"_s).isEmpty());

    const QString thanks = u"Thank you for your feedback. This form will close by itself in "_s;
    EXPECT_EQ(page->btnSubmitReport->text(), thanks + u"3 seconds..."_s);
    EXPECT_FALSE(page->btnSubmitReport->isEnabled());
    ASSERT_TRUE(page->tmrFeedbackCountdown.isActive());
    EXPECT_EQ(page->tmrFeedbackCountdown.interval(), 1000);
    // The caption starts at 3. The first tick makes it 2, the second makes it 1 with the singular
    // word, and the third stops the timer, asks for the return and restores the button.
    tickCountdown();
    EXPECT_EQ(page->btnSubmitReport->text(), thanks + u"2 seconds..."_s);
    tickCountdown();
    EXPECT_EQ(page->btnSubmitReport->text(), thanks + u"1 second..."_s);
    EXPECT_TRUE(returnedTo.isEmpty());
    tickCountdown();
    EXPECT_EQ(returnedTo, QList<Tab>{Tab::tabGraphs});
    EXPECT_FALSE(page->tmrFeedbackCountdown.isActive());
    EXPECT_EQ(page->btnSubmitReport->text(), kSubmitCaption);
    EXPECT_TRUE(page->btnSubmitReport->isEnabled());

    // Opened again, the page shows the empty draft and the stored address.
    page->btnReportBugClick(Tab::tabHome);
    EXPECT_TRUE(page->wwMemoEdit1->toPlainText().isEmpty());
    EXPECT_EQ(page->edtEmailAddress->text(), u"agent@farm.co.za"_s);
}

TEST_F(BugReportTest, EveryFailureIsSentOnceKeepsTheDraftAndOffersToTryAgain)
{
    struct Case {
        const char* what;
        standin::Fault::Kind fault;
        QString user;
        QString message;
    };
    // The marker travels in the message itself, so this case needs no fault on the service: the
    // post arrives normally and the script answers with a failure.
    const QString marked = u"It crashed "_s + QString::fromUtf16(standin::kBugReportFailureMarker);
    const Case cases[] = {
        {"connection dropped", standin::Fault::Refuse, u"demo"_s, u"It crashed"_s},
        {"server error", standin::Fault::Http500, u"demo"_s, u"It crashed"_s},
        {"empty reply", standin::Fault::Empty, u"demo"_s, u"It crashed"_s},
        {"mail failure", standin::Fault::None, u"demo"_s, marked},
        {"unknown user", standin::Fault::None, u"nobody"_s, u"It crashed"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One page and one service run through all cases, so the journal and faults are cleared to
        // keep each count of one honest.
        service.clearJournal();
        service.clearFaults();
        if (c.fault != standin::Fault::None)
            service.setFault(kScript, standin::Fault{c.fault});
        services->signIn().sCurrentUser = c.user;
        page->wwMemoEdit1->setPlainText(c.message);
        submit();
        ASSERT_TRUE(waitForReply());

        EXPECT_EQ(service.journalFor(kScript).size(), 1);
        // Closing the message here also leaves the screen empty for the next case, whose submit
        // starts from the try-again caption.
        EXPECT_EQ(closeMessages(), QStringList{kProblem});
        EXPECT_EQ(page->btnSubmitReport->text(), u"Problem with submitting your feedback. Try again?"_s);
        EXPECT_TRUE(page->btnSubmitReport->isEnabled());
        EXPECT_EQ(page->wwMemoEdit1->toPlainText(), c.message);
        EXPECT_EQ(services->ReadSetting(u"Feedback Form"_s), c.message);
        EXPECT_FALSE(page->tmrFeedbackCountdown.isActive());
        EXPECT_TRUE(returnedTo.isEmpty());
    }
}

TEST_F(BugReportTest, WhileTheReportIsInFlightNothingSendsItAgain)
{
    service.setFault(kScript, standin::Fault{standin::Fault::Stall, 1, 1500});
    page->wwMemoEdit1->setPlainText(u"Slow service"_s);
    submit();
    // Waits until the service has the request, so that the checks below really run between sending
    // and reply.
    ASSERT_TRUE(service.waitForRequests(kScript, 1, 10000));

    // Neither a second click nor opening the page again brings the button back before the reply.
    EXPECT_TRUE(page->isSubmitting());
    // A disabled button ignores click(), so the handler is also called directly to test the page's
    // own guard.
    page->btnSubmitReport->click();
    page->btnSubmitReportClick();
    EXPECT_EQ(shownBox(u"askSubmitFeedback"_s), nullptr);
    page->btnReportBugClick(Tab::tabAanbevelings);
    EXPECT_FALSE(page->btnSubmitReport->isEnabled());
    EXPECT_EQ(page->btnSubmitReport->text(), u"Submitting feedback..."_s);

    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(service.journalFor(kScript).size(), 1);
    EXPECT_TRUE(page->tmrFeedbackCountdown.isActive());
}

TEST_F(BugReportTest, NothingIsSentForABlankReportOrANo)
{
    // White space alone counts as no feedback, yet the draft is stored exactly as typed, without
    // trimming.
    page->wwMemoEdit1->setPlainText(u"  \n\t "_s);
    page->btnSubmitReport->click();
    EXPECT_EQ(shownBox(u"askSubmitFeedback"_s), nullptr);
    EXPECT_EQ(closeMessages(), QStringList{u"No feedback has been entered yet"_s});
    EXPECT_EQ(services->ReadSetting(u"Feedback Form"_s), u"  \n\t "_s);

    page->wwMemoEdit1->setPlainText(u"Second thoughts"_s);
    submit(QMessageBox::No);
    EXPECT_TRUE(page->btnSubmitReport->isEnabled());
    EXPECT_EQ(page->btnSubmitReport->text(), kSubmitCaption);
    // Lets a request sent by mistake reach the journal before it is checked for being empty.
    EXPECT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(service.journalFor(kScript).isEmpty());
}

TEST_F(BugReportTest, TheDraftIsKeptAsTypedAndShownWhenThePageOpens)
{
    page->wwMemoEdit1->setPlainText(u"The valve"_s);
    // setPlainText leaves the cursor at the start, so without this move the words would be
    // inserted in front of the text.
    page->wwMemoEdit1->moveCursor(QTextCursor::End);
    page->wwMemoEdit1->insertPlainText(u" sticks"_s);
    EXPECT_EQ(services->ReadSetting(u"Feedback Form"_s), u"The valve sticks"_s);

    // Entering the memo again keeps what was typed.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(page->wwMemoEdit1, &focusIn);
    EXPECT_EQ(page->wwMemoEdit1->toPlainText(), u"The valve sticks"_s);

    // A page made afresh (the next run) opens on the stored draft.
    auto* next = new BugReportPage(mainWindow.get());
    // The new page shares only the services with the old one, so the draft it shows must come from
    // the settings.
    next->setServices(services.get());
    next->btnReportBugClick(Tab::tabHome);
    EXPECT_EQ(next->wwMemoEdit1->toPlainText(), u"The valve sticks"_s);
}

TEST_F(BugReportTest, OnlyAnAddressWithAtAndDotIsStoredTrimmed)
{
    struct Case {
        QString typed;
        QString stored;
    };
    // The order matters, as each case starts from the address stored before it. The second has a
    // dot but no at sign and the third an at sign but no dot, so both leave the first address in
    // place.
    const Case cases[] = {
        {u"first@farm.co.za"_s, u"first@farm.co.za"_s},
        {u"no-at.example"_s, u"first@farm.co.za"_s},
        {u"agent@localhost"_s, u"first@farm.co.za"_s},
        {u"  second@farm.com  "_s, u"second@farm.com"_s},
    };
    for (const Case& c : cases) {
        page->edtEmailAddress->setText(c.typed);
        EXPECT_EQ(services->ReadSetting(u"email address"_s), c.stored) << c.typed.toStdString();
    }
}

TEST_F(BugReportTest, CancelReturnsToTheOpeningPageAlsoDuringTheCountdown)
{
    page->btnReportBugClick(Tab::tabReportFault); // opened again from itself: still returns to the graphs
    page->btnFeedbackCancel->click();
    EXPECT_EQ(returnedTo, QList<Tab>{Tab::tabGraphs});

    returnedTo.clear();
    page->btnReportBugClick(Tab::tabProbesMonitor);
    page->wwMemoEdit1->setPlainText(u"Thanks for the update"_s);
    submit();
    ASSERT_TRUE(waitForReply());
    ASSERT_TRUE(page->tmrFeedbackCountdown.isActive());
    // Cancelling must also stop the timer; if it ran on, the countdown could ask for a second
    // return later.
    page->btnFeedbackCancel->click();
    EXPECT_EQ(returnedTo, QList<Tab>{Tab::tabProbesMonitor});
    EXPECT_FALSE(page->tmrFeedbackCountdown.isActive());
    EXPECT_EQ(page->btnSubmitReport->text(), kSubmitCaption);
    EXPECT_TRUE(page->btnSubmitReport->isEnabled());
}

} // namespace
