#pragma once

#include "core/net/form.h"
#include "standin/standin.h"
#include "ui/program_services.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace ovira::bench {

// Screens are measured on the offscreen platform unless QT_QPA_PLATFORM says otherwise; call before the
// application is made.
inline void offscreenUnlessTold()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A stand-in on a free port and the program's services on a scratch folder talking to it, for benches that
// measure a screen from the service's real reply.
struct StandInServices {
    standin::StandIn service;
    QTemporaryDir dir;
    std::unique_ptr<ProgramServices> services;

    bool start()
    {
        if (!service.start())
            return false;
        services = std::make_unique<ProgramServices>(dir.path(), service.rootUrl(), nullptr);
        return true;
    }

    // The program's databases opened and the demo user signed in, as a page finds them after the log-in.
    bool openSignedIn()
    {
        if (!services->openDatabases())
            return false;
        services->signIn().sCurrentUser = QStringLiteral("demo");
        services->signIn().sCurrentPassword = QStringLiteral("demo");
        return true;
    }

    // The reply of one script, posted as the program posts it; empty when the post failed.
    QByteArray post(const QString& script, const FormFields& form)
    {
        const HttpClient& client = services->NetHTTPClient1();
        const HttpResult reply = client.postForm(client.url(script), form);
        return reply.isHttpOk() ? reply.body : QByteArray();
    }

    // The size of a graph reply, received as the graph load receives it: into room an earlier reply gave back,
    // given back once done.
    qsizetype postAsGraphLoad(const QString& script, const FormFields& form)
    {
        const HttpClient& client = services->NetHTTPClient1();
        RequestOptions options;
        options.bodyInKeptRoom = true;
        HttpResult reply = client.postForm(client.url(script), form, options);
        const qsizetype size = reply.isHttpOk() ? reply.body.size() : 0;
        spareReplyBodies().give(std::move(reply.body));
        return size;
    }
};

} // namespace ovira::bench
