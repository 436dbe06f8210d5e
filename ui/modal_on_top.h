#pragma once

#include <QObject>

namespace ovira {

// Keeps an open modal window (a message, a question, a save dialog) over every other window of the program.
//
// A modal window takes all input while it is open. Anything of the program that shows after it (a waiting window,
// the native window of a browser page, a tool window) would otherwise be stacked over it wherever the window
// system stacks new windows on top, and so would a main window whose native window was made anew: the user would
// see a program that takes no clicks and shows no reason. Whenever such a window shows, the open modal windows
// are raised over it again, in the order they opened. Menus and tool tips are left as they are.
//
// When the modal window the user works in closes, the window it stood over (or the next modal window) is made the
// active one again. Without a window manager that does it, the program would have no active window: keys would still
// reach the focused field of the window under the pointer, but no focus event would come, so leaving the field would
// save nothing, and Tab would go nowhere.
class ModalsOnTop : public QObject {
    Q_OBJECT
public:
    explicit ModalsOnTop(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void raiseModals();

    bool m_pending = false;
};

// The one for the program's whole run.
void installModalsOnTop();

} // namespace ovira
