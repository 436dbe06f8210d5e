/*
 * Drives the Field Setup page in a signed-in window against a test service that journals the
 * requests it gets. One test opens the page from the header and passes a field on to the archive
 * page; the other runs once for each listed page, opening a quick-view card from a picture and
 * closing it by moving the pointer away. Both clear the journal before the action they measure and
 * then wait on conditions, because replies reach the grid's model through the event loop.
 */
#include "dashboards/quick_view_card.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_grid_model.h"
#include "fieldsetup/setup_setters.h"
#include "signin/archive_page.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/mouse_clicks.h"
#include "ui/pictures/overlays.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

using FieldSetupShellTest = SignedInWindowTest;

TEST_F(FieldSetupShellTest, TheHeaderButtonOpensGeneralAndTheArchiveButtonHandsTheFieldOver)
{
    auto* setup = static_cast<FieldSetupPage*>(window->page(Tab::tabNuweFieldSetup));
    const standin::Farm& farm = service.sampleData().farms.first();
    service.clearJournal();
    window->btnLandOpstelling->click();
    EXPECT_EQ(window->activeTab(), Tab::tabNuweFieldSetup);
    // The journal shows only that the request arrived; the rows need the separate wait below,
    // since the reply must still reach the model.
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/getlandopstelling.php"_s, 1, 10000));
    EXPECT_EQ(service.journalFor(u"/actcode/apps/getlandopstelling.php"_s).first().value(u"g"_s), u"general"_s);
    ASSERT_TRUE(processEventsUntil([setup] {
        return setup->model->rowCountOf() > 0 && setup->model->row(0).kind == SetupRowKind::Cells;
    }));
    EXPECT_EQ(setup->model->row(0).identity.land, farm.fields.first().land);

    // A General row's archive button prepares the archive page for its field.
    Q_EMIT setup->setters->archiveRequested(farm.fields.at(2).land);
    EXPECT_EQ(window->activeTab(), Tab::tabLandOpstellings);
    auto* archive = static_cast<CreateArchivePage*>(window->page(Tab::tabLandOpstellings));
    // The third field is asked for while row 0 holds the first, so a page that simply took the
    // farm's first field would fail here. The sample farm needs at least three fields.
    EXPECT_EQ(archive->edtArchiveLand->text(), farm.fields.at(2).land);
}

// A Field Setup page with quick-view pictures, and whether the pointer leaves its picture for another place on the
// page or for somewhere outside the window.
struct QuickViewCase {
    SetupPageId page;
    const char* name;
    bool outOfWindow;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const QuickViewCase& c, std::ostream* out)
{
    *out << c.name;
}

class FieldSetupQuickViewTest : public SignedInWindowTest, public ::testing::WithParamInterface<QuickViewCase> {
protected:
    // Where the quick-view picture of a page's first field is drawn: the widget, and the picture's place in it.
    struct Picture {
        QWidget* on = nullptr;
        QRect rect;
        QString land;
    };

    // Returns through a reference because the ASSERT macros need a void function. A failed one
    // leaves only this function, with the picture perhaps half filled, so the caller must check
    // HasFatalFailure before using it.
    void pictureOfFirstField(FieldSetupPage* setup, Picture& picture)
    {
        SetupGridModel* model = setup->model;
        if (GetParam().page == SetupPageId::ProbesDetail) {
            // Each field's header carries the picture, beside its caption.
            QToolButton* button = nullptr;
            ASSERT_TRUE(processEventsUntil([&] {
                button = setup->lbFieldSetup->findChild<QToolButton*>(u"quickView"_s);
                return button && button->isVisible();
            }));
            // Stops at the first group row that names a field. The button found above is taken to
            // belong to that row; the test compares this name with the field in the request.
            for (int r = 0; r < model->rowCountOf() && picture.land.isEmpty(); ++r)
                if (model->row(r).kind == SetupRowKind::Group)
                    picture.land = model->row(r).identity.land;
            picture.on = button;
            picture.rect = button->rect();
            return;
        }
        const int column = model->columnOf(u"quickview"_s);
        ASSERT_GE(column, 0) << "no quick-view picture on the page";
        int row = 0;
        while (row < model->rowCountOf() &&
               (model->row(row).kind != SetupRowKind::Cells || model->row(row).identity.land.isEmpty()))
            ++row;
        ASSERT_LT(row, model->rowCountOf());
        const QModelIndex index = model->index(row, column);
        // Scrolling comes first because visualRect depends on the scroll position. The rectangle
        // is in viewport coordinates, hence the viewport and not the grid as the widget.
        setup->lbFieldSetup->scrollTo(index);
        picture.on = setup->lbFieldSetup->viewport();
        picture.rect = setup->lbFieldSetup->visualRect(index);
        picture.land = model->row(row).identity.land;
    }
};

