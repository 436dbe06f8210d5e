/*
 * Covers the dictionary in its two stages: a JSON reply becomes an ordered list of pairs, and a
 * list loaded with replaceAll answers translate, which hands back its input when nothing matches.
 */
#include "core/i18n/language_dictionary.h"

#include <gtest/gtest.h>

using namespace ovira;

namespace {

TEST(LanguageDictionaryTest, PairsFollowTheReplyOrder)
{
    const auto pairs =
        LanguageDictionary::pairsFromReply(R"({"Yes":"S\u00ed","No":"No","Yes":"Ja","Days":7,"Empty":""})");
    ASSERT_TRUE(pairs);
    // A repeated name stays as two pairs, the number 7 arrives as text, and an empty translation
    // is kept rather than dropped.
    const LanguageDictionary::Pairs expected = {
        {"Yes", QStringLiteral("S\u00ed")}, {"No", "No"}, {"Yes", "Ja"}, {"Days", "7"}, {"Empty", ""}};
    EXPECT_EQ(*pairs, expected);
}

TEST(LanguageDictionaryTest, OnlyAJsonObjectGivesPairs)
{
    for (const QByteArray& reply :
         {QByteArray(R"(["Yes","Si"])"), QByteArray("Yes=Si"), QByteArray(), QByteArray("\"Yes\"")})
        EXPECT_EQ(LanguageDictionary::pairsFromReply(reply), std::nullopt) << reply.toStdString();
    // An object without members is still a readable reply: it gives an empty list, not the nullopt
    // that the array and the bare string above give.
    EXPECT_EQ(LanguageDictionary::pairsFromReply("{}"), LanguageDictionary::Pairs());
}

TEST(LanguageDictionaryTest, TranslatesExactMatchesOnly)
{
    LanguageDictionary dictionary;
    EXPECT_EQ(dictionary.translate("Yes"), "Yes");
    dictionary.replaceAll({{"Yes", QStringLiteral("S\u00ed")}, {"Please wait", "Espere"}, {"Yes", "Ja"}});
    EXPECT_EQ(dictionary.translate("Yes"), QStringLiteral("S\u00ed")); // first pair wins
    EXPECT_EQ(dictionary.translate("yes"), "yes");
    EXPECT_EQ(dictionary.translate("Yes "), "Yes ");
    EXPECT_EQ(dictionary.translate("Please wait"), "Espere");
    EXPECT_EQ(dictionary.translate("Unknown"), "Unknown");

    // A new language replaces the old one entirely.
    dictionary.replaceAll({{"No", "Nee"}});
    EXPECT_EQ(dictionary.translate("Yes"), "Yes");
    EXPECT_EQ(dictionary.translate("No"), "Nee");
    dictionary.clear();
    EXPECT_EQ(dictionary.translate("No"), "No");
}

} // namespace
