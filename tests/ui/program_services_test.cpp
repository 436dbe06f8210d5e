#include "ui/program_services.h"
#include "ui/store/keychain_secret_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

TEST(ProgramServicesTest, ASettingsFileWhoseTableLacksItsColumnsIsMovedAsideAndMadeAfresh)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QString::fromLatin1(SettingsStore::kFileName));
    {
        sql::Database old;
        old.open(path);
        old.execute("CREATE TABLE tblSettings ( name TEXT, value TEXT )");
        old.execute("INSERT INTO tblSettings VALUES ('username', 'kept for the user to see')");
    }
    RequestPool pool;
    ProgramServices services(dir.path(), u"http://127.0.0.1:9/"_s, nullptr, pool);
    QString movedAside;
    ASSERT_TRUE(services.openDatabases(&movedAside));
    ASSERT_FALSE(movedAside.isEmpty());
    EXPECT_TRUE(movedAside.startsWith(path + u".broken-"_s)) << movedAside.toStdString();
    QFile aside(movedAside);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_TRUE(aside.readAll().contains("kept for the user to see"));

    EXPECT_TRUE(services.settings().WriteSetting(u"username"_s, u"demo"_s));
    EXPECT_EQ(services.ReadSetting(u"username"_s), u"demo"_s);
}

// A load still working as the program ends (main returns, then its function-local statics are destroyed) ends
// before anything it uses goes: the spare storage among it, made by the first load, after the request pool. Under
// AddressSanitizer a shutdown that stops waiting lets the worker give to a shelf already destroyed.
TEST(ProgramServicesTest, AWorkerStillRunningAsTheProgramEndsFindsTheSpareStorageWhole)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // As in the program: the pool first, the services on it, then a load's shelves.
            RequestPool& pool = RequestPool::global();
            ProgramServices services(u"unused"_s, u"http://127.0.0.1:9/"_s, nullptr, pool);
            const auto keepABody = [] {
                QByteArray body;
                body.reserve(64 * 1024);
                spareReplyBodies().give(std::move(body));
            };
            spare::startLoad(size_t(1) << 20);
            keepABody();
            pool.run([keepABody] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                keepABody();
                (void)spareReplyBodies().take(1024);
            });
            // As main ends: the window closed, the services shut down, the program's statics destroyed.
            services.shutdown(50);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Where no credential store runs, that is said once per run, and no job's error is repeated.
TEST(KeychainSecretStoreTest, WithoutACredentialStoreThatIsSaidOncePerRun)
{
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QLatin1String(context.category) == "ovira.keychain"_L1)
                lines << text;
        });
    {
        KeychainSecretStore store(u"Ovira tests"_s);
        const std::optional<QString> first = store.readSecret(u"nobody-here"_s);
        if (first) {
            qInstallMessageHandler(previous);
            GTEST_SKIP() << "a credential store runs here";
        }
        for (int signIn = 0; signIn < 2; ++signIn) {
            EXPECT_FALSE(store.writeSecret(u"demo"_s, u"demo"_s));
            EXPECT_FALSE(store.writeSecret(u"demo"_s, u"demo"_s));
            EXPECT_EQ(store.readSecret(u"demo"_s), std::nullopt);
        }
        store.removeSecret(u"demo"_s);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(lines, QStringList{u"no credential store is running: the password is kept for this run only"_s});
}

} // namespace
