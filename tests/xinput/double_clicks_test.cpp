#include "dashboards/birds_eye_tiles.h"
#include "dashboards/birds_eye_view.h"
#include "dashboards/dashboard_pages.h"
#include "dashboards/overview_page.h"
#include "dashboards/overview_tiles.h"
#include "graphs/graphs_page.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "tests/app/list_photos.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/xinput/x_input.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>

#include <X11/keysym.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::finishRequests;
using test::processEventsUntil;

namespace {

const QString kRecommendations = u"/actcode/apps/getaanbevelings.php"_s;
const QString kSetValue = u"/actcode/apps/setValue.php"_s;
const QString kQuickView = u"/actcode/apps/getquickview2.php"_s;
const QString kClientSetValue = u"/actcode/apps/accSetValue.php"_s;

// Real double-clicks through the X server on the signed-in window, the first farm's recommendations open.
class DoubleClicksTest : public test::SignedInWindowAt1366Test {
protected:
    void SetUp() override
    {
        SignedInWindowAt1366Test::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(input.available()) << "no X server with XTest";
        settle();
    }
    void TearDown() override
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1);
        SignedInWindowAt1366Test::TearDown();
    }

    // A list's cell brought into view and its centre on the screen.
    QPoint cellOnScreen(AanbevelingsListView* list, int row, const ListCell& cell)
    {
        list->scrollTo(list->aanbevelings()->index(row));
        settle();
        const QPoint centre = list->cellRect(row, cell).center();
        EXPECT_TRUE(reachable(list->viewport(), centre));
        return list->viewport()->mapToGlobal(centre);
    }

    test::XInput input;
};

TEST_F(DoubleClicksTest, TheUnitHeadingDoubleClickedSwitchesTheUnitOnce)
{
    AanbevelingsListView* list = window->recommendationsPage()->lbAanbevelings;
    const auto unit = test::firstCellOf(list, CellAction::UnitSwitch);
    ASSERT_TRUE(unit);
    const QPoint at = cellOnScreen(list, unit->first, unit->second);
    service.clearJournal();
    ASSERT_TRUE(input.doubleClick(at));
    ASSERT_TRUE(finishRequests(pool));
    const auto loads = service.journalFor(kRecommendations);
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads.first().value(u"showperha"_s), u"1"_s);
    EXPECT_EQ(window->activeTab(), Tab::tabAanbevelings) << "no field's graphs opened";
}

// The list holds the window's focus with no current row (as after a farm's list came), is scrolled down, and another
// window is in front: the double-click on a field's row there also brings the window forward. The list stays where
// it was and the field under the pointer opens.
TEST_F(DoubleClicksTest, ARowDoubleClickedThatBringsTheWindowForwardOpensThatField)
{
    AanbevelingsListView* list = window->recommendationsPage()->lbAanbevelings;
    const AanbevelingsModel* model = list->aanbevelings();
    int row = -1;
    for (int r = model->rowCount() - 1; r >= 0 && row < 0; --r)
        if (model->row(r).kind == RowKind::Field && model->row(r).field())
            row = r;
    ASSERT_GE(row, 0);
    const QString land = model->row(row).field()->land;
    list->setFocus(Qt::MouseFocusReason);
    list->selectionModel()->clearCurrentIndex();
    list->scrollTo(model->index(row), QAbstractItemView::PositionAtCenter);
    settle();
    const int scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0) << "the field's row is down the list";
    // A place on the row that is no cell of its own: the row's double-click.
    const QRect rect = list->visualRect(model->index(row));
    QPoint at;
    for (int x = rect.left() + 4; x < rect.right() && at.isNull(); x += 4) {
        const QPointF inRow(x - rect.left(), rect.height() / 2.0);
        const std::vector<ListCell> cells = list->cellsOf(row);
        if (std::none_of(cells.begin(), cells.end(),
                         [&](const ListCell& c) { return c.action != CellAction::None && c.rect.contains(inRow); }))
            at = {x, rect.center().y()};
    }
    ASSERT_FALSE(at.isNull());
    ASSERT_TRUE(reachable(list->viewport(), at));

    QWidget other;
    other.setGeometry(window->geometry().topLeft().x(), window->geometry().topLeft().y(), 120, 40);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return other.isActiveWindow() && !window->isActiveWindow(); }));
    QString opened;
    QObject::connect(window->graphsPage(), &GraphsPage::fieldLoading,
                     [&](const QString&, const QString&, const QString& field) { opened = field; });
    ASSERT_TRUE(input.doubleClick(list->viewport()->mapToGlobal(at)));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(opened, land);
    EXPECT_EQ(window->activeTab(), Tab::tabGraphs);
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled) << "the list moved under the pointer";
}

