/*
 * Exercises the calculators of the field setup at two levels. The first three tests hand fixed
 * replies to parsing functions or set a wizard's controls directly, while the later ones drive a
 * whole setup page against a test service that journals the requests it gets. Those follow one
 * path: open a page, act on a cell or a drawer control, wait for a visible effect, then compare
 * the journal, the grid's model and the message shown. Requests run asynchronously, so a test
 * waits before it trusts the journal, and clears it first where earlier traffic would spoil a
 * count.
 */
#include "core/setup/calculators.h"
#include "fieldsetup/calculators_drawer.h"
#include "fieldsetup/crop_factor_adjust.h"
#include "fieldsetup/faster_more_wizard.h"
#include "fieldsetup/flow_meter_calculator.h"
#include "fieldsetup/irrigation_pages.h"
#include "fieldsetup/rate_calculator.h"
#include "fieldsetup/sensor_pages.h"
#include "fieldsetup/setup_grid.h"
#include "tests/fieldsetup/setup_page_fixture.h"
#include "ui/list_pictures.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

// Journal entries are matched by exact path. This one serves both the loading of the whole
// calculator page and the refresh of a single row, so a path alone does not tell the two apart;
// the posted field "f" does.
const QString kCalculatorsGetPage = u"/actcode/apps/getlandopstelling.php"_s;
const QString kCalculatorsSetValue = u"/actcode/apps/setValue.php"_s;
const QString kCalculatorsSetProbe = u"/actcode/apps/setValueProbe.php"_s;
const QString kSetClient = u"/actcode/apps/accSetValue.php"_s;

// The four rows expected are a heading and a field for drip, then a heading and a field for micro,
// in that order; the indexes 0 to 3 below rely on it.
TEST(RateCalculatorPage, EachTableStandsOnItsOwn)
{
    // The input is uneven on purpose: "LAND" in capitals must still give the micro field its
    // identity, "extra" is a key without a column checked here, and the micro entry leaves out
    // most figures.
    const QByteArray both = R"({"drip":[{"land":"A","tussenryspasiering":"0.5","besprlynepergewas":"2",
        "drippersperha":"10000","stripwetting":"1.2","potswetting":"3.4","besprtoedientempo":"1.5","extra":"x"}],
        "micro":[{"LAND":"B","drippersperha":"400"}]})";
    const SetupPageContent page = rateCalculatorPage(both);
    ASSERT_EQ(page.rows.size(), 4);
    const SetupRow& dripHeadings = page.rows[0];
    EXPECT_EQ(dripHeadings.kind, SetupRowKind::Headings);
    EXPECT_EQ(dripHeadings.values.value(u"land"_s), u"Drip Irrigation Fields"_s);
    EXPECT_EQ(dripHeadings.values.value(u"besprlynepergewas"_s), u"# of lines"_s);
    // Captions carry a second name for a heading, separate from its column key and its displayed
    // text: drippersperha is captioned dripperha here. The same column can differ per table, as
    // microinlinespacing shows for the micro one.
    EXPECT_EQ(dripHeadings.captions.value(u"drippersperha"_s), u"dripperha"_s);
    EXPECT_EQ(dripHeadings.captions.value(u"besprtoedientempo"_s), u"irrigationrate"_s);
    const SetupRow& drip = page.rows[1];
    EXPECT_EQ(drip.identity.land, u"A"_s);
    EXPECT_EQ(drip.values.value(u"besprlynepergewas"_s), u"2"_s);
    EXPECT_EQ(drip.values.value(u"stripwettingrate"_s), u"1.2"_s); // shown under its label's own name
    EXPECT_EQ(drip.values.value(u"potswettingrate"_s), u"3.4"_s);
    EXPECT_EQ(drip.values.value(u"flowperha"_s), QString());
    // The reply has no flowperha, so the cell is empty, yet its colour is set all the same. The
    // literal is opaque ARGB with green at 0x80.
    EXPECT_EQ(drip.colours.value(u"flowperha"_s), QColor::fromRgba(0xFF008000u));
    const SetupRow& microHeadings = page.rows[2];
    EXPECT_EQ(microHeadings.values.value(u"land"_s), u"Micro Irrigation Fields"_s);
    EXPECT_FALSE(microHeadings.values.contains(u"besprlynepergewas"_s));
    EXPECT_EQ(microHeadings.values.value(u"drippersperha"_s), u"Micros / ha"_s);
    EXPECT_EQ(microHeadings.captions.value(u"tussenryspasiering"_s), u"microinlinespacing"_s);
    EXPECT_EQ(page.rows[3].identity.land, u"B"_s);
    // Both tables share one set of columns, so a figure that micro lacks gets no heading text and
    // its cell is hidden in the field's row, rather than the column being removed.
    EXPECT_TRUE(page.rows[3].hidden.contains(u"besprlynepergewas"_s));
    // The column widths: the field, then inputs and figures 50 wide, the rate 60.
    EXPECT_EQ(page.columns.first().width, 138);
    EXPECT_EQ(page.columns.last().key, u"besprtoedientempo"_s);
    EXPECT_EQ(page.columns.last().width, 60);

    struct Case {
        const char* reply;
        QStringList tables;
    };
    // A table that is empty, absent or not an array loses its heading without taking the other
    // table with it. In the third case drip is a string, and micro still appears.
    const Case cases[] = {
        {R"({"drip":[],"micro":[{"land":"B"}]})", {u"Micro Irrigation Fields"_s}},
        {R"({"drip":[{"land":"A"}]})", {u"Drip Irrigation Fields"_s}},
        {R"({"drip":"broken","micro":[{"land":"B"}]})", {u"Micro Irrigation Fields"_s}},
        {R"({"drip":[],"micro":[]})", {}},
    };
    for (const Case& c : cases) {
        QStringList tables;
        for (const SetupRow& row : rateCalculatorPage(c.reply).rows)
            if (row.kind == SetupRowKind::Headings)
                tables << row.values.value(u"land"_s);
        EXPECT_EQ(tables, c.tables) << c.reply;
    }
    // A reply that is not JSON differs from a valid one with two empty tables: it gives exactly
    // one row, of kind Failure, with the message in its text.
    const SetupPageContent broken = rateCalculatorPage("<html>");
    ASSERT_EQ(broken.rows.size(), 1);
    EXPECT_EQ(broken.rows[0].kind, SetupRowKind::Failure);
    EXPECT_EQ(broken.rows[0].text, u"Problem with data received from server. Please try again."_s);
}

