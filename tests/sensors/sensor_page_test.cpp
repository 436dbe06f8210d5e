#include "core/convert/dates.h"
#include "sensors/sensor_chart.h"
#include "sensors/sensor_list_page.h"
#include "standin/sensor_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/wrapping_button.h"
#include "ui/charts/time_chart.h"

#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

#include <QStyleOptionButton>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

namespace sensors = standin::sensors;
// Journal entries, faults and canned answers are all looked up by these two paths, so list and
// chart requests can be counted and disturbed separately.
const QString kList = u"/actcode/apps_vt/list.php"_s;
const QString kChart = u"/actcode/apps_vt/graphs.php"_s;

// Gives each test a fresh view on running services, with a stored login and a clock that stands
// still until the test moves it.
class SensorPageTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        // The list request carries this name and password; OnlyTheNewestListIsDrawn later changes
        // the password through the same settings to tell two requests apart.
        services->WriteSetting(u"username"_s, u"demo"_s);
        services->settings().writePassword(u"demo"_s, u"demo"_s);
        view = std::make_unique<SensorListView>(*services, mainWindow.get());
        // Both lambdas read the member at each call, so a change to clock is seen at once by the
        // list's throttle and by the chart's time range.
        view->now = [this] { return clock; };
        view->chart->now = [this] { return clock; };
        view->resize(1200, 700);
        view->show();
    }
    void TearDown() override
    {
        test::closeMessages();
        // The view was built on *services, so it goes while they still run; shutting them down
        // comes last.
        view.reset();
        services->shutdown();
    }

    // Opens the page and waits for the list it asks for.
    void openAndLoad()
    {
        // To get a new request from a second call, move the clock on by more than three minutes
        // first; within that time the page keeps the list it has.
        int loads = 0;
        // Connected before the click, so a list that loads during the click itself is counted as
        // well.
        auto c = QObject::connect(view.get(), &SensorListView::listLoaded, [&loads] { ++loads; });
        view->btnSensorDataClick();
        ASSERT_TRUE(test::processEventsUntil([&] { return loads > 0; }));
        QObject::disconnect(c);
    }

    // Reads the filter model rather than the source, so the names come in the order and selection
    // the user sees. After a failed load the notice line is in here too, as the only row.
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < view->filter()->rowCount(); ++row)
            names << view->filter()->index(row, 0).data().toString();
        return names;
    }

    // The row counts in the filtered list, so it is good only until the search text or the list
    // changes; a name that is not shown gives -1.
    int rowOf(const QString& name) const { return int(shownNames().indexOf(name)); }

    QString status() const { return view->lblLastUpdateOfList->text(); }

    // Chooses a unit and waits for its chart.
    void chooseAndDraw(const QString& name)
    {
        int drawn = 0;
        auto c = QObject::connect(view->chart, &SensorChartView::chartDrawn, [&drawn] { ++drawn; });
        view->chooseUnit(rowOf(name));
        // chartDrawn comes for a failed chart too: when the service refuses, it is emitted only
        // after the fifth try, and the wait has to last that long.
        ASSERT_TRUE(test::processEventsUntil([&] { return drawn > 0; }, 60000));
        QObject::disconnect(c);
    }

    // Gives the three stored settings as one string, such as "5|6|7", or an empty string when no
    // row has the name. The comparison is =, so % and _ in a name stand for themselves.
    QString storedRow(const QString& name)
    {
        QString row;
        services->memory().select(u"SELECT calibrate, targetflow, accesscontrol FROM Sensors WHERE eenheid = ?"_s,
                                  {name}, [&row](const sql::Statement& s) {
                                      row = s.text(0) + u'|' + s.text(1) + u'|' + s.text(2);
                                  });
        return row;
    }

    // Expected texts are written out from this moment, among them "Last Update: 2026/03/10 09:00"
    // and the chart request's end date, so they change along with it.
    QDateTime clock = QDateTime(QDate(2026, 3, 10), QTime(9, 0));
    std::unique_ptr<SensorListView> view;
};

