/*
 * Runs the order list and the order editor: it turns clicks and edits into requests and routes the
 * replies back to the two pages. An edit becomes a BusinessRequest and goes through the write
 * queue m_writes, while loads, submit, delete and waybill steps go through m_starter. Replies
 * return through the steps registered in the constructor or through a callback given with the
 * request. m_opening names the order asked for last and openOrder() the one the editor shows;
 * handlers compare replies with these, so m_opening has to be set before a request leaves.
 */
#include "business/orders_desk.h"

#include "business/order_editor_page.h"
#include "business/order_list_page.h"
#include "core/business/money.h"
#include "core/business/order_replies.h"
#include "core/business/stock_validators.h"
#include "core/net/requests.h"
#include "core/util/reply_text.h"
#include "ui/ask_yes_no.h"
#include "ui/net/post_once.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/stock_photo_preview.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

#include <optional>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// Stands in m_opening and in the request's sContext at the same time, so loadOrderdetails can
// match the reply of "neworder" although the request carries no order number.
const QString kNewOrder = u"\n new"_s; // no order number yet: the reply of "neworder" opens whatever it brings

bool isAction(const BusinessRequest& r, const char16_t* action)
{
    return r.sAction.compare(QStringView(action), Qt::CaseInsensitive) == 0;
}

// A copy of the row's values, so a question that stays open does not depend on the row, which goes
// away when the list is rebuilt.
struct WaybillUnit {
    QString serial;
    QString code;
    QString qty;
    int id = 0;
};

// The unit a waybill row stands for; nullopt, with the user told, when the row lost its code or id.
std::optional<WaybillUnit> waybillUnit(const QListWidgetItem* row)
{
    WaybillUnit unit{row->data(OrderEditorPage::SerialRole).toString(), row->data(OrderEditorPage::CodeRole).toString(),
                     row->data(OrderEditorPage::QtyRole).toString(), row->data(OrderEditorPage::IdRole).toInt()};
    // toInt() gives 0 for data that is absent or not a number, so 0 counts as "no id". Serial and
    // quantity are not checked and may be empty in the question shown to the user.
    if (unit.code.isEmpty() || unit.id == 0) {
        ShowMessageTranslated(u"Problem finding item, please try again"_s);
        return std::nullopt;
    }
    return unit;
}

} // namespace

