#pragma once

#include "ui/net/business_starter.h"
#include "ui/net/business_thread.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QListWidgetItem;
class QStackedWidget;

namespace ovira {

class OrderEditorPage;
class OrderListPage;
class ProgramServices;
class StockPhotoPreview;

// The stock-order side of the business desk: the Orders list and the order editor on the business pages
// (tabcontrol4), and every order request. The writes of the open order go through its serial queue; waybill
// changes go one after another with one refresh at the end.
class OrdersDesk : public QObject {
    Q_OBJECT
public:
    OrdersDesk(ProgramServices& services, QStackedWidget* tabcontrol4, QWidget* owner);
    ~OrdersDesk() override;

    // "Order new stock": the order side is in use, then the list.
    void speedbutton10Click();
    // "Refresh", and after an order was submitted or deleted.
    void btnLoadOrdersClick();
    // Creates one order holding a line per item code whose quantity reads as a number above 0 (the stock-on-hand
    // rows: item code, quantity as typed). "neworder" is posted once; the lines then go one after another to the
    // number it answers, and the editor shows the order as the last line left it.
    void createBulkOrder(const std::vector<std::pair<QString, QString>>& codesAndQuantities);
    // Opens an order by its number: the order list's number behind a waiting window, a stock unit's reference
    // without one.
    void edtOrderNommerDblClick(const QString& orderNumber);
    void openOrderFromStock(const QString& orderNumber);

    OrderListPage* tabOrderList;
    OrderEditorPage* tabNewOrder;
    StockPhotoPreview* photoPreview;

    static inline const QString kWarehouse = QStringLiteral("kloofhaven");

private:
    struct Row {
        QString serial, code, qty;
        int id = 0;
    };

    BusinessRequest orderRequest(const QString& action) const;
    void btnCreateNewOrderClick();
    void openOrder(const QString& orderNumber, bool withWindow);
    void loadOrder(const QString& orderNumber, bool withWindow);
    void loadOrderdetails(const BusinessResult& result);
    void failed(const BusinessResult& result);
    void restoreAfterFailedWrite(const BusinessRequest& r);
    void write(BusinessRequest request, const QString& mergeKey = {});
    void btnOrderSubmitClick();
    void btnOrderDeleteClick();
    void lblOrderItemClick(const QString& itemCode);
    void checkStock(const QString& orderNumber, const QString& itemCode);
    void btnAddToWaybillClick();
    void askWaybillQuantity(std::shared_ptr<std::vector<Row>> rows, size_t next,
                            std::shared_ptr<std::vector<BusinessRequest>> sends);
    void btnremoveFromWaybillClick();
    void btnCaptureWaybillClick();
    void imgWaybillReceived(QListWidgetItem* row);
    void imgWaybillNotReceived(QListWidgetItem* row);
    // Sends the waybill changes one at a time; `done` hears whether all had a reply, and the last result.
    void sendInTurn(std::vector<BusinessRequest> requests, std::function<void(bool ok, const BusinessResult&)> done);
    // After waybill changes: the whole order when it is complete, else the stock of the same item again.
    void waybillChanged(const BusinessRequest& last, const QByteArray& reply);
    // Marks the waybill row `id` as `pending` and books the answer `script` for it (`reason` only when not received).
    void answerWaybill(int id, const QString& script, const QString& pending, const QString& code,
                       const QString& reason);
    void restorePendingRows();

    ProgramServices& m_services;
    QStackedWidget* m_pages;
    QPointer<QWidget> m_owner;
    BusinessReplies m_replies;
    BusinessStarter m_starter;
    DocumentWriteQueue m_writes;
    QString m_opening;   // the order asked for last; replies of other orders do not redraw the page
    quint64 m_listLoad = 0;
    bool m_bulkRunning = false;
};

} // namespace ovira
