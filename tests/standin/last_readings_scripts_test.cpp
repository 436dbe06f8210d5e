/*
 * Posts forms to getLastSent.php and sendreadings.php and checks what comes back: JSON for a
 * number's last readings, plain text for a refused sign-in and for the email request. The
 * fixture's lastSent signs in, posts and parses in one step, so a test names little more than the
 * number and the limit. The number is either a probe of the sample data or one of the lastsent
 * constants, each of which brings a reply of a special shape.
 */
#include "standin/last_readings_scripts.h"
#include "tests/standin/standin_fixture.h"

#include <rapidjson/document.h>

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

class LastReadingsScriptsTest : public StandInTest {
protected:
    rapidjson::Document lastSent(const QString& number, const QString& limit, const QString& password = u"demo"_s)
    {
        const auto reply = postForm(
            "/actcode/apps/getLastSent.php",
            {{u"username"_s, u"demo"_s}, {u"password"_s, password}, {u"SoekNommer"_s, number}, {u"lim"_s, limit}});
        rapidjson::Document json;
        // EXPECT, not ASSERT: an ASSERT can't be used in a method that returns a value. After a
        // failed post the caller gets a null document.
        EXPECT_TRUE(reply);
        if (reply)
            json.Parse(reply->body.c_str());
        return json;
    }
};

TEST_F(LastReadingsScriptsTest, limitIsHonouredUpToAThousandAndKeysComeInMixedCase)
{
    const QString probe = service.sampleData().farms.first().fields.first().probes.first();
    // Pairs of posted limit and expected count: 5000 is cut to 1000, and the non-number x gives
    // 20.
    const std::pair<QString, rapidjson::SizeType> cases[] = {
        {u"10"_s, 10}, {u"1000"_s, 1000}, {u"5000"_s, 1000}, {u"x"_s, 20}};
    for (const auto& [limit, count] : cases) {
        const rapidjson::Document json = lastSent(probe, limit);
        ASSERT_TRUE(json.IsObject());
        EXPECT_EQ(json["telvane"].Size(), count) << qPrintable(limit);
        EXPECT_EQ(json["TelvaneProbe"].Size(), count) << qPrintable(limit);
    }
    const rapidjson::Document json = lastSent(probe, u"1"_s);
    EXPECT_TRUE(json["telvane"][0].HasMember("DatumLesing"));
    EXPECT_TRUE(QString::fromUtf8(json["landdata"][0]["a"].GetString()).startsWith(u"Current client"_s));

    // Posted directly, since lastSent would parse the body as JSON and this reply is plain text.
    const auto denied = postForm("/actcode/apps/getLastSent.php",
                                 {{u"username"_s, u"demo"_s}, {u"password"_s, u"x"_s}, {u"SoekNommer"_s, probe}});
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->body, "Denied");
}

TEST_F(LastReadingsScriptsTest, oddNumbersAndTheEmailReply)
{
    // sukses is the string "false", not a JSON boolean, so it is read with GetString.
    EXPECT_STREQ(lastSent(lastsent::kRefused, u"10"_s)["sukses"].GetString(), "false");
    const rapidjson::Document unknown = lastSent(lastsent::kUnknown, u"10"_s);
    EXPECT_EQ(unknown.MemberCount(), 1u);
    const rapidjson::Document mixed = lastSent(lastsent::kMixed, u"10"_s);
    // Looks at the first member, so dfm must also come first in the reply.
    EXPECT_STREQ(mixed.MemberBegin()->name.GetString(), "dfm");
    EXPECT_STREQ(mixed["telvane"][0]["IMEI"].GetString(), lastsent::kOddImei.toUtf8().constData());
    EXPECT_TRUE(lastSent(lastsent::kNotAnArray, u"10"_s)["sms"].IsObject());

    const auto email =
        postForm("/actcode/apps/sendreadings.php", {{u"us"_s, u"demo"_s}, {u"pw"_s, u"demo"_s}, {u"n"_s, u"AC1"_s}});
    ASSERT_TRUE(email);
    EXPECT_EQ(email->body, "FoundReadings");
}

} // namespace
} // namespace ovira::standin::test
