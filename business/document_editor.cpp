/*
 * Builds and runs an editing frame for the lines of a quote or an order: a stock list to add from,
 * the lines table, and two comment boxes. User actions leave as signals (addRequested, lineEdited,
 * lineDeleteClicked, commentFinished), and wireLineWrites turns edits and deletes into requests.
 * Answers come back through setLines, which rebuilds the whole table and remembers the lines, so
 * that restoreLines can undo a change that failed. A cell that was changed stays marked busy until
 * such a redraw. The m_filling flag is shared by the code that fills the widgets and the change
 * handlers, so that filling is not taken for typing.
 */
#include "business/document_editor.h"

#include "core/business/business_request.h"
#include "core/business/money.h"
#include "core/business/stock_validators.h"
#include "ui/hint_events.h"
#include "ui/item_actions.h"
#include "ui/list_pictures.h"
#include "ui/named_button.h"
#include "ui/pressable_widget.h"
#include "ui/shared_helpers.h"
#include "ui/table_cells.h"
#include "ui/translation.h"
#include "ui/widget_cells_table.h"
#include "ui/widget_rows_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// Item data of the lines table.
constexpr int kLineIdRole = Qt::UserRole + 1;
constexpr int kFieldRole = Qt::UserRole + 2;   // "itemqty" or "itemprice"
// Set from the service's text when the lines are drawn. cellChanged moves it on to the new value
// as it sends an edit, and a later redraw replaces the whole cell.
constexpr int kAcceptedRole = Qt::UserRole + 3; // the text the service last confirmed
// A non-empty code is what makes a click outside the delete column emit unitsClicked, so set it
// only on cells meant to open the units.
constexpr int kCodeRole = Qt::UserRole + 4;     // stock code of the line (units picture)

// The canonical text of a valid entry, or a null string for one the service must not get.
QString validEntry(const QString& field, const QString& text)
{
    // Quantities and money are read as the price list reads them: a decimal comma is a point.
    if (field == u"itemqty"_s) {
        // 2,5 is read as 2.5. The null string for a refused entry is what cellChanged tests with
        // isNull(), so a refusal must not come back as a merely empty string.
        const std::optional<Decimal> qty = quantityValue(text);
        return qty ? qty->text() : QString();
    }
    // Any field other than "itemqty" is read as a price, so a new editable field needs its own
    // branch before this one.
    const std::optional<Money> price = priceValue(text);
    return price ? price->text() : QString();
}

// Stock item rows: a unit's quantity at the right, or the photo picture of an item type there.
class StockItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Splits the row in two. The base class paints the name in a narrowed rectangle, so a long
    // name cannot run under the picture or the quantity, and the strip kept free at the right is
    // painted here. The strip is kPhotoWidth + 4 pixels for a photo, 60 for a quantity and 0 for
    // neither. With both present the photo wins and the quantity is not drawn.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        const QString detail = index.data(DocumentEditorFrame::kDetailRole).toString();
        const bool photo = !index.data(DocumentEditorFrame::kPhotoRole).toString().isEmpty();
        const int reserved = photo ? DocumentEditorFrame::kPhotoWidth + 4 : (detail.isEmpty() ? 0 : 60);
        opt.rect.setRight(opt.rect.right() - reserved);
        QStyledItemDelegate::paint(painter, opt, index);
        const QRect right(option.rect.right() - reserved, option.rect.top(), reserved, option.rect.height());
        if (photo) {
            // The picture is a square limited by both the strip and the row: a row 24 pixels high
            // allows at most 20, which the next line centres with 2 pixels above and below.
            const int side = qMin(DocumentEditorFrame::kPhotoWidth - 4, option.rect.height() - 4);
            const QRect icon(right.left() + 2, right.top() + (right.height() - side) / 2, side, side);
            painter->drawPixmap(icon, LoadResourceImage(u"photoicongreen"_s, icon.size()));
        } else if (!detail.isEmpty()) {
            painter->drawText(right.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter, detail);
        }
    }
};

