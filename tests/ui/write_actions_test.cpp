#include "ui/net/write_actions.h"
#include "core/net/requests.h"
#include "standin/standin.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/failure_message.h"
#include "ui/wait/tfrm_wait.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::Reply;

namespace {

const QString kWriteScript = u"/actcode/apps/deleteLesings.php"_s;

class WriteActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The client takes its address from the service, which therefore starts first. A fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(service.start());
        client = std::make_unique<HttpClient>(service.rootUrl());
        // Reads answer when the request arrives, not when this is registered, so a test can change
        // the reply by a plain assignment.
        service.answer(kWriteScript, [this](const auto&) { return Reply{200, answer}; });
    }
    void TearDown() override { test::closeMessages(); }

    // Runs one action to its end (or its drop) and tells what it did.
    struct Run {
        // Stays empty when done is never called, which is how a dropped result is told from a
        // refused one.
        std::optional<WriteOutcome> outcome;
        int reloads = 0;
    };
    // Replaces the action's done and reload with its own, so a test that needs its own done has to
    // post the action itself.
    Run run(WriteAction action)
    {
        Run result;
        action.done = [&](WriteOutcome outcome, const HttpResult&) { result.outcome = outcome; };
        action.reload = [&] { ++result.reloads; };
        QObject receiver;
        auto thread = postWriteAction(*client, pool, &receiver, std::move(action));
        // With the local reference given up, the weak pointer expires once nobody else holds the
        // thread. Returning earlier would leave callbacks that write to the local result.
        std::weak_ptr<WriteActionThread> weak = thread;
        thread.reset();
        EXPECT_TRUE(test::processEventsUntil([&] { return weak.expired(); }));
        return result;
    }

    WriteAction deleteAction()
    {
        WriteAction action;
        action.scriptPath = kWriteScript;
        // The order matters: the journal is later compared with us, then deinde.
        action.fields.add(u"us"_s, u"demo"_s).add(u"deinde"_s, u"2026/12/01 10:00"_s);
        action.refusedMessage = u"Problem deleting readings"_s;
        action.connectionMessage = u"Problem with connection"_s;
        action.reloadAfter = ReloadAfter::Always;
        return action;
    }

    // Declared first so that it outlives the stand-in, whose stalled requests still read it while it stops.
    QByteArray answer = "sukses";
    standin::StandIn service;
    RequestPool pool;
    std::unique_ptr<HttpClient> client;
};

// Each row is one complete run. An empty message means that no box may appear, and the row's
// reload count depends on both reloadAfter and the outcome: fout reloads once under Always and not
// at all under Sukses.
TEST_F(WriteActionsTest, OutcomeMessageAndReloadFollowTheReply)
{
    struct Case {
        QByteArray answer;
        Fault::Kind fault;
        ReloadAfter reloadAfter;
        WriteOutcome outcome;
        QString message;
        int reloads;
        int tries = 1;
    };
    const Case cases[] = {
        {"sukses", Fault::None, ReloadAfter::Always, WriteOutcome::Sukses, QString(), 1},
        {"fout", Fault::None, ReloadAfter::Always, WriteOutcome::Refused, u"Problem deleting readings"_s, 1},
        {"fout", Fault::None, ReloadAfter::Sukses, WriteOutcome::Refused, u"Problem deleting readings"_s, 0},
        {"sukses", Fault::Refuse, ReloadAfter::Always, WriteOutcome::NoConnection, u"Problem with connection"_s, 1},
        // An error page is a failed post, not the service's refusal; it is the service's problem, not the
        // connection's, also after the last of several tries.
        {"sukses", Fault::Http500, ReloadAfter::Sukses, WriteOutcome::NoConnection, QString::fromLatin1(kServiceProblem), 0},
        {"sukses", Fault::Http500, ReloadAfter::Sukses, WriteOutcome::NoConnection, QString::fromLatin1(kServiceProblem), 0,
         5},
        {"sukses", Fault::None, ReloadAfter::Never, WriteOutcome::Sukses, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString() + " fault " + std::to_string(c.fault));
        answer = c.answer;
        // Removes the fault of the row before, so that a row with Fault::None gets the plain
        // answer.
        service.clearFaults();
        if (c.fault != Fault::None)
            service.setFault(kWriteScript, Fault{.kind = c.fault});
        WriteAction action = deleteAction();
        action.reloadAfter = c.reloadAfter;
        action.tries = c.tries;
        const Run result = run(std::move(action));
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.reloads, c.reloads);
        // The whole list is compared, so a second box fails the row as well as a wrong text.
        const QStringList messages = test::shownMessages();
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        test::closeMessages();
    }
}

