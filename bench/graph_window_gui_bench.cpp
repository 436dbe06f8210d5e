// The Moisture Graphs page in a 1920x1080 window with a year of 10-minute readings of a two-probe field, driven as
// the user drives it, with a screen reader listening or not: the field opened, "All readings", a drag pan on the
// top-soil chart, the days box set to 7 and then 28 from its list, "100" typed in it with Return, then the
// previous-field button to another field of the farm (a year of hourly readings) and the next-field button back.
// The bar carries "Agent Notes" and "Notes, Irrigations, Rainfall" as the window has them: hidden while a field
// loads, shown once its graphs are drawn (the second when the field has notes). For each step: the longest event
// the main thread handled; the longest the window held a call posted to it from another thread (what input and a
// screen reader's questions wait for, whatever holds the window: events, the X queue, D-Bus); and, with a reader,
// the longest it waited for one answer and for one whole ping.
//
// Under an X server (QT_QPA_PLATFORM=xcb) the input goes through the X server (xdotool); offscreen it is posted to
// the widgets. "--reader=atspi" adds a real screen reader over AT-SPI: a second process registers with the AT-SPI
// registry for every object, window and focus event, so the program's bridge sends them all, and every 50 ms asks
// the focused object and each of its parents their name, description, role, state, interfaces, place and child
// count, the focused object's text and value, and its children when it has few. Qt's accessibility is active only
// through a platform bridge, so this needs the xcb platform in a D-Bus session:
//   dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb
//       QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 build/bench/graph_window_gui_bench --reader=atspi
// (one command).
// "--all" runs the three (offscreen, X server, X server with the reader) one after the other. "--trace" prints every
// event of 5 ms or more. At the end of each, what the process holds and its peak.

#include "bench/atspi_reader.h"
#include "bench/bench_registry.h"
#include "bench/bench_standin.h"
#include "bench/bench_timing.h"
#include "bench/graph_parse_floor.h"
#include "bench/timed_application.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "graphs/period_controls.h"
#include "standin/graph_reply.h"
#include "standin/sample_data.h"
#include "standin/standin.h"
#include "ui/charts/view_window.h"
#include "ui/program_services.h"

#include <QAccessible>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <thread>
#include <vector>

namespace graph_window_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 3;
const QString kScript = u"/actcode/apps/getgrafieke.php"_s;

// ---- The page and its steps.

enum class Reader { Off, Atspi };

// With "--trace": every event of 5 ms or more the main thread handled, with what received it, to tell what a
// step's time went to.
class TracedApplication : public bench::TimedApplication {
public:
    using bench::TimedApplication::TimedApplication;
    bool trace = false;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!trace)
            return bench::TimedApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const int type = event->type();
        const QByteArray name = receiver->metaObject()->className() + QByteArray(" ") +
                                receiver->objectName().toLatin1();
        ++depth;
        const bool handled = bench::TimedApplication::notify(receiver, event);
        --depth;
        if (const double ms = timer.nsecsElapsed() / 1e6; ms >= 5)
            std::printf("      %*s%6.1f ms  event %d to %s\n", 2 * depth, "", ms, type, name.constData());
        return handled;
    }

private:
    int depth = 0;
};

struct StepFigures {
    std::vector<double> stalls, held, answers, pings;
};

class WindowBench {
public:
    WindowBench(TracedApplication& app, Reader reader, const char* self) : app(app), reader(reader), self(self)
    {
    }

