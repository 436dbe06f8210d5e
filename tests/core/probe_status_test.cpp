/*
 * Checks how the probe status reply becomes table rows and a CSV file, and how two related
 * replies, a KML map and a list of neglected fields, are judged. The status reply starts with a
 * line of consultants, followed by one comma-separated line per probe. parseProbeStatus derives
 * lateness, low volts, activity, network and farm number for each row against a clock passed in,
 * so the fixed kProbeStatusNow keeps the results the same on any day. probeStatusCsv works from
 * the raw reply text, not from the parsed rows.
 */
#include "core/dashboards/probe_status.h"

#include "core/convert/dates.h"
#include "core/util/reply_text.h"

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// 2025/03/10 12:00:00 as the clock the times are judged against.
const double kProbeStatusNow = *parseDateTime(u"2025/03/10 12:00:00");

// 19 fields; the times, network, volts, threshold and status vary.
QString line(const QString& groep, const QString& plaas, const QString& reading, const QString& sent,
             const QString& network, const QString& volts, const QString& least, const QString& status)
{
    // The status is the 17th of the 19 fields, with the two coordinates after it; the fixed fields
    // in between only keep the count right.
    return groep + u',' + plaas + u",Block 1,P100,T7,"_s + reading + u',' + sent + u',' + network +
           u",0821234567,12,R 30.00,3500,"_s + volts + u',' + least + u",18,0,"_s + status + u",-33.9,18.4"_s;
}