TEST_F(SensorPageTest, ListsTheUnitsSortedWithoutHiddenOnes)
{
    openAndLoad();
    const QList<standin::JournalEntry> sent = service.journalFor(kList);
    ASSERT_EQ(sent.size(), 1);
    // The lists are compared as a whole, so the order of the fields counts, not just their
    // presence.
    EXPECT_EQ(sent[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"i"_s}));
    EXPECT_EQ(sent[0].value(u"username"_s), u"demo"_s);

    const QStringList names = shownNames();
    EXPECT_EQ(names.size(), 5 * sensors::kUnitsPerKind + 9); // every named unit but the "bws" one
    EXPECT_FALSE(names.contains(sensors::kBwsUnit));
    EXPECT_TRUE(names.contains(sensors::kPumpUnit));
    QStringList sorted = names;
    // The expected order ignores case and follows the locale's collation, not the character codes.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(status(), u"Last Update: 2026/03/10 09:00"_s);
    EXPECT_TRUE(view->AniIndicator14->isHidden());
    // The list stays spread over the page until a unit with a chart is chosen.
    EXPECT_TRUE(view->spread());

    // The search finds text inside a name and takes % and _ literally, so just the one unit is
    // left.
    view->edtSearchSensors->setText(u"l 50%_"_s);
    EXPECT_EQ(shownNames(), (QStringList{sensors::kPercentUnit}));
    // A search must not bring the hidden unit back either.
    view->edtSearchSensors->setText(u"bws"_s);
    EXPECT_TRUE(shownNames().isEmpty());
}

TEST_F(SensorPageTest, FiveFailuresSendTheSameKeyAndShowTheNoDataLine)
{
    service.setFault(kList, {.kind = standin::Fault::Refuse});
    openAndLoad();
    const QList<standin::JournalEntry> sent = service.journalFor(kList);
    // One load makes five tries before it gives up, and the loop below checks that they all carry
    // the key of the first.
    ASSERT_EQ(sent.size(), 5);
    for (const auto& entry : sent)
        EXPECT_EQ(entry.value(u"i"_s), sent[0].value(u"i"_s));
    // The notice is an ordinary row of the model, which is why chooseUnit() has to turn it down
    // further on.
    EXPECT_EQ(shownNames(), (QStringList{u"No sensors linked to your login."_s}));
    EXPECT_EQ(status(), u"No sensors found, click here to check again"_s);
    // The line is drawn whole in its item, wrapped where the page is narrow.
    for (const int width : {1200, 420}) {
        view->resize(width, 700);
        // A resize can post further layout events for nested widgets, so one round of events may
        // leave the inner ones at their old size.
        for (int level = 0; level < 3; ++level)
            QCoreApplication::processEvents();
        const QModelIndex notice = view->filter()->index(0, 0);
        // The margins, 4 on the left and 2 on the right, and the 13 point font below have to match
        // how the item is drawn, or the measurement says nothing about the screen.
        const QRect item = view->lbListOfSensors->visualRect(notice).adjusted(4, 0, -2, 0);
        QFont font = view->lbListOfSensors->font();
        font.setPointSize(13);
        // The text is wrapped at the item's width: a word too long for it makes the result wider
        // than the item, and too many lines make it higher.
        const QRect needed = QFontMetrics(font).boundingRect(item, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                                                             notice.data().toString());
        EXPECT_LE(needed.width(), item.width()) << width;
        EXPECT_LE(needed.height(), item.height()) << width;
    }
    view->chooseUnit(0); // the line cannot be chosen
    EXPECT_TRUE(view->spread());
    EXPECT_TRUE(view->sSensorUnit.isEmpty());
}

TEST_F(SensorPageTest, PlainRepliesSayWhatHappened)
{
    const struct {
        QByteArray body;
        QString status;
    } cases[] = {
        {"no access", u"Access denied to data"_s},
        {"NULL)", u"No sensors found"_s},
        {"<b>Warning</b>", u"No sensors found, click here to check again"_s},
    };
    for (const auto& c : cases) {
        // Each pass replaces the answer of the pass before. The lambda may hold c by reference
        // because the array outlives the requests made in the loop.
        service.answer(kList, [&c](const standin::JournalEntry&) { return standin::Reply{200, c.body}; });
        // 200 seconds is past the three minutes of reuse, so the click in openAndLoad() asks again
        // and meets the new answer.
        clock = clock.addSecs(200);
        openAndLoad();
        EXPECT_EQ(status(), c.status) << c.body.constData();
    }
}

