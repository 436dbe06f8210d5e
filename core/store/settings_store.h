#pragma once

#include "core/store/sqlite.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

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
    // Lets the credential store finish what it was handed.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Called at the first write into the file that fails, once per run; may be called on any thread.
    void setWriteFailureReport(std::function<void()> report);

    // Opens (creating when missing) the file and its tables. Throws sql::Error when it cannot, also when a
    // table is there without its columns.
    void open(const QString& path);
    void close();
    bool isOpen() const;

    // A missing key, or one that cannot be read, is empty text. "username" reads back in lower case;
    // "password" is the remembered password of that user; the credential store is asked for it with the other
    // settings free meanwhile. Values once read or written are kept in memory.
    QString ReadSetting(const QString& name);
    // Replaces the key's row; a write that fails keeps the row it had. False when it failed. A user name the
    // file refuses still counts for the rest of this run, so that what is read back is the user signed in.
    // The password is not written this way: see writePassword.
    bool WriteSetting(const QString& name, const QString& value);

    // The remembered password of a user, kept in the credential store under the user's name in lower case.
    // The account is always the user given, never the name the file holds. Without a credential store the
    // password is known for this run only (false then); an empty password forgets it. The store is written on a
    // thread of its own, in the order of the calls, so that a slow store never holds the window; the password is
    // known to this run at once.
    bool writePassword(const QString& user, const QString& password);
    // Waits until the credential store has done what it was handed so far.
    void waitForSecrets();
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
    // The value the file holds for a setting, read past what this run has cached; throws sql::Error.
    std::optional<QString> storedValue(const QString& name);
    // Lets go of the lock while the credential store is asked, and holds it again before it returns.
    QString passwordOf(const QString& account, QMutexLocker<QMutex>& lock);
    void writeFailed();

    // Hands a job to the credential store's own thread.
    void toSecrets(std::function<void(SecretStore&)> job);

    // The credential store's jobs, done in order on a thread started at the first one.
    struct SecretJobs {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> queued;
        bool busy = false;
        bool stopping = false;
        std::thread thread;
    };

    QMutex m_mutex;
    sql::Database m_db;
    // What was read or written this run, so a setting read at every mouse move costs no query.
    QHash<QString, QString> m_values;
    SecretStore* m_secrets;
    // The password of this run, so that a missing credential store does not sign the user out.
    QString m_sessionAccount;
    QString m_sessionPassword;
    // Counts the passwords written or forgotten, so that an answer of the store asked before one is not kept.
    quint64 m_passwordChanges = 0;
    // The user name of this run when the file would not take it.
    std::optional<QString> m_unsavedUserName;
    std::function<void()> m_writeFailureReport;
    bool m_writeFailureReported = false;
    SecretJobs m_secretJobs;
};

} // namespace ovira
