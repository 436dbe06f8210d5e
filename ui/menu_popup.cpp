/*
 * Opens menus only when they have something to show. The keyboard variant goes through popUpMenu
 * first and picks the current entry once the menu is open.
 */
#include "ui/menu_popup.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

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

bool popUpMenuByKeys(QMenu& menu, const QPoint& globalPos)
{
    if (!popUpMenu(menu, globalPos))
        return false;
    const QList<QAction*> entries = menu.actions();
    // Stricter than offersEntries, which also counts disabled entries: a menu whose visible
    // entries are all disabled still opens, but none is made current.
    const auto first = std::find_if(entries.begin(), entries.end(), [](const QAction* entry) {
        return entry->isVisible() && entry->isEnabled() && !entry->isSeparator();
    });
    if (first != entries.end())
        menu.setActiveAction(*first);
    return true;
}

} // namespace ovira
