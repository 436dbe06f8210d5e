#include "fieldsetup/field_setup_page.h"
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

} // namespace
} // namespace ovira::test
