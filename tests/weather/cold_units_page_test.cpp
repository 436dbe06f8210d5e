#include "weather/cold_units_page.h"

#include "core/convert/dates.h"
#include "core/session/sign_in_state.h"
#include "standin/cold_units_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/charts/series_colours.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/qcustomplot_include.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kColdUnits = u"/actcode/apps/coldunits.php"_s;
// Asked for only when a comparison is opened; the loads of both panels go to the script above.
const QString kFieldList = u"/actcode/apps/getDatabaseList_new.php"_s;

class ColdUnitsPageTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        const standin::SampleData& data = service.sampleData();
        const standin::Farm* farm = data.farmsOf(data.user(u"demo"_s)->ownFarms).first();
        for (const standin::Field& f : farm->fields)
            fields << &f;
        // Filled in before the page is made. The first load is expected to ask for exactly this
        // field.
        SignInState& state = services->signIn();
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        state.sCurrentGroep = fields[0]->groepnaam;
        state.sCurrentPlaas = fields[0]->plaasnaam;
        state.sCurrentLand = fields[0]->land;
        page = std::make_unique<ColdUnitsView>(*services, mainWindow.get());
        page->resize(1200, 800);
        page->show();
    }
    // The order counts: requests still running are waited for while the page exists, and the
    // services it was built on are shut down after it is gone.
    void TearDown() override
    {
        test::closeMessages();
        ASSERT_TRUE(test::finishRequests(pool));
        page.reset();
        services->shutdown();
    }
    // The day is passed in so that the season does not depend on the clock. The default, 15 March,
    // lies before 1 April and so belongs to the season begun in April 2024.
    void openAndWait(const QDate& today = QDate(2025, 3, 15))
    {
        page->btnColdUnitsLoadClick(today);
        ASSERT_TRUE(test::finishRequests(pool));
    }
    // The form in which the comparison's field boxes list a field, so it serves both to choose one
    // and to check the choice.
    static QString fullName(const standin::Field& f)
    {
        return f.groepnaam + u" - "_s + f.plaasnaam + u" - "_s + f.land;
    }
    // Gives one string per row: cells "2024" and "5" become "2024 = 5", while a heading gives its
    // own text alone.
    static QStringList listTexts(const QTableWidget* list)
    {
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r) {
            QString row = list->item(r, 0)->text();
            // A heading spans both columns: its second cell does not show.
            if (QTableWidgetItem* last = list->item(r, 1); last && list->columnSpan(r, 0) < 2)
                row += u" = "_s + last->text();
            out << row;
        }
        return out;
    }
    QList<const standin::Field*> fields;
    std::unique_ptr<ColdUnitsView> page;
};