// Member order matters here: m_replies is declared before m_starter, and m_starter before
// m_writes, because each is handed to the constructor of the next. The body builds both pages,
// connects their signals and then registers the reply steps by name; "loadOrderdetails" is also
// the name given to the write queue, so the two spellings must stay equal.
OrdersDesk::OrdersDesk(ProgramServices& services, QStackedWidget* tabcontrol4, QWidget* owner)
    : QObject(owner), m_services(services), m_pages(tabcontrol4), m_owner(owner), m_starter(services, this, m_replies),
      m_writes(m_starter, u"loadOrderdetails"_s)
{
    tabOrderList = new OrderListPage(tabcontrol4);
    tabNewOrder = new OrderEditorPage(tabcontrol4);
    tabcontrol4->addWidget(tabOrderList);
    tabcontrol4->addWidget(tabNewOrder);
    photoPreview = new StockPhotoPreview(services, this);

    connect(tabOrderList->btnLoadOrders, &QPushButton::clicked, this, &OrdersDesk::btnLoadOrdersClick);
    connect(tabOrderList->btnCreateNewOrder, &QPushButton::clicked, this, &OrdersDesk::btnCreateNewOrderClick);
    connect(tabOrderList, &OrderListPage::openOrder, this, &OrdersDesk::edtOrderNommerDblClick);

    OrderEditorPage* editor = tabNewOrder;
    connect(editor, &DocumentEditorFrame::addRequested, this, [this](const QString& code, const QString& qty) {
        BusinessRequest r = orderRequest(u"add"_s);
        r.sItem = code;
        r.sQty = qty;
        // Checked before the waiting window is made, so that no window opens for an add that is
        // not sent.
        if (r.sQuoteNr.isEmpty())
            return;
        QPointer<TfrmWait> wait = LoadWaitForm(QString(), m_owner ? m_owner->window() : nullptr);
        wait->setStatus(translated(u"Adding item to order "_s) + r.sQuoteNr);
        m_writes.push(r, QString(), wait);
    });
    // The editor's line edits get two callbacks: one builds a request for the open order, the
    // other hands it to write(), which drops it when no order is open.
    wireLineWrites(editor, this, [this](const QString& action) { return orderRequest(action); },
                   [this](const BusinessRequest& r) { write(r); });
    connect(editor, &DocumentEditorFrame::commentFinished, this, [this](const QString& field, const QString& text) {
        if (field != u"comment"_s)
            return;
        BusinessRequest r = orderRequest(u"editordercomment"_s);
        r.sValue = text;
        r.sfield = u"comment"_s;
        // The field name goes along as the merge key; the line writes wired above pass none.
        write(r, field);
    });
    connect(editor, &DocumentEditorFrame::unitsClicked, this, &OrdersDesk::lblOrderItemClick);
    connect(editor, &DocumentEditorFrame::photoEntered, this, [this](const QString& code) {
        photoPreview->enter(code, tabNewOrder, m_owner ? m_owner->window() : tabNewOrder->window());
    });
    connect(editor, &DocumentEditorFrame::photoLeft, photoPreview, &StockPhotoPreview::leave);
    connect(editor->btnOrderSubmit, &QPushButton::clicked, this, &OrdersDesk::btnOrderSubmitClick);
    connect(editor->btnOrderDelete, &QPushButton::clicked, this, &OrdersDesk::btnOrderDeleteClick);
    connect(editor->btnOrderAddToWaybill, &QPushButton::clicked, this, &OrdersDesk::btnAddToWaybillClick);
    connect(editor->btnOrderRemoveFromWaybill, &QPushButton::clicked, this, &OrdersDesk::btnremoveFromWaybillClick);
    connect(editor->btnOrderCaptureWaybill, &QPushButton::clicked, this, &OrdersDesk::btnCaptureWaybillClick);
    // Return in the waybill field reaches the same slot as the button, even while the button is
    // disabled. That is why btnCaptureWaybillClick tests the button's state itself.
    connect(editor->edtOrderWaybillCapture, &QLineEdit::returnPressed, this, &OrdersDesk::btnCaptureWaybillClick);
    connect(editor, &OrderEditorPage::receivedClicked, this, &OrdersDesk::imgWaybillReceived);
    connect(editor, &OrderEditorPage::notReceivedClicked, this, &OrdersDesk::imgWaybillNotReceived);

    m_replies.setFailure([this](const BusinessResult& r) { failed(r); });
    m_replies.setStep(u"loadOrderList"_s, [this](const BusinessResult& r) {
        // Drops the reply of an older load. With loads 4 and 5 both on their way m_listLoad is 5,
        // so a reply with context "4" is ignored even if it arrives last.
        if (r.request.sContext == QString::number(m_listLoad))
            tabOrderList->loadOrderList(r.body, m_services.signIn().sCurrentUser);
    });
    m_replies.setStep(u"loadOrderdetails"_s, [this](const BusinessResult& r) { loadOrderdetails(r); });
    m_replies.setStep(u"OrdersLoadStock"_s, [this](const BusinessResult& r) {
        if (r.request.sQuoteNr != tabNewOrder->openOrder() || r.request.sItem != tabNewOrder->checkedItem())
            return; // the stock of a line or order that is no longer shown
        const OrderStock stock = readOrderStock(r.body);
        if (stock.failed) {
            ShowMessageTranslated(u"Error checking stock"_s);
            return;
        }
        m_pages->setCurrentWidget(tabNewOrder);
        tabNewOrder->OrdersLoadStock(stock);
    });
}

OrdersDesk::~OrdersDesk() = default;

// Builds a request for the order the editor shows. The number is empty when no order is open, and
// callers have to test for that before they send.
BusinessRequest OrdersDesk::orderRequest(const QString& action) const
{
    BusinessRequest r = m_starter.request(action, false);
    r.sQuoteNr = tabNewOrder->openOrder();
    return r;
}

void OrdersDesk::speedbutton10Click()
{
    btnLoadOrdersClick();
}

