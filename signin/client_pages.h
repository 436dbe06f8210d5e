#pragma once

#include "ui/tab_page.h"

namespace ovira {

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
