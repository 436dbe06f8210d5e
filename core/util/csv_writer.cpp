/*
 * Builds CSV text field by field, and marks formula cells in CSV bytes that already exist. In the
 * writer, text passes through textField and numbers through addNumberField; both end in addField,
 * which collects the current row until endRow moves it into the finished rows. The second path,
 * neutraliseFormulaCells, copies the bytes in one pass and inserts only the marks. Both paths
 * share isPlainNumber, which decides what may start with a sign and stay unmarked.
 */
#include "core/util/csv_writer.h"

#include "core/convert/numbers.h"
#include "core/util/files.h"

#include <cmath>

namespace ovira {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits from `at` on; returns how many.
qsizetype digitsAt(QStringView text, qsizetype at)
{
    qsizetype count = 0;
    while (at + count < text.size() && isDigit(text[at + count]))
        ++count;
    return count;
}

bool startsAsFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
}

bool needsQuotes(QStringView text, QChar separator)
{
    for (QChar c : text) {
        if (c == separator || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

} // namespace

// Accepts an optional minus, digits with at most one point, and an optional exponent. ".5" and
// "5." pass because one digit on either side is enough; "+5" does not, so as text it gets the
// mark.
bool CsvWriter::isPlainNumber(QStringView text)
{
    qsizetype at = 0;
    if (at < text.size() && text[at] == u'-')
        ++at;
    const qsizetype whole = digitsAt(text, at);
    at += whole;
    qsizetype fraction = 0;
    if (at < text.size() && text[at] == u'.') {
        ++at;
        fraction = digitsAt(text, at);
        at += fraction;
    }
    if (whole + fraction == 0)
        return false;
    if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        ++at;
        if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
            ++at;
        const qsizetype exponent = digitsAt(text, at);
        if (exponent == 0)
            return false;
        at += exponent;
    }
    // Anything left over means it is no number: "-5+3" stops at the plus after two characters, so
    // it is treated as a formula.
    return at == text.size();
}

// The mark goes on before the quoting, so it lands inside the quotes: with a comma as separator,
// "=A1,B1" first becomes "'=A1,B1" and is then quoted because of its comma.
QString CsvWriter::textField(QStringView text, QChar separator, Quoting quoting)
{
    // A plain number ("-33.9") cannot run as a formula; marking it would turn it into text in the sheet.
    QString field = startsAsFormula(text) && !isPlainNumber(text) ? QString(QChar(u'\'') + text) : text.toString();
    if (quoting == Quoting::AsNeeded && !needsQuotes(field, separator))
        return field;
    field.replace(u'"', QStringLiteral("\"\""));
    return QChar(u'"') + field + QChar(u'"');
}

CsvWriter& CsvWriter::addText(QStringView text)
{
    addField(textField(text, separator, quoting));
    return *this;
}

CsvWriter& CsvWriter::addNumber(double value)
{
    // The empty text still goes through addNumberField, so the column keeps its place and
    // Quoting::Every writes a pair of quotes.
    addNumberField(std::isfinite(value) ? formatNumber(value) : QString());
    return *this;
}

CsvWriter& CsvWriter::addNumberText(QStringView text)
{
    if (isPlainNumber(text))
        addNumberField(text.toString());
    else
        addText(text);
    return *this;
}

void CsvWriter::endRow()
{
    rows += row;
    rows += QStringLiteral("\r\n");
    row.clear();
    rowStarted = false;
}

// Goes straight to the finished rows with no marking or quoting. A row begun but not ended stays
// pending and lands after this line.
void CsvWriter::addRawRow(QStringView line)
{
    rows += line;
    rows += QStringLiteral("\r\n");
}

QByteArray CsvWriter::bytes() const
{
    return utf8FileBytes(rows);
}

// A number holds no quote, separator or line end: quoted, it only gains the quotes around it.
void CsvWriter::addNumberField(const QString& number)
{
    addField(quoting == Quoting::Every ? QChar(u'"') + number + QChar(u'"') : number);
}

void CsvWriter::addField(QStringView field)
{
    // A flag is kept because an empty first field leaves row empty as well; testing row instead
    // would lose the separator after it and shift the columns.
    if (rowStarted)
        row += separator;
    row += field;
    rowStarted = true;
}

namespace {

char separatorOf(const QByteArray& csv)
{
    const qsizetype lineEnd = csv.indexOf('\n');
    // Without a line end the whole data counts as the first line. "a;b" gives ";", while "a;b,c"
    // holds both and gives ",".
    const QByteArrayView firstLine = QByteArrayView(csv).first(lineEnd < 0 ? csv.size() : lineEnd);
    return firstLine.contains(';') && !firstLine.contains(',') ? ';' : ',';
}

// The text of the cell whose content starts at `at`: up to its closing quote, or its separator or line end.
QString cellText(const QByteArray& csv, qsizetype at, bool quoted, char separator)
{
    qsizetype end = at;
    while (end < csv.size() &&
           (quoted ? csv[end] != '"' : csv[end] != separator && csv[end] != '\r' && csv[end] != '\n'))
        ++end;
    // Latin-1 turns each byte into one character, so bytes of a multi-byte UTF-8 character can
    // never pass for the ASCII digits, sign or point of a number.
    return QString::fromLatin1(csv.constData() + at, end - at);
}

} // namespace

QByteArray neutraliseFormulaCells(const QByteArray& csv)
{
    const char separator = separatorOf(csv);
    QByteArray out;
    out.reserve(csv.size() + csv.size() / 64);
    bool cellStart = true, quoted = false;
    for (qsizetype i = 0; i < csv.size();) {
        if (cellStart) {
            cellStart = false;
            if (csv[i] == '"') {
                out += '"';
                ++i;
                quoted = true;
            }
            // Only a cell that starts as a formula is read whole, to spare plain numbers.
            const char first = i < csv.size() ? csv[i] : '\0';
            const bool formulaStart =
                first == '=' || first == '+' || first == '-' || first == '@' || (first == '\t' && separator != '\t');
            if (formulaStart && !CsvWriter::isPlainNumber(cellText(csv, i, quoted, separator)))
                out += '\'';
            // The cell's first byte is not consumed here but copied by the code below on the next
            // pass, so in an empty cell the separator itself is seen there and starts the next
            // cell.
            continue;
        }
        const char c = csv[i++];
        out += c;
        if (quoted) {
            if (c == '"' && i < csv.size() && csv[i] == '"')
                out += csv[i++]; // a doubled quote inside the cell
            else if (c == '"')
                quoted = false;
        } else if (c == separator || c == '\n') {
            // Reached only outside quotes, so a separator or line break within a quoted cell
            // starts no new one. After CR LF it is the LF that does.
            cellStart = true;
        }
    }
    return out;
}

} // namespace ovira
