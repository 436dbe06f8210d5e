/*
 * Replaces the installed program's file with a newer release. It tries the HTTPS service up to
 * three times and then a configured FTP server once; either way the bytes stream into a temporary
 * file beside the program, are flushed to the disk, checked for length and ELF header, and renamed
 * over the program. An abort is looked for between the steps and ends the run as Cancelled. All
 * this runs on a worker thread, and the events it reports are queued to the main thread ahead of
 * the final outcome.
 */
#include "core/update/self_update.h"

#include "core/convert/numbers.h"
#include "core/util/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcUpdate, "ovira.update", QtInfoMsg)

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr int kHttpTries = 3;
constexpr char kReleaseFile[] = "hydrovaleviewer.exe";

// Every progress report crosses to the main thread; a few per second keep the window live without flooding it.
class ProgressThrottle {
public:
    explicit ProgressThrottle(const std::function<void(qint64)>& report) : m_report(report) {}

    void step(qint64 received)
    {
        // The first report passes because the timer has not started; later ones need 100 ms in
        // between. Counts of 1000 at 0 ms, 2000 at 40 ms and 3000 at 120 ms report 1000 and 3000.
        if (!m_report || (m_timer.isValid() && m_timer.elapsed() < 100))
            return;
        m_timer.restart();
        m_last = received;
        m_report(received);
    }
    void finish(qint64 received)
    {
        // Reports the end count if the throttle swallowed it; a failed write arrives as -1 and is
        // left out.
        if (m_report && received > 0 && received != m_last)
            m_report(received);
    }

private:
    // Only a reference is kept, so the function given must outlive the throttle.
    const std::function<void(qint64)>& m_report;
    QElapsedTimer m_timer;
    qint64 m_last = -1;
};

// Flushes a written file to the disk, so that a crash after the rename cannot leave an empty program.
bool syncToDisk(QFile& file)
{
    return file.flush() && ::fsync(file.handle()) == 0;
}

// Makes a rename in the folder last through a power cut.
void syncFolder(const QString& path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

// Streams a download into a file created afresh and flushed to the disk; fetch gets the sink. The byte count, or
// -1 when the file could not be written.
qint64 downloadInto(const QString& path, const std::function<bool(const ByteSink&)>& fetch, bool* fetched)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcUpdate) << "cannot write" << path << file.errorString();
        *fetched = false;
        return -1;
    }
    qint64 written = 0;
    bool writeFailed = false;
    *fetched = fetch([&](const char* data, qsizetype size) {
        // A short write is noted apart from a failed transfer; returning false refuses the rest of
        // the bytes.
        if (file.write(data, size) != size) {
            writeFailed = true;
            return false;
        }
        written += size;
        return true;
    });
    // Must come before close, since fsync needs the open handle.
    const bool synced = syncToDisk(file);
    file.close();
    // A write, sync or close error turns the count into -1, even if the fetch itself reported
    // success.
    return writeFailed || !synced || file.error() != QFileDevice::NoError ? -1 : written;
}

void say(const UpdateEvents& events, const QString& line)
{
    if (events.memoLine)
        events.memoLine(line);
}

bool tryHttp(const HttpClient& client, const UpdateFiles& files, const UpdateEvents& events)
{
    const QString address = releaseUrl(client);
    if (address.isEmpty()) {
        qCWarning(lcUpdate) << "the service root is not https; the release is not downloaded from it";
        return false;
    }
    ProgressThrottle throttle(events.httpProgress);
    HttpResult reply;
    bool fetched = false;
    const qint64 received = downloadInto(
        files.httpTemp,
        [&](const ByteSink& sink) {
            RequestOptions options;
            options.sink = sink;
            options.progress = [&](qint64 bytes, qint64) { throttle.step(bytes); };
            reply = client.get(address, options);
            return reply.isHttpOk();
        },
        &fetched);
    throttle.finish(received);

    // A reply without a length may have ended early without the transport noticing.
    const bool complete = fetched && received > 0 && received == reply.contentLength;
    // 5000 bytes received of 8000 announced fail here, and so does a complete reply that is not a
    // program, such as an error page sent with a success status.
    if (!complete || !isProgramForThisPlatform(files.httpTemp)) {
        qCWarning(lcUpdate) << "release download unusable: status" << reply.status << "bytes" << received << "of"
                            << reply.contentLength << reply.error;
        return false;
    }
    say(events, u"Updating viewer"_s);
    return installDownloadedProgram(files.httpTemp, files);
}

