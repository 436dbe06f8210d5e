/*
 * Sends form posts with repeated tries and judges what came back. postWithRetry wraps
 * HttpClient::postForm in retryRequest, whose failure callback writes the running count into the
 * caller's StatusText. The finished result then goes to one of the tests, which differ in how
 * strict they are about status and body, or to messageReply, which has serviceText trim and cut it
 * for display. Besides that StatusText, the only state kept between calls is randomId's generator,
 * and each has its own mutex.
 */
#include "core/net/requests.h"

#include "core/util/reply_text.h"

#include <QMutexLocker>

#include <algorithm>
#include <random>

namespace ovira {

void StatusText::set(const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_text = text;
}

QString StatusText::get() const
{
    QMutexLocker lock(&m_mutex);
    return m_text;
}

int randomId(int lowest, int highest)
{
    // C++ makes the first construction of these statics thread-safe, but drawing from the
    // generator changes it, so each draw needs the lock.
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    return std::uniform_int_distribution<int>(lowest, highest)(generator);
}

HttpResult retryRequest(const std::function<HttpResult()>& attempt, int tries,
                        const std::function<void(int)>& onFailure)
{
    HttpResult last;
    // With tries at 0 or below, attempt never runs and the caller gets a default result:
    // transportOk false, status 0.
    for (int failures = 0; failures < tries;) {
        HttpResult result = attempt();
        if (result.transportOk || result.serviceFailed())
            return result;
        ++failures;
        if (onFailure)
            onFailure(failures);
        last = std::move(result);
    }
    // Only the body is dropped; error and neverSent of the last try stay readable.
    last.body.clear();
    return last;
}

QString requestFailureText(const HttpResult& result, const QString& connectionText)
{
    return result.serviceFailed() ? QString::fromLatin1(kServiceProblem) : connectionText;
}

HttpResult postWithRetry(const HttpClient& client, const QString& url, const FormFields& fields, StatusText* status,
                         const RequestOptions& options)
{
    if (status)
        status->set(QStringLiteral("Busy, please wait..."));
    HttpResult result =
        retryRequest([&] { return client.postForm(url, fields, options); }, 5,
                     [status](int failures) {
                         if (status)
                             status->set(QStringLiteral("Busy, please wait... ") + QString::number(failures));
                     });
    // After five unanswered tries this is skipped, so the text stays at "Busy, please wait... 5".
    if ((result.transportOk || result.serviceFailed()) && status)
        status->set(QStringLiteral("Please wait..."));
    return result;
}

bool isSukses(const HttpResult& result)
{
    return result.transportOk && result.body == "sukses";
}

bool isTextReply(const HttpResult& result)
{
    return result.isHttpOk() && !isErrorPage(result.body);
}

bool isTextFile(const QByteArray& body)
{
    return !isErrorPage(body) && !QByteArrayView(body).trimmed().isEmpty();
}

bool isTextFileReply(const HttpResult& result)
{
    return result.isHttpOk() && isTextFile(result.body);
}

bool isCompletePdf(QByteArrayView bytes)
{
    // Only the end is tested on trimmed bytes; a blank before "%PDF" makes the test fail.
    return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF");
}

bool isPdfFileReply(const HttpResult& result)
{
    return result.transportOk && result.status >= 200 && result.status < 300 && isCompletePdf(result.body);
}

std::optional<QString> messageReply(const HttpResult& result)
{
    if (!result.isHttpOk())
        return std::nullopt;
    return serviceText(result.body);
}

std::optional<QString> serviceText(const QByteArray& body, qsizetype maxChars, qsizetype maxLines)
{
    if (isErrorPage(body))
        return std::nullopt;
    QString text = replyText(body).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool cut = false;
    // Starting at -1 makes the first search begin at 0. With maxLines 2, "a\nb\nc" gives breaks at
    // 1 and 3 and is cut to "a\nb"; a text with fewer breaks ends at -1 and stays whole.
    qsizetype end = -1;
    for (qsizetype line = 0; line < maxLines; ++line) {
        end = text.indexOf(u'\n', end + 1);
        if (end < 0)
            break;
    }
    if (end >= 0) {
        text.truncate(end);
        cut = true;
    }
    if (text.size() > maxChars) {
        text.truncate(maxChars);
        cut = true;
    }
    // The dots come on top of maxChars, so a limit of 400 can return 403 characters.
    if (cut)
        text = text.trimmed() + QStringLiteral("...");
    return text;
}

} // namespace ovira
