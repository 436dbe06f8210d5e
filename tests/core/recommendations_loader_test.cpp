/*
 * Follows a recommendations reply from its bytes to the in-memory tables. The reply is parsed, its
 * rows are written to a separate database, and the image of that database is put in place in the
 * one the page reads; a failure at any stage must leave the old rows standing. Rain comes in a
 * second reply that only updates rows already there, so a farm has to be loaded before its rain.
 * One test counts SQLite steps to hold the cost of that update down, and the last checks the names
 * and order of the form fields sent to the service.
 */
#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendation_forms.h"
#include "core/recommendations/recommendations_reply.h"
#include "core/recommendations/reply_tables.h"
#include "core/store/memory_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

using Outcome = RecommendationsReply::Outcome;

// Rows belong to a pair of groepnaam and plaasnaam; G and P are the pair used unless a test needs
// a second farm.
const QString G = u"Breede Sitrus"_s;
const QString P = u"Rietvlei"_s;

// Two fields of a farm the way the service writes them; the second has split blocks, issues and a forecast.
const QByteArray kFarmReply = R"({
  "load_sukses": "true",
  "OVIRA_mag_lande_edit": "true",
  "load_sukses_days": "Thu 03,Fri 04,Sat 05,Sun 06,Mon 07,Tue 08,Wed 09",
  "Navel 1": {"landgroep": "Navels", "orde": "2", "gebied": "Rietvlei Bo", "TEKBO": "12.5", "bo": "30",
              "aanb 1": "8", "aanb 7": "0", "p1": "P11111", "p2": "", "plantoespers": "12.5", "showtransp": "1",
              "kleur": "groen"},
  "Kamp \"Nuut\"": {"orde": "1", "gebied": "Rietvlei Onder", "plantoespers": "n/a",
              "showtransp": "1); drop table tblAanbevelings; --", "comment": "1", "p1": "P22222", "p2": "P33333",
              "kleurland": "\"); delete from tblClients; --", "gewas": "a:b&c",
              "sublande": {"Kamp A": {"pers": "60", "aanb 1": "5"}, "Kamp B": {"pers": "40", "AANB 2": "7"}},
              "assistant": [{"id": "17", "description": "Probe silent", "candismiss": "0"},
                            {"id": "18", "description": "Battery low"}],
              "weervoorspelling": {
                "Thu 03": {"bron": "yr.no", "sid": "01d", "min": "8", "maks": "21", "opsomming": "Warmer",
                           "weerhint": "Compared", "windDisplay": "SE 12"},
                "Fri 04": {"min": "9", "maks": "22"},
                "Sat 05": {"bron": "saws", "sid": "09", "min": "7", "maks": "18"}},
              "kleur": "ROOI"}
})";

// Gives each test its own database, a list of the faults that database reports, and the result of
// the latest load. The query helpers read the tables directly, so the checks do not depend on the
// code that shows them.
class RecommendationsLoaderTest : public ::testing::Test {
protected:
    RecommendationsLoaderTest() : db([this](const QString& reason) { faults << reason; }) {}

    // An ASSERT in SetUp keeps the test body from running without a connection.
    void SetUp() override { ASSERT_TRUE(db.connect()); }

    // Runs the whole path for one body. The parsed reply is returned and the outcome of putting it
    // in place is left in "loaded", so a test has to look at both.
    RecommendationsReply load(const QByteArray& body, const QString& plaas = P)
    {
        RecommendationsReply reply = parseRecommendationsReply(body);
        // As the program loads it: the rows written on the worker, then put in place.
        const std::shared_ptr<MemoryDatabase> written = writeRecommendationTables(G, plaas, reply);
        // When no tables were written, an empty image is passed on; the loader has to refuse it,
        // which the tests with unreadable replies rely on.
        loaded = loadRecommendations(db, G, plaas, reply, written ? written->image() : sql::Image());
        return reply;
    }

    // The value of one column of the rows that match, in row order; NULL reads as "<null>".
    QStringList column(const QString& table, const QString& name, const QString& where = u"1 = 1"_s)
    {
        // The table, name and condition are pasted into the SQL, so callers can pass expressions
        // such as count(*) or several columns joined with ||. A query that fails gives an empty
        // list.
        QStringList values;
        db.select(u"select "_s + name + u" from "_s + table + u" where "_s + where + u" order by rowid"_s, {},
                  [&values](const sql::Statement& row) { values << (row.isNull(0) ? u"<null>"_s : row.text(0)); });
        return values;
    }

