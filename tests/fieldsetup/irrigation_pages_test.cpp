#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/irrigation_pages.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/weather_station_chooser.h"
#include "standin/setup_scripts.h"
#include "standin/setup_store.h"
#include "standin/setup_weather_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

const QString kIrrigationPagesSetValue = u"/actcode/apps/setValue.php"_s;
const QString kWsData = u"/actcode/apps/getwsdata.php"_s;

// Keeps the order in which the fields were sent, so comparing the result with a list fails on a
// reordered, missing or extra field.
QStringList names(const standin::JournalEntry& entry)
{
    QStringList out;
    for (const auto& field : entry.fields)
        out << field.first;
    return out;
}

TEST(IrrigationPages, StationCellsFormulaDefaultAndTheDripOnlyCropFactorBox)
{
    // Field B leaves out both its station and its formula, so its row shows what the builder fills
    // in.
    const SetupPageContent ws = weatherStationPage(R"({"etoOpsies":[["0"],["Default"]],"lande":[
        {"land":"A","weerstasie":"Robertson","etoformula":"Default"},{"land":"B"}]})");
    ASSERT_EQ(ws.rows.size(), 2);
    EXPECT_EQ(ws.rows[0].captions.value(u"station"_s), u"Robertson"_s); // the station's name as sent
    const auto station = std::find_if(ws.columns.begin(), ws.columns.end(), [](auto& c) { return c.key == u"station"_s; });
    // Must stop the test here, since the lines below dereference the iterator.
    ASSERT_NE(station, ws.columns.end());
    EXPECT_EQ(station->caption, u"Weatherstation"_s);
    EXPECT_TRUE(station->link); // blue text with a hand cursor, not a push button
    EXPECT_EQ(ws.rows[0].colours.value(u"station"_s), QColor(0xFF0000FFu));
    SetupGridModel shown;
    shown.setPage(ws);
    // The distance from begin() serves as the section number, which ties the model's section order
    // to the order of the page's columns.
    EXPECT_EQ(shown.headerData(int(station - ws.columns.begin()), Qt::Horizontal, Qt::DisplayRole).toString(),
              u"Weatherstation"_s);
    EXPECT_EQ(ws.rows[0].values.value(u"weerstasie"_s), u"Robertson"_s); // kept as sent
    EXPECT_EQ(ws.rows[1].captions.value(u"station"_s), u"---- click to assign ----"_s);
    // A formula that was not sent reads as "0", the first entry of etoOpsies, not as "Default".
    EXPECT_EQ(ws.rows[1].values.value(u"etoformula"_s), u"0"_s);

    // The systems are written unlike the list's "Drip" and "Pivot" on purpose: "drip" and "DRUP"
    // must both keep the crop factor box, while "pivot" hides it even though a cf_factor of 1 was
    // sent.
    const SetupPageContent sys = irrigationSystemPage(R"({"irrisys":[["Drip"],["Pivot"]],"cfadjust":"90","lande":[
        {"land":"A","besproeiingstelsel":"drip","cf_factor":"1"},{"land":"B","besproeiingstelsel":"DRUP"},
        {"land":"C","besproeiingstelsel":"pivot","cf_factor":"1"}]})");
    ASSERT_EQ(sys.rows.size(), 3);
    EXPECT_FALSE(sys.rows[0].hidden.contains(u"cf_factor"_s));
    EXPECT_EQ(sys.rows[0].values.value(u"cf_factor"_s), u"1"_s);
    EXPECT_FALSE(sys.rows[1].hidden.contains(u"cf_factor"_s));
    EXPECT_EQ(sys.rows[1].values.value(u"cf_factor"_s), u"0"_s);
    EXPECT_TRUE(sys.rows[2].hidden.contains(u"cf_factor"_s));
    EXPECT_EQ(sys.extras.value(u"cropfactor_adjust"_s), u"90"_s);
    EXPECT_EQ(sys.columns[3].key, u"cf_factor"_s);
    EXPECT_EQ(sys.columns[3].helpKeyword, u"cfadjust"_s);
    // A reply that is an empty array still yields a row, of kind Failure, so the user has
    // something to see.
    EXPECT_EQ(weatherStationPage("[]").rows.last().kind, SetupRowKind::Failure);
}

