/*
 * Checks which texts Decimal and Money accept and which text they give back. Each test parses
 * literals and compares either the canonical text or the absence of a value.
 */
#include "core/business/money.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

TEST(Decimal, ReadsOnlyPlainPointDecimalsAndWritesThemCanonically)
{
    struct Case {
        QString text;
        QString canonical; // empty: refused
    };
    const Case cases[] = {
        {u"2.50"_s, u"2.5"_s},  {u"3.0"_s, u"3"_s},     {u"007"_s, u"7"_s},      {u".5"_s, u"0.5"_s},
        {u"5."_s, u"5"_s},      {u"-0.00"_s, u"0"_s},   {u"-1.25"_s, u"-1.25"_s}, {u"0.000001"_s, u"0.000001"_s},
        {u""_s, {}},            {u"-"_s, {}},           {u"."_s, {}},            {u"1e3"_s, {}},
        {u"inf"_s, {}},         {u"nan"_s, {}},         {u"1,5"_s, {}},          {u"1 000"_s, {}},
        {u" 2"_s, {}},          {u"2.5.1"_s, {}},       {u"+2"_s, {}},           {u"0.0000001"_s, {}},
        {u"99999999999999999999"_s, {}},
    };
    for (const Case& c : cases) {
        const std::optional<Decimal> d = Decimal::parse(c.text);
        // An empty canonical text marks a refusal, so one comparison covers both outcomes: "5."
        // has to parse and print as "5", while "1e3" has to give no value.
        EXPECT_EQ(d.has_value(), !c.canonical.isEmpty()) << qPrintable(c.text);
        if (d) {
            EXPECT_EQ(d->text(), c.canonical) << qPrintable(c.text);
        }
    }
}

TEST(Money, TakesAtMostTwoPlacesAndAddsWithoutBinaryRounding)
{
    // A third decimal place is refused, not rounded away, even when its value is as small as in
    // 1.005.
    EXPECT_FALSE(Money::parse(u"1.005"_s));
    EXPECT_FALSE(Money::parse(u"abc"_s));
    ASSERT_TRUE(Money::parse(u"0.1"_s));
    // Money prints both places, so 0.1 becomes 0.10, where Decimal shortens 2.50 to 2.5.
    EXPECT_EQ(Money::parse(u"0.1"_s)->text(), u"0.10"_s);
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum = sum + *Money::parse(u"0.10"_s);
    EXPECT_EQ(sum.text(), u"1.00"_s); // ten doubles of 0.1 do not make 1.0
    EXPECT_EQ(*Money::parse(u"4850"_s) + *Money::parse(u"0.01"_s), *Money::parse(u"4850.01"_s));
    EXPECT_TRUE(Money::parse(u"-3.5"_s)->isNegative());
}

} // namespace
} // namespace ovira
