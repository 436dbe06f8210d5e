/*
 * Takes apart the two form encodings a request may carry. URL-encoded text is split into pairs
 * first and percent-decoded afterwards; for multipart, multipartBoundary reads the boundary from
 * the content type and parseMultipart cuts the body with it. Both multipart steps share
 * headerParameter, which reads one parameter of a header value.
 */
#include "standin/form_decoding.h"

namespace ovira::standin {

namespace {

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit, which percentDecode uses as
// its test.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Splits header parameters at ";" outside quotes and gives the unquoted value of `name`; null when missing.
QByteArray headerParameter(const QByteArray& header, const QByteArray& name)
{
    QList<QByteArray> pieces;
    QByteArray piece;
    bool quoted = false;
    for (char c : header) {
        if (c == '"')
            quoted = !quoted;
        // The quotes stay in the piece, so a quoted value such as "a;b" remains whole and is
        // unwrapped further down.
        if (c == ';' && !quoted) {
            pieces.append(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.append(piece);
    for (const QByteArray& p : pieces) {
        const qsizetype equals = p.indexOf('=');
        if (equals < 0 || p.left(equals).trimmed().toLower() != name)
            continue;
        QByteArray value = p.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2).replace("\\\"", "\"");
        // A parameter that is present but empty must not come back null: parseMultipart tells a
        // file part by that difference.
        return value.isNull() ? QByteArray("") : value;
    }
    return {};
}

} // namespace

QByteArray percentDecode(const QByteArray& text, bool plusIsBlank)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsBlank) {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splitting comes before decoding, so an encoded "%26" or "%3D" inside a value cannot be taken for
// a separator.
FormFields decodeFormFields(const QByteArray& text)
{
    FormFields fields;
    for (const QByteArray& piece : text.split('&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype equals = piece.indexOf('=');
        const QByteArray name = equals < 0 ? piece : piece.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : piece.mid(equals + 1);
        fields.append({QString::fromUtf8(percentDecode(name, true)), QString::fromUtf8(percentDecode(value, true))});
    }
    return fields;
}

QByteArray multipartBoundary(const QByteArray& contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    if (semicolon < 0)
        return {};
    return headerParameter(contentType.mid(semicolon + 1), "boundary");
}

QList<MultipartPart> parseMultipart(const QByteArray& body, const QByteArray& boundary)
{
    QList<MultipartPart> parts;
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    // Data ends at the line break before the next delimiter, so that break does not become part of
    // the data.
    const QByteArray nextDelimiter = "\r\n" + delimiter;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        at += delimiter.size();
        // Two dashes straight after the delimiter mark the end of the body.
        if (body.mid(at, 2) == "--")
            break;
        const qsizetype lineEnd = body.indexOf("\r\n", at);
        if (lineEnd < 0)
            break;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", lineEnd);
        if (headersEnd < 0)
            break;
        const qsizetype dataStart = headersEnd + 4;
        // Without a following delimiter the part is cut short and is dropped; the parts before it
        // are kept.
        const qsizetype dataEnd = body.indexOf(nextDelimiter, dataStart);
        if (dataEnd < 0)
            break;

        MultipartPart part;
        const QByteArray headers = body.mid(lineEnd + 2, headersEnd - lineEnd - 2);
        for (const QByteArray& line : headers.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray headerName = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (headerName == "content-disposition") {
                part.name = QString::fromUtf8(headerParameter(value, "name"));
                const QByteArray fileName = headerParameter(value, "filename");
                part.hasFileName = !fileName.isNull();
                part.fileName = QString::fromUtf8(fileName);
            } else if (headerName == "content-type") {
                part.contentType = value;
            }
        }
        part.data = body.mid(dataStart, dataEnd - dataStart);
        parts.append(part);
        // Skips just the line break, so `at` stands on the next delimiter, where the loop expects
        // it.
        at = dataEnd + 2;
    }
    return parts;
}

} // namespace ovira::standin
