#pragma once

#include <functional>

class QWidget;

namespace ovira {

// Makes `widget`, which acts on a click but is not a plain push button (a painted arrow, a label that reads as a
// link, a tool button whose click does one thing and whose arrow opens a menu), a button to the keyboard and to
// assistive technology: Tab reaches it and Space or Enter runs `press` (a real button keeps its own keys), and a
// screen reader reads it as a button, by its accessible name or else its text, whose press runs `press` and, on a
// tool button with a menu, whose "show menu" opens that menu.
void makePressable(QWidget* widget, std::function<void()> press);

} // namespace ovira
