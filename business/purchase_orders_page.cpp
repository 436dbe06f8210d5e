/*
 * Shows two stacked views, a list of purchase orders and the lines of one order, and posts the
 * receipt of that order's stock. Refreshing asks for the list; a row's button passes the order's
 * number and key to btnPurchaseOrderOpen, which switches view and asks for the lines.
 * Serial-numbered lines become one row per unit, and btnProcessPurchaseOrderStock gathers the
 * typed serials, asks for confirmation and lets receive post them. m_opening holds the order being
 * waited for and m_loaded the one whose lines were read, and both keep late replies from touching
 * another order. A receipt that succeeds leads back to a fresh list.
 */
#include "business/purchase_orders_page.h"

#include "core/business/head_office_replies.h"
#include "core/net/requests.h"
#include "ui/ask_yes_no.h"
#include "ui/list_pictures.h"
#include "ui/named_button.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/prompt_delegate.h"
#include "ui/shared_helpers.h"
#include "ui/table_cells.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

const QString kGreen = u"QPushButton { background: #43A047; color: white; }"_s;

// Makes an empty table with one column per header. Headers are translated here, so callers pass
// the untranslated text, and widths are matched to columns by position.
QTableWidget* makeTable(QWidget* parent, const QStringList& headers, const QList<int>& widths)
{
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    QStringList captions;
    for (const QString& h : headers)
        captions << translated(h);
    table->setHorizontalHeaderLabels(captions);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(22);
    table->setAlternatingRowColors(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // These triggers include a change of the current cell, which btnProcessPurchaseOrderStock
    // relies on when it sends the user to a serial.
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int i = 0; i < widths.size(); ++i)
        table->setColumnWidth(i, widths.at(i));
    return table;
}

} // namespace

