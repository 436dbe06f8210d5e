/*
 * Turns the shared document frame into the order page and draws order, stock and waybill replies
 * on it. The constructor adapts the frame's controls, adds the order's own and ends in the closed
 * state of ResetOrderForm. loadOrderdetails starts from that reset and shows controls by status,
 * number and capture right. OrdersLoadStock later fills the stock and waybill lists from one
 * reply. Clicks on a waiting waybill row leave as signals, and setRowPending and restoreRow switch
 * that row while its answer is under way.
 */
#include "business/order_editor_page.h"

#include "ui/list_pictures.h"
#include "ui/named_button.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/hint_events.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// The object name matters: receivedPicture and notReceivedPicture find the button again by it, so
// it must match the strings they search for.
QToolButton* answerPicture(const QString& picture, const QString& hint, const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(QIcon(LoadResourceImage(picture, QSize(22, 22))));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(translated(hint));
    return b;
}

} // namespace

OrderEditorPage::OrderEditorPage(QWidget* parent) : DocumentEditorFrame(parent)
{
    setObjectName(u"tabNewOrder"_s);
    setTranslatableText(GroupBox1, u"Order Details"_s);
    lblQuotePONumber->hide();
    edtQuotePONumber->hide();
    lblQuoteDate->setClickable(false);
    lblQuoteDate->setToolTip(QString());
    setTranslatableToolTip(btnDeleteOrder, u"Delete this order"_s);
    setTranslatableAccessibleName(btnDeleteOrder, u"Delete this order"_s);
    setTranslatableText(Button21, u"Add to order"_s);
    edtQuoteQty->setAlignment(Qt::AlignCenter);
    setTranslatableText(Label51, u"Stock Items"_s);
    lbQuoteItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTranslatableText(Label50, u"Order Details"_s);
    setTranslatableText(GroupBox8, u"Short comment for order"_s);
    GroupBox4->hide();
    listbox3->setHorizontalHeaderLabels({translated(u"Description"_s), QString(), translated(u"Order Qty"_s),
                                         translated(u"Outstanding Qty"_s), translated(u"Delivery Note Qty"_s),
                                         QString()});
    for (int column : {int(ColQty), int(ColPrice), int(ColTotal)})
        listbox3->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

    GroupBox11 = new QGroupBox(this);
    setTranslatableText(GroupBox11, u"Consultant"_s);
    auto* consultant = new QVBoxLayout(GroupBox11);
    lblOrderCreatedBy = new QLabel(GroupBox11);
    lblOrderCreatedBy->setObjectName(u"lblOrderCreatedBy"_s);
    lblOrderCreatedBy->setStyleSheet(u"color: #555555;"_s);
    lblOrderStatus = new QLabel(GroupBox11);
    lblOrderStatus->setObjectName(u"lblOrderStatus"_s);
    for (QLabel* l : {lblOrderCreatedBy, lblOrderStatus}) {
        l->setTextFormat(Qt::PlainText);
        consultant->addWidget(l);
    }
    // Index 0 puts the consultant box above everything the frame already placed in the side
    // column; the widgets added further down go to its end.
    sideColumn->insertWidget(0, GroupBox11);

    btnOrderAddToWaybill = namedButton(u"Add to waybill"_s, this, "btnOrderAddToWaybill");
    btnOrderRemoveFromWaybill = namedButton(u"Remove from Waybill"_s, this, "btnOrderRemoveFromWaybill");
    btnOrderSubmit = namedButton(u"Submit order"_s, this, "btnOrderSubmit");
    btnOrderSubmit->setStyleSheet(u"QPushButton { background: #1E88E5; color: white; padding: 6px 12px; }"_s);
    // Relies on the frame's structure: the page's layout must be a box layout whose first item is
    // itself a box layout. The static casts check nothing, and layout() is null for a widget item,
    // so a change in DocumentEditorFrame must be matched here.
    auto* left = static_cast<QBoxLayout*>(static_cast<QBoxLayout*>(layout())->itemAt(0)->layout());
    auto* waybillButtons = new QHBoxLayout;
    waybillButtons->addWidget(btnOrderAddToWaybill);
    waybillButtons->addWidget(btnOrderRemoveFromWaybill);
    left->addLayout(waybillButtons);
    left->addWidget(btnOrderSubmit);

    lblOrderWaybillItemsHeading = new QLabel(this);
    setTranslatableText(lblOrderWaybillItemsHeading, u"Waybill Items:"_s);
    QFont heading = lblOrderWaybillItemsHeading->font();
    heading.setPointSize(15);
    lblOrderWaybillItemsHeading->setFont(heading);
    lbOrdersWaybillItems = new QListWidget(this);
    lbOrdersWaybillItems->setObjectName(u"lbOrdersWaybillItems"_s);
    lbOrdersWaybillItems->setAlternatingRowColors(true);
    lbOrdersWaybillItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbOrdersWaybillItems->setMinimumHeight(120);
    sideColumn->addWidget(lblOrderWaybillItemsHeading);
    // It shares the column's height with the lines; it never takes theirs.
    sideColumn->addWidget(lbOrdersWaybillItems, 1);

    pnlOrderWaybillCapture = new QWidget(this);
    pnlOrderWaybillCapture->setObjectName(u"pnlOrderWaybillCapture"_s);
    auto* capture = new QHBoxLayout(pnlOrderWaybillCapture);
    capture->setContentsMargins(0, 0, 0, 0);
    edtOrderWaybillCapture = new QLineEdit(pnlOrderWaybillCapture);
    edtOrderWaybillCapture->setObjectName(u"edtOrderWaybillCapture"_s);
    setTranslatableText(edtOrderWaybillCapture, u"Enter Waybill Number"_s);
    setTranslatableAccessibleName(edtOrderWaybillCapture, u"Waybill Number"_s);
    edtOrderWaybillCapture->setAlignment(Qt::AlignCenter);
    QFont captureFont = edtOrderWaybillCapture->font();
    captureFont.setPointSize(15);
    edtOrderWaybillCapture->setFont(captureFont);
    btnOrderCaptureWaybill = namedButton(u"Capture Waybill"_s, pnlOrderWaybillCapture, "btnOrderCaptureWaybill");
    captureFont.setPointSize(17);
    btnOrderCaptureWaybill->setFont(captureFont);
    capture->addWidget(edtOrderWaybillCapture, 1);
    capture->addWidget(btnOrderCaptureWaybill);
    sideColumn->addWidget(pnlOrderWaybillCapture);

    // The service keeps 300 characters of the comment; longer text is cut as it is typed or pasted.
    connect(memQuoteComment, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText below fires textChanged again. That nested run returns here because the
        // text is then exactly 300 long, so equality has to pass or the handler would call itself
        // without end.
        const QString text = memQuoteComment->toPlainText();
        if (text.size() <= kCommentLimit)
            return;
        // setPlainText moves the cursor to the start, so its place is read first and set back
        // afterwards. With 310 characters and the cursor at 310 it lands on qMin(310, 300) = 300;
        // a cursor at 120 stays at 120.
        QTextCursor cursor = memQuoteComment->textCursor();
        const int at = qMin(cursor.position(), kCommentLimit);
        memQuoteComment->setPlainText(text.left(kCommentLimit));
        cursor = memQuoteComment->textCursor();
        cursor.setPosition(at);
        memQuoteComment->setTextCursor(cursor);
    });
    ResetOrderForm();
}

