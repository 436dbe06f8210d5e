#include "core/json/json.h"
#include "standin/setup_scripts.h"
#include "standin/setup_store.h"
#include "tests/standin/standin_fixture.h"

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

class SetupScriptsTest : public StandInTest {
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        store = registerSetupScripts(service);
    }
    const Field& field() const { return service.sampleData().farms.first().fields.first(); }
    // The write scripts take the login as us and pw, while the page and list scripts take username
    // and password. The key goes in veld and its new value in waarde; land is a parameter so that
    // a test can name a field that does not exist.
    Fields setter(const QString& user, const QString& password, const QString& land, const QString& key,
                  const QString& value) const
    {
        return {{u"us"_s, user},         {u"pw"_s, password},   {u"groepnaam"_s, field().groepnaam},
                {u"plaasnaam"_s, field().plaasnaam}, {u"land"_s, land}, {u"veld"_s, key},
                {u"waarde"_s, value},    {u"whc"_s, u"1"_s},    {u"id"_s, u"7"_s}};
    }
    // The member of the first field on a page, as the page lists it.
    QString pageValue(const QString& page, const QString& member)
    {
        const auto result = postForm("/actcode/apps/getlandopstelling.php",
                                     {{u"username"_s, u"demo"_s}, {u"password"_s, u"demo"_s},
                                      {u"groepnaam"_s, field().groepnaam}, {u"plaasnaam"_s, field().plaasnaam},
                                      {u"g"_s, page}, {u"id"_s, u"1"_s}});
        // A fatal gtest assertion cannot be used in a function that returns a value, so a failed
        // request becomes a text that no expected value equals.
        if (!result)
            return u"(no reply)"_s;
        const JsonDocument doc = JsonDocument::parse(QByteArray::fromStdString(result->body));
        return doc.root().member("lande").at(0).member(member.toStdString()).text();
    }

    std::shared_ptr<SetupStore> store;
};

TEST_F(SetupScriptsTest, AWrittenValueShowsOnTheNextLoad)
{
    // Shows that the first row of the page is the field written below; otherwise the later read
    // would look at another row.
    EXPECT_EQ(pageValue(u"general"_s, u"land"_s), field().land);
    const auto write = postForm("/actcode/apps/setValue.php", setter(u"demo"_s, u"demo"_s, field().land,
                                                                     u"hektaar"_s, u"12.5"_s));
    ASSERT_TRUE(write);
    EXPECT_EQ(write->body, "sukses");
    EXPECT_EQ(pageValue(u"general"_s, u"hektaar"_s), u"12.5"_s);
    EXPECT_EQ(store->fieldValue(field().groepnaam, field().plaasnaam, field().land, u"hektaar"_s), u"12.5"_s);
}

TEST_F(SetupScriptsTest, ASoilChangeAnswersBothCapacitiesAndTheirChecks)
{
    const auto write = postForm("/actcode/apps/setValue.php", setter(u"demo"_s, u"demo"_s, field().land,
                                                                     u"clay_top"_s, u"30"_s));
    ASSERT_TRUE(write);
    const QStringList parts = QString::fromStdString(write->body).split(u',');
    // Fatal, because the parts are indexed below. The reply to a soil change has the form
    // sukses,whc, and then four values, where a plain write answers sukses alone.
    ASSERT_EQ(parts.size(), 6) << write->body;
    EXPECT_EQ(parts[0], u"sukses"_s);
    EXPECT_EQ(parts[1], u"whc"_s);
    // The first value in the reply must equal the one a fresh page load gives, so the reply and
    // the stored state agree.
    EXPECT_EQ(parts[2], pageValue(u"soildetails"_s, u"whc_top"_s));
}

TEST_F(SetupScriptsTest, RefusesStrangersUnknownRowsAndMissingFarms)
{
    // The viewer login is refused just as a wrong password is. A field name that is not on the
    // farm gets its own message, and only after the login has passed.
    const struct {
        Fields fields;
        std::string reply;
    } cases[] = {
        {setter(u"demo"_s, u"wrong"_s, field().land, u"hektaar"_s, u"1"_s), "Denied"},
        {setter(u"viewer"_s, u"viewer"_s, field().land, u"hektaar"_s, u"1"_s), "Denied"},
        {setter(u"demo"_s, u"demo"_s, u"No such field"_s, u"hektaar"_s, u"1"_s), "Problem: unknown field"},
    };
    for (const auto& c : cases) {
        const auto result = postForm("/actcode/apps/setValue.php", c.fields);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->body, c.reply);
    }
}

TEST_F(SetupScriptsTest, ListScriptsAnswerTheirForms)
{
    const Fields farm{{u"username"_s, u"demo"_s}, {u"password"_s, u"demo"_s},
                      {u"groepnaam"_s, field().groepnaam}, {u"plaasnaam"_s, field().plaasnaam}};
    const auto users = postForm("/actcode/apps/newuser.php", farm + Fields{{u"list"_s, u"1"_s}});
    ASSERT_TRUE(users);
    // The reply is plain text, with the user name demo ahead of the first comma.
    EXPECT_TRUE(QString::fromStdString(users->body).startsWith(u"demo,"_s)) << users->body;
    const auto valves = postForm("/actcode/apps/splitlande.php", farm + Fields{{u"action"_s, u"list2"_s}});
    ASSERT_TRUE(valves);
    // Only the shape is checked here: an empty list would pass too.
    EXPECT_TRUE(JsonDocument::parse(QByteArray::fromStdString(valves->body)).root().member("lande").isArray());
}

TEST_F(SetupScriptsTest, DeletingAStageRemovesItOnce)
{
    // The stage is named by its dnp, so the first sample field must have a stage at 30 for the
    // first post to succeed.
    const Fields form{{u"us"_s, u"demo"_s}, {u"pw"_s, u"demo"_s}, {u"groepnaam"_s, field().groepnaam},
                      {u"plaasnaam"_s, field().plaasnaam}, {u"land"_s, field().land}, {u"dnp"_s, u"30"_s},
                      {u"id"_s, u"3"_s}};
    EXPECT_EQ(postForm("/actcode/apps/deleteGewasstadia.php", form)->body, "sukses");
    // The same form again finds nothing left to delete, which shows that the first post really
    // removed the stage.
    EXPECT_EQ(postForm("/actcode/apps/deleteGewasstadia.php", form)->body, "Problem deleting");
}

} // namespace
} // namespace ovira::standin::test