// m_replies must stay declared before m_starter, which is handed it during construction.
PurchaseOrdersPage::PurchaseOrdersPage(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_starter(services, this, m_replies)
{
    setObjectName(u"tabStockPurchaseOrders"_s);
    auto* column = new QVBoxLayout(this);
    tcPODetail = new QStackedWidget(this);
    column->addWidget(tcPODetail);

    tabPOList = new QWidget(tcPODetail);
    auto* listColumn = new QVBoxLayout(tabPOList);
    auto* listTop = new QHBoxLayout;
    auto* listTitle = new QLabel(tabPOList);
    setTranslatableText(listTitle, u"Approved Purchase Orders On Xero"_s);
    QFont big = listTitle->font();
    big.setPointSize(16);
    listTitle->setFont(big);
    listTop->addWidget(listTitle);
    btnRefreshPurchaseOrdersXero = namedButton(u"Refresh list"_s, tabPOList, "btnRefreshPurchaseOrdersXero");
    listTop->addWidget(btnRefreshPurchaseOrdersXero);
    listTop->addStretch(1);
    // The accounting service's logo; it only names where the orders come from.
    Image10 = new QLabel(tabPOList);
    Image10->setObjectName(u"Image10"_s);
    Image10->setPixmap(LoadResourceImage(u"xerologo"_s, QSize(44, 44), devicePixelRatioF()));
    setTranslatableToolTip(Image10, u"Open Xero Website"_s);
    setTranslatableAccessibleName(Image10, u"Xero"_s);
    listTop->addWidget(Image10);
    listColumn->addLayout(listTop);
    // Real labels and buttons, not cell widgets of a table: a table tells assistive technology of its cells only,
    // so an "Open" button inside one could be neither found nor pressed but by the mouse.
    lbPurchaseOrders = new QScrollArea(tabPOList);
    lbPurchaseOrders->setObjectName(u"lbPurchaseOrders"_s);
    lbPurchaseOrders->setWidgetResizable(true);
    lbPurchaseOrders->setBackgroundRole(QPalette::Base);
    listColumn->addWidget(lbPurchaseOrders, 1);
    // Gives m_orderRows and m_orderGrid their first values. It has to come after the scroll area
    // is made, since it puts the holder into it.
    clearOrderRows();
    tcPODetail->addWidget(tabPOList);

    tabPODetail = new QWidget(tcPODetail);
    auto* detailColumn = new QVBoxLayout(tabPODetail);
    auto* detailTop = new QHBoxLayout;
    lblPOCapture = new QLabel(tabPODetail);
    lblPOCapture->setObjectName(u"lblPOCapture"_s);
    // The order number, which comes from the service, is put into this caption, so any markup
    // characters in it are shown as they are.
    lblPOCapture->setTextFormat(Qt::PlainText);
    lblPOCapture->setFont(big);
    setTranslatableText(lblPOCapture, u"Purchase Order"_s);
    detailTop->addWidget(lblPOCapture);
    Button35 = namedButton(u"Back to List"_s, tabPODetail, "Button35");
    detailTop->addWidget(Button35);
    detailTop->addStretch(1);
    detailColumn->addLayout(detailTop);
    lbPODetail = makeTable(tabPODetail, {u"ItemCode"_s, u"Description"_s, u"Quantity"_s, u"Serial Number"_s},
                           {100, 300, 100, 200});
    lbPODetail->setItemDelegate(new PromptDelegate(lbPODetail));
    lbPODetail->setObjectName(u"lbPODetail"_s);
    detailColumn->addWidget(lbPODetail, 1);
    auto* bottom = new QHBoxLayout;
    btnCaptureStockNow = new QPushButton(tabPODetail);
    // The object name differs from the member's name; a lookup by name has to use this one.
    btnCaptureStockNow->setObjectName(u"btnProcessPurchaseOrderStock"_s);
    setTranslatableText(btnCaptureStockNow, u"Capture stock now"_s);
    btnCaptureStockNow->setStyleSheet(kGreen);
    btnCaptureStockNow->setFixedSize(200, 28);
    // Stays hidden until LoadPurchaseOrderDetail has lines to capture.
    btnCaptureStockNow->hide();
    bottom->addStretch(1);
    bottom->addWidget(btnCaptureStockNow);
    bottom->addStretch(1);
    detailColumn->addLayout(bottom);
    tcPODetail->addWidget(tabPODetail);

    connect(btnRefreshPurchaseOrdersXero, &QPushButton::clicked, this,
            &PurchaseOrdersPage::btnRefreshPurchaseOrdersXeroClick);
    // Going back does the same as a refresh: the list is fetched again, not just shown again.
    connect(Button35, &QPushButton::clicked, this, &PurchaseOrdersPage::btnRefreshPurchaseOrdersXeroClick);
    connect(btnCaptureStockNow, &QPushButton::clicked, this, &PurchaseOrdersPage::btnProcessPurchaseOrderStock);
    m_replies.setStep(u"LoadPurchaseOrderList"_s, [this](const BusinessResult& r) { LoadPurchaseOrderList(r); });
    m_replies.setStep(u"LoadPurchaseOrderDetail"_s, [this](const BusinessResult& r) { LoadPurchaseOrderDetail(r); });
    // All failures arrive here, so the action decides which loader gets the result; anything but
    // an order's lines counts as the list.
    m_replies.setFailure([this](const BusinessResult& r) {
        if (r.request.sAction == u"loadpurchaseorder"_s)
            LoadPurchaseOrderDetail(r);
        else
            LoadPurchaseOrderList(r);
    });
}

void PurchaseOrdersPage::btnRefreshPurchaseOrdersXeroClick()
{
    tcPODetail->setCurrentWidget(tabPOList);
    clearOrderRows();
    // With no order awaited, a reply with lines that is still on its way no longer matches and is
    // dropped.
    m_opening.clear();
    BusinessRequest r = m_starter.request(u"listpurchaseorders"_s, false);
    // Only the reply to the newest request carries the current number; LoadPurchaseOrderList drops
    // the others.
    r.sContext = QString::number(++m_listRequest);
    m_starter.start(r, {}, {}, LoadWaitForm(u"Loading data from Xero"_s, window()));
}

void PurchaseOrdersPage::LoadPurchaseOrderList(const BusinessResult& result)
{
    if (result.request.sContext != QString::number(m_listRequest))
        return;
    // Back to the headings alone, so that the first order lands in grid row 1.
    clearOrderRows();
    const PurchaseOrderList list = readPurchaseOrderList(result.body);
    if (list.none) {
        QLabel* none = orderLabel(translated(u"No approved purchase orders currently on Xero"_s), Qt::AlignLeft);
        m_orderGrid->addWidget(none, 1, 0, 1, kOrderColumns - 1);
        // The message counts as a row: purchaseOrderRows gives 1 and its text is found at row 0,
        // column 0.
        m_orderTexts.push_back({none->text()});
    }
    for (const PurchaseOrderSummary& o : list.orders) {
        // With only the headings in row 0 the count is 1, so orders take rows 1, 2, 3 and so on.
        // It is read before anything is added for this order.
        const int row = m_orderGrid->rowCount();
        // Alternating row colours: a band under the row's labels and button.
        if (row % 2 == 0) {
            auto* band = new QWidget(m_orderRows);
            band->setBackgroundRole(QPalette::AlternateBase);
            band->setAutoFillBackground(true);
            // Added before the labels and the button, so those are stacked above it. It spans
            // seven columns, 0 to 6, the last being the stretching one, so the colour runs to the
            // right edge.
            m_orderGrid->addWidget(band, row, 0, 1, kOrderColumns + 1);
        }
        // Texts and alignments follow the order of the headings in clearOrderRows.
        const QString texts[] = {o.number, o.reference, o.contactName, o.date, o.total};
        const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        for (int c = 0; c < 5; ++c)
            m_orderGrid->addWidget(orderLabel(texts[c], aligns[c]), row, c);
        auto* open = new QPushButton(translated(u"Open "_s) + o.number, m_orderRows);
        open->setStyleSheet(kGreen);
        open->setFixedHeight(kOrderRowHeight - 2);
        open->setProperty("purchaseOrderId", o.id);
        // Number and key are copied into the slot because the list they come from is gone by the
        // time the button is pressed.
        connect(open, &QPushButton::clicked, this,
                [this, number = o.number, key = o.id] { btnPurchaseOrderOpen(number, key); });
        m_orderGrid->addWidget(open, row, 5);
        m_orderTexts.push_back({std::begin(texts), std::end(texts)});
    }
    // Setting a stretch adds the row to the grid, so this waits until all orders are in. After
    // three orders the count is 4, and the empty row 4 takes up the spare height, keeping the
    // orders together at the top.
    m_orderGrid->setRowStretch(m_orderGrid->rowCount(), 1);
}

// The label becomes a child of the current m_orderRows, so a new holder must be in place before
// this is called for its rows.
QLabel* PurchaseOrdersPage::orderLabel(const QString& text, Qt::Alignment align)
{
    auto* label = new QLabel(text, m_orderRows);
    label->setTextFormat(Qt::PlainText); // the service's text
    label->setAlignment(align | Qt::AlignVCenter);
    label->setFixedHeight(kOrderRowHeight);
    label->setContentsMargins(4, 0, 8, 0);
    return label;
}

// Leaves a list with headings and no orders, on screen and in m_orderTexts alike. Pointers to
// earlier rows are invalid afterwards.
void PurchaseOrdersPage::clearOrderRows()
{
    // A new holder each time: the grid's rows of the list before go with the old one.
    m_orderRows = new QWidget;
    m_orderRows->setObjectName(u"purchaseOrderRows"_s);
    m_orderGrid = new QGridLayout(m_orderRows);
    m_orderGrid->setHorizontalSpacing(0);
    m_orderGrid->setVerticalSpacing(0);
    const QString headings[] = {u"Purchase Order"_s, u"Reference"_s, u"Supplier Name"_s, u"Date Raised"_s, u"Amount"_s};
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int c = 0; c < 5; ++c) {
        QLabel* heading = orderLabel(translated(headings[c]), aligns[c]);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        m_orderGrid->addWidget(heading, 0, c);
    }
    // Columns 0 to 4 hold texts and column 5 the button; the empty column 6 takes the spare width.
    m_orderGrid->setColumnStretch(kOrderColumns, 1);
    m_orderTexts.clear();
    // Comes last because a scroll area needs the layout in place when it is given the widget. From
    // here on the scroll area owns the holder.
    lbPurchaseOrders->setWidget(m_orderRows); // frees the holder before
}

