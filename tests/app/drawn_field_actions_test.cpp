// The moisture graphs' actions act on the field whose graphs are drawn, whichever field another screen made current
// since.
#include "core/convert/dates.h"
#include "core/graphs/field_capacity_replies.h"
#include "core/records/records_requests.h"
#include "dashboards/dashboard_pages.h"
#include "dashboards/season_summary_view.h"
#include "fieldsetup/field_setup_overlay.h"
#include "fieldsetup/setup_grid.h"
#include "graphs/calibration_panel.h"
#include "graphs/chart_menus.h"
#include "graphs/chart_options.h"
#include "graphs/field_list_panel.h"
#include "graphs/field_photos.h"
#include "graphs/fix_readings_grid.h"
#include "graphs/graph_cursor.h"
#include "graphs/graphs_page.h"
#include "graphs/ml_suggestions.h"
#include "graphs/moisture_charts.h"
#include "graphs/photo_viewer.h"
#include "graphs/reading_repair.h"
#include "graphs/soil_axis_limits.h"
#include "records/irrigation_records.h"
#include "recommendations/recommendations_page.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/time_chart.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The helpers read the base fixture's window, service and pool. A test opens the graphs of one
// field, then overwrites the sign-in's current group, farm and field, so a request that took its
// field from the sign-in would carry the wrong names and show up in the service's journal.
class DrawnFieldActionsTest : public test::SignedInWindowTest {
protected:
    GraphsPage* page() const { return window->graphsPage(); }

    // Whatever an action left open: its messages and save dialogs.
    void closeWhatOpened()
    {
        // Messages go first, then each save dialog is rejected and deleted. Deleting matters: the
        // rain export check waits for the first QFileDialog under the window, and a leftover one
        // would end that wait before the export had opened its own.
        test::closeMessages();
        for (QFileDialog* dialog : window->findChildren<QFileDialog*>()) {
            dialog->reject();
            delete dialog;
        }
    }

    void trigger(const char* entry)
    {
        // The entry is looked up by its object name. The assertion below returns from this helper
        // only, so a caller goes on after a failed lookup with the failure recorded.
        QAction* action = page()->menus->entry(QString::fromLatin1(entry));
        ASSERT_NE(action, nullptr) << entry;
        action->trigger();
    }

    // An entry of the depth charts' probe menu, by its text.
    void triggerProbeEntry(const QString& text)
    {
        // Opens the menu by calling the button's handler. The entries are read straight
        // afterwards, so they have to be in place when the call returns.
        page()->btnSelectProbeClick();
        QAction* found = nullptr;
        for (QAction* a : page()->pop->actions())
            if (a->text() == text)
                found = a;
        // The menu is hidden before the lookup is asserted, so an entry that is not found does not
        // leave the popup open, and before the action runs, so that what the action opens does not
        // compete with it.
        page()->pop->hide();
        ASSERT_NE(found, nullptr) << text.toStdString();
        found->trigger();
    }

    FixReadingsGrid* fixReadingsGrid() const
    {
        // Gives null until a ReadingRepair exists under the window. The table row that opens the
        // grid guards against this; the two rows after it use the result directly and so depend on
        // that row having run first.
        const auto* repair = window->findChild<ReadingRepair*>();
        return repair ? repair->fixReadingsGrid() : nullptr;
    }

    // The graph loads the service received since its journal was cleared (the simulations asked with "startfrom"
    // left out).
    QList<standin::JournalEntry> graphLoads() const
    {
        // Simulations go to the same script as the graph loads and differ by carrying "startfrom".
        // Leaving them out lets a caller ask for exactly one load even when a simulation follows
        // it.
        QList<standin::JournalEntry> loads;
        for (const standin::JournalEntry& entry : service.journalFor(u"/actcode/apps/getgrafieke.php"_s))
            if (!entry.hasField(u"startfrom"_s))
                loads << entry;
        return loads;
    }
};

