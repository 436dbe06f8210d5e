#include "ui/menu_popup.h"

#include <QAction>
#include <QMenu>

namespace ovira {

bool offersEntries(const QMenu& menu)
{
    const QList<QAction*> entries = menu.actions();
    return std::any_of(entries.begin(), entries.end(),
                       [](const QAction* entry) { return entry->isVisible() && !entry->isSeparator(); });
}

bool popUpMenu(QMenu& menu, const QPoint& globalPos)
{
    if (!offersEntries(menu))
        return false;
    menu.popup(globalPos);
    return true;
}

} // namespace ovira
