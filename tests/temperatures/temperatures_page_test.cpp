#include "temperatures/temperatures_page.h"

#include "core/convert/dates.h"
#include "core/session/sign_in_state.h"
#include "core/util/text.h"
#include "standin/graph_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/formula_cells.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"
#include "tests/support/test_tmp.h"
#include "ui/charts/linked_charts.h"
#include "ui/charts/qcustomplot_include.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/view_window.h"
#include "ui/printing/area_printer.h"
#include "ui/wait/tfrm_wait.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kScript = u"/actcode/apps/getsoiltemps.php"_s;

class TemperaturesPageTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        SignInState& state = services->signIn();
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        const standin::SampleData& data = service.sampleData();
        for (const standin::Farm* farm : data.farmsOf(data.user(u"demo"_s)->ownFarms))
            for (const standin::Field& field : farm->fields)
                if (probe.isEmpty() && standin::graphQuirkOf(data, field) == standin::GraphQuirk::None &&
                    !field.probes.isEmpty()) {
                    state.sCurrentGroep = field.groepnaam;
                    state.sCurrentPlaas = field.plaasnaam;
                    state.sCurrentLand = land = field.land;
                    probe = field.probes.first();
                }
        ASSERT_FALSE(probe.isEmpty());
        services->WriteSetting(u"quickviewdays"_s, u"3 months"_s);
        page = std::make_unique<TemperaturesPage>(mainWindow.get());
        page->setServices(services.get(), &view);
        page->currentProbe = [this] { return probe; };
        mainWindow->resize(1200, 700);
        page->resize(1200, 700);
        mainWindow->show();
        QObject::connect(page.get(), &TemperaturesPage::showRequested, [this] { ++shown; });
        page->show();
    }
    void TearDown() override
    {
        test::closeMessages();
        ASSERT_TRUE(test::finishRequests(pool));
        page.reset();
        services->shutdown();
    }
    void load()
    {
        const qsizetype before = service.journalFor(kScript).size();
        page->PrepareSoilGraphs();
        ASSERT_TRUE(service.waitForRequests(kScript, int(before) + 1, test::kWaitCeilingMs));
        ASSERT_TRUE(test::finishRequests(pool));
    }
    // A reply of our own for the field's probe.
    void answerWith(const QByteArray& readings)
    {
        service.answer(kScript, [this, readings](const standin::JournalEntry&) {
            return standin::Reply{200, R"({"dieptes": {"1": "100mm", "3": "300mm"}, ")" + probe.toUtf8() +
                                           R"(": )" + readings + "}",
                                  "application/json"};
        });
    }
    static double at(const char* stamp) { return *parseDateTime(std::string_view(stamp)); }
    // Every point of the three charts.
    int pointsDrawn() const
    {
        int drawn = 0;
        for (const TimeChart* chart : {page->soilchart1, page->chrtCanopytemps, page->chrtCanopyHum})
            for (int i = 0; i < chart->seriesCount(); ++i)
                drawn += chart->series(i)->pointCount();
        return drawn;
    }
    static std::pair<double, double> valueRange(const TimeChart* chart)
    {
        return {chart->yAxis->range().lower, chart->yAxis->range().upper};
    }

    ViewWindow view;
    std::unique_ptr<TemperaturesPage> page;
    QString probe;
    QString land;
    int shown = 0;
};

TEST_F(TemperaturesPageTest, LoadPostsTheFieldAndDrawsElevenSeriesTitledFromTheDepths)
{
    load();
    const auto requests = service.journalFor(kScript);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"field"_s, u"id"_s,
                                  u"load"_s}));
    EXPECT_EQ(requests[0].value(u"field"_s), land);
    EXPECT_EQ(requests[0].value(u"load"_s), u"3 months"_s);

    EXPECT_EQ(shown, 1);
    EXPECT_EQ(page->lblsoiltempheading->text(), land);
    ASSERT_EQ(page->soilchart1->seriesCount(), 6);
    EXPECT_TRUE(page->soilchart1->series(0)->title().endsWith(u"mm"_s));
    EXPECT_GT(page->soilchart1->series(0)->pointCount(), 24 * 60);
    ASSERT_EQ(page->chrtCanopytemps->seriesCount(), 3);
    EXPECT_EQ(page->chrtCanopytemps->series(2)->title(), u"Dew Point"_s);
    ASSERT_EQ(page->chrtCanopyHum->seriesCount(), 2);
    EXPECT_EQ(page->chrtCanopyHum->series(1)->kind(), SeriesKind::Bars);
    // The other probe's readings of 99 are not drawn, so the fitted soil axis stays well below them.
    EXPECT_LT(page->soilchart1->yAxis->range().upper, 60);
    // The 28 days of the period combo, ending a week ahead.
    EXPECT_EQ(view.fViewLength(), 28);
    EXPECT_EQ(page->soilchart1->timeRange().upper, toDays(QDate::currentDate()) + 7);
    EXPECT_EQ(page->chrtCanopyHum->timeRange(), page->soilchart1->timeRange());
    EXPECT_EQ(mainWindow->findChildren<TfrmWait*>().size(), 0);
}