// Lines cells waiting for their reply: the busy indicator fills the cell; a delete picture shows faded under it.
class BusyCellDelegate : public QStyledItemDelegate {
public:
    BusyCellDelegate(const DocumentEditorFrame* frame, QObject* parent) : QStyledItemDelegate(parent), m_frame(frame) {}
    // An editor is named after its column ("Quantity", "Unit Price"), so a screen reader says what is typed.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The name is taken from the column's header, so it follows the translated caption. The
        // base class may return no editor, hence the check.
        if (editor && index.model())
            editor->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
        return editor;
    }
    // A cell that is not busy is left to the base class. For a busy one the style draws only the
    // empty cell, with its background, and the faded picture and the indicator are then painted
    // over it by hand in a centred square.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int busy = index.data(DocumentEditorFrame::kBusyRole).toInt();
        if (busy == DocumentEditorFrame::kNotBusy) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        // Fills the copy from the index. The icon has to be taken from it before text, icon and
        // decoration are removed below, or nothing would be left to draw faded.
        initStyleOption(&opt, index);
        const QIcon icon = opt.icon;
        opt.text.clear();
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
        // The shorter side less 4, but at least 8: a cell of 40 by 30 gives a square of 26, and
        // one of 10 by 10 gives 8 rather than 6.
        const int side = qMax(8, qMin(option.rect.width(), option.rect.height()) - 4);
        const QRect square(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        if (!icon.isNull()) {
            // The opacity must not outlast the picture: without save and restore the indicator,
            // and whatever this painter draws next, would be faded too.
            painter->save();
            painter->setOpacity(0.2);
            icon.paint(painter, square);
            painter->restore();
        }
        // Turning cells all read the frame's one counter, so they turn in step. A kBusyStill cell
        // shows picture 0 throughout.
        const int frame = busy == DocumentEditorFrame::kBusyTurning ? m_frame->busyFrame() : 0;
        painter->drawPixmap(square, busyIndicatorFrame(frame, square.size(), ratio));
    }

private:
    const DocumentEditorFrame* m_frame;
};

} // namespace

// Can be switched on and off repeatedly. The press handling is installed once, at the first switch
// on, and asks m_clickable at each press, so switching off needs no removal. A label that was
// never clickable keeps the focus policy it had.
void ClickLabel::setClickable(bool clickable)
{
    if (clickable && !m_pressable) {
        // The keyboard and a screen reader press it as the mouse clicks it.
        m_pressable = true;
        makePressable(this, [this] {
            if (m_clickable)
                Q_EMIT clicked();
        });
    }
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_pressable)
        setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
}

// The base class handles the event first, as a slot on clicked() may change the label. Only the
// left button counts, and only while the label is clickable.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (m_clickable && event->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

