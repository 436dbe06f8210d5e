/*
 * Builds a message box that opens without blocking and answers through a callback; it deletes
 * itself on closing, so a caller must not keep the returned pointer beyond that.
 */
#include "ui/ask_yes_no.h"

#include "ui/shared_helpers.h"

#include <QMessageBox>

namespace ovira {

QMessageBox* askYesNo(const QString& text, QWidget* parent, const std::function<void()>& onYes, bool warning)
{
    auto* box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Question, QString(), text,
                                QMessageBox::Yes | QMessageBox::No, dialogOwner(parent));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // No is the default, so a stray Return does not run onYes.
    box->setDefaultButton(QMessageBox::No);
    QObject::connect(box, &QMessageBox::finished, box, [box, onYes](int) {
        if (box->clickedButton() == box->button(QMessageBox::Yes) && onYes)
            onYes();
    });
    box->open();
    return box;
}

} // namespace ovira
