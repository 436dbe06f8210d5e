/*
 * Puts a signed-in accounting view on top of the services fixture and supplies the steps its tests
 * share. Settings, password and current user are written before the view is built, and the view is
 * released before the services shut down. Tests call load() before they look at list contents; the
 * waiting helpers run the event loop until a condition holds or time runs out.
 */
#pragma once

#include "business/accounts_list_page.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QFileDialog>
#include <QLineEdit>

#include <memory>

namespace ovira::test {

inline const QString kAccountsList = QStringLiteral("/actcode/apps/accountsList.php");
inline const QString kAccountsCapture = QStringLiteral("/actcode/apps/accountsCapture.php");
inline const QString kCustomerMaint = QStringLiteral("/actcode/apps/customermaint.php");

// The accounting desk of the signed-in "demo" user against a stand-in.
class AccountsTest : public ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        services->WriteSetting(QStringLiteral("username"), QStringLiteral("demo"));
        services->settings().writePassword(QStringLiteral("demo"), QStringLiteral("demo"));
        services->signIn().sCurrentUser = QStringLiteral("demo");
        services->signIn().sCurrentPassword = QStringLiteral("demo");
        view = std::make_unique<AccountsListView>(*services, mainWindow.get());
        // Paths are recorded in opened, so a test can compare them and no other program is
        // started.
        view->openFile = [this](const QString& path) { opened << path; };
        view->resize(1400, 800);
        mainWindow->resize(1400, 800);
        mainWindow->show();
        view->show();
    }
    void TearDown() override
    {
        closeMessages();
        view.reset();
        services->shutdown();
    }

    // Loads the lists and waits until they are shown.
    void load()
    {
        int loaded = 0;
        // Connected before the click, so a signal sent during the click itself also counts.
        auto c = QObject::connect(view.get(), &AccountsListView::listsLoaded, [&loaded] { ++loaded; });
        view->btnAccountingClick();
        ASSERT_TRUE(processEventsUntil([&] { return loaded > 0; }, 60000));
        QObject::disconnect(c);
    }

    QList<standin::JournalEntry> updatePosts() const
    {
        QList<standin::JournalEntry> posts;
        // List loads and row updates go to the same script; UpdateID with the value 1 tells an
        // update apart.
        for (const standin::JournalEntry& e : service.journalFor(kAccountsList))
            if (e.value(QStringLiteral("UpdateID")) == QStringLiteral("1"))
                posts << e;
        return posts;
    }

    // Returns null when no dialog appears in time, so callers assert on the result before using
    // it.
    QFileDialog* waitForDialog()
    {
        // An answered dialog lingers hidden until it is deleted: only the one on screen counts.
        QFileDialog* dialog = nullptr;
        processEventsUntil([&] {
            for (QFileDialog* shown : mainWindow->findChildren<QFileDialog*>())
                if (shown->isVisible())
                    dialog = shown;
            return dialog != nullptr;
        });
        return dialog;
    }
    static void saveAs(QFileDialog* dialog, const QString& path)
    {
        // The edit is found by its object name inside Qt's own dialog, so a native dialog would
        // not do here.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(path);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides the public accept()
    }

    std::unique_ptr<AccountsListView> view;
    QStringList opened;
};

} // namespace ovira::test