TEST_F(TemperaturesPageTest, ReadoutsFitAndZoomWithNegativeTemperatures)
{
    answerWith(R"({
        "2026/06/01 01:00": {"D1": "-4", "D2": "2", "t1": "-1,5", "t2": "3", "hum1": "90", "tdew": "-6"},
        "2026/06/01 02:00": {"D1": "0", "D2": "0", "t1": "0", "t2": "0", "t3": "0", "hum1": "65", "reen": "4"},
        "2026/06/01 03:00": {"D1": "-2", "D2": "6", "t1": "1", "t2": "5", "hum1": "80", "reen": "2"},
        "2026/06/01 04:00": {"t1": "2"}})");
    view.SetViewEndDate(at("2026/06/02 00:00"));
    view.SetViewLength(2);
    load();

    // Padded outward: -4 .. 6 gives -4.2 .. 6.3, so the coldest reading stays in view.
    const auto [soilLo, soilHi] = valueRange(page->soilchart1);
    EXPECT_DOUBLE_EQ(soilLo, -4.2);
    EXPECT_DOUBLE_EQ(soilHi, 6.3);
    EXPECT_DOUBLE_EQ(valueRange(page->chrtCanopyHum).first, 0);
    EXPECT_DOUBLE_EQ(valueRange(page->chrtCanopyHum).second, 90 * 1.05);

    // At 02:30 the soil shows the 01:00 readings (02:00 was idle); the canopy the last one before the cursor.
    page->showReadouts(at("2026/06/01 02:30"));
    EXPECT_EQ(page->soilchart1->cornerText(Corner::BottomRight),
              u"\n100mm: -4.0°C\nDepth 2: 2.0°C\n2026/06/01 02:00:00"_s);
    EXPECT_EQ(page->chrtCanopytemps->cornerText(Corner::BottomRight),
              u"\nCanopy Temperature: -1.5°C\nOutside Temperature: 3.0°C\nDew Point: -6.0°C\n2026/06/01 02:00:00"_s);
    EXPECT_EQ(page->chrtCanopyHum->cornerText(Corner::BottomRight), u"\nHumidity: 90.0%\n2026/06/01 02:00:00"_s);
    // Exactly on a reading: the soil chart takes it, the canopy charts only one before it (none here).
    page->showReadouts(at("2026/06/01 01:00"));
    EXPECT_EQ(page->soilchart1->cornerText(Corner::BottomRight),
              u"\n100mm: -4.0°C\nDepth 2: 2.0°C\n2026/06/01 01:00:00"_s);
    EXPECT_EQ(page->chrtCanopyHum->cornerText(Corner::BottomRight), u"2026/06/01 01:00:00"_s);
    // Past the soil's last reading while the canopy goes on, the soil keeps showing its last values.
    page->showReadouts(at("2026/06/01 03:30"));
    EXPECT_EQ(page->soilchart1->cornerText(Corner::BottomRight),
              u"\n100mm: -2.0°C\nDepth 2: 6.0°C\n2026/06/01 03:00:00"_s);
    EXPECT_EQ(page->chrtCanopyHum->cornerText(Corner::BottomRight),
              u"\nHumidity: 80.0%\nRain: 2.0mm\n2026/06/01 03:00:00"_s);
    // A series switched off in the legend is left out.
    page->soilchart1->series(0)->setShown(false);
    page->showReadouts(at("2026/06/01 02:30"));
    EXPECT_EQ(page->soilchart1->cornerText(Corner::BottomRight), u"\nDepth 2: 2.0°C\n2026/06/01 02:00:00"_s);
    // Before the first and past the last reading only the time shows.
    for (const char* stamp : {"2026/05/31 23:00", "2026/06/01 05:00"}) {
        page->showReadouts(at(stamp));
        EXPECT_EQ(page->chrtCanopyHum->cornerText(Corner::BottomRight),
                  toQDateTime(at(stamp)).toString(u"yyyy/MM/dd hh:00:00"_s));
    }

    // "+" stops at a range of 6; "-" widens by 3 at each end.
    page->soilchart1->setValueLimits(AxisSide::Left, {10.0, 17.0});
    page->plusButtons[0]->click();
    EXPECT_EQ(valueRange(page->soilchart1), (std::pair{13.0, 14.0}));
    page->soilchart1->setValueLimits(AxisSide::Left, {10.0, 16.0});
    page->plusButtons[0]->click();
    EXPECT_EQ(valueRange(page->soilchart1), (std::pair{10.0, 16.0}));
    page->minusButtons[2]->click();
    EXPECT_DOUBLE_EQ(valueRange(page->chrtCanopyHum).first, -3);

    // Panning one chart moves the others and refits, counting the depth switched off above too: only 03:00 is
    // left in view.
    page->chrtCanopyHum->xAxis->setRange(at("2026/06/01 02:30"), at("2026/06/01 04:00"));
    Q_EMIT page->group->panned(page->chrtCanopyHum, 0, 0);
    EXPECT_EQ(page->soilchart1->timeRange(), page->chrtCanopyHum->timeRange());
    EXPECT_DOUBLE_EQ(valueRange(page->soilchart1).first, -2.1);
    EXPECT_DOUBLE_EQ(valueRange(page->soilchart1).second, 6.3);
}

