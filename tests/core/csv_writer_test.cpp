/*
 * Checks how cells become CSV text and how formulas in them are disarmed with a leading
 * apostrophe. One path builds a file cell by cell: addText, addNumber and addNumberText fill a
 * row, endRow closes it, and text() or bytes() hands back the result. The other path,
 * neutraliseFormulaCells, takes a finished file as bytes and marks its formula cells in place.
 */
#include "core/util/csv_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

struct Cell {
    QString in;
    QString out;
};

TEST(CsvWriterTest, TextCellsAreQuotedAndFormulasNeutralised)
{
    // A leading =, +, @, tab or carriage return gets the apostrophe; a leading minus gets it
    // unless the whole cell is a plain number, so -33.9 stays and "-33.9 S" is marked. The mark
    // goes on before quoting, which is why "\rx" ends up with the apostrophe inside its quotes. A
    // sign further in, as in a=b-c, is left alone.
    const Cell cases[] = {
        {u"Rain"_s, u"Rain"_s},
        {u""_s, u""_s},
        {u"a,b"_s, u"\"a,b\""_s},
        {u"say \"hi\""_s, u"\"say \"\"hi\"\"\""_s},
        {u"\""_s, u"\"\"\"\""_s},
        {u"one\ntwo"_s, u"\"one\ntwo\""_s},
        {u"one\r\ntwo"_s, u"\"one\r\ntwo\""_s},
        {u"=SUM(A1:A9)"_s, u"'=SUM(A1:A9)"_s},
        {u"+27 82 555"_s, u"'+27 82 555"_s},
        {u"-5"_s, u"-5"_s},
        {u"-33.9"_s, u"-33.9"_s},
        {u"-33.9 S"_s, u"'-33.9 S"_s},
        {u"-1+2"_s, u"'-1+2"_s},
        {u"@cmd"_s, u"'@cmd"_s},
        {u"\tx"_s, u"'\tx"_s},
        {u"\rx"_s, u"\"'\rx\""_s},
        {u"=HYPERLINK(\"http://x\",\"y\")"_s, u"\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""_s},
        {u"a=b-c"_s, u"a=b-c"_s},
        {u"'quoted"_s, u"'quoted"_s},
        {u"\u00c9landsrivier \u03a9 \u6c34"_s, u"\u00c9landsrivier \u03a9 \u6c34"_s},
    };
    for (const Cell& c : cases)
        EXPECT_EQ(CsvWriter::textField(c.in), c.out) << c.in.toStdString();
}

TEST(CsvWriterTest, NumbersAreNeverNeutralised)
{
    const struct {
        double value;
        QString out;
    } numbers[] = {
        {-5, u"-5"_s},
        {-0.25, u"-0.25"_s},
        {1000, u"1000"_s},
        {0.1, u"0.1"_s},
        {-0.0, u"0"_s},
        {std::nan(""), u""_s},
        {std::numeric_limits<double>::infinity(), u""_s},
    };
    for (const auto& n : numbers) {
        CsvWriter csv;
        csv.addNumber(n.value);
        // A row reaches text() once endRow has closed it, so each expected value carries its CR
        // LF.
        csv.endRow();
        EXPECT_EQ(csv.text(), n.out + u"\r\n"_s) << n.value;
    }

    // Received numbers stay as received when they are plain decimals; anything else is text.
    const Cell received[] = {
        {u"-5"_s, u"-5"_s},
        {u"-0.25"_s, u"-0.25"_s},
        {u"1e3"_s, u"1e3"_s},
        {u"-1.5E-3"_s, u"-1.5E-3"_s},
        {u".5"_s, u".5"_s},
        {u"-"_s, u"'-"_s},
        {u"-1+2"_s, u"'-1+2"_s},
        {u"-e5"_s, u"'-e5"_s},
        {u"+5"_s, u"'+5"_s},
        {u"1,5"_s, u"\"1,5\""_s},
        {u"-5 "_s, u"'-5 "_s},
        {u""_s, u""_s},
    };
    for (const Cell& c : received) {
        CsvWriter csv;
        // The comma in 1,5 is the separator here, so that text is quoted; a trailing blank is
        // enough to make "-5 " text and earn it the mark.
        csv.addNumberText(c.in);
        csv.endRow();
        EXPECT_EQ(csv.text(), c.out + u"\r\n"_s) << c.in.toStdString();
    }
}

TEST(CsvWriterTest, RowsEndInCrLfAndTheBytesAreUtf8WithAMark)
{
    CsvWriter csv;
    csv.addText(u"Field"_s).addText(u"Note"_s).addNumber(-2.5);
    csv.endRow();
    csv.endRow();
    csv.addText(u"Pla\u00e4s"_s).addText(u"line\r\nbreak"_s).addNumberText(u"3"_s);
    csv.endRow();
    // This cell has no endRow after it and must not show up in the output below.
    csv.addText(u"not ended"_s);

    const QByteArray expected = "\xEF\xBB\xBF"
                                "Field,Note,-2.5\r\n"
                                "\r\n"
                                "Pla\xC3\xA4s,\"line\r\nbreak\",3\r\n";
    EXPECT_EQ(csv.bytes(), expected);
    // text() has no byte order mark, so its three bytes are cut from the expected value.
    EXPECT_EQ(csv.text().toUtf8(), expected.sliced(3));
}

// Every field quoted, numbers and empty fields too; a formula is still marked, inside its quotes.
TEST(CsvWriterTest, EveryFieldQuotedKeepsFormulasMarked)
{
    CsvWriter csv(u',', CsvWriter::Quoting::Every);
    csv.addText(u"Rain"_s).addText(u"=SUM(A1)"_s).addText(u"say \"hi\""_s).addText(u"-5"_s);
    csv.endRow();
    // NaN and a null string still take up a field each, written as an empty pair of quotes.
    csv.addNumber(-2.5).addNumber(std::nan("")).addNumberText(u"1e3"_s).addNumberText(u"+5"_s).addText(QString());
    csv.endRow();
    EXPECT_EQ(csv.text(), u"\"Rain\",\"'=SUM(A1)\",\"say \"\"hi\"\"\",\"-5\"\r\n"
                          "\"-2.5\",\"\",\"1e3\",\"'+5\",\"\"\r\n"_s);
}

} // namespace

