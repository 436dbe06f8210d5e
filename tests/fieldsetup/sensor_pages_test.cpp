#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/sensor_pages.h"
#include "standin/setup_scripts.h"
#include "standin/setup_store.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

// The script that saves a single sensor cell. sets() filters the journal by this path, so loading
// a page does not count as a save.
const QString kSensorPagesSetProbe = u"/actcode/apps/setValueProbe.php"_s;

TEST(SensorPages, PortsShowTheirListsValuesAndTheFlowMeterCalculator)
{
    const SetupPageContent page = rainFlowSensorsPage(R"({"err":"0",
        "reenmetertipes":[["None"],["Rain Gauge"],["flow meter"]],"displaytipes":{"a":"mm","b":"m3/ha"},
        "lande":[{"land":"A","probe":"101","reentipe":"Flow Meter","tips":"1.5","raindisplay1":"m3/ha",
                  "rainstart":"2025-07-01","reentipe2":"Rain Gauge","rainstart2":"",
                  "drippersnavloeimeter":"2000","drippersperha":"10000","literperpulse":"100","treesperha":"2500"},
                 {"land":"A","probe":"102","reentipe":"Rain Gauge","rainstart":"2025/07/01","rainstart2":"soon"}]})");
    // The second row's "soon" is no date, and the first row's rainstart2 is empty. Both rows must
    // still come out.
    ASSERT_EQ(page.rows.size(), 2); // unreadable dates do not stop the page
    const SetupColumn& types = page.columns[2];
    EXPECT_EQ(types.key, u"reenmetertipe"_s);
    // The choices keep the service's spelling, "flow meter" in lower case, although the row itself
    // says "Flow Meter". That difference is what the calculator check below relies on.
    EXPECT_EQ(types.choices, (QStringList{u"None"_s, u"Rain Gauge"_s, u"flow meter"_s}));
    EXPECT_EQ(page.columns[5].choices, (QStringList{u"mm"_s, u"m3/ha"_s}));
    const SetupRow& first = page.rows[0];
    EXPECT_EQ(first.identity.probe, u"101"_s);
    EXPECT_EQ(first.values.value(u"reenmetertipsmm"_s), u"1.5"_s);
    // Dates arrive with dashes or slashes and are shown with slashes: 2025-07-01 becomes
    // 2025/07/01.
    EXPECT_EQ(first.values.value(u"rainStartDate"_s), u"2025/07/01"_s);
    EXPECT_FALSE(first.hidden.contains(u"calculator1"_s)); // "Flow Meter" in any case
    EXPECT_TRUE(first.hidden.contains(u"calculator2"_s));
    EXPECT_TRUE(page.rows[1].hidden.contains(u"calculator1"_s));
    // The order is drippers on the meter, drippers per hectare, litres per pulse, trees per
    // hectare, then the display unit of sensor 1.
    EXPECT_EQ(flowCalculatorInputs(first, 1), u"2000,10000,100,2500,m3/ha"_s);
}

TEST(SensorPages, OtherSensorsReadTheCanopySwitchAndDateTheMissingDendrometerAYearBack)
{
    // Today's date is passed in, so the default for a missing dendrometer start does not depend on
    // the day the test runs.
    const SetupPageContent page = otherSensorsPage(R"({"lande":[
        {"land":"A","probe":"101","nvm":"1","vpd_level":"2.5","dendro_start":"2025-09-15"},
        {"land":"A","probe":"102","nvm":"yes"}]})",
                                                   QDate(2026, 2, 28));
    ASSERT_EQ(page.rows.size(), 2);
    EXPECT_EQ(page.rows[0].values.value(u"nvm"_s), u"1"_s);
    // Only "1" switches the canopy on here; "yes" reads as off.
    EXPECT_EQ(page.rows[1].values.value(u"nvm"_s), u"0"_s);
    EXPECT_EQ(page.rows[0].values.value(u"dendro_start"_s), u"2025/09/15"_s);
    // Row 102 has no dendro_start, so it gets the given day one year earlier: 2026/02/28 becomes
    // 2025/02/28.
    EXPECT_EQ(page.rows[1].values.value(u"dendro_start"_s), u"2025/02/28"_s);
    EXPECT_EQ(otherSensorsPage("not json").rows.last().kind, SetupRowKind::Failure);
}

