/*
 * Shows a failure through the shared message function and returns its box.
 */
#include "ui/failure_message.h"

#include "ui/shared_helpers.h"

namespace ovira {

QMessageBox* ShowFailureMessage(const QString& text, QWidget* parent)
{
    return ShowMessageTranslated(text, {}, parent);
}

} // namespace ovira