    // An expression over one field's row of tblAanbevelings.
    QString fieldValue(const QString& land, const QString& expression)
    {
        // The starting text tells a missing row from an empty value. The field name is bound, so
        // quotes in it are harmless, but the farm is not part of the condition: with several
        // matching rows the last one read counts.
        QString value = u"<no row>"_s;
        db.select(u"select "_s + expression + u" from tblAanbevelings where land = ?"_s, {land},
                  [&value](const sql::Statement& row) { value = row.text(0); });
        return value;
    }

    // SQLite keeps a type per value, so this tells a number from text that merely looks like one.
    QString typeOf(const QString& land, const QString& name) { return fieldValue(land, u"typeof("_s + name + u')'); }

    // A query that fails also reads as 0 here, because value(0) of an empty list is an empty
    // string.
    int count(const QString& table) { return int(column(table, u"count(*)"_s).value(0).toInt()); }

    // Declared before the database on purpose: members are built in order and destroyed in
    // reverse, so the list exists for as long as the database can report into it.
    QStringList faults;
    MemoryDatabase db;
    bool loaded = false;
};

TEST_F(RecommendationsLoaderTest, EveryValueIsStoredAsReceivedAndNumbersAreParsed)
{
    const RecommendationsReply reply = load(kFarmReply);
    ASSERT_EQ(reply.outcome, Outcome::Loaded);
    ASSERT_TRUE(loaded) << qPrintable(faults.join(u'\n'));

    // The rows follow the order of the reply. Neither "orde", which is 2 and then 1, nor the
    // alphabet would put Navel 1 first.
    EXPECT_EQ(column(u"tblAanbevelings"_s, u"land"_s), (QStringList{u"Navel 1"_s, u"Kamp \"Nuut\""_s}));
    EXPECT_EQ(fieldValue(u"Navel 1"_s, u"groepnaam"_s), G);
    EXPECT_EQ(fieldValue(u"Navel 1"_s, u"tekortbo"_s), u"12.5"_s); // member names ignore case
    EXPECT_EQ(fieldValue(u"Navel 1"_s, u"besproeionder"_s), u"30"_s);
    EXPECT_EQ(fieldValue(u"Navel 1"_s, u"aanbeveling1"_s), u"8"_s);
    EXPECT_EQ(fieldValue(u"Navel 1"_s, u"aanbeveling7"_s), u"0"_s);
    EXPECT_EQ(typeOf(u"Navel 1"_s, u"orde"_s), u"real"_s);
    // Values that look like SQL are only text.
    EXPECT_EQ(fieldValue(u"Kamp \"Nuut\""_s, u"kleurland"_s), u"\"); delete from tblClients; --"_s);
    EXPECT_EQ(fieldValue(u"Kamp \"Nuut\""_s, u"gewas"_s), u"a:b&c"_s);

    // The two the list computes with are numbers; anything else is 0.
    EXPECT_EQ(fieldValue(u"Navel 1"_s, u"plantoespers"_s), u"12.5"_s);
    EXPECT_EQ(typeOf(u"Navel 1"_s, u"plantoespers"_s), u"real"_s);
    EXPECT_EQ(fieldValue(u"Navel 1"_s, u"showtransp"_s), u"1"_s);
    EXPECT_EQ(typeOf(u"Navel 1"_s, u"showtransp"_s), u"integer"_s);
    EXPECT_EQ(fieldValue(u"Kamp \"Nuut\""_s, u"plantoespers"_s), u"0"_s);
    EXPECT_EQ(fieldValue(u"Kamp \"Nuut\""_s, u"showtransp"_s), u"0"_s);

    // Absent keys take their defaults.
    const QList<QPair<QString, QString>> defaults = {
        {u"kleurbo"_s, u"4278190080"_s},
        {u"authvar"_s, u"0"_s},
        {u"comment"_s, u"0"_s},
        {u"fotokleur"_s, u"1"_s},
        {u"foutief"_s, u"0"_s},
        {u"split"_s, u"0"_s},
        {u"aantalsensors"_s, u"1"_s},
        {u"eerstesensor"_s, u"sensorsRain"_s},
        {u"tweedesensor"_s, u"sensorsFlow"_s},
        {u"aanb3_LCR"_s, u"C"_s},
        {u"thi4"_s, u"0"_s},
        {u"vpd7"_s, u"0"_s},
        {u"wind2"_s, u""_s},
        {u"rain1_1_value"_s, u""_s},
    };
    // The 4278190080 expected for kleurbo is 0xFF000000, opaque black, written as a decimal
    // number.
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(fieldValue(u"Navel 1"_s, name), value) << qPrintable(name);
    // The count can only come back as "0" while the table exists; had it been dropped, the list
    // would be empty.
    EXPECT_EQ(column(u"tblClients"_s, u"count(*)"_s), QStringList{u"0"_s});
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}

