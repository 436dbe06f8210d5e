#include "ui/widget_rows_view.h"

#include "ui/accessible_leaf.h"
#include "ui/painted_items_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <optional>
#include <vector>

namespace ovira {

namespace {

// Where a child stands among a view's cells.
struct Place {
    enum Kind { Corner, ColumnHeader, RowHeader, Cell };
    Kind kind = Cell;
    int section = -1;  // a header's section
    QModelIndex index; // a cell's
};

// A cell holding a widget, with its place among the view's children.
struct WidgetCell {
    int child = -1;
    QModelIndex index;
    QWidget* widget = nullptr;
};

QHeaderView* headerOf(const QAbstractItemView* view, Qt::Orientation orientation)
{
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return orientation == Qt::Horizontal ? tree->header() : nullptr;
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return orientation == Qt::Horizontal ? table->horizontalHeader() : table->verticalHeader();
    return nullptr;
}

// The view's cells in the order Qt numbers them for assistive technology (and so in its focus notices): a table's
// header row and header column, a tree's header row, then row by row as the view shows them; a tree's rows are
// those it lays out (children of expanded rows, no hidden rows), a list's are its model's rows in its one column.
class CellLayout {
public:
    explicit CellLayout(const QAbstractItemView* view) : m_view(view)
    {
        const QAbstractItemModel* model = view ? view->model() : nullptr;
        if (!model)
            return;
        const QModelIndex root = view->rootIndex();
        m_columnHeader = headerOf(view, Qt::Horizontal) ? 1 : 0;
        m_rowHeader = headerOf(view, Qt::Vertical) ? 1 : 0;
        if (const auto* tree = qobject_cast<const QTreeView*>(view)) {
            m_columns = model->columnCount(root);
            for (int row = 0; row < model->rowCount(root); ++row)
                if (!tree->isRowHidden(row, root)) {
                    for (QModelIndex at = model->index(row, 0, root); at.isValid(); at = tree->indexBelow(at))
                        m_rows.push_back(at);
                    break;
                }
            return;
        }
        // A table's or a list's rows are its model's, reached by number: a grid of thousands of rows is not
        // walked at every question a screen reader asks.
        m_model = model;
        m_root = root;
        m_rowCount = model->rowCount(root);
        if (qobject_cast<const QTableView*>(view)) {
            m_columns = model->columnCount(root);
        } else {
            m_columns = 1;
            if (const auto* list = qobject_cast<const QListView*>(view))
                m_firstColumn = list->modelColumn();
        }
    }

    int count() const { return (rowCount() + m_columnHeader) * width(); }

    std::optional<Place> at(int child) const
    {
        if (child < 0 || child >= count())
            return std::nullopt;
        const int row = child / width() - m_columnHeader;
        const int column = child % width() - m_rowHeader;
        if (row < 0 && column < 0)
            return Place{Place::Corner, -1, {}};
        if (row < 0)
            return Place{Place::ColumnHeader, column, {}};
        if (column < 0)
            return Place{Place::RowHeader, row, {}};
        return Place{Place::Cell, -1, rowStart(row).siblingAtColumn(m_firstColumn + column)};
    }

    int childOf(const QModelIndex& index) const
    {
        const QModelIndex first = index.siblingAtColumn(0);
        const auto placed = [&](int row) {
            return (row + m_columnHeader) * width() + index.column() - m_firstColumn + m_rowHeader;
        };
        if (m_model)
            return first.isValid() && first.model() == m_model && first.parent() == m_root ? placed(first.row()) : -1;
        for (size_t row = 0; row < m_rows.size(); ++row)
            if (m_rows[row] == first)
                return placed(int(row));
        return -1;
    }

    std::vector<WidgetCell> widgetCells() const
    {
        std::vector<WidgetCell> cells;
        for (int child = 0; child < count(); ++child)
            if (const std::optional<Place> place = at(child); place && place->kind == Place::Cell)
                if (QWidget* widget = m_view->indexWidget(place->index))
                    cells.push_back({child, place->index, widget});
        return cells;
    }

    // The cell whose widget is `widget` or holds it.
    std::optional<WidgetCell> widgetCellHolding(const QObject* widget) const
    {
        for (const WidgetCell& cell : widgetCells())
            if (cell.widget == widget || cell.widget->isAncestorOf(qobject_cast<const QWidget*>(widget)))
                return cell;
        return std::nullopt;
    }

private:
    int width() const { return m_columns + m_rowHeader; }
    int rowCount() const { return m_model ? m_rowCount : int(m_rows.size()); }
    QModelIndex rowStart(int row) const { return m_model ? m_model->index(row, 0, m_root) : m_rows[size_t(row)]; }