TEST(ProbeStatusTest, RowsCarryTheirColoursAndStatusAsDerivedOnce)
{
    // The lines vary one matter at a time: age of the times, letter case of names, networks and
    // volts, unreadable values, and a line with too few fields.
    const QString reply = u"demo,All,Smith/..\n"_s +
                          line(u"G1"_s, u"Farm"_s, u"2025-03-09 13:00:00"_s, u"2025-03-09 11:00:00"_s, u"Vodacom"_s,
                               u"3.6v"_s, u"3.6"_s, u"active"_s) +
                          u'\n' +
                          line(u"g1"_s, u"FARM"_s, u"junk"_s, u""_s, u"vodacom"_s, u"3.7V"_s, u"3.6"_s,
                               u"Active (Weatherstation)"_s) +
                          u"\nG1,Farm,short,line,of,fifteen,fields,a,b,c,d,e,f,g,h\n"_s +
                          line(u"G2"_s, u"Farm"_s, u"2025-03-10 11:59:00"_s, u"2025-03-08 12:00:00"_s, u"Telkom"_s,
                               u"flat"_s, u"3.6"_s, u"not active"_s) +
                          u'\n' +
                          line(u"G2"_s, u"Other"_s, u""_s, u""_s, u"MTN"_s, u"3.5"_s, u"n/a"_s, u"gone"_s) +
                          u'\n' +
                          line(u"G2"_s, u"Other"_s, u""_s, u""_s, u"Cellc"_s, u"3.5v"_s, u"3.6"_s, u""_s);
    const ProbeStatusReply parsed = parseProbeStatus(reply, kProbeStatusNow);
    EXPECT_TRUE(parsed.hasLines);
    EXPECT_EQ(parsed.consultants, (QStringList{u"demo"_s, u"All"_s, u"Smith/.."_s}));
    // Has to stop the test on a mismatch, because the loop below indexes expected, which has
    // exactly five entries, by row.
    ASSERT_EQ(parsed.rows.size(), 5u); // the 15-field line is left out

    // Farms are numbered from 0 in order of first appearance, by group and farm together and
    // without regard to case: G1/Farm and g1/FARM share 0, G2/Farm is 1 and G2/Other is 2. Values
    // that cannot be read raise no warning, so volts of "flat" or a threshold of "n/a" do not
    // count as low. An unknown or empty status counts as inactive.
    const struct {
        bool readingLate, sentLate, voltsLow;
        ProbeActivity activity;
        ProbeNetwork network;
        int farm;
    } expected[] = {
        // 23 hours old is in time, 25 hours late; 3.6v at a threshold of 3.6 is low.
        {false, true, true, ProbeActivity::Active, ProbeNetwork::Vodacom, 0},
        // Unreadable and empty times, 3.7V above the threshold, the same farm in other letters.
        {false, false, false, ProbeActivity::WeatherStation, ProbeNetwork::Vodacom, 0},
        {false, true, false, ProbeActivity::Inactive, ProbeNetwork::Other, 1},
        {false, false, false, ProbeActivity::Inactive, ProbeNetwork::Mtn, 2},
        {false, false, true, ProbeActivity::Inactive, ProbeNetwork::Cellc, 2},
    };
    for (size_t i = 0; i < parsed.rows.size(); ++i) {
        const ProbeStatusRow& row = parsed.rows[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(row.lastReadingLate, expected[i].readingLate);
        EXPECT_EQ(row.lastSentLate, expected[i].sentLate);
        EXPECT_EQ(row.voltsLow, expected[i].voltsLow);
        EXPECT_EQ(row.activity, expected[i].activity);
        EXPECT_EQ(row.networkKind, expected[i].network);
        EXPECT_EQ(row.farm, expected[i].farm);
    }
    // Texts stay as received.
    EXPECT_EQ(parsed.rows[1].volts, u"3.7V"_s);
    EXPECT_EQ(parsed.rows[1].lastReading, u"junk"_s);
    EXPECT_EQ(parsed.rows[0].airtime, u"R 30.00"_s);
    // The key is built from the row's own letters, so two rows with the same farm number can have
    // different keys.
    EXPECT_EQ(parsed.rows[1].farmKey(), u"g1 - FARM"_s);
}

TEST(ProbeStatusTest, EmptyAndConsultantOnlyReplies)
{
    // hasLines separates a reply with nothing in it from one that names consultants but has no
    // probes; both have no rows.
    EXPECT_FALSE(parseProbeStatus(QString(), kProbeStatusNow).hasLines);
    const ProbeStatusReply header = parseProbeStatus(u"demo\n"_s, kProbeStatusNow);
    EXPECT_TRUE(header.hasLines);
    EXPECT_TRUE(header.rows.empty());
    // Without probe lines there is no CSV at all, not a file holding just the header.
    EXPECT_FALSE(probeStatusCsv(u"demo,All\n"_s).has_value());
    EXPECT_FALSE(probeStatusCsv(QString()).has_value());
}

TEST(ProbeStatusTest, CsvNeutralisesFormulaCellsAndKeepsNumbers)
{
    // The first cell has a space before its equals sign, and the fourth and eleventh both start
    // with a minus, but only the eleventh is a number.
    const QString reply = u"demo,All\r\n"
                          u" =G1 ,+Farm,@Field,-East,,2025-03-09 13:00:00,x,\"MTN\",0821,12,-5,35,3.6v,3.6,18,0,"
                          u"active,-33.9,18.4\n"
                          u"short,line,,\n"_s;
    // Cells that a spreadsheet would take for a formula get a leading apostrophe, after trimming:
    // " =G1" becomes "'=G1" and "-East" becomes "'-East", while -5 and -33.9 stay numbers. Quotes
    // are doubled and the cell is wrapped in quotes. The consultant line is replaced by the
    // header, and the short line is kept, although parseProbeStatus would leave it out. The byte
    // order mark comes first, and each line ends in CRLF.
    const QByteArray expected = "\xEF\xBB\xBF" + kProbeStatusCsvHeader.toUtf8() +
                                "\r\n"
                                "'=G1,'+Farm,'@Field,'-East,,2025-03-09 13:00:00,x,\"\"\"MTN\"\"\",0821,12,-5,35,3.6v,"
                                "3.6,18,0,active,-33.9,18.4\r\n"
                                "short,line,,\r\n";
    EXPECT_EQ(probeStatusCsv(reply).value_or(QByteArray()), expected);
}

TEST(ProbeStatusTest, OnlyAWholeKmlDocumentCountsAsAMap)
{
    // The XML declaration is optional, and a byte order mark or spaces may come first, but the
    // closing kml tag has to be there in full.
    EXPECT_TRUE(isWholeKml("<?xml version=\"1.0\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"></kml>"));
    EXPECT_TRUE(isWholeKml("\xEF\xBB\xBF  <kml></kml>"));
    EXPECT_FALSE(isWholeKml(""));
    EXPECT_FALSE(isWholeKml("Denied"));
    EXPECT_FALSE(isWholeKml("<!DOCTYPE html><html><body>Internal Server Error</body></html>"));
    // Cut short, also just after a whole placemark or inside the closing tag.
    EXPECT_FALSE(isWholeKml("<kml><Document><Placemark><name>P1</na"));
    EXPECT_FALSE(isWholeKml("<kml><Document><Placemark><name>P1</name></Placemark>\n"));
    EXPECT_FALSE(isWholeKml("<kml><Document></Document></km"));
}

TEST(ProbeStatusTest, NeglectedLinesNeedFourFields)
{
    // The line with three fields and the empty one are skipped. A fifth field is ignored, so the
    // G2 line still counts, and its "never" is kept as text instead of being read as a date.
    const auto fields =
        parseNeglectedFields(u"G1,Farm,Block 1,2025/01/02\nG1,Farm,three\nG2,Other,Block 2,never,extra\n\n"_s);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].lastViewed, u"2025/01/02"_s);
    EXPECT_EQ(fields[1].land, u"Block 2"_s);
    EXPECT_EQ(fields[1].lastViewed, u"never"_s);
    EXPECT_TRUE(parseNeglectedFields(QString()).empty());
}

} // namespace
