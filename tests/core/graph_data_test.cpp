#include "core/convert/dates.h"
#include "core/graphs/graph_readouts.h"
#include "core/graphs/graph_reply.h"
#include "core/graphs/graph_request.h"
#include "core/graphs/graph_series.h"
#include "core/graphs/graph_tables.h"
#include "core/store/memory_db.h"
#include "core/util/spare_storage.h"
#include "standin/graph_reply.h"
#include "standin/graph_scripts.h"
#include "standin/sample_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The three names are repeated as literals in the SQL of the tests below, 'Navel 1' among them, so
// a change here has to be made there too.
const LoadToken kFieldA{7, u"Breede Sitrus"_s, u"Rietvlei"_s, u"Navel 1"_s};
// A fixed last hour keeps the generated replies independent of the clock; the year test expects
// its last stamp to be exactly 2026/06/30 23:00:00.
const QDateTime kEnd(QDate(2026, 6, 30), QTime(23, 0));

// GoogleTest builds a new fixture object for each test, so the tables, the faults and the loaded
// flag start afresh and no test sees the rows of another.
class GraphDataTest : public ::testing::Test {
protected:
    // The database's reports are gathered as text, so a test can print them when a load fails or
    // compare them with the fault it provoked.
    GraphDataTest() : db([this](const QString& reason) { faults << reason; }) {}

    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
    // database that did not open.
    void SetUp() override { ASSERT_TRUE(db.connect()); }

    // Hands back the parsed reply and leaves the outcome of the write in loaded, which the next
    // call overwrites; a test that cares about an earlier load must check it before loading again.
    GrafiekeReply load(const QByteArray& body, const LoadToken& token = kFieldA)
    {
        GrafiekeReply reply = parseGrafiekeReply(body);
        loaded = LoadGrafiekData(db, token, reply);
        return reply;
    }

    // The name and the condition are pasted into the SQL as they are, so any expression works for
    // a column, such as count(*) or several columns joined with ||. Rows come back in rowid order,
    // which lets the tests see the order they were written in rather than a sorted one.
    QStringList column(const QString& table, const QString& name, const QString& where = u"1 = 1"_s)
    {
        QStringList values;
        // A null is turned into "<null>" so that it cannot be mistaken for an empty string in a
        // comparison.
        db.select(u"select "_s + name + u" from "_s + table + u" where "_s + where + u" order by rowid"_s, {},
                  [&](const sql::Statement& row) { values << (row.isNull(0) ? u"<null>"_s : row.text(0)); });
        return values;
    }
    int count(const QString& table, const QString& where = u"1 = 1"_s)
    {
        // value(0) gives an empty string when no row was read, and toInt() makes that 0, so a
        // query without a result counts as no rows.
        return column(table, u"count(*)"_s, where).value(0).toInt();
    }

    MemoryDatabase db;
    QStringList faults;
    // Holds what the latest load() returned; false until the first one.
    bool loaded = false;
};

// A reply of the service's shape with the members a test needs; `extra` goes before the closing brace.
QByteArray handReply(const QByteArray& grafieke, const QByteArray& extra = {})
{
    // The result is a complete reply with two probes, both depth lists and an inverted probe. The
    // comma is added only when there is something after it, since JSON allows none before a
    // closing brace. The sensor fault test replaces the text "sensorfaults": {} by exact match, so
    // its spacing must stay as it is.
    return R"({"sensorfaults": {}, "Grafieke": {)" + grafieke +
           R"(}, "pnrs": {"1": "P1", "2": "P2"}, "skeddiepte": {"1": "400"}, "inverted": {"probe": "P2"},
               "maksdiepte": {"1": "800"})" +
           (extra.isEmpty() ? QByteArray() : ", " + extra) + "}";
}

TEST(GraphRequestTest, FieldsGoInTheScriptsOrderWithSeasonAndSummaryOnlyWhenAsked)
{
    // The password holds an ampersand on purpose, for the check of the encoding at the end of the
    // test.
    GraphRequest request{u"demo"_s, u"p&w"_s, u"G"_s, u"F"_s, u"Block A"_s, u"3 months"_s, u"2023/2024"_s};
    // The names are compared as an ordered list: the season goes in after "show" when history is
    // asked for, the summary goes in at the same place when that is asked for, and "id" stays last
    // in each case.
    struct Case {
        bool history, summary;
        QStringList names;
    } cases[] = {
        {false,
         false,
         {u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"field"_s, u"load"_s, u"show"_s, u"id"_s}},
        {true,
         false,
         {u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"field"_s, u"load"_s, u"show"_s, u"seisoen"_s,
          u"id"_s}},
        {false,
         true,
         {u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"field"_s, u"load"_s, u"show"_s, u"summary"_s,
          u"id"_s}},
    };
    // Both flags are set on each round, so the shared request carries nothing over from the case
    // before.
    for (const Case& c : cases) {
        request.bHistory = c.history;
        request.bSummary = c.summary;
        const FormFields form = grafiekeForm(request, 4242);
        QStringList names;
        for (const FormField& f : form.items())
            names << f.first;
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(form.value(u"field"_s), u"Block A"_s);
        // An empty QString equals a null one, so this line cannot tell an empty "show" from one
        // that was left out; the list of names above does that.
        EXPECT_EQ(form.value(u"show"_s), QString());
        EXPECT_EQ(form.value(u"id"_s), u"4242"_s);
        EXPECT_EQ(form.value(u"summary"_s), c.summary ? u"1"_s : QString());
        // The text is compared, not the pointers, and case counts: the history script has a
        // capital G where the other has a small one.
        EXPECT_STREQ(grafiekeScript(c.history),
                     c.history ? "/actcode/apps/getGrafiekeHist.php" : "/actcode/apps/getgrafieke.php");
    }
    // A bare ampersand would end the password and start another field in an encoded form, so "p&w"
    // has to go out as "p%26w", and once.
    EXPECT_EQ(grafiekeForm(request, 1).encoded().count("p%26w"), 1);
}