    // `field` is the one with 10-minute readings; `other`, of the same farm, is the one the field buttons go to.
    bool start(const standin::Field& field, const standin::Field& other)
    {
        if (!stand.start())
            return false;
        tenMinutes = field.land;
        otherField = other.land;
        standin::GraphReplyShape shape;
        shape.days = 365;
        shape.minutes = 10;
        replyBytes = standin::graphReply(field, shape);
        otherBytes = standin::graphReply(other, standin::GraphReplyShape{});
        // The graph loads are answered here; the other asks of the same script (the simulation a data editor's load
        // asks for next) by the stand-in's own script.
        stand.service.answer(kScript, [this, usual = stand.service.script(kScript)](const standin::JournalEntry& request) {
            if (request.hasField(u"startfrom"_s) || request.hasField(u"addyear"_s))
                return usual(request);
            return standin::jsonReply(request.value(u"field"_s) == tenMinutes ? replyBytes : otherBytes);
        });
        if (!stand.openSignedIn())
            return false;
        ProgramServices& services = *stand.services;
        SignInState& state = services.signIn();
        state.sCurrentGroep = field.groepnaam;
        state.sCurrentPlaas = field.plaasnaam;
        state.sCurrentLand = field.land;
        state.bMayEditData = true;
        page = std::make_unique<GraphsPage>();
        page->setServices(&services, &view);
        addNotesButtons();
        page->setGeometry(0, 0, 1920, 1080);
        page->show();
        page->activateWindow();
        QObject::connect(page.get(), &GraphsPage::graphsLoaded, page.get(), [this](bool) { loaded = true; });
        // The field buttons step between the two fields, as the recommendations list steps to its next field.
        QObject::connect(page.get(), &GraphsPage::fieldStepRequested, page.get(), [this, &state](int) {
            state.sCurrentLand = state.sCurrentLand == tenMinutes ? otherField : tenMinutes;
            page->LandSelect();
        });
        if (reader == Reader::Atspi && !atspi.start(self, page.get()))
            return false;
        probe = std::make_unique<bench::WindowHoldProbe>(page.get());
        pump(500);
        return true;
    }

    // The whole sequence once: the load, then each step from the state the one before left.
    void runOnce()
    {
        step(load, [this] {
            loaded = false;
            page->LandSelect();
            awaitDrawn();
        });
        step(allReadings, [this] { click(*page->periodControls().quickPeriodButtons.back()); });
        step(pan, [this] { drag(*page->charts->chartRegs1); });
        step(sevenDays, [this] { choose(u"7"_s); });
        step(twentyEightDays, [this] { choose(u"28"_s); });
        step(hundredTyped, [this] { typeDays(u"100"_s); });
        step(previousField, [this] {
            loaded = false;
            click(*page->SpeedButton5);
            awaitDrawn();
        });
        step(nextField, [this] {
            loaded = false;
            click(*page->SpeedButton4);
            awaitDrawn();
        });
    }

    void report() const
    {
        std::printf("  %-44s %12s %12s %14s %12s\n", "step (median of the runs)", "longest step", "window held",
                    "reader's wait", "its ping");
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const auto line = [&](const char* what, const StepFigures& f) {
            std::printf("  %-44s %9.1f ms %9.1f ms", what, median(f.stalls), median(f.held));
            if (reader == Reader::Off)
                std::printf("%15s %12s", "-", "-");
            else
                std::printf(" %11.1f ms %9.1f ms", median(f.answers), median(f.pings));
            std::printf("   (window held per run:");
            for (double held : f.held)
                std::printf(" %.1f", held);
            std::printf(")\n");
        };
        line("load of the field (LandSelect to the tables)", load);
        line("\"All readings\" clicked", allReadings);
        line("a drag pan on the top-soil chart", pan);
        line("days from the list: 7", sevenDays);
        line("days from the list: 7 -> 28", twentyEightDays);
        line("\"100\" typed in the days box and Return", hundredTyped);
        line("previous field (10-minute year -> hourly year)", previousField);
        line("next field (hourly year -> 10-minute year)", nextField);
    }

private:
    void awaitDrawn()
    {
        if (!pumpUntil(loaded, 120000) || !page->bGraphDataLoaded)
            std::printf("the page did not draw the reply\n");
    }

    // The drawer's buttons on the page's bar, as the window puts them there and shows them.
    void addNotesButtons()
    {
        auto* agentNotes = new QPushButton(u"Agent Notes"_s, page.get());
        auto* notes = new QPushButton(u"Notes, Irrigations, Rainfall"_s, page.get());
        page->addBarButtons({agentNotes, notes});
        notes->hide();
        agentNotes->hide();
        QObject::connect(page.get(), &GraphsPage::fieldLoading, page.get(), [notes, agentNotes] {
            notes->hide();
            agentNotes->hide();
        });
        QObject::connect(page.get(), &GraphsPage::graphsLoaded, page.get(), [this, notes, agentNotes](bool drawn) {
            notes->setVisible(drawn && page->bHasComments);
            agentNotes->setVisible(drawn);
        });
    }

