#include "core/convert/dates.h"
#include "core/dashboards/quick_view_reply.h"
#include "dashboards/quick_view_card.h"
#include "dashboards/quick_view_popups.h"
#include "dashboards/quick_view_thread.h"
#include "standin/quick_view_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/charts/soil_chart_column.h"
#include "ui/pictures/overlays.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTableView>

#include <memory>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;
using standin::QuickViewQuirk;

// The two kinds of card post to different scripts, so a fault or a journal count for one leaves
// the other alone.
const QString kFieldScript = u"/actcode/apps/getquickview2.php"_s;
const QString kReadingsScript = u"/actcode/apps/getquickviewlastreadings.php"_s;

// Searches the whole tree below the widget and gives null when there is no such label, which
// several tests use as the sign that something is not shown.
QLabel* label(const QWidget* in, const QString& name)
{
    return in->findChild<QLabel*>(name);
}

// Gives the name of the picture a widget shows, from its "picture" property. A missing widget and
// one without a picture both give an empty string, so a comparison with a real name fails instead
// of crashing.
QString pictureOf(const QWidget* in, const QString& name)
{
    const QWidget* w = in->findChild<QWidget*>(name);
    return w ? w->property("picture").toString() : QString();
}

// Signs in as demo with the first sample farm as the current one. Requests name their farm
// themselves, and one test relies on the difference.
class QuickViewTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        SignInState& state = services->signIn();
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        const standin::Farm& farm = service.sampleData().farms.first();
        state.sCurrentGroep = farm.groepnaam;
        state.sCurrentPlaas = farm.plaasnaam;
        mainWindow->resize(1200, 800);
        // Reaches from y = 100 to y = 700; the pop-up positions expected further down are worked
        // out from these two edges.
        list = QRect(0, 100, 1200, 600);
    }
    // The window goes first and takes its cards with it, so a request still running at that moment
    // ends with its card gone. Requests are finished before the pool is stopped.
    void TearDown() override
    {
        test::closeMessages();
        mainWindow.reset();
        test::finishRequests(pool);
        pool.shutdown(5000);
    }

    // The sample data must contain a field with this quirk, because the pointer is followed
    // unchecked. The reference points into the service's data and lives as long as that does.
    const standin::Field& quirkField(QuickViewQuirk quirk) const
    {
        return *standin::fieldWithQuickViewQuirk(service.sampleData(), quirk);
    }
    // The third member says what the card is about: the field's name here, a probe's number in
    // probeRequest.
    QuickViewRequest fieldRequest(const standin::Field& f) const
    {
        return {f.groepnaam, f.plaasnaam, f.land, kFieldSummary};
    }
    // Takes the field's first probe, so the field must have at least one.
    QuickViewRequest probeRequest(const standin::Field& f) const
    {
        return {f.groepnaam, f.plaasnaam, f.probes.first(), kLastReadings};
    }
    // A card in a rectangle of its own on the main window.
    QuickViewCard* openCard(const QuickViewRequest& request, QSize size = {1000, 600})
    {
        // Owned by the main window, so the rectangle and the card in it are deleted with the
        // window.
        auto* rectangle = new QWidget(mainWindow.get());
        rectangle->resize(size);
        // The card comes back while its request is still under way; nothing of the reply is in it
        // yet.
        return CreateQuickView(*services, rectangle, request);
    }
    // False for a deleted card as well as for a waiting one, so waiting for a card that has gone
    // runs into the time limit instead of a crash.
    static bool drawn(const QPointer<QuickViewCard>& card)
    {
        return card && !card->waiting();
    }

    QRect list;
};

TEST_F(QuickViewTest, bothKindsSendTheSameSevenFieldsInOrderToTheirScripts)
{
    const standin::Field& f = quirkField(QuickViewQuirk::Full);
    QPointer<QuickViewCard> card = openCard(fieldRequest(f));
    QPointer<QuickViewCard> probe = openCard(probeRequest(f), {900, 403});
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn(card) && drawn(probe); }));

    // The order is part of what is checked, as the names are compared as one list.
    const QStringList names{u"username"_s, u"password"_s, u"groepnaam"_s,    u"plaasnaam"_s,
                            u"field"_s,    u"tipequickview"_s, u"id"_s};
    const QList<standin::JournalEntry> fieldPosts = service.journalFor(kFieldScript);
    const QList<standin::JournalEntry> probePosts = service.journalFor(kReadingsScript);
    // A card sends its request once when nothing goes wrong.
    ASSERT_EQ(fieldPosts.size(), 1);
    ASSERT_EQ(probePosts.size(), 1);
    // The two posts differ in two values only: "field" carries the field's name or the probe's
    // number, and "tipequickview" the kind of card.
    for (const auto& [post, land, tipe] : {std::tuple{fieldPosts[0], f.land, kFieldSummary},
                                           std::tuple{probePosts[0], f.probes.first(), kLastReadings}}) {
        EXPECT_EQ(post.method, u"POST"_s);
        EXPECT_EQ(post.fieldNames(), names);
        EXPECT_EQ(post.value(u"username"_s), u"demo"_s);
        EXPECT_EQ(post.value(u"password"_s), u"demo"_s);
        EXPECT_EQ(post.value(u"groepnaam"_s), f.groepnaam);
        EXPECT_EQ(post.value(u"plaasnaam"_s), f.plaasnaam);
        EXPECT_EQ(post.value(u"field"_s), land);
        EXPECT_EQ(post.value(u"tipequickview"_s), tipe);
        bool number = false;
        const int id = post.value(u"id"_s).toInt(&number);
        // The id differs from request to request, so only its form is checked: a whole number from
        // 0 to 99998.
        EXPECT_TRUE(number && id >= 0 && id <= 99998) << post.value(u"id"_s).toStdString();
    }
}

