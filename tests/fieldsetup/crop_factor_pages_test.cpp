/*
 * Checks the crop-factor pages of a field setup screen, the set chooser and the overlay on top of
 * the graphs against a scripted service. Some tests hand literal JSON to the reply readers and
 * compare the rows, columns or points that come back. The fixture tests sign in to the sample
 * data's first farm, build a page, act on its widgets and wait on the event loop. They then
 * compare the widgets, the message shown and the requests the service wrote to its journal. Faults
 * are set and request counts taken before the action they belong to, because replies arrive later
 * through the event loop.
 */
#include "fieldsetup/crop_factor_pages.h"
#include "fieldsetup/crop_factor_sets.h"
#include "fieldsetup/general_page.h"
#include "fieldsetup/probes_detail_page.h"
#include "fieldsetup/crop_stage_actions.h"
#include "fieldsetup/field_setup_overlay.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "standin/setup_crop_factor_scripts.h"
#include "standin/setup_general_scripts.h"
#include "standin/setup_scripts.h"
#include "standin/setup_store.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"
#include "tests/support/gui/window_mouse.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include "ui/charts/chart_plot.h"
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

// The paths double as keys: journalFor, waitForRequests and setFault are given the same string, so
// a test counts and disturbs exactly the script it means.
const QString kCropFactorPagesGetPage = u"/actcode/apps/getlandopstelling.php"_s;
const QString kInsert = u"/actcode/apps/insertGewasstadia.php"_s;
const QString kSetStage = u"/actcode/apps/setValueGewas.php"_s;
const QString kShift = u"/actcode/apps/setAdjustDNP.php"_s;
const QString kSave = u"/actcode/apps/saveGewas.php"_s;
const QString kAgents = u"/actcode/apps/listagents.php"_s;
const QString kCropFactorPagesCopy = u"/actcode/apps/copyGewasFaktore.php"_s;

// Puts the four names that lead most farm posts in front of the ones a script adds: {land, dnp,
// id} becomes us, pw, groepnaam, plaasnaam, land, dnp, id. The result is compared as a list, so
// order and repeated names count. The copy and change scripts begin with other names and are
// spelled out in their own tests.
QStringList farmFields(const QStringList& rest)
{
    return QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s} + rest;
}

// Today is passed in as 2026/06/14, so the colours that hang on "tomorrow" do not change with the
// day the test runs.
TEST(CropFactorFieldsPageTest, GroupsRecurAndEachFieldShowsItsSeason)
{
    // The reply is uneven on purpose: A1's planting date uses dashes, A2's is no date at all and
    // A2 has no "lusern". Groups run empty, North, empty, which makes the empty group come back
    // after another one.
    const QByteArray reply = R"({"err":"1","lande":[
        {"land":"A1","groep":"","lusern":"1","perm":"0","pdte":"2026-06-16","odte":"2026/06/15","kleur":"groen"},
        {"land":"B1","groep":"North","lusern":"0","perm":"1","pdte":"2026/06/15","odte":"2026/06/16","err":"1"},
        {"land":"A2","groep":"","perm":"0","pdte":"later","odte":"2026/06/14"}]})";
    // The three fields become five rows, since two headings are put in between: the fields stand
    // at 0, 2 and 4, which are the indexes read below.
    const SetupPageContent page = cropFactorFieldsPage(reply, QDate(2026, 6, 14));
    QStringList kinds;
    for (const SetupRow& row : page.rows)
        kinds << (row.kind == SetupRowKind::Group ? u"group:"_s + row.text : row.identity.land);
    // The first fields without a group get no heading; a group that comes back gets a second one.
    EXPECT_EQ(kinds, (QStringList{u"A1"_s, u"group:Group: North"_s, u"B1"_s, u"group:Group: "_s, u"A2"_s}));

    const SetupRow& a1 = page.rows[0];
    EXPECT_EQ(a1.values.value(u"lusern"_s), u"Yes"_s);
    EXPECT_EQ(a1.values.value(u"gewas_permanent"_s), u"No"_s);
    // The dashes of "2026-06-16" come out as slashes, so the page shows one date form whatever the
    // reply used.
    EXPECT_EQ(a1.values.value(u"plantdatum"_s), u"2026/06/16"_s);
    // Tomorrow is 2026/06/15: a planting date after it is red, a harvest date on it is black.
    EXPECT_EQ(a1.colours.value(u"plantdatum"_s), QColor(0xFFFF0000u));
    // Both dates turn on the same day but in opposite directions. Planting on 2026/06/16 is red
    // and on 2026/06/15 black; harvest on 2026/06/15 is black and on 2026/06/14 red.
    EXPECT_EQ(a1.colours.value(u"oesdatum"_s), QColor(0xFF000000u));
    EXPECT_TRUE(a1.hidden.contains(u"warning"_s));

    const SetupRow& b1 = page.rows[2];
    EXPECT_EQ(b1.colours.value(u"plantdatum"_s), QColor(0xFF000000u));
    // A field with "perm" of "1" keeps its harvest cell but cannot edit it, and the caption stands
    // where the date would be.
    EXPECT_TRUE(b1.disabled.contains(u"oesdatum"_s));
    EXPECT_EQ(b1.captions.value(u"oesdatum"_s), u"Perennial Crop"_s);
    EXPECT_EQ(b1.hints.value(u"warning"_s), u"B1 needs urgent attention!!"_s);

    const SetupRow& a2 = page.rows[4];
    EXPECT_FALSE(a2.colours.contains(u"plantdatum"_s)); // not a date: the default colour
    EXPECT_EQ(a2.colours.value(u"oesdatum"_s), QColor(0xFFFF0000u));

    // "[1,2]" is valid JSON but not the expected object, and that gives a single failure row. An
    // object that merely has no fields gives no rows, so the two cases can be told apart.
    const SetupPageContent broken = cropFactorFieldsPage("[1,2]");
    ASSERT_EQ(broken.rows.size(), 1);
    EXPECT_EQ(broken.rows[0].kind, SetupRowKind::Failure);
    EXPECT_TRUE(cropFactorFieldsPage(R"({"err":"0"})").rows.isEmpty());
}

// Reads a stage table with a fixed today, covering who owns the rows, the headings, and the value
// and colour of single cells.
TEST(CropStageTableTest, LinesBelongToTheFieldAskedForAndShowTheirStage)
{
    // Both stages name "Elsewhere" while the table is asked for "Asked": the identity of a row
    // must come from the argument, not from the reply.
    const QByteArray reply = R"({"lusern":"1","lande":[
        {"land":"Elsewhere","week":"1","dnp":"0","dte":"2020/01/01","gf":"0.3","bbo":"0","bon":"","besprondermeer":"-1"},
        {"land":"Elsewhere","week":"5","dnp":"30","dte":"2030/01/01","gf":"0.5","bbo":"8","bon":"-1","besprondermeer":"9"}]})";
    const SetupPageContent table = cropStageTable(reply, u"Asked"_s, QDate(2026, 6, 14));
    ASSERT_EQ(table.rows.size(), 2);
    EXPECT_EQ(table.rows[0].identity.land, u"Asked"_s);
    EXPECT_EQ(table.rows[1].identity.dnp, u"30"_s);
    // Lucerne mode renames the two factor columns only; their settings stay.
    QStringList captions;
    // Columns are picked by key, because lucerne mode changes captions and a caption is therefore
    // no way to find a column.
    for (const SetupColumn& c : table.columns)
        if (c.key == u"gewasfaktor"_s || c.key == u"blareaktief"_s)
            captions << c.caption;
    EXPECT_EQ(captions, (QStringList{u"Start Factor"_s, u"End Factor"_s}));
    // The headings as the table has always named them; the model breaks them into lines to fit.
    QStringList headings;
    // An empty "lande" still gives the full set of columns. Four headings occur twice, once for
    // the upper and once for the lower soil, which is one more reason to look columns up by key.
    for (const SetupColumn& c : cropStageTable(R"({"lande":[]})", u"Asked"_s).columns)
        headings << c.caption;
    EXPECT_EQ(headings,
              (QStringList{u"Wk"_s, u"DAP"_s, u"End Date"_s, u"Irrigation factor"_s, u"Leaf activity"_s,
                           u"Place for rain"_s, u"Irrigate soil"_s, u"Stress Point"_s, u"Wilting Point"_s,
                           u"Place for rain"_s, u"Irrigate soil"_s, u"Stress Point"_s, u"Wilting Point"_s,
                           u"Irri Eff %"_s, u"Sched Depth"_s, u"Max MM"_s, u"Leach"_s, u"Faster More"_s, u"Weed %"_s,
                           u"Mulch %"_s, u"Shadenet %"_s, QString()}));

    // One expected cell. A colour of 0 means the colour is not checked for that cell; it does not
    // claim that the cell has none.
    struct Case {
        int row;
        QString key;
        QString value;
        QRgb colour;
    };
    // The amounts come from "bbo" (besprhoeveel) and "bon" (besprhoevonder): "0" and "-1" are red,
    // while "8" and an empty value are blue. End dates are judged against 2026/06/14, so
    // 2020/01/01 is orange and 2030/01/01 green. For "besprondermeer", "-1" reads "Default" and
    // another value is passed on as it is.
    const Case cases[] = {
        {0, u"besprondermeer"_s, u"Default"_s, 0},
        {1, u"besprondermeer"_s, u"9"_s, 0}, // no choice: the combo shows none
        {0, u"besprhoeveel"_s, u"0"_s, 0xFFFF0000u},
        {0, u"besprhoevonder"_s, QString(), 0xFF0000FFu},
        {1, u"besprhoevonder"_s, u"-1"_s, 0xFFFF0000u},
        {1, u"besprhoeveel"_s, u"8"_s, 0xFF0000FFu},
        {0, u"dte"_s, u"2020/01/01"_s, 0xFFFF8C00u},
        {1, u"dte"_s, u"2030/01/01"_s, 0xFF008000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString() + " row " + std::to_string(c.row));
        EXPECT_EQ(table.rows[c.row].values.value(c.key), c.value);
        if (c.colour) {
            EXPECT_EQ(table.rows[c.row].colours.value(c.key), QColor::fromRgba(c.colour));
        }
    }
    EXPECT_EQ(table.rows[1].captions.value(u"dnpinterval"_s), u"Delete: 30"_s);

    // A reply without stages gives one row holding an explanation instead of an empty table.
    const SetupPageContent none = cropStageTable(R"({"err":"0"})", u"Asked"_s);
    ASSERT_EQ(none.rows.size(), 1);
    EXPECT_EQ(none.rows[0].text, u"No cropfactors found for this field, please load some from the General tab."_s);
}