TEST_F(DrawnFieldActionsTest, EveryActionPostsTheFieldDrawnAfterAnotherScreenChangedTheCurrentField)
{
    const standin::SampleData& data = service.sampleData();
    // The second farm supplies the field that is made current later, so the farm's name in a
    // request, and not only the field's, can reveal which field was used.
    ASSERT_GE(data.farms.size(), 2);
    const standin::Field& drawn = data.farms.first().fields.first();
    const standin::Field& elsewhere = data.farms[1].fields.first();
    SignInState& state = services->signIn();
    // A failed assertion inside openGraphs ends only that function. The wrapper ends the test too,
    // since all that follows needs the field drawn.
    ASSERT_NO_FATAL_FAILURE(openGraphs(drawn));
    ASSERT_TRUE(page()->shownField());
    state.bMayEditData = state.bMaySeeReports = state.bMayEditFields = true;
    // Unticked so that a reload brings no simulation of its own. The "View data" row has no tag
    // and counts every request to getgrafieke.php, so one load plus one simulation would make two
    // where one is expected.
    page()->menus->mnuAutoSimulate->setChecked(false);
    // Times are in days with the fraction as the time of day: the clicked time is midnight three
    // days ago and the cursor's is noon of that day, as 0.5 is half a day.
    page()->cursor->dChartClickTime = std::floor(nowAsDays()) - 3;
    page()->cursor->dCurTime = std::floor(nowAsDays()) - 3 + 0.5;

    // Another screen makes a field of another farm current without loading its graphs.
    state.sCurrentGroep = elsewhere.groepnaam;
    state.sCurrentPlaas = elsewhere.plaasnaam;
    state.sCurrentLand = elsewhere.land;

    // One row of the table below: start the action, then expect exactly one request to the script
    // with the drawn field's names. An empty tag counts every request to the script. The last two
    // members have defaults, so a row that checks only the request can leave them out.
    struct Action {
        const char* what;
        std::function<void()> start;
        QString script;
        QString fieldName;               // the name the script reads the field under
        std::pair<QString, QString> tag; // a pair the action's request carries, to tell it from others to the script
        std::function<bool()> landed = {}; // the reply reached the user, where the action shows one
        QString fieldValue = {};           // what fieldName carries, when it is not the field's name
    };
    // A change of readings reloads the field drawn: the graphs draw it again, and the header's strip follows it.
    auto reloadedDrawn = [this, &drawn] {
        // The group and farm are compared along with the field's name, because a field's name
        // alone does not say which farm it is on.
        auto isDrawn = [&drawn](const standin::JournalEntry& e, const QString& fieldName) {
            return e.value(fieldName) == drawn.land && e.value(u"groepnaam"_s) == drawn.groepnaam &&
                   e.value(u"plaasnaam"_s) == drawn.plaasnaam;
        };
        // Reads what the journal holds since it was last cleared, so this works only between an
        // action's finished requests and the next clearing. Exactly one load and one strip request
        // are wanted; the sizes are tested before the first elements are read.
        const QList<standin::JournalEntry> loads = graphLoads();
        QList<standin::JournalEntry> strips;
        // The recommendations script is asked for other things too, so only requests whose whole
        // query is "kryeenland=true" count as the strip's.
        for (const standin::JournalEntry& e : service.journalFor(u"/actcode/apps/getaanbevelings.php"_s))
            if (e.query == u"kryeenland=true"_s)
                strips << e;
        const SessionStamp* shown = page()->shownField();
        return loads.size() == 1 && isDrawn(loads[0], u"field"_s) && strips.size() == 1 &&
               isDrawn(strips[0], u"land"_s) && shown && shown->land == drawn.land && shown->plaas == drawn.plaasnaam;
    };
    const QString probe = drawn.probes.first();
    // Wraps an action that asks before it acts: the action runs, then the question it opened is
    // answered with Yes. The action is captured by value because the returned function is called
    // long after the argument is gone.
    auto yes = [](const std::function<void()>& ask) {
        return [ask] {
            ask();
            ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
        };
    };
    // Captures only the pointer to the entry's name, which holds because the callers pass string
    // literals, and these live as long as the program.
    auto menu = [this](const char* entry) { return [this, entry] { trigger(entry); }; };
    // The order of the rows matters. The grid rows use the grid opened by the "Fix readings" row,
    // "Seasonal Reflection" first leaves the tab that "Temperatures" opened, and the map comes
    // last because it stays over the window.
    const Action actions[] = {
        {"Volt Readings", menu("mnuShowVolts"), u"/actcode/apps/getVolts.php"_s, u"field"_s, {}},
        {"EC Readings", menu("mnuECReadings"), u"/actcode/apps/getEC.php"_s, u"field"_s, {}},
        {"Soil Temperatures", menu("mnuShowSoilTemps"), u"/actcode/apps/getsoiltemps.php"_s, u"field"_s, {}},
        {"Flow Meter Daily Total", menu("mnuShowFlowMeter"), u"/actcode/apps/getFlowMeter.php"_s, u"field"_s, {}},
        {"Show FarmPin Data", menu("mnuShowFarmPin"), u"/actcode/apps/getFarmPin.php"_s, u"field"_s, {}},
        {"Excel Report", menu("mnuFlowMeterReport"), QString::fromLatin1(kFlowMeterScript), u"field"_s,
         {u"report"_s, u"1"_s}},
        {"Show last year also", menu("mnuShowLastYearAlso"), u"/actcode/apps/getgrafieke.php"_s, u"field"_s,
         {u"addyear"_s, u"1"_s}},
        {"ML - This Field", menu("mnuShowMLThisField"), u"/actcode/apps/getMLcropfactors.php"_s, u"land"_s, {}},
        {"Effectiveness Analysis", menu("mnuAnalyseEffectiveness"), u"/actcode/apps/getIrrigationsGiven.php"_s,
         u"field"_s, {u"output"_s, u"analysis"_s}},
        {"Analyse actual vs Ovira (Email)", menu("mnuAnalyseEmail"), u"/actcode/apps/getIrrigationsGiven.php"_s,
         u"field"_s, {u"output"_s, u"email"_s}},
        {"Analyze", [this] { page()->chartOptions().cbAnalyzeIrrigation->setChecked(true); },
         u"/actcode/apps/getIrrigationsGiven.php"_s, u"field"_s, {u"output"_s, u"analysis"_s}},
        {"Email readings to myself", menu("MenuItem19"), u"/actcode/apps/getgrafieke.php"_s, u"field"_s,
         {u"dl"_s, u"1"_s}},
        {"View irrigations entered", menu("mnuViewIrrigataionsManual"), QString::fromLatin1(kIrrigationListScript),
         u"land"_s, {}},
        {"Capture new: Note",
         [this, menu] {
             // The first call makes the function and the second pair of brackets runs it at once,
             // so the records page is there to be found on the next line.
             menu("mnuCaptureNote")();
             auto* records = window->findChild<IrrigationRecordsPage*>();
             // On failure this leaves only the lambda. No note is then posted, and the loop's
             // check for one request ends the test.
             ASSERT_NE(records, nullptr);
             records->noteMemo->setPlainText(u"Checked the drippers"_s);
             records->btnCaptureNote->click();
         },
         QString::fromLatin1(kCaptureScript), u"land"_s, {u"type"_s, u"Note"_s}},
        {"Agent Notes", [this] { page()->findChild<QPushButton*>(u"imgAgentNotesShow"_s)->click(); },
         QString::fromLatin1(kIrrigationListScript), u"land"_s, {u"type"_s, u"agent"_s}},
        // The reading repairs, and the Fix Readings grid opened from the probe menu.
        {"Delete all readings up to this point", yes(menu("mnuDeleteUpToHere")), u"/actcode/apps/deleteLesings.php"_s,
         u"land"_s, {}, reloadedDrawn},
        {"Delete all readings from start point to here",
         yes([menu] {
             // Marks the start, then deletes from it. Both entries run before the single Yes, so
             // the question answered is the one open after the second entry.
             menu("mnuSetDeleteStart")();
             menu("mnuDeleteFromStart")();
         }),
         u"/actcode/apps/deleteLesings.php"_s, u"land"_s, {}, reloadedDrawn},
        {"Check for new readings from here...", menu("mnuCheckNewReadings"), u"/actcode/apps/fixreadings.php"_s,
         u"land"_s, {u"reload"_s, u"1"_s}, reloadedDrawn},
        {"Fix Spikes (ML)", menu("mnuMLFixSpikes"), u"/actcode/crons/detectSpikes.php"_s, u"probeno"_s, {},
         reloadedDrawn, probe},
        {"Fix readings (Spikes) for", [this, probe] { triggerProbeEntry(u"Fix readings (Spikes) for "_s + probe); },
         u"/actcode/apps/fixreadings.php"_s, u"pr"_s, {u"list"_s, u"1"_s},
         [this] {
             return fixReadingsGrid() && fixReadingsGrid()->readingRows() > 0 &&
                    fixReadingsGrid()->lineText(0).startsWith(QDate::currentDate().toString(u"yyyy/MM/dd"_s));
         },
         probe},
        {"Fix Readings: a value changed", [this] { fixReadingsGrid()->cell(0, 1)->setText(u"12.5"_s); },
         u"/actcode/apps/fixreadings.php"_s, u"pr"_s, {u"edit"_s, u"1"_s}, reloadedDrawn, probe},
        {"Reload all readings for this probe", yes([this] { fixReadingsGrid()->SpeedButton7->click(); }),
         u"/actcode/apps/fixreadings.php"_s, u"pr"_s, {u"reload"_s, u"1"_s}, reloadedDrawn, probe},
        {"Calibrate Visually",
         [this, menu] {
             menu("mnuKalibVisual")();
             // Setting the value is what draws the preview, so the deficit line is examined here,
             // before the click below posts the calibration and the graphs load again.
             page()->calibration->spinCalibrate->setValue(1.5);
             // The preview is drawn from the field drawn's rows.
             const ChartSeries* deficit = page()->charts->chartRegs1->findSeries(u"tekorte"_s);
             ASSERT_NE(deficit, nullptr);
             EXPECT_GT(deficit->pointCount(), 0);
             page()->calibration->SpeedButton2Click();
         },
         u"/actcode/apps/kalibField.php"_s, u"land"_s, {}, reloadedDrawn},
        {"Download Raw Readings",
         [this] {
             page()->bRawDataAllowed = true; // as a reply that allows raw data says
             triggerProbeEntry(u"Download Raw Readings"_s);
         },
         u"/actcode/apps/downloadprobe.php"_s, u"land"_s, {}},
        {"View data (a load period)",
         [this] {
             // Clicks whichever of the two radio buttons is not checked: with the fourth checked
             // it takes the fifth, otherwise the fourth. Clicking the checked one would leave the
             // period as it was, and no load could be expected from it.
             auto& radios = page()->fieldList().periodRadioButtons;
             (radios[3]->isChecked() ? radios[4] : radios[3])->click();
         },
         u"/actcode/apps/getgrafieke.php"_s, u"field"_s, {}, reloadedDrawn},
        // The replies of these land although the field drawn is no longer the sign-in's current one.
        {"Simulate last weeks",
         [this] {
             page()->LoadSimulation({}); // empty lines, which only the reply fills
             page()->suggestions->RequestSimulation();
         },
         u"/actcode/apps/getgrafieke.php"_s, u"field"_s, {u"startfrom"_s, autoSimulationPeriod(QDate::currentDate()).startFrom},
         [this] {
             // The series is looked up afresh, as it may not exist. The lines were emptied before
             // the request, so having any points means that the reply was drawn.
             const ChartSeries* line = page()->charts->chartRegs2->findSeries(u"simulation"_s);
             return line && line->pointCount() > 0;
         }},
        {"Temperatures", [this] { window->btnSoilTemp->click(); }, u"/actcode/apps/getsoiltemps.php"_s, u"field"_s,
         {}, [this] { return window->activeTab() == Tab::tabSoilTemps; }},
        {"Seasonal Reflection", [this, menu] {
             // The row before this one ends on the soil temperatures tab, so the graphs are
             // brought back before their menu is used.
             window->ShowTab(Tab::tabGraphs);
             menu("mnuSummariseSeasons")();
         },
         u"/actcode/apps/getgrafieke.php"_s, u"field"_s, {u"summary"_s, u"1"_s},
         [this, &drawn] {
             return window->seasonSummaryPage()->summary->lblSeasonSummaryField->text() == drawn.land &&
                    window->seasonSummaryPage()->summary->chrtSeasonTop->seriesCount() > 0;
         }},
        // Last: the map stays open over the window.
        {"Map of Auger Reports", menu("mnuShowPhotosOnMap"), u"/actcode/apps/showimage.php"_s, u"land"_s,
         {u"getwhat"_s, u"augermap"_s}},
    };
    // Each row is judged only by its own requests: the journal is cleared, the action started, and
    // the requests run to their end before the journal is read.
    for (const Action& a : actions) {
        SCOPED_TRACE(a.what);
        service.clearJournal();
        a.start();
        ASSERT_TRUE(test::finishRequests(pool));
        // Closed after the replies are in, so that a message one action raised does not answer for
        // the next. The landed check runs later still and therefore has to look at the page, not
        // at messages.
        closeWhatOpened();
        QList<standin::JournalEntry> posted;
        // The tag separates requests that share a script. For example, getIrrigationsGiven.php
        // serves both the analysis and the email, told apart by "output" being "analysis" or
        // "email".
        for (const standin::JournalEntry& entry : service.journalFor(a.script))
            if (a.tag.first.isEmpty() || entry.value(a.tag.first) == a.tag.second)
                posted << entry;
        // Stops the whole test instead of going on to the next row, both because element 0 is read
        // below and because later rows build on the state earlier ones leave.
        ASSERT_EQ(posted.size(), 1);
        // Rows that post something other than the field's name, such as the probe's, give it in
        // fieldValue; an empty one means the drawn field's name. Standard strings are compared so
        // that a failure prints readable text.
        EXPECT_EQ(posted[0].value(a.fieldName).toStdString(),
                  (a.fieldValue.isEmpty() ? drawn.land : a.fieldValue).toStdString());
        EXPECT_EQ(posted[0].value(u"groepnaam"_s).toStdString(), drawn.groepnaam.toStdString());
        EXPECT_EQ(posted[0].value(u"plaasnaam"_s).toStdString(), drawn.plaasnaam.toStdString());
        if (a.landed) {
            EXPECT_TRUE(a.landed());
        }
    }
    window->ShowTab(Tab::tabGraphs);

    // The soil charts' fixed scales are kept for the drawn field's farm.
    page()->soilAxisLimits().askSoilAxisLimits(true);
    // The two prompts come one after the other, the minimum first, and the same object name serves
    // both.
    for (const QString& value : {u"10"_s, u"40"_s}) {
        QInputDialog* prompt = nullptr;
        ASSERT_TRUE(test::processEventsUntil([&] {
            prompt = window->findChild<QInputDialog*>(u"axisLimitPrompt"_s);
            return prompt && prompt->isVisible();
        }));
        prompt->setTextValue(value);
        prompt->accept();
        // Deleted at once so that the next round's search cannot find the prompt already answered
        // and type 40 into it.
        delete prompt;
    }
    // The setting's key ends in the group's and the farm's names joined with nothing between them,
    // so the values can be read back only under the farm they were stored for.
    const QString farm = drawn.groepnaam + drawn.plaasnaam;
    EXPECT_EQ(services->ReadSetting(u"chartTopsoilMin"_s + farm).toStdString(), "10");
    EXPECT_EQ(services->ReadSetting(u"chartTopsoilMax"_s + farm).toStdString(), "40");

    // The farm map of a day is the drawn field's farm's.
    const QUrlQuery map(QUrl(window->fieldPhotos()->geoMapAddress(std::floor(nowAsDays()) - 1)));
    // Decoded fully before comparing, so a space or other character escaped in the address does
    // not make equal names differ.
    EXPECT_EQ(map.queryItemValue(u"groepnaam"_s, QUrl::FullyDecoded).toStdString(), drawn.groepnaam.toStdString());
    EXPECT_EQ(map.queryItemValue(u"plaasnaam"_s, QUrl::FullyDecoded).toStdString(), drawn.plaasnaam.toStdString());

    // The views of the graph tables draw the field drawn's rows.
    for (const char* view : {"mnuShowDeficitEto", "mnuShowRain", "mnuShowETo", "mnuShowRoots"}) {
        SCOPED_TRACE(view);
        trigger(view);
        // Asked after the trigger, as the entry decides which chart is in view. The points of all
        // its series are added up, so one empty series does not fail the check but an empty chart
        // does.
        const TimeChart* chart = page()->menus->chartMenuTarget();
        int points = 0;
        for (int i = 0; i < chart->seriesCount(); ++i)
            points += chart->series(i)->pointCount();
        EXPECT_GT(points, 0);
    }

    // The rain export is named after the field drawn.
    trigger("mnuExportRainReadings");
    ASSERT_TRUE(test::processEventsUntil([this] { return window->findChild<QFileDialog*>() != nullptr; }));
    // The space after the field's name is part of the check. Without it a file for "Block 10"
    // would also pass for a field called "Block 1".
    EXPECT_TRUE(QFileInfo(window->findChild<QFileDialog*>()->selectedFiles().value(0))
                    .fileName()
                    .startsWith(u"Rain "_s + drawn.land + u' '))
        << window->findChild<QFileDialog*>()->selectedFiles().value(0).toStdString();
    closeWhatOpened();

    // A photo uploaded on the field drawn becomes its point, the viewer shows it among the field's photos, and
    // deleting it there takes the point away.
    QTemporaryDir dir;
    const QString photo = dir.filePath(u"drip line.jpg"_s);
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(photo, "JPG"));
    // Noon two days ago. This one value dates the upload, finds the point, opens the viewer and is
    // compared with the viewer's timestamp, so the four have to agree.
    const double when = std::floor(nowAsDays()) - 2 + 0.5;
    auto photoPoint = [this, when] {
        const ChartSeries* s = page()->charts->chartRegs1->series(MoistureCharts::Photo);
        // A point counts when it lies within half a second, 0.5 / 86400 of a day, which allows for
        // a time rounded on its way through the service. With no series the loop does not start
        // and the answer is false.
        for (int i = 0; s && i < s->pointCount(); ++i)
            if (std::abs(s->timeAt(i) - when) < 0.5 / 86400)
                return true;
        return false;
    };
    FieldPhotos* photos = window->fieldPhotos();
    service.clearJournal();
    photos->uploadPhoto(photo, when);
    ASSERT_TRUE(test::finishRequests(pool));
    const auto uploads = service.journalFor(u"/actcode/apps/uploadimage.php"_s);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].value(u"field"_s), drawn.land);
    // The upload names group and farm in one value, joined by " - ", unlike the other requests,
    // which send them as two.
    EXPECT_EQ(uploads[0].value(u"db"_s), drawn.groepnaam + u" - "_s + drawn.plaasnaam);
    EXPECT_TRUE(photoPoint());
    // The point's click handler is called with the time directly, so the test does not depend on
    // where the point lies on the screen.
    page()->Series3Click(when);
    ASSERT_TRUE(photos->mvPhoto->isVisible());
    EXPECT_EQ(photos->mvPhoto->shown().land, drawn.land);
    EXPECT_EQ(photos->mvPhoto->shown().ts, formatDateTime(when));
    // The deletion waits for the question answered on the next line, and the point may be gone
    // only once the request has finished. The journal still runs from before the upload, so the
    // count of one covers the whole life of the photo.
    photos->mvPhoto->btnDeletePhotoClick();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(service.journalFor(u"/actcode/apps/deletephoto.php"_s).size(), 1);
    EXPECT_EQ(service.journalFor(u"/actcode/apps/deletephoto.php"_s)[0].value(u"land"_s), drawn.land);
    EXPECT_FALSE(photoPoint());
}