TEST_F(GraphDataTest, AYearOfTheStandInsReplyLandsUnderTheFieldAskedForInTimeOrder)
{
    const auto data = standin::SampleData::generate();
    const standin::Field* field = standin::fieldWithGraphQuirk(data, standin::GraphQuirk::Odd);
    ASSERT_TRUE(field);
    // The number of days and the interval stay at the shape's defaults, which the counts below
    // take to be 365 days of hourly records.
    standin::GraphReplyShape shape;
    shape.end = kEnd;
    shape.agentNotesFirst = shape.oddPhotos = shape.etoGaps = true;
    const GrafiekeReply reply = load(standin::graphReply(*field, shape));

    ASSERT_TRUE(loaded) << faults.join(u'\n').toStdString();
    EXPECT_EQ(reply.currentProbe, field->probes[0]);
    EXPECT_EQ(reply.secondProbe, field->probes[1]);
    EXPECT_EQ(reply.invertedProbe, field->probes[1]);
    EXPECT_EQ(reply.skippedRecords, 0);
    EXPECT_TRUE(reply.agentNotes);
    EXPECT_TRUE(reply.rawDataAllowed);

    const int soil = int(std::count_if(reply.records.begin(), reply.records.end(),
                                       [](const GrafiekeRecord& r) { return r.makesSoilRow(); }));
    // 365 days of 24 hours make 8760 records. Not each of them needs to give a soil row, so the
    // table is held against the parser's own makesSoilRow(), and the floor of 8000 shows that this
    // count is not trivially small.
    EXPECT_EQ(reply.records.size(), 365u * 24u);
    EXPECT_EQ(count(u"tblProbeLesingsBoGrond"_s), soil);
    EXPECT_GT(soil, 8000);
    // Every row of every table carries the field of the request, nothing else.
    const QString other = u"Groepnaam <> 'Breede Sitrus' or Plaasnaam <> 'Rietvlei' or Land <> 'Navel 1'"_s;
    for (const QString& table :
         {u"tblProbeLesingsBoGrond"_s, u"tblGewasfaktore"_s, u"tblProbeLesingsDiepte"_s, u"tblETo"_s, u"tblPhotos"_s})
        EXPECT_EQ(count(table, other), 0) << table.toStdString();
    // The first probe keeps a reading whose depths are 0, so it has a row for each of the 8760
    // hours. The second probe loses readings with a depth at 0, so for it the test asks only that
    // some rows are there.
    EXPECT_EQ(count(u"tblProbeLesingsDiepte"_s, u"probeno = '"_s + field->probes[0] + u'\''), 365 * 24);
    EXPECT_GT(count(u"tblProbeLesingsDiepte"_s, u"probeno = '"_s + field->probes[1] + u'\''), 0);
    // One row a day for the year and for the seven days after it: 372.
    EXPECT_EQ(count(u"tblETo"_s), 365 + 7);
    EXPECT_GT(count(u"tblETo"_s, u"ActualETo = -1"_s), 7); // future days and the days sent as "n/a"
    // The rows come with the indexes the cursor's and the exports' look-ups by field and time go through.
    QStringList indexes = column(u"readings.sqlite_master"_s, u"name"_s, u"type = 'index'"_s);
    // The schema table lists the indexes in no order the test should depend on, hence the sort.
    // The whole list is compared, so an index added to or dropped from the readings database has
    // to be changed here as well.
    indexes.sort();
    EXPECT_EQ(indexes, (QStringList{u"index_bogrond"_s, u"index_eto"_s, u"index_gf"_s, u"index_name"_s}));
    EXPECT_EQ(count(u"tblPhotos"_s, u"kleurbo in ('hide', 'null')"_s), 2);
    // A photo in the other colour notation is kept for the viewer; only its point is not drawn.
    EXPECT_EQ(count(u"tblPhotos"_s, u"kleurbo = '4278222848'"_s), 1);

    // The stamps are zero-padded and run from year to second, so their order as text is their
    // order in time and a plain is_sorted will do.
    const QStringList stamps = column(u"tblProbeLesingsBoGrond"_s, u"DatumTyd"_s);
    EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end()));
    EXPECT_EQ(stamps.last(), u"2026/06/30 23:00:00"_s);
}

TEST_F(GraphDataTest, ABadRecordIsSkippedAloneAndTheRestOfItsSectionStays)
{
    // Each section pairs entries that can be read with one that cannot, or with one that has
    // unusual but acceptable values, so a reader that gave up on a section at its first bad entry
    // would lose rows the checks below ask for.
    const QByteArray reply = handReply(
        R"("2025/04/03 01:00:00": {"TB": "1"}, "2025/13/45 99:00:00": {"TB": "2"}, "2025/04/03 03:00:00": {"TB": "3,5"})",
        R"("P1": {"2025/04/03 01:00:00": {"D1": "10", "D2": "11", "D3": "12", "D4": "13", "D5": "14", "D6": "15"},
                  "2025/04/03 02:00:00": {"D1": "10", "D2": "eleven", "D3": "12"},
                  "2025/04/03 03:00:00": {"D1": "20"}},
           "P2": {"2025/04/03 01:00:00": {"D1": "1", "D2": "1", "D3": "1", "D4": "1", "D5": "1", "D6": "1"},
                  "2025/04/03 02:00:00": {"D1": "1", "D2": "1", "D3": "0", "D4": "1", "D5": "1", "D6": "1"}},
           "sentekec": {"2025/04/03 01:00:00": {"ec1": "x"}, "2025/04/03 02:00:00": {"ec1": "0.5"}},
           "photos": {"2025/04/03 01:00:00": {"f": "a.jpg", "kleurbo": "00ff00", "kleuronder": "HIDE"},
                      "2025/04/03 02:00:00": {"f": "b.jpg", "kleurbo": "$FF00FF00", "kleuronder": "null"},
                      "2025/04/03 03:00:00": {"f": "c.jpg", "kleurbo": "Null", "kleuronder": "0f0",
                                              "comme": "Vrug+%26+blom"}},
           "vwkchanges": {"2": {"2025/04/03 01:00:00": "1"}, "x": {"2025/04/03 02:00:00": "1"}},
           "eto": {"2025/04/03 00:00:00": {"l": "4.2", "r": "-"}})");
    const GrafiekeReply parsed = load(reply);
    ASSERT_TRUE(loaded);
    // "3,5" with a decimal comma is stored as 3.5, and the record stamped with month 13 between
    // the two good ones leaves no row.
    EXPECT_EQ(column(u"tblProbeLesingsBoGrond"_s, u"TekortBo"_s), (QStringList{u"1.0"_s, u"3.5"_s}));
    // The first probe keeps its row with five depths at 0; the second drops the reading with one depth at 0.
    EXPECT_EQ(column(u"tblProbeLesingsDiepte"_s, u"DatumTyd"_s, u"probeno = 'P1'"_s),
              (QStringList{u"2025/04/03 01:00:00"_s, u"2025/04/03 03:00:00"_s}));
    EXPECT_EQ(column(u"tblProbeLesingsDiepte"_s, u"DatumTyd"_s, u"probeno = 'P2'"_s),
              (QStringList{u"2025/04/03 01:00:00"_s}));
    // The "x" of the first EC reading drops that reading, and the one after it is still written.
    EXPECT_EQ(column(u"tblECDieptes"_s, u"D1"_s), (QStringList{u"0.5"_s}));
    // Photos whose colours cannot be drawn stay, so the viewer steps through every photo of the field.
    EXPECT_EQ(column(u"tblPhotos"_s, u"file"_s), (QStringList{u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s}));
    // The key of the section is the depth, so the entry under "x" has no depth to be stored with
    // and gives no row.
    EXPECT_EQ(column(u"tblVWKChanges"_s, u"diepte"_s), (QStringList{u"2"_s}));
    // -1 stands for a value that is not there: the "-" sent for the actual ETo and the forecast
    // that was not sent both become -1.0, while the long-term 4.2 is kept.
    EXPECT_EQ(column(u"tblETo"_s, u"LTEto || ' ' || ActualETo || ' ' || FCETo"_s), (QStringList{u"4.2 -1.0 -1.0"_s}));
    // Five entries above leave no row: the stamp of month 13, "eleven", the second probe's zero,
    // the EC "x" and the depth "x". The count is four, so being left out of the tables and being
    // counted as skipped are not the same thing.
    EXPECT_EQ(parsed.skippedRecords, 4);
}

