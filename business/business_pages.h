#pragma once

#include "ui/tab_page.h"

class QPushButton;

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

    // The desk fills the page below its toolbar row.
    void setDesk(QWidget* desk);
    // The stock buttons, for users who may capture stock.
    void setStockButtonsShown(bool shown);

    QPushButton* btnCaptureNewStock = nullptr; // "Capture new stock from supplier"
    QPushButton* btnRentalStock = nullptr;     // "Rentals Overview"
};

class AccountsListPage : public TabPage {
    Q_OBJECT
public:
    explicit AccountsListPage(QWidget* parent = nullptr);
};

} // namespace ovira
