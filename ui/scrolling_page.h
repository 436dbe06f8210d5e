#pragma once

class QWidget;

namespace ovira {

// Lays the page's content in a frameless area that scrolls when the content is taller (or wider) than the page, and
// gives back the widget to lay the content on. A page stacked with others then never asks for more than the room
// the window has: without it the tallest content (a form opened over a list) grows every page of the stack past the
// window's edge.
QWidget* scrollingContent(QWidget* page);

} // namespace ovira
