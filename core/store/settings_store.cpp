#include "core/store/settings_store.h"

#include <QLoggingCategory>
#include <QMutexLocker>
#include <QStringList>

#include <future>
#include <memory>

Q_LOGGING_CATEGORY(lcSettings, "ovira.settings")

namespace ovira {

namespace {

bool isKey(const QString& name, const char* key)
{
    return name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
}

struct SettingsTable {
    const char* name;
    const char* create;
    std::initializer_list<const char*> columns;
};

const SettingsTable kTables[] = {
    {"tblSettings",
     "CREATE TABLE IF NOT EXISTS tblSettings ( SettingName TEXT , SettingValue TEXT  )",
     {"SettingName", "SettingValue"}},
    {"tblNewsletters", "CREATE TABLE IF NOT EXISTS tblNewsletters ( myurl TEXT )", {"myurl"}},
    {"tblMLReasons", "CREATE TABLE IF NOT EXISTS tblMLReasons ( reason TEXT , ts TEXT )", {"reason", "ts"}},
};

} // namespace

void SettingsStore::setWriteFailureReport(std::function<void()> report)
{
    QMutexLocker lock(&m_mutex);
    m_writeFailureReport = std::move(report);
}

void SettingsStore::writeFailed()
{
    // Called with the lock held. Once is enough: every later write would fail the same way.
    if (m_writeFailureReported)
        return;
    m_writeFailureReported = true;
    if (m_writeFailureReport)
        m_writeFailureReport();
}

void SettingsStore::open(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_values.clear();
    m_db.open(path);
    createTables();
    checkColumns();
}

void SettingsStore::close()
{
    QMutexLocker lock(&m_mutex);
    m_values.clear();
    m_db.close();
}

bool SettingsStore::isOpen() const
{
    return m_db.isOpen();
}

void SettingsStore::createTables()
{
    // Each table on its own, so one that fails does not keep the others away.
    for (const SettingsTable& table : kTables) {
        try {
            m_db.execute(table.create);
        } catch (const sql::Error& e) {
            qCWarning(lcSettings) << "could not create a settings table:" << e.what();
        }
    }
}

void SettingsStore::checkColumns()
{
    // "IF NOT EXISTS" keeps a table of the same name whatever its columns; every read and write of such a
    // table would fail, so the file counts as unreadable.
    for (const SettingsTable& table : kTables) {
        QStringList have;
        auto query = m_db.prepare("select name from pragma_table_info(?)");
        query.bind(1, QString::fromLatin1(table.name));
        while (query.step())
            have << query.text(0);
        if (have.isEmpty())
            continue; // a table that could not be created was reported then
        for (const char* column : table.columns) {
            if (!have.contains(QLatin1String(column), Qt::CaseInsensitive)) {
                m_db.close();
                throw sql::Error(std::string("settings table ") + table.name + " lacks column " + column);
            }
        }
    }
}

QString SettingsStore::storedUserName()
{
    // Called with the lock held.
    if (m_unsavedUserName)
        return m_unsavedUserName->toLower();
    try {
        return storedValue(QStringLiteral("username")).value_or(QString()).toLower();
    } catch (const sql::Error& e) {
        qCWarning(lcSettings) << "could not read a setting:" << e.what();
        return {};
    }
}

QString SettingsStore::passwordOf(const QString& account, QMutexLocker<QMutex>& lock)
{
    if (account.isEmpty())
        return {};
    // What was written or read this run is known without asking the credential store again.
    if (account == m_sessionAccount)
        return m_sessionPassword;
    if (!m_secrets)
        return {};
    // Asked on the store's own thread after what was handed to it before; the settings stay free meanwhile, since
    // a store that hangs may take seconds to answer.
    auto answer = std::make_shared<std::promise<std::optional<QString>>>();
    std::future<std::optional<QString>> asked = answer->get_future();
    toSecrets([account, answer](SecretStore& secrets) { answer->set_value(secrets.readSecret(account)); });
    const quint64 changesBefore = m_passwordChanges;
    lock.unlock();
    const std::optional<QString> stored = asked.get();
    lock.relock();
    // A password written while the store was asked is newer than its answer.
    if (account == m_sessionAccount)
        return m_sessionPassword;
    if (!stored)
        return {}; // no answer is not "no password": the next read asks again
    if (changesBefore == m_passwordChanges) {
        m_sessionAccount = account;
        m_sessionPassword = *stored;
    }
    return *stored;
}

std::optional<QString> SettingsStore::storedValue(const QString& name)
{
    // Called with the lock held; throws sql::Error.
    auto query = m_db.prepare("select SettingValue from tblSettings where SettingName = ?");
    query.bind(1, name);
    if (query.step())
        return query.text(0);
    return std::nullopt;
}

QString SettingsStore::ReadSetting(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    if (name == QLatin1String("password"))
        return passwordOf(storedUserName(), lock);
    if (name == QLatin1String("username"))
        return storedUserName();
    if (const auto known = m_values.constFind(name); known != m_values.constEnd())
        return *known;
    QString value;
    try {
        value = storedValue(name).value_or(QString());
    } catch (const sql::Error& e) {
        qCWarning(lcSettings) << "could not read a setting:" << e.what();
        return {};
    }
    if (isKey(name, "username"))
        value = value.toLower();
    m_values.insert(name, value);
    return value;
}

bool SettingsStore::WriteSetting(const QString& name, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    if (name == QLatin1String("password")) {
        // Only writePassword knows whose password it is.
        qCWarning(lcSettings) << "the password is not a setting; it was not written";
        return false;
    }
    const bool userName = name == QLatin1String("username");
    try {
        // A value the file already holds is not written again: each write waits for the disk, and some are made
        // on every field shown. Reading the row is no wait.
        if (!isKey(name, "username")) {
            const auto known = m_values.constFind(name);
            if (known != m_values.constEnd() ? *known == value : storedValue(name) == value) {
                m_values.insert(name, value);
                return true;
            }
        }
        sql::Transaction transaction(m_db);
        m_db.prepare("delete from tblSettings where SettingName = ?").bind(1, name).exec();
        m_db.prepare("insert into tblSettings (SettingName, SettingValue) values (?, ?)").bindAll({name, value}).exec();
        transaction.commit();
        if (userName)
            m_unsavedUserName.reset();
        m_values.remove(name);
        if (!isKey(name, "username"))
            m_values.insert(name, value);
        return true;
    } catch (const sql::Error& e) {
        // The file keeps the row it had; the next read asks it again.
        m_values.remove(name);
        qCWarning(lcSettings) << "could not write a setting:" << e.what();
        if (userName)
            m_unsavedUserName = value;
        writeFailed();
        return false;
    }
}

SettingsStore::~SettingsStore()
{
    {
        std::lock_guard lock(m_secretJobs.mutex);
        m_secretJobs.stopping = true;
    }
    m_secretJobs.wake.notify_all();
    if (m_secretJobs.thread.joinable())
        m_secretJobs.thread.join();
}

void SettingsStore::toSecrets(std::function<void(SecretStore&)> job)
{
    // Called with the lock held; m_secrets is set.
    std::lock_guard lock(m_secretJobs.mutex);
    m_secretJobs.queued.push_back([secrets = m_secrets, job = std::move(job)] { job(*secrets); });
    if (!m_secretJobs.thread.joinable()) {
        m_secretJobs.thread = std::thread([&jobs = m_secretJobs] {
            std::unique_lock lock(jobs.mutex);
            for (;;) {
                jobs.wake.wait(lock, [&jobs] { return jobs.stopping || !jobs.queued.empty(); });
                // What was handed over is done before the store goes, so no password change is lost at exit.
                if (jobs.queued.empty())
                    return;
                std::function<void()> next = std::move(jobs.queued.front());
                jobs.queued.pop_front();
                jobs.busy = true;
                lock.unlock();
                next();
                lock.lock();
                jobs.busy = false;
                jobs.wake.notify_all();
            }
        });
    }
    m_secretJobs.wake.notify_all();
}

void SettingsStore::waitForSecrets()
{
    std::unique_lock lock(m_secretJobs.mutex);
    m_secretJobs.wake.wait(lock, [this] { return m_secretJobs.queued.empty() && !m_secretJobs.busy; });
}

bool SettingsStore::writePassword(const QString& user, const QString& password)
{
    QMutexLocker lock(&m_mutex);
    // The password never goes into the settings file; without a credential store it is kept for this run only.
    const QString account = user.toLower();
    if (account.isEmpty())
        return false;
    m_sessionAccount = account;
    m_sessionPassword = password;
    ++m_passwordChanges;
    if (!m_secrets)
        return false;
    if (password.isEmpty())
        toSecrets([account](SecretStore& secrets) { secrets.removeSecret(account); });
    else
        toSecrets([account, password](SecretStore& secrets) { secrets.writeSecret(account, password); });
    return true;
}

QString SettingsStore::readPassword(const QString& user)
{
    QMutexLocker lock(&m_mutex);
    return passwordOf(user.toLower(), lock);
}

void SettingsStore::deleteAllSettings()
{
    QMutexLocker lock(&m_mutex);
    const QString account = storedUserName();
    if (m_secrets && !account.isEmpty())
        toSecrets([account](SecretStore& secrets) { secrets.removeSecret(account); });
    m_sessionAccount.clear();
    m_sessionPassword.clear();
    ++m_passwordChanges;
    m_unsavedUserName.reset();
    m_values.clear();
    try {
        m_db.execute("delete from tblSettings");
    } catch (const sql::Error& e) {
        qCWarning(lcSettings) << "could not delete the settings:" << e.what();
        writeFailed();
    }
}

void SettingsStore::deleteSettingsStartingWith(const QString& prefix)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_values.begin(); it != m_values.end();)
        it = it.key().startsWith(prefix) ? m_values.erase(it) : std::next(it);
    try {
        // substr rather than LIKE: a prefix holding "%" or "_" means those characters.
        auto query = m_db.prepare("delete from tblSettings where substr(SettingName, 1, ?) = ?");
        query.bind(1, qint64(prefix.size()));
        query.bind(2, prefix);
        query.exec();
    } catch (const sql::Error& e) {
        qCWarning(lcSettings) << "could not delete settings:" << e.what();
    }
}

bool SettingsStore::isNewsletterClosed(const QString& address)
{
    QMutexLocker lock(&m_mutex);
    try {
        auto query = m_db.prepare("select 1 from tblNewsletters where myurl = ? collate nocase limit 1");
        query.bind(1, address);
        return query.step();
    } catch (const sql::Error& e) {
        qCWarning(lcSettings) << "could not read the closed newsletters:" << e.what();
        return false;
    }
}

bool SettingsStore::recordClosedNewsletter(const QString& address)
{
    QMutexLocker lock(&m_mutex);
    try {
        // One statement, so the check and the insert cannot be split by another writer.
        m_db.prepare("insert into tblNewsletters (myurl) select ?1 "
                     "where not exists (select 1 from tblNewsletters where myurl = ?1 collate nocase)")
            .bind(1, address)
            .exec();
        return true;
    } catch (const sql::Error& e) {
        qCWarning(lcSettings) << "could not record a closed newsletter:" << e.what();
        writeFailed();
        return false;
    }
}

} // namespace ovira
