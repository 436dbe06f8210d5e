/*
 * Fetches the service's probe status text and shows it as a coloured table with link cells, a
 * framed hover row and a number that can be copied. A change in the bar or a press on the reload
 * button ends in btnProbesMonitorClick, which queues one startLoad; the reply passes through
 * LoadProbeMonitorList into the model's reset. The view and its delegate read the rows straight
 * from the model and share the hovered farm, whose probe numbers are drawn bold. Clicks travel
 * from the view as signals that the page passes on. Requests are numbered, so only the reply to
 * the newest one fills the list.
 */
#include "dashboards/probe_monitor_list.h"

#include "core/net/requests.h"
#include "core/util/reply_text.h"
#include "core/convert/colours.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "dashboards/probe_monitor_exports.h"
#include "dashboards/probe_monitor_thread.h"
#include "ui/list_pictures.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/hint_events.h"
#include "ui/item_actions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr int kMonitorRowHeight = 22;
// A QRgb reads alpha, red, green, blue from the top byte down, so 0xFF0000FF is opaque blue.
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kAlternate = 0xFFF2F5F7;

// Kept in English here; showProblem translates it when it is shown.
const QString kProblem = u"Problem getting data, please try again"_s;

// A ProbeColumn's value is its column number in the model, so the headings and the width array
// must follow the order of the enum.
int column(ProbeColumn c)
{
    return static_cast<int>(c);
}

// The section is not checked here: it must lie between 0 and kProbeColumns - 1, which headerData
// makes sure of. The texts are English and are translated by the caller.
const QString& heading(int section)
{
    static const QString headings[kProbeColumns] = {
        u"Group"_s, u"Database"_s, u"Field"_s,  u"Act"_s,     u"Probe"_s,   u"TL"_s,     u"Last Reading"_s,
        u"Last Sent"_s, u"Cell #"_s, u"FW"_s, u"Airtime"_s, u"Volts"_s, u"Signal"_s};
    return headings[section];
}

Qt::Alignment alignmentOf(int section)
{
    switch (static_cast<ProbeColumn>(section)) {
    case ProbeColumn::Group:
    case ProbeColumn::Database:
    case ProbeColumn::Field:
        return Qt::AlignLeading | Qt::AlignVCenter;
    case ProbeColumn::Airtime:
        return Qt::AlignTrailing | Qt::AlignVCenter;
    default:
        return Qt::AlignCenter;
    }
}

// Returns a reference into the row, or to one static empty string, so no text is copied at each
// paint. The reference lasts only until the model is reset. Act has no text because its cell is a
// picture.
const QString& textOf(const ProbeStatusRow& row, int section)
{
    static const QString none;
    switch (static_cast<ProbeColumn>(section)) {
    case ProbeColumn::Group: return row.groep;
    case ProbeColumn::Database: return row.plaas;
    case ProbeColumn::Field: return row.land;
    case ProbeColumn::Probe: return row.probe;
    case ProbeColumn::TL: return row.telvane;
    case ProbeColumn::LastReading: return row.lastReading;
    case ProbeColumn::LastSent: return row.lastSent;
    case ProbeColumn::Cell: return row.cellNumber;
    case ProbeColumn::FW: return row.firmware;
    case ProbeColumn::Airtime: return row.airtime;
    case ProbeColumn::Volts: return row.volts;
    case ProbeColumn::Signal: return row.signal;
    case ProbeColumn::Act: return none;
    }
    return none;
}

// The cell-number box: its network's colour, white for any other network.
QColor cellBoxFill(ProbeNetwork network)
{
    const QColor fill = networkColour(network);
    return fill.isValid() ? fill : QColor(Qt::white);
}

// The late and low flags come ready in the row; this only turns them into colours. The model's
// ForegroundRole, the painter and the number's editor all ask here, so they agree.
QColor foregroundOf(const ProbeStatusRow& row, int section)
{
    switch (static_cast<ProbeColumn>(section)) {
    case ProbeColumn::Cell:
        // The number stays readable on the dark blue of Cell C.
        return QColor::fromRgba(textColourOn(cellBoxFill(row.networkKind).rgba()));
    case ProbeColumn::Database:
    case ProbeColumn::Probe:
    case ProbeColumn::TL:
        return QColor::fromRgba(kBlue);
    case ProbeColumn::LastReading:
        return QColor::fromRgba(row.lastReadingLate ? kRed : kBlack);
    case ProbeColumn::LastSent:
        return QColor::fromRgba(row.lastSentLate ? kRed : kBlack);
    case ProbeColumn::Volts:
        return QColor::fromRgba(row.voltsLow ? kRed : kBlack);
    default:
        return QColor::fromRgba(kBlack);
    }
}

