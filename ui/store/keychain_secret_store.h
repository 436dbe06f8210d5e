#pragma once

#include "core/store/settings_store.h"

#include <QHash>
#include <QMutex>
#include <QThread>

namespace ovira {

// The remembered password in the desktop's credential store. The store answers asynchronously, so
// its jobs run on a thread of their own and a caller waits at most a few seconds. Without a store
// (no secret service running) nothing is remembered, which is said once per run.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("Ovira"));
    ~KeychainSecretStore() override;

    std::optional<QString> readSecret(const QString& account) override;
    bool writeSecret(const QString& account, const QString& secret) override;
    void removeSecret(const QString& account) override;

private:
    enum class Kind { Read, Write, Remove };
    struct Outcome {
        bool ok = false;
        bool noBackend = false;
        QString secret;
    };
    Outcome run(Kind kind, const QString& account, const QString& secret);
    void noteOutcome(const Outcome& outcome);

    QString m_service;
    QThread m_thread;
    QObject* m_context = nullptr;
    QMutex m_mutex;
    QHash<QString, QString> m_cache;
    bool m_unavailable = false;
};

} // namespace ovira
