/*
 * Shows the signed-in agent's stock as a table and posts two kinds of move from it: a quantity of
 * a unit to another agent, through a side drawer, and a single unit to its rental code.
 * SpeedButton13Click asks for the list, loadmycurrentstock fills m_units and the table from the
 * reply, and a press on a link cell leads to a yes/no question and a posted write action. Table
 * row r shows m_units[r - 1] below the header row, so the two must change together. After a
 * successful move the list is asked for again, which restarts the cycle.
 */
#include "business/transfer_stock_page.h"

#include "core/business/stock_validators.h"
#include "core/net/requests.h"
#include "ui/ask_yes_no.h"
#include "ui/item_actions.h"
#include "ui/list_pictures.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/table_cells.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"
#include "ui/widget_cells_table.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// Both kinds of move go to this one script; the "action" field tells them apart, transferstock2
// for another agent and transferstockrental for a rental code.
const QString kScript = u"/actcode/apps/orderCheckStock.php"_s;
const QColor kTransferLink(0xFF0000FFu);

} // namespace

// The class declares m_replies before m_starter, so it is already constructed when m_starter
// receives it here. Keep that order of the members.
TransferStockPage::TransferStockPage(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_starter(services, this, m_replies)
{
    setObjectName(u"tabQuotesTransferStock"_s);
    auto* row = new QHBoxLayout(this);
    auto* column = new QVBoxLayout;
    Label94 = new QLabel(translated(u"Transfer stock to another agent"_s), this);
    QFont title = Label94->font();
    title.setPointSize(20);
    Label94->setFont(title);
    column->addWidget(Label94);
    edtSearch = new QLineEdit(this);
    edtSearch->setPlaceholderText(translated(u"Type here to filter list"_s));
    setTranslatableAccessibleName(edtSearch, u"Type here to filter list"_s);
    column->addWidget(edtSearch);
    // Its "Send" and "Move to ..." links are found and pressed by a screen reader too.
    lbMyCurrentStock = new WidgetCellsTable(this);
    lbMyCurrentStock->setObjectName(u"lbMyCurrentStock"_s);
    setTranslatableAccessibleName(lbMyCurrentStock, u"My stock"_s);
    lbMyCurrentStock->setAlternatingRowColors(true);
    lbMyCurrentStock->verticalHeader()->hide();
    lbMyCurrentStock->horizontalHeader()->hide();
    lbMyCurrentStock->setSelectionMode(QAbstractItemView::NoSelection);
    lbMyCurrentStock->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbMyCurrentStock->setShowGrid(false);
    // Columns 0 to 3 hold the unit's data, 4 is kSendColumn and 5 is kMoveColumn. A change of
    // count or order must also reach those constants, the widths below and the four-column spans
    // of the message rows.
    lbMyCurrentStock->setColumnCount(6);
    for (const auto& [c, w] : {std::pair{0, 130}, {1, 260}, {2, 170}, {3, 80}, {4, 70}, {5, 200}})
        lbMyCurrentStock->setColumnWidth(c, w);
    column->addWidget(lbMyCurrentStock, 1);
    row->addLayout(column, 1);

    mvTransferStock = new QFrame(this);
    mvTransferStock->setObjectName(u"mvTransferStock"_s);
    mvTransferStock->setFixedWidth(250);
    mvTransferStock->setFrameShape(QFrame::StyledPanel);
    auto* drawer = new QVBoxLayout(mvTransferStock);
    QFont large;
    large.setPointSize(18);
    auto* agentCaption = new QLabel(translated(u"Select agent to send stock to:"_s), mvTransferStock);
    drawer->addWidget(agentCaption);
    cbSendToWhichAgent = new QComboBox(mvTransferStock);
    agentCaption->setBuddy(cbSendToWhichAgent);
    cbSendToWhichAgent->setMaxVisibleItems(30);
    drawer->addWidget(cbSendToWhichAgent);
    auto* itemCaption = new QLabel(translated(u"Stock selected to transfer:"_s), mvTransferStock);
    drawer->addWidget(itemCaption);
    edtStockItemToTransfer = new QLineEdit(mvTransferStock);
    itemCaption->setBuddy(edtStockItemToTransfer);
    // Display only: the key that gets posted sits in this field's unitKey property, not in its
    // text.
    edtStockItemToTransfer->setReadOnly(true);
    edtStockItemToTransfer->setFocusPolicy(Qt::NoFocus);
    edtStockItemToTransfer->setFont(large);
    drawer->addWidget(edtStockItemToTransfer);
    auto* quantityCaption = new QLabel(translated(u"Quantity to send:"_s), mvTransferStock);
    drawer->addWidget(quantityCaption);
    nbsendstockQuantity = new QLineEdit(mvTransferStock);
    quantityCaption->setBuddy(nbsendstockQuantity);
    nbsendstockQuantity->setObjectName(u"nbsendstockQuantity"_s);
    nbsendstockQuantity->setFont(large);
    drawer->addWidget(nbsendstockQuantity);
    imgSendStockNow = new QToolButton(mvTransferStock);
    imgSendStockNow->setObjectName(u"imgSendStockNow"_s);
    imgSendStockNow->setToolTip(translated(u"Click to send stock now"_s));
    imgSendStockNow->setCursor(Qt::PointingHandCursor);
    imgSendStockNow->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    imgSendStockNow->setIconSize(QSize(40, 40));
    imgSendStockNow->setMinimumHeight(60);
    imgSendStockNow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Must come after imgSendStockNow is created, since showSendPicture writes to it; this gives
    // the button its first icon and caption.
    showSendPicture(u"couriericon"_s);
    drawer->addWidget(imgSendStockNow);
    drawer->addStretch(1);
    mvTransferStock->hide();
    row->addWidget(mvTransferStock);

    connect(edtSearch, &QLineEdit::textChanged, this, &TransferStockPage::filterRows);
    connect(imgSendStockNow, &QToolButton::clicked, this, &TransferStockPage::imgSendStockNowClick);
    // Return in the quantity field skips the button, so the checks before sending live in the
    // handler and not in the button's state alone.
    connect(nbsendstockQuantity, &QLineEdit::returnPressed, this, &TransferStockPage::imgSendStockNowClick);
    // Without mouse tracking, cellEntered comes only while a mouse button is held, and the pointer
    // would not change over the links.
    lbMyCurrentStock->setMouseTracking(true);
    connect(lbMyCurrentStock, &QTableWidget::cellEntered, this, [this](int r, int c) {
        // The same conditions as in cellPressed, so the hand appears just where a press acts. A
        // change to one must be made in the other.
        const bool link = r >= 1 && size_t(r - 1) < m_units.size() &&
                          (c == kSendColumn || (c == kMoveColumn && !m_units.at(size_t(r - 1)).rental.isEmpty()));
        lbMyCurrentStock->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    connect(lbMyCurrentStock, &QTableWidget::cellClicked, this, &TransferStockPage::cellPressed);
    pressCurrentItemOnKeys(lbMyCurrentStock,
                           [this](const QModelIndex& index) { cellPressed(index.row(), index.column()); });
    m_replies.setStep(u"loadmycurrentstock"_s, [this](const BusinessResult& r) { loadmycurrentstock(r); });
    // A failed load takes the same route as a good one, so the waiting text is replaced either
    // way; loadmycurrentstock looks at result.ok to tell them apart.
    m_replies.setFailure([this](const BusinessResult& r) { loadmycurrentstock(r); });
}

// Mouse clicks and key presses meet here. The header row, the waiting row and the "No stock found"
// row have no unit behind them and are turned away by the range check, which the later
// m_units.at(row - 1) calls rely on.
void TransferStockPage::cellPressed(int row, int column)
{
    if (row < 1 || size_t(row - 1) >= m_units.size())
        return;
    if (column == kSendColumn)
        imgSendItemToAnotherAgentClick(row);
    else if (column == kMoveColumn && !m_units.at(size_t(row - 1)).rental.isEmpty())
        lblMoveStockRentalClick(row);
}

void TransferStockPage::showSendPicture(const QString& state)
{
    // The drawer's picture tells how the transfer goes.
    static const QHash<QString, QString> captions{{u"couriericon"_s, u"Send"_s},
                                                  {u"sendingstock"_s, u"Sending..."_s},
                                                  {u"stocksent"_s, u"Sent"_s},
                                                  {u"notdelivered"_s, u"Not delivered"_s}};
    // The state name is also the name of the picture to load, so a new state needs both a picture
    // and an entry in the captions table.
    imgSendStockNow->setProperty("picture", state);
    imgSendStockNow->setIcon(QIcon(LoadResourceImage(state, QSize(40, 40), imgSendStockNow->devicePixelRatioF())));
    // The table holds source texts and the translation is done at each call. A state without an
    // entry gives an empty caption.
    imgSendStockNow->setText(translated(captions.value(state)));
}

// Also runs after a transfer, so it puts the page back to its starting state: waiting row shown,
// drawer closed, units forgotten. The search text is left alone and applies to the new list too.
void TransferStockPage::SpeedButton13Click()
{
    Q_EMIT showPage();
    // Emptied before the request goes out, so that a press while the waiting row stands finds no
    // unit to act on.
    m_units.clear();
    lbMyCurrentStock->clearContents();
    lbMyCurrentStock->setRowCount(1);
    lbMyCurrentStock->setItem(0, 0, fixedCell(translated(u"Loading stock, please wait"_s)));
    lbMyCurrentStock->setSpan(0, 0, 1, 4);
    mvTransferStock->hide();
    BusinessRequest r = m_starter.request(u"listmystockdetail2"_s, false);
    // Numbers this load so that its reply can be recognised. After two quick presses m_load is 2,
    // and the reply carrying "1" is dropped by loadmycurrentstock.
    r.sContext = QString::number(++m_load);
    const SignInState& state = m_services.signIn();
    m_starter.start(r, state.sCurrentGroep, state.sCurrentPlaas, LoadWaitForm(u"Loading"_s, window()));
}

// Rebuilds the agent list, m_units and the whole table from one reply. Nothing is merged with the
// earlier contents, so a chosen agent is lost on each load.
void TransferStockPage::loadmycurrentstock(const BusinessResult& result)
{
    // Must stay ahead of any change to the page: a late reply to an older request would otherwise
    // overwrite the newer list.
    if (result.request.sContext != QString::number(m_load))
        return;
    const MyStockReply reply = readMyStock(result.ok ? result.body : QByteArray());
    cbSendToWhichAgent->clear();
    cbSendToWhichAgent->addItems(reply.consultants);
    // Filling an empty combo box selects its first entry. Clearing that makes the user pick an
    // agent, which imgSendStockNowClick insists on.
    cbSendToWhichAgent->setCurrentIndex(-1);
    m_units = reply.units;
    // Holds back repainting while the rows are built; it must be turned on again at the end, so an
    // early return in between would leave the table frozen.
    lbMyCurrentStock->setUpdatesEnabled(false);
    // The waiting text spans four columns of row 0. Left in place, that span would cover the
    // headings now written to the same row.
    lbMyCurrentStock->clearSpans();
    lbMyCurrentStock->clearContents();
    lbMyCurrentStock->setRowCount(0);
    lbMyCurrentStock->insertRow(0);
    QFont bold = lbMyCurrentStock->font();
    bold.setBold(true);
    // Four headings for six columns: the two link columns have none.
    const QStringList headings{u"Code"_s, u"Description"_s, u"Serial #"_s, u"Quantity"_s};
    for (int c = 0; c < headings.size(); ++c) {
        QTableWidgetItem* h = fixedCell(translated(headings.at(c)), c >= 2 ? Qt::AlignCenter : Qt::AlignLeft);
        h->setFont(bold);
        lbMyCurrentStock->setItem(0, c, h);
    }
    for (const MyStockUnit& u : m_units) {
        // The row count before inserting is the new row's index. With the header already at 0, the
        // first unit lands in row 1, which keeps the row - 1 rule for m_units.
        const int row = lbMyCurrentStock->rowCount();
        lbMyCurrentStock->insertRow(row);
        QTableWidgetItem* code = fixedCell(u.code);
        // The search looks in code, serial and description together.
        code->setData(Qt::UserRole, QString(u.code + u" - "_s + u.serial + u" "_s + u.description));
        lbMyCurrentStock->setItem(row, 0, code);
        lbMyCurrentStock->setItem(row, 1, fixedCell(u.description));
        lbMyCurrentStock->setItem(row, 2, fixedCell(u.serial, Qt::AlignCenter));
        lbMyCurrentStock->setItem(row, 3, fixedCell(u.qty, Qt::AlignCenter));
        // Every row's links read alike: a screen reader names each by the unit it acts on.
        const QString unit = u.serial.isEmpty() ? u.code : u.code + u" - "_s + u.serial;
        QTableWidgetItem* send = fixedCell(translated(u"Send"_s), Qt::AlignCenter);
        send->setToolTip(translated(u"Click to send"_s));
        send->setForeground(kTransferLink);
        send->setData(Qt::AccessibleTextRole, QString(translated(u"Send"_s) + u' ' + unit));
        setCellPressable(send);
        lbMyCurrentStock->setItem(row, kSendColumn, send);
        // A unit without a rental code gets no item in this column, and cellPressed and the hover
        // test check the same field, so the empty cell does nothing.
        if (!u.rental.isEmpty()) {
            QTableWidgetItem* move = fixedCell(u"Move to "_s + u.rental);
            move->setForeground(kTransferLink);
            move->setData(Qt::AccessibleTextRole,
                          QString(translated(u"Move "_s) + unit + translated(u" to "_s) + u.rental));
            setCellPressable(move);
            lbMyCurrentStock->setItem(row, kMoveColumn, move);
        }
    }
    if (!reply.hasStock) {
        // Row 1 lies directly under the headings. filterRows walks m_units and not the table's
        // rows, so with no units a search text does not hide this message.
        lbMyCurrentStock->insertRow(1);
        lbMyCurrentStock->setItem(1, 0, fixedCell(translated(u"No stock found"_s)));
        lbMyCurrentStock->setSpan(1, 0, 1, 4);
    }
    // New rows start out visible, so the text still standing in the search box has to be applied
    // again.
    filterRows(edtSearch->text());
    lbMyCurrentStock->setUpdatesEnabled(true);
}

// Gives the table row, not the index in m_units: the unit at index 0 is in row 1. If a key occurs
// twice, the first one is found.
int TransferStockPage::rowOf(const QString& unitKey) const
{
    for (size_t i = 0; i < m_units.size(); ++i)
        if (m_units[i].key() == unitKey)
            return int(i) + 1;
    return -1;
}

// Hides rows rather than removing them, because removal would break the match between table rows
// and m_units. An empty text is contained in every string and so shows all units again.
void TransferStockPage::filterRows(const QString& text)
{
    for (size_t i = 0; i < m_units.size(); ++i) {
        const QTableWidgetItem* code = lbMyCurrentStock->item(int(i) + 1, 0);
        const bool shown = code && code->data(Qt::UserRole).toString().contains(text, Qt::CaseInsensitive);
        lbMyCurrentStock->setRowHidden(int(i) + 1, !shown);
    }
}

// Opens the drawer for one unit and notes what may be sent; nothing is posted until
// imgSendStockNowClick. The reference into m_units is used only within this call.
void TransferStockPage::imgSendItemToAnotherAgentClick(int row)
{
    const MyStockUnit& unit = m_units.at(size_t(row - 1));
    mvTransferStock->show();
    // A quantity that is no whole number cannot be sent at all.
    m_available = wholeQuantity(unit.qty, 0, std::numeric_limits<int>::max()).value_or(0);
    // Offers the full quantity as a start. With a quantity of 5, m_available is 5, and the send
    // step accepts 1 to 5.
    nbsendstockQuantity->setText(unit.qty);
    edtStockItemToTransfer->setText(QString(unit.key()).replace(u'|', u" - "_s));
    // The shown text has "|" replaced by " - " and cannot be turned back reliably, so the exact
    // key is kept beside it for the post.
    edtStockItemToTransfer->setProperty("unitKey", unit.key());
    if (cbSendToWhichAgent->currentIndex() < 0)
        cbSendToWhichAgent->showPopup();
}

// Checks agent and quantity, asks, then posts. The checks run in this order so that the user is
// led to the first thing still lacking.
void TransferStockPage::imgSendStockNowClick()
{
    // Return in the quantity field also leads here, so the button's own disabled state is tested
    // to keep a running transfer from being sent again.
    if (!imgSendStockNow->isEnabled())
        return;
    if (cbSendToWhichAgent->currentIndex() < 0) {
        ShowMessageTranslated(u"First select agent to transfer to"_s);
        cbSendToWhichAgent->showPopup();
        return;
    }
    // The lower bound of 1 rules out sending nothing. When m_available is 0 the range 1 to 0 is
    // empty, so no input passes.
    const std::optional<int> qty = wholeQuantity(nbsendstockQuantity->text(), 1, m_available);
    if (!qty) {
        ShowMessageTranslated(u"Invalid quantity to transfer"_s);
        nbsendstockQuantity->setFocus();
        return;
    }
    // Agent, key and quantity are read before the question and captured by value, so the answer
    // applies to what was asked even if the drawer changes meanwhile.
    const QString agent = cbSendToWhichAgent->currentText();
    const QString key = edtStockItemToTransfer->property("unitKey").toString();
    askYesNo(translated(translated(u"Are you sure you want to send this stock item to "_s) + agent + u"?"_s), this,
             [this, agent, key, qty = *qty] {
                 const SignInState& state = m_services.signIn();
                 showSendPicture(u"sendingstock"_s);
                 WriteAction action;
                 action.scriptPath = kScript;
                 action.fields.add(u"username"_s, state.sCurrentUser)
                     .add(u"password"_s, state.sCurrentPassword)
                     .add(u"action"_s, u"transferstock2"_s)
                     .add(u"sourceuser"_s, state.sCurrentUser)
                     .add(u"destuser"_s, agent)
                     .add(u"itemcode"_s, key)
                     .add(u"transferqty"_s, QString::number(qty))
                     .add(u"id"_s, QString::number(randomId()));
                 action.refusedMessage = u"Problem transferring stock, please try again"_s;
                 action.connectionMessage = u"Problem transferring stock, please try again"_s;
                 action.connectionMessageForErrorStatus = true;
                 action.busyWidgets = {imgSendStockNow, cbSendToWhichAgent, nbsendstockQuantity};
                 // Taken when the transfer is posted. stillWanted compares it with the sign-in
                 // current at the time it is called, so another agent's session does not count as
                 // this one.
                 const SessionStamp stamp = state.stamp();
                 action.stillWanted = [this, stamp] {
                     return m_services.signIn().isCurrent(stamp, StampScope::SignIn);
                 };
                 action.done = [this](WriteOutcome outcome, const HttpResult&) {
                     showSendPicture(outcome == WriteOutcome::Sukses ? u"stocksent"_s : u"notdelivered"_s);
                 };
                 // Puts the drawer back to "Send" with empty fields before reloading, so the
                 // "Sent" or "Not delivered" picture does not linger into the next transfer.
                 action.reload = [this] {
                     showSendPicture(u"couriericon"_s);
                     edtStockItemToTransfer->clear();
                     nbsendstockQuantity->clear();
                     SpeedButton13Click();
                 };
                 // Unlike the rental move, this reloads after a failure as well, so the list shown
                 // is again the one the service holds.
                 action.reloadAfter = ReloadAfter::Always;
                 postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
             });
}

void TransferStockPage::lblMoveStockRentalClick(int row)
{
    if (!lbMyCurrentStock->isEnabled())
        return; // one move at a time: a second click must not move a second unit
    // A copy, not a reference: the question is answered later, and by then a reload may have
    // replaced m_units.
    const MyStockUnit unit = m_units.at(size_t(row - 1));
    askYesNo(translated(u"Move "_s + unit.code + u" - "_s + unit.serial + u" to "_s + unit.rental + u"?"_s), this,
             [this, unit] {
                 // Checked again because another move may have started while the question stood
                 // open.
                 if (!lbMyCurrentStock->isEnabled())
                     return;
                 const SignInState& state = m_services.signIn();
                 WriteAction action;
                 action.scriptPath = kScript;
                 // Source and destination user are the same: the unit stays with the agent and
                 // only its code changes to the rental one. The quantity is fixed at 1.
                 action.fields.add(u"username"_s, state.sCurrentUser)
                     .add(u"password"_s, state.sCurrentPassword)
                     .add(u"action"_s, u"transferstockrental"_s)
                     .add(u"sourceuser"_s, state.sCurrentUser)
                     .add(u"destuser"_s, state.sCurrentUser)
                     .add(u"itemcode"_s, unit.key())
                     .add(u"destinationcode"_s, unit.rental)
                     .add(u"transferqty"_s, u"1"_s)
                     .add(u"id"_s, QString::number(randomId()));
                 action.refusedMessage = u"Problem transferring stock, please try again"_s;
                 action.connectionMessage = u"Problem transferring stock, please try again"_s;
                 action.connectionMessageForErrorStatus = true;
                 // The table itself is the locked widget, and its disabled state is what both
                 // isEnabled checks above rely on.
                 action.busyWidgets = {lbMyCurrentStock};
                 const SessionStamp stamp = state.stamp();
                 action.stillWanted = [this, stamp] {
                     return m_services.signIn().isCurrent(stamp, StampScope::SignIn);
                 };
                 action.reload = [this] { SpeedButton13Click(); };
                 action.reloadAfter = ReloadAfter::Sukses;
                 postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
             });
}

} // namespace ovira

#include "moc_transfer_stock_page.cpp"
