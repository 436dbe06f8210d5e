// Cold start to a painted log-in window: from starting a process until the log-in's user name box has been
// painted, with the process's peak and resident memory at that moment. Each run is a fresh process of each of:
// - the program's own executable (app/ovira), started as a user starts it (no stored log-in, the version gate asked
//   of a stand-in), told by OVIRA_EXIT_AFTER_LOGIN_PAINT to print its figures and end once the box is painted;
// - the floor, bench/start_up_floor: the same log-in window content with one GET of the version, linked to Qt
//   Widgets and libcurl alone, so it maps only the libraries that window needs;
// - the program's start-up run from inside this bench, which maps every library the benches link (Qt WebEngine
//   among them, which app/ovira loads only with its first browser), and then also times a log-in set off on the
//   painted window: the longest main-thread step until every page past the log-in is made, and the time that took
//   (what the user waits through while the waiting indicator should keep turning), and the longest main-thread
//   step until the window was painted.
// Each process's time is split into what came before main (loading and relocating its libraries, their static
// set-up) and main's own time to the painted box; beside the times, the CPU time of the whole process (every
// thread, from its start) and of main's own thread since main began, which a busy machine stretches far less than
// the time. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "app/program_start.h"
#include "app/tfrm_main.h"
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/timed_application.h"
#include "signin/login_page.h"
#include "standin/standin.h"
#include "ui/program_services.h"
#include "ui/store/keychain_secret_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace start_up_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 9;

// Once the widget has been painted, prints the peak memory and the longest main-thread step so far for the driver,
// then hands over to `later` (work the measured start left for later), which calls back with its own line once
// done; then ends the event loop.
class PaintedWatch : public QObject {
public:
    using Later = std::function<void(std::function<void(const QByteArray&)>)>;

    PaintedWatch(QWidget* widget, bench::TimedApplication& app, Later later = {})
        : m_app(app), m_later(std::move(later))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After the paint in hand is done.
            QTimer::singleShot(0, qApp, [this] {
                std::printf("painted %.1f %.1f\n", bench::processMemoryMiB("VmHWM"), m_app.takeLongest());
                std::fflush(stdout);
                const auto done = [](const QByteArray& line) {
                    std::printf("later %s\n", line.constData());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                };
                if (m_later)
                    m_later(done);
                else
                    done("0 0");
            });
        }
        return false;
    }

private:
    bench::TimedApplication& m_app;
    Later m_later;
    bool m_seen = false;
};

int runProgram(int argc, char** argv, const QString& folder, const QString& root)
{
    prepareProgramProcess();
    bench::TimedApplication app(argc, argv);
    prepareProgramApplication();
    ProgramServices services(folder, root, std::make_unique<KeychainSecretStore>());
    TfrmMain window(services);
    wireProgramWindow(window, services);
    // A log-in is set off on the painted window: its check goes out and the pages past the log-in are made while
    // it is on its way. Timed from there until the last of them is made, and the longest step of the event loop
    // meanwhile.
    QElapsedTimer sinceLogIn;
    PaintedWatch watch(window.loginPage()->edtUsername, app, [&](std::function<void(const QByteArray&)> done) {
        app.takeLongest();
        sinceLogIn.start();
        QObject::connect(&window, &TfrmMain::pagesMade, &app, [&, done] {
            const double made = sinceLogIn.nsecsElapsed() / 1e6;
            // Once the step that made the last page has ended.
            QTimer::singleShot(0, &app, [&, done, made] {
                done(QByteArray::number(app.takeLongest(), 'f', 1) + ' ' + QByteArray::number(made, 'f', 1));
            });
        });
        window.signInWaiting();
    });
    window.FormCreate();
    const int result = app.exec();
    services.shutdown();
    return result;
}

// Figures of one fresh process, from its start until it said it had painted.
struct Start {
    double ms = 0;     // from starting the process
    double mainMs = 0; // from main's first line
    double hwm = 0;    // peak memory, MiB
    double rss = 0;    // resident memory, MiB
    double cpu = 0;     // CPU time of every thread from the start of the process
    double mainCpu = 0; // CPU time of the main thread since main began
};

