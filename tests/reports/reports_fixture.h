#pragma once

#include "reports/report_page.h"
#include "standin/standin.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/wait/tfrm_wait.h"

#include <QApplication>
#include <QFileDialog>
#include <QFont>

namespace ovira::test {

// The Reports page signed in as "demo" with the report right, in a main window of the given size.
class ReportPageTest : public ServicesTest {
protected:
    void startPage(QSize size)
    {
        startServices();
        ASSERT_FALSE(HasFatalFailure());
        SignInState& state = services->signIn();
        state.sCurrentUser = QStringLiteral("demo");
        state.sCurrentPassword = QStringLiteral("demo");
        state.bMaySeeReports = true;
        page = new ReportPage(mainWindow.get());
        page->setServices(services.get());
        mainWindow->resize(size);
        page->resize(size);
        mainWindow->show();
    }

    void TearDown() override
    {
        closeMessages();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QFileDialog*>(w))
                w->close();
        ASSERT_TRUE(finishRequests(pool));
        // A waiting window still up belongs to no request any more.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmWait*>(w))
                delete w;
        services->shutdown();
    }

    // Makes the stand-in's farm of that index the current one and presses "Reports" with these fields.
    void openFarm(int index, const QStringList& fields = {})
    {
        const standin::Farm& farm = service.sampleData().farms.at(index);
        services->signIn().sCurrentGroep = farm.groepnaam;
        services->signIn().sCurrentPlaas = farm.plaasnaam;
        page->btnStartReportingClick(fields);
    }

    ReportPage* page = nullptr;
};

// The program's own 12 point font while it lives (the tests' platform default is smaller), so a width fixed for a
// small font shows its fault.
class ProgramSizedFont {
public:
    ProgramSizedFont() : m_before(QApplication::font())
    {
        QFont font = m_before;
        font.setPointSize(12);
        QApplication::setFont(font);
    }
    ~ProgramSizedFont() { QApplication::setFont(m_before); }
    ProgramSizedFont(const ProgramSizedFont&) = delete;
    ProgramSizedFont& operator=(const ProgramSizedFont&) = delete;

private:
    QFont m_before;
};

} // namespace ovira::test