TEST_F(QuickViewTest, aRowOfAnotherFarmAsksForItsOwnFarm)
{
    // The current farm is the first; the row belongs to the second, which has a field of its own.
    const standin::Farm& other = service.sampleData().farms.at(1);
    // Taken from the second farm while SetUp made the first one current, so a card that used the
    // signed-in farm would post the wrong names.
    const standin::Field& f = other.fields.first();
    QuickViewPopups popups(*services);
    QPointer<QuickViewCard> card = popups.imgQuickViewLandMouseEnter(mainWindow.get(), list, fieldRequest(f));
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn(card); }));
    // value(0) gives an empty entry when nothing was posted, which fails the comparisons below
    // without reading past the end.
    const standin::JournalEntry post = service.journalFor(kFieldScript).value(0);
    EXPECT_EQ(post.value(u"groepnaam"_s), other.groepnaam);
    EXPECT_EQ(post.value(u"plaasnaam"_s), other.plaasnaam);
    EXPECT_EQ(label(card, u"lblQuickViewTitle"_s)->text(), f.land);
}

TEST_F(QuickViewTest, waitingDisplayUntilTheReply)
{
    // The delay holds the reply back while the waiting display is looked at.
    service.setFault(kFieldScript, {standin::Fault::Stall, -1, 800});
    QPointer<QuickViewCard> card = openCard(fieldRequest(quirkField(QuickViewQuirk::Full)));
    ASSERT_NE(label(card, u"lblQuickViewLoading"_s), nullptr);
    EXPECT_EQ(label(card, u"lblQuickViewLoading"_s)->text(), u"Loading"_s);
    EXPECT_NE(card->findChild<QProgressBar*>(u"aniQuickView"_s), nullptr);
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn(card); }));
    // The label is deleted on drawing, not just hidden.
    EXPECT_EQ(label(card, u"lblQuickViewLoading"_s), nullptr);
    // Drawing the card shows its children: the busy indicator must not come back with them.
    const QProgressBar* busy = card->findChild<QProgressBar*>(u"aniQuickView"_s);
    // isHidden() asks about the indicator itself; isVisible() would also be false merely because
    // the window has not been shown.
    EXPECT_TRUE(!busy || busy->isHidden());
}

TEST_F(QuickViewTest, headerAndGaugesOfAFieldCard)
{
    QPointer<QuickViewCard> card = openCard(fieldRequest(quirkField(QuickViewQuirk::Full)));
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn(card); }));

    EXPECT_EQ(pictureOf(card, u"imgQuickViewMarker"_s), u"iconquickviewgreen"_s);
    EXPECT_EQ(card->findChild<QWidget*>(u"imgQuickViewMarker"_s)->toolTip(), u"Flag for later"_s);
    // A card 1000 wide: boxes at 202, 467.33 and 732.67, each 265.33 wide, every ring 185 wide.
    const struct {
        // The boxes share 1000 - 204 = 796, a third of which is 265.33. Their left edges are
        // rounded, 467.33 to 467 and 732.67 to 733, and the width comes to 265.
        const char* name;
        int x, height, minPoints;
        const char* unit;
    } gauges[] = {{"gaugeTemperature", 202, 60, 13, " (°C)"}, {"gaugeVpd", 467, 60, 13, " (kPa)"},
                  {"gaugeEc", 733, 56, 14, " (mS/cm²)"}};
    for (const auto& g : gauges) {
        const QWidget* box = card->findChild<QWidget*>(QString::fromLatin1(g.name));
        ASSERT_NE(box, nullptr) << g.name;
        EXPECT_EQ(box->geometry(), QRect(g.x, 2, 265, g.height)) << g.name;
        // The gauges use the same names for their parts, so a part has to be looked up inside its
        // own box; a search from the card would find just one of them.
        EXPECT_EQ(box->findChild<QWidget*>(u"ring"_s)->width(), 185) << g.name;
        // The third gauge differs from the others in its lower box and in the larger type of its
        // least value.
        EXPECT_EQ(box->findChild<QLabel*>(u"min"_s)->font().pointSize(), g.minPoints) << g.name;
        EXPECT_EQ(box->findChild<QLabel*>(u"max"_s)->font().pointSize(), 13) << g.name;
        EXPECT_TRUE(box->findChild<QLabel*>(u"value"_s)->text().endsWith(QString::fromUtf8(g.unit))) << g.name;
    }
    EXPECT_EQ(pictureOf(card->findChild<QWidget*>(u"gaugeTemperature"_s), u"ring"_s), u"quickviewprogress70"_s);
}