// Seconds from the first load: at 170 the button keeps the list but the label sends request 2, at
// 171 the label is turned down with 3 - 1 = 2 seconds to wait, and at 352 the button sends request
// 3.
TEST_F(SensorPageTest, ThrottleAndReuse)
{
    openAndLoad();
    // Within three minutes the page keeps its list.
    clock = clock.addSecs(170);
    view->btnSensorDataClick();
    EXPECT_EQ(service.journalFor(kList).size(), 1);

    // The status label asks again, but not twice within three seconds.
    view->lblLastUpdateOfList->click();
    EXPECT_EQ(status(), u"Updating station data..."_s);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(kList).size(), 2);
    clock = clock.addSecs(1);
    view->lblLastUpdateOfList->click();
    EXPECT_EQ(status(), u"Please wait 2 before refreshing..."_s);
    // With no request left running, the count of 2 below is final and not just early.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(kList).size(), 2);

    clock = clock.addSecs(181);
    openAndLoad();
    EXPECT_EQ(service.journalFor(kList).size(), 3);
}

TEST_F(SensorPageTest, OnlyTheNewestListIsDrawn)
{
    // The first request is slow and would say "No sensors found"; the second one, sent meanwhile, is refused.
    service.answer(kList, [](const standin::JournalEntry& request) {
        // The answer depends on the password sent, which is what marks a reply as belonging to the
        // first or the second request.
        return standin::Reply{200, request.value(u"password"_s) == u"demo"_s ? "NULL)" : "no access"};
    });
    // The stall applies only to requests with the old password, so the second reply overtakes the
    // first.
    service.setFault(kList, {.kind = standin::Fault::Stall,
                             .delayMs = 1500,
                             .whenField = u"password"_s,
                             .whenValue = u"demo"_s});
    view->GetListOfSensors();
    // Five seconds is longer than the three within which a repeated request is put off.
    clock = clock.addSecs(5);
    services->settings().writePassword(u"demo"_s, u"changed"_s);
    view->GetListOfSensors();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(kList).size(), 2);
    // The stalled "NULL)" comes in last; had it been drawn, the status would read "No sensors
    // found".
    EXPECT_EQ(status(), u"Access denied to data"_s);
}

TEST_F(SensorPageTest, RowsAreStoredUnderTheirExactNames)
{
    // A name that "Canal 50%_A" matches as a LIKE pattern, listed before.
    ASSERT_TRUE(services->memory().exec(
        u"INSERT INTO Sensors (eenheid, calibrate, targetflow, accesscontrol) VALUES (?, ?, ?, ?)"_s,
        {u"Canal 50 and 7_A"_s, u"5"_s, u"6"_s, u"7"_s}));
    openAndLoad();
    clock = clock.addSecs(200);
    openAndLoad(); // listed twice: one row per unit
    // As a LIKE pattern the % would take " and 7" and the _ the underscore, and storing "Canal
    // 50%_A" would then have hit this row and replaced its values.
    EXPECT_EQ(storedRow(u"Canal 50 and 7_A"_s), u"5|6|7"_s);
    int rows = 0;
    // A name with a quote in it is bound as a parameter, here as in storedRow(), so it needs no
    // escaping.
    services->memory().select(u"SELECT COUNT(*) FROM Sensors WHERE eenheid = ?"_s, {sensors::kQuoteUnit},
                              [&rows](const sql::Statement& s) { rows = s.text(0).toInt(); });
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(storedRow(sensors::kPercentUnit).isEmpty());
    EXPECT_EQ(storedRow(sensors::kPumpUnit), u"0|0|0"_s);
    EXPECT_EQ(storedRow(sensors::kArrayUnit), u"0|0|0"_s); // wind
    EXPECT_EQ(storedRow(sensors::kBwsUnit), u"0|0|0"_s);  // hidden, but stored
}

