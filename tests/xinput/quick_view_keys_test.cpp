#include "dashboards/quick_view_card.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "tests/app/list_photos.h"
#include "tests/app/signed_in_window.h"
#include "tests/xinput/x_input.h"
#include "ui/pictures/overlays.h"

#include <QApplication>
#include <QPushButton>

#include <X11/keysym.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::processEventsUntil;

namespace {

bool insideCard(const QWidget* outer, const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget())
        if (at == outer)
            return true;
    return false;
}

QString keyboardOwner()
{
    const QWidget* focused = QApplication::focusWidget();
    return focused ? QString::fromLatin1(focused->metaObject()->className()) + u' ' + focused->objectName()
                   : u"nothing"_s;
}

// A field's card opened by a real click on its quick-view picture in the Recommendations list, as a hand opens it,
// then closed by a real Escape.
class QuickViewKeysTest : public test::SignedInWindowAt1366Test {
protected:
    void SetUp() override
    {
        SignedInWindowAt1366Test::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(input.available()) << "no X server with XTest";
        settle();
    }

    SlidingOverlay* openCatcher() const
    {
        for (auto* catcher : window->recommendationsPage()->findChildren<SlidingOverlay*>(u"QuickViewCatcher"_s))
            if (!catcher->isClosing())
                return catcher;
        return nullptr;
    }

    test::XInput input;
};

// Once the card is open the keyboard is in it, on its Close, and Tab goes on to what the card offers; Escape there
// slides the card away as a click beside it does, frees it, and the keyboard is back on the list whose picture
// opened it.
TEST_F(QuickViewKeysTest, ACardClickedOpenHasTheKeyboardAndEscapeClosesItBackToTheList)
{
    AanbevelingsListView* list = window->recommendationsPage()->lbAanbevelings;
    const auto quick = test::firstCellOf(list, CellAction::QuickView);
    ASSERT_TRUE(quick);
    list->scrollTo(list->aanbevelings()->index(quick->first));
    settle();
    const QPoint centre = list->cellRect(quick->first, quick->second).center();
    ASSERT_TRUE(reachable(list->viewport(), centre));

    ASSERT_TRUE(input.click(list->viewport()->mapToGlobal(centre)));
    QPointer<SlidingOverlay> catcher;
    ASSERT_TRUE(processEventsUntil([&] { return (catcher = openCatcher()) != nullptr; })) << "no card opened";
    auto* close = catcher->findChild<QPushButton*>(u"btnCloseQuickView"_s);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return QApplication::focusWidget() == close; }))
        << "the keyboard stays on " << keyboardOwner().toStdString();

    // Drawn, the card's own controls follow its Close.
    QPointer<QuickViewCard> card = catcher->findChild<QuickViewCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return card && !card->waiting(); }));
    ASSERT_TRUE(input.press(XK_Tab));
    EXPECT_TRUE(processEventsUntil([&] {
        return QApplication::focusWidget() != close && insideCard(card, QApplication::focusWidget());
    })) << "Tab from the card's Close goes to " << keyboardOwner().toStdString();

    ASSERT_TRUE(input.press(XK_Escape));
    EXPECT_TRUE(processEventsUntil([&] { return catcher.isNull() || catcher->isClosing(); }))
        << "Escape left the card open";
    EXPECT_EQ(openCatcher(), nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return QApplication::focusWidget() == list; }))
        << "the keyboard is on " << keyboardOwner().toStdString();
    // It slides down out of the window and is freed with its card.
    EXPECT_TRUE(processEventsUntil([&] { return catcher.isNull() && card.isNull(); }));
    EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);
}

} // namespace
