#include "core/store/settings_store.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// An in-memory credential store. No answer is nullopt, while an account without an entry gives an
// engaged optional holding a null string, so a caller can tell "no password" from "ask again".
class FakeSecrets : public SecretStore {
public:
    std::optional<QString> readSecret(const QString& account) override
    {
        ++reads;
        if (holdReads) {
            // A store that does not answer until the test lets it, as a hung secret service.
            readAsked.release();
            // The limit of 30 seconds lets the thread end even if the test never releases it. It
            // is longer than the 10 seconds the test allows the other thread, so the read is still
            // held when that wait runs out.
            holdReads->tryAcquire(1, 30000);
        }
        if (unanswered > 0) {
            --unanswered; // as a read that timed out
            return std::nullopt;
        }
        return secrets.value(account);
    }
    bool writeSecret(const QString& account, const QString& secret) override
    {
        secrets.insert(account, secret);
        return true;
    }
    void removeSecret(const QString& account) override { secrets.remove(account); }

    QHash<QString, QString> secrets;
    // How many of the next reads go unanswered; each one uses up one, so 1 fails the first read
    // and lets the second through.
    int unanswered = 0;
    int reads = 0;
    // Not owned; null means reads are not held.
    QSemaphore* holdReads = nullptr;
    QSemaphore readAsked;
};

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store.open(path());
    }
    QString path() const { return dir.filePath(QString::fromLatin1(SettingsStore::kFileName)); }

    // Asks the file's table directly, because ReadSetting could show neither a duplicate row nor
    // the difference between an empty value and no row.
    qint64 rowsFor(const QString& key)
    {
        auto query = store.database().prepare("select count(*) from tblSettings where SettingName = ?");
        query.bind(1, key);
        query.step();
        return query.integer(0);
    }

    QTemporaryDir dir;
    FakeSecrets secrets;
    // Declared last so that it is destroyed first, while the secrets it points to and the
    // directory of its file still exist.
    SettingsStore store{&secrets};
};

TEST_F(SettingsStoreTest, ValuesRoundTripExactlyAndOneRowPerKey)
{
    EXPECT_EQ(store.ReadSetting(u"never written"_s), QString());
    // All values go to the same key, so from the second turn on each write replaces a row. The
    // last one would break a statement put together from text instead of bound values.
    const QStringList values{u"say \"hi\""_s, u"a:b"_s, u"x=1&y=2"_s, u"Grünhof"_s, u""_s, u"' or 1=1 --"_s};
    for (const auto& value : values) {
        ASSERT_TRUE(store.WriteSetting(u"Feedback Form"_s, value));
        EXPECT_EQ(store.ReadSetting(u"Feedback Form"_s), value);
        EXPECT_EQ(rowsFor(u"Feedback Form"_s), 1);
    }
    // Keys are compared exactly.
    EXPECT_EQ(store.ReadSetting(u"feedback form"_s), QString());
}

TEST_F(SettingsStoreTest, UserNameReadsBackInLowerCaseOthersAsStored)
{
    store.WriteSetting(u"username"_s, u"MixedCase"_s);
    store.WriteSetting(u"OviraLanguageText"_s, u"Spanish"_s);
    EXPECT_EQ(store.ReadSetting(u"username"_s), u"mixedcase"_s);
    EXPECT_EQ(store.ReadSetting(u"OviraLanguageText"_s), u"Spanish"_s);
}

