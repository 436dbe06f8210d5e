#include "ui/freed_memory_return.h"

#include "core/thread/my_thread.h"
#include "tests/support/event_loop.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>

using namespace ovira;

namespace {

// The memory goes back once after new work has ended and the program is quiet, never while work runs, and not
// again until more work has run.
TEST(FreedMemoryReturnTest, GivesBackOnceAfterWorkEndsAndNotWhileItRuns)
{
    RequestPool pool;
    std::atomic<int> givenBack{0};
    FreedMemoryReturn memory(pool, nullptr, 50, [&givenBack] { ++givenBack; });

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

} // namespace