// The Field Setup page of the sample data's first farm, signed in as "demo", with the crop-factor scripts.
// A drag as the target widget receives it: entering and moving over `at`, then the drop there, carrying what the
// drag source itself puts on a drag. The offscreen platform runs no drag loop of its own (its QDrag::exec returns at
// once), so the events a real drag would deliver are sent to the widget directly.
struct DragOutcome {
    // Each flag is the accepted state of one event after the widget has handled it, so a test can
    // tell a drag that was let in from one that could also be dropped.
    bool entered = false;
    bool moved = false;
    bool dropped = false;
};

// The drop is sent even when the move was refused, so a false "dropped" shows that the target
// turns the drop down itself. The point is in the target's own coordinates, which is why callers
// pass an item view's viewport. The events only point at the mime data, which stays the caller's
// and must live through the call.
DragOutcome dragOnto(QWidget* target, const QPoint& at, const QMimeData& mime)
{
    DragOutcome outcome;
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    outcome.entered = enter.isAccepted();
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    outcome.moved = move.isAccepted();
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    outcome.dropped = drop.isAccepted();
    return outcome;
}

// Common ground of the page tests: a running service with the setup scripts, a signed-in session
// and a sized page that is not yet shown.
class CropFactorTest : public ServicesTest {
protected:
    // The order matters: the service must run before scripts are registered, the first
    // registration yields the store the other two share, and the session is filled in before the
    // page is given the services.
    void SetUp() override
    {
        startServices();
        store = standin::registerSetupScripts(service);
        standin::registerSetupGeneralScripts(service, store);
        sets = standin::registerSetupCropFactorScripts(service, store);
        SignInState& state = services->signIn();
        state.sCurrentGroep = farm().groepnaam;
        state.sCurrentPlaas = farm().plaasnaam;
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        state.bMayEditFields = true;
        state.bMayEditData = true;
        page = std::make_unique<FieldSetupPage>();
        page->setServices(services.get());
        page->resize(1300, 800);
    }
    // Boxes are closed first so that none is left waiting for an answer. Faults are lifted before
    // the outstanding requests are finished, and the page goes last, so that late replies still
    // find it alive.
    void TearDown() override
    {
        closeMessages();
        for (QInputDialog* box : page->findChildren<QInputDialog*>())
            box->close();
        service.clearFaults();
        finishRequests(pool);
        page.reset();
    }

    // Both the sign-in and the expected values are taken from this farm, so the tests name no
    // group, farm or field of their own.
    const standin::Farm& farm() const { return service.sampleData().farms.first(); }

    // Shared with the scripts on the service, so a test can read what a post left behind without
    // going through the page.
    std::shared_ptr<standin::SetupStore> store;
    // The sets and agents the scripts answer from; tests change them to alter the next reply.
    std::shared_ptr<standin::CropFactorSets> sets;
    std::unique_ptr<FieldSetupPage> page;
};

// Adds the crop-stage table and its actions to the page, with helpers that open a table and wait
// until it is really there.
class CropStageActionsTest : public CropFactorTest {
protected:
    // The base must run first, since the page and services that are dereferenced here do not exist
    // until then.
    void SetUp() override
    {
        CropFactorTest::SetUp();
        actions = installCropFactorPages(*page, *services);
    }

    // Counts from 0. The tests lean on the sample data: field 0 has five stages, field 2 is
    // perennial and the last field has none.
    QString land(int i) const { return farm().fields.at(i).land; }
    QString lastLand() const { return farm().fields.last().land; }
    // Reads the stages straight from the store, so a test can compare what the service holds with
    // what a copy should have changed.
    QList<standin::SetupValues> stored(const QString& field) const
    {
        return store->stageRows(farm().groepnaam, farm().plaasnaam, field);
    }

    // Returns when the list holds every field name; the grid below may still be loading. A failed
    // ASSERT leaves only this helper, not the test that called it, and the same goes for the other
    // helpers that assert.
    void openList()
    {
        page->lbFieldSetupMenuClick(SetupPageId::Cropfactors);
        ASSERT_TRUE(processEventsUntil([this] { return page->lbFieldNAmes->count() == farm().fields.size(); }));
    }
    // Opens a field's table and waits until the load with that number of page requests has been shown.
    void openTable(const QString& field)
    {
        // Counted before opening: after openList has made one page request this is 2, so a table
        // already on screen cannot pass for the new one.
        const qsizetype loads = service.journalFor(kCropFactorPagesGetPage).size() + 1;
        page->openCropStages(field);
        waitForTable(field, loads);
    }
    // The request count alone is not enough, because a request is in the journal before its reply
    // is drawn, so the page, the field and a first row that is no waiting heading are required
    // too. A table without rows never meets this, and tests of a field without stages wait in
    // another way.
    void waitForTable(const QString& field, qsizetype loads)
    {
        ASSERT_TRUE(processEventsUntil([&] {
            return service.journalFor(kCropFactorPagesGetPage).size() >= loads &&
                   page->shownPage() == SetupPageId::CropStages && page->stagesField() == field &&
                   page->model->rowCountOf() > 0 && page->model->row(0).kind != SetupRowKind::Heading;
        }));
    }
    // Gives the day numbers in the order shown and skips rows of other kinds, so a table that
    // holds just a message counts as empty.
    QStringList shownStages() const
    {
        QStringList days;
        for (int r = 0; r < page->model->rowCountOf(); ++r)
            if (page->model->row(r).kind == SetupRowKind::Cells)
                days << page->model->row(r).identity.dnp;
        return days;
    }
    // Waits for a visible dialog of that name. Boxes already closed may still be children of the
    // page, hence the visibility check. When none appears the wait runs out and null is returned,
    // which one test uses to show that nothing was asked.
    QInputDialog* inputBox(const QString& name)
    {
        QInputDialog* found = nullptr;
        processEventsUntil([&] {
            for (QInputDialog* box : page->findChildren<QInputDialog*>(name))
                if (box->isVisible())
                    found = box;
            return found != nullptr;
        });
        return found;
    }
    // Fills in and accepts the dialog as a user pressing OK would; whatever the answer sets off is
    // still to be waited for.
    void answer(const QString& name, const QString& text)
    {
        QInputDialog* box = inputBox(name);
        ASSERT_NE(box, nullptr) << name.toStdString();
        box->setTextValue(text);
        box->accept();
    }
    // Finds the item by name at each use instead of keeping a pointer to it; null when the field
    // is not listed.
    QListWidgetItem* listItem(const QString& field) const
    {
        const auto found = page->lbFieldNAmes->findItems(field, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Set by SetUp and not deleted by the tests.
    CropStageActions* actions = nullptr;
};

// Follows one perennial field as it is made seasonal: the harvest cell opens in the grid, and the
// choice is posted in the service's own form.
TEST_F(CropStageActionsTest, TheFieldListSavesSeasonChoicesAndUncoversAHarvestDate)
{
    openList();
    // The names above and the grid are filled separately, so having the list does not mean that
    // the grid's columns are in.
    ASSERT_TRUE(processEventsUntil([this] { return page->model->columnOf(u"gewas_permanent"_s) >= 0; }));
    SetupGridModel& model = *page->model;
    // The row is searched for, since group headings push a field below its place in the sample
    // data.
    int row = -1;
    for (int r = 0; r < model.rowCountOf(); ++r)
        if (model.row(r).identity.land == land(2))
            row = r;
    ASSERT_GE(row, 0);
    // This index is used again after the edit, which works because setting a value changes cells
    // and does not reset the model; a reset would make it invalid.
    const QModelIndex harvest = model.index(row, model.columnOf(u"oesdatum"_s));
    EXPECT_EQ(harvest.data().toString(), u"Perennial Crop"_s);
    EXPECT_FALSE(model.flags(harvest).testFlag(Qt::ItemIsEditable));
    // The field list above takes the fields' marker colours.
    EXPECT_EQ(page->lbFieldNAmes->item(0)->foreground().color(), QColor(0xFF008000u));

    // The grid is checked before the post is waited for, so the harvest cell must open at once and
    // not on the service's answer. The "No" of the cell is posted as "0".
    model.setData(model.index(row, model.columnOf(u"gewas_permanent"_s)), u"No"_s, Qt::EditRole);
    EXPECT_TRUE(model.flags(harvest).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(harvest.data().toString(), model.value(row, u"oesdatum"_s));
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/setValue.php"_s, 1, 10000));
    const standin::JournalEntry set = service.journalFor(u"/actcode/apps/setValue.php"_s).first();
    EXPECT_EQ(set.value(u"veld"_s), u"gewas_permanent"_s);
    EXPECT_EQ(set.value(u"waarde"_s), u"0"_s);
    EXPECT_EQ(set.value(u"land"_s), land(2));
}

// Opens a table with stages and then one without, to show that an add goes to the field asked for
// last even though no row names it.
TEST_F(CropStageActionsTest, TheTableOfAFieldWithoutStagesAddsToThatField)
{
    openList();
    openTable(land(0));
    ASSERT_EQ(shownStages().size(), 5);
    // The last field has no stages: its table is empty but still its own.
    const qsizetype loads = service.journalFor(kCropFactorPagesGetPage).size() + 1;
    // openTable is no use here, as it waits for at least one row; the field the actions hold tells
    // when the empty table has taken over.
    page->openCropStages(lastLand());
    ASSERT_TRUE(processEventsUntil([&] { return service.journalFor(kCropFactorPagesGetPage).size() >= loads; }));
    ASSERT_TRUE(processEventsUntil([this] { return actions->tableField() == lastLand(); }));
    EXPECT_TRUE(shownStages().isEmpty());
    EXPECT_EQ(actions->lblCurrentField->text(), u"Current Field: "_s + lastLand());

    // A blank answer sends nothing; two days with a blank after the comma go as typed.
    actions->btnAddLine->click();
    answer(u"addStagesBox"_s, u"   "_s);
    actions->btnAddLine->click();
    answer(u"addStagesBox"_s, u"30, 45"_s);
    ASSERT_TRUE(service.waitForRequests(kInsert, 1, 10000));
    // One add makes exactly one more page request, which is the load waited for.
    waitForTable(lastLand(), loads + 1);
    const standin::JournalEntry insert = service.journalFor(kInsert).first();
    EXPECT_EQ(insert.fieldNames(), farmFields({u"land"_s, u"dnp"_s, u"id"_s}));
    EXPECT_EQ(insert.value(u"land"_s), lastLand());
    EXPECT_EQ(insert.value(u"dnp"_s), u"30, 45"_s);
    EXPECT_EQ(shownStages(), (QStringList{u"30"_s, u"45"_s}));
    // One insert after two answers shows that the blank one sent nothing.
    EXPECT_EQ(service.journalFor(kInsert).size(), 1);

    // A refusal is reported and nothing is reloaded.
    actions->btnAddLine->click();
    // Day 30 was added a moment ago, so this second 30 is what the service refuses.
    answer(u"addStagesBox"_s, u"30"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Problem inserting"_s);
    // Outstanding requests are finished before counting, so a reload still on its way would be
    // seen.
    finishRequests(pool);
    EXPECT_EQ(service.journalFor(kCropFactorPagesGetPage).size(), loads + 1);
}

// An add is not repeatable without risk, since a lost reply does not show whether the stages went
// in. It is therefore posted once, unlike a copy, which gets further tries after the same fault.
// The button must be usable again so that the user can decide.
TEST_F(CropStageActionsTest, AnAddThatTimesOutIsNotSentAgain)
{
    openList();
    openTable(land(0));
    service.setFault(kInsert, {standin::Fault::Refuse});
    actions->btnAddLine->click();
    answer(u"addStagesBox"_s, u"150"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Problem with connection"_s);
    finishRequests(pool);
    EXPECT_EQ(service.journalFor(kInsert).size(), 1);
    EXPECT_TRUE(actions->btnAddLine->isEnabled());
}

// Copying down posts the value now in the cell together with the stage it starts from, and the
// service's result is then loaded afresh.
TEST_F(CropStageActionsTest, CopyDownSendsTheCellAndReopensTheTable)
{
    openList();
    openTable(land(1));
    const int row = 1; // the stage ending at 30 days
    ASSERT_EQ(page->model->row(row).identity.dnp, u"30"_s);
    const qsizetype loads = service.journalFor(kCropFactorPagesGetPage).size();
    // The action takes a row and a column key. The "8" expected below is the value the model shows
    // in that cell.
    actions->copyDown(row, u"besprhoeveel"_s);
    ASSERT_TRUE(service.waitForRequests(kSetStage, 1, 10000));
    waitForTable(land(1), loads + 1);
    const standin::JournalEntry copy = service.journalFor(kSetStage).first();
    EXPECT_EQ(copy.fieldNames(),
              farmFields({u"copydown"_s, u"land"_s, u"veld"_s, u"waarde"_s, u"dnp"_s, u"id"_s}));
    EXPECT_EQ(copy.value(u"copydown"_s), u"yes"_s);
    EXPECT_EQ(copy.value(u"veld"_s), u"besprhoeveel"_s);
    EXPECT_EQ(copy.value(u"waarde"_s), u"8"_s);
    EXPECT_EQ(copy.value(u"dnp"_s), u"30"_s);

    // A refused copy-down says so and leaves the table.
    service.setFault(kSetStage, {standin::Fault::Garbage});
    actions->copyDown(row, u"stresslyn"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Problem setting values"_s);
}

// Checks both directions of the choice: what is posted for a label, and which label is shown for
// the stored value.
TEST_F(CropStageActionsTest, FasterMoreSendsTheServicesValueOfTheChoice)
{
    openList();
    openTable(land(1));
    SetupGridModel& model = *page->model;
    const int column = model.columnOf(u"besprondermeer"_s);
    ASSERT_EQ(model.row(1).identity.dnp, u"30"_s);
    ASSERT_EQ(model.value(0, u"besprondermeer"_s), u"Default"_s);

    // "Default" goes as the "-1" it stands for; a level goes as shown.
    model.setData(model.index(1, column), u"Default"_s, Qt::EditRole);
    model.setData(model.index(0, column), u"4"_s, Qt::EditRole);
    ASSERT_TRUE(service.waitForRequests(kSetStage, 2, 10000));
    // The two cells are saved independently, so their posts may arrive in either order.
    QHash<QString, QString> sent; // stage -> value
    // Collected by stage, because the order of arrival is not fixed and comparing the first and
    // second post would fail now and then.
    for (const standin::JournalEntry& set : service.journalFor(kSetStage)) {
        EXPECT_EQ(set.fieldNames(), farmFields({u"land"_s, u"veld"_s, u"waarde"_s, u"dnp"_s, u"id"_s}));
        EXPECT_EQ(set.value(u"veld"_s), u"besprondermeer"_s);
        EXPECT_EQ(set.value(u"land"_s), land(1));
        sent.insert(set.value(u"dnp"_s), set.value(u"waarde"_s));
    }
    EXPECT_EQ(sent, (QHash<QString, QString>{{u"30"_s, u"-1"_s}, {u"0"_s, u"4"_s}}));

    // The table opened again shows what the service now holds.
    openTable(land(1));
    EXPECT_EQ(model.value(1, u"besprondermeer"_s), u"Default"_s);
    EXPECT_EQ(model.value(0, u"besprondermeer"_s), u"4"_s);
}

// A shift moves a stage's day number by the number typed in, and anything other than a whole
// number is turned away before it is posted.
TEST_F(CropStageActionsTest, ShiftingTheDaysSendsWholeNumbersOnlyAndReopensTheSameField)
{
    openList();
    openTable(land(0));
    const qsizetype loads = service.journalFor(kCropFactorPagesGetPage).size();
    actions->CropFactorAdjustDNP(3); // the stage ending at 90 days
    answer(u"adjustDaysBox"_s, u"2.5"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"2.5 is not a valid number"_s);
    closeMessages();

    actions->CropFactorAdjustDNP(3);
    answer(u"adjustDaysBox"_s, u"-5"_s);
    ASSERT_TRUE(service.waitForRequests(kShift, 1, 10000));
    waitForTable(land(0), loads + 1);
    const standin::JournalEntry shift = service.journalFor(kShift).first();
    // "land" is expected twice, before "dnp" and after "adjust"; the comparison of the whole list
    // holds the request to that form.
    EXPECT_EQ(shift.fieldNames(), farmFields({u"land"_s, u"dnp"_s, u"adjust"_s, u"land"_s, u"id"_s}));
    EXPECT_EQ(shift.value(u"dnp"_s), u"90"_s);
    EXPECT_EQ(shift.value(u"adjust"_s), u"-5"_s);
    // The same field is shown before and after, so waitForTable can be satisfied by the old rows
    // once the new request has arrived. Waiting for day 85 makes sure that the new ones are on
    // screen.
    ASSERT_TRUE(processEventsUntil([this] { return shownStages().contains(u"85"_s); }));
    // 90 with -5 gives 85, and the stage after it is expected at 115, still 30 days later; the
    // stages before it keep their days.
    EXPECT_EQ(shownStages(), (QStringList{u"0"_s, u"30"_s, u"60"_s, u"85"_s, u"115"_s}));
    // Still one post: the "2.5" was stopped on the page.
    EXPECT_EQ(service.journalFor(kShift).size(), 1);

    // Anything but "ok" is a failure.
    service.setFault(kShift, {standin::Fault::Garbage});
    actions->CropFactorAdjustDNP(0);
    // 0 is a whole number, so it is posted; what fails here is the reply.
    answer(u"adjustDaysBox"_s, u"0"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Problem setting values"_s);
    EXPECT_EQ(service.journalFor(kShift).last().value(u"adjust"_s), u"0"_s);
}

// Walks through saving a set under a name and then sending one to an agent. Both go to the same
// script, and "kons" with the agent's name is what makes the second one a send.
TEST_F(CropStageActionsTest, SavingAndSendingAsASetReadTheReply)
{
    openList();
    openTable(land(0));
    actions->btnSave->click();
    answer(u"saveSetBox"_s, u"My apples"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Saved as My apples"_s);
    closeMessages();
    const standin::JournalEntry save = service.journalFor(kSave).first();
    EXPECT_EQ(save.fieldNames(), farmFields({u"land"_s, u"NewName"_s, u"id"_s}));
    EXPECT_EQ(save.value(u"land"_s), land(0));
    EXPECT_EQ(actions->btnSave->text(), u"Save"_s);

    // The 1 limits the fault to one request, so the send further down gets a proper answer.
    service.setFault(kSave, {standin::Fault::Garbage, 1});
    actions->btnSave->click();
    answer(u"saveSetBox"_s, u"Other"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Problem saving"_s);
    closeMessages();

    // The agents: the signed-in user is chosen when listed.
    actions->btnSend->click();
    ASSERT_TRUE(processEventsUntil([this] { return !actions->cbAgents->isHidden(); }));
    EXPECT_EQ(service.journalFor(kAgents).first().fieldNames(), farmFields({u"land"_s, u"NewName"_s, u"id"_s}));
    EXPECT_EQ(actions->cbAgents->currentText(), u"demo"_s);
    // The first agent is chosen in place of the preselected user, so the "kons" checked below
    // cannot be right by default.
    actions->cbAgents->setCurrentIndex(0);
    actions->btnSendTo->click();
    answer(u"sendSetBox"_s, u"For you"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"agent.north should now be able to see For you under SAVED cropfactors"_s);
    closeMessages();
    const standin::JournalEntry send = service.journalFor(kSave).last();
    EXPECT_EQ(send.fieldNames(), farmFields({u"land"_s, u"kons"_s, u"NewName"_s, u"id"_s}));
    EXPECT_EQ(send.value(u"kons"_s), u"agent.north"_s);
    // After the send the actions are back at the first step, ready for another.
    EXPECT_FALSE(actions->btnSend->isHidden());
    EXPECT_TRUE(actions->cbAgents->isHidden());
}

// Covers the two ways of having nobody to send to: the user is not among the agents, or there are
// no agents at all.
TEST_F(CropStageActionsTest, SendingNeedsAnAgent)
{
    openList();
    openTable(land(0));
    sets->agents = {u"agent.north"_s, u"agent.south"_s};
    actions->btnSend->click();
    ASSERT_TRUE(processEventsUntil([this] { return !actions->cbAgents->isHidden(); }));
    // The user is not among them: nobody is chosen, and Send asks for one rather than sending an empty "kons".
    EXPECT_EQ(actions->cbAgents->currentIndex(), -1);
    const qsizetype saves = service.journalFor(kSave).size();
    actions->btnSendTo->click();
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Choose an agent to send to"_s);
    closeMessages();
    // This waits for a dialog until the time is up; null means that the name is not even asked for
    // without an agent.
    EXPECT_EQ(inputBox(u"sendSetBox"_s), nullptr);
    EXPECT_EQ(service.journalFor(kSave).size(), saves);

    sets->agents.clear();
    // The table is announced again before the second click, and the agent list, now empty, is
    // reported as a problem.
    actions->tableShown(land(0));
    actions->btnSend->click();
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Problem getting list of agents from server"_s);
}

// Drags each of the three handles onto a field and compares the question with the kind of copy the
// handle stands for.
TEST_F(CropStageActionsTest, EachHandleDraggedOntoAnotherFieldAsksItsOwnQuestion)
{
    page->show();
    openList();
    openTable(land(0));
    QListWidget* list = page->lbFieldNAmes;
    // Gives a point in the viewport's coordinates. The page has to be shown before, as the
    // rectangles come from the laid-out list.
    const auto centreOf = [list](const QString& field) {
        return list->visualItemRect(list->findItems(field, Qt::MatchExactly).value(0)).center();
    };
    // Onto the table's own field nothing is asked: the drag is taken as it enters, but no move there may drop.
    const std::unique_ptr<QMimeData> copy(actions->handleCopy->mimeData());
    const DragOutcome own = dragOnto(list->viewport(), centreOf(land(0)), *copy);
    EXPECT_TRUE(own.entered);
    EXPECT_FALSE(own.moved || own.dropped);
    EXPECT_EQ(shownMessage(), nullptr);

    struct Case {
        CropTableHandle* handle;
        QString question;
    };
    const QList<Case> cases = {
        {actions->handleCopy, u"REPLACE "_s + land(1) + u" cropfactors with those of "_s + land(0) + u"?"_s},
        {actions->handleCrop,
         u"Merge irrigation factor and leave activity of "_s + land(1) + u" with those of "_s + land(0) + u"?"_s},
        {actions->handleIrrigation, u"Merge irrigation values of "_s + land(1) + u" with those of "_s + land(0) + u"?"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle->tag().toStdString());
        const std::unique_ptr<QMimeData> mime(c.handle->mimeData());
        const DragOutcome outcome = dragOnto(list->viewport(), centreOf(land(1)), *mime);
        EXPECT_TRUE(outcome.entered && outcome.moved && outcome.dropped);
        // The field under the pointer stands out while it is hovered, and no longer after the drop.
        EXPECT_FALSE(list->findItems(land(1), Qt::MatchExactly).value(0)->font().bold());
        ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
        EXPECT_EQ(messageText(), c.question);
        // Answered with No each time, so no case changes the data of the next and the journal must
        // stay without a copy to the end.
        ASSERT_TRUE(answerQuestion(QMessageBox::No));
    }
    EXPECT_TRUE(service.journalFor(kCropFactorPagesCopy).isEmpty());
}

// Where the user sees a handle of the crop-stage table against the columns it stands for, on the screen: each spans
// its columns exactly, "Top Soil" stands over the first four soil columns and "Bottom Soil" over the last four.
void expectHandlesOverColumns(QWidget* holder, SetupGridView* grid)
{
    const SetupGridModel& model = *grid->gridModel();
    // Gives the screen position of a column's left edge, or of the point just past its right edge.
    // The viewport position already takes scrolling into account, so the same check serves before
    // and after the grid is scrolled, and for handles that are not children of the grid.
    const auto edge = [&](const QString& key, bool right) {
        const int column = model.columnOf(key);
        const int x = grid->columnViewportPosition(column) + (right ? grid->columnWidth(column) : 0);
        return grid->viewport()->mapToGlobal(QPoint(x, 0)).x();
    };
    // Each handle with the first and last column it covers; widths are not written down, so the
    // check follows the columns when they are resized.
    const struct {
        const char* handle;
        QString first;
        QString last;
    } spans[] = {{"handle_dupliseer", u"week"_s, u"dte"_s},
                 {"handle_gewas", u"gewasfaktor"_s, u"blareaktief"_s},
                 {"handle_besproei", u"plekvirreen"_s, u"verwelplynonder"_s}};
    for (const auto& span : spans) {
        SCOPED_TRACE(span.handle);
        auto* handle = holder->findChild<CropTableHandle*>(QString::fromLatin1(span.handle));
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(handle->isVisible());
        const QRect shown(handle->mapToGlobal(QPoint(0, 0)), handle->size());
        EXPECT_EQ(shown.left(), edge(span.first, false));
        // Left plus width is compared because QRect::right() lies one pixel short of it, while the
        // column's edge is counted just past its last pixel.
        EXPECT_EQ(shown.left() + shown.width(), edge(span.last, true));
        EXPECT_LE(shown.bottom(), grid->viewport()->mapToGlobal(QPoint(0, 0)).y()) << "above the grid";
    }
    auto* irrigation = holder->findChild<CropTableHandle*>(u"handle_besproei"_s);
    ASSERT_NE(irrigation, nullptr);
    QList<QRect> soils;
    QStringList captions;
    for (QLabel* caption : irrigation->findChildren<QLabel*>(u"caption"_s)) {
        captions << caption->text();
        soils << QRect(caption->mapToGlobal(QPoint(0, 0)), caption->size());
    }
    ASSERT_EQ(captions, (QStringList{u"Top Soil"_s, u"Bottom Soil"_s}));
    // Keys ending in "onder" belong to the lower soil, so the first caption must end by
    // "verwelplyn" and the second may start no earlier than "plekvirreenonder".
    EXPECT_GE(soils[0].left(), edge(u"plekvirreen"_s, false));
    EXPECT_LE(soils[0].right(), edge(u"verwelplyn"_s, true));
    EXPECT_GE(soils[1].left(), edge(u"plekvirreenonder"_s, false));
    EXPECT_LE(soils[1].right(), edge(u"verwelplynonder"_s, true));
    // A caption narrower than its text would be cut off, so the width is compared with what the
    // label's own font needs.
    for (int i = 0; i < 2; ++i)
        EXPECT_GE(soils[i].width(), QFontMetrics(irrigation->findChildren<QLabel*>()[i]->font())
                                        .horizontalAdvance(captions[i]))
            << "shown whole";
}

// Compares handles and columns on the page, again after scrolling sideways, and once more in the
// overlay, where the handles are there to be seen and not to be dragged.
TEST_F(CropStageActionsTest, TheHandlesStandOverTheirColumnsOnThePageAndInTheOverlay)
{
    // Narrower than the fixture's 1300, so that the columns do not all fit and there is something
    // to scroll; this is asserted below.
    page->resize(1100, 800);
    page->show();
    openList();
    openTable(land(0));
    SetupGridView* grid = page->lbFieldSetup;
    // The columns are widened to their headings and values, and the page's grid sits right of the menu.
    expectHandlesOverColumns(page.get(), grid);
    // A sideways turn of the wheel scrolls the columns; the handles go with them.
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0);
    const QPoint middle = grid->viewport()->rect().center();
    // A horizontal angle of -120 is one wheel step to the right. It is sent to the viewport, where
    // the view takes its wheel events.
    QWheelEvent wheel(middle, grid->viewport()->mapToGlobal(middle), QPoint(), QPoint(-120, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    ASSERT_GT(grid->horizontalScrollBar()->value(), 0);
    expectHandlesOverColumns(page.get(), grid);
    // On the page the handles take the mouse (they are dragged).
    const QPoint handleCentre = actions->handleCrop->mapToGlobal(actions->handleCrop->rect().center());
    // The widget found may be a label inside the handle, hence the look at its parent.
    QWidget* under = QApplication::widgetAt(handleCentre);
    EXPECT_TRUE(under == actions->handleCrop || (under && under->parentWidget() == actions->handleCrop));

    QWidget graphs;
    graphs.resize(1200, 700);
    // The overlay is a child of "graphs" but lives on the stack, so it must be declared after it:
    // it is then destroyed first and the parent does not try to delete it.
    FieldSetupOverlay overlay(*services, *page, *actions, &graphs);
    graphs.show();
    // The overlay loads the field named in the session, so this is set before the load button is
    // pressed.
    services->signIn().sCurrentLand = land(2);
    overlay.btnLoadCFClick();
    ASSERT_TRUE(processEventsUntil([&] { return overlay.model->columnOf(u"plekvirreen"_s) >= 0; }));
    expectHandlesOverColumns(&overlay, overlay.lbfieldsetupgrafiek);
    // Here they are not dragged: the mouse reaches what lies under them.
    auto* crop = overlay.findChild<CropTableHandle*>(u"handle_gewas"_s);
    ASSERT_NE(crop, nullptr);
    under = QApplication::widgetAt(crop->mapToGlobal(crop->rect().center()));
    EXPECT_TRUE(under != crop && (!under || under->parentWidget() != crop));
    // Another tab shows no handles.
    overlay.tcGraphsFieldSetup->tabBarClicked(4);
    EXPECT_FALSE(crop->isVisible());
}

// Starts three copies one after another without waiting for any, and checks that each reply
// colours the item of its own target.
TEST_F(CropStageActionsTest, DropsOnOtherFieldsCopyInParallelAndColourTheirOwnItems)
{
    openList();
    openTable(land(0));
    // Never onto the table's own field, whatever its case.
    page->lbFieldNAmes->addItem(land(0).toUpper());
    EXPECT_FALSE(actions->acceptsDrop(page->lbFieldNAmes->item(page->lbFieldNAmes->count() - 1)));
    delete page->lbFieldNAmes->takeItem(page->lbFieldNAmes->count() - 1);

    // The first drop is answered last.
    service.setFault(kCropFactorPagesCopy, {standin::Fault::Stall, -1, 1500, {}, 307, u"landnuut"_s, land(1)});
    service.setFault(kCropFactorPagesCopy, {standin::Fault::Garbage, -1, 0, {}, 307, u"landnuut"_s, land(3)});
    actions->CropFactorFieldnameDragDrop(u"dupliseer"_s, listItem(land(1)));
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"REPLACE "_s + land(1) + u" cropfactors with those of "_s + land(0) + u"?"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    // Orange stands for a copy under way and is set as soon as the question is answered, before
    // any reply.
    EXPECT_EQ(listItem(land(1))->foreground().color(), QColor(0xFFFFA500u));
    actions->CropFactorFieldnameDragDrop(u"gewas"_s, listItem(land(2)));
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    actions->CropFactorFieldnameDragDrop(u"besproei"_s, listItem(land(3)));
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));

    ASSERT_TRUE(processEventsUntil([this] {
        return listItem(land(2))->foreground().color() == QColor(0xFF008000u) &&
               listItem(land(3))->foreground().color() == QColor(0xFFFF0000u);
    }));
    // Field 1 is still orange although the later two are done. Copies sent one at a time would not
    // have got past it.
    EXPECT_EQ(listItem(land(1))->foreground().color(), QColor(0xFFFFA500u));
    ASSERT_TRUE(processEventsUntil(
        [this] { return listItem(land(1))->foreground().color() == QColor(0xFF008000u); }));
    EXPECT_TRUE(listItem(land(1))->icon().isNull());
    // The refused copy says why in its hint.
    EXPECT_FALSE(listItem(land(3))->toolTip().isEmpty());

    // Kept by target field, as the replies and posts of parallel copies have no fixed order.
    QHash<QString, standin::JournalEntry> byTarget;
    for (const standin::JournalEntry& e : service.journalFor(kCropFactorPagesCopy))
        byTarget.insert(e.value(u"landnuut"_s), e);
    ASSERT_EQ(byTarget.size(), 3);
    const QStringList head{u"us"_s, u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"landoud"_s,
                           u"landnuut"_s};
    // "dupliseer" is posted as a clone; the other two handles send their own tag in "mergewat".
    EXPECT_EQ(byTarget[land(1)].fieldNames(), head + QStringList({u"clone"_s, u"id"_s}));
    EXPECT_EQ(byTarget[land(2)].fieldNames(), head + QStringList({u"mergewat"_s, u"merge"_s, u"id"_s}));
    EXPECT_EQ(byTarget[land(2)].value(u"mergewat"_s), u"gewas"_s);
    EXPECT_EQ(byTarget[land(3)].value(u"mergewat"_s), u"besproei"_s);
    EXPECT_EQ(byTarget[land(1)].value(u"landoud"_s), land(0));
    // The clone reached the store.
    EXPECT_EQ(stored(land(1)).size(), stored(land(0)).size());
}

// A copy whose post gets no answer is tried again at once, five tries in all; one the service answered with an error
// status arrived and is not sent again. The item tells whether one went through.
TEST_F(CropStageActionsTest, AFailedCopyIsTriedUpToFiveTimes)
{
    openList();
    openTable(land(0));
    // Each case gives the fault, how often it strikes, the final colour and the number of posts.
    // With four refusals the fifth try gets through and the item turns green; with five, all tries
    // are used up. The status 500 ends the matter after one post, though three more failures were
    // in store.
    const struct {
        standin::Fault::Kind kind;
        int failures;
        QColor colour;
        int posts;
    } cases[] = {
        {standin::Fault::Refuse, 4, QColor(0xFF008000u), 5},
        {standin::Fault::Http500, 4, QColor(0xFFFF0000u), 1},
        {standin::Fault::Refuse, 5, QColor(0xFFFF0000u), 5},
    };
    int target = 1;
    for (const auto& c : cases) {
        // Each case gets a field of its own, so a colour left by the one before cannot be taken
        // for its result.
        const QString field = land(target++);
        SCOPED_TRACE(field.toStdString());
        const QList<standin::SetupValues> before = stored(field);
        // The journal starts empty for each case, so the posts counted below are its own.
        service.clearJournal();
        service.setFault(kCropFactorPagesCopy, {c.kind, c.failures, 0, {}, 307, u"landnuut"_s, field});
        actions->CropFactorFieldnameDragDrop(u"dupliseer"_s, listItem(field));
        ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
        ASSERT_TRUE(processEventsUntil([&] { return listItem(field)->foreground().color() != QColor(0xFFFFA500u); }));
        EXPECT_EQ(listItem(field)->foreground().color(), c.colour);
        const auto posts = service.journalFor(kCropFactorPagesCopy);
        ASSERT_EQ(posts.size(), c.posts);
        for (const standin::JournalEntry& post : posts)
            EXPECT_EQ(post.value(u"landnuut"_s), field);
        // Posts above failures means that one went through: 5 > 4 holds, while 1 > 4 and 5 > 5 do
        // not, and in those two cases the field must keep the rows it had.
        if (c.posts > c.failures)
            EXPECT_EQ(stored(field).size(), stored(land(0)).size());
        else
            EXPECT_EQ(stored(field), before);
    }
}

// Moves on to the second field while the first one's reply is held back, and expects the late
// reply to change nothing.
TEST_F(CropStageActionsTest, SteppingThroughTheFieldsShowsTheNewestTable)
{
    openList();
    service.setFault(kCropFactorPagesGetPage, {standin::Fault::Stall, -1, 1500, {}, 307, u"f"_s, land(0)});
    page->lbFieldNAmes->setCurrentRow(0);
    // The second request is the first field's table, after the one for the list. Waiting for it
    // makes sure that it is under way before the selection moves on.
    ASSERT_TRUE(service.waitForRequests(kCropFactorPagesGetPage, 2, 10000));
    page->lbFieldNAmes->setCurrentRow(1);
    waitForTable(land(1), 3);
    // The slow reply of the first field arrives later and is dropped.
    ASSERT_TRUE(finishRequests(pool));
    // The condition is never met, so this simply runs the event loop for 300 ms and gives the late
    // reply every chance to be shown.
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(page->stagesField(), land(1));
    EXPECT_EQ(actions->tableField(), land(1));
    EXPECT_EQ(page->model->row(0).identity.land, land(1));
}


// Reads set lists and single sets from literal replies, and pins down which faults in a reply
// yield a message and which are passed over.
TEST(CropFactorSetReplyTest, ListsAndSetsReadAsTheServiceSendsThem)
{
    const CropFactorSetLists lists =
        readCropFactorSetLists(R"({"load_sukses":"true","ThisDatabase":{"a":"Apples","b":"Pears"}})");
    // A reply without a "Saved" part is no error and simply gives an empty list.
    EXPECT_TRUE(lists.problem.isEmpty());
    EXPECT_EQ(lists.thisDatabase, (QStringList{u"Apples"_s, u"Pears"_s}));
    EXPECT_TRUE(lists.saved.isEmpty());
    struct Case {
        QByteArray reply;
        QString problem;
    };
    // JSON that is no object has its own wording. Empty text, text that is no JSON and an object
    // without "load_sukses" share another, and any other "load_sukses" is shown as the service
    // wrote it.
    const Case problems[] = {
        {"[1]", u"Problem with cropfactor data received. Please try again."_s},
        {"", u"Problem with cropfactor data. Please try again."_s},
        {"<html>", u"Problem with cropfactor data. Please try again."_s},
        {R"({"ThisDatabase":{}})", u"Problem with cropfactor data. Please try again."_s},
        {R"({"load_sukses":"Not signed in"})", u"Not signed in"_s},
    };
    for (const Case& c : problems)
        EXPECT_EQ(readCropFactorSetLists(c.reply).problem, c.problem) << c.reply.toStdString();

    // "load_sukses" is no stage, a stage at 0 days adds nothing, and a value that is no number ends that stage.
    const CropFactorSetPoints set = readCropFactorSet(R"({"load_sukses":"true",
        "1":{"dnp":"0","gewasfaktor":"0.2","blareaktief":"0.1"},
        "2":{"dnp":"30","gewasfaktor":"0.5","blareaktief":"0.4"},
        "3":{"dnp":"60","gewasfaktor":"0.7","blareaktief":"n/a"},
        "4":{"dnp":"90","gewasfaktor":"x","blareaktief":"0.9"},
        "5":{"dnp":"120","blareaktief":"0.3"}})");
    EXPECT_TRUE(set.usable);
    // Traced: stage 1 is at day 0 and is left out. Stage 2 gives (30, 0.5) and stage 3 gives (60,
    // 0.7). In stage 4 the "x" ends the stage, so its leaf value is not read either. Stage 5 has
    // no factor, which counts as 0 and gives (120, 0).
    EXPECT_EQ(set.factor, (QList<QPointF>{{30, 0.5}, {60, 0.7}, {120, 0}}));
    // Stage 3 is absent because its leaf value is "n/a", although its factor was kept, so the two
    // lists can differ in length.
    EXPECT_EQ(set.leaf, (QList<QPointF>{{30, 0.4}, {120, 0.3}}));
    // A set that the service says is gone is unusable but carries no message, unlike a reply that
    // cannot be read.
    EXPECT_FALSE(readCropFactorSet(R"({"load_sukses":"gone"})").usable);
    EXPECT_TRUE(readCropFactorSet(R"({"load_sukses":"gone"})").problem.isEmpty());
    EXPECT_EQ(readCropFactorSet("").problem, u"Problem with cropfactor data received. Please try again."_s);
}

// Puts the General page and the set chooser on the same page, since a set is dragged from the one
// onto a field of the other.
class CropFactorSetChooserTest : public CropFactorTest {
protected:
    // Shown here and not in the tests, because drops and clicks are aimed at positions that exist
    // once the widgets are laid out.
    void SetUp() override
    {
        CropFactorTest::SetUp();
        installGeneralPage(*page, *services);
        chooser = installCropFactorSetChooser(*page, *services);
        page->show();
    }
    void openGeneral()
    {
        page->lbFieldSetupMenuClick(SetupPageId::General);
        ASSERT_TRUE(processEventsUntil([this] {
            return page->model->rowCountOf() > 0 && page->model->row(0).kind == SetupRowKind::Cells;
        }));
    }
    // Waits for a new request as well as for three sets, since on a second opening the three may
    // already be listed.
    void openChooser()
    {
        const qsizetype lists = service.journalFor(kSets).size() + 1;
        page->openCropFactorSets();
        ASSERT_TRUE(service.waitForRequests(kSets, int(lists), 10000));
        ASSERT_TRUE(processEventsUntil([this] { return chooser->lbThisDatabaseCrops->count() == 3; }));
    }
    // Calls the click handler itself and returns once that set has been loaded; chosenSet changes
    // on the reply and not on the click.
    void choose(QListWidget* list, int row)
    {
        chooser->KiesGewasfaktorThisDatabaseclick(list->item(row));
        const QString name = list->item(row)->text();
        ASSERT_TRUE(processEventsUntil([&] { return chooser->chosenSet() == name; }));
    }
    // Gives the crop shown for a field, or an empty string when the field has no row.
    QString generalCrop(const QString& land) const
    {
        for (int r = 0; r < page->model->rowCountOf(); ++r)
            if (page->model->row(r).identity.land == land)
                return page->model->value(r, u"gewas"_s);
        return {};
    }

    // One script answers both requests: without "gf" it sends the lists, and with "gf" and "type"
    // a single set. Counts for this path therefore include both.
    const QString kSets = u"/actcode/apps/getgfdata.php"_s;
    CropFactorSetChooser* chooser = nullptr;
};

// Takes a set all the way from the chooser to a field: nothing before a set is drawn, a refusal on
// the wrong column, then the question, the post and the reload.
TEST_F(CropFactorSetChooserTest, ASetDraggedOntoAFieldChangesItsCropOnTheReloadedGeneralPage)
{
    openGeneral();
    // Nothing drawn yet: a drop gives nothing.
    const QString land = farm().fields.at(1).land;
    chooser->landnaamDragDrop(land);
    EXPECT_EQ(shownMessage(), nullptr);

    openChooser();
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(service.journalFor(kSets).first().fieldNames(),
              (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"id"_s, u"kw"_s}));
    choose(chooser->lbThisDatabaseCrops, 0);
    const standin::JournalEntry detail = service.journalFor(kSets).last();
    EXPECT_EQ(detail.fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"gf"_s, u"kw"_s,
                                                u"type"_s, u"id"_s}));
    EXPECT_EQ(detail.value(u"type"_s), u"ThisDatabase"_s);
    // Four stages after day 0, drawn as stairs.
    ASSERT_EQ(chooser->chrtCropFactorDetails->graph(0)->dataCount(), 4);
    EXPECT_EQ(chooser->chrtCropFactorDetails->graph(0)->lineStyle(), QCPGraph::lsStepLeft);
    // This set comes from "ThisDatabase"; the delete button appears for a saved one.
    EXPECT_FALSE(chooser->rectDeleteSavedCropfactor->isVisible());

    const qsizetype loads = service.journalFor(u"/actcode/apps/getlandopstelling.php"_s).size();
    // The set's handle dragged over the General page: only a field's name takes it.
    const std::unique_ptr<QMimeData> mime(chooser->dragMimeData());
    // Mime data is handed out now that a set is drawn; an empty hand gives null.
    ASSERT_NE(mime, nullptr);
    SetupGridView* grid = page->lbFieldSetup;
    int row = -1;
    for (int r = 0; r < page->model->rowCountOf() && row < 0; ++r)
        if (page->model->row(r).identity.land == land)
            row = r;
    ASSERT_GE(row, 0);
    const QModelIndex name = page->model->index(row, page->model->columnOf(u"land"_s));
    const QModelIndex other = page->model->index(row, page->model->columnOf(u"gewas"_s));
    // Same row, wrong column: the crop cell refuses the drop, so aiming at the field's row is not
    // enough.
    EXPECT_FALSE(dragOnto(grid->viewport(), grid->visualRect(other).center(), *mime).dropped);
    EXPECT_EQ(shownMessage(), nullptr);
    const DragOutcome onName = dragOnto(grid->viewport(), grid->visualRect(name).center(), *mime);
    EXPECT_TRUE(onName.entered && onName.moved && onName.dropped);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Copy these cropfactors to "_s + land + u"?"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/changeGewas.php"_s, 1, 10000));
    const standin::JournalEntry change = service.journalFor(u"/actcode/apps/changeGewas.php"_s).first();
    EXPECT_EQ(change.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                u"veld"_s, u"land"_s, u"nuwegewas"_s, u"id"_s, u"src"_s}));
    EXPECT_EQ(change.value(u"nuwegewas"_s), u"Apples standard"_s);
    // The new crop must come from the page loaded after the change, so a further request is
    // required along with the text in the cell.
    ASSERT_TRUE(processEventsUntil([&] {
        return service.journalFor(u"/actcode/apps/getlandopstelling.php"_s).size() > loads &&
               generalCrop(land) == u"Apples standard"_s;
    }));
    EXPECT_TRUE(chooser->isVisible());
}

// Without a mouse the handle is a button: a screen reader's press, or Return on it, lists the General page's fields,
// and the one chosen is given the set as a drop on its name gives it.
TEST_F(CropFactorSetChooserTest, TheHandlePressedByAReaderOrReturnAsksForTheFieldAndGivesItTheSet)
{
    openGeneral();
    openChooser();
    choose(chooser->lbThisDatabaseCrops, 0);
    // The cast gives null if the widget is of another class, which the next line turns into a
    // clear failure.
    auto* handle = qobject_cast<CropSetHandle*>(chooser->RoundRect1);
    ASSERT_NE(handle, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(handle);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), u"Drag to field"_s);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    ASSERT_NE(iface->actionInterface(), nullptr);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    const QString land = farm().fields.at(1).land;
    // Both ways in must lead to the same menu, question and post, so the same steps are run for
    // each.
    for (const bool byReader : {true, false}) {
        SCOPED_TRACE(byReader ? "a screen reader's press" : "Return");
        // Without this the second round would find the first round's post and not wait for its
        // own.
        service.clearJournal();
        if (byReader) {
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            handle->setFocus();
            QTest::keyClick(handle, Qt::Key_Return);
        }
        ASSERT_TRUE(processEventsUntil([&] { return handle->fieldsMenu() && handle->fieldsMenu()->isVisible(); }));
        QAction* field = nullptr;
        for (QAction* action : handle->fieldsMenu()->actions())
            if (action->text() == land)
                field = action;
        ASSERT_NE(field, nullptr) << "the field is not offered";
        // Triggering an action from code does not close the menu, so it is hidden first as it
        // would be after a real choice.
        handle->fieldsMenu()->hide();
        field->trigger();
        ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
        EXPECT_EQ(messageText(), u"Copy these cropfactors to "_s + land + u"?"_s);
        ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
        ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/changeGewas.php"_s, 1, 10000));
        const standin::JournalEntry change = service.journalFor(u"/actcode/apps/changeGewas.php"_s).first();
        EXPECT_EQ(change.value(u"land"_s), land);
        EXPECT_EQ(change.value(u"nuwegewas"_s), u"Apples standard"_s);
        ASSERT_TRUE(processEventsUntil([&] { return generalCrop(land) == u"Apples standard"_s; }));
    }
}