// Builds the widgets, lays them out in two columns with stretch 1 to 2, and connects them. Qt's
// Tab order follows the order in which widgets are created, so moving a creation line changes the
// keyboard path even when the layout stays as it is.
DocumentEditorFrame::DocumentEditorFrame(QWidget* parent) : QWidget(parent)
{
    auto* columns = new QHBoxLayout(this);
    auto* left = leftColumn = new QVBoxLayout;
    sideColumn = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(sideColumn, 2);

    GroupBox1 = new QGroupBox(this);
    setTranslatableText(GroupBox1, u"Quote Details"_s);
    auto* details = new QVBoxLayout(GroupBox1);
    lblQuoteNumber = new QLabel(GroupBox1);
    lblQuoteNumber->setObjectName(u"lblQuoteNumber"_s);
    lblQuoteNumber->setTextFormat(Qt::PlainText); // the number comes from the service
    QFont big = lblQuoteNumber->font();
    big.setPointSize(14);
    lblQuoteNumber->setFont(big);
    // Made before the date: Tab goes as the eye reads, the number's row with its delete, then the date.
    btnDeleteOrder = new QPushButton(QString(u'\u2298'), GroupBox1);
    btnDeleteOrder->setObjectName(u"btnDeleteOrder"_s);
    btnDeleteOrder->setFixedSize(30, 30);
    btnDeleteOrder->setStyleSheet(u"color: #E53935; font-weight: bold; font-size: 18px;"_s);
    setTranslatableToolTip(btnDeleteOrder, u"Delete"_s);
    setTranslatableAccessibleName(btnDeleteOrder, u"Delete this quote"_s);
    lblQuoteDate = new ClickLabel(GroupBox1);
    lblQuoteDate->setObjectName(u"lblQuoteDate"_s);
    lblQuoteDate->setTextFormat(Qt::PlainText); // the date comes from the service
    setTranslatableToolTip(lblQuoteDate, u"Click to reset quotation date to today"_s);
    lblQuoteInvoice = new QLabel(GroupBox1);
    lblQuoteInvoice->setObjectName(u"lblQuoteInvoice"_s);
    lblQuoteInvoice->setTextFormat(Qt::PlainText); // the invoice or waybill number comes from the service
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(lblQuoteNumber, 1);
    numberRow->addWidget(btnDeleteOrder);
    details->addLayout(numberRow);
    details->addWidget(lblQuoteDate);
    details->addWidget(lblQuoteInvoice);
    auto* poRow = new QHBoxLayout;
    auto* poLabel = lblQuotePONumber = new QLabel(GroupBox1);
    setTranslatableText(poLabel, u"PO Number:"_s);
    edtQuotePONumber = new QLineEdit(GroupBox1);
    edtQuotePONumber->setObjectName(u"edtQuotePONumber"_s);
    setTranslatableText(edtQuotePONumber, u"Purchase Order Number"_s);
    poLabel->setBuddy(edtQuotePONumber);
    // Its prompt shows whole while it is empty.
    edtQuotePONumber->setMinimumWidth(edtQuotePONumber->fontMetrics().horizontalAdvance(edtQuotePONumber->placeholderText()) + 16);
    poRow->addWidget(poLabel);
    poRow->addWidget(edtQuotePONumber, 1);
    details->addLayout(poRow);
    left->addWidget(GroupBox1);

    Label51 = new QLabel(this);
    setTranslatableText(Label51, u"Stock Items:"_s);
    stockSearch = new QLineEdit(this);
    setTranslatableText(stockSearch, u"Search"_s);
    setTranslatableAccessibleName(stockSearch, u"Search"_s);
    stockSearch->setClearButtonEnabled(true);
    lbQuoteItems = new QListWidget(this);
    lbQuoteItems->setObjectName(u"lbQuoteItems"_s);
    setTranslatableAccessibleName(lbQuoteItems, u"Stock Items"_s);
    lbQuoteItems->setAlternatingRowColors(true);
    lbQuoteItems->setItemDelegate(new StockItemDelegate(lbQuoteItems));
    // Without tracking, mouse moves would arrive only while a button is held, and the photo hover
    // in stockItemsHover depends on them. The filter goes on the viewport because that is the
    // widget which receives the mouse events.
    lbQuoteItems->setMouseTracking(true);
    lbQuoteItems->viewport()->installEventFilter(this);
    auto* addRow = new QHBoxLayout;
    edtQuoteQty = new QLineEdit(this);
    edtQuoteQty->setObjectName(u"edtQuoteQty"_s);
    setTranslatableText(edtQuoteQty, u"Quantity"_s);
    setTranslatableAccessibleName(edtQuoteQty, u"Quantity"_s);
    Button21 = namedButton(u"Add to quote"_s, this, "Button21");
    Button21->setStyleSheet(u"QPushButton { background: #43A047; color: white; padding: 4px 12px; }"_s);
    addRow->addWidget(edtQuoteQty, 1);
    addRow->addWidget(Button21);
    for (QWidget* w : std::initializer_list<QWidget*>{Label51, stockSearch})
        left->addWidget(w);
    left->addWidget(lbQuoteItems, 1);
    left->addLayout(addRow);

    Label50 = new QLabel(this);
    setTranslatableText(Label50, u"Quote Detail"_s);
    // Its pictures (delete, units) act on a click: a screen reader finds and presses them too.
    listbox3 = new WidgetCellsTable(this);
    listbox3->setColumnCount(ColumnCount);
    listbox3->setObjectName(u"listbox3"_s);
    listbox3->verticalHeader()->hide();
    listbox3->setSelectionMode(QAbstractItemView::NoSelection);
    listbox3->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    listbox3->setHorizontalHeaderLabels({translated(u"Description"_s), translated(u"Installed"_s),
                                         translated(u"Quantity"_s), translated(u"Unit Price"_s),
                                         translated(u"Total"_s), QString()});
    listbox3->horizontalHeader()->setSectionResizeMode(ColDescription, QHeaderView::Stretch);
    listbox3->horizontalHeader()->setSectionResizeMode(ColDelete, QHeaderView::Fixed);
    listbox3->setColumnWidth(ColDelete, 40);
    listbox3->setItemDelegate(new BusyCellDelegate(this, listbox3));
    // One timer serves all busy cells. markBusy starts it for the first turning cell and
    // emptyLines stops it, so nothing is repainted while no cell turns. Each tick only advances
    // the shared frame number and repaints the viewport; the cells' data is not touched.
    m_busyTurn.setInterval(80);
    connect(&m_busyTurn, &QTimer::timeout, this, [this] {
        m_busyFrame = (m_busyFrame + 1) % kBusyFrames;
        listbox3->viewport()->update();
    });
    // The captions above the stock items and the lines name them to a screen reader (a quote's or an order's).
    Label51->setBuddy(lbQuoteItems);
    Label50->setBuddy(listbox3);
    sideColumn->addWidget(Label50);
    sideColumn->addWidget(listbox3, 1);
    // The lines are what the editor is for: a heading and a few lines stay in view, whatever shares the column.
    listbox3->setMinimumHeight(listbox3->horizontalHeader()->sizeHint().height() +
                               4 * listbox3->verticalHeader()->defaultSectionSize() + 2 * listbox3->frameWidth());

    auto* comments = new QHBoxLayout;
    GroupBox8 = new QGroupBox(this);
    setTranslatableText(GroupBox8, u"Comment for Quote"_s);
    memQuoteComment = new QPlainTextEdit(GroupBox8);
    memQuoteComment->setObjectName(u"memQuoteComment"_s);
    (new QVBoxLayout(GroupBox8))->addWidget(memQuoteComment);
    GroupBox4 = new QGroupBox(this);
    setTranslatableText(GroupBox4, u"Comment (office use only)"_s);
    memQuoteCommentClient = new QPlainTextEdit(GroupBox4);
    memQuoteCommentClient->setObjectName(u"memQuoteCommentClient"_s);
    (new QVBoxLayout(GroupBox4))->addWidget(memQuoteCommentClient);
    comments->addWidget(GroupBox8);
    comments->addWidget(GroupBox4);
    GroupBox8->setMaximumHeight(120);
    GroupBox4->setMaximumHeight(120);
    sideColumn->addLayout(comments);

    // Rows are hidden, not removed, so clearing the search brings them all back: every name
    // contains the empty text. setStockItems applies the same test to a new list.
    connect(stockSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        for (int i = 0; i < lbQuoteItems->count(); ++i)
            lbQuoteItems->item(i)->setHidden(!lbQuoteItems->item(i)->text().contains(text, Qt::CaseInsensitive));
    });
    // The button and Return in the quantity box require a typed quantity. A double click, or a key
    // on the list itself, goes through addCurrentItem, which supplies 1 for an empty box.
    connect(Button21, &QPushButton::clicked, this, [this] { addSelectedItem(); });
    connect(edtQuoteQty, &QLineEdit::returnPressed, this, [this] { addSelectedItem(); });
    // A screen reader's press on a stock item chooses it for the quantity box and "Add to quote", as a click does.
    installItemActions(lbQuoteItems, [this](const QModelIndex& index) -> QList<ItemAction> {
        // The action may be pressed after the list has been refilled. A persistent index turns
        // invalid then, where a plain one could point at a different item.
        return {{translated(u"Choose"_s), [this, at = QPersistentModelIndex(index)] {
                     if (at.isValid())
                         lbQuoteItems->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
                 }}};
    });
    connect(lbQuoteItems, &QListWidget::itemDoubleClicked, this, [this] { addCurrentItem(); });
    // Return, Enter and Space on the current stock item add it, as a double click does (seen before the item's
    // own keys, which only choose it).
    lbQuoteItems->installEventFilter(this);
    // A press on a quantity or price opens its editor, as a double click does; on a picture it is the picture's click.
    setCellPress(listbox3, [this](const QModelIndex& index) {
        if (index.flags() & Qt::ItemIsEditable) {
            listbox3->setCurrentIndex(index);
            listbox3->edit(index);
        } else {
            // QTableWidget turns clicked into cellClicked, so a press ends up in the same handler
            // as a mouse click.
            Q_EMIT listbox3->clicked(index);
        }
    });
    connect(listbox3, &QTableWidget::itemChanged, this, &DocumentEditorFrame::cellChanged);
    connect(listbox3, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // Not every cell has an item: the cells a heading spans have none, nor does the delete
        // cell of a line without an id.
        const QTableWidgetItem* item = listbox3->item(row, column);
        if (!item)
            return;
        // The column has to be tested as well as the id, because description, quantity and price
        // cells carry the line's id too.
        if (column == ColDelete && !item->data(kLineIdRole).toString().isEmpty()) {
            if (item->data(kBusyRole).toInt() != kNotBusy)
                return; // its delete is already on its way
            // Marked before the signal goes out: a slot that redraws the lines at once deletes
            // this item, and it must not be touched after that.
            markBusy(listbox3->item(row, ColDelete), kBusyStill); // until the reply redraws the lines
            Q_EMIT lineDeleteClicked(item->data(kLineIdRole).toString());
        } else if (!item->data(kCodeRole).toString().isEmpty()) {
            Q_EMIT unitsClicked(item->data(kCodeRole).toString());
        }
    });

    // A comment is saved when it is left, or once typing has rested; never on every key.
    m_commentIdle.setSingleShot(true);
    m_commentIdle.setInterval(kCommentIdleMs);
    // finishComment resets m_typingIn, so the box is handed over before the member is cleared.
    connect(&m_commentIdle, &QTimer::timeout, this, [this] {
        if (m_typingIn)
            finishComment(m_typingIn);
    });
    for (QPlainTextEdit* box : {memQuoteComment, memQuoteCommentClient}) {
        // Tab goes on to the next control; it is never typed into a comment.
        box->setTabChangesFocus(true);
        box->installEventFilter(this);
        // Each key restarts the idle time, so the comment goes out only after a full pause. One
        // m_typingIn is enough for two boxes, because moving to the other takes the focus from the
        // first, and that finishes its comment. Text set by setComments is kept out by m_filling.
        connect(box, &QPlainTextEdit::textChanged, this, [this, box] {
            if (m_filling)
                return;
            m_typingIn = box;
            m_commentIdle.start();
        });
    }
}

