#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>

namespace ovira::bench {

// Times every event the main thread handles from the event loop; the longest is the longest freeze the user sees.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        longest = std::max(longest, timer.nsecsElapsed() / 1e6);
        --depth;
        if (afterEvent)
            afterEvent();
        return handled;
    }

    // Called once each event the event loop handled is done, nested ones and all.
    std::function<void()> afterEvent;

    // The longest event since the last call, in milliseconds.
    double takeLongest()
    {
        const double l = longest;
        longest = 0;
        return l;
    }

private:
    int depth = 0;
    double longest = 0;
};

} // namespace ovira::bench