// Two rules about the set in hand: the latest click wins over the order of the replies, and
// deleting the set leaves nothing to give.
TEST_F(CropFactorSetChooserTest, TheNewestSetClickedIsDrawnAndADeletedSetCannotBeGiven)
{
    {
        // The lock lasts for this block and is released before the page asks for the lists.
        QMutexLocker lock(&sets->mutex);
        sets->saved[u"demo"_s] = {{u"Mine"_s, sets->thisDatabase[1].second}};
    }
    openGeneral();
    openChooser();
    ASSERT_EQ(chooser->lbSavedCropfactors->count(), 1);
    // The first click is answered after the second: it is not drawn.
    service.setFault(kSets, {standin::Fault::Stall, 1, 1500, {}, 307, u"gf"_s, u"Pears late"_s});
    chooser->KiesGewasfaktorThisDatabaseclick(chooser->lbThisDatabaseCrops->item(1));
    chooser->KiesGewasfaktorThisDatabaseclick(chooser->lbSavedCropfactors->item(0));
    ASSERT_TRUE(processEventsUntil([this] { return chooser->chosenSet() == u"Mine"_s; }));
    ASSERT_TRUE(finishRequests(pool));
    // Runs the loop for 200 ms more, so the delayed reply would show if it were still drawn.
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(chooser->chosenSet(), u"Mine"_s);
    EXPECT_EQ(chooser->chosenList(), u"Saved"_s);
    EXPECT_TRUE(chooser->rectDeleteSavedCropfactor->isVisible());

    chooser->rectDeleteSavedCropfactor->click();
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Delete Mine permanently?"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/deleteCropFactors.php"_s, 1, 10000));
    ASSERT_TRUE(processEventsUntil([this] { return chooser->chosenSet().isEmpty(); }));
    EXPECT_EQ(service.journalFor(u"/actcode/apps/deleteCropFactors.php"_s).first().fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"crop"_s}));
    ASSERT_TRUE(processEventsUntil([this] { return chooser->TabControl2->currentIndex() == 1; }));
    // With no set chosen a drop is passed over without a question, just as before the first one
    // was drawn.
    chooser->landnaamDragDrop(farm().fields.at(0).land);
    EXPECT_EQ(shownMessage(), nullptr);
    EXPECT_FALSE(chooser->rectDeleteSavedCropfactor->isVisible());
}