TEST_F(DoubleClicksTest, ASplitIconDoubleClickedOpensTheBlocks)
{
    AanbevelingsListView* list = window->recommendationsPage()->lbAanbevelings;
    const auto split = test::firstCellOf(list, CellAction::Split);
    ASSERT_TRUE(split);
    const QString land = list->aanbevelings()->row(split->first).field()->land;
    const QPoint at = cellOnScreen(list, split->first, split->second);
    ASSERT_TRUE(input.doubleClick(at));
    ASSERT_TRUE(finishRequests(pool));
    int fieldRow = -1;
    for (int r = 0; r < list->aanbevelings()->rowCount() && fieldRow < 0; ++r)
        if (const FieldData* f = list->aanbevelings()->row(r).field(); f && f->land == land)
            fieldRow = r;
    ASSERT_GE(fieldRow, 0);
    EXPECT_TRUE(list->aanbevelings()->row(fieldRow).field()->splitOpen);
    ASSERT_LT(fieldRow + 1, list->aanbevelings()->rowCount());
    EXPECT_EQ(list->aanbevelings()->row(fieldRow + 1).kind, RowKind::SplitBlock);
}

TEST_F(DoubleClicksTest, AReviewFlagDoubleClickedPostsOneChange)
{
    window->recommendationsPage()->imgBirdsEyeView->click();
    BirdsEyeView* view = window->birdsEyeViewPage()->view;
    ASSERT_TRUE(processEventsUntil([&] { return !view->lbBirdsEye->tiles().empty(); }));
    settle();
    BirdsEyeTile* tile = view->lbBirdsEye->tiles().front();
    const QString flagged = tile->comment().isEmpty() ? u"check"_s : QString();
    const QPoint flag = tile->flagRect().center();
    ASSERT_TRUE(reachable(tile, flag));
    service.clearJournal();
    ASSERT_TRUE(input.doubleClick(tile->mapToGlobal(flag)));
    ASSERT_TRUE(finishRequests(pool));
    const auto posts = service.journalFor(kSetValue);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().value(u"veld"_s), u"comment"_s);
    EXPECT_EQ(posts.first().value(u"waarde"_s), flagged);
    EXPECT_EQ(tile->comment(), flagged);
}

// The Probe Monitor's Overview, as the Probe Monitor button shows it.
class OverviewDoubleClicksTest : public DoubleClicksTest {
protected:
    void SetUp() override
    {
        DoubleClicksTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        window->btnProbesMonitorClick(true);
        overview = window->probeMonitorPage()->findChild<OverviewPage*>();
        ASSERT_NE(overview, nullptr);
        ASSERT_TRUE(processEventsUntil([this] { return overview->list()->reply().rows() > 0; }));
        settle();
        QObject::connect(overview, &OverviewPage::farmRequested, [this] { ++farmsOpened; });
    }
    // The shown row holding that entry kind, counting from the top.
    int shownRowOf(OverviewTiles::Entry::Kind kind, int nth = 0) const
    {
        const OverviewTiles* list = overview->list();
        for (size_t i = 0; i < list->shown().size(); ++i)
            if (list->entries()[size_t(list->shown()[i])].kind == kind && nth-- == 0)
                return int(i);
        return -1;
    }

    OverviewPage* overview = nullptr;
    int farmsOpened = 0;
};

// The first press chooses a question; its answer comes before the second press, whose row is then a farm's.
TEST_F(OverviewDoubleClicksTest, AQuestionDoubleClickedOpensNoFarmItsAnswerBringsUnderThePointer)
{
    OverviewTiles* list = overview->list();
    QLabel* header = overview->lblOneViewHeader;
    ASSERT_TRUE(reachable(header, header->rect().center()));
    ASSERT_TRUE(input.click(header->mapToGlobal(header->rect().center())));
    ASSERT_TRUE(processEventsUntil([&] { return shownRowOf(OverviewTiles::Entry::Question) == 0; }));
    settle();
    // The second question, on the row that the answer's first farm takes.
    const int row = shownRowOf(OverviewTiles::Entry::Question, 1);
    ASSERT_GE(row, 0);
    const QPoint at(40, list->rowRect(list->shown()[size_t(row)]).center().y());
    ASSERT_TRUE(reachable(list->viewport(), at));
    // A slow hand: the answer always comes within its double-click.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(test::kWaitCeilingMs);
    const qsizetype asked = service.journalFor(u"/actcode/apps/calcOneView.php"_s).size();
    ASSERT_TRUE(input.doubleClick(list->viewport()->mapToGlobal(at), [&] {
        return service.journalFor(u"/actcode/apps/calcOneView.php"_s).size() > asked &&
               list->question() == OverviewQuestion::Soil && list->reply().rows() > 0;
    }));
    ASSERT_TRUE(finishRequests(pool));
    const OverviewTiles::Hit under = list->hitAt(at);
    ASSERT_GE(under.entry, 0);
    ASSERT_EQ(list->entries()[size_t(under.entry)].kind, OverviewTiles::Entry::Farm) << "a farm's row came under it";
    EXPECT_EQ(farmsOpened, 0);
    EXPECT_EQ(window->activeTab(), Tab::tabProbesMonitor);
}

