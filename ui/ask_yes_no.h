#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace ovira {

// Asks a Yes/No question over the parent's window without blocking; onYes runs only after Yes. The text is shown as
// given (these questions are not translated).
QMessageBox* askYesNo(const QString& text, QWidget* parent, const std::function<void()>& onYes,
                      bool warning = false);

} // namespace ovira