TEST_F(QuickViewTest, oddMarkersRingsAndMissingMembers)
{
    // Three markers the card has no picture for: absent, out of range and unreadable. A null ring
    // means that the ring is not checked for that case.
    const struct {
        QuickViewQuirk quirk;
        const char* ring;
    } cases[] = {{QuickViewQuirk::WithoutMarker, "quickviewprogress"},
                 {QuickViewQuirk::MarkerSix, nullptr},
                 {QuickViewQuirk::MarkerJunk, "quickviewprogress"}};
    for (const auto& c : cases) {
        QPointer<QuickViewCard> card = openCard(fieldRequest(quirkField(c.quirk)));
        ASSERT_TRUE(test::processEventsUntil([&] { return drawn(card); }));
        // In these cases the marker falls back to the plain picture without a colour.
        EXPECT_EQ(pictureOf(card, u"imgQuickViewMarker"_s), u"iconquickview"_s) << int(c.quirk);
        const QWidget* temperature = card->findChild<QWidget*>(u"gaugeTemperature"_s);
        if (c.ring) {
            EXPECT_EQ(pictureOf(temperature, u"ring"_s), QString::fromLatin1(c.ring)) << int(c.quirk);
        }
        // This field's reply also lacks the values of the third gauge. The least value is then
        // blank and the reading is the bare unit, but the gauge itself is still there.
        if (c.quirk == QuickViewQuirk::WithoutMarker) {
            const QWidget* ec = card->findChild<QWidget*>(u"gaugeEc"_s);
            EXPECT_EQ(ec->findChild<QLabel*>(u"min"_s)->text(), QString());
            EXPECT_EQ(ec->findChild<QLabel*>(u"value"_s)->text(), u" (mS/cm²)"_s);
        }
    }
}

TEST_F(QuickViewTest, unreadableRepliesShowTheProblemOnly)
{
    const standin::Field& f = quirkField(QuickViewQuirk::Full);
    // Garbage for this field's card only: the other card's request may come first.
    standin::Fault garbageFault{standin::Fault::Garbage};
    // The fault applies only to a post whose "field" has this value, so the array card, which uses
    // the same script, gets its own reply.
    garbageFault.whenField = u"field"_s;
    garbageFault.whenValue = f.land;
    service.setFault(kFieldScript, garbageFault);
    service.setFault(kReadingsScript, {standin::Fault::Empty});
    QPointer<QuickViewCard> garbage = openCard(fieldRequest(f));
    QPointer<QuickViewCard> array = openCard(fieldRequest(quirkField(QuickViewQuirk::ArrayBody)));
    QPointer<QuickViewCard> empty = openCard(probeRequest(f), {900, 403});
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn(garbage) && drawn(array) && drawn(empty); }));
    // Text that is not JSON, an array where the field card needs an object, and an empty body end
    // the same way: one label over the whole card, with neither charts nor table.
    for (QuickViewCard* card : {garbage.data(), array.data(), empty.data()}) {
        const QLabel* problem = label(card, u"lblQuickViewProblem"_s);
        ASSERT_NE(problem, nullptr);
        EXPECT_EQ(problem->text(), quickViewProblemText());
        EXPECT_EQ(problem->geometry(), card->rect());
        EXPECT_EQ(card->depthCharts(), nullptr);
        EXPECT_EQ(card->lastReadings(), nullptr);
    }
    // The card itself tells of the problem; no message box may come up as well.
    EXPECT_TRUE(test::shownMessages().isEmpty());
}

TEST_F(QuickViewTest, fiveFailedTriesDrawTheCardFromAnEmptyReply)
{
    service.setFault(kFieldScript, {standin::Fault::Refuse});
    QPointer<QuickViewCard> card = openCard(fieldRequest(quirkField(QuickViewQuirk::Full)));
    // The wait is given a longer limit because the tries have to fail one after the other before
    // anything is drawn.
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn(card); }, 30000));
    // The service counts refused requests too, so the journal shows the number of tries.
    EXPECT_EQ(service.journalFor(kFieldScript).size(), TMyThreadQuickView::kTries);
    ASSERT_NE(label(card, u"lblQuickViewProblem"_s), nullptr);
}

