// What the page's actions may post: only the field whose graphs are drawn, and only for a user with the right.
#include "graphs/calibration_panel.h"
#include "graphs/chart_menus.h"
#include "graphs/chart_options.h"
#include "graphs/field_capacity.h"
#include "graphs/field_photos.h"
#include "graphs/graph_cursor.h"
#include "graphs/moisture_charts.h"
#include "graphs/reading_repair.h"
#include "tests/graphs/graphs_page_fixture.h"
#include "tests/support/gui/message_boxes.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kPostedDelete = u"/actcode/apps/deleteLesings.php"_s;
const QString kPostedFix = u"/actcode/apps/fixreadings.php"_s;
const QString kPostedSpikes = u"/actcode/crons/detectSpikes.php"_s;
const QString kPostedKalib = u"/actcode/apps/kalibField.php"_s;
const QString kPostedSetVwk = u"/actcode/apps/setvwk.php"_s;
const QString kPostedUpload = u"/actcode/apps/uploadimage.php"_s;

using test::closeMessages;
using test::kGraphScript;
using test::shownMessage;

class FieldActionsTest : public test::GraphsPageTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GraphsPageTest::SetUp());
        SignInState& state = services->signIn();
        state.bMayEditFields = state.bMayEditData = true;
        // No automatic simulation: a load asks for nothing a test would have to wait out.
        page->menus->mnuAutoSimulate->setChecked(false);
        repair = new ReadingRepair(*page, *services, mainWindow.get());
        photos = new FieldPhotos(*page, *services, mainWindow.get());
        ASSERT_TRUE(photoDir.isValid());
        photo = photoDir.filePath(u"photo.jpg"_s);
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(photo, "JPG"));
        // Entries the shell answers with other screens.
        for (const char* name : {"mnuCaptureBesproeiing", "mnuCaptureNote", "mnuCaptureRain"})
            page->menus->setAction(QString::fromLatin1(name), [] {});
    }

    void TearDown() override
    {
        closeMessages();
        GraphsPageTest::TearDown();
    }

    // Opens every chart menu as a right click would, so each entry shows as the user would see it.
    void popUpMenus()
    {
        page->menus->popChartLinksPopup();
        page->menus->popChartRegsPopup();
        page->menus->popChartRegs3Popup(page->charts->chartRegs3);
    }
    bool entryShown(const char* name) const { return page->menus->entry(QString::fromLatin1(name))->isVisible(); }

    // The texts of the probe menu's entries.
    QStringList probeMenu()
    {
        page->btnSelectProbeClick();
        QStringList texts;
        for (QAction* a : page->pop->actions())
            if (!a->isSeparator())
                texts << a->text();
        page->pop->hide();
        return texts;
    }

    ReadingRepair* repair = nullptr;
    FieldPhotos* photos = nullptr;
    QTemporaryDir photoDir;
    QString photo;
};

