#include "tests/support/event_loop.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/net/business_thread.h"
#include "ui/wait/tfrm_wait.h"

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

class BusinessThreadTest : public test::ServicesTest {
protected:
    // A fatal assertion inside startServices() only leaves that function; the wrapper turns it
    // into a failure of SetUp, so gtest skips the test body instead of running it without
    // services.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startServices()); }

    // Starts one request with a waiting window and returns the window, which the thread may free.
    QPointer<TfrmWait> start(const QString& action, std::function<bool()> wanted = {})
    {
        auto thread = std::make_shared<TMyThreadLoadQuoteDetails>();
        thread->sUser = u"demo"_s;
        thread->sPW = u"demo"_s;
        thread->sAction = action;
        thread->sPostAdd = {u"username=demo"_s, u"password=demo"_s, u"findfields=1"_s};
        thread->client = &services->NetHTTPClient1();
        thread->replies = &replies;
        QPointer<TfrmWait> wait = new TfrmWait(mainWindow.get());
        thread->frmToHide = wait;
        // Without a predicate the thread keeps its own default for stillWanted, rather than being
        // given an empty function.
        if (wanted)
            thread->stillWanted = std::move(wanted);
        thread->Start(mainWindow.get(), pool);
        return wait;
    }

    // The thread holds a plain pointer to this object, so a test has to finish its requests before
    // the fixture is torn down.
    BusinessReplies replies;
};

TEST_F(BusinessThreadTest, TheRoutineOfTheActionGetsTheReplyAndOnlyActionsThatOwnAWindowFreeIt)
{
    QStringList heard;
    replies.setRoutine(u"interactivecount"_s, [&heard](const QString& reply) { heard << u"count "_s + reply; });
    replies.setRoutine(u"interactiveload"_s, [&heard](const QString& reply) { heard << u"load "_s + reply.left(1); });
    QPointer<TfrmWait> countWindow = start(u"interactivecount"_s);
    // The mixed case is deliberate: the routine is registered as "interactiveload" and must still
    // be found.
    QPointer<TfrmWait> loadWindow = start(u"InteractiveLoad"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    // Both requests are in flight together, so their replies may come in either order; sorting
    // puts "count" before "load".
    heard.sort();
    EXPECT_EQ(heard, (QStringList{u"count 150"_s, u"load 1"_s}));
    EXPECT_FALSE(countWindow.isNull()); // not the count's to close
    EXPECT_TRUE(loadWindow.isNull());
    delete countWindow.data();
}

TEST_F(BusinessThreadTest, ADroppedResultRunsNoRoutineButStillFreesTheWindow)
{
    int heard = 0;
    replies.setRoutine(u"interactivecount"_s, [&heard](const QString&) { ++heard; });
    // The same action left its window open in the test above, so a freed window here comes from
    // the dropped result, not from the action.
    QPointer<TfrmWait> wait = start(u"interactivecount"_s, [] { return false; });
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(wait.isNull());
}

TEST_F(BusinessThreadTest, AFailedPostHandsAnEmptyReplyOn)
{
    service.setFault(u"/actcode/apps/interactiveRecommendations.php"_s, {.kind = standin::Fault::Refuse});
    // A list tells one call with an empty reply (one empty entry) from no call at all (no
    // entries), which joined text could not.
    QStringList heard;
    replies.setRoutine(u"interactivecount"_s, [&heard](const QString& reply) { heard << reply; });
    start(u"interactivecount"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(heard, QStringList{QString()});
}

} // namespace

namespace {

class QuoteThreadTest : public test::ServicesTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startServices()); }

    void startEdit()
    {
        auto thread = std::make_shared<TMyThreadLoadQuoteDetails>();
        thread->sUser = u"demo"_s;
        thread->sPW = u"demo"_s;
        thread->sAction = u"edit"_s;
        thread->bIsQuote = true;
        thread->sQuoteNr = u"Q10001"_s;
        thread->sID = u"1"_s;
        thread->sValue = u"7"_s;
        thread->sfield = u"itemqty"_s;
        thread->client = &services->NetHTTPClient1();
        thread->replies = &replies;
        thread->Start(mainWindow.get(), pool);
    }

    BusinessReplies replies;
    // Filled by the routines the tests register; entries add up over several startEdit() calls
    // within one test.
    QList<BusinessResult> shown, failures;
};

TEST_F(QuoteThreadTest, AnEditPostsTheSamePairsToBothScriptsAndShowsOnlyTheSecondReply)
{
    replies.setStep(u"loadquotedetails"_s, [this](const BusinessResult& r) { shown << r; });
    startEdit();
    ASSERT_TRUE(test::finishRequests(pool));
    const QList<standin::JournalEntry> first = service.journalFor(u"/actcode/apps/quoteSaveLyn.php"_s);
    const QList<standin::JournalEntry> second = service.journalFor(u"/actcode/apps/addQuote.php"_s);
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(first[0].fields, second[0].fields); // the same id too
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].body.startsWith("{")); // the whole quote, not the first script's "ok"
    EXPECT_EQ(shown[0].request.sQuoteNr, u"Q10001"_s);
    EXPECT_TRUE(shown[0].request.bIsQuote);
}

TEST_F(QuoteThreadTest, AFailedPostReachesOnlyTheFailureRoutineAndTellsWhetherItWasSent)
{
    replies.setStep(u"loadquotedetails"_s, [this](const BusinessResult& r) { shown << r; });
    replies.setFailure([this](const BusinessResult& r) { failures << r; });
    service.setFault(u"/actcode/apps/quoteSaveLyn.php"_s, {.kind = standin::Fault::Refuse});
    startEdit();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(service.journalFor(u"/actcode/apps/addQuote.php"_s).isEmpty()); // no second post
    ASSERT_EQ(failures.size(), 1);
    EXPECT_FALSE(failures[0].neverSent); // it reached the service: sending it again could store it twice

    service.stop();
    startEdit();
    ASSERT_TRUE(test::finishRequests(pool));
    // The refused edit is still at index 0, so the edit made with the service stopped is the
    // second entry.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[1].neverSent);
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace
