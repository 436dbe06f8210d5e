#pragma once

#include "ui/tab_page.h"

namespace ovira {

class ReportPage : public TabPage {
    Q_OBJECT
public:
    explicit ReportPage(QWidget* parent = nullptr);
};

} // namespace ovira