// The sample data holds three cold seasons but two of heat, so data that ended up in the wrong
// panel would show in the counts.
TEST_F(ColdUnitsPageTest, OpeningLoadsTheCurrentFieldFromItsSeasonStartIntoBothPanels)
{
    openAndWait(QDate(2025, 3, 15));
    const auto sent = service.journalFor(kColdUnits);
    ASSERT_EQ(sent.size(), 1);
    // Both the set of fields and their order are fixed here; the comparison test counts on these
    // eleven coming first.
    const QStringList names{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"start"_s,
                            u"end"_s,      u"hitte"_s,    u"basetemp"_s,  u"model"_s,     u"id"_s};
    EXPECT_EQ(sent[0].fieldNames(), names);
    EXPECT_EQ(sent[0].value(u"start"_s), u"2024/04/01"_s);
    EXPECT_EQ(sent[0].value(u"land"_s), fields[0]->land);
    EXPECT_EQ(sent[0].value(u"basetemp"_s), u"10"_s);
    EXPECT_EQ(sent[0].value(u"model"_s), u"Infruitec"_s);
    EXPECT_EQ(services->signIn().sCurrentView, u"coldunits"_s);

    // Three cold seasons, the last drawn 3 wide; each listed under the header with its last value cut to whole.
    TimeChart* daily = page->cold.daily;
    ASSERT_EQ(daily->seriesCount(), 3);
    EXPECT_EQ(daily->series(0)->lineWidth(), 1);
    EXPECT_EQ(daily->series(1)->lineWidth(), 1);
    EXPECT_EQ(daily->series(2)->lineWidth(), 3);
    const QStringList rows = listTexts(page->cold.list);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], u"Cold Units"_s);
    // The heading takes row 0, so series 2 is listed in row 3. Cutting differs from rounding:
    // 812.9 must be listed as 812, where formatting without decimals alone would give 813.
    const ChartSeries* last = daily->series(2);
    EXPECT_EQ(rows[3],
              last->title() + u" = "_s + QString::number(std::trunc(last->valueAt(last->pointCount() - 1)), 'f', 0));
    EXPECT_EQ(page->heat.daily->seriesCount(), 2);
    EXPECT_EQ(listTexts(page->heat.list).first(), u"Growing Degree Days"_s);
    EXPECT_EQ(page->cold.monthly->seriesCount(), 3);
    EXPECT_EQ(page->heat.monthly->seriesCount(), 2);
    EXPECT_TRUE(page->aniColdUnits->isHidden());
    EXPECT_TRUE(page->cold.compareBar->isHidden());

    // The copy icons show a picture; a copy puts the panel on the clipboard and shows its icon again.
    for (const ColdUnitsPanel* panel : {&page->cold, &page->heat}) {
        // An icon can be there and still be fully transparent, so the pixels with any opacity are
        // counted: more than 100, out of 576 for a picture of 24 by 24.
        const QImage icon = panel->copy->icon().pixmap(QSize(24, 24)).toImage();
        ASSERT_FALSE(icon.isNull());
        int drawn = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                drawn += qAlpha(icon.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 100);
    }
    // Emptied first, so that an image found afterwards can only come from copyPanel.
    QApplication::clipboard()->clear();
    page->copyPanel(page->heat);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    EXPECT_FALSE(page->heat.copy->isHidden());

    // On 1 April the new season starts that day; the empty base temperature is sent empty.
    page->cbBaseTemp->setCurrentIndex(page->cbBaseTemp->count() - 1);
    // The second opening in this test, so its request is the last in the journal. 1 April is the
    // boundary: the day before would still ask for 2024/04/01.
    openAndWait(QDate(2025, 4, 1));
    EXPECT_EQ(service.journalFor(kColdUnits).last().value(u"start"_s), u"2025/04/01"_s);
    EXPECT_EQ(service.journalFor(kColdUnits).last().value(u"basetemp"_s), QString());
}

// The daily charts date their axis as day and month ("01 Apr"), a date every 15 days.
TEST_F(ColdUnitsPageTest, DailyChartsReadDayAndMonthEveryFifteenDays)
{
    mainWindow->show();
    openAndWait();
    const QRegularExpression dayMonth(u"^[0-3][0-9] (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)$"_s);
    for (TimeChart* daily : {page->cold.daily, page->heat.daily}) {
        SCOPED_TRACE(daily->title().toStdString());
        // Ticks are read from a chart that has its real size, so this waits until the layout has
        // given the axis more than 300 pixels.
        ASSERT_TRUE(test::processEventsUntil([daily] { return daily->axisRect()->width() > 300; }));
        // QCustomPlot works out ticks and labels during a replot; without one the vectors could
        // still be those of an earlier size.
        daily->replotChart();
        const QVector<double> ticks = daily->xAxis->tickVector();
        const QVector<QString> labels = daily->xAxis->tickVectorLabels();
        ASSERT_GT(ticks.size(), 2);
        ASSERT_EQ(labels.size(), ticks.size());
        int shown = 0;
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            if (i > 0) {
                // One unit on this axis is a day, so a step of 15 is fifteen days.
                EXPECT_DOUBLE_EQ(ticks[i] - ticks[i - 1], 15);
            }
            if (labels[i].isEmpty())
                continue;
            ++shown;
            EXPECT_TRUE(dayMonth.match(labels[i]).hasMatch()) << labels[i].toStdString();
            // The pattern above checks only the form of the label; this checks that it names the
            // date of its own tick.
            EXPECT_EQ(labels[i], toQDate(ticks[i]).toString(u"dd MMM"_s));
        }
        // Ticks without a label are skipped above, so this makes sure that enough of them carried
        // one.
        EXPECT_GT(shown, 2);
    }
}

