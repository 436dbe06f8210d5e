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

class CreateArchivePage : public TabPage {
    Q_OBJECT
public:
    explicit CreateArchivePage(QWidget* parent = nullptr);
};

} // namespace ovira
