/*
 * Checks how a setting is sent and how its answer is judged, for each of the five levels at which
 * it can be set. The level picks the script, the form fields and their order, the translation of
 * Yes and No, and how strictly the success word is compared. A field-level answer may also carry
 * WHC figures, which are read separately from the success test.
 */
#include "core/net/value_setting.h"
#include "tests/support/test_values.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

using ovira::test::names;

} // namespace

TEST(ValueSetting, EachLevelPostsItsFieldsInItsOrderToItsScript)
{
    // The last two members are the depth and the value sent as "dnp"; the checks after the loop
    // find 2.5 and 14 again in the forms that use them.
    const SetterTarget target{u"Grp"_s, u"Farm"_s, u"C9"_s, u"AC1234"_s, u"2.5"_s, u"14"_s};
    struct Case {
        SetterLevel level;
        QString script;
        QStringList fields;
    };
    // The lists fix the order as well as the names. Client is the only level without "land";
    // "diepte" goes only with Depth and "dnp" only with CropStage.
    const Case cases[] = {
        {SetterLevel::Field, u"/actcode/apps/setValue.php"_s,
         {u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"veld"_s, u"waarde"_s, u"whc"_s, u"id"_s}},
        {SetterLevel::Probe, u"/actcode/apps/setValueProbe.php"_s,
         {u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"veld"_s, u"probe"_s, u"waarde"_s, u"id"_s}},
        {SetterLevel::Depth, u"/actcode/apps/setValueDiepte.php"_s,
         {u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"veld"_s, u"probe"_s, u"diepte"_s,
          u"waarde"_s, u"id"_s}},
        {SetterLevel::CropStage, u"/actcode/apps/setValueGewas.php"_s,
         {u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"veld"_s, u"waarde"_s, u"dnp"_s, u"id"_s}},
        {SetterLevel::Client, u"/actcode/apps/accSetValue.php"_s,
         {u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"veld"_s, u"waarde"_s, u"id"_s}},
    };
    for (const Case& c : cases) {
        const FormFields form = setterForm(c.level, u"demo"_s, u"pw&1"_s, target, u"gewas"_s, u" 12 "_s, 77);
        EXPECT_EQ(setterScript(c.level), c.script);
        EXPECT_EQ(names(form), c.fields) << qPrintable(c.script);
        EXPECT_EQ(form.value(u"waarde"_s), u" 12 "_s) << "values go untrimmed";
        EXPECT_EQ(form.value(u"id"_s), u"77"_s);
    }
    const FormFields field = setterForm(SetterLevel::Field, u"demo"_s, u"x"_s, target, u"k"_s, u"v"_s, 1);
    // The field form carries this 1 although the caller passes no such value.
    EXPECT_EQ(field.value(u"whc"_s), u"1"_s);
    EXPECT_EQ(field.value(u"land"_s), u"C9"_s);
    EXPECT_EQ(setterForm(SetterLevel::Depth, u"d"_s, u"x"_s, target, u"k"_s, u"v"_s, 1).value(u"diepte"_s), u"2.5"_s);
    EXPECT_EQ(setterForm(SetterLevel::CropStage, u"d"_s, u"x"_s, target, u"k"_s, u"v"_s, 1).value(u"dnp"_s), u"14"_s);
}

TEST(ValueSetting, ChoicesDepthsAndSuccessTestsByLevel)
{
    // Yes and No become 1 and 0 at Field and Depth level, while Probe sends the word itself.
    EXPECT_EQ(setterChoiceValue(SetterLevel::Field, u"Yes"_s), u"1"_s);
    EXPECT_EQ(setterChoiceValue(SetterLevel::Depth, u"No"_s), u"0"_s);
    EXPECT_EQ(setterChoiceValue(SetterLevel::Probe, u"Yes"_s), u"Yes"_s);
    EXPECT_EQ(setterChoiceValue(SetterLevel::Field, u"yes"_s), u"yes"_s) << "only the exact choice is translated";
    EXPECT_EQ(setterDepthText(2.5), u"2.5"_s);
    // A whole depth is written without decimals.
    EXPECT_EQ(setterDepthText(3), u"3"_s);

    // At Field level the answer only has to begin with "sukses", since figures may follow it.
    // Probe wants the exact word, so even a trailing line end fails, and Client refuses a capital
    // S.
    EXPECT_TRUE(setterAccepted(SetterLevel::Field, "sukses,whc,12,14,99,101"));
    EXPECT_TRUE(setterAccepted(SetterLevel::Field, "sukses\n"));
    EXPECT_FALSE(setterAccepted(SetterLevel::Field, " sukses"));
    EXPECT_FALSE(setterAccepted(SetterLevel::Probe, "sukses\n"));
    EXPECT_TRUE(setterAccepted(SetterLevel::Probe, "sukses"));
    EXPECT_FALSE(setterAccepted(SetterLevel::Client, "Sukses"));
}

TEST(ValueSetting, WhcReplyNeedsSixPartsWithWhcSecond)
{
    // Parts three to six are top, bottom, top check and bottom check. Blanks around "whc" are
    // ignored, but its case is not.
    const auto whc = readWhcReply("sukses, whc ,120.5,98,100,101");
    ASSERT_TRUE(whc);
    EXPECT_EQ(whc->top, u"120.5"_s);
    EXPECT_EQ(whc->bottom, u"98"_s);
    // A check of exactly 100 is green, 101 is red and 99 is black, written as opaque ARGB.
    EXPECT_EQ(whcCheckColour(whc->topCheck), 0xFF008000u);
    EXPECT_EQ(whcCheckColour(whc->bottomCheck), 0xFFFF0000u);
    EXPECT_EQ(whcCheckColour(u"99"_s), 0xFF000000u);
    EXPECT_FALSE(readWhcReply("sukses,whc,1,2,3"));
    EXPECT_FALSE(readWhcReply("sukses,WHC,1,2,3,4"));
    // This answer counts as success at Field level, yet it holds no figures to read.
    EXPECT_FALSE(readWhcReply("sukses"));
}
