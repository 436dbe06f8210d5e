#include "core/util/spare_storage.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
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

} // namespace
} // namespace ovira
