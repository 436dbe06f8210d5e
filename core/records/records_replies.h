#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ovira {

// One entry of a field's irrigations, rainfall and notes, every member as received.
struct IrrigationEntry {
    QString dte;  // sent back unchanged to edit the entry
    QString tipe; // "Irrigation", "Rainfall", "Note" (or anything else)
    QString b;    // the value
    QString u;    // who captured it
    QString id;
};

struct IrrigationList {
    bool hasEntriesMember = false; // the reply held "i" (possibly empty)
    std::vector<IrrigationEntry> entries;
};

// "getIrrigation.php": an object whose "i" is an array of entries; anything else gives no entries.
IrrigationList parseIrrigationList(const QByteArray& body);

// The export of a field's entries: "Irrigations for <field>", the heading row and one row per entry, as CSV.
QString irrigationExportText(const QString& land, const IrrigationList& list);

struct AgentNote {
    QString id;
    QString dte;
    QString isNew; // "1" marks a new note
    QString b;
};

struct AgentNoteGroup {
    QString name;
    std::vector<AgentNote> notes;
};

// The agent notes of a field: one member per group, each an object of notes. Nullopt when the reply is no object.
std::optional<std::vector<AgentNoteGroup>> parseAgentNotes(const QByteArray& body);

// The annual rain report of a gauge ("getrain2.php" with "getyearlyreport").
struct RainReport {
    enum class Status { NotJson, NoData, Ok };
    Status status = Status::NotJson;
    QString title;
    QString unit;
    QStringList columns; // the header's member names, one bar series each
    struct Row {
        QString label;      // the month
        QStringList values; // as received, one per column from the first
    };
    std::vector<Row> rows;
};

RainReport parseRainReport(const QByteArray& body, const QString& defaultUnit);
// A bar's height: nullopt for a value that is not a number, which leaves its bar out.
std::optional<double> rainBarValue(const QString& text);

// The table as its ";" export: "sep=;", "Field: ...", an empty line, then "Month" and the columns and one line per
// row, every field followed by ";".
QString rainReportExportText(const QString& field, const RainReport& report);

} // namespace ovira
