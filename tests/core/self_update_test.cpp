#include "core/update/self_update.h"
#include "core/util/files.h"
#include "standin/standin.h"
#include "standin/update_scripts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;
using standin::Reply;

namespace {

const QString kReleasePath = u"/hydrovale/hydrovaleviewer.exe"_s;
const QByteArray kInstalled = "the installed program";

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// A folder with a fake installed program, and the stand-in serving the release.
class SelfUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(service.start());
        client = std::make_unique<HttpClient>(service.rootUrl());
        write(files.program, kInstalled);
        events.memoLine = [this](const QString& line) { memo << line; };
        events.httpProgress = [this](qint64 bytes) { httpBytes = bytes; };
        events.ftpProgress = [this](qint64 bytes) { ftpBytes = bytes; };
        events.fallingBackToFtp = [this] { memo << u"[ftp]"_s; };
    }

    UpdateOutcome run(const FallbackSource& fallback = {})
    {
        return downloadAndInstallRelease(*client, files, fallback, u"https://web.example/"_s, events);
    }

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
                    if (data.isEmpty() || !sink(data.constData(), data.size()))
                        return false;
                    progress(data.size());
                    return true;
                }};
    }

    QTemporaryDir folder;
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
    write(files.old, "an older program of a previous update");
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
    otherWordSize[4] = char(sizeof(void*) == 8 ? 1 : 2);
    struct Case {
        const char* name;
        Fault fault;
        QByteArray body; // served instead of the release when not empty
    };
    const Case cases[] = {
        {"connection drops in the reply", {Fault::Refuse, -1, 0}, {}},
        {"error page", {Fault::Http500, -1, 0}, {}},
        {"garbage", {Fault::Garbage, -1, 0}, {}},
        {"empty body", {Fault::Empty, -1, 0}, {}},
        {"program of the other word size", {}, otherWordSize},
        {"a Windows program", {}, QByteArray("MZ\x90\x00", 4) + QByteArray(5000, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearJournal();
        memo.clear();
        service.setFault(kReleasePath, c.fault);
        if (!c.body.isEmpty())
            service.answer(kReleasePath, [body = c.body](const auto&) { return Reply{200, body}; });

        EXPECT_EQ(run(), UpdateOutcome::Failed);
        expectUntouched();
        EXPECT_EQ(service.journalFor(kReleasePath).size(), 3);
        EXPECT_EQ(memo.count(u"Error with updating"_s), 3);
        EXPECT_FALSE(memo.contains(u"[ftp]"_s)); // no FTP server configured: the fallback is skipped
        service.clearFaults();
    }
}

TEST_F(SelfUpdateTest, TheFtpFallbackInstallsOnlyAFileOfTheAnnouncedSize)
{
    service.setFault(kReleasePath, {Fault::Refuse, -1, 0});
    const QByteArray release = standin::sampleReleaseProgram();
    struct Case {
        const char* name;
        FallbackSource source;
        UpdateOutcome outcome;
    };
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
        EXPECT_EQ(memo.mid(9, 2), (QStringList{u"[ftp]"_s, u"HTTP Didnt work, trying FTP Download"_s}));
        if (c.outcome == UpdateOutcome::Failed) {
            expectUntouched();
            continue;
        }
        // 6000 bytes are 5.86 kb.
        EXPECT_EQ(memo.mid(11), (QStringList{u"File size: 6kb"_s, u"Getting latest version, please wait..."_s,
                                             u"Installing latest version..."_s}));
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
    EXPECT_FALSE(installDownloadedProgram(QDir(folder.path()).filePath(u"vanished.temp"_s), files));
    EXPECT_EQ(contents(files.program), kInstalled);
    EXPECT_FALSE(QFile::exists(files.old));
}

TEST(SelfUpdateText, KilobytesRoundHalvesToEven)
{
    const std::pair<qint64, const char*> cases[] = {{0, "0"},    {512, "0"},  {1536, "2"},
                                                    {2560, "2"}, {3584, "4"}, {1024 * 1024, "1024"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(kilobytesText(bytes), QString::fromLatin1(text)) << bytes;
    EXPECT_EQ(httpProgressText(1536), u"Downloaded: 2kb"_s);
    EXPECT_EQ(ftpProgressText(1536), u"Downloaded with FTP: 2kb"_s);
}

} // namespace
