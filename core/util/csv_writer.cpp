#include "core/util/csv_writer.h"

#include "core/convert/numbers.h"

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
    return at == text.size();
}

QString CsvWriter::textField(QStringView text, QChar separator)
{
    // A plain number ("-33.9") cannot run as a formula; marking it would turn it into text in the sheet.
    QString field = startsAsFormula(text) && !isPlainNumber(text) ? QString(QChar(u'\'') + text) : text.toString();
    if (!needsQuotes(field, separator))
        return field;
    field.replace(u'"', QStringLiteral("\"\""));
    return QChar(u'"') + field + QChar(u'"');
}

CsvWriter& CsvWriter::addText(QStringView text)
{
    addField(textField(text, separator));
    return *this;
}

CsvWriter& CsvWriter::addNumber(double value)
{
    addField(std::isfinite(value) ? formatNumber(value) : QString());
    return *this;
}

CsvWriter& CsvWriter::addNumberText(QStringView text)
{
    if (isPlainNumber(text))
        addField(text);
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

QByteArray CsvWriter::bytes() const
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + rows.toUtf8();
}

void CsvWriter::addField(QStringView field)
{
    if (rowStarted)
        row += separator;
    row += field;
    rowStarted = true;
}

} // namespace ovira
