// A graph load of a two-probe field from reply bytes to the first painted frame of the Moisture Graphs page, for
// six and twelve months of hourly readings, beside its floor: RapidJSON alone parsing the same bytes, and a
// prepared bulk insert of the same rows (one statement per table, every row in one transaction).
// The whole path is split into parse (parseGrafiekeReply), tables (LoadGrafiekData), series (readMoistureCharts,
// showgrafieke, date axes and fit, all ten charts held in an update so nothing paints) and paint (the update let go:
// each chart of the 1366x768 page replots its layers into its buffers and repaints itself at once). Then a mouse
// move over the ten charts with a year shown, and the page's own LoadGraphs. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench_timing.h"
#include "bench/graph_bench_floor.h"
#include "core/convert/dates.h"
#include "core/graphs/graph_reply.h"
#include "core/graphs/graph_series.h"
#include "core/graphs/graph_tables.h"
#include "core/store/memory_db.h"
#include "core/store/sqlite.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "standin/graph_reply.h"
#include "standin/sample_data.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/view_window.h"
#include "ui/program_services.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 7;
constexpr int kMovesPerChart = 60;

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

std::string insertSql(const QString& table, const QStringList& columns)
{
    QStringList marks;
    marks.fill(u"?"_s, columns.size());
    const QString text =
        u"insert into "_s + table + u" ("_s + columns.join(u", "_s) + u") values ("_s + marks.join(u", "_s) + u')';
    return text.toStdString();
}

// The floor of the loader's writes: the rows it writes to the five big tables, one prepared statement per table,
// all inside one transaction, with no checks and no choices left to make. Returns the rows written.
size_t floorInsert(MemoryDatabase& db, const LoadToken& load, const GrafiekeReply& reply)
{
    size_t rows = 0;
    sql::Database& base = db.database();
    sql::Transaction transaction(base);
    const QStringList keys{u"Groepnaam"_s, u"Plaasnaam"_s, u"Land"_s};
    using K = GrafiekeRecord::Key;
    const auto records = [&](const QString& table, const QStringList& columns, bool (GrafiekeRecord::*wanted)() const,
                             std::initializer_list<K> values) {
        sql::Statement s(base, insertSql(table, keys + columns));
        for (const GrafiekeRecord& row : reply.records) {
            if (!(row.*wanted)())
                continue;
            s.bind(1, load.groepnaam).bind(2, load.plaasnaam).bind(3, load.land).bind(4, row.ts.text);
            int index = 5;
            for (K key : values)
                s.bind(index++, row.values[size_t(key)]);
            s.exec();
            s.reset();
            ++rows;
        }
    };
    records(u"tblProbeLesingsBoGrond"_s, soilColumns(), &GrafiekeRecord::makesSoilRow,
            {K::TB, K::TO, K::PVR, K::BB, K::BO, K::TBSim, K::Reen, K::Flow, K::TOSim, K::stress, K::verwelp,
             K::pvronder, K::stressonder, K::verwelponder, K::GebUur, K::roots});
    records(u"tblGewasfaktore"_s, cropFactorColumns(), &GrafiekeRecord::makesCropRow, {K::GF, K::U, K::US, K::UR});
    const auto depths = [&](const QString& table, const QString& probe, const std::vector<DepthReading>& readings,
                            int count) {
        sql::Statement s(base, insertSql(table, keys + depthColumns(count > 6)));
        for (const DepthReading& row : readings) {
            s.bind(1, load.groepnaam).bind(2, load.plaasnaam).bind(3, load.land).bind(4, probe).bind(5, row.ts.text);
            for (int i = 0; i < count; ++i)
                s.bind(6 + i, row.values[size_t(i)]);
            s.exec();
            s.reset();
            ++rows;
        }
    };
    depths(u"tblProbeLesingsDiepte"_s, reply.currentProbe, reply.firstProbeRows, 18);
    depths(u"tblProbeLesingsDiepte"_s, reply.secondProbe, reply.secondProbeRows, 6);
    depths(u"tblECDieptes"_s, reply.currentProbe, reply.ecRows, 6);
    sql::Statement eto(base, insertSql(u"tblETo"_s, keys + QStringList{u"DatumTyd"_s, u"LTEto"_s, u"ActualETo"_s,
                                                                      u"FCETo"_s}));
    for (const EtoRow& row : reply.eto) {
        eto.bind(1, load.groepnaam).bind(2, load.plaasnaam).bind(3, load.land).bind(4, row.ts.text);
        eto.bind(5, row.lt).bind(6, row.actual).bind(7, row.forecast);
        eto.exec();
        eto.reset();
        ++rows;
    }
    transaction.commit();
    return rows;
}