// A field drawn first, then one whose reply cannot be read: nothing of the first field is left for an action to post,
// and every action that posts a probe or a field is withdrawn or sends nothing.
TEST_F(FieldActionsTest, AFailedLoadLeavesNothingOfTheFieldBeforeToActOn)
{
    const standin::Field* drawn = field(true);
    const standin::Field* failing = field(true, standin::GraphQuirk::None, 1);
    ASSERT_TRUE(drawn && failing);
    // The drawn field's second depth reads erratically: its chart is tinted and its caption red.
    const standin::Script script = service.script(kGraphScript);
    service.answer(kGraphScript, [script](const standin::JournalEntry& request) {
        standin::Reply reply = script(request);
        reply.body.replace(R"("sensorfaults":{)",
                           R"("sensorfaults":{"2":{"color":"$FFFFE4E1","description":"erratic"}},"other":{)");
        return reply;
    });

    struct Action {
        const char* what;
        const char* entry; // the menu entry that starts it
        QString script;
        std::function<void()> start;
    };
    const Action actions[] = {
        {"fix spikes", "mnuMLFixSpikes", kPostedSpikes, [this] { repair->mnuMLFixSpikesClick(); }},
        {"delete up to here", "mnuDeleteReadings", kPostedDelete,
         [this] { repair->mnuDeleteUpToThisPointClick(); }},
        {"delete a range", "mnuDeleteReadings", kPostedDelete,
         [this] {
             repair->mnuDeleteFromHereClick();
             repair->mnuDeleteEndPointClick();
         }},
        {"fetch again", "mnuCheckNewReadings", kPostedFix,
         [this] { repair->mnuCheckForNewReadingsClick(); }},
        {"calibrate", "mnuKalibVisual", kPostedKalib,
         [this] { page->calibration->quickButtons[4]->click(); }},
        {"field capacity, Ctrl+click", nullptr, kPostedSetVwk,
         [this] { page->fieldCapacity->chart1MouseUp(*page->charts->depthCharts[0], true); }},
        {"field capacity, Shift+click", nullptr, kPostedSetVwk,
         [this] { page->fieldCapacity->chart1MouseUp(*page->charts->depthCharts[1], false); }},
        {"upload a photo", "mnuUploadPhoto", kPostedUpload, [this] { photos->uploadPhoto(photo, today() - 1); }},
    };

    const standin::Fault::Kind faults[] = {standin::Fault::Http500, standin::Fault::Garbage, standin::Fault::Empty,
                                           standin::Fault::Truncated};
    for (standin::Fault::Kind kind : faults) {
        SCOPED_TRACE(int(kind));
        service.clearFaults();
        ASSERT_NO_FATAL_FAILURE(open(*drawn));
        ASSERT_TRUE(page->bGraphDataLoaded);
        ASSERT_NE(page->charts->depthCharts[1]->axisRect()->backgroundBrush().color(), QColor(Qt::white));
        ASSERT_TRUE(probeMenu().contains(drawn->probes[0]));

        failGraphsOf(*failing, kind);
        ASSERT_NO_FATAL_FAILURE(open(*failing));
        ASSERT_FALSE(page->bGraphDataLoaded);
        // The failure is said; the user sends its message away before trying the field's actions.
        ASSERT_TRUE(test::processEventsUntil([] { return shownMessage() != nullptr; }));
        closeMessages();

        // What the user sees of the field: no probes, no details, white backgrounds, no captions.
        EXPECT_EQ(page->shownField(), nullptr);
        EXPECT_TRUE(page->sCurrentProbe.isEmpty());
        EXPECT_TRUE(page->sSecondProbe.isEmpty());
        for (QWidget* button : std::initializer_list<QWidget*>{page->btnSelectProbe, page->btnLoadCF,
                                                               page->chartOptions().cbAnalyzeIrrigation})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_EQ(probeMenu(), QStringList{u"Probe(s) on field:"_s});
        for (TimeChart* chart : page->charts->depthCharts)
            EXPECT_EQ(chart->axisRect()->backgroundBrush().color(), QColor(Qt::white)) << chart->objectName().toStdString();
        for (QLabel* caption : page->charts->depthCaptions) {
            EXPECT_TRUE(caption->text().isEmpty()) << caption->text().toStdString();
            EXPECT_FALSE(caption->styleSheet().contains(u"#FF0000"_s));
        }
        EXPECT_TRUE(page->lblReen->text().isEmpty());

        popUpMenus();
        for (const Action& a : actions) {
            SCOPED_TRACE(a.what);
            if (a.entry) {
                EXPECT_FALSE(entryShown(a.entry));
            }
            service.clearJournal();
            a.start();
            ASSERT_TRUE(test::finishRequests(pool));
            EXPECT_EQ(shownMessage(), nullptr);
            EXPECT_TRUE(service.journalFor(a.script).isEmpty());
            closeMessages();
        }
        // "Start here and show ..." only moves the view, and stays.
        EXPECT_TRUE(entryShown("MenuItem2"));
    }
}

