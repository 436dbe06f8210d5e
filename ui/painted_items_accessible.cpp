#include "ui/painted_items_accessible.h"

#include "ui/accessible_leaf.h"
#include "ui/painted_items_keys.h"
#include "ui/widget_rows_view.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QHash>
#include <QLabel>
#include <QListWidgetItem>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace ovira {

namespace {

// The widget's painted items, or none while the widget is gone or half destroyed (its PaintedItems part is
// destroyed before its QWidget part, and the cast then finds nothing).
PaintedItems* itemsOf(QWidget* widget)
{
    return dynamic_cast<PaintedItems*>(widget);
}

// The item the keyboard is on: the widget's own, else that of the keys that walk its items.
int focusItemOf(QWidget* widget)
{
    const PaintedItems* items = itemsOf(widget);
    if (!items)
        return -1;
    if (const int own = items->paintedFocusItem(); own >= 0)
        return own;
    const auto* keys = widget->findChild<PaintedItemsKeys*>(QString(), Qt::FindDirectChildrenOnly);
    return keys ? keys->current() : -1;
}

// One painted item: it has no object of its own and reads its name and place from the widget each time.
class PaintedItemAccessible : public AccessibleLeaf {
public:
    PaintedItemAccessible(QWidget* widget, int index, quint64 revision)
        : AccessibleLeaf(widget), m_widget(widget), m_index(index), m_revision(revision)
    {}

    QStringList actionNames() const override
    {
        if (!isValid())
            return {};
        PaintedItems* items = itemsOf(m_widget);
        QStringList names;
        if (items->paintedItemPressable(m_index))
            names << pressAction();
        if (const QString open = items->paintedItemOpenAction(m_index); !open.isEmpty())
            names << open;
        return names;
    }
    void doAction(const QString& actionName) override
    {
        if (!isValid())
            return;
        PaintedItems* items = itemsOf(m_widget);
        if (actionName == pressAction() && items->paintedItemPressable(m_index))
            items->pressPaintedItem(m_index);
        else if (!actionName.isEmpty() && actionName == items->paintedItemOpenAction(m_index))
            items->openPaintedItem(m_index);
    }

    // Stands for its item until the items change: asked after that, it answers nothing rather than name whatever
    // item took its place.
    bool isValid() const override
    {
        const PaintedItems* items = itemsOf(m_widget);
        return items && items->paintedItemsRevision() == m_revision && m_index < items->paintedItemCount();
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const PaintedItems* items = itemsOf(m_widget);
        switch (t) {
        case QAccessible::Name:
            return items->paintedItemName(m_index);
        case QAccessible::Description:
            return items->paintedItemDescription(m_index);
        default:
            return {};
        }
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = itemsOf(m_widget)->paintedItemRect(m_index);
        return {m_widget->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override
    {
        return isValid() && itemsOf(m_widget)->paintedItemChecked(m_index) ? QAccessible::CheckBox
                                                                           : QAccessible::ListItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = AccessibleLeaf::state();
        if (!isValid())
            return s;
        const PaintedItems* items = itemsOf(m_widget);
        if (const std::optional<bool> checked = items->paintedItemChecked(m_index)) {
            s.checkable = true;
            s.checked = *checked;
        }
        if (m_widget->focusPolicy() != Qt::NoFocus) {
            s.focusable = true;
            s.focused = m_widget->hasFocus() && focusItemOf(m_widget) == m_index;
        }
        if (items->paintedItemSelected(m_index)) {
            s.selectable = true;
            s.selected = true;
        }
        return s;
    }

private:
    QPointer<QWidget> m_widget;
    int m_index;
    quint64 m_revision;
};

// The widget itself: its child widgets first, then one child per painted item.
class PaintedItemsWidgetAccessible : public QAccessibleWidget {
public:
    explicit PaintedItemsWidgetAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::List) {}
    ~PaintedItemsWidgetAccessible() override
    {
        for (QAccessible::Id id : m_itemIds)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        const PaintedItems* items = itemsOf(widget());
        return QAccessibleWidget::childCount() + (items ? items->paintedItemCount() : 0);
    }
    QAccessibleInterface* child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const int item = index - widgets;
        const PaintedItems* items = itemsOf(widget());
        if (!items || item < 0 || item >= items->paintedItemCount())
            return nullptr;
        if (m_revision != items->paintedItemsRevision())
            forgetItems(items->paintedItemsRevision());
        // Made once per position and kept while the items stand, as the accessibility cache expects.
        while (int(m_itemIds.size()) <= item)
            m_itemIds.push_back(QAccessible::registerAccessibleInterface(
                new PaintedItemAccessible(widget(), int(m_itemIds.size()), m_revision)));
        return QAccessible::accessibleInterface(m_itemIds[size_t(item)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child && !child->object()) {
            for (size_t i = 0; i < m_itemIds.size(); ++i)
                if (QAccessible::accessibleInterface(m_itemIds[i]) == child)
                    return child->isValid() ? QAccessibleWidget::childCount() + int(i) : -1;
            return -1;
        }
        return QAccessibleWidget::indexOfChild(child);
    }
    // The item the keyboard is on, while the widget has the focus: what a screen reader reads as focused.
    QAccessibleInterface* focusChild() const override
    {
        if (widget()->hasFocus())
            if (const int item = focusItemOf(widget()); item >= 0)
                return child(QAccessibleWidget::childCount() + item);
        return QAccessibleWidget::focusChild();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The items are drawn over the widget's own children (a scroll area's viewport); a later item is drawn over
        // an earlier one (a row's cells over the row).
        if (const PaintedItems* items = itemsOf(widget())) {
            const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
            for (int i = items->paintedItemCount() - 1; i >= 0; --i)
                if (items->paintedItemRect(i).contains(local))
                    return child(QAccessibleWidget::childCount() + i);
        }
        return QAccessibleWidget::childAt(x, y);
    }

private:
    // The items changed: the interfaces made for the old ones answer nothing from now on, and are let go on the
    // next turn of the event loop, since a screen reader's call may be on one of them right now.
    void forgetItems(quint64 revision) const
    {
        std::vector<std::pair<QAccessible::Id, QAccessibleInterface*>> old;
        for (QAccessible::Id id : m_itemIds)
            old.emplace_back(id, QAccessible::accessibleInterface(id));
        m_itemIds.clear();
        m_revision = revision;
        if (old.empty())
            return;
        QMetaObject::invokeMethod(
            widget(),
            [old] {
                for (const auto& [id, iface] : old)
                    if (QAccessible::accessibleInterface(id) == iface)
                        QAccessible::deleteAccessibleInterface(id);
            },
            Qt::QueuedConnection);
    }

