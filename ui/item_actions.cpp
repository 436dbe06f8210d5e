#include "ui/item_actions.h"

#include "ui/business_list.h"
#include "ui/menu_popup.h"
#include "ui/painted_items_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace ovira {

namespace {

// The views given actions and what their items' clicks do; read and written on the main thread only.
QHash<const QObject*, ItemActionsOf>& itemActionHooks()
{
    static QHash<const QObject*, ItemActionsOf> all;
    return all;
}

QList<ItemAction> actionsAt(const QAbstractItemView* view, const QModelIndex& index)
{
    const auto found = itemActionHooks().constFind(view);
    if (found == itemActionHooks().cend() || !index.isValid())
        return {};
    return (*found)(index);
}

// Runs an action by its place among the item's actions, asked afresh: the item may have changed since they were read.
void runItemAction(QAbstractItemView* view, const QModelIndex& index, int which)
{
    const QList<ItemAction> actions = actionsAt(view, index);
    if (which >= 0 && which < actions.size() && actions[which].run)
        actions[which].run();
}

// One of Qt's cells of the view, handed out with the item's actions in front of Qt's own. It holds Qt's cell by its
// number in the accessibility cache, so a cell Qt has let go (the model was reset) leaves it standing for nothing.
class ActionCellAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ActionCellAccessible(QAbstractItemView* view, QAccessibleInterface* cell)
        : m_view(view), m_cellId(QAccessible::uniqueId(cell)), m_cellAddress(cell)
    {
    }

    QAccessibleInterface* cell() const
    {
        QAccessibleInterface* now = m_view ? QAccessible::accessibleInterface(m_cellId) : nullptr;
        return now == m_cellAddress ? now : nullptr;
    }