TEST(RateCalculatorPage, ARefreshNamesItsFieldAndEmptiesWhatItLeavesOut)
{
    // A refresh reply is keyed by the field's name, with the figures in an array beneath it. The
    // name passed in selects the entry, and stripwetting is renamed to stripwettingrate just as in
    // the full table.
    const auto figures = rateCalculatorFigures(R"({"A":[{"drippersperha":"5000","stripwetting":"2"}]})", u"A"_s);
    ASSERT_TRUE(figures.has_value());
    EXPECT_EQ(figures->value(u"drippersperha"_s), u"5000"_s);
    EXPECT_EQ(figures->value(u"stripwettingrate"_s), u"2"_s);
    // value() returns an empty string for a missing key too, so contains() is what proves that a
    // figure left out of the reply is present and empty. A caller that copies the entries can then
    // clear an outdated cell.
    EXPECT_TRUE(figures->contains(u"flowperha"_s));
    EXPECT_EQ(figures->value(u"flowperha"_s), QString());
    // A reply for another field gives no result at all, so B's figures cannot be taken for A's.
    // Unreadable text ends the same way.
    EXPECT_FALSE(rateCalculatorFigures(R"({"B":[{"drippersperha":"1"}]})", u"A"_s).has_value());
    EXPECT_FALSE(rateCalculatorFigures("garbage", u"A"_s).has_value());
}