int PurchaseOrdersPage::purchaseOrderRows() const
{
    return int(m_orderTexts.size());
}

QString PurchaseOrdersPage::purchaseOrderText(int row, int column) const
{
    // A row out of range throws, while a column out of range gives an empty string, as for the
    // columns after the message of an empty list.
    return m_orderTexts.at(size_t(row)).value(column);
}

// The number is what the user reads; the key is what the request sends and what replies are
// matched by.
void PurchaseOrdersPage::btnPurchaseOrderOpen(const QString& number, const QString& key)
{
    if (number.isEmpty()) {
        ShowPlainMessage(u"Problem with PO, please try another PO"_s, {}, this);
        return;
    }
    tcPODetail->setCurrentWidget(tabPODetail);
    lblPOCapture->setText(translated(u"Capture Stock For Purchase Order: "_s) + number);
    lbPODetail->setRowCount(0);
    btnCaptureStockNow->hide();
    m_opening = key;
    // Emptied until the new lines are read, so that the receipt cannot be started for the order
    // shown before: btnProcessPurchaseOrderStock returns at once while this is empty.
    m_loaded.clear();
    BusinessRequest r = m_starter.request(u"loadpurchaseorder"_s, false);
    r.PONumber = key;
    m_starter.start(r, {}, {}, LoadWaitForm(u"Loading data from Xero"_s, window()));
}

