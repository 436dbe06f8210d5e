#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/probes_page.h"
#include "fieldsetup/setup_grid.h"
#include "signin/create_field_page.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/message_boxes.h"

#include <QComboBox>
#include <QDateEdit>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

using ProbeSetupShellTest = SignedInWindowTest;

QStringList items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

TEST_F(ProbeSetupShellTest, TheNewFieldEntryFillsCreateFieldFromTheFarmsListsOrSaysThereAreNone)
{
    auto* setup = static_cast<FieldSetupPage*>(window->page(Tab::tabNuweFieldSetup));
    auto* create = static_cast<CreateFieldPage*>(window->page(Tab::tabCreateNewField));
    const QList<standin::Farm>& farms = service.sampleData().farms;
    window->btnLandOpstelling->click();
    ASSERT_TRUE(finishRequests(pool));
    // Opening field setup asks for data too. With the journal emptied after that, first() below is
    // the request the new-field button caused.
    service.clearJournal();
    setup->btnNewField->click();
    ASSERT_TRUE(processEventsUntil([this] { return window->activeTab() == Tab::tabCreateNewField; }));
    EXPECT_EQ(service.journalFor(u"/actcode/apps/getlandopstelling.php"_s).first().value(u"g"_s), u"newfield"_s);
    EXPECT_EQ(items(create->cbWeergebiede), farms.first().areas);
    EXPECT_FALSE(items(create->cbCrop).isEmpty());
    EXPECT_TRUE(items(create->cbIrrigationSystem).contains(u"Drip"_s));
    // The proposed season runs from a week back to 180 days ahead: on 10 March it starts on 3
    // March.
    EXPECT_EQ(create->calSeasonStart->date(), QDate::currentDate().addDays(-7));
    EXPECT_EQ(create->calSeasonEnd->date(), QDate::currentDate().addDays(180));

    // The second farm lists no irrigation systems: that list alone is empty.
    SignInState& state = services->signIn();
    // Written straight into the sign-in state, without opening the farm in the window, so the next
    // menu click has to take the farm from there.
    state.sCurrentGroep = farms.at(1).groepnaam;
    state.sCurrentPlaas = farms.at(1).plaasnaam;
    setup->lbFieldSetupMenuClick(SetupPageId::NewField);
    ASSERT_TRUE(processEventsUntil([create, &farms] { return items(create->cbWeergebiede) == farms.at(1).areas; }));
    EXPECT_EQ(create->cbIrrigationSystem->count(), 0);
    EXPECT_GT(create->cbCrop->count(), 0);

    // No answer: no lists of the farm before, and one message.
    service.setFault(u"/actcode/apps/getlandopstelling.php"_s, standin::Fault{standin::Fault::Http500, 1});
    setup->lbFieldSetupMenuClick(SetupPageId::NewField);
    ASSERT_TRUE(processEventsUntil([] { return messageText() == u"Problem getting data"_s; }));
    EXPECT_EQ(shownMessages().size(), 1);
    for (QComboBox* combo : {create->cbWeergebiede, create->cbCrop, create->cbIrrigationSystem})
        EXPECT_EQ(combo->count(), 0);
}

TEST_F(ProbeSetupShellTest, AProbeRowsFixPictureOpensTheRepairGridOnThatProbe)
{
    auto* setup = static_cast<FieldSetupPage*>(window->page(Tab::tabNuweFieldSetup));
    window->btnLandOpstelling->click();
    setup->lbFieldSetupMenuClick(SetupPageId::ProbesSummary);
    // Row 2 is used below, so more than two rows are needed. The column check keeps columnOf()
    // from handing a negative column to index().
    ASSERT_TRUE(processEventsUntil([setup] {
        return setup->shownPage() == SetupPageId::ProbesSummary && setup->model->rowCountOf() > 2 &&
               setup->model->row(0).kind == SetupRowKind::Cells && setup->model->columnOf(kProbeFix) >= 0;
    }));
    ASSERT_TRUE(finishRequests(pool));
    service.clearJournal();
    // Taken before the click, so the request is compared with the row as it stood when pressed.
    const SetupRow row = setup->model->row(2);
    // Stands for a mouse click on the picture, without depending on where the cell is drawn.
    Q_EMIT setup->lbFieldSetup->gridDelegate()->buttonClicked(
        setup->model->index(2, setup->model->columnOf(kProbeFix)));
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/fixreadings.php"_s, 1, 10000));
    const standin::JournalEntry list = service.journalFor(u"/actcode/apps/fixreadings.php"_s).first();
    EXPECT_EQ(list.value(u"pr"_s), row.identity.probe);
    EXPECT_EQ(list.value(u"dte"_s), QDate::currentDate().toString(u"yyyy/MM/dd"_s));
    // Field Setup shows the current farm's probes.
    EXPECT_EQ(list.value(u"groepnaam"_s), services->signIn().sCurrentGroep);
    EXPECT_EQ(list.value(u"plaasnaam"_s), services->signIn().sCurrentPlaas);
    EXPECT_EQ(services->signIn().sCurrentLand, row.identity.land);
}

} // namespace
} // namespace ovira::test