TEST_F(SensorPageTest, TheKeysAndAScreenReaderChooseAUnitAsAClickDoes)
{
    openAndLoad();
    view->window()->show();
    view->window()->activateWindow();
    // Key focus goes to a widget only in the active window, so the key presses below depend on
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    SensorList* list = view->lbListOfSensors;
    list->setFocus(Qt::TabFocusReason);
    // Tab brings the focus to a current unit, the first; Right moves on to the next, and Return chooses it.
    ASSERT_EQ(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_Right);
    const QString second = shownNames().at(1);
    QTest::keyClick(list, Qt::Key_Return);
    // Waiting for the journal is enough here, since the test is about which unit is asked for and
    // not about its drawing.
    ASSERT_TRUE(test::processEventsUntil([&] { return service.journalFor(kChart).size() == 1; }, 60000));
    EXPECT_EQ(service.journalFor(kChart).constLast().value(u"e"_s), second);
    EXPECT_EQ(view->sSensorUnit, second);
    EXPECT_FALSE(view->spread());

    // A screen reader finds the units by name and reading, and its press chooses one.
    QAccessibleInterface* listAccess = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(listAccess, nullptr);
    QAccessibleInterface* canal = nullptr;
    // The accessible name goes on after the unit's name with a comma and the reading; matching
    // "Canal 3, " with its comma keeps out names such as "Canal 30".
    for (int i = 0; i < listAccess->childCount() && !canal; ++i)
        if (QAccessibleInterface* child = listAccess->child(i);
            child && child->text(QAccessible::Name).startsWith(u"Canal 3, "_s))
            canal = child;
    ASSERT_NE(canal, nullptr);
    ASSERT_NE(canal->actionInterface(), nullptr);
    canal->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(test::processEventsUntil([&] { return service.journalFor(kChart).size() == 2; }, 60000));
    EXPECT_EQ(service.journalFor(kChart).constLast().value(u"e"_s), u"Canal 3"_s);
    EXPECT_EQ(view->sSensorUnit, u"Canal 3"_s);
}

// Follows one choice all the way: the page's layout, the request's fields, the five series, both
// axes and the read-out.
TEST_F(SensorPageTest, ChoosingAChannelDrawsItsChart)
{
    openAndLoad();
    chooseAndDraw(u"Canal 3"_s);
    EXPECT_FALSE(view->spread());
    EXPECT_EQ(view->Panel42->width(), 300);
    EXPECT_EQ(view->TabControl10->currentWidget(), view->tabPSCharts);
    EXPECT_EQ(view->sSensorKind, u"channel"_s);
    EXPECT_EQ(view->sSensorUnit, u"Canal 3"_s);

    const QList<standin::JournalEntry> sent = service.journalFor(kChart);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].fieldNames(), (QStringList{u"u"_s, u"p"_s, u"username"_s, u"password"_s, u"t"_s, u"e"_s,
                                                 u"c"_s, u"m3"_s, u"start"_s, u"sEnd"_s, u"loadingchart"_s, u"i"_s}));
    EXPECT_EQ(sent[0].value(u"t"_s), u"channel"_s);
    EXPECT_EQ(sent[0].value(u"e"_s), u"Canal 3"_s);
    EXPECT_EQ(sent[0].value(u"start"_s), u"2018/04/25"_s);
    // The end is the clock's date with a fixed 00:30:00; the clock's own 09:00 does not show in
    // it.
    EXPECT_EQ(sent[0].value(u"sEnd"_s), u"2026/03/10 00:30:00"_s);

    TimeChart& chart = *view->chart->chartPS;
    EXPECT_EQ(chart.title(), u"Canal 3"_s);
    EXPECT_EQ(chart.series(0)->pointCount(), 40 * 24); // the area
    EXPECT_GT(chart.series(1)->pointCount(), 0);         // target flow
    // Each level is a horizontal line of two points, from the time of the first reading to that of
    // the last.
    for (int level : {2, 3, 4}) {
        ASSERT_EQ(chart.series(level)->pointCount(), 2) << level;
        EXPECT_EQ(chart.series(level)->timeAt(0), chart.series(0)->timeAt(0));
        EXPECT_EQ(chart.series(level)->timeAt(1), chart.series(0)->timeAt(chart.series(0)->pointCount() - 1));
    }
    EXPECT_EQ(chart.axis(AxisSide::Left)->range().lower, 0);
    EXPECT_NEAR(chart.axis(AxisSide::Left)->range().upper, 462, 0.5); // "cmax" of the reply
    // Times are in days, so 1.0 / 24 is an hour. With the clock at 10 March 09:00 the chart shows
    // 10 February 00:00 to 10 March 10:00.
    const double end = toDays(clock) + 1.0 / 24;
    EXPECT_NEAR(chart.timeRange().upper, end, 1e-6);
    EXPECT_NEAR(chart.timeRange().lower, toDays(clock.date()) - 28, 1e-6);
    EXPECT_TRUE(view->chart->aniPSCharts->isHidden());

    // The read-out: the first reading at or after the pointer's time.
    const ChartSeries& area = *chart.series(0);
    // 0.01 day is about 14 minutes before reading 10, so that reading is the first one not earlier
    // than the pointer.
    view->chart->showReadout(area.timeAt(10) - 0.01);
    EXPECT_TRUE(view->chart->subtitle->text().endsWith(u": "_s + cutToOneDecimal(area.valueAt(10))))
        << view->chart->subtitle->text().toStdString();
    // A day after the last reading there is nothing to show. The check looks for a colon followed
    // by a space, as a colon alone also occurs in a time of day.
    view->chart->showReadout(area.timeAt(area.pointCount() - 1) + 1);
    EXPECT_FALSE(view->chart->subtitle->text().contains(u':' + QString(u' ')));
}

