#include "core/business/document_queue.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

BusinessRequest write(const QString& action, const QString& value)
{
    BusinessRequest r;
    r.sAction = action;
    r.sValue = value;
    return r;
}

TEST(SerialWriteQueue, SendsOneAtATimeInOrderAndMergesWaitingTextSaves)
{
    SerialWriteQueue queue;
    EXPECT_TRUE(queue.push(write(u"edit"_s, u"3"_s)));
    ASSERT_EQ(queue.takeNext()->sValue, u"3"_s);
    EXPECT_FALSE(queue.takeNext()); // one in flight
    EXPECT_FALSE(queue.push(write(u"editcomment"_s, u"Hel"_s), u"comment"_s));
    EXPECT_FALSE(queue.push(write(u"edit"_s, u"5"_s)));
    EXPECT_FALSE(queue.push(write(u"editcomment"_s, u"Hello"_s), u"comment"_s)); // replaces "Hel" in its place
    EXPECT_EQ(queue.waiting(), 2);

    EXPECT_FALSE(queue.finish()); // writes wait behind it: its reply must not redraw
    ASSERT_EQ(queue.takeNext()->sValue, u"Hello"_s);
    EXPECT_FALSE(queue.finish());
    ASSERT_EQ(queue.takeNext()->sValue, u"5"_s);
    EXPECT_TRUE(queue.finish()); // the newest
    EXPECT_FALSE(queue.takeNext());
}

} // namespace
} // namespace ovira
