/*
 * Checks how job card replies and typed parcel numbers are read, including the malformed input
 * that has to be turned down.
 */
#include "core/business/jobcard_replies.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

TEST(JobCardReplies, OnlyAWholeNumberIsANewCard)
{
    // Surrounding white space is trimmed before the digits are checked.
    EXPECT_EQ(newJobCardNumber(" 5307\n"), std::optional<QString>(u"5307"_s));
    for (const char* reply : {"", "<html>error</html>", "12a", "-5", "5.5", "failed"})
        EXPECT_FALSE(newJobCardNumber(reply)) << reply;
}

TEST(JobCardReplies, ParcelNumbersArePositiveWithCommaReadAsPoint)
{
    EXPECT_TRUE(isPositiveParcelNumber(u" 2,5 "_s));
    EXPECT_TRUE(isPositiveParcelNumber(u"40"_s));
    // "1,2,3" becomes "1.2.3", which is no number; "inf" and "nan" need refusing because number
    // parsers commonly accept them.
    for (const QString& typed : {u""_s, u"0"_s, u"-1"_s, u"abc"_s, u"1,2,3"_s, u"inf"_s, u"nan"_s})
        EXPECT_FALSE(isPositiveParcelNumber(typed)) << typed.toStdString();
}

TEST(JobCardReplies, OnlyAHeaderBeforeTheRowsShapesThem)
{
    const JobCardDetail before = readJobCardDetail(
        R"({"HEADER":{"Status":"OPENED","allow_jobcard_submit":"1"},"items":{"a":{"id":"1"}},"parcels":{}})");
    EXPECT_EQ(before.stage, JobCardStage::Editable);
    EXPECT_TRUE(before.header->allowSubmit);
    const JobCardDetail after =
        readJobCardDetail(R"({"items":{"a":{"id":"1"}},"header":{"Status":"new","allow_jobcard_submit":"yes"}})");
    // The header came after the items, so the stage stays Unknown, though the header itself is
    // still returned.
    EXPECT_EQ(after.stage, JobCardStage::Unknown);
    EXPECT_FALSE(after.header->allowSubmit);
    EXPECT_FALSE(readJobCardDetail("<html>").readable);
}
