#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <initializer_list>

#include <string>
#include <string_view>

namespace ovira {

// The service answers in UTF-8, but names typed on older machines reach it, and come back, in Windows-1252.
// Every reply is read with one rule: UTF-8 where the text is valid UTF-8, otherwise Windows-1252. The JSON
// reader applies it to each string; text replies apply it to each line.

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(std::string_view text);
// Appends text read as Windows-1252, re-encoded as UTF-8.
void appendWindows1252AsUtf8(std::string& out, std::string_view text);

// A text reply (comma lines, a message) decoded line by line by the rule above.
QString replyText(const QByteArray& body);

// What a broken script or a proxy sends with a success status: a body that starts as an HTML page or PHP's warning
// markup, starts with PHP's plain warning banner ("Warning: ... on line 7"), or is bytes that are no text. A reply
// read as it stands (comma lines, a message, a CSV file) never is one of them, whatever a line of it holds.
bool isErrorPage(const QByteArray& body);

// Replies cut off on their way (a proxy or a dropped connection that the transport did not notice) are taken for
// whole only when they have the shape their script gives them.

// A CSV file whose every record has as many fields as its header line (quoted fields may hold commas and line
// ends); blank lines at its end aside. A file cut inside a record or a quoted field is not whole.
bool isWholeCsv(QByteArrayView body);

// A reply that is the start, but not the whole, of one of the status words a script answers ("tr" of "true"):
// the rest was lost, so it is neither the word nor a message of the service's own.
bool isCutStatusWord(QStringView reply, std::initializer_list<QStringView> words);

// A map file is only worth writing when the reply is a whole KML document: not an error page or a refusal, and not
// one cut short, whose root element never closes.
bool isWholeKml(const QByteArray& body);

} // namespace ovira
