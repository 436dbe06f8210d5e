#pragma once

#include "ui/program_services.h"
#include "standin/standin.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace ovira::test {

// A credential store in memory, so tests can see the password stored and sent. It is called on the settings'
// own thread for the store; a test reads `secrets` after SettingsStore::waitForSecrets. With `holdWrites` set, each
// write waits until the test releases it (a slow store), for at most five seconds.
class MemorySecrets : public SecretStore {
public:
    std::optional<QString> readSecret(const QString& account) override
    {
        std::lock_guard lock(mutex);
        const auto found = secrets.find(account);
        return found == secrets.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    bool writeSecret(const QString& account, const QString& secret) override
    {
        if (holdWrites && !holdWrites->tryAcquire(1, 5000))
            writesTimedOut = true;
        std::lock_guard lock(mutex);
        secrets[account] = secret;
        return true;
    }
    void removeSecret(const QString& account) override
    {
        std::lock_guard lock(mutex);
        secrets.erase(account);
    }

    std::map<QString, QString> secrets;
    std::mutex mutex;
    std::shared_ptr<QSemaphore> holdWrites;
    std::atomic<bool> writesTimedOut = false;
};

// A stand-in on a free port, the services a main window owns talking to it (with a pool of their own, which
// they shut at the end), and a plain widget in the main window's place.
class ServicesTest : public ::testing::Test {
protected:
    void startServices(std::unique_ptr<SecretStore> secrets = nullptr)
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(service.start());
        services = std::make_unique<ProgramServices>(dir.path(), service.rootUrl(), std::move(secrets), pool);
        ASSERT_TRUE(services->openDatabases());
        mainWindow = std::make_unique<QWidget>();
    }

    QTemporaryDir dir;
    standin::StandIn service;
    RequestPool pool;
    std::unique_ptr<ProgramServices> services;
    std::unique_ptr<QWidget> mainWindow;
};

} // namespace ovira::test
