/*
 * Pins down the text helpers for replies and file names: splitting, blanking unsafe characters,
 * decoding bytes, and telling a usable reply from an error page, a cut-off CSV or a cut-off status
 * word. Each helper is a plain function, so the tests are tables of input and expected result with
 * no shared state.
 */
#include "core/util/text.h"
#include "core/util/reply_text.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

TEST(TextTest, SplitsAndTrimsPieces)
{
    struct Case {
        QStringList (*split)(const QString&);
        QString text;
        QStringList pieces;
    };
    // One empty piece at the very end is dropped, but before trimming: "a,b," gives two pieces,
    // while "a,b, " gives three because the last one still held a blank. Trimming also removes
    // control characters, which is how the \r of a Windows line end goes, but leaves a no-break
    // space alone.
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
    // The second text holds 20 characters, all replaced. Underscores become blanks too, whereas
    // the backslash, braces and tilde stay, as do letters beyond ASCII.
    const Case cases[] = {
        {"Farm: North", "Farm  North"},
        {"!\"#$%&'()*,/:;@[]^_|", QString(20, u' ')},
        {QStringLiteral("Plaas_\u00c9\u00e9n/2 \u03a9"), QStringLiteral("Plaas \u00c9\u00e9n 2 \u03a9")},
        {"a-b.c+d=e{f}~g\\h", "a-b.c+d=e{f}~g\\h"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeFileName(c.text), c.safe) << c.text.toStdString();
        // One blank for each character keeps the length unchanged.
        EXPECT_EQ(SafeFileName(c.text).size(), c.text.size());
    }
}

} // namespace

// Text replies follow the JSON reader's rule, line by line: UTF-8 where valid, else Windows-1252.
TEST(TextTest, ReplyTextReadsEachLineAsUtf8OrElseWindows1252)
{
    struct Case {
        const char* name;
        QByteArray body;
        QString text;
    };
    // The choice is made for each line, so a single Windows-1252 line does not spoil the UTF-8
    // lines around it. Bytes 0x80, 0x93 and 0x94 must become the euro sign and curly quotes, not
    // control characters.
    const Case cases[] = {
        {"UTF-8", "Fran\xC3\xA7oise,P1\n", u"Françoise,P1\n"_s},
        {"Windows-1252", "Fran\xE7oise,P1\r\n", u"Françoise,P1\r\n"_s},
        {"its own letters in 0x80-0x9F", "\x80 \x93quoted\x94", u"€ “quoted”"_s},
        {"one line of each", "Ren\xC3\xA9\nFran\xE7oise\nJos\xC3\xA9", u"René\nFrançoise\nJosé"_s},
        {"empty", "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replyText(c.body), c.text);
    }
}

TEST(TextTest, AnErrorPageIsMarkupOrNoiseAndNeverAScriptsText)
{
    // The two binary bodies give their length of 13 because they contain a zero byte, where a
    // plain literal would end. The text after \xB0 is a separate literal because C is a hex digit
    // and would join the escape. Neither a leading "<", the word "Warning" nor a single control
    // character is enough to make an error page.
    const std::pair<QByteArray, bool> cases[] = {
        // What servers, proxies and broken scripts send.
        {"<br />\n<b>Warning</b>:  mysqli_connect(): Connection refused<br />\n", true},
        {"  <!DOCTYPE html><html><body>Bad Gateway</body></html>", true},
        {"\xEF\xBB\xBF<html>\r\n<head><title>502 Bad Gateway</title></head>", true},
        {"<HTML><BODY>Proxy error</BODY></HTML>", true},
        {"<b>Fatal error</b>:  Uncaught Error in /var/www/x.php:3", true},
        {"Warning: file missing on line <b>7</b>", true},
        {"PHP Notice:  Undefined index: field in /var/www/getstatus.php on line 12\nP1,Field", true},
        {QByteArray("demo,All\n\x01\x9C\x00\xFF", 13), true},
        {QByteArray("\x1F\x8B\x08\x00\x03\x04\x05\x06\x07\x0E\x0F\x10\x11", 13), true},
        // A script's text, whatever one of its lines holds.
        {"demo,All\r\nG1,Fran\xE7oise,B1,P1\t\n", false},
        {"Probe;Date;Temp \xB0" "C\r\n", false},
        {"Batteries of P1 were replaced on 2025/03/01.", false},
        {"P1,Boonste Wing,2026/12/01,use </= 5 mm next week\nP2,Onderste,2026/12/02,ok\n", false},
        {"<5 readings were received for this field.", false},
        {"<bottom block> has no probe", false},
        {"P1,Blok\f7,2026/12/01\nP2,Blok 8,2026/12/02\n", false},
        {"Warning: probe P1 has not sent readings for 3 days", false},
        {"", false},
    };
    for (const auto& [body, page] : cases)
        EXPECT_EQ(isErrorPage(body), page) << body.constData();
}

// A file is whole when every record has the header's fields; quotes may hold commas, line ends and doubled quotes.
TEST(TextTest, AWholeCsvHasTheHeadersFieldsOnEveryRecord)
{
    struct Case {
        const char* body;
        // Blank lines are accepted at the end but not between the header and a record. A record of
        // only commas is whole, since its three fields are merely empty, and the final line end
        // may be missing.
        bool whole;
    } cases[] = {
        {"a,b,c\r\n1,2,3\r\n", true},
        {"a,b,c\n1,2,3", true},
        {"a,b,c\r\n1,\"two, \"\"2\"\"\nlines\",3\r\n\r\n", true},
        {"a,b,c\r\n,,\r\n", true},
        {"a,b,c\r\n1,2,3\r\nWST,", false},
        {"a,b,c\r\n1,\"2,3", false},
        {"a,b,c\r\n1,2\r\n", false},
        {"a,b,c\r\n\r\n1,2,3\r\n", false},
        {"a,b,c\r\n1,2,3,4\r\n", false},
        {"", false},
        {"\r\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isWholeCsv(QByteArrayView(c.body)), c.whole) << c.body;
}

TEST(TextTest, OnlyThePartOfAStatusWordIsACutOne)
{
    // Blanks around the reply and its case are ignored, so " DELE" with a line end is still the
    // start of "deleted".
    EXPECT_TRUE(isCutStatusWord(u"tr", {u"true"}));
    EXPECT_TRUE(isCutStatusWord(u" DELE\n", {u"true", u"deleted"}));
    // A complete word is not a cut one, nor is an empty reply. "trust" shares its first letters
    // with "true" but then departs from it.
    for (const char16_t* reply : {u"true", u"TRUE 1002", u"", u"trust", u"Serial number exists", u"deleted"})
        EXPECT_FALSE(isCutStatusWord(reply, {u"true", u"deleted"})) << QString::fromUtf16(reply).toStdString();
}
