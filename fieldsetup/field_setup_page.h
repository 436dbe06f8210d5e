#pragma once

#include "ui/tab_page.h"

namespace ovira {

class FieldSetupPage : public TabPage {
    Q_OBJECT
public:
    explicit FieldSetupPage(QWidget* parent = nullptr);
};

} // namespace ovira
