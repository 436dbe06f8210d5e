#include "standin/setup_general_scripts.h"
#include "standin/setup_scripts.h"
#include "standin/setup_store.h"
#include "tests/standin/standin_fixture.h"

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

class SetupProbeScriptsTest : public StandInTest {
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        store = registerSetupScripts(service);
        registerSetupGeneralScripts(service, store);
    }
    const Farm& farm() const { return service.sampleData().farms.first(); }
    Fields form(const QString& user, const QString& password, const Fields& own) const
    {
        return Fields{{u"username"_s, user}, {u"password"_s, password}, {u"groepnaam"_s, farm().groepnaam},
                      {u"plaasnaam"_s, farm().plaasnaam}} +
               own + Fields{{u"id"_s, u"3"_s}};
    }

    std::shared_ptr<SetupStore> store;
};

TEST_F(SetupProbeScriptsTest, WritesAreRefusedForStrangersUnknownProbesNumbersInUseAndOddLengths)
{
    const Field& field = farm().fields.first();
    const QString probe = field.probes.first();
    const QString other = farm().fields.at(1).probes.first();
    // Each case is turned away for its own reason. The number in use is sent in lower case, so the
    // comparison must ignore case. The probe to replace belongs to the second field while the form
    // names the first, so it counts as unknown there.
    const struct {
        const char* script;
        Fields fields;
        std::string reply;
    } cases[] = {
        {"/actcode/apps/addanotherprobe.php",
         form(u"demo"_s, u"wrong"_s, {{u"land"_s, field.land}, {u"nn"_s, u"P1"_s}}), "Denied"},
        {"/actcode/apps/addanotherprobe.php",
         form(u"demo"_s, u"demo"_s, {{u"land"_s, field.land}, {u"nn"_s, other.toLower()}}),
         "Problem: probe already in use"},
        {"/actcode/apps/replaceprobe.php",
         form(u"demo"_s, u"demo"_s, {{u"land"_s, field.land}, {u"nn"_s, u"P1"_s}, {u"on"_s, other}}),
         "Problem: unknown probe"},
        {"/actcode/apps/deleteProbe.php", form(u"viewer"_s, u"viewer"_s, {{u"land"_s, field.land}, {u"probe"_s, probe}}),
         "Denied"},
        {"/actcode/apps/setValueDiepte.php",
         form(u"demo"_s, u"demo"_s, {{u"probe"_s, probe}, {u"reset"_s, u"1"_s}, {u"resetmm"_s, u"700"_s}}),
         "Problem: no such probe length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto result = postForm(c.script, c.fields);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->body, c.reply);
    }
    // After the refusals the probe is still listed exactly once, neither deleted nor doubled.
    EXPECT_EQ(store->probeNumbers(farm().groepnaam, farm().plaasnaam).count(probe), 1);
}

TEST_F(SetupProbeScriptsTest, ALengthChangeKeepsTheDepthsItKeepsAndTheNewFieldListsFollowTheFarm)
{
    const QString probe = farm().fields.first().probes.first();
    const QString g = farm().groepnaam;
    const QString p = farm().plaasnaam;
    // 41 differs from the 30 expected after the full reset below, so a kept value can be told from
    // a reset one.
    ASSERT_EQ(store->setDepth(g, p, farm().fields.first().land, probe, u"1"_s, u"vwk"_s, u"41"_s), "sukses");
    ASSERT_EQ(store->resetProbe(g, p, probe, u"400mm"_s, true), "sukses");
    EXPECT_EQ(store->depthValue(g, p, probe, u"1"_s, u"vwk"_s), u"41"_s);
    // 400 mm leaves four depths, one per 100 mm, so the fifth reads back empty.
    EXPECT_EQ(store->depthValue(g, p, probe, u"5"_s, u"vwk"_s), QString());
    // With false the depths are not kept: depth 1 falls from 41 to 30, and 600 mm gives a sixth
    // depth at 600.
    ASSERT_EQ(store->resetProbe(g, p, probe, u"600"_s, false), "sukses");
    EXPECT_EQ(store->depthValue(g, p, probe, u"1"_s, u"vwk"_s), u"30"_s);
    EXPECT_EQ(store->depthValue(g, p, probe, u"6"_s, u"dieptemm"_s), u"600"_s);

    for (int f = 0; f < 2; ++f) {
        const Farm& shown = service.sampleData().farms.at(f);
        const QByteArray lists = store->pageReply(shown.groepnaam, shown.plaasnaam, u"newfield"_s, {});
        EXPECT_TRUE(lists.contains("\"gebied\""));
        EXPECT_TRUE(lists.contains("\"cf\""));
        // Only the first of the two sample farms lists irrigation systems under this key.
        EXPECT_EQ(lists.contains("\"irrisys\""), f == 0);
    }
}

} // namespace
} // namespace ovira::standin::test
