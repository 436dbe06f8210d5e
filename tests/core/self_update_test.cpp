#include "core/update/self_update.h"
#include "core/util/files.h"
#include "standin/standin.h"
#include "standin/update_scripts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::Reply;

namespace {

const QString kReleasePath = u"/hydrovale/hydrovaleviewer.exe"_s;
// Tests tell by these bytes which program is in place, so they must differ from the sample
// release.
const QByteArray kInstalled = "the installed program";

// A missing file reads as empty, the same as an empty one, so absence is checked separately with
// QFile::exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs it. A failed open ends only this helper, and the calling
// test goes on. The data is flushed when the QFile closes at the end of the scope.
void write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// A folder with a fake installed program, and the stand-in serving the release.
class SelfUpdateTest : public ::testing::Test {
protected:
    // The service is started before its root URL is taken for the client. A fatal failure here
    // makes GoogleTest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(service.start());
        client = std::make_unique<HttpClient>(service.rootUrl());
        write(files.program, kInstalled);
        events.memoLine = [this](const QString& line) { memo << line; };
        // Each report overwrites the one before, so comparing the field with the full release size
        // expects running totals, not the size of the latest piece.
        events.httpProgress = [this](qint64 bytes) { httpBytes = bytes; };
        events.ftpProgress = [this](qint64 bytes) { ftpBytes = bytes; };
        // The marker goes into the same list as the memo lines, which lets a test check where in
        // their order the fallback began.
        events.fallingBackToFtp = [this] { memo << u"[ftp]"_s; };
    }

    UpdateOutcome run(const FallbackSource& fallback = {})
    {
        return downloadAndInstallRelease(*client, files, fallback, u"https://web.example/"_s, events);
    }

    // Also demands that no replaced program lies in files.old, so it holds only as long as nothing
    // has been installed in the same test.
    void expectUntouched()
    {
        EXPECT_EQ(contents(files.program), kInstalled);
        EXPECT_FALSE(QFile::exists(files.old));
        EXPECT_FALSE(QFile::exists(files.httpTemp));
        EXPECT_FALSE(QFile::exists(files.ftpTemp));
    }

    // A fallback serving `data` while claiming `size`; -1 makes asking the size fail, an empty body the download.
    static FallbackSource fakeFtp(QByteArray data, qint64 size)
    {
        return {[size](QString*) { return size; },
                [data](const ByteSink& sink, const std::function<void(qint64)>& progress, QString*) {
                    // Empty data fails before the sink is called, and a sink that refuses the
                    // bytes fails the download too; in both cases no progress is reported.
                    if (data.isEmpty() || !sink(data.constData(), data.size()))
                        return false;
                    progress(data.size());
                    return true;
                }};
    }

    QTemporaryDir folder;
    // Initialised from folder, so it must stay declared after it: members are built in the order
    // of their declaration.
    UpdateFiles files{QDir(folder.path()).filePath(u"ovira"_s)};
    standin::StandIn service;
    std::unique_ptr<HttpClient> client;
    UpdateEvents events;
    QStringList memo;
    qint64 httpBytes = 0;
    qint64 ftpBytes = 0;
};

TEST_F(SelfUpdateTest, ACompleteReleaseReplacesTheProgramAndKeepsTheReplacedOne)
{
    // With files.old already taken, the update has to overwrite it; the check below finds the
    // program just replaced there, not this older one.
    write(files.old, "an older program of a previous update");
    // Owner and group may read, others may not, and nobody may execute. The installed release is
    // expected to be executable for exactly the two that could read.
    QFile::setPermissions(files.program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);

    EXPECT_EQ(run(), UpdateOutcome::InstalledHttp);
    const QByteArray release = standin::sampleReleaseProgram();
    EXPECT_EQ(contents(files.program), release);
    EXPECT_EQ(contents(files.old), kInstalled);
    EXPECT_FALSE(QFile::exists(files.httpTemp));
    const auto permissions = QFile::permissions(files.program);
    EXPECT_TRUE(permissions & QFileDevice::ExeOwner);
    EXPECT_TRUE(permissions & QFileDevice::ExeGroup);
    EXPECT_FALSE(permissions & QFileDevice::ExeOther);
    EXPECT_EQ(memo, (QStringList{u"Downloading new version"_s, u"Updating viewer"_s}));
    EXPECT_EQ(httpBytes, release.size());

    // The address has no query and stays on the service root's scheme.
    const auto received = service.journalFor(kReleasePath);
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(received[0].query.isEmpty());
    EXPECT_EQ(releaseUrl(HttpClient(u"https://app.example/"_s)),
              u"https://app.example/hydrovale/hydrovaleviewer.exe"_s);
}