// A write refused while another failure is being read is said once that one is closed, not dropped.
TEST_F(WriteActionsTest, ARefusalWhileAnotherFailureIsOpenIsSaidAfterIt)
{
    ShowFailureMessage(u"Problem with connection"_s);
    answer = "fout";
    const Run result = run(deleteAction());
    EXPECT_EQ(result.outcome, WriteOutcome::Refused);
    // The refusal is known by now, yet only the first box is up.
    EXPECT_EQ(test::shownMessages(), QStringList{u"Problem with connection"_s});
    test::shownMessage()->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::shownMessages(), QStringList{u"Problem deleting readings"_s});
}

// The journal counts what really reached the service: one post with tries at 1, five with tries at
// 5, although every one of them timed out.
TEST_F(WriteActionsTest, ADestructivePostIsSentOnceEvenAfterATimeOutWhileASetterKeepsItsTries)
{
    for (const int tries : {1, 5}) {
        SCOPED_TRACE(tries);
        service.clearJournal();
        // Stalled until the stand-in stops: only the time-out ends each try, however slow the machine.
        service.setFault(kWriteScript, Fault{.kind = Fault::Stall});
        WriteAction action = deleteAction();
        action.options.responseTimeoutMs = 400;
        action.tries = tries;
        const Run result = run(std::move(action));
        EXPECT_EQ(result.outcome, WriteOutcome::NoConnection);
        EXPECT_EQ(service.journalFor(kWriteScript).size(), tries);
        EXPECT_EQ(service.journalFor(kWriteScript).value(0).fieldNames(), (QStringList{u"us"_s, u"deinde"_s}));
        test::closeMessages();
    }
}

// Does not use run, because the waiting window has to be read from the thread while the post is
// still under way.
TEST_F(WriteActionsTest, ItsButtonsAndWaitingWindowLastExactlyWhileThePostIsInFlight)
{
    service.setFault(kWriteScript, Fault{.kind = Fault::Stall, .delayMs = 300});
    QPushButton button;
    WriteAction action = deleteAction();
    action.busyWidgets = {&button};
    action.waitText = u"Deleting records up to 2026/12/01 10:00"_s;
    bool enabledWhenDone = true;
    QPointer<TfrmWait> wait;
    // Looks at the button from inside done: it must be enabled again by the time the result is
    // handed over, not just afterwards.
    action.done = [&](WriteOutcome, const HttpResult&) { enabledWhenDone = button.isEnabled(); };
    QObject receiver;
    auto thread = postWriteAction(*client, pool, &receiver, std::move(action));
    wait = thread->waitWindow;
    // No events have been processed since the post, so the button must be disabled and the window
    // made before postWriteAction returns.
    EXPECT_FALSE(button.isEnabled());
    EXPECT_TRUE(wait);
    std::weak_ptr<WriteActionThread> weak = thread;
    thread.reset();
    ASSERT_TRUE(test::processEventsUntil([&] { return weak.expired(); }));
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(enabledWhenDone);
    // The QPointer becomes null only when the window is deleted; hiding it would not be enough.
    EXPECT_FALSE(wait);
}

// The same fout under ReloadAfter::Always gives a message and one reload in the table above; with
// stillWanted false, neither may happen.
TEST_F(WriteActionsTest, AResultTheUserHasLeftIsDroppedButFreesItsButtonsAndWindow)
{
    QPushButton button;
    WriteAction action = deleteAction();
    action.busyWidgets = {&button};
    action.waitText = u"Deleting"_s;
    action.stillWanted = [] { return false; };
    answer = "fout";
    const Run result = run(std::move(action));
    EXPECT_FALSE(result.outcome.has_value());
    EXPECT_EQ(result.reloads, 0);
    EXPECT_TRUE(test::shownMessages().isEmpty());
    EXPECT_TRUE(button.isEnabled());
    // The list also holds hidden windows, hence the check for visibility.
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(),
                             [](QWidget* w) { return qobject_cast<TfrmWait*>(w) && w->isVisible(); }));
}

} // namespace
