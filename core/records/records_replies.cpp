/*
 * Reads JSON reply bodies into plain structs and writes two of these structs out again as CSV
 * text. Each parser starts from a result that means "nothing read" and returns it at once when the
 * body is not a JSON object, so callers get a value and not an error. Values are kept as text;
 * only rainBarValue turns one into a number. The export functions take a struct that a parser has
 * filled and do not look at the JSON.
 */
#include "core/records/records_replies.h"

#include "core/convert/numbers.h"
#include "core/json/json.h"
#include "core/util/csv_writer.h"

namespace ovira {

using namespace Qt::StringLiterals;

IrrigationList parseIrrigationList(const QByteArray& body)
{
    IrrigationList list;
    const JsonDocument doc = JsonDocument::parse(body);
    if (!doc.isValid() || !doc.root().isObject())
        return list;
    const JsonValue entries = doc.root().exactMember("i");
    if (!entries.isValid())
        return list;
    // Set before the array check, so {"i": 5} gives true with no entries, while {} leaves it
    // false.
    list.hasEntriesMember = true;
    if (!entries.isArray())
        return list;
    for (const JsonValue entry : entries) {
        if (!entry.isObject())
            continue;
        list.entries.push_back({entry.exactMember("dte").text(), entry.exactMember("tipe").text(),
                                entry.exactMember("b").text(), entry.exactMember("u").text(),
                                entry.exactMember("id").text()});
    }
    return list;
}

QString irrigationExportText(const QString& land, const IrrigationList& list)
{
    CsvWriter csv;
    csv.addText(QString(u"Irrigations for "_s + land));
    csv.endRow();
    csv.addText(u"Date/Time"_s).addText(u"Type"_s).addText(u"Value Entered"_s);
    csv.endRow();
    for (const IrrigationEntry& entry : list.entries) {
        // Only the value goes in as a number cell; who captured the entry and its id are not
        // exported.
        csv.addText(entry.dte).addText(entry.tipe).addNumberText(entry.b);
        csv.endRow();
    }
    return csv.text();
}

// An empty object gives an empty list, which differs from nullopt: the reply was readable but held
// no groups.
std::optional<std::vector<AgentNoteGroup>> parseAgentNotes(const QByteArray& body)
{
    const JsonDocument doc = JsonDocument::parse(body);
    if (!doc.isValid() || !doc.root().isObject())
        return std::nullopt;
    std::vector<AgentNoteGroup> groups;
    for (const JsonValue group : doc.root()) {
        // A group that is not an object is still listed, by its name and without notes.
        AgentNoteGroup read{group.name(), {}};
        if (group.isObject())
            for (const JsonValue note : group) {
                if (!note.isObject())
                    continue; // a note that cannot be read is left out
                read.notes.push_back({note.exactMember("id").text(), note.exactMember("dte").text(),
                                      note.exactMember("new").text(), note.exactMember("b").text()});
            }
        groups.push_back(std::move(read));
    }
    return groups;
}

RainReport parseRainReport(const QByteArray& body, const QString& defaultUnit)
{
    RainReport report;
    report.title = u"Annual Summary"_s;
    report.unit = defaultUnit;
    const JsonDocument doc = JsonDocument::parse(body);
    if (!doc.isValid() || !doc.root().isObject())
        return report;
    const JsonValue root = doc.root();
    // Title and unit are read for a NoData reply too; columns and rows are filled only when the
    // status is Ok.
    report.status = root.member("sukses").text() == u"1"_s ? RainReport::Status::Ok : RainReport::Status::NoData;
    const JsonValue options = root.member("options");
    // Tests that the member is there, not that it has text, so an empty title in the reply
    // replaces the default.
    if (options.exactMember("title").isValid())
        report.title = options.exactMember("title").text();
    if (options.exactMember("unit").isValid())
        report.unit = options.exactMember("unit").text();
    if (report.status != RainReport::Status::Ok)
        return report;
    for (const JsonValue column : root.member("header"))
        report.columns << column.name();
    for (const JsonValue member : root) {
        const QString name = member.name();
        const QString key = name.toLower();
        // Every member other than these four becomes a row. The comparison is on the lower-case
        // name, but the row's label keeps the spelling received.
        if (key == u"sukses"_s || key == u"options"_s || key == u"header"_s || key == u"land"_s)
            continue;
        RainReport::Row row{name, {}};
        // Values are matched to columns by position alone, so a row may hold fewer or more values
        // than there are columns.
        for (const JsonValue value : member)
            row.values << value.text();
        report.rows.push_back(std::move(row));
    }
    return report;
}

std::optional<double> rainBarValue(const QString& text)
{
    return parseNumber(text);
}

QString rainReportExportText(const QString& field, const RainReport& report)
{
    if (report.status != RainReport::Status::Ok)
        return {};
    CsvWriter csv(u';');
    csv.addText(QString(u"Field: "_s + field));
    csv.endRow();
    csv.endRow();
    csv.addText(u"Month"_s);
    for (const QString& column : report.columns)
        csv.addText(column);
    csv.addText({}); // every field ends in ";"
    csv.endRow();
    for (const RainReport::Row& row : report.rows) {
        csv.addText(row.label);
        for (const QString& value : row.values)
            csv.addNumberText(value);
        csv.addText({});
        csv.endRow();
    }
    // The "sep=" line tells Excel which separator to use and must come first. It is put in front
    // of the finished text, not passed through the writer as a cell.
    return u"sep=;\r\n"_s + csv.text();
}

} // namespace ovira
