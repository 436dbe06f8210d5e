#pragma once

#include "core/accounts/accounts_replies.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSortFilterProxyModel>

class QTimer;

#include <vector>

namespace ovira {

// The probes to invoice, one row each. Cells show the service's text as received; only the headings are
// translated. The comment column is the one the user edits.
class InvoicingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Consultant,
        Client,
        FieldName,
        Probe,
        Perennial,
        Planting,
        Harvest,
        Installation,
        InvoicedUntil,
        Comment,
        Result,
        ColumnCount
    };
    // What the last update of a row came to; the picture at the row's end.
    enum class RowResult { None, Busy, Done, Warning };
    static constexpr int JoinedTextRole = Qt::UserRole + 1;
    static constexpr int IdRole = Qt::UserRole + 2;

    explicit InvoicingModel(QObject* parent = nullptr);

    void setRows(std::vector<InvoiceProbe> rows);
    const std::vector<InvoiceProbe>& rows() const { return m_rows; }
    const InvoiceProbe* record(int row) const;
    int rowOf(const QString& id) const { return m_rowOfId.value(id, -1); }

    // Written by a finished update: no change signal of the user's own edit follows.
    void setInvoiceDate(const QString& id, const QString& month);
    void setComment(const QString& id, const QString& comment);
    void setResult(const QString& id, RowResult result);
    RowResult result(const QString& id) const;
    // The frame the busy rows show now; it moves on only while some row's update is under way.
    int busyFrame() const { return m_busyFrame; }
    bool isTurning() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // The user changed a row's comment (Enter or leaving the edit) to a new text.
    void commentEdited(const QString& id, const QString& comment);

private:
    void changed(int row, int column);
    void turn();

    std::vector<InvoiceProbe> m_rows;
    std::vector<QString> m_joined; // lower-cased joined text, what the search matches
    std::vector<RowResult> m_results;
    QHash<QString, int> m_rowOfId;
    QTimer* m_turn = nullptr;
    int m_busyFrame = 0;
    int m_busyRows = 0;
};

// Keeps the rows whose joined text holds the search text, letter case ignored.
class InvoicingFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setSearch(const QString& text);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    QString m_search;
};

} // namespace ovira
