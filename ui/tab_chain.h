#pragma once

#include <QList>

class QLayout;
class QWidget;

namespace ovira {

// Puts the widgets into the Tab chain one after the other, in the order given; null ones and repeats are left out.
// Tab then walks a screen as it reads: where widgets were made in another order than they stand, say the order.
void chainTabOrder(const QList<QWidget*>& widgets);

// The widgets a layout holds, those of its nested layouts included, in the order they stand in it.
QList<QWidget*> layoutWidgets(const QLayout* layout);

// The widgets under `root` (not `root` itself) that Tab can reach, hidden ones included, in the chain's present
// order.
QList<QWidget*> tabStopsUnder(QWidget* root);

} // namespace ovira
