// A graph load of a two-probe field on the Moisture Graphs page, from reply bytes to the first painted frame, for six
// months, one, four and six years of hourly readings ("6m", "1y", "4y", "6y", or a number of days), beside its floor
// measured in the same state: RapidJSON's reader on the same bytes with the program's flags, every stamp and value
// read as a time and a number into plain column vectors with the program's cheap date and number paths (and, for
// reference, the same parse dropping every value), and bare QCustomPlots of the ten charts' sizes drawing the same line
// points. The program's path is taken in order on one thread: the reply read (parseGrafiekeReply, on the graph worker
// in the program), then the page's showGraphs, which prepares the series (on the worker in the program), hands them to
// the charts and paints each chart once. Then what follows the first frame: the readings written (writeGraphReadings,
// on the worker) and put in place (the rest of LoadGraphs, on the main thread). The program's FreedMemoryReturn is in
// place at its real setting, as in the program.
// Run as it is, it prints one table: each case in each state (bench/graph_states.h), program against floor, with the
// memory held, beside the same with "--no-reuse" (nothing kept between loads, glibc's allocator as it comes).
//   graph_load_gui_bench [6m 6y]              quick succession and fresh processes, about a minute
//   graph_load_gui_bench --quiet 6m 6y        the same and a minute idle before each quiet-state load (8 minutes)
//   graph_load_gui_bench [--no-reuse] --worker quick 6y   one state's worker alone: its details, then its rows
//   graph_load_gui_bench [--no-reuse] --fresh 6y program  the first load after start (and "floor" for its floor)
// The quick worker also gives a mouse move with the page's read-outs and a pan of the ten charts after its last case.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/graph_bench_floor.h"
#include "bench/graph_states.h"
#include "core/convert/dates.h"
#include "core/graphs/graph_reply.h"
#include "core/graphs/graph_tables.h"
#include "core/net/http_client.h"
#include "core/util/memory_reuse.h"
#include "core/util/spare_storage.h"
#include "graphs/field_load.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "graphs/period_controls.h"
#include "standin/graph_reply.h"
#include "standin/sample_data.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/view_window.h"
#include "ui/freed_memory_return.h"
#include "ui/program_services.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace graph_load_gui_bench {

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

// Counts the paint events and full replots the ten charts get, to show the frame really draws them.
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

// Takes the page's own requests and never answers them, so a load started by LandSelect waits while the bench hands
// the page its reply; ending them lets their workers go.
class SilentService : public QTcpServer {
public:
    SilentService()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                held.push_back(socket);
        });
    }
    QString root() const { return u"http://127.0.0.1:%1/"_s.arg(serverPort()); }
    void endAll()
    {
        QApplication::processEvents();
        for (QTcpSocket* socket : held) {
            socket->abort();
            socket->deleteLater();
        }
        held.clear();
    }

private:
    std::vector<QTcpSocket*> held;
};

// The page as the program has it: services with a memory database of their own and the view window. The replies end
// at the current hour, as the page's view window ends a week after today.
class PageBench {
public:
    PageBench() : services(dir.path(), silent.root(), nullptr, pool), counter(*page.charts)
    {
        services.openDatabases();
        page.setServices(&services, &view);
        page.resize(1366, 768);
        page.show();
        QApplication::processEvents();
    }
    ~PageBench()
    {
        silent.endAll();
        pool.waitForDone(30000);
        page.hide();
        services.shutdown();
    }

    void header()
    {
        const TimeChart* depth = page.charts->depthCharts[0];
        const TimeChart* soil = page.charts->chartRegs1;
        std::printf("page 1366x768, %s: a depth chart %dx%d, the top-soil chart %dx%d; medians of %d runs\n",
                    qPrintable(QApplication::platformName()), depth->width(), depth->height(), soil->width(),
                    soil->height(), kRuns);
    }

    // The times of one load of the page, in milliseconds.
    struct LoadTimes {
        double parse = 0, frame = 0, write = 0, place = 0;
        int replots = 0, paints = 0;
        long faults = 0; // of the process, reply to the first frame
        double toFrame() const { return parse + frame; }
    };

