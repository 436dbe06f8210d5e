/*
 * Decides at start-up whether the program may go on with its present version. CheckLatestVersion
 * makes a VersionGate, which takes the picture self-test's answer, asks a worker for the latest
 * version and turns the verdict into a message, an update or a plain go-ahead. Those paths meet in
 * finish, which records the result, calls done and lets the gate free itself. The self-test may
 * already be running on another thread; its future is shared by the functions that start it, wait
 * for it and take its answer.
 */
#include "app/update/version_gate.h"

#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "app/update/update_job.h"
#include "ui/wait/tfrm_wait.h"
#include "core/net/requests.h"
#include "core/update/version_check.h"
#include "core/version.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>

#include <future>

Q_LOGGING_CATEGORY(lcVersionGate, "ovira.versiongate")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kUnreachable =
    u"Could not reach Hydrovale server. Ensure you are connected to the internet and try again."_s;

// The self-test startPictureSelfTest set going, until a gate takes its answer.
std::future<bool>& startedPictureSelfTest()
{
    // Invalid until a self-test is started, and invalid again after get() has taken the answer. A
    // second gate therefore finds nothing here and runs the test itself.
    static std::future<bool> started;
    return started;
}

// One run of the gate; it frees itself when done has been called.
class VersionGate : public QObject {
public:
    VersionGate(ProgramServices& services, QWidget* owner, std::function<void(bool)> done,
                std::function<void()> quitProgram, QString programPath)
        : QObject(owner), m_services(services), m_owner(owner), m_done(std::move(done)),
          m_quitProgram(std::move(quitProgram)), m_programPath(std::move(programPath))
    {}

    void start();

private:
    void askForLatestVersion();
    void showFailedTry(int failures);
    void decide(const VersionCheck& check);
    void startUpdate(const QString& latest);
    // The message, and once it is closed finish(versionOK).
    void tellThenFinish(const QString& text, bool versionOK);
    void finish(bool versionOK, bool updateRan);

    ProgramServices& m_services;
    QPointer<QWidget> m_owner;
    // Null until askForLatestVersion makes it, so it is still null when the self-test fails.
    QPointer<TfrmWait> m_wait;
    std::function<void(bool)> m_done;
    std::function<void()> m_quitProgram;
    QString m_programPath;
    // Keeps done and quitProgram to one call even if finish is reached again.
    bool m_finished = false;
};

void VersionGate::start()
{
    std::future<bool>& started = startedPictureSelfTest();
    // get() blocks the main thread until a test still in progress ends. Without a started test,
    // the same check runs here directly.
    if (!(started.valid() ? started.get() : pictureSelfTest())) {
        auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(),
                                    u"Ovira™ recommends using Windows 10 or newer. Previous versions of Windows may "
                                    u"not function as expected and are no longer supported by Microsoft."_s,
                                    QMessageBox::Ok, m_owner);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        connect(box, &QMessageBox::finished, this, [this] { finish(false, false); });
        // open() returns at once, unlike exec(), so the rest of start-up hangs on the finished
        // signal connected above.
        box->open();
        return;
    }
    // An exception while making the window or starting the worker must still lead to done, or
    // start-up would wait for an answer that does not come.
    try {
        askForLatestVersion();
    } catch (const std::exception& e) {
        qCWarning(lcVersionGate) << "version check failed:" << e.what();
        tellThenFinish(kUnreachable, false);
    }
}

void VersionGate::askForLatestVersion()
{
    m_wait = new TfrmWait(m_owner);
    m_wait->setStatus(translated(u"Current Version: "_s) + u"Windows "_s + QString::fromLatin1(kProgramVersion) +
                      u"\n"_s + translated(u"Find latest version..."_s));
    m_wait->show();

    auto thread =
        std::make_shared<TMyThreadVersionCheck>(m_services.NetHTTPClient1(), m_services.signIn().sCurrentUser);
    // The worker's callbacks can outlive the gate, which goes with its owner or by its own
    // deleteLater. The guarded pointer turns a late callback into nothing.
    const QPointer<VersionGate> gate(this);
    thread->onFailedTry = [gate](int failures) {
        if (gate)
            gate->showFailedTry(failures);
    };
    thread->onDone = [gate](const VersionCheck& check) {
        if (gate)
            gate->decide(check);
    };
    thread->Start(m_wait, m_services.pool());
}

