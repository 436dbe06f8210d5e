/*
 * Drives two pages and a download through their real widgets and checks both what the user sees
 * and what a test service was sent. The fixtures share a base that starts the services, signs in
 * and tears everything down in a fixed order. Tests trigger a click, spin the event loop until a
 * list is drawn, a message box appears or a file exists, and then read the widgets and the
 * service's journal. Faults set for a script path make its replies stall, fail or come back empty.
 * Journal and counters add up within a test, so later expectations depend on the requests made
 * before them.
 */
#include "core/i18n/language_dictionary.h"
#include "dashboards/email_readings_page.h"
#include "dashboards/last_readings_list.h"
#include "dashboards/last_readings_page.h"
#include "standin/last_readings_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"
#include "ui/charts/time_chart.h"
#include "ui/shared_helpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include <memory>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;
namespace lastsent = standin::lastsent;

// These paths key both the journal and the faults of the test service, so they have to match the
// path a page posts to exactly.
const QString kLastSent = u"/actcode/apps/getLastSent.php"_s;
const QString kSendReadings = u"/actcode/apps/sendreadings.php"_s;

// Common ground of both page fixtures: running services, a signed-in user and a main window.
// Derived SetUp methods call this one first, because their pages are built from services and
// mainWindow.
class SignedInPageTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        // Has to come first: the sign-in state and the main window used below are reached through
        // what this call sets up.
        startServices();
        SignInState& state = services->signIn();
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        mainWindow->resize(1300, 800);
    }
    void TearDown() override
    {
        // Order matters here. The window goes before the pool, so requests still running are
        // finished after the window has been destroyed, and the pool is shut down last.
        test::closeMessages();
        mainWindow.reset();
        test::finishRequests(pool);
        pool.shutdown(5000);
    }
};

class LastReadingsPageTest : public SignedInPageTest {
protected:
    void SetUp() override
    {
        SignedInPageTest::SetUp();
        page = new LastReadingsPage(*services, mainWindow.get());
        page->resize(1300, 800);
        mainWindow->show();
        page->show();
        // Tests wait by comparing this counter with an earlier value, which lets several searches
        // follow each other in one test.
        QObject::connect(page, &LastReadingsPage::listDrawn, [this] { ++drawn; });
    }

    // Searches a number and waits until its reply is listed.
    void search(const QString& number, const QString& limit = u"100"_s)
    {
        // Taken before the click, so that a list drawn during the click itself also ends the wait.
        // ASSERT_TRUE returns from this helper only: after a timeout the calling test runs on with
        // the old list.
        const int before = drawn;
        page->cbEditLimit->setCurrentText(limit);
        page->Edit2->setText(number);
        page->btnSoekLastReadingsClick();
        ASSERT_TRUE(test::processEventsUntil([&] { return drawn > before; }));
        // The charts' plot areas are laid out at their next paint.
        QApplication::processEvents();
        // Brings ticks and pixel positions in line with the laid-out size; the zoom and label
        // tests read them directly.
        page->Chart7->replot();
        page->Chart8->replot();
    }

    // The list's section titles in order.
    QStringList titles() const
    {
        // The position of a title in this list is its section's number from 0, which the search
        // for a section's heading relies on.
        QStringList out;
        for (int row = 0; row < page->lbLastSent->rowCount(); ++row)
            if (page->lbLastSent->kindOf(row) == LastReadingsList::Kind::Title)
                out << page->lbLastSent->textOf(row);
        return out;
    }
    QStringList lines() const
    {
        // Outcome messages and field details are both rows of kind Line, so comparing the whole
        // result also shows that no other line was listed.
        QStringList out;
        for (int row = 0; row < page->lbLastSent->rowCount(); ++row)
            if (page->lbLastSent->kindOf(row) == LastReadingsList::Kind::Line)
                out << page->lbLastSent->textOf(row);
        return out;
    }
    int firstRowOf(LastReadingsList::Kind kind, int from = 0) const
    {
        // Gives -1 if no row matches, so callers check the result before they use it as an index.
        for (int row = from; row < page->lbLastSent->rowCount(); ++row)
            if (page->lbLastSent->kindOf(row) == kind)
                return row;
        return -1;
    }