// isVisibleTo asks whether the search box would show if this frame did, so the choice is right
// even before the frame is on screen. If the search box is hidden or disabled, the lines table
// gets the focus.
void DocumentEditorFrame::focusFirstEdit()
{
    QWidget* first = stockSearch->isVisibleTo(this) && stockSearch->isEnabled() ? static_cast<QWidget*>(stockSearch)
                                                                                 : listbox3;
    first->setFocus(Qt::OtherFocusReason);
}

// Serves three kinds of watched object: the stock list's viewport for the photo hover, the list
// itself for its add keys, and the comment boxes for losing focus. Only an add key that was used
// is swallowed; every other event goes on to its widget.
bool DocumentEditorFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbQuoteItems->viewport()) {
        // Leaving or hiding the list is passed on as the point (-1, -1), which lies on no item, so
        // a photo still showing is ended in the same way as by moving off it.
        if (event->type() == QEvent::MouseMove)
            stockItemsHover(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            stockItemsHover(QPoint(-1, -1));
        return QWidget::eventFilter(watched, event);
    }
    if (watched == lbQuoteItems && event->type() == QEvent::KeyPress && lbQuoteItems->hasFocus()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool add = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        // The keypad's Enter carries KeypadModifier, which is masked out; any other modifier
        // leaves the key to the list.
        if (add && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && lbQuoteItems->currentItem()) {
            // An item can be current without being selected, and addSelectedItem refuses such an
            // item, so it is selected first.
            lbQuoteItems->setCurrentItem(lbQuoteItems->currentItem(), QItemSelectionModel::ClearAndSelect);
            addCurrentItem();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut &&
        (watched == memQuoteComment || watched == memQuoteCommentClient))
        finishComment(static_cast<QPlainTextEdit*>(watched));
    return QWidget::eventFilter(watched, event);
}

// Turns mouse positions into paired signals. The code is that of the item whose photo strip is
// under the mouse, or empty elsewhere, and a signal goes out only when it changes. Moving from the
// photo of A straight to that of B emits photoLeft and then photoEntered(B); moving about within
// one photo emits nothing.
void DocumentEditorFrame::stockItemsHover(const QPoint& pos)
{
    QString code;
    if (const QListWidgetItem* item = lbQuoteItems->itemAt(pos)) {
        const QRect row = lbQuoteItems->visualItemRect(item);
        if (pos.x() >= row.right() - kPhotoWidth - 4)
            code = item->data(kPhotoRole).toString();
    }
    if (code == m_photoCode)
        return;
    if (!m_photoCode.isEmpty())
        Q_EMIT photoLeft();
    m_photoCode = code;
    if (!code.isEmpty())
        Q_EMIT photoEntered(code);
}

// Reached both from the idle timer and from loss of focus. Whichever comes first stops the timer,
// and text equal to m_sentComment is not sent again, so a pause followed by leaving the box emits
// one signal, and leaving an untouched box emits none. Disabled and read-only boxes never send.
void DocumentEditorFrame::finishComment(QPlainTextEdit* box)
{
    const int which = box == memQuoteComment ? 0 : 1;
    if (m_typingIn == box) {
        m_commentIdle.stop();
        m_typingIn = nullptr;
    }
    const QString text = box->toPlainText();
    if (text == m_sentComment[which] || !box->isEnabled() || box->isReadOnly())
        return;
    // Recorded before the signal, so that a focus change caused by a slot does not send the same
    // text twice.
    m_sentComment[which] = text;
    Q_EMIT commentFinished(which == 0 ? u"comment"_s : u"comment2"_s, text);
}

void DocumentEditorFrame::setComments(const QString& comment, const QString& comment2)
{
    // While writes are under way the reply's comments are dropped altogether, for both boxes.
    if (m_writesOnTheirWay)
        return;
    // setPlainText emits textChanged, which would otherwise start the idle timer as if the user
    // had typed.
    m_filling = true;
    // A box the user is typing in keeps its text: the reply may be older than the last key.
    if (m_typingIn != memQuoteComment && !memQuoteComment->hasFocus())
        memQuoteComment->setPlainText(comment);
    if (m_typingIn != memQuoteCommentClient && !memQuoteCommentClient->hasFocus())
        memQuoteCommentClient->setPlainText(comment2);
    m_sentComment[0] = memQuoteComment->toPlainText();
    m_sentComment[1] = memQuoteCommentClient->toPlainText();
    m_filling = false;
}

// Replaces the whole stock list, which also drops the current item and the selection. The code is
// stored under two roles: addSelectedItem reads Qt::UserRole, while the delegate and the hover
// read kPhotoRole.
void DocumentEditorFrame::setStockItems(const std::vector<DocumentStockItem>& items)
{
    lbQuoteItems->clear();
    for (const DocumentStockItem& s : items) {
        auto* item = new QListWidgetItem(s.displayname, lbQuoteItems);
        item->setData(Qt::UserRole, s.code);
        item->setData(Qt::UserRole + 1, s.requirenumber);
        item->setData(kPhotoRole, s.code);
        // The search text stays in its box across a refill, so new rows have to be filtered here;
        // textChanged will not fire for them.
        item->setHidden(!stockSearch->text().isEmpty() &&
                        !s.displayname.contains(stockSearch->text(), Qt::CaseInsensitive));
    }
    // The names show whole beside their photo picture: the column takes that from the lines' side, up to a point
    // where the lines would have too little left.
    int widest = 0;
    // Rows hidden by the search are measured too, so the column's width does not depend on what is
    // typed there. An empty list leaves just the space around the names.
    for (const DocumentStockItem& s : items)
        widest = std::max(widest, lbQuoteItems->fontMetrics().horizontalAdvance(s.displayname));
    // What a row needs besides its name: the photo strip of kPhotoWidth + 4, 12 pixels to spare,
    // the frame on both sides and a vertical scroll bar. A longest name of 200 pixels asks for 200
    // plus this, cut at kMostStockColumn.
    const int around = kPhotoWidth + 4 + 12 + 2 * lbQuoteItems->frameWidth() +
                       lbQuoteItems->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lbQuoteItems);
    lbQuoteItems->setMinimumWidth(std::min(widest + around, kMostStockColumn));
}