// Everything the reader makes of a reply's records and readings, to set two readings of it side by side.
std::string readingsOf(const GrafiekeReply& reply)
{
    // Everything is flattened into one string, so a mismatch prints both readings whole.
    // std::to_string writes doubles with six decimals, so a difference smaller than that does not
    // show here.
    std::string out = std::to_string(int(reply.reached)) + " skipped " + std::to_string(reply.skippedRecords) +
                      " probes " + reply.currentProbe.toStdString() + "/" + reply.secondProbe.toStdString() + "\n";
    // Both forms of the stamp are written, the text and the day number, so a fault in either one
    // makes the strings differ.
    const auto stamp = [&](const GraphStamp& ts) { out += std::string(ts.text) + " " + std::to_string(ts.days); };
    for (const GrafiekeRecord& r : reply.records) {
        stamp(r.ts);
        for (double v : r.values)
            out += " " + std::to_string(v);
        out += "\n";
    }
    // The separator marks where each list starts, so a row that ended up in a neighbouring list
    // changes the text even if its values are right.
    for (const auto* rows : {&reply.firstProbeRows, &reply.secondProbeRows, &reply.ecRows}) {
        out += "--\n";
        for (const DepthReading& r : *rows) {
            stamp(r.ts);
            for (double v : r.values)
                out += " " + std::to_string(v);
            out += "\n";
        }
    }
    return out;
}

// A month of the stand-in's reply for its field of odd values.
QByteArray oddFieldMonth()
{
    const auto data = standin::SampleData::generate();
    const standin::Field* field = standin::fieldWithGraphQuirk(data, standin::GraphQuirk::Odd);
    // ASSERT_TRUE returns without a value and cannot be used in a function that returns one, so
    // the failure is recorded here and the null pointer is handled on the next line.
    EXPECT_TRUE(field);
    return field ? standin::graphReply(*field, 31, standin::SampleData::defaultSeed, kEnd) : QByteArray();
}

// The records and readings are made into rows as the reply is parsed where they have the usual shape, and read from
// the parsed tree otherwise (a string that is not UTF-8 sends the whole reply that way); both give the same rows,
// skipped records and probes, whatever order, repeats, nulls, flags or nesting the reply has.
TEST_F(GraphDataTest, AReplyReadsTheSameWhetherItsListsAreReadAsParsedOrFromTheTree)
{
    const QByteArray probes = R"("pnrs": {"1": "P1", "2": "P2"}, "skeddiepte": {"1": "400"}, "maksdiepte": {"1": "800"})";
    // The oddities are packed together: stamps out of order, in short form and unreadable, a
    // member repeated with a bad second value, a null, a flag, an empty record, a member named
    // like the probe itself, and a column number beyond those in use elsewhere.
    const QByteArray readings =
        R"("P1": {"2025/04/03 02:00:00": {"D1": "10", "P1": "x", "D2": "11"}, "2025/04/03 01:00:00": {"D1": "1"},
                  "2025/4/3 3:00": {"D1": null}, "2025/04/03 04:00:00": {"D1": "7", "D1": "bad", "T6": "2,5"},
                  "bad stamp": {"D1": "3"}, "2025/04/03 05:00:00": {"D2": true}, "2025/04/03 06:00:00": {}},
           "P2": {"2025/04/03 01:00:00": {"D1": "1", "D2": "1", "D3": "1", "D4": "1", "D5": "1", "D6": "1", "P1": "x"},
                  "2025/04/03 02:00:00": {"D1": "1", "D2": "1", "D3": "0", "D4": "1", "D5": "1", "D6": "1"}},
           "sentekec": {"2025/04/03 01:00:00": {"ec1": "x"}, "2025/04/03 02:00:00": {"ec2": "0.5", "ec9": "1"}})";
    // TB comes twice with different values, so both ways of reading have to agree on which one
    // counts; a null, a flag, an unknown member, a decimal comma and an exponent have to be
    // treated alike too.
    const QByteArray records =
        R"("Grafieke": {"2025/04/03 02:00:00": {"TB": "1", "TB": "9", "UR": null, "GF": true, "other": "4"},
                        "2025/13/45 99:00:00": {"TB": "2"}, "2025/04/03 01:00:00": {"TO": "-3,5", "roots": "1e2"},
                        "2025/04/03 03:00:00": {}})";
    // The place of the probe list matters because "P1" is known to be a list of readings only
    // through "pnrs"; when the readings come first, the reader meets them before it can know that.
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"the stand-in's month", oddFieldMonth()},
        {"lists after the probe list", "{" + records + ", " + probes + ", " + readings + "}"},
        {"probe readings before the probe list", "{" + readings + ", " + records + ", " + probes + "}"},
        {"every list twice", "{" + records + ", " + probes + ", " + readings + ", " + readings + ", " + records + "}"},
        {"a record that is no object", R"({"Grafieke": {"2025/04/03 01:00:00": 5}, )" + probes + "}"},
        {"a value that is an object",
         R"({"Grafieke": {"2025/04/03 01:00:00": {"TB": {"a": "1"}, "TO": "2"}}, )" + probes + ", " + readings + "}"},
        {"records in an array", R"({"Grafieke": [{"TB": "1"}], )" + probes + "}"},
        {"a probe named like a list",
         "{" + records + R"(, "pnrs": ["Grafieke", "P2"], "skeddiepte": {"1": "4"}, "maksdiepte": {"1": "8"}, )" +
             readings + "}"},
        {"one probe twice and blanks in the list",
         "{" + records + R"(, "pnrs": [" ", {"x": "P9"}, null, "P1", "P1"], "skeddiepte": {"1": "4"},
                             "maksdiepte": {"1": "8"}, )" + readings + "}"},
        {"no depths: the readings are not read", "{" + records + R"(, "pnrs": {"1": "P1"}, )" + readings + "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy gets one more member before the closing brace of the whole reply. Its lone byte
        // 0xE9 is not valid UTF-8, which sends the copy to the tree reading, and nothing in
        // readingsOf() prints the note, so the two strings should still be equal.
        QByteArray windows1252 = c.body;
        windows1252.insert(windows1252.lastIndexOf('}'), QByteArray(R"(, "note": "caf)") + char(0xE9) + "\"");
        const GrafiekeReply asParsed = parseGrafiekeReply(c.body);
        const GrafiekeReply fromTree = parseGrafiekeReply(windows1252);
        EXPECT_EQ(readingsOf(asParsed), readingsOf(fromTree));
        // Two replies that both failed to parse would also compare as equal; this rules that out.
        EXPECT_NE(asParsed.reached, GrafiekeReply::Reached::NotJson);
    }
}