TEST(FasterMoreWizard, AnswersFollowTheChoices)
{
    FasterMoreWizard wizard;
    // Called by hand once to work out the first answers. The changes below make no such call, so
    // the answers must follow from the controls' own signals.
    wizard.WizardFasterMoreCalc();
    // At start: topsoil only, multiples, no limit, no split.
    EXPECT_EQ(wizard.WizardAnswerFasterMore->text(), u"0"_s);
    EXPECT_EQ(wizard.WizardanswerTimes->text(), u"0"_s);
    EXPECT_EQ(wizard.WizardAnswerMaxMM->text(), u"0"_s);
    // The wizard is never shown, so isVisible() would be false whatever the state of the label.
    // isHidden() reports the label's own flag and works without a window.
    EXPECT_TRUE(wizard.WizardWarning->isHidden());

    wizard.WizardHowManyTimes->setCurrentIndex(2);
    EXPECT_EQ(wizard.WizardanswerTimes->text(), u"2"_s);
    EXPECT_FALSE(wizard.WizardWarning->isHidden());
    wizard.wizardwhenTopandbottomsoil->setChecked(true);
    EXPECT_EQ(wizard.WizardAnswerFasterMore->text(), u"2"_s);

    // The full deficit with a limit chosen before: no limit applies and no warning shows.
    wizard.wizardwhenNever->setChecked(true);
    // The limit picked earlier is not reset by the test. The times answer falling from 2 to 0 and
    // the warning going away therefore come from the choices made here, with the list itself
    // disabled.
    wizard.wizardHowMuchFull->setChecked(true);
    EXPECT_EQ(wizard.WizardAnswerFasterMore->text(), u"5"_s);
    EXPECT_FALSE(wizard.WizardHowManyTimes->isEnabled());
    EXPECT_EQ(wizard.WizardanswerTimes->text(), u"0"_s);
    EXPECT_TRUE(wizard.WizardWarning->isHidden());

    // The split is chosen as the last entry, whatever the length of the list. The text check below
    // confirms that this entry is the 20mm one, so adding an entry after it would make the test
    // fail.
    wizard.WizardMaxMMperday->setCurrentIndex(wizard.WizardMaxMMperday->count() - 1);
    EXPECT_EQ(wizard.WizardAnswerMaxMM->text(), u"20"_s);
    EXPECT_EQ(wizard.WizardMaxMMperday->currentText(), u"Split into irrigations of 20mm each"_s);
    EXPECT_TRUE(wizard.WizardWarning->text().startsWith(u"Be careful when lmiting irrigation times"_s));
}

// Puts the page together with its sensor, irrigation and calculator parts for each test, and adds
// helpers to click a cell's button, find a data row and read back what was stored.
class CalculatorsTest : public SetupPageTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the installers below dereference the page and
        // the services that come from it.
        SetupPageTest::SetUp();
        page->resize(1200, 700);
        installSensorPages(*page);
        installIrrigationPages(*page);
        installRateCalculator(*page, *services);
        installCropFactorAdjust(*page, *services);
        drawer = installCalculatorsDrawer(*page, *services);
        flow = drawer->tabCalcFlowMeter;
    }
    // Emits the delegate's signal directly instead of faking a mouse press, so it needs no cell
    // geometry and works before the page is shown.
    void click(int row, const QString& key)
    {
        Q_EMIT page->lbFieldSetup->gridDelegate()->buttonClicked(page->model->index(row, page->model->columnOf(key)));
    }
    // Heading and failure rows are skipped by their kind, so the predicate sees only rows with
    // cells. The result is -1 when nothing matches; check it before using it as an index.
    int firstRow(const std::function<bool(const SetupRow&)>& wanted) const
    {
        for (int r = 0; r < page->model->rowCountOf(); ++r)
            if (page->model->row(r).kind == SetupRowKind::Cells && wanted(page->model->row(r)))
                return r;
        return -1;
    }
    // Reads from the store for the first sample farm, not from the grid, so a match shows that the
    // save took effect and not merely that the cell displays it.
    QString stored(const QString& land, const QString& key) const
    {
        const standin::Farm& farm = service.sampleData().farms.first();
        return store->fieldValue(farm.groepnaam, farm.plaasnaam, land, key);
    }

    // Set in SetUp and not deleted here. The second points to a tab of the first, so it is usable
    // only as long as the drawer exists.
    CalculatorsDrawer* drawer = nullptr;
    FlowMeterCalculator* flow = nullptr;
};