// Only an empty box becomes 1. A quantity already typed is used, and an invalid one is left for
// addSelectedItem to refuse.
void DocumentEditorFrame::addCurrentItem()
{
    if (edtQuoteQty->text().isEmpty())
        edtQuoteQty->setText(u"1"_s);
    addSelectedItem();
}

// Needs a valid quantity and a current item that is also selected; otherwise the quantity box gets
// the focus, nothing changes and the result is false. On success the box and the choice are
// cleared, so pressing the button again adds nothing until an item is chosen anew.
bool DocumentEditorFrame::addSelectedItem()
{
    const std::optional<Decimal> qty = quantityValue(edtQuoteQty->text());
    QListWidgetItem* item = lbQuoteItems->currentItem();
    if (!qty || !item || !item->isSelected()) {
        edtQuoteQty->setFocus();
        return false;
    }
    // Copied out first, because the list and the box are reset before the signal is emitted.
    const QString code = item->data(Qt::UserRole).toString();
    edtQuoteQty->clear();
    lbQuoteItems->clearSelection();
    lbQuoteItems->setCurrentItem(nullptr);
    Q_EMIT addRequested(code, qty->text());
    return true;
}

int DocumentEditorFrame::appendLineRow(const QString& itemType, QString& previousType)
{
    // A bold heading row opens each run of lines of one type.
    if (itemType.compare(previousType, Qt::CaseInsensitive) != 0) {
        const int heading = listbox3->rowCount();
        listbox3->insertRow(heading);
        QTableWidgetItem* title = fixedCell(itemType.toUpper());
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        listbox3->setItem(heading, 0, title);
        listbox3->setSpan(heading, 0, 1, ColumnCount);
    }
    previousType = itemType;
    const int row = listbox3->rowCount();
    listbox3->insertRow(row);
    return row;
}

