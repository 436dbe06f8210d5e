// The Moisture Graphs page as the user meets it, for a two-probe field with six and twelve months of hourly and of
// 10-minute readings: the graph request answered by a stand-in with the prepared reply, through the page's own
// LandSelect, worker and result steps, to the first painted frame and on to the readings in the tables (the page's
// actions on), and then the "All readings" button to its frame. For each, the longest main-thread step (the longest
// time the window could not answer), and the time from the reply's arrival to the first frame: the request to the
// frame less the same post on its own, measured in the same run. Then the longest step of choosing 365 days to show
// and of a drag pan on the top-soil chart, as the mouse gives it. Beside the first load's times, the process's page
// faults up to its first frame and up to its readings in the tables: a page touched for the first time costs more
// than what is written on it, so they tell what a load takes fresh from the system.
// Beside them, in the same run, the floor: RapidJSON reading every stamp and value of the bytes into plain columns
// with the program's cheap date and number paths, and bare QCustomPlots of the ten
// charts' sizes drawing the same line points (one graph per line, the same pen widths). 1366x768, offscreen unless
// QT_QPA_PLATFORM says otherwise. At the end, what the process holds after the loads and after a switch to a field of
// a fortnight's readings, and once settled; "--no-reuse" (first) runs the same without the storage the program hands
// from one load to the next, glibc's allocator as it comes, to show the reuse's time and memory side by side.

#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/bench_standin.h"
#include "bench/graph_bench_floor.h"
#include "bench/timed_application.h"
#include "core/convert/dates.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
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

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace graph_stall_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 5;
constexpr int kSettleMs = 5000; // quiet before the kept and freed memory go back, as in the program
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

// The floor read of the reply (every stamp and value into plain columns), timed without its padded copy.
double floorReadMs(const QByteArray& bytes)
{
    std::vector<char> text(bytes.begin(), bytes.end());
    text.resize(text.size() + 4, '\0');
    bench::FloorColumns columns;
    QElapsedTimer timer;
    timer.start();
    bench::floorRead(text, columns);
    return msSince(timer);
}

