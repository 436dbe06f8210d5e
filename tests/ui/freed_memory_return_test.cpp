#include "ui/freed_memory_return.h"

#include "core/thread/my_thread.h"
#include "tests/support/event_loop.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>

using namespace ovira;

namespace {

// Never under pressure: only the quiet time gives the memory back.
bool noPressure()
{
    return false;
}

// The memory goes back once after new work has ended and the program is quiet, never while work runs, and not
// again until more work has run.
TEST(FreedMemoryReturnTest, GivesBackOnceAfterWorkEndsAndNotWhileItRuns)
{
    RequestPool pool;
    std::atomic<int> givenBack{0};
    FreedMemoryReturn memory(
        pool, nullptr, {50, 60'000}, [&givenBack] { ++givenBack; }, noPressure);

    // Nothing ran yet: nothing to give back.
    test::processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(givenBack.load(), 0);

    // A piece of work held running: still nothing, however long it takes.
    std::binary_semaphore release(0);
    pool.run([&release] { release.acquire(); });
    test::processEventsUntil([] { return false; }, 400);
    EXPECT_EQ(givenBack.load(), 0);

    release.release();
    ASSERT_TRUE(test::processEventsUntil([&givenBack] { return givenBack.load() > 0; }));
    test::processEventsUntil([] { return false; }, 400);
    EXPECT_EQ(givenBack.load(), 1);

    // More work, more to give back.
    pool.run([] {});
    ASSERT_TRUE(test::processEventsUntil([&givenBack] { return givenBack.load() > 1; }));
    EXPECT_EQ(givenBack.load(), 2);
    pool.shutdown(5000);
}

// A user who reads a graph for a while and then picks the next field finds the last load's storage still kept: the
// program's own quiet time is minutes, and a pause of seconds, or input, gives nothing back.
TEST(FreedMemoryReturnTest, KeepsTheStorageThroughAShortPauseAndGivesItBackAfterTheLongQuiet)
{
    EXPECT_GE(FreedMemoryTiming{}.quietMs, 60'000);

    RequestPool pool;
    std::atomic<int> givenBack{0};
    QObject target;
    FreedMemoryReturn memory(
        pool, nullptr, {3000, 60'000}, [&givenBack] { ++givenBack; }, noPressure);
    pool.run([] {});
    pool.waitForDone(5000);

    // A short pause, a key, another short pause: each shorter than the quiet time.
    test::processEventsUntil([] { return false; }, 1000);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &key);
    test::processEventsUntil([] { return false; }, 1000);
    EXPECT_EQ(givenBack.load(), 0);

    ASSERT_TRUE(test::processEventsUntil([&givenBack] { return givenBack.load() > 0; }));
    EXPECT_EQ(givenBack.load(), 1);
    pool.shutdown(5000);
}

// When the system runs short of memory, what the loads freed goes back at once, whatever the quiet time, and once
// for each round of work.
TEST(FreedMemoryReturnTest, GivesBackAtOnceUnderMemoryPressure)
{
    RequestPool pool;
    std::atomic<int> givenBack{0};
    std::atomic<bool> pressure{false};
    FreedMemoryReturn memory(
        pool, nullptr, {3'600'000, 20}, [&givenBack] { ++givenBack; }, [&pressure] { return pressure.load(); });
    pool.run([] {});
    pool.waitForDone(5000);
    test::processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(givenBack.load(), 0);

    pressure = true;
    ASSERT_TRUE(test::processEventsUntil([&givenBack] { return givenBack.load() > 0; }));
    // Still short of memory, but nothing new was freed.
    test::processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(givenBack.load(), 1);

    pool.run([] {});
    ASSERT_TRUE(test::processEventsUntil([&givenBack] { return givenBack.load() > 1; }));
    EXPECT_EQ(givenBack.load(), 2);
    pool.shutdown(5000);
}

} // namespace