    // One load of `bytes` for `field` over 28 days shown, as the program makes it after a click on the field.
    LoadTimes loadOnce(const standin::Field& field, const QByteArray& bytes)
    {
        SignInState& state = services.signIn();
        state.sCurrentGroep = field.groepnaam;
        state.sCurrentPlaas = field.plaasnaam;
        state.sCurrentLand = field.land;
        endRequests();

        page.LandSelect();
        const LoadToken token{page.loads().last(), field.groepnaam, field.plaasnaam, field.land};
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        counter.replots = counter.paints = 0;

        // As the worker reads it: storage the last load left is kept within what this one needs, and the read
        // rows are shared, so that they are handed to the next load once let go.
        // The body as the request receives it, into the room an earlier reply gave back, before the clock starts;
        // the worker gives it up to the read.
        QByteArray received = spareReplyBodies().take(size_t(bytes.size()));
        received.reserve(bytes.size());
        received.append(bytes.constData(), bytes.size());
        LoadTimes t;
        const long faultsAtStart = bench::minorFaults();
        QElapsedTimer timer;
        timer.start();
        spare::startLoad(size_t(bytes.size()));
        const std::shared_ptr<const GrafiekeReply> shared = shareGrafiekeReply(parseGrafiekeReply(std::move(received)));
        const GrafiekeReply& reply = *shared;
        t.parse = msSince(timer);
        timer.start();
        page.fieldLoad().showGraphs(reply, token);
        // The resizes and paint requests it left behind, up to the painted frame.
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        t.frame = msSince(timer);
        t.faults = bench::minorFaults() - faultsAtStart;
        t.replots = counter.replots;
        t.paints = counter.paints;

        timer.start();
        GraphReadings readings = writeGraphReadings(token, reply);
        t.write = msSince(timer);
        timer.start();
        page.fieldLoad().LoadGraphs(reply, token, nullptr, &readings);
        t.place = msSince(timer);
        if (!page.bGraphDataLoaded)
            std::printf("  the page did not load the reply\n");
        return t;
    }

    // The floor in the state the process is in: the read of the bytes into columns and the bare charts drawing the
    // page's lines.
    double floorOnce(const QByteArray& bytes)
    {
        const double read = bench::floorReadMs(bytes);
        int points = 0;
        const double draw = bareCharts.draw(*page.charts, points);
        bareCharts.clear();
        return read + draw;
    }

    void setReply(const standin::Field& field, int days)
    {
        standin::GraphReplyShape shape;
        shape.days = days;
        bytes = standin::graphReply(field, shape);
        page.periodControls().cmbZoomdaeGrafieke->setCurrentText(u"28"_s);
        page.periodControls().cmbzoomdaeChange();
    }

    // Quick succession: the runs of a case one after the other, each beside its floor; prints the details and returns
    // the medians of the program's reply to the first frame and of the floor.
    std::pair<double, double> measure(const standin::Field& field, int days)
    {
        setReply(field, days);
        std::vector<double> floorParses, floorReads, floorDraws, parses, frames, writes, places;
        bench::FloorColumns columns;
        int points = 0, replots = 0, paints = 0;
        for (int run = 0; run < kRuns; ++run) {
            std::vector<char> text(bytes.begin(), bytes.end());
            text.resize(text.size() + 4, '\0');
            QElapsedTimer timer;
            timer.start();
            bench::floorParse(text);
            floorParses.push_back(msSince(timer));
            std::vector<char> again(bytes.begin(), bytes.end());
            again.resize(again.size() + 4, '\0');
            timer.start();
            bench::floorRead(again, columns);
            floorReads.push_back(msSince(timer));

            const LoadTimes t = loadOnce(field, bytes);
            parses.push_back(t.parse);
            frames.push_back(t.frame);
            writes.push_back(t.write);
            places.push_back(t.place);
            replots = t.replots;
            paints = t.paints;

            floorDraws.push_back(bareCharts.draw(*page.charts, points));
        }
        bareCharts.clear();
        const double floor = median(floorReads) + median(floorDraws);
        const double parseFloor = median(floorParses) + median(floorDraws);
        const double toFrame = median(parses) + median(frames);
        std::printf("\n%d days of hourly readings, two probes: %.1f MB, %d line points on the ten charts\n", days,
                    bytes.size() / 1e6, points);
        std::printf("  %-52s %9.1f ms\n", "floor: RapidJSON alone, every value dropped", median(floorParses));
        std::printf("  %-52s %9.1f ms (%zu values)\n", "floor: RapidJSON, stamps and values read into columns",
                    median(floorReads), columns.values());
        std::printf("  %-52s %9.1f ms\n", "floor: bare QCustomPlots drawing the same lines", median(floorDraws));
        std::printf("  %-52s %9.1f ms\n", "read the reply (parseGrafiekeReply, worker)", median(parses));
        std::printf("  %-52s %9.1f ms\n", "prepare, hand over and paint (showGraphs)", median(frames));
        std::printf("  %-52s %9.1f ms\n", "reply to the first painted frame", toFrame);
        std::printf("  reply to first frame / floor = %.2f (against the parse that drops every value %.2f)\n",
                    toFrame / floor, toFrame / parseFloor);
        std::printf("  %-52s %9.1f ms (floor %.1f ms)\n", "first run: reply to the first painted frame",
                    parses.front() + frames.front(), floorReads.front() + floorDraws.front());
        std::printf("  %-52s %9.1f ms\n", "then: readings written (writeGraphReadings, worker)", median(writes));
        std::printf("  %-52s %9.1f ms\n", "then: readings put in place (LoadGraphs, main)", median(places));
        std::printf("  chart paint events per first frame: %d, full replots: %d\n", paints, replots);
        return {toFrame, floor};
    }