// Returns the page to no open order: the stored values go, labels keep only their captions and the
// lists are emptied, so row pointers taken from them are dead afterwards.
void OrderEditorPage::ResetOrderForm()
{
    m_orderNumber.clear();
    m_status.clear();
    m_checkedItem.clear();
    m_lines = 0;
    lblOrderDate->setText(translated(u"Date: "_s));
    lblOrderNumber->setText(translated(u"Order #: "_s));
    lblOrderWaybillNumber->setText(translated(u"Waybill: "_s));
    lblOrderCreatedBy->setText(translated(u"Created by: "_s));
    lblOrderStatus->setText(translated(u"CURRENT STATUS: "_s));
    // Disabled as well as hidden: loadOrderdetails shows both for a new order but enables them
    // only when it has a number.
    edtOrderAddQty->setEnabled(false);
    btnAddToOrder->setEnabled(false);
    edtOrderAddQty->hide();
    btnAddToOrder->hide();
    btnOrderSubmit->hide();
    btnOrderAddToWaybill->hide();
    btnOrderRemoveFromWaybill->hide();
    pnlOrderWaybillCapture->hide();
    btnDeleteOrder->hide();
    setComments(QString(), QString());
    memOrderComment->setEnabled(false);
    clearLines();
    lbOrdersStockItems->clear();
    lbOrdersWaybillItems->clear();
    lbOrdersWaybillItems->hide();
    lblOrderWaybillItemsHeading->hide();
}

