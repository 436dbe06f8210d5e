#include "tests/standin/standin_fixture.h"

#include <QElapsedTimer>

#include <rapidjson/document.h>

#include <atomic>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

class FaultsTest : public StandInTest {
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        service.answer(path, [](const JournalEntry&) {
            return Reply{200, "{\"sukses\":\"true\"}", "application/json"};
        });
    }

    void expectNormalAnswer()
    {
        // An ASSERT_ here ends this helper alone; the calling test goes on with the failure
        // recorded. The post is also journaled and counts as a request to the path.
        const auto result = postForm(std::string(path.toUtf8()), {});
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, "{\"sukses\":\"true\"}");
    }

    const QString path = u"/actcode/apps/getDatabaseList.php"_s;
};

// Empty text is a parse error in RapidJSON, so isJson("") is false. The Garbage case therefore
// tests for an empty body separately.
bool isJson(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    return !doc.HasParseError();
}

TEST_F(FaultsTest, EachKindFailsAsTheClientSeesItThenTheScriptAnswersAgain)
{
    // For Refuse, status and bodyMatches are placeholders: without a result neither is read, and
    // calling the empty std::function would throw.
    const struct {
        Fault fault;
        bool transportOk;
        int status;
        std::function<bool(const std::string&)> bodyMatches;
    } cases[] = {
        {{Fault::Refuse, 2, 0}, false, 0, {}},
        {{Fault::Http500, 1, 0}, true, 500, [](const std::string& b) { return b.find("500") != std::string::npos; }},
        {{Fault::Garbage, 1, 0}, true, 200, [](const std::string& b) { return !b.empty() && !isJson(b); }},
        {{Fault::Empty, 1, 0}, true, 200, [](const std::string& b) { return b.empty(); }},
        {{Fault::Stall, 1, 300}, true, 200, [](const std::string& b) { return isJson(b); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fault.kind));
        // The journal check below counts from zero for each case: two refused posts and one normal
        // answer make 3 entries for Refuse.
        service.clearJournal();
        service.setFault(path, c.fault);
        for (int i = 0; i < c.fault.times; ++i) {
            QElapsedTimer timer;
            timer.start();
            const auto result = postForm(std::string(path.toUtf8()), {{u"username"_s, u"demo"_s}});
            ASSERT_EQ(bool(result), c.transportOk);
            if (result) {
                EXPECT_EQ(result->status, c.status);
                EXPECT_TRUE(c.bodyMatches(result->body)) << result->body;
            }
            EXPECT_GE(timer.elapsed(), c.fault.delayMs);
        }
        // Nothing clears the fault here, so a normal answer proves that its count ran out.
        expectNormalAnswer();
        EXPECT_EQ(service.journalFor(path).size(), c.fault.times + 1) << "failed requests are journaled too";
    }
}

TEST_F(FaultsTest, RedirectUnsizedAndTruncatedRepliesLookAsTheirNamesSay)
{
    ASSERT_EQ(client
                  ->Get("/_standin/fault?path=/actcode/apps/getDatabaseList.php&kind=redirect&times=1&status=302&"
                        "location=http%3A%2F%2F127.0.0.1%3A1%2Fmoved.php")
                  ->status,
              200);
    // The test relies on the client handing over the 302 itself and not following it.
    const auto moved = postForm(std::string(path.toUtf8()), {});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->status, 302);
    EXPECT_EQ(moved->get_header_value("Location"), "http://127.0.0.1:1/moved.php");

    service.setFault(path, {Fault::Unsized, 1});
    const auto unsized = postForm(std::string(path.toUtf8()), {});
    ASSERT_TRUE(unsized);
    EXPECT_FALSE(unsized->has_header("Content-Length"));
    EXPECT_EQ(unsized->body, "{\"sukses\":\"true\"}");

    service.setFault(path, {Fault::Truncated, 1});
    EXPECT_FALSE(postForm(std::string(path.toUtf8()), {})) << "the connection ends before the announced length";
    expectNormalAnswer();
}

TEST_F(FaultsTest, AFaultWithoutCountLastsUntilCleared)
{
    service.setFault(path, {Fault::Http500});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(postForm(std::string(path.toUtf8()), {})->status, 500);
    EXPECT_EQ(client->Get("/other.php")->status, 404) << "only its own path fails";
    service.setFault(path, {Fault::None});
    expectNormalAnswer();

    // Empty would give status 200, so the 404 below shows that the second path's fault is gone
    // too.
    service.setFault(path, {Fault::Refuse});
    service.setFault(u"/other.php"_s, {Fault::Empty});
    service.clearFaults();
    expectNormalAnswer();
    EXPECT_EQ(client->Get("/other.php")->status, 404);
}

TEST_F(FaultsTest, AReorderedRequestAnswersOnlyAfterALaterOne)
{
    // The last two values limit the fault to a form with username=older. The empty form of
    // expectNormalAnswer() does not match, so it serves as the later request that releases the
    // held one.
    service.setFault(path, {Fault::Reorder, 1, 0, {}, 307, u"username"_s, u"older"_s});
    std::atomic<bool> olderDone = false;
    std::optional<httplib::Result> older;
    // A client of its own: one httplib client does not carry two requests at once.
    httplib::Client second("127.0.0.1", service.port());
    second.set_read_timeout(10);
    std::thread poster([&] {
        older = second.Post(std::string(path.toUtf8()).c_str(), "username=older", "application/x-www-form-urlencoded");
        olderDone = true;
    });
    // The older request must have arrived before the next one is sent, or the order under test
    // would not be certain.
    ASSERT_TRUE(service.waitForRequests(path, 1, 5000));
    EXPECT_FALSE(olderDone);
    expectNormalAnswer();
    // The join comes before older is read, since that variable has no other synchronisation.
    poster.join();
    ASSERT_TRUE(older && *older) << httplib::to_string(older->error());
    EXPECT_EQ((*older)->body, "{\"sukses\":\"true\"}");
}

TEST_F(FaultsTest, StopEndsAnEndlessStall)
{
    // A count of -1 and no delay hold the request until the service stops.
    service.setFault(path, {Fault::Stall, -1, 0});
    std::thread poster([this] { postForm(std::string(path.toUtf8()), {}); });
    ASSERT_TRUE(service.waitForRequests(path, 1, 5000));
    // Without the stall ending, stop() would not return and CTest's time-out would fail the test.
    service.stop();
    EXPECT_FALSE(service.isRunning());
    poster.join();
}

} // namespace
} // namespace ovira::standin::test
