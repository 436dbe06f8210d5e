/*
 * Drives the page that draws one tile per field of a farm, from the click that opens it to the
 * request, the reply and the drawn tiles. The fixture signs in for the first sample farm and puts
 * the view into the main window at a fixed size. A test writes its settings or faults first,
 * because they have to be in place when imgBirdsEyeViewClick sends the request, and then turns the
 * event loop until tiles or a message appear. After that it compares widgets, stored settings,
 * emitted signals and the fields that reached the service.
 */
#include "dashboards/birds_eye_view.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/charts/soil_chart_column.h"
#include "ui/net/report_thread.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;

namespace {

const QString kScript = QString::fromLatin1(kBirdsEyeScript);

class BirdsEyeViewTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        // A fatal failure inside startServices returns only from that call, so it is asked for
        // here, before the sample data and the services are used.
        ASSERT_FALSE(HasFatalFailure());
        farm = &service.sampleData().farms.first();
        SignInState& state = services->signIn();
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        state.sCurrentGroep = farm->groepnaam;
        state.sCurrentPlaas = farm->plaasnaam;
        view = new BirdsEyeView(mainWindow.get());
        view->setServices(services.get());
        // Long enough for a sanitizer build on a busy machine, short enough that a lost reply ends the test.
        view->requestOptions()->connectTimeoutMs = view->requestOptions()->responseTimeoutMs = 30000;
        QObject::connect(view, &BirdsEyeView::pageRequested, [this] { ++pageRequests; });
        // The size is fixed because tile widths, and which tiles are in view and so have charts,
        // follow from it.
        mainWindow->resize(1200, 900);
        view->resize(1200, 900);
        mainWindow->show();
    }

    void TearDown() override
    {
        // topLevelWidgets returns a copy of the list, so deleting a window does not disturb the
        // loop. The wait windows are picked by class name and go before the services are shut
        // down.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("ovira::TfrmWait"))
                delete w;
        services->shutdown();
    }

    // Waits for exactly this many tiles and then for the requests still running. If the tiles do
    // not come within 20 seconds, the second wait is skipped and the result is false.
    bool tilesDrawn(size_t count)
    {
        return test::processEventsUntil([&] { return view->lbBirdsEye->tiles().size() == count; }, 20000) &&
               test::finishRequests(pool);
    }

    const standin::Farm* farm = nullptr;
    BirdsEyeView* view = nullptr;
    // Counts over the whole test and is not set back between openings, so three openings in one
    // test are expected to give 3.
    int pageRequests = 0;
};

