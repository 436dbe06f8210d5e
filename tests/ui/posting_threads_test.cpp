#include "ui/net/posting_threads.h"
#include "ui/wait/tfrm_wait.h"
#include "standin/standin.h"
#include "tests/support/event_loop.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::Reply;

namespace {

// Records which operations a result step called, in order, and whether the waiting window was still open.
class Receiver : public QObject, public PostingOperations {
public:
    void btnRefreshClick() override { note(u"btnRefreshClick"_s); }
    void AddSimulationLines(const QByteArray& reply) override { note(u"AddSimulationLines "_s + reply); }
    void loadCFInGrafieke() override { note(u"loadCFInGrafieke"_s); }
    void lbFieldSetupMenuClick(const QString& item) override { note(u"lbFieldSetupMenuClick "_s + item); }
    void loadFieldList(const QByteArray& reply) override { note(u"loadFieldList "_s + reply); }
    void LoadIrrigationAnalysisTopsoil(const QByteArray& reply) override { note(u"Topsoil "_s + reply); }
    void LoadIrrigationAnalysis(const QByteArray& reply) override { note(u"Analysis "_s + reply); }
    void LoadAuthvarReply(const QByteArray& reply) override { note(u"Authvar "_s + reply); }
    void LoadMLFieldCapacity(const QByteArray& reply) override { note(u"MLFieldCapacity "_s + reply); }
    void LoadSimulation(const QByteArray& reply) override { note(u"Simulation "_s + reply); }
    void showPlainMessage(const QString& text) override { note(u"message "_s + text); }

    // The QPointer turns null when the window is destroyed, so the mark tells whether the object
    // still exists, not whether it is visible.
    void note(const QString& call) { calls << call + (wait ? u" [wait open]"_s : u""_s); }

    QStringList calls;
    QPointer<TfrmWait> wait;
};

class PostingThreadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        client = std::make_unique<HttpClient>(service.rootUrl());
        // The body "sukses" comes back in the expected calls, which shows that the reply itself
        // was handed on.
        service.answer(u"/actcode/apps/setValue.php"_s, [](const auto&) { return Reply{200, "sukses"}; });
    }

    template <typename Thread> std::shared_ptr<Thread> makeThread(Receiver& receiver)
    {
        auto thread = std::make_shared<Thread>();
        thread->sURL = WhichURL(client->url(u"/actcode/apps/setValue.php"_s));
        thread->sPostData.add(u"us"_s, u"demo"_s).add(u"id"_s, u"12"_s);
        // The window has no parent, so freeing it is left to the thread. The receiver only watches
        // it.
        receiver.wait = new TfrmWait;
        thread->frmToHide = receiver.wait;
        return thread;
    }

    bool finished(Receiver& receiver)
    {
        // The end of the window is the sign that the result is being handled. Calls made after it
        // must follow in the same pass of the event loop, since the tests read the list as soon as
        // this returns.
        return test::processEventsUntil([&] { return !receiver.wait; });
    }

    // Declared before the client, so the service is still there when the client is destroyed.
    standin::StandIn service;
    std::unique_ptr<HttpClient> client;
};

TEST_F(PostingThreadsTest, PostDoneCallsOneOperationByPriorityThenFreesTheWindow)
{
    struct Case {
        bool reload, simulation, fromGrafiek;
        QString expected;
    };
    // Each row switches off the flag that won the row before: reload goes before simulation,
    // simulation before loading from the graph, and with no flag left the menu item is opened.
    const Case cases[] = {
        {true, true, true, u"btnRefreshClick [wait open]"_s},
        {false, true, true, u"AddSimulationLines sukses [wait open]"_s},
        {false, false, true, u"loadCFInGrafieke [wait open]"_s},
        {false, false, false, u"lbFieldSetupMenuClick lbfieldsetupProbes [wait open]"_s},
    };
    for (const auto& c : cases) {
        Receiver receiver;
        auto thread = makeThread<TMyThreadPost>(receiver);
        thread->bReloadClients = c.reload;
        thread->bGetSimulation = c.simulation;
        thread->bLoadFromGrafiek = c.fromGrafiek;
        // Set in all four cases, so the first three also show that the item is ignored while a
        // flag is set.
        thread->lbitem = u"lbfieldsetupProbes"_s;
        thread->Start(&receiver, *client);
        ASSERT_TRUE(finished(receiver));
        EXPECT_EQ(receiver.calls, QStringList{c.expected});
    }
    // What the script received: the fields in order.
    const auto received = service.journalFor(u"/actcode/apps/setValue.php"_s);
    // The journal gathers the posts of the whole loop, one for each of the four cases.
    ASSERT_EQ(received.size(), 4);
    EXPECT_EQ(received[0].fields, (QList<FormField>{{u"us"_s, u"demo"_s}, {u"id"_s, u"12"_s}}));
}

