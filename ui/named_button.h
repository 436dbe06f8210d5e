#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace ovira {

// A push button under `name` whose caption follows the program's language.
QPushButton* namedButton(const QString& english, QWidget* parent, const char* name);

} // namespace ovira