    // What the process holds with the last load shown, after a switch to a fortnight's field, and once settled: the
    // program's hand-back at the end of its quiet time, made here rather than waited for. The peak is that since the
    // caller restarted it.
    bench::HeldMemory heldAfter(const standin::Field& field)
    {
        bench::HeldMemory held;
        held.shown = bench::residentMiB();
        standin::GraphReplyShape shape;
        shape.days = 14;
        loadOnce(field, standin::graphReply(field, shape));
        endRequests();
        held.switched = bench::residentMiB();
        returnFreedMemory();
        held.settled = bench::residentMiB();
        held.peak = bench::processMemoryMiB("VmHWM");
        return held;
    }

    // Quick succession: the case's runs, then one more load from a peak restarted, whose memory the row gives.
    bench::StateRow quickRow(const QString& name, const standin::Field& field, int days)
    {
        const auto [program, floor] = measure(field, days);
        const double before = bench::startMeasuredLoad();
        const LoadTimes t = loadOnce(field, bytes);
        bench::StateRow row{name.toLatin1(), bench::LoadState::Quick, program,
                            floor,           heldAfter(field),        double(t.faults)};
        row.memory.before = before;
        return row;
    }

    // After a quiet minute: a load of the case (the field the user was reading), a minute idle and the floor, a
    // minute idle and the program's load; the program's FreedMemoryReturn does what its setting says meanwhile.
    bench::StateRow quietRow(const QString& name, const standin::Field& field, int days)
    {
        setReply(field, days);
        loadOnce(field, bytes);
        endRequests();
        idle(bench::kQuietStateMs);
        const double floor = floorOnce(bytes);
        endRequests();
        idle(bench::kQuietStateMs);
        // What the program kept through the minute: less than it held once the hand-back came.
        const double kept = bench::startMeasuredLoad();
        const LoadTimes t = loadOnce(field, bytes);
        std::printf("%d days after a quiet minute: reply to the first painted frame %.1f ms, floor %.1f ms; %.0f MiB "
                    "resident before the load\n",
                    days, t.toFrame(), floor, kept);
        bench::StateRow row{name.toLatin1(), bench::LoadState::Quiet, t.toFrame(),
                            floor,           heldAfter(field),        double(t.faults)};
        row.memory.before = kept;
        return row;
    }

    // The first load after start.
    bench::StateRow freshRow(const QString& name, const standin::Field& field, int days)
    {
        setReply(field, days);
        const double before = bench::startMeasuredLoad();
        const LoadTimes t = loadOnce(field, bytes);
        std::printf("%d days, the first load after start: read %.1f ms, to the painted frame %.1f ms\n", days, t.parse,
                    t.frame);
        bench::StateRow row{name.toLatin1(),  bench::LoadState::Fresh, t.toFrame(), -1,
                            heldAfter(field), double(t.faults)};
        row.memory.before = before;
        return row;
    }

    // The lines the page draws for a case, for a floor in a process of its own.
    bool saveLines(const standin::Field& field, int days, const QString& file)
    {
        setReply(field, days);
        loadOnce(field, bytes);
        return bench::BareCharts::save(bench::BareCharts::linesOf(*page.charts), file);
    }

    const QByteArray& reply() const { return bytes; }

