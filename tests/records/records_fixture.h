#pragma once

#include "core/session/sign_in_state.h"
#include "standin/standin.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace ovira::test {

inline const QString kCapture = QStringLiteral("/actcode/apps/captBespr.php");
inline const QString kList = QStringLiteral("/actcode/apps/getIrrigation.php");

// Signed in as "demo" on the first farm of its own; the current field is the farm's first.
class RecordsTest : public ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        const standin::SampleData& data = service.sampleData();
        farm = data.farmsOf(data.user(QStringLiteral("demo"))->ownFarms).first();
        SignInState& state = services->signIn();
        state.sCurrentUser = QStringLiteral("demo");
        state.sCurrentPassword = QStringLiteral("demo");
        state.sCurrentGroep = farm->groepnaam;
        state.sCurrentPlaas = farm->plaasnaam;
        state.sCurrentLand = farm->fields[0].land;
        mainWindow->resize(1000, 700);
        mainWindow->show();
    }
    void TearDown() override
    {
        closeMessages();
        ASSERT_TRUE(finishRequests(pool));
        tearDownWidgets();
        services->shutdown();
    }
    virtual void tearDownWidgets() {}

    // Lets result steps run meanwhile: a request may well be started by one.
    bool waitFor(const QString& path, int count)
    {
        return processEventsUntil([&] { return service.journalFor(path).size() >= count; });
    }
    standin::JournalEntry last(const QString& path) const { return service.journalFor(path).last(); }

    // Accepts the save dialog that is open with a file name in the test's folder; the written path.
    QString saveAs(const QString& name)
    {
        QFileDialog* dialog = nullptr;
        processEventsUntil([&] {
            dialog = mainWindow->window()->findChild<QFileDialog*>();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!dialog)
                    dialog = qobject_cast<QFileDialog*>(w);
            return dialog != nullptr;
        });
        if (!dialog)
            return {};
        dialog->selectFile(dir.filePath(name));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides the public accept()
        QCoreApplication::processEvents();
        return dir.filePath(name);
    }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const standin::Farm* farm = nullptr;
    QStringList opened;
};

} // namespace ovira::test
