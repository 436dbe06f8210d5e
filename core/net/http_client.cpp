#include "core/net/http_client.h"

#include "core/util/spare_storage.h"

#include <QElapsedTimer>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

// Debug lines (one per request) only when asked for, e.g. QT_LOGGING_RULES="ovira.net.debug=true".
Q_LOGGING_CATEGORY(lcNet, "ovira.net", QtInfoMsg)

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxRedirects = 5;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isRedirectStatus(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::atomic<int> threadHandles{0};

// The transfer handle a thread reuses, so that its connections stay open between its requests. It is never
// used by two transfers at once; curl closes its connections when the thread ends.
struct ThreadHandle {
    CURL* easy = nullptr;
    bool inUse = false;

    ~ThreadHandle()
    {
        if (easy) {
            curl_easy_cleanup(easy);
            --threadHandles;
        }
    }
};

thread_local ThreadHandle threadHandle;

// The thread's handle, or a handle of its own for a request started while the thread's one is busy (a request
// made from inside another request's callback).
class HandleLease {
public:
    HandleLease()
    {
        if (!threadHandle.inUse) {
            if (!threadHandle.easy) {
                threadHandle.easy = curl_easy_init();
                if (threadHandle.easy)
                    ++threadHandles;
            }
            if (threadHandle.easy) {
                threadHandle.inUse = true;
                m_easy = threadHandle.easy;
                m_own = false;
                return;
            }
        }
        m_easy = curl_easy_init();
    }
    ~HandleLease()
    {
        if (!m_easy)
            return;
        if (m_own) {
            curl_easy_cleanup(m_easy);
            return;
        }
        // Leaves nothing that points into a finished request or a client that may go away.
        curl_easy_setopt(m_easy, CURLOPT_SHARE, nullptr);
        curl_easy_reset(m_easy);
        threadHandle.inUse = false;
    }
    HandleLease(const HandleLease&) = delete;
    HandleLease& operator=(const HandleLease&) = delete;

    CURL* get() const { return m_easy; }

private:
    CURL* m_easy = nullptr;
    bool m_own = true;
};

struct Transfer {
    CURL* easy = nullptr;
    const RequestOptions* options = nullptr;
    const std::atomic<bool>* aborted = nullptr;
    QByteArray* body = nullptr;
    bool followRedirects = false;
    bool started = false;
    bool skipBody = false; // the page of any status but 2xx: neither kept nor handed to the sink
    bool sinkRefused = false;
    bool tooLarge = false;
    // The response time-out: the time since a byte last went either way.
    QElapsedTimer sinceActivity;
    curl_off_t sent = -1;
    curl_off_t received = -1;
    bool timedOut = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (!transfer->started) {
        transfer->started = true;
        long status = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        // Only a 2xx reply carries what the script answered; an error page or a redirect's own page is never
        // data, and never reaches a file. (curl knows a redirect's address only once the transfer ended.)
        transfer->skipBody = status < 200 || status >= 300;
        curl_off_t announced = -1;
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (!transfer->skipBody && !transfer->options->sink && announced > transfer->options->maxReplyBytes) {
            transfer->tooLarge = true;
            return 0;
        }
        // The announced length is room taken once, rather than the body growing by copies (a graph reply of tens
        // of megabytes copied several times over, on fresh pages each time).
        if (!transfer->skipBody && !transfer->options->sink && announced > 0) {
            if (transfer->options->bodyInKeptRoom && transfer->body->isEmpty())
                *transfer->body = spareReplyBodies().take(size_t(announced));
            reserveReady(*transfer->body, size_t(transfer->body->size() + announced));
        }
    }
    if (transfer->skipBody)
        return bytes;
    if (transfer->options->sink) {
        if (!transfer->options->sink(data, static_cast<qsizetype>(bytes))) {
            transfer->sinkRefused = true;
            return 0; // ends the transfer with a write error
        }
        return bytes;
    }
    if (transfer->body->size() + qint64(bytes) > transfer->options->maxReplyBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body->append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

int onProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t sent)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->aborted->load())
        return 1;
    if (received != transfer->received || sent != transfer->sent) {
        transfer->received = received;
        transfer->sent = sent;
        transfer->sinceActivity.restart();
    } else if (transfer->sinceActivity.elapsed() > transfer->options->responseTimeoutMs) {
        transfer->timedOut = true;
        return 1;
    }
    if (transfer->options->progress && received > 0 && !transfer->skipBody)
        transfer->options->progress(received, total);
    return 0;
}