void VersionGate::showFailedTry(int failures)
{
    const QString text = translated(u"Problem with connection. Retrying... attempt "_s) + QString::number(failures) +
                         u" of "_s + QString::number(kVersionTries);
    m_wait->Label1->setText(text);
    m_wait->addLine(text);
}

void VersionGate::decide(const VersionCheck& check)
{
    // This runs from a worker's callback, outside the try in start(), so it needs its own to turn
    // an exception into a message and a finish.
    try {
        switch (check.verdict) {
        case VersionVerdict::Unreachable:
            tellThenFinish(kUnreachable, false);
            return;
        case VersionVerdict::Failed:
            // The service answered, so start-up goes on as after any answer, but the user learns it failed.
            tellThenFinish(QString::fromLatin1(kServiceProblem), true);
            return;
        case VersionVerdict::GoOn:
            finish(true, false);
            return;
        case VersionVerdict::Update:
            startUpdate(check.latest);
            return;
        }
    } catch (const std::exception& e) {
        qCWarning(lcVersionGate) << "version decision failed:" << e.what();
        tellThenFinish(kUnreachable, false);
    }
}

void VersionGate::startUpdate(const QString& latest)
{
    const QString own = QString::fromLatin1(kProgramVersion);
    m_wait->Label1->setText(u"Latest version is: "_s + latest + u"\n"_s + u"Your Version: "_s + own);
    m_wait->addLine(u"Latest version is: "_s + latest);
    m_wait->addLine(u"Your version is: "_s + own);
    m_wait->addLine(u"Attempting automatic update"_s);
    m_wait->addLine(u"You can also download Ovira at: "_s + m_services.NetHTTPClient1().serviceRoot());

    const QPointer<VersionGate> gate(this);
    // Passes versionOK as false whatever came of the update: the running program is either
    // replaced or out of date, so start-up must not continue.
    KryUpdate(*m_wait, updateJobFor(m_services, m_programPath), [gate] {
        if (gate)
            gate->finish(false, true);
    });
}

void VersionGate::tellThenFinish(const QString& text, bool versionOK)
{
    // The box stays open for as long as the user likes, and the gate may be gone by the time it
    // closes.
    const QPointer<VersionGate> gate(this);
    ShowMessageTranslated(
        text,
        [gate, versionOK] {
            if (gate)
                gate->finish(versionOK, false);
        },
        m_wait ? static_cast<QWidget*>(m_wait) : m_owner.data());
}

void VersionGate::finish(bool versionOK, bool updateRan)
{
    if (m_finished)
        return;
    m_finished = true;
    // Set before done is called, so whatever done starts already sees the result.
    m_services.signIn().bVersionOK = versionOK;
    // Later: the window may be the parent of the message box whose closing called this.
    // Hidden at once, so that it never stands beside the language load's window that `done` may show.
    if (m_wait) {
        m_wait->hide();
        m_wait->deleteLater();
    }
    // The callbacks move into locals because done may close the owner and destroy this gate with
    // it. From the call of done onwards no member is touched.
    const auto done = std::move(m_done);
    const auto quitProgram = std::move(m_quitProgram);
    // Deferred because callers further up the stack are still inside this object's methods.
    deleteLater();
    if (done)
        done(versionOK);
    // Comes after done(false), and only for an update that ran; in the other cases done alone
    // tells the caller how to go on.
    if (updateRan && quitProgram)
        quitProgram();
}

} // namespace

void CheckLatestVersion(ProgramServices& services, QWidget* owner, std::function<void(bool bVersionOK)> done,
                        std::function<void()> quitProgram, const QString& programPath)
{
    (new VersionGate(services, owner, std::move(done), std::move(quitProgram), programPath))->start();
}

bool pictureSelfTest()
{
    QImage picture(1, 1, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QBuffer stream;
    if (!stream.open(QIODevice::ReadWrite) || !picture.save(&stream, "PNG"))
        return false;
    QImage loaded;
    // data() returns the whole buffer whatever the stream's position, so no rewind is needed after
    // the save.
    return loaded.loadFromData(stream.data(), "PNG") && loaded.size() == QSize(1, 1);
}

void startPictureSelfTest()
{
    // Assigning over a future from an earlier std::async waits for that run to end first, so a
    // second call can block.
    startedPictureSelfTest() = std::async(std::launch::async, pictureSelfTest);
}

void waitForPictureSelfTest()
{
    // wait() leaves the answer in the future, so a gate that starts later can still take it.
    if (std::future<bool>& started = startedPictureSelfTest(); started.valid())
        started.wait();
}

} // namespace ovira
