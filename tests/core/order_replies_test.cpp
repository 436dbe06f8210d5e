/*
 * Checks how replies of the order service and typed quantities are read, with the stress on what
 * is refused. The functions are called directly on literals, and a refusal shows as an absent
 * value or as false.
 */
#include "core/business/order_replies.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

TEST(OrderReplies, OnlyAPlainNumberIsTakenAsTheNewOrder)
{
    EXPECT_EQ(plausibleOrderNumber(" ORD-20321\r\n"), u"ORD-20321"_s);
    EXPECT_EQ(plausibleOrderNumber("20321"), u"20321"_s);
    // "failed" is refused in either case although it consists of plain letters, so an error word
    // is not taken for an order.
    for (const char* reply : {"", "  ", "failed", "FAILED", "<html><body>Internal Server Error</body></html>",
                              "ORD 1", "ORD-1;drop", "{\"q\":1}", "Warning: mysqli error in line 4"})
        EXPECT_FALSE(plausibleOrderNumber(reply)) << reply;
}

TEST(OrderReplies, AWaybillQuantityIsAWholeNumberUpToWhatIsThere)
{
    EXPECT_EQ(waybillQuantity(u"12"_s, 12), 12);
    EXPECT_EQ(waybillQuantity(u" 1 "_s, 12), 1);
    // Refused are zero, more than the 12 available, and any sign, fraction or exponent, even where
    // the value would be whole, as in 1e1.
    for (const QString& bad : {u"0"_s, u"13"_s, u"-1"_s, u"2.5"_s, u""_s, u"1e1"_s, u"+3"_s})
        EXPECT_FALSE(waybillQuantity(bad, 12)) << bad.toStdString();
}

TEST(OrderReplies, TheListSkipsOrdersWithoutANumberAndAnUnusableReplyChangesNothing)
{
    // Of the four entries, y has no order number and z is not an object, so x and w remain and O2
    // ends up at index 1.
    const OrderListReply list = readOrderList(
        R"({"consultants":{"a":"agent1"},"status":{"0":"new"},"q":{"x":{"order":"O1","status":"new"},)"
        R"("y":{"waybill":"W"},"z":"junk","w":{"ORDER":"O2","tsSent":"2026/01/02"}},"stockitems":{}})");
    ASSERT_TRUE(list.orders);
    ASSERT_EQ(list.orders->size(), 2u);
    EXPECT_EQ(list.orders->at(1).order, u"O2"_s); // member names are compared without regard to case
    EXPECT_EQ(list.orders->at(1).tsSent, u"2026/01/02"_s);
    EXPECT_EQ(list.consultants, QStringList{u"agent1"_s});

    const OrderListReply broken = readOrderList("<html>");
    // Each part is optional and stays unset here, which lets a caller tell an unusable reply from
    // an empty list.
    EXPECT_FALSE(broken.consultants || broken.statuses || broken.orders || broken.stockItems);
    EXPECT_FALSE(IsOrderComplete("<html>"));
    EXPECT_TRUE(IsOrderComplete(R"({"OrderComplete":"1"})"));
    EXPECT_FALSE(IsOrderComplete(R"({"ordercomplete":"0"})"));
}

} // namespace
} // namespace ovira
