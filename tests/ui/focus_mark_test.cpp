#include "tests/support/event_loop.h"
#include "ui/focus_mark.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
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
    // A focus moved for the keyboard (Tab's reason, the window marked for a keyboard focus change as a Tab key marks
    // it) without a key through the window shows it too.
    row.window.setAttribute(Qt::WA_KeyboardFocusChange);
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

// A button a click hides passes the focus on as Tab would: the control it lands on shows no ring to a mouse user.
TEST(FocusMarkTest, AClickedButtonThatGoesAwayLeavesNoRingOnTheNextControl)
{
    installFocusMark();
    Row row;
    QPushButton* clicked = row.buttons[0];
    QPushButton* next = row.buttons[1];
    QObject::connect(clicked, &QPushButton::clicked, clicked, &QWidget::hide);
    const QImage plain = row.picture(next);
    // The user walked the window by keys before the click.
    row.edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(row.edit, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), clicked);
    QTest::mouseClick(clicked, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), next);
    EXPECT_TRUE(row.picture(next) == plain) << "a ring on the control the focus passed to after a click";
}

// A list with no current item and a scroll area whose page covers it paint nothing of the focus themselves: the ring
// is drawn over what they show while the keys brought the focus, and a mouse press takes it away.
TEST(FocusMarkTest, AListAndAScrollAreaReachedByTabShowTheRingOverWhatTheyShow)
{
    installFocusMark();
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    auto* list = new QListWidget(&window);
    list->addItems({QStringLiteral("One"), QStringLiteral("Two")});
    list->setFrameShape(QFrame::NoFrame);
    auto* area = new QScrollArea(&window);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::StrongFocus);
    auto* page = new QLabel(QStringLiteral("A page"));
    page->setAutoFillBackground(true);
    area->setWidget(page);
    area->setWidgetResizable(true);
    auto* edit = new QLineEdit(&window);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(list), static_cast<QWidget*>(area),
                       static_cast<QWidget*>(edit)})
        layout->addWidget(w);
    window.resize(600, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::activeWindow() == &window; }));
    list->setCurrentRow(-1);
    QApplication::processEvents();

    for (QAbstractScrollArea* shown : {static_cast<QAbstractScrollArea*>(list), static_cast<QAbstractScrollArea*>(area)}) {
        SCOPED_TRACE(shown->metaObject()->className());
        // A list reached by keys takes a current item of its own: both pictures are taken with it.
        shown->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(before, Qt::LeftButton);
        shown->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        const QImage byMouse = shown->grab().toImage();

        QTest::keyClick(shown, Qt::Key_Shift);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), shown);
        EXPECT_TRUE(shown->grab().toImage() != byMouse) << "no ring on the area the keys reached";

        QTest::mouseClick(before, Qt::LeftButton);
        shown->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(shown->grab().toImage() == byMouse) << "a ring after a mouse press";
    }
    // A row whose widget covers the list's own mark of the current item is framed over its widget.
    auto* covered = new QListWidget(&window);
    layout->addWidget(covered);
    for (int row = 0; row < 3; ++row) {
        auto* item = new QListWidgetItem(covered);
        auto* label = new QLabel(QStringLiteral("Row %1").arg(row));
        label->setAutoFillBackground(true);
        item->setSizeHint(QSize(100, 24));
        covered->setItemWidget(item, label);
    }
    covered->setCurrentRow(1);
    QApplication::processEvents();
    const auto currentRow = [covered] {
        // Away from the list's left and right edges, where the ring over the whole list runs.
        const QRect item = covered->visualRect(covered->currentIndex()).adjusted(4, 0, -4, 0);
        return covered->grab(item.translated(covered->viewport()->pos())).toImage();
    };
    covered->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    const QImage rowByMouse = currentRow();
    QTest::keyClick(covered, Qt::Key_Shift);
    QApplication::processEvents();
    EXPECT_TRUE(currentRow() != rowByMouse) << "the current row is not framed over its widget";

    // A text box shows its caret and no ring over its text.
    edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(edit->findChild<QWidget*>(QStringLiteral("focusRing")), nullptr);
}

} // namespace
} // namespace ovira
