#pragma once

#include "ui/net/business_starter.h"
#include "ui/net/business_thread.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace ovira {

class ProgramServices;

// "Pricelist": every stock item with its code, description, type, prices in South Africa and Australia and the
// unit it is sold in. Users the service lets edit change a value in place, each change saved at once; a new
// stock item is added by code and type.
class PriceListPage : public QWidget {
    Q_OBJECT
public:
    explicit PriceListPage(ProgramServices& services, QWidget* parent = nullptr);

    // "Pricelist" and "Refresh Pricelist".
    void btnStockPricelistClick();
    void Button37Click();          // "Add Stock Item"
    void btnStockItemAddClick();   // "Add"

    // The user whose stock the stock-on-hand view shows, asked for as "foruser"; empty: one's own.
    std::function<QString()> listedUser;

    QPushButton* Button37; // "Add Stock Item"
    QPushButton* Button2;  // "Refresh Pricelist"
    QTableWidget* lbStockPricelist;
    QFrame* rectAddStockItem;
    QLineEdit* edtStockItemCode;
    QComboBox* cbStockItemTipe;
    QPushButton* btnStockItemAddCancel;
    QPushButton* btnStockItemAdd;

    enum Column { CodeColumn, DescriptionColumn, TypeColumn, PriceColumn, PriceAusColumn, EachColumn };

private:
    void loadPricelist(const BusinessResult& result);
    void edtStockItemChange(QTableWidgetItem* cell);

    ProgramServices& m_services;
    BusinessReplies m_replies;
    BusinessStarter m_starter;
    bool m_filling = false;
    int m_listRequest = 0;
};

} // namespace ovira