UpdateOutcome tryFallback(const HttpClient& client, const FallbackSource& fallback, const UpdateFiles& files,
                          const UpdateEvents& events)
{
    if (!fallback.isSet()) {
        qCInfo(lcUpdate) << "no FTP server configured; the fallback is skipped";
        return UpdateOutcome::Failed;
    }
    if (events.fallingBackToFtp)
        events.fallingBackToFtp();
    say(events, u"HTTP Didnt work, trying FTP Download"_s);
    QFile::remove(files.ftpTemp);

    QString error;
    // Asked before the download, as the finished file is measured against it.
    const qint64 size = fallback.size(&error);
    if (client.isAborted())
        return UpdateOutcome::Cancelled;
    if (size < 0) {
        qCWarning(lcUpdate) << "FTP size unknown:" << error;
        return UpdateOutcome::Failed;
    }
    say(events, u"File size: "_s + kilobytesText(size) + u"kb"_s);
    say(events, u"Getting latest version, please wait..."_s);

    ProgressThrottle throttle(events.ftpProgress);
    bool fetched = false;
    const qint64 received = downloadInto(
        files.ftpTemp,
        [&](const ByteSink& sink) {
            // Refusing more bytes ends the download once the program is closing.
            const ByteSink unlessClosing = [&](const char* data, qsizetype size) {
                return !client.isAborted() && sink(data, size);
            };
            return fallback.download(
                unlessClosing, [&](qint64 bytes) { throttle.step(bytes); }, &error);
        },
        &fetched);
    throttle.finish(received);
    // Checked before the fetch result, because closing makes the sink refuse bytes and the fetch
    // then looks like a failure.
    if (client.isAborted()) {
        QFile::remove(files.ftpTemp);
        return UpdateOutcome::Cancelled;
    }
    if (!fetched || received < 0) {
        qCWarning(lcUpdate) << "FTP download failed:" << error;
        QFile::remove(files.ftpTemp);
        return UpdateOutcome::Failed;
    }

    say(events, u"Installing latest version..."_s);
    // The tests run left to right, so installation is attempted only once size and header match.
    // FtpRejected thus means the bytes arrived but could not be used, while Failed means there was
    // no complete download to try.
    if (FileSizeByName(files.ftpTemp) != size || !isProgramForThisPlatform(files.ftpTemp) ||
        !installDownloadedProgram(files.ftpTemp, files)) {
        qCWarning(lcUpdate) << "FTP download unusable:" << received << "bytes of" << size;
        QFile::remove(files.ftpTemp);
        return UpdateOutcome::FtpRejected;
    }
    return UpdateOutcome::InstalledFtp;
}

} // namespace

UpdateFiles::UpdateFiles(const QString& programPath) : program(programPath)
{
    const QDir folder = QFileInfo(programPath).absoluteDir();
    // The files lie beside the program so that the final rename stays within one file system,
    // which rename() requires. The two temporary names differ only in letter case.
    httpTemp = folder.filePath(u"hydrovaleviewer.temp"_s);
    ftpTemp = folder.filePath(u"HydroValeViewer.temp"_s);
    old = folder.filePath(u"hydrovaleviewer.old"_s);
}

FallbackSource ftpFallback(const FtpAccount& account, std::shared_ptr<const std::atomic<bool>> abort)
{
    if (!account.isSet())
        return {};
    const QString file = QString::fromLatin1(kReleaseFile);
    // The functions hold copies of the account and a share of the abort flag, so the raw pointer
    // from abort.get() stays valid for as long as they exist.
    return {
        [account, file, abort](QString* error) { return ftpFileSize(account, file, error, abort.get()); },
        [account, file, abort](const ByteSink& sink, const std::function<void(qint64)>& progress, QString* error) {
            return ftpDownload(account, file, sink, progress, error, abort.get());
        },
    };
}

QString releaseUrl(const HttpClient& client)
{
    // The empty address makes tryHttp give up before a request is sent.
    if (!isSecureAddress(client.serviceRoot()))
        return {};
    return client.url(u"/hydrovale/"_s + QString::fromLatin1(kReleaseFile));
}

QString kilobytesText(qint64 bytes)
{
    return QString::number(static_cast<qint64>(roundHalfEven(static_cast<double>(bytes) / 1024.0)));
}

QString httpProgressText(qint64 bytes)
{
    return u"Downloaded: "_s + kilobytesText(bytes) + u"kb"_s;
}

