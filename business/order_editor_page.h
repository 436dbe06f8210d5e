#pragma once

#include "business/document_editor.h"
#include "core/business/order_replies.h"

class QListWidgetItem;
class QToolButton;

namespace ovira {

// The order page (tabNewOrder): the document frame with the order's header, its comment, the item types of a new
// order, the lines, and for an order under way the stock of a line, its waybill entries and the waybill capture.
// It shows replies; the orders desk sends the requests.
class OrderEditorPage : public DocumentEditorFrame {
    Q_OBJECT
public:
    explicit OrderEditorPage(QWidget* parent = nullptr);

    void ResetOrderForm();
    // Shows a readable order reply (the caller has dealt with "failed" and unreadable ones).
    void loadOrderdetails(const QuoteDetails& order, bool complete, bool mayCaptureStock);
    // The open order's number; empty while none is open.
    QString openOrder() const { return m_orderNumber; }
    QString orderStatus() const { return m_status; }
    int lineCount() const { return m_lines; }

    // The stock of a line is asked for: its lists wait for the reply.
    void startStockCheck(const QString& itemCode);
    QString checkedItem() const { return m_checkedItem; }
    void OrdersLoadStock(const OrderStock& stock);

    // Roles of the stock and waybill rows.
    enum Role { CodeRole = Qt::UserRole + 10, IdRole, QtyRole, RemovableRole, PlaceholderRole, SerialRole };
    // A waybill row's answer is on its way: the pictures go, the row shows the answer; restoreRow undoes that.
    void setRowPending(QListWidgetItem* row, const QString& answer);
    void restoreRow(QListWidgetItem* row);
    QToolButton* receivedPicture(QListWidgetItem* row) const;
    QToolButton* notReceivedPicture(QListWidgetItem* row) const;
    QLabel* statusLabel(QListWidgetItem* row) const;
    // The waybill row of entry `id` that still waits for its answer; null when there is none now.
    QListWidgetItem* waybillRow(int id) const;

    static constexpr int kCommentLimit = 300;

    // The frame's controls under the order page's names.
    QLabel*& lblOrderNumber = lblQuoteNumber;
    ClickLabel*& lblOrderDate = lblQuoteDate;
    QLabel*& lblOrderWaybillNumber = lblQuoteInvoice;
    QPushButton*& btnOrderDelete = btnDeleteOrder;
    QPlainTextEdit*& memOrderComment = memQuoteComment;
    QListWidget*& lbOrdersStockItems = lbQuoteItems;
    QLineEdit*& edtOrderAddQty = edtQuoteQty;
    QPushButton*& btnAddToOrder = Button21;
    QTableWidget*& lbOrdersDetails = listbox3;

    QGroupBox* GroupBox11; // "Consultant"
    QLabel* lblOrderCreatedBy;
    QLabel* lblOrderStatus;
    QPushButton* btnOrderAddToWaybill;
    QPushButton* btnOrderRemoveFromWaybill;
    QPushButton* btnOrderSubmit;
    QLabel* lblOrderWaybillItemsHeading;
    QListWidget* lbOrdersWaybillItems;
    QWidget* pnlOrderWaybillCapture;
    QLineEdit* edtOrderWaybillCapture;
    QPushButton* btnOrderCaptureWaybill;

Q_SIGNALS:
    void receivedClicked(QListWidgetItem* row);
    void notReceivedClicked(QListWidgetItem* row);

private:
    void addPlaceholder(QListWidget* list, const QString& text);
    void addWaybillRow(const WaybillEntry& entry);

    QString m_orderNumber;
    QString m_status;
    QString m_checkedItem;
    int m_lines = 0;
};

} // namespace ovira
