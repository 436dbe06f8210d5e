#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "tests/support/event_loop.h"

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

// The text of the message box on screen; empty when none is.
inline QString messageText()
{
    QMessageBox* box = shownMessage();
    return box ? box->text() : QString();
}

// Waits for a question and answers it with the given button; false when none came.
inline bool answerQuestion(QMessageBox::StandardButton button)
{
    if (!processEventsUntil([] { return shownMessage() != nullptr; }))
        return false;
    QAbstractButton* chosen = shownMessage()->button(button);
    if (!chosen)
        return false;
    chosen->click();
    return true;
}

} // namespace ovira::test
