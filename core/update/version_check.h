#pragma once

#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

#include <QString>
#include <QStringView>

#include <functional>

namespace ovira {

enum class VersionVerdict {
    GoOn,        // this release is the newest, or the reply named no version
    Update,      // the service has a newer release
    Unreachable, // no try reached the service
    Failed,      // the service answered with an error status or an error page: its own problem, no version
};

struct VersionCheck {
    VersionVerdict verdict = VersionVerdict::Unreachable;
    QString latest; // the version the service named, trimmed; empty when it named none
};

// The number of tries of the version request before start-up gives up.
inline constexpr int kVersionTries = 5;

// Version numbers compare as whole numbers of any length (both digits only): <0, 0 or >0.
int compareVersionNumbers(QStringView a, QStringView b);

// Only a 200 reply whose trimmed body is all digits names a version. An error status or an error page is the
// service's failure; an empty body or any other text lets start-up go on; neither ever starts an update.
VersionCheck judgeVersionReply(const HttpResult& reply,
                               const QString& ownVersion = QString::fromLatin1(kProgramVersion));

// "/viewerversion.php?a=<random>&user=<user>", every value encoded.
QString versionRequestUrl(const HttpClient& client, const QString& user);

// Asks the service for its newest version, up to kVersionTries tries; blocks, so it runs on a worker.
// onFailedTry gets the number of failed tries so far, on the calling thread.
VersionCheck fetchLatestVersion(const HttpClient& client, const QString& user,
                                const std::function<void(int failures)>& onFailedTry = {});

// The version request off the main thread; both callbacks run on the main thread.
class TMyThreadVersionCheck : public MyThread {
public:
    TMyThreadVersionCheck(const HttpClient& client, QString user) : m_client(client), m_user(std::move(user)) {}

    std::function<void(int failures)> onFailedTry;
    std::function<void(const VersionCheck&)> onDone;

protected:
    void Execute() override;
    void Synchronized() override;

private:
    const HttpClient& m_client;
    QString m_user;
    VersionCheck m_result;
};

} // namespace ovira
