#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QListWidgetItem;
class QWidget;

namespace ovira {

class LoginPage;
class ProgramServices;
class TfrmWait;

// The user's language and units. The service supplies a dictionary of English texts for the chosen
// language; the units decide the length unit of amounts and the "imperial" field of the unit scripts.
// Both choices are made on the log-in page, kept in the settings and applied again at every start.
class LanguageAndUnits : public QObject {
    Q_OBJECT
public:
    // Binds the log-in page's language and unit lists to the handlers below.
    LanguageAndUnits(ProgramServices& services, LoginPage& loginPage, QWidget* mainWindow, QObject* parent = nullptr);

    // Requests the dictionary of a language code ("es", "en", empty for English) and installs it.
    // Returns at once; the request runs on a worker. A given window shows the progress and stays
    // open; without one a waiting window is made for this call and freed at its end. `done` runs on
    // the main thread when the call has ended: after a failure, once its text showed for two seconds.
    void LoadThisLanguage(const QString& code, TfrmWait* window = nullptr, std::function<void()> done = {});
    void lbLanguageItemClick(QListWidgetItem* item);

    // Applies the stored unit choice to the sign-in state and the unit list.
    void LoadMetricSystem();
    void lbMetricItemClick(QListWidgetItem* item);

    // Start-up: the stored units, the stored language (skipped when exactly "EN") in the given
    // waiting window, then the stored language item is selected and `done` runs.
    void applyStoredChoices(TfrmWait* loadingWindow, std::function<void()> done);

    // How long the failure text stays in the waiting window before the call ends; tests shorten it.
    int failureShownMs = 2000;

Q_SIGNALS:
    // A new dictionary is installed and the remembered captions show it; painted views repaint.
    void translationsChanged();

private:
    ProgramServices& m_services;
    LoginPage& m_loginPage;
    QWidget* m_mainWindow;
    // Only the latest language request may install its dictionary.
    quint64 m_languageRequest = 0;
};

} // namespace ovira