TEST_F(CalculatorsTest, TheRateCalculatorSavesARateTypedKeyByKeyOnceThenRefreshesItsRow)
{
    open(SetupPageId::IrrigationSystem);
    const int picture = page->model->columnOf(u"ratecalculator"_s);
    ASSERT_EQ(picture, page->model->columnOf(u"besprtoedientempo"_s) + 1); // beside the rate it works out
    // Drops whatever opening the irrigation page requested, so the single page request counted
    // below is the one the click caused.
    service.clearJournal();
    // The calculators' reply says nothing of the crop factors: the warning stays as it was.
    QListWidgetItem* cropfactors = page->menuEntry(SetupPageId::Cropfactors);
    ASSERT_NE(cropfactors, nullptr);
    // The icon is set by hand so there is something to lose: if loading the calculators recomputed
    // the warning from a reply without crop factors, the icon would be cleared.
    cropfactors->setIcon(QIcon(LoadResourceImage(u"warning"_s, QSize(30, 25))));
    click(0, u"ratecalculator"_s);
    ASSERT_TRUE(processEventsUntil([this] {
        return page->model->rowCountOf() > 1 && page->model->row(0).kind == SetupRowKind::Headings;
    }));
    EXPECT_EQ(page->shownPage(), SetupPageId::RateCalculator);
    EXPECT_FALSE(cropfactors->icon().isNull());
    ASSERT_EQ(service.journalFor(kCalculatorsGetPage).size(), 1);
    const standin::JournalEntry asked = service.journalFor(kCalculatorsGetPage).first();
    EXPECT_EQ(asked.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"g"_s,
                                               u"id"_s}));
    EXPECT_EQ(asked.value(u"g"_s), u"calculator"_s);
    // An empty journal proves something only once outstanding requests are done; without this wait
    // a late post would go unnoticed.
    finishRequests(pool);
    EXPECT_TRUE(service.journalFor(kCalculatorsSetValue).isEmpty()) << "building the tables posts nothing";

    // A row with a figure is needed because the test ends by comparing it with its double. An
    // empty figure would read as 0, and 0 equals twice 0 without proving anything.
    const int row = firstRow([](const SetupRow& r) { return !r.values.value(u"drippersperha"_s).isEmpty(); });
    ASSERT_GE(row, 0);
    const QString land = page->model->row(row).identity.land;
    const QString before = page->model->value(row, u"drippersperha"_s);
    page->show();
    page->lbFieldSetup->editCell(row, u"tussenryspasiering"_s);
    auto* line = qobject_cast<QLineEdit*>(page->lbFieldSetup->gridDelegate()->openEditor());
    ASSERT_NE(line, nullptr);
    // With the old text selected, the first key replaces it. Sending the characters one at a time
    // makes the editor go through "0", "0." and "0.2", any of which would be posted if saving
    // followed the keystrokes.
    line->selectAll();
    for (const QChar c : u"0.25"_s) {
        QKeyEvent press(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(line, &press);
    }
    finishRequests(pool);
    EXPECT_TRUE(service.journalFor(kCalculatorsSetValue).isEmpty()) << "nothing is saved while typing";
    page->lbFieldSetup->finishEditing();
    // The cell watched is not the one edited, so its change shows that the refreshed figures have
    // arrived.
    ASSERT_TRUE(processEventsUntil([&] { return page->model->value(row, u"drippersperha"_s) != before; }));
    finishRequests(pool);

    const QList<standin::JournalEntry> sets = service.journalFor(kCalculatorsSetValue);
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].value(u"land"_s), land);
    EXPECT_EQ(sets[0].value(u"veld"_s), u"tussenryspasiering"_s);
    EXPECT_EQ(sets[0].value(u"waarde"_s), u"0.25"_s);
    // The refresh goes after the save's reply, for the row's field only.
    const QList<standin::JournalEntry> all = service.journal();
    // Both stay -1 if nothing is found. The loop keeps the last match, and only a page request
    // with the field "f" counts as a refresh.
    qsizetype saveAt = -1, refreshAt = -1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].path == kCalculatorsSetValue)
            saveAt = i;
        if (all[i].path == kCalculatorsGetPage && all[i].hasField(u"f"_s))
            refreshAt = i;
    }
    ASSERT_GE(refreshAt, 0);
    EXPECT_GT(refreshAt, saveAt);
    EXPECT_EQ(all[refreshAt].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s,
                                                        u"plaasnaam"_s, u"f"_s, u"g"_s, u"id"_s}));
    EXPECT_EQ(all[refreshAt].value(u"f"_s), land);
    // Half the spacing, twice the drippers.
    EXPECT_EQ(page->model->value(row, u"drippersperha"_s).toDouble(), before.toDouble() * 2);
    EXPECT_EQ(stored(land, u"tussenryspasiering"_s), u"0.25"_s);
}

