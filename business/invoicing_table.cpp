/*
 * Shows the invoicing records as a table and filters them by a search text. A reload goes through
 * setRows, which replaces the records and rebuilds the data kept beside them: the folded search
 * text, the result picture state and the row of each id. Later changes arrive by record id, or by
 * row when the user edits a comment, and each one renews the search text before views are told.
 * InvoicingFilter reads that text through JoinedTextRole, so its search never has to know the
 * columns.
 */
#include "business/invoicing_table.h"

#include "ui/list_pictures.h"
#include "ui/translation.h"
#include "ui/shared_helpers.h"

#include <QColor>
#include <QIcon>
#include <QTimer>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Indexed by column number in headerData, so the order has to follow the model's columns; the last
// one, for the result picture, has no heading.
const char* const kHeadings[] = {"Consultant",        "Client",              "Field Name", "Probe",
                                 "P / S",             "Planting Date",       "Harvest Date",
                                 "Installation Date", "Invoiced Until Date", "Comment",    ""};

// The result column falls to the default and has no text; data() gives it a picture and words
// instead.
QString cellText(const InvoiceProbe& p, int column)
{
    switch (column) {
    case InvoicingModel::Consultant: return p.consultant;
    case InvoicingModel::Client: return p.groepnaam + u" - "_s + p.plaasnaam;
    case InvoicingModel::FieldName: return p.land;
    case InvoicingModel::Probe: return p.probeno;
    case InvoicingModel::Perennial: return p.perm;
    case InvoicingModel::Planting: return p.plantdatum;
    case InvoicingModel::Harvest: return p.oesdatum;
    case InvoicingModel::Installation: return p.installasietyd;
    case InvoicingModel::InvoicedUntil: return p.invoicedate;
    case InvoicingModel::Comment: return p.invoiceComment;
    default: return {};
    }
}

} // namespace

// The timer belongs to the model and is only set up here; setResult starts it with the first busy
// row.
InvoicingModel::InvoicingModel(QObject* parent) : QAbstractTableModel(parent), m_turn(new QTimer(this))
{
    m_turn->setInterval(80);
    connect(m_turn, &QTimer::timeout, this, &InvoicingModel::turn);
}

bool InvoicingModel::isTurning() const
{
    return m_turn->isActive();
}

// One signal covers the span from the first to the last busy row: with rows 2 and 7 busy, rows 2
// to 7 are announced. Only the decoration is named as changed, since the frame number alters
// nothing else.
void InvoicingModel::turn()
{
    m_busyFrame = (m_busyFrame + 1) % kBusyFrames;
    int first = -1, last = -1;
    for (int row = 0; row < int(m_results.size()); ++row) {
        if (m_results[row] == RowResult::Busy) {
            if (first < 0)
                first = row;
            last = row;
        }
    }
    if (first >= 0)
        Q_EMIT dataChanged(index(first, Result), index(last, Result), {Qt::DecorationRole});
}

void InvoicingModel::setRows(std::vector<InvoiceProbe> rows)
{
    // The busy rows go with the old list, so the count returns to 0 with the timer; a leftover
    // count would keep the indicator turning for rows that no longer exist.
    m_turn->stop();
    m_busyRows = 0;
    beginResetModel();
    m_rows = std::move(rows);
    m_joined.clear();
    m_joined.reserve(m_rows.size());
    m_rowOfId.clear();
    m_rowOfId.reserve(qsizetype(m_rows.size()));
    // m_joined and m_results run parallel to m_rows, and m_rowOfId holds positions in it, so a
    // change to the number or order of rows has to renew them all together, inside the reset.
    for (int i = 0; i < int(m_rows.size()); ++i) {
        m_joined.push_back(m_rows[i].joinedText().toCaseFolded());
        m_rowOfId.insert(m_rows[i].id, i);
    }
    m_results.assign(m_rows.size(), RowResult::None);
    endResetModel();
}

// Null for a row out of range. The pointer leads into m_rows, so it must not be kept across
// setRows.
const InvoiceProbe* InvoicingModel::record(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[row] : nullptr;
}

void InvoicingModel::changed(int row, int column)
{
    const QModelIndex at = index(row, column);
    Q_EMIT dataChanged(at, at);
}

void InvoicingModel::setInvoiceDate(const QString& id, const QString& month)
{
    // An id that is not in the list is ignored, so an answer for a row that has gone changes
    // nothing.
    const int row = rowOf(id);
    if (row < 0)
        return;
    m_rows[row].invoicedate = month;
    m_joined[row] = m_rows[row].joinedText().toCaseFolded();
    changed(row, InvoicedUntil);
}