TEST_F(BirdsEyeViewTest, OpeningPostsItsFieldsAndDrawsATilePerField)
{
    view->imgBirdsEyeViewClick();
    // First opening: 4 columns, 14 days, ETc ticked, Depths not, and the two display settings stored.
    EXPECT_EQ(services->ReadSetting(u"birdeye showcf"_s), u"1"_s);
    EXPECT_EQ(services->ReadSetting(u"birdeye showcharts"_s), u"0"_s);
    // An opening uses 4 columns without storing that number; the setting is written once the zoom
    // is used.
    EXPECT_TRUE(services->ReadSetting(u"birdeye coloms"_s).isEmpty());
    EXPECT_TRUE(view->rbBirdsEyeShort->isChecked());
    EXPECT_TRUE(view->cbBirdGF->isChecked());
    EXPECT_FALSE(view->cbBirdCharts->isChecked());
    // No event has been processed since the click, so this is the state while the request is under
    // way. The reply unlocks the buttons again.
    EXPECT_FALSE(view->rbBirdsEyeShort->isEnabled());
    EXPECT_EQ(pageRequests, 1);
    EXPECT_EQ(view->lblBirdsEyeHeading->text(), (farm->groepnaam + u" - "_s + farm->plaasnaam).toUpper());

    ASSERT_TRUE(tilesDrawn(size_t(farm->fields.size())));
    EXPECT_TRUE(view->rbBirdsEyeShort->isEnabled());
    const auto journal = service.journalFor(kScript);
    ASSERT_EQ(journal.size(), 1);
    // Comparing the whole list fixes the order of the fields as well. Depths are asked for
    // although their box is not ticked: the box decides what is drawn, not what is requested.
    EXPECT_EQ(journal[0].fields, (QList<QPair<QString, QString>>{{u"username"_s, u"demo"_s},
                                                                 {u"password"_s, u"demo"_s},
                                                                 {u"groepnaam"_s, farm->groepnaam},
                                                                 {u"plaasnaam"_s, farm->plaasnaam},
                                                                 {u"days"_s, u"14"_s},
                                                                 {u"topsoil"_s, u"1"_s},
                                                                 {u"bottomsoil"_s, u"1"_s},
                                                                 {u"etc"_s, u"1"_s},
                                                                 {u"eto"_s, u"1"_s},
                                                                 {u"depths"_s, u"1"_s}}));

    // The stand-in's stray fields, in order: dot "none", no dot, an unknown word, an unreadable colour.
    const auto& tiles = view->lbBirdsEye->tiles();
    EXPECT_EQ(tiles[0]->field().name, farm->fields[0].land);
    EXPECT_TRUE(tiles[0]->smiley().isEmpty());
    EXPECT_TRUE(tiles[1]->smiley().isEmpty());
    // A dot word that is not known is drawn as the red picture, whereas "none" and an absent dot,
    // checked above, give no dot.
    EXPECT_EQ(viewedDotPicture(tiles[2]->smiley()), u"smartiered"_s);
    // An unreadable colour falls back to opaque black.
    EXPECT_EQ(tiles[3]->field().kleur, 0xFF000000u);
    EXPECT_FALSE(tiles[4]->comment().isEmpty());
    EXPECT_FALSE(tiles[4]->field().dataReadable); // "data" as text: the tile keeps its flag and dot
    // Four to a row, 600 high; the tiles in view have their charts, the ones far below not yet.
    EXPECT_EQ(tiles[1]->geometry(), QRect(view->lbBirdsEye->entryWidth(), 0, view->lbBirdsEye->entryWidth(), 600));
    // With four tiles to a row, index 5 stands in the second row, and 5 / 4 = 1 row of 600 gives
    // its top.
    EXPECT_EQ(tiles[5]->geometry().top(), 600);
    EXPECT_TRUE(tiles[0]->chartsBuilt());
    ASSERT_TRUE(tiles[0]->soilColumn());
    EXPECT_EQ(tiles[0]->soilColumn()->chartCount(), 3); // top, bottom, ETc
    EXPECT_FALSE(tiles[0]->depthColumn());
    EXPECT_EQ(tiles[3]->soilColumn()->chartCount(), 2); // equal depths: no bottom soil
    EXPECT_FALSE(tiles.back()->chartsBuilt());
    // Scrolling there makes them.
    view->lbBirdsEye->verticalScrollBar()->setValue(view->lbBirdsEye->verticalScrollBar()->maximum());
    // The charts exist as soon as the scroll bar has moved, without a turn of the event loop in
    // between.
    EXPECT_TRUE(tiles.back()->chartsBuilt());
}

TEST_F(BirdsEyeViewTest, OnlyTheNewestRequestDrawsAndAStaleFarmIsDropped)
{
    // The 14-day request is slow; the 56-day one, asked after it, answers first.
    service.setFault(kScript,
                     {.kind = Fault::Stall, .times = 1, .delayMs = 1500, .whenField = u"days"_s, .whenValue = u"14"_s});
    view->imgBirdsEyeViewClick();
    // The slow request has to be at the service before the next one is made, or it would not be
    // certain which of the two is the older.
    ASSERT_TRUE(service.waitForRequests(kScript, 1, 5000));
    // The radio buttons wait for the request; a second opening does not.
    EXPECT_FALSE(view->rbBirdsEyeLong->isEnabled());
    // The stored number of days is taken up at the next opening, which gets round the locked radio
    // buttons and leaves the fault, set for 14 days, behind.
    services->WriteSetting(u"birdeye days"_s, u"56"_s);
    view->imgBirdsEyeViewClick();
    ASSERT_TRUE(tilesDrawn(size_t(farm->fields.size())));
    ASSERT_EQ(service.journalFor(kScript).size(), 2);
    // One record every three hours makes 56 * 24 / 3 = 448. The 14-day reply would bring 112, so
    // the length tells which reply was drawn.
    const size_t records56 = size_t(56 * 24 / 3);
    EXPECT_EQ(view->lbBirdsEye->tiles()[8]->field().charts.top.zero.size(), records56);
    EXPECT_EQ(pageRequests, 2);

    // A reply for a farm the user has left draws nothing and does not call the page back.
    service.clearJournal();
    service.setFault(kScript, {.kind = Fault::Stall, .times = 1, .delayMs = 3000});
    view->imgBirdsEyeViewClick();
    // The journal was emptied above; with the two earlier requests still in it this wait would end
    // at once.
    ASSERT_TRUE(service.waitForRequests(kScript, 1, 5000));
    // The farm changes while the reply is held back, so the reply comes in for a farm that is no
    // longer the current one.
    services->signIn().sCurrentPlaas = service.sampleData().farms[1].plaasnaam;
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(view->lbBirdsEye->tiles().empty());
    EXPECT_TRUE(view->lbBirdsEye->message().isEmpty());
    EXPECT_EQ(pageRequests, 3);
    // Dropping the reply still has to unlock the buttons, or the page would stay locked after a
    // change of farm.
    EXPECT_TRUE(view->rbBirdsEyeLong->isEnabled());
}