// Resets first, so nothing of the previous order survives a reply without a header. complete
// affects only the capture panel, while mayCaptureStock also governs the waybill buttons and the
// line rules.
void OrderEditorPage::loadOrderdetails(const QuoteDetails& order, bool complete, bool mayCaptureStock)
{
    ResetOrderForm();
    if (!order.headers.empty()) {
        const QuoteHeader& h = order.headers.back(); // several headers: the last one wins
        lblOrderDate->setText(translated(u"Date: "_s) + h.created);
        lblOrderNumber->setText(translated(u"Order #: "_s) + h.quoteNumber);
        m_orderNumber = h.quoteNumber;
        lblOrderWaybillNumber->setText(translated(u"Waybill: "_s) + h.warehouseTransferNumber);
        lblOrderCreatedBy->setText(translated(u"Created by: "_s) + h.user);
        lblOrderStatus->setText(translated(u"CURRENT STATUS: "_s) + h.status.toUpper());
        // The label shows capitals, but the text is kept as received, since isNewOrder,
        // isOrderUnderWay and orderStatus work from it.
        m_status = h.status;
        setComments(h.comment, QString());
    }
    const bool isNew = isNewOrder(m_status);
    const bool underWay = isOrderUnderWay(m_status);
    // A number is what makes an order open here. Without one the comment is disabled and delete
    // and submit stay hidden, whatever the status says.
    const bool open = !m_orderNumber.isEmpty();
    memOrderComment->setEnabled(open);
    btnDeleteOrder->setVisible(open);
    edtOrderAddQty->setVisible(isNew);
    btnAddToOrder->setVisible(isNew);
    btnOrderSubmit->setVisible(isNew && open);
    btnOrderAddToWaybill->setVisible(mayCaptureStock && underWay);
    btnOrderRemoveFromWaybill->setVisible(mayCaptureStock && underWay);
    lbOrdersWaybillItems->setVisible(underWay);
    lblOrderWaybillItemsHeading->setVisible(underWay);
    // Never on an order without a number: a waybill would be captured for no order.
    pnlOrderWaybillCapture->setVisible(open && !complete && mayCaptureStock && !isNew);
    // Only a new order gets item types to add; otherwise the list stays empty after the reset
    // until a stock check fills it.
    if (isNew) {
        edtOrderAddQty->setEnabled(open);
        btnAddToOrder->setEnabled(open);
        setStockItems(order.stockItems);
    }
    DocumentLineRules rules;
    rules.orderLines = true;
    rules.mayCapture = mayCaptureStock;
    rules.underWay = underWay;
    setLines(order.lines, rules);
    m_lines = int(order.lines.size());
}

// Without ItemIsSelectable the row cannot join the list's extended selection, and PlaceholderRole
// lets code that walks the rows tell it from a unit.
void OrderEditorPage::addPlaceholder(QListWidget* list, const QString& text)
{
    auto* row = new QListWidgetItem(text, list);
    row->setFlags(Qt::ItemIsEnabled); // a message, never a unit to act on
    row->setData(PlaceholderRole, true);
}

// Keeps the item code for checkedItem and empties the stock list, so units of the line checked
// before cannot be selected while the reply is awaited. The waybill list stays until
// OrdersLoadStock replaces it.
void OrderEditorPage::startStockCheck(const QString& itemCode)
{
    m_checkedItem = itemCode;
    lbOrdersStockItems->clear();
    addPlaceholder(lbOrdersStockItems, translated(u"Checking if you have stock of: "_s) + itemCode);
}

// Rebuilds both lists, so row pointers held from before are invalid afterwards. It draws the reply
// it is given without comparing it with checkedItem.
void OrderEditorPage::OrdersLoadStock(const OrderStock& stock)
{
    lbOrdersStockItems->clear();
    for (const WarehouseUnit& u : stock.units) {
        auto* row = new QListWidgetItem(u.serial, lbOrdersStockItems);
        row->setData(CodeRole, u.code);
        // The service finds a warehouse unit by its code and serial; a stock row carries no id of its own.
        row->setData(IdRole, 0);
        row->setData(QtyRole, u.qty);
        row->setData(SerialRole, u.serial);
        row->setData(kDetailRole, u.qty);
        row->setToolTip(plainHint(u.description));
    }
    if (stock.units.empty())
        addPlaceholder(lbOrdersStockItems, translated(u"No stock found"_s));
    lbOrdersWaybillItems->clear();
    for (const WaybillEntry& e : stock.waybill)
        addWaybillRow(e);
}