TEST_F(RecommendationsLoaderTest, ReplyLevelValuesComeBackForThePage)
{
    const RecommendationsReply reply = load(kFarmReply);
    ASSERT_EQ(reply.outcome, Outcome::Loaded);
    EXPECT_EQ(reply.mayEditFields, std::optional<bool>(true));
    ASSERT_TRUE(reply.dayLabels);
    // The labels arrive as one text, "Thu 03,Fri 04,...", and are split at the commas.
    EXPECT_EQ(reply.dayLabels->size(), 7);
    EXPECT_EQ(reply.dayLabels->first(), u"Thu 03"_s);
    EXPECT_EQ(reply.titleColour, 0xFFFF0000u); // "kleur" of the last field, any case
    EXPECT_TRUE(reply.showBirdsEyeFilter);
    // Both probes are those of the second field; P11111 of the first is replaced as reading goes
    // on.
    EXPECT_EQ(reply.currentProbe, u"P22222"_s);
    EXPECT_EQ(reply.secondProbe, u"P33333"_s);

    // The edit right has three states: true, false, and unset when the reply does not mention it.
    struct Case {
        const char* body;
        std::optional<bool> right;
        quint32 colour;
    };
    // "yes" is not a grant and gives false, while a JSON true counts like the text "true". A
    // colour name that is not known, here "pers", leaves the title black.
    const Case cases[] = {
        {R"({"load_sukses": "true"})", std::nullopt, 0xFF000000},
        {R"({"load_sukses": "true", "ovira_MAG_lande_edit": "yes", "A": {"kleur": "pers"}})", false, 0xFF000000},
        {R"({"load_sukses": "true", "OVIRA_mag_lande_edit": true, "A": {"kleur": "Oranje"}})", true, 0xFFFFA500},
    };
    for (const Case& c : cases) {
        const RecommendationsReply r = parseRecommendationsReply(c.body);
        EXPECT_EQ(r.outcome, Outcome::Loaded) << c.body;
        EXPECT_EQ(r.mayEditFields, c.right) << c.body;
        EXPECT_EQ(r.titleColour, c.colour) << c.body;
        EXPECT_FALSE(r.dayLabels) << c.body;
    }
}

TEST_F(RecommendationsLoaderTest, BlocksIssuesAndForecastDaysGoInWithTheirField)
{
    load(kFarmReply);
    ASSERT_TRUE(loaded);
    // The blocks take "orde" from their field, where it is 1, and the REAL column makes it read as
    // 1.0. Kamp B's second recommendation is empty because its key is in capitals.
    EXPECT_EQ(column(u"tblAanbSplit"_s, u"subland || '|' || pers || '|' || orde || '|' || land || '|' || aanbeveling1 "
                                        u"|| '|' || aanbeveling2"_s),
              (QStringList{u"Kamp A|60|1.0|Kamp \"Nuut\"|5|"_s, u"Kamp B|40|1.0|Kamp \"Nuut\"||"_s}));
    // Keys inside the lists are matched with their case: "AANB 2" is not "aanb 2".
    EXPECT_EQ(column(u"tblAssistant"_s, u"id || '|' || description || '|' || candismiss"_s),
              (QStringList{u"17.0|Probe silent|0"_s, u"18.0|Battery low|1"_s}));

    // A day without its own symbol or source has none; the area's summary carries over.
    EXPECT_EQ(column(u"tblWeervoorspelling"_s, u"dag || '|' || bron || '|' || sid || '|' || tempmaks || '|' || "
                                               u"opsomming || '|' || gebied || '|' || windbeskryf"_s),
              (QStringList{u"Thu 03|yr.no|01d|21|Warmer|Rietvlei Onder|SE 12"_s,
                           u"Fri 04|||22|Warmer|Rietvlei Onder|"_s, u"Sat 05|saws|09|18|Warmer|Rietvlei Onder|"_s}));
}