// Group and Field repeat their own text, so a name cut short by its column can still be read in
// full. A TL cell without a number gets no hint, just as it gets no item action.
QString hintOf(const ProbeStatusRow& row, int section)
{
    switch (static_cast<ProbeColumn>(section)) {
    case ProbeColumn::Group: return row.groep;
    case ProbeColumn::Database: return translated(u"Click to show recommendations for "_s) + row.plaas;
    case ProbeColumn::Field: return row.land;
    case ProbeColumn::Act: return row.status;
    case ProbeColumn::Probe: return translated(u"Click to search last readings for "_s) + row.probe;
    case ProbeColumn::TL:
        return row.telvane.isEmpty() ? QString() : translated(u"Click to search last readings for "_s) + row.telvane;
    case ProbeColumn::LastReading: return translated(u"This is the most recent reading date"_s);
    case ProbeColumn::LastSent:
        return translated(u"This is the last actual time that a reading for this probe came in to the server."_s);
    case ProbeColumn::Cell: return translated(u"Network: "_s) + row.network;
    default: return {};
    }
}

// Each item carries its English text twice, as label and as data. Translation changes the label
// only, so code that needs the fixed word must read currentData, as newRequest does for the sort
// order.
QComboBox* choiceBox(QWidget* parent, const QString& name, int width, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFixedWidth(width);
    setTranslatableToolTip(box, u"Sort order"_s);
    // The shown text is translated; the English one is what the service is sent.
    for (const QString& item : items) {
        box->addItem(item, item);
        setTranslatableItem(box, box->count() - 1, item);
    }
    return box;
}

QToolButton* pictureButton(QWidget* parent, const QString& name, const QString& picture, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(31, 31);
    button->setAutoRaise(true);
    // The picture is loaded for the screen's pixel ratio, so it stays sharp when 27 logical pixels
    // are more on the device.
    button->setIcon(QIcon(LoadResourceImage(picture, QSize(27, 27), parent->devicePixelRatioF())));
    button->setIconSize(QSize(27, 27));
    setTranslatableToolTip(button, hint);
    setTranslatableAccessibleName(button, hint);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The first three columns share what the width leaves, down to a minimum each; the other ten are
// fixed and add up to 655. At 1285, a is 200 and the three get 170, 180 and 230, 1235 in all. At
// 1000, a is 105 and they get 75, 140 and 170, so the columns need 1040 and the view scrolls
// sideways.
std::array<int, kProbeColumns> probeMonitorColumnWidths(int listWidth)
{
    const int a = int(roundHalfEven((listWidth - 685) / 3.0));
    return {std::max(a - 30, 55), std::max(a - 20, 140), std::max(a + 30, 170), 30, 75, 50, 140, 120, 90, 20, 50,
            40, 40};
}

// Any other network gives an invalid QColor, which callers must test for before painting;
// cellBoxFill turns it into white.
QColor networkColour(ProbeNetwork network)
{
    switch (network) {
    case ProbeNetwork::Vodacom: return QColor::fromRgba(0xFFFF0000);
    case ProbeNetwork::Cellc: return QColor::fromRgba(0xFF0000FF);
    case ProbeNetwork::Mtn: return QColor::fromRgba(0xFFFFFF00);
    case ProbeNetwork::Other: break;
    }
    return {};
}

// Inactive leaves the switch and shares the last return, so an unexpected value also reads as not
// active.
QString activityName(ProbeActivity activity)
{
    switch (activity) {
    case ProbeActivity::Active: return translated(u"Active"_s);
    case ProbeActivity::WeatherStation: return translated(u"Weather station"_s);
    case ProbeActivity::Inactive: break;
    }
    return translated(u"Not active"_s);
}

// Names the picture for LoadResourceImage. The delegate paints by it and PictureRole returns it,
// so the two cannot differ.
QString activityPicture(ProbeActivity activity)
{
    switch (activity) {
    case ProbeActivity::Active: return u"YES"_s;
    case ProbeActivity::WeatherStation: return u"BWS"_s;
    case ProbeActivity::Inactive: break;
    }
    return u"NO"_s;
}

// ---- model

int ProbeMonitorModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ProbeMonitorModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kProbeColumns;
}