// A set whose load fails is not drawn, and nothing is then in hand: neither the set drawn before it (a drag begun
// with it drops nothing) nor the one that failed. Drawn once more, the set highlighted is the one given.
TEST_F(CropFactorSetChooserTest, AfterASetFailsToLoadOnlyASetDrawnAgainIsGiven)
{
    openGeneral();
    openChooser();
    QListWidget* list = chooser->lbThisDatabaseCrops;
    // Uses a real mouse click and not the handler, because the highlight checked here is made by
    // the list itself. The item is scrolled into view first, so that its centre lies inside the
    // viewport.
    const auto clickSet = [&](int row) {
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        windowClick(list->viewport(), list->visualItemRect(item).center());
    };
    const auto highlighted = [&] {
        QStringList names;
        for (const QListWidgetItem* item : list->selectedItems())
            names << item->text();
        return names;
    };
    // Takes the title from the first cell of the plot's layout. The cast is unchecked and relies
    // on a text element being there.
    const auto chartTitle = [&] {
        return static_cast<QCPTextElement*>(chooser->chrtCropFactorDetails->plotLayout()->element(0, 0))->text();
    };
    const QString land = farm().fields.at(1).land;
    SetupGridView* grid = page->lbFieldSetup;
    // Finds the field's row anew at each drop, because the General page may have been reloaded
    // since. It does not report whether the drop was taken; the tests judge by the question and
    // the posts.
    const auto dropOnField = [&](const QMimeData& mime) {
        for (int r = 0; r < page->model->rowCountOf(); ++r)
            if (page->model->row(r).identity.land == land) {
                const QModelIndex name = page->model->index(r, page->model->columnOf(u"land"_s));
                dragOnto(grid->viewport(), grid->visualRect(name).center(), mime);
                return;
            }
        ADD_FAILURE() << "no row for " << land.toStdString();
    };
    const QString kChange = u"/actcode/apps/changeGewas.php"_s;

    clickSet(0);
    ASSERT_TRUE(processEventsUntil([&] { return chooser->chosenSet() == list->item(0)->text(); }));
    // Taken while the first set is drawn, this stands for a drag that began before the next set
    // failed to load.
    const std::unique_ptr<QMimeData> earlier(chooser->dragMimeData());
    ASSERT_NE(earlier, nullptr);

    const QString next = list->item(1)->text();
    service.setFault(kSets, {standin::Fault::Http500, 1});
    clickSet(1);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Problem with cropfactor data received. Please try again."_s);
    closeMessages();
    EXPECT_EQ(chooser->chrtCropFactorDetails->graph(0)->dataCount(), 0);
    EXPECT_EQ(chartTitle(), QString());
    EXPECT_EQ(highlighted(), QStringList()) << "a set is highlighted that is not drawn";
    EXPECT_EQ(chooser->chosenSet(), QString());
    // Wrapped in a pointer of its own so that mime data handed out against expectation is freed as
    // well.
    EXPECT_EQ(std::unique_ptr<QMimeData>(chooser->dragMimeData()), nullptr) << "the handle carries a set";
    service.clearJournal();
    dropOnField(*earlier);
    // If a question does appear it is answered with Yes, so the post it leads to would also show
    // in the journal check.
    if (shownMessage()) {
        ADD_FAILURE() << "asked: " << messageText().toStdString();
        answerQuestion(QMessageBox::Yes);
    }
    // Finished before counting, as a post still on its way would make the zero below meaningless.
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(service.journalFor(kChange).size(), 0);

    // The fault was good for one request, so the same set loads this time.
    clickSet(1);
    ASSERT_TRUE(processEventsUntil([&] { return chooser->chosenSet() == next; }));
    EXPECT_EQ(highlighted(), QStringList{next});
    EXPECT_EQ(chartTitle(), next);
    const std::unique_ptr<QMimeData> drawn(chooser->dragMimeData());
    ASSERT_NE(drawn, nullptr);
    dropOnField(*drawn);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Copy these cropfactors to "_s + land + u"?"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(service.waitForRequests(kChange, 1, 10000));
    ASSERT_TRUE(finishRequests(pool));
    const QList<standin::JournalEntry> changes = service.journalFor(kChange);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().value(u"land"_s), land);
    EXPECT_EQ(changes.first().value(u"nuwegewas"_s), next);
    EXPECT_EQ(changes.first().value(u"src"_s), u"ThisDatabase"_s);
}

