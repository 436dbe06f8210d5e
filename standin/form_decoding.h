#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace ovira::standin {

using FormFields = QList<QPair<QString, QString>>;

// "%XX" becomes its byte; with plusIsBlank, "+" becomes a blank (form encoding). A "%" not followed by two
// hexadecimal digits stays as it is.
QByteArray percentDecode(const QByteArray& text, bool plusIsBlank);

// Decodes application/x-www-form-urlencoded text (a body or a query string) into pairs in the order sent:
// split at "&", then at the first "=", then percent-decoded and read as UTF-8. Empty pieces are skipped;
// a piece without "=" is a name with an empty value. Duplicates are kept.
FormFields decodeFormFields(const QByteArray& text);

struct MultipartPart {
    QString name;
    bool hasFileName = false; // a file part ("filename" given, even when empty)
    QString fileName;
    QByteArray contentType;
    QByteArray data;
};

// The value of the "boundary" parameter of a multipart content type, without quotes; empty when there is none.
QByteArray multipartBoundary(const QByteArray& contentType);

// Splits a multipart/form-data body into its parts, in the order sent. Stops at the closing delimiter or at the
// first part it cannot read.
QList<MultipartPart> parseMultipart(const QByteArray& body, const QByteArray& boundary);

} // namespace ovira::standin
