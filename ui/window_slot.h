#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace ovira {

// A place in a page whose content lives in a native window of its own, kept exactly over that place.
//
// A browser draws through OpenGL. Put inside the main window it turns the whole window into an OpenGL
// surface for the rest of the run: Qt destroys and recreates the native window (messages already open stay
// tied to the destroyed one and vanish behind it), every repaint is then composed through GL, and the window
// holds the GL buffers. In a frameless tool window of its own it costs only that window.
//
// The holder window shows while the slot is visible and follows the slot through moves and resizes of the
// slot, of the widgets around it and of the main window.
class WindowSlot : public QWidget {
    Q_OBJECT
public:
    explicit WindowSlot(QWidget* parent = nullptr);
    ~WindowSlot() override;

    // Hands the content to the slot's holder window; the slot owns it from then on.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // The native window the content is in.
    QWidget* holder() const { return m_holder; }

    // Slots of one main window are stacked by their level, higher over lower, whenever one shows: a pop-up
    // over the page it covers.
    void setStackLevel(int level) { m_level = level; }
    int stackLevel() const { return m_level; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followSlot();
    void updateShown();
    void watchAncestors();
    void restack();

    QWidget* m_holder = nullptr;
    QPointer<QWidget> m_content;
    QList<QPointer<QWidget>> m_watched;
    int m_level = 0;
};

// The keys of a pop-up over a page (a card, a newsletter), as a dialog's: it may take the keyboard when it shows, on
// its first control; it is the next Tab stop after what had the keyboard when it opened (its opener), its controls one
// after the other; Escape anywhere in it closes it as its Close does; and once it is closed or gone the keyboard is
// back on the opener, when the pop-up had it.
//
// A pop-up whose controls are in a window of its own (a WindowSlot's holder) cannot share the main window's Tab
// chain: its place in the main window is the Tab stop, which hands the keyboard on to its first control, and Tab on
// that control goes on to the main window's stop after the place.
class PopUpKeys : public QObject {
    Q_OBJECT
public:
    // `popup` is the pop-up's place in the main window, `first` its control the keyboard goes to (its Close), and
    // `close` closes it. Made while the opener has the keyboard.
    PopUpKeys(QWidget* popup, QWidget* first, std::function<void()> close);

    // The controls are in `window`, the holder of a slot inside the pop-up.
    void setOwnWindow(QWidget* window);
    // Takes the keyboard whenever the pop-up shows; a pop-up the user did not ask for does, as a dialog does.
    void setTakesKeyboardWhenShown(bool takes);
    // Its controls made after it opened (a reply drawn) go in the Tab order too.
    void orderTabStops();

    // As its Close: closed, and the keyboard back on the opener when it was in the pop-up.
    void close();
    // It goes another way (a click beside it, the pointer leaving its opener, a newer one in its place): the keyboard
    // goes back on the opener when it was in the pop-up, not lost with it.
    void popUpGoing();
    bool hasKeyboard() const;
    QWidget* opener() const { return m_opener; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeKeyboard();
    void giveKeyboardBack();
    void leaveForTheNextStop();
    QWidget* keyboardWindow() const;

    QPointer<QWidget> m_popup;
    QPointer<QWidget> m_first;
    QPointer<QWidget> m_ownWindow;
    QPointer<QWidget> m_opener;
    std::function<void()> m_close;
    bool m_takesKeyboard = false;
    bool m_wantsKeyboard = false;
};

} // namespace ovira
