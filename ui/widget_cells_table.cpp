#include "ui/widget_cells_table.h"

#include <QAccessible>
#include <QAccessibleWidget>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

class WidgetCellsAccessible : public QAccessibleWidget {
public:
    explicit WidgetCellsAccessible(QWidget* table) : QAccessibleWidget(table, QAccessible::Table) {}

    int childCount() const override { return int(cells().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> all = cells();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(cells().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QList<QWidget*> cells() const
    {
        QList<QWidget*> all;
        const auto* table = qobject_cast<const QTableWidget*>(object());
        if (!table)
            return all;
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                if (QWidget* cell = table->cellWidget(row, column))
                    all << cell;
        return all;
    }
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
}

} // namespace ovira

#include "moc_widget_cells_table.cpp"