TEST_P(FieldSetupQuickViewTest, OneClickOpensOneCardThatClosesWhenThePointerLeavesThePicture)
{
    const QString script = u"/actcode/apps/getquickview2.php"_s;
    auto* setup = static_cast<FieldSetupPage*>(window->page(Tab::tabNuweFieldSetup));
    const standin::Farm& farm = service.sampleData().farms.first();
    window->btnLandOpstelling->click();
    setup->lbFieldSetupMenuClick(GetParam().page);
    ASSERT_TRUE(processEventsUntil([this, setup] {
        const SetupGridModel* model = setup->model;
        bool fields = false;
        for (int r = 0; r < model->rowCountOf(); ++r)
            fields = fields || model->row(r).kind == SetupRowKind::Cells;
        // The header button opened General first, so rows alone could be that page's; the shown
        // page must match too.
        return setup->shownPage() == GetParam().page && fields;
    }));
    ASSERT_TRUE(finishRequests(pool));
    // The farm list slides shut as Field Setup opens: the pictures stand still once the page has the window's width.
    ASSERT_TRUE(processEventsUntil(
        [this, setup] { return window->Panel2->isHidden() && setup->mapTo(window.get(), QPoint(0, 0)).x() == 0; }));
    Picture picture;
    pictureOfFirstField(setup, picture);
    ASSERT_FALSE(HasFatalFailure());

    // Cleared only after the page's own requests have finished, so that the count of one below
    // covers just the click.
    service.clearJournal();
    movePointer(picture.on, picture.rect.center());
    leftClick(picture.on, picture.rect.center());
    // A QPointer turns null when its object is deleted, which lets the last wait see the card
    // freed without touching a dangling pointer.
    QPointer<QuickViewCard> card;
    ASSERT_TRUE(processEventsUntil([&] {
        card = setup->findChild<QuickViewCard*>();
        return card && !card->waiting();
    }));
    ASSERT_TRUE(finishRequests(pool));
    const QList<standin::JournalEntry> requests = service.journalFor(script);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().value(u"groepnaam"_s), farm.groepnaam);
    EXPECT_EQ(requests.first().value(u"plaasnaam"_s), farm.plaasnaam);
    EXPECT_EQ(requests.first().value(u"field"_s), picture.land);
    EXPECT_EQ(requests.first().value(u"tipequickview"_s), u"fieldsummary"_s);
    // The card opens over the Field Setup page, which stays the page shown.
    EXPECT_EQ(card->request().land, picture.land);
    EXPECT_EQ(window->activeTab(), Tab::tabNuweFieldSetup);
    QPointer<SlidingOverlay> catcher = setup->findChild<SlidingOverlay*>(u"QuickViewCatcher"_s);
    ASSERT_NE(catcher, nullptr);

    // Moving about on the picture keeps the card; leaving the picture slides it away and frees it.
    movePointer(picture.on, picture.rect.center() + QPoint(2, 1));
    EXPECT_FALSE(catcher->isClosing());
    if (GetParam().outOfWindow)
        movePointer(window.get(), QPoint(-40, -40));
    else
        movePointer(picture.on, picture.rect.center() + QPoint(3 * picture.rect.width(), 0));
    // Checked before any further waiting, so the closing must start as the move is handled; the
    // deletion may come later.
    EXPECT_TRUE(catcher->isClosing());
    ASSERT_TRUE(processEventsUntil([&] { return card.isNull() && catcher.isNull(); }));
    EXPECT_EQ(service.journalFor(script).size(), 1);
}

// GoogleTest needs the case names to be unique and made of letters, digits or underscores, as they
// become part of the test names.
INSTANTIATE_TEST_SUITE_P(
    EveryPageWithThePicture, FieldSetupQuickViewTest,
    ::testing::Values(QuickViewCase{SetupPageId::ProbesSummary, "ProbesSummary", false},
                      QuickViewCase{SetupPageId::ProbesDetail, "ProbesDetail", false},
                      QuickViewCase{SetupPageId::Roots, "Roots", true},
                      QuickViewCase{SetupPageId::IrrigationSystem, "IrrigationSystem", false},
                      QuickViewCase{SetupPageId::IrrigationAdvanced, "IrrigationAdvanced", true},
                      QuickViewCase{SetupPageId::Cropfactors, "Cropfactors", false}),
    [](const ::testing::TestParamInfo<QuickViewCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace ovira::test
