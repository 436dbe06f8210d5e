#pragma once

#include <QListWidget>
#include <QMetaObject>

#include <QRect>
#include <QString>

#include <optional>

class QAbstractItemView;
class QAccessibleInterface;
class QWidget;

namespace ovira {

// A widget that paints its own items (tiles, cells) rather than holding a child widget per item says what each
// item is, so a screen reader can name and place it. A QWidget that also derives from this gets one accessible
// child per item after its real child widgets, once installPaintedItemsAccessibility() has run.
//
// What the keys, a screen reader and the widget's signals ask goes through the public questions below: an index
// that is no item now answers nothing, and while the items change (between the start and the end of an
// ItemsChange) there are none, so nothing reached by a signal sent in the middle of a change reads half-changed
// data or a list of items kept from before it.
class PaintedItems {
public:
    virtual ~PaintedItems() = default;

    int paintedItemCount() const { return m_changing > 0 ? 0 : countItems(); }
    // In the widget's own coordinates.
    QRect paintedItemRect(int index) const { return holds(index) ? itemRectAt(index) : QRect(); }
    QString paintedItemName(int index) const { return holds(index) ? itemNameAt(index) : QString(); }
    // What tells the item from the others while its name changes with what it shows (a value in it).
    QString paintedItemIdentity(int index) const { return holds(index) ? itemIdentityAt(index) : QString(); }
    QString paintedItemDescription(int index) const { return holds(index) ? itemDescriptionAt(index) : QString(); }
    bool paintedItemPressable(int index) const { return holds(index) && itemPressableAt(index); }
    void pressPaintedItem(int index)
    {
        if (holds(index) && itemPressableAt(index))
            pressItemAt(index);
    }
    std::optional<bool> paintedItemChecked(int index) const
    {
        return holds(index) ? itemCheckedAt(index) : std::nullopt;
    }
    QString paintedItemOpenAction(int index) const { return holds(index) ? itemOpenActionAt(index) : QString(); }
    void openPaintedItem(int index)
    {
        if (holds(index) && !itemOpenActionAt(index).isEmpty())
            openItemAt(index);
    }
    // The item the keyboard is on, drawn as such while the widget has the focus (-1: none).
    int paintedFocusItem() const
    {
        const int item = m_changing > 0 ? -1 : focusItem();
        return holds(item) ? item : -1;
    }
    bool paintedItemSelected(int index) const { return holds(index) && itemSelectedAt(index); }

    // Counts the changes of the items: an accessible item stands for the item it was made for only until the next.
    quint64 paintedItemsRevision() const { return m_revision; }
    bool paintedItemsChanging() const { return m_changing > 0; }

    // Items added, removed or moved: what the widget kept of them is dropped, accessible items made before stand
    // for nothing any more, and a screen reader is told (see paintedItemsChanged).
    void paintedItemsReplaced();

protected:
    // Marks a change of the items from its start, before any data changes or anything may signal, to its end:
    // the widget's kept items are dropped at both ends, none are shown between, and a screen reader is told once
    // at the end. Changes may nest; the outermost one counts.
    class ItemsChange {
    public:
        explicit ItemsChange(PaintedItems& items) : m_items(items) { m_items.beginItemsChange(); }
        ~ItemsChange() { m_items.endItemsChange(); }
        ItemsChange(const ItemsChange&) = delete;
        ItemsChange& operator=(const ItemsChange&) = delete;

    private:
        PaintedItems& m_items;
    };
    // For a change whose start and end arrive apart (a model's "about to" signal and its done signal).
    void beginItemsChange();
    void endItemsChange();

