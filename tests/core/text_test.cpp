#include "core/util/text.h"

#include <gtest/gtest.h>

using namespace ovira;

namespace {

TEST(TextTest, SplitsAndTrimsPieces)
{
    struct Case {
        QStringList (*split)(const QString&);
        QString text;
        QStringList pieces;
    };
    const Case cases[] = {
        {SplitComma, "", {}},
        {SplitComma, "x", {"x"}},
        {SplitComma, "a,,b", {"a", "", "b"}},
        {SplitComma, "a,b,", {"a", "b"}},
        {SplitComma, "a,b, ", {"a", "b", ""}},
        {SplitComma, ",", {""}},
        {SplitComma, " a ,\tb\x01 ", {"a", "b"}},
        {SplitComma,
         QStringLiteral("\u00e9\u00a0, caf\u00e9"),
         {QStringLiteral("\u00e9\u00a0"), QStringLiteral("caf\u00e9")}},
        {SplitSemicolon, "a,b;c", {"a,b", "c"}},
        {SplitSemicolon, ";;", {"", ""}},
        {SplitLines, "l1\r\nl2\r\n", {"l1", "l2"}},
        {SplitLines, "l1\n\nl3\n\r", {"l1", "", "l3", ""}},
        {SplitLines, "a,b\nc", {"a,b", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.split(c.text), c.pieces) << c.text.toStdString();
}

TEST(TextTest, SafeFileNameBlanksEachUnsafeCharacter)
{
    struct Case {
        QString text;
        QString safe;
    };
    const Case cases[] = {
        {"Farm: North", "Farm  North"},
        {"!\"#$%&'()*,/:;@[]^_|", QString(20, u' ')},
        {QStringLiteral("Plaas_\u00c9\u00e9n/2 \u03a9"), QStringLiteral("Plaas \u00c9\u00e9n 2 \u03a9")},
        {"a-b.c+d=e{f}~g\\h", "a-b.c+d=e{f}~g\\h"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeFileName(c.text), c.safe) << c.text.toStdString();
        EXPECT_EQ(SafeFileName(c.text).size(), c.text.size());
    }
}

} // namespace