// Takes replies and failures for one order. It fills the table, remembers which order the lines
// belong to and offers the capture button if there are any.
void PurchaseOrdersPage::LoadPurchaseOrderDetail(const BusinessResult& result)
{
    // A late reply of an order left before must not fill in (or be booked as) the order shown now.
    if (result.request.PONumber != m_opening || tcPODetail->currentWidget() != tabPODetail)
        return;
    lbPODetail->setUpdatesEnabled(false);
    lbPODetail->setRowCount(0);
    const auto lines = readPurchaseOrderDetail(result.body);
    for (const PurchaseOrderLine& line : lines.value_or(std::vector<PurchaseOrderLine>{})) {
        // No value means the line has no serial numbers and gets a single row. A value of 3 gives
        // three rows, a value of 0 none.
        const std::optional<int> units = line.serialUnits();
        for (int k = 1; k <= units.value_or(1); ++k) {
            const int row = lbPODetail->rowCount();
            lbPODetail->insertRow(row);
            QTableWidgetItem* code = fixedCell(line.itemCode);
            // The tag ties a row to its line and unit: line "L7" with 3 units gives "L7-1", "L7-2"
            // and "L7-3", without serials just "L7". The receipt sends the serial under this tag.
            code->setData(kRowTagRole, units ? line.lineItemId + u"-"_s + QString::number(k) : line.lineItemId);
            code->setData(kSerialRowRole, bool(units));
            lbPODetail->setItem(row, CodeColumn, code);
            lbPODetail->setItem(row, DescriptionColumn, fixedCell(line.description));
            // A serial row stands for one unit, so the line's own quantity is shown only when the
            // line is not split.
            lbPODetail->setItem(row, QuantityColumn, fixedCell(units ? u"1"_s : line.quantity, Qt::AlignCenter));
            if (units) {
                // A new item is editable by Qt's default flags, which is what lets the user type
                // here.
                auto* serial = new QTableWidgetItem;
                serial->setToolTip(translated(u"Serial Number "_s) + QString::number(k));
                serial->setData(PromptDelegate::kPromptRole, serial->toolTip());
                lbPODetail->setItem(row, SerialColumn, serial);
            } else {
                QTableWidgetItem* none = fixedCell({});
                none->setBackground(QColor(0xE0, 0xE0, 0xE0)); // no serial number to type
                lbPODetail->setItem(row, SerialColumn, none);
            }
        }
    }
    // A reply that could not be read leaves this empty, and nothing can be captured. An order read
    // without lines does set it, but the button stays hidden.
    m_loaded = lines ? result.request.PONumber : QString();
    btnCaptureStockNow->setVisible(lines && !lines->empty());
    lbPODetail->setUpdatesEnabled(true);
}