TEST_F(BirdsEyeViewTest, AFailureShowsOneRow)
{
    // A reply that cannot be read and a request that gets none end in the same row, and both free
    // the radio buttons.
    for (Fault::Kind kind : {Fault::Garbage, Fault::Refuse}) {
        service.setFault(kScript, {.kind = kind});
        view->imgBirdsEyeViewClick();
        ASSERT_TRUE(test::processEventsUntil([&] { return !view->lbBirdsEye->message().isEmpty(); }, 30000));
        EXPECT_EQ(view->lbBirdsEye->message(), u"Problem getting data, please try again"_s);
        EXPECT_TRUE(view->lbBirdsEye->tiles().empty());
        EXPECT_TRUE(view->rbBirdsEyeShort->isEnabled());
    }
}

TEST_F(BirdsEyeViewTest, ZoomColumnsAndDisplaySettings)
{
    services->WriteSetting(u"birdeye coloms"_s, u"9"_s);
    services->WriteSetting(u"birdeye showcharts"_s, u"1"_s);
    view->imgBirdsEyeViewClick();
    // A stored 9 is beyond the zoom's range and is brought down to its upper end, 6.
    EXPECT_EQ(view->sbBirdEyeZoom->value(), 6);
    EXPECT_EQ(view->lbBirdsEye->columns(), 6);
    ASSERT_TRUE(tilesDrawn(size_t(farm->fields.size())));
    BirdsEyeTile* first = view->lbBirdsEye->tiles()[0];
    EXPECT_EQ(first->height(), 380);
    ASSERT_TRUE(first->depthColumn());
    EXPECT_EQ(first->depthColumn()->chartCount(), 6);
    // The depth column takes a third of the tile's width less 10: a tile 200 wide gives 190 / 3 =
    // 63.3, rounded to 63.
    EXPECT_EQ(first->depthColumnWidth(), qRound((first->width() - 10) / 3.0));

    view->imgBirdSmaller->click(); // already at 6
    EXPECT_EQ(view->sbBirdEyeZoom->value(), 6);
    view->imgBirdLarger->click();
    EXPECT_EQ(view->lbBirdsEye->columns(), 5);
    EXPECT_EQ(services->ReadSetting(u"birdeye coloms"_s), u"5"_s);
    // first still points to the tile drawn before the zoom, since zooming resizes the tiles that
    // are there. The height goes from 380 at six columns to 400 at five.
    EXPECT_EQ(first->height(), 400);
    EXPECT_EQ(first->width(), view->lbBirdsEye->entryWidth());
    EXPECT_EQ(first->depthColumnWidth(), qRound((first->width() - 10) / 3.0));

    // A display box writes its setting and asks again.
    view->cbBirdGF->setChecked(false);
    EXPECT_EQ(services->ReadSetting(u"birdeye showcf"_s), u"0"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    // One request for the opening and one for the box: the zoom clicks in between sent nothing.
    EXPECT_EQ(service.journalFor(kScript).size(), 2);
    // The tile is fetched anew because the second reply has drawn the list again. Without ETc the
    // top and bottom soil charts are left.
    EXPECT_EQ(view->lbBirdsEye->tiles()[0]->soilColumn()->chartCount(), 2);
}

TEST_F(BirdsEyeViewTest, FlagAndDotClicksNameTheirField)
{
    view->imgBirdsEyeViewClick();
    ASSERT_TRUE(tilesDrawn(size_t(farm->fields.size())));
    QStringList flags, dots;
    QObject::connect(view, &BirdsEyeView::reviewFlagClicked,
                     [&](const QString& g, const QString& p, const QString& land, const QString& comment) {
                         flags << g + u'|' + p + u'|' + land + u'|' + comment;
                     });
    QObject::connect(
        view, &BirdsEyeView::viewedMarkClicked,
        [&](const QString& g, const QString& p, const QString& land) { dots << g + u'|' + p + u'|' + land; });
    // Sends only the press, straight to the tile and in its own coordinates. The tile acts on the
    // press, so no release is needed, and sendEvent returns after it has been handled.
    const auto click = [](BirdsEyeTile* tile, QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, tile->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tile, &press);
    };
    BirdsEyeTile* flagged = view->lbBirdsEye->tiles()[4];
    click(flagged, flagged->flagRect().center());
    click(flagged, flagged->dotRect().center());
    // This tile has no dot. The click goes where a dot would be and must add nothing, which is why
    // dots holds a single entry below.
    BirdsEyeTile* noDot = view->lbBirdsEye->tiles()[0];
    click(noDot, noDot->dotRect().center());
    const QString prefix = farm->groepnaam + u'|' + farm->plaasnaam + u'|';
    EXPECT_EQ(flags, QStringList{prefix + flagged->field().name + u'|' + flagged->comment()});
    EXPECT_EQ(dots, QStringList{prefix + flagged->field().name});

    // Both setters find the tile by its field's name, and an empty comment takes the flag away.
    view->setViewedMark(flagged->field().name, u"blue"_s);
    view->setReviewFlag(flagged->field().name, QString());
    EXPECT_EQ(flagged->smiley(), u"blue"_s);
    EXPECT_TRUE(flagged->comment().isEmpty());
}

