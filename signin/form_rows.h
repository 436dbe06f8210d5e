#pragma once

#include <QFormLayout>
#include <QLabel>
#include <QString>

namespace ovira {

// A caption of a form, plain text in the program's language; a heading is bold and `scale` times larger.
QLabel* formCaption(QWidget* parent, const QString& english, qreal headingScale = 0);
void setFormAccessibleName(QWidget* control, const QString& english);

// Adds one captioned control to a form. The object name lets tests find it; the caption also names it for screen
// readers, since a form's label is not read out with the control.
template <typename Control>
Control* addFormRow(QFormLayout* form, QWidget* parent, const QString& name, const QString& caption)
{
    auto* control = new Control(parent);
    control->setObjectName(name);
    setFormAccessibleName(control, caption);
    form->addRow(formCaption(parent, caption), control);
    return control;
}

} // namespace ovira
