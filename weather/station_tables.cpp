/*
 * Serves station readings to table views: one model holds a row per day, the other the hours of
 * one day or a single loading line, and a delegate paints the cells that need more than plain
 * text. Both models swap their whole list inside a model reset, then answer the view cell by cell
 * through roles. The delegate does not depend on the model classes; it reads the THI colour and
 * link roles and picks its drawing from the answers. Headings and cell texts are matched by column
 * number alone, so their arrays must change together.
 */
#include "weather/station_tables.h"

#include "ui/shared_helpers.h"

#include <QPainter>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QColor kSlate(0xFF2F4F4F);
const QColor kDarkBlue(0xFF00008B);
const QColor kDarkRed(0xFF8B0000);
const QColor kNoRain(0xFF7B68EE);

struct Heading {
    const char* text;
    QColor colour;
};

// Date, then columns 0 to 10 of the day table, then the link column.
const Heading kDayHeadings[] = {
    {"Date", kSlate},      {"Low Temp", kDarkBlue}, {"High Temp", kDarkRed}, {"Delta T", Qt::black},
    {"Low RH", kDarkBlue}, {"High RH", kDarkRed},   {"Avg Wind", kSlate},    {"Gust", kSlate},
    {"Radiation", kSlate}, {"Rain", kSlate},        {"ETo", kSlate},         {"Max THI", Qt::black},
    {"", kSlate}};

const Heading kHourHeadings[] = {{"Date", kSlate},   {"Temperature", kDarkBlue}, {"RH", kDarkBlue},
                                 {"Wind", kSlate},   {"Rain", kSlate},           {"DeltaT", kSlate},
                                 {"Radiation", kSlate}, {"THI", kSlate}};

// Yields an invalid QVariant when the colour is absent; for the background, the delegate takes
// that as a cell without a box. fromRgba keeps the alpha, which the plain QColor(QRgb) constructor
// would drop.
QVariant thiRole(const ThiCell& thi, int role)
{
    if (role == ThiBackgroundRole && thi.background)
        return QColor::fromRgba(*thi.background);
    if (role == ThiForegroundRole && thi.foreground)
        return QColor::fromRgba(*thi.foreground);
    return {};
}

QVariant headingData(const Heading& heading, int role)
{
    if (role == Qt::DisplayRole)
        return *heading.text ? translated(QString::fromLatin1(heading.text)) : QString();
    if (role == Qt::ForegroundRole)
        return heading.colour;
    return {};
}

} // namespace

void StationDayModel::setDays(QList<StationDay> days)
{
    beginResetModel();
    m_days = std::move(days);
    endResetModel();
}

bool StationDayModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_days.size())
        return false;
    // The last row is inclusive: removing 2 rows from row 5 of 7 passes the check above, as 7 is
    // not above 7, and announces rows 5 to 6. Views must hear of it before the list changes.
    beginRemoveRows({}, row, row + count - 1);
    m_days.remove(row, count);
    endRemoveRows();
    return true;
}

QVariant StationDayModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_days.size())
        return {};
    const StationDay& d = m_days[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        // Same order as kDayHeadings, from the date at 0 to the link at 12.
        const QString texts[] = {d.dateText, d.tempmin, d.tempmaks, d.deltat, d.hummin,  d.hummaks, d.wind,
                                 d.gust,     d.radmaks, d.rainmaks, d.etow,   d.thi.text, translated(u"Detail"_s)};
        return texts[column];
    }
    case Qt::ForegroundRole:
        // Tested ahead of the heading colour, so only days whose noRain() holds leave the slate of
        // the Rain column.
        if (column == 9 && d.noRain())
            return kNoRain;
        if (column == kLinkColumn)
            return QColor(0xFF0000FF);
        if (column == 3 || column == kThiColumn)
            return QColor(Qt::black);
        return kDayHeadings[column].colour;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignVCenter | (column == 0 ? Qt::AlignLeft : Qt::AlignHCenter));
    case Qt::ToolTipRole: return column == kLinkColumn ? translated(u"Click for more"_s) : QVariant();
    case LinkRole: return column == kLinkColumn;
    // Answered whatever the column, so any cell of a row can tell its day.
    case DayRole: return d.day;
    case ThiBackgroundRole:
    case ThiForegroundRole: return column == kThiColumn ? thiRole(d.thi, role) : QVariant();
    default: return {};
    }
}

QVariant StationDayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::ToolTipRole && (section == 3 || section == kThiColumn))
        return translated(u"Click to learn more about DeltaT"_s);
    return headingData(kDayHeadings[section], role);
}

void StationHourModel::setHours(QList<StationHour> hours)
{
    beginResetModel();
    m_hours = std::move(hours);
    m_loading.clear();
    endResetModel();
}

// Drops the old hours at once, so 24 rows shrink to the one loading line; setHours clears the text
// and brings rows back.
void StationHourModel::setLoading(const QString& day)
{
    beginResetModel();
    m_hours.clear();
    m_loading = translated(u"Loading "_s) + day;
    endResetModel();
}

int StationHourModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_loading.isEmpty() ? int(m_hours.size()) : 1;
}

QVariant StationHourModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Must come before the row check: the hour list is empty while loading, so row 0 would fail it
    // and the line would stay blank.
    if (!m_loading.isEmpty())
        return role == Qt::DisplayRole && index.column() == 0 ? QVariant(m_loading) : QVariant();
    if (index.row() >= m_hours.size())
        return {};
    const StationHour& h = m_hours[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const QString texts[] = {h.name, h.t, h.h, h.wind, h.r, h.deltat, h.radiation, h.thi.text};
        return texts[column];
    }
    case Qt::ForegroundRole: return kSlate;
    case Qt::TextAlignmentRole: return int(Qt::AlignVCenter | (column == 0 ? Qt::AlignLeft : Qt::AlignHCenter));
    case DayRole: return h.name;
    case ThiBackgroundRole:
    case ThiForegroundRole: return column == kThiColumn ? thiRole(h.thi, role) : QVariant();
    default: return {};
    }
}

QVariant StationHourModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    return headingData(kHourHeadings[section], role);
}

QSize StationTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The THI box stands 4 pixels in from each side of its cell.
    if (index.data(ThiBackgroundRole).isValid())
        size.rwidth() += 8;
    return size;
}

void StationTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant fill = index.data(ThiBackgroundRole);
    if (fill.isValid()) {
        painter->save();
        // A cell of 60 by 24 pixels leaves a box of 52 by 18; sizeHint makes up the 8 lost in
        // width.
        const QRect box = option.rect.adjusted(4, 3, -4, -3);
        painter->fillRect(box, fill.value<QColor>());
        painter->setPen(index.data(ThiForegroundRole).value<QColor>());
        painter->setFont(option.font);
        painter->drawText(box, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
        // The base class would draw the text a second time over the box, so it is left out, and
        // its selection and focus marks with it.
        return;
    }
    QStyleOptionViewItem look(option);
    if (index.data(LinkRole).toBool()) {
        // The base class replaces this font only when the model answers FontRole, which neither
        // model here does, so underline and size survive.
        look.font.setUnderline(true);
        look.font.setPointSize(10);
    }
    QStyledItemDelegate::paint(painter, look, index);
}

} // namespace ovira

#include "moc_station_tables.cpp"