QString ftpProgressText(qint64 bytes)
{
    return u"Downloaded with FTP: "_s + kilobytesText(bytes) + u"kb"_s;
}

bool isProgramForThisPlatform(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray ident = file.read(5);
    // The ELF class byte: 1 for 32-bit programs, 2 for 64-bit ones.
    const char wordSize = sizeof(void*) == 8 ? 2 : 1;
    // The size test comes first so that ident[4] is not read from a shorter file. The literal is
    // split because the E would otherwise be taken as one more digit of the hex escape.
    return ident.size() == 5 &&
           ident.startsWith("\x7f"
                            "ELF") &&
           ident[4] == wordSize;
}

bool installDownloadedProgram(const QString& download, const UpdateFiles& files)
{
    const QFileDevice::Permissions permissions = QFile::permissions(files.program);
    // Execution goes to the owner and to whoever may already read the program: rw-r----- becomes
    // rwxr-x---. It is set on the download before the rename, so that the file can be run from the
    // moment it takes the program's name.
    QFileDevice::Permissions executable = permissions | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (permissions & QFileDevice::ReadGroup)
        executable |= QFileDevice::ExeGroup;
    if (permissions & QFileDevice::ReadOther)
        executable |= QFileDevice::ExeOther;
    if (!QFile::setPermissions(download, executable)) {
        qCWarning(lcUpdate) << "the new release cannot be made executable";
        return false;
    }

    // A second name for the program keeps it as "old" while the program's own name never goes missing.
    const QByteArray program = QFile::encodeName(files.program);
    const QByteArray old = QFile::encodeName(files.old);
    // Both link() and QFile::copy refuse a name that exists, so the previous "old" has to go
    // first.
    QFile::remove(files.old);
    // The copy serves file systems without hard links. If both fail, the update still goes on,
    // without an "old" file.
    if (::link(program.constData(), old.constData()) != 0 && !QFile::copy(files.program, files.old))
        qCWarning(lcUpdate) << "cannot keep the replaced program as" << files.old;

    // rename() replaces the program's name in one step; QFile::rename would refuse an existing target.
    if (std::rename(QFile::encodeName(download).constData(), program.constData()) != 0) {
        qCWarning(lcUpdate) << "cannot put the new release in place; the program stays as it was";
        // The program was not replaced, so "old" would only be a second name or a copy of it.
        QFile::remove(files.old);
        return false;
    }
    syncFolder(files.program);
    return true;
}

UpdateOutcome downloadAndInstallRelease(const HttpClient& client, const UpdateFiles& files,
                                        const FallbackSource& fallback, const QString& webAddress,
                                        const UpdateEvents& events)
{
    for (int attempt = 0; attempt < kHttpTries; ++attempt) {
        if (client.isAborted())
            return UpdateOutcome::Cancelled;
        say(events, u"Downloading new version"_s);
        if (tryHttp(client, files, events))
            return UpdateOutcome::InstalledHttp;
        QFile::remove(files.httpTemp);
        // An abort during the attempt ends as Cancelled here, without the error lines or another
        // try.
        if (client.isAborted())
            return UpdateOutcome::Cancelled;
        say(events, u"Error with updating"_s);
        say(events, u"Visit "_s + webAddress + u" to update ,anually"_s);
    }
    return tryFallback(client, fallback, files, events);
}

void TMyThreadSelfUpdate::Execute()
{
    // Each event crosses to the main thread in the order it happened.
    const auto forward = [this](auto handler) {
        // The arguments are copied because the call returns before the main thread runs the step.
        // The handler is tested and called there, so an unset one is skipped; the object stays
        // valid because synchronize holds it until the step has run.
        return [this, handler](auto... args) {
            synchronize([this, handler, args...] {
                if (events.*handler)
                    (events.*handler)(args...);
            });
        };
    };
    UpdateEvents onWorker;
    onWorker.memoLine = forward(&UpdateEvents::memoLine);
    onWorker.fallingBackToFtp = forward(&UpdateEvents::fallingBackToFtp);
    onWorker.httpProgress = forward(&UpdateEvents::httpProgress);
    onWorker.ftpProgress = forward(&UpdateEvents::ftpProgress);
    // Written on the worker; Synchronized reads it on the main thread, in a step queued after this
    // returns.
    m_outcome = downloadAndInstallRelease(m_client, m_files, m_fallback, m_webAddress, onWorker);
}

void TMyThreadSelfUpdate::Synchronized()
{
    if (onDone)
        onDone(m_outcome);
}

} // namespace ovira