// The order form of setLines, which calls it with the table emptied and m_filling set. The price
// and total columns are reused here for the outstanding and waybill quantities. They show only
// when the user may capture and the order is under way; the delete column shows only when the user
// may capture and it is not.
void DocumentEditorFrame::setOrderLines(const std::vector<DocumentLine>& lines, const DocumentLineRules& rules)
{
    const bool quantities = rules.mayCapture && rules.underWay;
    listbox3->setColumnHidden(ColInstalled, true);
    listbox3->setColumnHidden(ColPrice, !quantities);
    listbox3->setColumnHidden(ColTotal, !quantities);
    listbox3->setColumnHidden(ColDelete, !rules.mayCapture || rules.underWay);
    QString previousType;
    for (const DocumentLine& line : lines) {
        const int row = appendLineRow(line.itemType, previousType);
        QTableWidgetItem* description = fixedCell(line.itemcode + u" - "_s + line.itemdescription);
        description->setToolTip(plainHint(line.itemcode));
        description->setData(kLineIdRole, line.id);
        // Once the order is under way the description turns blue and carries the stock code, which
        // makes a click on it emit unitsClicked.
        if (rules.underWay) {
            description->setForeground(QColor(0xFF0000FF));
            description->setData(kCodeRole, line.itemcode);
            setCellPressable(description);
        }
        listbox3->setItem(row, ColDescription, description);
        auto* qty = new QTableWidgetItem(line.itemqty);
        qty->setTextAlignment(Qt::AlignCenter);
        qty->setData(kLineIdRole, line.id);
        qty->setData(kFieldRole, u"itemqty"_s);
        qty->setData(kAcceptedRole, line.itemqty);
        qty->setFlags(rules.mayCapture ? (Qt::ItemIsEnabled | Qt::ItemIsEditable) : Qt::ItemIsEnabled);
        setCellPressable(qty, rules.mayCapture);
        listbox3->setItem(row, ColQty, qty);
        if (quantities) {
            listbox3->setItem(row, ColPrice, fixedCell(line.outstandingqty, Qt::AlignCenter));
            listbox3->setItem(row, ColTotal, fixedCell(line.waybillqty, Qt::AlignCenter));
        } else if (rules.mayCapture && !line.id.isEmpty()) {
            QTableWidgetItem* remove = fixedCell(QString(), Qt::AlignCenter);
            remove->setIcon(QIcon(LoadResourceImage(u"deleteicon"_s, QSize(24, 24))));
            remove->setToolTip(translated(u"Delete"_s));
            remove->setData(kLineIdRole, line.id);
            setCellPressable(remove);
            listbox3->setItem(row, ColDelete, remove);
        }
    }
}

