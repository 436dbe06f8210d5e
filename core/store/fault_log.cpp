#include "core/store/fault_log.h"

#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

namespace ovira {

FaultLog::FaultLog(const HttpClient& client, RequestPool& pool, std::function<QString()> userName)
    : m_client(client), m_pool(pool), m_userName(std::move(userName))
{}

void FaultLog::faultlog(const QString& reason) const
{
    // The fault log takes no "id" and does not pass through the address hook.
    FormFields fields{{QStringLiteral("reason"), reason},
                      {QStringLiteral("username"), m_userName ? m_userName() : QString()}};
    const QString address = m_client.url(QStringLiteral("/actcode/apps/faultlog.php"));
    const HttpClient* client = &m_client;
    m_pool.run([client, address, fields = std::move(fields)] { client->postForm(address, fields); });
}

} // namespace ovira
