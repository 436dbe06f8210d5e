#include "core/util/spare_storage.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace ovira {
namespace {

constexpr size_t kMiB = size_t(1) << 20;

std::vector<int> withRoom(size_t count)
{
    std::vector<int> v;
    v.reserve(count);
    v.push_back(7); // what a load left in it
    return v;
}

// The shelves are the process's: each case starts from a load of known size and ends with nothing kept.
class SpareStorageTest : public ::testing::Test {
protected:
    void SetUp() override { spare::startLoad(10 * kMiB); } // room for 40 MiB a shelf
    void TearDown() override
    {
        spare::releaseAll();
        spare::startLoad(0);
    }
};

TEST_F(SpareStorageTest, ALoadTakesTheSmallestKeptThatFitsEmptied)
{
    SpareContainers<std::vector<int>> shelf;
    shelf.give(withRoom(1000));
    shelf.give(withRoom(100000));
    shelf.give(withRoom(10000));

    const std::vector<int> taken = shelf.take(5000);
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(taken.capacity(), 10000u);
    // Nothing kept is large enough: a new container, and what is kept stays for a later take.
    EXPECT_EQ(shelf.take(200000).capacity(), 0u);
    EXPECT_EQ(shelf.takeLargest().capacity(), 100000u);
    EXPECT_EQ(shelf.takeLargest().capacity(), 1000u);
    EXPECT_EQ(shelf.takeLargest().capacity(), 0u);
}

TEST_F(SpareStorageTest, WhatIsKeptStaysWithinTheLoadAtHandAndGoesOnceSettled)
{
    SpareContainers<std::vector<int>> shelf;
    // 4-byte ints: five of 8 MiB fill the 40 MiB a 10 MiB reply allows, a sixth is freed.
    for (int i = 0; i < 6; ++i)
        shelf.give(withRoom(2 * kMiB));
    int kept = 0;
    while (shelf.takeLargest().capacity() > 0)
        ++kept;
    EXPECT_EQ(kept, 5);

    // A much smaller load lets the large spares go as it starts; small ones stay.
    shelf.give(withRoom(2 * kMiB));
    shelf.give(withRoom(1000));
    spare::startLoad(100 * 1024); // at least 2 MiB is kept
    EXPECT_EQ(shelf.takeLargest().capacity(), 1000u);
    EXPECT_EQ(shelf.takeLargest().capacity(), 0u);

    // The program settled: nothing is kept.
    shelf.give(withRoom(1000));
    spare::releaseAll();
    EXPECT_EQ(shelf.takeLargest().capacity(), 0u);

    // Turned off, nothing is kept at all.
    spare::setKeeping(false);
    shelf.give(withRoom(1000));
    spare::setKeeping(true);
    EXPECT_EQ(shelf.takeLargest().capacity(), 0u);
}


// Workers make their first shelf of a kind while another load starts or the program settles, and tests make and
// drop shelves of their own: a shelf must never be reached before it is whole or once it is being torn down.
TEST_F(SpareStorageTest, ShelvesMadeAndDroppedWhileLoadsStartAndSparesGo)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&stop] {
            while (!stop) {
                SpareContainers<std::vector<int>> shelf;
                shelf.give(withRoom(64));
                shelf.give(withRoom(4096));
                (void)shelf.take(100);
            }
        });
    }
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&stop, t] {
            while (!stop) {
                if (t == 0)
                    spare::startLoad(1024);
                else
                    spare::releaseAll();
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    SUCCEED(); // what fails here is a crash: a call into a shelf not (or no longer) whole
}

// Qt's containers count in their capacity the room freed at the front of their block, which lies before their data:
// what is given back must lie inside the block, and nothing after it may change.
TEST_F(SpareStorageTest, AContainerEmptiedFromTheFrontGivesBackOnlyItsOwnPages)
{
    constexpr qsizetype kBlock = 3 * qsizetype(kMiB);
    // Large blocks are mapped one below the other, so each one's neighbours are the blocks made around it.
    std::vector<QByteArray> neighbours;
    SpareContainers<QByteArray> bytes;
    SpareContainers<QList<int>> ints;
    for (int round = 0; round < 4; ++round) {
        neighbours.emplace_back(kBlock, 'n');
        QByteArray reply(kBlock, 'r');
        reply.remove(0, qsizetype(kMiB)); // a stripped head, as a byte-order mark would be
        ASSERT_LT(reply.capacity() - freeSpaceAtFront(reply), kBlock);
        bytes.give(std::move(reply));
        neighbours.emplace_back(kBlock, 'n');
        QList<int> points(kBlock / qsizetype(sizeof(int)), 1);
        const qsizetype removed = points.size() / 3;
        points.remove(0, removed);
        ASSERT_EQ(freeSpaceAtFront(points), removed);
        ints.give(std::move(points));
    }
    neighbours.emplace_back(kBlock, 'n');
    spare::releaseAll();
    for (const QByteArray& n : neighbours)
        EXPECT_EQ(n.count('n'), kBlock);

    // What is kept is taken for what fits in the room after its data.
    QByteArray reply(kBlock, 'r');
    reply.remove(0, qsizetype(kMiB));
    const qsizetype room = reply.capacity() - freeSpaceAtFront(reply);
    bytes.give(std::move(reply));
    EXPECT_EQ(bytes.take(size_t(room) + 1).capacity(), 0);
    QByteArray taken = bytes.take(size_t(room));
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_GE(taken.capacity() - freeSpaceAtFront(taken), room);
}

// Of the whole pages within [data, data + bytes): how many are in memory, and how many there are.
std::pair<size_t, size_t> pagesInMemory(const void* data, size_t bytes)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t to = (uintptr_t(data) + bytes) & ~(page - 1);
    std::vector<unsigned char> in((to - from) / page);
    if (to <= from || mincore(reinterpret_cast<void*>(from), to - from, in.data()) != 0)
        return {0, in.size()};
    size_t count = 0;
    for (const unsigned char c : in)
        count += c & 1;
    return {count, in.size()};
}

// Room newly reserved for a load is in memory before anything is written to it, what the container held is kept as
// it was, and nothing outside the container's block changes.
TEST_F(SpareStorageTest, RoomReservedForALoadIsReadyAndKeepsWhatItHeld)
{
    constexpr size_t kCount = 4 * kMiB;
    std::vector<double> fresh;
    reserveReady(fresh, kCount);
    ASSERT_GE(fresh.capacity(), kCount);
    const auto [ready, pages] = pagesInMemory(fresh.data(), kCount * sizeof(double));
    EXPECT_GT(pages, 0u);
    EXPECT_EQ(ready, pages);

    // A block that grows keeps its elements; its neighbours keep theirs.
    QByteArray before(qsizetype(kMiB), 'n');
    QByteArray reply(qsizetype(kMiB), 'r');
    reply.remove(0, 1000); // a stripped head
    QByteArray after(qsizetype(kMiB), 'n');
    reserveReady(reply, 3 * kMiB);
    EXPECT_GE(size_t(reply.capacity() - freeSpaceAtFront(reply)), 3 * kMiB);
    EXPECT_EQ(reply.size(), qsizetype(kMiB) - 1000);
    EXPECT_EQ(reply.count('r'), reply.size());
    EXPECT_EQ(before.count('n'), before.size());
    EXPECT_EQ(after.count('n'), after.size());

    // Room enough already (kept from a load before): left as it is.
    std::vector<int> kept = withRoom(1000);
    const int* at = kept.data();
    reserveReady(kept, 500);
    EXPECT_EQ(kept.data(), at);
    EXPECT_EQ(kept, std::vector<int>{7});
}

} // namespace
} // namespace ovira
