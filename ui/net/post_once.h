#pragma once

#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace ovira {

// One post on a worker, sent once and never retried: a post that creates, deletes or changes data may have reached
// the service even when its reply was lost. `done` hears the result on the main thread while the receiver lives
// and stillWanted holds. A multipart post when parts is not empty, else a form post of fields. The result is
// `done`'s to keep: it may take the body's bytes (a long reply read where it lies) instead of copying them.
class PostOnce : public MyThread {
public:
    QString url;
    FormFields fields;
    QList<MultipartPart> parts;
    const HttpClient* client = nullptr;
    std::function<void(HttpResult&)> done;

protected:
    void Execute() override;
    void Synchronized() override;

private:
    HttpResult m_result;
};

// Starts a form post to a script of the service ("/actcode/apps/...") with the result going to done.
std::shared_ptr<PostOnce> postOnce(const HttpClient& client, RequestPool& pool, QObject* receiver,
                                   const QString& scriptPath, const FormFields& fields,
                                   std::function<void(HttpResult&)> done);

} // namespace ovira
