#pragma once

#include "ui/tabs.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QWidget;

namespace ovira {

class FarmList;
class HomePage;
class LoginPage;

// What the sign-in and the farm list need of the main window: the header and farm-pane controls they
// drive, page switching and the few shell actions a log-in or a farm click sets off. The main window
// implements it; the sign-in screens never see the window itself.
class SignInShell {
public:
    virtual ~SignInShell() = default;

    // The window messages of the sign-in are shown over.
    virtual QWidget* shellWindow() = 0;

    virtual void ShowTab(Tab tab) = 0;
    virtual Tab activeTab() const = 0;
    virtual HomePage* homePage() const = 0;
    virtual LoginPage* loginPage() const = 0;
    virtual FarmList* farmList() const = 0;

    // Shows or hides the controls each right allows.
    virtual void applyRights() = 0;
    virtual void slideFarmPaneShut() = 0;
    virtual void slideFarmPaneOpen() = 0;
    // Makes the farm current and loads its recommendations.
    virtual void KryAanbevelings(const QString& groep, const QString& plaas) = 0;
    virtual void reloadRecommendations() = 0;
    virtual void btnProbesMonitorClick(bool overview = false) = 0;
    virtual void showAssistant() = 0;
    virtual void resetBirdsEyeFilter() = 0;
    // The signed-in user changed or signed out: lists of the previous user must go.
    virtual void userSignedOut() = 0;
    // A log-in is on its way to the service: the window may do now what would otherwise hold it once the
    // answer comes.
    virtual void signInWaiting() {}

    // Header controls.
    QWidget* pnlHeader = nullptr;
    QPushButton* Button1 = nullptr; // the settings button
    QPushButton* btnAnderPlaas = nullptr;
    QPushButton* btnWeervoorspelling = nullptr;
    QPushButton* btnAanbevelings = nullptr;
    QPushButton* btnProbesMonitor = nullptr;

    // The farm pane.
    QWidget* Panel2 = nullptr;
    QPushButton* btnRefresh = nullptr;
    QListWidget* lbPlase = nullptr;
    QLineEdit* sb1 = nullptr; // the farm list's search box
    QComboBox* cbServiceAreaFilter = nullptr;
    QProgressBar* AniIndicator2 = nullptr;
    QLabel* Label31 = nullptr;
};

} // namespace ovira
