#include "recommendations/recommendations_page.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/window_mouse.h"

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ovira::test {
namespace {

using namespace Qt::StringLiterals;
using standin::Fault;

// Loads of the main window that fail: each says so once, in its own words, and no "Loading" text outlives it.
class FailedLoadsTest : public SignedInWindowTest {
protected:
    // A shown button of the window with this caption or object name, clicked as the user does.
    void click(const QString& captionOrName)
    {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
                if (b->isVisible() && (b->text() == captionOrName || b->objectName() == captionOrName))
                    button = b;
            return button != nullptr;
        })) << captionOrName.toStdString();
        ASSERT_TRUE(reachable(button, button->rect().center()));
        windowClick(button, button->rect().center());
    }
};

TEST_F(FailedLoadsTest, AFailedReloadOfTheRecommendationsLeavesNoLoadingTitle)
{
    window->showNormal();
    const standin::Farm& farm = service.sampleData().farms.first();
    QLabel* title = window->recommendationsPage()->lblPlaasnaam;
    const QString loaded = title->text();
    ASSERT_FALSE(loaded.startsWith(u"Loading"_s)) << loaded.toStdString();
    for (const Fault::Kind kind : {Fault::Http500, Fault::Garbage}) {
        SCOPED_TRACE(int(kind));
        service.setFault(u"/actcode/apps/getaanbevelings.php"_s, {kind});
        click(u"btnLoadAanbevelings"_s);
        ASSERT_TRUE(processEventsUntil([] { return !shownMessages().isEmpty(); }));
        ASSERT_TRUE(finishRequests(pool));
        EXPECT_EQ(shownMessages().size(), 1);
        EXPECT_FALSE(title->text().startsWith(u"Loading"_s)) << title->text().toStdString();
        EXPECT_TRUE(title->text().contains((farm.groepnaam + u" - "_s + farm.plaasnaam).toUpper()));
        closeShownMessages();
    }
}

} // namespace
} // namespace ovira::test
