#pragma once

#include "ui/painted_items_accessible.h"

#include <QListWidget>

namespace ovira {

// A list of values to tick, each with its own box. A screen reader reads the values shown with their ticks and
// presses one to tick or untick it, as a click on its box does; Space, Return and Enter do the same for the
// keyboard's current value, which a screen reader is told by its name as the keys move it.
class TickList : public QListWidget, public PaintedItems {
    Q_OBJECT
public:
    explicit TickList(QWidget* parent = nullptr);

    // Shows only the values that hold `text` (any case); an empty text shows them all.
    void showMatching(const QString& text);

    int countItems() const override;
    QRect itemRectAt(int index) const override;
    QString itemNameAt(int index) const override;
    bool itemPressableAt(int index) const override;
    void pressItemAt(int index) override;
    std::optional<bool> itemCheckedAt(int index) const override;
    int focusItem() const override;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The place of a value among those shown, or -1 for a hidden one.
    int shownIndexOf(const QListWidgetItem* value) const;
    // The index-th value shown; hidden ones are not read out.
    QListWidgetItem* shownItem(int index) const;
};

} // namespace ovira
