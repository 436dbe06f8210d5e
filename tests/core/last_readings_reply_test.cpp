/*
 * Checks how a reply of last readings becomes an outcome, sections of table rows and two chart
 * runs, one for volts and one for signal. The tables keep every reading of the shared mixed reply,
 * while the charts drop those they cannot plot. Two tests read that reply by row and cell index,
 * so a reading added or moved there shifts the expectations of both. The remaining tests cover the
 * typed limit, the column widths and the choice of a clock axis, which need no reply.
 */
#include "core/dashboards/last_readings_reply.h"

#include "core/convert/dates.h"
#include "tests/support/test_values.h"

#include <gtest/gtest.h>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;

using ovira::test::at;

std::vector<LastSentSection> order(const LastSentReply& reply)
{
    std::vector<LastSentSection> sections;
    for (const auto& s : reply.sections)
        sections.push_back(s.section);
    return sections;
}

// Drops the links and keeps the cell texts in order, so that a whole row, or its tail, compares in
// one expectation.
QStringList texts(const std::vector<LastSentCell>& row)
{
    QStringList out;
    for (const auto& cell : row)
        out << cell.text;
    return out;
}

// Members out of order and in mixed case, keys in mixed case, a section that is no array.
const QByteArray kMixedReply = R"({
  "DFM":[{"ProbeNo":"DFM1","DatumLesing":"2025/05/01 10:00:00","DATUMONTVANG":"2025/05/01 11:00:00",
          "m1":"1","m2":"2","m3":"3","m4":"4","m5":"5","m6":"6","T1":"11","t2":"12","t3":"13","t4":"14","t5":"15",
          "t6":"16","Volts":"3.9"}],
  "sms":{"datumontvang":"2025/05/01"},
  "LandData":[{"x":"Current Client: Acme - Home farm","y":"Field: Block 7"}],
  "telvane":[
    {"probeno":"AC(12)345","DatumLesing":"2025/05/02 10:00:00","datumontvang":"2025/05/02 10:05:00","volts":"3.8",
     "airtime":"40","CSQ":"29%","TLNommer":"TL44","fw":"3.1","IMEI":"86&1+2"},
    {"probeno":"AC12345","DatumLesing":"2025/05/02 11:00:00","volts":"3.7","csq":"30%","tlnommer":"TL44"},
    {"probeno":"AC12345","DatumLesing":"2014/12/31 11:00:00","volts":"3.6","csq":"50%"},
    {"probeno":"AC12345","DatumLesing":"2025/05/02 12:00:00","volts":"n/a","csq":"70%"},
    {"probeno":"AC12345","DatumLesing":"2025/05/02 13:00:00","volts":"3.5","csq":"weak"},
    {"probeno":"AC12345","DatumLesing":"not a time","volts":"3.5","csq":"40"}],
  "aquacheck":[{"probeno":"SQ1","datumlesing":"2025/05/02 10:00:00","Signal":"29%","volts":"4.1"}],
  "sukses":"true"})";

TEST(LastSentReply, sectionsComeInTheFixedOrderWithTheirRowsAndLinks)
{
    const LastSentReply reply = parseLastSentReply(kMixedReply);
    EXPECT_EQ(reply.outcome, LastSentReply::Outcome::Listed);
    // The body holds DFM first and LandData third, so this order cannot come from the reply. The
    // indexes into sections below rely on it.
    EXPECT_EQ(order(reply), (std::vector{LastSentSection::LandData, LastSentSection::Sms, LastSentSection::Telvane,
                                         LastSentSection::Aquacheck, LastSentSection::Dfm}));

    // One object with x and y gives two lines, x first, and only that one is bold.
    const LastSentSectionData& land = reply.sections[0];
    ASSERT_EQ(land.lines.size(), 2u);
    EXPECT_EQ(land.lines[0].text, u"Current Client: Acme - Home farm"_s);
    EXPECT_TRUE(land.lines[0].bold);
    EXPECT_FALSE(land.lines[1].bold);

    // The SMS member is no array: its title stays, the sections after it are still read.
    EXPECT_TRUE(reply.sections[1].notAnArray);
    EXPECT_FALSE(reply.sections[1].hasEntries());

    const LastSentSectionData& telvane = reply.sections[2];
    // All six readings stay in the table, even those with an unreadable time, volts or signal;
    // only the charts filter them.
    ASSERT_EQ(telvane.rows.size(), 6u);
    const auto& first = telvane.rows[0];
    ASSERT_EQ(first.size(), 21u);
    // Cells 0 to 2 come before the twelve depth cells at 3 to 14, so mid(15) is the tail from
    // volts to IMEI. Volts gain a "v" after them and airtime an "R" before it, while the signal
    // keeps its own percent sign.
    EXPECT_EQ(texts(first).mid(15), (QStringList{u"3.8v"_s, u"R40"_s, u"29%"_s, u"TL44"_s, u"3.1"_s, u"86&1+2"_s}));
    // A probe number holding "(" is no link; the unit and IMEI cells are.
    EXPECT_EQ(first[0].link, LastSentLink::None);
    EXPECT_EQ(telvane.rows[1][0].link, LastSentLink::Search);
    EXPECT_EQ(first[18].link, LastSentLink::Search);
    EXPECT_EQ(first[20].link, LastSentLink::Imei);
    // A key missing from a reading gives an empty cell, not a shifted row.
    EXPECT_EQ(telvane.rows[1][2].text, QString());
    EXPECT_EQ(telvane.rows[1].size(), 21u);

    // The keys of this reading mix T1 with t2 and ProbeNo with m1, yet each value lands in its own
    // cell.
    const LastSentSectionData& dfm = reply.sections[4];
    ASSERT_EQ(dfm.rows.size(), 1u);
    EXPECT_EQ(texts(dfm.rows[0]),
              (QStringList{u"DFM1"_s, u"2025/05/01 10:00:00"_s, u"2025/05/01 11:00:00"_s, u"1"_s, u"2"_s, u"3"_s,
                           u"4"_s, u"5"_s, u"6"_s, u"11"_s, u"12"_s, u"13"_s, u"14"_s, u"15"_s, u"16"_s, u"3.9v"_s}));
    // Solquin and hand-logger cells open nothing.
    for (const auto& cell : dfm.rows[0])
        EXPECT_EQ(cell.link, LastSentLink::None);
}

