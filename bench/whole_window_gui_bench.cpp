// The whole main window at 1920x1080, as the user meets it: signed in as demo on the first farm's Recommendations
// list, the stand-in serving the sample data. Timed from the user's input to every one of the ten moisture charts
// painted with the field's readings:
//   open  a double-click on a field's row of the Recommendations list (the clock starts at its second press);
//   up    then ▲ (previous field) clicked on the graphs page (from its press);
//   down  then ▼ (next field), back to the field opened;
// and then, on that field, the view steps (program only, from the step's first press to every chart painted once
// its last button is up, showing a period other than before):
//   all   "All readings" clicked;
//   pan   a drag on the top-soil chart (press, ten moves 30 ms apart, release): ms from the release (the drag
//         itself is the hand's time), the longest event and window hold from the press;
//   7d    the days button "7" clicked;
//   56d   the days button "56" clicked.
// for three fields of the sample ("Full view"): a year of hourly readings ("1y"), a year of 10-minute readings
// ("10m") and six years of hourly readings ("6y"). "Painted" is the end of the window's paint in which the last of
// the ten charts was painted holding the readings of the field asked for. Beside it, until 2 s after: the last
// paint of a chart (the page settled), the longest event the main thread handled and the longest the window kept a
// call posted to it waiting (what input and a screen reader wait for), and with a reader its longest wait for one
// answer; what the process holds once settled and its peak during the step (MiB); the processor time the process
// took (every thread) and its page faults (minor/major) from the input to painted. With BENCH_THREADS set in the
// environment, each step also prints on standard error each thread's share and the step's span on the monotonic
// clock (from just before the input is sent), for a profile taken beside it (perf record -k CLOCK_MONOTONIC).
// Each step in three states: "fresh", the first of its kind after start (a process of its own per case); "quick",
// one field after another within seconds (one process, a field opened before); "quiet", after a minute without
// input ("--quiet", about 20 minutes a round).
// The floor (open, up and down only), also a fresh process with its window shown at 1920x1080 and in the same state: a list whose row's
// double-click (and a ▲/▼ button's click) fetches the same reply bytes from the same stand-in (a libcurl post), reads
// them into plain columns (bench/graph_parse_floor.h) and hands the same line points to ten bare QCustomPlots of the
// program's chart sizes and places, made and shown once before, painted in one frame; timed in the same way.
// The program is the real TfrmMain made as app/program_start.cpp makes it, in a process of this bench program; the
// stand-in (in the driver) serves each graph reply from bytes made once, so neither side waits on its simulation.
// Program and floor alternate; each round prints program, floor and ratio, then the least and the median. The floor
// takes no view steps: a bare plot's own drag or range would not follow ten charts, their value fit, night bands and
// read-outs as the page must, so those rows give the program's figures alone, against the 100 ms a step may take.
// Input goes through the X server (xdotool), so it needs one at 1920x1080:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/whole_window_gui_bench [--rounds=N] [--quiet]
//       [--cases=1y,10m,6y] [--states=fresh,quick]
// and with a screen reader over AT-SPI asking every 50 ms (as graph_window_gui_bench), in a D-Bus session:
//   dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
//       build/bench/whole_window_gui_bench --reader=atspi
// (one command). Runs on two cores given by taskset as well. Runs side by side need an XDG_RUNTIME_DIR each: the
// accessibility bus of each D-Bus session is found there, and one run's would be taken for another's.

#include "app/program_start.h"
#include "app/tfrm_main.h"
#include "bench/atspi_reader.h"
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/graph_bench_floor.h"
#include "bench/graph_parse_floor.h"
#include "bench/graph_states.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "graphs/period_controls.h"
#include "recommendations/recommendations_layout.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "signin/farm_list.h"
#include "signin/login_page.h"
#include "signin/newsletter.h"
#include "standin/graph_scripts.h"
#include "standin/sample_data.h"
#include "standin/standin.h"
#include "ui/program_services.h"
#include "ui/wait/tfrm_wait.h"

#include <curl/curl.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantAnimation>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace whole_window_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultRounds = 3;
constexpr int kAfterPaintedMs = 2000; // what follows the painted frame: the page settling, the readings stored
constexpr int kStepCeilingMs = 30000;
constexpr int kQuietMs = 60000;
const QString kGraphs = u"/actcode/apps/getgrafieke.php"_s;
const char* const kSteps[] = {"open", "up", "down", "all", "pan", "7d", "56d"};

// ---- What the driver hands its children: the farm, and per case the field and the field ▲ went to.

struct Plan {
    QString groep, plaas;
    std::vector<std::pair<QString, QString>> cases; // case name, field
};

QString planFile(const QString& work)
{
    return work + u"/plan.txt"_s;
}

void savePlan(const Plan& plan, const QString& work)
{
    QFile out(planFile(work));
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write((plan.groep + u'\t' + plan.plaas + u'\n').toUtf8());
    for (const auto& [name, land] : plan.cases)
        out.write((name + u'\t' + land + u'\n').toUtf8());
}

Plan loadPlan(const QString& work)
{
    Plan plan;
    QFile in(planFile(work));
    if (!in.open(QIODevice::ReadOnly))
        return plan;
    const QList<QByteArray> lines = in.readAll().split('\n');
    const QStringList farm = QString::fromUtf8(lines.value(0)).split(u'\t');
    plan.groep = farm.value(0);
    plan.plaas = farm.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (const QStringList c = QString::fromUtf8(lines[i]).split(u'\t'); c.size() == 2)
            plan.cases.emplace_back(c[0], c[1]);
    return plan;
}

// Per field, the lines its charts drew in the program, for the floor.
QString linesFile(const QString& work, const QString& land)
{
    return work + u"/lines-"_s + QString::fromLatin1(land.toUtf8().toHex()) + u".bin"_s;
}

QString wentFile(const QString& work, const QString& caseName)
{
    return work + u"/up-"_s + caseName + u".txt"_s;
}

QString layoutFile(const QString& work)
{
    return work + u"/layout.txt"_s;
}

