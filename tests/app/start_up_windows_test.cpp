// What start-up shows while it waits on the service: one waiting window at a time, saying what it waits for.

#include "app/program_start.h"
#include "app/tfrm_main.h"
#include "signin/login_page.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/wait/tfrm_wait.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

QList<TfrmWait*> shownWaitingWindows()
{
    QList<TfrmWait*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wait = qobject_cast<TfrmWait*>(w); wait && wait->isVisible())
            shown << wait;
    return shown;
}

class StartUpWindowsTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices(std::make_unique<test::MemorySecrets>());
        ASSERT_FALSE(HasFatalFailure());
        services->settings().close();
    }
    void TearDown() override
    {
        window.reset();
        services->shutdown();
    }

    // The program's window as start-up wires it, then FormCreate.
    void start()
    {
        window = std::make_unique<TfrmMain>(*services);
        wireProgramWindow(*window, *services);
        window->quitProgram = [] {};
        window->FormCreate();
    }

    // The one waiting window shown once one is shown, or null when there are none or several.
    static TfrmWait* theWaitingWindow()
    {
        if (!test::processEventsUntil([] { return !shownWaitingWindows().isEmpty(); }))
            return nullptr;
        const QList<TfrmWait*> shown = shownWaitingWindows();
        return shown.size() == 1 ? shown.first() : nullptr;
    }

    std::unique_ptr<TfrmMain> window;
};

TEST_F(StartUpWindowsTest, TheVersionCheckAndThenTheLanguageLoadEachShowOneWaitingWindow)
{
    // The first run: no language stored, so English is asked for once the version is known.
    const QString versionPath = u"/viewerversion.php"_s, languagePath = u"/actcode/apps/getLanguage.php"_s;
    service.setFault(versionPath, {standin::Fault::Stall, 1, 1500});
    service.setFault(languagePath, {standin::Fault::Stall, 1, 1500});
    start();

    TfrmWait* checking = theWaitingWindow();
    ASSERT_NE(checking, nullptr) << shownWaitingWindows().size() << " waiting windows during the version check";
    EXPECT_TRUE(checking->status().startsWith(u"Current Version: Windows 20250403\n"_s))
        << checking->status().toStdString();

    ASSERT_TRUE(
        test::processEventsUntil([this, &languagePath] { return !service.journalFor(languagePath).isEmpty(); }));
    TfrmWait* loading = theWaitingWindow();
    ASSERT_NE(loading, nullptr) << shownWaitingWindows().size() << " waiting windows during the language load";
    EXPECT_EQ(loading->status(), u"Updating language file"_s);

    ASSERT_TRUE(test::processEventsUntil([this] { return window->isVisible(); }, 10000));
    // The last waiting window goes on the turn after the window shows.
    EXPECT_TRUE(test::processEventsUntil([] { return shownWaitingWindows().isEmpty(); }));
    EXPECT_TRUE(window->loginPage()->edtUsername->isVisible());
}

TEST_F(StartUpWindowsTest, WithTheLanguageStoredOnlyTheVersionCheckShowsAWaitingWindow)
{
    services->openDatabases();
    services->WriteSetting(u"OviraLanguage"_s, u"EN"_s);
    services->settings().close();
    service.setFault(u"/viewerversion.php"_s, {standin::Fault::Stall, 1, 1000});
    int shownAtOnce = 0;
    start();
    ASSERT_NE(theWaitingWindow(), nullptr);
    // Until the window shows and the version check's window has gone, on the turn after.
    ASSERT_TRUE(test::processEventsUntil(
        [&] {
            const int shown = int(shownWaitingWindows().size());
            shownAtOnce = std::max(shownAtOnce, shown);
            return window->isVisible() && shown == 0;
        },
        10000));
    EXPECT_EQ(shownAtOnce, 1);
    EXPECT_TRUE(service.journalFor(u"/actcode/apps/getLanguage.php"_s).isEmpty());
}

} // namespace
