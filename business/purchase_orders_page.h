#pragma once

#include "ui/net/business_starter.h"
#include "ui/net/business_thread.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QGridLayout;
class QLabel;
class QScrollArea;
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
    QScrollArea* lbPurchaseOrders; // a bold heading, then per order its texts and its "Open" button
    // The rows of the list (an order, or the line saying there is none) and their texts, left to right.
    int purchaseOrderRows() const;
    QString purchaseOrderText(int row, int column) const;
    QLabel* lblPOCapture;
    QPushButton* Button35; // "Back to List"
    QTableWidget* lbPODetail;
    QPushButton* btnCaptureStockNow;

    enum DetailColumn { CodeColumn, DescriptionColumn, QuantityColumn, SerialColumn };
    static constexpr int kRowTagRole = Qt::UserRole + 1; // the line id, with "-" and the unit for serial rows
    static constexpr int kSerialRowRole = Qt::UserRole + 2;

private:
    static constexpr int kOrderColumns = 6;
    static constexpr int kOrderRowHeight = 22;
    QLabel* orderLabel(const QString& text, Qt::Alignment align);
    void clearOrderRows();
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
    QWidget* m_orderRows = nullptr;
    QGridLayout* m_orderGrid = nullptr;
    std::vector<QStringList> m_orderTexts;
};

} // namespace ovira