// Rows share one statement that keeps its values from row to row: a row that stops short of the columns
// must leave the rest empty, not take them from the row before it.
TEST_F(RecommendationsLoaderTest, ARowThatStopsShortTakesNothingFromTheRowBefore)
{
    // Uses the table writer directly, as the second row has two cells for three columns.
    ReplyTables tables(db);
    tables.insert(u"tblAanbSplit"_s, {u"land"_s, u"subland"_s, u"pers"_s}, G, P,
                  {{ReplyCell{"A"}, ReplyCell{"A1"}, ReplyCell{"60"}}, {ReplyCell{"B"}, ReplyCell{"B1"}}});
    ASSERT_TRUE(tables.commit());
    // Joining with || gives NULL as soon as one part is NULL, so pers goes through ifnull to keep
    // the rest of the row visible.
    EXPECT_EQ(column(u"tblAanbSplit"_s, u"land || '|' || subland || '|' || ifnull(pers, '<null>')"_s),
              (QStringList{u"A|A1|60"_s, u"B|B1|<null>"_s}));
}

TEST_F(RecommendationsLoaderTest, ForecastDaysTakeTheAreaReadSoFar)
{
    // "gebied" follows the forecast here. The forecast row is made before the area is known and
    // stays empty, while the field's own row is complete only at the end and has it.
    load(R"({"load_sukses": "true", "A": {"weervoorspelling": {"Thu 03": {"sid": "01d"}}, "gebied": "Bo"}})");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(column(u"tblWeervoorspelling"_s, u"gebied"_s), QStringList{u""_s});
    EXPECT_EQ(fieldValue(u"A"_s, u"gebied"_s), u"Bo"_s);
}

