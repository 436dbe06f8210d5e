#include "ui/net/post_once.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPostOnce, "ovira.postonce")

namespace ovira {

namespace {

class TMyThreadPostOnce final : public MyThread {
public:
    TMyThreadPostOnce(const HttpClient& client, QString url, FormFields fields,
                      std::function<void(const HttpResult&)> done)
        : m_client(client), m_url(std::move(url)), m_fields(std::move(fields)), m_done(std::move(done))
    {}

protected:
    void Execute() override
    {
        m_result = m_client.postForm(m_url, m_fields);
        if (!m_result.transportOk)
            qCInfo(lcPostOnce) << "no answer from" << addressForLog(m_url) << m_result.error;
    }
    void Synchronized() override { m_done(m_result); }

private:
    const HttpClient& m_client;
    QString m_url;
    FormFields m_fields;
    std::function<void(const HttpResult&)> m_done;
    HttpResult m_result;
};

} // namespace

void postOnce(QObject* receiver, RequestPool& pool, const HttpClient& client, const QString& url,
              const FormFields& fields, std::function<void(const HttpResult&)> done)
{
    auto thread = std::make_shared<TMyThreadPostOnce>(client, url, fields, std::move(done));
    thread->Start(receiver, pool);
}

} // namespace ovira
