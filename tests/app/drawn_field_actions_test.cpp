// The moisture graphs' actions act on the field whose graphs are drawn, whichever field another screen made current
// since.
#include "core/convert/dates.h"
#include "core/records/records_requests.h"
#include "graphs/chart_menus.h"
#include "graphs/graph_cursor.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "records/irrigation_records.h"
#include "recommendations/recommendations_page.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/time_chart.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

class DrawnFieldActionsTest : public test::SignedInWindowTest {
protected:
    GraphsPage* page() const { return window->graphsPage(); }

    void openGraphs(const standin::Field& field)
    {
        bool drawn = false;
        auto done = QObject::connect(page(), &GraphsPage::graphsLoaded, [&drawn](bool d) { drawn = d; });
        Q_EMIT window->recommendationsPage()->fieldGraphsRequested(field.groepnaam, field.plaasnaam, field.land);
        const bool ready = test::processEventsUntil([&] { return drawn; }) && test::finishRequests(pool);
        QObject::disconnect(done);
        ASSERT_TRUE(ready);
    }

    // Whatever an action left open: its messages and save dialogs.
    void closeWhatOpened()
    {
        test::closeMessages();
        for (QFileDialog* dialog : window->findChildren<QFileDialog*>())
            delete dialog;
    }

    void trigger(const char* entry)
    {
        QAction* action = page()->menus->entry(QString::fromLatin1(entry));
        ASSERT_NE(action, nullptr) << entry;
        action->trigger();
    }
};

TEST_F(DrawnFieldActionsTest, EveryActionPostsTheFieldDrawnAfterAnotherScreenChangedTheCurrentField)
{
    const standin::SampleData& data = service.sampleData();
    ASSERT_GE(data.farms.size(), 2);
    const standin::Field& drawn = data.farms.first().fields.first();
    const standin::Field& elsewhere = data.farms[1].fields.first();
    SignInState& state = services->signIn();
    ASSERT_NO_FATAL_FAILURE(openGraphs(drawn));
    ASSERT_TRUE(page()->shownField());
    state.bMayEditData = state.bMaySeeReports = state.bMayEditFields = true;
    page()->menus->mnuAutoSimulate->setChecked(false);
    page()->cursor->dChartClickTime = std::floor(nowAsDays()) - 3;

    // Another screen makes a field of another farm current without loading its graphs.
    state.sCurrentGroep = elsewhere.groepnaam;
    state.sCurrentPlaas = elsewhere.plaasnaam;
    state.sCurrentLand = elsewhere.land;

    struct Action {
        const char* what;
        std::function<void()> start;
        QString script;
        QString fieldName;               // the name the script reads the field under
        std::pair<QString, QString> tag; // a pair the action's request carries, to tell it from others to the script
    };
    auto menu = [this](const char* entry) { return [this, entry] { trigger(entry); }; };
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
        {"Analyze", [this] { page()->cbAnalyzeIrrigation->setChecked(true); },
         u"/actcode/apps/getIrrigationsGiven.php"_s, u"field"_s, {u"output"_s, u"analysis"_s}},
        {"Email readings to myself", menu("MenuItem19"), u"/actcode/apps/getgrafieke.php"_s, u"field"_s,
         {u"dl"_s, u"1"_s}},
        {"View irrigations entered", menu("mnuViewIrrigataionsManual"), QString::fromLatin1(kIrrigationListScript),
         u"land"_s, {}},
        {"Capture new: Note",
         [this, menu] {
             menu("mnuCaptureNote")();
             auto* records = window->findChild<IrrigationRecordsPage*>();
             ASSERT_NE(records, nullptr);
             records->noteMemo->setPlainText(u"Checked the drippers"_s);
             records->btnCaptureNote->click();
         },
         QString::fromLatin1(kCaptureScript), u"land"_s, {u"type"_s, u"Note"_s}},
        {"Agent Notes", [this] { page()->findChild<QPushButton*>(u"imgAgentNotesShow"_s)->click(); },
         QString::fromLatin1(kIrrigationListScript), u"land"_s, {u"type"_s, u"agent"_s}},
        // Last: the map stays open over the window.
        {"Map of Auger Reports", menu("mnuShowPhotosOnMap"), u"/actcode/apps/showimage.php"_s, u"land"_s,
         {u"getwhat"_s, u"augermap"_s}},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.what);
        service.clearJournal();
        a.start();
        ASSERT_TRUE(test::finishRequests(pool));
        closeWhatOpened();
        QList<standin::JournalEntry> posted;
        for (const standin::JournalEntry& entry : service.journalFor(a.script))
            if (a.tag.first.isEmpty() || entry.value(a.tag.first) == a.tag.second)
                posted << entry;
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted[0].value(a.fieldName).toStdString(), drawn.land.toStdString());
        EXPECT_EQ(posted[0].value(u"groepnaam"_s).toStdString(), drawn.groepnaam.toStdString());
        EXPECT_EQ(posted[0].value(u"plaasnaam"_s).toStdString(), drawn.plaasnaam.toStdString());
    }

    // The views of the graph tables draw the field drawn's rows.
    for (const char* view : {"mnuShowDeficitEto", "mnuShowRain", "mnuShowETo", "mnuShowRoots"}) {
        SCOPED_TRACE(view);
        trigger(view);
        const TimeChart* chart = page()->menus->chartMenuTarget();
        int points = 0;
        for (int i = 0; i < chart->seriesCount(); ++i)
            points += chart->series(i)->pointCount();
        EXPECT_GT(points, 0);
    }

    // The rain export is named after the field drawn.
    trigger("mnuExportRainReadings");
    ASSERT_TRUE(test::processEventsUntil([this] { return window->findChild<QFileDialog*>() != nullptr; }));
    EXPECT_TRUE(QFileInfo(window->findChild<QFileDialog*>()->selectedFiles().value(0))
                    .fileName()
                    .startsWith(u"Rain "_s + drawn.land + u' '))
        << window->findChild<QFileDialog*>()->selectedFiles().value(0).toStdString();
    closeWhatOpened();
}

} // namespace
