/*
 * Shows stock counts per item code in one table and the units behind a count in a second one below
 * it. It sends no requests: the caller runs prepareLoad, passes the parsed reply to loadviewstock,
 * and does the same with prepareDetail and loadviewstockitem for the units. Clicks go out as
 * signals, driven by data stored in the cells: Qt::UserRole marks a cell that opens something,
 * kTagRole says what it stands for. The order edits and the bulk order button live inside the
 * list, so the members pointing to them are reset whenever the list is emptied.
 */
#include "business/stock_on_hand_page.h"

#include "ui/named_button.h"
#include "ui/shared_helpers.h"
#include "ui/table_cells.h"
#include "ui/translation.h"
#include "ui/widget_cells_table.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// The role also carries the item code in column 0 of the stock list, and 1 (quote) or 0 (order) on
// a reference in the unit table. Qt::UserRole itself is taken by the "opens something" flag, hence
// the + 1.
constexpr int kTagRole = Qt::UserRole + 1; // the count a cell stands for ("onquote", "instock", ...)
const QColor kStockLink(0xFF0000FFu);
const QColor kXeroAgrees(0xFF19ACE3u);
const QColor kXeroDiffers(0xFFFF0000u);

// Common setup of the stock list and the unit table. Cells are display only, so selection and
// editing are both off; quantities are typed in line edits placed over the cells.
QTableWidget* table(QWidget* parent)
{
    // Its order-quantity edits and "Create Order" sit in its cells: a screen reader must find and press them.
    auto* t = new WidgetCellsTable(parent);
    t->setAlternatingRowColors(true);
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without mouse tracking cellEntered comes only while a button is held, and the pointing hand
    // would not follow the pointer.
    t->setMouseTracking(true);
    return t;
}

// Call this after QTableWidget::clear(), which drops the heading items too. The number of headings
// decides the number of columns.
void setHeadings(QTableWidget* t, const QStringList& english)
{
    QStringList shown;
    for (const QString& h : english)
        shown << translated(h);
    // The columns must exist first: setHorizontalHeaderLabels labels only columns the table
    // already has.
    t->setColumnCount(int(shown.size()));
    t->setHorizontalHeaderLabels(shown);
    QFont bold = t->horizontalHeader()->font();
    bold.setBold(true);
    t->horizontalHeader()->setFont(bold);
}

} // namespace

// Builds both tables and wires their clicks to signals. The unit table starts hidden and is shown
// by prepareDetail.
StockOnHandPage::StockOnHandPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"tabViewStock"_s);
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label80 = new QLabel(translated(u"Stock on hand"_s), this);
    QFont title = Label80->font();
    title.setPointSize(20);
    Label80->setFont(title);
    top->addWidget(Label80);
    top->addStretch(1);
    cbFilterCheckStock = new QComboBox(this);
    cbFilterCheckStock->setObjectName(u"cbFilterCheckStock"_s);
    cbFilterCheckStock->setMaxVisibleItems(30);
    cbFilterCheckStock->setFixedWidth(239);
    top->addWidget(cbFilterCheckStock);
    btnLoadStockDetail = namedButton(u"Load Stock"_s, this, "btnLoadStockDetail");
    btnLoadStockDetail->setStyleSheet(u"QPushButton { background: #43A047; color: white; padding: 4px 12px; }"_s);
    top->addWidget(btnLoadStockDetail);
    Image3 = new QToolButton(this);
    Image3->setObjectName(u"Image3"_s);
    Image3->setText(u"CSV"_s);
    Image3->setToolTip(translated(u"Export to Excel"_s));
    Image3->setCursor(Qt::PointingHandCursor);
    top->addWidget(Image3);
    column->addLayout(top);

    tvViewStock = table(this);
    tvViewStock->setObjectName(u"tvViewStock"_s);
    setTranslatableAccessibleName(tvViewStock, u"Stock on hand"_s);
    column->addWidget(tvViewStock, 1);
    tvOrderDetails = table(this);
    tvOrderDetails->setObjectName(u"tvOrderDetails"_s);
    tvOrderDetails->setFixedHeight(305);
    tvOrderDetails->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tvOrderDetails->hide();
    column->addWidget(tvOrderDetails);

    // A count is reported with the code from column 0 of its row and its own tag, such as
    // "instock". Cells holding a widget have no item, and captions, descriptions and Xero figures
    // lack the flag, so clicks on them emit nothing.
    connect(tvViewStock, &QTableWidget::cellClicked, this, [this](int row, int col) {
        const QTableWidgetItem* item = tvViewStock->item(row, col);
        const QTableWidgetItem* code = tvViewStock->item(row, 0);
        if (item && code && item->data(Qt::UserRole).toBool())
            Q_EMIT countClicked(code->data(kTagRole).toString(), item->data(kTagRole).toString());
    });
    // The displayed text is the document number itself. The "-" shown for a missing reference
    // carries no flag and so is never sent out as a number.
    connect(tvOrderDetails, &QTableWidget::cellClicked, this, [this](int row, int col) {
        const QTableWidgetItem* item = tvOrderDetails->item(row, col);
        if (item && item->data(Qt::UserRole).toBool())
            Q_EMIT referenceClicked(item->text(), item->data(kTagRole).toInt() == 1);
    });
    // The pointing hand over the cells that open something.
    const auto hand = [](QTableWidget* t) {
        // The cursor is set on the viewport, the part of the table under the pointer, and goes
        // back to the arrow over a cell that is empty or opens nothing.
        connect(t, &QTableWidget::cellEntered, t, [t](int row, int col) {
            const QTableWidgetItem* item = t->item(row, col);
            t->viewport()->setCursor(item && item->data(Qt::UserRole).toBool() ? Qt::PointingHandCursor
                                                                                  : Qt::ArrowCursor);
        });
    };
    hand(tvViewStock);
    hand(tvOrderDetails);
}

