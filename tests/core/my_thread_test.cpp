/*
 * Follows one piece of work from Start through a RequestPool to its result step, and checks where
 * each part runs and when the result is withheld. RecordingThread writes what happens to it into a
 * Record that the test owns. The result step needs the main thread's event loop, so the tests
 * process events before they look at the counts. The cases that withhold a result are a destroyed
 * receiver, a stillWanted that says no, a pool that was shut and a pool that was destroyed.
 */
#include "core/session/sign_in_state.h"
#include "core/thread/my_thread.h"
#include "tests/support/event_loop.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace ovira;

namespace {

struct Record {
    QThread* executedOn = nullptr;
    QThread* deliveredOn = nullptr;
    int delivered = 0;
    int dropped = 0;
    // Atomic because the worker writes it; executedOn is stored before it, so a thread that sees
    // true here also sees that pointer.
    std::atomic<bool> executed{false};
};

// Keeps only a reference to the record, so the record must outlive the work; the tests wait for an
// outcome before the record goes out of scope.
class RecordingThread : public MyThread {
public:
    explicit RecordingThread(Record& record, int workMs = 0) : m_record(record), m_workMs(workMs) {}

protected:
    void Execute() override
    {
        QThread::msleep(m_workMs);
        m_record.executedOn = QThread::currentThread();
        m_record.executed = true;
    }
    void Synchronized() override
    {
        m_record.deliveredOn = QThread::currentThread();
        ++m_record.delivered;
    }
    void Dropped() override { ++m_record.dropped; }

private:
    Record& m_record;
    int m_workMs;
};

TEST(MyThreadTest, WorkRunsOffTheMainThreadAndTheResultOnIt)
{
    RequestPool pool;
    QObject receiver;
    Record record;
    std::make_shared<RecordingThread>(record)->Start(&receiver, pool);
    // Waiting for either outcome lets a wrongly dropped result fail on the count below instead of
    // running into the timeout.
    ASSERT_TRUE(test::processEventsUntil([&] { return record.delivered + record.dropped > 0; }));
    EXPECT_EQ(record.delivered, 1);
    EXPECT_NE(record.executedOn, QThread::currentThread());
    EXPECT_EQ(record.deliveredOn, QThread::currentThread());
}

TEST(MyThreadTest, AResultWhoseReceiverIsGoneIsDropped)
{
    RequestPool pool;
    Record record;
    {
        auto receiver = std::make_unique<QObject>();
        // The 50 ms of work keep the result from being ready before the receiver is destroyed at
        // the end of this block.
        std::make_shared<RecordingThread>(record, 50)->Start(receiver.get(), pool);
    }
    ASSERT_TRUE(test::processEventsUntil([&] { return record.dropped > 0; }));
    // Losing the receiver does not cancel the work; only its result step is replaced by Dropped.
    EXPECT_TRUE(record.executed);
    EXPECT_EQ(record.delivered, 0);
}

TEST(MyThreadTest, AResultForAFarmTheUserHasLeftIsDropped)
{
    RequestPool pool;
    QObject receiver;
    SignInState state;
    state.sCurrentGroep = QStringLiteral("Groep A");
    state.sCurrentPlaas = QStringLiteral("Farm A");

    struct Case {
        std::function<void(SignInState&)> moveOn;
        StampScope scope;
        bool delivered;
    };
    // A change matters only within the scope asked for: moving to Block 2 leaves a Farm result
    // wanted, while moving to Block 3 makes a Field result unwanted.
    const Case cases[] = {
        {[](SignInState&) {}, StampScope::Farm, true},
        {[](SignInState& s) { s.sCurrentPlaas = QStringLiteral("Farm B"); }, StampScope::Farm, false},
        {[](SignInState& s) { s.sCurrentLand = QStringLiteral("Block 2"); }, StampScope::Farm, true},
        {[](SignInState& s) { s.sCurrentLand = QStringLiteral("Block 3"); }, StampScope::Field, false},
        {[](SignInState& s) { s.beginNewSignIn(); }, StampScope::SignIn, false},
    };
    for (const auto& c : cases) {
        Record record;
        auto thread = std::make_shared<RecordingThread>(record, 20);
        // The stamp is taken here, before moveOn, while the state is captured by reference, so the
        // check compares the place at the start with the place at delivery.
        thread->stillWanted = [&state, stamp = state.stamp(), scope = c.scope] {
            return state.isCurrent(stamp, scope);
        };
        thread->Start(&receiver, pool);
        c.moveOn(state);
        ASSERT_TRUE(test::processEventsUntil([&] { return record.delivered + record.dropped > 0; }));
        EXPECT_EQ(record.delivered, c.delivered ? 1 : 0);
        // The names go back to their starting values so that the next case takes its stamp from
        // Farm A with no field chosen.
        state.sCurrentGroep = QStringLiteral("Groep A");
        state.sCurrentPlaas = QStringLiteral("Farm A");
        state.sCurrentLand.clear();
    }
}

TEST(MyThreadTest, NothingIsDeliveredOnceThePoolIsShut)
{
    RequestPool pool;
    QObject receiver;
    Record record;
    std::make_shared<RecordingThread>(record, 100)->Start(&receiver, pool);
    // The 5 seconds allowed are far more than the 100 ms of work, so shutdown succeeds with the
    // work finished and only its result withheld.
    EXPECT_TRUE(pool.shutdown(5000));
    EXPECT_TRUE(record.executed);
    QCoreApplication::processEvents();
    EXPECT_EQ(record.delivered, 0);

    // A pool that is shut takes no new work.
    Record late;
    std::make_shared<RecordingThread>(late)->Start(&receiver, pool);
    EXPECT_TRUE(pool.waitForDone(10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(late.executed);
}

TEST(MyThreadTest, AResultQueuedBeforeItsPoolWasDestroyedIsNotDelivered)
{
    QObject receiver;
    Record record;
    auto pool = std::make_unique<RequestPool>();
    std::make_shared<RecordingThread>(record)->Start(&receiver, *pool);
    // Once the pool is done the result step is queued; the pool goes before it runs.
    ASSERT_TRUE(pool->waitForDone(10000));
    ASSERT_TRUE(record.executed);
    pool.reset();
    QCoreApplication::processEvents();
    // Unlike a result whose receiver is gone, this one is not reported as dropped either: neither
    // step of the thread runs.
    EXPECT_EQ(record.delivered, 0);
    EXPECT_EQ(record.dropped, 0);
}

} // namespace
