#include "ui/widget_cells_table.h"

#include "ui/painted_items_accessible.h"

#include "ui/accessible_leaf.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

constexpr int kPressableRole = Qt::UserRole + 500;

// The cells a screen reader is told of, in row order: a widget, or an item with a text or a picture.
struct Cell {
    int row = -1;
    int column = -1;
    QWidget* widget = nullptr;
};

std::vector<Cell> cellsOf(const QTableWidget* table)
{
    std::vector<Cell> all;
    if (!table)
        return all;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->isRowHidden(row))
            continue;
        for (int column = 0; column < table->columnCount(); ++column) {
            if (table->isColumnHidden(column))
                continue;
            if (QWidget* widget = table->cellWidget(row, column))
                all.push_back({row, column, widget});
            else if (const QTableWidgetItem* item = table->item(row, column);
                     item && (!item->text().trimmed().isEmpty() || !item->icon().isNull()))
                all.push_back({row, column, nullptr});
        }
    }
    return all;
}

// One item cell: it has no object of its own and reads its cell from the table each time it is asked.
class ItemCellAccessible : public AccessibleLeaf {
public:
    ItemCellAccessible(QTableWidget* table, int index) : AccessibleLeaf(table), m_table(table), m_index(index) {}

    QStringList actionNames() const override
    {
        const QTableWidgetItem* it = item();
        return it && it->data(kPressableRole).toBool() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& actionName) override
    {
        const QTableWidgetItem* it = item();
        if (actionName == pressAction() && it && it->data(kPressableRole).toBool())
            Q_EMIT m_table->cellClicked(it->row(), it->column());
    }

    bool isValid() const override { return item() != nullptr; }

    QString text(QAccessible::Text t) const override
    {
        const QTableWidgetItem* it = item();
        if (!it)
            return {};
        const QString name = it->data(Qt::AccessibleTextRole).toString();
        const QString text = it->text().trimmed();
        switch (t) {
        case QAccessible::Name:
            return !name.isEmpty() ? name : !text.isEmpty() ? text : it->toolTip();
        case QAccessible::Description:
            return it->toolTip();
        default:
            return {};
        }
    }
    QRect rect() const override
    {
        const QTableWidgetItem* it = item();
        if (!it)
            return {};
        const QRect r = m_table->visualItemRect(it);
        return {m_table->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }

private:
    QTableWidgetItem* item() const
    {
        if (!m_table)
            return nullptr;
        const std::vector<Cell> cells = cellsOf(m_table);
        if (m_index >= int(cells.size()) || cells[size_t(m_index)].widget)
            return nullptr;
        return m_table->item(cells[size_t(m_index)].row, cells[size_t(m_index)].column);
    }

    QPointer<QTableWidget> m_table;
    int m_index;
};

class WidgetCellsAccessible : public QAccessibleWidget {
public:
    explicit WidgetCellsAccessible(QWidget* table) : QAccessibleWidget(table, QAccessible::Table) {}
    ~WidgetCellsAccessible() override
    {
        for (QAccessible::Id id : m_itemIds)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(cellsOf(table()).size()); }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<Cell> all = cellsOf(table());
        if (index < 0 || index >= int(all.size()))
            return nullptr;
        if (QWidget* widget = all[size_t(index)].widget)
            return QAccessible::queryAccessibleInterface(widget);
        // Made once per position and kept while the table lives, as the accessibility cache expects.
        while (int(m_itemIds.size()) <= index)
            m_itemIds.push_back(
                QAccessible::registerAccessibleInterface(new ItemCellAccessible(table(), int(m_itemIds.size()))));
        return QAccessible::accessibleInterface(m_itemIds[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (!child->object()) {
            for (size_t i = 0; i < m_itemIds.size(); ++i)
                if (QAccessible::accessibleInterface(m_itemIds[i]) == child)
                    return child->isValid() ? int(i) : -1;
            return -1;
        }
        const std::vector<Cell> all = cellsOf(table());
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].widget && all[i].widget == child->object())
                return int(i);
        return -1;
    }

private:
    QTableWidget* table() const { return qobject_cast<QTableWidget*>(object()); }

    mutable std::vector<QAccessible::Id> m_itemIds;
};

QAccessibleInterface* widgetCellsFactory(const QString& className, QObject* object)
{
    // Qt names the object's own class (or one it derives from), so the object is one of these tables.
    if (!object || className != QLatin1StringView(WidgetCellsTable::staticMetaObject.className()))
        return nullptr;
    return new WidgetCellsAccessible(static_cast<QWidget*>(object));
}

} // namespace

WidgetCellsTable::WidgetCellsTable(QWidget* parent) : QTableWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(widgetCellsFactory);
        return true;
    }();
    Q_UNUSED(installed);
    forgetEarlyAccessibleInterface(this);
}

void setCellPressable(QTableWidgetItem* item, bool pressable)
{
    item->setData(kPressableRole, pressable);
}

void tabThroughCellWidgets(QTableWidget* table)
{
    QWidget* before = table;
    for (const Cell& cell : cellsOf(table))
        if (cell.widget && (cell.widget->focusPolicy() & Qt::TabFocus)) {
            QWidget::setTabOrder(before, cell.widget);
            before = cell.widget;
        }
}

} // namespace ovira

#include "moc_widget_cells_table.cpp"
