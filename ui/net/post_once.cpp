/*
 * Runs one post on a worker and hands the result to a callback. postOnce sets up and starts the
 * thread, Execute stores the result and Synchronized passes it to done, whether the post succeeded
 * or not.
 */
#include "ui/net/post_once.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPostOnce, "ovira.postonce")

namespace ovira {

void PostOnce::Execute()
{
    m_result = parts.isEmpty() ? client->postForm(url, fields) : client->postMultipart(url, parts);
    if (!m_result.transportOk)
        qCInfo(lcPostOnce) << "no answer from" << addressForLog(url) << m_result.error;
}

void PostOnce::Synchronized()
{
    if (done)
        done(m_result);
}

std::shared_ptr<PostOnce> postOnce(const HttpClient& client, RequestPool& pool, QObject* receiver,
                                   const QString& scriptPath, const FormFields& fields,
                                   std::function<void(HttpResult&)> done)
{
    auto post = std::make_shared<PostOnce>();
    post->url = WhichURL(client.url(scriptPath));
    post->fields = fields;
    // Only the address is kept, so the client must outlive the post.
    post->client = &client;
    post->done = std::move(done);
    post->Start(receiver, pool);
    return post;
}

} // namespace ovira
