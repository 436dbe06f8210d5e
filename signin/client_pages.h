#pragma once

#include "ui/tab_page.h"

class QPlainTextEdit;

namespace ovira {

class BugReportPage : public TabPage {
    Q_OBJECT
public:
    explicit BugReportPage(QWidget* parent = nullptr);

    // The unsent feedback text, kept as the setting "Feedback Form" when the program closes.
    QPlainTextEdit* wwMemoEdit1 = nullptr;
};

class CreateFieldPage : public TabPage {
    Q_OBJECT
public:
    explicit CreateFieldPage(QWidget* parent = nullptr);
};

class NewClientPage : public TabPage {
    Q_OBJECT
public:
    explicit NewClientPage(QWidget* parent = nullptr);
};

} // namespace ovira