// What the in-bench start adds.
struct InBench {
    double ms = 0;
    double mib = 0;
    double paintStepMs = 0; // the longest main-thread step until painted
    double laterStepMs = 0; // the longest main-thread step while the pages are made
    double laterMs = 0;     // until every page is made
};

// Starts the process and reads its output until its first line; the time to that line, and the whole output once
// it has ended.
bool runUntilFirstLine(QProcess& process, const QString& program, const QStringList& arguments, double* ms,
                       QList<QByteArray>* lines)
{
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(60000))
        out += process.readAllStandardOutput();
    *ms = timer.nsecsElapsed() / 1e6;
    process.waitForFinished(60000);
    out += process.readAllStandardOutput();
    *lines = out.trimmed().split('\n');
    return out.contains('\n');
}

// A process that prints "painted <ms since main> <VmHWM> <VmRSS> <CPU ms> <main's CPU ms>": the program's executable
// or the floor.
bool startExecutable(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                     Start* start)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QList<QByteArray> lines;
    if (!runUntilFirstLine(process, program, arguments, &start->ms, &lines))
        return false;
    const QList<QByteArray> painted = lines.value(0).split(' ');
    if (painted.size() != 6 || painted[0] != "painted")
        return false;
    start->mainMs = painted[1].toDouble();
    start->hwm = painted[2].toDouble();
    start->rss = painted[3].toDouble();
    start->cpu = painted[4].toDouble();
    start->mainCpu = painted[5].toDouble();
    return true;
}

// The program's start-up run from inside this bench, with the log-in that follows.
bool startInBench(const QString& folder, const QString& root, InBench* run)
{
    QProcess process;
    QList<QByteArray> lines;
    // The bench program's own file, which picks this bench by the first argument.
    if (!runUntilFirstLine(process, QCoreApplication::applicationFilePath(),
                           {u"start_up_gui_bench"_s, u"--child"_s, u"program"_s, folder, root}, &run->ms, &lines))
        return false;
    const QList<QByteArray> painted = lines.value(0).split(' ');
    const QList<QByteArray> later = lines.value(1).split(' ');
    if (painted.size() != 3 || painted[0] != "painted" || later.size() != 3 || later[0] != "later")
        return false;
    run->mib = painted[1].toDouble();
    run->paintStepMs = painted[2].toDouble();
    run->laterStepMs = later[1].toDouble();
    run->laterMs = later[2].toDouble();
    return true;
}