// The delegate paints from the row and the shared helpers, not from these roles. A colour or text
// rule therefore belongs in foregroundOf or textOf, where both see it; changed here alone, it
// would not reach the screen.
QVariant ProbeMonitorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const ProbeStatusRow& r = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return textOf(r, index.column());
    case Qt::ForegroundRole: return foregroundOf(r, index.column());
    case Qt::ToolTipRole: return plainHint(hintOf(r, index.column()));
    case Qt::AccessibleTextRole:
        // The activity is a picture: a screen reader says what it shows; an empty cell is said to be empty rather
        // than passed over without a word.
        if (index.column() == column(ProbeColumn::Act))
            return activityName(r.activity);
        // An invalid value lets Qt's accessibility fall back on the display text, so only blank
        // cells need an answer of their own.
        return textOf(r, index.column()).trimmed().isEmpty() ? QVariant(translated(u"Empty"_s)) : QVariant();
    case Qt::TextAlignmentRole: return QVariant::fromValue(alignmentOf(index.column()));
    case Qt::BackgroundRole:
        if (index.column() == column(ProbeColumn::Cell))
            return networkColour(r.networkKind);
        return {};
    case PictureRole:
        return index.column() == column(ProbeColumn::Act) ? activityPicture(r.activity) : QString();
    case FarmRole: return r.farm;
    default: return {};
    }
}

QVariant ProbeMonitorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kProbeColumns)
        return {};
    if (role == Qt::DisplayRole)
        return translated(heading(section));
    // Centred columns get a centred heading and all others a leading one, so Airtime's heading
    // leads although its cells are aligned to the trailing edge.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(section) == Qt::AlignCenter ? Qt::AlignCenter
                                                                            : Qt::AlignLeading | Qt::AlignVCenter);
    return {};
}

// Cell is editable only so that edit() agrees to open its read-only editor; nothing can be typed
// into it. No cell is selectable.
Qt::ItemFlags ProbeMonitorModel::flags(const QModelIndex& index) const
{
    if (index.column() == column(ProbeColumn::Cell))
        return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}

// Replaces all rows at once. References obtained from row() end here, and the modelReset signal
// makes the view forget its hovered row, whose number may no longer exist.
void ProbeMonitorModel::reset(std::vector<ProbeStatusRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Decides where the hand cursor shows. Cell is not among them although a click there does
// something: it opens the editor for copying and follows no link.
bool ProbeMonitorModel::isClickable(int section)
{
    const auto c = static_cast<ProbeColumn>(section);
    return c == ProbeColumn::Database || c == ProbeColumn::Probe || c == ProbeColumn::TL;
}

// ---- view

ProbeMonitorView::ProbeMonitorView(QWidget* parent) : QTableView(parent), m_model(new ProbeMonitorModel(this))
{
    // The header has no sections until a model is set, so applyColumnWidths at the end depends on
    // this coming first.
    setModel(m_model);
    setItemDelegate(new ProbeMonitorDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    // No key or click opens an editor by itself; the number's editor opens only through the edit()
    // call in onClicked.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    // Without tracking, move events would come only while a button is held, and the hover frame
    // would not follow the pointer.
    setMouseTracking(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kMonitorRowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    horizontalHeader()->setFont(bold);
    connect(this, &QTableView::clicked, this, &ProbeMonitorView::onClicked);
    // One Tab stop: arrows move between the cells, and Return, Space or a screen reader's press on a link cell does
    // what its click does.
    setTabKeyNavigation(false);
    installItemActions(this, [this](const QModelIndex& index) {
        QList<ItemAction> actions;
        // An action may be carried out after the list has been loaded again. A reset invalidates
        // the persistent index, so the click then does nothing instead of hitting another probe.
        const QPersistentModelIndex at(index);
        const auto click = [this, at] {
            if (at.isValid())
                onClicked(at);
        };
        const ProbeStatusRow& row = m_model->row(index.row());
        switch (static_cast<ProbeColumn>(index.column())) {
        case ProbeColumn::Database:
            actions.append({translated(u"Click to show recommendations for "_s) + row.plaas, click});
            break;
        case ProbeColumn::Probe:
            actions.append({translated(u"Click to search last readings for "_s) + row.probe, click});
            break;
        case ProbeColumn::TL:
            // Without a number there is nothing to search for, so the cell offers no action.
            if (!row.telvane.isEmpty())
                actions.append({translated(u"Click to search last readings for "_s) + row.telvane, click});
            break;
        case ProbeColumn::Cell:
            actions.append({translated(u"Select the number to copy"_s), click});
            break;
        default:
            break;
        }
        return actions;
    });
    // Nothing is repainted here, because a reset already redraws the whole view; only the stale
    // row and farm numbers have to go.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_hoverRow = -1;
        m_hoverFarm = -1;
    });
    applyColumnWidths();
}

// Asked by the delegate for each probe cell. The test for m_hoverFarm >= 0 keeps -1, meaning no
// hover, from matching a row.
bool ProbeMonitorView::probeShownBold(int row) const
{
    return m_hoverFarm >= 0 && row >= 0 && row < m_model->rowCount() && m_model->row(row).farm == m_hoverFarm;
}

// In viewport coordinates, so the result moves with scrolling. It spans the viewport's width, not
// the columns'. A row outside the model gives an empty rectangle, which paintEvent and
// setHoveredRow rely on.
QRect ProbeMonitorView::rowRect(int row) const
{
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
}

// Moves the hover and repaints only what changes: the old and new rows, and the probe cells of
// both farms when the farm differs. A row past the end counts as none (-1).
void ProbeMonitorView::setHoveredRow(int row)
{
    if (row >= m_model->rowCount())
        row = -1;
    if (row == m_hoverRow)
        return;
    // The old row and farm are kept before they are overwritten, since their frame and bold
    // numbers must be wiped too.
    const int oldRow = m_hoverRow;
    const int oldFarm = m_hoverFarm;
    m_hoverRow = row;
    m_hoverFarm = row >= 0 ? m_model->row(row).farm : -1;
    QRegion dirty;
    dirty += rowRect(oldRow);
    dirty += rowRect(row);
    if (oldFarm != m_hoverFarm) {
        // Only the probe cells of the visible rows of the two farms change their weight.
        const int first = std::max(0, rowAt(0));
        // rowAt gives -1 below the last row. With 20 rows of 22 pixels in a viewport 600 high, the
        // rows end at 440, so the last one, 19, is taken. In an empty list last stays -1 and the
        // loop does not run.
        int last = rowAt(viewport()->height() - 1);
        if (last < 0)
            last = m_model->rowCount() - 1;
        const int probe = column(ProbeColumn::Probe);
        for (int r = first; r <= last; ++r) {
            const int farm = m_model->row(r).farm;
            if (farm == oldFarm || farm == m_hoverFarm)
                dirty += visualRect(m_model->index(r, probe));
        }
    }
    viewport()->update(dirty);
}

void ProbeMonitorView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    setHoveredRow(index.isValid() ? index.row() : -1);
    // The cursor is set on the viewport, which is the widget under the pointer, and is taken back
    // as soon as the pointer is over another kind of cell.
    if (index.isValid() && ProbeMonitorModel::isClickable(index.column()))
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    QTableView::mouseMoveEvent(event);
}