// A reading without volts or airtime leaves those cells empty: no unit standing alone.
TEST(LastSentReply, missingVoltsAndAirtimeShowNothing)
{
    const LastSentReply reply = parseLastSentReply(R"({
      "telvane":[{"probeno":"AC1","datumlesing":"2025/05/02 10:00:00","volts":"","csq":"30%"},
                 {"probeno":"AC1","datumlesing":"2025/05/02 11:00:00","volts":" ","airtime":"","csq":"31%"}],
      "aquacheck":[{"probeno":"SQ1","datumlesing":"2025/05/02 10:00:00","Signal":"29%"}],
      "dfm":[{"probeno":"DFM1","datumlesing":"2025/05/01 10:00:00"}],
      "sukses":"true"})");
    // Looks for a unit without a number in every cell. The form " v" is what the volts text of one
    // blank would give if the unit were simply appended.
    for (const LastSentSectionData& section : reply.sections)
        for (const auto& row : section.rows)
            for (const LastSentCell& cell : row)
                EXPECT_TRUE(cell.text != u"v"_s && cell.text != u"R"_s && cell.text != u" v"_s)
                    << int(section.section) << " " << cell.text.toStdString();
    ASSERT_EQ(reply.sections.size(), 3u);
    // The first reading has empty volts, the second empty airtime, and the DFM reading no volts
    // key at all; the three cells come out alike.
    EXPECT_EQ(reply.sections[0].rows[0][15].text, QString());
    EXPECT_EQ(reply.sections[0].rows[1][16].text, QString());
    EXPECT_EQ(reply.sections[2].rows[0].back().text, QString());
}

TEST(LastSentReply, chartPointsSkipOldOrUnreadableReadingsAndColourTheSignal)
{
    const LastSentReply reply = parseLastSentReply(kMixedReply);
    // Telemetry rows in order, then the Solquin row; the 2014 row, the row without readable volts and the row
    // whose time does not read give no point; the unreadable signal keeps its volts point only.
    EXPECT_EQ(reply.volts.times, (std::vector{at("2025/05/02 10:00"), at("2025/05/02 11:00"), at("2025/05/02 13:00"),
                                              at("2025/05/02 10:00")}));
    EXPECT_EQ(reply.volts.values, (std::vector{3.8, 3.7, 3.5, 4.1}));
    // The parentheses matter: they make four copies of one colour, where braces would make a list
    // of two numbers.
    EXPECT_EQ(reply.volts.colours, (std::vector<quint32>(4, 0xFF000000)));
    // The reading with volts "n/a" has a readable signal of 70%, which is missing here too:
    // without volts a reading gives no point in either run. "weak" drops only the signal, so four
    // volts points face three signal points.
    EXPECT_EQ(reply.signal.values, (std::vector{29.0, 30.0, 29.0}));
    // 29 % red in the telemetry section, orange in the Solquin section; 30 % teal.
    EXPECT_EQ(reply.signal.colours, (std::vector<quint32>{0xFFFF0000, 0xFF00B8B0, 0xFFFF9307}));
}