// The request's body, given up, is read where it lies when it can; whatever the reply, it reads as the same body
// kept by its caller: the same rows and texts, and a reply that goes to the whole-tree reading (a probe named like a
// list, a string that is not UTF-8) or that is no reply at all is read there from its bytes as received.
TEST_F(GraphDataTest, AReplyGivenUpReadsAsTheSameReplyKept)
{
    const QByteArray records = R"("2025/04/03 02:00:00": {"TB": "1", "GF": "2"}, "2025/04/03 01:00:00": {"TO": "3"})";
    const QByteArray comments = R"("comments": {"2025/04/03 08:00:00": {"u": "agent", "comme": "Valve 3 \u00e9"}})";
    const QByteArray readings = R"("P1": {"2025/04/03 01:00:00": {"D1": "10", "D2": "11"}})";
    // The last cases are bodies that cannot be read as a whole reply; giving the body up must then
    // lead to the same outcome as keeping it, not to a better or worse one.
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"the stand-in's month", oddFieldMonth()},
        {"plain", handReply(records, readings + R"(, "comments": {"2025/04/03 08:00:00": {"u": "a", "comme": "b"}})")},
        {"a comment with escapes", handReply(records, readings + ", " + comments)},
        {"a comment in UTF-8", handReply(records, readings + R"(, "comments": {"2025/04/03 08:00:00": {"comme": "caf)" +
                                                      "\xC3\xA9\"}}")},
        {"a probe named like a list",
         R"({"Grafieke": {)" + records + R"(}, "pnrs": ["Grafieke", "P1"], "skeddiepte": {"1": "4"}, )" + readings +
             "}"},
        {"a comment not in UTF-8",
         handReply(records, readings + R"(, "comments": {"2025/04/03 08:00:00": {"comme": "caf)" + "\xE9\"}}")},
        {"cut short", handReply(records, readings).chopped(30)},
        {"not JSON", R"(<html><body>"Fatal error"</body></html>)"},
    };
    // A count of -1 stands for a reply without comments and 0 for an empty list, so the two do not
    // look the same.
    const auto textsOf = [](const GrafiekeReply& reply) {
        std::string out = std::to_string(reply.comments ? int(reply.comments->size()) : -1);
        if (reply.comments)
            for (const CommentRow& c : *reply.comments)
                out += "|" + c.user.toStdString() + ":" + c.comment.toStdString();
        return out;
    };
    for (const auto& c : cases) {
        const GrafiekeReply kept = parseGrafiekeReply(c.body);
        // The body is given once with no extra capacity asked for and once with 16 bytes more than
        // its text, so the result cannot depend on the room behind it.
        for (const qsizetype room : {0, 16}) {
            SCOPED_TRACE(std::string(c.name) + ", room " + std::to_string(room));
            // This constructor copies the bytes. A plain copy of c.body would share its data, and
            // c.body must stay as it is for the second round and was the source of the reading
            // compared against.
            QByteArray given(c.body.constData(), c.body.size()); // a body of its own, as the request's is
            given.reserve(given.size() + room);
            const GrafiekeReply read = parseGrafiekeReply(std::move(given));
            EXPECT_EQ(readingsOf(read), readingsOf(kept));
            EXPECT_EQ(textsOf(read), textsOf(kept));
        }
    }
    spare::releaseAll(); // the bodies' room, kept for the requests, is no other test's
}

// The records' room is sized from a count of their closing braces before they are read; a count that falls short
// (a "}}" in a text), that runs over (braces in texts) or finds nothing to count still gives every record, once.
TEST_F(GraphDataTest, EveryRecordIsReadWhateverItsRoomWasGuessedFrom)
{
    // Each record carries its place in the list as TB, from 1 to 300, so a record that is lost,
    // doubled or moved shows up as a wrong value at a known index.
    constexpr int kRecords = 300;
    const auto records = [](const char* text, const char* gap) {
        QByteArray out;
        // The note holds the awkward text in every seventh record, starting with the first, which
        // makes 43 of the 300. The stamps are an hour apart and the last one is an hour before
        // kEnd.
        for (int i = 0; i < kRecords; ++i) {
            const QDateTime at = kEnd.addSecs(qint64(i - kRecords) * 3600);
            out += (i ? QByteArray(",") + gap : QByteArray()) + '"' + at.toString(u"yyyy/MM/dd HH:mm:ss"_s).toUtf8() +
                   R"(":{"TB":")" + QByteArray::number(i + 1) + R"(","note":")" + (i % 7 == 0 ? text : "") + R"("})";
        }
        return out;
    };
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"a text that closes two braces", handReply(records("}}", ""))},
        {"texts full of braces", handReply(records("}}}} } }, {", "\n"))},
        {"white space between the records", handReply(records("", " \r\n\t "))},
        {"the records after white space", R"({"Grafieke" :
                                              {)" + records("", "") + "}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GrafiekeReply reply = parseGrafiekeReply(c.body);
        // The size is asserted before the loop indexes the records, so a short list ends the test
        // rather than being read past its end.
        ASSERT_EQ(reply.records.size(), size_t(kRecords));
        for (int i = 0; i < kRecords; ++i)
            ASSERT_EQ(reply.records[size_t(i)].values[GrafiekeRecord::TB], i + 1) << "record " << i;
        EXPECT_EQ(reply.skippedRecords, 0);
    }
}