void ProbeMonitorView::leaveEvent(QEvent* event)
{
    // Without this the frame and the bold numbers would stay after the pointer has gone.
    setHoveredRow(-1);
    QTableView::leaveEvent(event);
}

void ProbeMonitorView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // Drawn after the base class has painted the cells, as their backgrounds would cover the
    // frame. With no hovered row the rectangle is empty and nothing is added.
    const QRect frame = rowRect(m_hoverRow);
    if (frame.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(QColor::fromRgba(kBlue));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the width and height it is given. Shrinking by one
    // keeps the frame inside the row, and so inside the area setHoveredRow repaints; otherwise a
    // line would stay behind.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
}

void ProbeMonitorView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    applyColumnWidths();
}

// Measures the viewport, which excludes the vertical scroll bar. When that bar appears or goes,
// the viewport is resized and the widths are worked out again.
void ProbeMonitorView::applyColumnWidths()
{
    const auto widths = probeMonitorColumnWidths(viewport()->width());
    for (int c = 0; c < kProbeColumns; ++c)
        horizontalHeader()->resizeSection(c, widths[size_t(c)]);
}

// The one place where a cell's press is carried out: mouse clicks arrive through the clicked
// signal, keyboard and screen reader presses through the item actions. Columns without a case
// ignore the press.
void ProbeMonitorView::onClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const ProbeStatusRow& row = m_model->row(index.row());
    switch (static_cast<ProbeColumn>(index.column())) {
    case ProbeColumn::Database: Q_EMIT farmClicked(row.groep, row.plaas); break;
    case ProbeColumn::Probe: Q_EMIT numberClicked(row.probe); break;
    case ProbeColumn::TL: Q_EMIT numberClicked(row.telvane); break;
    case ProbeColumn::Cell: edit(index); break;
    default: break;
    }
}

// ---- delegate

ProbeMonitorDelegate::ProbeMonitorDelegate(ProbeMonitorView* view) : QStyledItemDelegate(view), m_view(view) {}