TEST_F(OverviewDoubleClicksTest, ATileDoubleClickedLoadsItsCardOnce)
{
    OverviewTiles* list = overview->list();
    overview->lbOneViewSwitchView(int(OverviewQuestion::Soil), u"Soil"_s);
    ASSERT_TRUE(processEventsUntil([&] { return list->question() == OverviewQuestion::Soil && list->reply().rows() > 0; }));
    settle();
    const int row = shownRowOf(OverviewTiles::Entry::Farm);
    ASSERT_GE(row, 0);
    const QPoint at = list->tileRect(list->shown()[size_t(row)], 0).center();
    ASSERT_TRUE(reachable(list->viewport(), at));
    service.clearJournal();
    ASSERT_TRUE(input.doubleClick(list->viewport()->mapToGlobal(at)));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(service.journalFor(kQuickView).size(), 1);
    EXPECT_EQ(farmsOpened, 0);
}

// Return in a farm's factor box ends that edit: the factor is posted once, and the list's current row (another
// farm's) is not opened by the same key.
TEST_F(OverviewDoubleClicksTest, ReturnInAFactorBoxPostsItOnceAndOpensNoFarm)
{
    OverviewTiles* list = overview->list();
    overview->lbOneViewSwitchView(int(OverviewQuestion::CropFactor), u"Cropfactor Adjust Dashboard"_s);
    ASSERT_TRUE(processEventsUntil([&] {
        return list->question() == OverviewQuestion::CropFactor && list->reply().rows() > 0;
    }));
    settle();
    // A farm with a factor box after the first farm: the first farm's row is what the list would press.
    int entry = -1;
    bool farmBefore = false;
    for (const int shown : list->shown()) {
        const OverviewTiles::Entry& e = list->entries()[size_t(shown)];
        if (e.kind != OverviewTiles::Entry::Farm)
            continue;
        if (farmBefore && list->reply().groups[size_t(e.group)].farms[size_t(e.farm)].factor) {
            entry = shown;
            break;
        }
        farmBefore = true;
    }
    ASSERT_GE(entry, 0) << "no second farm with a factor box";
    const OverviewTiles::Entry farm = list->entries()[size_t(entry)];
    const QString plaas = list->reply().groups[size_t(farm.group)].farms[size_t(farm.farm)].plaas;
    const bool was95 = list->reply().groups[size_t(farm.group)].farms[size_t(farm.farm)].factor == u"0.95"_s;
    const QPoint at = list->factorRect(entry).center();
    ASSERT_TRUE(reachable(list->viewport(), at));
    ASSERT_TRUE(input.click(list->viewport()->mapToGlobal(at)));
    QLineEdit* editor = list->factorEditor();
    ASSERT_TRUE(processEventsUntil([&] { return editor->isVisible() && editor->hasFocus(); }));
    service.clearJournal();
    // The box's text is selected as it opens: typing replaces it.
    ASSERT_TRUE(input.type(was95 ? u"0.85"_s : u"0.95"_s));
    ASSERT_TRUE(input.press(XK_Return));
    ASSERT_TRUE(service.waitForRequests(kClientSetValue, 1, test::kWaitCeilingMs));
    ASSERT_TRUE(finishRequests(pool));
    const auto posts = service.journalFor(kClientSetValue);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().value(u"plaasnaam"_s), plaas);
    EXPECT_EQ(posts.first().value(u"veld"_s), u"cropfactor_adjust"_s);
    EXPECT_EQ(posts.first().value(u"waarde"_s), was95 ? u"0.85"_s : u"0.95"_s);
    EXPECT_EQ(farmsOpened, 0) << "another farm's recommendations opened";
    EXPECT_EQ(window->activeTab(), Tab::tabProbesMonitor);
    EXPECT_FALSE(editor->isVisible());
    // The keys stay on the box just edited, though the factor it is named by changed: the frame stands round it, and
    // a later Return opens it again rather than a farm.
    ASSERT_TRUE(processEventsUntil([&] { return list->hasFocus(); })) << "the keys left the list";
    const auto framed = [&] {
        const QWidget* frame = list->viewport()->findChild<QWidget*>(u"currentItemFrame"_s);
        return frame && frame->isVisible() ? frame->geometry() : QRect();
    };
    const QRect box = list->factorRect(entry);
    EXPECT_TRUE(processEventsUntil([&] { return framed() == box.adjusted(-2, -2, 2, 2); }))
        << "the frame stands round " << framed().x() << "," << framed().y() << ", not the box edited";
    ASSERT_TRUE(input.press(XK_Return));
    EXPECT_TRUE(processEventsUntil([&] { return editor->isVisible() && editor->geometry() == box; }))
        << "Return did not open the box again";
    EXPECT_EQ(farmsOpened, 0) << "Return opened a farm";
}

} // namespace
