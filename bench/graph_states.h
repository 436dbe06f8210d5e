#pragma once

#include "bench/bench_timing.h"
#include "bench/graph_bench_floor.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// The states a user meets a graph load in, each measured against the floor in the same state, with what the process
// holds around the load. A graph bench run with no state named is the driver: it runs the bench's workers, each
// state and storage mode in a process of its own, and prints their rows as one table.
//   quick  one field after another within seconds (a worker runs every case in one process, medians of its runs);
//   quiet  the load that follows a minute without input, the program's own FreedMemoryReturn in place at its real
//          setting, and the floor after the same minute idle (one load of each per case; "--quiet" asks for it);
//   fresh  the first load in a fresh process: the program and the floor each in a process of their own
//          ("--fresh CASE program" and "--fresh CASE floor" run one alone, e.g. beside /usr/bin/time -v).
// The memory columns, in MiB: resident while the graph is shown, after a switch to a fortnight's field, once settled
// (after the hand-back the program makes at the end of its quiet time), and the peak from the load on (VmHWM, reset
// as the load starts); each beside the same run with "--no-reuse".
namespace ovira::bench {

enum class LoadState { Quick, Quiet, Fresh };

// The idle before a load in the quiet state.
constexpr int kQuietStateMs = 60000;

inline const char* stateName(LoadState state)
{
    switch (state) {
    case LoadState::Quick:
        return "quick";
    case LoadState::Quiet:
        return "quiet";
    case LoadState::Fresh:
        return "fresh";
    }
    return "";
}

// From now on the process's peak (VmHWM) is the peak of what follows: Linux resets it to what is resident now.
inline void restartPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

inline double residentMiB()
{
    return processMemoryMiB("VmRSS");
}

// As the measured load starts: what is resident (kept of the loads before), the peak restarted.
inline double startMeasuredLoad()
{
    const double before = residentMiB();
    restartPeak();
    return before;
}

// What the process holds around a load, in MiB; negative where not measured. `before`: resident as the load starts,
// what the program kept of the loads before it.
struct HeldMemory {
    double before = -1, shown = -1, switched = -1, settled = -1, peak = -1;
};

// The process's processor time (ms) and page faults (minor, major) so far, every thread.
struct ProcessUsage {
    double cpuMs = 0, minor = 0, major = 0;
};

inline ProcessUsage processUsage()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), double(usage.ru_minflt), double(usage.ru_majflt)};
}

// The process's page faults so far (every thread): a page touched for the first time faults, so the faults of a load
// tell how much of its memory came fresh from the system, whatever else the machine is doing.
inline long minorFaults()
{
    return long(processUsage().minor);
}

// One row of the table, as a worker prints it for the driver (and for a reader who runs the worker alone).
struct StateRow {
    QByteArray caseName;
    LoadState state = LoadState::Quick;
    double programMs = -1, floorMs = -1;
    HeldMemory memory;
    double faults = -1; // of the program's load
};

inline void printRow(const StateRow& r)
{
    std::printf("row %s %s %.2f %.2f %.1f %.1f %.1f %.1f %.1f %.0f\n", r.caseName.constData(), stateName(r.state),
                r.programMs, r.floorMs, r.memory.before, r.memory.shown, r.memory.switched, r.memory.settled,
                r.memory.peak, r.faults);
    std::fflush(stdout);
}

inline std::vector<StateRow> rowsIn(const QByteArray& output)
{
    std::vector<StateRow> rows;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() != 11 || f[0] != "row")
            continue;
        StateRow r;
        r.caseName = f[1];
        for (LoadState s : {LoadState::Quick, LoadState::Quiet, LoadState::Fresh})
            if (f[2] == stateName(s))
                r.state = s;
        r.programMs = f[3].toDouble();
        r.floorMs = f[4].toDouble();
        r.memory = {f[5].toDouble(), f[6].toDouble(), f[7].toDouble(), f[8].toDouble(), f[9].toDouble()};
        r.faults = f[10].toDouble();
        rows.push_back(r);
    }
    return rows;
}