// Kept apart from paintCell because that one returns early for pictures and empty cells, which
// still need the focus frame.
void ProbeMonitorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    paintCell(painter, option, index);
    if (option.state & QStyle::State_HasFocus) {
        // The keyboard's current cell, framed over whatever the cell shows.
        painter->save();
        painter->setPen(QPen(QColor::fromRgba(kBlue), 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

// Paints the whole cell without the base class, so nothing of the style's own background or
// selection appears. The row's stripe comes first, then the picture or the network box, then the
// text.
void ProbeMonitorDelegate::paintCell(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const ProbeStatusRow& row = m_view->probes()->row(index.row());
    const int section = index.column();
    const QRect rect = option.rect;
    painter->fillRect(rect, QColor::fromRgba(index.row() % 2 ? kAlternate : 0xFFFFFFFF));
    if (section == column(ProbeColumn::Act)) {
        // Drawn once per size and kept: a list shows the same three pictures on every row.
        const int side = std::min(rect.height() - 4, 18);
        const QPixmap picture =
            LoadResourceImage(activityPicture(row.activity), QSize(side, side), painter->device()->devicePixelRatioF());
        // QRect's centre rounds down for even sizes, which the + 1 makes up for. In a row of 22
        // starting at 0 the centre is 10, so the picture starts at 10 - 9 + 1 = 2 and covers 2 to
        // 19, with two pixels free on both sides.
        painter->drawPixmap(rect.center().x() - side / 2 + 1, rect.center().y() - side / 2 + 1, picture);
        return;
    }
    QRect textRect = rect.adjusted(2, 0, -2, 0);
    Qt::Alignment align = alignmentOf(section);
    const bool bold = section == column(ProbeColumn::Probe) && m_view->probeShownBold(index.row());
    if (section == column(ProbeColumn::Cell)) {
        // One pixel less at the top and bottom lets the row's colour show between the boxes of
        // neighbouring rows.
        const QRect box = rect.adjusted(0, 1, 0, -1);
        painter->fillRect(box, cellBoxFill(row.networkKind));
        textRect = box.adjusted(2, 1, -2, -1);
        align = Qt::AlignLeft | Qt::AlignVCenter;
    }
    const QString& full = textOf(row, section);
    // Comes after the box is filled, so a probe without a number still shows its network's colour.
    if (full.isEmpty())
        return;
    // Bold text is wider, so it is measured with metrics made from this changed font;
    // option.fontMetrics belongs to the plain one and would let a bold number run past its cell.
    QFont font = option.font;
    font.setBold(bold);
    painter->setFont(font);
    painter->setPen(foregroundOf(row, section));
    // Most cells fit: only a text wider than its cell is measured again for the ellipsis.
    const QFontMetrics metrics = bold ? QFontMetrics(font) : option.fontMetrics;
    if (metrics.horizontalAdvance(full) <= textRect.width())
        painter->drawText(textRect, int(align), full);
    else
        painter->drawText(textRect, int(align), metrics.elidedText(full, Qt::ElideRight, textRect.width()));
}

// Makes a read-only field whose only use is selecting and copying the number. It takes the colours
// the cell is painted with, so the cell looks the same while it is open. Other columns get no
// editor.
QWidget* ProbeMonitorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.column() != column(ProbeColumn::Cell))
        return nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(u"edtSelnommer"_s);
    edit->setReadOnly(true);
    edit->setFrame(false);
    const ProbeStatusRow& row = m_view->probes()->row(index.row());
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, cellBoxFill(row.networkKind));
    palette.setColor(QPalette::Text, foregroundOf(row, index.column()));
    edit->setPalette(palette);
    edit->setToolTip(plainHint(hintOf(m_view->probes()->row(index.row()), index.column())));
    return edit;
}

// The base class would ask the model for its EditRole, which data() leaves unanswered, so the
// number is taken from the row instead.
void ProbeMonitorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    // A click selects the whole number, ready to copy.
    edit->setText(m_view->probes()->row(index.row()).cellNumber);
    edit->selectAll();
}

void ProbeMonitorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const
{
    // A cell of 90 by 22 gives an editor of 86 by 20: as high as the painted network box, with two
    // pixels of it showing at each side.
    editor->setGeometry(option.rect.adjusted(2, 1, -2, -1));
}

// ---- page