// Leaves a chosen filter alone, so that reloading keeps the user's choice; only an empty box or
// one without a selection goes to "All".
void StockOnHandPage::prepareLoad(const QString& currentUser)
{
    if (cbFilterCheckStock->count() == 0) {
        cbFilterCheckStock->addItem(u"All"_s);
        // Until a reply brings the list of users, the signed-in user is the only name on offer
        // besides "All".
        cbFilterCheckStock->addItem(currentUser);
        cbFilterCheckStock->setCurrentIndex(0);
    } else if (cbFilterCheckStock->currentIndex() < 0) {
        // refillUsers leaves the box without a selection when the chosen name is gone from the
        // reply.
        cbFilterCheckStock->setCurrentIndex(0);
    }
    tvViewStock->clear();
    tvViewStock->setRowCount(0);
    tvViewStock->setColumnCount(0);
    // The edits and the button are cell widgets that the table deletes along with its rows, so the
    // pointers to them must be dropped here as well.
    m_orderEdits.clear();
    btnCreateBulkOrder = nullptr;
    tvOrderDetails->clear();
    tvOrderDetails->setRowCount(0);
    tvOrderDetails->hide();
}

// Replaces the names but keeps the selection by its text, since positions can shift. With "BOB"
// chosen and the users ANN and BOB, the box selects index 2; if BOB is missing, findText gives -1
// and nothing is selected.
void StockOnHandPage::refillUsers(const QStringList& users)
{
    const QString chosen = cbFilterCheckStock->currentText();
    cbFilterCheckStock->clear();
    cbFilterCheckStock->addItem(u"All"_s);
    cbFilterCheckStock->addItems(users);
    cbFilterCheckStock->setCurrentIndex(cbFilterCheckStock->findText(chosen));
}

