#pragma once

#include <QListWidget>
#include <QMetaObject>

#include <QRect>
#include <QString>

#include <optional>

class QAccessibleInterface;
class QWidget;

namespace ovira {

// A widget that paints its own items (tiles, cells) rather than holding a child widget per item says what each
// item is, so a screen reader can name and place it. A QWidget that also derives from this gets one accessible
// child per item after its real child widgets, once installPaintedItemsAccessibility() has run.
class PaintedItems {
public:
    virtual ~PaintedItems() = default;
    virtual int paintedItemCount() const = 0;
    // In the widget's own coordinates.
    virtual QRect paintedItemRect(int index) const = 0;
    virtual QString paintedItemName(int index) const = 0;
    virtual QString paintedItemDescription(int index) const
    {
        Q_UNUSED(index);
        return {};
    }
    // An item a click acts on offers the press action, which does what that click does.
    virtual bool paintedItemPressable(int index) const
    {
        Q_UNUSED(index);
        return false;
    }
    virtual void pressPaintedItem(int index) { Q_UNUSED(index); }
    // An item painted as a check box says whether it is ticked (none: no check box); its press toggles it.
    virtual std::optional<bool> paintedItemChecked(int index) const
    {
        Q_UNUSED(index);
        return std::nullopt;
    }
    // What a double-click on an item does, offered as a second action under this name (none when empty).
    virtual QString paintedItemOpenAction(int index) const
    {
        Q_UNUSED(index);
        return {};
    }
    virtual void openPaintedItem(int index) { Q_UNUSED(index); }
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
// their text, its buttons with their press). It paints no items of its own. A row's widget taking the focus (Tab)
// scrolls its row into view.
class WidgetRowsList : public QListWidget, public PaintedItems {
    Q_OBJECT
public:
    explicit WidgetRowsList(QWidget* parent = nullptr);
    int paintedItemCount() const override { return 0; }
    QRect paintedItemRect(int) const override { return {}; }
    QString paintedItemName(int) const override { return {}; }
};

// Tells assistive technology that the items of `widget` changed (added, removed or renamed).
void paintedItemsChanged(QWidget* widget);
// Tells assistive technology that the painted check box `index` of `widget` was ticked or cleared.
void paintedItemCheckChanged(QWidget* widget, int index);

} // namespace ovira
