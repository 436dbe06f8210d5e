#include "dashboards/quick_view_card.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_grid_model.h"
#include "fieldsetup/setup_setters.h"
#include "signin/archive_page.h"
#include "tests/app/signed_in_window.h"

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
    EXPECT_EQ(archive->edtArchiveLand->text(), farm.fields.at(2).land);
}

TEST_F(FieldSetupShellTest, TheCropFactorFieldListsQuickViewPictureOpensTheFieldsCard)
{
    auto* setup = static_cast<FieldSetupPage*>(window->page(Tab::tabNuweFieldSetup));
    const standin::Farm& farm = service.sampleData().farms.first();
    window->btnLandOpstelling->click();
    setup->lbFieldSetupMenuClick(SetupPageId::Cropfactors);
    ASSERT_TRUE(processEventsUntil([setup] {
        return setup->shownPage() == SetupPageId::Cropfactors && setup->model->columnOf(u"quickview"_s) >= 0 &&
               setup->model->rowCountOf() > 2;
    }));
    int row = 0;
    while (setup->model->row(row).kind != SetupRowKind::Cells)
        ++row;
    ++row; // the second field, not the one the graphs show
    ASSERT_EQ(setup->model->row(row).kind, SetupRowKind::Cells);
    const QString land = setup->model->row(row).identity.land;
    service.clearJournal();
    Q_EMIT setup->lbFieldSetup->gridDelegate()->buttonClicked(
        setup->model->index(row, setup->model->columnOf(u"quickview"_s)));

    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/getquickview2.php"_s, 1, 10000));
    const standin::JournalEntry request = service.journalFor(u"/actcode/apps/getquickview2.php"_s).first();
    EXPECT_EQ(request.value(u"groepnaam"_s), farm.groepnaam);
    EXPECT_EQ(request.value(u"plaasnaam"_s), farm.plaasnaam);
    EXPECT_EQ(request.value(u"field"_s), land);
    EXPECT_EQ(request.value(u"tipequickview"_s), u"fieldsummary"_s);
    // The card opens over the Field Setup page, which stays the page shown.
    QuickViewCard* card = setup->findChild<QuickViewCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->request().land, land);
    EXPECT_EQ(window->activeTab(), Tab::tabNuweFieldSetup);
}

} // namespace
} // namespace ovira::test