// The chart's date labels are thinned for its width as shown: after the window is narrowed they stand apart
// at once, without a pan to lay them out again.
TEST_F(SensorPageTest, DateLabelsStandApartAfterAResize)
{
    mainWindow->resize(1600, 700);
    mainWindow->show();
    view->resize(1600, 700);
    openAndLoad();
    chooseAndDraw(u"Canal 3"_s);
    TimeChart& chart = *view->chart->chartPS;
    // Labels of the last drawing that stand over the one before them; at least two are shown.
    const auto overlapping = [&chart] {
        const QFontMetrics metrics(chart.xAxis->tickLabelFont());
        const QVector<double> ticks = chart.xAxis->tickVector();
        const QVector<QString> labels = chart.xAxis->tickVectorLabels();
        // Far to the left of any pixel, so the first label can never count as overlapping.
        double lastRight = -1e9;
        int over = 0, shown = 0;
        for (int i = 0; i < ticks.size(); ++i) {
            if (labels.value(i).isEmpty())
                continue;
            // A label is centred on its tick. With centres at 100 and 150 and labels 60 wide, the
            // second starts at 120, before the first ends at 130, and counts as one overlap.
            const double centre = chart.xAxis->coordToPixel(ticks[i]);
            const double half = metrics.horizontalAdvance(labels[i]) / 2.0;
            over += centre - half < lastRight;
            lastRight = centre + half;
            ++shown;
        }
        // With fewer than two labels nothing could overlap, so -1 makes the comparison with 0 fail
        // instead of passing on an empty axis.
        return shown >= 2 ? over : -1;
    };
    for (const int width : {900, 700, 1400}) {
        SCOPED_TRACE(width);
        view->resize(width, 700);
        ASSERT_TRUE(test::processEventsUntil([&] { return chart.width() < width; }));
        // What the screen shows after the resize's own drawing, before anything else moves the chart.
        QCoreApplication::processEvents();
        EXPECT_EQ(overlapping(), 0);
    }
}