    LastReadingsPage* page = nullptr;
    int drawn = 0; // replies listed so far
};

// Follows one reply with several kinds of section from the posted fields through titles, cells and
// links to the points of both charts.
TEST_F(LastReadingsPageTest, sectionsCellsAndChartsOfAReply)
{
    search(u"mixed01"_s);
    // Typed in lower case: put back and sent in upper case, with the request's fields in the service's order.
    EXPECT_EQ(page->Edit2->text(), lastsent::kMixed);
    const auto posts = service.journalFor(kLastSent);
    // Stops here unless exactly one request was sent, since posts[0] is read below.
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"SoekNommer"_s, u"lim"_s, u"v"_s, u"id"_s}));
    EXPECT_EQ(posts[0].value(u"SoekNommer"_s), lastsent::kMixed);
    EXPECT_EQ(posts[0].value(u"v"_s), u"1"_s);

    // The reply lists dfm, sms and landdata first: the page still shows the fixed order.
    const QString n = lastsent::kMixed;
    EXPECT_EQ(titles(), (QStringList{u"Field Details: "_s + n, u"Results for: "_s + n + u" - SMS received"_s,
                                     u"Results for: "_s + n + u" - Telvane Readings"_s,
                                     u"Results for: "_s + n + u" - Solquin Readings"_s,
                                     u"Results for: "_s + n + u" - DFM or Aquacheck Handlogger Readings"_s}));
    const int boldLine = firstRowOf(LastReadingsList::Kind::Line);
    ASSERT_GE(boldLine, 0);
    EXPECT_TRUE(page->lbLastSent->textOf(boldLine).startsWith(u"Current client"_s));
    EXPECT_TRUE(page->lbLastSent->isBold(boldLine));
    // The solquin title is taller than the telemetry title.
    EXPECT_EQ(page->lbLastSent->heightOf(0), 25);

    // The telemetry heading and its first reading: widths from the list's width, raw values, links.
    const int telvaneTitle = titles().indexOf(u"Results for: "_s + n + u" - Telvane Readings"_s);
    ASSERT_GE(telvaneTitle, 0);
    // Finds the heading inside the wanted section. seen starts at -1, so the first title makes it
    // 0 and it then counts like the index in titles(). The Telvane title has index 2 in the order
    // above, so only a heading after the third title is taken, and the loop ends there.
    int heading = -1;
    for (int row = 0, seen = -1; row < page->lbLastSent->rowCount() && heading < 0; ++row) {
        if (page->lbLastSent->kindOf(row) == LastReadingsList::Kind::Title)
            ++seen;
        else if (seen == telvaneTitle && page->lbLastSent->kindOf(row) == LastReadingsList::Kind::Heading)
            heading = row;
    }
    ASSERT_GE(heading, 0);
    const auto& headings = page->lbLastSent->cellsOf(heading);
    ASSERT_EQ(headings.size(), 21u);
    EXPECT_EQ(headings[0].text, u"Probe"_s);
    EXPECT_EQ(headings[20].text, u"IMEI"_s);
    // The list's width less 745 is shared out in twelfths, with a floor of 20. A width of 1285
    // gives 540 / 12 = 45; a width of 900 gives 155 / 12, rounded to 13 and raised to 20.
    const int depthWidth = std::max(20, qRound((page->lbLastSent->width() - 745) / 12.0));
    EXPECT_EQ(headings[3].width, depthWidth);
    // The first reading stands directly below its heading and has its cells in the same order, so
    // index 0 is the probe and index 20 the IMEI.
    const auto& reading = page->lbLastSent->cellsOf(heading + 1);
    EXPECT_EQ(reading[20].text, lastsent::kOddImei);
    EXPECT_EQ(reading[20].link, LastSentLink::Imei);
    EXPECT_EQ(reading[0].link, LastSentLink::Search);
    EXPECT_TRUE(reading[15].text.endsWith(u'v'));
    EXPECT_TRUE(reading[16].text.startsWith(u'R'));

    // Charts: two telemetry and two Solquin readings since 2015 (the 2014 reading is listed, not drawn).
    EXPECT_TRUE(page->Panel28->isVisible());
    // Both reading sections feed one series, hence a single series with 2 + 2 = 4 points rather
    // than two series of two.
    ASSERT_EQ(page->Chart7->seriesCount(), 1);
    ASSERT_EQ(page->Chart8->seriesCount(), 1);
    EXPECT_EQ(page->Chart7->series(0)->pointCount(), 4);
    const ChartSeries& signal = *page->Chart8->series(0);
    ASSERT_EQ(signal.pointCount(), 4);
    QList<QRgb> colours;
    for (int i = 0; i < signal.pointCount(); ++i)
        colours << signal.pointColour(i).rgba();
    // Points sort by time: the older hour first, each section's 30 % then 29 %.
    EXPECT_EQ(colours.count(0xFF00B8B0), 2);
    // The three counts make 2 + 1 + 1 = 4, so together they account for every point and leave no
    // room for a further colour.
    EXPECT_EQ(colours.count(0xFFFF0000), 1);
    EXPECT_EQ(colours.count(0xFFFF9307), 1);
    EXPECT_EQ(page->Chart7->valueLimits(AxisSide::Left).minimum, 2);
    EXPECT_EQ(page->Chart7->valueLimits(AxisSide::Left).maximum, 4.7);
    EXPECT_EQ(page->Chart8->valueLimits(AxisSide::Left).maximum, 100);
}

