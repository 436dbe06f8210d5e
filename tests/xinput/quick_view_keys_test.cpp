#include "dashboards/quick_view_card.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "tests/app/list_photos.h"
#include "tests/xinput/journey_steps.h"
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
class QuickViewKeysTest : public test::SignedInJourneyTest {
protected:
    // The overlay a cell opened that has not started to go: a field's card (its catcher on the page) or a photo (over
    // the whole window).
    SlidingOverlay* openOverlay(CellAction action) const
    {
        const QWidget* host = action == CellAction::QuickView ? static_cast<QWidget*>(window->recommendationsPage())
                                                              : window.get();
        for (auto* overlay : host->findChildren<SlidingOverlay*>())
            if (!overlay->isClosing() && (action != CellAction::QuickView || overlay->objectName() == u"QuickViewCatcher"_s))
                return overlay;
        return nullptr;
    }
};

// Once a field's card is open the keyboard is in it, on its Close, and Tab goes on to what the card offers; Escape
// there slides the card away as a click beside it does, frees it, and the keyboard is back on the list whose picture
// opened it. A row's photo, which slides up over the window the same way, has the keyboard and goes by Escape too.
TEST_F(QuickViewKeysTest, AnOverlayClickedOpenHasTheKeyboardAndEscapeClosesItBackToTheList)
{
    AanbevelingsListView* list = window->recommendationsPage()->lbAanbevelings;
    const struct {
        const char* what;
        CellAction action;
    } cases[] = {{"a field's quick view", CellAction::QuickView}, {"a row's photo", CellAction::Photo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cell = test::firstCellOf(list, c.action);
        ASSERT_TRUE(cell);
        list->scrollTo(list->aanbevelings()->index(cell->first));
        settle();
        const QPoint centre = list->cellRect(cell->first, cell->second).center();
        ASSERT_TRUE(reachable(list->viewport(), centre));

        ASSERT_TRUE(input.click(list->viewport()->mapToGlobal(centre)));
        QPointer<SlidingOverlay> overlay;
        ASSERT_TRUE(processEventsUntil([&] { return (overlay = openOverlay(c.action)) != nullptr; })) << "nothing opened";
        QPointer<QuickViewCard> card = overlay->findChild<QuickViewCard*>();
        QWidget* close = c.action == CellAction::QuickView ? overlay->findChild<QWidget*>(u"btnCloseQuickView"_s)
                                                           : overlay.data();
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(processEventsUntil([&] { return QApplication::focusWidget() == close; }))
            << "the keyboard stays on " << keyboardOwner().toStdString();

        if (c.action == CellAction::QuickView) {
            // Drawn, the card's own controls follow its Close.
            ASSERT_NE(card, nullptr);
            ASSERT_TRUE(processEventsUntil([&] { return card && !card->waiting(); }));
            ASSERT_TRUE(input.press(XK_Tab));
            EXPECT_TRUE(processEventsUntil([&] {
                return QApplication::focusWidget() != close && insideCard(card, QApplication::focusWidget());
            })) << "Tab from the card's Close goes to " << keyboardOwner().toStdString();
        }

        ASSERT_TRUE(input.press(XK_Escape));
        ASSERT_TRUE(processEventsUntil([&] { return overlay.isNull() || overlay->isClosing(); }))
            << "Escape left it open";
        EXPECT_EQ(openOverlay(c.action), nullptr);
        EXPECT_TRUE(processEventsUntil([&] { return QApplication::focusWidget() == list; }))
            << "the keyboard is on " << keyboardOwner().toStdString();
        // It slides down out of the window and is freed with what it holds.
        EXPECT_TRUE(processEventsUntil([&] { return overlay.isNull() && card.isNull(); }));
        EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings);
    }
}

} // namespace
