#pragma once

#include "core/business/order_replies.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ovira {

class BusinessList;
class BusinessRowsModel;

// The Orders page (tabOrderList): the consultant and status filters, "Create new order" and the painted list of
// orders, whose blue numbers open an order. It shows replies; the orders desk sends the requests.
class OrderListPage : public QWidget {
    Q_OBJECT
public:
    explicit OrderListPage(QWidget* parent = nullptr);

    struct Filters {
        QString consultant, status;
    };
    // Before a load: on the first visit the user and "not completed" are the only choices. Empties the list.
    Filters prepareLoad(const QString& currentUser);
    // Shows a "listorders" reply; the chosen consultant and status stay chosen.
    void loadOrderList(const QByteArray& reply, const QString& currentUser);
    int orderRows() const;
    QString orderAt(int row) const;

    QLabel* Label81;
    QGroupBox* GroupBox6;
    QPushButton* btnCreateNewOrder;
    QGroupBox* GroupBox5;
    QComboBox* cbOrdersConsultants;
    QComboBox* cbOrdersStatus;
    QPushButton* btnLoadOrders;
    BusinessList* lbExistingOrders;
    // The item types of the Capture Stock page, refilled by every load (display name, "requirenumber").
    std::vector<StockChoice> captureStockItems;

Q_SIGNALS:
    void openOrder(const QString& orderNumber);

private:
    BusinessRowsModel* m_orders;
};

} // namespace ovira
