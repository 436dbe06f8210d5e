#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace ovira {

// Says that a request failed, translated. Like every message it waits its turn behind the one open, so that each
// failure is read; the same failure twice in a row is said once. Returns the message open now.
QMessageBox* ShowFailureMessage(const QString& text, QWidget* parent = nullptr);

} // namespace ovira
