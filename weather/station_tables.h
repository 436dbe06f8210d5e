#pragma once

#include "core/weather/station_reply.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

namespace ovira {

// Roles of the station tables beyond Qt's own.
enum StationTableRole {
    ThiBackgroundRole = Qt::UserRole + 1, // QColor of the THI box, invalid when the service's colour was not readable
    ThiForegroundRole,
    LinkRole,      // the cell is a link ("Detail")
    DayRole,       // "yyyy/mm/dd" of a day row, the name of an hour row
};

// The Daily Data table: a row per day of the station reply, twelve columns.
class StationDayModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kThiColumn = 11;
    static constexpr int kLinkColumn = 12;
    using QAbstractTableModel::QAbstractTableModel;

    void setDays(QList<StationDay> days);
    const StationDay& day(int row) const { return m_days[row]; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_days.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 13; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

private:
    QList<StationDay> m_days;
};

// The Detail table: one day's hours, eight columns; or a single "Loading <day>" line while they come.
class StationHourModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kThiColumn = 7;
    using QAbstractTableModel::QAbstractTableModel;

    void setHours(QList<StationHour> hours);
    void setLoading(const QString& day);
    const QList<StationHour>& hours() const { return m_hours; }
    QString loadingText() const { return m_loading; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 8; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<StationHour> m_hours;
    QString m_loading;
};

// Paints the THI box (fill without border, text in its own colour) and the link cells of both tables.
class StationTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace ovira
