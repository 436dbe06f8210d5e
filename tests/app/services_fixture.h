#pragma once

#include "app/program_services.h"
#include "standin/standin.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ovira::test {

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