// The Field Setup overlay the "Cropfactors" button opens loads, saves and reloads the field drawn, and closing it
// draws that field again.
TEST_F(DrawnFieldActionsTest, TheCropfactorsOverlayWorksOnTheFieldDrawnAfterAnotherScreenChangedTheCurrentField)
{
    const standin::SampleData& data = service.sampleData();
    ASSERT_GE(data.farms.size(), 2);
    const standin::Field& drawn = data.farms.first().fields.first();
    const standin::Field& elsewhere = data.farms[1].fields.first();
    SignInState& state = services->signIn();
    state.bMayEditFields = true;
    ASSERT_NO_FATAL_FAILURE(openGraphs(drawn));
    ASSERT_TRUE(page()->shownField());
    state.sCurrentGroep = elsewhere.groepnaam;
    state.sCurrentPlaas = elsewhere.plaasnaam;
    state.sCurrentLand = elsewhere.land;

    // Looked up before the button is pressed: the overlay already exists as a child of the page,
    // and the button only has to show and fill it.
    auto* overlay = page()->findChild<FieldSetupOverlay*>();
    ASSERT_NE(overlay, nullptr);
    // True when the script got exactly one request since the journal was cleared and it names the
    // drawn field and its farm. The parameter is passed in because the setup script calls the
    // field "f" and the editing scripts call it "land".
    auto postedFor = [this, &drawn](const QString& script, const QString& fieldName) {
        const QList<standin::JournalEntry> posted = service.journalFor(script);
        return posted.size() == 1 && posted[0].value(fieldName) == drawn.land &&
               posted[0].value(u"groepnaam"_s) == drawn.groepnaam && posted[0].value(u"plaasnaam"_s) == drawn.plaasnaam;
    };
    const QString setupScript = u"/actcode/apps/getlandopstelling.php"_s;
    // The row count is tested before row 0 is read. That row has to be a row of cells belonging to
    // the drawn field, so a table holding only a heading or another field's stages does not pass.
    auto tableShown = [overlay, &drawn] {
        return overlay->model->rowCountOf() > 0 && overlay->model->row(0).kind == SetupRowKind::Cells &&
               overlay->model->row(0).identity.land == drawn.land;
    };
    auto answer = [this](const char* name, const QString& text) {
        QInputDialog* box = nullptr;
        ASSERT_TRUE(test::processEventsUntil([&] {
            // Only a visible box is taken, because an accepted one is not deleted here and could
            // still be found under the window.
            for (QInputDialog* b : window->findChildren<QInputDialog*>(QString::fromLatin1(name)))
                if (b->isVisible())
                    box = b;
            return box != nullptr;
        }));
        box->setTextValue(text);
        box->accept();
    };

    service.clearJournal();
    page()->btnLoadCF->click();
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_TRUE(postedFor(setupScript, u"f"_s));
    ASSERT_TRUE(tableShown());

    // The crop-stage actions post under the drawn field's farm, and the table of the field drawn loads again.
    const int dnp = overlay->model->columnOf(u"dnp"_s);
    const int irrigate = overlay->model->columnOf(u"besprhoeveel"_s);
    ASSERT_GE(dnp, 0);
    ASSERT_GE(irrigate, 0);
    // When reloads is false the setup script is not looked at at all; the row then claims nothing
    // about whether the table loads again.
    struct Edit {
        const char* what;
        std::function<void()> start;
        QString script;
        bool reloads = true; // the table loads again after the reply
    };
    const Edit edits[] = {
        {"a value typed",
         [overlay, irrigate] { overlay->model->setData(overlay->model->index(0, irrigate), u"7"_s, Qt::EditRole); },
         u"/actcode/apps/setValueGewas.php"_s, false},
        {"Add line",
         [overlay, answer] {
             overlay->btnAddCropfactor->click();
             answer("addStagesBox", u"15"_s);
         },
         u"/actcode/apps/insertGewasstadia.php"_s},
        {"copy down",
         [overlay, irrigate] {
             // The delegate's signal is emitted for the cell instead of clicking its button, so
             // the step needs no scrolling or pixel positions.
             Q_EMIT overlay->lbfieldsetupgrafiek->gridDelegate()->copyDownClicked(overlay->model->index(0, irrigate));
         },
         u"/actcode/apps/setValueGewas.php"_s},
        {"adjust the days",
         [overlay, dnp, answer] {
             Q_EMIT overlay->lbfieldsetupgrafiek->doubleClicked(overlay->model->index(0, dnp));
             answer("adjustDaysBox", u"3"_s);
         },
         u"/actcode/apps/setAdjustDNP.php"_s},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // Needed between rows, as typing a value and copying down post to the same script and
        // would otherwise add up to two requests.
        service.clearJournal();
        e.start();
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_TRUE(postedFor(e.script, u"land"_s));
        if (e.reloads) {
            EXPECT_TRUE(postedFor(setupScript, u"f"_s));
            EXPECT_TRUE(tableShown());
        }
    }

    // Another tab loads that page for the field drawn and its farm.
    service.clearJournal();
    // Emitting the signal stands for a click on the fifth tab, counted from 0. The "roots"
    // asserted below shows which page that tab asked for.
    Q_EMIT overlay->tcGraphsFieldSetup->tabBarClicked(4);
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(service.journalFor(setupScript).size(), 1);
    EXPECT_EQ(service.journalFor(setupScript)[0].value(u"g"_s), u"roots"_s);
    EXPECT_TRUE(postedFor(setupScript, u"f"_s));
    // Polled rather than checked once, so the table may still be taking over the reply. The column
    // belongs to the new page, which shows that the crop stages were replaced.
    EXPECT_TRUE(test::processEventsUntil([overlay] { return overlay->model->columnOf(u"beginworteldiepte"_s) >= 0; }));

    // Closing draws the field drawn again, not the current one.
    service.clearJournal();
    overlay->btnCloseFieldSetupGrafiek->click();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_FALSE(overlay->isVisible());
    // Automatic simulation is not switched off in this test, so the count relies on graphLoads
    // leaving out requests with "startfrom".
    const QList<standin::JournalEntry> loads = graphLoads();
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads[0].value(u"field"_s), drawn.land);
    EXPECT_EQ(loads[0].value(u"plaasnaam"_s), drawn.plaasnaam);
    ASSERT_TRUE(page()->shownField());
    EXPECT_EQ(page()->shownField()->land, drawn.land);
}