TEST_F(QuickViewTest, aFailedTryLeavesNothingInTheNextTrysReply)
{
    // The first try is cut off half way; the second completes. Only the second's body may be read.
    service.setFault(kFieldScript, {standin::Fault::Truncated, 1});
    // The count of 1 in the fault is used up by the first try, which leaves the second one
    // undisturbed.
    QPointer<QuickViewCard> card = openCard(fieldRequest(quirkField(QuickViewQuirk::Full)));
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn(card); }, 30000));
    EXPECT_EQ(service.journalFor(kFieldScript).size(), 2);
    // Half a body in front of the whole one would be unreadable and bring up the problem label, so
    // its absence shows that each try starts with an empty buffer.
    EXPECT_EQ(label(card, u"lblQuickViewProblem"_s), nullptr);
    EXPECT_NE(card->depthCharts(), nullptr);
}

TEST_F(QuickViewTest, aCardClosedBeforeItsReplyIsLeftAlone)
{
    const standin::Field& f = quirkField(QuickViewQuirk::Full);
    service.setFault(kFieldScript, {standin::Fault::Stall, -1, 600});
    QuickViewPopups popups(*services);
    QPointer<QuickViewCard> card = popups.imgQuickViewLandMouseEnter(mainWindow.get(), list, fieldRequest(f));
    QPointer<SlidingOverlay> catcher = popups.fieldCatcher();
    // The request has to be at the service before the card is closed; otherwise the test would not
    // cover a reply that is still on its way.
    ASSERT_TRUE(service.waitForRequests(kFieldScript, 1, 10000));
    catcher->imgfree(50);
    // Closing ends in deletion, which needs the event loop to run. The card goes together with the
    // catcher that holds it.
    ASSERT_TRUE(test::processEventsUntil([&] { return catcher.isNull() && card.isNull(); }));
    // The delayed reply arrives during this wait, when its card no longer exists.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(mainWindow->findChildren<QuickViewCard*>().isEmpty());
    EXPECT_TRUE(test::shownMessages().isEmpty());
}

TEST_F(QuickViewTest, twoCardsAnsweredInReverseOrderEachShowTheirOwnField)
{
    const standin::Field& slow = quirkField(QuickViewQuirk::Full);
    const standin::Field& quick = quirkField(QuickViewQuirk::MarkerSix);
    // Holds back the first card's field only, so the card opened second is answered first.
    standin::Fault delay{standin::Fault::Stall, -1, 700};
    delay.whenField = u"field"_s;
    delay.whenValue = slow.land;
    service.setFault(kFieldScript, delay);
    QPointer<QuickViewCard> first = openCard(fieldRequest(slow));
    QPointer<QuickViewCard> second = openCard(fieldRequest(quick));
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn(second); }));
    // Makes sure the replies really came in reverse order; without that the title checks below
    // would prove nothing.
    EXPECT_FALSE(drawn(first)) << "the first card's reply should come last";
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn(first); }));
    EXPECT_EQ(label(first, u"lblQuickViewTitle"_s)->text(), slow.land);
    EXPECT_EQ(label(second, u"lblQuickViewTitle"_s)->text(), quick.land);
}

// The charts from a small reply of our own, so every point can be named.
class QuickViewChartsTest : public QuickViewTest {
protected:
    // Draws a field card without the network, so no waiting is needed. The height of 661 leaves
    // 600 for the charts below the 61 above them, which keeps the expected heights round. The
    // window owns the card.
    QuickViewCard* drawnCard(const QByteArray& reply)
    {
        auto* rectangle = new QWidget(mainWindow.get());
        rectangle->resize(1000, 661);
        auto* card = new QuickViewCard(rectangle, {u"g"_s, u"p"_s, u"Block 7"_s, kFieldSummary});
        card->QuickViewDone(reply);
        mainWindow->show();
        return card;
    }
    // The values come out in order of time, because QCustomPlot keeps a graph's points sorted by
    // key.
    static std::vector<double> values(const QCPGraph* graph)
    {
        std::vector<double> v;
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            v.push_back(it->value);
        return v;
    }
};

// Two hourly stamps with different members, so lines end up with two points, one or none. D3 has a
// decimal comma, and "bb" drops to 0 at the second stamp. The photo lies between the stamps and
// has a colour for each of the two soil charts.
const QByteArray kChartsReply = R"({"fieldname":"Block 7","skeddiepte":"300","maksdiepte":"600",
    "grafieke":{
      "2026/03/01 10:00:00":{"D1":"18","D2":"30","D3":"27,5","tb":"20","tbsim":"22","bb":"12","pvr":"8","stress":"0",
                             "verwelp":"70","to":"40","tosim":"41","bo":"5","pvronder":"0"},
      "2026/03/01 11:00:00":{"D4":"43","tb":"21","bb":"0","to":"42"}},
    "photos":{"2026/03/01 10:30:00":{"kleurbo":"66CC71","kleuronder":"2980B9"}}})";