TEST_F(RecommendationsLoaderTest, ANewReplyReplacesItsFarmAndEmptiesBlocksAndIssuesOfEveryFarm)
{
    // The other farm goes in first, so the second load has foreign rows it must not touch.
    load(kFarmReply, u"Other farm"_s);
    load(kFarmReply);
    // Two fields for each of two farms make 4 rows, and three forecast days for each make 6.
    ASSERT_EQ(count(u"tblAanbevelings"_s), 4);
    ASSERT_EQ(count(u"tblWeervoorspelling"_s), 6);

    // A reply without fields empties the farm's rows and keeps the other farm's.
    const RecommendationsReply empty = load(R"({"load_sukses": "true"})");
    // No fields is still a successful load, unlike a reply that cannot be read: the farm's old
    // rows have to go.
    EXPECT_EQ(empty.outcome, Outcome::Loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(empty.titleColour, 0xFF000000u);
    EXPECT_EQ(column(u"tblAanbevelings"_s, u"distinct plaasnaam"_s), QStringList{u"Other farm"_s});
    EXPECT_EQ(column(u"tblWeervoorspelling"_s, u"distinct plaasnaam"_s), QStringList{u"Other farm"_s});
    // Blocks and issues are cleared without regard to the farm, whereas fields and forecast days
    // are cleared for this farm only.
    EXPECT_EQ(count(u"tblAanbSplit"_s), 0);
    EXPECT_EQ(count(u"tblAssistant"_s), 0);
}

TEST_F(RecommendationsLoaderTest, RepliesThatCannotBeLoadedLeaveTheTablesAsTheyWere)
{
    load(kFarmReply);
    ASSERT_TRUE(loaded);
    // Name and first recommendation together show both a row that went missing and one that was
    // overwritten.
    const QStringList before = column(u"tblAanbevelings"_s, u"land || aanbeveling1"_s);

    struct Case {
        QByteArray body;
        Outcome outcome;
        QString message;
    };
    // The checks run in stages: a denial is recognised in any case and before the JSON is judged,
    // then load_sukses must be there as a plain value, and text other than "true" becomes the
    // message for the user.
    const Case cases[] = {
        {kFarmReply.left(kFarmReply.size() / 2), Outcome::NotJson,
         u"Problem with recommendations received. Please try again."_s},
        {"", Outcome::NotJson, u"Problem with recommendations received. Please try again."_s},
        {"<br />\n<b>Warning</b>: mysqli_connect()", Outcome::NotJson,
         u"Problem with recommendations received. Please try again."_s},
        {"Denied", Outcome::Denied, {}},
        {"DENIED\n", Outcome::Denied, {}},
        {"dEnIeD", Outcome::Denied, {}},
        {R"({"load_sukses": "Your subscription has ended", "A": {}})", Outcome::NotSukses,
         u"Your subscription has ended"_s},
        {R"({"A": {"aanb 1": "3"}})", Outcome::NoSukses, u"Problem with recommendations. Please try again."_s},
        {R"({"load_sukses": {"x": 1}})", Outcome::NoSukses, u"Problem with recommendations. Please try again."_s},
        // The second field cannot be read: the first is not loaded on its own either.
        {R"({"load_sukses": "true", "A": {"aanb 1": "3"}, "B": "not a field"})", Outcome::FieldUnreadable,
         u"Problem with recommendations. Please try again."_s},
    };
    for (const Case& c : cases) {
        // The loading steps run even for a refused reply, so this also proves that they do nothing
        // with one.
        const RecommendationsReply reply = load(c.body);
        EXPECT_EQ(reply.outcome, c.outcome) << c.body.constData();
        EXPECT_EQ(reply.message, c.message) << c.body.constData();
        EXPECT_FALSE(loaded) << c.body.constData();
        EXPECT_EQ(column(u"tblAanbevelings"_s, u"land || aanbeveling1"_s), before) << c.body.constData();
        // Blocks and issues are cleared for all farms by a good load, so their counts would drop
        // to 0 if clearing came before the reply was accepted.
        EXPECT_EQ(count(u"tblAanbSplit"_s), 2) << c.body.constData();
        EXPECT_EQ(count(u"tblAssistant"_s), 2) << c.body.constData();
        EXPECT_EQ(count(u"tblWeervoorspelling"_s), 3) << c.body.constData();
    }
}

TEST_F(RecommendationsLoaderTest, AStatementThatFailsPartWayRollsTheWholeReplyBack)
{
    load(kFarmReply);
    ASSERT_TRUE(loaded);
    const QStringList before = column(u"tblAanbevelings"_s, u"land"_s);
    // The issues go in after the fields and blocks; a table without their "description" fails there.
    ASSERT_TRUE(db.cnMemoryExec(u"drop table tblAssistant"_s));
    // Only the page's database is altered. The separate one still writes its rows without trouble,
    // so the failure comes while they are being put in place.
    ASSERT_TRUE(db.cnMemoryExec(u"create table tblAssistant (id REAL, groepnaam TEXT, plaasnaam TEXT, land TEXT, "
                                u"faultcode TEXT, solution TEXT, candismiss TEXT)"_s));
    // The renamed field makes the new rows differ from the old ones; with the same names, a
    // half-finished load could pass for an untouched table.
    load(QByteArray(kFarmReply).replace("Navel 1", "Navel 9"));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(column(u"tblAanbevelings"_s, u"land"_s), before);
    EXPECT_EQ(count(u"tblAanbSplit"_s), 2);
    EXPECT_EQ(count(u"tblWeervoorspelling"_s), 3);
    ASSERT_FALSE(faults.isEmpty());
    // The fault names the statement that failed, which shows that the work really got as far as
    // the issues.
    EXPECT_TRUE(faults.last().startsWith(u"failed: insert into tblAssistant"_s)) << qPrintable(faults.last());
    EXPECT_FALSE(faults.last().contains(u"Probe silent"_s)); // values never reach the fault log
}

// Starts each rain test with the farm already loaded, since rain values are written into existing
// rows and add none.
class RainLoaderTest : public RecommendationsLoaderTest {
protected:
    void SetUp() override
    {
        RecommendationsLoaderTest::SetUp();
        load(kFarmReply);
        ASSERT_TRUE(loaded);
    }

    // Keeps the parsed reply in "rain", because labels are part of the reply and are checked
    // there, not in the tables.
    bool loadRain(const QByteArray& body)
    {
        rain = parseRainReply(body);
        return loadRainReply(db, G, P, rain);
    }

    RainReply rain;
};

TEST_F(RainLoaderTest, LabelsAndValuesOfKnownColumnsOnly)
{
    // The outer "1" and "2" are the gauges and "SPLIT", in any case, the blocks; the inner number
    // picks the column. Keys that are not plain column numbers are meant to be ignored, since they
    // would otherwise end up in a column name.
    ASSERT_TRUE(loadRain(R"({
      "days": {"Mon 31": "1", "Tue 01": 2, "Total": "5", "30d": "6", "Later": "7", "x": "rain1_1_value"},
      "1": {"Navel 1": {"1": "0", "2": "0.0", "3": "4.5", "7": "1", "8": "9", "": "x", "01": "3",
                        "1 = 1, land = land --": "y", "rain1_4_value": "z"}},
      "2": {"Navel 1": {"6": "120"}, "Nowhere": {"1": "3"}},
      "SPLIT": {"Kamp A": {"1": "2.5", "6": "40", "7": "9"}}
    })"));
    // In "days" the label is the key and the column its value, as text or as a number. "Later"
    // points to 7 and gets no label, although column 7 does take gauge values.
    EXPECT_EQ(rain.labels,
              (QList<QPair<int, QString>>{{1, u"Mon 31"_s}, {2, u"Tue 01"_s}, {5, u"Total"_s}, {6, u"30d"_s}}));
    EXPECT_EQ(RainReply::labelSetting(6), u"reenday6"_s);

    QStringList gauge1, gauge2;
    // Reads the seven columns of each gauge, so a value written to the wrong column shows up as
    // well as one that is missing.
    for (int n = 1; n <= 7; ++n) {
        gauge1 << fieldValue(u"Navel 1"_s, u"rain1_%1_value"_s.arg(n));
        gauge2 << fieldValue(u"Navel 1"_s, u"rain2_%1_value"_s.arg(n));
    }
    // "0" is stored empty, "0.0" as it came; 8, "01" and names of other kinds write nothing.
    EXPECT_EQ(gauge1, (QStringList{u""_s, u"0.0"_s, u"4.5"_s, u""_s, u""_s, u""_s, u"1"_s}));
    // "Nowhere" matches no field; its value is dropped without a fault.
    EXPECT_EQ(gauge2, (QStringList{u""_s, u""_s, u""_s, u""_s, u""_s, u"120"_s, u""_s}));
    // A field that is absent keeps empty rain columns.
    EXPECT_EQ(fieldValue(u"Kamp \"Nuut\""_s, u"rain1_3_value"_s), u""_s);
    EXPECT_EQ(column(u"tblAanbSplit"_s, u"subland || '|' || ifnull(rain1, '') || '|' || ifnull(rain6, '')"_s),
              (QStringList{u"Kamp A|2.5|40"_s, u"Kamp B||"_s}));
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}

TEST_F(RainLoaderTest, UnreadableRepliesWriteNothing)
{
    // The last body breaks off inside a value. Nothing is written in these cases, yet the load
    // reports success: having no rain to store is not a failure.
    for (const QByteArray& body : {QByteArray(), QByteArray("Denied"), QByteArray(R"({"1": {"Navel 1": {"1")")}) {
        EXPECT_TRUE(loadRain(body)) << body.constData();
        EXPECT_FALSE(rain.isObject) << body.constData();
        EXPECT_TRUE(rain.labels.isEmpty());
    }
    // A member that cannot be read ends that kind; what came before it stays.
    ASSERT_TRUE(loadRain(R"({"1": {"Navel 1": {"1": "3"}, "Bad": "x", "Kamp \"Nuut\"": {"1": "4"}},
                             "days": {"Mon": "1", "Bad": {}, "Tue": "2"}})"));
    // "Bad" stops gauge 1 after Navel 1, so the 4 for the next field is not written. The "days"
    // member is a kind of its own and is still read, up to its own bad entry.
    EXPECT_EQ(fieldValue(u"Navel 1"_s, u"rain1_1_value"_s), u"3"_s);
    EXPECT_EQ(fieldValue(u"Kamp \"Nuut\""_s, u"rain1_1_value"_s), u""_s);
    EXPECT_EQ(rain.labels, (QList<QPair<int, QString>>{{1, u"Mon"_s}}));
}

