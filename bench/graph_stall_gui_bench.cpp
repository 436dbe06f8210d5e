// The Moisture Graphs page as the user meets it, for a two-probe field with six and twelve months of hourly and of
// 10-minute readings ("6m-hourly", "1y-hourly", "6m-10min", "1y-10min"): the graph request answered by a stand-in
// with the prepared reply, through the page's own LandSelect, worker and result steps, to the first painted frame and
// on to the readings in the tables (the page's actions on), and then the "All readings" button to its frame. For
// each, the longest main-thread step (the longest time the window could not answer), and the time from the reply's
// arrival to the first frame: the request to the frame less the same post on its own, measured in the same process.
// Then the longest step of choosing 365 days to show and of a drag pan on the top-soil chart, as the mouse gives it.
// Beside the first load's times, the process's page faults up to its first frame and up to its readings in the
// tables: a page touched for the first time costs more than what is written on it, so they tell what a load takes
// fresh from the system.
// Beside them, the floor: RapidJSON reading every stamp and value of the bytes into plain columns with the program's
// cheap date and number paths, and bare QCustomPlots of the ten charts' sizes drawing the same line points (one graph
// per line, the same pen widths). 1366x768, offscreen unless QT_QPA_PLATFORM says otherwise. The program's
// FreedMemoryReturn is in place at its real setting, as in the program.
// Run as it is, it prints one table: the first load of each case in each state (bench/graph_states.h), reply to the
// first frame against the floor, with the memory held, beside the same with "--no-reuse" (nothing kept from one load
// to the next, glibc's allocator as it comes).
//   graph_stall_gui_bench [1y-hourly 1y-10min]        quick succession and fresh processes
//   graph_stall_gui_bench --quiet 6m-hourly           the same and a minute idle before each quiet-state load
//   graph_stall_gui_bench [--no-reuse] --worker quick 1y-10min   one state's worker alone: the details, then rows
//   graph_stall_gui_bench [--no-reuse] --fresh 1y-10min program  the first load after start ("floor": its floor)

#include "bench/bench_registry.h"
#include "bench/bench_standin.h"
#include "bench/bench_timing.h"
#include "bench/graph_bench_floor.h"
#include "bench/graph_states.h"
#include "bench/timed_application.h"
#include "core/convert/dates.h"
#include "core/util/memory_reuse.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "graphs/period_controls.h"
#include "standin/graph_reply.h"
#include "standin/graph_scripts.h"
#include "standin/sample_data.h"
#include "standin/standin.h"
#include "ui/charts/view_window.h"
#include "ui/freed_memory_return.h"
#include "ui/program_services.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace graph_stall_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 5;
const QString kScript = u"/actcode/apps/getgrafieke.php"_s;

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread spreadOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

void print(const char* what, const Spread& s)
{
    std::printf("    %-52s %8.1f ms  (%.1f .. %.1f)\n", what, s.median, s.low, s.high);
}

// Page faults of the whole process (every thread, fresh pages first touched among them).
void printCount(const char* what, const Spread& s)
{
    std::printf("    %-52s %8.0f     (%.0f .. %.0f)\n", what, s.median, s.low, s.high);
}

double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Tells the end of the first event in which the top-soil chart was painted with data: the first frame of a load.
class FirstFrame : public QObject {
public:
    FirstFrame(bench::TimedApplication& app, TimeChart& chart) : app(app), chart(chart)
    {
        chart.installEventFilter(this);
        app.afterEvent = [this] {
            if (painted && !done) {
                done = true;
                ms = timer.nsecsElapsed() / 1e6;
                faults = bench::minorFaults() - faultsAtStart;
            }
        };
    }
    // The application outlives the bench's page: its hook must not reach a gone FirstFrame as the page is torn down.
    ~FirstFrame() override { app.afterEvent = nullptr; }
    void start(const QElapsedTimer& from)
    {
        timer = from;
        painted = done = false;
        ms = -1;
    }
    void startCounting() { faultsAtStart = bench::minorFaults(); }
    bool done = false;
    double ms = -1;
    long faults = 0, faultsAtStart = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && chart.seriesCount() > 0 && chart.series(0)->pointCount() > 0)
            painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bench::TimedApplication& app;
    TimeChart& chart;
    QElapsedTimer timer;
    bool painted = false;
};