// Where a chart draws its cursor lines: the pixels in which it differs from itself drawn without them.
QImage cursorLines(TimeChart* chart)
{
    const auto drawn = [chart] {
        QCoreApplication::processEvents();
        return chart->grab().toImage();
    };
    const QImage with = drawn();
    chart->setCrosshairShown(false);
    const QImage without = drawn();
    chart->setCrosshairShown(true);
    QImage lines(with.size(), QImage::Format_Grayscale8);
    lines.fill(0);
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                lines.setPixel(x, y, 255);
    return lines;
}

// How many pixels of a column (or a row), give or take one, hold a line.
int linePixelsAt(const QImage& lines, std::optional<int> x, std::optional<int> y)
{
    int count = 0;
    for (int j = 0; j < lines.height(); ++j)
        for (int i = 0; i < lines.width(); ++i)
            count += std::abs(x ? i - *x : j - *y) <= 1 && qGray(lines.pixel(i, j)) > 0;
    return count;
}

// The pointer leaves the charts, and the cursor lines stay where it left them: the time line on all three, the
// level line on the chart it left; only the soil read-out is emptied.
TEST_F(TemperaturesPageTest, TheCursorLinesStayWhereThePointerLeftThem)
{
    answerWith(R"({
        "2026/06/01 01:00": {"D1": "4", "D2": "2", "t1": "1", "t2": "3", "hum1": "90"},
        "2026/06/01 12:00": {"D1": "8", "D2": "6", "t1": "9", "t2": "5", "hum1": "60"}})");
    view.SetViewEndDate(at("2026/06/02 00:00"));
    view.SetViewLength(2);
    load();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow.get()));
    TimeChart* soil = page->soilchart1;
    ASSERT_TRUE(test::processEventsUntil([soil] { return soil->axisRect()->rect().width() > 200; }));
    const QRect plot = soil->axisRect()->rect();
    const QPoint at(plot.left() + plot.width() * 2 / 3, plot.top() + plot.height() / 2);
    QTest::mouseMove(soil, at);
    ASSERT_TRUE(test::processEventsUntil([soil] { return !soil->cornerText(Corner::BottomRight).isEmpty(); }));
    const QImage soilBefore = cursorLines(soil);
    const QImage canopyBefore = cursorLines(page->chrtCanopytemps);
    const int canopyX = page->chrtCanopytemps->mapFromGlobal(soil->mapToGlobal(at)).x();
    EXPECT_GT(linePixelsAt(soilBefore, at.x(), std::nullopt), plot.height() / 3);
    EXPECT_GT(linePixelsAt(soilBefore, std::nullopt, at.y()), plot.width() / 3);
    EXPECT_GT(linePixelsAt(canopyBefore, canopyX, std::nullopt), plot.height() / 3);
    const QString canopyReadout = page->chrtCanopytemps->cornerText(Corner::BottomRight);

    // Off the charts, onto the page's heading.
    QTest::mouseMove(page->lblsoiltempheading, page->lblsoiltempheading->rect().center());
    ASSERT_TRUE(test::processEventsUntil([soil] { return soil->cornerText(Corner::BottomRight).isEmpty(); }));
    const QImage soilAfter = cursorLines(soil);
    EXPECT_GT(linePixelsAt(soilAfter, at.x(), std::nullopt), plot.height() / 3);
    EXPECT_GT(linePixelsAt(soilAfter, std::nullopt, at.y()), plot.width() / 3);
    EXPECT_EQ(cursorLines(page->chrtCanopytemps), canopyBefore);
    EXPECT_EQ(page->chrtCanopytemps->cornerText(Corner::BottomRight), canopyReadout);

    // Over the canopy chart the lines move there; the soil chart keeps only its time line.
    const QRect canopyPlot = page->chrtCanopytemps->axisRect()->rect();
    const QPoint over(canopyPlot.left() + canopyPlot.width() / 3, canopyPlot.center().y());
    QTest::mouseMove(page->chrtCanopytemps, over);
    QCoreApplication::processEvents();
    const QImage soilFollowing = cursorLines(soil);
    const int soilX = soil->mapFromGlobal(page->chrtCanopytemps->mapToGlobal(over)).x();
    EXPECT_GT(linePixelsAt(soilFollowing, soilX, std::nullopt), plot.height() / 3);
    EXPECT_LT(linePixelsAt(soilFollowing, std::nullopt, at.y()), plot.width() / 10);
}

