/*
 * Checks how an answer of the version service turns into a verdict, first on a table of ready-made
 * replies and then with a real request thread and a local service. The table hands each reply
 * straight to judgeVersionReply, so no network is involved. The threaded tests share a fixture
 * that starts the service, makes a client from its address and runs the thread through runThread.
 * They set a fault on the script first, then compare the verdict, the counts of failed tries and
 * the journal of requests received.
 */
#include "core/update/version_check.h"
#include "standin/standin.h"
#include "tests/support/event_loop.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::Reply;

namespace {

TEST(VersionCheck, OnlyAPlainNumberInA200ReplyDecidesAndNumbersCompareAsNumbers)
{
    struct Case {
        bool transportOk;
        long status;
        QByteArray body;
        VersionVerdict verdict;
        QString latest;
    };
    const QByteArray errorPage = "<html><head><title>500 Internal Server Error</title></head></html>";
    // The boundary lies between 20250403, which goes on, and 20250404, which asks for an update.
    // The number is given back as it was sent, without white space but with a leading zero kept,
    // and it stays empty whenever the reply holds no plain number with status 200.
    const Case cases[] = {
        {true, 200, "20250403\n", VersionVerdict::GoOn, u"20250403"_s},
        {true, 200, "20250402", VersionVerdict::GoOn, u"20250402"_s},
        {true, 200, " 20250404\r\n", VersionVerdict::Update, u"20250404"_s},
        // Sorts above "20250403" as text, but is the smaller number.
        {true, 200, "2025041", VersionVerdict::GoOn, u"2025041"_s},
        {true, 200, "020250404", VersionVerdict::Update, u"020250404"_s},
        // Longer than any machine number: still compared, never wrapped round.
        {true, 200, "120250403000000000000000", VersionVerdict::Update, u"120250403000000000000000"_s},
        {true, 200, "", VersionVerdict::GoOn, {}},
        {true, 200, "2025.04.04", VersionVerdict::GoOn, {}},
        // An error page, or an error status (whose page is never kept), is the service's failure.
        {true, 200, errorPage, VersionVerdict::Failed, {}},
        {false, 500, {}, VersionVerdict::Failed, {}},
        {false, 404, {}, VersionVerdict::Failed, {}},
        {true, 404, "20250404", VersionVerdict::GoOn, {}},
        {false, 0, {}, VersionVerdict::Unreachable, {}},
    };
    for (const auto& c : cases) {
        const VersionCheck check = judgeVersionReply({c.transportOk, c.status, c.body, {}});
        EXPECT_EQ(check.verdict, c.verdict) << c.body.constData();
        EXPECT_EQ(check.latest, c.latest) << c.body.constData();
    }
}

class VersionRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed start ends the set-up here and gtest skips the test body, so no client is made
        // from the address of a service that does not run.
        ASSERT_TRUE(service.start());
        client = std::make_unique<HttpClient>(service.rootUrl());
    }

    // Runs the request thread as start-up does and collects what reached the main thread.
    VersionCheck runThread(const QString& user, QList<int>* failures)
    {
        QObject receiver;
        auto thread = std::make_shared<TMyThreadVersionCheck>(*client, user);
        std::optional<VersionCheck> result;
        thread->onFailedTry = [&](int count) {
            // receiver was made on the thread that runs the test, so this shows that a failed try
            // is handed over to that thread and not reported from the one doing the request.
            EXPECT_EQ(QThread::currentThread(), receiver.thread());
            failures->append(count);
        };
        thread->onDone = [&](const VersionCheck& check) { result = check; };
        thread->Start(&receiver, pool);
        EXPECT_TRUE(test::processEventsUntil([&] { return result.has_value(); }));
        // After a time-out the check above has failed but the caller still gets a default
        // VersionCheck, so its own comparisons run on without reading an empty optional.
        return result.value_or(VersionCheck{});
    }

    standin::StandIn service;
    std::unique_ptr<HttpClient> client;
    RequestPool pool;
};

TEST_F(VersionRequestTest, FailedTriesAreRetriedAndReportedAndTheQueryIsEncoded)
{
    // The fault covers two requests and the third is answered. Refused requests are entered in the
    // journal too, hence the 3 entries below for 2 reported failures.
    service.setFault(u"/viewerversion.php"_s, {Fault::Refuse, 2, 0});
    QList<int> failures;
    const VersionCheck check = runThread(u"Jan & Piet=1/ü"_s, &failures);
    EXPECT_EQ(check.verdict, VersionVerdict::GoOn); // the stand-in answers the own version
    EXPECT_EQ(failures, (QList<int>{1, 2}));

    const auto received = service.journalFor(u"/viewerversion.php"_s);
    ASSERT_EQ(received.size(), 3);
    for (const auto& request : received) {
        EXPECT_EQ(request.method, u"GET"_s);
        ASSERT_EQ(request.fields.size(), 2);
        EXPECT_EQ(request.fields[0].first, u"a"_s);
        bool isNumber = false;
        const int a = request.value(u"a"_s).toInt(&isNumber);
        EXPECT_TRUE(isNumber && a >= 1 && a <= 9999998) << qPrintable(request.value(u"a"_s));
        EXPECT_EQ(request.fields[1], (FormField{u"user"_s, u"Jan & Piet=1/ü"_s}));
        // The raw query is looked at here, before decoding. An ampersand left as it is would cut
        // the name into user="Jan " and a second field " Piet".
        EXPECT_FALSE(request.query.contains(u' ') || request.query.contains(u"& Piet"_s)) << qPrintable(request.query);
    }
}

TEST_F(VersionRequestTest, FiveFailedTriesLeaveTheServiceUnreachable)
{
    // With -1 the fault does not wear off, so it is the thread's own limit of five tries that ends
    // the run.
    service.setFault(u"/viewerversion.php"_s, {Fault::Refuse, -1, 0});
    QList<int> failures;
    EXPECT_EQ(runThread(u"demo"_s, &failures).verdict, VersionVerdict::Unreachable);
    EXPECT_EQ(failures, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(service.journalFor(u"/viewerversion.php"_s).size(), 5);
}

TEST_F(VersionRequestTest, AnErrorStatusIsAnsweredOnceAndNeverAFailedTry)
{
    // An error status is an answer, so the first one settles the verdict although the fault would
    // meet further requests as well.
    service.setFault(u"/viewerversion.php"_s, {Fault::Http500, -1, 0});
    QList<int> failures;
    EXPECT_EQ(runThread(u"demo"_s, &failures).verdict, VersionVerdict::Failed);
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(service.journalFor(u"/viewerversion.php"_s).size(), 1);
}

} // namespace