// Beside a chart the list is a 300-wide column; at 1366x768 its status wraps there rather than being cut.
TEST_F(SensorPageTest, EveryStatusShowsWholeInTheColumnBesideTheChart)
{
    mainWindow->resize(1366, 768);
    mainWindow->show();
    view->resize(1366, 730);
    openAndLoad();
    chooseAndDraw(u"Canal 3"_s);
    ASSERT_EQ(view->Panel42->width(), 300);
    QPushButton* label = view->lblLastUpdateOfList;
    for (const QString& text : {u"No sensors found, click here to check again"_s, u"Please wait 2 before refreshing..."_s,
                                u"Updating station data..."_s, u"Access denied to data"_s,
                                u"Last Update: 2026/03/10 09:00"_s, u"Problem with getting data"_s}) {
        SCOPED_TRACE(text.toStdString());
        // The texts are set directly, so the fit of each is checked without bringing about the
        // situation that shows it.
        label->setText(text);
        for (int level = 0; level < 3; ++level)
            QCoreApplication::processEvents();
        QStyleOptionButton option;
        option.initFrom(label);
        option.features |= QStyleOptionButton::Flat;
        // The style tells how much of the button is left for its caption once borders and padding
        // are taken off; the text has to fit in that, not in the whole button.
        const QRect caption = label->style()->subElementRect(QStyle::SE_PushButtonContents, &option, label);
        const QRect needed =
            label->fontMetrics().boundingRect(caption, Qt::AlignCenter | Qt::TextWordWrap, text);
        EXPECT_TRUE(label->rect().contains(caption));
        EXPECT_LE(needed.width(), caption.width());
        EXPECT_LE(needed.height(), caption.height());
        // The label's lower edge in the view's coordinates: a label that grew to hold more lines
        // must not be pushed off the page.
        EXPECT_LE(label->mapTo(view.get(), QPoint(0, label->height())).y(), view->height());
    }
}

TEST_F(SensorPageTest, KindsAndStrayReplies)
{
    // One view draws these units in turn, so an empty series also shows that nothing of the unit
    // before was left on the chart.
    openAndLoad();
    TimeChart& chart = *view->chart->chartPS;

    chooseAndDraw(sensors::kMaxOnlyUnit); // a line on the kind's minimum and the reply's maximum
    EXPECT_EQ(chart.series(0)->pointCount(), 0);
    EXPECT_GT(chart.series(1)->pointCount(), 0);
    EXPECT_EQ(chart.axis(AxisSide::Left)->range().lower, -10);

    chooseAndDraw(sensors::kLevelsOffUnit); // levels 0 and below draw no stair
    for (int level : {2, 3, 4})
        EXPECT_EQ(chart.series(level)->pointCount(), 0) << level;

    chooseAndDraw(sensors::kFlowOnlyUnit); // only the target flow
    EXPECT_EQ(chart.series(0)->pointCount(), 0);
    EXPECT_EQ(chart.series(1)->pointCount(), 41);

    chooseAndDraw(sensors::kArrayUnit);
    // A reply that is a list instead of an object is reported in the status, and the axis goes to
    // its default maximum.
    EXPECT_EQ(status(), u"Problem with getting data"_s);
    EXPECT_EQ(chart.axis(AxisSide::Left)->range().upper, 5);

    chooseAndDraw(sensors::kEmptyUnit);
    EXPECT_EQ(chart.series(1)->pointCount(), 0);
    EXPECT_EQ(chart.axis(AxisSide::Left)->range().upper, 5);

    // chooseAndDraw() would wait in vain here, as a pump gets no chart. The five requests counted
    // below are those of the five units before it.
    view->chooseUnit(rowOf(sensors::kPumpUnit)); // no chart: the empty page stays
    EXPECT_EQ(view->TabControl10->currentWidget(), view->tabSensorOptions);
    EXPECT_EQ(service.journalFor(kChart).size(), 5);
}

