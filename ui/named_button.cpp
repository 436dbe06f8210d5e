/*
 * Makes a push button owned by its parent, with its object name read as Latin-1 and its caption
 * set through setTranslatableText.
 */
#include "ui/named_button.h"

#include "ui/translation.h"

#include <QPushButton>

namespace ovira {

QPushButton* namedButton(const QString& english, QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    setTranslatableText(b, english);
    return b;
}

} // namespace ovira