// A file as the service sent it: only cells that would run as formulas are marked, every other byte stays.
TEST(CsvWriterTest, AReceivedFileKeepsItsBytesButNoCellRunsAsAFormula)
{
    // The separator may be ; or , and the last cell may lack a line end. Bytes that are not valid
    // UTF-8, such as B0, must come through unchanged. The literal is split after \xB0 because the
    // C that follows is a hex digit and would be read into the escape.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"Probe;Date;D1;Note\r\nP1;2026/12/01 10:00;-5.2;=HYPERLINK(\"http://x\")\r\n",
         "Probe;Date;D1;Note\r\nP1;2026/12/01 10:00;-5.2;'=HYPERLINK(\"http://x\")\r\n"},
        {"a,b,c\n+27 82 555,@SUM(A1),\"-cmd|' /C calc'!A0\"\n", "a,b,c\n'+27 82 555,'@SUM(A1),\"'-cmd|' /C calc'!A0\"\n"},
        {"Name;Temp \xB0" "C\r\nFran\xE7oise;-1e3\r\n;\r\n", "Name;Temp \xB0" "C\r\nFran\xE7oise;-1e3\r\n;\r\n"},
        {"x,\"a \"\"=b\"\"\",=c", "x,\"a \"\"=b\"\"\",'=c"},
        {"", ""},
    };
    for (const auto& [received, saved] : cases)
        EXPECT_EQ(neutraliseFormulaCells(received), saved) << received.constData();
}