TEST_F(RainLoaderTest, EveryRowOfAFieldOnThisFarmTakesItsValuesAndNoOtherRow)
{
    // A field in two rows of this farm, the same field name on another farm, a block name that is also a field.
    for (const auto& [plaas, land] :
         {std::pair(P, u"Navel 1"_s), std::pair(u"Ander"_s, u"Navel 1"_s), std::pair(P, u"Kamp A"_s)})
        ASSERT_TRUE(
            db.exec(u"insert into tblAanbevelings (groepnaam, plaasnaam, land) values (?, ?, ?)"_s, {G, plaas, land}));
    // A block of the same name on another farm, which the split values must pass by.
    ASSERT_TRUE(db.exec(u"insert into tblAanbSplit (groepnaam, plaasnaam, land, subland) values (?, ?, ?, ?)"_s,
                        {G, u"Ander"_s, u"Kamp \"Nuut\""_s, u"Kamp A"_s}));
    // A name given twice: its later values count, column by column.
    ASSERT_TRUE(loadRain(R"({
      "1": {"Navel 1": {"1": "3", "2": "4"}, "Kamp A": {"1": "7"}, "Gone": {"1": "9"}, "Navel 1": {"2": "5"}},
      "2": {"Navel 1": {"1": "6"}},
      "split": {"Kamp A": {"1": "2.5"}, "Kamp B": {"6": "1"}, "Navel 1": {"1": "8"}}
    })"));
    // The ifnull calls keep one empty column from turning the whole joined text into NULL.
    const QString gauges = u"plaasnaam || '|' || land || '|' || ifnull(rain1_1_value, '') || '|' || "
                           u"ifnull(rain1_2_value, '') || '|' || ifnull(rain2_1_value, '')"_s;
    // The two entries for Navel 1 merge: column 1 keeps 3 from the first, and column 2 goes from 4
    // to 5. Both rows of this farm get the result, and the row on "Ander" gets nothing.
    EXPECT_EQ(column(u"tblAanbevelings"_s, gauges),
              (QStringList{P + u"|Navel 1|3|5|6"_s, P + u"|Kamp \"Nuut\"|||"_s, P + u"|Navel 1|3|5|6"_s,
                           u"Ander|Navel 1|||"_s, P + u"|Kamp A|7||"_s}));
    // Gauge and block values stay apart: Kamp A takes 7 as a field and 2.5 as a block, and the
    // split entry for Navel 1 finds no block of that name.
    EXPECT_EQ(column(u"tblAanbSplit"_s, u"plaasnaam || '|' || subland || '|' || ifnull(rain1, '') || '|' || "
                                        u"ifnull(rain6, '')"_s),
              (QStringList{P + u"|Kamp A|2.5|"_s, P + u"|Kamp B||1"_s, u"Ander|Kamp A||"_s}));
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
}