TEST_F(SelfUpdateTest, AFailedTryIsFollowedByTheNext)
{
    // The fault lasts for two requests and the third is served, which gives three journal entries
    // and two error lines. Elsewhere -1 makes it last for every try.
    service.setFault(kReleasePath, {Fault::Refuse, 2, 0});
    EXPECT_EQ(run(), UpdateOutcome::InstalledHttp);
    EXPECT_EQ(service.journalFor(kReleasePath).size(), 3);
    EXPECT_EQ(memo.count(u"Error with updating"_s), 2);
    EXPECT_EQ(memo.count(u"Visit https://web.example/ to update ,anually"_s), 2);
    EXPECT_EQ(contents(files.program), standin::sampleReleaseProgram());
}

TEST_F(SelfUpdateTest, ADownloadThatIsNotACompleteProgramForThisPlatformNeverReplacesIt)
{
    QByteArray otherWordSize = standin::sampleReleaseProgram();
    // Byte 4 of an ELF header holds the word size, 1 for 32 bits and 2 for 64. A 64-bit build has
    // 8-byte pointers, so the byte becomes 1 and the rest of the program stays valid.
    otherWordSize[4] = char(sizeof(void*) == 8 ? 1 : 2);
    struct Case {
        const char* name;
        Fault fault;
        QByteArray body; // served instead of the release when not empty
    };
    // Rows differ either in the fault or in the body, so each fails for one reason. The Windows
    // header is given its length of 4 because a plain C string would end at its zero byte.
    const Case cases[] = {
        {"connection drops in the reply", {Fault::Refuse, -1, 0}, {}},
        {"error page", {Fault::Http500, -1, 0}, {}},
        {"garbage", {Fault::Garbage, -1, 0}, {}},
        {"empty body", {Fault::Empty, -1, 0}, {}},
        {"program of the other word size", {}, otherWordSize},
        {"a Windows program", {}, QByteArray("MZ\x90\x00", 4) + QByteArray(5000, 'x')},
        {"no length", {Fault::Unsized}, {}},
        {"a 32-byte program without a length", {Fault::Unsized}, standin::sampleReleaseProgram().left(32)},
        {"cut short after its length", {Fault::Truncated}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal and memo are emptied for each row, since the counts below are per run.
        service.clearJournal();
        memo.clear();
        service.setFault(kReleasePath, c.fault);
        // Rows without a body serve the full release, so that only their fault can make them fail.
        // The handler holds its own copy of the bytes.
        service.answer(kReleasePath, [body = c.body.isEmpty() ? standin::sampleReleaseProgram() : c.body](const auto&) {
            return Reply{200, body, "application/octet-stream"};
        });

        EXPECT_EQ(run(), UpdateOutcome::Failed);
        expectUntouched();
        // A download that arrives but is rejected uses up a try just like a dropped connection:
        // three requests, three error lines.
        EXPECT_EQ(service.journalFor(kReleasePath).size(), 3);
        EXPECT_EQ(memo.count(u"Error with updating"_s), 3);
        EXPECT_FALSE(memo.contains(u"[ftp]"_s)); // no FTP server configured: the fallback is skipped
        service.clearFaults();
    }
}

TEST_F(SelfUpdateTest, TheFtpFallbackInstallsOnlyAFileOfTheAnnouncedSize)
{
    // Every HTTP try is refused, so each row gets as far as the fallback.
    service.setFault(kReleasePath, {Fault::Refuse, -1, 0});
    const QByteArray release = standin::sampleReleaseProgram();
    struct Case {
        const char* name;
        FallbackSource source;
        UpdateOutcome outcome;
    };
    // "complete" must stay last: it replaces the program and leaves files.old behind, after which
    // expectUntouched() would fail for any later row. "not a program" has the announced size, so
    // only its content can get it rejected.
    const Case cases[] = {
        {"one byte short", fakeFtp(release.chopped(1), release.size()), UpdateOutcome::FtpRejected},
        {"not a program", fakeFtp(QByteArray(release.size(), 'x'), release.size()), UpdateOutcome::FtpRejected},
        {"size unknown", fakeFtp(release, -1), UpdateOutcome::Failed},
        {"download fails", fakeFtp({}, release.size()), UpdateOutcome::Failed},
        {"unreachable server", ftpFallback({u"127.0.0.1:1"_s, u"update"_s, u"secret"_s}), UpdateOutcome::Failed},
        {"complete", fakeFtp(release, release.size()), UpdateOutcome::InstalledFtp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        memo.clear();
        EXPECT_EQ(run(c.source), c.outcome);
        EXPECT_FALSE(QFile::exists(files.ftpTemp));
        // The three failed HTTP tries leave nine lines, indexes 0 to 8, so the marker is at 9 and
        // the first fallback text at 10.
        EXPECT_EQ(memo.mid(9, 2), (QStringList{u"[ftp]"_s, u"HTTP Didnt work, trying FTP Download"_s}));
        // An unknown size and a failed download stop at different points, so the later memo lines
        // are compared only for rows whose download finished.
        if (c.outcome == UpdateOutcome::Failed) {
            expectUntouched();
            continue;
        }
        // 6000 bytes are 5.86 kb.
        EXPECT_EQ(memo.mid(11), (QStringList{u"File size: 6kb"_s, u"Getting latest version, please wait..."_s,
                                             u"Installing latest version..."_s}));
        // A rejected file leaves the same three memo lines as an installed one; only the outcome
        // and the files tell them apart.
        if (c.outcome == UpdateOutcome::FtpRejected) {
            expectUntouched();
        } else {
            EXPECT_EQ(contents(files.program), release);
            EXPECT_EQ(contents(files.old), kInstalled);
            EXPECT_EQ(ftpBytes, release.size());
        }
    }
}

TEST_F(SelfUpdateTest, AReleaseThatCannotTakeTheProgramsPlacePutsTheOldProgramBack)
{
    // No file exists at this path, so the move into place must fail. The program being back under
    // its name, with files.old gone, shows that the first move was undone.
    EXPECT_FALSE(installDownloadedProgram(QDir(folder.path()).filePath(u"vanished.temp"_s), files));
    EXPECT_EQ(contents(files.program), kInstalled);
    EXPECT_FALSE(QFile::exists(files.old));
}

TEST(SelfUpdateAddress, TheReleaseComesOnlyOverHttpsOrFromThisMachine)
{
    // The host has to be judged whole: 127.0.0.1.app.example begins like the loopback address but
    // is a name elsewhere. The localhost root has no final slash, and the joined address still
    // gets exactly one.
    const std::pair<const char*, const char*> cases[] = {
        {"https://app.example/", "https://app.example/hydrovale/hydrovaleviewer.exe"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/hydrovale/hydrovaleviewer.exe"},
        {"http://localhost:8080", "http://localhost:8080/hydrovale/hydrovaleviewer.exe"},
        {"http://app.example/", ""},
        {"http://127.0.0.1.app.example/", ""},
        {"http://0.0.0.0:8080/", ""},
        {"ftp://app.example/", ""},
    };
    for (const auto& [root, release] : cases)
        EXPECT_EQ(releaseUrl(HttpClient(QString::fromLatin1(root))), QString::fromLatin1(release)) << root;
}

TEST_F(SelfUpdateTest, APlainHttpServiceRootElsewhereIsNeverAsked)
{
    // 0.0.0.0 reaches the stand-in on this machine, but is not a loopback address: nothing may come from it.
    HttpClient plain(u"http://0.0.0.0:"_s + QString::number(service.port()) + u'/');
    // This client uses the fixture service's own port, so a request that was sent would show up in
    // the journal.
    EXPECT_EQ(downloadAndInstallRelease(plain, files, {}, u"https://web.example/"_s, events), UpdateOutcome::Failed);
    EXPECT_TRUE(service.journal().isEmpty());
    expectUntouched();
}

TEST_F(SelfUpdateTest, AReleaseIsTakenFromARedirectOnlyWithinTheServiceOrigin)
{
    // Same host but another port, which makes it a different origin.
    standin::StandIn elsewhere;
    ASSERT_TRUE(elsewhere.start());
    const QString moved = u"/hydrovale/moved.exe"_s;
    service.answer(moved, [](const auto&) { return Reply{200, standin::sampleReleaseProgram()}; });
    struct Case {
        const char* name;
        QString location;
        UpdateOutcome outcome;
    };
    // The row that installs comes last, because expectUntouched() needs the original program. Its
    // target is answered by the fixture's own service.
    const Case cases[] = {
        {"another port", elsewhere.rootUrl() + kReleasePath.mid(1), UpdateOutcome::Failed},
        {"https on another port", u"https://127.0.0.1:"_s + QString::number(elsewhere.port()) + kReleasePath,
         UpdateOutcome::Failed},
        {"the same origin", client->url(moved), UpdateOutcome::InstalledHttp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fault fault{Fault::Redirect};
        fault.location = c.location;
        fault.redirectStatus = 302;
        service.setFault(kReleasePath, fault);

        EXPECT_EQ(run(), c.outcome);
        // An empty journal shows that the redirect was turned down before its target was asked,
        // not merely that the download was discarded.
        EXPECT_TRUE(elsewhere.journal().isEmpty());
        if (c.outcome == UpdateOutcome::Failed)
            expectUntouched();
        else
            EXPECT_EQ(contents(files.program), standin::sampleReleaseProgram());
    }
}

TEST_F(SelfUpdateTest, ClosingTheProgramEndsTheUpdateWithoutTheFtpFallback)
{
    // The stalled reply keeps the request pending, so the abort meets a running download.
    service.setFault(kReleasePath, {Fault::Stall, -1, 0});
    // Atomic because run() calls the recorder on the other thread.
    std::atomic<bool> fallbackAsked{false};
    const FallbackSource recorder{[&](QString*) {
                                      fallbackAsked = true;
                                      return qint64(-1);
                                  },
                                  [&](const ByteSink&, const std::function<void(qint64)>&, QString*) {
                                      fallbackAsked = true;
                                      return false;
                                  }};
    auto outcome = std::async(std::launch::async, [&] { return run(recorder); });
    // Without this wait the abort could come before the first request, and the journal count of
    // one below would not be certain.
    ASSERT_TRUE(service.waitForRequests(kReleasePath, 1, 10000));
    client->abortAll();

    // The limit reports a hang as a failure, but a future from std::async still waits for its task
    // when destroyed.
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(outcome.get(), UpdateOutcome::Cancelled);
    EXPECT_FALSE(fallbackAsked);
    EXPECT_FALSE(memo.contains(u"[ftp]"_s));
    // One request instead of three: the abort also ends the retries.
    EXPECT_EQ(service.journalFor(kReleasePath).size(), 1);
    expectUntouched();
}

// A server that accepts connections and never says a word: an FTP client waits there for the greeting.
class SilentServer {
public:
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The address has port 0, so the system picks a free one and getsockname reads it back.
        // Connections are never accepted: the system completes them in the listen queue, which is
        // enough for a client to connect and wait. If a call fails, m_port stays 0.
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(m_socket, 4) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_socket); }

    QString host() const { return u"127.0.0.1:"_s + QString::number(m_port); }
    // True once a client connected, within timeoutMs.
    bool connected(int timeoutMs) const
    {
        // A listening socket becomes readable when a connection waits in its queue. A timeout of 0
        // only looks and returns at once.
        pollfd wait{m_socket, POLLIN, 0};
        return ::poll(&wait, 1, timeoutMs) == 1;
    }

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

TEST_F(SelfUpdateTest, ClosingTheProgramEndsARunningFtpStep)
{
    SilentServer ftp;
    // Sharing the client's abort flag is what lets abortAll() reach the FTP step as well.
    const FallbackSource fallback = ftpFallback({ftp.host(), u"update"_s, u"secret"_s}, client->abortFlag());
    QString error;
    auto size = std::async(std::launch::async, [&] { return fallback.size(&error); });
    // Once connected, the step is waiting for a greeting that will not come, so only the abort or
    // a timeout can end it.
    ASSERT_TRUE(ftp.connected(10000));
    client->abortAll();
    ASSERT_EQ(size.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(size.get(), -1);
    // The other thread writes error, so it is read only after the future has delivered its result.
    // Since -1 also stands for an unknown size, the text is what shows the cancelling.
    EXPECT_EQ(error, u"cancelled"_s);

    // Once closing, no FTP step starts at all.
    SilentServer untouched;
    // The flag is still set from the abort above.
    const FallbackSource later = ftpFallback({untouched.host(), u"update"_s, u"secret"_s}, client->abortFlag());
    EXPECT_FALSE(later.download([](const char*, qsizetype) { return true; }, {}, &error));
    EXPECT_EQ(error, u"cancelled"_s);
    // No waiting is needed: download() has returned, so a connection it had made would already be
    // queued.
    EXPECT_FALSE(untouched.connected(0));
}

TEST(SelfUpdateText, KilobytesRoundHalvesToEven)
{
    // 512, 1536, 2560 and 3584 bytes are exactly 0.5, 1.5, 2.5 and 3.5 kb and give 0, 2, 2 and 4.
    // Rounding halves up would give 1 and 3 for the first and third.
    const std::pair<qint64, const char*> cases[] = {{0, "0"},    {512, "0"},  {1536, "2"},
                                                    {2560, "2"}, {3584, "4"}, {1024 * 1024, "1024"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(kilobytesText(bytes), QString::fromLatin1(text)) << bytes;
    EXPECT_EQ(httpProgressText(1536), u"Downloaded: 2kb"_s);
    EXPECT_EQ(ftpProgressText(1536), u"Downloaded with FTP: 2kb"_s);
}

} // namespace
