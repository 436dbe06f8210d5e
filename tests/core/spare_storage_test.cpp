#include "core/util/spare_storage.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace ovira