TEST_F(LastReadingsPageTest, headingsAreTranslatedAndCellsShowWhatTheServiceSent)
{
    // A cell value that happens to be a dictionary word stays as received, and its click searches it unchanged.
    languageDictionary().replaceAll({{u"Probe"_s, u"Sonda"_s},
                                     {u"Results for: "_s, u"Resultados para: "_s},
                                     {lastsent::kMixed, u"TRADUCIDO"_s},
                                     {u"3.1"_s, u"tres"_s}});
    search(lastsent::kMixed);
    // The dictionary is shared by the whole process and would leak into other tests. Clearing it
    // before the checks also shows that the texts were translated when the list was drawn, not
    // when they are read.
    languageDictionary().clear();
    int heading = firstRowOf(LastReadingsList::Kind::Heading);
    ASSERT_GE(heading, 0);
    EXPECT_EQ(page->lbLastSent->cellsOf(heading)[0].text, u"Sonda"_s);
    EXPECT_TRUE(titles().at(1).startsWith(u"Resultados para: "_s + lastsent::kMixed));
    const auto& reading = page->lbLastSent->cellsOf(heading + 1);
    EXPECT_EQ(reading[0].text, lastsent::kMixed);
    EXPECT_EQ(reading[19].text, u"3.1"_s);
}