TEST(LastSentReply, outcomesOfRefusedEmptyAndUnreadableReplies)
{
    // The value of sukses is compared with regard to case, so "TRUE" refuses, while a reply
    // without that member is still listed. A blank body counts as having no records, but text that
    // is not JSON, or a root that is an array, counts as failed.
    const struct {
        QByteArray body;
        LastSentReply::Outcome outcome;
    } cases[] = {
        {R"({"sukses":"false","telvane":[{"probeno":"A"}]})", LastSentReply::Outcome::Refused},
        {R"({"sukses":"TRUE","telvane":[{"probeno":"A"}]})", LastSentReply::Outcome::Refused},
        {R"({"telvane":[{"probeno":"A"}]})", LastSentReply::Outcome::Listed},
        {R"({"sukses":"true"})", LastSentReply::Outcome::NoRecords},
        {R"({"sukses":"true","telvane":[],"landdata":[]})", LastSentReply::Outcome::NoRecords},
        {"[1,2]", LastSentReply::Outcome::Failed},
        {"Denied", LastSentReply::Outcome::Failed},
        {"", LastSentReply::Outcome::NoRecords},
        {" \n", LastSentReply::Outcome::NoRecords},
    };
    for (const auto& c : cases) {
        const LastSentReply reply = parseLastSentReply(c.body);
        EXPECT_EQ(reply.outcome, c.outcome) << c.body.constData();
        if (c.outcome == LastSentReply::Outcome::Refused) {
            // Both refused bodies carry a telvane reading, so this shows that its rows are
            // withheld, not that there were none.
            EXPECT_TRUE(reply.sections.empty());
        }
    }
}

TEST(LastSentReply, limitTextAsSent)
{
    // Blanks around the number and leading zeros are removed. Whatever is not a whole number above
    // zero, such as "2.5", "-5" or an empty text, becomes 20.
    const std::pair<QString, QString> cases[] = {
        {u"100"_s, u"100"_s}, {u"050"_s, u"50"_s}, {u" 250 "_s, u"250"_s}, {u"0"_s, u"20"_s},
        {u"-5"_s, u"20"_s},   {u"ten"_s, u"20"_s}, {u""_s, u"20"_s},       {u"2.5"_s, u"20"_s},
    };
    for (const auto& [typed, sent] : cases)
        EXPECT_EQ(lastReadingsLimit(typed), sent) << qPrintable(typed);
}

TEST(LastSentReply, depthColumnsShareTheListWidth)
{
    // In the telemetry list the other columns take 745, and twelve depth columns share the rest: a
    // width of 985 leaves 240, exactly 20 each.
    const struct {
        LastSentSection section;
        int listWidth;
        int depthWidth;
        size_t columns;
    } cases[] = {
        {LastSentSection::Telvane, 984, 20, 21},       // narrower than 985: the floor of 20
        {LastSentSection::Telvane, 1225, 40, 21},      // (1225 - 745) / 12
        {LastSentSection::TelvaneProbe, 1231, 40, 21}, // 40.5 rounds to even
        {LastSentSection::Aquacheck, 1005, 40, 18},    {LastSentSection::Dfm, 1375, 80, 16},
        {LastSentSection::Dfm, 3000, 120, 16}, // the hand-logger's ceiling
    };
    for (const auto& c : cases) {
        const auto columns = lastSentColumns(c.section, c.listWidth);
        // Stops before the indexing below if the count is off. Columns 3 and 14 are the first and
        // last depth columns in each of these layouts, whatever follows them.
        ASSERT_EQ(columns.size(), c.columns);
        EXPECT_EQ(columns[3].width, c.depthWidth) << c.listWidth;
        EXPECT_EQ(columns[14].width, c.depthWidth) << c.listWidth;
    }
    EXPECT_EQ(lastSentColumns(LastSentSection::TelvaneProbe, 1000)[3].heading, u"Moist 1"_s);
    EXPECT_EQ(lastSentColumns(LastSentSection::Telvane, 1000)[3].heading, u"Moist1"_s);
    EXPECT_EQ(lastSentColumns(LastSentSection::Dfm, 1000)[2].heading, u"Reading Uploaded"_s);
}

TEST(LastSentReply, clockTimesUnderThirtySevenWholeHours)
{
    // Times count in days, hence the division by 24. The sum of doubles may come back a hair off
    // 37 hours, and that case must still fall on the far side of the limit.
    const double start = at("2025/05/01 00:00");
    // 36.98 hours hold 36 whole hours and keep the clock, as does a run whose two points share one
    // time.
    const std::pair<double, bool> cases[] = {{36.0, true}, {36.98, true}, {37.0, false}, {40.0, false}, {0.0, true}};
    for (const auto& [hours, clock] : cases) {
        // Each case needs a run of its own, as points left from the case before would change the
        // span.
        PointRun run;
        run.add(start, 1);
        run.add(start + hours / 24.0, 1);
        EXPECT_EQ(lastSentClockAxis(run), clock) << hours;
    }
}

} // namespace
} // namespace ovira