ProbeMonitorList::ProbeMonitorList(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(u"tabViewProbeMonitor"_s);
    // The columns have fixed widths: the list's text is the small size they were measured for.
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    Panel29 = new QWidget(this);
    Panel29->setObjectName(u"Panel29"_s);
    // The 31-pixel picture buttons plus the layout's margins of 5 above and below.
    Panel29->setFixedHeight(41);
    // A narrow window cuts the bar short rather than being widened by it.
    Panel29->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* bar = new QHBoxLayout(Panel29);
    bar->setContentsMargins(5, 5, 5, 5);
    bar->setSpacing(5);
    // Left empty here: the first btnProbesMonitorClick puts a name in it, and each good reply
    // fills in the rest.
    cbFilterProbeMonitor = new QComboBox(Panel29);
    cbFilterProbeMonitor->setObjectName(u"cbFilterProbeMonitor"_s);
    cbFilterProbeMonitor->setFixedWidth(200);
    cbFilterProbeMonitor->setMaxVisibleItems(20);
    // These English words are sent to the service as the sort order, so rewording one changes the
    // request.
    cbProbeMonitorSort = choiceBox(Panel29, u"cbProbeMonitorSort"_s, 100,
                                   {u"Normal"_s, u"Volts"_s, u"Airtime"_s, u"Probe No"_s, u"Telvane No"_s,
                                    u"Last Reading"_s, u"Last Sent"_s, u"Alphabetical"_s});
    // newRequest reads this box and the next by position, so the order of their items has meaning:
    // item 1 here shows the handlogger probes, and item 0 of cbOnlyBehind filters.
    cbShowDFM = choiceBox(Panel29, u"cbShowDFM"_s, 198,
                          {u"Hide DFM Handlogger Probes"_s, u"Show DFM Handlogger Probes"_s});
    cbOnlyBehind = choiceBox(Panel29, u"cbOnlyBehind"_s, 198, {u"Filter 'okay' probes"_s, u"Show all probes"_s});
    btnRefreshProbeMonitor = new QPushButton(Panel29);
    setTranslatableText(btnRefreshProbeMonitor, u"Reload"_s);
    btnRefreshProbeMonitor->setObjectName(u"btnRefreshProbeMonitor"_s);
    btnRefreshProbeMonitor->setFixedWidth(69);
    btnRefreshProbeMonitor->setStyleSheet(u"background-color: #2E7D32; color: white;"_s);
    Image8 = pictureButton(Panel29, u"Image8"_s, u"exportcsv"_s, u"Export to Excel"_s);
    imgProbeMonitorGoogle = pictureButton(Panel29, u"imgProbeMonitorGoogle"_s, u"probemap"_s,
                                          u"Show probe monitor on map"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{cbFilterProbeMonitor, cbProbeMonitorSort, cbShowDFM, cbOnlyBehind,
                                                      btnRefreshProbeMonitor, Image8, imgProbeMonitorGoogle})
        bar->addWidget(w);
    bar->addStretch(1);
    layout->addWidget(Panel29);

    // The list and the busy message share cell 0,0, so the message lies over the list; it is made
    // later and therefore stacks on top.
    auto* body = new QGridLayout;
    lbProbeMonitor = new ProbeMonitorView(this);
    lbProbeMonitor->setObjectName(u"lbProbeMonitor"_s);
    setTranslatableAccessibleName(lbProbeMonitor, u"Monitor Probes"_s);
    body->addWidget(lbProbeMonitor, 0, 0);
    m_busy = new QWidget(this);
    // Mouse events pass through the message to the list beneath it.
    m_busy->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* busy = new QVBoxLayout(m_busy);
    AniIndicator4 = new QProgressBar(m_busy);
    AniIndicator4->setObjectName(u"AniIndicator4"_s);
    AniIndicator4->setRange(0, 0);
    AniIndicator4->setFixedWidth(243);
    AniIndicator4->setTextVisible(false);
    Label36 = new QLabel(translated(u"Loading..."_s), m_busy);
    Label36->setObjectName(u"Label36"_s);
    Label36->setTextFormat(Qt::PlainText);
    Label36->setAlignment(Qt::AlignCenter);
    QFont big = Label36->font();
    big.setPointSize(15);
    Label36->setFont(big);
    busy->addWidget(AniIndicator4, 0, Qt::AlignHCenter);
    busy->addWidget(Label36, 0, Qt::AlignHCenter);
    body->addWidget(m_busy, 0, 0, Qt::AlignCenter);
    m_busy->hide();
    layout->addLayout(body, 1);

    // Made only now because its constructor connects to Image8 and imgProbeMonitorGoogle. It is a
    // child of this page and goes with it.
    exports = new ProbeMonitorExports(services, *this);

    connect(lbProbeMonitor, &ProbeMonitorView::numberClicked, this, &ProbeMonitorList::lastReadingsRequested);
    connect(lbProbeMonitor, &ProbeMonitorView::farmClicked, this, &ProbeMonitorList::farmRequested);
    connect(btnRefreshProbeMonitor, &QPushButton::clicked, this, &ProbeMonitorList::btnProbesMonitorClick);
    // Connected after the boxes were filled above, since adding the first item changes the index
    // and would start a load for each box.
    connect(cbFilterProbeMonitor, &QComboBox::currentIndexChanged, this, &ProbeMonitorList::filterChanged);
    connect(cbProbeMonitorSort, &QComboBox::currentIndexChanged, this, &ProbeMonitorList::filterChanged);
    connect(cbShowDFM, &QComboBox::currentIndexChanged, this, &ProbeMonitorList::filterChanged);
    // Stores its own setting and leaves the remembered consultant alone, then loads like the
    // others.
    connect(cbOnlyBehind, &QComboBox::currentIndexChanged, this, [this] {
        m_services.WriteSetting(u"VorigeShowProbes"_s, cbOnlyBehind->currentText());
        btnProbesMonitorClick();
    });
}

