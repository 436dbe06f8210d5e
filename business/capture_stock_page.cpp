/*
 * Books received stock into a warehouse through a form whose edits depend on the chosen item type.
 * A numbered list request fills the item types and warehouses, and a reply to an older request is
 * dropped. Choosing an item type decides whether the quantity or the serial edit is in use, and
 * the capture step relies on that enabled state to tell which of them to check and send. The
 * capture goes out as a write action that keeps its button busy, and its answer prepares the edits
 * for the next unit and adds a line to the captured items.
 */
#include "business/capture_stock_page.h"

#include "core/business/head_office_replies.h"
#include "core/business/quote_replies.h"
#include "core/business/stock_validators.h"
#include "core/net/requests.h"
#include "core/util/reply_text.h"
#include "ui/named_button.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

constexpr int kRequireNumberRole = Qt::UserRole + 1;

class EnterAsTab : public QObject {
public:
    using QObject::QObject;

protected:
    // The press of Enter passes untouched, so returnPressed of the edit still fires; only the
    // release is turned into a move of the focus.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        const bool back = key->modifiers().testFlag(Qt::ShiftModifier);
        // postEvent takes ownership of the heap event and delivers it from the event loop, after
        // this release is dealt with. Shift+Enter becomes Backtab with Shift, plain Enter becomes
        // Tab.
        QCoreApplication::postEvent(watched, new QKeyEvent(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                                                           back ? Qt::ShiftModifier : Qt::NoModifier));
        return false;
    }
};

} // namespace

void edtCheckEnter(QLineEdit* edit)
{
    // The edit is the filter's parent, so the filter goes when the edit does. Call this once per
    // edit: a second filter would post a second Tab and skip a control.
    edit->installEventFilter(new EnterAsTab(edit));
}

// m_starter is handed m_replies here. The class declares m_replies first, and members are built in
// declaration order, so it exists by then.
CaptureStockPage::CaptureStockPage(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_starter(services, this, m_replies)
{
    setObjectName(u"tabCaptureNewStock"_s);
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    btnStockEnquiry = new QPushButton(this);
    setTranslatableText(btnStockEnquiry, u"Stock Enquiry"_s);
    btnStockEnquiry->hide(); // the stock query is another page of the business desk, which shows this button
    Button36 = namedButton(u"Purchase Orders"_s, this, "Button36");
    btnStockPricelist = namedButton(u"Pricelist"_s, this, "btnStockPricelist");
    top->addWidget(btnStockEnquiry);
    top->addWidget(Button36);
    top->addWidget(btnStockPricelist);
    top->addStretch(1);
    column->addLayout(top);

    auto* title = new QLabel(this);
    setTranslatableText(title, u"Capture new stock"_s);
    QFont big = title->font();
    big.setPointSize(20);
    title->setFont(big);
    column->addWidget(title);

    auto* body = new QHBoxLayout;
    auto* form = new QFormLayout;
    cbCaptureWarehouses = new QComboBox(this);
    cbCaptureWarehouses->setObjectName(u"cbCaptureWarehouses"_s);
    cbCaptureWarehouses->setMaxVisibleItems(30);
    form->addRow(translated(u"Warehouse:"_s), cbCaptureWarehouses);
    auto* items = new QVBoxLayout;
    edtSearch = new QLineEdit(this);
    setTranslatableText(edtSearch, u"Search for item"_s);
    setTranslatableAccessibleName(edtSearch, u"Search for item"_s);
    edtSearch->setClearButtonEnabled(true);
    lbStockItemToCapture = new QListWidget(this);
    setTranslatableAccessibleName(lbStockItemToCapture, u"Stock items"_s);
    lbStockItemToCapture->setObjectName(u"lbStockItemToCapture"_s);
    lbStockItemToCapture->setMinimumHeight(200);
    items->addWidget(edtSearch);
    items->addWidget(lbStockItemToCapture);
    form->addRow(translated(u"Item Type:"_s), items);
    edtCaptureQty = new QLineEdit(this);
    edtCaptureQty->setObjectName(u"edtCaptureQty"_s);
    setTranslatableText(edtCaptureQty, u"Quantity"_s);
    form->addRow(translated(u"Quantity:"_s), edtCaptureQty);
    edtCaptureSerial = new QLineEdit(this);
    edtCaptureSerial->setObjectName(u"edtCaptureSerial"_s);
    setTranslatableText(edtCaptureSerial, u"Serial Number"_s);
    form->addRow(translated(u"Serial Number:"_s), edtCaptureSerial);
    edtCaptureReference = new QLineEdit(this);
    edtCaptureReference->setObjectName(u"edtCaptureReference"_s);
    setTranslatableText(edtCaptureReference, u"(Optional)"_s);
    form->addRow(translated(u"Reference Number:"_s), edtCaptureReference);
    btnCaptureNewItem = namedButton(u"Capture"_s, this, "btnCaptureNewItem");
    QFont buttonFont = btnCaptureNewItem->font();
    buttonFont.setPointSize(15);
    btnCaptureNewItem->setFont(buttonFont);
    btnCaptureNewItem->setStyleSheet(u"QPushButton { background: #43A047; color: white; padding: 6px 24px; }"_s);
    form->addRow(QString(), btnCaptureNewItem);
    body->addLayout(form, 3);
    auto* recent = new QVBoxLayout;
    auto* recentTitle = new QLabel(this);
    setTranslatableText(recentTitle, u"Recently captured items:"_s);
    recent->addWidget(recentTitle);
    lbItemsCaptured = new QListWidget(this);
    setTranslatableAccessibleName(lbItemsCaptured, u"Recently captured items"_s);
    lbItemsCaptured->setObjectName(u"lbItemsCaptured"_s);
    recent->addWidget(lbItemsCaptured, 1);
    body->addLayout(recent, 2);
    column->addLayout(body, 1);

    connect(edtSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (int i = 0; i < lbStockItemToCapture->count(); ++i) {
            QListWidgetItem* row = lbStockItemToCapture->item(i);
            row->setHidden(!row->text().contains(text, Qt::CaseInsensitive));
        }
    });
    connect(lbStockItemToCapture, &QListWidget::currentRowChanged, this,
            &CaptureStockPage::lbStockItemToCaptureChange);
    connect(btnCaptureNewItem, &QPushButton::clicked, this, &CaptureStockPage::btnCaptureNewItemClick);
    // Enter in the serial or reference edit captures, as the button does.
    connect(edtCaptureSerial, &QLineEdit::returnPressed, this, &CaptureStockPage::btnCaptureNewItemClick);
    connect(edtCaptureReference, &QLineEdit::returnPressed, this, &CaptureStockPage::btnCaptureNewItemClick);
    m_replies.setStep(u"loadquotelist"_s, [this](const BusinessResult& r) { loadquotelist(r); });
    m_replies.setFailure([](const BusinessResult&) {});
}