    bool isValid() const override { return cell() && cell()->isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return cell() ? cell()->window() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override { return cell() ? cell()->text(t) : QString(); }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (QAccessibleInterface* c = cell())
            c->setText(t, text);
    }
    QRect rect() const override { return cell() ? cell()->rect() : QRect(); }
    QAccessible::Role role() const override { return cell() ? cell()->role() : QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        if (QAccessibleInterface* c = cell())
            return c->state();
        QAccessible::State gone;
        gone.invisible = true;
        return gone;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        QAccessibleInterface* c = cell();
        return c ? c->interface_cast(type) : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        const QList<ItemAction> actions = ownActions();
        for (int i = 0; i < actions.size(); ++i)
            names << (i == 0 ? pressAction() : actions[i].name);
        if (QAccessibleActionInterface* qt = qtActions())
            for (const QString& name : qt->actionNames())
                if (!names.contains(name))
                    names << name;
        return names;
    }
    QString localizedActionName(const QString& name) const override
    {
        const QList<ItemAction> actions = ownActions();
        if (!actions.isEmpty() && name == pressAction())
            return actions.first().name;
        return QAccessibleActionInterface::localizedActionName(name);
    }
    QString localizedActionDescription(const QString& name) const override
    {
        const QList<ItemAction> actions = ownActions();
        if (!actions.isEmpty() && name == pressAction())
            return actions.first().name;
        for (const ItemAction& action : actions)
            if (action.name == name)
                return name;
        return QAccessibleActionInterface::localizedActionDescription(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        return name == pressAction() && !ownActions().isEmpty() ? QStringList{QStringLiteral("Return")} : QStringList{};
    }
    void doAction(const QString& name) override
    {
        const QList<ItemAction> actions = ownActions();
        for (int i = 0; i < actions.size(); ++i)
            if (name == (i == 0 ? pressAction() : actions[i].name)) {
                runItemAction(m_view, index(), i);
                return;
            }
        if (QAccessibleActionInterface* qt = qtActions())
            qt->doAction(name);
    }

private:
    // The item this cell shows, found again by its row and column.
    QModelIndex index() const
    {
        QAccessibleInterface* c = cell();
        QAccessibleTableCellInterface* place = c ? c->tableCellInterface() : nullptr;
        if (!place || !m_view || !m_view->model())
            return {};
        return m_view->model()->index(place->rowIndex(), place->columnIndex(), m_view->rootIndex());
    }
    QList<ItemAction> ownActions() const
    {
        if (!m_view || !m_view->isEnabled() || !isValid())
            return {};
        return actionsAt(m_view, index());
    }
    QAccessibleActionInterface* qtActions() const
    {
        QAccessibleInterface* c = cell();
        return c ? c->actionInterface() : nullptr;
    }

    QPointer<QAbstractItemView> m_view;
    QAccessible::Id m_cellId;
    const QAccessibleInterface* m_cellAddress;
};

// The view as Qt tells it (its table or list interface, its numbering of cells), but for its item cells, which are
// handed out as ActionCellAccessible, whether asked for by number or by row and column.
class ActionViewAccessible : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    ActionViewAccessible(QAbstractItemView* view, QAccessibleInterface* qtView)
        : m_view(view), m_qtId(QAccessible::uniqueId(qtView))
    {
    }
    ~ActionViewAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        if (QAccessible::accessibleInterface(m_qtId))
            QAccessible::deleteAccessibleInterface(m_qtId);
    }

    bool isValid() const override { return m_view && qt() && qt()->isValid(); }
    QObject* object() const override { return m_view.data(); }
    QWindow* window() const override { return qt() ? qt()->window() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return qt() ? qt()->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>();
    }
    QAccessibleInterface* focusChild() const override { return qt() ? wrapped(qt()->focusChild()) : nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override { return qt() ? wrapped(qt()->childAt(x, y)) : nullptr; }
    QAccessibleInterface* parent() const override { return qt() ? qt()->parent() : nullptr; }
    QAccessibleInterface* child(int index) const override { return qt() ? wrapped(qt()->child(index)) : nullptr; }
    int childCount() const override { return qt() ? qt()->childCount() : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!qt() || !child)
            return -1;
        // Qt's view reads its own cells only: a stand-in is asked about as the cell it stands for.
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) {
                QAccessibleInterface* cell = static_cast<const ActionCellAccessible*>(child)->cell();
                return cell ? qt()->indexOfChild(cell) : -1;
            }
        return qt()->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return qt() ? qt()->text(t) : QString(); }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (QAccessibleInterface* q = qt())
            q->setText(t, text);
    }
    QRect rect() const override { return qt() ? qt()->rect() : QRect(); }
    QAccessible::Role role() const override { return qt() ? qt()->role() : QAccessible::NoRole; }
    QAccessible::State state() const override { return qt() ? qt()->state() : QAccessible::State(); }
    QColor foregroundColor() const override { return qt() ? qt()->foregroundColor() : QColor(); }
    QColor backgroundColor() const override { return qt() ? qt()->backgroundColor() : QColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        QAccessibleInterface* q = qt();
        if (type == QAccessible::TableInterface)
            return q && q->tableInterface() ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
        return q ? q->interface_cast(type) : nullptr;
    }

    // Qt's table, its cells as their stand-ins.
    QAccessibleInterface* caption() const override { return table() ? table()->caption() : nullptr; }
    QAccessibleInterface* summary() const override { return table() ? table()->summary() : nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        return table() ? wrapped(table()->cellAt(row, column)) : nullptr;
    }
    int selectedCellCount() const override { return table() ? table()->selectedCellCount() : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        if (table())
            for (QAccessibleInterface* cell : table()->selectedCells())
                cells << wrapped(cell);
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return table() ? table()->columnDescription(column) : QString();
    }
    QString rowDescription(int row) const override { return table() ? table()->rowDescription(row) : QString(); }
    int selectedColumnCount() const override { return table() ? table()->selectedColumnCount() : 0; }
    int selectedRowCount() const override { return table() ? table()->selectedRowCount() : 0; }
    int columnCount() const override { return table() ? table()->columnCount() : 0; }
    int rowCount() const override { return table() ? table()->rowCount() : 0; }
    QList<int> selectedColumns() const override { return table() ? table()->selectedColumns() : QList<int>(); }
    QList<int> selectedRows() const override { return table() ? table()->selectedRows() : QList<int>(); }
    bool isColumnSelected(int column) const override { return table() && table()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return table() && table()->isRowSelected(row); }
    bool selectRow(int row) override { return table() && table()->selectRow(row); }
    bool selectColumn(int column) override { return table() && table()->selectColumn(column); }
    bool unselectRow(int row) override { return table() && table()->unselectRow(row); }
    bool unselectColumn(int column) override { return table() && table()->unselectColumn(column); }
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        if (table())
            table()->modelChange(event);
    }

private:
    QAccessibleInterface* qt() const { return QAccessible::accessibleInterface(m_qtId); }
    QAccessibleTableInterface* table() const { return qt() ? qt()->tableInterface() : nullptr; }

    // An item cell of Qt's, as its stand-in; anything else (a header's cell) as it is.
    QAccessibleInterface* wrapped(QAccessibleInterface* cell) const
    {
        if (!cell || cell->object() || !cell->tableCellInterface() || !m_view)
            return cell;
        const QAccessible::Id cellId = QAccessible::uniqueId(cell);
        if (const auto found = m_cells.constFind(cellId); found != m_cells.cend()) {
            auto* standIn = static_cast<ActionCellAccessible*>(QAccessible::accessibleInterface(*found));
            if (standIn && standIn->cell() == cell)
                return standIn;
            m_cells.erase(found);
        }
        dropStandInsOfGoneCells();
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(new ActionCellAccessible(m_view, cell));
        m_cells.insert(cellId, id);
        return QAccessible::accessibleInterface(id);
    }

    // Qt lets its cells go when the model changes; their stand-ins go with them once enough have gathered, on the
    // next turn of the event loop, since a screen reader's call may be on one of them right now.
    void dropStandInsOfGoneCells() const
    {
        if (m_cells.size() < m_sweepAt)
            return;
        QList<QAccessible::Id> gone;
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            auto* standIn = static_cast<ActionCellAccessible*>(QAccessible::accessibleInterface(it.value()));
            if (!standIn || !standIn->cell()) {
                gone << it.value();
                it = m_cells.erase(it);
            } else {
                ++it;
            }
        }
        m_sweepAt = std::max<qsizetype>(256, m_cells.size() * 2);
        if (gone.isEmpty())
            return;
        QMetaObject::invokeMethod(
            m_view.data(),
            [gone] {
                for (QAccessible::Id id : gone)
                    if (QAccessible::accessibleInterface(id))
                        QAccessible::deleteAccessibleInterface(id);
            },
            Qt::QueuedConnection);
    }

    QPointer<QAbstractItemView> m_view;
    QAccessible::Id m_qtId;
    mutable QHash<QAccessible::Id, QAccessible::Id> m_cells; // Qt's cell -> its stand-in
    mutable qsizetype m_sweepAt = 256;
};