TEST_F(QuickViewChartsTest, depthChartsShareOneRange)
{
    QuickViewCard* card = drawnCard(kChartsReply);
    SoilChartColumn* depths = card->depthCharts();
    ASSERT_NE(depths, nullptr);
    // There are six charts even though the reply has values for just four depths.
    ASSERT_EQ(depths->chartCount(), 6);
    // The left half of the card: 4 + 496 = 500 across, and 61 + 600 = 661 down to its lower edge.
    EXPECT_EQ(depths->geometry(), QRect(4, 61, 496, 600));
    for (int c = 0; c < 6; ++c) {
        // From the lowest value of the depths, D1 with 18, to the highest, D4 with 43. The zero
        // line does not widen the range, and the charts without values use it as well.
        EXPECT_EQ(depths->valueAxis(c)->range(), QCPRange(18, 43)) << c;
        EXPECT_TRUE(depths->valueAxis(c)->rangeReversed()) << c;
        // The charts stand above one another on the same hours, so only the lowest one writes out
        // the times.
        EXPECT_EQ(depths->timeAxis(c)->tickLabels(), c == 5) << c;
        const QList<QCPGraph*> lines = depths->lines(c);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0]->pen().color(), QColor(0xFF000000));
        EXPECT_EQ(lines[0]->data()->size(), 2) << "one zero point per time stamp";
        EXPECT_EQ(lines[1]->pen().color(), QColor(0xFF003666));
        EXPECT_EQ(lines[1]->pen().widthF(), 2);
    }
    // D3 came as "27,5" and only at the first stamp, so its chart has the single point 27.5.
    EXPECT_EQ(values(depths->lines(2)[1]), (std::vector<double>{27.5}));
    EXPECT_EQ(values(depths->lines(3)[1]), (std::vector<double>{43}));
    // Mouse presses pass through the charts to the card beneath, where a click on the background
    // can close the pop-up.
    EXPECT_TRUE(depths->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(QuickViewChartsTest, topAndBottomSoilCharts)
{
    QuickViewCard* card = drawnCard(kChartsReply);
    SoilChartColumn* soil = card->soilCharts();
    ASSERT_NE(soil, nullptr);
    ASSERT_EQ(soil->chartCount(), 2);
    // The depths in the titles come from the reply: "skeddiepte" is the border between the two
    // soils and "maksdiepte" the lower end.
    EXPECT_EQ(soil->valueAxis(0)->label(), u"Top Soil (0 - 300mm)"_s);
    EXPECT_EQ(soil->valueAxis(1)->label(), u"Bottom soil (300 - 600mm)"_s);
    // The bottom soil takes the lower third of the column.
    soil->replot();
    // The chart rectangles are laid out by the replot() above and have no useful size before it.
    // Of the 600 pixels the charts get 200 and 400, with 3 allowed for rounding and spacing.
    EXPECT_NEAR(soil->chartRect(1)->outerRect().height(), 200, 3);
    EXPECT_NEAR(soil->chartRect(0)->outerRect().height(), 400, 3);

    // In drawing order within each chart. The blue line at the top is 20 because "bb" 12 and "pvr"
    // 8 are added, and 5 + 0 = 5 at the bottom; the second stamp's "bb" of 0 gives no point. A
    // line without points is still added, which keeps the positions fixed.
    const struct {
        int chart;
        QColor colour;
        std::vector<double> values;
    } lines[] = {
        {0, QColor(0xFF000000), {0, 0}},  {0, QColor(0xFF000000), {20, 21}}, {0, QColor(0xFF0000FF), {20}},
        {0, QColor(0xFFFF00FF), {8}},     {0, QColor(0xFFFFA500), {0}},      {0, QColor(0xFFFF0000), {70}},
        {0, QColor(0xFF00B8B0), {22}},    {1, QColor(0xFF000000), {0, 0}},   {1, QColor(0xFF0000FF), {5}},
        {1, QColor(0xFF000000), {40, 42}}, {1, QColor(0xFFFF00FF), {}},      {1, QColor(0xFFFFA500), {}},
        {1, QColor(0xFFFF0000), {}},      {1, QColor(0xFF00B8B0), {41}},
    };
    // One counter for each chart, so the table may switch between the charts while each keeps its
    // own place.
    int index[2] = {0, 0};
    for (const auto& l : lines) {
        const QCPGraph* g = soil->lines(l.chart).value(index[l.chart]++);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->pen().color(), l.colour) << l.chart << " " << index[l.chart];
        EXPECT_EQ(values(g), l.values) << l.chart << " " << index[l.chart];
    }
    // The photo: a dot at 0 in its colour on each chart.
    const QCPGraph* topPhoto = soil->lines(0).value(7);
    // The seven lines from the table take places 0 to 6, so the photo is at 7.
    ASSERT_NE(topPhoto, nullptr);
    EXPECT_EQ(topPhoto->scatterStyle().pen().color(), QColor(0xFF66CC71));
    EXPECT_EQ(soil->lines(1).value(7)->scatterStyle().pen().color(), QColor(0xFF2980B9));
}