// Runs through the ways a search can end and the correction of the limit: -5 is sent as 20 and 050
// as 50. The journal counts carry over from one search to the next until the journal is cleared.
TEST_F(LastReadingsPageTest, outcomesAndLimits)
{
    search(lastsent::kRefused, u"-5"_s);
    EXPECT_EQ(lines(), QStringList{u"Problem with data received."_s});
    EXPECT_EQ(page->lbLastSent->rowCount(), 1);
    EXPECT_FALSE(page->Panel28->isVisible());
    // The limit box is put back to 20 without its change searching again.
    EXPECT_EQ(page->cbEditLimit->currentText(), u"20"_s);
    EXPECT_EQ(service.journalFor(kLastSent).size(), 1);
    EXPECT_EQ(service.journalFor(kLastSent).last().value(u"lim"_s), u"20"_s);

    search(lastsent::kUnknown, u"050"_s);
    EXPECT_EQ(lines(), QStringList{u"No records found for: "_s + lastsent::kUnknown});
    EXPECT_EQ(service.journalFor(kLastSent).last().value(u"lim"_s), u"50"_s);

    // No reply after five tries: a failed search, not one without records; empty charts.
    service.setFault(kLastSent, {standin::Fault::Refuse, 5});
    search(u"P1"_s);
    EXPECT_EQ(lines(), QStringList{u"Problem with data received."_s});
    EXPECT_EQ(page->Chart7->seriesCount(), 0);
    EXPECT_FALSE(page->Panel28->isVisible());
    // Two earlier searches with one request each, plus five tries of this one: refused tries are
    // journalled too.
    EXPECT_EQ(service.journalFor(kLastSent).size(), 2 + 5);

    // An empty answer found nothing; an error page or noise is a failed search.
    const struct {
        standin::Fault::Kind fault;
        QString line;
    } answers[] = {{standin::Fault::Empty, u"No records found for: P1"_s},
                   {standin::Fault::Http500, u"Problem with data received."_s},
                   {standin::Fault::Garbage, u"Problem with data received."_s}};
    // The faults are cleared in each round so that only the fault under test shapes the reply. The
    // fault's number is printed on failure to tell the rounds apart.
    for (const auto& a : answers) {
        service.clearFaults();
        service.setFault(kLastSent, {a.fault});
        search(u"P1"_s);
        EXPECT_EQ(lines(), QStringList{a.line}) << int(a.fault);
    }
    service.clearFaults();
    // Starts the count again from zero for the check that a blank number sends no request.
    service.clearJournal();

    // A blank number sends nothing.
    page->Edit2->setText(u"  "_s);
    page->btnSoekLastReadingsClick();
    EXPECT_EQ(lines(), QStringList{u"No value entered"_s});
    EXPECT_FALSE(page->Panel28->isVisible());
    // Requests run in the pool, so it is drained before counting; otherwise a request sent by
    // mistake might not have reached the journal yet.
    test::finishRequests(pool);
    EXPECT_EQ(service.journalFor(kLastSent).size(), 0);
}

TEST_F(LastReadingsPageTest, aThousandReadingsAndANotArraySection)
{
    const standin::Field& field = service.sampleData().farms.first().fields.first();
    search(field.probes.first(), u"5000"_s);
    // Two reading sections of 1000 rows each, as many as the service sends.
    int rows = 0;
    // The comparison yields 0 or 1, so this adds one for each row of kind Row.
    for (int row = 0; row < page->lbLastSent->rowCount(); ++row)
        rows += page->lbLastSent->kindOf(row) == LastReadingsList::Kind::Row;
    // The SMS heading is itself of kind Row and is counted, while the telemetry headings are of
    // kind Heading and are not: 4 + 2000 = 2004.
    EXPECT_EQ(rows, 3 + 1 + 1000 + 1000); // SMS heading and readings, then the two telemetry sections
    EXPECT_EQ(page->Chart7->series(0)->pointCount(), 2000);

    search(lastsent::kNotAnArray);
    // Two titles and a first heading at row 2 mean that rows 0 and 1 are both titles, with nothing
    // listed between them.
    EXPECT_EQ(titles().size(), 2);
    EXPECT_EQ(firstRowOf(LastReadingsList::Kind::Heading), 2); // the SMS title stands alone
}

