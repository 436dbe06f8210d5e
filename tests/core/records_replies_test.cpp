/*
 * Checks the record code in both directions without a network: what a typed value turns into, in
 * which order the form pairs stand, and how reply bodies become lists, groups, a rain report and
 * exported text. Sample bodies are raw string literals; the irrigation list and the rain report
 * are parsed and then handed on to their export functions, so one sample covers both steps.
 * Expected text is spelled out in full, since order, quoting and line ends are part of what is
 * compared. The cases share no state and can run in any order.
 */
#include "core/records/records_replies.h"
#include "core/records/records_requests.h"
#include "core/util/csv_writer.h"
#include "tests/support/test_values.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

using ovira::test::names;

TEST(RecordValues, AmountsMustBeNumbersAndEveryValueGoesAsTyped)
{
    // An empty optional means the typed text is refused. Blanks around a number are accepted yet
    // kept, so " 7 " is sent with both spaces, and a decimal comma goes out as a comma. A unit
    // behind the number refuses it, while a note only needs something besides white space.
    const struct {
        RecordKind kind;
        QString typed;
        std::optional<QString> sent;
    } cases[] = {
        {RecordKind::Irrigation, u"12,5"_s, u"12,5"_s},
        {RecordKind::Rainfall, u" 7 "_s, u" 7 "_s},
        {RecordKind::Rainfall, u"3.5"_s, u"3.5"_s},
        {RecordKind::Irrigation, u"12,5 mm"_s, std::nullopt},
        {RecordKind::Rainfall, u"lots"_s, std::nullopt},
        {RecordKind::Irrigation, u"  "_s, std::nullopt},
        {RecordKind::Note, u" Valve 3, \"stuck\"\n"_s, u" Valve 3, \"stuck\"\n"_s},
        {RecordKind::Note, u"\n "_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordValue(c.kind, c.typed), c.sent) << c.typed.toStdString();
}

TEST(RecordForms, PairsInTheOrderTheScriptsReadThem)
{
    const RecordsCredentials who{u"demo"_s, u"pw"_s, u"G"_s, u"P"_s};
    EXPECT_EQ(names(captureForm(who, u"L"_s, RecordKind::Rainfall, u"4"_s, u"2025/01/02 03:04"_s, 7)),
              (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"type"_s, u"irr"_s,
                           u"dte"_s, u"id"_s}));
    EXPECT_EQ(captureForm(who, u"L"_s, RecordKind::Rainfall, u"4"_s, u"d"_s, 7).value(u"type"_s), u"Rainfall"_s);
    // An entry is named by its field and time only.
    EXPECT_EQ(names(editEntryForm(who, u"L"_s, u"5"_s, u"2025-1-2 3:04:00"_s, 7)),
              (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"irr"_s, u"dte"_s,
                           u"id"_s}));
    EXPECT_EQ(names(agentNoteSaveForm(who, u"L"_s, u"t"_s, u"d"_s, u"graphs"_s, {}, 7)),
              (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"type"_s, u"irr"_s,
                           u"dte"_s, u"screen"_s, u"id"_s}));
    // The delete pair depends on the note id handed in: the empty argument above leaves it out,
    // and 41 here adds it.
    EXPECT_EQ(agentNoteSaveForm(who, u"L"_s, u"t"_s, u"d"_s, u"graphs"_s, u"41"_s, 7).value(u"delete"_s), u"41"_s);
    const FormFields remove = agentNoteDeleteForm(who, u"L"_s, u" 41 "_s, u"graphs"_s, 7);
    EXPECT_EQ(names(remove), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"type"_s,
                                          u"action"_s, u"deleteid"_s, u"screen"_s, u"id"_s}));
    // The id is trimmed on its way into the form, so " 41 " goes out as 41.
    EXPECT_EQ(remove.value(u"deleteid"_s), u"41"_s);
    // This form names the login and the field username, password and field, where the forms above
    // use us, pw and land.
    EXPECT_EQ(names(flowReportForm(who, u"L"_s, 7)),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"field"_s, u"report"_s,
                           u"id"_s}));
}

TEST(IrrigationList, EntriesAndTheirExport)
{
    const IrrigationList list = parseIrrigationList(
        R"({"i":[{"dte":"2025/01/06 07:30","tipe":"Irrigation","b":"12","u":"demo","id":"5"},)"
        R"({"dte":"2025/01/07","tipe":"Note","b":"Valve \"3\", stuck","u":"X"},)"
        R"({"dte":"2025/01/08","tipe":"Fert","b":"=1+2","u":"X","id":"7"}]})");
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_TRUE(list.hasEntriesMember);
    EXPECT_EQ(list.entries[1].id, QString());
    // A comma or a quote puts the field in quotes, with inner quotes doubled. A leading equals
    // sign gets an apostrophe so that a spreadsheet takes it as text; the title has its equals
    // sign further in and is quoted for its comma alone.
    EXPECT_EQ(irrigationExportText(u"North, =A"_s, list),
              u"\"Irrigations for North, =A\"\r\n"
              u"Date/Time,Type,Value Entered\r\n"
              u"2025/01/06 07:30,Irrigation,12\r\n"
              u"2025/01/07,Note,\"Valve \"\"3\"\", stuck\"\r\n"
              u"2025/01/08,Fert,'=1+2\r\n"_s);

    for (const QByteArray& body : {QByteArray(), QByteArray("Denied"), QByteArray(R"({"x":1})")}) {
        const IrrigationList none = parseIrrigationList(body);
        EXPECT_FALSE(none.hasEntriesMember) << body.constData();
        EXPECT_TRUE(none.entries.empty());
    }
    // An empty array still counts as an answer: the flag tells "no entries" apart from a body that
    // held no list.
    EXPECT_TRUE(parseIrrigationList(R"({"i":[]})").hasEntriesMember);
}

