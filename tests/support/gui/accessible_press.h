#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QString>
#include <QWidget>

#include <functional>

namespace ovira::test {

// What assistive technology does: walks the accessible objects down from `root`'s window to the first one named
// `name` that has a press (a column's heading of that name has none) and presses it. False when none is found.
inline bool accessiblePress(QWidget* root, const QString& name)
{
    const auto pressable = [](QAccessibleInterface* node) {
        QAccessibleActionInterface* actions = node->actionInterface();
        return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
    };
    const std::function<QAccessibleInterface*(QAccessibleInterface*, int)> find =
        [&](QAccessibleInterface* node, int depth) -> QAccessibleInterface* {
        if (!node || depth > 60 || node->state().invisible)
            return nullptr;
        if (node->text(QAccessible::Name) == name && pressable(node))
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface* found = find(node->child(i), depth + 1))
                return found;
        return nullptr;
    };
    QAccessibleInterface* found = find(QAccessible::queryAccessibleInterface(root->window()), 0);
    QAccessibleActionInterface* actions = found ? found->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

} // namespace ovira::test
