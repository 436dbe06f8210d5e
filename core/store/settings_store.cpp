#include "core/store/settings_store.h"

#include <QLoggingCategory>
#include <QMutexLocker>

Q_LOGGING_CATEGORY(lcSettings, "ovira.settings")

namespace ovira {

namespace {

bool isKey(const QString& name, const char* key)
{
    return name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
}

} // namespace

void SettingsStore::open(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_db.open(path);
    createTables();
}

void SettingsStore::close()
{
    QMutexLocker lock(&m_mutex);
    m_db.close();
}

bool SettingsStore::isOpen() const
{
    return m_db.isOpen();
}

void SettingsStore::createTables()
{
    // Each table on its own, so one that fails does not keep the others away.
    for (const char* statement : {"CREATE TABLE IF NOT EXISTS tblSettings ( SettingName TEXT , SettingValue TEXT  )",
                                  "CREATE TABLE IF NOT EXISTS tblNewsletters ( myurl TEXT )",
                                  "CREATE TABLE IF NOT EXISTS tblMLReasons ( reason TEXT , ts TEXT )"}) {
        try {
            m_db.execute(statement);
        } catch (const sql::Error& e) {
            qCWarning(lcSettings) << "could not create a settings table:" << e.what();
        }
    }
}

QString SettingsStore::passwordAccount()
{
    // Called with the lock held; the account is the user name as it reads back.
    try {
        auto query = m_db.prepare("select SettingValue from tblSettings where SettingName = ?");
        query.bind(1, QStringLiteral("username"));
        return query.step() ? query.text(0).toLower() : QString();
    } catch (const sql::Error&) {
        return {};
    }
}

QString SettingsStore::ReadSetting(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    if (name == QLatin1String("password")) {
        const QString account = passwordAccount();
        if (account.isEmpty())
            return {};
        // What was written this run is known without asking the credential store again.
        if (account == m_sessionAccount)
            return m_sessionPassword;
        if (!m_secrets)
            return {};
        const QString stored = m_secrets->readSecret(account).value_or(QString());
        m_sessionAccount = account;
        m_sessionPassword = stored;
        return stored;
    }
    QString value;
    try {
        auto query = m_db.prepare("select SettingValue from tblSettings where SettingName = ?");
        query.bind(1, name);
        if (query.step())
            value = query.text(0);
    } catch (const sql::Error& e) {
        qCWarning(lcSettings) << "could not read a setting:" << e.what();
        return {};
    }
    return isKey(name, "username") ? value.toLower() : value;
}

bool SettingsStore::WriteSetting(const QString& name, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    if (name == QLatin1String("password")) {
        // The password never goes into the settings file; without a credential store it is kept for this run
        // only.
        const QString account = passwordAccount();
        if (account.isEmpty())
            return false;
        m_sessionAccount = account;
        m_sessionPassword = value;
        if (!m_secrets)
            return false;
        if (value.isEmpty()) {
            m_secrets->removeSecret(account);
            return true;
        }
        return m_secrets->writeSecret(account, value);
    }
    try {
        sql::Transaction transaction(m_db);
        m_db.prepare("delete from tblSettings where SettingName = ?").bind(1, name).exec();
        m_db.prepare("insert into tblSettings (SettingName, SettingValue) values (?, ?)").bindAll({name, value}).exec();
        transaction.commit();
        return true;
    } catch (const sql::Error& e) {
        qCWarning(lcSettings) << "could not write a setting:" << e.what();
        return false;
    }
}

void SettingsStore::deleteAllSettings()
{
    QMutexLocker lock(&m_mutex);
    const QString account = passwordAccount();
    if (m_secrets && !account.isEmpty())
        m_secrets->removeSecret(account);
    m_sessionAccount.clear();
    m_sessionPassword.clear();
    try {
        m_db.execute("delete from tblSettings");
    } catch (const sql::Error& e) {
        qCWarning(lcSettings) << "could not delete the settings:" << e.what();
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
        return false;
    }
}

} // namespace ovira
