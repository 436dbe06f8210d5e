#pragma once

#include <QColor>
#include <QMenu>

namespace ovira {

// A menu whose entries may be written in a colour of their own, as the probe menu writes each probe in the
// colour of its lines. An entry keeps its colour also while it cannot be chosen (a heading).
class ColouredMenu : public QMenu {
public:
    using QMenu::QMenu;
    static void setTextColour(QAction* entry, const QColor& colour);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

} // namespace ovira
