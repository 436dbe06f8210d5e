#include "ui/program_services.h"
#include "app/update/update_job.h"
#include "app/update/version_gate.h"
#include "ui/wait/tfrm_wait.h"
#include "standin/standin.h"
#include "standin/update_scripts.h"
#include "tests/support/event_loop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::Reply;

namespace {

// These must be the paths the program asks for. Faults and answers are set by path, and the
// journal is searched by it.
const QString kVersionPath = u"/viewerversion.php"_s;
const QString kReleasePath = u"/hydrovale/hydrovaleviewer.exe"_s;
// Finding these bytes in the program file afterwards means that it was not replaced.
const QByteArray kInstalled = "the installed program";

// A missing file and an empty one both give an empty array, so tests that care whether a file
// exists ask QFile::exists as well.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the first visible top-level window of the type that also meets the condition, or null.
// An empty condition accepts each of them, and hidden windows are passed over.
template <typename Window> Window* findWindow(const std::function<bool(Window*)>& wanted = {})
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible() && (!wanted || wanted(window)))
            return window;
    return nullptr;
}

// Waits for a message box with that text and closes it with OK; false when none came.
bool closeMessage(const QString& text)
{
    // Set inside the wait's condition, so it points to the box found in the last pass of the event
    // loop. Matching by text keeps the test from closing a different message.
    QMessageBox* box = nullptr;
    const auto withText = [&text](QMessageBox* b) { return b->text() == text; };
    if (!test::processEventsUntil([&] { return (box = findWindow<QMessageBox>(withText)) != nullptr; }))
        return false;
    box->accept();
    return true;
}

QStringList memoLines(TfrmWait* wait)
{
    // Empty lines are kept, so an empty memo gives a list with one empty string and not an empty
    // list.
    return wait->lines()->toPlainText().split(u'\n');
}

// The stand-in service, program services on a data folder of their own, and a fake installed program.
class VersionGateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        // The service has to be running before this, as its root address is passed on to the
        // program's services.
        services = std::make_unique<ProgramServices>(folder.path(), service.rootUrl(), nullptr, pool);
        ASSERT_TRUE(services->openDatabases());
        // The space and the ampersand would break a query that is not encoded; the first test
        // checks that the name arrives whole.
        services->signIn().sCurrentUser = u"Jan & Piet"_s;
        // The file object is local, so it is closed and its content written out when SetUp
        // returns, before a gate can touch it.
        QFile program(programPath);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(kInstalled);
    }

    // Also runs after the test that has shut the services down itself, so shutdown has to bear a
    // second call.
    void TearDown() override { services->shutdown(); }

    void startGate()
    {
        // Returns before the answer is known. The first callback receives whether start-up may go
        // on, the second asks for the program to end, and the path at the end makes the update
        // replace the fake program.
        CheckLatestVersion(
            *services, &owner, [this](bool ok) { result = ok; }, [this] { ++quits; }, programPath);
    }
    bool gateDone()
    {
        return test::processEventsUntil([this] { return result.has_value(); });
    }
    void answerVersion(const QByteArray& body)
    {
        // The body is captured by value because the service calls this later, when the parameter
        // is gone.
        service.answer(kVersionPath, [body](const auto&) { return Reply{200, body}; });
    }

    // Stays above the two paths, which are initialised from it in the order of declaration.
    QTemporaryDir folder;
    QString programPath = QDir(folder.path()).filePath(u"ovira"_s);
    QString oldPath = QDir(folder.path()).filePath(u"hydrovaleviewer.old"_s);
    standin::StandIn service;
    RequestPool pool;
    std::unique_ptr<ProgramServices> services;
    QWidget owner;
    // Empty until the gate has answered, which tells "no answer yet" apart from a plain false.
    std::optional<bool> result;
    int quits = 0;
};

TEST_F(VersionGateTest, TheSameAnOlderOrNoVersionLetsStartUpGoOn)
{
    struct Case {
        const char* name;
        QByteArray body;
        Fault fault;
    };
    // The program's own version is 20250403. As text "2025041" sorts above it, because the seventh
    // character is 1 against 0, but as a number it is smaller, so the comparison has to be by
    // number.
    const Case cases[] = {
        {"own version with a line break", "20250403\n", {}},        {"older", "20250402", {}},
        {"shorter number that sorts above as text", "2025041", {}}, {"empty body", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        result.reset();
        services->signIn().bVersionOK = false;
        // Cleared in each round, which is why the check after the loop finds one version request
        // and not four.
        service.clearJournal();
        answerVersion(c.body);
        service.setFault(kVersionPath, c.fault);

        startGate();
        ASSERT_TRUE(gateDone());
        EXPECT_TRUE(*result);
        EXPECT_TRUE(services->signIn().bVersionOK);
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(service.journalFor(kReleasePath).isEmpty());
        EXPECT_EQ(contents(programPath), kInstalled);
        // The waiting window goes with the gate.
        EXPECT_TRUE(test::processEventsUntil([] { return findWindow<TfrmWait>() == nullptr; }));
    }
    // The version request names the signed-in user.
    const auto received = service.journalFor(kVersionPath);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].value(u"user"_s), u"Jan & Piet"_s);
}