// The koue part of the reply feeds the daily lines and kouesummary the monthly bars. The bars must
// be placed by month of the season and not by date, or 2023/04/01 and 2024/04/01 would lie a year
// apart.
TEST_F(ColdUnitsPageTest, MonthlyBarsStandSideBySidePerMonthOfTheSeasonInTheSeriesColours)
{
    // One season stamped in its own year, the other on this season's dates, running into January.
    service.answer(kColdUnits, [](const standin::JournalEntry&) {
        return standin::Reply{200, R"({"koue": {"2023": {"2024/04/01": "1", "2024/04/02": "3"},
                                                "2024": {"2024/04/01": "2", "2024/04/02": "5"}},
                                       "kouesummary": {"2023": {"2023/04/01": "40", "2023/05/01": "60"},
                                                       "2024": {"2024/04/01": "50", "2024/06/01": "70",
                                                                "2025/01/01": "30"}}})"};
    });
    openAndWait(QDate(2024, 6, 1));
    TimeChart* monthly = page->cold.monthly;
    ASSERT_EQ(monthly->seriesCount(), 2);

    // The axis names the season's months from April on, one place each.
    const auto months = qSharedPointerDynamicCast<QCPAxisTickerText>(monthly->xAxis->ticker());
    // The cast gives null if the axis has another kind of ticker.
    ASSERT_TRUE(months);
    const QStringList names{u"Apr"_s, u"May"_s, u"Jun"_s, u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Oct"_s,
                            u"Nov"_s, u"Dec"_s, u"Jan"_s};
    // The ticks are kept sorted by position, so the values come in the order of the axis. The list
    // ends at January because 2025/01/01 is the latest month in the reply.
    EXPECT_EQ(QStringList(months->ticks().values()), names);
    EXPECT_EQ(monthly->series(0)->timeAt(0), monthly->series(1)->timeAt(0)); // both Aprils share a place
    // April is at place 0 and January at 9, so a range from -0.4 to 9.4 leaves room for the
    // outermost bars on both sides.
    EXPECT_LE(monthly->xAxis->range().lower, -0.4);
    EXPECT_GE(monthly->xAxis->range().upper, 9.4);

    // In April the first season's bar stands left of the second's, neither covering the other.
    const QImage picture = monthly->picture().toImage();
    // Measured on the layout the picture was drawn with, between two value ticks, whose marks cross the bars.
    const int y = int(monthly->yAxis->coordToPixel(5));
    std::vector<int> first, second;
    // From -0.5 to 0.5 is April's place alone; May's bars are around 1. Only pixels of exactly a
    // series colour count, which leaves out blended edges and the background.
    for (int x = int(monthly->xAxis->coordToPixel(-0.5)); x < int(monthly->xAxis->coordToPixel(0.5)); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        if (pixel == monthly->series(0)->colour().rgb())
            first.push_back(x);
        else if (pixel == monthly->series(1)->colour().rgb())
            second.push_back(x);
    }
    // Checked first because back and front must not be called on an empty vector.
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // The last pixel of the first bar against the first pixel of the second: this fails on any
    // overlap, not just on a wrong order.
    EXPECT_LT(first.back(), second.front());

    // Seasons take the chart colours in turn, the same on the line, the bars and the list.
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(page->cold.daily->series(s)->colour(), autoSeriesColour(size_t(s)));
        EXPECT_EQ(monthly->series(s)->colour(), autoSeriesColour(size_t(s)));
        EXPECT_EQ(page->cold.list->item(s + 1, 0)->foreground().color(), autoSeriesColour(size_t(s)));
    }
    // Without this the comparisons above would also pass if every season had the same colour.
    EXPECT_NE(autoSeriesColour(0), autoSeriesColour(1));
}

