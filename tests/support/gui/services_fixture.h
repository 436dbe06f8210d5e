#pragma once

#include "ui/program_services.h"
#include "standin/standin.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace ovira::test {

// A credential store in memory, so tests can see the password stored and sent.
class MemorySecrets : public SecretStore {
public:
    std::optional<QString> readSecret(const QString& account) override
    {
        const auto found = secrets.find(account);
        return found == secrets.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    bool writeSecret(const QString& account, const QString& secret) override
    {
        secrets[account] = secret;
        return true;
    }
    void removeSecret(const QString& account) override { secrets.erase(account); }

    std::map<QString, QString> secrets;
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
