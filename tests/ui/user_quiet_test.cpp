#include "ui/user_quiet.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace ovira;

namespace {

// What counts as the user at work, sent to any object of the program: keys and buttons going down and the wheel;
// the pointer's moves only where they are asked to count; keys and buttons coming up never.
TEST(UserQuietTest, KeysButtonsAndTheWheelAnywhereCountAndMovesOnlyWhereAsked)
{
    const QPointF at(5, 5);
    const auto mouse = [&](QEvent::Type type) {
        return std::make_unique<QMouseEvent>(type, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    };
    const struct {
        const char* what;
        std::unique_ptr<QEvent> event;
        bool counts;     // moves ignored
        bool withMoves;  // moves counted
    } cases[] = {
        {"key press", std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier), true, true},
        {"button press", mouse(QEvent::MouseButtonPress), true, true},
        {"double-click", mouse(QEvent::MouseButtonDblClick), true, true},
        {"wheel",
         std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                       Qt::NoScrollPhase, false),
         true, true},
        {"pointer move", mouse(QEvent::MouseMove), false, true},
        {"key release", std::make_unique<QKeyEvent>(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier), false, false},
        {"button release", mouse(QEvent::MouseButtonRelease), false, false},
    };
    UserQuiet still(60'000, UserQuiet::Moves::Ignored);
    UserQuiet restless(60'000, UserQuiet::Moves::Counted);
    int stillInput = 0, restlessInput = 0;
    QObject::connect(&still, &UserQuiet::input, [&stillInput] { ++stillInput; });
    QObject::connect(&restless, &UserQuiet::input, [&restlessInput] { ++restlessInput; });
    QObject target;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stillInput = restlessInput = 0;
        QCoreApplication::sendEvent(&target, c.event.get());
        EXPECT_EQ(stillInput, c.counts ? 1 : 0);
        EXPECT_EQ(restlessInput, c.withMoves ? 1 : 0);
    }
}

// Input starts a running wait again; a wait not started stays so, and nothing comes of it.
TEST(UserQuietTest, InputRestartsOnlyARunningWait)
{
    UserQuiet quiet(0, UserQuiet::Moves::Ignored);
    int quietCount = 0;
    QObject::connect(&quiet, &UserQuiet::quiet, [&quietCount] { ++quietCount; });
    QObject target;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &key);
    EXPECT_FALSE(quiet.waiting());
    QCoreApplication::processEvents();
    EXPECT_EQ(quietCount, 0);

    quiet.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(quietCount, 1);
    EXPECT_FALSE(quiet.waiting());

    quiet.setQuietMs(60'000);
    quiet.start();
    QCoreApplication::sendEvent(&target, &key);
    EXPECT_TRUE(quiet.waiting());
    quiet.stop();
    QCoreApplication::sendEvent(&target, &key);
    EXPECT_FALSE(quiet.waiting());
}

} // namespace
