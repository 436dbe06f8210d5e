#pragma once

#include "core/net/form.h"
#include "core/util/spare_storage.h"
#include "core/version.h"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcNet)

namespace ovira {

// What one request brought back. A reply with an error status (400 and up) counts as a failed request, with the
// status kept; only a 2xx reply keeps its body.
struct HttpResult {
    bool transportOk = false;
    long status = 0;
    QByteArray body;
    QString error;             // the transport's reason when it failed; never holds the address or the body
    qint64 contentLength = -1; // the length the reply announced; -1 when it gave none
    // The request never left this machine (no connection, no name, cancelled before it started), so sending it
    // again cannot store anything twice; a time-out or a dropped reply leaves this false.
    bool neverSent = false;

    bool isHttpOk() const { return transportOk && status == 200; }
    // The service answered, but with an error status: its own failure, not the connection's.
    bool serviceFailed() const { return !transportOk && status >= 400; }
};

// Far above the biggest reply the service sends (a year of 10-minute readings is about 45 MB).
inline constexpr qint64 kDefaultMaxReplyBytes = qint64(256) * 1024 * 1024;

struct RequestOptions {
    int connectTimeoutMs = 120000;
    // A reply that sends nothing for this long has failed.
    int responseTimeoutMs = 120000;
    // Called on the requesting thread as bytes arrive; total is 0 when unknown.
    std::function<void(qint64 received, qint64 total)> progress;
    // When set, the body goes here instead of into HttpResult::body; returning false aborts.
    std::function<bool(const char* data, qsizetype size)> sink;
    // A reply kept in HttpResult::body that grows past this fails as a transport failure; a sink keeps its own rule.
    qint64 maxReplyBytes = kDefaultMaxReplyBytes;
    // A reply of announced length is received into room an earlier reply gave back (spareReplyBodies), for large
    // replies whose receiver gives the body back once read.
    bool bodyInKeptRoom = false;
};

// The rooms large replies were received into, given back by their receivers for the next such reply.
SpareContainers<QByteArray>& spareReplyBodies();

// One part of a multipart post: a text field, or a file when fileName is set.
struct MultipartPart {
    QString name;
    QByteArray data;
    QString fileName;
    QByteArray contentType;
};

// The one client configuration all requests go through. Every request may run on any thread. Name look-ups and
// TLS sessions are shared by all threads; open connections are kept per thread, because curl cannot share a
// connection cache between transfers that run at the same time.
//
// Posts never follow a redirect, so credentials in a form never go to an address the service did not name.
// GETs follow a redirect only within their own origin and only over https (or plain http on this machine).
class HttpClient {
public:
    explicit HttpClient(QString serviceRoot, QString userAgent = QString::fromLatin1(kUserAgent));
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The service root, always ending in "/".
    QString serviceRoot() const { return m_serviceRoot; }
    // Root + a script path such as "/actcode/apps/faultlog.php".
    QString url(const QString& scriptPath) const;
    QString userAgent() const { return m_userAgent; }

    HttpResult postForm(const QString& url, const FormFields& fields, const RequestOptions& options = {}) const;
    HttpResult get(const QString& url, const RequestOptions& options = {}) const;
    HttpResult postMultipart(const QString& url, const QList<MultipartPart>& parts,
                             const RequestOptions& options = {}) const;

    // Ends every running transfer with a failure and refuses new ones; for shut-down.
    void abortAll();
    bool isAborted() const { return m_aborted->load(); }
    // The flag abortAll sets, for transfers that do not go through this client (the FTP fallback).
    std::shared_ptr<const std::atomic<bool>> abortFlag() const { return m_aborted; }

    // The transfer handles that threads keep between requests; each goes when its thread ends.
    static int threadHandleCount();

private:
    struct Shared;
    HttpResult perform(const char* method, const QString& url, const RequestOptions& options,
                       const std::function<void(void* easy)>& prepare, bool followRedirects) const;
    HttpResult performOnce(void* easy, const QString& url, const RequestOptions& options,
                           const std::function<void(void* easy)>& prepare, bool followRedirects,
                           QString* redirect) const;

    QString m_serviceRoot;
    QString m_userAgent;
    std::unique_ptr<Shared> m_shared;
    std::shared_ptr<std::atomic<bool>> m_aborted;
};

// The address hook every form script passes through before a request; it returns the address unchanged.
QString WhichURL(const QString& address);

// The address without its query string, safe to write to a log.
QString addressForLog(const QString& url);

// Plain http to this machine (127.x.x.x, ::1, localhost): how the stand-in runs.
bool isLoopbackHttp(const QString& url);
// https, or plain http to this machine: an address a download may trust to arrive unaltered.
bool isSecureAddress(const QString& url);
// True when a GET of `from` may follow a redirect to `to`: the same scheme, host and port, and a secure address.
bool mayFollowRedirect(const QString& from, const QString& to);

} // namespace ovira