// ---- The clock of a step, inside the measured process: it sees every event the main thread handles.

class StepClock : public QApplication {
public:
    using QApplication::QApplication;

    std::vector<QObject*> charts;          // the ten charts
    std::function<bool()> holdsTheReadings; // the charts now hold the readings of the field asked for

    // From now on: the clock starts at the `presses`-th press the window receives.
    void arm(int presses)
    {
        pressesToStart = presses;
        startAt = paintedAt = lastChartPaint = -1;
        releases = 0;
        painted.clear();
        longest = 0;
        armed = true;
    }
    void disarm() { armed = false; }
    bool started() const { return startAt >= 0; }
    int releasesSinceStart() const { return releases; }
    double msFromReleaseToPainted() const { return (paintedAt - releasedAt) / 1e6; }
    bool allPainted() const { return paintedAt >= 0; }
    double msToPainted() const { return (paintedAt - startAt) / 1e6; }
    double msToSettled() const { return (std::max(lastChartPaint, paintedAt) - startAt) / 1e6; }
    double longestMs() const { return longest / 1e6; }

    bool notify(QObject* receiver, QEvent* event) override
    {
        const qint64 arrived = clock.nsecsElapsed();
        const QEvent::Type type = event->type();
        if (armed && startAt < 0 && type == QEvent::MouseButtonPress && receiver->isWindowType() &&
            --pressesToStart == 0)
            startAt = arrived;
        if (armed && startAt >= 0 && type == QEvent::MouseButtonRelease && receiver->isWindowType() && ++releases == 1)
            releasedAt = arrived;
        ++depth;
        const bool handled = QApplication::notify(receiver, event);
        --depth;
        if (armed && startAt >= 0 && type == QEvent::Paint &&
            std::find(charts.begin(), charts.end(), receiver) != charts.end() && holdsTheReadings &&
            holdsTheReadings()) {
            painted.insert(receiver);
            if (paintedAt >= 0)
                lastChartPaint = -2; // stamped as its paint ends
        }
        if (depth == 0) {
            const qint64 now = clock.nsecsElapsed();
            if (armed && startAt >= 0) {
                longest = std::max(longest, now - arrived);
                if (paintedAt < 0 && painted.size() == charts.size())
                    paintedAt = now;
                else if (lastChartPaint == -2)
                    lastChartPaint = now;
            }
        }
        return handled;
    }

private:
    QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    bool armed = false;
    int pressesToStart = 0;
    int releases = 0;
    int depth = 0;
    qint64 startAt = -1, paintedAt = -1, lastChartPaint = -1, longest = 0, releasedAt = -1;
    std::set<QObject*> painted;
};

// ---- The input, through the X server as a hand gives it.

void xdotool(const QStringList& args)
{
    QProcess xdo;
    xdo.start(u"xdotool"_s, args);
    xdo.waitForStarted();
    bench::runEventLoopUntil([&xdo] { return xdo.state() == QProcess::NotRunning; }, 30000);
}

void pointAt(const QWidget& widget, QPoint local)
{
    const QPoint global = widget.mapToGlobal(local);
    xdotool({u"mousemove"_s, QString::number(global.x()), QString::number(global.y())});
}

// What each side of the bench offers the steps.
class Side {
public:
    virtual ~Side() = default;
    // The pointer brought to the field's row, or to ▲ or ▼, and left to rest there (hover, hints), untimed.
    virtual void pointAtField(const QString& land) = 0;
    virtual void pointAtStep(bool up) = 0;
    // After a rest, the pointer brought back to the field's row if what lies under it is no longer that row
    // (a page below that moved it, a hint window over it); says so when it had to.
    virtual void keepOnField(const QString&) {}
    // Back to the list, for the next case (untimed).
    virtual void backToList() = 0;
    // The field whose readings the charts are to show after the next input; empty: whichever field it brings.
    virtual void expect(const QString& land) = 0;
    // The field the charts show.
    virtual QString shownField() const = 0;
    // Once a step has settled and been measured.
    virtual void afterStep() {}
    // The view steps on the field shown: whether this side takes them; the pointer brought to the step's place
    // (untimed); its input; and, until the next, "painted" meaning every chart painted with a new view once the
    // input's buttons are up.
    virtual bool takesViewSteps() const { return false; }
    virtual void pointAtView(const char*) {}
    virtual void viewInput(const char*) {}
    virtual void expectNewView() {}
    virtual void viewStepsDone() {}
    // Until nothing more is going on.
    virtual void settle() = 0;
};

struct StepRow {
    QString caseName, step;
    double ms = -1, settled = -1, longest = -1, held = -1, answer = -1, rss = -1, peak = -1;
    // The process's processor time (all threads) and its page faults (minor, major) from the input to painted.
    double cpu = -1, minor = -1, major = -1;
};

// Per thread of this process, its name and processor time (ms): with BENCH_THREADS set, each step prints them.
std::map<int, std::pair<QByteArray, double>> threadTimes()
{
    std::map<int, std::pair<QByteArray, double>> times;
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    const QDir tasks(u"/proc/self/task"_s);
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(tid + u"/stat"_s));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        const QList<QByteArray> f = line.mid(close + 2).split(' ');
        if (open < 0 || close < 0 || f.size() < 13)
            continue;
        times[tid.toInt()] = {line.mid(open + 1, close - open - 1), (f[11].toDouble() + f[12].toDouble()) * tick};
    }
    return times;
}

double monotonicSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// With the step's span on the monotonic clock, for a profile taken beside it (perf record -k CLOCK_MONOTONIC).
void printThreadTimes(const QString& caseName, const char* step,
                      const std::map<int, std::pair<QByteArray, double>>& before, double startedAt)
{
    std::fprintf(stderr, "  threads %s %s %.6f-%.6f:", qPrintable(caseName), step, startedAt, monotonicSeconds());
    for (const auto& [tid, named] : threadTimes()) {
        const auto was = before.find(tid);
        const double ms = named.second - (was == before.end() ? 0.0 : was->second.second);
        if (ms > 0)
            std::fprintf(stderr, " %s[%d] %.0f", named.first.constData(), tid, ms);
    }
    std::fprintf(stderr, "\n");
}

