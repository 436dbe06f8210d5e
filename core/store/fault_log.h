#pragma once

#include <QString>

#include <functional>

namespace ovira {

class HttpClient;
class RequestPool;

// Reports a failure and the user name to the service's fault log, off the main thread and without
// waiting; its reply and its own failures are ignored.
class FaultLog {
public:
    FaultLog(const HttpClient& client, RequestPool& pool, std::function<QString()> userName);

    void faultlog(const QString& reason) const;

private:
    const HttpClient& m_client;
    RequestPool& m_pool;
    std::function<QString()> m_userName;
};

} // namespace ovira