TEST_F(GraphDataTest, RowRulesStampsOrderAndProbeList)
{
    // Each record has members of one kind, so the tables show which member makes which row: "Reen"
    // makes a soil row, "GF" a crop row, and "Flow" with "roots" makes neither.
    const QByteArray reply = R"({"Grafieke": {
            "2025/04/03 05:00:00": {"Flow": "9", "roots": "600"},
            "2025/04/03 03:00:00": {"GF": "0.7"},
            "2025/4/3 4:00": {"Reen": "2"}},
        "agentnotes": "0", "rawdata": "1",
        "pnrs": {"1": " ", "2": "P7", "3": "P8", "4": "P9"}, "skeddiepte": {"1": "300", "2": "450"},
        "maksdiepte": {}, "comments": null})";
    const GrafiekeReply parsed = load(reply);
    // An empty "maksdiepte" still counts as a complete reply. One without the member does not, as
    // the test of incomplete replies shows.
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(parsed.rawDataAllowed);
    // The blank first entry is passed over, so P7 becomes the current probe and P8 the second; P9
    // takes neither place.
    EXPECT_EQ(parsed.currentProbe, u"P7"_s);
    EXPECT_EQ(parsed.secondProbe, u"P8"_s);
    EXPECT_EQ(parsed.skedDiepte, 450.0);
    EXPECT_FALSE(parsed.maksDiepte.has_value()); // an empty object leaves the old depth
    // Flow alone makes no soil row; a stamp in a shorter form is stored in the one form; rows go in time order.
    EXPECT_EQ(column(u"tblProbeLesingsBoGrond"_s, u"DatumTyd"_s), (QStringList{u"2025/04/03 04:00:00"_s}));
    EXPECT_EQ(column(u"tblGewasfaktore"_s, u"DatumTyd"_s), (QStringList{u"2025/04/03 03:00:00"_s}));
}

TEST_F(GraphDataTest, CommentsAndMarksAreReplacedNotDoubledAndAnAbsentMemberKeepsThem)
{
    // There is one entry in each section, so after any number of loads a count other than 1 means
    // that rows were added to the old ones or lost.
    const QByteArray marks =
        R"("photos": {"2025/04/03 01:00:00": {"f": "a.jpg", "kleurbo": "hide", "kleuronder": "00FF00"}},
        "dnp": {"2025/04/01 00:00:00": "Full bloom"}, "geoimages": {"2025/04/02 00:00:00": "/img.jpg"},
        "vwkchanges": {"3": {"2025/04/02 00:00:00": "1"}})";
    const QByteArray withComments = handReply({}, marks + R"(, "comments": {"2025/04/03 08:00:00":
        {"u": "agent", "comme": "Valve \"3\"'); drop table tblComments; --"}})");
    // The same reply is loaded twice; without the removal of the old rows each table of marks
    // would hold two.
    load(withComments);
    load(withComments);
    ASSERT_TRUE(loaded);
    for (const QString& table : {u"tblPhotos"_s, u"tblDNP"_s, u"tblgeoimages"_s, u"tblVWKChanges"_s})
        EXPECT_EQ(count(table), 1) << table.toStdString();
    // The quotes and the SQL in the comment have to come back as plain text. The two bars at the
    // end show that tipe and filename are empty strings: a null in either would make the whole
    // joined value null, and column() would give "<null>".
    EXPECT_EQ(column(u"tblComments"_s, u"comment || '|' || tipe || '|' || filename"_s),
              (QStringList{u"Valve \"3\"'); drop table tblComments; --||"_s}));

    load(handReply({}, marks)); // no "comments" at all
    EXPECT_EQ(count(u"tblComments"_s), 1);
    // A null member is an answer, namely that there are no comments, so it clears the table,
    // unlike the missing member of the load before.
    load(handReply({}, marks + R"(, "comments": null)"));
    EXPECT_EQ(count(u"tblComments"_s), 0);
}

TEST_F(GraphDataTest, AnIncompleteReplyIsNotDrawnAndKeepsTheMarksOfTheLastOne)
{
    // This leaves one soil row and one photo behind. The cases below have to remove the first, as
    // readings go with each new reply, and keep the second.
    load(handReply(R"("2025/04/03 01:00:00": {"TB": "1"})",
                   R"("photos": {"2025/04/03 01:00:00": {"f": "a.jpg", "kleurbo": "hide", "kleuronder": "null"}})"));
    ASSERT_TRUE(loaded);

    // The order of the cases matters: the reply without "pnrs" still gets its one soil row written
    // although the load returns false, and the case after it has to bring the count back to 0.
    struct Case {
        const char* name;
        QByteArray body;
        GrafiekeReply::Reached reached;
        int soilRows;
    } cases[] = {
        {"not json", "<b>Warning</b>", GrafiekeReply::Reached::NotJson, 0},
        {"empty", "", GrafiekeReply::Reached::NotJson, 0},
        {"no Grafieke", R"({"pnrs": {"1": "P1"}})", GrafiekeReply::Reached::NoGrafieke, 0},
        {"no pnrs", R"({"Grafieke": {"2025/04/03 01:00:00": {"TB": "4"}}, "skeddiepte": {"1": "1"}})",
         GrafiekeReply::Reached::NoProbeList, 1},
        {"no maksdiepte", R"({"Grafieke": {}, "pnrs": {"1": "P1"}, "skeddiepte": {"1": "1"}})",
         GrafiekeReply::Reached::NoMaximumDepth, 0},
    };
    for (const Case& c : cases) {
        const GrafiekeReply reply = load(c.body);
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_EQ(reply.reached, c.reached) << c.name;
        EXPECT_EQ(count(u"tblProbeLesingsBoGrond"_s), c.soilRows) << c.name;
        EXPECT_EQ(count(u"tblPhotos"_s), 1) << c.name;
    }
    // A reply that is cut off or lacks members is told through the return value and reached; it is
    // not reported as a fault of the database.
    EXPECT_TRUE(faults.isEmpty());
}