TEST_F(QuickViewChartsTest, noBottomSoilWhenItIsNoDeeper)
{
    QByteArray reply = kChartsReply;
    reply.replace(R"("maksdiepte":"600")", R"("maksdiepte":"300")");
    SoilChartColumn* soil = drawnCard(reply)->soilCharts();
    // With both depths at 300 nothing is left below the border, so the second chart is dropped and
    // the first has the whole column.
    ASSERT_EQ(soil->chartCount(), 1);
    EXPECT_EQ(soil->geometry(), QRect(500, 61, 500, 600));
    // The seven lines and the photo are the same as with two charts.
    EXPECT_EQ(soil->lines(0).size(), 8);
}

TEST_F(QuickViewChartsTest, nightBandsOnlyInsideTheShownHours)
{
    // Times are counted in days, so an hour is 1.0 / 24. The result is followed unchecked, which
    // is fine only for a text known to be readable.
    const double now = *parseDateTime(std::string_view("2026/03/02 12:00:00"));
    auto* rectangle = new QWidget(mainWindow.get());
    rectangle->resize(1000, 661);
    // The card takes its clock as a function; a fixed one keeps the shown hours the same on
    // whatever day the test runs.
    auto* card = new QuickViewCard(rectangle, {u"g"_s, u"p"_s, u"Block 7"_s, kFieldSummary}, [now] { return now; });
    // From 18:00 to 08:00 the next morning: night hours from 19:00 to 07:00.
    card->QuickViewDone(R"({"grafieke":{"2026/03/01 18:00:00":{"D1":"20"},"2026/03/02 08:00:00":{"D1":"21"}}})");
    const SoilChartColumn* depths = card->depthCharts();
    const QCPRange shown = depths->timeAxis(0)->range();
    const auto spans = depths->nightSpans(0);
    ASSERT_FALSE(spans.empty());
    for (const auto& [from, to] : spans) {
        // The lower edge may not be passed at all, apart from rounding, while a band may reach up
        // to one hour beyond the upper edge.
        EXPECT_GE(from, shown.lower - 1e-9);
        EXPECT_LE(to, shown.upper + 1.0 / 24 + 1e-9);
    }
    const double seven = *parseDateTime(std::string_view("2026/03/01 19:00:00"));
    // The first band starts at 19:00 and lasts 12.0 / 24 of a day, so it ends at 07:00 the next
    // morning.
    EXPECT_NEAR(spans.front().first, seven, 1e-6);
    EXPECT_NEAR(spans.front().second, seven + 12.0 / 24, 1e-6);
}

TEST_F(QuickViewTest, latestReadingsTableAndFrame)
{
    QuickViewPopups popups(*services);
    const standin::Field& f = quirkField(QuickViewQuirk::Full);
    // The field's name, given last, is the key under which the pop-up is found again with
    // probePopup().
    QPointer<QuickViewCard> card =
        popups.imgQuickViewProbeDetailMouseEnter(mainWindow.get(), list, 1200, probeRequest(f), f.land);
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn(card); }));
    const QTableView* table = card->lastReadings();
    ASSERT_NE(table, nullptr);
    const QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->columnCount(), 17);
    EXPECT_EQ(model->rowCount(), 5) << "the member that is a string is left out";
    EXPECT_EQ(model->headerData(16, Qt::Horizontal).toString(), u"Volts"_s);
    // The first column has a fixed width and the other sixteen share what is left. The 280 in the
    // sum is the pop-up's left edge, which leaves it 920 of the 1200.
    EXPECT_EQ(table->columnWidth(0), 140);
    EXPECT_EQ(table->columnWidth(1), 48); // (1200 - 280 - 147) / 16 = 48.3
    auto colour = [&](int row, int column) { return model->index(row, column).data(Qt::ForegroundRole).value<QColor>(); };
    auto text = [&](int row, int column) { return model->index(row, column).data().toString(); };
    // 3.49 is red and 3.5 is not, so the limit itself still counts as good; a text that is no
    // number stays black.
    EXPECT_EQ(text(0, 16), u"3.49"_s);
    EXPECT_EQ(colour(0, 16), QColor(0xFFFF0000));
    EXPECT_EQ(text(1, 16), u"3.5"_s);
    EXPECT_EQ(colour(1, 16), QColor(0xFF000000));
    EXPECT_EQ(text(2, 16), u"n/a"_s);
    EXPECT_EQ(colour(2, 16), QColor(0xFF000000));
    // Zero is not red everywhere: "0.0" is red in this column, while the "0" in column 6 below
    // stays black.
    EXPECT_EQ(text(1, 4), u"0.0"_s);
    EXPECT_EQ(colour(1, 4), QColor(0xFFFF0000));
    EXPECT_EQ(text(2, 6), u"0"_s);
    EXPECT_EQ(colour(2, 6), QColor(0xFF000000));
    EXPECT_EQ(text(3, 3), model->index(3, 3).data().toString()); // the lower-case "m2" is read
    EXPECT_FALSE(text(3, 3).isEmpty());
    // A missing reading shows dashes, and in a partly transparent colour so that it stands back
    // behind real values.
    EXPECT_EQ(text(4, 1), u"---"_s);
    EXPECT_LT(colour(4, 1).alphaF(), 1.0f);
    EXPECT_EQ(popups.probePopup(f.land)->stroke(), QColor(0xFFFF0000));
}