TEST_F(VersionGateTest, ANewerVersionInstallsTheReleaseAndEndsTheProgram)
{
    answerVersion("20250404\n");
    startGate();

    // While the last message is open, the window shows every step.
    TfrmWait* wait = nullptr;
    // The message box comes last, so once both windows are there the memo holds its full list of
    // lines.
    ASSERT_TRUE(test::processEventsUntil([&] {
        wait = findWindow<TfrmWait>();
        return wait && findWindow<QMessageBox>();
    }));
    EXPECT_EQ(wait->height(), 380);
    EXPECT_TRUE(wait->linesShown());
    EXPECT_EQ(wait->Label1->text(), u"Please open Ovira again"_s);
    EXPECT_EQ(memoLines(wait), (QStringList{
                                   u"Latest version is: 20250404"_s,
                                   u"Your version is: 20250403"_s,
                                   u"Attempting automatic update"_s,
                                   u"You can also download Ovira at: "_s + service.rootUrl(),
                                   u"Downloading new version"_s,
                                   u"Updating viewer"_s,
                                   u"Please open Ovira again..."_s,
                               }));
    // The gate waits for the message to be closed before it answers.
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(closeMessage(u"Please open Ovira again"_s));

    ASSERT_TRUE(gateDone());
    EXPECT_FALSE(*result);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(services->signIn().bVersionOK);
    // The new program stands at the installed path, and the one it replaced is kept beside it
    // under the .old name.
    EXPECT_EQ(contents(programPath), standin::sampleReleaseProgram());
    EXPECT_EQ(contents(oldPath), kInstalled);
}

TEST_F(VersionGateTest, FiveFailedTriesEndStartUpWithAMessage)
{
    // No connection: a failed try, whether refused or dropped.
    for (const Fault::Kind kind : {Fault::Refuse, Fault::Truncated}) {
        SCOPED_TRACE(int(kind));
        result.reset();
        service.clearJournal();
        service.setFault(kVersionPath, {kind, -1, 0});
        startGate();
        TfrmWait* wait = nullptr;
        ASSERT_TRUE(
            test::processEventsUntil([&] { return (wait = findWindow<TfrmWait>()) && findWindow<QMessageBox>(); }));
        QStringList expected;
        // One line for each try, and the label repeats the latest, so it ends on attempt 5 of 5.
        for (int attempt = 1; attempt <= 5; ++attempt)
            expected << u"Problem with connection. Retrying... attempt %1 of 5"_s.arg(attempt);
        EXPECT_EQ(memoLines(wait), expected);
        EXPECT_EQ(wait->Label1->text(), expected.last());

        ASSERT_TRUE(closeMessage(
            u"Could not reach Hydrovale server. Ensure you are connected to the internet and try again."_s));
        ASSERT_TRUE(gateDone());
        EXPECT_FALSE(*result);
        // Unlike a failed download of the release, this ends with the answer false alone and
        // without the quit callback.
        EXPECT_EQ(quits, 0);
        EXPECT_EQ(service.journalFor(kVersionPath).size(), 5);
        // The gate leaves this window open. If it stayed, findWindow could return it in the second
        // round in place of the new one.
        delete wait; // the program would end here
    }
}

// The service answered, with an error: asked once, said as the service's problem, and never an update.
TEST_F(VersionGateTest, AnErrorPageSaysTheServiceFailedAndStartUpGoesOnWithoutAnUpdate)
{
    // The second case carries no fault: the service answers with status 200, and only the body
    // shows that it is an error page. Its first character, "<", sorts above the digit 2.
    const struct {
        const char* name;
        Fault fault;
    } cases[] = {{"500", {Fault::Http500, -1, 0}}, {"error page with 200", {}}};
    // Sorts above the own version as text.
    answerVersion("<html><head><title>500 Internal Server Error</title></head></html>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        result.reset();
        service.clearJournal();
        service.setFault(kVersionPath, c.fault);
        startGate();
        TfrmWait* wait = nullptr;
        ASSERT_TRUE(
            test::processEventsUntil([&] { return (wait = findWindow<TfrmWait>()) && findWindow<QMessageBox>(); }));
        EXPECT_FALSE(wait->lines()->toPlainText().contains(u"Retrying"_s));
        ASSERT_TRUE(closeMessage(u"The service had a problem, please try again later"_s));
        ASSERT_TRUE(gateDone());
        EXPECT_TRUE(*result);
        EXPECT_EQ(quits, 0);
        // One request, against five when there is no connection: an answer that came, even a bad
        // one, is not asked for again.
        EXPECT_EQ(service.journalFor(kVersionPath).size(), 1);
        EXPECT_TRUE(service.journalFor(kReleasePath).isEmpty());
        EXPECT_EQ(contents(programPath), kInstalled);
    }
}

