/*
 * Turns Return, Enter or Space on a focused item view into a call with its current index. An event
 * filter on the view swallows the key once it has made that call and otherwise lets it pass. The
 * business list variant builds on the general one and chooses which cell of the row to act on.
 */
#include "ui/current_item_keys.h"

#include "ui/business_list.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>

namespace ovira {

namespace {

class CurrentItemKeys : public QObject {
public:
    CurrentItemKeys(QAbstractItemView* view, std::function<void(const QModelIndex&)> press)
        : QObject(view), m_view(view), m_press(std::move(press))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool pressKey =
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        // Enter on the number pad carries KeypadModifier, so that bit is masked out first;
        // Ctrl+Return keeps its Ctrl bit and passes on to the view.
        if (!pressKey || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // An open editor keeps its keys: what it leaves of them comes up to the view, which then has no focus.
        if (!m_view->hasFocus())
            return false;
        const QModelIndex current = m_view->currentIndex();
        if (!current.isValid())
            return false;
        m_press(current);
        return true;
    }

private:
    QAbstractItemView* m_view;
    std::function<void(const QModelIndex&)> m_press;
};

} // namespace

void pressCurrentRowOnKeys(BusinessList* list)
{
    pressCurrentItemOnKeys(list, [list](const QModelIndex& current) {
        // With 5 visible rows, rows 0 to 4 go on and a current row of 5 does nothing.
        if (current.row() >= list->visibleRows())
            return;
        const BusinessRow& row = list->visibleRow(current.row());
        for (int cell = 0; cell < int(row.cells.size()); ++cell)
            if (row.cells[size_t(cell)].link) {
                Q_EMIT list->linkClicked(row.tag, cell);
                return;
            }
        // Reached only when no cell has a link: with a picture in cell 0 and a link in cell 2, the
        // link wins.
        for (int cell = 0; cell < int(row.cells.size()); ++cell)
            if (!row.cells[size_t(cell)].picture.isEmpty()) {
                Q_EMIT list->pictureClicked(row.tag, cell);
                return;
            }
    });
}

void pressCurrentItemOnKeys(QAbstractItemView* view, std::function<void(const QModelIndex&)> press)
{
    // The view becomes the filter's parent and deletes it, so no pointer is kept.
    new CurrentItemKeys(view, std::move(press));
}

} // namespace ovira
