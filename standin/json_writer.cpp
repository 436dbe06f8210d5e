/*
 * Builds JSON text by appending to one string, without a tree in between. Keys, values and opening
 * brackets first go through separate(), which decides on the comma from a stack with one flag per
 * open level. A key must be followed by exactly one value or bracket, and each begin needs its
 * end, before take() hands over the text.
 */
#include "standin/json_writer.h"

#include <charconv>
#include <cmath>

namespace ovira::standin {

void appendJsonString(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendDecimal(std::string& out, double number, int decimals)
{
    if (!std::isfinite(number))
        number = 0;
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, decimals);
    // A number too long for the buffer, such as 1e70, is written as 0, like infinity and NaN.
    if (error != std::errc()) {
        out += '0';
        return;
    }
    char* last = end;
    if (decimals > 0) {
        // Stops at the decimal point at the latest: "12.50" becomes "12.5" and "3.00" becomes "3".
        while (last[-1] == '0')
            --last;
        if (last[-1] == '.')
            --last;
    }
    std::string_view digits(buffer, size_t(last - buffer));
    // A small negative number can round to this: -0.001 with two places gives "-0.00", then "-0".
    if (digits == "-0")
        digits = "0";
    out += digits;
}

// A value right after its key takes no comma, and neither does the first entry of a level.
void JsonWriter::separate()
{
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!firstInLevel.empty()) {
        if (!firstInLevel.back())
            out += ',';
        firstInLevel.back() = false;
    }
}

void JsonWriter::open(char bracket)
{
    separate();
    out += bracket;
    firstInLevel.push_back(true);
}

void JsonWriter::close(char bracket)
{
    out += bracket;
    firstInLevel.pop_back();
}

void JsonWriter::beginObject()
{
    open('{');
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::beginArray()
{
    open('[');
}

void JsonWriter::endArray()
{
    close(']');
}

void JsonWriter::key(std::string_view name)
{
    separate();
    appendJsonString(out, name);
    out += ':';
    afterKey = true;
}

void JsonWriter::key(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    key(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void JsonWriter::string(std::string_view text)
{
    separate();
    appendJsonString(out, text);
}

void JsonWriter::string(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    string(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void JsonWriter::decimal(double number, int decimals)
{
    separate();
    out += '"';
    appendDecimal(out, number, decimals);
    out += '"';
}

void JsonWriter::raw(std::string_view literal)
{
    separate();
    out += literal;
}

// Clears the nesting state as well, so the writer can start a new text.
QByteArray JsonWriter::take()
{
    QByteArray bytes(out.data(), qsizetype(out.size()));
    out.clear();
    firstInLevel.clear();
    afterKey = false;
    return bytes;
}

} // namespace ovira::standin