    mutable std::vector<QAccessible::Id> m_itemIds;
    mutable quint64 m_revision = 0;
};

// The interface each registered class's widgets get, by class name; read and written on the main thread only.
QHash<QString, AccessibleMaker>& registeredClasses()
{
    static QHash<QString, AccessibleMaker> makers;
    return makers;
}

QAccessibleInterface* registeredClassesFactory(const QString& className, QObject* object)
{
    const AccessibleMaker make = object ? registeredClasses().value(className) : nullptr;
    // Qt names the object's own class (or one it derives from) here, so it is a widget of a registered class.
    return make ? make(static_cast<QWidget*>(object)) : nullptr;
}

} // namespace

void installAccessibleClass(const QMetaObject& type, QWidget* built, AccessibleMaker make)
{
    static const bool installed = [] {
        QAccessible::installFactory(registeredClassesFactory);
        return true;
    }();
    Q_UNUSED(installed);
    registeredClasses().insert(QString::fromLatin1(type.className()), make);
    forgetEarlyAccessibleInterface(built);
}

void installPaintedItemsAccessibility(const QMetaObject& type, QWidget* built)
{
    installAccessibleClass(type, built, [](QWidget* widget) -> QAccessibleInterface* {
        return itemsOf(widget) ? new PaintedItemsWidgetAccessible(widget) : nullptr;
    });
}

void forgetEarlyAccessibleInterface(QWidget* built)
{
    // Asking makes one when none was given out yet; either way the one kept is let go.
    if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(built))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
}

QRect viewportRectInWidget(const QWidget* widget, const QWidget* viewport, const QRect& rect)
{
    return rect.translated(viewport->mapTo(widget, QPoint(0, 0)));
}

WidgetRowsList::WidgetRowsList(QWidget* parent) : QListWidget(parent)
{
    installPaintedItemsAccessibility(staticMetaObject, this);
    scrollToFocusedRowWidgets(this);
    QAbstractItemModel* rows = model();
    const auto replaced = [this] { paintedItemsReplaced(); };
    connect(rows, &QAbstractItemModel::rowsInserted, this, replaced);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, replaced);
    connect(rows, &QAbstractItemModel::rowsMoved, this, replaced);
    connect(rows, &QAbstractItemModel::modelReset, this, replaced);
    connect(rows, &QAbstractItemModel::layoutChanged, this, replaced);
}

QRect WidgetRowsList::itemRectAt(int index) const
{
    return viewportRectInWidget(this, viewport(), visualRect(model()->index(index, 0)));
}

