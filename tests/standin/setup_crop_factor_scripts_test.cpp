/*
 * Runs the crop stage scripts one after another and looks at the result in the setup store itself,
 * not only in the reply. SetUp registers the scripts on the service and keeps the store they
 * share, so a test can post a change and then read the stages through stageValues. The single test
 * is one chain: each step starts from the stages the step before it left behind, so the order of
 * the posts can't be changed.
 */
#include "standin/setup_crop_factor_scripts.h"
#include "standin/setup_scripts.h"
#include "standin/setup_store.h"
#include "tests/standin/standin_fixture.h"

using namespace Qt::StringLiterals;

namespace ovira::standin::test {
namespace {

class SetupCropFactorScriptsTest : public StandInTest {
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        // This call creates the store, so it must come before the crop factor scripts are
        // registered with it. Both sets of scripts and the test then work on the same stages.
        store = registerSetupScripts(service);
        registerSetupCropFactorScripts(service, store);
    }
    const Farm& farm() const { return service.sampleData().farms.first(); }
    Fields farmFields() const
    {
        // The sign-in is sent under both pairs of names, us with pw and username with password, so
        // each script finds the one it reads.
        return {{u"us"_s, u"demo"_s}, {u"pw"_s, u"demo"_s}, {u"username"_s, u"demo"_s},
                {u"password"_s, u"demo"_s}, {u"groepnaam"_s, farm().groepnaam},
                {u"plaasnaam"_s, farm().plaasnaam}};
    }
    std::string post(const char* script, const Fields& more)
    {
        const auto result = postForm(script, farmFields() + more);
        // A failed post becomes a text that no expected reply equals, and the comparison shows it
        // in its message.
        return result ? result->body : "(no reply)";
    }
    QStringList stageValues(const QString& land, const QString& key) const
    {
        QStringList values;
        // Gathers the values of one key in stage order. A stage without that key adds nothing, so
        // the result can be shorter than the list of stages.
        for (const SetupValues& stage : store->stageRows(farm().groepnaam, farm().plaasnaam, land))
            for (const auto& [name, value] : stage)
                if (name == key)
                    values << value;
        return values;
    }

    std::shared_ptr<SetupStore> store;
};

TEST_F(SetupCropFactorScriptsTest, StageActionsChangeTheStore)
{
    const QString a = farm().fields.at(0).land;
    const QString b = farm().fields.at(1).land;
    // Two days in one value, with a space after the comma, make two new stages: the five of the
    // field become seven.
    EXPECT_EQ(post("/actcode/apps/insertGewasstadia.php", {{u"land"_s, a}, {u"dnp"_s, u"45, 75"_s}}), "sukses");
    EXPECT_EQ(stageValues(a, u"dnp"_s).size(), 7);
    // Moves the stage of day 90 and those after it by 5 days: 90 becomes 95 and 120 becomes 125,
    // while the days up to 75 stay.
    EXPECT_EQ(post("/actcode/apps/setAdjustDNP.php", {{u"land"_s, a}, {u"dnp"_s, u"90"_s}, {u"adjust"_s, u"5"_s}}),
              "OK");
    EXPECT_EQ(stageValues(a, u"dnp"_s),
              (QStringList{u"0"_s, u"30"_s, u"45"_s, u"60"_s, u"75"_s, u"95"_s, u"125"_s}));

    // A merge takes only its columns over, where the target has a stage of the same days; a clone takes all.
    EXPECT_EQ(post("/actcode/apps/setValueGewas.php", {{u"copydown"_s, u"yes"_s}, {u"land"_s, a},
                                                       {u"veld"_s, u"besprhoeveel"_s}, {u"waarde"_s, u"12"_s},
                                                       {u"dnp"_s, u"0"_s}}),
              "sukses");
    EXPECT_EQ(post("/actcode/apps/copyGewasFaktore.php",
                   {{u"landoud"_s, a}, {u"landnuut"_s, b}, {u"mergewat"_s, u"gewas"_s}, {u"merge"_s, u"1"_s}}),
              "sukses");
    // Field a now has 12 in its stages, but the gewas merge leaves this column alone, so b keeps
    // its old amounts.
    EXPECT_EQ(stageValues(b, u"besprhoeveel"_s), (QStringList{u"0"_s, u"8"_s, u"8"_s, u"8"_s, u"8"_s}));
    EXPECT_EQ(post("/actcode/apps/copyGewasFaktore.php",
                   {{u"landoud"_s, a}, {u"landnuut"_s, b}, {u"mergewat"_s, u"besproei"_s}, {u"merge"_s, u"1"_s}}),
              "sukses");
    // The first three stages of b have a partner of the same days in a and take its 12. The last
    // two have none, because those of a were moved to 95 and 125, so they keep 8.
    EXPECT_EQ(stageValues(b, u"besprhoeveel"_s), (QStringList{u"12"_s, u"12"_s, u"12"_s, u"8"_s, u"8"_s}));
    EXPECT_EQ(post("/actcode/apps/copyGewasFaktore.php", {{u"landoud"_s, a}, {u"landnuut"_s, b}, {u"clone"_s, u"1"_s}}),
              "sukses");
    // After the clone b has the days of a too, including the two inserted stages and the moved
    // ones.
    EXPECT_EQ(stageValues(b, u"dnp"_s), stageValues(a, u"dnp"_s));
    // Copying to a field the farm doesn't have must not report success; the wording of the refusal
    // is left open.
    EXPECT_NE(post("/actcode/apps/copyGewasFaktore.php", {{u"landoud"_s, a}, {u"landnuut"_s, u"Nowhere"_s},
                                                          {u"clone"_s, u"1"_s}}),
              "sukses");
}

} // namespace
} // namespace ovira::standin::test