TEST_F(SettingsStoreTest, AWriteThatFailsKeepsTheRowItHad)
{
    store.WriteSetting(u"imperial"_s, u"1"_s);
    // The trigger refuses one value only, so other inserts still work. ABORT undoes just the
    // failing statement: a row deleted earlier in the same write comes back only if the whole
    // write is rolled back.
    store.database().execute("CREATE TRIGGER refuse BEFORE INSERT ON tblSettings WHEN NEW.SettingValue = 'bad' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(store.WriteSetting(u"imperial"_s, u"bad"_s));
    EXPECT_EQ(store.ReadSetting(u"imperial"_s), u"1"_s);
}

TEST_F(SettingsStoreTest, AValueTheFileAlreadyHoldsIsNotWrittenAgain)
{
    store.WriteSetting(u"chartregs3isshowing"_s, u"etc"_s);
    store.database().execute("INSERT INTO tblSettings (SettingName, SettingValue) VALUES ('quickviewdays', '28')");
    // From here on no row the file holds can be written over.
    store.database().execute(
        "CREATE TRIGGER refuse BEFORE DELETE ON tblSettings BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Replacing this row would run into the trigger, so true means that the store saw the equal
    // value and left the row alone.
    EXPECT_TRUE(store.WriteSetting(u"chartregs3isshowing"_s, u"etc"_s)); // written this run
    EXPECT_TRUE(store.WriteSetting(u"quickviewdays"_s, u"28"_s));        // held by the file, never read this run
    EXPECT_EQ(store.ReadSetting(u"quickviewdays"_s), u"28"_s);
    // A setting the file has no row for gets one, even with an empty value.
    EXPECT_TRUE(store.WriteSetting(u"never written"_s, QString()));
    // The row count is needed here, since ReadSetting gives an equal result for an empty value and
    // for no row. The trigger fires per deleted row, so it does not hinder a key that has none.
    EXPECT_EQ(rowsFor(u"never written"_s), 1);
    // A changed value still goes to the file, and a refused one is reported.
    EXPECT_FALSE(store.WriteSetting(u"chartregs3isshowing"_s, u"eto"_s));
    EXPECT_EQ(store.ReadSetting(u"chartregs3isshowing"_s), u"etc"_s);
    EXPECT_EQ(rowsFor(u"chartregs3isshowing"_s), 1);
}

TEST_F(SettingsStoreTest, ThePasswordLivesInTheCredentialStoreNotInTheFile)
{
    // The name comes first because reading "password" gives the password of the user currently
    // set.
    store.WriteSetting(u"username"_s, u"Demo"_s);
    EXPECT_TRUE(store.writePassword(u"Demo"_s, u"s3cret&\"x"_s));
    EXPECT_EQ(store.ReadSetting(u"password"_s), u"s3cret&\"x"_s);
    store.waitForSecrets();
    EXPECT_EQ(secrets.secrets.value(u"demo"_s), u"s3cret&\"x"_s);
    EXPECT_FALSE(store.WriteSetting(u"password"_s, u"other"_s)) << "only writePassword knows whose it is";
    EXPECT_EQ(rowsFor(u"password"_s), 0);
    EXPECT_EQ(store.ReadSetting(u"password"_s), u"s3cret&\"x"_s);

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Searches the raw bytes, so the password would be noticed in whichever table it had landed.
    EXPECT_FALSE(file.readAll().contains("s3cret"));

    // Log-out forgets everything, the password included.
    store.deleteAllSettings();
    store.waitForSecrets();
    EXPECT_TRUE(secrets.secrets.isEmpty());
    EXPECT_EQ(store.ReadSetting(u"username"_s), QString());
    EXPECT_EQ(store.ReadSetting(u"password"_s), QString());
}

TEST_F(SettingsStoreTest, WithoutACredentialStoreThePasswordLastsOnlyThisRun)
{
    {
        // The inner scope ends this store before the next one opens the same file, so nothing held
        // in memory can carry the password over.
        SettingsStore plain(nullptr);
        plain.open(dir.filePath(u"other.s3db"_s));
        plain.WriteSetting(u"username"_s, u"demo"_s);
        EXPECT_FALSE(plain.writePassword(u"demo"_s, u"s3cret"_s)) << "not remembered";
        EXPECT_EQ(plain.ReadSetting(u"password"_s), u"s3cret"_s) << "but known for the rest of the run";
        plain.WriteSetting(u"username"_s, u"other"_s);
        EXPECT_EQ(plain.ReadSetting(u"password"_s), QString()) << "only for the user it was written for";
    }
    SettingsStore next(nullptr);
    next.open(dir.filePath(u"other.s3db"_s));
    EXPECT_EQ(next.ReadSetting(u"password"_s), QString());
}

// A settings file that refuses writes (read-only) while another user signs in.
TEST_F(SettingsStoreTest, ThePasswordIsKeptUnderTheUserGivenNeverTheNameTheFileHolds)
{
    int reported = 0;
    store.setWriteFailureReport([&reported] { ++reported; });
    ASSERT_TRUE(store.WriteSetting(u"username"_s, u"alice"_s));
    ASSERT_TRUE(store.writePassword(u"alice"_s, u"alice-pw"_s));
    // From here on SQLite fails each changing statement on this connection, while reads go on as
    // before.
    store.database().execute("PRAGMA query_only = 1");

    EXPECT_FALSE(store.WriteSetting(u"username"_s, u"Bob"_s));
    EXPECT_TRUE(store.writePassword(u"Bob"_s, u"bob-pw"_s));
    store.waitForSecrets();
    EXPECT_EQ(secrets.secrets.value(u"alice"_s), u"alice-pw"_s);
    EXPECT_EQ(secrets.secrets.value(u"bob"_s), u"bob-pw"_s);
    // For the rest of the run the user signed in is bob, with bob's password; never alice with bob's.
    EXPECT_EQ(store.ReadSetting(u"username"_s), u"bob"_s);
    EXPECT_EQ(store.ReadSetting(u"password"_s), u"bob-pw"_s);
    EXPECT_EQ(store.readPassword(u"alice"_s), u"alice-pw"_s);

    // Every later write fails the same way; the user is told once.
    EXPECT_FALSE(store.WriteSetting(u"imperial"_s, u"1"_s));
    EXPECT_FALSE(store.recordClosedNewsletter(u"https://news/1"_s));
    store.deleteAllSettings();
    // Four calls met the refusal (the user name, imperial, the newsletter and the deletion), yet
    // the count stays at 1.
    EXPECT_EQ(reported, 1);

    // The file still holds alice, and alice's password is hers.
    SettingsStore next(&secrets);
    next.open(path());
    EXPECT_EQ(next.ReadSetting(u"username"_s), u"alice"_s);
    // Also shows that the deletion the file refused above left alice's entry in the credential
    // store.
    EXPECT_EQ(next.ReadSetting(u"password"_s), u"alice-pw"_s);
}

TEST_F(SettingsStoreTest, ACredentialStoreThatGaveNoAnswerIsAskedAgain)
{
    store.WriteSetting(u"username"_s, u"demo"_s);
    // Put straight into the fake, so the store has no copy in memory and must ask for it.
    secrets.secrets.insert(u"demo"_s, u"s3cret"_s);
    secrets.unanswered = 1;
    EXPECT_EQ(store.ReadSetting(u"password"_s), QString());
    EXPECT_EQ(store.ReadSetting(u"password"_s), u"s3cret"_s);
    // An answer is kept for the run.
    EXPECT_EQ(store.ReadSetting(u"password"_s), u"s3cret"_s);
    // One read without an answer and one with; the third ReadSetting was served from memory.
    EXPECT_EQ(secrets.reads, 2);
}

// While a password read waits for a credential store that does not answer, another thread's settings reads and
// writes go on; once the store answers, the password comes back, unless one written meanwhile is newer.
TEST_F(SettingsStoreTest, ACredentialStoreThatHangsHoldsNoOtherSetting)
{
    for (const bool writtenMeanwhile : {false, true}) {
        SCOPED_TRACE(writtenMeanwhile ? "a password written meanwhile" : "nothing written meanwhile");
        FakeSecrets hung;
        SettingsStore settings(&hung);
        settings.open(dir.filePath(u"hung.s3db"_s));
        settings.WriteSetting(u"username"_s, u"demo"_s);
        settings.WriteSetting(u"imperial"_s, u"1"_s);
        hung.secrets.insert(u"demo"_s, u"s3cret"_s);
        QSemaphore hold;
        hung.holdReads = &hold;

        QString password;
        std::thread signIn([&] { password = settings.ReadSetting(u"password"_s); });
        // Waits until the read is really inside the fake. Otherwise the worker could finish before
        // the hang began and the test would prove nothing.
        const bool asked = hung.readAsked.tryAcquire(1, 10000);

        QSemaphore othersDone;
        QString imperial;
        std::thread worker([&] {
            imperial = settings.ReadSetting(u"imperial"_s);
            settings.WriteSetting(u"counter"_s, u"1"_s);
            if (writtenMeanwhile)
                settings.writePassword(u"demo"_s, u"newer"_s);
            othersDone.release();
        });
        const bool othersWentOn = othersDone.tryAcquire(1, 10000);
        // Must come before the joins: a worker stuck behind the held read would otherwise keep
        // join waiting until the fake's own limit. The spare permits let further reads pass.
        hold.release(10);
        worker.join();
        signIn.join();

        // Checked only after both joins, because leaving the test early with a joinable
        // std::thread would terminate the program.
        EXPECT_TRUE(asked);
        EXPECT_TRUE(othersWentOn) << "a settings read waited for the credential store";
        EXPECT_EQ(imperial, u"1"_s);
        const QString expected = writtenMeanwhile ? u"newer"_s : u"s3cret"_s;
        // In the second turn the held read still answers "s3cret", but that late answer must
        // neither be returned nor replace "newer" in memory, which the next line checks.
        EXPECT_EQ(password, expected);
        EXPECT_EQ(settings.ReadSetting(u"password"_s), expected);
    }
}

TEST_F(SettingsStoreTest, ATableWithoutItsColumnsMakesTheFileUnreadable)
{
    store.close();
    for (const char* table :
         {"CREATE TABLE tblSettings ( name TEXT, value TEXT )", "CREATE TABLE tblNewsletters ( url TEXT )",
          "CREATE TABLE tblMLReasons ( reason TEXT )"}) {
        SCOPED_TRACE(table);
        QFile::remove(path());
        {
            // The block closes this connection before the store opens the file. Each turn makes
            // one table with wrong columns and leaves the other two out.
            sql::Database raw;
            raw.open(path());
            raw.execute(table);
        }
        EXPECT_THROW(store.open(path()), sql::Error);
        EXPECT_FALSE(store.isOpen());
    }
    // Extra columns are no fault.
    QFile::remove(path());
    {
        sql::Database raw;
        raw.open(path());
        raw.execute("CREATE TABLE tblSettings ( SettingName TEXT, SettingValue TEXT, Note TEXT )");
    }
    EXPECT_NO_THROW(store.open(path()));
    // The write matters as well as the opening: an insert of two values that did not name its
    // columns would fail on a table with three.
    EXPECT_TRUE(store.WriteSetting(u"imperial"_s, u"1"_s));
}

TEST_F(SettingsStoreTest, AMissingFileIsCreatedWithItsThreeTables)
{
    store.close();
    ASSERT_TRUE(QFile::remove(path()));
    store.open(path());
    EXPECT_TRUE(QFile::exists(path()));
    for (const char* table : {"tblSettings", "tblNewsletters", "tblMLReasons"}) {
        auto query = store.database().prepare("select count(*) from sqlite_master where type = 'table' and name = ?");
        query.bind(1, QString::fromLatin1(table));
        query.step();
        EXPECT_EQ(query.integer(0), 1) << table;
    }
    EXPECT_EQ(store.ReadSetting(u"username"_s), QString());
}

TEST_F(SettingsStoreTest, AFileThatIsNoDatabaseCannotBeOpened)
{
    store.close();
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The content must be there: SQLite takes an empty file for a new database, whereas these
    // bytes lack its header.
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_THROW(store.open(path()), sql::Error);
}

TEST_F(SettingsStoreTest, AWorkerMayReadWhileTheMainThreadWrites)
{
    store.WriteSetting(u"username"_s, u"demo"_s);
    // The reader only sets a flag, which is checked after the join. The main thread never writes
    // username in the loop, so anything but "demo" is an error.
    std::atomic<bool> wrong{false};
    std::thread reader([&] {
        for (int i = 0; i < 300; ++i) {
            if (store.ReadSetting(u"username"_s) != u"demo"_s)
                wrong = true;
        }
    });
    for (int i = 0; i < 300; ++i)
        store.WriteSetting(u"counter"_s, QString::number(i));
    reader.join();
    EXPECT_FALSE(wrong);
    EXPECT_EQ(store.ReadSetting(u"counter"_s), u"299"_s);
}

} // namespace

namespace ovira {
namespace {

TEST(SettingsStorePrefix, ForgettingAPrefixLeavesOtherNamesAndTakesWildcardsLiterally)
{
    QTemporaryDir dir;
    SettingsStore store;
    store.open(dir.filePath(QString::fromLatin1(SettingsStore::kFileName)));
    for (const QString& name : {u"filter farm"_s, u"filter crop"_s, u"filtered"_s, u"filter_x"_s, u"Filter farm"_s})
        ASSERT_TRUE(store.WriteSetting(name, u";a"_s));
    // The blank belongs to the prefix, so "filtered" and "filter_x" differ from it at the seventh
    // character. "Filter farm" differs only in case and would be lost to a plain LIKE, which
    // ignores ASCII case in SQLite.
    store.deleteSettingsStartingWith(u"filter "_s);
    EXPECT_EQ(store.ReadSetting(u"filter farm"_s), QString());
    EXPECT_EQ(store.ReadSetting(u"filter crop"_s), QString());
    for (const QString& kept : {u"filtered"_s, u"filter_x"_s, u"Filter farm"_s})
        EXPECT_EQ(store.ReadSetting(kept), u";a"_s) << qPrintable(kept);
    // Also after the values kept in memory are gone.
    store.close();
    store.open(dir.filePath(QString::fromLatin1(SettingsStore::kFileName)));
    EXPECT_EQ(store.ReadSetting(u"filter farm"_s), QString());
    EXPECT_EQ(store.ReadSetting(u"filtered"_s), u";a"_s);
}

} // namespace
} // namespace ovira