// The rain columns run on the main thread: their work must grow with the fields, not with their square.
// Counted in SQLite's virtual-machine steps, which do not depend on the machine's speed.
TEST_F(RecommendationsLoaderTest, TheRainColumnsWorkGrowsInStepWithTheFields)
{
    // Fills the tables with the given number of fields, one block each, loads rain for all of them
    // and returns the work this took.
    const auto stepsFor = [this](int fieldCount) -> qint64 {
        // Connecting again starts with empty tables; without that, the second run would still hold
        // the 150 fields of the first and miss its expected count of 600.
        EXPECT_TRUE(db.connect());
        QByteArray gauge = "{";
        QByteArray blocks = "{";
        for (int i = 0; i < fieldCount; ++i) {
            const QString land = u"Land "_s + QString::number(i);
            db.exec(u"insert into tblAanbevelings (groepnaam, plaasnaam, land) values (?, ?, ?)"_s, {G, P, land});
            db.exec(u"insert into tblAanbSplit (groepnaam, plaasnaam, land, subland) values (?, ?, ?, ?)"_s,
                    {G, P, land, QString(land + u" A"_s)});
            const QByteArray name = land.toUtf8();
            // The comma goes before each entry but the first. The raw piece begins with the quote
            // that closes the name.
            gauge += (i ? ",\"" : "\"") + name + R"(": {"1": "1", "2": "2", "7": "7"})";
            // Here the raw piece first adds " A", which gives the block name stored above.
            blocks += (i ? ",\"" : "\"") + name + R"( A": {"1": "1", "6": "6"})";
        }
        const RainReply rain =
            parseRainReply("{\"1\": " + gauge + "}, \"2\": " + gauge + "}, \"split\": " + blocks + "}}");
        qint64 steps = 0;
        // SQLite calls back about once per 100 steps, so "steps" counts hundreds, which is enough
        // for a ratio. The callback returns 0 because any other value would interrupt the
        // statement.
        sqlite3_progress_handler(
            db.database().handle(), 100,
            [](void* counter) {
                ++*static_cast<qint64*>(counter);
                return 0;
            },
            &steps);
        EXPECT_TRUE(loadRainReply(db, G, P, rain));
        // The handler is taken off before the check below, which would otherwise be counted, and
        // before "steps" goes out of scope, as the connection holds a pointer to it.
        sqlite3_progress_handler(db.database().handle(), 0, nullptr, nullptr);
        // Confirms that the last column of the last gauge reached all the fields, so a low count
        // cannot come from work left undone.
        EXPECT_EQ(column(u"tblAanbevelings"_s, u"count(*)"_s, u"rain2_7_value = '7'"_s),
                  QStringList{QString::number(fieldCount)});
        return steps;
    };
    const qint64 small = stepsFor(150);
    const qint64 large = stepsFor(600);
    // A count of zero would mean that nothing was measured, and the ratio below would have no
    // meaning.
    ASSERT_GT(small, 0);
    // Four times the fields: four times the work, give or take; a scan per field would make it sixteen.
    EXPECT_LT(double(large) / double(small), 6.0) << small << " steps, then " << large;
}