// Tells the end of the first event in which the top-soil chart was painted with data: the first frame of a load.
class FirstFrame : public QObject {
public:
    FirstFrame(bench::TimedApplication& app, TimeChart& chart) : chart(chart)
    {
        chart.installEventFilter(this);
        app.afterEvent = [this] {
            if (painted && !done) {
                done = true;
                ms = timer.nsecsElapsed() / 1e6;
                faults = minorFaults() - faultsAtStart;
            }
        };
    }
    void start(const QElapsedTimer& from)
    {
        timer = from;
        painted = done = false;
        ms = -1;
    }
    void startCounting() { faultsAtStart = minorFaults(); }
    // The process's page faults so far, to tell those of a load.
    static long minorFaults()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }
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
    TimeChart& chart;
    QElapsedTimer timer;
    bool painted = false;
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
        // As the program has it: what the loads freed goes back once the page has settled (sooner here).
        memoryReturn = std::make_unique<FreedMemoryReturn>(services.pool(), nullptr, kSettleMs);
        QApplication::processEvents();
        return true;
    }

    void measure(const standin::Field& field, int days, int minutes)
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

        std::vector<double> loadFaults, frameFaults, posts, floorParses, frames, loads, loadStalls, alls, allStalls,
            zoomStalls, panStalls, bare;
        int barePoints = 0;
        bench::BareCharts bareCharts;
        for (int run = 0; run < kRuns; ++run) {
            // The post on its own, received as the load receives it: what the reply's transfer costs before the
            // program has it.
            QElapsedTimer timer;
            timer.start();
            if (stand.postAsGraphLoad(kScript, {{u"username"_s, u"demo"_s}}) != bytes.size())
                std::printf("the post alone did not bring the reply\n");
            posts.push_back(msSince(timer));
            floorParses.push_back(floorReadMs(bytes));

            // The first load, as a click on a field starts it, after a settled page.
            page->cmbZoomdaeGrafieke->setCurrentText(u"28"_s);
            page->cmbzoomdaeChange();
            settle();
            loaded = false;
            app.takeLongest();
            firstFrame->startCounting();
            timer.start();
            page->LandSelect();
            // LandSelect emptied the charts, painting what they held before; the next paint with data is the load's.
            firstFrame->start(timer);
            while (!loaded && timer.elapsed() < 120000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            loads.push_back(msSince(timer));
            loadFaults.push_back(double(FirstFrame::minorFaults() - firstFrame->faultsAtStart));
            frames.push_back(firstFrame->done ? firstFrame->ms : loads.back());
            frameFaults.push_back(double(firstFrame->faults));
            loadStalls.push_back(app.takeLongest());
            if (!page->bGraphDataLoaded || !firstFrame->done)
                std::printf("the page did not draw the reply\n");

            // "All readings", clicked from the event loop.
            settle();
            app.takeLongest();
            timer.start();
            QMetaObject::invokeMethod(page->quickPeriodButtons.back(), &QPushButton::click, Qt::QueuedConnection);
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
            alls.push_back(msSince(timer));
            allStalls.push_back(app.takeLongest());

            // The days shown chosen from the list while every reading is drawn, then a drag pan on the top-soil
            // chart, as the mouse gives it.
            settle();
            app.takeLongest();
            QMetaObject::invokeMethod(
                page.get(),
                [this] {
                    page->cmbZoomdaeGrafieke->setCurrentText(u"365"_s);
                    page->cmbzoomdaeChange();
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
    }

    // A switch to a field of a fortnight's hourly readings after the large loads, through the same path; what the
    // process holds once that load has settled.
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
        while (!loaded && timer.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        settle();
        QApplication::processEvents();
    }

    // Waits past the quiet time after which the freed memory goes back, and for the hand-back itself.
    void quietFor(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

private:
    // Events go through the event loop, so that each is one step of the timed application; what they set going
    // (a queued replot, a linked chart's catch-up) runs before the next.
    static void deliver(QWidget& target, QEvent* event)
    {
        QCoreApplication::postEvent(&target, event);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 100)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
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
    std::mutex replyGuard;
    QByteArray replyBytes;
    bool loaded = false;
};

} // namespace

int run(int argc, char** argv)
{
    const char* reuse = bench::storageReuseAsAsked(argc, argv);
    bench::offscreenUnlessTold();
    bench::TimedApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto sample = standin::SampleData::generate();
    const standin::Field* twoProbes = bench::firstTwoProbeField(sample);
    if (!twoProbes) {
        std::printf("the sample data has no field with two probes\n");
        return 1;
    }
    PageBench bench(app);
    if (!bench.start()) {
        std::printf("the stand-in or the databases could not be started\n");
        return 1;
    }
    std::printf("The Moisture Graphs page at 1366x768 (%s), medians of %d runs with the lowest and highest in "
                "brackets\n",
                qPrintable(QApplication::platformName()), kRuns);
    // "graph_stall_gui_bench 10 365" measures one case only.
    const int onlyMinutes = argc > 1 ? std::atoi(argv[1]) : 0;
    const int onlyDays = argc > 2 ? std::atoi(argv[2]) : 0;
    for (const int minutes : {60, 10})
        for (const int days : {182, 365})
            if ((!onlyMinutes || minutes == onlyMinutes) && (!onlyDays || days == onlyDays))
                bench.measure(*twoProbes, days, minutes);
    // What the kept memory costs: the process after every load above, which ran on the page's own workers.
    std::printf("\nstorage reuse: %s\n", reuse);
    std::printf("memory after the loads: %.0f MiB resident, %.0f MiB at the peak\n", bench::processMemoryMiB("VmRSS"),
                bench::processMemoryMiB("VmHWM"));
    bench.switchToSmall(*twoProbes);
    std::printf("memory after a switch to a fortnight's field: %.0f MiB resident\n", bench::processMemoryMiB("VmRSS"));
    bench.quietFor(kSettleMs + 2000);
    std::printf("memory once the page has settled: %.0f MiB resident\n", bench::processMemoryMiB("VmRSS"));
    return 0;
}

const bench::Registration registration{"graph_stall_gui_bench", run};

} // namespace graph_stall_gui_bench