// Another screen may make another field current without loading its graphs: the actions still post the field and
// probe drawn.
TEST_F(FieldActionsTest, ActionsPostTheFieldDrawnNotTheOneMadeCurrentElsewhere)
{
    const standin::Field* drawn = field(false);
    const standin::Field* other = field(true);
    ASSERT_TRUE(drawn && other);
    ASSERT_NO_FATAL_FAILURE(open(*drawn));
    services->signIn().sCurrentLand = other->land;
    service.clearJournal();

    // Each change reloads the field drawn before the next acts on it.
    repair->mnuCheckForNewReadingsClick();
    ASSERT_TRUE(test::processEventsUntil([&] { return !repair->inFlight(); }));
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(page->shownField()->land, drawn->land);
    repair->mnuMLFixSpikesClick();
    ASSERT_TRUE(test::processEventsUntil([&] { return !repair->inFlight(); }));
    ASSERT_TRUE(test::finishRequests(pool));
    closeMessages();
    photos->uploadPhoto(photo, today() - 1);
    ASSERT_TRUE(test::finishRequests(pool));
    const auto fetched = service.journalFor(kPostedFix);
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched[0].value(u"land"_s), drawn->land);
    const auto spikes = service.journalFor(kPostedSpikes);
    ASSERT_EQ(spikes.size(), 1);
    EXPECT_EQ(spikes[0].value(u"probeno"_s), drawn->probes[0]);
    const auto uploads = service.journalFor(kPostedUpload);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].value(u"field"_s), drawn->land);
}

// Every button and entry of the page that writes data, for a user with the right its screen names and one with
// only the other edit right. Captures and photo uploads are everyone's.
TEST_F(FieldActionsTest, WritingEntriesShowOnlyWithTheirRight)
{
    enum class Right { None, EditFields, EditData };
    struct Entry {
        const char* what;
        Right right;
        std::function<bool()> offered;
    };
    auto menuEntry = [this](const char* name) {
        return [this, name] {
            popUpMenus();
            return entryShown(name);
        };
    };
    const Entry entries[] = {
        {"Calibrate Visually", Right::EditFields, menuEntry("mnuKalibVisual")},
        {"Delete readings...", Right::EditFields, menuEntry("mnuDeleteReadings")},
        {"Check for new readings from here...", Right::EditFields, menuEntry("mnuCheckNewReadings")},
        {"Fix Spikes (ML)", Right::EditData, menuEntry("mnuMLFixSpikes")},
        {"Capture new: Irrigation", Right::None, menuEntry("mnuCaptureBesproeiing")},
        {"Capture new: Note", Right::None, menuEntry("mnuCaptureNote")},
        {"Capture new: Rainfall", Right::None, menuEntry("mnuCaptureRain")},
        {"Upload photo here...", Right::None, menuEntry("mnuUploadPhoto")},
        {"Cropfactors", Right::EditFields, [this] { return page->btnLoadCF->isVisibleTo(page.get()); }},
        {"Fix readings of a probe", Right::EditFields,
         [this] { return probeMenu().contains(u"Fix readings (Spikes) for "_s + page->sCurrentProbe); }},
        {"field capacity, Shift+click", Right::EditFields,
         [this] {
             service.clearJournal();
             page->fieldCapacity->chart1MouseUp(*page->charts->depthCharts[2], false);
             EXPECT_TRUE(test::finishRequests(pool));
             page->pnlReloadGraphs->hide();
             return !service.journalFor(kPostedSetVwk).isEmpty();
         }},
    };
    const standin::Field* f = field(false);
    ASSERT_TRUE(f);
    SignInState& state = services->signIn();
    for (const bool granted : {true, false}) {
        for (const Right right : {Right::EditFields, Right::EditData, Right::None}) {
            SCOPED_TRACE(testing::Message() << "right " << int(right) << (granted ? " granted" : " withheld"));
            // The right in question, and the other edit right the other way round.
            state.bMayEditFields = (right == Right::EditFields) == granted;
            state.bMayEditData = (right == Right::EditData) == granted;
            if (right == Right::None)
                state.bMayEditFields = state.bMayEditData = false;
            ASSERT_NO_FATAL_FAILURE(open(*f));
            for (const Entry& e : entries) {
                if (e.right != right)
                    continue;
                EXPECT_EQ(e.offered(), granted || right == Right::None) << e.what;
                closeMessages();
            }
        }
    }
}

} // namespace
} // namespace ovira