// Also forgets the remembered lines, so a later restoreLines brings back an empty table.
// emptyLines alone keeps them.
void DocumentEditorFrame::clearLines()
{
    m_lastLines.clear();
    emptyLines();
}

// Removes the rows and their spans. This deletes the items, so no item pointer may be kept across
// it. The busy count and the timer are reset here because the marked cells are gone as well.
void DocumentEditorFrame::emptyLines()
{
    m_filling = true;
    listbox3->clearSpans();
    listbox3->setRowCount(0);
    // The flag is a plain bool, not a counter: it is off after this call whatever it was before.
    // Callers therefore empty the table first and set the flag afterwards, as setLines and
    // showAdding do.
    m_filling = false;
    m_busyCells = 0;
    m_busyTurn.stop();
}

// Puts one row with the given text in place of the lines. m_lastLines is left alone, so
// restoreLines can still bring the lines back if the add fails.
void DocumentEditorFrame::showAdding(const QString& text)
{
    emptyLines();
    m_filling = true;
    listbox3->insertRow(0);
    listbox3->setItem(0, 0, fixedCell(text));
    listbox3->setSpan(0, 0, 1, ColumnCount);
    m_filling = false;
}

void DocumentEditorFrame::restoreLines()
{
    // setLines assigns to m_lastLines while it reads its argument, so it is given a copy. The
    // redraw also removes busy marks and puts the earlier texts back.
    const std::vector<DocumentLine> lines = m_lastLines;
    setLines(lines, m_lastRules);
}

// True means the caller may show the reply. Otherwise a message appears if a document is open or
// the reply answers a line write; a reply that is neither is dropped silently. The old lines
// return only when both hold and no redraw is pending, since that redraw would replace them
// anyway.
bool DocumentEditorFrame::showableReply(const QuoteDetails& reply, bool openDocument, bool lineWrite,
                                        bool redrawPending)
{
    if (!reply.failed && reply.readable)
        return true;
    if (openDocument || lineWrite)
        ShowMessageTranslated(reply.failed ? u"Error creating quote"_s : u"Problem with connection"_s);
    if (openDocument && lineWrite && !redrawPending)
        restoreLines();
    return false;
}

// Setting data and flags emits itemChanged, so m_filling shields cellChanged from it. The mark is
// never taken off a single cell: a redraw makes new cells, and with them the editable flag
// returns.
void DocumentEditorFrame::markBusy(QTableWidgetItem* item, BusyKind kind)
{
    m_filling = true;
    item->setData(kBusyRole, int(kind));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable); // one change of a cell at a time
    m_filling = false;
    ++m_busyCells;
    if (kind == kBusyTurning && !m_busyTurn.isActive())
        m_busyTurn.start();
}

// Remembers the lines and rules, then rebuilds the table from nothing, which ends every busy mark.
// Orders branch off to setOrderLines; the rest draws a quote's lines, where a locked document has
// no editable cells and no delete column.
void DocumentEditorFrame::setLines(const std::vector<DocumentLine>& lines, const DocumentLineRules& rules)
{
    m_lastLines = lines;
    m_lastRules = rules;
    emptyLines();
    m_filling = true;
    if (rules.orderLines) {
        setOrderLines(lines, rules);
        m_filling = false;
        return;
    }
    const bool installed = rules.showInstalled && !rules.locked;
    listbox3->setColumnHidden(ColInstalled, !installed);
    listbox3->setColumnHidden(ColDelete, rules.locked);
    QString previousType;
    for (const DocumentLine& line : lines) {
        const int row = appendLineRow(line.itemType, previousType);
        QTableWidgetItem* description = fixedCell(line.itemdescription);
        description->setToolTip(plainHint(line.itemcode));
        description->setData(kLineIdRole, line.id);
        listbox3->setItem(row, ColDescription, description);
        QTableWidgetItem* inQuote = fixedCell(line.inquote, Qt::AlignCenter);
        listbox3->setItem(row, ColInstalled, inQuote);
        // Only lines whose requirenumber is "1" get the units picture. It also falls to the
        // description when the rules leave the installed column out of an unlocked document.
        if (line.requirenumber == u"1"_s) {
            // The units picture sits on the installed cell, or on the description of a locked document.
            QTableWidgetItem* host = installed ? inQuote : description;
            host->setIcon(QIcon(LoadResourceImage(u"viewdata"_s, QSize(20, 20))));
            host->setData(kCodeRole, line.itemcode);
            host->setToolTip(plainHint(line.inquote));
            host->setData(Qt::AccessibleTextRole, QString(translated(u"View units"_s) + u" "_s + line.itemcode));
            setCellPressable(host);
        }
        // Quantity and price cells differ only in column, field name, text and alignment. The
        // field name is what makes cellChanged react to a cell, and the accepted text is what a
        // refused entry falls back to.
        const std::pair<Column, QString> editable[] = {{ColQty, u"itemqty"_s}, {ColPrice, u"itemprice"_s}};
        for (const auto& [column, field] : editable) {
            const QString text = column == ColQty ? line.itemqty : line.itemprice;
            auto* cell = new QTableWidgetItem(text);
            const Qt::Alignment align = column == ColQty ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignRight | Qt::AlignVCenter);
            cell->setTextAlignment(align);
            cell->setData(kLineIdRole, line.id);
            cell->setData(kFieldRole, field);
            cell->setData(kAcceptedRole, text);
            cell->setFlags(rules.locked ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsEditable));
            setCellPressable(cell, !rules.locked);
            listbox3->setItem(row, column, cell);
        }
        listbox3->setItem(row, ColTotal, fixedCell(line.linetotal, Qt::AlignRight | Qt::AlignVCenter));
        // A line without an id gets no delete picture, as there would be nothing to name it by in
        // the request.
        if (!rules.locked && !line.id.isEmpty()) {
            QTableWidgetItem* remove = fixedCell(QString(), Qt::AlignCenter);
            remove->setIcon(QIcon(LoadResourceImage(u"deleteicon"_s, QSize(24, 24))));
            remove->setToolTip(translated(u"Delete"_s));
            remove->setData(kLineIdRole, line.id);
            setCellPressable(remove);
            listbox3->setItem(row, ColDelete, remove);
        }
    }
    m_filling = false;
}