bool g_threads = false;

void printStep(const char* side, const char* state, const StepRow& r)
{
    std::printf("step %s %s %s %s %.2f %.2f %.2f %.2f %.2f %.1f %.1f %.1f %.0f %.0f\n", side, state,
                qPrintable(r.caseName), qPrintable(r.step), r.ms, r.settled, r.longest, r.held, r.answer, r.rss, r.peak,
                r.cpu, r.minor, r.major);
    std::fflush(stdout);
}

// Runs the states' steps on one side, in its own process.
class StepRunner {
public:
    StepRunner(StepClock& app, Side& side, QWidget& window, bench::AtspiReaderProcess* reader)
        : app(app), side(side), probe(&window), reader(reader)
    {
    }

    // One step: the input, then the event loop until every chart is painted and kAfterPaintedMs after.
    StepRow step(const QString& caseName, const char* name, const std::function<void()>& input, int presses)
    {
        StepRow row{caseName, QString::fromLatin1(name)};
        side.settle();
        bench::restartPeak();
        probe.takeLongest();
        if (reader)
            reader->take();
        const bench::ProcessUsage before = bench::processUsage();
        const auto threadsBefore = g_threads ? threadTimes() : std::map<int, std::pair<QByteArray, double>>();
        const double startedAt = monotonicSeconds();
        app.arm(presses);
        input();
        if (!bench::runEventLoopUntil([this] { return app.allPainted(); }, kStepCeilingMs)) {
            std::fprintf(stderr, "%s %s: the charts were not all painted\n", qPrintable(caseName), name);
            app.disarm();
            return row;
        }
        const bench::ProcessUsage painted = bench::processUsage();
        if (g_threads)
            printThreadTimes(caseName, name, threadsBefore, startedAt);
        row.cpu = painted.cpuMs - before.cpuMs;
        row.minor = painted.minor - before.minor;
        row.major = painted.major - before.major;
        bench::runEventLoopFor(kAfterPaintedMs);
        app.disarm();
        row.ms = app.msToPainted();
        row.settled = app.msToSettled();
        row.longest = app.longestMs();
        row.held = probe.takeLongest();
        if (reader)
            row.answer = reader->take().first;
        side.settle();
        row.rss = bench::residentMiB();
        row.peak = bench::processMemoryMiB("VmHWM");
        side.afterStep();
        return row;
    }

    // The case's three steps.
    std::vector<StepRow> steps(const QString& caseName, const QString& land, bool quiet)
    {
        std::vector<StepRow> rows;
        const auto idle = [quiet] {
            if (quiet)
                bench::runEventLoopFor(kQuietMs);
        };
        side.pointAtField(land);
        side.expect(land);
        idle();
        if (quiet)
            side.keepOnField(land);
        rows.push_back(step(caseName, "open", [] { xdotool({u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s,
                                                            u"80"_s, u"1"_s}); }, 2));
        side.pointAtStep(true);
        side.expect({});
        idle();
        rows.push_back(step(caseName, "up", [] { xdotool({u"click"_s, u"1"_s}); }, 1));
        lastUp = side.shownField();
        side.pointAtStep(false);
        side.expect(land);
        idle();
        rows.push_back(step(caseName, "down", [] { xdotool({u"click"_s, u"1"_s}); }, 1));
        viewSteps(caseName, rows, idle);
        return rows;
    }

    QString lastUp;

private:
    // "All readings", a pan and two days buttons, each from the view the one before left.
    void viewSteps(const QString& caseName, std::vector<StepRow>& rows, const std::function<void()>& idle)
    {
        if (!side.takesViewSteps())
            return;
        for (const char* name : {"all", "pan", "7d", "56d"}) {
            side.pointAtView(name);
            side.expectNewView();
            idle();
            rows.push_back(step(caseName, name, [this, name] { side.viewInput(name); }, 1));
            if (std::strcmp(name, "pan") == 0 && rows.back().ms >= 0) {
                rows.back().settled -= rows.back().ms - app.msFromReleaseToPainted();
                rows.back().ms = app.msFromReleaseToPainted();
            }
        }
        side.viewStepsDone();
    }

    StepClock& app;
    Side& side;
    bench::WindowHoldProbe probe;
    bench::AtspiReaderProcess* reader;
};

// ---- The program's side: the real main window.

class ProgramSide : public Side {
public:
    ProgramSide(StepClock& app, TfrmMain& window, ProgramServices& services, const QString& work)
        : app(app), window(window), services(services), work(work)
    {
        GraphsPage* graphs = window.graphsPage();
        for (TimeChart* chart : graphs->charts->all())
            app.charts.push_back(chart);
        app.holdsTheReadings = [this, graphs] {
            if (!loadingSeen)
                return false;
            const TimeChart* top = graphs->charts->chartRegs1;
            for (int i = 0; i < top->seriesCount(); ++i)
                if (top->series(i)->pointCount() > 0)
                    return true;
            return false;
        };
        QObject::connect(graphs, &GraphsPage::fieldLoading, &window,
                         [this](const QString&, const QString&, const QString& land) {
                             if (expected.isEmpty() || land == expected)
                                 loadingSeen = true;
                             loading = land;
                         });
    }

    void pointAtField(const QString& land) override
    {
        // Rows may still move (a late reply, a header that takes its place): the pointer is brought to the row
        // again until it rests on it once all is quiet.
        for (int tries = 0; tries < 10; ++tries) {
            if (!pointOnce(land))
                break;
            settle();
            bench::runEventLoopFor(300);
            if (underPointer() == land)
                return;
        }
        std::fprintf(stderr, "the pointer could not be brought to the row of %s\n", qPrintable(land));
    }

