/*
 * Makes the captions and screen-reader names of form controls through the translation helpers, so
 * addFormRow can give a control both from one English text.
 */
#include "signin/form_rows.h"

#include "ui/translation.h"

namespace ovira {

QLabel* formCaption(QWidget* parent, const QString& english, qreal headingScale)
{
    auto* text = new QLabel(parent);
    text->setTextFormat(Qt::PlainText);
    setTranslatableText(text, english);
    // The default of 0 keeps the normal font; a scale of 1.5 turns a 10 point font into a bold 15
    // point heading.
    if (headingScale > 0) {
        QFont font = text->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * headingScale);
        text->setFont(font);
    }
    return text;
}

void setFormAccessibleName(QWidget* control, const QString& english)
{
    setTranslatableAccessibleName(control, english);
}

} // namespace ovira
