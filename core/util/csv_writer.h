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
    // AsNeeded quotes only a field that must be; Every quotes each field, numbers too, for files whose readers
    // expect every value in quotes.
    enum class Quoting { AsNeeded, Every };

    // Sheets made for one spreadsheet program's locale may want ";" between fields.
    explicit CsvWriter(QChar separator = u',', Quoting quoting = Quoting::AsNeeded)
        : separator(separator), quoting(quoting)
    {
    }

    CsvWriter& addText(QStringView text);
    // Not finite (NaN, infinities) gives an empty field.
    CsvWriter& addNumber(double value);
    CsvWriter& addNumberText(QStringView text);
    // Ends the row, also an empty one.
    void endRow();
    // A whole row written as given, for a spreadsheet's own directive such as "sep=;".
    void addRawRow(QStringView line);

    // The rows so far; a row begun and not ended is left out.
    const QString& text() const { return rows; }
    // UTF-8 with a byte-order mark, so spreadsheet programs do not read it in the local code page; rows that open
    // with a "sep=" directive go without the mark (see utf8FileBytes).
    QByteArray bytes() const;

    // One field as it is written.
    static QString textField(QStringView text, QChar separator = u',', Quoting quoting = Quoting::AsNeeded);
    static bool isPlainNumber(QStringView text);

private:
    void addField(QStringView field);
    void addNumberField(const QString& number);

    QChar separator;
    Quoting quoting;
    QString rows;
    QString row;
    bool rowStarted = false;
};

// A CSV file as received (the service's own file), with each cell that would run as a formula in a spreadsheet
// marked as the writer marks it: a leading "'" (inside its quotes when quoted). Plain numbers ("-5.2") and every
// other byte stay as they came. The separator is ";" when the first line has one and no ",", else ",".
QByteArray neutraliseFormulaCells(const QByteArray& csv);

} // namespace ovira
