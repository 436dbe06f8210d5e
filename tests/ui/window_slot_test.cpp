#include "tests/support/event_loop.h"
#include "ui/shared_helpers.h"
#include "ui/window_slot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// A main window with two pages; the first holds a slot under a header, like a page with a browser.
class WindowSlotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main = std::make_unique<QWidget>();
        main->setGeometry(100, 80, 800, 600);
        auto* column = new QVBoxLayout(main.get());
        column->setContentsMargins(0, 0, 0, 0);
        header = new QLabel(u"header"_s, main.get());
        header->setFixedHeight(40);
        column->addWidget(header);
        pages = new QStackedWidget(main.get());
        column->addWidget(pages);
        auto* page = new QWidget(pages);
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(10, 10, 10, 10);
        slot = new WindowSlot(page);
        content = new QLabel(u"page"_s);
        slot->setContent(content);
        pageColumn->addWidget(slot);
        pages->addWidget(page);
        pages->addWidget(new QWidget(pages));
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                box->hide();
        setMainWindowForMessages(nullptr);
    }

    QRect slotOnScreen() const { return {slot->mapToGlobal(QPoint(0, 0)), slot->size()}; }
    bool holderOverSlot() const { return slot->holder()->isVisible() && slot->holder()->geometry() == slotOnScreen(); }

    std::unique_ptr<QWidget> main;
    QLabel* header = nullptr;
    QStackedWidget* pages = nullptr;
    WindowSlot* slot = nullptr;
    QLabel* content = nullptr;
};

TEST_F(WindowSlotTest, TheContentIsInAWindowOfItsOwnKeptOverTheSlotsPlace)
{
    main->show();
    ASSERT_TRUE(test::processEventsUntil([this] { return holderOverSlot(); }));
    // The main window never holds the content, so it keeps its own plain surface.
    EXPECT_NE(content->window(), main.get());
    EXPECT_EQ(content->window(), slot->holder());
    EXPECT_TRUE(slot->holder()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(slot->holder()->windowHandle()->transientParent(), main->windowHandle());
    EXPECT_EQ(main->windowHandle()->surfaceType(), QSurface::RasterSurface);

    // The main window moves, a widget above the slot grows, the window is resized: the holder follows.
    main->move(300, 200);
    EXPECT_TRUE(test::processEventsUntil([this] { return holderOverSlot(); })) << "after a move";
    header->setFixedHeight(90);
    EXPECT_TRUE(test::processEventsUntil([this] { return holderOverSlot(); })) << "after a layout change";
    main->resize(640, 480);
    EXPECT_TRUE(test::processEventsUntil([this] { return holderOverSlot(); })) << "after a resize";
}

TEST_F(WindowSlotTest, TheHolderShowsOnlyWhileTheSlotsPageDoes)
{
    main->show();
    ASSERT_TRUE(test::processEventsUntil([this] { return slot->holder()->isVisible(); }));
    pages->setCurrentIndex(1);
    EXPECT_FALSE(slot->holder()->isVisible());
    pages->setCurrentIndex(0);
    EXPECT_TRUE(test::processEventsUntil([this] { return holderOverSlot(); }));
    main->hide();
    EXPECT_FALSE(slot->holder()->isVisible());

    // A slot without content shows nothing; deleting the slot takes its window and content with it.
    QPointer<QWidget> holder = slot->holder();
    QPointer<QLabel> shown = content;
    delete slot;
    EXPECT_TRUE(holder.isNull());
    EXPECT_TRUE(shown.isNull());
}

TEST_F(WindowSlotTest, MessagesBelongToTheMainWindowWhateverIsActive)
{
    setMainWindowForMessages(main.get());
    main->show();
    ASSERT_TRUE(test::processEventsUntil([this] { return slot->holder()->isVisible(); }));
    struct Case {
        const char* what;
        QWidget* active;
        QWidget* parent;
    } cases[] = {
        {"nothing active", nullptr, nullptr},
        {"the page's own window active", slot->holder(), nullptr},
        {"a control of the page's window given", nullptr, content},
        {"a control of the main window given", nullptr, header},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setActiveWindow(c.active);
        QMessageBox* box = ShowMessageTranslated(u"Problem logging in."_s, {}, c.parent);
        EXPECT_EQ(box->parentWidget(), main.get());
        ASSERT_NE(box->windowHandle(), nullptr);
        EXPECT_EQ(box->windowHandle()->transientParent(), main->windowHandle());
        EXPECT_TRUE(box->isVisible());
        box->hide();
    }
}

TEST_F(WindowSlotTest, TheProgramEndsWhenItsWindowClosesWithAMessageOpen)
{
    setMainWindowForMessages(main.get());
    main->show();
    ASSERT_TRUE(test::processEventsUntil([this] { return slot->holder()->isVisible(); }));
    // Raised while the program is in the background: no window is active.
    QApplication::setActiveWindow(nullptr);
    ShowMessageTranslated(u"Problem logging in."_s);

    QTimer::singleShot(0, main.get(), [this] { main->close(); });
    EXPECT_TRUE(test::programEndsWithin()) << "a message kept the program running";
}

} // namespace

namespace {

// A card opened over a page from a button: the next Tab stop after that button is the card's Close, then its controls
// made later (a reply drawn), then the page's stop after the button; Escape in the card closes it and the keyboard is
// back on the button. One that takes the keyboard when it shows has it on its Close.
TEST(PopUpKeysTest, APopUpFollowsItsOpenerInTheTabOrderAndEscapeHandsTheKeyboardBack)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* opener = new QPushButton(u"Open"_s);
    auto* after = new QPushButton(u"After"_s);
    column->addWidget(opener);
    column->addWidget(after);
    page.resize(400, 300);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));

    for (const bool takes : {false, true}) {
        SCOPED_TRACE(takes ? "takes the keyboard" : "leaves the keyboard");
        opener->setFocus(Qt::TabFocusReason);
        QPointer<QWidget> card = new QWidget(&page);
        card->setGeometry(50, 50, 300, 200);
        auto* close = new QPushButton(u"Close"_s, card);
        int closed = 0;
        auto* keys = new PopUpKeys(card, close, [&closed, card] {
            ++closed;
            card->hide();
            card->deleteLater();
        });
        keys->setTakesKeyboardWhenShown(takes);
        card->show();
        EXPECT_EQ(QApplication::focusWidget(), takes ? static_cast<QWidget*>(close) : opener);
        auto* later = new QLineEdit(card);
        later->show();
        keys->orderTabStops();

        opener->setFocus(Qt::TabFocusReason);
        QList<QWidget*> walked;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget();
        }
        EXPECT_EQ(walked, (QList<QWidget*>{close, later, after}));

        later->setFocus(Qt::TabFocusReason);
        QTest::keyClick(later, Qt::Key_Escape);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(QApplication::focusWidget(), opener);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(card.isNull());
    }
}

} // namespace
