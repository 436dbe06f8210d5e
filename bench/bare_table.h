#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QImage>
#include <QString>
#include <QTableView>

#include <vector>

namespace ovira::bench {

// The simplest fast painted list: rows of ready texts in a plain table model, shown by a QTableView with fixed
// row heights. The bare counterparts of the list benches paint through it.
class BareTableModel : public QAbstractTableModel {
public:
    void setRows(std::vector<std::vector<QString>> rows, int columns)
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_columns = columns;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const auto& row = m_rows[size_t(index.row())];
        return size_t(index.column()) < row.size() ? row[size_t(index.column())] : QString();
    }

private:
    std::vector<std::vector<QString>> m_rows;
    int m_columns = 0;
};

struct BareTable {
    BareTableModel model;
    QTableView view;

    BareTable(int width, int height)
    {
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(24);
        view.setModel(&model);
        view.resize(width, height);
        view.show();
    }

    // Hands the rows over and paints the first screen into `canvas`; `widths`, when given, sizes the columns to
    // their texts (with the cell's margins), as a program that never cuts a value does.
    void show(std::vector<std::vector<QString>> rows, int columns, QImage& canvas, const std::vector<int>& widths = {})
    {
        model.setRows(std::move(rows), columns);
        for (size_t c = 0; c < widths.size(); ++c)
            view.setColumnWidth(int(c), widths[c] + 12);
        view.doItemsLayout();
        canvas.fill(Qt::white);
        view.render(&canvas);
    }
};

} // namespace ovira::bench