// Checks and gathers the serials in one pass, stopping at the first that is missing or repeated.
// Nothing is posted until the user has agreed.
void PurchaseOrdersPage::btnProcessPurchaseOrderStock()
{
    if (m_loaded.isEmpty())
        return;
    QStringList form{u"username="_s + m_services.signIn().sCurrentUser,
                     u"password="_s + m_services.signIn().sCurrentPassword};
    QSet<QString> given;
    bool anyItem = false;
    for (int row = 0; row < lbPODetail->rowCount(); ++row) {
        const QTableWidgetItem* code = lbPODetail->item(row, CodeColumn);
        if (!code)
            continue;
        // Set before the serial check, so an order with no serial-numbered lines can still be
        // received.
        anyItem = true;
        if (!code->data(kSerialRowRole).toBool())
            continue;
        QTableWidgetItem* edit = lbPODetail->item(row, SerialColumn);
        // Trimmed and put in capitals before comparing, so " ab1" and "AB1" count as the same
        // serial; this form is also what is sent.
        const QString serial = edit->text().trimmed().toUpper();
        if (serial.isEmpty() || given.contains(serial)) {
            // The serial to type, ready for the keys: a new current cell opens its editor itself (every trigger
            // edits here), the same cell again does not; opening it twice fails.
            lbPODetail->setFocus();
            lbPODetail->setCurrentItem(edit);
            if (!lbPODetail->indexWidget(lbPODetail->indexFromItem(edit)))
                lbPODetail->editItem(edit);
            if (serial.isEmpty())
                ShowPlainMessage(u"Please capture all the serial numbers first"_s, {}, this);
            else
                ShowPlainMessage(serial + u" is added more than once, please check your serial numbers and try again."_s,
                                 {}, this);
            return;
        }
        given.insert(serial);
        // Unit 2 of line "L7" with serial AB1 becomes "POserialsL7-2=AB1".
        form << u"POserials"_s + code->data(kRowTagRole).toString() + u"="_s + serial;
    }
    if (!anyItem)
        return;
    // The form is copied into the callback, and the page may be closed before the question is
    // answered, hence the QPointer.
    askYesNo(u"Are you sure that you want to capture this stock?"_s, this,
             [self = QPointer(this), form] {
                 if (self)
                     self->receive(form);
             });
}

// Posts the receipt for the order in m_loaded. The request object only serves to build the script
// path and the fields; it is sent through postWriteAction and not through m_starter like the
// loads.
void PurchaseOrdersPage::receive(const QStringList& form)
{
    BusinessRequest r = m_starter.request(u"purchaseorderreceive"_s, false);
    r.sUser = m_services.signIn().sCurrentUser;
    r.sPW = m_services.signIn().sCurrentPassword;
    r.PONumber = m_loaded;
    r.sPostAdd = form;
    WriteAction action;
    // The result is used without a test, so the action name given above has to be one that
    // businessActionFor knows.
    action.scriptPath = businessActionFor(r.sAction)->script;
    action.fields = businessForm(r, {}, {}, randomId());
    action.waitText = u"Loading data from Xero"_s;
    // A post that failed is said as every failed request is; only the service's own refusal points at the serials.
    action.connectionMessage = u"Error with connection"_s;
    action.busyWidgets = {btnCaptureStockNow, Button35};
    const SignInState& state = m_services.signIn();
    // Kept apart from m_loaded, which changes when another order is opened. The reply is compared
    // with this copy, so an outcome for an order left behind does not disturb the one now shown.
    const QString key = m_loaded;
    action.stillWanted = [&state, signIn = state.signInNumber()] { return state.signInNumber() == signIn; };
    action.done = [self = QPointer(this), key](WriteOutcome outcome, const HttpResult& result) {
        // A lost connection is left out because connectionMessage covers it; otherwise the user
        // would be pointed at the serials as well.
        if (self && self->m_loaded == key && outcome != WriteOutcome::NoConnection)
            self->loadPurchaseOrderReceived(result.body, result.isHttpOk());
    };
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
}

// Counts as captured only if the HTTP answer was a success and the reply itself says the order was
// received. Then the list is fetched anew; otherwise the view is left as it is.
void PurchaseOrdersPage::loadPurchaseOrderReceived(const QByteArray& reply, bool answered)
{
    if (answered && purchaseOrderReceived(reply)) {
        btnRefreshPurchaseOrdersXeroClick();
        return;
    }
    // The typed serial numbers stay for another try.
    ShowMessageTranslated(u"The stock was not captured; please check the serial numbers and try again"_s, {}, this);
}

} // namespace ovira

#include "moc_purchase_orders_page.cpp"
