#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace ovira {

// Builds CSV text for every export of the program: fields joined by ",", rows ended by CR LF, and a
// field holding "," '"' CR or LF put in quotes with its quotes doubled (RFC 4180).
//
// Spreadsheets run a cell that starts with = + - @ (or a tab or CR) as a formula, so a text cell that
// starts so gets a leading "'" and is shown as typed. Numbers never do: addNumber writes them with "."
// in their shortest form, and a received text that is a plain decimal ("-5", "-33.9", "1e3") stays as it
// came, whether added as text or with addNumberText; anything else addNumberText holds goes in as text.
class CsvWriter {
public:
    CsvWriter() = default;
    // For the exports that spreadsheets of the south read with ";" between fields.
    explicit CsvWriter(QChar separator) : separator(separator) {}

    CsvWriter& addText(QStringView text);
    // Not finite (NaN, infinities) gives an empty field.
    CsvWriter& addNumber(double value);
    CsvWriter& addNumberText(QStringView text);
    // Ends the row, also an empty one.
    void endRow();

    // The rows so far; a row begun and not ended is left out.
    const QString& text() const { return rows; }
    // UTF-8 with a byte-order mark, so spreadsheet programs do not read it in the local code page.
    QByteArray bytes() const;

    // One field as it is written.
    static QString textField(QStringView text, QChar separator = u',');
    static bool isPlainNumber(QStringView text);

private:
    void addField(QStringView field);

    QChar separator = u',';
    QString rows;
    QString row;
    bool rowStarted = false;
};

} // namespace ovira