// Counts the charts painted with data since `start`: queued drawings come one chart per turn of the event loop, so
// a step's frame is whole once every chart has been painted.
class ChartsPainted : public QObject {
public:
    explicit ChartsPainted(const std::array<TimeChart*, 10>& charts)
    {
        for (TimeChart* chart : charts)
            chart->installEventFilter(this);
    }
    void start() { painted.clear(); }
    size_t count() const { return painted.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched);
        return QObject::eventFilter(watched, event);
    }

private:
    std::set<QObject*> painted;
};

class PageBench {
public:
    explicit PageBench(bench::TimedApplication& app) : app(app) {}

    bool start()
    {
        if (!stand.start())
            return false;
        // The graph script answers with the reply of the case at hand; the page's other requests go to the
        // stand-in's own scripts.
        stand.service.answer(kScript, [this](const standin::JournalEntry&) {
            std::lock_guard lock(replyGuard);
            return standin::jsonReply(replyBytes);
        });
        ProgramServices& services = *stand.services;
        if (!services.openDatabases())
            return false;
        SignInState& state = services.signIn();
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        page = std::make_unique<GraphsPage>();
        page->setServices(&services, &view);
        page->resize(1366, 768);
        page->show();
        QObject::connect(page.get(), &GraphsPage::graphsLoaded, page.get(), [this](bool) { loaded = true; });
        firstFrame = std::make_unique<FirstFrame>(app, *page->charts->chartRegs1);
        // As the program has it: what the loads freed goes back once the program has settled.
        memoryReturn = std::make_unique<FreedMemoryReturn>(services.pool());
        QApplication::processEvents();
        return true;
    }

    // The case's reply, answered from now on, for `field`, 28 days shown.
    QByteArray setReply(const standin::Field& field, int days, int minutes)
    {
        standin::GraphReplyShape shape;
        shape.days = days;
        shape.minutes = minutes;
        const QByteArray bytes = standin::graphReply(field, shape);
        {
            std::lock_guard lock(replyGuard);
            replyBytes = bytes;
        }
        SignInState& state = stand.services->signIn();
        state.sCurrentGroep = field.groepnaam;
        state.sCurrentPlaas = field.plaasnaam;
        state.sCurrentLand = field.land;
        page->periodControls().cmbZoomdaeGrafieke->setCurrentText(u"28"_s);
        page->periodControls().cmbzoomdaeChange();
        return bytes;
    }

    struct FirstLoad {
        double frame = 0, load = 0, frameFaults = 0, loadFaults = 0, stall = 0;
    };

    // A load as a click on a field starts it, after a settled page: the request to the first painted frame and to
    // the readings in the tables.
    FirstLoad firstLoad()
    {
        settle();
        loaded = false;
        app.takeLongest();
        firstFrame->startCounting();
        QElapsedTimer timer;
        timer.start();
        page->LandSelect();
        // LandSelect emptied the charts, painting what they held before; the next paint with data is the load's.
        firstFrame->start(timer);
        bench::runEventLoopUntil([this] { return loaded; }, 120000);
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        FirstLoad f;
        f.load = msSince(timer);
        f.loadFaults = double(bench::minorFaults() - firstFrame->faultsAtStart);
        f.frame = firstFrame->done ? firstFrame->ms : f.load;
        f.frameFaults = double(firstFrame->faults);
        f.stall = app.takeLongest();
        if (!page->bGraphDataLoaded || !firstFrame->done)
            std::printf("the page did not draw the reply\n");
        return f;
    }

    // The post on its own, received as the load receives it: what the reply's transfer costs before the program has
    // it.
    double postAlone(const QByteArray& bytes)
    {
        QElapsedTimer timer;
        timer.start();
        if (stand.postAsGraphLoad(kScript, {{u"username"_s, u"demo"_s}}) != bytes.size())
            std::printf("the post alone did not bring the reply\n");
        return msSince(timer);
    }

