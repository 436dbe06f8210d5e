#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

struct _XDisplay;

namespace ovira::test {

// Pointer and key input as a hand gives it, sent through the X server with the XTest extension to the display the
// program's xcb platform uses. Each action waits until the program has received what it caused (the server is
// synchronised, then the events are counted as the program reads them), never for a fixed time; only the pace of a
// hand lies between the steps. The steps run from the event loop, so they go on inside a drag's own loop.
class XInput : public QAbstractNativeEventFilter {
public:
    XInput();
    ~XInput() override;
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool available() const { return m_display != nullptr; }

    // One step: what it does through the server, and the pace before it (milliseconds). `ready`, when given, holds the
    // step back until it is true (what the step before brought up has come).
    struct Step {
        std::function<bool()> act; // false when it causes no event (the pointer already stood there)
        int paceMs = 0;
        std::function<bool()> ready;
    };

    // A straight drag of the left button from `from` to `to` (global points): the press, `moves` small moves at a
    // hand's pace, then the release, or Escape with the button still held. `beforeEnd` runs just before the end.
    enum class DragEnd { Release, Escape };
    bool drag(QPoint from, QPoint to, int moves = 20, DragEnd end = DragEnd::Release,
              const std::function<void()>& beforeEnd = {});
    // A double-click at `at`: press, release, press, release about 50 ms apart. `beforeSecond`, when given, holds the
    // second press back until it is true.
    bool doubleClick(QPoint at, const std::function<bool()>& beforeSecond = {});
    // A click, and each press that begins a click, double-click or drag, comes past the platform's double-click
    // interval since the press before, as a hand that means a new click: never the second press of a double-click.
    bool click(QPoint at);
    // Types `text` key by key at a typist's pace (capitals with Shift held); `ready` holds the first key back.
    bool type(const QString& text, const std::function<bool()>& ready = {});
    // Presses and releases one key (XK_Tab, XK_Return); `ready` holds the press back.
    bool press(unsigned long keysym, const std::function<bool()>& ready = {});

    // Runs the steps from the event loop until the last event arrived; false at the ceiling.
    bool run(std::vector<Step> steps);

    Step moveTo(QPoint at, int paceMs);
    Step button(bool down, int paceMs);
    Step key(unsigned long keysym, bool down, int paceMs);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // The pace before a press that begins a click of its own: never within the double-click interval of the last.
    int newPressPace() const;

    _XDisplay* m_display = nullptr;
    QElapsedTimer m_lastPress;
    quint64 m_received = 0; // input events the program has read
};

} // namespace ovira::test