TEST(RecommendationFormsTest, FieldsInTheScriptsOrder)
{
    RecommendationsRequest request;
    request.sUser = u"demo"_s;
    request.sPW = u"p&w"_s;
    request.sGroep = G;
    request.sPlaas = u"land"_s;
    request.sImperial = u"1"_s;
    request.bWysHektaar = true;
    request.bBirdsEye = true;
    // Keeps only the keys, in the order in which they will be sent.
    const auto names = [](const FormFields& fields) {
        QStringList list;
        for (const auto& field : fields.items())
            list << field.first;
        return list;
    };
    // showperha and birdseye are there because their flags are set; further down both are cleared
    // and the names disappear.
    EXPECT_EQ(names(recommendationsForm(request, 5)),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"id"_s, u"imperial"_s,
                           u"showperha"_s, u"birdseye"_s}));
    // One-field mode sends "land" only when there is a field; hourly mode sends the hours.
    request.bEenLand = true;
    // sWatterLand is still empty, so "land" is left out even though one-field mode is on.
    // "showhours" goes before "id", not at the end.
    request.bHourly = true;
    request.bWysHektaar = request.bBirdsEye = false;
    EXPECT_EQ(names(recommendationsForm(request, 5)),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"showhours"_s, u"id"_s,
                           u"imperial"_s}));
    request.sWatterLand = u"Navel 1"_s;
    EXPECT_EQ(recommendationsForm(request, 5).value(u"land"_s), u"Navel 1"_s);
    EXPECT_EQ(recommendationsAddress(u"http://h/"_s, true),
              u"http://h/actcode/apps/getaanbevelings.php?kryeenland=true"_s);
    // The base address works with or without its closing slash, and the query is added in
    // one-field mode only.
    EXPECT_EQ(recommendationsAddress(u"http://h"_s, false), u"http://h/actcode/apps/getaanbevelings.php"_s);

    // Unlike the form above, this one sends "land" even when no field is set.
    RainRequest rain;
    rain.bKryReport = true;
    rain.bWysHektaar = true;
    EXPECT_EQ(names(rainForm(rain, 1)),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"id"_s, u"wattersensor"_s,
                           u"land"_s, u"getyearlyreport"_s, u"showperha"_s}));
}

} // namespace