    void keepOnField(const QString& land) override
    {
        if (underPointer() == land)
            return;
        // What lies there now: another widget, another row, or a cell of the row's own that came meanwhile.
        QString what;
        AanbevelingsListView* list = window.recommendationsPage()->lbAanbevelings;
        const QWidget* at = QApplication::widgetAt(QCursor::pos());
        const QPoint inList = list->viewport()->mapFromGlobal(QCursor::pos());
        const QModelIndex index = list->indexAt(inList);
        if (at != list->viewport()) {
            QStringList over;
            for (const QWidget* w = at; w; w = w->parentWidget())
                over << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
            what = over.isEmpty() ? u"no widget of the program"_s : over.join(u" < ");
        } else if (!index.isValid()) {
            what = u"the list, below its rows"_s;
        } else if (const FieldData* f = list->aanbevelings()->row(index.row()).field(); !f || f->land != land) {
            what = u"row %1 (%2)"_s.arg(index.row()).arg(f ? f->land : u"not a field"_s);
        } else {
            what = u"a cell of its own on the row"_s;
        }
        std::fprintf(stderr, "after the rest the pointer (%d,%d) was over %s, not a place of the row of %s that "
                             "opens it: brought back\n",
                     QCursor::pos().x(), QCursor::pos().y(), qPrintable(what), qPrintable(land));
        pointAtField(land);
    }

    // The field of the row under the pointer, if the list's own viewport lies there (nothing over it) and the row
    // is a field's row at a place that is no cell of its own.
    QString underPointer() const
    {
        AanbevelingsListView* list = window.recommendationsPage()->lbAanbevelings;
        if (!list->isVisible() || QApplication::widgetAt(QCursor::pos()) != list->viewport())
            return {};
        const QPoint at = list->viewport()->mapFromGlobal(QCursor::pos());
        const QModelIndex index = list->indexAt(at);
        if (!index.isValid())
            return {};
        const ListRow& row = list->aanbevelings()->row(index.row());
        if (row.kind != RowKind::Field || !row.field() || onOwnCell(*list, index.row(), at))
            return {};
        return row.field()->land;
    }

    static bool onOwnCell(const AanbevelingsListView& list, int row, QPoint at)
    {
        const QRect rect = list.visualRect(list.aanbevelings()->index(row));
        const std::vector<ListCell> cells = list.cellsOf(row);
        const QPointF inRow(at - rect.topLeft());
        return std::any_of(cells.begin(), cells.end(), [&](const ListCell& c) {
            return c.action != CellAction::None && c.rect.contains(inRow);
        });
    }

    bool pointOnce(const QString& land)
    {
        AanbevelingsListView* list = window.recommendationsPage()->lbAanbevelings;
        const AanbevelingsModel* model = list->aanbevelings();
        for (int row = 0; row < model->rowCount(); ++row) {
            const FieldData* field = model->row(row).field();
            if (model->row(row).kind != RowKind::Field || !field || field->land != land)
                continue;
            // In the list's middle, clear of its edges and of whatever lies next to it.
            list->scrollTo(model->index(row), QAbstractItemView::PositionAtCenter);
            settle();
            // A place on the row that is no cell of its own (a photo, a probe, a rain figure): the row's double-click.
            const QRect rect = list->visualRect(model->index(row));
            for (int x = rect.left() + 4; x < rect.right(); x += 4)
                if (!onOwnCell(*list, row, {x, rect.center().y()})) {
                    pointAt(*list->viewport(), {x, rect.center().y()});
                    return true;
                }
        }
        std::fprintf(stderr, "no row of the list is the field %s\n", qPrintable(land));
        return false;
    }

    void pointAtStep(bool up) override
    {
        GraphsPage* graphs = window.graphsPage();
        QWidget* button = up ? static_cast<QWidget*>(graphs->SpeedButton5) : graphs->SpeedButton4;
        pointAt(*button, button->rect().center());
    }

    void backToList() override
    {
        window.ShowTab(Tab::tabAanbevelings);
        settle();
    }

    void expect(const QString& land) override
    {
        expected = land;
        loadingSeen = false;
    }

    QString shownField() const override { return loading; }

    bool takesViewSteps() const override { return true; }

    QWidget& viewPlace(const char* name) const
    {
        GraphsPage* graphs = window.graphsPage();
        const auto& buttons = graphs->periodControls().quickPeriodButtons;
        if (std::strcmp(name, "pan") == 0)
            return *graphs->charts->chartRegs1;
        const QString days = std::strcmp(name, "7d") == 0 ? u"7"_s : std::strcmp(name, "56d") == 0 ? u"56"_s : QString();
        for (QPushButton* button : buttons)
            if (!days.isEmpty() && button->text() == days)
                return *button;
        return *buttons.back();
    }

    void pointAtView(const char* name) override
    {
        QWidget& place = viewPlace(name);
        pointAt(place, place.rect().center());
        settle();
        bench::runEventLoopFor(300);
    }

    void viewInput(const char* name) override
    {
        if (std::strcmp(name, "pan") != 0) {
            xdotool({u"click"_s, u"1"_s});
            return;
        }
        // A drag to the right by a quarter of the chart, as a hand pans back in time.
        QWidget& chart = viewPlace(name);
        const QPoint middle = chart.rect().center();
        QStringList args{u"mousedown"_s, u"1"_s};
        for (int step = 1; step <= 10; ++step) {
            const QPoint global = chart.mapToGlobal(middle + QPoint(step * chart.width() / 40, 0));
            args << u"sleep"_s << u"0.03"_s << u"mousemove"_s << QString::number(global.x())
                 << QString::number(global.y());
        }
        args << u"mouseup"_s << u"1"_s;
        xdotool(args);
    }

    void expectNewView() override
    {
        if (!readingsShown) {
            readingsShown = app.holdsTheReadings;
            periodBefore = window.graphsPage()->periodControls().cmbZoomdaeGrafieke->currentText();
        }
        const TimeChart* top = window.graphsPage()->charts->chartRegs1;
        const QCPRange before = top->xAxis->range();
        app.holdsTheReadings = [this, top, before] {
            return app.releasesSinceStart() > 0 && top->xAxis->range() != before;
        };
    }