ProbeMonitorList::~ProbeMonitorList() = default;

void ProbeMonitorList::filterChanged()
{
    // Remembered with the user who chose it: another user who signs in next starts from their own name.
    m_services.WriteSetting(u"Vorige Konsultant"_s, cbFilterProbeMonitor->currentText());
    // Stored in lower case because btnProbesMonitorClick compares it with the lower-cased current
    // user, so a sign-in name typed in other letter case still matches.
    m_services.WriteSetting(u"Vorige Konsultant Gebruiker"_s, m_services.signIn().sCurrentUser.toLower());
    btnProbesMonitorClick();
}

// An empty box makes the next btnProbesMonitorClick choose the starting name afresh. The blocker
// matters: clearing moves the index to -1, which would otherwise run filterChanged, save an empty
// name and start a load.
void ProbeMonitorList::forgetConsultant()
{
    const QSignalBlocker quiet(cbFilterProbeMonitor);
    cbFilterProbeMonitor->clear();
}

// Falls back on the signed-in user while the box has no current item, so a request made before the
// first load still has a filter.
QString ProbeMonitorList::chosenFilter() const
{
    return cbFilterProbeMonitor->currentIndex() >= 0 ? cbFilterProbeMonitor->currentText()
                                                     : m_services.signIn().sCurrentUser;
}

// Every reload comes through here. It makes sure the filter box has a name, announces the names
// and the chosen index, and queues the load instead of starting it at once.
void ProbeMonitorList::btnProbesMonitorClick()
{
    if (cbFilterProbeMonitor->count() == 0) {
        const QString user = m_services.signIn().sCurrentUser;
        QString name = m_services.ReadSetting(u"Vorige Konsultant"_s);
        // The remembered name counts only if the same user stored it; otherwise the list starts
        // from the user's own name.
        if (name.isEmpty() || m_services.ReadSetting(u"Vorige Konsultant Gebruiker"_s) != user.toLower())
            name = user;
        // Adding to an empty box selects the new item and signals it, which would lead back here
        // through filterChanged.
        const QSignalBlocker quiet(cbFilterProbeMonitor);
        cbFilterProbeMonitor->addItem(name);
        cbFilterProbeMonitor->setCurrentIndex(0);
    }
    Q_EMIT consultantsChanged(
        [this] {
            QStringList names;
            for (int i = 0; i < cbFilterProbeMonitor->count(); ++i)
                names << cbFilterProbeMonitor->itemText(i);
            return names;
        }(),
        cbFilterProbeMonitor->currentIndex());
    // Several calls before control returns to the event loop make one request: three changes in a
    // row set the flag once and start one load, which reads the boxes as they stand then.
    if (m_loadQueued)
        return;
    m_loadQueued = true;
    // With this page as the timer's context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before loading, so that a call made from here on queues a load of its own.
        m_loadQueued = false;
        startLoad();
    });
}