TEST_F(CalculatorsTest, ARefusedCalculatorSaveIsReportedAndTheRowRefreshedAllTheSame)
{
    open(SetupPageId::RateCalculator);
    const int row = firstRow([](const SetupRow&) { return true; });
    ASSERT_GE(row, 0);
    // Only the save path fails; the page path keeps answering, which is what lets the refresh be
    // observed after the refusal.
    service.setFault(kCalculatorsSetValue, standin::Fault{standin::Fault::Http500});
    page->model->setData(page->model->index(row, page->model->columnOf(u"besprtoedientempo"_s)), u"3"_s,
                         Qt::EditRole);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Problem setting value"_s);
    // The first of the two requests loaded the page, the second is the row's refresh. The last one
    // must therefore name the edited field.
    ASSERT_TRUE(service.waitForRequests(kCalculatorsGetPage, 2, 10000));
    EXPECT_EQ(service.journalFor(kCalculatorsGetPage).last().value(u"f"_s), page->model->row(row).identity.land);
}

TEST_F(CalculatorsTest, TheFlowMeterCalculatorSavesFiveSettingsInOrderAndShowsTheFactor)
{
    open(SetupPageId::SensorsRainFlow);
    ASSERT_FALSE(page->model->row(0).hidden.contains(u"calculator1"_s));
    // Copied rather than referenced, so the identity compared with the posts is the one the row
    // had before the save changed it.
    const SetupRow probe = page->model->row(0);
    click(0, u"calculator1"_s);
    EXPECT_TRUE(drawer->isOpen());
    EXPECT_EQ(drawer->TabControl7->currentWidget(), flow);
    EXPECT_EQ(flow->lbCalcFlowNaVloei->detail(), u"2000"_s);
    EXPECT_EQ(flow->lbCalcFlowPerHa->detail(), u"10000"_s);
    EXPECT_EQ(flow->lbCalcFlowLiterPerPuls->detail(), u"100"_s);
    EXPECT_EQ(flow->lbCalcFlowTreesHa->detail(), u"2500"_s);
    EXPECT_EQ(flow->cbCalcFlowDisplay->currentText(), u"m3/ha"_s);
    // On opening, this is not worked out from the figures above, which would give 100 / 2000 x
    // 10000 / 1000 = 0.5. It equals the row's reenmetertipsmm, which is 1.5 until a save replaces
    // it.
    EXPECT_EQ(flow->lbCalcFlowFaktor->detail(), u"1.5"_s);

    // The entry is normalised, so "1000.0" becomes "1000", and that form is also what gets posted
    // below.
    flow->setEntryValue(flow->lbCalcFlowNaVloei, u"1000.0"_s);
    EXPECT_EQ(flow->lbCalcFlowNaVloei->detail(), u"1000"_s);
    EXPECT_EQ(flow->lbCalcFlowFaktor->detail(), u"1"_s); // 100 / 1000 x 10000 / 1000
    // Text that is not a number is dropped and the previous value stays, so the factor keeps a
    // usable input.
    flow->setEntryValue(flow->lbCalcFlowPerHa, u"lots"_s);
    EXPECT_EQ(flow->lbCalcFlowPerHa->detail(), u"10000"_s);
    flow->cbCalcFlowDisplay->setCurrentText(u"l/tree"_s);
    EXPECT_EQ(flow->lbCalcFlowFaktor->detail(), u"0.4"_s); // 100 / 1000 x 10000 / 2500

    service.clearJournal();
    flow->btnUseFlowCalculation->click();
    // The drawer closes itself after a successful save, which makes it the sign to wait for; after
    // a refusal it stays open.
    ASSERT_TRUE(processEventsUntil([this] { return !drawer->isOpen(); }));
    finishRequests(pool);
    const QList<standin::JournalEntry> posts = service.journalFor(kCalculatorsSetProbe);
    ASSERT_EQ(posts.size(), 5) << "the tips edit is set without being saved again";
    // The two lists run in parallel and follow the posting order. The trees per hectare are not
    // among the five, although they enter the l/tree factor.
    const QStringList keys = {u"drippersnavloeimeter"_s, u"drippersperha"_s, u"literperpulse"_s,
                              u"reenmetertipsmm"_s, u"raindisplay"_s};
    const QStringList values = {u"1000"_s, u"10000"_s, u"100"_s, u"0.4"_s, u"l/tree"_s};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(posts[i].fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s,
                                                      u"veld"_s, u"probe"_s, u"waarde"_s, u"id"_s}));
        EXPECT_EQ(posts[i].value(u"land"_s), probe.identity.land);
        EXPECT_EQ(posts[i].value(u"probe"_s), probe.identity.probe);
        EXPECT_EQ(posts[i].value(u"veld"_s), keys[i]);
        EXPECT_EQ(posts[i].value(u"waarde"_s), values[i]);
    }
    EXPECT_EQ(page->model->value(0, u"reenmetertipsmm"_s), u"0.4"_s);
    EXPECT_EQ(page->model->value(0, u"raindisplay"_s), u"l/tree"_s);
    // The row now yields the inputs just used, in the order emitters behind the meter, emitters
    // per hectare, litres per pulse, trees per hectare and unit. The 2500 trees appear here
    // without having been posted.
    EXPECT_EQ(flowCalculatorInputs(page->model->row(0), 1), u"1000,10000,100,2500,l/tree"_s);
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(CalculatorsTest, AFlowMeterSaveStopsAtTheFirstRefusalAndNamesIt)
{
    open(SetupPageId::SensorsRainFlow);
    click(0, u"calculator1"_s);
    flow->setEntryValue(flow->lbCalcFlowNaVloei, u"1000"_s);
    standin::Fault refused{standin::Fault::Http500};
    // Limits the failure to the request whose veld is literperpulse. The two settings before it
    // are accepted, so the list of posts shows exactly where the sequence stops.
    refused.whenField = u"veld"_s;
    refused.whenValue = u"literperpulse"_s;
    service.setFault(kCalculatorsSetProbe, refused);
    service.clearJournal();
    flow->btnUseFlowCalculation->click();
    // Checked before any events are processed, while the save is still under way. The button must
    // be enabled again after the refusal, or the user could not retry.
    EXPECT_FALSE(flow->btnUseFlowCalculation->isEnabled()) << "a second click cannot start a second save";
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    finishRequests(pool);
    QStringList sent;
    for (const standin::JournalEntry& post : service.journalFor(kCalculatorsSetProbe))
        sent << post.value(u"veld"_s);
    EXPECT_EQ(sent, (QStringList{u"drippersnavloeimeter"_s, u"drippersperha"_s, u"literperpulse"_s}));
    EXPECT_TRUE(messageText().contains(u"Liters per pulse of flow meter"_s)) << messageText().toStdString();
    EXPECT_EQ(page->model->value(0, u"reenmetertipsmm"_s), u"1.5"_s) << "the edit changes only when all were saved";
    EXPECT_TRUE(drawer->isOpen());
    EXPECT_TRUE(flow->btnUseFlowCalculation->isEnabled());
}