class SensorPagesTest : public ServicesTest {
protected:
    void SetUp() override
    {
        // The services must exist before the scripts are registered and the sign-in is filled, and
        // the page gets its services only after that.
        startServices();
        store = standin::registerSetupScripts(service);
        const standin::Farm& farm = service.sampleData().farms.first();
        SignInState& state = services->signIn();
        state.sCurrentGroep = farm.groepnaam;
        state.sCurrentPlaas = farm.plaasnaam;
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        state.bMayEditFields = true;
        page = std::make_unique<FieldSetupPage>();
        page->setServices(services.get());
        installSensorPages(*page);
    }
    void TearDown() override
    {
        closeMessages();
        // Outstanding requests finish while the page still exists, so no reply comes in for a page
        // already destroyed.
        finishRequests(pool);
        page.reset();
    }
    void open(SetupPageId id)
    {
        page->lbFieldSetupMenuClick(id);
        ASSERT_TRUE(processEventsUntil([this] {
            // The wait needs at least two rows with real cells in the first, so a farm with a
            // single field would time out here.
            return page->model->rowCountOf() > 1 && page->model->row(0).kind == SetupRowKind::Cells;
        }));
    }
    void setCell(int row, const QString& key, const QVariant& value, int role = Qt::EditRole)
    {
        page->model->setData(page->model->index(row, page->model->columnOf(key)), value, role);
    }
    QList<standin::JournalEntry> sets() const { return service.journalFor(kSensorPagesSetProbe); }

    std::shared_ptr<standin::SetupStore> store;
    std::unique_ptr<FieldSetupPage> page;
};

TEST_F(SensorPagesTest, ChoosingATypeShowsOrHidesTheCalculatorAndSendsTheTypeAsShown)
{
    open(SetupPageId::SensorsRainFlow);
    SetupGridModel& model = *page->model;
    ASSERT_EQ(model.value(0, u"reenmetertipe"_s), u"Flow Meter"_s);
    EXPECT_FALSE(model.row(0).hidden.contains(u"calculator1"_s));
    EXPECT_TRUE(model.value(0, u"rainStartDate2"_s).isEmpty()); // sent empty
    setCell(0, u"reenmetertipe"_s, u"Rain Gauge"_s);
    EXPECT_TRUE(model.row(0).hidden.contains(u"calculator1"_s));
    setCell(0, u"reenmetertipe"_s, u"Flow Meter"_s);
    EXPECT_FALSE(model.row(0).hidden.contains(u"calculator1"_s));
    // Each of the two choices posts its own save, so the last journal entry belongs to the second
    // one.
    ASSERT_TRUE(processEventsUntil([this] { return sets().size() >= 2; }));
    finishRequests(pool);
    EXPECT_EQ(sets().last().value(u"veld"_s), u"reenmetertipe"_s);
    EXPECT_EQ(sets().last().value(u"probe"_s), model.row(0).identity.probe);
    EXPECT_EQ(sets().last().value(u"waarde"_s), u"Flow Meter"_s);
}

TEST_F(SensorPagesTest, TheCanopySwitchKeepsOnlyWhatTheServiceAccepted)
{
    open(SetupPageId::SensorsOther);
    SetupGridModel& model = *page->model;
    // The farm's first probe has no canopy port: the service refuses and the switch goes back.
    ASSERT_EQ(model.value(0, u"nvm"_s), u"0"_s);
    setCell(0, u"nvm"_s, Qt::Checked, Qt::CheckStateRole);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }, 20000));
    EXPECT_EQ(shownMessages(), QStringList{u"Problem updating"_s}) << "one failure, one message";
    EXPECT_EQ(model.value(0, u"nvm"_s), u"0"_s);
    EXPECT_EQ(sets().first().value(u"veld"_s), u"nvm"_s);
    EXPECT_EQ(sets().first().value(u"waarde"_s), u"1"_s);
    closeMessages();

    ASSERT_EQ(model.value(1, u"nvm"_s), u"1"_s);
    // The journal still holds the refused save, so the next one is recognised by the count growing
    // and not by the journal being non-empty.
    const qsizetype before = sets().size();
    setCell(1, u"nvm"_s, Qt::Unchecked, Qt::CheckStateRole);
    ASSERT_TRUE(processEventsUntil([&] { return sets().size() > before; }));
    finishRequests(pool);
    EXPECT_EQ(sets().last().value(u"waarde"_s), u"0"_s);
    EXPECT_EQ(model.value(1, u"nvm"_s), u"0"_s);
    EXPECT_EQ(shownMessage(), nullptr);
}

} // namespace
} // namespace ovira::test
