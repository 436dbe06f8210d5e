#pragma once

#include "core/net/http_client.h"

#include <QMutex>
#include <QString>

#include <functional>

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

// Tries a request up to `tries` times. A reply of any HTTP status ends the loop; a failed transport
// counts a failure and calls onFailure with the count. After the last failure the reply is empty.
HttpResult retryRequest(const std::function<HttpResult()>& attempt, int tries,
                        const std::function<void(int failures)>& onFailure = {});

// The common five-try form post: "Busy, please wait..." before the first try,
// "Busy, please wait... N" after each failure and "Please wait..." after a try that worked.
HttpResult postWithRetry(const HttpClient& client, const QString& url, const FormFields& fields, StatusText* status,
                         const RequestOptions& options = {});

// A writing script succeeded only when it answered exactly "sukses".
bool isSukses(const HttpResult& result);

} // namespace ovira