// Starts two searches without waiting in between and holds back the reply to the first, so that
// the replies arrive in reverse order.
TEST_F(LastReadingsPageTest, onlyTheNewestSearchIsDrawn)
{
    const standin::Field& field = service.sampleData().farms.first().fields.first();
    // The first search's reply comes last.
    service.setFault(kLastSent, {.kind = standin::Fault::Stall,
                                 .delayMs = 800,
                                 .whenField = u"SoekNommer"_s,
                                 .whenValue = field.probes.first()});
    page->Edit2->setText(field.probes.first());
    page->btnSoekLastReadingsClick();
    page->Edit2->setText(lastsent::kSpan36);
    page->btnSoekLastReadingsClick();
    // Both requests must have arrived and both replies must be in before the checks. Otherwise
    // drawn could be 1 simply because the late reply had not come yet.
    ASSERT_TRUE(service.waitForRequests(kLastSent, 2, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(titles(), QStringList{u"Results for: SPAN36 - Telvane Readings"_s});
    EXPECT_EQ(page->Chart7->series(0)->pointCount(), 37);
    // The overtaken search must not leave the busy indicator showing either.
    EXPECT_FALSE(page->AniIndicator5->isVisible());
}

TEST_F(LastReadingsPageTest, timeAxisLabelsAndChartsZoomTogether)
{
    search(lastsent::kSpan36);
    // A step below 1.0 goes with clock times and one of 1.0 or more with dates, so the two spans
    // place the change between 36 and 40 hours.
    const double step36 = page->Chart7->dateTicker().calendarStep(page->Chart7->xAxis->range().size());
    EXPECT_LT(step36, 1.0) << "36 hours show clock times";
    search(lastsent::kSpan40);
    const double step40 = page->Chart7->dateTicker().calendarStep(page->Chart7->xAxis->range().size());
    EXPECT_GE(step40, 1.0) << "40 hours show dates";

    // A rectangle dragged with the right button over either chart gives both charts its time span.
    for (TimeChart* chart : {page->Chart7, page->Chart8}) {
        TimeChart* other = chart == page->Chart7 ? page->Chart8 : page->Chart7;
        const QRect plot = chart->axisRect()->rect();
        // The drag runs from a quarter to half of the plot's width: with left 60 and width 800,
        // from x 260 to x 460. The 5 pixels of height make it a rectangle.
        const QPoint from(plot.left() + plot.width() / 4, plot.center().y());
        const QPoint to(plot.left() + plot.width() / 2, plot.center().y() + 5);
        // Read before the drag, because the zoom changes which time a pixel stands for. In the
        // second round the axes are already zoomed, so these values lie within the first
        // selection.
        const double low = chart->xAxis->pixelToCoord(from.x()), high = chart->xAxis->pixelToCoord(to.x());
        QMouseEvent press(QEvent::MouseButtonPress, from, chart->mapToGlobal(from), Qt::RightButton, Qt::RightButton,
                          {});
        // A move names no button as its cause but reports the right one as held; the release below
        // is the other way round.
        QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, Qt::RightButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, to, chart->mapToGlobal(to), Qt::RightButton, Qt::NoButton, {});
        // sendEvent delivers directly, so the ranges can be checked right after the release
        // without spinning the event loop.
        QApplication::sendEvent(chart, &press);
        QApplication::sendEvent(chart, &move);
        QApplication::sendEvent(chart, &release);
        EXPECT_NEAR(chart->xAxis->range().lower, low, 1e-9);
        EXPECT_NEAR(chart->xAxis->range().upper, high, 1e-9);
        EXPECT_EQ(other->xAxis->range(), chart->xAxis->range());
    }
}

// How close two neighbouring labels of an axis come, in pixels of free room between them (negative: they overlap).
double closestLabels(QCPAxis* axis)
{
    const QFontMetrics font(axis->tickLabelFont());
    const bool across = axis->orientation() == Qt::Horizontal;
    const QVector<double> ticks = axis->tickVector();
    const QVector<QString> labels = axis->tickVectorLabels();
    // Stays at this value if fewer than two labels have text, so such an axis counts as having
    // plenty of room.
    double closest = 1e9;
    double previousAt = 0, previousHalf = 0;
    bool first = true;
    for (qsizetype i = 0; i < ticks.size() && i < labels.size(); ++i) {
        // An empty label takes no room. Skipping it without updating the previous position
        // compares the visible labels on either side of it.
        if (labels[i].isEmpty())
            continue;
        const double at = axis->coordToPixel(ticks[i]);
        // Labels are taken as centred on their tick, so half the extent along the axis reaches
        // towards each neighbour: the width on a horizontal axis, the height on a vertical one.
        const double half = (across ? font.horizontalAdvance(labels[i]) : font.height()) / 2.0;
        // For labels 40 and 50 pixels wide at 100 and 160 the room is 60 - 20 - 25 = 15; at 100
        // and 140 it is -5, an overlap. std::abs is needed because pixels on a vertical axis run
        // downwards while values rise.
        if (!first)
            closest = std::min(closest, std::abs(at - previousAt) - half - previousHalf);
        previousAt = at;
        previousHalf = half;
        first = false;
    }
    return closest;
}

TEST_F(LastReadingsPageTest, theChartsLabelsKeepApart)
{
    const standin::Field& field = service.sampleData().farms.first().fields.first();
    for (const QString& number : {lastsent::kSpan36, lastsent::kSpan40, field.probes.first()}) {
        search(number, u"5000"_s);
        for (TimeChart* chart : {page->Chart7, page->Chart8}) {
            SCOPED_TRACE(QString(number + u' ' + chart->objectName()).toStdString());
            // The second drawing, once the plot's height is known.
            QApplication::processEvents();
            chart->replot();
            // With fewer than two ticks there would be no pair to measure and the gap check below
            // would pass without testing anything.
            EXPECT_GE(chart->yAxis->tickVector().size(), 2);
            EXPECT_GE(closestLabels(chart->yAxis), 0);
            EXPECT_GE(closestLabels(chart->xAxis), 0);
        }
    }
}

TEST_F(LastReadingsPageTest, cellsSearchTheirTextOrOpenTheUnitPage)
{
    search(lastsent::kMixed);
    QStringList unit;
    int hide = 0;
    // Connected after the first search, so unit and hide record only what the clicks below bring
    // about.
    QObject::connect(page, &LastReadingsPage::unitPageRequested, [&unit](const QString& imei) { unit << imei; });
    QObject::connect(page, &LastReadingsPage::unitPageHideRequested, [&hide] { ++hide; });
    int row = -1;
    // Rows of kind Row also occur in the SMS section; the 21 cells pick out a telemetry reading,
    // which has the IMEI at index 20.
    for (int r = 0; r < page->lbLastSent->rowCount() && row < 0; ++r)
        if (page->lbLastSent->kindOf(r) == LastReadingsList::Kind::Row && page->lbLastSent->cellsOf(r).size() == 21)
            row = r;
    ASSERT_GE(row, 0);
    page->lbLastSent->verticalScrollBar()->setValue(0);
    // Sends only the release, to the viewport, at the centre of the cell. The rectangle is worked
    // out at the moment of the click, so the scroll bars have to be set beforehand.
    const auto click = [this](int r, int cell) {
        const QPoint at = page->lbLastSent->cellRect(r, cell).center();
        QMouseEvent release(QEvent::MouseButtonRelease, at, page->lbLastSent->viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(page->lbLastSent->viewport(), &release);
    };
    // The IMEI cell (scrolled into view first) opens the unit's page and does not search.
    page->lbLastSent->horizontalScrollBar()->setValue(page->lbLastSent->horizontalScrollBar()->maximum());
    click(row, 20);
    EXPECT_EQ(unit, QStringList{lastsent::kOddImei});
    // A search for this number leaves the panel visible, so it is the click that hides it. The
    // unchanged journal count shows that no search was sent.
    EXPECT_FALSE(page->Panel28->isVisible());
    EXPECT_EQ(service.journalFor(kLastSent).size(), 1);

    // The unit-number cell searches its text as received.
    const QString unitNumber = page->lbLastSent->cellsOf(row)[18].text;
    const int before = drawn;
    page->lbLastSent->horizontalScrollBar()->setValue(0);
    click(row, 18);
    ASSERT_TRUE(test::processEventsUntil([&] { return drawn > before; }));
    EXPECT_EQ(service.journalFor(kLastSent).last().value(u"SoekNommer"_s), unitNumber);
    EXPECT_EQ(page->Edit2->text(), unitNumber);
    EXPECT_GE(hide, 2);
}

TEST_F(LastReadingsPageTest, batteryQueryShowsTheReplyOrTheConnectionProblem)
{
    page->Edit2->setText(u"p123 "_s);
    page->imgCheckVoltChangesClick();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    // The number keeps its lower case and its trailing blank, unlike in a search, which is why two
    // spaces stand before "were".
    EXPECT_EQ(test::shownMessages(), QStringList{u"Batteries of p123  were replaced on 2025/03/01 and 2024/02/11."_s});
    const auto post = service.journalFor(u"/actcode/apps/getVoltsChanges.php"_s);
    ASSERT_EQ(post.size(), 1);
    EXPECT_EQ(post[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"probeno"_s, u"output"_s}));
    EXPECT_EQ(post[0].value(u"output"_s), u"text"_s);
    // An old box left open would end the next wait at once and be compared in place of the new
    // message.
    test::closeMessages();

    service.setFault(u"/actcode/apps/getVoltsChanges.php"_s, {standin::Fault::Refuse});
    page->imgCheckVoltChangesClick();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::shownMessages(), QStringList{u"Problem with connection"_s});
}