QString WidgetRowsList::itemNameAt(int index) const
{
    const QListWidgetItem* row = item(index);
    if (!row)
        return {};
    if (const QString text = row->text().trimmed(); !text.isEmpty())
        return text;
    // A row drawn by its widget only: what its labels show, left to right as they are read.
    const QWidget* shown = itemWidget(const_cast<QListWidgetItem*>(row));
    if (!shown)
        return {};
    QList<const QLabel*> labels;
    for (const QLabel* label : shown->findChildren<QLabel*>())
        if (!label->isHidden() && !label->text().trimmed().isEmpty())
            labels << label;
    std::stable_sort(labels.begin(), labels.end(), [shown](const QLabel* a, const QLabel* b) {
        const QPoint pa = a->mapTo(shown, QPoint(0, 0));
        const QPoint pb = b->mapTo(shown, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList texts;
    for (const QLabel* label : std::as_const(labels))
        texts << label->text().trimmed();
    return texts.join(u", ");
}

QModelIndex WidgetRowsList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    int step = 0;
    switch (cursorAction) {
    case MoveUp:
    case MoveLeft:
        step = -1;
        break;
    case MoveDown:
    case MoveRight:
        step = 1;
        break;
    default:
        return QListWidget::moveCursor(cursorAction, modifiers);
    }
    const int now = currentRow();
    for (int row = now < 0 ? 0 : now + step; row >= 0 && row < count(); row += step)
        if (!isRowHidden(row) && (item(row)->flags() & Qt::ItemIsEnabled))
            return model()->index(row, 0);
    return currentIndex();
}

void WidgetRowsList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    paintedItemFocused(this);
}

void WidgetRowsList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
}

void WidgetRowsList::focusInEvent(QFocusEvent* event)
{
    paintedViewFocusIn(this, event->reason());
    QListWidget::focusInEvent(event);
}

namespace {

void tellItemsChanged(QWidget* widget)
{
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void PaintedItems::beginItemsChange()
{
    if (m_changing++ > 0)
        return;
    ++m_revision;
    dropKeptItems();
}

void PaintedItems::endItemsChange()
{
    if (--m_changing > 0)
        return;
    dropKeptItems();
    tellItemsChanged(dynamic_cast<QWidget*>(this));
}

void PaintedItems::paintedItemsReplaced()
{
    ++m_revision;
    dropKeptItems();
    // Inside a change, its end tells.
    if (m_changing == 0)
        tellItemsChanged(dynamic_cast<QWidget*>(this));
}

void paintedItemsChanged(QWidget* widget)
{
    if (PaintedItems* items = widget ? itemsOf(widget) : nullptr)
        items->paintedItemsReplaced();
    else
        tellItemsChanged(widget);
}

void paintedItemCheckChanged(QWidget* widget, int index)
{
    const PaintedItems* items = widget ? itemsOf(widget) : nullptr;
    if (!items || !QAccessible::isActive())
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(widget);
    // The items follow the widget's own children.
    QAccessibleInterface* item = list ? list->child(list->childCount() - items->paintedItemCount() + index) : nullptr;
    if (!item)
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(item, changed);
    QAccessible::updateAccessibility(&event);
}

void paintedItemFocused(QWidget* widget, int index)
{
    const PaintedItems* items = widget ? itemsOf(widget) : nullptr;
    if (!items || !QAccessible::isActive() || !widget->hasFocus())
        return;
    if (index < 0)
        index = focusItemOf(widget);
    QAccessibleInterface* list = index >= 0 ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (!list || index >= items->paintedItemCount())
        return;
    // The items follow the widget's own children.
    QAccessibleEvent event(widget, QAccessible::Focus);
    event.setChild(list->childCount() - items->paintedItemCount() + index);
    QAccessible::updateAccessibility(&event);
}

void paintedViewFocusIn(QAbstractItemView* view, Qt::FocusReason reason, int (*firstRow)(const QAbstractItemView*))
{
    // Only focus the keys or the program move here takes a row. A click sets its own row, and a press that also
    // brings the window forward arrives as the window's focus: moving the list under the pointer then would put
    // another row under the press (and under a double-click's second press). The window's focus coming back, or a
    // menu's going, leaves the list as the user left it.
    const bool byKeysOrProgram = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                 reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    const QAbstractItemModel* model = view->model();
    if (model && byKeysOrProgram && QGuiApplication::mouseButtons() == Qt::NoButton &&
        !view->currentIndex().isValid() && model->rowCount(view->rootIndex()) > 0) {
        const int row = firstRow ? firstRow(view) : 0;
        if (row >= 0) {
            view->selectionModel()->setCurrentIndex(model->index(row, 0, view->rootIndex()),
                                                    QItemSelectionModel::NoUpdate);
            view->scrollTo(view->currentIndex());
        }
    }
    QMetaObject::invokeMethod(
        view, [view] { paintedItemFocused(view); }, Qt::QueuedConnection);
}

} // namespace ovira

#include "moc_painted_items_accessible.cpp"