TEST(IrrigationPages, HeatwaveTemperatureDatesAndAPageWithoutFields)
{
    const SetupPageContent page = irrigationAdvancedPage(R"({"err":"0","LANDE":[
        {"land":"A","heatwavetemp":"30","heatwavets":"2026-02-28","ma":"1"},
        {"land":"B","heatwavetemp":"24","heatwavets":""},{"land":"C"}]})");
    ASSERT_EQ(page.rows.size(), 3); // an empty date does not stop the page
    const SetupColumn& temps = page.columns[4];
    // The choices start at 0 and jump to 25, then end at 50. The 24 sent for field B falls in that
    // gap: it stays in the row's values unchanged, while field C, which sent nothing, gets 0.
    EXPECT_EQ(temps.choices.first(), u"0"_s);
    EXPECT_EQ(temps.choices[1], u"25"_s);
    EXPECT_EQ(temps.choices.last(), u"50"_s);
    EXPECT_EQ(page.rows[0].values.value(u"heatwavets"_s), u"2026/02/28"_s);
    EXPECT_EQ(page.rows[1].values.value(u"heatwavetemp"_s), u"24"_s); // off the list: nothing chosen
    EXPECT_EQ(page.rows[2].values.value(u"heatwavetemp"_s), u"0"_s);
    EXPECT_EQ(page.columns.size(), 6 + 7);
    // Without a LANDE list the page is simply empty; no failure row is added here.
    EXPECT_TRUE(irrigationAdvancedPage(R"({"err":"0"})").rows.isEmpty());
}

class WeatherStationChooserTest : public ServicesTest {
protected:
    // The sign-in state is filled before the page is opened, because the requests carry the user,
    // password, group and farm. The chooser can be found only after its installer has run. The
    // final wait ensures that rows 0 and 1, which the tests click, exist.
    void SetUp() override
    {
        startServices();
        store = standin::registerSetupScripts(service);
        standin::registerSetupWeatherScripts(service);
        const standin::Farm& farm = service.sampleData().farms.first();
        SignInState& state = services->signIn();
        state.sCurrentGroep = farm.groepnaam;
        state.sCurrentPlaas = farm.plaasnaam;
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        state.bMayEditFields = true;
        page = std::make_unique<FieldSetupPage>();
        page->setServices(services.get());
        installIrrigationPages(*page);
        installWeatherStationChooser(*page, *services);
        chooser = page->findChild<WeatherStationChooser*>();
        page->lbFieldSetupMenuClick(SetupPageId::Weatherstation);
        ASSERT_TRUE(processEventsUntil([this] {
            return page->model->rowCountOf() > 1 && page->model->row(0).kind == SetupRowKind::Cells;
        }));
    }
    // Requests are finished while the page still exists, and the page goes before the services it
    // holds by plain pointer.
    void TearDown() override
    {
        closeMessages();
        finishRequests(pool);
        page.reset();
    }
    // The tests use one index for both the sample field and the page row, so they rely on the two
    // being in the same order.
    const standin::Field& field(int i) const { return service.sampleData().farms.first().fields.at(i); }
    void clickStation(int row)
    {
        // Raises the delegate's signal directly, so no mouse position or painted cell is needed.
        Q_EMIT page->lbFieldSetup->gridDelegate()->buttonClicked(
            page->model->index(row, page->model->columnOf(u"station"_s)));
    }
    // Returns null until the readings list holds such a button, which is why the tests wait on it
    // before clicking.
    QPushButton* linkButton(const QString& name) const
    {
        return chooser->lbWeatherstationLastREadings->findChild<QPushButton*>(name);
    }

    std::shared_ptr<standin::SetupStore> store;
    std::unique_ptr<FieldSetupPage> page;
    // Owned by the page, so it dangles once the page is reset.
    WeatherStationChooser* chooser = nullptr;
};