// Each click sends a request under a higher number, and loadquotelist takes only the reply that
// carries the latest one. After two clicks on a new page m_listRequest is 2, so the reply with
// context 1 is ignored whichever comes first.
void CaptureStockPage::btnCaptureNewStockClick()
{
    lbStockItemToCapture->clear();
    auto* loading = new QListWidgetItem(lbStockItemToCapture);
    setTranslatableItem(loading, u"Loading"_s);
    // Without flags the row can't be selected, which keeps it from being captured as an item type:
    // both the change handler and the capture test ItemIsSelectable.
    loading->setFlags(Qt::NoItemFlags);
    BusinessRequest r = m_starter.request(u"list"_s, true);
    r.sContext = QString::number(++m_listRequest);
    m_starter.start(r, m_services.signIn().sCurrentGroep, m_services.signIn().sCurrentPlaas);
}

void CaptureStockPage::loadquotelist(const BusinessResult& result)
{
    if (result.request.sContext != QString::number(m_listRequest))
        return;
    const QuoteListReply reply = readQuoteList(result.body);
    if (reply.stockItems) {
        lbStockItemToCapture->clear();
        for (const StockChoice& s : *reply.stockItems) {
            auto* row = new QListWidgetItem(s.displayname, lbStockItemToCapture);
            row->setData(kRequireNumberRole, s.requirenumber);
        }
        edtSearch->clear();
    }
    if (reply.warehouses) {
        // A warehouse is chosen on purpose: only the service's default is preselected.
        cbCaptureWarehouses->clear();
        // -1 means no choice. addItem makes the first entry of an empty combo box current, so
        // setCurrentIndex below has to run even when no default was found. With several defaults
        // the last one wins: the flags "0", "1", "1" give index 2.
        int chosen = -1;
        for (const WarehouseChoice& w : *reply.warehouses) {
            cbCaptureWarehouses->addItem(w.displayname);
            if (!w.isDefault.isEmpty() && w.isDefault != u"0"_s)
                chosen = cbCaptureWarehouses->count() - 1;
        }
        cbCaptureWarehouses->setCurrentIndex(chosen);
    }
}

void CaptureStockPage::lbStockItemToCaptureChange()
{
    const QListWidgetItem* row = lbStockItemToCapture->currentItem();
    // An empty list has no current row and the Loading row has no flags. Neither tells anything
    // about an item type, so the edits stay as they are.
    if (!row || !(row->flags() & Qt::ItemIsSelectable))
        return;
    // Only a requirenumber of "0" means counted stock: its quantity is typed and the serial edit
    // is off. Other values, an empty one included, mean one unit with a serial, so the quantity is
    // fixed at 1.
    const bool counted = row->data(kRequireNumberRole).toString().compare(u"0"_s, Qt::CaseInsensitive) == 0;
    edtCaptureQty->setEnabled(counted);
    edtCaptureQty->setText(counted ? QString() : u"1"_s);
    edtCaptureSerial->clear();
    edtCaptureSerial->setEnabled(!counted);
}