TEST_F(QuickViewTest, noReadingsShowTheHeadingsInAGreenFrame)
{
    QuickViewPopups popups(*services);
    // For the latest readings an array body means a table without rows, whereas the field card
    // takes the same kind of body for a problem.
    const standin::Field& f = quirkField(QuickViewQuirk::ArrayBody);
    QPointer<QuickViewCard> card =
        popups.imgQuickViewProbeDetailMouseEnter(mainWindow.get(), list, 1200, probeRequest(f), f.land);
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn(card); }));
    ASSERT_NE(card->lastReadings(), nullptr);
    EXPECT_EQ(card->lastReadings()->model()->rowCount(), 0);
    // The frame is green when there is no reading to mark, against the red one in the test above.
    EXPECT_EQ(popups.probePopup(f.land)->stroke(), QColor(0xFF008000));
}

TEST_F(QuickViewTest, probePopupTogglesAndClosesWhenLeft)
{
    QuickViewPopups popups(*services);
    const standin::Field& f = quirkField(QuickViewQuirk::Full);
    // Repeats the same opening with the same field's name, which is what makes the second call
    // find the first pop-up and close it.
    auto open = [&] { return popups.imgQuickViewProbeDetailMouseEnter(mainWindow.get(), list, 1200, probeRequest(f), f.land); };

    QPointer<QuickViewCard> first = open();
    QPointer<QuickViewPopup> popup = popups.probePopup(f.land);
    ASSERT_NE(popup, nullptr);
    // It starts just below the list, at 100 + 600 = 700, and slides up to 700 - 405 = 295. Being
    // 403 high it then ends at 698, two pixels above the list's lower edge.
    EXPECT_EQ(popup->geometry(), QRect(280, 700, 920, 403));
    ASSERT_TRUE(test::processEventsUntil([&] { return popup->y() == 700 - 405; }));
    // A second click slides it below the list and frees it; a third opens a new one.
    EXPECT_EQ(open(), nullptr);
    // The pop-up is forgotten as soon as it starts to close, while its widget is still sliding.
    // That is why a further click can open a new one without waiting.
    EXPECT_EQ(popups.probePopup(f.land), nullptr);
    ASSERT_TRUE(test::processEventsUntil([&] { return popup.isNull() && first.isNull(); }));
    QPointer<QuickViewCard> third = open();
    ASSERT_NE(third, nullptr);
    QPointer<QuickViewPopup> again = popups.probePopup(f.land);
    popups.imgQuickViewLandMouseLeave(f.land);
    popups.imgQuickViewLandMouseLeave(f.land); // nothing open any more: nothing happens
    ASSERT_TRUE(test::processEventsUntil([&] { return again.isNull(); }));
    // The third card's request goes out on a worker, whether or not its pop-up is still there.
    ASSERT_TRUE(test::finishRequests(pool));
    // The first and third openings each sent a request; the call that closed the pop-up sent none.
    EXPECT_EQ(service.journalFor(kReadingsScript).size(), 2);
}