TEST(AgentNotes, GroupsInReplyOrder)
{
    const auto groups = parseAgentNotes(R"({"A":{"1":{"id":"1","dte":"d1","new":"1","b":"one"},"x":"junk",)"
                                        R"("2":{"id":"2","dte":"d2","b":"two"}},"B":{"3":{"id":"3","b":"three"}}})");
    // The optional is dereferenced from here on, so an unreadable body has to stop the case.
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 2u);
    EXPECT_EQ((*groups)[0].name, u"A"_s);
    ASSERT_EQ((*groups)[0].notes.size(), 2u); // the note that is no object is left out
    EXPECT_EQ((*groups)[0].notes[0].isNew, u"1"_s);
    EXPECT_EQ((*groups)[0].notes[1].b, u"two"_s);
    EXPECT_EQ((*groups)[1].notes[0].id, u"3"_s);
    EXPECT_FALSE(parseAgentNotes({}));
    EXPECT_FALSE(parseAgentNotes("Denied"));
}

TEST(RainReport, ReadsStatusOptionsColumnsAndRows)
{
    EXPECT_EQ(parseRainReport("oops", u"mm"_s).status, RainReport::Status::NotJson);
    const RainReport none = parseRainReport(R"({"sukses":"0","options":{"title":"T"}})", u"in"_s);
    EXPECT_EQ(none.status, RainReport::Status::NoData);
    EXPECT_EQ(none.title, u"T"_s);
    EXPECT_EQ(none.unit, u"in"_s);
    // A body with data but no success member counts as holding no data.
    EXPECT_EQ(parseRainReport(R"({"header":{"a":1}})", u"mm"_s).status, RainReport::Status::NoData);

    const RainReport report = parseRainReport(
        R"({"SUKSES":"1","header":{"2024":"","2025":""},"land":"L","Jul":{"a":"12","b":"3.5"},)"
        R"("Aug":{"a":"4"},"Sep":{"a":"x","b":"1"}})",
        u"mm"_s);
    ASSERT_EQ(report.status, RainReport::Status::Ok);
    // Without options in the body the title falls back to a fixed one.
    EXPECT_EQ(report.title, u"Annual Summary"_s);
    EXPECT_EQ(report.unit, u"mm"_s);
    EXPECT_EQ(report.columns, (QStringList{u"2024"_s, u"2025"_s}));
    ASSERT_EQ(report.rows.size(), 3u);
    // August has one value under two columns, and the row is not padded; its exported line
    // therefore ends after "4;".
    EXPECT_EQ(report.rows[1].values, QStringList{u"4"_s});
    // Text that is no number gives no bar, yet the export below still writes the x.
    EXPECT_EQ(rainBarValue(report.rows[2].values[0]), std::nullopt);
    EXPECT_EQ(rainBarValue(u"3.5"_s), 3.5);

    // The first line names the separator for the spreadsheet. The field line is quoted because its
    // name holds a semicolon, and the header and month lines end with a separator before the line
    // end.
    EXPECT_EQ(rainReportExportText(u"North; =B"_s, report),
              u"sep=;\r\n"
              u"\"Field: North; =B\"\r\n"
              u"\r\n"
              u"Month;2024;2025;\r\n"
              u"Jul;12;3.5;\r\n"
              u"Aug;4;\r\n"
              u"Sep;x;1;\r\n"_s);
    // A report without data exports nothing, not even the heading lines.
    EXPECT_EQ(rainReportExportText(u"F"_s, none), QString());
}

TEST(CsvWriterSeparator, QuotesFieldsHoldingItsOwnSeparator)
{
    CsvWriter csv(u';');
    // With a semicolon as separator the comma needs no quotes. A number text keeps its leading
    // minus, whereas plain text starting with an equals sign gets the apostrophe.
    csv.addText(u"a;b"_s).addText(u"c,d"_s).addNumberText(u"-3"_s).addText(u"=x"_s);
    csv.endRow();
    EXPECT_EQ(csv.text(), u"\"a;b\";c,d;-3;'=x\r\n"_s);
}

} // namespace
} // namespace ovira