// Counts the paint events and full replots the ten charts get, to show the paint step really draws them.
class ChartCounter : public QObject {
public:
    explicit ChartCounter(MoistureCharts& charts)
    {
        for (TimeChart* chart : charts.all()) {
            chart->installEventFilter(this);
            connect(chart, &QCustomPlot::afterReplot, this, [this] { ++replots; });
        }
    }
    int paints = 0;
    int replots = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Mouse moves across the plot of each of the ten charts, kMovesPerChart each; with `paint` the event loop then
// redraws the crosshair layers and paints the charts, as it does after a move.
void moveAcross(MoistureCharts& charts, int& step, bool paint)
{
    for (TimeChart* chart : charts.all()) {
        const QRect plot = chart->axisRect()->rect();
        for (int i = 0; i < kMovesPerChart; ++i, ++step) {
            const QPointF pos(plot.left() + (step * 7) % std::max(1, plot.width()),
                              plot.top() + (step * 3) % std::max(1, plot.height()));
            QMouseEvent move(QEvent::MouseMove, pos, chart->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(chart, &move);
            if (paint)
                QApplication::processEvents();
        }
    }
}

struct Figures {
    double floorParse = 0, floorInsert = 0, parse = 0, tables = 0, series = 0, paint = 0, total = 0;
    int paintsPerLoad = 0, replotsPerLoad = 0;
};

class Bench {
public:
    Bench() : counter(*page.charts)
    {
        page.resize(1366, 768);
        page.show();
        QApplication::processEvents();
    }

    MoistureCharts& charts() { return *page.charts; }

    // What LandSelect leaves: the charts emptied and drawn empty, their paint done.
    void startLoad(int viewLength)
    {
        charts().clearForLoad(viewLength);
        // A year in view: the night bands are off, as for any period over 35 days.
        page.cmbZoomdaeGrafieke->setCurrentText(QString::number(viewLength));
        charts().detachPainters();
        QApplication::processEvents();
    }

    MoistureBuildInputs buildInputs(const GrafiekeReply& reply, int viewLength) const
    {
        MoistureBuildInputs build;
        build.viewLength = viewLength;
        build.currentProbe = reply.currentProbe;
        build.secondProbe = reply.secondProbe;
        build.invertedProbe = reply.invertedProbe;
        build.skedDiepte = reply.skedDiepte.value_or(0);
        build.maksDiepte = reply.maksDiepte.value_or(0);
        return build;
    }

    Figures measure(const standin::Field& field, int days, const QDateTime& end)
    {
        const QByteArray bytes = standin::graphReply(field, days, standin::SampleData::defaultSeed, end);
        const LoadToken token{1, field.groepnaam, field.plaasnaam, field.land};
        const double endDays = toDays(end);
        const double viewEnd = std::floor(endDays) + 1;
        const int viewLength = days + 1;

        std::vector<double> floorParses, floorInserts, parses, tables, series, paints, totals;
        std::vector<double> reads, builds, fits;
        Figures f;
        size_t rows = 0;
        for (int run = 0; run < kRuns; ++run) {
            std::vector<char> text(bytes.begin(), bytes.end());
            text.resize(text.size() + 4, '\0');
            QElapsedTimer timer;
            timer.start();
            bench::floorParse(text);
            floorParses.push_back(msSince(timer));

            const GrafiekeReply parsedOnce = parseGrafiekeReply(bytes);
            {
                MemoryDatabase db;
                db.connect();
                timer.start();
                rows = floorInsert(db, token, parsedOnce);
                floorInserts.push_back(msSince(timer));
            }

            startLoad(viewLength);
            charts().setSensorFaults(parsedOnce.sensorFaultColours);
            charts().setDepthCaptions(parsedOnce.depthCaptions);
            QApplication::processEvents();
            MemoryDatabase db;
            db.connect();
            counter.paints = counter.replots = 0;

            timer.start();
            const GrafiekeReply reply = parseGrafiekeReply(bytes);
            parses.push_back(msSince(timer));

            timer.start();
            if (!LoadGrafiekData(db, token, reply))
                std::printf("LoadGrafiekData failed\n");
            tables.push_back(msSince(timer));

            timer.start();
            std::vector<std::unique_ptr<ChartUpdate>> holds;
            for (TimeChart* chart : charts().all())
                holds.push_back(std::make_unique<ChartUpdate>(*chart));
            const MoistureChartInputs inputs{token.groepnaam, token.plaasnaam, token.land,
                                             reply.currentProbe, reply.secondProbe, reply.whcLevels};
            QElapsedTimer part;
            part.start();
            const MoistureChartData data = readMoistureCharts(db, inputs, endDays);
            reads.push_back(msSince(part));
            part.start();
            charts().showgrafieke(data, buildInputs(reply, viewLength));
            builds.push_back(msSince(part));
            part.start();
            charts().SetGraphDateAxes(viewEnd, viewLength);
            charts().fitValuesToView();
            charts().attachPainters();
            fits.push_back(msSince(part));
            series.push_back(msSince(timer));

            timer.start();
            // Each chart replots its layers into its buffers once and, as QCustomPlot's immediate-refresh hint asks,
            // repaints itself at once: the frame is in the window's backing store when the last hold ends.
            holds.clear();
            paints.push_back(msSince(timer));
            totals.push_back(parses.back() + tables.back() + series.back() + paints.back());
            f.paintsPerLoad = counter.paints;
            f.replotsPerLoad = counter.replots;

        }
        f.floorParse = median(floorParses);
        f.floorInsert = median(floorInserts);
        f.parse = median(parses);
        f.tables = median(tables);
        f.series = median(series);
        f.paint = median(paints);
        f.total = median(totals);

        std::printf("\n%d days of hourly readings, two probes: %.1f MB, %zu rows in the five tables\n", days,
                    bytes.size() / 1e6, rows);
        std::printf("  %-46s %9.1f ms\n", "floor: RapidJSON alone", f.floorParse);
        std::printf("  %-46s %9.1f ms\n", "floor: prepared bulk insert, one transaction", f.floorInsert);
        std::printf("  %-46s %9.1f ms\n", "parse (parseGrafiekeReply)", f.parse);
        std::printf("  %-46s %9.1f ms\n", "tables (LoadGrafiekData)", f.tables);
        std::printf("  %-46s %9.1f ms\n", "series (read, showgrafieke, axes, fit)", f.series);
        std::printf("  %-46s %9.1f ms\n", "  of it: readMoistureCharts", median(reads));
        std::printf("  %-46s %9.1f ms\n", "  of it: showgrafieke", median(builds));
        std::printf("  %-46s %9.1f ms\n", "  of it: date axes and fit", median(fits));
        std::printf("  %-46s %9.1f ms\n", "paint (10 replots, each repainting its chart)", f.paint);
        std::printf("  %-46s %9.1f ms\n", "total", f.total);
        std::printf("  total / (floor parse + floor insert) = %.2f\n", f.total / (f.floorParse + f.floorInsert));
        std::printf("  chart paint events per load: %d, full replots: %d\n", f.paintsPerLoad, f.replotsPerLoad);
        return f;
    }

    // A year loaded and shown: mouse moves across the plot of each of the ten charts.
    void mouseMoves()
    {
        for (TimeChart* chart : charts().all())
            chart->replotChart();
        QApplication::processEvents();
        int step = 0;
        const auto moveAll = [&](bool paint) { moveAcross(charts(), step, paint); };
        constexpr int moves = kMovesPerChart * 10;
        counter.replots = 0;
        const double handled = bench::medianMs(kRuns, [&] { moveAll(false); }) / moves * 1000;
        const double painted = bench::medianMs(kRuns, [&] { moveAll(true); }) / moves * 1000;
        const int fullReplots = counter.replots;
        const double fullReplot = bench::medianMs(kRuns, [&] {
                                      for (TimeChart* chart : charts().all())
                                          chart->replot(); // repaints the chart at once
                                  }) / 10 * 1000;
        std::printf("\nmouse move over the ten charts, a year shown (%d moves a run)\n", moves);
        std::printf("  %-46s %9.0f us\n", "move handled", handled);
        std::printf("  %-46s %9.0f us\n", "move handled, layers redrawn and painted", painted);
        std::printf("  %-46s %9d\n", "full replots during the moves", fullReplots);
        std::printf("  %-46s %9.0f us\n", "a full replot and repaint of one chart", fullReplot);
    }

private:
    GraphsPage page;
    ChartCounter counter;
};

// The page as the program has it: services with a memory database of their own, the view window, and LoadGraphs
// itself, timed from the parsed reply's arrival on the main thread until the frame it asked for is painted. The
// parse runs on a worker in the program, so it is left out here. The replies end at the current hour, as the
// page's view window ends a week after today.
class PageBench {
public:
    PageBench()
        : services(dir.path(), u"http://127.0.0.1:9/"_s, nullptr, pool), counter(*page.charts)
    {
        services.openDatabases();
        page.setServices(&services, &view);
        page.resize(1366, 768);
        page.show();
        QApplication::processEvents();
    }
    ~PageBench()
    {
        page.hide();
        services.shutdown();
    }

    void measure(const standin::Field& field, int days)
    {
        SignInState& state = services.signIn();
        state.sCurrentGroep = field.groepnaam;
        state.sCurrentPlaas = field.plaasnaam;
        state.sCurrentLand = field.land;
        const int viewLength = days + 8;
        view.SetViewLength(viewLength);
        page.cmbZoomdaeGrafieke->setCurrentText(QString::number(viewLength));
        // LandSelect hands out the newest token; its request goes nowhere and its empty result is let through.
        page.LandSelect();
        pool.waitForDone(10000);
        QApplication::processEvents();
        const LoadToken token{page.loads().last(), field.groepnaam, field.plaasnaam, field.land};
        const GrafiekeReply reply = parseGrafiekeReply(standin::graphReply(field, days));

        std::vector<double> loads, frames;
        int replots = 0, paints = 0;
        for (int run = 0; run < kRuns; ++run) {
            page.charts->clearForLoad(viewLength);
            QApplication::processEvents();
            counter.replots = counter.paints = 0;
            QElapsedTimer timer;
            timer.start();
            page.LoadGraphs(reply, token);
            loads.push_back(msSince(timer));
            // The resizes and paint requests LoadGraphs left behind, up to the painted frame.
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            frames.push_back(msSince(timer));
            replots = counter.replots;
            paints = counter.paints;
        }
        if (!page.bGraphDataLoaded)
            std::printf("  the page did not load the reply\n");
        std::printf("\nthe page's own LoadGraphs, %d days (main thread, parse not included)\n", days);
        std::printf("  %-46s %9.1f ms\n", "LoadGraphs returns", median(loads));
        std::printf("  %-46s %9.1f ms\n", "the frame painted", median(frames));
        std::printf("  full replots per load: %d, chart paint events: %d\n", replots, paints);
    }

    // With the last load shown over 28 days: mouse moves with the page's read-outs (the cursor lines on all ten
    // charts, the soil, lower and depth read-outs), and a pan of all ten charts to the painted frame.
    void cursorAndPan()
    {
        page.cmbZoomdaeGrafieke->setCurrentText(u"28"_s);
        page.cmbzoomdaeChange();
        page.charts->bChartsReady = true;
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        services.WriteSetting(u"chartregs3isshowing"_s, u"etc"_s);
        services.WriteSetting(u"chartregs4isshowing"_s, u"eto"_s);
        int step = 0;
        const auto moveAll = [&](bool paint) { moveAcross(*page.charts, step, paint); };
        constexpr int moves = kMovesPerChart * 10;
        counter.replots = 0;
        const double handled = bench::medianMs(kRuns, [&] { moveAll(false); }) / moves * 1000;
        const double painted = bench::medianMs(kRuns, [&] { moveAll(true); }) / moves * 1000;
        const int fullReplots = counter.replots;
        const double end = view.fViewEndDate();
        int shift = 0;
        const double pan = bench::medianMs(kRuns, [&] {
            view.SetViewEndDate(end - 1 - (++shift % 5));
            for (TimeChart* chart : page.charts->all())
                chart->repaint();
        });
        std::printf("\nthe page with a year loaded, 28 days shown\n");
        std::printf("  %-46s %9.0f us\n", "mouse move with read-outs, handled", handled);
        std::printf("  %-46s %9.0f us\n", "the same with the layers redrawn and painted", painted);
        std::printf("  %-46s %9d\n", "full replots during the moves", fullReplots);
        std::printf("  %-46s %9.1f ms\n", "a pan of all ten charts, painted", pan);
    }

private:
    QTemporaryDir dir;
    RequestPool pool;
    ProgramServices services;
    ViewWindow view;
    GraphsPage page;
    ChartCounter counter;
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto sample = standin::SampleData::generate();
    const standin::Field* twoProbes = bench::firstTwoProbeField(sample);
    if (!twoProbes) {
        std::printf("the sample data has no field with two probes\n");
        return 1;
    }
    const QDateTime end(QDate(2026, 6, 30), QTime(23, 0));

    Bench bench;
    const TimeChart* depth = bench.charts().depthCharts[0];
    const TimeChart* soil = bench.charts().chartRegs1;
    std::printf("page 1366x768, %s: a depth chart %dx%d, the top-soil chart %dx%d; medians of %d runs\n",
                qPrintable(QApplication::platformName()), depth->width(), depth->height(), soil->width(),
                soil->height(), kRuns);
    for (int days : {182, 365})
        bench.measure(*twoProbes, days, end);
    bench.mouseMoves();

    PageBench pageBench;
    for (int days : {182, 365})
        pageBench.measure(*twoProbes, days);
    pageBench.cursorAndPan();
    return 0;
}