// The Temperatures button of the moisture graphs shows the field drawn: it is greyed while a load drew nothing, and
// only there.
TEST_F(DrawnFieldActionsTest, TheTemperaturesButtonIsGreyedWhileNoFieldIsDrawn)
{
    const standin::Farm& farm = service.sampleData().farms.first();
    // The second field is the one whose load fails. Both are on one farm, so only the field's name
    // tells their requests apart.
    ASSERT_GE(farm.fields.size(), 2);
    const standin::Field& good = farm.fields[0];
    const standin::Field& failing = farm.fields[1];
    ASSERT_NO_FATAL_FAILURE(openGraphs(good));
    EXPECT_TRUE(window->btnSoilTemp->isEnabled());

    standin::Fault fault{standin::Fault::Http500};
    // Limits the error to loads whose "field" is the failing one. The other field still loads
    // through the same script, which the last step relies on, as the fault is not lifted before
    // it.
    fault.whenField = u"field"_s;
    fault.whenValue = failing.land;
    service.setFault(u"/actcode/apps/getgrafieke.php"_s, fault);
    Q_EMIT window->recommendationsPage()->fieldGraphsRequested(failing.groepnaam, failing.plaasnaam, failing.land);
    ASSERT_TRUE(test::finishRequests(pool));
    closeWhatOpened();
    ASSERT_EQ(window->activeTab(), Tab::tabGraphs);
    // The tab is the graphs' but no field is drawn, the one combination in which the button has to
    // be greyed.
    ASSERT_EQ(page()->shownField(), nullptr);
    EXPECT_FALSE(window->btnSoilTemp->isEnabled());
    // Cold Units' button shows the current field's temperatures.
    window->ShowTab(Tab::tabColdUnits);
    EXPECT_TRUE(window->btnSoilTemp->isEnabled());
    // Going back greys the button again, so its state has to follow each change of tab and not
    // only the end of a load.
    window->ShowTab(Tab::tabGraphs);
    EXPECT_FALSE(window->btnSoilTemp->isEnabled());

    ASSERT_NO_FATAL_FAILURE(openGraphs(good));
    EXPECT_TRUE(window->btnSoilTemp->isEnabled());
}

} // namespace
