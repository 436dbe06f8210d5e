/*
 * Fills a table with stock prices from the service and posts each edited cell back as an update of
 * one field. A refresh empties the table and starts a numbered request, and loadPricelist accepts
 * only the reply that carries the latest number. Each filled cell keeps its item code and the
 * value last held, and edtStockItemChange compares against that value to tell a real edit from
 * noise. m_filling marks the page's own writes, because the table raises itemChanged for those
 * too. A new stock item goes out as a separate post and, once added, causes a full refresh.
 */
#include "business/price_list_page.h"

#include "core/business/head_office_replies.h"
#include "core/business/stock_validators.h"
#include "core/net/requests.h"
#include "ui/named_button.h"
#include "ui/net/value_setter.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/table_cells.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// Qt::UserRole itself carries the item code, so this takes the next role up.
constexpr int kShownRole = Qt::UserRole + 1; // the value the service holds, to go back to

// The field an update names, by column.
QString fieldOf(int column)
{
    // The code and type columns fall to the default, and the empty name makes edtStockItemChange
    // stop before it posts.
    switch (column) {
    case PriceListPage::DescriptionColumn:
        return u"description"_s;
    case PriceListPage::PriceColumn:
        return u"unitPrice"_s;
    case PriceListPage::PriceAusColumn:
        return u"unitPriceAus"_s;
    case PriceListPage::EachColumn:
        return u"occurance"_s;
    default:
        return {};
    }
}

} // namespace

