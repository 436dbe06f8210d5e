#pragma once

#include "core/net/ftp_client.h"
#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace ovira {

// The files of a self-update, all in the running program's folder.
struct UpdateFiles {
    explicit UpdateFiles(const QString& programPath);

    QString program;  // the running program, which a new release replaces
    QString httpTemp; // "hydrovaleviewer.temp", the HTTPS download
    QString ftpTemp;  // "HydroValeViewer.temp", the FTP download
    QString old;      // "hydrovaleviewer.old", the program a new release replaced
};

// Where a new release comes from once the HTTPS tries failed: the service's FTP server in the program.
// Both calls block and run on the update's worker.
struct FallbackSource {
    std::function<qint64(QString* error)> size; // -1 when unknown
    std::function<bool(const ByteSink& sink, const std::function<void(qint64 received)>& progress, QString* error)>
        download;

    bool isSet() const { return size && download; }
};

// The release file on the FTP server of the account; unset when the account names no host. Setting abort (the
// HTTP client's abortFlag) ends a running FTP step.
FallbackSource ftpFallback(const FtpAccount& account, std::shared_ptr<const std::atomic<bool>> abort = {});

// The release under the service root: https, or plain http only to this machine (the stand-in). Empty for any
// other root: a program must never arrive over a connection anyone on the way could alter.
QString releaseUrl(const HttpClient& client);

// Bytes as whole kilobytes, halves to the even neighbour: 1536 bytes give "2", 2560 give "2".
QString kilobytesText(qint64 bytes);
// "Downloaded: 12kb" and "Downloaded with FTP: 12kb".
QString httpProgressText(qint64 bytes);
QString ftpProgressText(qint64 bytes);

// True for an ELF program of this build's word size; anything else must never replace the program.
bool isProgramForThisPlatform(const QString& path);

// Puts a checked download (a file in the program's folder, already on disk) in the program's place: it gets the
// program's mode with the execute bits, the replaced program stays as "hydrovaleviewer.old" (a second name of
// the same file), and one rename puts the release under the program's name, so there is no moment without a
// program. False when the program
// was not replaced; then no "hydrovaleviewer.old" is left either.
bool installDownloadedProgram(const QString& download, const UpdateFiles& files);

enum class UpdateOutcome {
    InstalledHttp, // the new release is in place
    InstalledFtp,  // the same, from the FTP server (the program closes after a countdown)
    FtpRejected,   // the FTP file arrived, but short or not a program: nothing was replaced
    Failed,        // no download worked: nothing was replaced
    Cancelled,     // the program is closing (the client was aborted): nothing was replaced, nothing more tried
};

// Progress of a running update, on the thread that runs it.
struct UpdateEvents {
    std::function<void(const QString& line)> memoLine;
    std::function<void()> fallingBackToFtp; // before the first FTP step
    std::function<void(qint64 bytes)> httpProgress;
    std::function<void(qint64 bytes)> ftpProgress;
};

// Downloads the newest release (up to 3 HTTPS tries, then the fallback) and installs it once it is complete (as
// long as its announced length) and a program for this platform; a download that is not leaves the installed
// program untouched and is removed. Once the client is aborted nothing more is tried, the fallback included.
// webAddress is where users can download the program themselves. Blocks: it runs on a worker.
UpdateOutcome downloadAndInstallRelease(const HttpClient& client, const UpdateFiles& files,
                                        const FallbackSource& fallback, const QString& webAddress,
                                        const UpdateEvents& events);

// The self-update off the main thread: the events and onDone run on the main thread.
class TMyThreadSelfUpdate : public MyThread {
public:
    TMyThreadSelfUpdate(const HttpClient& client, UpdateFiles files, FallbackSource fallback, QString webAddress)
        : m_client(client), m_files(std::move(files)), m_fallback(std::move(fallback)),
          m_webAddress(std::move(webAddress))
    {}

    UpdateEvents events;
    std::function<void(UpdateOutcome)> onDone;

protected:
    void Execute() override;
    void Synchronized() override;

private:
    const HttpClient& m_client;
    UpdateFiles m_files;
    FallbackSource m_fallback;
    QString m_webAddress;
    UpdateOutcome m_outcome = UpdateOutcome::Failed;
};

} // namespace ovira