// The checks run in the order item, serial, quantity, warehouse. The first that fails shows its
// message, puts the focus on the control concerned and sends nothing.
void CaptureStockPage::btnCaptureNewItemClick()
{
    if (!btnCaptureNewItem->isEnabled())
        return; // a capture is on its way: Enter in an edit must not book it twice
    btnCaptureNewItem->setFocus();
    // Done before the check, so a serial made of spaces counts as empty and " ab12 " is sent as
    // "AB12".
    edtCaptureSerial->setText(edtCaptureSerial->text().trimmed().toUpper());
    const QListWidgetItem* item = lbStockItemToCapture->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsSelectable)) {
        ShowMessageTranslated(u"Choose an item type first"_s, {}, this);
        lbStockItemToCapture->setFocus();
        return;
    }
    if (edtCaptureSerial->isEnabled() && edtCaptureSerial->text().isEmpty()) {
        ShowMessageTranslated(u"First type a serial number"_s, {}, this);
        edtCaptureSerial->setFocus();
        return;
    }
    if (edtCaptureQty->isEnabled() && !wholeQuantity(edtCaptureQty->text(), 1, 1000000)) {
        ShowMessageTranslated(u"Incorrect quantity"_s, {}, this);
        edtCaptureQty->setFocus();
        return;
    }
    // The fallback serves only while the combo box has no entries, as before a warehouse list has
    // arrived. Once it has entries, one of them must be chosen.
    QString warehouse = kFallbackWarehouse;
    if (cbCaptureWarehouses->count() > 0) {
        if (cbCaptureWarehouses->currentIndex() < 0) {
            ShowMessageTranslated(u"Choose a warehouse first"_s, {}, this);
            cbCaptureWarehouses->setFocus();
            return;
        }
        warehouse = cbCaptureWarehouses->currentText();
    }
    // The optional can be read without a test because the same text passed wholeQuantity above.
    const QString qty = edtCaptureQty->isEnabled() ? QString::number(*wholeQuantity(edtCaptureQty->text(), 1, 1000000))
                                                   : u"1"_s;
    // A disabled serial edit may still hold text put there after the previous capture, so the text
    // is sent only when the edit is enabled.
    const QString serial = edtCaptureSerial->isEnabled() ? edtCaptureSerial->text() : QString();
    const QString itemName = item->text();
    WriteAction action;
    action.scriptPath = u"/actcode/apps/quotegetlist.php"_s;
    action.fields.add(u"username"_s, m_services.signIn().sCurrentUser)
        .add(u"password"_s, m_services.signIn().sCurrentPassword)
        .add(u"thiswarehouse"_s, warehouse)
        .add(u"itemname"_s, itemName)
        .add(u"itemqty"_s, qty)
        .add(u"itemserial"_s, serial)
        .add(u"action"_s, u"capture"_s)
        .add(u"ref"_s, edtCaptureReference->text())
        .add(u"id"_s, QString::number(randomId()));
    action.waitText = u"Capturing"_s;
    action.connectionMessage = u"Error with connection"_s;
    action.busyWidgets = {btnCaptureNewItem};
    const SignInState& state = m_services.signIn();
    // The sign-in number is copied now and compared when asked, so an answer counts only for the
    // sign-in that sent the capture. The state is held by reference and has to outlive the action.
    action.stillWanted = [&state, signIn = state.signInNumber()] { return state.signInNumber() == signIn; };
    // The page may be gone when the answer comes, hence the QPointer. Item, quantity and serial
    // are carried as sent, because the edits may hold something else by then.
    action.done = [self = QPointer(this), itemName, qty, serial](WriteOutcome outcome, const HttpResult& result) {
        if (self && outcome != WriteOutcome::NoConnection)
            self->captured(itemName, qty, serial, result.body, result.isHttpOk());
    };
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
}

void CaptureStockPage::captured(const QString& item, const QString& qty, const QString& serial,
                                const QByteArray& reply, bool answered)
{
    // A value means the service took the capture, and it becomes the next text of the serial edit.
    // Without one the edits keep what was typed, so the capture can be tried again.
    const std::optional<QString> next = answered ? captureAccepted(reply) : std::nullopt;
    if (!next) {
        // The service's reason as it wrote it; an error page, garbage, silence or a "true" cut short is a failed
        // capture.
        if (const std::optional<QString> said = answered ? serviceText(reply) : std::nullopt;
            said && !isCutStatusWord(*said, {u"true"}))
            ShowPlainMessage(*said, {}, this);
        else
            ShowMessageTranslated(u"Error with connection"_s, {}, this);
        return;
    }
    edtCaptureQty->setText(u"1"_s);
    edtCaptureSerial->setText(*next);
    if (edtCaptureQty->isEnabled())
        edtCaptureQty->setFocus();
    if (edtCaptureSerial->isEnabled())
        edtCaptureSerial->setFocus();
    // Newest first. A counted capture of 5 shows as "5 - " and the item name, a unit with serial
    // AB12 as "AB12 - " and the name.
    lbItemsCaptured->insertItem(0, (serial.isEmpty() ? qty : serial) + u" - "_s + item);
}

} // namespace ovira

#include "moc_capture_stock_page.cpp"