    // The period the field was opened with, back for the next field (the view window keeps its length).
    void viewStepsDone() override
    {
        if (!readingsShown)
            return;
        app.holdsTheReadings = std::exchange(readingsShown, {});
        PeriodControls& periods = window.graphsPage()->periodControls();
        periods.cmbZoomdaeGrafieke->setCurrentText(periodBefore);
        periods.cmbzoomdaeChange();
        settle();
    }

    void afterStep() override
    {
        if (readingsShown)
            return; // a view step: the floor's lines are the field's as opened
        // The lines of the field shown, and where the charts and the arrows lie, for the floor.
        bench::BareCharts::save(bench::BareCharts::linesOf(*window.graphsPage()->charts), linesFile(work, loading));
        QFile out(layoutFile(work));
        if (!out.open(QIODevice::WriteOnly))
            return;
        GraphsPage* graphs = window.graphsPage();
        std::vector<QWidget*> placed;
        for (TimeChart* chart : graphs->charts->all())
            placed.push_back(chart);
        placed.push_back(graphs->SpeedButton5);
        placed.push_back(graphs->SpeedButton4);
        for (QWidget* w : placed) {
            const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
            out.write(QByteArray::number(r.x()) + ' ' + QByteArray::number(r.y()) + ' ' + QByteArray::number(r.width()) +
                      ' ' + QByteArray::number(r.height()) + '\n');
        }
    }

    // Every request answered, no waiting window, no slide running, the layout done.
    void settle() override
    {
        for (int quiet = 0; quiet < 3;) {
            const quint64 before = services.pool().started();
            services.pool().waitForDone(30000);
            bench::runEventLoopFor(50);
            bool busy = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                busy = busy || (qobject_cast<TfrmWait*>(w) && w->isVisible());
            for (const QVariantAnimation* slide : window.findChildren<QVariantAnimation*>())
                busy = busy || slide->state() == QAbstractAnimation::Running;
            quiet = services.pool().started() == before && !busy ? quiet + 1 : 0;
        }
    }

private:
    StepClock& app;
    TfrmMain& window;
    ProgramServices& services;
    QString work;
    QString expected, loading;
    bool loadingSeen = false;
    std::function<bool()> readingsShown; // what "painted" means for open, up and down, kept over the view steps
    QString periodBefore;
};

// ---- The floor's side: a list, ten bare plots and two arrows in a window of the same size.

class FloorSide : public Side {
public:
    FloorSide(StepClock& app, const Plan& plan, const QString& work, const QString& root)
        : plan(plan), work(work), url(QString(root + kGraphs.mid(1)).toStdString()), curl(curl_easy_init())
    {
        window.setGeometry(0, 0, 1920, 1080);
        list = new QListWidget(&stack);
        list->setStyleSheet(u"QListWidget::item { height: 28px; }"_s);
        charts = new QWidget(&stack);
        stack.addWidget(list);
        stack.addWidget(charts);
        stack.setGeometry(0, 0, 1920, 1080);
        stack.setParent(&window);
        QFile layout(layoutFile(work));
        layout.open(QIODevice::ReadOnly);
        const QList<QByteArray> places = layout.readAll().trimmed().split('\n');
        std::vector<QRect> rects;
        for (const QByteArray& line : places)
            if (const QList<QByteArray> f = line.split(' '); f.size() == 4)
                rects.emplace_back(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt());
        for (size_t i = 0; i + 2 < rects.size(); ++i) {
            auto* plot = new QCustomPlot(charts);
            plot->setGeometry(rects[i]);
            plots.push_back(plot);
            app.charts.push_back(plot);
        }
        up = new QPushButton(u"\u25B2"_s, charts);
        down = new QPushButton(u"\u25BC"_s, charts);
        if (rects.size() >= 2) {
            up->setGeometry(rects[rects.size() - 2]);
            down->setGeometry(rects.back());
        }
        app.holdsTheReadings = [this] { return handedOver; };
        for (const auto& [name, land] : plan.cases)
            list->addItem(land);
        QObject::connect(list, &QListWidget::itemDoubleClicked, &window,
                         [this](QListWidgetItem* item) { show(item->text()); });
        QObject::connect(up, &QPushButton::clicked, &window, [this] { show(previous); });
        QObject::connect(down, &QPushButton::clicked, &window, [this] { show(current); });
        // The charts page made and shown once, as a program that prepares it before the user asks.
        window.show();
        stack.setCurrentWidget(charts);
        bench::runEventLoopFor(300);
        stack.setCurrentWidget(list);
        bench::runEventLoopFor(300);
    }

    ~FloorSide() { curl_easy_cleanup(curl); }

    QWidget& shownWindow() { return window; }

    void pointAtField(const QString& land) override
    {
        current = land;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == land) {
                // The field ▲ goes to is the one the program went to from it.
                QFile went(wentFile(work, caseOf(land)));
                previous = went.open(QIODevice::ReadOnly) ? QString::fromUtf8(went.readAll()) : land;
                lines = bench::BareCharts::load(linesFile(work, land));
                previousLines = bench::BareCharts::load(linesFile(work, previous));
                pointAt(*list->viewport(), list->visualItemRect(list->item(i)).center());
                return;
            }
    }

    void pointAtStep(bool isUp) override
    {
        QPushButton* button = isUp ? up : down;
        pointAt(*button, button->rect().center());
    }

    void backToList() override
    {
        stack.setCurrentWidget(list);
        bench::runEventLoopFor(100);
    }

    void expect(const QString&) override { handedOver = false; }
    QString shownField() const override { return shown; }
    void settle() override { bench::runEventLoopFor(100); }

