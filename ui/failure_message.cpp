#include "ui/failure_message.h"

#include "ui/shared_helpers.h"

#include <QMessageBox>
#include <QPointer>

namespace ovira {

QMessageBox* ShowFailureMessage(const QString& text, QWidget* parent)
{
    static QPointer<QMessageBox> open;
    if (open && open->isVisible())
        return open;
    open = ShowMessageTranslated(text, {}, parent);
    return open;
}

} // namespace ovira