// Opens the page normally, then the comparison, and then loads another field's degree days into
// the cold panel alone. The request, the new contents of that panel, the untouched heat panel and
// the common axis range are checked in turn.
TEST_F(ColdUnitsPageTest, AComparisonOfGrowingDegreeDaysFillsTheColdPanelAndSharesTheDailyRange)
{
    openAndWait();
    const QString heatTitle = page->heat.daily->series(0)->title();
    page->btnCompareColdUnitsClick();
    ASSERT_FALSE(page->cold.compareBar->isHidden());
    ASSERT_FALSE(page->heat.compareBar->isHidden());
    ASSERT_TRUE(test::finishRequests(pool));
    const auto listed = service.journalFor(kFieldList);
    // One request fills the field boxes of both panels.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].value(u"getnvm"_s), u"1"_s);
    EXPECT_GE(page->cold.field->count(), 100);
    EXPECT_EQ(page->cold.field->currentText(), fullName(*fields[0]));
    EXPECT_EQ(page->heat.field->currentIndex(), page->cold.field->currentIndex());

    page->cold.view->setCurrentText(u"Growing Degree Days"_s);
    page->cold.field->setCurrentText(fullName(*fields[3]));
    // The button passed in tells the page which panel to load.
    page->btnReloadCompareHeatUnitsClick(page->cold.load);
    ASSERT_TRUE(test::finishRequests(pool));
    const standin::JournalEntry sent = service.journalFor(kColdUnits).last();
    EXPECT_EQ(sent.value(u"compare"_s), u"1"_s);
    EXPECT_EQ(sent.value(u"fullname"_s), fullName(*fields[3]));
    // The land sent is still that of the signed-in field; the field to compare goes in fullname.
    EXPECT_EQ(sent.value(u"land"_s), fields[0]->land);
    // Skips the eleven fields of an ordinary load, so what is left is what a comparison adds, at
    // the end.
    EXPECT_EQ(sent.fieldNames().mid(11), (QStringList{u"compare"_s, u"fullname"_s}));

    // The other field's degree days, not its cold units, in the cold panel; the heat panel keeps what it had.
    EXPECT_EQ(page->cold.daily->seriesCount(), 2);
    // The cold panel had three series after opening; two is the number of heat seasons.
    EXPECT_EQ(page->cold.monthly->seriesCount(), 2);
    EXPECT_EQ(listTexts(page->cold.list).first(), u"Growing Degree Days"_s);
    EXPECT_EQ(page->cold.daily->title(), u"Growing Degree Days:"_s + fullName(*fields[3]).toUpper());
    EXPECT_EQ(page->heat.daily->series(0)->title(), heatTitle);
    const AxisLimits coldRange = page->cold.daily->valueLimits(AxisSide::Left);
    const AxisLimits heatRange = page->heat.daily->valueLimits(AxisSide::Left);
    // Either limit can be unset, so both are checked before they are dereferenced below.
    ASSERT_TRUE(coldRange.minimum && coldRange.maximum);
    EXPECT_EQ(coldRange.minimum, heatRange.minimum);
    EXPECT_EQ(coldRange.maximum, heatRange.maximum);
    EXPECT_EQ(*coldRange.minimum, 0);
    // Takes the highest point of both daily charts together. If one panel reached 900 and the
    // other 1100, both axes would have to run from 0 to 1100, so that equal heights mean equal
    // values.
    double highest = 0;
    for (TimeChart* chart : {page->cold.daily, page->heat.daily})
        for (int s = 0; s < chart->seriesCount(); ++s)
            for (int p = 0; p < chart->series(s)->pointCount(); ++p)
                highest = std::max(highest, chart->series(s)->valueAt(p));
    EXPECT_EQ(*coldRange.maximum, highest);
}