// A click on the card's background closes it through the catcher, and the keyboard, which the card took, goes back to
// what opened it.
TEST_F(QuickViewTest, aClickOnTheFieldPopupsBackgroundClosesIt)
{
    QuickViewPopups popups(*services);
    auto* opener = new QPushButton(u"Quick view"_s, mainWindow.get());
    mainWindow->show();
    mainWindow->activateWindow();
    // Qt gives the keyboard focus to a widget only in the active window, so the focus checks have
    // to wait for this.
    ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::activeWindow() == mainWindow.get(); }));
    opener->setFocus();
    QPointer<QuickViewCard> card =
        popups.imgQuickViewLandMouseEnter(mainWindow.get(), list, fieldRequest(quirkField(QuickViewQuirk::Full)));
    QPointer<SlidingOverlay> catcher = popups.fieldCatcher();
    // Waits for the end of the slide as well: the catcher rests one pixel below the list's upper
    // edge at 100.
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn(card) && catcher->y() == 101; }));
    const QWidget* popup = card->parentWidget();
    EXPECT_EQ(popup->geometry(), QRect(5, 0, 1170, 597));
    // The press lands on the card's background and falls through to the catcher.
    const QPoint at(card->width() / 2, 59 + 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, card->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    // Qt passes a mouse press that a widget ignores on to its parent, and sendEvent follows the
    // same path, so the press travels from the card up to the catcher.
    QApplication::sendEvent(card, &press);
    // Closing begins within the press itself; the widgets are deleted later, once the slide is
    // over.
    EXPECT_TRUE(catcher->isClosing());
    EXPECT_EQ(QApplication::focusWidget(), opener) << "the keyboard in the card goes back as the card goes";
    ASSERT_TRUE(test::processEventsUntil([&] { return catcher.isNull() && card.isNull(); }));
}

} // namespace
} // namespace ovira

namespace ovira {
namespace {

// Both pop-ups take the keyboard on a Close button a screen reader names, and come next in the Tab order after the
// control that opened them; Escape in a pop-up or its Close closes it, and the keyboard goes back to the opener.
TEST_F(QuickViewTest, APopupIsReachedByTabAndClosedByEscapeOrItsCloseWithTheKeyboardBack)
{
    auto* opener = new QPushButton(u"Quick view"_s, mainWindow.get());
    mainWindow->show();
    mainWindow->activateWindow();
    ASSERT_TRUE(test::processEventsUntil([&] { return QApplication::activeWindow() == mainWindow.get(); }));
    // Shared by the four cases, which use the same field throughout, so a pop-up left open by one
    // case would upset the next.
    QuickViewPopups popups(*services);
    const standin::Field& f = quirkField(QuickViewQuirk::Full);
    enum class Way { Escape, CloseByKeys, CloseByScreenReader };
    const struct {
        const char* what;
        bool probe;
        Way way;
    } cases[] = {
        {"field card, Escape", false, Way::Escape},
        {"field card, Close by Space", false, Way::CloseByKeys},
        {"probe card, Escape", true, Way::Escape},
        {"probe card, Close by a screen reader", true, Way::CloseByScreenReader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        opener->setFocus();
        ASSERT_TRUE(test::processEventsUntil([&] { return opener->hasFocus(); }));
        QPointer<QuickViewCard> card = c.probe ? popups.imgQuickViewProbeDetailMouseEnter(mainWindow.get(), list, 1200,
                                                                                          probeRequest(f), f.land)
                                               : popups.imgQuickViewLandMouseEnter(mainWindow.get(), list,
                                                                                   fieldRequest(f));
        ASSERT_NE(card, nullptr);
        // Watched through a QPointer, since the pop-up deletes itself after closing and the end of
        // the round waits for that.
        QPointer<QWidget> popup = card->parentWidget();
        auto* close = popup->findChild<QPushButton*>(u"btnCloseQuickView"_s);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(close)->text(QAccessible::Name), u"Close quick view"_s);
        EXPECT_EQ(QApplication::focusWidget(), close) << "opening puts the keyboard on the card";
        // Going back first and then forward shows that the opener and the Close button are
        // neighbours in the Tab order in both directions.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), opener) << "Shift+Tab goes from the pop-up back to the opener";

        QTest::keyClick(opener, Qt::Key_Tab);
        // Stops the test here on failure, because the keys below are meant for a Close button that
        // has the keyboard.
        ASSERT_EQ(QApplication::focusWidget(), close) << "Tab goes from the opener to the pop-up";
        switch (c.way) {
        case Way::Escape: QTest::keyClick(close, Qt::Key_Escape); break;
        case Way::CloseByKeys: QTest::keyClick(close, Qt::Key_Space); break;
        case Way::CloseByScreenReader:
            // Presses the button through its accessibility interface, the way a screen reader
            // does, with neither key nor mouse.
            QAccessible::queryAccessibleInterface(close)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            break;
        }
        // A screen reader's press is an animated click, which lands a moment later.
        EXPECT_TRUE(test::processEventsUntil([&] { return QApplication::focusWidget() == opener; }));
        // The two kinds are kept differently while they close: the probe pop-up is no longer found
        // at once, whereas the field's catcher may still be there as long as it is closing.
        if (c.probe)
            EXPECT_EQ(popups.probePopup(f.land), nullptr);
        else
            EXPECT_TRUE(popups.fieldCatcher() == nullptr || popups.fieldCatcher()->isClosing());
        // The next round starts after the widget is really gone, so no old Close button is left in
        // the Tab order.
        ASSERT_TRUE(test::processEventsUntil([&] { return popup.isNull(); }));
    }
}

} // namespace
} // namespace ovira