void OrdersDesk::btnLoadOrdersClick()
{
    m_pages->setCurrentWidget(tabOrderList);
    const QString user = m_services.signIn().sCurrentUser;
    // prepareLoad empties the list and returns the filters in force, so it has to run before the
    // request is filled. A load that fails therefore leaves an empty list rather than old rows.
    const OrderListPage::Filters filters = tabOrderList->prepareLoad(user);
    BusinessRequest r = m_starter.request(u"listorders"_s, false);
    r.sGetconsultant = filters.consultant;
    r.sGetStatus = filters.status;
    r.sContext = QString::number(++m_listLoad); // the newest load wins
    const SignInState& state = m_services.signIn();
    m_starter.start(r, state.sCurrentGroep, state.sCurrentPlaas,
                    LoadWaitForm(u"Loading orders"_s, m_owner ? m_owner->window() : nullptr));
}

void OrdersDesk::btnCreateNewOrderClick()
{
    // An order belongs to no client database or farm; the program keeps the farm it has chosen.
    // The page changes when the new order arrives; a failure leaves it as it was.
    m_opening = kNewOrder;
    m_writes.open(QString(), QString(), m_opening);
    BusinessRequest r = m_starter.request(u"neworder"_s, false);
    r.sContext = m_opening;
    m_starter.startOnce(r, QString(), QString(), tabOrderList->btnCreateNewOrder);
}

// Works in three stages: keep the usable rows, post "neworder" once outside the write queue, then
// queue one "add" per row under the number that comes back. The lines cannot be queued earlier
// because they need that number.
void OrdersDesk::createBulkOrder(const std::vector<std::pair<QString, QString>>& codesAndQuantities)
{
    if (m_bulkRunning)
        return; // one order at a time: a second click while the first waits would make a second order
    std::vector<std::pair<QString, QString>> counted;
    for (const auto& [code, qtyText] : codesAndQuantities) {
        // Rows without a code, with the code "createbulkorder" in any case, or with a quantity
        // that quantityValue refuses are left out. From ("A1", "2") and ("", "5") just the first
        // remains. What is sent is the parsed number's own text, not the text as typed.
        const std::optional<Decimal> qty = quantityValue(qtyText);
        if (!code.isEmpty() && code.compare(u"createbulkorder"_s, Qt::CaseInsensitive) != 0 && qty)
            counted.emplace_back(code, qty->text());
    }
    if (counted.empty()) {
        ShowMessageTranslated(u"First add values above for items to place on order"_s);
        return;
    }
    m_opening = kNewOrder;
    QPointer<TfrmWait> wait =
        LoadWaitForm(translated(u"Creating client, please wait..."_s), m_owner ? m_owner->window() : nullptr);
    const SignInState& state = m_services.signIn();
    FormFields fields;
    fields.add(u"username"_s, state.sCurrentUser)
        .add(u"password"_s, state.sCurrentPassword)
        .add(u"action"_s, u"neworder"_s)
        .add(u"createonly"_s, u"1"_s)
        .add(u"order"_s, u"1"_s)
        .add(u"id"_s, QString::number(randomId()));
    m_bulkRunning = true;
    // Remembered so the reply can tell whether the same sign-in is still in force when it arrives.
    const quint64 signIn = state.signInNumber();
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/addQuote.php"_s, fields,
             [this, counted, wait, signIn](const HttpResult& result) {
                 // Reset ahead of the early returns below, so every outcome of the post lets the
                 // user start another bulk order.
                 m_bulkRunning = false;
                 // The QPointer is null if the window has already been destroyed, and deleting
                 // null does nothing.
                 delete wait.data();
                 if (m_services.signIn().signInNumber() != signIn || m_opening != kNewOrder)
                     return; // signed in again, or another order was opened meanwhile
                 // The body is read as an order number only after an HTTP success; any other
                 // status takes the same path as an implausible number.
                 const std::optional<QString> number =
                     result.isHttpOk() ? plausibleOrderNumber(result.body) : std::nullopt;
                 if (!number) {
                     ShowMessageTranslated(u"Problem with connection"_s);
                     return;
                 }
                 // Must be set before the lines are queued: loadOrderdetails shows the reply of an
                 // "add" only when its order number equals m_opening.
                 m_opening = *number;
                 photoPreview->leave();
                 tabNewOrder->ResetOrderForm();
                 tabNewOrder->lblOrderNumber->setText(translated(u"Order #: "_s) + *number);
                 m_pages->setCurrentWidget(tabNewOrder);
                 tabNewOrder->focusFirstEdit();
                 m_writes.open(QString(), QString(), m_opening);
                 for (const auto& [code, qty] : counted) {
                     BusinessRequest r = m_starter.request(u"add"_s, false);
                     // Uses the number from the reply and not orderRequest(), which would take
                     // whatever order the editor reports as open.
                     r.sQuoteNr = *number;
                     r.sItem = code;
                     r.sQty = qty;
                     m_writes.push(r);
                 }
             });
}

