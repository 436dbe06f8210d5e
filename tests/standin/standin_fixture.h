#pragma once

#include "standin/standin.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QUrl>

#include <memory>

namespace ovira::standin::test {

using Fields = QList<QPair<QString, QString>>;

// Form encoding as a browser does it: every byte but the unreserved ones as %XX.
inline std::string formBody(const Fields& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body.toStdString();
}

// A stand-in on a free port and a plain HTTP client of it.
class StandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        client = std::make_unique<httplib::Client>("127.0.0.1", service.port());
        client->set_read_timeout(60); // a year of readings under the sanitizers on a busy machine
    }

    httplib::Result postForm(const std::string& path, const Fields& fields)
    {
        return client->Post(path.c_str(), formBody(fields), "application/x-www-form-urlencoded");
    }

    StandIn service;
    std::unique_ptr<httplib::Client> client;
};

} // namespace ovira::standin::test