private:
    QString caseOf(const QString& land) const
    {
        for (const auto& [name, field] : plan.cases)
            if (field == land)
                return name;
        return {};
    }

    // The reply fetched and read, the lines handed to the plots, the charts page shown and painted once.
    void show(const QString& land)
    {
        // One libcurl post into a buffer of the reply's size, with the padding the read wants.
        QByteArray form;
        for (const auto& [name, value] :
             {std::pair{u"username"_s, u"demo"_s}, {u"password"_s, u"demo"_s}, {u"groepnaam"_s, plan.groep},
              {u"plaasnaam"_s, plan.plaas}, {u"field"_s, land}, {u"load"_s, QString()}, {u"show"_s, QString()},
              {u"id"_s, QString::number(std::rand() % 999999)}})
            form += (form.isEmpty() ? "" : "&") + name.toUtf8() + '=' + QUrl::toPercentEncoding(value);
        QElapsedTimer timer;
        timer.start();
        std::vector<char> text;
        text.reserve(received + 4);
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(form.size()));
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 512L * 1024);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* into) {
            auto* body = static_cast<std::vector<char>*>(into);
            body->insert(body->end(), data, data + size * count);
            return size * count;
        });
        long status = 0;
        if (curl_easy_perform(curl) != CURLE_OK ||
            (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status), status != 200)) {
            std::fprintf(stderr, "the floor's request failed\n");
            return;
        }
        const double fetched = timer.nsecsElapsed() / 1e6;
        const size_t size = text.size();
        received = std::max(received, size);
        text.resize(size + 4, '\0');
        bench::FloorColumns columns;
        bench::floorRead(text, columns);
        const double read = timer.nsecsElapsed() / 1e6 - fetched;
        const bench::BareCharts::Lines& drawn = land == current ? lines : previousLines;
        for (size_t c = 0; c < plots.size() && c < drawn.size(); ++c) {
            QCustomPlot& plot = *plots[c];
            plot.clearGraphs();
            plot.xAxis->setRange(drawn[c].range);
            for (const bench::BareCharts::Line& line : drawn[c].lines) {
                QCPGraph* graph = plot.addGraph();
                graph->setPen(QPen(line.colour, line.width));
                graph->setData(line.times, line.values, true);
            }
            plot.yAxis->rescale();
        }
        std::fprintf(stderr, "  floor: %.1f MB fetched in %.1f ms, read in %.1f ms (%zu values), handed over in %.1f ms\n",
                     size / 1e6, fetched, read, columns.values(),
                     timer.nsecsElapsed() / 1e6 - fetched - read);
        shown = land;
        handedOver = true;
        stack.setCurrentWidget(charts);
        for (QCustomPlot* plot : plots)
            plot->replot(QCustomPlot::rpQueuedRefresh);
    }

    const Plan& plan;
    QString work;
    std::string url;
    CURL* curl;
    size_t received = 0; // the largest reply so far: the next one's buffer is made that large at once
    QWidget window;
    QStackedWidget stack;
    QListWidget* list = nullptr;
    QWidget* charts = nullptr;
    std::vector<QCustomPlot*> plots;
    QPushButton* up = nullptr;
    QPushButton* down = nullptr;
    QString current, previous, shown;
    bench::BareCharts::Lines lines, previousLines;
    bool handedOver = false;
};

// ---- The children.

struct ChildArgs {
    QString side, state, root, folder, work;
    QStringList cases;
    bool reader = false;
};

// The cases of the state in this process, each side's steps printed as they end.
int runCases(StepClock& app, Side& side, QWidget& window, const ChildArgs& a, const Plan& plan, const char* self)
{
    std::unique_ptr<bench::AtspiReaderProcess> reader;
    if (a.reader) {
        reader = std::make_unique<bench::AtspiReaderProcess>();
        if (!reader->start(self, &window))
            return 1;
        bench::runEventLoopFor(1000);
    }
    StepRunner runner(app, side, window, reader.get());
    const bool quiet = a.state == u"quiet"_s;
    const QByteArray sideName = a.side.toLatin1(), state = a.state.toLatin1();
    const auto landOf = [&plan](const QString& name) {
        for (const auto& [c, land] : plan.cases)
            if (c == name)
                return land;
        return QString();
    };
    if (a.state != u"fresh"_s) {
        // A field opened before, as a user who has been at it: the first case's field and its neighbours.
        runner.steps(a.cases.first(), landOf(a.cases.first()), false);
        side.backToList();
    }
    for (const QString& c : a.cases) {
        for (const StepRow& row : runner.steps(c, landOf(c), quiet))
            printStep(sideName.constData(), state.constData(), row);
        if (a.side == u"program"_s) {
            QFile went(wentFile(a.work, c));
            if (went.open(QIODevice::WriteOnly))
                went.write(runner.lastUp.toUtf8());
        }
        side.backToList();
    }
    return 0;
}

int runProgram(int argc, char** argv, const ChildArgs& a)
{
    prepareProgramProcess();
    StepClock app(argc, argv);
    prepareProgramApplication();
    const Plan plan = loadPlan(a.work);
    ProgramServices services(a.folder, a.root, nullptr);
    TfrmMain window(services);
    wireProgramWindow(window, services);
    window.FormCreate();
    bench::runEventLoopUntil([&window] { return window.isVisible(); }, 30000);
    window.showNormal();
    window.setGeometry(0, 0, 1920, 1080);
    // Signed in as the user does it, the farm list loaded.
    bool listed = false;
    QObject::connect(window.farmList(), &FarmList::reloadFinished, &window, [&listed] { listed = true; });
    window.loginPage()->edtUsername->setText(u"demo"_s);
    window.loginPage()->edtPassword->setText(u"demo"_s);
    window.loginPage()->btnSave->click();
    if (!bench::runEventLoopUntil([&listed] { return listed; }, 60000)) {
        std::fprintf(stderr, "the sign-in did not list the farms\n");
        return 1;
    }
    // "Full view": every reading the field has.
    services.WriteSetting(u"quickviewdays"_s, QString());
    // The farm opened as its row of the farm list opens it; the newsletter the sign-in shows, closed.
    bool drawn = false;
    QObject::connect(window.recommendationsPage(), &RecommendationsPage::listDrawn, &window, [&drawn] { drawn = true; });
    window.KryAanbevelings(plan.groep, plan.plaas);
    if (!bench::runEventLoopUntil([&drawn] { return drawn; }, 60000)) {
        std::fprintf(stderr, "the farm's recommendations were not drawn\n");
        return 1;
    }
    ProgramSide side(app, window, services, a.work);
    side.settle();
    for (NewsletterPopup* newsletter : window.findChildren<NewsletterPopup*>())
        if (newsletter->isVisible())
            newsletter->btnCloseNewsletter->click();
    side.settle();
    const int result = runCases(app, side, window, a, plan, argv[0]);
    services.shutdown();
    return result;
}

