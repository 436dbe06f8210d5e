#include "core/util/memory_pressure.h"

#include <gtest/gtest.h>

#include <string_view>

namespace ovira {
namespace {

constexpr std::string_view kCalm = "some avg10=0.00 avg60=0.00 avg300=0.00 total=4322762\n"
                                   "full avg10=0.00 avg60=0.00 avg300=0.00 total=1178710\n";
constexpr std::string_view kStalled = "some avg10=23.41 avg60=5.10 avg300=1.02 total=94322762\n"
                                      "full avg10=8.00 avg60=1.00 avg300=0.20 total=11178710\n";
// Long-ago stalls, none in the last ten seconds.
constexpr std::string_view kStalledBefore = "some avg10=0.00 avg60=12.00 avg300=30.00 total=94322762\n"
                                            "full avg10=0.00 avg60=9.00 avg300=20.00 total=11178710\n";
constexpr std::string_view kPlenty = "MemTotal:       32768000 kB\nMemFree:         1000000 kB\n"
                                     "MemAvailable:   23517392 kB\nBuffers:          100000 kB\n";
constexpr std::string_view kLittleLeft = "MemTotal:       32768000 kB\nMemFree:          100000 kB\n"
                                         "MemAvailable:    1500000 kB\nBuffers:           10000 kB\n";

// The system is short of memory when tasks stall on it now, or when little is left to take; either source may be
// missing (no pressure file in an older kernel or a container), and neither alone is taken for pressure.
TEST(MemoryPressureTest, TellsPressureFromEitherSource)
{
    struct Case {
        std::string_view pressure, meminfo;
        bool expected;
    };
    const Case cases[] = {
        {kCalm, kPlenty, false},    {kStalled, kPlenty, true}, {kStalledBefore, kPlenty, false},
        {kCalm, kLittleLeft, true}, {{}, kLittleLeft, true},   {{}, kPlenty, false},
        {kStalled, {}, true},       {{}, {}, false},           {"garbage", "MemAvailable: x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memoryUnderPressure(c.pressure, c.meminfo), c.expected) << c.pressure << " / " << c.meminfo;
}

} // namespace
} // namespace ovira