void OrdersDesk::edtOrderNommerDblClick(const QString& orderNumber)
{
    openOrder(orderNumber, true);
}

void OrdersDesk::openOrderFromStock(const QString& orderNumber)
{
    openOrder(orderNumber, false);
}

// Makes the order the current one for m_opening and the write queue, then asks for it. The page is
// not switched here; loadOrderdetails does that when the reply arrives, so the user stays where
// they are if the load fails.
void OrdersDesk::openOrder(const QString& orderNumber, bool withWindow)
{
    photoPreview->leave();
    tabNewOrder->edtOrderAddQty->clear();
    m_opening = orderNumber;
    m_writes.open(QString(), QString(), m_opening);
    loadOrder(orderNumber, withWindow);
}

// Only asks for the order and leaves m_opening and the write queue alone. This lets waybillChanged
// and the waybill capture use it to refresh an order that is already open.
void OrdersDesk::loadOrder(const QString& orderNumber, bool withWindow)
{
    BusinessRequest r = m_starter.request(u"loadorder"_s, false);
    r.sQuoteNr = orderNumber;
    m_starter.start(r, QString(), QString(),
                    withWindow ? LoadWaitForm(u"Loading"_s, m_owner ? m_owner->window() : nullptr) : nullptr);
}

// Takes in orders that were loaded, newly created or changed by a queued write. It drops replies
// for an order no longer wanted, redraws the editor and, for a new order, swaps the marker in
// m_opening for the real number.
void OrdersDesk::loadOrderdetails(const BusinessResult& result)
{
    const BusinessRequest& r = result.request;
    const bool created = isAction(r, u"neworder");
    // A "neworder" request has no number, so its context is compared instead. If order 120 was
    // opened after the click, m_opening is "120", the context is still the marker, and the new
    // order is not shown.
    const bool here = created ? r.sContext == m_opening : r.sQuoteNr == m_opening;
    const QuoteDetails order = readQuoteDetails(result.body);
    // An empty or broken reply: the page keeps what it shows, without the busy marks of the write.
    if (!tabNewOrder->showableReply(order, here, isLineWrite(r.sAction), m_writes.redrawPending()) || !here)
        return; // or a reply for an order that is no longer the one asked for
    photoPreview->leave();
    // Read before the page is switched, as it would be false afterwards. Focus moves only when the
    // editor comes into view, so the reply to a write does not pull the cursor out of the field
    // the user is typing in.
    const bool opened = m_pages->currentWidget() != tabNewOrder;
    m_pages->setCurrentWidget(tabNewOrder);
    if (opened)
        tabNewOrder->focusFirstEdit();
    // Set just for the redraw that follows and cleared right after it, so the editor can take
    // writes still in the queue into account while it draws.
    tabNewOrder->setWritesOnTheirWay(m_writes.busy());
    tabNewOrder->loadOrderdetails(order, IsOrderComplete(result.body), m_services.signIn().bMayCaptureStock);
    tabNewOrder->setWritesOnTheirWay(false);
    if (created) {
        // The number is known only now that the editor has loaded the reply. From here on writes
        // and reloads are matched by this number, and the queue is opened again under it.
        m_opening = tabNewOrder->openOrder();
        m_writes.open(QString(), QString(), m_opening);
    }
}