// What a graph bench was asked: a worker's state and cases, or the driver's.
struct StateArgs {
    std::optional<LoadState> worker; // none: the driver
    bool freshFloor = false;         // "--fresh CASE floor"
    bool quiet = false;              // the driver: the quiet state too
    QString linesFile;               // "--lines CASE FILE": a worker that saves the case's chart lines for a floor
    QStringList cases;
};

// "--worker quick|quiet CASE...", "--fresh CASE program|floor", "--lines CASE FILE", or the driver's
// "[--quiet] [CASE...]" (after "--no-reuse", which bench_timing.h takes).
inline StateArgs stateArgsOf(int argc, char** argv)
{
    StateArgs a;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--worker" && i + 1 < argc) {
            a.worker = std::strcmp(argv[++i], "quiet") == 0 ? LoadState::Quiet : LoadState::Quick;
        } else if (arg == "--fresh" && i + 2 < argc) {
            a.worker = LoadState::Fresh;
            a.cases << QString::fromLocal8Bit(argv[++i]);
            a.freshFloor = std::strcmp(argv[++i], "floor") == 0;
        } else if (arg == "--lines" && i + 2 < argc) {
            a.worker = LoadState::Fresh;
            a.cases << QString::fromLocal8Bit(argv[++i]);
            a.linesFile = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--quiet") {
            a.quiet = true;
        } else {
            a.cases << QString::fromLatin1(arg);
        }
    }
    return a;
}

