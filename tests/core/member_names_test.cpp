#include "core/json/member_names.h"

#include <gtest/gtest.h>

#include <string>

using namespace ovira;

namespace {

TEST(MemberNamesTest, EachNameFindsItsSlotAndANameOneByteOffFindsNone)
{
    // Names of every length class the matcher reads differently (1-3, 4-7, 8-16 bytes), with neighbours of the same
    // length that differ in one byte only: first, middle or last.
    static constexpr std::array<std::string_view, 9> kNames{
        "U", "TB", "PVR", "tmbo", "stress", "kleurBo", "photoOy_", "stressonder", "lastreadingkleur"};
    static constexpr MemberNames<kNames.size()> names{kNames};
    for (size_t slot = 0; slot < kNames.size(); ++slot) {
        const std::string name(kNames[slot]);
        EXPECT_EQ(names.slotOf(name), slot) << name;
        for (const size_t at : {size_t(0), name.size() / 2, name.size() - 1}) {
            std::string off = name;
            off[at] = char(off[at] ^ 0x20); // the same letter in the other case
            EXPECT_EQ(names.slotOf(off), names.kNone) << off;
        }
        EXPECT_EQ(names.slotOf(name + "x"), names.kNone) << name << "x";
        EXPECT_EQ(names.slotOf(std::string_view(name).substr(1)), names.kNone) << name.substr(1);
    }
    EXPECT_EQ(names.slotOf(""), names.kNone);
    EXPECT_EQ(names.slotOf("lastreadingkleurs"), names.kNone) << "longer than any listed name";
    // Names of one length tell apart the ones beside them.
    static constexpr MemberNames<3> pairs{{"TB", "TO", "BB"}};
    EXPECT_EQ(pairs.slotOf("TO"), 1u);
    EXPECT_EQ(pairs.slotOf("BB"), 2u);
    EXPECT_EQ(pairs.slotOf("BO"), pairs.kNone);
}

} // namespace