// Receives failures of requests that go through the registered steps. A list load fails silently,
// a stock check is closed in the editor without a message, and the rest tell the user and then put
// the lines back where needed.
void OrdersDesk::failed(const BusinessResult& result)
{
    const BusinessRequest& r = result.request;
    if (isAction(r, u"listorders"))
        return; // the list stays empty and the filters keep their choice
    if (isAction(r, u"checkstock2")) {
        // Hands the editor an empty stock result, but only if the same order and item are still
        // being checked; otherwise a late failure would overwrite a newer check.
        if (r.sQuoteNr == tabNewOrder->openOrder() && r.sItem == tabNewOrder->checkedItem())
            tabNewOrder->OrdersLoadStock({});
        return;
    }
    // A comment keeps what was typed (the next change of it sends the whole text again), but is said all the same.
    ShowMessageTranslated(u"Problem with connection"_s);
    restoreAfterFailedWrite(r);
}

void OrdersDesk::restoreAfterFailedWrite(const BusinessRequest& r)
{
    // A write still waiting redraws the lines with its own reply.
    if (isLineWrite(r.sAction) && r.sQuoteNr == tabNewOrder->openOrder() && !m_writes.redrawPending())
        tabNewOrder->restoreLines();
}

// The common way into the queue for line edits and comments. Without an order number the edit is
// dropped without a message, since the request would name no order.
void OrdersDesk::write(BusinessRequest request, const QString& mergeKey)
{
    if (request.sQuoteNr.isEmpty())
        return;
    m_writes.push(request, mergeKey);
}