TEST_F(GraphDataTest, FourHundredAndOneRecordsAreAllWritten)
{
    const auto data = standin::SampleData::generate();
    standin::GraphReplyShape shape;
    shape.hours = 401;
    shape.end = kEnd;
    const GrafiekeReply reply = load(standin::graphReply(data.farms.first().fields.first(), shape));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(reply.records.size(), 401u);
    const auto soilRows = std::count_if(reply.records.begin(), reply.records.end(),
                                        [](const GrafiekeRecord& r) { return r.makesSoilRow(); });
    const auto cropRows = std::count_if(reply.records.begin(), reply.records.end(),
                                        [](const GrafiekeRecord& r) { return r.makesCropRow(); });
    // Of 401 records more than 400 have to make a soil row, so each of them must; a last record
    // lost in the writing would then show in the table's count.
    EXPECT_GT(soilRows, 400);
    EXPECT_EQ(count(u"tblProbeLesingsBoGrond"_s), soilRows);
    EXPECT_EQ(count(u"tblGewasfaktore"_s), cropRows);
    EXPECT_EQ(count(u"tblProbeLesingsDiepte"_s, u"probeno = '"_s + data.farms.first().fields.first().probes[0] + u'\''),
              401);
}

void expectSameRun(const PointRun& fromReply, const PointRun& fromTables, const std::string& what)
{
    // The values are compared without a tolerance, so both routes have to do the same arithmetic
    // on the same numbers. Labels are left out here and checked separately for the runs that have
    // them.
    EXPECT_EQ(fromReply.times, fromTables.times) << what;
    EXPECT_EQ(fromReply.values, fromTables.values) << what;
}

