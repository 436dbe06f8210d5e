#pragma once

#include "ui/net/business_starter.h"
#include "ui/net/business_thread.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace ovira {

class ProgramServices;

// "Purchase Orders": the approved purchase orders head office keeps with its accounts, the lines of one, and the
// receipt of its stock with a serial number per serial-numbered unit.
class PurchaseOrdersPage : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseOrdersPage(ProgramServices& services, QWidget* parent = nullptr);

    // "Refresh list" and "Back to List".
    void btnRefreshPurchaseOrdersXeroClick();
    // A row's "Open": the order's number and key.
    void btnPurchaseOrderOpen(const QString& number, const QString& key);
    // "Capture stock now".
    void btnProcessPurchaseOrderStock();

    QStackedWidget* tcPODetail;
    QWidget* tabPOList;
    QWidget* tabPODetail;
    QPushButton* btnRefreshPurchaseOrdersXero;
    QLabel* Image10; // the accounting service's logo, hint "Open Xero Website"
    QTableWidget* lbPurchaseOrders;
    QLabel* lblPOCapture;
    QPushButton* Button35; // "Back to List"
    QTableWidget* lbPODetail;
    QPushButton* btnCaptureStockNow;

    enum DetailColumn { CodeColumn, DescriptionColumn, QuantityColumn, SerialColumn };
    static constexpr int kRowTagRole = Qt::UserRole + 1; // the line id, with "-" and the unit for serial rows
    static constexpr int kSerialRowRole = Qt::UserRole + 2;

private:
    void LoadPurchaseOrderList(const BusinessResult& result);
    void LoadPurchaseOrderDetail(const BusinessResult& result);
    void receive(const QStringList& form);
    void loadPurchaseOrderReceived(const QByteArray& reply, bool answered);

    ProgramServices& m_services;
    BusinessReplies m_replies;
    BusinessStarter m_starter;
    QString m_opening; // the key of the order asked for last; other details are dropped
    QString m_loaded;  // the key of the order whose lines are shown: the receipt books against it
    int m_listRequest = 0;
};

} // namespace ovira
