/*
 * Asks an FTP server for a file's size or streams the file into a sink, with one curl handle per
 * call. Both public functions keep an error buffer and a Download on their own stack, let
 * openTransfer set up the handle around them, add what is special to their request and run it.
 * During the transfer curl calls back into writeToSink and reportProgress through that Download;
 * finish then turns curl's code into the bool and error text the caller sees.
 */
#include "core/net/ftp_client.h"

#include "core/net/form.h"

#include <QLoggingCategory>

#include <curl/curl.h>

#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcFtp, "ovira.ftp", QtInfoMsg)

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// Borrowed pointers to the caller's arguments, good only while the public call runs. A size query
// leaves sink and progress null.
struct Download {
    const ByteSink* sink = nullptr;
    const std::function<void(qint64)>* progress = nullptr;
    const std::atomic<bool>* abort = nullptr;
};

size_t writeToSink(char* data, size_t size, size_t count, void* user)
{
    auto* download = static_cast<Download*>(user);
    const size_t bytes = size * count;
    // A count other than the one offered makes curl end the transfer with a write error, so 0
    // passes on the sink's refusal.
    return (*download->sink)(data, static_cast<qsizetype>(bytes)) ? bytes : 0;
}

// curl calls this about once a second even while the server is silent, so an abort ends a stalled call too.
int reportProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* download = static_cast<Download*>(user);
    if (download->abort && download->abort->load())
        return 1;
    // The pointer may be set while the function behind it is empty, as with the default argument,
    // and calling an empty std::function throws.
    if (download->progress && *download->progress && received > 0)
        (*download->progress)(received);
    return 0;
}

// "ftp://host/" from the configured host; an address of another scheme gives an empty text.
QByteArray serverAddress(const QString& host)
{
    QString address = host.trimmed();
    if (!address.contains(u"://"_s))
        address.prepend(u"ftp://"_s);
    const QString scheme = address.section(u"://"_s, 0, 0).toLower();
    if (scheme != u"ftp"_s && scheme != u"ftps"_s)
        return {};
    if (!address.endsWith(u'/'))
        address.append(u'/');
    return address.toUtf8();
}

// One transfer handle set up for the account; the credentials travel as options, never in the address.
Easy openTransfer(const FtpAccount& account, const QString& fileName, char* errorText, Download* download,
                  QString* error)
{
    static std::once_flag once;
    // Workers may arrive here together; call_once makes the later ones wait until curl is set up.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    if (download->abort && download->abort->load()) {
        if (error)
            *error = u"cancelled"_s;
        return {};
    }
    const QByteArray server = serverAddress(account.host);
    if (server.isEmpty()) {
        if (error)
            *error = u"the FTP host is not an ftp or ftps address"_s;
        return {};
    }
    Easy easy(curl_easy_init());
    if (!easy) {
        if (error)
            *error = u"could not start a transfer"_s;
        return {};
    }
    // Encoding keeps a "?" or "#" in the file name from being read as the end of the path.
    const QByteArray address = server + urlEncode(fileName);
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, address.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    // curl copies string options, so the local copies may go when this returns.
    curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_FTPPORT, nullptr); // passive
    curl_easy_setopt(handle, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
    // Less than 1 byte a second for 120 seconds ends the transfer. There is no limit on the total
    // time, so a slow but steady download may finish.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 120L);
    // Unlike the strings above, curl keeps only the pointers to errorText and download, so both
    // must outlive the handle.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &reportProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, download);
    // Progress calls are off by default, and without them an abort would go unnoticed during the
    // transfer.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    return easy;
}

bool finish(CURLcode code, const char* errorText, const Download& download, QString* error)
{
    if (code == CURLE_OK)
        return true;
    // The flag is asked because curl's own code would only say that a callback stopped it. A
    // transfer that completed before the abort was noticed has already returned true above.
    const bool aborted = download.abort && download.abort->load();
    const QString reason =
        aborted ? u"cancelled"_s : QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    qCInfo(lcFtp) << "FTP transfer failed:" << reason;
    if (error)
        *error = reason;
    return false;
}

} // namespace

qint64 ftpFileSize(const FtpAccount& account, const QString& fileName, QString* error, const std::atomic<bool>* abort)
{
    // Declared before easy, as is the Download, so that the handle is destroyed first and never
    // points at dead storage.
    char errorText[CURL_ERROR_SIZE] = {};
    Download asking{nullptr, nullptr, abort};
    Easy easy = openTransfer(account, fileName, errorText, &asking, error);
    if (!easy)
        return -1;
    // No file data is fetched, which is why no write callback is set here.
    curl_easy_setopt(easy.get(), CURLOPT_NOBODY, 1L);
    if (!finish(curl_easy_perform(easy.get()), errorText, asking, error))
        return -1;
    // Stays negative when the length is unknown; 0 is a valid answer for an empty file.
    curl_off_t size = -1;
    curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    if (size < 0 && error)
        *error = u"the server did not give the file's size"_s;
    return size < 0 ? -1 : static_cast<qint64>(size);
}

bool ftpDownload(const FtpAccount& account, const QString& fileName, const ByteSink& sink,
                 const std::function<void(qint64)>& progress, QString* error, const std::atomic<bool>* abort)
{
    char errorText[CURL_ERROR_SIZE] = {};
    Download download{&sink, &progress, abort};
    Easy easy = openTransfer(account, fileName, errorText, &download, error);
    if (!easy)
        return false;
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &writeToSink);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &download);
    // On failure the sink may already have received part of the file, and nothing here takes it
    // back.
    return finish(curl_easy_perform(easy.get()), errorText, download, error);
}

} // namespace ovira