// The charts' series and the cursor's rows are made from the reply on the worker; they must be what the tables the
// same reply was written to give back, for the shapes of reply the service sends.
TEST_F(GraphDataTest, SeriesAndReadoutsMadeFromTheReplyAreThoseOfTheTables)
{
    const auto data = standin::SampleData::generate();
    const standin::Field* odd = standin::fieldWithGraphQuirk(data, standin::GraphQuirk::Odd);
    const standin::Field* oneProbe = nullptr;
    for (const standin::Field& f : data.farms.front().fields)
        if (!oneProbe && f.probes.size() == 1)
            oneProbe = &f;
    ASSERT_TRUE(odd && oneProbe);
    struct Case {
        const char* name;
        const standin::Field* field;
        int days;
        int minutes;
        bool quirks;
    };
    // Counts comments and geo-images over all three cases, since a single case may have none; the
    // check after the loop makes sure that their comparison was not between empty runs throughout.
    size_t marks = 0;
    for (const Case& c : {Case{"two probes, odd members, a week ahead", odd, 30, 60, true},
                          Case{"one probe", oneProbe, 30, 60, false},
                          Case{"10-minute readings", odd, 5, 10, false}}) {
        SCOPED_TRACE(c.name);
        standin::GraphReplyShape shape;
        shape.days = c.days;
        shape.minutes = c.minutes;
        shape.end = kEnd;
        shape.oddPhotos = shape.etoGaps = shape.weekAhead = c.quirks;
        const GrafiekeReply reply = load(standin::graphReply(*c.field, shape));
        ASSERT_TRUE(loaded);
        // The names are those load() wrote the rows under and the probes come from the reply
        // itself, so the table route looks for the same field and probes as the reply route.
        const MoistureChartInputs in{kFieldA.groepnaam, kFieldA.plaasnaam, kFieldA.land,
                                     reply.currentProbe, reply.secondProbe, reply.whcLevels};
        // Both routes get the same fixed time, so a series that depends on the present cannot
        // differ between them because a moment went by.
        const double now = toDays(kEnd);
        const MoistureChartData tables = readMoistureCharts(db, in, now);
        MoistureChartData prepared = prepareMoistureCharts(reply, in, now);
        // The marks are added to the data made on the line before, so this call has to come after
        // it and before the comparisons.
        prepareMoistureMarks(reply, in, prepared);

        // More points than days shows that the table route found real readings; without this, two
        // empty series would pass as equal.
        ASSERT_GT(tables.top.deficit.size(), size_t(c.days));
        EXPECT_EQ(prepared.earliest, tables.earliest);
        EXPECT_EQ(prepared.flow.labels, tables.flow.labels);
        for (const auto& [a, b, layer] : {std::tuple{&prepared.top, &tables.top, "top"},
                                          std::tuple{&prepared.bottom, &tables.bottom, "bottom"}}) {
            expectSameRun(a->deficit, b->deficit, std::string(layer) + " deficit");
            expectSameRun(a->simulated, b->simulated, std::string(layer) + " simulated");
            expectSameRun(a->irrigation, b->irrigation, std::string(layer) + " irrigation");
            expectSameRun(a->roomForRain, b->roomForRain, std::string(layer) + " room for rain");
            expectSameRun(a->zero, b->zero, std::string(layer) + " zero");
            expectSameRun(a->stress, b->stress, std::string(layer) + " stress");
            expectSameRun(a->wilting, b->wilting, std::string(layer) + " wilting");
            expectSameRun(a->photos, b->photos, std::string(layer) + " photos");
        }
        expectSameRun(prepared.rain, tables.rain, "rain");
        expectSameRun(prepared.flow, tables.flow, "flow");
        for (const auto& [a, b, what] :
             {std::tuple{&prepared.cropFactor, &tables.cropFactor, "crop factor"},
              std::tuple{&prepared.use, &tables.use, "use"}, std::tuple{&prepared.useRain, &tables.useRain, "use, rain"},
              std::tuple{&prepared.useStress, &tables.useStress, "use under stress"},
              std::tuple{&prepared.etoLongTerm, &tables.etoLongTerm, "long-term ETo"},
              std::tuple{&prepared.etoActual, &tables.etoActual, "actual ETo"},
              std::tuple{&prepared.etoForecast, &tables.etoForecast, "forecast ETo"}}) {
            ASSERT_GT(b->size(), 0u) << what;
            expectSameRun(*a, *b, what);
        }
        marks += tables.comments.size() + tables.geoImages.size();
        EXPECT_EQ(prepared.hasComments, tables.hasComments);
        expectSameRun(prepared.comments, tables.comments, "comments");
        EXPECT_EQ(prepared.comments.labels, tables.comments.labels);
        expectSameRun(prepared.geoImages, tables.geoImages, "geo-images");
        EXPECT_EQ(prepared.geoImages.labels, tables.geoImages.labels);
        // The depth lines made in two parts, as the load's two threads make them.
        std::array<DepthSeries, 6> split, whole;
        // The ranges are half open: depths 0 to 4 in one call and 5 in the other, together the
        // same as 0 to 6. The smaller of the two results has to equal the result of the single
        // call, so a caller that splits the work can join them with std::min.
        EXPECT_EQ(std::min(prepareDepthSeries(reply, in, split, 0, 5), prepareDepthSeries(reply, in, split, 5, 6)),
                  prepareDepthSeries(reply, in, whole, 0, 6));
        for (size_t d = 0; d < 6; ++d) {
            const DepthSeries &a = prepared.depths[d], &b = tables.depths[d];
            const std::string depth = "depth " + std::to_string(d + 1);
            ASSERT_GT(b.first.size(), 0u) << depth;
            expectSameRun(a.first, b.first, depth + " first");
            expectSameRun(a.zero, b.zero, depth + " zero");
            expectSameRun(a.second, b.second, depth + " second");
            expectSameRun(a.ec, b.ec, depth + " EC");
            expectSameRun(a.whc, b.whc, depth + " WHC");
            expectSameRun(a.fcChanges, b.fcChanges, depth + " field-capacity changes");
            expectSameRun(split[d].first, b.first, depth + " first, in two parts");
            expectSameRun(split[d].second, b.second, depth + " second, in two parts");
            expectSameRun(split[d].ec, b.ec, depth + " EC, in two parts");
            expectSameRun(split[d].whc, b.whc, depth + " WHC, in two parts");
        }

        const GraphReadouts fromReply = GraphReadouts::fromReply(reply);
        const GraphReadouts read =
            GraphReadouts::read(db, kFieldA.groepnaam, kFieldA.plaasnaam, kFieldA.land, reply.currentProbe);
        // The sizes have to match before the loop uses one index for both lists.
        ASSERT_EQ(fromReply.soil.size(), read.soil.size());
        for (size_t i = 0; i < read.soil.size(); ++i) {
            const auto &a = fromReply.soil[i], &b = read.soil[i];
            // All the members are compared at once, and the assertion ends the test at the first
            // differing row instead of reporting each of the hundreds after it.
            ASSERT_EQ(std::tie(a.time, a.stamp, a.tb, a.to, a.tbSim, a.toSim, a.reen, a.roots),
                      std::tie(b.time, b.stamp, b.tb, b.to, b.tbSim, b.toSim, b.reen, b.roots))
                << "soil row " << i;
        }
        ASSERT_EQ(fromReply.depth.size(), read.depth.size());
        for (size_t i = 0; i < read.depth.size(); ++i) {
            const auto &a = fromReply.depth[i], &b = read.depth[i];
            ASSERT_EQ(std::tie(a.time, a.stamp, a.d, a.p, a.t), std::tie(b.time, b.stamp, b.d, b.p, b.t))
                << "depth row " << i;
        }
        // The rows are copied into tuples, which can be compared as whole vectors; a member added
        // to a row has to be added here to be covered.
        const auto crop = [](const GraphReadouts& r) {
            std::vector<std::tuple<double, double, double>> rows;
            for (const auto& c : r.crop)
                rows.emplace_back(c.time, c.gewasfaktor, c.gebruikDag);
            return rows;
        };
        const auto eto = [](const GraphReadouts& r) {
            std::vector<std::tuple<double, double, double>> rows;
            for (const auto& e : r.eto)
                rows.emplace_back(e.time, e.actual, e.forecast);
            return rows;
        };
        const auto stages = [](const GraphReadouts& r) {
            std::vector<std::pair<double, QString>> rows;
            for (const auto& s : r.stages)
                rows.emplace_back(s.time, s.dnp);
            return rows;
        };
        EXPECT_EQ(crop(fromReply), crop(read));
        EXPECT_EQ(eto(fromReply), eto(read));
        EXPECT_EQ(stages(fromReply), stages(read));
    }
    EXPECT_GT(marks, 0u) << "no comment or geo-image was compared";
}

