#pragma once

#include "core/net/http_client.h"

#include <QByteArrayView>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

namespace ovira {

// The shared progress text that request threads write and waiting screens read.
class StatusText {
public:
    void set(const QString& text);
    QString get() const;

private:
    mutable QMutex m_mutex;
    QString m_text;
};

// A fresh cache-breaking number from lowest to highest (both included), from one generator seeded once.
int randomId(int lowest = 0, int highest = 999998);

// Tries a request up to `tries` times, but only while it goes unanswered (no connection, a time-out, a dropped
// reply): a reply of any HTTP status, an error status too, ends the loop, so a request the service answered is
// never sent again. onFailure gets the count of unanswered tries after each. An error status comes back as a failed
// request whose status says the service answered; after the last unanswered try the reply is empty.
HttpResult retryRequest(const std::function<HttpResult()>& attempt, int tries,
                        const std::function<void(int failures)>& onFailure = {});

// The common five-try form post: "Busy, please wait..." before the first try,
// "Busy, please wait... N" after each unanswered try and "Please wait..." once the service answered.
HttpResult postWithRetry(const HttpClient& client, const QString& url, const FormFields& fields, StatusText* status,
                         const RequestOptions& options = {});

// What a failed request is called where the user is told: a reply with an error status is the service's problem;
// anything else (no connection, a time-out, a dropped reply) is worded by the caller.
inline constexpr const char* kServiceProblem = "The service had a problem, please try again later";
QString requestFailureText(const HttpResult& result, const QString& connectionText);

// A writing script succeeded only when it answered exactly "sukses".
bool isSukses(const HttpResult& result);

// A reply that is read as it stands (comma lines, a message, a file): the request worked and its body is the
// script's own text, not an error page that came with a success status.
bool isTextReply(const HttpResult& result);
// The message a script answered, to show as it stands (as serviceText cuts it); nothing when the request failed,
// or the service said nothing or sent an error page.
std::optional<QString> messageReply(const HttpResult& result);

// How much of a service's own text a message or label shows, so that no box grows past the screen.
inline constexpr qsizetype kServiceTextChars = 400;
inline constexpr qsizetype kServiceTextLines = 8;
// The text of a reply that worked, to show as plain text: nothing for an error page, garbage or blanks; else the
// text trimmed and cut to its first maxLines lines and maxChars characters, a cut ending in "...".
std::optional<QString> serviceText(const QByteArray& body, qsizetype maxChars = kServiceTextChars,
                                   qsizetype maxLines = kServiceTextLines);

// A file the service sends to be saved as it stands (a CSV, a text report): a text reply that holds more than
// blanks. A failure, an error page or an empty reply is never saved as a file.
bool isTextFile(const QByteArray& body);
bool isTextFileReply(const HttpResult& result);
// A whole PDF: it starts with "%PDF" and ends with its "%%EOF" marker (line ends after it aside), so a reply
// cut short is never offered as a document, also one cut just after the marker of an earlier revision.
bool isCompletePdf(QByteArrayView bytes);
bool isPdfFileReply(const HttpResult& result);

} // namespace ovira
