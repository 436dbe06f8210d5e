#pragma once

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace ovira {

// The green buttons of the Reports pages: at least `width` wide, wider when the translated caption needs it.
QPushButton* reportGreenButton(const QString& text, int width, QWidget* parent);

// A width for a control that is never narrower than the design width nor than what its text needs.
int atLeastItsHint(const QWidget* control, int designWidth);

// A label that acts as a link: a click on it, a screen reader's press and Space or Enter once Tab reached it run
// `action`.
void makeLinkLabel(QLabel* label, std::function<void()> action);

} // namespace ovira