// A load's readings are written off the main thread into a database of their own; until they are put in place the
// tables keep the last load whole, and putting them in place leaves nothing of the last load in any readings table.
TEST_F(GraphDataTest, ReadingsWrittenApartTakeTheLastLoadsPlaceWholeOrNotAtAll)
{
    const auto data = standin::SampleData::generate();
    // The field needs two probes and no quirk, so that each of the five readings tables gets rows;
    // the assertion further down would fail on an empty one.
    const standin::Field* field = nullptr;
    for (const standin::Field& f : data.farms.front().fields)
        if (!field && f.probes.size() == 2 && standin::graphQuirkOf(data, f) == standin::GraphQuirk::None)
            field = &f;
    ASSERT_TRUE(field);
    standin::GraphReplyShape shape;
    shape.days = 20;
    shape.end = kEnd;
    load(standin::graphReply(*field, shape));
    ASSERT_TRUE(loaded);
    // It differs from the first token in the land and the number only, so the land alone tells in
    // the tables which load a row came from.
    const LoadToken fieldB{8, kFieldA.groepnaam, kFieldA.plaasnaam, u"Navel 2"_s};
    const QString readingTables[] = {u"tblProbeLesingsBoGrond"_s, u"tblGewasfaktore"_s, u"tblProbeLesingsDiepte"_s,
                                     u"tblECDieptes"_s, u"tblETo"_s};
    std::map<QString, int> rowsOfA;
    for (const QString& table : readingTables) {
        rowsOfA[table] = count(table);
        ASSERT_GT(rowsOfA[table], 0) << table.toStdString();
    }
    // Checks both sides: the first field's row counts are unchanged, and no row of the second
    // field has come in.
    const auto expectOnlyA = [&](const char* when) {
        for (const QString& table : readingTables) {
            EXPECT_EQ(count(table), rowsOfA[table]) << when << ": " << table.toStdString();
            EXPECT_EQ(count(table, u"Land = 'Navel 2'"_s), 0) << when << ": " << table.toStdString();
        }
    };

    // The second reply covers 10 days instead of 20.
    shape.days = 10;
    const GrafiekeReply replyB = parseGrafiekeReply(standin::graphReply(*field, shape));
    // Written, and then left when a newer load came: nothing of it is in the tables.
    GraphReadings abandoned = writeGraphReadings(fieldB, replyB);
    EXPECT_FALSE(abandoned.image.isEmpty());
    expectOnlyA("written apart");
    // Readings that could not be written change nothing and are reported.
    GraphReadings failed;
    // A result with a fault and no image stands for a write that failed. The load has to return
    // false, pass the reason on once and leave the tables as they were.
    failed.faults << u"failed: tblProbeLesingsDiepte"_s;
    EXPECT_FALSE(LoadGrafiekData(db, fieldB, replyB, std::move(failed)));
    expectOnlyA("not written");
    EXPECT_EQ(faults, QStringList{u"failed: tblProbeLesingsDiepte"_s});

    EXPECT_TRUE(LoadGrafiekData(db, fieldB, replyB, writeGraphReadings(fieldB, replyB)));
    for (const QString& table : readingTables) {
        EXPECT_EQ(count(table, u"Land = 'Navel 1'"_s), 0) << table.toStdString();
        EXPECT_GT(count(table, u"Land = 'Navel 2'"_s), 0) << table.toStdString();
        // The total equals the rows of the new field, so nothing under any other name is left
        // either, not just nothing of the first field.
        EXPECT_EQ(count(table), count(table, u"Land = 'Navel 2'"_s)) << table.toStdString();
    }
    EXPECT_EQ(count(u"tblProbeLesingsBoGrond"_s),
              int(std::count_if(replyB.records.begin(), replyB.records.end(),
                                [](const GrafiekeRecord& r) { return r.makesSoilRow(); })));
    // The tables put in place take writes, and the next load replaces them again.
    EXPECT_TRUE(db.exec(u"delete from tblProbeLesingsDiepte where rowid in (select rowid from tblProbeLesingsDiepte "
                        "limit 3)"_s,
                        {}));
    // A row of a third land serves as a marker: it is there after the insert and has to be gone
    // after the next load, which shows that the table is replaced rather than only cleared of the
    // field being loaded.
    EXPECT_TRUE(db.exec(u"insert into tblETo (Groepnaam, Plaasnaam, Land, DatumTyd, LTEto) values (?, ?, ?, ?, ?)"_s,
                        {u"G"_s, u"F"_s, u"Navel 3"_s, u"2026/06/30 00:00:00"_s, 4.5}));
    EXPECT_EQ(count(u"tblETo"_s, u"Land = 'Navel 3'"_s), 1);
    load(standin::graphReply(*field, shape));
    EXPECT_TRUE(loaded);
    EXPECT_EQ(count(u"tblETo"_s, u"Land = 'Navel 3'"_s), 0);
    EXPECT_EQ(count(u"tblProbeLesingsBoGrond"_s, u"Land = 'Navel 2'"_s), 0);
    // The one fault is the one provoked above; the writes and loads after it added none.
    EXPECT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
}

TEST(LoadSequenceTest, OnlyTheNewestTokenOfAPageIsCurrent)
{
    LoadSequence graphs;
    // This is asked before the sequence has given out any token, when a default token could most
    // easily be taken for the newest.
    EXPECT_FALSE(graphs.isNewest(LoadToken{})); // a result with no token never counts
    const LoadToken a = graphs.next(u"G"_s, u"F"_s, u"Block A"_s);
    EXPECT_TRUE(graphs.isNewest(a));
    const LoadToken b = graphs.next(u"G"_s, u"F"_s, u"Block B"_s);
    // Asking for the next token is enough to make the earlier one stale; no result has to arrive
    // first.
    EXPECT_FALSE(graphs.isNewest(a));
    EXPECT_TRUE(graphs.isNewest(b));
    EXPECT_TRUE(b.isSameField(u"G"_s, u"F"_s, u"Block B"_s));
    // The names are compared whole, so a land whose name merely starts with the other's is a
    // different field.
    EXPECT_FALSE(b.isSameField(u"G"_s, u"F"_s, u"Block B2"_s));
    // Another page's sequence does not touch this one.
    LoadSequence weather;
    // Each sequence counts for itself, so a load started on one page does not make the result of
    // another page stale.
    weather.next(u"G"_s, u"F"_s, u"Block A"_s);
    EXPECT_TRUE(graphs.isNewest(b));
}

TEST_F(GraphDataTest, SensorFaultColoursAndDepths)
{
    // The parser alone is under test here; nothing is written to the tables. The empty fault list
    // of the hand-made reply is swapped for one with a colour, one without a colour and one
    // numbered 9.
    const GrafiekeReply reply = parseGrafiekeReply(
        handReply(
            {}, R"("whc_levels": {"1": "31,5", "7": "9"}, "dieptes": {"1": "10cm", "6": "90cm"}, "totalrain": "412.5")")
            .replace(R"("sensorfaults": {})",
                     R"("sensorfaults": {"2": {"color": "$FFFFE4E1"},
                                                                   "5": {"description": "x"}, "9": {"color": "red"}})"));
    ASSERT_TRUE(reply.isComplete());
    // The keys count from 1 and the array from 0, so "2" is found at index 1. The "$" colour is
    // read as eight hex digits. A fault without a colour, as under "5", gets 0xFFFFFFFF, and a
    // sensor that is not in the list has no value at all, which keeps the two apart.
    EXPECT_EQ(reply.sensorFaultColours[1], 0xFFFFE4E1u);
    EXPECT_EQ(reply.sensorFaultColours[4], 0xFFFFFFFFu);
    EXPECT_FALSE(reply.sensorFaultColours[0].has_value());
    EXPECT_EQ(reply.whcLevels[0], 31.5);
    EXPECT_EQ(reply.depthCaptions[5], u"90cm"_s);
    // The total rain stays the text that was sent; it is not turned into a number like the WHC
    // level above, where "31,5" becomes 31.5.
    EXPECT_EQ(reply.totalRain, u"412.5"_s);
}

} // namespace
