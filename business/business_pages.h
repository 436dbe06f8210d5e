#pragma once

#include "app/ui/tab_page.h"

namespace ovira {

class AccountingPage : public TabPage {
    Q_OBJECT
public:
    explicit AccountingPage(QWidget* parent = nullptr);
};

class QuotesPage : public TabPage {
    Q_OBJECT
public:
    explicit QuotesPage(QWidget* parent = nullptr);
};

class AccountsListPage : public TabPage {
    Q_OBJECT
public:
    explicit AccountsListPage(QWidget* parent = nullptr);
};

} // namespace ovira