TEST_F(TemperaturesPageTest, TheFitPadsTheViewsSpanOutwardAndKeepsAFixedRangeOverAFlatOrEmptyView)
{
    answerWith(R"({
        "2026/06/01 01:00": {"D1": "15"}, "2026/06/01 02:00": {"D1": "25"},
        "2026/06/01 03:00": {"D1": "-4", "D2": "10"}, "2026/06/01 04:00": {"D1": "-1", "D2": "-4"},
        "2026/06/01 05:00": {"D1": "12"}, "2026/06/01 06:00": {"D1": "12"}})");
    view.SetViewEndDate(at("2026/06/02 00:00"));
    view.SetViewLength(2);
    load();
    struct Case {
        const char* from;
        const char* to;
        double lower, upper;
    };
    const Case spans[] = {
        {"2026/06/01 01:00", "2026/06/01 02:00", 14.25, 26.25}, // readings on both ends of the view count
        {"2026/06/01 02:30", "2026/06/01 03:00", -4.2, 10.5},
        {"2026/06/01 03:30", "2026/06/01 04:00", -4.2, -0.95},
    };
    for (const Case& c : spans) {
        SCOPED_TRACE(c.from);
        page->chrtCanopyHum->xAxis->setRange(at(c.from), at(c.to));
        page->btnZoomSoilChartsClick();
        EXPECT_EQ(page->soilchart1->timeRange(), page->chrtCanopyHum->timeRange());
        EXPECT_DOUBLE_EQ(valueRange(page->soilchart1).first, c.lower);
        EXPECT_DOUBLE_EQ(valueRange(page->soilchart1).second, c.upper);
    }
    // A range set with "-" stays over one flat value and over a stretch without readings.
    page->minusButtons[0]->click();
    const auto widened = valueRange(page->soilchart1);
    EXPECT_DOUBLE_EQ(widened.first, -7.2);
    const Case flatOrEmpty[] = {{"2026/06/01 04:30", "2026/06/01 06:00", 0, 0},
                                {"2026/06/01 07:00", "2026/06/01 09:00", 0, 0}};
    for (const Case& c : flatOrEmpty) {
        SCOPED_TRACE(c.from);
        page->chrtCanopyHum->xAxis->setRange(at(c.from), at(c.to));
        page->btnZoomSoilChartsClick();
        EXPECT_EQ(valueRange(page->soilchart1), widened);
    }
}

