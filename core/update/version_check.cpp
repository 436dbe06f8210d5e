/*
 * Fetches the service's newest version number and turns the answer into a verdict for start-up.
 * Execute makes the request with its retries on the worker, the resulting reply is judged by its
 * status and body, and the verdict is kept in m_result until Synchronized passes it to onDone.
 * Versions are compared as digit strings, never converted to integers.
 */
#include "core/update/version_check.h"

#include "core/net/form.h"
#include "core/net/requests.h"
#include "core/util/reply_text.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcVersion, "ovira.version")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

bool isAllDigits(QStringView text)
{
    // The empty check is needed because all_of is true for an empty range, and an empty body must
    // not count as a version.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QStringView withoutLeadingZeros(QStringView digits)
{
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    return digits;
}

} // namespace

int compareVersionNumbers(QStringView a, QStringView b)
{
    // Compared by length first, then digit by digit: no number is too long to compare.
    a = withoutLeadingZeros(a);
    b = withoutLeadingZeros(b);
    // Length decides only because the leading zeros are gone: "0099" against "100" is 2 digits
    // against 3, which gives -1.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

VersionCheck judgeVersionReply(const HttpResult& reply, const QString& ownVersion)
{
    // Tested before the digits, so an error page sent with status 200 ends as Failed and not as
    // GoOn.
    if (reply.serviceFailed() || (reply.transportOk && isErrorPage(reply.body))) {
        qCInfo(lcVersion) << "version request failed on the service; status" << reply.status;
        return {VersionVerdict::Failed, {}};
    }
    if (!reply.transportOk)
        return {VersionVerdict::Unreachable, {}};
    const QString latest = replyText(reply.body).trimmed();
    if (!reply.isHttpOk() || !isAllDigits(latest)) {
        qCInfo(lcVersion) << "version reply names no version; status" << reply.status << "size" << reply.body.size();
        return {VersionVerdict::GoOn, {}};
    }
    // An equal or older number gives GoOn with latest still filled in: against an own version of
    // 100, "0100" goes on and "101" is an update.
    const bool newer = compareVersionNumbers(latest, ownVersion) > 0;
    return {newer ? VersionVerdict::Update : VersionVerdict::GoOn, latest};
}

QString versionRequestUrl(const HttpClient& client, const QString& user)
{
    return QueryBuilder()
        .add(u"a"_s, randomId(1, 9999998))
        .add(u"user"_s, user)
        .appendTo(WhichURL(client.url(u"/viewerversion.php"_s)));
}

VersionCheck fetchLatestVersion(const HttpClient& client, const QString& user,
                                const std::function<void(int)>& onFailedTry)
{
    // Each try gets a fresh number, so that no cache answers the retry.
    const HttpResult reply =
        retryRequest([&] { return client.get(versionRequestUrl(client, user)); }, kVersionTries, onFailedTry);
    return judgeVersionReply(reply);
}

void TMyThreadVersionCheck::Execute()
{
    m_result = fetchLatestVersion(m_client, m_user, [this](int failures) {
        synchronize([this, failures] {
            if (onFailedTry)
                onFailedTry(failures);
        });
    });
}

void TMyThreadVersionCheck::Synchronized()
{
    if (onDone)
        onDone(m_result);
}

} // namespace ovira