TEST_F(CalculatorsTest, NoEmittersBehindTheMeterGiveNoFactorAndNothingToSave)
{
    open(SetupPageId::SensorsRainFlow);
    click(0, u"calculator1"_s);
    // The factor divides by this count, so 0 has no result. The label becomes empty instead of
    // showing a number, and the button then reports that and posts nothing.
    flow->setEntryValue(flow->lbCalcFlowNaVloei, u"0"_s);
    EXPECT_EQ(flow->lbCalcFlowFaktor->detail(), QString());
    service.clearJournal();
    flow->btnUseFlowCalculation->click();
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"No factor to use, please complete all the values above"_s);
    finishRequests(pool);
    EXPECT_TRUE(service.journalFor(kCalculatorsSetProbe).isEmpty());

    // Opening another page closes the drawer; its values stay for the next opening.
    page->lbFieldSetupMenuClick(SetupPageId::IrrigationSystem);
    EXPECT_FALSE(drawer->isOpen());
    // Checked besides isOpen(), so that both the drawer's own state and the widget's visibility
    // are covered.
    EXPECT_TRUE(drawer->isHidden());
    EXPECT_EQ(flow->lbCalcFlowNaVloei->detail(), u"0"_s);
}

TEST_F(CalculatorsTest, TheClientsCropFactorAdjustmentIsTypedInItsHeading)
{
    open(SetupPageId::IrrigationSystem);
    page->show();
    auto* edit = page->findChild<CropFactorAdjustEdit*>();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(processEventsUntil([edit] { return edit->isVisible(); }));
    EXPECT_EQ(edit->text(), u"100"_s);
    // In Qt, setText() does not emit editingFinished, which comes from Enter or the loss of focus.
    // The test emits it itself to set off the save.
    edit->setText(u"90"_s);
    Q_EMIT edit->editingFinished();
    ASSERT_TRUE(service.waitForRequests(kSetClient, 1, 10000));
    finishRequests(pool);
    const standin::JournalEntry post = service.journalFor(kSetClient).first();
    // The post names group and farm but no land or probe: the adjustment applies above the level
    // of a single field.
    EXPECT_EQ(post.fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"veld"_s,
                                              u"waarde"_s, u"id"_s}));
    EXPECT_EQ(post.value(u"veld"_s), u"cropfactor_adjust"_s);
    EXPECT_EQ(post.value(u"waarde"_s), u"90"_s);
    // Qt can emit this signal for Enter and again when the focus leaves, so the edit has to
    // compare with the value last sent or one change would be saved twice.
    Q_EMIT edit->editingFinished();
    finishRequests(pool);
    EXPECT_EQ(service.journalFor(kSetClient).size(), 1) << "an unchanged value is not sent again";

    open(SetupPageId::IrrigationAdvanced);
    // The edit belongs to the heading of one page and has to disappear on others. Coming back must
    // show the saved 90, not the 100 it started with.
    EXPECT_FALSE(edit->isVisible());
    open(SetupPageId::IrrigationSystem);
    EXPECT_EQ(edit->text(), u"90"_s);
}