// Fixture for the e-mail page. It has no drawn counter: its tests wait for a message box, which
// reports the outcome of a request.
class EmailReadingsTest : public SignedInPageTest {
protected:
    void SetUp() override
    {
        SignedInPageTest::SetUp();
        page = new EmailReadingsPage(*services, mainWindow.get());
        mainWindow->show();
    }
    EmailReadingsPage* page = nullptr;
};

TEST_F(EmailReadingsTest, sendsOnceAndSaysWhatTheServiceAnswered)
{
    page->Button7Click(u"AC12345"_s);
    // 1440 hours are 60 days, counted back in seconds from now; only the date is compared.
    EXPECT_EQ(page->dteEmailStartDate->date(), QDateTime::currentDateTime().addSecs(-1440LL * 3600).date());
    page->cbEmailRawFiles->setChecked(false);
    page->btnSendEmail->click();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    // "FoundReadings" in any case means it was sent.
    EXPECT_EQ(test::shownMessages(), QStringList{u"Readings has been emailled to you"_s});
    const auto posts = service.journalFor(kSendReadings);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"n"_s, u"s"_s, u"t"_s, u"id"_s}));
    EXPECT_EQ(posts[0].value(u"s"_s), page->dteEmailStartDate->date().toString(u"yyyy/MM/dd"_s));
    // With the raw-files box unchecked, the t field goes out as "files".
    EXPECT_EQ(posts[0].value(u"t"_s), u"files"_s);
    test::closeMessages();

    page->edtEmailProbeNommer->setText(lastsent::kNoReadings);
    page->btnSendEmail->click();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::shownMessages(), QStringList{u"No readings found for that number since that date."_s});
    test::closeMessages();

    // A blank number sends nothing.
    page->edtEmailProbeNommer->setText(u" "_s);
    page->btnSendEmail->click();
    // A refused blank number must not leave the button in its busy state, or nothing could be sent
    // afterwards.
    EXPECT_TRUE(page->btnSendEmail->isEnabled());
    test::finishRequests(pool);
    // The two requests are those of the sent e-mail and of the number without readings.
    EXPECT_EQ(service.journalFor(kSendReadings).size(), 2);
}

