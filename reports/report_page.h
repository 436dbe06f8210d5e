#pragma once

#include "ui/tab_page.h"

class QPushButton;

namespace ovira {

class ReportPage : public TabPage {
    Q_OBJECT
public:
    explicit ReportPage(QWidget* parent = nullptr);

    QPushButton* btnStartReporting = nullptr; // "Reports"
};

} // namespace ovira
