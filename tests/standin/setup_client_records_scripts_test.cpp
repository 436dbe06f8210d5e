/*
 * Posts to the scripts that change users, text messages, split valves, warnings and map files, and
 * checks the exact answer to each. Nearly every case is a write that must be turned down with its
 * own message, so a reply shows which check stopped it. The single accepted write, for Monday,
 * comes before a final list request that reads the settings back.
 */
#include "standin/setup_client_records_scripts.h"
#include "tests/standin/standin_fixture.h"

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

class ClientRecordsScriptsTest : public StandInTest {
protected:
    const Farm& farm() const { return service.sampleData().farms.first(); }
    // Wraps a script's own fields in what the scripts share: sign-in and farm in front, id behind.
    // Two cases in the table build their fields by hand instead: the split-valve one must go
    // without credentials, and uploadkml.php takes its sign-in as user and pass.
    Fields form(const QString& user, const QString& password, const Fields& own) const
    {
        Fields f{{u"username"_s, user},
                 {u"password"_s, password},
                 {u"groepnaam"_s, farm().groepnaam},
                 {u"plaasnaam"_s, farm().plaasnaam}};
        return f + own + Fields{{u"id"_s, u"5"_s}};
    }
};

TEST_F(ClientRecordsScriptsTest, WritesNeedTheirUserAndSayWhatHappened)
{
    // The cases for one script differ in the value under test. In newuser.php the name nobody is
    // unknown, while AGRI is known but may not be removed. In smsconfigure.php the day must be in
    // English: Maandag is refused and Monday is accepted.
    const struct {
        const char* script;
        Fields fields;
        // The whole body is compared, not just its beginning, so a changed wording fails the case.
        std::string reply;
    } cases[] = {
        {"/actcode/apps/newuser.php", form(u"demo"_s, u"wrong"_s, {{u"ouuser"_s, u"viewer"_s}, {u"del"_s, u"1"_s}}),
         "Denied"},
        {"/actcode/apps/newuser.php", form(u"demo"_s, u"demo"_s, {{u"ouuser"_s, u"nobody"_s}, {u"del"_s, u"1"_s}}),
         "Unknown user"},
        {"/actcode/apps/newuser.php", form(u"demo"_s, u"demo"_s, {{u"ouuser"_s, u"AGRI"_s}, {u"del"_s, u"1"_s}}),
         "You may not remove this user"},
        {"/actcode/apps/newuser.php",
         form(u"demo"_s, u"demo"_s,
              {{u"newlogin"_s, u"demo"_s}, {u"newpassword"_s, u"x12345"_s}, {u"newemail"_s, u"d@x.test"_s}, {u"c"_s, u"1"_s}}),
         "Username already taken"},
        {"/actcode/apps/smsconfigure.php",
         form(u"demo"_s, u"demo"_s,
              {{u"number"_s, u"27820000003"_s}, {u"dag"_s, u"Maandag"_s}, {u"aan"_s, u"1"_s}, {u"set"_s, u"1"_s}}),
         "Unknown day"},
        {"/actcode/apps/smsconfigure.php",
         form(u"demo"_s, u"demo"_s,
              {{u"number"_s, u"27820000003"_s}, {u"dag"_s, u"Monday"_s}, {u"aan"_s, u"0"_s}, {u"set"_s, u"1"_s}}),
         "sukses"},
        // A split-valve write without credentials is refused like any other.
        {"/actcode/apps/splitlande.php",
         Fields{{u"groepnaam"_s, farm().groepnaam}, {u"plaasnaam"_s, farm().plaasnaam}, {u"land"_s, u"x"_s},
                {u"landsub"_s, u"y"_s}, {u"ha"_s, u"1"_s}, {u"action"_s, u"delete"_s}},
         "Denied"},
        {"/actcode/apps/smswarnings.php", form(u"demo"_s, u"demo"_s, {{u"sid"_s, u"404"_s}, {u"del"_s, u"1"_s}}),
         "Unknown warning"},
        {"/actcode/apps/pushwarnings.php",
         form(u"demo"_s, u"demo"_s, {{u"sid"_s, u"11"_s}, {u"veld"_s, u"smsnommer"_s}, {u"waarde"_s, u"1"_s},
                                     {u"set"_s, u"1"_s}}),
         "Unknown setting"},
        {"/actcode/apps/uploadkml.php", Fields{{u"user"_s, u"demo"_s}, {u"pass"_s, u"demo"_s},
                                               {u"groepnaam"_s, farm().groepnaam}, {u"plaasnaam"_s, farm().plaasnaam}},
         "No KML file received"},
    };
    for (const auto& c : cases) {
        const auto result = postForm(c.script, c.fields);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->body, c.reply) << c.script;
    }
    // Asked for after the loop, when the Monday write with aan=0 has been accepted. The line for
    // the same number must come first in the list and say off.
    const auto listed = postForm("/actcode/apps/smsconfigure.php", form(u"demo"_s, u"demo"_s, {{u"list"_s, u"1"_s}}));
    ASSERT_TRUE(listed);
    EXPECT_TRUE(QString::fromStdString(listed->body).startsWith(u"sms,27820000003,off,SEND,"_s)) << listed->body;
}

} // namespace
} // namespace ovira::standin::test