// m_starter is handed m_replies, so m_replies has to stay declared before it in the class: members
// are constructed in declaration order.
PriceListPage::PriceListPage(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_starter(services, this, m_replies)
{
    setObjectName(u"tabStockPricelist"_s);
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(this);
    setTranslatableText(title, u"Pricelist"_s);
    QFont big = title->font();
    big.setPointSize(20);
    title->setFont(big);
    top->addWidget(title);
    Button37 = namedButton(u"Add Stock Item"_s, this, "Button37");
    top->addWidget(Button37);
    Button2 = namedButton(u"Refresh Pricelist"_s, this, "Button2");
    top->addWidget(Button2);
    top->addStretch(1);
    column->addLayout(top);

    rectAddStockItem = new QFrame(this);
    rectAddStockItem->setObjectName(u"rectAddStockItem"_s);
    // The selector names this one frame, so the labels and fields inside it do not inherit the
    // border. It has to match the object name set above.
    rectAddStockItem->setStyleSheet(u"QFrame#rectAddStockItem { background: #87CEFA; border: 1px solid #00008B; }"_s);
    auto* add = new QHBoxLayout(rectAddStockItem);
    auto* addTitle = new QLabel(rectAddStockItem);
    setTranslatableText(addTitle, u"Add Stock Item"_s);
    add->addWidget(addTitle);
    edtStockItemCode = new QLineEdit(rectAddStockItem);
    edtStockItemCode->setObjectName(u"edtStockItemCode"_s);
    setTranslatableText(edtStockItemCode, u"Item Code"_s);
    add->addWidget(edtStockItemCode);
    cbStockItemTipe = new QComboBox(rectAddStockItem);
    cbStockItemTipe->setObjectName(u"cbStockItemTipe"_s);
    cbStockItemTipe->addItems({u"Hardware"_s, u"Software"_s, u"Service"_s});
    add->addWidget(cbStockItemTipe);
    btnStockItemAddCancel = new QPushButton(rectAddStockItem);
    setTranslatableText(btnStockItemAddCancel, u"Cancel"_s);
    add->addWidget(btnStockItemAddCancel);
    btnStockItemAdd = namedButton(u"Add"_s, rectAddStockItem, "btnStockItemAdd");
    add->addWidget(btnStockItemAdd);
    add->addStretch(1);
    rectAddStockItem->hide();
    column->addWidget(rectAddStockItem);

    // Headers and widths go by position and must follow the order of the Column enum, which
    // loadPricelist uses to place its cells.
    lbStockPricelist = new QTableWidget(0, 6, this);
    setTranslatableAccessibleName(lbStockPricelist, u"Pricelist"_s);
    lbStockPricelist->setObjectName(u"lbStockPricelist"_s);
    QStringList headers;
    for (const QString& h : {u"Code"_s, u"Description"_s, u"Type"_s, u"Unit Price SA"_s, u"Unit Price AUS"_s,
                             u"Each"_s})
        headers << translated(h);
    lbStockPricelist->setHorizontalHeaderLabels(headers);
    lbStockPricelist->verticalHeader()->hide();
    lbStockPricelist->verticalHeader()->setDefaultSectionSize(22);
    lbStockPricelist->setSelectionMode(QAbstractItemView::NoSelection);
    // Every trigger is on for the whole table; whether a cell really opens is decided by the flags
    // loadPricelist gives it.
    lbStockPricelist->setEditTriggers(QAbstractItemView::AllEditTriggers);
    const int widths[] = {80, 300, 100, 120, 120, 100};
    for (int i = 0; i < 6; ++i)
        lbStockPricelist->setColumnWidth(i, widths[i]);
    column->addWidget(lbStockPricelist, 1);

    connect(Button2, &QPushButton::clicked, this, &PriceListPage::btnStockPricelistClick);
    connect(Button37, &QPushButton::clicked, this, &PriceListPage::Button37Click);
    // Cancel only hides the frame. A code typed before stays in the field until Button37Click
    // clears it.
    connect(btnStockItemAddCancel, &QPushButton::clicked, rectAddStockItem, &QWidget::hide);
    connect(btnStockItemAdd, &QPushButton::clicked, this, &PriceListPage::btnStockItemAddClick);
    connect(edtStockItemCode, &QLineEdit::returnPressed, this, &PriceListPage::btnStockItemAddClick);
    // This signal comes for any changed item data, hidden roles included, and not just for typing;
    // the handler has to sort out which changes count.
    connect(lbStockPricelist, &QTableWidget::itemChanged, this, &PriceListPage::edtStockItemChange);
    m_replies.setStep(u"loadPricelist"_s, [this](const BusinessResult& r) { loadPricelist(r); });
    // Failures take the same path as replies, so the number check there also silences the failure
    // of a request that a newer one has replaced.
    m_replies.setFailure([this](const BusinessResult& r) { loadPricelist(r); });
}

void PriceListPage::btnStockPricelistClick()
{
    rectAddStockItem->hide();
    m_filling = true;
    // The old rows go at once, so the table is empty while the request runs and stays empty if it
    // fails.
    lbStockPricelist->setRowCount(0);
    m_filling = false;
    BusinessRequest r = m_starter.request(u"pricelist"_s, false);
    // The list of the user whose stock the stock view lists (nobody before it listed any), asked for with one's
    // own password: the service decides what that user may see and change.
    r.sUser = listedUser ? listedUser() : QString();
    r.sPW = m_services.signIn().sCurrentPassword;
    // Two quick refreshes send "1" and "2"; when the reply to "1" arrives, m_listRequest is 2 and
    // the reply is dropped.
    r.sContext = QString::number(++m_listRequest);
    m_starter.start(r, {}, {}, LoadWaitForm(u"Please wait"_s, window()));
}

void PriceListPage::loadPricelist(const BusinessResult& result)
{
    if (result.request.sContext != QString::number(m_listRequest))
        return;
    const PriceList list = readPriceList(result.body);
    if (list.failed) {
        ShowMessageTranslated(u"Error getting pricelist data"_s, {}, this);
        return;
    }
    // Placing items in the table raises itemChanged. Until the flag is cleared at the end,
    // edtStockItemChange ignores these, so filling the table posts nothing.
    m_filling = true;
    lbStockPricelist->setUpdatesEnabled(false);
    lbStockPricelist->setRowCount(int(list.items.size()));
    // One answer from the service covers the whole list. The code and type cells are fixed either
    // way.
    const Qt::ItemFlags editable = list.readOnly ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsEditable);
    int row = 0;
    for (const PriceListItem& item : list.items) {
        const auto cell = [&](int column, const QString& text, Qt::ItemFlags flags, Qt::Alignment align) {
            auto* c = new QTableWidgetItem(text);
            c->setFlags(flags);
            c->setTextAlignment(align);
            // At this point the text and the remembered value are equal, which is how
            // edtStockItemChange recognises an unedited cell.
            c->setData(kShownRole, text);
            c->setData(Qt::UserRole, item.code);
            lbStockPricelist->setItem(row, column, c);
        };
        const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
        cell(CodeColumn, item.code, Qt::ItemIsEnabled, left);
        cell(DescriptionColumn, item.description, editable, left);
        cell(TypeColumn, item.hardwareTipe, Qt::ItemIsEnabled, Qt::AlignCenter);
        cell(PriceColumn, item.unitPrice, editable, right);
        cell(PriceAusColumn, item.unitPriceAus, editable, right);
        cell(EachColumn, item.occurance, editable, Qt::AlignCenter);
        ++row;
    }
    fitColumnsToContent(lbStockPricelist, {80, 300, 100, 120, 120, 100});
    lbStockPricelist->setUpdatesEnabled(true);
    m_filling = false;
}

