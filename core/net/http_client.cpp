#include "core/net/http_client.h"

#include <QElapsedTimer>

#include <curl/curl.h>

#include <mutex>

Q_LOGGING_CATEGORY(lcNet, "ovira.net")

namespace ovira {

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    const RequestOptions* options = nullptr;
    const std::atomic<bool>* aborted = nullptr;
    QByteArray* body = nullptr;
    bool sinkRefused = false;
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
    if (transfer->options->sink) {
        if (!transfer->options->sink(data, static_cast<qsizetype>(bytes))) {
            transfer->sinkRefused = true;
            return 0; // ends the transfer with a write error
        }
        return bytes;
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
    if (transfer->options->progress && received > 0)
        transfer->options->progress(received, total);
    return 0;
}

} // namespace

// The share handle and the locks curl asks for when several transfers use it at once.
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
        curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    }
    ~Shared() { curl_share_cleanup(handle); }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<Shared*>(user)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<Shared*>(user)->locks[data].unlock(); }
};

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

HttpResult HttpClient::perform(const char* method, const QString& url, const RequestOptions& options,
                               const std::function<void(void*)>& prepare) const
{
    HttpResult result;
    if (m_aborted->load()) {
        result.error = QStringLiteral("cancelled");
        return result;
    }

    CURL* easy = curl_easy_init();
    if (!easy) {
        result.error = QStringLiteral("could not start a transfer");
        return result;
    }

    Transfer transfer{&options, m_aborted.get(), &result.body};
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();
    const QByteArray agent = m_userAgent.toUtf8();

    curl_easy_setopt(easy, CURLOPT_URL, address.constData());
    curl_easy_setopt(easy, CURLOPT_SHARE, m_shared->handle);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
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

    QElapsedTimer timer;
    timer.start();
    transfer.sinceActivity.start();
    const CURLcode code = curl_easy_perform(easy);
    if (code == CURLE_OK) {
        result.transportOk = true;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
    } else {
        result.body.clear();
        result.error = transfer.timedOut
                           ? QStringLiteral("no reply within %1 ms").arg(options.responseTimeoutMs)
                           : QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    }
    qCDebug(lcNet) << method << addressForLog(url) << "->" << (result.transportOk ? result.status : -1)
                   << timer.elapsed() << "ms" << result.error;

    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return result;
}

HttpResult HttpClient::postForm(const QString& url, const FormFields& fields, const RequestOptions& options) const
{
    const QByteArray body = fields.encoded();
    return perform("POST", url, options, [&body](void* easy) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.constData());
    });
}

HttpResult HttpClient::get(const QString& url, const RequestOptions& options) const
{
    return perform("GET", url, options, [](void* easy) { curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); });
}

HttpResult HttpClient::postMultipart(const QString& url, const QList<MultipartPart>& parts,
                                     const RequestOptions& options) const
{
    curl_mime* mime = nullptr;
    HttpResult result = perform("POST", url, options, [&](void* easy) {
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
    });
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

} // namespace ovira