int runFloor(int argc, char** argv, const ChildArgs& a)
{
    StepClock app(argc, argv);
    const Plan plan = loadPlan(a.work);
    FloorSide side(app, plan, a.work, a.root);
    return runCases(app, side, side.shownWindow(), a, plan, argv[0]);
}

// ---- The driver.

// The graph script answers each distinct request from bytes made once, so that neither side waits on the stand-in's
// simulation; the first request of each is made before any is timed.
void answerGraphsFromKeptBytes(standin::StandIn& service)
{
    auto kept = std::make_shared<std::map<QString, standin::Reply>>();
    auto lock = std::make_shared<std::mutex>();
    const standin::Script made = service.script(kGraphs);
    service.answer(kGraphs, [made, kept, lock](const standin::JournalEntry& request) {
        // Whatever the order of the fields (the floor's client sends them sorted by name).
        QStringList fields;
        for (const auto& [name, value] : request.fields)
            if (name != u"id"_s)
                fields << name + u'=' + value;
        fields.sort();
        const QString key = fields.join(u'&');
        {
            const std::lock_guard<std::mutex> hold(*lock);
            if (const auto found = kept->find(key); found != kept->end())
                return found->second;
        }
        standin::Reply reply = made(request);
        const std::lock_guard<std::mutex> hold(*lock);
        return kept->emplace(key, std::move(reply)).first->second;
    });
}

// The sample's first farm and its fields for the cases: an ordinary two-probe field past the ones that stray on
// purpose, the field of 10-minute readings and the field of six years.
Plan planOf(const standin::SampleData& sample, const QStringList& cases)
{
    const standin::Farm& farm = sample.farms.first();
    Plan plan{farm.groepnaam, farm.plaasnaam, {}};
    const standin::Field* hourly = nullptr;
    const standin::Field* tenMinutes = nullptr;
    const standin::Field* sixYears = nullptr;
    for (qsizetype i = 0; i < farm.fields.size(); ++i) {
        const standin::Field& f = farm.fields[i];
        if (f.readingMinutes == 10)
            tenMinutes = &f;
        else if (f.readingDays == standin::kLongestGraphDays)
            sixYears = &f;
        else if (!hourly && i >= 8 && f.probes.size() == 2 && f.readingDays == 365 &&
                 standin::graphQuirkOf(sample, f) == standin::GraphQuirk::None)
            hourly = &f;
    }
    for (const QString& c : cases) {
        const standin::Field* f = c == u"1y"_s ? hourly : c == u"10m"_s ? tenMinutes : c == u"6y"_s ? sixYears : nullptr;
        if (f)
            plan.cases.emplace_back(c, f->land);
    }
    return plan;
}

std::vector<StepRow> rowsOf(const QByteArray& output)
{
    std::vector<StepRow> rows;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(' ');
        if (f.size() != 15 || f[0] != "step")
            continue;
        StepRow r{QString::fromLatin1(f[3]), QString::fromLatin1(f[4])};
        r.ms = f[5].toDouble();
        r.settled = f[6].toDouble();
        r.longest = f[7].toDouble();
        r.held = f[8].toDouble();
        r.answer = f[9].toDouble();
        r.rss = f[10].toDouble();
        r.peak = f[11].toDouble();
        r.cpu = f[12].toDouble();
        r.minor = f[13].toDouble();
        r.major = f[14].toDouble();
        rows.push_back(r);
    }
    return rows;
}

std::vector<StepRow> runChild(const char* self, const ChildArgs& a)
{
    QStringList args{u"--child"_s, a.side, u"--state"_s, a.state, u"--root"_s, a.root, u"--folder"_s, a.folder,
                     u"--work"_s, a.work, u"--cases"_s, a.cases.join(u',')};
    if (a.reader)
        args << u"--reader=atspi"_s;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self), args);
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::printf("  %s %s %s: failed\n", qPrintable(a.side), qPrintable(a.state), qPrintable(a.cases.join(u',')));
        std::fflush(stdout);
        return {};
    }
    return rowsOf(child.readAllStandardOutput());
}