// Set while Qt's own interface of a view is made, so the factory leaves that one to Qt.
bool g_makingQtViewInterface = false;

QAccessibleInterface* itemActionsFactory(const QString&, QObject* object)
{
    if (g_makingQtViewInterface || !object || !itemActionHooks().contains(object))
        return nullptr;
    g_makingQtViewInterface = true;
    QAccessibleInterface* qtView = QAccessible::queryAccessibleInterface(object);
    g_makingQtViewInterface = false;
    if (!qtView)
        return nullptr;
    // Only views are hooked.
    return new ActionViewAccessible(static_cast<QAbstractItemView*>(object), qtView);
}

// The keys of a view's current item: Return, Enter and Space run the first of its actions, as the click on it does.
// Where the actions are the ones a reader is offered by name, the menu key or Shift+F10 offers them all in a menu,
// and the keys an open editor leaves (a read-only number box leaves Space and the menu key) come to them as they come
// up to the view. Where the current item is only pressed, an open editor keeps its keys: the view has no focus then.
class ItemKeys : public QObject {
public:
    enum class Offer { ByName, PressOnly };

    ItemKeys(QAbstractItemView* view, ItemActionsOf actionsOf, Offer offer)
        : QObject(view), m_view(view), m_actionsOf(std::move(actionsOf)), m_offer(offer)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The kind first: a view being torn down still sends its focus-out here, and is no item view by then.
        if (event->type() != QEvent::KeyPress || watched != m_view)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool press = modifiers == Qt::NoModifier &&
                           (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
        const bool menu = m_offer == Offer::ByName && ((key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
                                                       (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier));
        if ((!press && !menu) || (m_offer == Offer::PressOnly && !m_view->hasFocus()))
            return false;
        const QModelIndex current = m_view->currentIndex();
        const QList<ItemAction> actions = current.isValid() ? m_actionsOf(current) : QList<ItemAction>();
        if (actions.isEmpty())
            return false;
        if (press) {
            if (actions.first().run)
                actions.first().run();
            return true;
        }
        showMenu(current, actions);
        return true;
    }

private:
    void showMenu(const QModelIndex& current, const QList<ItemAction>& actions)
    {
        auto* menu = new QMenu(m_view);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QPersistentModelIndex at(current);
        for (int i = 0; i < actions.size(); ++i)
            menu->addAction(actions[i].name, m_view, [view = m_view, at, i] {
                if (view && at.isValid())
                    runItemAction(view, at, i);
            });
        const QRect item = m_view->visualRect(current);
        if (!popUpMenu(*menu, m_view->viewport()->mapToGlobal(item.bottomLeft())))
            delete menu;
    }

    QPointer<QAbstractItemView> m_view;
    ItemActionsOf m_actionsOf;
    Offer m_offer;
};

} // namespace

void installItemActions(QAbstractItemView* view, ItemActionsOf actionsOf)
{
    static const bool installed = [] {
        QAccessible::installFactory(itemActionsFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Whatever was given out for the view before goes, so the next question gets the stand-in.
    forgetEarlyAccessibleInterface(view);
    itemActionHooks().insert(view, std::move(actionsOf));
    QObject::connect(view, &QObject::destroyed, [view] { itemActionHooks().remove(view); });
    // Asked at each key, as a reader's press asks: the actions given last are the ones that count.
    new ItemKeys(
        view, [view](const QModelIndex& current) { return actionsAt(view, current); }, ItemKeys::Offer::ByName);
}

void pressCurrentItemOnKeys(QAbstractItemView* view, std::function<void(const QModelIndex&)> press)
{
    new ItemKeys(
        view,
        [press = std::move(press)](const QModelIndex& current) {
            return QList<ItemAction>{{QString(), [press, current] { press(current); }}};
        },
        ItemKeys::Offer::PressOnly);
}

void pressCurrentRowOnKeys(BusinessList* list)
{
    pressCurrentItemOnKeys(list, [list](const QModelIndex& current) {
        if (current.row() >= list->visibleRows())
            return;
        const BusinessRow& row = list->visibleRow(current.row());
        for (int cell = 0; cell < int(row.cells.size()); ++cell)
            if (row.cells[size_t(cell)].link) {
                Q_EMIT list->linkClicked(row.tag, cell);
                return;
            }
        for (int cell = 0; cell < int(row.cells.size()); ++cell)
            if (!row.cells[size_t(cell)].picture.isEmpty()) {
                Q_EMIT list->pictureClicked(row.tag, cell);
                return;
            }
    });
}

} // namespace ovira
