#pragma once

#include <QString>

#include <atomic>
#include <functional>

namespace ovira {

// The service's FTP server, the fallback source of a new release. Its account is configuration, never built in.
struct FtpAccount {
    QString host; // "ftp.example.com", "host:2121", or an address starting with "ftp://" or "ftps://"
    QString user;
    QString password;

    bool isSet() const { return !host.trimmed().isEmpty(); }
};

// Receives the bytes of a download as they arrive; returning false aborts it.
using ByteSink = std::function<bool(const char* data, qsizetype size)>;

// Both calls block, so they belong on a worker. Every connection must switch to TLS before the password is
// sent (a server that refuses fails the call), and transfers are passive and binary. Once abort is set, a
// running call ends within about a second with the error "cancelled", and a new one does not start.

// The size the server gives for a file in its root; -1 when it cannot be asked.
qint64 ftpFileSize(const FtpAccount& account, const QString& fileName, QString* error = nullptr,
                   const std::atomic<bool>* abort = nullptr);

// Downloads a file of the server's root into sink; progress gets the bytes received so far.
bool ftpDownload(const FtpAccount& account, const QString& fileName, const ByteSink& sink,
                 const std::function<void(qint64 received)>& progress = {}, QString* error = nullptr,
                 const std::atomic<bool>* abort = nullptr);

} // namespace ovira