struct Origin {
    QString scheme;
    QString host;
    int port = -1;

    bool operator==(const Origin&) const = default;
};

Origin originOf(const QString& url)
{
    const QUrl parsed(url);
    if (!parsed.isValid())
        return {};
    const QString scheme = parsed.scheme().toLower();
    const int defaultPort = scheme == u"https"_s ? 443 : scheme == u"http"_s ? 80 : -1;
    return {scheme, parsed.host().toLower(), parsed.port(defaultPort)};
}

bool isLoopbackHost(const QString& host)
{
    if (host == u"localhost"_s || host == u"::1"_s)
        return true;
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || parts[0] != u"127"_s)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > 255)
            return false;
    }
    return true;
}

QString originForLog(const Origin& origin)
{
    return origin.scheme + u"://"_s + origin.host + u':' + QString::number(origin.port);
}

} // namespace

// The share handle and the locks curl asks for when several transfers use it at once. Only name look-ups and TLS
// sessions are shared: curl does not support one connection cache for transfers on several threads at once.
struct HttpClient::Shared {
    CURLSH* handle = nullptr;
    std::mutex locks[CURL_LOCK_DATA_LAST];

    Shared()
    {
        handle = curl_share_init();
        curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &Shared::lock);
        curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
        curl_share_setopt(handle, CURLSHOPT_USERDATA, this);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~Shared() { curl_share_cleanup(handle); }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<Shared*>(user)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<Shared*>(user)->locks[data].unlock(); }
};

SpareContainers<QByteArray>& spareReplyBodies()
{
    static SpareContainers<QByteArray> kept;
    return kept;
}

HttpClient::HttpClient(QString serviceRoot, QString userAgent)
    : m_serviceRoot(std::move(serviceRoot)), m_userAgent(std::move(userAgent)),
      m_aborted(std::make_shared<std::atomic<bool>>(false))
{
    initCurlOnce();
    if (!m_serviceRoot.endsWith(u'/'))
        m_serviceRoot.append(u'/');
    m_shared = std::make_unique<Shared>();
}

HttpClient::~HttpClient() = default;

QString HttpClient::url(const QString& scriptPath) const
{
    QStringView path(scriptPath);
    while (path.startsWith(u'/'))
        path = path.mid(1);
    return m_serviceRoot + path;
}

void HttpClient::abortAll()
{
    m_aborted->store(true);
}

int HttpClient::threadHandleCount()
{
    return threadHandles.load();
}

HttpResult HttpClient::perform(const char* method, const QString& url, const RequestOptions& options,
                               const std::function<void(void*)>& prepare, bool followRedirects) const
{
    HttpResult result;
    if (m_aborted->load()) {
        result.error = u"cancelled"_s;
        result.neverSent = true;
        return result;
    }
    HandleLease lease;
    if (!lease.get()) {
        result.error = u"could not start a transfer"_s;
        result.neverSent = true;
        return result;
    }

    QElapsedTimer timer;
    timer.start();
    QString address = url;
    for (int redirects = 0;; ++redirects) {
        QString redirect;
        result = performOnce(lease.get(), address, options, prepare, followRedirects, &redirect);
        if (redirect.isEmpty())
            break;
        if (redirects == kMaxRedirects) {
            qCInfo(lcNet) << method << addressForLog(url) << "more than" << kMaxRedirects << "redirects";
            break;
        }
        if (!mayFollowRedirect(address, redirect)) {
            qCInfo(lcNet) << method << addressForLog(url) << "redirect to" << originForLog(originOf(redirect))
                          << "not followed";
            break;
        }
        address = redirect;
        curl_easy_reset(lease.get());
    }
    if (result.transportOk && result.status >= 400) {
        // An error status is a failed request, as a dropped connection is: no screen reads its page, and the
        // requests that try again do so.
        result.transportOk = false;
        result.error = u"the service answered with HTTP status %1"_s.arg(result.status);
    }
    qCDebug(lcNet) << method << addressForLog(url) << "->" << (result.transportOk ? result.status : -1)
                   << timer.elapsed() << "ms" << result.error;
    return result;
}