TEST_F(CalculatorsTest, HeadingsOpenTheirHelpAndQuickViewPicturesTheirField)
{
    // Requests are gathered in lists so that both their order and the absence of one can be
    // checked: the click on land adds no entry.
    QStringList help;
    QStringList quick;
    QObject::connect(page.get(), &FieldSetupPage::helpRequested, [&help](const QString& k) { help << k; });
    QObject::connect(page.get(), &FieldSetupPage::quickViewRequested,
                     [&quick](const QString&, const QString&, const QString& l) { quick << l; });
    open(SetupPageId::IrrigationSystem);
    page->show();
    QHeaderView* header = page->lbFieldSetup->horizontalHeader();
    const int system = page->model->columnOf(u"besproeiingstelsel"_s);
    EXPECT_EQ(page->model->headerData(system, Qt::Horizontal, Qt::ToolTipRole).toString(), u"Click for help on this"_s);
    Q_EMIT header->sectionClicked(system);
    // The help name need not resemble the column key: besprondermeer asks for fastermore. Renaming
    // a column therefore has to keep its help name in step.
    Q_EMIT header->sectionClicked(page->model->columnOf(u"besprondermeer"_s));
    Q_EMIT header->sectionClicked(page->model->columnOf(u"land"_s)); // no help there
    EXPECT_EQ(help, (QStringList{u"irrigationsystem"_s, u"fastermore"_s}));
    click(1, u"quickview"_s);
    EXPECT_EQ(quick, QStringList{page->model->row(1).identity.land});

    // A heading inside the calculator's tables.
    open(SetupPageId::RateCalculator);
    // The calculator's headings are rows of the grid, not sections of the header, so their clicks
    // come through the delegate with a cell index. Row 0 is the first table's heading row.
    Q_EMIT page->lbFieldSetup->gridDelegate()->headingClicked(
        page->model->index(0, page->model->columnOf(u"flowperha"_s)));
    // The third entry, after the two from the irrigation page. QList::value() gives an empty
    // string if it is not there, so a missing request fails the comparison instead of reading out
    // of range.
    EXPECT_EQ(help.value(2), u"flowperha"_s);
}

} // namespace
} // namespace ovira::test