    // Quick succession: prints the details of the case's runs; returns the medians of the first load's reply to the
    // first frame and of the floor.
    std::pair<double, double> measure(const standin::Field& field, int days, int minutes)
    {
        const QByteArray bytes = setReply(field, days, minutes);

        std::vector<double> loadFaults, frameFaults, posts, floorParses, frames, loads, loadStalls, alls, allStalls,
            zoomStalls, panStalls, bare;
        int barePoints = 0;
        for (int run = 0; run < kRuns; ++run) {
            posts.push_back(postAlone(bytes));
            floorParses.push_back(bench::floorReadMs(bytes));

            page->periodControls().cmbZoomdaeGrafieke->setCurrentText(u"28"_s);
            page->periodControls().cmbzoomdaeChange();
            const FirstLoad first = firstLoad();
            loads.push_back(first.load);
            loadFaults.push_back(first.loadFaults);
            frames.push_back(first.frame);
            frameFaults.push_back(first.frameFaults);
            loadStalls.push_back(first.stall);

            // "All readings", clicked from the event loop.
            settle();
            app.takeLongest();
            QElapsedTimer timer;
            timer.start();
            ChartsPainted painted(page->charts->all());
            QMetaObject::invokeMethod(page->periodControls().quickPeriodButtons.back(), &QPushButton::click,
                                      Qt::QueuedConnection);
            QCoreApplication::sendPostedEvents();
            bench::runEventLoopUntil([&] { return painted.count() >= page->charts->all().size(); }, 10000);
            alls.push_back(msSince(timer));
            allStalls.push_back(app.takeLongest());

            // The days shown chosen from the list while every reading is drawn, then a drag pan on the top-soil
            // chart, as the mouse gives it.
            settle();
            app.takeLongest();
            QMetaObject::invokeMethod(
                page.get(),
                [this] {
                    page->periodControls().cmbZoomdaeGrafieke->setCurrentText(u"365"_s);
                    page->periodControls().cmbzoomdaeChange();
                },
                Qt::QueuedConnection);
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            zoomStalls.push_back(app.takeLongest());
            settle();
            app.takeLongest();
            dragAcross(*page->charts->chartRegs1);
            panStalls.push_back(app.takeLongest());

            bare.push_back(bareCharts.draw(*page->charts, barePoints));
        }
        const Spread post = spreadOf(posts);
        std::vector<double> fromReply;
        for (double frame : frames)
            fromReply.push_back(frame - post.median);
        std::printf("\n  %d days, a reading every %d minutes: %.1f MB, %d line points on the ten charts at \"All "
                    "readings\"\n",
                    days, minutes, bytes.size() / 1e6, barePoints);
        print("the post alone (transfer from the stand-in)", post);
        print("first load: request to the first painted frame", spreadOf(frames));
        print("first load: reply to the first painted frame (less the post)", spreadOf(fromReply));
        print("first load: request to the readings in the tables", spreadOf(loads));
        printCount("first load: page faults to the first frame", spreadOf(frameFaults));
        printCount("first load: page faults to the readings in the tables", spreadOf(loadFaults));
        print("first load: longest main-thread step", spreadOf(loadStalls));
        print("\"All readings\": click to the painted frame", spreadOf(alls));
        print("\"All readings\": longest main-thread step", spreadOf(allStalls));
        print("365 days shown after it: longest main-thread step", spreadOf(zoomStalls));
        print("a drag pan then: longest main-thread step", spreadOf(panStalls));
        print("floor: RapidJSON reading every stamp and value into columns", spreadOf(floorParses));
        print("floor: bare QCustomPlots drawing the same lines", spreadOf(bare));
        bareCharts.clear();
        return {spreadOf(fromReply).median, spreadOf(floorParses).median + spreadOf(bare).median};
    }

    // What the process holds with the last load shown, after a switch to a fortnight's field, and once settled: the
    // program's hand-back at the end of its quiet time, made here rather than waited for. The peak is that since the
    // caller restarted it.
    bench::HeldMemory heldAfter(const standin::Field& field)
    {
        bench::HeldMemory held;
        settle();
        held.shown = bench::residentMiB();
        switchToSmall(field);
        held.switched = bench::residentMiB();
        returnFreedMemory();
        held.settled = bench::residentMiB();
        held.peak = bench::processMemoryMiB("VmHWM");
        return held;
    }