TEST_F(PostingThreadsTest, PostOnlyDoneRunsItsStepsInOrder)
{
    Receiver receiver;
    auto thread = makeThread<TMyThreadPostOnly>(receiver);
    thread->bShowResultInDialog = true;
    thread->bGetClientList = true;
    thread->bAnalyseData = true;
    thread->bAuthVarMeasure = true;
    thread->bDetermineVWK = true;
    thread->bDetermineSimulation = true;
    thread->bAddDNP = true;
    thread->dnpLBItem = u"lbCropStages"_s;
    thread->bSplitValves = true;
    // The split needs both flags before its page is opened again; the next test shows that
    // bSplitValves alone calls nothing.
    thread->bSplitValvesReload = true;
    thread->bIsMLForecast = true;
    thread->Start(&receiver, *client);
    ASSERT_TRUE(finished(receiver));
    // Nine calls are due. The first two come while the window exists; it is freed before the
    // analysis, and the other seven carry no mark.
    EXPECT_EQ(receiver.calls, (QStringList{
                                  u"message sukses [wait open]"_s,
                                  u"loadFieldList sukses [wait open]"_s,
                                  u"Analysis sukses"_s,
                                  u"Authvar sukses"_s,
                                  u"MLFieldCapacity sukses"_s,
                                  u"Simulation sukses"_s,
                                  u"lbFieldSetupMenuClick lbCropStages"_s,
                                  u"lbFieldSetupMenuClick lbFieldSplit"_s,
                                  u"lbFieldSetupMenuClick lbFSMLForecasts"_s,
                              }));
}

TEST_F(PostingThreadsTest, PostOnlyDoneFlagCombinations)
{
    struct Case {
        std::function<void(TMyThreadPostOnly&)> set;
        QStringList expected;
    };
    // One flag can change or silence another: bShowInTopsoil turns the analysis into the topsoil
    // call, and bFeedbackOnly drops the field capacity call. Rows with an empty list must still
    // free the window.
    const Case cases[] = {
        {[](auto& t) { t.bAnalyseData = t.bShowInTopsoil = true; }, {u"Topsoil sukses"_s}},
        {[](auto& t) { t.bDetermineVWK = t.bFeedbackOnly = true; }, {}},
        {[](auto& t) { t.bSplitValves = true; }, {}},
        {[](auto&) {}, {}},
    };
    for (const auto& c : cases) {
        Receiver receiver;
        auto thread = makeThread<TMyThreadPostOnly>(receiver);
        c.set(*thread);
        thread->Start(&receiver, *client);
        ASSERT_TRUE(finished(receiver));
        EXPECT_EQ(receiver.calls, c.expected);
    }
}

TEST_F(PostingThreadsTest, AFailedPostStillFreesTheWindowAndReopensItsPage)
{
    service.setFault(u"/actcode/apps/setValue.php"_s, {Fault::Refuse, -1, 0});
    Receiver receiver;
    auto thread = makeThread<TMyThreadPost>(receiver);
    // With no flag set the item is the fallback, so a refused post takes the same path as an
    // answered one. The page opens again although reply() is empty.
    thread->lbitem = u"lbFieldSetupMenu"_s;
    thread->Start(&receiver, *client);
    ASSERT_TRUE(finished(receiver));
    EXPECT_EQ(receiver.calls, QStringList{u"lbFieldSetupMenuClick lbFieldSetupMenu [wait open]"_s});
    EXPECT_TRUE(thread->reply().isEmpty());
}

TEST_F(PostingThreadsTest, AReceiverDestroyedBeforeTheReplyGetsNothing)
{
    service.setFault(u"/actcode/apps/setValue.php"_s, {Fault::Stall, -1, 300});
    // The watchers live outside the block because the receiver, with its own pointer to the
    // window, is gone before the reply comes.
    QPointer<TfrmWait> wait;
    std::weak_ptr<TMyThreadPostOnly> watch;
    {
        auto receiver = std::make_unique<Receiver>();
        auto thread = makeThread<TMyThreadPostOnly>(*receiver);
        thread->bShowResultInDialog = true;
        wait = receiver->wait;
        watch = thread;
        // When the block ends, the test's own hold on the thread ends too, so the thread has to
        // stay alive by other means until its request is over. The weak pointer shows when it is
        // finally released.
        thread->Start(receiver.get(), *client);
    }
    // The thread still frees its waiting window, calls nothing, and frees itself.
    ASSERT_TRUE(test::processEventsUntil([&] { return !wait && watch.expired(); }));
}

} // namespace
