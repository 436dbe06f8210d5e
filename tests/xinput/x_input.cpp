#include "tests/xinput/x_input.h"

#include "tests/support/event_loop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QEventLoop>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>

namespace ovira::test {

namespace {

// The xcb events that carry input to the program: keys, buttons, motion, entering and leaving, and the generic
// events XInput 2 sends pointer input in.
bool isInput(quint8 responseType)
{
    switch (responseType & 0x7f) {
    case 2:  // key press
    case 3:  // key release
    case 4:  // button press
    case 5:  // button release
    case 6:  // motion
    case 7:  // enter
    case 8:  // leave
    case 35: // generic (XInput 2)
        return true;
    default:
        return false;
    }
}

} // namespace

XInput::XInput()
{
    m_display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XInput::~XInput()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_display)
        XCloseDisplay(m_display);
}

bool XInput::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType == "xcb_generic_event_t" && isInput(*static_cast<const quint8*>(message)))
        ++m_received;
    return false;
}

XInput::Step XInput::moveTo(QPoint at, int paceMs)
{
    return {[this, at] {
                Window root = 0, child = 0;
                int x = 0, y = 0, wx = 0, wy = 0;
                unsigned int mask = 0;
                XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &wx, &wy, &mask);
                if (QPoint(x, y) == at)
                    return false;
                XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
                return true;
            },
            paceMs,
            {}};
}

XInput::Step XInput::button(bool down, int paceMs)
{
    return {[this, down] {
                if (down)
                    m_lastPress.start();
                XTestFakeButtonEvent(m_display, 1, down ? True : False, CurrentTime);
                return true;
            },
            paceMs,
            {}};
}

XInput::Step XInput::key(unsigned long keysym, bool down, int paceMs)
{
    return {[this, keysym, down] {
                XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), down ? True : False, CurrentTime);
                return true;
            },
            paceMs,
            {}};
}

bool XInput::run(std::vector<Step> steps)
{
    if (!m_display)
        return false;
    enum class Phase { Pacing, Holding, Arriving };
    size_t index = 0;
    Phase phase = Phase::Pacing;
    quint64 before = 0;
    bool failed = false;
    QElapsedTimer since;
    since.start();
    QDeadlineTimer ceiling(kWaitCeilingMs);
    // Driven by a timer, so the steps go on inside the loops input starts (a drag's), where the caller's wait is held.
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (index >= steps.size())
            return;
        if (ceiling.hasExpired()) {
            failed = true;
            index = steps.size();
            return;
        }
        Step& step = steps[index];
        if (phase == Phase::Pacing && since.elapsed() >= step.paceMs)
            phase = Phase::Holding;
        if (phase == Phase::Holding && (!step.ready || step.ready())) {
            before = m_received;
            const bool causes = step.act();
            XSync(m_display, False);
            phase = causes ? Phase::Arriving : Phase::Pacing;
            if (!causes) {
                ++index;
                since.restart();
            }
            return;
        }
        if (phase == Phase::Arriving && m_received > before) {
            ++index;
            phase = Phase::Pacing;
            since.restart();
        }
    });
    tick.start();
    const bool done = processEventsUntil([&] { return index >= steps.size(); });
    tick.stop();
    return done && !failed;
}

bool XInput::drag(QPoint from, QPoint to, int moves, DragEnd end, const std::function<void()>& beforeEnd)
{
    std::vector<Step> steps{moveTo(from, 0), button(true, newPressPace())};
    for (int i = 1; i <= moves; ++i) {
        const QPoint at(from.x() + int(std::lround(double(to.x() - from.x()) * i / moves)),
                        from.y() + int(std::lround(double(to.y() - from.y()) * i / moves)));
        // About sixty moves a second, as a hand moves a mouse.
        steps.push_back(moveTo(at, 16));
    }
    Step finish = end == DragEnd::Release ? button(false, 60) : key(XK_Escape, true, 60);
    if (beforeEnd)
        finish.ready = [beforeEnd] {
            beforeEnd();
            return true;
        };
    steps.push_back(std::move(finish));
    if (end == DragEnd::Escape) {
        steps.push_back(key(XK_Escape, false, 40));
        steps.push_back(button(false, 40));
    }
    return run(std::move(steps));
}

int XInput::newPressPace() const
{
    // Past the platform's double-click interval since the last press, as a hand that means a new click.
    const qint64 wait = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100 -
                        (m_lastPress.isValid() ? m_lastPress.elapsed() : qint64(1) << 40);
    return int(std::clamp<qint64>(wait, 80, 5000));
}

bool XInput::doubleClick(QPoint at, const std::function<bool()>& beforeSecond)
{
    Step second = button(true, 50);
    second.ready = beforeSecond;
    std::vector<Step> steps{moveTo(at, 0), button(true, newPressPace()), button(false, 50), std::move(second),
                            button(false, 50)};
    return run(std::move(steps));
}

bool XInput::click(QPoint at)
{
    return run({moveTo(at, 0), button(true, newPressPace()), button(false, 50)});
}

bool XInput::type(const QString& text, const std::function<bool()>& ready)
{
    std::vector<Step> steps;
    for (const QChar c : text) {
        // A Latin-1 character's keysym is its code; a capital is its letter's key with Shift held.
        const bool shifted = c.isUpper();
        if (shifted)
            steps.push_back(key(XK_Shift_L, true, 40));
        steps.push_back(key(c.toLower().unicode(), true, shifted ? 20 : 60));
        steps.push_back(key(c.toLower().unicode(), false, 30));
        if (shifted)
            steps.push_back(key(XK_Shift_L, false, 20));
    }
    if (!steps.empty())
        steps.front().ready = ready;
    return run(std::move(steps));
}

bool XInput::press(unsigned long keysym, const std::function<bool()>& ready)
{
    Step down = key(keysym, true, 60);
    down.ready = ready;
    std::vector<Step> steps;
    steps.push_back(std::move(down));
    steps.push_back(key(keysym, false, 40));
    return run(std::move(steps));
}

} // namespace ovira::test
