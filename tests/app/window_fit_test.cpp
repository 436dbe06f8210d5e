#include "app/header_buttons.h"
#include "graphs/graph_recommendations_strip.h"
#include "recommendations/recommendations_page.h"
#include "tests/app/signed_in_window.h"

#include <QLabel>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

struct WindowSize {
    QSize size;
    const char* name;
};

// The signed-in main window in the program's own font, at the size it opens with.
class WindowFitTest : public test::SignedInWindowAt1366Test {
protected:
    QSize windowSize() const override { return {1180, 732}; }

    RecommendationsPage* page() const { return window->recommendationsPage(); }

    // The farm with the longest "client database - farm" of the sample.
    const standin::Farm& longestNamedFarm() const
    {
        const standin::Farm* longest = nullptr;
        for (const standin::Farm& farm : service.sampleData().farms)
            if (!longest || farm.groepnaam.size() + farm.plaasnaam.size() >
                                longest->groepnaam.size() + longest->plaasnaam.size())
                longest = &farm;
        return *longest;
    }

    // What of the title the user cannot read: its text against the room it has, and the room against the page.
    // The window is laid out as it stands, without handling any reply meanwhile.
    std::string titleCut() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QLabel* title = page()->lblPlaasnaam;
        const int needed = title->fontMetrics().horizontalAdvance(title->text());
        const int room = title->contentsRect().width();
        const int right = title->mapTo(page(), QPoint(title->width(), 0)).x();
        if (!title->isVisible() || needed > room || right > page()->width())
            return u"\"%1\" needs %2, has %3 (ends at %4 of %5)"_s.arg(title->text())
                .arg(needed)
                .arg(room)
                .arg(right)
                .arg(page()->width())
                .toStdString();
        return {};
    }

    // What of the header's texts the user cannot read: "where: text needs N, has M", and anything of the strip
    // under the quick search.
    QStringList cuts() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList found;
        const auto add = [&found](const QString& where, const QString& text, int needed, int room) {
            if (needed > room)
                found << u"%1: \"%2\" needs %3, has %4"_s.arg(where, text).arg(needed).arg(room);
        };
        for (const PaneButton* button : window->pnlHeader->findChildren<PaneButton*>())
            if (button->isVisible() && button->shownCaption() != button->text())
                found << button->objectName() + u": \""_s + button->text() + u"\" shown as \""_s +
                             button->shownCaption() + u'"';

        const QLineEdit* search = window->edtQuickFindLastReading;
        const int frame = search->hasFrame() ? 2 * search->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QMargins margins = search->textMargins();
        // QLineEdit keeps two pixels of air on each side of its text.
        add(u"quick search"_s, search->placeholderText(),
            search->fontMetrics().horizontalAdvance(search->placeholderText()),
            search->width() - frame - 4 - margins.left() - margins.right());

        const QWidget* strip = window->pnlGraphRecommendations;
        const int stripEnd = strip->mapTo(window->pnlHeader, QPoint(strip->width(), 0)).x();
        if (stripEnd > search->x())
            found << u"the strip ends at %1, under the quick search at %2"_s.arg(stripEnd).arg(search->x());
        for (const QLabel* label : strip->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            add(u"strip day"_s, label->text(), label->fontMetrics().horizontalAdvance(label->text()), label->width());
            const int right = label->mapTo(strip, QPoint(label->width(), 0)).x();
            if (right > strip->width())
                found << u"strip day \"%1\" ends at %2 of %3"_s.arg(label->text()).arg(right).arg(strip->width());
        }
        return found;
    }

    void settleHeader()
    {
        layOutSlidesEnded();
        // The quick search grows or shrinks over a fifth of a second.
        QWidget* search = window->edtQuickFindLastReading;
        int last = -1;
        ASSERT_TRUE(test::processEventsUntil([&] {
            const bool still = search->width() == last;
            last = search->width();
            QTest::qWait(50);
            return still;
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
};

// The same window on two common screens as well.
class ScreensFitTest : public WindowFitTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    QSize windowSize() const override { return GetParam().size; }
};

TEST_P(ScreensFitTest, TheRecommendationsTitleNamesTheWholeFarmWithThePaneOpenOrShut)
{
    const standin::Farm& farm = longestNamedFarm();
    ASSERT_NO_FATAL_FAILURE(openFarm(farm));
    const QString name = (farm.groepnaam + u" - "_s + farm.plaasnaam).toUpper();
    const auto pane = [this](bool open) {
        if (open)
            window->slideFarmPaneOpen();
        else
            window->closeFarmPane();
        layOutSlidesEnded();
    };
    // While the farm loads and once it is listed; the list, once drawn, shuts the pane.
    for (const bool paneOpen : {false, true}) {
        SCOPED_TRACE(paneOpen ? "farm pane open" : "farm pane shut");
        pane(paneOpen);
        service.setFault(u"/actcode/apps/getaanbevelings.php"_s, {standin::Fault::Stall, 1, 1500});
        window->reloadRecommendations();
        ASSERT_TRUE(page()->lblPlaasnaam->text().startsWith(u"Loading: "_s));
        EXPECT_EQ(titleCut(), "") << GetParam().name;
        ASSERT_TRUE(test::finishRequests(pool));
        pane(paneOpen);
        EXPECT_EQ(page()->lblPlaasnaam->text(), u"Recommendations: "_s + name);
        EXPECT_EQ(titleCut(), "") << GetParam().name;
    }
    // Over its saved recommendations.
    for (const bool paneOpen : {false, true}) {
        SCOPED_TRACE(paneOpen ? "farm pane open" : "farm pane shut");
        page()->btnAanbevelingsHistory->click();
        ASSERT_TRUE(test::finishRequests(pool));
        pane(paneOpen);
        ASSERT_TRUE(page()->lblPlaasnaam->text().startsWith(u"Saved Recommendations for: "_s));
        EXPECT_EQ(titleCut(), "") << GetParam().name;
    }
}

// Every page, each with the farm pane open and shut, in the default window: the header's buttons and the graphs'
// strip fit the window they are in, and nothing on the page asks the window to grow.
TEST_F(WindowFitTest, NoPageWidensTheWindowOrAsksForMoreThanItsWidth)
{
    const standin::Farm& farm = service.sampleData().farms.first();
    const auto fits = [this](const char* where) {
        layOutSlidesEnded();
        EXPECT_EQ(window->width(), 1180) << where;
        EXPECT_LE(window->minimumSizeHint().width(), 1180) << where;
        // The header's controls side by side, none over another or past the window's edge.
        QList<QWidget*> shown;
        for (QWidget* w : window->pnlHeader->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                shown << w;
        std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QWidget* w = shown[i];
            const int next = i + 1 < shown.size() ? shown[i + 1]->x() : window->pnlHeader->width();
            EXPECT_LE(w->x() + w->width(), next) << where << ": " << w->objectName().toStdString();
        }
    };
    for (const bool paneOpen : {false, true}) {
        SCOPED_TRACE(paneOpen ? "farm pane open" : "farm pane shut");
        const auto pane = [&] {
            if (paneOpen)
                window->slideFarmPaneOpen();
            else
                window->closeFarmPane();
        };
        window->btnAanbevelingsClick();
        ASSERT_TRUE(test::finishRequests(pool));
        pane();
        fits("recommendations");
        ASSERT_NO_FATAL_FAILURE(openGraphs(farm.fields.first()));
        ASSERT_FALSE(window->pnlGraphRecommendations->isHidden());
        pane();
        fits("graphs");
        for (int i = 0; i < kTabCount; ++i) {
            const Tab tab = static_cast<Tab>(i);
            if (tab == Tab::tabLogin || tab == Tab::tabBigScreen)
                continue;
            window->ShowTab(tab);
            pane();
            fits(qPrintable(u"page %1"_s.arg(i)));
        }
    }
}

TEST_P(ScreensFitTest, TheQuickSearchAndTheStripsDaysShowWholeWithThePaneOpenOrShut)
{
    ASSERT_NO_FATAL_FAILURE(openGraphs(firstFarm().fields.first()));
    auto* strip = window->pnlGraphRecommendations->findChild<GraphRecommendationsStrip*>();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(test::processEventsUntil([strip] { return strip->dayBlocks().size() == 7; }));
    QLineEdit* search = window->edtQuickFindLastReading;
    for (const bool paneOpen : {false, true}) {
        for (const bool searching : {false, true}) {
            SCOPED_TRACE(testing::Message() << GetParam().name << (paneOpen ? ", pane open" : ", pane shut")
                                            << (searching ? ", searching" : ""));
            if (paneOpen)
                window->slideFarmPaneOpen();
            else
                window->closeFarmPane();
            window->activateWindow();
            if (searching) {
                search->setFocus(Qt::MouseFocusReason);
                ASSERT_TRUE(test::processEventsUntil([search] { return search->hasFocus(); }));
            } else {
                search->clearFocus();
                ASSERT_TRUE(test::processEventsUntil([search] { return !search->hasFocus(); }));
            }
            ASSERT_NO_FATAL_FAILURE(settleHeader());
            ASSERT_TRUE(window->pnlGraphRecommendations->isVisible());
            EXPECT_EQ(search->placeholderText(), searching ? u"Find Last Readings"_s : u"Last Reading"_s);
            EXPECT_EQ(cuts().join(u"; "_s).toStdString(), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreensFitTest,
                         ::testing::Values(WindowSize{{1180, 732}, "1180x732"}, WindowSize{{1366, 768}, "1366x768"},
                                           WindowSize{{1920, 1080}, "1920x1080"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ovira