// The reply uses the requested model as the title of its one season, so the title on the chart
// tells which load drew it.
TEST_F(ColdUnitsPageTest, OnlyTheNewestLoadOfAPanelDrawsAndTheIndicatorWaitsForTheLast)
{
    // The Utah load answers late; the Infruitec load after it must be what stays drawn.
    service.answer(kColdUnits, [](const standin::JournalEntry& request) {
        const QByteArray title = request.value(u"model"_s).toUtf8();
        return standin::Reply{200, R"({"koue":{")" + title + R"(":{"2025/04/01":"1"}},"hitte":{}})"};
    });
    // The last two values limit the stall to requests whose model is Utah, so the Infruitec
    // request sent after it overtakes it.
    service.setFault(kColdUnits, {standin::Fault::Stall, 1, 1500, {}, 307, u"model"_s, u"Utah"_s});
    page->cbColdUnitsModel->setCurrentText(u"Utah"_s);
    page->btnColdUnitsLoadClick(QDate(2025, 6, 1));
    page->cbColdUnitsModel->setCurrentText(u"Infruitec"_s);
    // Sent without waiting for the first, so two loads are under way at once.
    page->btnReloadColdUnitsClick();
    // One load is back and the other still stalled; the checks below look at the page in just this
    // state.
    ASSERT_TRUE(test::processEventsUntil([this] { return page->outstanding() == 1; }));
    EXPECT_FALSE(page->aniColdUnits->isHidden()); // the first result does not hide it
    EXPECT_EQ(page->cold.daily->series(0)->title(), u"Infruitec"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(kColdUnits).size(), 2);
    // The Utah reply has arrived by now too, and it must not have replaced the newer drawing.
    ASSERT_EQ(page->cold.daily->seriesCount(), 1);
    EXPECT_EQ(page->cold.daily->series(0)->title(), u"Infruitec"_s);
    EXPECT_TRUE(page->aniColdUnits->isHidden());
}

// A load that fails, or whose reply cannot be read, says so and keeps what the page showed.
TEST_F(ColdUnitsPageTest, AFailedLoadSaysSoAndKeepsWhatThePageShowed)
{
    // posts is the number of requests the service should have seen: a refused connection is tried
    // kTries times, while an error page or an unreadable reply is not tried again.
    struct Case {
        standin::Fault::Kind fault;
        QString message;
        int posts;
    };
    const Case cases[] = {{standin::Fault::Refuse, u"Problem with connection"_s, TMyThreadColdUnits::kTries},
                          {standin::Fault::Http500, u"Problem with connection"_s, 1},
                          {standin::Fault::Garbage, u"Problem with data received, please try again."_s, 1}};
    // Fills the page first; the three cold and two heat series from this load must survive every
    // failure below.
    openAndWait();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Leaves out the opening load and the row before, so the count is this row's alone.
        service.clearJournal();
        service.setFault(kColdUnits, {c.fault});
        page->btnReloadColdUnitsClick();
        // A refused load reports only after its last try, so this wait is given a limit of its
        // own.
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }, 30000));
        EXPECT_EQ(test::shownMessages(), QStringList{c.message});
        EXPECT_EQ(service.journalFor(kColdUnits).size(), c.posts);
        EXPECT_EQ(page->cold.daily->seriesCount(), 3);
        EXPECT_EQ(page->heat.daily->seriesCount(), 2);
        EXPECT_TRUE(page->aniColdUnits->isHidden());
        // Closed here, or the next row would find this box and take it for its own.
        test::closeShownMessages();
    }
}

// Covers two ways to have no field to compare: the list cannot be read, or it is read but does not
// hold the signed-in field.
TEST_F(ColdUnitsPageTest, AFieldListThatCannotBeReadOrLacksTheFieldLeavesNothingToCompare)
{
    // Hits the first listing only; the one further down gets the full list.
    service.setFault(kFieldList, {standin::Fault::Garbage, 1});
    page->btnCompareColdUnitsClick();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::messageText(), u"Problem with data received, please try again."_s);
    EXPECT_EQ(page->cold.field->count(), 0);
    test::closeMessages();

    // The list will load, but no entry matches this land. The boxes must then stay without a
    // choice, at index -1, rather than fall back to the first field.
    services->signIn().sCurrentLand = u"Not Listed"_s;
    page->btnCompareColdUnitsClick(); // hides
    page->btnCompareColdUnitsClick(); // shows and lists again
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_GE(page->cold.field->count(), 100);
    EXPECT_EQ(page->cold.field->currentIndex(), -1);
    EXPECT_EQ(page->heat.field->currentIndex(), -1);
    page->btnReloadCompareHeatUnitsClick(page->heat.load);
    ASSERT_TRUE(test::finishRequests(pool));
    // This test never opens the page with a load, so a single entry here could only come from the
    // comparison, which must send nothing when no field is chosen.
    EXPECT_TRUE(service.journalFor(kColdUnits).isEmpty());
}

} // namespace
} // namespace ovira