// Readings and target flows of a line kind share one line, in time order, a reading before a target at its time.
TEST_F(SensorPageTest, ALineKindsTargetFlowSharesItsLineInTimeOrder)
{
    // The reply is handed straight to the chart, without a request. Its times are out of order on
    // purpose, and 12:00 occurs both as a reading and as a target.
    view->chart->loadChartPS(R"({"data":{"2025/01/02 12:00:00":5,"2025/01/02 10:00:00":3},
                                 "tf":{"2025/01/02 12:00:00":160,"2025/01/02 11:00:00":150}})",
                             *sensorChartDefaults(u"wind"_s));
    const TimeChart& chart = *view->chart->chartPS;
    EXPECT_EQ(chart.series(0)->pointCount(), 0);
    const ChartSeries& line = *chart.series(1);
    // Pairs in a vector keep both points at 12:00 and their order, which a map by time would lose.
    std::vector<std::pair<QString, double>> points;
    for (int i = 0; i < line.pointCount(); ++i)
        points.emplace_back(toQDateTime(line.timeAt(i)).toString(u"hh:mm"_s), line.valueAt(i));
    EXPECT_EQ(points, (std::vector<std::pair<QString, double>>{
                          {u"10:00"_s, 3}, {u"11:00"_s, 150}, {u"12:00"_s, 5}, {u"12:00"_s, 160}}));
}

TEST_F(SensorPageTest, FailedChartTriesAreReported)
{
    openAndLoad();
    // A read-out of the unit drawn before, the pointer resting on the chart while the next one is chosen.
    chooseAndDraw(u"Canal 3"_s);
    TimeChart& chart = *view->chart->chartPS;
    // The middle of the plotting area, where a pointer stands over the readings; sendEvent()
    // handles the move before it returns, so the read-out can be checked at once.
    const QPointF at = QRectF(chart.axisRect()->rect()).center();
    QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    ASSERT_TRUE(view->chart->subtitle->text().contains(u": "_s)) << view->chart->subtitle->text().toStdString();

    service.setFault(kChart, {.kind = standin::Fault::Refuse});
    chooseAndDraw(u"Dam 1"_s);
    // One request for Canal 3 and five refused tries for Dam 1.
    EXPECT_EQ(service.journalFor(kChart).size(), 6);
    EXPECT_EQ(status(), u"Problem with getting data"_s);
    // No reply came, so the axis shows the default maximum, the 7 that sensorChartDefaults() gives
    // a water level.
    EXPECT_EQ(chart.axis(AxisSide::Left)->range().upper, 7);
    // Otherwise a reading of Canal 3 would stay on show with the chart of Dam 1.
    EXPECT_TRUE(view->chart->subtitle->text().isEmpty()) << view->chart->subtitle->text().toStdString();
}

TEST_F(SensorPageTest, OnlyTheNewestChoiceDraws)
{
    openAndLoad();
    // Only the request for Canal 1 is held back, so its reply arrives after that of Cold Room 1,
    // although it was asked for first.
    service.setFault(kChart, {.kind = standin::Fault::Stall,
                              .delayMs = 1500,
                              .whenField = u"e"_s,
                              .whenValue = u"Canal 1"_s});
    view->chooseUnit(rowOf(u"Canal 1"_s));
    view->chooseUnit(rowOf(u"Cold Room 1"_s));
    // Both requests must have reached the service first; only then does waiting for the pool cover
    // the late reply as well.
    ASSERT_TRUE(test::processEventsUntil([this] { return service.journalFor(kChart).size() == 2; }));
    ASSERT_TRUE(test::finishRequests(pool));
    TimeChart& chart = *view->chart->chartPS;
    EXPECT_EQ(chart.title(), u"Cold Room 1"_s);
    EXPECT_EQ(chart.series(0)->pointCount(), 0); // no channel area
    EXPECT_GT(chart.series(1)->pointCount(), 0);
    EXPECT_EQ(view->sSensorKind, u"temperature sensor"_s);
}

TEST_F(SensorPageTest, BwsUnitsAreNotCharted)
{
    // The list is loaded from bytes, without a request, and holds a single unit of the kind that
    // cannot be charted.
    view->LoadListOfSensors(R"({"data2":{"bws":{"B":{}}}})");
    // Hidden in the list, so choose it the way a stale row would.
    view->chart->lbItemGraphsClick(u"BWS"_s, u"B"_s);
    // The kind is passed as "BWS" while the list has "bws", so the refusal has to ignore case.
    EXPECT_EQ(test::messageText(), u"BWS Units not yet supported, please use the mobile app"_s);
    EXPECT_TRUE(service.journalFor(kChart).isEmpty());
}

} // namespace
} // namespace ovira
