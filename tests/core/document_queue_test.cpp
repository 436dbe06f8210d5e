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

// A comment's reply draws nothing: made after a line write, it does not make the line write's reply old, and a line
// write behind it still does.
TEST(SerialWriteQueue, OnlyAWriteThatRedrawsMakesAnOlderRedrawStale)
{
    SerialWriteQueue queue;
    ASSERT_TRUE(queue.push(write(u"add"_s, u"A1"_s)));
    ASSERT_TRUE(queue.takeNext());
    queue.push(write(u"editcomment"_s, u"Hi"_s), u"comment"_s, WriteReply::Own);
    EXPECT_TRUE(queue.redrawPending());
    EXPECT_TRUE(queue.finish()); // the add's reply is drawn though the comment still waits
    EXPECT_FALSE(queue.redrawPending());
    ASSERT_EQ(queue.takeNext()->sAction, u"editcomment"_s);
    queue.push(write(u"edit"_s, u"4"_s));
    EXPECT_FALSE(queue.finish()); // the comment's own reply is older than the edit waiting behind it
    EXPECT_TRUE(queue.redrawPending());
    ASSERT_EQ(queue.takeNext()->sValue, u"4"_s);
    EXPECT_TRUE(queue.finish());
    EXPECT_FALSE(queue.redrawPending());
}

} // namespace
} // namespace ovira
