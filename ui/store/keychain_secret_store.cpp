/*
 * Turns credential-store jobs into blocking calls. The public methods take the mutex, look at the
 * unavailable flag or the cache, and pass the job to run, which posts it to an object living on
 * the worker thread and waits on a semaphore. The result then goes through noteOutcome, which can
 * switch the store off for the rest of this object's life. Reads and writes fill the cache only
 * after a job that succeeded.
 */
#include "ui/store/keychain_secret_store.h"

#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSemaphore>

#include <qt6keychain/keychain.h>

#include <memory>

Q_LOGGING_CATEGORY(lcKeychain, "ovira.keychain")

namespace ovira {

namespace {
constexpr int kWaitMs = 5000;
}

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service))
{
    // Made without a parent, because Qt refuses to move an object that has one to another thread.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    // Deferred deletions are still carried out as a thread ends, so the context dies in the thread
    // it lives in.
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("keychain"));
    m_thread.start();
}

KeychainSecretStore::~KeychainSecretStore()
{
    // The thread must have ended before its member is destroyed: destroying a running QThread
    // aborts the program.
    m_thread.quit();
    m_thread.wait();
}

KeychainSecretStore::Outcome KeychainSecretStore::run(Kind kind, const QString& account, const QString& secret)
{
    // Shared with the posted lambda, so a job finishing after the caller gave up still writes to
    // live memory.
    auto outcome = std::make_shared<Outcome>();
    auto done = std::make_shared<QSemaphore>();
    const QString service = m_service;
    QMetaObject::invokeMethod(m_context, [=] {
        QKeychain::Job* job = nullptr;
        if (kind == Kind::Read) {
            job = new QKeychain::ReadPasswordJob(service);
        } else if (kind == Kind::Write) {
            auto* write = new QKeychain::WritePasswordJob(service);
            write->setTextData(secret);
            job = write;
        } else {
            job = new QKeychain::DeletePasswordJob(service);
        }
        // Never fall back to a plain-text file.
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(account);
        QObject::connect(job, &QKeychain::Job::finished, [=](QKeychain::Job* finished) {
            const QKeychain::Error error = finished->error();
            // Nothing kept for the account is an answer: no password.
            outcome->ok = error == QKeychain::NoError || (kind != Kind::Write && error == QKeychain::EntryNotFound);
            // Without a secret service on the session bus the store says only "Unknown error" (OtherError).
            outcome->noBackend = error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
                                 error == QKeychain::OtherError;
            if (error == QKeychain::NoError && kind == Kind::Read)
                outcome->secret = static_cast<QKeychain::ReadPasswordJob*>(finished)->textData();
            if (!outcome->ok && !outcome->noBackend)
                qCInfo(lcKeychain) << "credential store:" << finished->errorString();
            done->release();
        });
        job->start();
    });
    // After 5000 ms the default outcome goes back, with ok and noBackend both false: this call
    // fails, but the store is not marked unavailable and the next call tries again.
    if (!done->tryAcquire(1, kWaitMs)) {
        qCWarning(lcKeychain) << "the credential store did not answer";
        return {};
    }
    return *outcome;
}

void KeychainSecretStore::noteOutcome(const Outcome& outcome)
{
    // Called with the lock held. Said once: every later job would fail the same way.
    if (!outcome.noBackend || m_unavailable)
        return;
    m_unavailable = true;
    qCInfo(lcKeychain) << "no credential store is running: the password is kept for this run only";
}

std::optional<QString> KeychainSecretStore::readSecret(const QString& account)
{
    QMutexLocker lock(&m_mutex);
    if (auto cached = m_cache.constFind(account); cached != m_cache.cend())
        return *cached;
    if (m_unavailable)
        return std::nullopt;
    const Outcome outcome = run(Kind::Read, account, {});
    noteOutcome(outcome);
    // A read that failed or timed out is not cached: the next read asks again.
    if (!outcome.ok)
        return std::nullopt;
    // An account without an entry gets here too, with a null string: the caller receives an
    // optional that holds a value, and later reads are answered from the cache.
    m_cache.insert(account, outcome.secret);
    return outcome.secret;
}

bool KeychainSecretStore::writeSecret(const QString& account, const QString& secret)
{
    QMutexLocker lock(&m_mutex);
    if (m_unavailable)
        return false;
    const Outcome outcome = run(Kind::Write, account, secret);
    noteOutcome(outcome);
    if (outcome.ok)
        m_cache.insert(account, secret);
    return outcome.ok;
}

void KeychainSecretStore::removeSecret(const QString& account)
{
    QMutexLocker lock(&m_mutex);
    // Dropped whatever the job's result, so no later read takes the removed secret from the cache.
    m_cache.remove(account);
    if (!m_unavailable)
        noteOutcome(run(Kind::Remove, account, {}));
}

} // namespace ovira