void OrdersDesk::btnOrderSubmitClick()
{
    if (tabNewOrder->lineCount() < 1) {
        auto* box = new QMessageBox(QMessageBox::Information, QString(),
                                    u"Order is empty, please add something before you submit."_s, QMessageBox::Ok,
                                    tabNewOrder);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    const QString order = tabNewOrder->openOrder();
    if (order.isEmpty())
        return;
    // Held through a QPointer because the reply may arrive after the page and its button are gone.
    QPointer<QPushButton> button = tabNewOrder->btnOrderSubmit;
    button->setEnabled(false);
    BusinessRequest r = orderRequest(u"dl"_s);
    QPointer<OrdersDesk> self = this;
    m_starter.start(r, QString(), QString(), {}, [self, button](const BusinessResult& result, bool dropped) {
        // Comes before the test for a dropped reply, so the button is usable again even when the
        // result itself is ignored.
        if (button)
            button->setEnabled(true);
        if (dropped || !self)
            return false;
        if (!result.ok) {
            ShowMessageTranslated(u"Problem with connection"_s); // the order stays open, unsubmitted
            return false;
        }
        self->btnLoadOrdersClick();
        return false;
    });
}

void OrdersDesk::btnOrderDeleteClick()
{
    const QString order = tabNewOrder->openOrder();
    if (order.isEmpty())
        return;
    askYesNo(translated(u"Are you sure you want to delete this order?"_s), tabNewOrder, [this, order] {
        QPointer<QPushButton> button = tabNewOrder->btnOrderDelete;
        button->setEnabled(false);
        BusinessRequest r = orderRequest(u"delete"_s);
        // Puts back the number the user was asked about; orderRequest() has just filled in the
        // order shown at the moment of the answer, which need not be the same one.
        r.sQuoteNr = order;
        QPointer<OrdersDesk> self = this;
        m_starter.start(r, QString(), QString(), {}, [self, button, order](const BusinessResult& result, bool dropped) {
            if (button)
                button->setEnabled(true);
            if (dropped || !self)
                return false;
            if (!result.ok) {
                ShowMessageTranslated(u"Problem with connection"_s);
                return false;
            }
            // A successful request is not enough: the body has to be the word "deleted", with case
            // and surrounding blanks ignored. " Deleted\n" passes, while any other text leaves the
            // order open.
            if (result.text().trimmed().compare(u"deleted"_s, Qt::CaseInsensitive) != 0) {
                // The service's own answer, never an error page or garbage that came with a success status.
                const std::optional<QString> said = serviceText(result.body);
                ShowMessageTranslated(said && !isCutStatusWord(*said, {u"deleted"}) ? *said
                                                                                    : u"Problem with connection"_s);
                return false;
            }
            // The editor is cleared only if it still shows the deleted order. Emptying m_opening
            // as well makes late replies for that order fail the match in loadOrderdetails.
            if (self->tabNewOrder->openOrder() == order) {
                self->m_opening.clear();
                self->tabNewOrder->ResetOrderForm();
            }
            self->btnLoadOrdersClick();
            return false;
        });
    });
}

void OrdersDesk::lblOrderItemClick(const QString& itemCode)
{
    if (!isOrderUnderWay(tabNewOrder->orderStatus()) || tabNewOrder->openOrder().isEmpty())
        return;
    // The editor learns of the item before the request goes, because the reply is compared with
    // checkedItem() and would be thrown away if that still named another item.
    tabNewOrder->startStockCheck(itemCode);
    checkStock(tabNewOrder->openOrder(), itemCode);
}

void OrdersDesk::checkStock(const QString& orderNumber, const QString& itemCode)
{
    BusinessRequest r = m_starter.request(u"checkstock2"_s, false);
    r.sItem = itemCode;
    r.sWH = kWarehouse;
    r.sQuoteNr = orderNumber;
    m_starter.start(r, QString(), QString());
}

// Sends the first request and calls itself with the rest from the reply, so two are never under
// way within one chain. With A, B and C, a failure of B means C is not sent and `done` gets false
// with B's result; if all succeed it gets true with C's result.
void OrdersDesk::sendInTurn(std::vector<BusinessRequest> requests,
                            std::function<void(bool ok, const BusinessResult&)> done)
{
    // An empty list ends here without calling `done`, so callers check for an empty selection
    // themselves.
    if (requests.empty())
        return;
    const BusinessRequest first = requests.front();
    requests.erase(requests.begin());
    QPointer<OrdersDesk> self = this;
    m_starter.start(first, QString(), QString(), {},
                    [self, rest = std::move(requests), done](const BusinessResult& result, bool dropped) {
                        // A dropped reply or a destroyed desk ends the chain without calling
                        // `done`, whose callbacks use the desk.
                        if (dropped || !self)
                            return false;
                        if (!result.ok || rest.empty())
                            done(result.ok, result);
                        else
                            self->sendInTurn(rest, done);
                        return false;
                    });
}

void OrdersDesk::waybillChanged(const BusinessRequest& last, const QByteArray& reply)
{
    // The user may have moved to another order while the chain ran; its page must not be refreshed
    // for this one.
    if (last.sQuoteNr != tabNewOrder->openOrder())
        return;
    if (IsOrderComplete(reply))
        loadOrder(last.sQuoteNr, false);
    else if (last.sItem == tabNewOrder->checkedItem())
        checkStock(last.sQuoteNr, last.sItem);
}

void OrdersDesk::btnAddToWaybillClick()
{
    // Shared because the walk through the rows goes on from dialog signals after this function has
    // returned. The values are copied from the list, so later changes to the selection have no
    // effect.
    auto rows = std::make_shared<std::vector<Row>>();
    QListWidget* list = tabNewOrder->lbOrdersStockItems;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (item->isSelected() && !item->data(OrderEditorPage::PlaceholderRole).toBool())
            rows->push_back({item->data(OrderEditorPage::SerialRole).toString(),
                             item->data(OrderEditorPage::CodeRole).toString(),
                             item->data(OrderEditorPage::QtyRole).toString(),
                             item->data(OrderEditorPage::IdRole).toInt()});
    }
    if (rows->empty()) {
        ShowMessageTranslated(u"Select item first"_s);
        return;
    }
    askWaybillQuantity(rows, 0, std::make_shared<std::vector<BusinessRequest>>());
}

