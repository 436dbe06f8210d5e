#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QEvent;
class QWidget;

namespace ovira {

class PaintedItems;

// The keyboard's way through a widget that paints its items (a QWidget that is also PaintedItems): of the items a
// click acts on, one is current. Up or Left goes to the one before, Down or Right to the one after, Home and End to
// the first and last; Space or Enter presses it, exactly as a screen reader's press (and so a click) does. While the
// widget has the focus a frame shows round the current item, a scroll area scrolls it into view, and a screen reader
// is told the focus is on it. Tab and Shift+Tab leave the widget as ever; a click makes the item it pressed current.
// An editor placed among the items keeps these keys: what it leaves of them neither moves nor presses an item.
class PaintedItemsKeys : public QObject {
    Q_OBJECT
public:
    // Belongs to `widget`, which must derive from PaintedItems.
    explicit PaintedItemsKeys(QWidget* widget);

    // The current item's index among the widget's painted items, or -1 while it has none a click acts on.
    int current() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PaintedItems* items() const;
    // The current item, put back on the first one pressable when the items changed under it.
    int validCurrent() const;
    // The next pressable item from `from` in `step` (1 or -1), or -1 when there is none.
    int pressableFrom(int from, int step) const;
    void moveTo(int index);
    void scrollIntoView(int index);
    void placeFrame();
    void tellScreenReader(int index);
    // The keys that move the current item or press it.
    static bool isItemKey(int key);
    // A widget placed where the items are painted (an item's edit box) keeps these keys to itself.
    void watchEditor(QObject* child);
    bool keyPressed(int key);

    QWidget* m_widget;
    // Where the items are painted: the viewport of a scroll area, else the widget itself.
    QWidget* m_canvas;
    QPointer<QWidget> m_frame;
    mutable int m_current = -1;
    // The current item's identity (its name less a value it shows): items that changed under it are told by it.
    mutable QString m_currentIdentity;
};

} // namespace ovira
