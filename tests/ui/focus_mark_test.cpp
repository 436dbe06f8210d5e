#include "tests/support/event_loop.h"
#include "ui/focus_mark.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>

#include <gtest/gtest.h>

namespace ovira {
namespace {

// Two flat buttons and a text box in a window of their own, the window active.
struct Row {
    Row()
    {
        auto* layout = new QHBoxLayout(&window);
        for (QPushButton*& b : buttons) {
            b = new QPushButton(QStringLiteral("Button"), &window);
            b->setFlat(true);
            layout->addWidget(b);
        }
        edit = new QLineEdit(&window);
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(test::processEventsUntil([this] { return QApplication::activeWindow() == &window; }));
    }
    QImage picture(QWidget* w) const { return w->grab().toImage(); }

    QWidget window;
    std::array<QPushButton*, 2> buttons{};
    QLineEdit* edit = nullptr;
};

// The ring shows on the control the keys brought the focus to, and goes with the next mouse press; a text box,
// which shows its caret, has none.
TEST(FocusMarkTest, TheRingFollowsTheKeysAndAMousePressTakesItAway)
{
    installFocusMark();
    Row row;
    QPushButton* first = row.buttons[0];
    const QImage plain = row.picture(first);
    const QImage plainSecond = row.picture(row.buttons[1]);
    row.edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(row.edit, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_TRUE(row.picture(first) != plain) << "no ring on the button reached by Tab";

    QTest::mousePress(row.buttons[1], Qt::LeftButton);
    QTest::mouseRelease(row.buttons[1], Qt::LeftButton);
    first->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(row.picture(first) == plain) << "a ring after a mouse press";
    // A focus moved for the keyboard (Tab's reason) without a key through the window shows it too.
    row.buttons[1]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(row.picture(row.buttons[1]) != plainSecond) << "no ring on a focus given for Tab";
    QTest::mousePress(row.buttons[1], Qt::LeftButton);
    QTest::mouseRelease(row.buttons[1], Qt::LeftButton);
    first->setFocus(Qt::MouseFocusReason);

    QTest::keyClick(first, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), row.edit);
    EXPECT_FALSE(takesFocusMark(row.edit));
}

} // namespace
} // namespace ovira