    virtual int countItems() const = 0;
    virtual QRect itemRectAt(int index) const = 0;
    virtual QString itemNameAt(int index) const = 0;
    // The item's name unless it shows a value that changes: then what stays of the name without it.
    virtual QString itemIdentityAt(int index) const { return itemNameAt(index); }
    virtual QString itemDescriptionAt(int index) const
    {
        Q_UNUSED(index);
        return {};
    }
    // An item a click acts on offers the press action, which does what that click does.
    virtual bool itemPressableAt(int index) const
    {
        Q_UNUSED(index);
        return false;
    }
    virtual void pressItemAt(int index) { Q_UNUSED(index); }
    // An item painted as a check box says whether it is ticked (none: no check box); its press toggles it.
    virtual std::optional<bool> itemCheckedAt(int index) const
    {
        Q_UNUSED(index);
        return std::nullopt;
    }
    // What a double-click on an item does, offered as a second action under this name (none when empty).
    virtual QString itemOpenActionAt(int index) const
    {
        Q_UNUSED(index);
        return {};
    }
    virtual void openItemAt(int index) { Q_UNUSED(index); }
    // The item the keyboard is on (a list's current row), or -1; a widget whose keys are PaintedItemsKeys' has theirs.
    virtual int focusItem() const { return -1; }
    virtual bool itemSelectedAt(int index) const
    {
        Q_UNUSED(index);
        return false;
    }
    // Whatever the widget keeps of its items (the list a screen reader walks): dropped before and after each change.
    virtual void dropKeptItems() {}

private:
    bool holds(int index) const { return index >= 0 && index < paintedItemCount(); }

    quint64 m_revision = 0;
    int m_changing = 0;
};

// Makes the accessible interface of a widget of a registered class (null: Qt's own).
using AccessibleMaker = QAccessibleInterface* (*)(QWidget* widget);

// Gives widgets of the class `type` the interface `make` builds; registering a class again replaces its maker.
// Assistive technology may ask about any object, also one being made or taken down, so the factory goes by the
// class name Qt hands it and never casts an object of another class. Called from the constructor of `type` with the
// widget being built, which also loses whatever a screen reader was given for it before
// (see forgetEarlyAccessibleInterface).
void installAccessibleClass(const QMetaObject& type, QWidget* built, AccessibleMaker make);

// Gives widgets of the class `type` (a QWidget that is also PaintedItems) their painted items' accessibility, as
// installAccessibleClass does.
void installPaintedItemsAccessibility(const QMetaObject& type, QWidget* built);

// A screen reader that listens asks about a widget while it is still being built (an item view announces its model
// as its base class sets it): it then gets, and keeps, the interface of that base class. Called from the widget's
// own constructor, this drops it, so the next question gets the widget's own.
void forgetEarlyAccessibleInterface(QWidget* built);

// For widgets that scroll: the rect of an item in a viewport's coordinates, as the widget's own.
QRect viewportRectInWidget(const QWidget* widget, const QWidget* viewport, const QRect& rect);

// A list whose rows are widgets set into its items (labels, buttons): an item view tells a screen reader of its
// items' texts only, so these rows would be missing; this list lets it walk into them instead (a row's labels by
// their text, its buttons with their press). Each row is also an item of its own, named by its text or else by what
// its labels show, and the row the keyboard is on is what a screen reader hears as focused. The arrows go from row to
// row in reading order, also where the rows lie side by side. A row's widget taking the focus scrolls its row
// into view.
class WidgetRowsList : public QListWidget, public PaintedItems {
    Q_OBJECT
public:
    explicit WidgetRowsList(QWidget* parent = nullptr);

protected:
    int countItems() const override { return count(); }
    QRect itemRectAt(int index) const override;
    QString itemNameAt(int index) const override;
    int focusItem() const override { return currentRow(); }
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // The list view's own notice names the current row by a number among the list's parts, which here are its
    // scroll area's; the row is told as the list's item instead.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;
};

// Tells assistive technology that the items of `widget` changed (added, removed or renamed); accessible items made
// before stand for nothing any more.
void paintedItemsChanged(QWidget* widget);
// Tells assistive technology that the painted check box `index` of `widget` was ticked or cleared.
void paintedItemCheckChanged(QWidget* widget, int index);
// Tells assistive technology that the focus is on the painted item `index` of `widget` (its focus item when -1), by
// that item itself: an item view's own notice names its row by the view's numbering, not by the widget's items.
// Nothing while the widget has no focus.
void paintedItemFocused(QWidget* widget, int index = -1);

// For an item view (a QAbstractItemView that is also PaintedItems) taking the focus, before the view's own focus-in:
// when the keys or the program bring the focus, a current row is set where there is none (`firstRow`'s, else the
// first) and shown; the row is told to a screen reader after the view's own focus, so it is what is read last. A
// click sets its own row; the window's focus returning moves nothing.
void paintedViewFocusIn(QAbstractItemView* view, Qt::FocusReason reason,
                        int (*firstRow)(const QAbstractItemView*) = nullptr);

} // namespace ovira
