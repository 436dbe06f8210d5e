/*
 * Runs tables of typed texts through the stock input checks: quantities, prices, stock-take counts
 * and serial lists. The first three return an optional, which the loops turn into a value no
 * accepted input can give (0, an empty text or -1), so one column covers both results and
 * refusals. The serial reader refuses nothing and reports duplicates beside the list.
 */
#include "core/business/stock_validators.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

TEST(StockValidators, WholeQuantitiesWithinTheirRange)
{
    struct Case {
        QString text;
        int highest;
        int expected; // 0: refused
    };
    // Both ends of the range are allowed, as 1 of 1 and 5 of 5 show. "1 2" gets a limit of 50 so
    // that 12 would fit: it is the inner blank that refuses it. Digits of other scripts, signs and
    // numbers too large for an int are refused too.
    const Case cases[] = {
        {u"3"_s, 5, 3},  {u" 5 "_s, 5, 5}, {u"1"_s, 1, 1},   {u"6"_s, 5, 0},          {u"0"_s, 5, 0},
        {u"-3"_s, 5, 0}, {u"+2"_s, 5, 0},  {u"2.0"_s, 5, 0}, {u"2,5"_s, 5, 0},        {u"1 2"_s, 50, 0},
        {u""_s, 5, 0},   {u"abc"_s, 5, 0}, {u"٣"_s, 5, 0},   {u"9999999999"_s, 5, 0},
    };
    for (const Case& c : cases) {
        const std::optional<int> n = wholeQuantity(c.text, 1, c.highest);
        EXPECT_EQ(n.value_or(0), c.expected) << qPrintable(c.text);
    }
}

TEST(StockValidators, PricesAreMoneyAtLeastZeroWithACommaReadAsAPoint)
{
    struct Case {
        QString text;
        QString sent; // empty: refused
    };
    // A third decimal is refused, not rounded. "1,000.50" fails because its comma also reads as a
    // point, which leaves two of them.
    const Case cases[] = {
        {u"1,50"_s, u"1.50"_s}, {u"1.5"_s, u"1.50"_s}, {u" 12 "_s, u"12.00"_s}, {u"0"_s, u"0.00"_s},
        {u"-1"_s, {}},          {u"1.005"_s, {}},      {u"1,000.50"_s, {}},     {u"1,2,3"_s, {}},
        {u"abc"_s, {}},         {u""_s, {}},
    };
    for (const Case& c : cases) {
        const std::optional<Money> price = priceValue(c.text);
        EXPECT_EQ(price ? price->text() : QString(), c.sent) << qPrintable(c.text);
    }
}

// A stock-take count may have blanks before its digits, nothing after them.
TEST(StockValidators, StockTakeCountsAllowOnlyLeadingBlanks)
{
    struct Case {
        QString text;
        int expected; // -1: refused
    };
    const Case cases[] = {{u" 2"_s, 2},  {u"0"_s, 0},   {u"12"_s, 12}, {u"2 "_s, -1}, {u"2x"_s, -1},
                          {u"-3"_s, -1}, {u"+2"_s, -1}, {u"2.5"_s, -1}, {u" "_s, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(countedQuantity(c.text).value_or(-1), c.expected) << qPrintable(c.text);
}

// Every piece between commas counts as typed: a blank makes another serial, an empty piece is one too.
TEST(StockValidators, SerialsArePiecesAsTypedInCapitalsAndDuplicatesFoundIgnoringCase)
{
    struct Case {
        QString text;
        QStringList serials;
        QStringList duplicates;
    };
    // Duplicates are named once however often they repeat: three x and two y give X and Y. An
    // empty text has no pieces, though a trailing comma adds an empty one.
    const Case cases[] = {
        {u"ab1,ab2,"_s, {u"AB1"_s, u"AB2"_s, u""_s}, {}},
        {u"ab1, ab1"_s, {u"AB1"_s, u" AB1"_s}, {}},
        {u"ab1,AB1"_s, {u"AB1"_s, u"AB1"_s}, {u"AB1"_s}},
        {u"x,X,x,y,Y"_s, {u"X"_s, u"X"_s, u"X"_s, u"Y"_s, u"Y"_s}, {u"X"_s, u"Y"_s}},
        {u"a,,"_s, {u"A"_s, u""_s, u""_s}, {u""_s}},
        {u""_s, {}, {}},
    };
    for (const Case& c : cases) {
        const SerialList list = readSerials(c.text);
        EXPECT_EQ(list.serials, c.serials) << qPrintable(c.text);
        EXPECT_EQ(list.duplicates, c.duplicates) << qPrintable(c.text);
    }
}

} // namespace
} // namespace ovira