    // The page's requests, which the silent service holds, end and their results are let through: the program
    // idles only once no request runs.
    void endRequests()
    {
        silent.endAll();
        pool.waitForDone(30000);
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }

    // The event loop runs and nothing else happens, as in a program whose user reads what it shows.
    static void idle(int ms) { bench::runEventLoopFor(ms); }

    // With the last load shown over 28 days: mouse moves with the page's read-outs (the cursor lines on all ten
    // charts, the soil, lower and depth read-outs), and a pan of all ten charts to the painted frame.
    void cursorAndPan(int days)
    {
        page.periodControls().cmbZoomdaeGrafieke->setCurrentText(u"28"_s);
        page.periodControls().cmbzoomdaeChange();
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
        std::printf("\nthe page with %d days loaded, 28 days shown\n", days);
        std::printf("  %-52s %9.0f us\n", "mouse move with read-outs, handled", handled);
        std::printf("  %-52s %9.0f us\n", "the same with the layers redrawn and painted", painted);
        std::printf("  %-52s %9d\n", "full replots during the moves", fullReplots);
        std::printf("  %-52s %9.1f ms\n", "a pan of all ten charts, painted", pan);
    }

private:
    QTemporaryDir dir;
    SilentService silent;
    RequestPool pool;
    ProgramServices services;
    ViewWindow view;
    GraphsPage page;
    ChartCounter counter;
    bench::BareCharts bareCharts;
    // As in the program: what the loads freed goes back once the program has settled.
    FreedMemoryReturn memoryReturn{pool};
    QByteArray bytes;
};

constexpr char kName[] = "graph_load_gui_bench";

// A case by its name ("6y") or its number of days; 0 for neither.
int daysOf(const QString& name)
{
    static const std::pair<const char*, int> named[] = {{"6m", 182}, {"1y", 365}, {"4y", 1461}, {"6y", 2190}};
    for (const auto& [n, days] : named)
        if (name == QLatin1String(n))
            return days;
    return name.toInt();
}

} // namespace

int run(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* reuse = bench::storageReuseAsAsked(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::StateArgs args = bench::stateArgsOf(argc, argv);
    if (args.cases.isEmpty())
        args.cases = QStringList{u"6m"_s, u"1y"_s, u"4y"_s, u"6y"_s};
    for (const QString& c : args.cases)
        if (daysOf(c) <= 0) {
            std::printf("no case is named %s: 6m, 1y, 4y, 6y or a number of days\n", qPrintable(c));
            return 2;
        }
    if (!args.worker)
        return bench::driveStates(kName, args);

    QApplication app(argc, argv);
    std::printf("storage reuse: %s\n", reuse);
    const auto sample = standin::SampleData::generate();
    const standin::Field* twoProbes = bench::firstTwoProbeField(sample);
    if (!twoProbes) {
        std::printf("the sample data has no field with two probes\n");
        return 1;
    }
    const QString& first = args.cases.front();
    if (*args.worker == bench::LoadState::Fresh && args.freshFloor) {
        standin::GraphReplyShape shape;
        shape.days = daysOf(first);
        bench::printRow(bench::freshFloorRow(kName, first, standin::graphReply(*twoProbes, shape)));
        return 0;
    }
    PageBench bench;
    if (!args.linesFile.isEmpty())
        return bench.saveLines(*twoProbes, daysOf(first), args.linesFile) ? 0 : 1;
    if (*args.worker == bench::LoadState::Fresh) {
        bench::printRow(bench.freshRow(first, *twoProbes, daysOf(first)));
        return 0;
    }
    bench.header();
    std::vector<bench::StateRow> rows;
    for (const QString& c : args.cases)
        rows.push_back(*args.worker == bench::LoadState::Quiet ? bench.quietRow(c, *twoProbes, daysOf(c))
                                                               : bench.quickRow(c, *twoProbes, daysOf(c)));
    if (*args.worker == bench::LoadState::Quick) {
        // The last case shown again for the mouse and the pan.
        bench.setReply(*twoProbes, daysOf(args.cases.back()));
        bench.loadOnce(*twoProbes, bench.reply());
        bench.cursorAndPan(daysOf(args.cases.back()));
    }
    std::printf("\n");
    for (const bench::StateRow& r : rows)
        bench::printRow(r);
    return 0;
}

const bench::Registration registration{"graph_load_gui_bench", run};

} // namespace graph_load_gui_bench