    const QAbstractItemView* m_view;
    std::vector<QModelIndex> m_rows; // a tree's rows as it lays them out, each row's first column
    const QAbstractItemModel* m_model = nullptr; // a table's or a list's, whose rows go by number
    QModelIndex m_root;
    int m_rowCount = 0;
    int m_columns = 0;
    int m_firstColumn = 0;
    int m_columnHeader = 0;
    int m_rowHeader = 0;
};

bool tickable(const QModelIndex& index)
{
    return (index.flags() & Qt::ItemIsUserCheckable) && index.data(Qt::CheckStateRole).isValid();
}

bool pressable(const QModelIndex& index)
{
    return index.isValid() && index.data(kCellPressableRole).toBool() && (index.flags() & Qt::ItemIsEnabled);
}

// What a view's cells do on a press, given by setCellPress.
struct CellPress {
    std::function<void(const QModelIndex&)> press;
    std::function<bool(const QModelIndex&)> pressable; // cells beyond those marked pressable; none if empty
};

// The presses given to views by setCellPress; read and written on the main thread only.
QHash<const QAbstractItemView*, CellPress>& cellPresses()
{
    static QHash<const QAbstractItemView*, CellPress> all;
    return all;
}

// Whether a screen reader's press of the cell acts: a cell marked pressable, or one the view's own rule names.
bool pressableIn(const QAbstractItemView* view, const QModelIndex& index)
{
    if (pressable(index))
        return true;
    const auto found = cellPresses().constFind(view);
    return found != cellPresses().cend() && found->pressable && index.isValid() && found->pressable(index);
}

// What a click on a pressable cell does.
void pressCell(QAbstractItemView* view, const QModelIndex& index)
{
    if (const auto found = cellPresses().constFind(view); found != cellPresses().cend()) {
        const std::function<void(const QModelIndex&)> press = found->press;
        press(index);
    } else {
        Q_EMIT view->clicked(index);
    }
}

// Text that is a glyph ("+", "✔", "⤢") says nothing when read out.
bool words(const QString& text)
{
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

// A header section or an item cell: it has no object of its own and finds its place in the view each time.
class ViewPartAccessible : public AccessibleLeaf {
public:
    ViewPartAccessible(QAbstractItemView* view, int child) : AccessibleLeaf(view), m_view(view), m_child(child) {}

    bool isValid() const override { return place().has_value(); }

    QStringList actionNames() const override
    {
        QStringList names;
        if (tickableHere())
            names = {pressAction(), toggleAction()};
        else if (pressableHere())
            names = {pressAction()};
        if (focusableHere())
            names << setFocusAction();
        return names;
    }
    void doAction(const QString& actionName) override
    {
        if (actionName == setFocusAction() && focusableHere()) {
            // The cell becomes the view's current one with the focus in the view, as the arrows bring it there; an
            // editor open in another cell closes, written as when it loses the focus any other way.
            m_view->setFocus(Qt::OtherFocusReason);
            m_view->setCurrentIndex(place()->index);
            return;
        }
        if (actionName == pressAction() && pressableHere()) {
            pressCell(m_view, place()->index);
            return;
        }
        if ((actionName != pressAction() && actionName != toggleAction()) || !tickableHere())
            return;
        // What a click on the item's box does (QStyledItemDelegate::editorEvent).
        const QModelIndex index = place()->index;
        const auto now = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
        const Qt::CheckState next = (index.flags() & Qt::ItemIsUserTristate) ? Qt::CheckState((now + 1) % 3)
                                    : now == Qt::Checked                     ? Qt::Unchecked
                                                                             : Qt::Checked;
        m_view->model()->setData(index, next, Qt::CheckStateRole);
    }

    QString text(QAccessible::Text t) const override
    {
        const std::optional<Place> at = place();
        if (!at || (t != QAccessible::Name && t != QAccessible::Description))
            return {};
        if (at->kind != Place::Cell) {
            if (at->kind == Place::Corner || t != QAccessible::Name)
                return {};
            const Qt::Orientation orientation = at->kind == Place::ColumnHeader ? Qt::Horizontal : Qt::Vertical;
            return m_view->model()->headerData(at->section, orientation).toString();
        }
        const QString hint = at->index.data(Qt::ToolTipRole).toString();
        QString name = at->index.data(Qt::AccessibleTextRole).toString();
        if (name.isEmpty())
            name = at->index.data(Qt::DisplayRole).toString().trimmed();
        if (name.isEmpty() || (!words(name) && !hint.isEmpty()))
            name = hint;
        if (t == QAccessible::Name)
            return name;
        return hint != name ? hint : QString();
    }

    QRect rect() const override
    {
        const std::optional<Place> at = place();
        if (!at || at->kind == Place::Corner)
            return {};
        if (at->kind == Place::Cell) {
            const QRect r = m_view->visualRect(at->index);
            return {m_view->viewport()->mapToGlobal(r.topLeft()), r.size()};
        }
        QHeaderView* header = headerOf(m_view, at->kind == Place::ColumnHeader ? Qt::Horizontal : Qt::Vertical);
        if (!header || header->isHidden())
            return {};
        const int from = header->sectionViewportPosition(at->section);
        const QRect r = header->orientation() == Qt::Horizontal
                            ? QRect(from, 0, header->sectionSize(at->section), header->height())
                            : QRect(0, from, header->width(), header->sectionSize(at->section));
        return {header->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }

    QAccessible::Role role() const override
    {
        const std::optional<Place> at = place();
        if (!at)
            return QAccessible::NoRole;
        switch (at->kind) {
        case Place::ColumnHeader:
            return QAccessible::ColumnHeader;
        case Place::Corner:
        case Place::RowHeader:
            return QAccessible::RowHeader;
        case Place::Cell:
            break;
        }
        if (tickable(at->index))
            return QAccessible::CheckBox;
        if (qobject_cast<const QTreeView*>(m_view))
            return QAccessible::TreeItem;
        return qobject_cast<const QTableView*>(m_view) ? QAccessible::Cell : QAccessible::ListItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = AccessibleLeaf::state();
        const std::optional<Place> at = place();
        if (!at)
            return s;
        if (at->kind != Place::Cell) {
            QHeaderView* header = headerOf(m_view, at->kind == Place::RowHeader ? Qt::Vertical : Qt::Horizontal);
            if (!header || header->isHidden() || (at->kind != Place::Corner && header->isSectionHidden(at->section)))
                s.invisible = true;
            return s;
        }
        const QModelIndex& index = at->index;
        if (hidden(index) || covered(index) || blank(index))
            s.invisible = true;
        else if (!m_view->viewport()->rect().intersects(m_view->visualRect(index)))
            s.offscreen = true;
        if (!(index.flags() & Qt::ItemIsEnabled))
            s.disabled = true;
        if (tickable(index)) {
            s.checkable = true;
            s.checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        s.focusable = m_view->focusPolicy() != Qt::NoFocus;
        s.focused = m_view->hasFocus() && m_view->currentIndex() == index;
        if ((index.flags() & Qt::ItemIsSelectable) && m_view->selectionMode() != QAbstractItemView::NoSelection) {
            s.selectable = true;
            s.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(index);
        }
        return s;
    }

private:
    // Where this child stands now; none once the view is gone or a widget took its cell.
    std::optional<Place> place() const
    {
        if (!m_view || !m_view->model())
            return std::nullopt;
        std::optional<Place> at = CellLayout(m_view).at(m_child);
        if (at && at->kind == Place::Cell && m_view->indexWidget(at->index))
            return std::nullopt;
        return at;
    }

    bool pressableHere() const
    {
        const std::optional<Place> at = place();
        return at && at->kind == Place::Cell && pressableIn(m_view, at->index) && m_view->isEnabled();
    }

    bool focusableHere() const
    {
        const std::optional<Place> at = place();
        const auto rule = cellPresses().constFind(m_view);
        return at && at->kind == Place::Cell && rule != cellPresses().cend() && rule->pressable &&
               m_view->isEnabled() && m_view->focusPolicy() != Qt::NoFocus && (at->index.flags() & Qt::ItemIsEnabled);
    }

    bool tickableHere() const
    {
        const std::optional<Place> at = place();
        return at && at->kind == Place::Cell && tickable(at->index) && (at->index.flags() & Qt::ItemIsEnabled) &&
               m_view->isEnabled();
    }

    // A cell under a span that starts to its left (a table's span, a tree row whose first column spans the row):
    // the span is read by its first cell.
    bool covered(const QModelIndex& index) const
    {
        if (index.column() == 0)
            return false;
        if (const auto* tree = qobject_cast<const QTreeView*>(m_view))
            return tree->isFirstColumnSpanned(index.row(), index.parent());
        const auto* table = qobject_cast<const QTableView*>(m_view);
        return table && table->columnSpan(index.row(), index.column()) > 1 &&
               table->visualRect(index) == table->visualRect(index.siblingAtColumn(index.column() - 1));
    }

    // A cell that shows nothing and does nothing the user can reach (a blank line between a page's parts, an empty
    // cell of a row, a footer's empty cells): there is nothing to read. A model may call every cell editable or
    // selectable (a table widget's cell without an item); what counts is whether this view lets the user do it.
    bool blank(const QModelIndex& index) const
    {
        Qt::ItemFlags acts;
        if (m_view->editTriggers() != QAbstractItemView::NoEditTriggers)
            acts |= Qt::ItemIsEditable;
        if (m_view->selectionMode() != QAbstractItemView::NoSelection)
            acts |= Qt::ItemIsSelectable;
        return !(index.flags() & acts) && !tickable(index) && !pressableIn(m_view, index) &&
               index.data(Qt::DisplayRole).toString().trimmed().isEmpty() &&
               index.data(Qt::AccessibleTextRole).toString().isEmpty() &&
               index.data(Qt::ToolTipRole).toString().isEmpty() && !index.data(Qt::DecorationRole).isValid() &&
               !index.data(Qt::CheckStateRole).isValid();
    }

    bool hidden(const QModelIndex& index) const
    {
        if (const auto* tree = qobject_cast<const QTreeView*>(m_view))
            return tree->isColumnHidden(index.column());
        if (const auto* table = qobject_cast<const QTableView*>(m_view))
            return table->isRowHidden(index.row()) || table->isColumnHidden(index.column());
        const auto* list = qobject_cast<const QListView*>(m_view);
        return list && list->isRowHidden(index.row());
    }

    QPointer<QAbstractItemView> m_view;
    int m_child;
};

QAccessible::Role viewRole(const QAbstractItemView* view)
{
    if (qobject_cast<const QTreeView*>(view))
        return QAccessible::Tree;
    return qobject_cast<const QTableView*>(view) ? QAccessible::Table : QAccessible::List;
}

class WidgetRowsViewAccessible : public QAccessibleWidget {
public:
    explicit WidgetRowsViewAccessible(QAbstractItemView* view) : QAccessibleWidget(view, viewRole(view)) {}
    ~WidgetRowsViewAccessible() override
    {
        for (QAccessible::Id id : m_partIds)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return CellLayout(view()).count() + int(placedWidgets().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const CellLayout cells(view());
        if (index >= cells.count()) {
            const std::vector<QWidget*> placed = placedWidgets();
            const size_t at = size_t(index - cells.count());
            return at < placed.size() ? QAccessible::queryAccessibleInterface(placed[at]) : nullptr;
        }
        const std::optional<Place> at = cells.at(index);
        if (!at)
            return nullptr;
        if (at->kind == Place::Cell)
            if (QWidget* widget = view()->indexWidget(at->index))
                return QAccessible::queryAccessibleInterface(widget);
        // Made once per place and kept while the view lives, as the accessibility cache expects.
        if (int(m_partIds.size()) <= index)
            m_partIds.resize(size_t(index) + 1, 0);
        QAccessible::Id& id = m_partIds[size_t(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new ViewPartAccessible(view(), index));
        return QAccessible::accessibleInterface(id);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (!child->object()) {
            for (size_t i = 0; i < m_partIds.size(); ++i)
                if (m_partIds[i] && QAccessible::accessibleInterface(m_partIds[i]) == child)
                    return child->isValid() ? int(i) : -1;
            return -1;
        }
        const CellLayout cells(view());
        if (const QModelIndex cell = cellOf(child->object()); cell.isValid())
            return cells.childOf(cell);
        // A cell's widget out of sight stands nowhere: look for it among the cells.
        if (const std::optional<WidgetCell> cell = cells.widgetCellHolding(child->object());
            cell && cell->widget == child->object())
            return cell->child;
        const std::vector<QWidget*> placed = placedWidgets();
        for (size_t i = 0; i < placed.size(); ++i)
            if (placed[i] == child->object())
                return cells.count() + int(i);
        return -1;
    }

    QAccessibleInterface* focusChild() const override
    {
        QAbstractItemView* v = view();
        if (!v)
            return nullptr;
        const CellLayout cells(v);
        if (QWidget* focused = QApplication::focusWidget(); focused && v->viewport()->isAncestorOf(focused)) {
            const std::optional<WidgetCell> cell = cells.widgetCellHolding(focused);
            return cell ? child(cell->child) : nullptr;
        }
        if (v->hasFocus() && v->currentIndex().isValid())
            return child(cells.childOf(v->currentIndex()));
        return nullptr;
    }

private:
    QAbstractItemView* view() const { return qobject_cast<QAbstractItemView*>(object()); }

    // The cell `object` is set into, found where it stands rather than by asking every cell; invalid for another.
    QModelIndex cellOf(const QObject* object) const
    {
        QAbstractItemView* v = view();
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (!v || !widget || widget->parentWidget() != v->viewport())
            return {};
        const QModelIndex at = v->indexAt(widget->geometry().center());
        return at.isValid() && v->indexWidget(at) == widget ? at : QModelIndex();
    }

    // Widgets a view places over its cells or headings by hand rather than into a cell (a heading's link, say),
    // told after the cells.
    std::vector<QWidget*> placedWidgets() const
    {
        std::vector<QWidget*> placed;
        QAbstractItemView* v = view();
        if (!v)
            return placed;
        std::vector<QWidget*> surfaces{v->viewport()};
        for (QHeaderView* header : v->findChildren<QHeaderView*>(Qt::FindDirectChildrenOnly))
            surfaces.push_back(header->viewport());
        for (QWidget* surface : surfaces)
            for (QWidget* widget : surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!cellOf(widget).isValid() && !widget->isWindow() && !widget->objectName().startsWith(u"qt_") &&
                    widget->isVisibleTo(v))
                    placed.push_back(widget);
        return placed;
    }

    mutable std::vector<QAccessible::Id> m_partIds;
};

// Tells assistive technology that an item's tick changed, as Qt tells it of a check box's.
void tellTickChanged(QAbstractItemView* view, const QModelIndex& index)
{
    if (!QAccessible::isActive() || !tickable(index))
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface* item = iface ? iface->child(CellLayout(view).childOf(index)) : nullptr;
    if (!item || item->object())
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(item, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

// Return, Enter or Space on a view's current cell that a click acts on press it, as the click does.
class CellPressKeys : public QObject {
public:
    explicit CellPressKeys(QAbstractItemView* view) : QObject(view), m_view(view) { view->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        const QModelIndex current = m_view->currentIndex();
        // An edit under way has the focus in its editor, whose keys never come here.
        if (!press || key->modifiers() != Qt::NoModifier || !pressable(current) || m_view->indexWidget(current))
            return false;
        pressCell(m_view, current);
        return true;
    }

private:
    QAbstractItemView* m_view;
};

void setCellPress(QAbstractItemView* view, std::function<void(const QModelIndex&)> press)
{
    if (!cellPresses().contains(view))
        QObject::connect(view, &QObject::destroyed, [view] { cellPresses().remove(view); });
    cellPresses().insert(view, CellPress{std::move(press), {}});
}

void setCellPress(QAbstractItemView* view, std::function<bool(const QModelIndex&)> pressable,
                  std::function<void(const QModelIndex&)> press)
{
    setCellPress(view, std::move(press));
    cellPresses()[view].pressable = std::move(pressable);
}

void installWidgetRowsAccessibility(const QMetaObject& type, QAbstractItemView* built)
{
    new CellPressKeys(built);
    installAccessibleClass(type, built, [](QWidget* view) -> QAccessibleInterface* {
        return new WidgetRowsViewAccessible(static_cast<QAbstractItemView*>(view));
    });
    if (QAbstractItemModel* model = built->model())
        QObject::connect(model, &QAbstractItemModel::dataChanged, built,
                         [built](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                             if (topLeft == bottomRight && (roles.isEmpty() || roles.contains(Qt::CheckStateRole)))
                                 tellTickChanged(built, topLeft);
                         });
    scrollToFocusedRowWidgets(built);
}

void scrollToFocusedRowWidgets(QAbstractItemView* view)
{
    QObject::connect(qApp, &QApplication::focusChanged, view, [view](QWidget*, QWidget* now) {
        if (!now || !view->viewport()->isAncestorOf(now))
            return;
        if (const std::optional<WidgetCell> cell = CellLayout(view).widgetCellHolding(now))
            view->scrollTo(cell->index);
    });
}

ItemsAndWidgetsList::ItemsAndWidgetsList(QWidget* parent) : QListWidget(parent)
{
    installWidgetRowsAccessibility(staticMetaObject, this);
    scrollToFocusedRowWidgets(this);
}

} // namespace ovira

#include "moc_widget_rows_view.cpp"