struct Measured {
    std::vector<StepRow> program, floor;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

double least(const std::vector<double>& v)
{
    return v.empty() ? -1 : *std::min_element(v.begin(), v.end());
}

void report(const std::map<std::tuple<QString, QString, QString>, Measured>& table, const QStringList& states,
            const QStringList& cases, bool reader)
{
    for (const QString& state : states)
        for (const QString& c : cases)
            for (const char* stepName : kSteps) {
                const auto found = table.find({state, c, QString::fromLatin1(stepName)});
                if (found == table.end())
                    continue;
                const Measured& m = found->second;
                std::printf("\n%-5s %-3s %-4s  round: program / floor = ratio (ms to every chart painted)\n",
                            qPrintable(state), qPrintable(c), stepName);
                std::vector<double> p, f, ratios;
                for (size_t r = 0; r < std::max(m.program.size(), m.floor.size()); ++r) {
                    const double pm = r < m.program.size() ? m.program[r].ms : -1;
                    const double fm = r < m.floor.size() ? m.floor[r].ms : -1;
                    std::printf("  %zu: %8.1f / %7.1f = %5.2f", r + 1, pm, fm, pm > 0 && fm > 0 ? pm / fm : 0.0);
                    if (r < m.program.size())
                        std::printf("   program: settled %.0f, longest event %.1f, window held %.1f%s, "
                                    "%.0f MiB (peak %.0f), cpu %.0f ms, faults %.0f/%.0f",
                                    m.program[r].settled, m.program[r].longest, m.program[r].held,
                                    reader ? qPrintable(u", reader waited %1"_s.arg(m.program[r].answer, 0, 'f', 1))
                                           : "",
                                    m.program[r].rss, m.program[r].peak, m.program[r].cpu, m.program[r].minor,
                                    m.program[r].major);
                    if (r < m.floor.size())
                        std::printf("; floor: held %.1f, %.0f MiB (peak %.0f), cpu %.0f ms, faults %.0f/%.0f",
                                    m.floor[r].held, m.floor[r].rss, m.floor[r].peak, m.floor[r].cpu,
                                    m.floor[r].minor, m.floor[r].major);
                    if (m.floor.empty())
                        std::printf("; no floor");
                    std::printf("\n");
                    if (pm > 0)
                        p.push_back(pm);
                    if (fm > 0)
                        f.push_back(fm);
                    if (pm > 0 && fm > 0)
                        ratios.push_back(pm / fm);
                }
                if (f.empty()) {
                    std::printf("  least %8.1f   median %8.1f\n", least(p), median(p));
                    continue;
                }
                std::printf("  least %8.1f / %7.1f = %5.2f   median %8.1f / %7.1f = %5.2f (median of the ratios "
                            "%.2f)\n",
                            least(p), least(f), least(p) / least(f), median(p), median(f), median(p) / median(f),
                            median(ratios));
            }
}

int drive(const char* self, int rounds, const QStringList& states, const QStringList& cases, bool reader)
{
    const standin::SampleData sample = standin::SampleData::generate();
    const Plan plan = planOf(sample, cases);
    if (plan.cases.size() != size_t(cases.size())) {
        std::printf("the sample has no field for every case of %s\n", qPrintable(cases.join(u',')));
        return 1;
    }
    standin::StandIn service;
    QTemporaryDir work;
    if (!service.start() || !work.isValid()) {
        std::printf("cannot start the stand-in\n");
        return 1;
    }
    answerGraphsFromKeptBytes(service);
    savePlan(plan, work.path());
    QTemporaryDir folder;
    std::printf("the whole window at 1920x1080 (%s), screen reader: %s; %d rounds; the fields:",
                qgetenv("QT_QPA_PLATFORM").constData(), reader ? "AT-SPI, asking every 50 ms" : "none", rounds);
    for (const auto& [c, land] : plan.cases)
        std::printf(" %s \"%s\"", qPrintable(c), qPrintable(land));
    std::printf("\n");
    std::fflush(stdout);

    // A run of every case that is not counted: the stand-in then has each reply the program asks for made, and the
    // floor finds the program's lines and layout.
    ChildArgs a{u"program"_s, u"quick"_s, service.rootUrl(), folder.path(), work.path(), cases, reader};
    if (runChild(self, a).empty())
        return 1;

    std::map<std::tuple<QString, QString, QString>, Measured> table;
    const auto take = [&table](const QString& state, const std::vector<StepRow>& rows, bool program) {
        for (const StepRow& r : rows) {
            Measured& m = table[{state, r.caseName, r.step}];
            (program ? m.program : m.floor).push_back(r);
        }
    };
    for (int round = 0; round < rounds; ++round) {
        for (const QString& state : states) {
            a.state = state;
            // Fresh: each case in a process of its own; the others: every case in one process.
            const QList<QStringList> runs = state == u"fresh"_s
                                                ? [&cases] {
                                                      QList<QStringList> each;
                                                      for (const QString& c : cases)
                                                          each.append({c});
                                                      return each;
                                                  }()
                                                : QList<QStringList>{cases};
            for (const QStringList& run : runs) {
                a.cases = run;
                a.side = u"program"_s;
                take(state, runChild(self, a), true);
                a.side = u"floor"_s;
                take(state, runChild(self, a), false);
            }
            std::printf("round %d, %s: done\n", round + 1, qPrintable(state));
            std::fflush(stdout);
        }
    }
    report(table, states, cases, reader);
    std::printf("\nmemory in MiB: resident once the step settled, and the peak from the input on\n");
    service.stop();
    return 0;
}

QString valueOf(const QByteArray& arg, const char* prefix)
{
    return QString::fromLocal8Bit(arg.mid(qsizetype(std::strlen(prefix))));
}

} // namespace

int run(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--pinger") == 0)
            return bench::runAtspiReader(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    g_threads = qEnvironmentVariableIsSet("BENCH_THREADS");
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0) {
        ChildArgs a;
        a.side = QString::fromLatin1(argv[2]);
        for (int i = 3; i < argc; ++i) {
            const QByteArray arg = argv[i];
            const QString next = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
            if (arg == "--state")
                a.state = next, ++i;
            else if (arg == "--root")
                a.root = next, ++i;
            else if (arg == "--folder")
                a.folder = next, ++i;
            else if (arg == "--work")
                a.work = next, ++i;
            else if (arg == "--cases")
                a.cases = next.split(u','), ++i;
            else if (arg == "--reader=atspi")
                a.reader = true;
        }
        return a.side == u"program"_s ? runProgram(1, argv, a) : runFloor(1, argv, a);
    }
    int rounds = kDefaultRounds;
    bool reader = false;
    QStringList states{u"fresh"_s, u"quick"_s};
    QStringList cases{u"1y"_s, u"10m"_s, u"6y"_s};
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg.startsWith("--rounds="))
            rounds = std::max(1, valueOf(arg, "--rounds=").toInt());
        else if (arg == "--quiet")
            states << u"quiet"_s;
        else if (arg.startsWith("--states="))
            states = valueOf(arg, "--states=").split(u',');
        else if (arg.startsWith("--cases="))
            cases = valueOf(arg, "--cases=").split(u',');
        else if (arg == "--reader=atspi")
            reader = true;
        else {
            std::printf("unknown argument %s\n", arg.constData());
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("the bench drives an X server: run it under xvfb-run (see its head)\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // As root the program's browser (the Home page) cannot start its sandbox.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication app(argc, argv);
    return drive(argv[0], rounds, states, cases, reader);
}

const bench::Registration registration{"whole_window_gui_bench", run};

} // namespace whole_window_gui_bench
