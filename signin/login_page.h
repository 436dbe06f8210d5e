#pragma once

#include "ui/tab_page.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

namespace ovira {

// The Settings page: log-in (user name, password, language, units, version) and the settings tab.
class LoginPage : public TabPage {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);

    // Selects the language item whose English text this is, or the first when none has it.
    void selectLanguage(const QString& text);
    // The log-in's own tab (not its settings), the program's version under it, and the stored log-in typed in with
    // the focus on the user name.
    void showLogInTab();
    void showVersion(const QString& version);
    void fillLogIn(const QString& user, const QString& password);
    void focusUserName();
    // Marks the units item whose value ("0" metric, "1" imperial) is this one as chosen.
    void selectUnits(const QString& imperial);

    QStackedWidget* tcLoginScreen = nullptr;
    QWidget* tabLoginMain = nullptr;
    QWidget* tabLoginSettings = nullptr;
    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;
    QPushButton* btnSave = nullptr;   // "Log in"
    QPushButton* btnLogOut = nullptr; // "Log out of Ovira"
    QLabel* lblStatus = nullptr;
    QListWidget* lbLanguage = nullptr;
    QListWidget* lbMetric = nullptr;
    QLabel* lblVersion = nullptr;

Q_SIGNALS:
    // A language or a system of units was clicked.
    void languageClicked(QListWidgetItem* item);
    void unitsClicked(QListWidgetItem* item);
};

} // namespace ovira