// Rebuilds the whole list from one reply: a row per item code, then a footer row with the order
// button and a row with a note. The last two count in rowCount() as well, so the table's row count
// is two more than the number of items.
void StockOnHandPage::loadviewstock(const StockOnHandReply& reply, const QString& user)
{
    // Painting is held back while the rows are built. Each way out of this method has to switch it
    // on again, or the table would stay frozen.
    tvViewStock->setUpdatesEnabled(false);
    tvViewStock->clear();
    tvViewStock->setRowCount(0);
    m_orderEdits.clear();
    btnCreateBulkOrder = nullptr;
    // The filter must be read before refillUsers below, which may leave the box without a
    // selection.
    const QString filter = cbFilterCheckStock->currentIndex() < 0 ? QString() : cbFilterCheckStock->currentText();
    // "All" in any letter case, or no selection, falls back to the given user; any other filter is
    // itself the user. With the filter "BOB" and the user "ANN" the detail requests name BOB, with
    // "All" they name ANN.
    m_listedUser = filter.isEmpty() || filter.compare(u"all"_s, Qt::CaseInsensitive) == 0 ? user : filter;
    tvOrderDetails->hide();
    refillUsers(reply.users);

    QStringList headings{u"Item Code"_s, u"Description"_s, u"Create Order"_s, u"Quotes"_s, u"In Stock"_s};
    if (reply.xeroColumn)
        headings << u"XERO Stock"_s;
    headings << u"In Transit"_s << u"On Order"_s;
    // An unreadable reply leaves a table without rows and columns, and no order button. The user
    // filter has been refilled by then.
    if (!reply.readable) {
        tvViewStock->setColumnCount(0);
        tvViewStock->setUpdatesEnabled(true);
        return;
    }
    setHeadings(tvViewStock, headings);
    QHeaderView* header = tvViewStock->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->resizeSection(0, 110);
    header->resizeSection(1, 290);
    for (int c = 2; c < headings.size(); ++c)
        header->resizeSection(c, 100);

    for (const StockCountRow& r : reply.rows) {
        const int row = tvViewStock->rowCount();
        tvViewStock->insertRow(row);
        QTableWidgetItem* code = fixedCell(r.code, Qt::AlignLeft);
        // The click handler reads the code from this role, not from the text shown.
        code->setData(kTagRole, r.code);
        tvViewStock->setItem(row, 0, code);
        tvViewStock->setItem(row, 1, fixedCell(r.description, Qt::AlignLeft));
        // The row's order quantity. The code is kept as a property on the edit, so orderQuantities
        // can pair it with the typed text without looking up the table row.
        auto* edit = new QLineEdit(tvViewStock);
        edit->setObjectName(u"createorder"_s);
        edit->setAlignment(Qt::AlignCenter);
        edit->setPlaceholderText(r.code);
        edit->setAccessibleName(translated(u"Create Order"_s) + u" "_s + r.code);
        edit->setProperty("itemCode", r.code);
        // Return goes to the next item's edit and Shift+Return to the previous one, so quantities
        // can be typed down the list without the mouse.
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { moveToEdit(edit, IsShiftKeyPressed()); });
        m_orderEdits.push_back(edit);
        tvViewStock->setCellWidget(row, 2, edit);
        int col = 3;
        // Adds one count and moves col on, so the order of the calls below must match the
        // headings. Without the Xero column the counts take columns 3 to 6; with it, Xero takes 5
        // and the last two counts move to 6 and 7. Only a count that countOpensDetail accepts gets
        // the flag that makes it clickable.
        const auto count = [&](const QString& text, const QString& tag) {
            QTableWidgetItem* item = fixedCell(text, Qt::AlignCenter);
            item->setData(kTagRole, tag);
            if (countOpensDetail(text)) {
                item->setForeground(kStockLink);
                item->setData(Qt::UserRole, true);
                setCellPressable(item);
            }
            tvViewStock->setItem(row, col++, item);
        };
        count(r.onQuote, u"onquote"_s);
        count(r.inStock, u"instock"_s);
        // The colour tells whether the Xero figure agrees with the count in stock. The cell has a
        // tag but not the clickable flag, so pressing it emits no signal; its hint sends the user
        // to Xero instead.
        if (reply.xeroColumn) {
            QTableWidgetItem* xero = fixedCell(r.xero, Qt::AlignCenter);
            xero->setData(kTagRole, u"xero"_s);
            xero->setToolTip(translated(u"Visit Xero to view detail"_s));
            xero->setForeground(xeroAgrees(r.xero, r.inStock) ? kXeroAgrees : kXeroDiffers);
            tvViewStock->setItem(row, col++, xero);
        }
        count(r.inTransit, u"intransit"_s);
        count(r.onOrder, u"onorder"_s);
    }

    const int footer = tvViewStock->rowCount();
    tvViewStock->insertRow(footer);
    tvViewStock->setRowHeight(footer, 40);
    QTableWidgetItem* caption = fixedCell(translated(u"Create new order:"_s), Qt::AlignLeft);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    tvViewStock->setItem(footer, 0, caption);
    // The caption covers code and description, which leaves column 2 for the button, right below
    // the order edits.
    tvViewStock->setSpan(footer, 0, 1, 2);
    btnCreateBulkOrder = new QPushButton(translated(u"Create Order"_s), tvViewStock);
    btnCreateBulkOrder->setObjectName(u"createbulkorder"_s);
    btnCreateBulkOrder->setCursor(Qt::PointingHandCursor);
    btnCreateBulkOrder->setStyleSheet(u"QPushButton { background: #43A047; color: white; }"_s);
    // The click is passed on as a signal; the receiver can then collect the quantities through
    // orderQuantities().
    connect(btnCreateBulkOrder, &QPushButton::clicked, this, &StockOnHandPage::createOrderClicked);
    tvViewStock->setCellWidget(footer, 2, btnCreateBulkOrder);
    const int note = tvViewStock->rowCount();
    tvViewStock->insertRow(note);
    tvViewStock->setRowHeight(note, 40);
    tvViewStock->setItem(note, 0,
                         fixedCell(translated(u"Note: Only items you have used before will appear in this list, other items "
                                         u"can be added on the order detail screen."_s),
                              Qt::AlignLeft));
    // The note spans the full width, 7 columns or 8 with Xero, so the span has to follow the
    // headings.
    tvViewStock->setSpan(note, 0, 1, int(headings.size()));
    tvViewStock->setUpdatesEnabled(true);
}