HttpResult HttpClient::performOnce(void* handle, const QString& url, const RequestOptions& options,
                                   const std::function<void(void*)>& prepare, bool followRedirects,
                                   QString* redirect) const
{
    CURL* easy = handle;
    HttpResult result;
    Transfer transfer;
    transfer.easy = easy;
    transfer.options = &options;
    transfer.aborted = m_aborted.get();
    transfer.body = &result.body;
    transfer.followRedirects = followRedirects;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();
    const QByteArray agent = m_userAgent.toUtf8();

    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    curl_easy_setopt(easy, CURLOPT_SHARE, m_shared->handle);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one hop at a time, only where mayFollowRedirect allows.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
    // No byte either way for the response time-out ends the transfer (in onProgress), however long a steady
    // download takes.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    // No "Expect: 100-continue" round trip before larger posts.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    prepare(easy);

    transfer.sinceActivity.start();
    const CURLcode code = curl_easy_perform(easy);
    long requestBytes = 0;
    curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestBytes);
    const bool anythingSent = requestBytes > 0 || transfer.sent > 0;
    if (code == CURLE_OK) {
        result.transportOk = true;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        result.contentLength = length;
        const char* location = nullptr;
        if (followRedirects && isRedirectStatus(result.status) &&
            curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            *redirect = QString::fromUtf8(location);
    } else {
        // Squeezed, so that a reply refused for its size does not keep its memory.
        result.body = QByteArray();
        result.neverSent = !anythingSent || code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
                           code == CURLE_COULDNT_RESOLVE_PROXY;
        if (transfer.tooLarge)
            result.error = u"the reply is larger than %1 bytes"_s.arg(options.maxReplyBytes);
        else if (transfer.timedOut)
            result.error = u"no reply within %1 ms"_s.arg(options.responseTimeoutMs);
        else if (m_aborted->load())
            result.error = u"cancelled"_s;
        else
            result.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    }
    // The error buffer and the header list go with this call.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return result;
}

HttpResult HttpClient::postForm(const QString& url, const FormFields& fields, const RequestOptions& options) const
{
    const QByteArray body = fields.encoded();
    return perform(
        "POST", url, options,
        [&body](void* easy) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.constData());
        },
        false);
}

HttpResult HttpClient::get(const QString& url, const RequestOptions& options) const
{
    return perform(
        "GET", url, options, [](void* easy) { curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); }, true);
}

HttpResult HttpClient::postMultipart(const QString& url, const QList<MultipartPart>& parts,
                                     const RequestOptions& options) const
{
    curl_mime* mime = nullptr;
    HttpResult result = perform(
        "POST", url, options,
        [&](void* easy) {
            mime = curl_mime_init(easy);
            for (const auto& part : parts) {
                curl_mimepart* field = curl_mime_addpart(mime);
                const QByteArray name = part.name.toUtf8();
                curl_mime_name(field, name.constData());
                curl_mime_data(field, part.data.constData(), static_cast<size_t>(part.data.size()));
                if (!part.fileName.isEmpty())
                    curl_mime_filename(field, part.fileName.toUtf8().constData());
                if (!part.contentType.isEmpty())
                    curl_mime_type(field, part.contentType.constData());
            }
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        },
        false);
    curl_mime_free(mime);
    return result;
}

QString WhichURL(const QString& address)
{
    return address;
}

QString addressForLog(const QString& url)
{
    const qsizetype query = url.indexOf(u'?');
    return query < 0 ? url : url.left(query);
}

bool isLoopbackHttp(const QString& url)
{
    const Origin origin = originOf(url);
    return origin.scheme == u"http"_s && isLoopbackHost(origin.host);
}

bool isSecureAddress(const QString& url)
{
    const Origin origin = originOf(url);
    return (origin.scheme == u"https"_s && !origin.host.isEmpty()) || isLoopbackHttp(url);
}

bool mayFollowRedirect(const QString& from, const QString& to)
{
    return isSecureAddress(from) && originOf(from) == originOf(to);
}

} // namespace ovira
