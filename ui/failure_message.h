#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace ovira {

// Says that a request failed, translated, once: while the message of one failure is still open, the next failure's
// message (the reload after a failed write, another load while the service is down) is not stacked over it. Returns
// the message that says it, new or the one open.
QMessageBox* ShowFailureMessage(const QString& text, QWidget* parent = nullptr);

} // namespace ovira