TEST_F(WeatherStationChooserTest, LinkingOneFieldSendsTheStationAsReceivedAndShowsItOnThePage)
{
    ASSERT_NE(chooser, nullptr);
    // Read before anything is linked, because the same cell holds the new station later.
    const QString current = page->model->value(0, u"weerstasie"_s);
    clickStation(0);
    // isHidden() reports only the widget's own state, so this holds even if the parent page is not
    // on screen.
    EXPECT_TRUE(chooser->isVisible() || !chooser->isHidden());
    // The list, then the current station's readings.
    ASSERT_TRUE(processEventsUntil([this] { return linkButton(u"btnLinkField"_s) != nullptr; }));
    const QList<standin::JournalEntry> asked = service.journalFor(kWsData);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(names(asked[0]), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"id"_s, u"kw"_s}));
    EXPECT_EQ(asked[0].value(u"kw"_s), u"lys"_s);
    EXPECT_EQ(asked[1].value(u"kw"_s), u"det"_s);
    EXPECT_EQ(asked[1].value(u"ws"_s), current);
    EXPECT_EQ(chooser->lbWeatherstationdetail->currentItem()->text(), current.toUpper());
    // The heading names the field as the service does, letter for letter.
    EXPECT_TRUE(chooser->lblSelectWeatherstation->text().endsWith(field(0).land));
    // Plain text keeps a field name containing markup characters from being rendered as rich text.
    EXPECT_EQ(chooser->lblSelectWeatherstation->textFormat(), Qt::PlainText);

    // Another station picked from the list, linked to the field.
    QListWidgetItem* ceres = chooser->lbWeatherstationdetail->findItems(u"DE DOORNS"_s, Qt::MatchExactly).value(0);
    ASSERT_NE(ceres, nullptr);
    Q_EMIT chooser->lbWeatherstationdetail->itemClicked(ceres);
    // The button alone would not do as a signal, as the first station's button already exists when
    // the item is clicked; the third request shows that the new station was asked for.
    ASSERT_TRUE(processEventsUntil([this] {
        return service.journalFor(kWsData).size() == 3 && linkButton(u"btnLinkField"_s) != nullptr;
    }));
    // The list shows "DE DOORNS", but the request must carry the name as received, which cannot be
    // rebuilt from capitals.
    EXPECT_EQ(service.journalFor(kWsData).last().value(u"ws"_s), u"De Doorns"_s);
    linkButton(u"btnLinkField"_s)->click();
    ASSERT_TRUE(processEventsUntil([this] { return chooser->isHidden(); }));
    const standin::JournalEntry link = service.journalFor(kIrrigationPagesSetValue).last();
    EXPECT_EQ(names(link), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"veld"_s, u"land"_s,
                                        u"waarde"_s, u"id"_s}));
    EXPECT_EQ(link.value(u"land"_s), field(0).land);
    EXPECT_EQ(link.value(u"waarde"_s), u"De Doorns"_s);
    EXPECT_EQ(store->fieldValue(field(0).groepnaam, field(0).plaasnaam, field(0).land, u"weerstasie"_s),
              u"De Doorns"_s);
    EXPECT_EQ(page->model->value(0, u"weerstasie"_s), u"De Doorns"_s);
    // The link shows as the page shows it when it is opened again, not in the list's capitals.
    const QString linked = page->model->row(0).captions.value(u"station"_s);
    EXPECT_TRUE(linked.contains(u"De Doorns"_s)) << linked.toStdString();
    // The old rows already satisfy the row checks below, so only a count above this one proves
    // that a reload was requested.
    const qsizetype loads = service.journalFor(u"/actcode/apps/getlandopstelling.php"_s).size();
    page->lbFieldSetupMenuClick(SetupPageId::Weatherstation);
    ASSERT_TRUE(processEventsUntil([&] {
        return service.journalFor(u"/actcode/apps/getlandopstelling.php"_s).size() > loads &&
               page->model->rowCountOf() > 1 && page->model->row(0).kind == SetupRowKind::Cells;
    }));
    EXPECT_EQ(page->model->row(0).captions.value(u"station"_s), linked);
}

TEST_F(WeatherStationChooserTest, AFieldWithoutAStationShowsNoReadingsUntilOneIsPicked)
{
    clickStation(1); // the second field has no station
    ASSERT_TRUE(processEventsUntil([this] { return chooser->lbWeatherstationdetail->count() > 0; }));
    // Lets any further request reach the journal first, so the count of one means that the list
    // was fetched and no readings were.
    finishRequests(pool);
    EXPECT_EQ(service.journalFor(kWsData).size(), 1);
    EXPECT_EQ(chooser->lbWeatherstationLastREadings->count(), 0);
    EXPECT_TRUE(chooser->lblSelectWeatherstation->text().endsWith(field(1).land));
}

TEST_F(WeatherStationChooserTest, LinkingAllFieldsAsksFirstThenReloadsThePage)
{
    clickStation(0);
    ASSERT_TRUE(processEventsUntil([this] { return linkButton(u"btnLinkAll"_s) != nullptr; }));
    linkButton(u"btnLinkAll"_s)->click();
    ASSERT_TRUE(answerQuestion(QMessageBox::No));
    finishRequests(pool);
    // Answering No must leave the service untouched, and the outstanding requests are finished
    // first so that a late save would be noticed.
    EXPECT_TRUE(service.journalFor(kIrrigationPagesSetValue).isEmpty());

    // Counted before the link is sent: the reload may reach the service before the test sees the link.
    const int loads = int(service.journalFor(u"/actcode/apps/getlandopstelling.php"_s).size());
    linkButton(u"btnLinkAll"_s)->click();
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(processEventsUntil([this] { return !service.journalFor(kIrrigationPagesSetValue).isEmpty(); }));
    const standin::JournalEntry link = service.journalFor(kIrrigationPagesSetValue).first();
    // Here "all" stands where the single-field request has "land", so no field is named.
    EXPECT_EQ(names(link), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"veld"_s, u"all"_s,
                                        u"waarde"_s, u"id"_s}));
    // No station was picked in this test, so the name is taken from the request itself. Row 1
    // started without a station; seeing this name there after the reload shows that the link
    // reached more than the clicked row.
    const QString station = link.value(u"waarde"_s);
    ASSERT_TRUE(processEventsUntil([&] {
        return service.journalFor(u"/actcode/apps/getlandopstelling.php"_s).size() > loads &&
               page->model->rowCountOf() > 1 && page->model->row(1).kind == SetupRowKind::Cells &&
               page->model->value(1, u"weerstasie"_s) == station;
    }));
    EXPECT_EQ(store->fieldValue(field(1).groepnaam, field(1).plaasnaam, field(1).land, u"weerstasie"_s), station);
}

} // namespace
} // namespace ovira::test
