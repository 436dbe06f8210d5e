/*
 * Posts forms to the scripts that store a depth's field capacity, a calibration factor or feedback
 * on a suggestion, and compares the whole reply text. Each case joins the login and farm fields
 * from farm() with fields of its own, and one loop sends accepted and refused requests alike.
 */
#include "standin/field_capacity_scripts.h"
#include "tests/standin/standin_fixture.h"

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

class FieldCapacityScriptsTest : public StandInTest {
protected:
    // The login field names are parameters because kalibField.php is posted with "us" and "pw".
    // The field pointer is dereferenced here, so a test must assert it first.
    Fields farm(const char* user = "username", const char* password = "password") const
    {
        return {{QString::fromLatin1(user), u"demo"_s},
                {QString::fromLatin1(password), u"demo"_s},
                {u"groepnaam"_s, field->groepnaam},
                {u"plaasnaam"_s, field->plaasnaam}};
    }
    std::string body(const std::string& path, const Fields& fields)
    {
        // A transport failure turns into a text that no case expects, so the case fails under its
        // name.
        const httplib::Result result = postForm(path, fields);
        return result ? result->body : std::string("no reply");
    }

    const Field* field = fieldWithSuggestion(service.sampleData(), SuggestionKind::Possible);
};

TEST_F(FieldCapacityScriptsTest, SettersAnswerSuksesOnlyForWhatTheyCanSet)
{
    ASSERT_TRUE(field);
    const QString probe = field->probes.first();
    // A refused case has one value out of bounds, such as depth 7 or factor 6. Feedback is
    // answered with "ok", the other setters with "sukses".
    struct Case {
        const char* name;
        std::string path;
        Fields fields;
        std::string reply;
    } const cases[] = {
        {"a depth's field capacity", "/actcode/apps/setvwk.php",
         farm() + Fields{{u"probe"_s, probe}, {u"diepte"_s, u"3"_s}, {u"vwk"_s, u"12.35"_s}, {u"id"_s, u"1"_s}},
         "sukses"},
        {"a depth outside 1 to 6", "/actcode/apps/setvwk.php",
         farm() + Fields{{u"probe"_s, probe}, {u"diepte"_s, u"7"_s}, {u"vwk"_s, u"12"_s}}, "Invalid value"},
        {"a probe of no field of the farm", "/actcode/apps/setvwk.php",
         farm() + Fields{{u"probe"_s, u"P0"_s}, {u"diepte"_s, u"1"_s}, {u"vwk"_s, u"12"_s}}, "Denied"},
        {"a calibration", "/actcode/apps/kalibField.php",
         farm("us", "pw") + Fields{{u"land"_s, field->land}, {u"f"_s, u"0.5"_s}, {u"id"_s, u"2"_s}}, "sukses"},
        {"a factor out of range", "/actcode/apps/kalibField.php",
         farm("us", "pw") + Fields{{u"land"_s, field->land}, {u"f"_s, u"6"_s}}, "Invalid factor"},
        {"feedback on a suggestion", "/actcode/apps/ml_vwk.php",
         farm() + Fields{{u"land"_s, field->land}, {u"diepte"_s, u"2"_s}, {u"reason"_s, u"ACCEPTED"_s},
                         {u"feedback"_s, u"1"_s}},
         "ok"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(body(c.path, c.fields), c.reply) << c.name;
}

} // namespace
} // namespace ovira::standin::test