// With 700 available, four rows need 20 * 4 + 160 = 240. Thirty rows would need 760 and are held
// at 600, and three rows get the full 600 too, not the 220 the sum would give.
TEST(FieldSetupOverlayTest, TheHeightFollowsTheRows)
{
    EXPECT_EQ(FieldSetupOverlay::overlayHeight(3, 700), 600);
    EXPECT_EQ(FieldSetupOverlay::overlayHeight(4, 700), 240);
    EXPECT_EQ(FieldSetupOverlay::overlayHeight(30, 700), 600);
}

// Goes through the overlay's life over one field: opening, adding a stage, changing the tab and
// closing by a click beside it.
TEST_F(CropStageActionsTest, TheOverlayLoadsTheShownFieldsTableAndAddsToIt)
{
    QWidget graphs;
    graphs.resize(1200, 700);
    FieldSetupOverlay overlay(*services, *page, *actions, &graphs);
    graphs.show();
    services->signIn().sCurrentLand = land(2);
    const SessionStamp drawn = services->signIn().stamp();
    // The lambda keeps its own copy of the stamp and returns a pointer to it, which is good for as
    // long as the page holds this function.
    page->graphsField = [drawn] { return &drawn; };
    overlay.btnLoadCFClick();
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_TRUE(overlay.Rectangle3->isVisible());
    EXPECT_EQ(overlay.tcGraphsFieldSetup->currentIndex(), 1);
    ASSERT_TRUE(processEventsUntil([&] { return overlay.model->rowCountOf() == 5; }));
    standin::JournalEntry request = service.journalFor(kCropFactorPagesGetPage).last();
    EXPECT_EQ(request.value(u"f"_s), land(2));
    EXPECT_EQ(request.value(u"g"_s), u"cfdet"_s);
    EXPECT_EQ(overlay.model->row(0).identity.land, land(2));
    // Five rows make 260, which puts the top at 440 in a parent of 700: the overlay sits on the
    // bottom edge.
    EXPECT_EQ(overlay.height(), 20 * 5 + 160);
    EXPECT_EQ(overlay.y(), 700 - overlay.height());

    // Blanks add nothing here either; a day adds to the shown field and the overlay reloads.
    overlay.btnAddCropfactor->click();
    answer(u"addStagesBox"_s, u" "_s);
    overlay.btnAddCropfactor->click();
    answer(u"addStagesBox"_s, u"15"_s);
    ASSERT_TRUE(service.waitForRequests(kInsert, 1, 10000));
    ASSERT_TRUE(processEventsUntil([&] { return overlay.model->rowCountOf() == 6; }));
    EXPECT_EQ(service.journalFor(kInsert).size(), 1);
    EXPECT_EQ(service.journalFor(kInsert).first().value(u"land"_s), land(2));

    // Another tab shows the frame's page of the graphs' field.
    overlay.tcGraphsFieldSetup->tabBarClicked(4);
    // The tab is recognised by a column of its own, since the old table also has rows until the
    // new one is in.
    ASSERT_TRUE(processEventsUntil([&] {
        return overlay.model->rowCountOf() > 0 && overlay.model->columnOf(u"beginworteldiepte"_s) >= 0;
    }));
    EXPECT_EQ(service.journalFor(kCropFactorPagesGetPage).last().value(u"g"_s), u"roots"_s);
    EXPECT_EQ(service.journalFor(kCropFactorPagesGetPage).last().value(u"f"_s), land(2));

    bool closed = false;
    QObject::connect(&overlay, &FieldSetupOverlay::closed, [&closed] { closed = true; });
    // The release alone closes the overlay; no press is sent before it.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(overlay.Rectangle3, &release);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_FALSE(overlay.Rectangle3->isVisible());
}