// By keys a tile's flag and its viewed dot are what its clicks are: Space on the tile presses its flag, Right moves
// to its dot and Space presses that; a tile without a dot has only its flag.
TEST_F(BirdsEyeViewTest, TheFlagAndTheViewedDotArePressedByKeys)
{
    view->imgBirdsEyeViewClick();
    ASSERT_TRUE(tilesDrawn(size_t(farm->fields.size())));
    QStringList flags, dots;
    QObject::connect(view, &BirdsEyeView::reviewFlagClicked,
                     [&](const QString&, const QString&, const QString& land, const QString&) { flags << land; });
    QObject::connect(view, &BirdsEyeView::viewedMarkClicked,
                     [&](const QString&, const QString&, const QString& land) { dots << land; });
    // A widget can only get the keyboard focus in the active window, and activation may arrive
    // later as an event, hence the waits for hasFocus below.
    mainWindow->activateWindow();
    BirdsEyeTile* withDot = view->lbBirdsEye->tiles()[4];
    withDot->setFocus();
    ASSERT_TRUE(test::processEventsUntil([withDot] { return withDot->hasFocus(); }));
    QTest::keyClick(withDot, Qt::Key_Space);
    QTest::keyClick(withDot, Qt::Key_Right);
    // Return instead of Space, so that both keys are seen to press.
    QTest::keyClick(withDot, Qt::Key_Return);
    EXPECT_EQ(flags, QStringList{withDot->field().name});
    EXPECT_EQ(dots, QStringList{withDot->field().name});

    BirdsEyeTile* noDot = view->lbBirdsEye->tiles()[0];
    ASSERT_TRUE(noDot->smiley().isEmpty());
    noDot->setFocus();
    ASSERT_TRUE(test::processEventsUntil([noDot] { return noDot->hasFocus(); }));
    QTest::keyClick(noDot, Qt::Key_Right);
    QTest::keyClick(noDot, Qt::Key_Space);
    // With no dot to move to, Right leaves the tile on its flag, and Space presses that flag.
    EXPECT_EQ(flags, (QStringList{withDot->field().name, noDot->field().name}));
    EXPECT_EQ(dots.size(), 1);
}

} // namespace