    template <typename F> void step(StepFigures& figures, F&& what)
    {
        settle();
        if (app.trace)
            std::printf("    step:\n");
        app.takeLongest();
        probe->takeLongest();
        atspi.take();
        what();
        pump(400);
        figures.stalls.push_back(app.takeLongest());
        figures.held.push_back(probe->takeLongest());
        const auto [answered, pinged] = atspi.take();
        figures.answers.push_back(answered);
        figures.pings.push_back(pinged);
    }

    bool viaX() const { return QApplication::platformName() == u"xcb"_s; }

    // Runs the event loop for `ms`, so that what a step set going (queued replots, the reader's questions) is in it.
    static void pump(int ms) { bench::runEventLoopFor(ms); }

    // Runs the event loop until `done` or for `ms` at the most; whether it came.
    static bool pumpUntil(const bool& done, int ms)
    {
        return bench::runEventLoopUntil([&done] { return done; }, ms);
    }

    // Drives the X server's pointer and keyboard, the event loop running meanwhile.
    void xdotool(const QStringList& args)
    {
        QProcess xdo;
        xdo.start(u"xdotool"_s, args);
        xdo.waitForStarted();
        bench::runEventLoopUntil([&xdo] { return xdo.state() == QProcess::NotRunning; }, 30000);
    }

    static QStringList at(QWidget& widget, QPoint local)
    {
        const QPoint global = widget.mapToGlobal(local);
        return {u"mousemove"_s, QString::number(global.x()), QString::number(global.y())};
    }

    static void post(QWidget& target, QEvent* event)
    {
        QCoreApplication::postEvent(&target, event);
        pump(30);
    }

    static void mouse(QWidget& target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
    {
        post(target, new QMouseEvent(type, QPointF(local), target.mapToGlobal(QPointF(local)), Qt::LeftButton,
                                     buttons, Qt::NoModifier));
    }

    void click(QWidget& widget)
    {
        const QPoint middle = widget.rect().center();
        if (viaX()) {
            xdotool(at(widget, middle) + QStringList{u"click"_s, u"1"_s});
            return;
        }
        widget.setFocus(Qt::MouseFocusReason);
        mouse(widget, QEvent::MouseButtonPress, middle, Qt::LeftButton);
        mouse(widget, QEvent::MouseButtonRelease, middle, Qt::NoButton);
    }

    void drag(QWidget& chart)
    {
        const int y = chart.height() / 2;
        const int from = chart.width() / 2;
        if (viaX()) {
            QStringList args = at(chart, {from, y}) + QStringList{u"mousedown"_s, u"1"_s};
            for (int step = 1; step <= 10; ++step)
                args << u"sleep"_s << u"0.03"_s << at(chart, {from - step * chart.width() / 40, y});
            args << u"mouseup"_s << u"1"_s;
            xdotool(args);
            return;
        }
        mouse(chart, QEvent::MouseButtonPress, {from, y}, Qt::LeftButton);
        for (int step = 1; step <= 10; ++step)
            mouse(chart, QEvent::MouseMove, {from - step * chart.width() / 40, y}, Qt::LeftButton);
        mouse(chart, QEvent::MouseButtonRelease, {from - chart.width() / 4, y}, Qt::NoButton);
    }

    // The days chosen from the box's list, as a click on an entry activates it.
    void choose(const QString& days)
    {
        QComboBox& box = *page->periodControls().cmbZoomdaeGrafieke;
        box.setFocus(Qt::MouseFocusReason);
        QMetaObject::invokeMethod(
            &box,
            [&box, days] {
                box.setCurrentIndex(box.findText(days));
                Q_EMIT box.activated(box.currentIndex());
            },
            Qt::QueuedConnection);
        pump(50);
    }

    void typeDays(const QString& days)
    {
        QLineEdit& edit = *page->periodControls().cmbZoomdaeGrafieke->lineEdit();
        if (viaX()) {
            xdotool(at(edit, edit.rect().center()) +
                    QStringList{u"click"_s, u"1"_s, u"key"_s, u"ctrl+a"_s, u"type"_s, days, u"key"_s, u"Return"_s});
            return;
        }
        edit.setFocus(Qt::MouseFocusReason);
        edit.selectAll();
        for (const QChar c : days) {
            post(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c)));
            post(edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c)));
        }
        post(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s));
        post(edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, u"\r"_s));
    }

    void settle()
    {
        for (int quiet = 0; quiet < 3;) {
            const quint64 before = stand.services->pool().started();
            stand.services->pool().waitForDone(30000);
            pump(50);
            quiet = stand.services->pool().started() == before ? quiet + 1 : 0;
        }
    }

    TracedApplication& app;
    Reader reader;
    const char* self;
    bench::StandInServices stand;
    QByteArray replyBytes, otherBytes;
    QString tenMinutes, otherField;
    ViewWindow view;
    std::unique_ptr<GraphsPage> page;
    bench::AtspiReaderProcess atspi;
    std::unique_ptr<bench::WindowHoldProbe> probe;
    bool loaded = false;
    StepFigures load, allReadings, pan, sevenDays, twentyEightDays, hundredTyped, previousField, nextField;
};

} // namespace

