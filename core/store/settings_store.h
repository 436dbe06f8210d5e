#pragma once

#include "core/store/sqlite.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

namespace ovira {

// The system's credential store, where the remembered password lives instead of the settings table.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Empty when nothing is kept for the account; nullopt when the store gave no answer (not running, timed
    // out), so that the next read asks again.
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

    // Called at the first write into the file that fails, once per run; may be called on any thread.
    void setWriteFailureReport(std::function<void()> report);

    // Opens (creating when missing) the file and its tables. Throws sql::Error when it cannot, also when a
    // table is there without its columns.
    void open(const QString& path);
    void close();
    bool isOpen() const;

    // A missing key, or one that cannot be read, is empty text. "username" reads back in lower case;
    // "password" is the remembered password of that user. Values once read or written are kept in memory.
    QString ReadSetting(const QString& name);
    // Replaces the key's row; a write that fails keeps the row it had. False when it failed. A user name the
    // file refuses still counts for the rest of this run, so that what is read back is the user signed in.
    // The password is not written this way: see writePassword.
    bool WriteSetting(const QString& name, const QString& value);

    // The remembered password of a user, kept in the credential store under the user's name in lower case.
    // The account is always the user given, never the name the file holds. Without a credential store the
    // password is known for this run only. False when the credential store did not keep it; an empty password
    // forgets it.
    bool writePassword(const QString& user, const QString& password);
    QString readPassword(const QString& user);
    // Log-out: every setting and the remembered password go.
    void deleteAllSettings();

    // Forgets every setting whose name begins with prefix; a failure is ignored.
    void deleteSettingsStartingWith(const QString& prefix);

    // Newsletter pages the user closed. An address matches a recorded one exactly, letter case aside;
    // "%" and "_" are plain characters. A failure reads as not closed.
    bool isNewsletterClosed(const QString& address);
    // Records the address once; false when it could not be written.
    bool recordClosedNewsletter(const QString& address);

    // For tests that need to reach under the store.
    sql::Database& database() { return m_db; }

private:
    void createTables();
    void checkColumns();
    QString storedUserName();
    QString passwordOf(const QString& account);
    void writeFailed();

    QMutex m_mutex;
    sql::Database m_db;
    // What was read or written this run, so a setting read at every mouse move costs no query.
    QHash<QString, QString> m_values;
    SecretStore* m_secrets;
    // The password of this run, so that a missing credential store does not sign the user out.
    QString m_sessionAccount;
    QString m_sessionPassword;
    // The user name of this run when the file would not take it.
    std::optional<QString> m_unsavedUserName;
    std::function<void()> m_writeFailureReport;
    bool m_writeFailureReported = false;
};

} // namespace ovira