// An e-mail request is not repeated as a search is, since a second try could send the mail twice.
TEST_F(EmailReadingsTest, aStalledOrLostEmailRequestIsSentExactlyOnce)
{
    // The delay keeps the request open long enough to look at the busy state and to try a second
    // click.
    service.setFault(kSendReadings, {.kind = standin::Fault::Stall, .delayMs = 600});
    page->edtEmailProbeNommer->setText(u"AC12345"_s);
    page->btnSendEmail->click();
    // Busy: the button cannot send a second e-mail.
    EXPECT_FALSE(page->btnSendEmail->isEnabled());
    EXPECT_EQ(page->btnSendEmail->text(), u"busy..."_s);
    // click() does nothing on a disabled button, so the journal below must still hold a single
    // request.
    page->btnSendEmail->click();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(service.journalFor(kSendReadings).size(), 1);
    EXPECT_TRUE(page->btnSendEmail->isEnabled());
    EXPECT_EQ(page->btnSendEmail->text(), u"Send readings"_s);
    test::closeMessages();

    // The connection drops: one try, and the user hears why.
    service.setFault(kSendReadings, {standin::Fault::Refuse});
    page->btnSendEmail->click();
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::shownMessages(), QStringList{u"Problem with connection"_s});
    EXPECT_EQ(service.journalFor(kSendReadings).size(), 2);
}