TEST_F(TemperaturesPageTest, OnlyTheNewestOfOverlappingLoadsDrawsAndTheWaitEndsWithTheLast)
{
    // The first load's answer is held until the second has been drawn, however slow the machine. It is told by its
    // place in the journal: the second request may reach the script first.
    auto firstHeld = std::make_shared<QSemaphore>();
    service.answer(kScript, [this, firstHeld, script = service.script(kScript)](const standin::JournalEntry& e) {
        if (e.value(u"id"_s) == service.journalFor(kScript).value(0).value(u"id"_s))
            firstHeld->tryAcquire(1, test::kWaitCeilingMs);
        return script(e);
    });
    const auto release = qScopeGuard([firstHeld] { firstHeld->release(); });
    const QString realProbe = probe;
    probe = u"P-none"_s; // the first load asks for a probe with no readings
    page->PrepareSoilGraphs();
    ASSERT_TRUE(service.waitForRequests(kScript, 1, test::kWaitCeilingMs));
    probe = realProbe;
    page->PrepareSoilGraphs();
    EXPECT_EQ(page->outstandingLoads(), 2);
    ASSERT_TRUE(test::processEventsUntil([this] { return page->outstandingLoads() == 1; }));
    ASSERT_EQ(shown, 1);
    EXPECT_GT(page->soilchart1->series(0)->pointCount(), 0);
    EXPECT_EQ(mainWindow->findChildren<TfrmWait*>().size(), 1);
    firstHeld->release();
    ASSERT_TRUE(test::processEventsUntil([this] { return page->outstandingLoads() == 0; }));
    // The slow, older reply did not replace the newer charts.
    EXPECT_EQ(shown, 1);
    EXPECT_GT(page->soilchart1->series(0)->pointCount(), 0);
    EXPECT_EQ(mainWindow->findChildren<TfrmWait*>().size(), 0);
}

// A failed connection opens the page like an unreadable reply, and says the failure.
TEST_F(TemperaturesPageTest, AFailedLoadOpensThePageOnTheFieldWithEmptyChartsAndSaysProblemWithConnection)
{
    load();
    ASSERT_GT(page->soilchart1->series(0)->pointCount(), 0);
    int opens = shown;
    for (standin::Fault::Kind kind : {standin::Fault::Refuse, standin::Fault::Http500, standin::Fault::Truncated}) {
        page->lblsoiltempheading->clear();
        service.setFault(kScript, standin::Fault{kind});
        load();
        EXPECT_EQ(test::messageText(), u"Problem with connection"_s) << kind;
        test::closeMessages();
        EXPECT_EQ(services->sStatusText().get(), u"Problem with connection"_s) << kind;
        EXPECT_EQ(shown, ++opens) << kind;
        EXPECT_EQ(page->lblsoiltempheading->text(), land) << kind;
        EXPECT_EQ(pointsDrawn(), 0) << kind;
        EXPECT_EQ(valueRange(page->soilchart1), std::pair(0.0, 100.0)) << kind;
        EXPECT_EQ(valueRange(page->chrtCanopyHum), std::pair(0.0, 105.0)) << kind;
    }
    service.clearFaults();
    load();
    EXPECT_EQ(services->sStatusText().get(), u"Data received, please wait..."_s);
}

// A reply that cannot be read opens the page like a failed connection, and says so: its empty charts are not those of
// a field without readings.
TEST_F(TemperaturesPageTest, AnUnreadableReplyOpensThePageOnTheFieldWithEmptyChartsAndSaysSo)
{
    load();
    ASSERT_GT(page->soilchart1->series(0)->pointCount(), 0);
    int opens = shown;
    for (standin::Fault::Kind kind : {standin::Fault::Garbage, standin::Fault::Empty}) {
        page->lblsoiltempheading->clear();
        service.setFault(kScript, standin::Fault{kind});
        load();
        EXPECT_EQ(test::shownMessages(), QStringList{u"Problem with data received, please try again."_s}) << kind;
        test::closeMessages();
        EXPECT_EQ(shown, ++opens) << kind;
        EXPECT_EQ(page->lblsoiltempheading->text(), land) << kind;
        EXPECT_EQ(pointsDrawn(), 0) << kind;
        EXPECT_EQ(page->soilchart1->seriesCount(), 6) << kind;
        EXPECT_EQ(page->soilchart1->series(0)->title(), u"Depth 1"_s) << kind;
    }
}

