#pragma once

#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

#include <functional>

class QObject;

namespace ovira {

// A post that creates or changes something on the service: sent once on a worker and never again, since a
// try that timed out may still have reached the service. `done` runs on the main thread with what came back
// (an empty failed result when the post did not get an answer) while `receiver` lives; nothing runs once
// the pool is shut. The caller disables its button before and enables it in `done`.
void postOnce(QObject* receiver, RequestPool& pool, const HttpClient& client, const QString& url,
              const FormFields& fields, std::function<void(const HttpResult&)> done);

} // namespace ovira
