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

// The message box on screen, if any.
inline QMessageBox* shownMessage()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// Closes every open message box without an answer.
inline void closeMessages()
{
    while (QMessageBox* box = shownMessage())
        box->close();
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