// Runs for every item change, checks whether it is an edit worth sending, and posts the one field.
// The new value is shown and remembered before the service has answered; putBack undoes that if it
// is not taken.
void PriceListPage::edtStockItemChange(QTableWidgetItem* cell)
{
    if (m_filling || !(cell->flags() & Qt::ItemIsEditable))
        return;
    const QString field = fieldOf(cell->column());
    const QString before = cell->data(kShownRole).toString();
    // Sent as typed, a decimal comma included: the price list keeps the agent's own writing of a price.
    const QString value = cell->text();
    if (field.isEmpty() || value == before)
        return;
    // Only the two price columns are checked. Description and unit go out as typed, even when
    // empty.
    if ((cell->column() == PriceColumn || cell->column() == PriceAusColumn) && !priceValue(value)) {
        const QSignalBlocker quiet(lbStockPricelist);
        cell->setText(before); // what is no price goes back to what the service holds
        ShowMessageTranslated(u"Incorrect price"_s, {}, this);
        return;
    }
    // setData raises itemChanged again and re-enters this method. The remembered value is then
    // already equal to the text, so the inner call returns at the comparison above and the edit is
    // posted once.
    cell->setData(kShownRole, value);
    FormFields form;
    form.add(u"username"_s, m_services.signIn().sCurrentUser)
        .add(u"password"_s, m_services.signIn().sCurrentPassword)
        .add(u"action"_s, u"updatepricelist"_s)
        .add(u"itemcode"_s, cell->data(Qt::UserRole).toString())
        .add(u"itemveld"_s, field)
        .add(u"newvalue"_s, value)
        .add(u"id"_s, QString::number(randomId()));
    SetterPost post;
    post.scriptPath = u"/actcode/apps/orderCheckStock.php"_s;
    post.fields = form;
    const QString code = cell->data(Qt::UserRole).toString();
    // One key per item and field: the price of item AB1 gives "pricelist|AB1|unitPrice", its
    // description another key.
    post.cellKey = u"pricelist|"_s + code + u"|"_s + field;
    // Not taken: the cell shows again what the service holds (the setter says so).
    post.value = value;
    post.before = before;
    // The table may have been reloaded by the time this runs, so the cell is looked up by item
    // code and not by a kept row or pointer. If the code is no longer listed, nothing happens.
    post.putBack = [this, code, column = cell->column()](const QString& held) {
        for (int row = 0; row < lbStockPricelist->rowCount(); ++row) {
            QTableWidgetItem* shown = lbStockPricelist->item(row, column);
            if (shown && shown->data(Qt::UserRole).toString() == code) {
                // The text is set before the remembered value, so without the blocker the restored
                // text would look like a new edit and be posted.
                const QSignalBlocker quiet(lbStockPricelist);
                shown->setText(held);
                shown->setData(kShownRole, held);
            }
        }
    };
    m_services.valueSetter().post(std::move(post), this);
}

void PriceListPage::Button37Click()
{
    edtStockItemCode->clear();
    // isHidden tells the frame's own state; isVisible would also be false whenever the page around
    // it is not on screen.
    rectAddStockItem->setVisible(rectAddStockItem->isHidden());
    edtStockItemCode->setFocus();
}

// Reached from the button and from Return in the code field. A blank code sends nothing and just
// puts the cursor back.
void PriceListPage::btnStockItemAddClick()
{
    const QString code = edtStockItemCode->text().trimmed();
    if (code.isEmpty()) {
        edtStockItemCode->setFocus();
        return;
    }
    WriteAction action;
    action.scriptPath = u"/actcode/apps/orderCheckStock.php"_s;
    action.fields.add(u"username"_s, m_services.signIn().sCurrentUser)
        .add(u"password"_s, m_services.signIn().sCurrentPassword)
        .add(u"action"_s, u"addstockitem"_s)
        .add(u"itemcode"_s, code)
        .add(u"itemtipe"_s, cbStockItemTipe->currentText().toLower())
        .add(u"id"_s, QString::number(randomId()));
    action.refusedMessage = u"The stock item was not added"_s;
    action.connectionMessage = u"Error with connection"_s;
    action.busyWidgets = {btnStockItemAdd};
    const SignInState& state = m_services.signIn();
    // The number is taken now and compared later, so the answer is no once somebody has signed in
    // anew.
    action.stillWanted = [&state, signIn = state.signInNumber()] { return state.signInNumber() == signIn; };
    // The page may be gone when the reply comes, hence the QPointer. The reload also hides the add
    // frame; without it the frame stays open with the typed code.
    action.reload = [self = QPointer(this)] {
        if (self)
            self->btnStockPricelistClick();
    };
    action.reloadAfter = ReloadAfter::Sukses;
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
}

} // namespace ovira

#include "moc_price_list_page.cpp"