// Where a floor in a fresh process finds the chart lines of a case, made by a process of its own (the floor's own
// process never runs the program): the replies end at the current hour, so a day's file serves that day.
inline QString linesFileFor(const char* bench, const QString& caseName)
{
    return QDir::temp().filePath(
        QStringLiteral("ovira-%1-lines-%2-%3.bin")
            .arg(QLatin1String(bench), caseName, QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
}

// Runs this bench program with `args`, its error output passed on; its rows, or none when it failed.
inline std::vector<StateRow> runWorker(const char* bench, const QStringList& args)
{
    QProcess worker;
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker.start(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                 QStringList{QLatin1String(bench)} + args);
    if (!worker.waitForFinished(-1) || worker.exitCode() != 0) {
        std::printf("  %s %s: failed\n", bench, qPrintable(args.join(u' ')));
        std::fflush(stdout);
        return {};
    }
    return rowsIn(worker.readAllStandardOutput());
}

inline void makeLinesFile(const char* bench, const QString& caseName)
{
    const QString file = linesFileFor(bench, caseName);
    if (!QFileInfo::exists(file))
        runWorker(bench, {QStringLiteral("--lines"), caseName, file});
}

// The floor of a case in a process of its own: the first read of `bytes` and draw after start, of the lines another
// process saved (this one never runs the program's load).
inline StateRow freshFloorRow(const char* bench, const QString& caseName, const QByteArray& bytes)
{
    makeLinesFile(bench, caseName);
    const BareCharts::Lines lines = BareCharts::load(linesFileFor(bench, caseName));
    BareCharts bare;
    restartPeak();
    const double read = floorReadMs(bytes);
    int points = 0;
    const double draw = bare.draw(lines, points);
    std::printf("%s, the floor's first read %.1f ms and draw %.1f ms (%d points), peak %.0f MiB\n",
                qPrintable(caseName), read, draw, points, processMemoryMiB("VmHWM"));
    return {caseName.toLatin1(), LoadState::Fresh, -1, read + draw, {}};
}

// The driver: every state of every case, with and without the storage reuse, as one table.
inline int driveStates(const char* bench, const StateArgs& args)
{
    std::printf("%s, %s: the states %s\n", bench, qPrintable(args.cases.join(u' ')),
                args.quiet ? "quick, quiet (a minute idle before each load), fresh"
                           : "quick, fresh (\"--quiet\" adds "
                             "the quiet minute)");
    std::fflush(stdout);
    const QString noReuse = QStringLiteral("--no-reuse");
    // (case, state) -> with reuse, without
    std::map<std::pair<QByteArray, int>, std::pair<StateRow, StateRow>> table;
    const auto take = [&table](const std::vector<StateRow>& rows, bool reuse) {
        for (const StateRow& r : rows) {
            auto& both = table[{r.caseName, int(r.state)}];
            StateRow& into = reuse ? both.first : both.second;
            into.caseName = r.caseName;
            into.state = r.state;
            if (r.programMs >= 0) {
                into.programMs = r.programMs;
                into.memory = r.memory;
                into.faults = r.faults;
            }
            if (r.floorMs >= 0)
                into.floorMs = r.floorMs;
        }
    };
    const QStringList quick = QStringList{QStringLiteral("--worker"), QStringLiteral("quick")} + args.cases;
    take(runWorker(bench, quick), true);
    take(runWorker(bench, QStringList{noReuse} + quick), false);
    for (const QString& c : args.cases) {
        makeLinesFile(bench, c);
        take(runWorker(bench, {QStringLiteral("--fresh"), c, QStringLiteral("program")}), true);
        take(runWorker(bench, {noReuse, QStringLiteral("--fresh"), c, QStringLiteral("program")}), false);
        // The floor keeps nothing between loads: one fresh floor serves both.
        const std::vector<StateRow> floor = runWorker(bench, {QStringLiteral("--fresh"), c, QStringLiteral("floor")});
        take(floor, true);
        take(floor, false);
    }
    if (args.quiet) {
        const QStringList quiet = QStringList{QStringLiteral("--worker"), QStringLiteral("quiet")} + args.cases;
        take(runWorker(bench, quiet), true);
        take(runWorker(bench, QStringList{noReuse} + quiet), false);
    }

    std::printf("\n%-10s %-6s | %-63s | %s\n", "", "", "the program's storage reuse", "--no-reuse");
    const char* heads[] = {"prog ms", "floor ms", "ratio", "faults", "kept", "shown", "switch", "settled", "peak"};
    std::printf("%-10s %-6s |", "case", "state");
    for (int side = 0; side < 2; ++side)
        std::printf(" %8s %8s %5s %7s %5s %6s %6s %7s %6s%s", heads[0], heads[1], heads[2], heads[3], heads[4],
                    heads[5], heads[6], heads[7], heads[8], side == 0 ? " |" : "");
    std::printf("\n");
    const auto cells = [](const StateRow& r) {
        char out[128];
        const double ratio = r.programMs > 0 && r.floorMs > 0 ? r.programMs / r.floorMs : 0;
        std::snprintf(out, sizeof out, "%8.1f %8.1f %5.2f %7.0f %5.0f %6.0f %6.0f %7.0f %6.0f", r.programMs, r.floorMs,
                      ratio, r.faults, r.memory.before, r.memory.shown, r.memory.switched, r.memory.settled,
                      r.memory.peak);
        return std::string(out);
    };
    for (const QString& c : args.cases)
        for (LoadState s : {LoadState::Quick, LoadState::Quiet, LoadState::Fresh}) {
            const auto row = table.find({c.toLatin1(), int(s)});
            if (row == table.end())
                continue;
            std::printf("%-10s %-6s | %s | %s\n", qPrintable(c), stateName(s), cells(row->second.first).c_str(),
                        cells(row->second.second).c_str());
        }
    std::printf("faults: the process's page faults during the program's load (reply to the first frame); memory in "
                "MiB: resident as the load starts (what was kept of the loads before), with the graph shown, after a "
                "switch to a fortnight's field, once settled (after the program's hand-back), and the peak from the "
                "load on\n");
    return 0;
}

} // namespace ovira::bench