TEST_F(TemperaturesPageTest, AnExportThatBringsNoWholeFileOffersNothingToSave)
{
    for (standin::Fault::Kind kind : {standin::Fault::Refuse, standin::Fault::Http500, standin::Fault::Garbage,
                                      standin::Fault::Empty, standin::Fault::Truncated}) {
        service.setFault(kScript, standin::Fault{kind});
        page->btnExportTemperaturesClick();
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; })) << kind;
        EXPECT_EQ(test::messageText(), u"Problem with connection"_s) << kind;
        EXPECT_EQ(mainWindow->findChild<QFileDialog*>(), nullptr) << kind;
        EXPECT_TRUE(page->aniExportSoilTemp->isHidden());
        test::closeMessages();
    }
}

TEST_F(TemperaturesPageTest, ExportSavesTheServicesFileAddingCsvWhereTheNameLacksIt)
{
    struct Case {
        const char* typed;
        const char* saved;
    };
    for (const Case c : {Case{"temps", "temps.csv"}, Case{"temps.CSV", "temps.CSV.csv"}, Case{"a.csv.bak", "a.csv.bak"}}) {
        const qsizetype before = service.journalFor(kScript).size();
        page->btnExportTemperaturesClick();
        EXPECT_TRUE(page->aniExportSoilTemp->isVisibleTo(page.get()));
        ASSERT_TRUE(test::processEventsUntil([this] { return mainWindow->findChild<QFileDialog*>() != nullptr; }));
        const auto request = service.journalFor(kScript).value(before);
        EXPECT_EQ(request.fields.last(), (QPair<QString, QString>{u"download"_s, u"1"_s}));
        auto* dialog = mainWindow->findChild<QFileDialog*>();
        EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(u"Reports/Soil Temps "_s + SafeFileName(land) + u".csv"_s));
        const QString typed = QDir(dir.path()).filePath(QString::fromLatin1(c.typed));
        Q_EMIT dialog->fileSelected(typed);
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        delete dialog;
        QFile file(QDir(dir.path()).filePath(QString::fromLatin1(c.saved)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.saved;
        EXPECT_TRUE(file.readAll().startsWith("Date,D1,D2"));
    }
}

// The saved file is opened in a spreadsheet: cells that would run there as formulas are marked, every number and
// every other byte stays as received.
TEST_F(TemperaturesPageTest, TheExportedFileRunsNoCellAsAFormulaAndAFailedWriteKeepsTheOldFile)
{
    service.answer(kScript, [](const standin::JournalEntry&) {
        return standin::Reply{200, test::formulaCellsFile(false), "text/csv"};
    });
    const QString path = QDir(dir.path()).filePath(u"temps.csv"_s);
    const auto askWhere = [this] {
        page->btnExportTemperaturesClick();
        test::processEventsUntil([this] { return mainWindow->findChild<QFileDialog*>() != nullptr; });
        return mainWindow->findChild<QFileDialog*>();
    };
    const auto choose = [&path](QFileDialog* dialog) {
        Q_EMIT dialog->fileSelected(path);
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        delete dialog;
    };
    const auto saved = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    QFileDialog* dialog = askWhere();
    ASSERT_NE(dialog, nullptr);
    choose(dialog);
    test::expectFormulaCellsSaved(saved());
    EXPECT_EQ(test::shownMessage(), nullptr);

    // A write that fails at any point, as on a disk that fills, says so and leaves the file saved before: a file
    // larger than the write buffer fails as it is written, a smaller one only as the buffer goes to the disk.
    const QByteArray before = saved();
    for (const qsizetype readings : {qsizetype(64 * 1024), before.size() + 200}) {
        SCOPED_TRACE(readings);
        service.answer(kScript, [readings](const standin::JournalEntry&) {
            return standin::Reply{200, "Date,D1\r\n" + QByteArray(readings, '1') + "\r\n", "text/csv"};
        });
        dialog = askWhere();
        ASSERT_NE(dialog, nullptr);
        {
            const test::FileSizeLimit full(rlim_t(before.size()) + 100);
            choose(dialog);
        }
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
        EXPECT_EQ(test::messageText(), u"Could not save "_s + QDir::toNativeSeparators(path) +
                                           u".\nNothing was changed there: make sure the disk has room and the file "
                                           u"is not open in another program, then try again."_s);
        test::closeShownMessages();
        const QByteArray after = saved();
        EXPECT_TRUE(after == before) << after.left(60).toStdString();
    }
}

TEST_F(TemperaturesPageTest, PrintingDrawsTheChartsIntoAPdfAndRestoresTheControls)
{
    load();
    AreaPrinter printer;
    const QString pdf = QDir(dir.path()).filePath(u"print.pdf"_s);
    bool hiddenWhileChoosing = false;
    QString target = pdf;
    printer.choosePrinter = [&](QPrinter& chosen, QWidget*, std::function<void(bool)> done) {
        hiddenWhileChoosing = page->plusButtons[0]->isHidden() && page->minusButtons[2]->isHidden();
        EXPECT_EQ(chosen.resolution(), 300);
        // The page is wider than high, so the sheet starts in landscape.
        EXPECT_EQ(chosen.pageLayout().orientation(), QPageLayout::Landscape);
        chosen.setOutputFormat(QPrinter::PdfFormat);
        chosen.setOutputFileName(target);
        done(!target.isEmpty());
    };
    const AreaPrinter::Job job{page.get(), [this] { return page->rectSoilTemps(); },
                               [this](bool shown) { page->ShowChartControls(shown); },
                               u"Soil temperature graphs has been printed. (Printer: "_s};
    printer.print(job);
    EXPECT_TRUE(hiddenWhileChoosing);
    EXPECT_TRUE(!page->plusButtons[0]->isHidden());
    EXPECT_TRUE(test::messageText().startsWith(u"Soil temperature graphs has been printed. (Printer: "_s));
    EXPECT_TRUE(test::messageText().endsWith(pdf + u")"_s)); // a file in place of a printer's name
    test::closeMessages();
    const QString kept = test::testTmpFolder() + u"/printed-temperatures.pdf"_s;
    QFile::remove(kept);
    QFile::copy(pdf, kept); // kept to look at
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Drawn as lines and text, not as a picture of the screen.
    EXPECT_FALSE(bytes.contains("/Subtype /Image"));
    EXPECT_TRUE(bytes.contains("/Count 1"));

    // The same drawing on a landscape page image: the charts fill the fitted rect and nothing lands outside it.
    QImage sheet(1100, 850, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    const QRect area = page->rectSoilTemps();
    const QRectF fitted = fittedPrintRect(QRectF(50, 50, 1000, 750), QSizeF(area.size()));
    {
        QCPPainter sheetPainter(&sheet);
        drawChartArea(sheetPainter, *page, area, fitted);
    }
    sheet.save(test::testTmpFolder() + u"/printed-temperatures.png"_s);
    int inside = 0, outside = 0;
    for (int y = 0; y < sheet.height(); y += 5)
        for (int x = 0; x < sheet.width(); x += 5) {
            if (sheet.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            (fitted.adjusted(-1, -1, 1, 1).contains(x, y) ? inside : outside)++;
        }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(outside, 0);

    // A sheet of 300 dots per inch gets the very same drawing: its text does not grow with the device's dots.
    QImage fine(sheet.size(), QImage::Format_RGB32);
    fine.fill(Qt::white);
    fine.setDotsPerMeterX(qRound(300 / 0.0254));
    fine.setDotsPerMeterY(qRound(300 / 0.0254));
    {
        QCPPainter finePainter(&fine);
        drawChartArea(finePainter, *page, area, fitted);
    }
    int differing = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            differing += qGray(sheet.pixel(x, y)) / 64 != qGray(fine.pixel(x, y)) / 64;
    EXPECT_LT(differing, sheet.width() * sheet.height() / 200);

    // Cancelled, and a file that cannot be written: the page comes back either way, with no success message. A
    // file is written as every save is: a missing folder, or a disk that fills at any point, keeps the file that was
    // there and says so.
    target.clear();
    printer.print(job);
    EXPECT_TRUE(!page->plusButtons[0]->isHidden());
    EXPECT_EQ(test::shownMessage(), nullptr);
    const auto saveFailed = [](const QString& path) -> QString {
        return u"Could not save "_s + QDir::toNativeSeparators(path) +
               u".\nNothing was changed there: make sure the disk has room and the file is not open in another "
               u"program, then try again."_s;
    };
    target = QDir(dir.path()).filePath(u"missing/folder/print.pdf"_s);
    printer.print(job);
    EXPECT_TRUE(!page->minusButtons[1]->isHidden());
    EXPECT_EQ(test::messageText(), saveFailed(target));
    test::closeMessages();
    target = pdf;
    {
        const test::FileSizeLimit full(1024);
        printer.print(job);
    }
    EXPECT_TRUE(!page->minusButtons[1]->isHidden());
    EXPECT_EQ(test::messageText(), saveFailed(pdf));
    QFile again(pdf);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll() == bytes);
}

} // namespace
} // namespace ovira