// Fills a request from the sign-in and the bar as they are now, for the list (false, false), the
// CSV (true, false) and the map (false, true). It does not start it: the caller sets Done first
// and then calls Start.
std::shared_ptr<TMyThreadGetPRobeMonitor> ProbeMonitorList::newRequest(bool csv, bool kml) const
{
    auto thread = std::make_shared<TMyThreadGetPRobeMonitor>();
    const SignInState& state = m_services.signIn();
    thread->sfilter = chosenFilter();
    thread->scons = state.sCurrentUser;
    thread->spass = state.sCurrentPassword;
    thread->sSort = cbProbeMonitorSort->currentData().toString();
    thread->bShowDFM = cbShowDFM->currentIndex() == 1;
    // The map always asks for every probe.
    thread->sOnlyBehind = !kml && cbOnlyBehind->currentIndex() == 0 ? u"1"_s : u"0"_s;
    thread->bXls = csv;
    thread->bKML = kml;
    thread->client = &m_services.NetHTTPClient1();
    thread->options = requestOptions;
    // The number is copied now and the state read again at each call, so the answer turns false
    // once the sign-in number has changed. The state is held by reference and must outlive the
    // request.
    thread->stillWanted = [&state, signIn = state.signInNumber()] { return state.signInNumber() == signIn; };
    return thread;
}

void ProbeMonitorList::startLoad()
{
    // Each load takes the next number and its reply compares it with the newest. If load 5 starts
    // while 4 is under way, the reply to 4 finds 4 != 5 and is dropped, whichever comes first.
    const quint64 number = ++m_newest;
    // Emptied before asking, so rows of the former filter are not read as the answer to the new
    // one.
    lbProbeMonitor->probes()->reset({});
    // showProblem hides the bar but not its label, so it has to be shown again after a failed
    // load.
    AniIndicator4->show();
    Label36->setText(translated(u"Getting data"_s));
    m_busy->show();
    auto thread = newRequest(false, false);
    thread->Done = [this, number](const HttpResult& result) {
        // An older request that answers late must not replace what a newer one asked for.
        if (number == m_newest)
            LoadProbeMonitorList(result);
    };
    thread->Start(this, m_services.pool());
}

// Takes English text and translates it here. The message stays over the emptied list until a later
// load succeeds.
void ProbeMonitorList::showProblem(const QString& text)
{
    AniIndicator4->hide();
    Label36->setText(translated(text));
    m_busy->show();
}

// Rebuilds the filter box from the reply without losing the user's choice. Names "A", "B", "A" and
// "" with "C" chosen give A, B, C and index 2: blanks and repeats are dropped, and the chosen name
// is added at the end if the reply lacks it.
void ProbeMonitorList::fillConsultants(const QStringList& names)
{
    // Refilling changes the current index; unblocked, that would run filterChanged and load again
    // after every reply.
    const QSignalBlocker quiet(cbFilterProbeMonitor);
    // Read before the box is cleared, since clearing loses it.
    const QString remembered = cbFilterProbeMonitor->currentText();
    QStringList items;
    for (const QString& name : names)
        if (!name.isEmpty() && !items.contains(name))
            items << name;
    if (!remembered.isEmpty() && !items.contains(remembered))
        items << remembered;
    QStringList shown;
    for (int i = 0; i < cbFilterProbeMonitor->count(); ++i)
        shown << cbFilterProbeMonitor->itemText(i);
    // An unchanged list of names is left in place, and only the index is set again.
    if (shown != items) {
        cbFilterProbeMonitor->clear();
        cbFilterProbeMonitor->addItems(items);
    }
    // A remembered name is in items by now, so indexOf finds it. With nothing remembered the first
    // name is chosen; in an empty box the index stays -1.
    cbFilterProbeMonitor->setCurrentIndex(remembered.isEmpty() ? 0 : int(items.indexOf(remembered)));
    // The blocker silences only the box, so this page's own signal still goes out.
    Q_EMIT consultantsChanged(items, cbFilterProbeMonitor->currentIndex());
}

// Runs for the newest request only, as startLoad's handler sees to. All three ways out emit
// listDone, so a listener hears the end of a failed load as well as of a good one.
void ProbeMonitorList::LoadProbeMonitorList(const HttpResult& result)
{
    // An error page is no list: its lines would name consultants.
    if (!isTextReply(result)) {
        showProblem(kProblem);
        Q_EMIT listDone();
        return;
    }
    ProbeStatusReply reply = parseProbeStatus(replyText(result.body), toDays(QDateTime::currentDateTime()));
    if (!reply.hasLines) {
        showProblem(kProblem);
        Q_EMIT listDone();
        return;
    }
    fillConsultants(reply.consultants);
    // The rows are moved out of the reply, so reply.rows must not be used after this. A reply with
    // lines but no probes shows an empty list without a message.
    lbProbeMonitor->probes()->reset(std::move(reply.rows));
    m_busy->hide();
    Q_EMIT listDone();
}

} // namespace ovira

#include "moc_probe_monitor_list.cpp"
