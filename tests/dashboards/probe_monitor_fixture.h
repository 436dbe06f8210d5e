#pragma once

#include "dashboards/probe_monitor_list.h"
#include "standin/probe_monitor_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QDateTime>
#include <QVBoxLayout>

namespace ovira::test {

inline const QString kStatusPath = QStringLiteral("/actcode/apps/getstatus.php");

// A completed reply with that body.
inline HttpResult answered(const QByteArray& body)
{
    HttpResult result;
    result.transportOk = true;
    result.status = 200;
    result.body = body;
    return result;
}

// The probe list signed in as demo against a stand-in, in a window wide enough for every column.
class ProbeMonitorTest : public ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        ASSERT_FALSE(HasFatalFailure());
        SignInState& state = services->signIn();
        state.sCurrentUser = QStringLiteral("demo");
        state.sCurrentPassword = QStringLiteral("demo");
        list = new ProbeMonitorList(*services, mainWindow.get());
        auto* layout = new QVBoxLayout(mainWindow.get());
        layout->addWidget(list);
        mainWindow->resize(1400, 700);
        mainWindow->show();
    }

    void TearDown() override
    {
        closeShownMessages();
        mainWindow.reset();
        services->shutdown();
    }

    // Opens the monitor and waits until its newest list request has been answered and drawn.
    bool load()
    {
        int done = 0;
        auto counting = QObject::connect(list, &ProbeMonitorList::listDone, [&done] { ++done; });
        list->btnProbesMonitorClick();
        const bool ok = processEventsUntil([&] { return done > 0 && finishRequests(pool, 50); });
        QObject::disconnect(counting);
        return ok;
    }

    // "yyyy-MM-dd hh:mm:ss" that many hours ago, as the service writes its times.
    static QString hoursAgo(int hours)
    {
        return QDateTime::currentDateTime().addSecs(-hours * 3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }

    // The first row of that probe; -1 when the list has none.
    int rowOf(const QString& probe) const
    {
        for (int r = 0; r < list->lbProbeMonitor->probes()->rowCount(); ++r)
            if (list->lbProbeMonitor->probes()->row(r).probe == probe)
                return r;
        return -1;
    }

    ProbeMonitorList* list = nullptr;
};

} // namespace ovira::test