// Walks the rows from `next`, gathers a request for each usable one and sends them together at the
// end. A row with more than one unit opens a dialog and the function returns; the dialog's answer
// calls it again with next + 1. For quantities "1", "0" and "5" the first is taken as 1, the
// second is skipped and the third asks for 1 to 5.
void OrdersDesk::askWaybillQuantity(std::shared_ptr<std::vector<Row>> rows, size_t next,
                                    std::shared_ptr<std::vector<BusinessRequest>> sends)
{
    const QString order = tabNewOrder->openOrder();
    // Runs at the end of the walk and also on Cancel, so rows settled before the cancelled one are
    // still sent. It holds the shared vector and therefore sees requests added after this point.
    const auto sendAll = [this, sends] {
        if (sends->empty())
            return;
        sendInTurn(*sends, [this](bool ok, const BusinessResult& last) {
            if (!ok)
                ShowMessageTranslated(u"Problem with connection"_s);
            waybillChanged(last.request, ok ? last.body : QByteArray());
        });
    };
    for (; next < rows->size(); ++next) {
        const Row& row = (*rows)[next];
        BusinessRequest r = m_starter.request(u"addtowaybill2"_s, false);
        r.sItem = row.code;
        r.sItemSerialNo = row.serial;
        r.sID = QString::number(row.id);
        r.sWH = kWarehouse;
        r.sQuoteNr = order;
        bool whole = false;
        // Text that is no whole number, such as "2.5" or an empty string, gives 0 with `whole`
        // false. `whole` has to be tested along with the number, or such rows would be skipped as
        // having nothing left; instead they are sent with an empty quantity.
        const int available = row.qty.trimmed().toInt(&whole);
        if (whole && available < 1)
            continue; // nothing of it left to put on the waybill
        if (whole && available > 1) {
            auto* ask = new QInputDialog(tabNewOrder);
            ask->setAttribute(Qt::WA_DeleteOnClose);
            ask->setObjectName(u"waybillQuantityBox"_s);
            ask->setWindowTitle(translated(u"Add to waybill"_s));
            ask->setLabelText(translated(u"Quantity to add:"_s));
            ask->setInputMode(QInputDialog::IntInput);
            ask->setIntRange(1, available);
            ask->setIntValue(available);
            connect(ask, &QInputDialog::intValueSelected, this,
                    [this, rows, next, sends, r, available](int value) mutable {
                        // A value that waybillQuantity refuses leaves this row out, but the walk
                        // still goes on to the next one.
                        if (const std::optional<int> qty = waybillQuantity(QString::number(value), available)) {
                            r.sQty = QString::number(*qty);
                            sends->push_back(r);
                        }
                        askWaybillQuantity(rows, next + 1, sends);
                    });
            // Cancel ends the walk: this row and the ones after it stay off the waybill.
            connect(ask, &QDialog::rejected, this, sendAll);
            ask->open();
            return;
        }
        r.sQty = whole ? QString::number(available) : QString();
        sends->push_back(r);
    }
    sendAll();
}

void OrdersDesk::btnremoveFromWaybillClick()
{
    QListWidget* list = tabNewOrder->lbOrdersWaybillItems;
    // Requests are only collected during the loop, so the early return for a refused row discards
    // them all before anything has been sent.
    std::vector<BusinessRequest> sends;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (!item->isSelected())
            continue;
        // Every row is checked before any is sent, so a refused row never leaves half the selection removed.
        if (item->data(OrderEditorPage::RemovableRole).toInt() == 0) {
            ShowMessageTranslated(u"Item has already been sent to agent and can not be removed from the waybills"_s);
            return;
        }
        BusinessRequest r = m_starter.request(u"removefromwaybill2"_s, false);
        r.sItem = item->data(OrderEditorPage::CodeRole).toString();
        r.sItemSerialNo = item->data(OrderEditorPage::SerialRole).toString();
        r.sID = QString::number(item->data(OrderEditorPage::IdRole).toInt());
        r.sWH = kWarehouse;
        r.sQuoteNr = tabNewOrder->openOrder();
        sends.push_back(r);
    }
    if (sends.empty()) {
        ShowMessageTranslated(u"Select item first"_s);
        return;
    }
    sendInTurn(std::move(sends), [this](bool ok, const BusinessResult& last) {
        if (!ok)
            ShowMessageTranslated(u"Problem with connection"_s);
        waybillChanged(last.request, ok ? last.body : QByteArray());
    });
}

