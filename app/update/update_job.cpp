/*
 * Runs a self-update inside a waiting window that already exists. updateJobFor collects the
 * client, pool, paths and FTP settings into a job, and KryUpdate hands these to a worker thread
 * whose events write lines and progress into the window. The worker's outcome then chooses the
 * closing messages, with a countdown first after an FTP install. Each outcome ends in the caller's
 * finished callback, directly or through the box that closes last.
 */
#include "app/update/update_job.h"

#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>
#include <QTimer>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Number of countdown steps; each lasts countdownStepMs, so the default of 1000 ms makes about
// five seconds.
constexpr int kCountdownSeconds = 5;

QString closingText(int seconds)
{
    return u"Program closing in "_s + QString::number(seconds) + u" seconds..."_s;
}

// The language is not loaded yet at start-up, so these end messages are plain.
void endWithNewRelease(TfrmWait& window, const std::function<void()>& finished)
{
    window.addLine(u"Please open Ovira again..."_s);
    window.Label1->setText(u"Please open Ovira again"_s);
    ShowPlainMessage(u"Please open Ovira again"_s, finished, &window);
}

void endWithoutRelease(TfrmWait& window, const QString& webAddress, const std::function<void()>& finished)
{
    ShowPlainMessage(u"Problem getting new version, please check your internet connection and try again. "
                     u"Otherwise visit "_s +
                         webAddress + u" to get the latest version."_s,
                     finished, &window);
}

// Counts down in the memo's last line, one step per timer tick, so the window keeps painting meanwhile.
void closeAfterCountdown(TfrmWait& window, int stepMs, const std::function<void()>& then)
{
    // The first line shows 5 at once. Ticks one to four replace it with 4, 3, 2 and 1, and the
    // fifth brings left to 0, which ends the countdown and runs then.
    window.addLine(closingText(kCountdownSeconds));
    // The timer is a child of the window and the window is also the connection's context, so the
    // captured reference is not used after the window is destroyed.
    auto* timer = new QTimer(&window);
    timer->setInterval(stepMs);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, timer, then, left = kCountdownSeconds]() mutable {
        if (--left > 0) {
            window.replaceLastLine(closingText(left));
            return;
        }
        // Stopped first because deleteLater waits for the event loop, and a further tick before
        // that would run then again. Deleting the timer directly would destroy this lambda while
        // it is still running.
        timer->stop();
        timer->deleteLater();
        window.replaceLastLine(u"Program Restarting"_s);
        then();
    });
    timer->start();
}

// The FTP steps need room for their lines.
void growForFtp(TfrmWait& window)
{
    window.resize(window.width(), 480);
    window.move(window.x(), window.y() - 200);
    window.setLinesHeight(200);
}

} // namespace

UpdateJob updateJobFor(ProgramServices& services, const QString& programPath)
{
    // The client and pool are borrowed from services, which must therefore outlive the update.
    UpdateJob job;
    job.client = &services.NetHTTPClient1();
    job.pool = &services.pool();
    job.programPath = programPath.isEmpty() ? QCoreApplication::applicationFilePath() : programPath;
    job.webAddress = services.NetHTTPClient1().serviceRoot();
    // Closing the program aborts the shared client, and with it a running FTP step.
    job.fallback = ftpFallback({services.ReadSetting(QString::fromLatin1(kUpdateFtpHostKey)),
                                services.ReadSetting(QString::fromLatin1(kUpdateFtpUserKey)),
                                services.ReadSetting(QString::fromLatin1(kUpdateFtpPasswordKey))},
                               services.NetHTTPClient1().abortFlag());
    return job;
}

void KryUpdate(TfrmWait& window, const UpdateJob& job, std::function<void()> finished)
{
    window.resize(window.width(), 380);
    window.showLines();

    // Both job.client and job.pool are dereferenced in this function, so a job filled by hand must
    // set them; their defaults are null.
    auto thread =
        std::make_shared<TMyThreadSelfUpdate>(*job.client, UpdateFiles(job.programPath), job.fallback, job.webAddress);
    // Every step below runs only while the window, the thread's receiver, still exists.
    TfrmWait* w = &window;
    thread->events.memoLine = [w](const QString& line) { w->addLine(line); };
    thread->events.fallingBackToFtp = [w] { growForFtp(*w); };
    thread->events.httpProgress = [w](qint64 bytes) { idhttpwork(*w, bytes); };
    thread->events.ftpProgress = [w](qint64 bytes) { idFTP1Work(*w, bytes); };
    // The address and step time are copied because the job may be a temporary, as it is when the
    // version gate calls, and is gone before the outcome arrives.
    thread->onDone = [w, webAddress = job.webAddress, stepMs = job.countdownStepMs,
                      finished = std::move(finished)](UpdateOutcome outcome) {
        switch (outcome) {
        case UpdateOutcome::InstalledHttp:
            endWithNewRelease(*w, finished);
            break;
        case UpdateOutcome::InstalledFtp:
            closeAfterCountdown(*w, stepMs, [w, finished] { endWithNewRelease(*w, finished); });
            break;
        case UpdateOutcome::FtpRejected:
            // Two boxes in turn: the second opens from the closing of the first, and finished
            // waits for the second.
            ShowPlainMessage(
                u"Problem getting latest version. Please try again."_s,
                [w, webAddress, finished] { endWithoutRelease(*w, webAddress, finished); }, w);
            break;
        case UpdateOutcome::Failed:
            endWithoutRelease(*w, webAddress, finished);
            break;
        case UpdateOutcome::Cancelled:
            // A cancelled update shows no message, but the caller is still waiting for finished.
            finished();
            break;
        }
    };
    thread->Start(&window, *job.pool);
}

void idhttpwork(TfrmWait& window, qint64 bytes)
{
    window.Label1->setText(httpProgressText(bytes));
}

void idFTP1Work(TfrmWait& window, qint64 bytes)
{
    window.Label1->setText(ftpProgressText(bytes));
}

} // namespace ovira