    // Quick succession: the case's runs, then one more first load from a peak restarted, whose memory the row gives.
    bench::StateRow quickRow(const QString& name, const standin::Field& field, int days, int minutes)
    {
        const auto [program, floor] = measure(field, days, minutes);
        setReply(field, days, minutes);
        const double before = bench::startMeasuredLoad();
        const FirstLoad first = firstLoad();
        bench::StateRow row{name.toLatin1(), bench::LoadState::Quick, program,
                            floor,           heldAfter(field),        first.frameFaults};
        row.memory.before = before;
        return row;
    }

    // After a quiet minute: a load of the case (the field the user was reading), a minute idle and the floor, a
    // minute idle and the program's load; the program's FreedMemoryReturn does what its setting says meanwhile. The
    // post alone is taken after the load, warm, as in quick succession.
    bench::StateRow quietRow(const QString& name, const standin::Field& field, int days, int minutes)
    {
        const QByteArray bytes = setReply(field, days, minutes);
        firstLoad();
        settle();
        quietFor(bench::kQuietStateMs);
        int points = 0;
        const double floor = bench::floorReadMs(bytes) + bareCharts.draw(*page->charts, points);
        bareCharts.clear();
        setReply(field, days, minutes);
        settle();
        quietFor(bench::kQuietStateMs);
        // What the program kept through the minute: less than it held once the hand-back came.
        const double kept = bench::startMeasuredLoad();
        const FirstLoad first = firstLoad();
        const double post = postAlone(bytes);
        std::printf("%s after a quiet minute: request to the first painted frame %.1f ms (post %.1f ms), %.0f page "
                    "faults; floor %.1f ms; %.0f MiB resident before the load\n",
                    qPrintable(name), first.frame, post, first.frameFaults, floor, kept);
        bench::StateRow row{name.toLatin1(), bench::LoadState::Quiet, first.frame - post,
                            floor,           heldAfter(field),        first.frameFaults};
        row.memory.before = kept;
        return row;
    }

    // The first load after start; the post alone after it.
    bench::StateRow freshRow(const QString& name, const standin::Field& field, int days, int minutes)
    {
        const QByteArray bytes = setReply(field, days, minutes);
        const double before = bench::startMeasuredLoad();
        const FirstLoad first = firstLoad();
        const double post = postAlone(bytes);
        std::printf("%s, the first load after start: request to the first painted frame %.1f ms (post %.1f ms), %.0f "
                    "page faults\n",
                    qPrintable(name), first.frame, post, first.frameFaults);
        bench::StateRow row{name.toLatin1(),  bench::LoadState::Fresh, first.frame - post, -1,
                            heldAfter(field), first.frameFaults};
        row.memory.before = before;
        return row;
    }

    // The lines the page draws for a case, for a floor in a process of its own.
    bool saveLines(const standin::Field& field, int days, int minutes, const QString& file)
    {
        setReply(field, days, minutes);
        firstLoad();
        return bench::BareCharts::save(bench::BareCharts::linesOf(*page->charts), file);
    }

    // A switch to a field of a fortnight's hourly readings after the large loads, through the same path, to the
    // load settled.
    void switchToSmall(const standin::Field& field)
    {
        standin::GraphReplyShape shape;
        shape.days = 14;
        {
            std::lock_guard lock(replyGuard);
            replyBytes = standin::graphReply(field, shape);
        }
        settle();
        loaded = false;
        page->LandSelect();
        QElapsedTimer timer;
        timer.start();
        bench::runEventLoopUntil([this] { return loaded; }, 120000);
        settle();
        QApplication::processEvents();
    }

    // The event loop runs and nothing else happens, as in a program whose user reads what it shows.
    void quietFor(int ms) { bench::runEventLoopFor(ms); }

private:
    // Events go through the event loop, so that each is one step of the timed application; what they set going
    // (a queued replot, a linked chart's catch-up) runs before the next.
    static void deliver(QWidget& target, QEvent* event)
    {
        QCoreApplication::postEvent(&target, event);
        bench::runEventLoopFor(100);
    }