TEST_F(VersionGateTest, AReleaseThatDoesNotArriveWholeLeavesTheProgramAndEnds)
{
    answerVersion("20250404");
    service.setFault(kReleasePath, {Fault::Refuse, -1, 0});
    startGate();
    ASSERT_TRUE(closeMessage(u"Problem getting new version, please check your internet connection and try again. "
                             u"Otherwise visit "_s +
                             service.rootUrl() + u" to get the latest version."_s));
    ASSERT_TRUE(gateDone());
    EXPECT_FALSE(*result);
    EXPECT_EQ(quits, 1);
    // The release is tried three times before the message. The program then ends although the old
    // file is untouched and no .old copy was left.
    EXPECT_EQ(service.journalFor(kReleasePath).size(), 3);
    EXPECT_EQ(contents(programPath), kInstalled);
    EXPECT_FALSE(QFile::exists(oldPath));
}

// The FTP fallback's end: a short file gives two messages, a whole one a countdown that never blocks.
TEST_F(VersionGateTest, TheFtpFallbackRejectsAShortFileAndCountsDownAfterAWholeOne)
{
    // With the ordinary download refused, the update has to turn to the fallback source.
    service.setFault(kReleasePath, {Fault::Refuse, -1, 0});
    const QByteArray release = standin::sampleReleaseProgram();
    const auto ftpServing = [&release](QByteArray data) {
        // The first function tells the size and the second hands the bytes to the sink. The size
        // is that of the whole release even when fewer bytes follow, which is how the short file
        // is noticed.
        return FallbackSource{[size = release.size()](QString*) { return qint64(size); },
                              [data](const ByteSink& sink, const std::function<void(qint64)>&, QString*) {
                                  return sink(data.constData(), data.size());
                              }};
    };

    // The short file goes first, while the program file still has its installed content; the whole
    // one then replaces it.
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole" : "one byte short");
        TfrmWait window;
        window.show();
        UpdateJob job = updateJobFor(*services, programPath);
        job.fallback = ftpServing(whole ? release : release.chopped(1));
        // Shortens the countdown's steps so that the test does not wait for its normal length.
        job.countdownStepMs = 20;
        bool finished = false;
        KryUpdate(window, job, [&finished] { finished = true; });

        if (!whole) {
            // The two messages come one after the other, so they are closed in this order; the
            // second opens once the first is gone.
            ASSERT_TRUE(closeMessage(u"Problem getting latest version. Please try again."_s));
            ASSERT_TRUE(closeMessage(u"Problem getting new version, please check your internet connection and try "
                                     u"again. Otherwise visit "_s +
                                     service.rootUrl() + u" to get the latest version."_s));
            ASSERT_TRUE(test::processEventsUntil([&] { return finished; }));
            EXPECT_EQ(contents(programPath), kInstalled);
            continue;
        }
        ASSERT_TRUE(test::processEventsUntil([] { return findWindow<QMessageBox>() != nullptr; }));
        EXPECT_EQ(window.height(), 480);
        EXPECT_EQ(window.lines()->height(), 200);
        EXPECT_EQ(
            memoLines(&window).mid(memoLines(&window).size() - 3),
            (QStringList{u"Installing latest version..."_s, u"Program Restarting"_s, u"Please open Ovira again..."_s}));
        // The countdown's own lines must be gone from the memo by the time the last message opens.
        EXPECT_FALSE(window.lines()->toPlainText().contains(u"Program closing in"_s));
        ASSERT_TRUE(closeMessage(u"Please open Ovira again"_s));
        ASSERT_TRUE(test::processEventsUntil([&] { return finished; }));
        EXPECT_EQ(contents(programPath), release);
    }
}

// Closing the program while the release downloads ends the update: no FTP step and no end message follow.
TEST_F(VersionGateTest, ClosingTheProgramDuringTheUpdateEndsItWithoutTheFtpFallback)
{
    // The request reaches the service but the download does not finish, which leaves time to close
    // the program in the middle of it.
    service.setFault(kReleasePath, {Fault::Stall, -1, 0});
    // Atomic because the fallback's functions may be called from a thread of the request pool.
    std::atomic<bool> fallbackAsked{false};
    TfrmWait window;
    window.show();
    UpdateJob job = updateJobFor(*services, programPath);
    job.fallback = {[&fallbackAsked](QString*) {
                        fallbackAsked = true;
                        return qint64(-1);
                    },
                    [&fallbackAsked](const ByteSink&, const std::function<void(qint64)>&, QString*) {
                        fallbackAsked = true;
                        return false;
                    }};
    bool finished = false;
    KryUpdate(window, job, [&finished] { finished = true; });
    // Makes sure that the download has really begun; a shutdown before it would test nothing.
    ASSERT_TRUE(service.waitForRequests(kReleasePath, 1, 10000));

    services->shutdown();
    // First the workers must have ended, then the event loop runs once for whatever they had
    // queued. Only then do the checks below show that nothing follows.
    EXPECT_TRUE(pool.waitForDone(30000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(fallbackAsked);
    // The updater's callback must not come after a shutdown, as what it would report to is on its
    // way out.
    EXPECT_FALSE(finished);
    EXPECT_EQ(findWindow<QMessageBox>(), nullptr);
    EXPECT_EQ(service.journalFor(kReleasePath).size(), 1);
    EXPECT_EQ(contents(programPath), kInstalled);
    EXPECT_FALSE(QFile::exists(oldPath));
}

} // namespace
