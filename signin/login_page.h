#pragma once

#include "ui/tab_page.h"

class QLabel;
class QLineEdit;
class QListWidget;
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
};

} // namespace ovira