// Looks in the quantity column because both forms of the table store the id there for every line.
// Heading rows have no item in that column and are passed over. Returns -1 when no line has the
// id.
int DocumentEditorFrame::rowOfLine(const QString& id) const
{
    for (int row = 0; row < listbox3->rowCount(); ++row)
        if (const QTableWidgetItem* item = listbox3->item(row, ColQty); item && item->data(kLineIdRole) == id)
            return row;
    return -1;
}

// Runs for any item change, but goes on only for a user's edit of a cell with a field name. With
// "2" accepted, typing "abc" puts "2" back and sends nothing, while "3" is stored, marked busy and
// emitted as lineEdited. An entry that comes to the accepted value is not sent either.
void DocumentEditorFrame::cellChanged(QTableWidgetItem* item)
{
    if (m_filling || item->data(kFieldRole).toString().isEmpty())
        return;
    const QString field = item->data(kFieldRole).toString();
    const QString accepted = item->data(kAcceptedRole).toString();
    const QString value = validEntry(field, item->text());
    // The setText and setData calls below emit itemChanged again; without the flag this method
    // would call itself for its own corrections.
    m_filling = true;
    if (value.isNull()) {
        item->setText(accepted); // refused: the cell shows what the service holds, nothing is sent
    } else if (value != accepted) {
        item->setText(value);
        item->setData(kAcceptedRole, value);
    }
    m_filling = false;
    if (!value.isNull() && value != accepted) {
        markBusy(item, kBusyTurning); // until the reply redraws the lines, or a failure restores them
        Q_EMIT lineEdited(item->data(kLineIdRole).toString(), field, value);
    }
}

// The actions that change a document's lines, compared without regard to case.
bool isLineWrite(const QString& action)
{
    return action.compare(u"add"_s, Qt::CaseInsensitive) == 0 || action.compare(u"del"_s, Qt::CaseInsensitive) == 0 ||
           action.compare(u"edit"_s, Qt::CaseInsensitive) == 0;
}

// The two functions are copied into the connections, so the caller may pass temporaries, but
// whatever they refer to must live as long as the connections do. These end when the editor or
// context is destroyed. Adding a line is not connected here; that signal is addRequested.
void wireLineWrites(DocumentEditorFrame* editor, QObject* context,
                    const std::function<BusinessRequest(const QString& action)>& request,
                    const std::function<void(const BusinessRequest&)>& write)
{
    QObject::connect(editor, &DocumentEditorFrame::lineEdited, context,
                     [request, write](const QString& id, const QString& field, const QString& value) {
                         // request is called afresh for each signal, so the base of the request is
                         // current at that moment; only the line's id, the new value and the field
                         // are added. A delete needs the id alone.
                         BusinessRequest r = request(u"edit"_s);
                         r.sID = id;
                         r.sValue = value;
                         r.sfield = field;
                         write(r);
                     });
    QObject::connect(editor, &DocumentEditorFrame::lineDeleteClicked, context, [request, write](const QString& id) {
        BusinessRequest r = request(u"del"_s);
        r.sID = id;
        write(r);
    });
}

} // namespace ovira

#include "moc_document_editor.cpp"
