#pragma once

#include "core/store/sqlite.h"

#include <QMutex>
#include <QString>

#include <optional>

namespace ovira {

// The system's credential store, where the remembered password lives instead of the settings table.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    virtual std::optional<QString> readSecret(const QString& account) = 0;
    virtual bool writeSecret(const QString& account, const QString& secret) = 0;
    virtual void removeSecret(const QString& account) = 0;
};

// The settings file "HydrovaleViewer.s3db": every user choice and the last log-in, the newsletters
// the user closed. Serialised, so a worker thread may read a setting while the main thread writes.
class SettingsStore {
public:
    static constexpr const char* kFileName = "HydrovaleViewer.s3db";

    explicit SettingsStore(SecretStore* secrets = nullptr) : m_secrets(secrets) {}

    // Opens (creating when missing) the file and its tables. Throws sql::Error when it cannot.
    void open(const QString& path);
    void close();
    bool isOpen() const;

    // A missing key, or one that cannot be read, is empty text. "username" reads back in lower case.
    QString ReadSetting(const QString& name);
    // Replaces the key's row; a write that fails keeps the row it had. False when it failed.
    bool WriteSetting(const QString& name, const QString& value);
    // Log-out: every setting and the remembered password go.
    void deleteAllSettings();

    // Newsletter pages the user closed. An address matches a recorded one exactly, letter case aside;
    // "%" and "_" are plain characters. A failure reads as not closed.
    bool isNewsletterClosed(const QString& address);
    // Records the address once; false when it could not be written.
    bool recordClosedNewsletter(const QString& address);

    // For tests that need to reach under the store.
    sql::Database& database() { return m_db; }

private:
    void createTables();
    QString passwordAccount();

    QMutex m_mutex;
    sql::Database m_db;
    SecretStore* m_secrets;
    // The password of this run, so that a missing credential store does not sign the user out.
    QString m_sessionAccount;
    QString m_sessionPassword;
};

} // namespace ovira
