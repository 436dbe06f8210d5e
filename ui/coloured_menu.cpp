#include "ui/coloured_menu.h"

#include <QAction>
#include <QStyleOptionMenuItem>

namespace ovira {

namespace {
constexpr const char* kTextColour = "textColour";
}

void ColouredMenu::setTextColour(QAction* entry, const QColor& colour)
{
    entry->setProperty(kTextColour, colour);
}

void ColouredMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    const QColor colour = action ? action->property(kTextColour).value<QColor>() : QColor();
    if (!colour.isValid())
        return;
    // Styles write an entry with one of these roles; a highlighted entry keeps the highlight's own colour.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            option->palette.setColor(group, role, colour);
}

} // namespace ovira
