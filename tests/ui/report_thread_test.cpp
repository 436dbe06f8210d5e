#include "standin/standin.h"
#include "tests/support/event_loop.h"
#include "ui/net/report_thread.h"
#include "ui/wait/tfrm_wait.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::Reply;

namespace {

const QString kReportScript = QString::fromLatin1(kBirdsEyeScript);

class ReportThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        service.answer(kReportScript, [](const auto&) { return Reply{200, R"({"fields": {}})"}; });
    }

    // Runs one birds-eye request (or another action); returns the reply its result step saw, or nothing when the
    // step did not run.
    std::optional<QByteArray> run(int* steps = nullptr, const QString& action = u"birdseye"_s)
    {
        QObject receiver;
        auto thread = std::make_shared<TMyThreadReport>();
        thread->MyAction = action;
        // The & and the space in the password have to be escaped on the way: sent raw, the & would
        // end the value and start a fourth field.
        thread->MyPostData = FormFields{{u"username"_s, u"demo"_s}, {u"password"_s, u"a&b c"_s}, {u"days"_s, u"14"_s}};
        thread->sServiceRoot = service.rootUrl();
        thread->useActionOptions();
        thread->httpOptions.connectTimeoutMs = thread->httpOptions.responseTimeoutMs = 3000;
        QPointer<TfrmWait> wait = new TfrmWait;
        thread->frmToFree = wait;
        // A marker no reply here equals: if readReply is not called, the comparison at the end of
        // run() fails, also for a reply handed on empty.
        QByteArray readOnWorker = "not read";
        thread->readReply = [&readOnWorker](const QByteArray& body) { readOnWorker = body; };
        std::optional<QByteArray> seen;
        thread->ReportDone = [&seen, &wait](const QByteArray& body) {
            // The birds-eye step runs before its waiting window goes.
            EXPECT_TRUE(wait);
            seen = body;
        };
        thread->Start(&receiver, pool);
        // ReportDone checks that the window still stands, so once the QPointer turns null, a
        // result step that ran has already filled seen.
        EXPECT_TRUE(test::processEventsUntil([&] { return !wait; }, 30000));
        if (steps)
            *steps = thread->triesMade();
        if (seen) {
            EXPECT_EQ(readOnWorker, *seen);
        }
        return seen;
    }

    // Members are destroyed in reverse order, so the pool goes before the service its requests
    // talk to.
    standin::StandIn service;
    RequestPool pool;
};

TEST_F(ReportThreadTest, PostsThePairsInOrderToTheActionsScript)
{
    const auto reply = run();
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, QByteArray(R"({"fields": {}})"));
    const auto journal = service.journalFor(kReportScript);
    ASSERT_EQ(journal.size(), 1);
    EXPECT_EQ(journal[0].method, u"POST"_s);
    EXPECT_EQ(journal[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"days"_s}));
    EXPECT_EQ(journal[0].value(u"password"_s), u"a&b c"_s);
    EXPECT_FALSE(journal[0].hasField(u"id"_s));
}

TEST_F(ReportThreadTest, TriesFiveTimesThenHandsOnAnEmptyReply)
{
    // With no times given the fault holds for each of the five tries, and a refused post still
    // enters the journal.
    service.setFault(kReportScript, {.kind = Fault::Refuse});
    int tries = 0;
    const auto reply = run(&tries);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->isEmpty());
    EXPECT_EQ(tries, 5);
    EXPECT_EQ(service.journalFor(kReportScript).size(), 5);
}

TEST_F(ReportThreadTest, AnyAnswerEndsTheTriesAndOnlyAnUnansweredTryIsSentAgain)
{
    // An error status is the service's answer: a failure handed on empty, never asked for again.
    const struct {
        Fault::Kind fault;
        qsizetype posts;
    } faults[] = {{Fault::Http500, 1}, {Fault::Refuse, 5}};
    for (const QString& action : {u"birdseye"_s, u"loadschedule"_s, u"saveschedule"_s}) {
        const QString script = TMyThreadReport::scriptOf(action);
        for (const auto& [fault, posts] : faults) {
            SCOPED_TRACE(qPrintable(action + u' ' + QString::number(int(fault))));
            // Without this the counts would add up: one post under Http500 and five under Refuse
            // would read as six.
            service.clearJournal();
            service.setFault(script, {.kind = fault});
            const auto reply = run(nullptr, action);
            ASSERT_TRUE(reply);
            EXPECT_TRUE(reply->isEmpty());
            EXPECT_EQ(service.journalFor(script).size(), posts);
        }
        service.setFault(script, {});
    }

    // Any reply that is not an error page ends the tries, whatever it says.
    service.clearJournal();
    service.setFault(kReportScript, {.kind = Fault::Garbage});
    EXPECT_FALSE(run().value_or("").isEmpty());
    EXPECT_EQ(service.journalFor(kReportScript).size(), 1);

    // A try that fails once is followed by the next at once.
    service.clearJournal();
    service.setFault(kReportScript, {.kind = Fault::Refuse, .times = 1});
    // The fallback "?" is not the expected reply, so a result step that did not run fails here
    // too.
    EXPECT_EQ(run().value_or("?"), QByteArray(R"({"fields": {}})"));
    EXPECT_EQ(service.journalFor(kReportScript).size(), 2);
}

TEST_F(ReportThreadTest, ScriptsAndTimeOutsByAction)
{
    EXPECT_EQ(TMyThreadReport::scriptOf(u"report2.0"_s), u"/actcode/reporting/report2.php"_s);
    EXPECT_EQ(TMyThreadReport::scriptOf(u"birdseye"_s), kReportScript);
    EXPECT_EQ(TMyThreadReport::scriptOf(u"saveschedule"_s), u"/actcode/apps/reportsSchedule.php"_s);
    EXPECT_EQ(TMyThreadReport::optionsOf(u"report2.0"_s).responseTimeoutMs, 120000);
    EXPECT_EQ(TMyThreadReport::optionsOf(u"birdseye"_s).connectTimeoutMs, 60000);
}

} // namespace