struct Spread {
    double least, median, most;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// "median (least .. most)" of the runs.
void printSpread(const char* what, const std::vector<double>& values)
{
    const Spread s = spread(values);
    std::printf("  %-26s %7.1f ms (%.1f .. %.1f)\n", what, s.median, s.least, s.most);
}

// One column of figures of the starts: "median (least)".
void printStarts(const char* what, const std::vector<Start>& starts)
{
    std::vector<double> ms, before, inMain, hwm, rss, cpu, mainCpu;
    for (const Start& s : starts) {
        ms.push_back(s.ms);
        before.push_back(s.ms - s.mainMs);
        inMain.push_back(s.mainMs);
        hwm.push_back(s.hwm);
        rss.push_back(s.rss);
        cpu.push_back(s.cpu);
        mainCpu.push_back(s.mainCpu);
    }
    std::printf("  %-20s", what);
    for (const std::vector<double>* column : {&ms, &before, &inMain, &hwm, &rss, &cpu, &mainCpu}) {
        const Spread s = spread(*column);
        std::printf(" %7.1f (%6.1f)", s.median, s.least);
    }
    std::printf("\n");
}

double medianOf(const std::vector<Start>& starts, double Start::*figure)
{
    std::vector<double> values;
    for (const Start& s : starts)
        values.push_back(s.*figure);
    return spread(values).median;
}

} // namespace

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0)
        return runProgram(1, argv, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    QCoreApplication app(argc, argv);
    // The program's executable and the floor's, from the build folder this bench is in.
    const QString here = QCoreApplication::applicationDirPath();
    const QString program = here + u"/../app/ovira"_s;
    const QString floor = here + u"/start_up_floor"_s;
    standin::StandIn service;
    QTemporaryDir folder;
    if (!service.start() || !folder.isValid()) {
        std::fprintf(stderr, "cannot start the stand-in\n");
        return 1;
    }
    // The program's data folder names the stand-in as its service.
    QFile rootFile(folder.filePath(u"service-root.txt"_s));
    if (!rootFile.open(QIODevice::WriteOnly) || rootFile.write(service.rootUrl().toUtf8() + '\n') < 0) {
        std::fprintf(stderr, "cannot write the service root\n");
        return 1;
    }
    rootFile.close();
    QProcessEnvironment programEnvironment = QProcessEnvironment::systemEnvironment();
    programEnvironment.insert(u"OVIRA_EXIT_AFTER_LOGIN_PAINT"_s, u"1"_s);
    programEnvironment.insert(u"OVIRA_DATA_DIR"_s, folder.path());
    // As root the program refuses to start its browser's sandbox; the log-in window uses no browser.
    programEnvironment.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"1"_s);
    // The stand-in answers on a thread of its own, so the children reach it while this process waits on them.
    std::vector<Start> programStarts, floorStarts;
    std::vector<double> inBenchMs, inBenchMiB, inBenchPaintSteps, laterSteps, later;
    for (int i = 0; i <= kRuns; ++i) {
        Start programStart, floorStart;
        InBench inBench;
        if (!startExecutable(program, {}, programEnvironment, &programStart)) {
            std::fprintf(stderr, "%s did not paint its log-in window\n", qPrintable(program));
            return 1;
        }
        if (!startExecutable(floor, {service.rootUrl()}, QProcessEnvironment::systemEnvironment(), &floorStart)) {
            std::fprintf(stderr, "%s did not paint its log-in window\n", qPrintable(floor));
            return 1;
        }
        if (!startInBench(folder.path(), service.rootUrl(), &inBench)) {
            std::fprintf(stderr, "the start inside the bench did not paint its log-in window\n");
            return 1;
        }
        // The first start of each fills the disk caches; it is not counted.
        if (i == 0)
            continue;
        programStarts.push_back(programStart);
        floorStarts.push_back(floorStart);
        inBenchMs.push_back(inBench.ms);
        inBenchMiB.push_back(inBench.mib);
        inBenchPaintSteps.push_back(inBench.paintStepMs);
        laterSteps.push_back(inBench.laterStepMs);
        later.push_back(inBench.laterMs);
    }
    std::printf("cold start to a painted log-in window, %d fresh processes each: median (least)\n", kRuns);
    std::printf("  %-20s %16s %16s %16s %16s %16s %16s %16s\n", "", "process ms", "before main ms", "in main ms",
                "VmHWM MiB", "VmRSS MiB", "CPU ms", "main's CPU ms");
    printStarts("program (app/ovira)", programStarts);
    printStarts("floor", floorStarts);
    std::printf("  ratio of the medians: time %.2fx, before main %.2fx, in main %.2fx, VmHWM %.2fx, VmRSS %.2fx, "
                "CPU %.2fx, main's CPU %.2fx\n",
                medianOf(programStarts, &Start::ms) / medianOf(floorStarts, &Start::ms),
                (medianOf(programStarts, &Start::ms) - medianOf(programStarts, &Start::mainMs)) /
                    (medianOf(floorStarts, &Start::ms) - medianOf(floorStarts, &Start::mainMs)),
                medianOf(programStarts, &Start::mainMs) / medianOf(floorStarts, &Start::mainMs),
                medianOf(programStarts, &Start::hwm) / medianOf(floorStarts, &Start::hwm),
                medianOf(programStarts, &Start::rss) / medianOf(floorStarts, &Start::rss),
                medianOf(programStarts, &Start::cpu) / medianOf(floorStarts, &Start::cpu),
                medianOf(programStarts, &Start::mainCpu) / medianOf(floorStarts, &Start::mainCpu));
    std::printf("the program's start-up run inside this bench (with the web engine mapped), VmHWM %.1f MiB\n",
                spread(inBenchMiB).median);
    printSpread("until painted", inBenchMs);
    printSpread("longest main-thread step", inBenchPaintSteps);
    std::printf("from a log-in set off on the painted window until every page past the log-in is made\n");
    printSpread("longest main-thread step", laterSteps);
    printSpread("until made", later);
    service.stop();
    return 0;
}

const bench::Registration registration{"start_up_gui_bench", run};

} // namespace start_up_gui_bench