void OrdersDesk::btnCaptureWaybillClick()
{
    QLineEdit* edit = tabNewOrder->edtOrderWaybillCapture;
    const QString waybill = edit->text().trimmed();
    if (waybill.isEmpty()) {
        ShowMessageTranslated(u"No waybill entered"_s);
        return;
    }
    const QString order = tabNewOrder->openOrder();
    // The disabled button doubles as the sign that a capture is running. The field is cleared
    // after this test, so a number that is turned away here stays in place for another try.
    if (order.isEmpty() || !tabNewOrder->btnOrderCaptureWaybill->isEnabled())
        return;
    edit->clear();
    QPointer<QPushButton> button = tabNewOrder->btnOrderCaptureWaybill;
    button->setEnabled(false);
    BusinessRequest r = m_starter.request(u"processwaybill"_s, false);
    r.sQuoteNr = order;
    r.sWaybill = waybill;
    // The order is reloaded only once the capture has its reply, so the reload shows the captured waybill.
    sendInTurn({r}, [this, button, order](bool ok, const BusinessResult& result) {
        if (button)
            button->setEnabled(true);
        if (!ok) {
            ShowMessageTranslated(u"Problem with connection"_s);
            return;
        }
        if (readOrderStock(result.body).failed)
            ShowMessageTranslated(u"Error checking stock"_s);
        // Compared with m_opening rather than the order shown: once another order has been asked
        // for, even if it has not arrived yet, reloading this one would be pointless.
        if (order == m_opening)
            loadOrder(order, false);
    });
}

void OrdersDesk::imgWaybillReceived(QListWidgetItem* row)
{
    const std::optional<WaybillUnit> unit = waybillUnit(row);
    if (!unit)
        return;
    const QString question = translated(u"Did you receive "_s) + unit->qty + translated(u" of "_s) + unit->serial +
                             u" ("_s + unit->code + u")?"_s;
    // Keeps the code and id instead of the row pointer, which may be dangling by the time the user
    // answers; answerWaybill looks the row up again by id.
    askYesNo(translated(question), tabNewOrder, [this, code = unit->code, id = unit->id] {
        answerWaybill(id, u"received2"_s, u"received"_s, code, QString());
    });
}

void OrdersDesk::imgWaybillNotReceived(QListWidgetItem* row)
{
    const std::optional<WaybillUnit> unit = waybillUnit(row);
    if (!unit)
        return;
    auto* ask = new QInputDialog(tabNewOrder);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->setObjectName(u"notReceivedReasonBox"_s);
    ask->setWindowTitle(unit->serial + u" not received"_s);
    ask->setLabelText(u"Provide more detail of why "_s + unit->qty + u" of "_s + unit->serial +
                      u" was not received?"_s);
    // Shared by Cancel and by a blank answer. In both cases nothing is sent and the row stays as
    // it was.
    const auto noReason = [] { ShowMessageTranslated(u"No reason was provided"_s); };
    connect(ask, &QDialog::rejected, this, noReason);
    connect(ask, &QInputDialog::textValueSelected, this, [this, code = unit->code, id = unit->id, noReason](const QString& reason) {
        if (reason.trimmed().isEmpty()) {
            noReason();
            return;
        }
        // Only the test for blank text trims; the reason itself is sent as typed.
        answerWaybill(id, u"notreceived2"_s, u"not received"_s, code, reason);
    });
    ask->open();
}

void OrdersDesk::answerWaybill(int id, const QString& script, const QString& pending, const QString& code,
                               const QString& reason)
{
    QListWidgetItem* row = tabNewOrder->waybillRow(id);
    if (!row)
        return; // the list was rebuilt while the question was open
    // The row is marked before the request goes out, so the user sees at once that the answer is
    // being handled; a failure undoes the mark through restorePendingRows.
    tabNewOrder->setRowPending(row, pending);
    BusinessRequest r = m_starter.request(script, false);
    r.sItem = code;
    r.sID = QString::number(id);
    r.sRede = reason;
    r.sWH = kWarehouse;
    r.sQuoteNr = tabNewOrder->openOrder();
    sendInTurn({r}, [this](bool ok, const BusinessResult& last) {
        if (!ok) {
            restorePendingRows();
            ShowMessageTranslated(u"Problem with connection"_s);
            return;
        }
        waybillChanged(last.request, last.body);
    });
}

// Finds the rows to put back by their missing ItemIsEnabled flag, so it relies on setRowPending
// disabling the row it marks.
void OrdersDesk::restorePendingRows()
{
    QListWidget* list = tabNewOrder->lbOrdersWaybillItems;
    for (int i = 0; i < list->count(); ++i)
        if (QListWidgetItem* row = list->item(i); !(row->flags() & Qt::ItemIsEnabled))
            tabNewOrder->restoreRow(row);
}

} // namespace ovira

#include "moc_orders_desk.cpp"