void OrderEditorPage::addWaybillRow(const WaybillEntry& entry)
{
    auto* row = new QListWidgetItem(lbOrdersWaybillItems);
    row->setData(CodeRole, entry.code);
    // whole tells if the entire text is a number: "4711" is stored as 4711, while "" or "12a" is
    // stored as 0. Several rows may share 0, so that value identifies no entry.
    bool whole = false;
    const int id = entry.id.toInt(&whole);
    row->setData(IdRole, whole ? id : 0);
    row->setData(QtyRole, entry.qty);
    row->setData(SerialRole, entry.serial);
    row->setData(RemovableRole, entry.removable() ? 1 : 0);
    row->setToolTip(plainHint(entry.description));
    // Made without a parent: setItemWidget at the end hands it to the list, which deletes it with
    // the row.
    auto* cells = new QWidget;
    auto* line = new QHBoxLayout(cells);
    line->setContentsMargins(6, 0, 5, 0);
    auto* serial = new QLabel(entry.serial, cells);
    serial->setTextFormat(Qt::PlainText);
    auto* qty = new QLabel(entry.qty, cells);
    qty->setObjectName(u"qty"_s);
    qty->setTextFormat(Qt::PlainText);
    // The status or the answer pictures share one right-hand box, so the quantities stay in one column.
    auto* right = new QWidget(cells);
    right->setFixedWidth(200);
    auto* rightLine = new QHBoxLayout(right);
    rightLine->setContentsMargins(0, 0, 0, 0);
    auto* status = new QLabel(right);
    status->setObjectName(u"status"_s);
    status->setTextFormat(Qt::PlainText);
    status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rightLine->addWidget(status, 1);
    line->addWidget(serial, 1);
    line->addWidget(qty, 1);
    line->addWidget(right);
    // Only entries awaiting an answer get the two buttons, and waybillRow tells such rows by them.
    // The status label stays in the row, hidden, for setRowPending to use.
    if (entry.awaitsAnswer()) {
        status->hide();
        QToolButton* yes = answerPicture(u"received"_s, u"Received"_s, "received", right);
        QToolButton* no = answerPicture(u"notreceived"_s, u"Not received"_s, "notreceived", right);
        rightLine->addStretch(1);
        rightLine->addWidget(yes);
        rightLine->addWidget(no);
        // The row pointer is good only while the list keeps this row. A handler that waits for a
        // reply should hold the IdRole value instead, as a reload deletes the row.
        connect(yes, &QToolButton::clicked, this, [this, row] { Q_EMIT receivedClicked(row); });
        connect(no, &QToolButton::clicked, this, [this, row] { Q_EMIT notReceivedClicked(row); });
    } else {
        status->setText(entry.statusText());
        if (entry.showsReason())
            status->setToolTip(plainHint(entry.reason));
    }
    // The list does not size rows by their item widgets, so the height is set here; without it the
    // row would get the height of its empty text.
    row->setSizeHint(QSize(0, 32));
    lbOrdersWaybillItems->setItemWidget(row, cells);
}

// Null for an entry that was not awaiting an answer. A hidden button is still found, since
// findChild ignores visibility, and restoreRow depends on that.
QToolButton* OrderEditorPage::receivedPicture(QListWidgetItem* row) const
{
    QWidget* cells = lbOrdersWaybillItems->itemWidget(row);
    return cells ? cells->findChild<QToolButton*>(u"received"_s) : nullptr;
}

QToolButton* OrderEditorPage::notReceivedPicture(QListWidgetItem* row) const
{
    QWidget* cells = lbOrdersWaybillItems->itemWidget(row);
    return cells ? cells->findChild<QToolButton*>(u"notreceived"_s) : nullptr;
}

QLabel* OrderEditorPage::statusLabel(QListWidgetItem* row) const
{
    QWidget* cells = lbOrdersWaybillItems->itemWidget(row);
    return cells ? cells->findChild<QLabel*>(u"status"_s) : nullptr;
}

// The id alone is not enough: the buttons exist only on entries that awaited an answer, and
// setRowPending takes the enabled flag away, so a row already being answered is passed over until
// restoreRow.
QListWidgetItem* OrderEditorPage::waybillRow(int id) const
{
    for (int i = 0; i < lbOrdersWaybillItems->count(); ++i) {
        QListWidgetItem* row = lbOrdersWaybillItems->item(i);
        if (row->data(IdRole).toInt() == id && receivedPicture(row) && (row->flags() & Qt::ItemIsEnabled))
            return row;
    }
    return nullptr;
}

// Disabling the cells and clearing the flags blocks a second click and selection while the answer
// is under way. The buttons are only hidden, so restoreRow can bring them back.
void OrderEditorPage::setRowPending(QListWidgetItem* row, const QString& answer)
{
    QWidget* cells = lbOrdersWaybillItems->itemWidget(row);
    if (!cells)
        return;
    cells->setEnabled(false);
    row->setFlags(Qt::NoItemFlags);
    for (QToolButton* b : {receivedPicture(row), notReceivedPicture(row)})
        if (b)
            b->hide();
    if (QLabel* status = statusLabel(row)) {
        status->setText(translated(answer) + u" \u2026"_s);
        status->show();
    }
}

// Meant for rows with answer buttons: it clears and hides the status label, so a row that shows a
// plain status would lose its text.
void OrderEditorPage::restoreRow(QListWidgetItem* row)
{
    QWidget* cells = lbOrdersWaybillItems->itemWidget(row);
    if (!cells)
        return;
    cells->setEnabled(true);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (QLabel* status = statusLabel(row)) {
        status->clear();
        status->hide();
    }
    for (QToolButton* b : {receivedPicture(row), notReceivedPicture(row)})
        if (b)
            b->show();
}

} // namespace ovira

#include "moc_order_editor_page.cpp"