// Unlike an edit through setData, this does not emit commentEdited, so writing a value back does
// not ask for another save.
void InvoicingModel::setComment(const QString& id, const QString& comment)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    m_rows[row].invoiceComment = comment;
    m_joined[row] = m_rows[row].joinedText().toCaseFolded();
    changed(row, Comment);
}

void InvoicingModel::setResult(const QString& id, RowResult result)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    const bool wasBusy = m_results[row] == RowResult::Busy;
    m_results[row] = result;
    // Counts only the step into or out of Busy: None to Busy adds 1, Busy to Done takes 1 away,
    // and Busy to Busy adds 0, so a repeated state cannot upset the count.
    m_busyRows += int(result == RowResult::Busy) - int(wasBusy);
    // The indicator turns while an update runs, and the timer stops with the last one.
    if (m_busyRows > 0 && !m_turn->isActive())
        m_turn->start();
    else if (m_busyRows == 0)
        m_turn->stop();
    changed(row, Result);
}

InvoicingModel::RowResult InvoicingModel::result(const QString& id) const
{
    const int row = rowOf(id);
    return row < 0 ? RowResult::None : m_results[row];
}

int InvoicingModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int InvoicingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant InvoicingModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const InvoiceProbe& p = m_rows[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // No hint of its own: a text its column cuts shows whole in the view's hint.
        return cellText(p, column);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::TextAlignmentRole:
        // Relies on the column order: everything from Probe to InvoicedUntil is centred, and the
        // columns on either side are left-aligned.
        return int(column >= Probe && column <= InvoicedUntil ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::DecorationRole:
        if (column != Result)
            return {};
        switch (m_results[index.row()]) {
        case RowResult::Busy: return QIcon(busyIndicatorFrame(m_busyFrame, QSize(20, 20), 2.0));
        case RowResult::Done: return QIcon(LoadResourceImage(u"YES"_s, QSize(20, 20), 2.0));
        case RowResult::Warning: return QIcon(LoadResourceImage(u"warning"_s, QSize(20, 20), 2.0));
        case RowResult::None: return {};
        }
        return {};
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        // The result picture said in words, to a screen reader and in its hint.
        if (column != Result)
            return {};
        switch (m_results[index.row()]) {
        case RowResult::Busy: return translated(u"Saving"_s);
        case RowResult::Done: return translated(u"Saved"_s);
        case RowResult::Warning: return translated(u"Not saved"_s);
        case RowResult::None: return {};
        }
        return {};
    case JoinedTextRole:
        return m_joined[index.row()];
    case IdRole:
        return p.id;
    default:
        return {};
    }
}

bool InvoicingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != Comment || index.row() >= int(m_rows.size()))
        return false;
    const QString text = value.toString();
    InvoiceProbe& p = m_rows[index.row()];
    // An editor closed without a change counts as accepted, but sends no signal and so starts no
    // update.
    if (text == p.invoiceComment)
        return true;
    p.invoiceComment = text;
    // The row and its search text are already new when commentEdited goes out, so a listener that
    // reads the model finds the edited comment.
    m_joined[index.row()] = p.joinedText().toCaseFolded();
    changed(index.row(), Comment);
    Q_EMIT commentEdited(p.id, text);
    return true;
}

QVariant InvoicingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // This range check also guards the index into kHeadings below.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return translated(QString::fromLatin1(kHeadings[section]));
    if (role == Qt::ToolTipRole && section == Perennial)
        return translated(u"P = Perennial Crop, S = Seasonal Crop"_s);
    return {};
}

Qt::ItemFlags InvoicingModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Comment)
        f |= Qt::ItemIsEditable;
    return f;
}

void InvoicingFilter::setSearch(const QString& text)
{
    // Compared after folding, so a change of case alone, such as "Maize" to "maize", does not
    // filter the rows again.
    const QString folded = text.toCaseFolded();
    if (folded == m_search)
        return;
    m_search = folded;
    invalidateRowsFilter();
}

bool InvoicingFilter::filterAcceptsRow(int row, const QModelIndex& parent) const
{
    if (m_search.isEmpty())
        return true;
    // Both sides are case-folded, so the plain contains ignores case. Column 0 serves for the
    // whole row, as JoinedTextRole gives the same text in every column.
    return sourceModel()->index(row, 0, parent).data(InvoicingModel::JoinedTextRole).toString().contains(m_search);
}

} // namespace ovira

#include "moc_invoicing_table.cpp"
