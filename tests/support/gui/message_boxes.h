#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

namespace ovira::test {

// The texts of the message boxes open now, in no particular order.
inline QStringList shownMessages()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            texts << box->text();
    return texts;
}

// Answers every open message box with OK.
inline void closeShownMessages()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            box->done(QMessageBox::Ok);
    QCoreApplication::processEvents();
}

} // namespace ovira::test