// Takes the download through failure, a plain file and a file with a formula, and compares the
// saved bytes.
TEST_F(EmailReadingsTest, rawReadingsDownloadSavesTheServiceFileWithOnlyItsFormulaCellsMarked)
{
    const standin::Farm& farm = service.sampleData().farms.first();
    SignInState& state = services->signIn();
    // Group, farm and field come from the sign-in state rather than from arguments; the field's
    // name also becomes the proposed file name.
    state.sCurrentGroep = farm.groepnaam;
    state.sCurrentPlaas = farm.plaasnaam;
    state.sCurrentLand = farm.fields.first().land;
    const QString script = u"/actcode/apps/downloadprobe.php"_s;

    // No reply and an empty reply offer no dialog.
    for (const standin::Fault::Kind fault : {standin::Fault::Refuse, standin::Fault::Empty}) {
        service.setFault(script, {fault});
        mnuDownloadRawReadingsClick(*services, state.stamp(), mainWindow.get());
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
        EXPECT_EQ(mainWindow->findChild<QFileDialog*>(), nullptr);
        test::closeMessages();
    }
    // A refused connection is tried five times, while an empty reply counts as an answer and is
    // not asked for again.
    EXPECT_EQ(service.journalFor(script).size(), 5 + 1);
    service.clearFaults();

    mnuDownloadRawReadingsClick(*services, state.stamp(), mainWindow.get());
    QFileDialog* dialog = nullptr;
    // The condition also stores the dialog it finds, so dialog is set once the wait succeeds. If
    // it fails, the message boxes shown are printed to tell why.
    ASSERT_TRUE(test::processEventsUntil([&] { return (dialog = mainWindow->findChild<QFileDialog*>()) != nullptr; }))
        << qPrintable(test::shownMessages().join(u'|'));
    const auto posts = service.journalFor(script);
    EXPECT_EQ(posts.last().fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s,
                                                      u"download"_s, u"n"_s, u"s"_s, u"t"_s, u"id"_s}));
    // The names checked above show that n and t are sent; here they must be empty.
    EXPECT_EQ(posts.last().value(u"n"_s), QString());
    EXPECT_EQ(posts.last().value(u"t"_s), QString());
    // The field's name is proposed; the file keeps it once chosen (in the test's own folder).
    dialog->setDirectory(dir.path());
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    const QString path = dialog->selectedFiles().first();
    EXPECT_EQ(QFileInfo(path).fileName(), state.sCurrentLand + u".csv"_s);
    // An ASSERT, because accepting the dialog would otherwise write a file outside the test's
    // folder.
    ASSERT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // QFileDialog declares accept() protected, while it is public in QDialog. The call is virtual,
    // so the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(test::processEventsUntil([&] { return QFile::exists(path); }));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The literal is split because a hex escape takes in all hex digits that follow: without the
    // break the C would become part of \xB0.
    EXPECT_TRUE(bytes.startsWith("Probe;Date;D1;D2;D3;Temp \xB0"
                                 "C\r\n"))
        << "the Latin-1 byte is kept";

    // A typed note that a spreadsheet would run as a formula is saved marked; the rest byte for byte.
    service.answer(script, [](const standin::JournalEntry&) {
        return standin::Reply{200, "Probe;Date;D1;Note\r\nP1;2026/12/01 10:00;-5.2;=HYPERLINK(\"http://x\")\r\n"};
    });
    mnuDownloadRawReadingsClick(*services, state.stamp(), mainWindow.get());
    // The first dialog may still exist as a hidden child of the window, so all are looked through
    // and only a visible one is taken.
    ASSERT_TRUE(test::processEventsUntil([&] {
        for (QFileDialog* d : mainWindow->findChildren<QFileDialog*>())
            if (d->isVisible())
                return (dialog = d) != nullptr;
        return false;
    }));
    const QString second = QDir(dir.path()).filePath(u"noted.csv"_s);
    // Emitting the signal by hand picks a name the dialog did not propose. done() then closes the
    // dialog without going through accept(), which would select a file itself.
    Q_EMIT dialog->fileSelected(second);
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    ASSERT_TRUE(test::processEventsUntil([&] { return QFile::exists(second); }));
    QFile noted(second);
    ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
    // Only the cell starting with = gains a leading apostrophe. The -5.2 also starts with a
    // character that can open a formula, but it is a number and stays as it came.
    EXPECT_EQ(noted.readAll(), QByteArray("Probe;Date;D1;Note\r\nP1;2026/12/01 10:00;-5.2;'=HYPERLINK(\"http://x\")\r\n"));
}

} // namespace
} // namespace ovira