int run(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--all") == 0) {
        // The three ways in one run: offscreen, through an X server, and through it with a screen reader.
        const std::string self = argv[0];
        const std::string x = "xvfb-run -a -s '-screen 0 1920x1080x24' env QT_QPA_PLATFORM=xcb ";
        int failed = 0;
        for (const std::string& command :
             {"env QT_QPA_PLATFORM=offscreen '" + self + "'", x + "'" + self + "'",
              "dbus-run-session -- " + x + "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 '" + self + "' --reader=atspi"}) {
            std::fflush(stdout);
            failed += std::system((command + " 2>/dev/null").c_str()) != 0;
        }
        return failed;
    }
    Reader reader = Reader::Off;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pinger") == 0)
            return bench::runAtspiReader(argc, argv);
        if (std::strcmp(argv[i], "--reader=atspi") == 0)
            reader = Reader::Atspi;
    }
    bench::offscreenUnlessTold();
    TracedApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        app.trace = app.trace || std::strcmp(argv[i], "--trace") == 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (reader == Reader::Atspi && QApplication::platformName() != u"xcb"_s) {
        std::printf("--reader=atspi needs the xcb platform and a D-Bus session\n");
        return 1;
    }
    const auto sample = standin::SampleData::generate();
    const standin::Field* twoProbes = bench::firstTwoProbeField(sample);
    if (!twoProbes)
        return 1;
    // Another field of its farm, answered with a year of hourly readings.
    const standin::Field* other = nullptr;
    for (const standin::Farm& farm : sample.farms)
        for (const standin::Field& f : farm.fields)
            if (!other && &f != twoProbes && f.groepnaam == twoProbes->groepnaam &&
                f.plaasnaam == twoProbes->plaasnaam && !f.probes.isEmpty())
                other = &f;
    if (!other)
        return 1;
    WindowBench bench(app, reader, argv[0]);
    if (!bench.start(*twoProbes, *other)) {
        std::printf("the stand-in, the databases or the reader could not be started\n");
        return 1;
    }
    const char* readerName = reader == Reader::Off ? "none" : "AT-SPI";
    std::printf("The Moisture Graphs page at 1920x1080 (%s), a year of 10-minute readings, screen reader: %s%s; "
                "medians of %d runs\n",
                qPrintable(QApplication::platformName()), readerName,
                reader == Reader::Off ? "" : " (asking every 50 ms)", kRuns);
    for (int run = 0; run < kRuns; ++run)
        bench.runOnce();
    bench.report();
    std::printf("memory: %.0f MiB resident, %.0f MiB at the peak\n", bench::processMemoryMiB("VmRSS"),
                bench::processMemoryMiB("VmHWM"));
    return 0;
}

const bench::Registration registration{"graph_window_gui_bench", run};

} // namespace graph_window_gui_bench