// Finds the edit by its pointer in list order and moves one step. It stops at the first and last
// edit without wrapping round, and an edit that is not in the list is ignored.
void StockOnHandPage::moveToEdit(QLineEdit* from, bool back)
{
    const auto at = std::find(m_orderEdits.begin(), m_orderEdits.end(), from);
    if (at == m_orderEdits.end())
        return;
    if (back && at != m_orderEdits.begin())
        (*(at - 1))->setFocus();
    else if (!back && at + 1 != m_orderEdits.end())
        (*(at + 1))->setFocus();
}

// The text is trimmed but not checked as a number: " 5 " comes back as "5", and "0" or "x" comes
// back as typed. Blank edits are skipped, so an empty result means nothing was entered.
std::vector<std::pair<QString, QString>> StockOnHandPage::orderQuantities() const
{
    std::vector<std::pair<QString, QString>> out;
    for (const QLineEdit* edit : m_orderEdits)
        if (!edit->text().trimmed().isEmpty())
            out.push_back({edit->property("itemCode").toString(), edit->text().trimmed()});
    return out;
}

// Turns the unit table into a single cell without headings while the units load. It is also the
// step that makes the table visible, which loadviewstockitem does not do.
void StockOnHandPage::prepareDetail(const QString& code)
{
    tvOrderDetails->clear();
    tvOrderDetails->setColumnCount(1);
    tvOrderDetails->setRowCount(1);
    tvOrderDetails->horizontalHeader()->hide();
    tvOrderDetails->setItem(0, 0, fixedCell(translated(u"Loading "_s) + code, Qt::AlignLeft));
    tvOrderDetails->show();
}

// Replaces the loading text with one row per unit. Quote or order is settled for the whole reply
// by isQuote and stored on each reference, so that a later click still knows which kind to open.
void StockOnHandPage::loadviewstockitem(const StockDetailReply& reply, bool isQuote)
{
    tvOrderDetails->setUpdatesEnabled(false);
    tvOrderDetails->clear();
    tvOrderDetails->setRowCount(0);
    refillUsers(reply.users);
    // prepareDetail hid the headings for its loading text.
    tvOrderDetails->horizontalHeader()->show();
    setHeadings(tvOrderDetails, {u"User"_s, u"Reference"_s, u"Item"_s, u"Qty"_s, u"Status"_s, u"Timestamp"_s});
    for (const StockUnitRow& u : reply.units) {
        const int row = tvOrderDetails->rowCount();
        tvOrderDetails->insertRow(row);
        tvOrderDetails->setItem(row, 0, fixedCell(u.who.isEmpty() ? u"-"_s : u.who, Qt::AlignLeft));
        QTableWidgetItem* ref = fixedCell(u.reference.isEmpty() ? u"-"_s : u.reference, Qt::AlignLeft);
        // Only a real reference becomes a link; an empty one stays a plain "-".
        if (!u.reference.isEmpty()) {
            ref->setForeground(kStockLink);
            ref->setToolTip(translated(u"Click to view"_s));
            ref->setData(Qt::UserRole, true);
            ref->setData(kTagRole, isQuote ? 1 : 0);
            setCellPressable(ref);
        }
        tvOrderDetails->setItem(row, 1, ref);
        tvOrderDetails->setItem(row, 2, fixedCell(u.serial, Qt::AlignLeft));
        tvOrderDetails->setItem(row, 3, fixedCell(u.qty, Qt::AlignCenter));
        tvOrderDetails->setItem(row, 4, fixedCell(u.status, Qt::AlignCenter));
        tvOrderDetails->setItem(row, 5, fixedCell(u.added, Qt::AlignCenter));
    }
    tvOrderDetails->setUpdatesEnabled(true);
}

} // namespace ovira

#include "moc_stock_on_hand_page.cpp"