TEST_F(CropStageActionsTest, TheOverlaysTableSetsTheWarningAndItsLeachHeadingOpensHelp)
{
    QWidget graphs;
    graphs.resize(1200, 700);
    FieldSetupOverlay overlay(*services, *page, *actions, &graphs);
    graphs.show();
    QListWidgetItem* entry = page->menuEntry(SetupPageId::Cropfactors);
    ASSERT_NE(entry, nullptr);
    // A table without rows counts as loaded, because the last field has no stages; otherwise the
    // waiting heading must have gone.
    auto loadOverlay = [&](const QString& field) {
        services->signIn().sCurrentLand = field;
        overlay.btnLoadCFClick(); // "Please wait" until the table is in
        return processEventsUntil([&] {
            return overlay.model->rowCountOf() == 0 || overlay.model->row(0).kind != SetupRowKind::Heading;
        });
    };
    // "err" of "1" shows the Cropfactors entry's warning; a table that says nothing leaves it; "0" hides it.
    ASSERT_TRUE(loadOverlay(land(2)));
    EXPECT_FALSE(entry->icon().isNull());
    // The order of the three fields matters: the field that says nothing comes while the warning
    // is shown, so an icon that stays proves that it was left alone.
    ASSERT_TRUE(loadOverlay(lastLand()));
    EXPECT_FALSE(entry->icon().isNull());
    ASSERT_TRUE(loadOverlay(land(0)));
    EXPECT_TRUE(entry->icon().isNull());

    // "Leach" looks like a link, in the overlay and on the page, and opens the help on leaching from both.
    QStringList help;
    QObject::connect(page.get(), &FieldSetupPage::helpRequested, [&help](const QString& word) { help << word; });
    const int leach = overlay.model->columnOf(u"leaching"_s);
    EXPECT_EQ(overlay.model->headerData(leach, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
              QColor(0xFF0000FFu));
    EXPECT_EQ(overlay.model->headerData(leach, Qt::Horizontal, Qt::ToolTipRole).toString(), u"Click for help"_s);
    overlay.lbfieldsetupgrafiek->horizontalHeader()->sectionClicked(leach);
    // Clicking the neighbour must add nothing, so the two entries expected at the end are one from
    // the overlay and one from the page.
    overlay.lbfieldsetupgrafiek->horizontalHeader()->sectionClicked(leach - 1); // "Max MM" is no link
    openList();
    openTable(land(0));
    page->lbFieldSetup->horizontalHeader()->sectionClicked(page->model->columnOf(u"leaching"_s));
    EXPECT_EQ(help, (QStringList{u"leaching"_s, u"leaching"_s}));
}

// Shows the General tab in the overlay beside the page's own table, with the same field values but
// without the columns that need the page's panels.
TEST_F(CropStageActionsTest, TheOverlaysGeneralTabOffersOnlyWhatActsThere)
{
    installGeneralPage(*page, *services);
    QWidget graphs;
    graphs.resize(1200, 700);
    FieldSetupOverlay overlay(*services, *page, *actions, &graphs);
    graphs.show();
    services->signIn().sCurrentLand = land(2);
    overlay.btnLoadCFClick();
    ASSERT_TRUE(processEventsUntil([&] { return overlay.model->rowCountOf() == 5; }));

    // Whatever the frame built, the row buttons, whose panels belong to the Field Setup page, are not offered here.
    overlay.tcGraphsFieldSetup->tabBarClicked(0);
    ASSERT_TRUE(processEventsUntil([&] {
        return overlay.model->columnOf(u"gewas"_s) >= 0 && overlay.model->rowCountOf() == farm().fields.size();
    }));
    // The page's own model has this column, so its absence in the overlay is the overlay's doing
    // and not a difference in the data.
    EXPECT_GE(page->model->columnOf(u"rename"_s), 0);
    for (const QString& key : {u"rename"_s, u"copy"_s, u"archive"_s, u"delete"_s})
        EXPECT_EQ(overlay.model->columnOf(key), -1) << key.toStdString();
    EXPECT_EQ(overlay.model->value(1, u"gewas"_s), page->model->value(1, u"gewas"_s));
    // Nor is the name's colour step, so the name does not offer it.
    const int name = overlay.model->columnOf(u"land"_s);
    EXPECT_FALSE(page->model->headerData(name, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(overlay.model->headerData(name, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());

    // A chart picture opens that field's graphs, as on the Field Setup page.
    QStringList opened;
    QObject::connect(page.get(), &FieldSetupPage::fieldGraphsRequested,
                     [&opened](const QString& field) { opened << field; });
    // Stands for a press on the button drawn in that cell; the signal is sent from the delegate
    // because such a button is painted and is no widget.
    Q_EMIT overlay.lbfieldsetupgrafiek->gridDelegate()->buttonClicked(
        overlay.model->index(1, overlay.model->columnOf(u"chart"_s)));
    EXPECT_EQ(opened, QStringList{overlay.model->row(1).identity.land});
}

// The overlay's "Probe Detail" tab is the Field Setup page's: each probe's header has its reset buttons and length
// choice, which post for the graphs' farm and show the tab again.
TEST_F(CropStageActionsTest, TheOverlaysProbeDetailTabResetsProbesAsThePageDoes)
{
    installProbesDetailPage(*page, *services);
    QWidget graphs;
    graphs.resize(1200, 700);
    FieldSetupOverlay overlay(*services, *page, *actions, &graphs);
    graphs.show();
    QApplication::setActiveWindow(&graphs);
    // The test stops here if the window does not become active, as it goes on to send real mouse
    // and key input.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&graphs));
    services->signIn().sCurrentLand = land(0);
    const SessionStamp drawn = services->signIn().stamp();
    page->graphsField = [drawn] { return &drawn; };
    overlay.btnLoadCFClick();
    ASSERT_TRUE(processEventsUntil([&] { return overlay.model->columnOf(u"plekvirreen"_s) >= 0; }));

    SetupGridView* grid = overlay.lbfieldsetupgrafiek;
    // Clicks the tab with the mouse and waits for a new request, the probe column and more than
    // one row, so an earlier table cannot pass for this one.
    const auto showTab = [&] {
        QTabBar* tabs = overlay.tcGraphsFieldSetup;
        const qsizetype loads = service.journalFor(kCropFactorPagesGetPage).size();
        windowClick(tabs, tabs->tabRect(3).center());
        const bool shown = processEventsUntil([&] {
            return service.journalFor(kCropFactorPagesGetPage).size() > loads &&
                   overlay.model->columnOf(u"dieptemm"_s) >= 0 && overlay.model->rowCountOf() > 1;
        });
        // The grid lays its rows out once the events under way are done, as before a user's next click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        return shown;
    };
    // The first probe's header, as the overlay shows it.
    const auto header = [&]() -> QWidget* {
        for (int r = 0; r < overlay.model->rowCountOf(); ++r)
            if (overlay.model->row(r).kind == SetupRowKind::Group)
                return grid->indexWidget(overlay.model->index(r, 0));
        return nullptr;
    };
    ASSERT_TRUE(showTab());
    EXPECT_EQ(service.journalFor(kCropFactorPagesGetPage).last().value(u"g"_s), u"probesdet"_s);
    QString probe;
    for (int r = 0; r < overlay.model->rowCountOf() && probe.isEmpty(); ++r)
        if (overlay.model->row(r).kind == SetupRowKind::Group)
            probe = overlay.model->row(r).identity.probe;
    ASSERT_FALSE(probe.isEmpty());
    ASSERT_NE(header(), nullptr);
    for (const char* name : {"reset600", "reset800", "changeLength"}) {
        auto* button = header()->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
    }
    auto* lengths = header()->findChild<QComboBox*>(u"lengthBox"_s);
    ASSERT_NE(lengths, nullptr);
    EXPECT_EQ(lengths->count(), 6);

    // "Reset to 800mm defaults" clicked with the mouse: asked, posted for the graphs' farm, and the tab shows again.
    QPushButton* reset800 = header()->findChild<QPushButton*>(u"reset800"_s);
    const qsizetype loads = service.journalFor(kCropFactorPagesGetPage).size();
    windowClick(reset800, reset800->rect().center());
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/setValueDiepte.php"_s, 1, 10000));
    standin::JournalEntry post = service.journalFor(u"/actcode/apps/setValueDiepte.php"_s).last();
    EXPECT_EQ(post.value(u"probe"_s), probe);
    EXPECT_EQ(post.value(u"resetmm"_s), u"800"_s);
    EXPECT_EQ(post.value(u"groepnaam"_s), drawn.groep);
    EXPECT_EQ(post.value(u"plaasnaam"_s), drawn.plaas);
    // The header must be back as well as the rows, because the next steps use its controls.
    ASSERT_TRUE(processEventsUntil([&] {
        return service.journalFor(kCropFactorPagesGetPage).size() > loads && overlay.model->rowCountOf() > 1 &&
               header() != nullptr;
    }));
    EXPECT_EQ(service.journalFor(kCropFactorPagesGetPage).last().value(u"g"_s), u"probesdet"_s);

    // A length chosen with the keyboard and "Change probe length:" pressed through the accessibility action.
    lengths = header()->findChild<QComboBox*>(u"lengthBox"_s);
    // End jumps to the last of the six lengths, which is the 1200mm named in the question.
    QTest::keyClick(lengths, Qt::Key_End);
    QAccessible::queryAccessibleInterface(header()->findChild<QPushButton*>(u"changeLength"_s))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Change probe length to 1200mm?"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/setValueDiepte.php"_s, 2, 10000));
    post = service.journalFor(u"/actcode/apps/setValueDiepte.php"_s).last();
    // A change of length and a reset share one script: "setlengte" marks the change, and its
    // "resetmm" carries the unit, "1200mm", where the reset sent a bare "800".
    EXPECT_EQ(post.value(u"setlengte"_s), u"1"_s);
    EXPECT_EQ(post.value(u"resetmm"_s), u"1200mm"_s);
    ASSERT_TRUE(finishRequests(pool));
}

} // namespace
} // namespace ovira::test