    static void dragAcross(QWidget& chart)
    {
        const int y = chart.height() / 2;
        const auto mouse = [&chart, y](QEvent::Type type, int x, Qt::MouseButtons buttons) {
            const QPointF at(x, y);
            deliver(chart, new QMouseEvent(type, at, chart.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier));
        };
        const int from = chart.width() / 2;
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 10; ++step)
            mouse(QEvent::MouseMove, from - step * chart.width() / 40, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, from - chart.width() / 4, Qt::NoButton);
    }

    // Lets the page finish what it started (the requests after a load, their results) so that a run starts quiet.
    void settle()
    {
        for (int quiet = 0; quiet < 3;) {
            const quint64 before = stand.services->pool().started();
            stand.services->pool().waitForDone(30000);
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            quiet = stand.services->pool().started() == before ? quiet + 1 : 0;
        }
    }

    bench::TimedApplication& app;
    bench::StandInServices stand;
    ViewWindow view;
    std::unique_ptr<GraphsPage> page;
    std::unique_ptr<FirstFrame> firstFrame;
    std::unique_ptr<FreedMemoryReturn> memoryReturn;
    bench::BareCharts bareCharts;
    std::mutex replyGuard;
    QByteArray replyBytes;
    bool loaded = false;
};

constexpr char kName[] = "graph_stall_gui_bench";

struct Case {
    const char* name;
    int days, minutes;
};
constexpr Case kCases[] = {
    {"6m-hourly", 182, 60}, {"1y-hourly", 365, 60}, {"6m-10min", 182, 10}, {"1y-10min", 365, 10}};

const Case* caseNamed(const QString& name)
{
    for (const Case& c : kCases)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

} // namespace

int run(int argc, char** argv)
{
    const char* reuse = bench::storageReuseAsAsked(argc, argv);
    bench::offscreenUnlessTold();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::StateArgs args = bench::stateArgsOf(argc, argv);
    if (args.cases.isEmpty())
        for (const Case& c : kCases)
            args.cases << QLatin1String(c.name);
    for (const QString& c : args.cases)
        if (!caseNamed(c)) {
            std::printf("no case is named %s: 6m-hourly, 1y-hourly, 6m-10min or 1y-10min\n", qPrintable(c));
            return 2;
        }
    if (!args.worker)
        return bench::driveStates(kName, args);

    bench::TimedApplication app(argc, argv);
    std::printf("storage reuse: %s\n", reuse);
    const auto sample = standin::SampleData::generate();
    const standin::Field* twoProbes = bench::firstTwoProbeField(sample);
    if (!twoProbes) {
        std::printf("the sample data has no field with two probes\n");
        return 1;
    }
    const Case& first = *caseNamed(args.cases.front());
    if (*args.worker == bench::LoadState::Fresh && args.freshFloor) {
        standin::GraphReplyShape shape;
        shape.days = first.days;
        shape.minutes = first.minutes;
        bench::printRow(bench::freshFloorRow(kName, args.cases.front(), standin::graphReply(*twoProbes, shape)));
        return 0;
    }
    PageBench bench(app);
    if (!bench.start()) {
        std::printf("the stand-in or the databases could not be started\n");
        return 1;
    }
    if (!args.linesFile.isEmpty())
        return bench.saveLines(*twoProbes, first.days, first.minutes, args.linesFile) ? 0 : 1;
    if (*args.worker == bench::LoadState::Fresh) {
        bench::printRow(bench.freshRow(args.cases.front(), *twoProbes, first.days, first.minutes));
        return 0;
    }
    std::printf("The Moisture Graphs page at 1366x768 (%s), medians of %d runs with the lowest and highest in "
                "brackets\n",
                qPrintable(QApplication::platformName()), kRuns);
    std::vector<bench::StateRow> rows;
    for (const QString& name : args.cases) {
        const Case& c = *caseNamed(name);
        rows.push_back(*args.worker == bench::LoadState::Quiet ? bench.quietRow(name, *twoProbes, c.days, c.minutes)
                                                               : bench.quickRow(name, *twoProbes, c.days, c.minutes));
    }
    std::printf("\n");
    for (const bench::StateRow& r : rows)
        bench::printRow(r);
    return 0;
}

const bench::Registration registration{"graph_stall_gui_bench", run};

} // namespace graph_stall_gui_bench
