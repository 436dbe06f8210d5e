// CPU time of a mouse move across the Recommendations list, before and after a web page was shown in the same
// main window, and with the newsletter pop-up open over the list. A browser inside the main window would make Qt
// compose the whole window through OpenGL from then on (in software on a machine without a GPU); the pages keep
// their browsers in windows of their own, so the figures should stay where they started. With "--embedded" a
// second window puts a browser straight into the window, as the pages once did, for comparison.
//
// Needs a real X display: run it under xvfb-run. The offscreen platform never composes through OpenGL, so it
// cannot show the difference.

#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendations_reply.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "signin/home_page.h"
#include "signin/newsletter.h"
#include "standin/recommendation_scripts.h"
#include "standin/sample_data.h"
#include "bench/bench_farm.h"
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "ui/program_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace list_hover_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kMovesPerRun = 150;
constexpr int kRuns = 7;

const QString kPage = u"data:text/html,<html><body style='background:%23e8f4e8'><h1>Ovira</h1>"
                      u"<p>A page of the service.</p></body></html>"_s;


double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

// Counts what the moves make the list paint, to show they really reach it.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// One window as the program builds it: the Recommendations page and the Home page in a stack.
struct Shell {
    QMainWindow window;
    QStackedWidget* stack = nullptr;
    RecommendationsPage* list = nullptr;
    QWidget* webPage = nullptr;

    Shell(ProgramServices& services, const QStringList& dayLabels, int x)
    {
        stack = new QStackedWidget(&window);
        window.setCentralWidget(stack);
        list = new RecommendationsPage(stack);
        list->setServices(&services);
        list->setDayLabels(dayLabels);
        stack->addWidget(list);
        window.setGeometry(x, 30, 1400, 900);
        window.show();
        list->LoadAanbevelingsList();
        settle(500);
    }
};

// The list's cells crossed left to right and down, each move followed by the paint it causes; CPU ms per move.
double hoverCost(Shell& shell, int* paintsPerRun)
{
    QWidget* viewport = shell.list->lbAanbevelings->viewport();
    PaintCounter counter;
    viewport->installEventFilter(&counter);
    std::vector<double> perMove;
    for (int run = 0; run < kRuns; ++run) {
        counter.paints = 0;
        const double start = cpuMs();
        for (int move = 0; move < kMovesPerRun; ++move) {
            const QPoint inViewport(20 + (move * 37) % qMax(40, viewport->width() - 40),
                                    10 + (move * 11) % qMax(20, viewport->height() - 20));
            const QPoint inWindow = viewport->mapTo(&shell.window, inViewport);
            QMouseEvent event(QEvent::MouseMove, inViewport, inWindow, viewport->mapToGlobal(inViewport), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
            const int paintsBefore = counter.paints;
            QCoreApplication::sendEvent(viewport, &event);
            // The repaint may wait for the window's next frame: let it come (idle waiting costs no CPU).
            QTimer ceiling;
            ceiling.setSingleShot(true);
            ceiling.start(40);
            while (counter.paints == paintsBefore && ceiling.isActive())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::processEvents();
        }
        perMove.push_back((cpuMs() - start) / kMovesPerRun);
        *paintsPerRun = counter.paints;
    }
    viewport->removeEventFilter(&counter);
    std::sort(perMove.begin(), perMove.end());
    return perMove[perMove.size() / 2];
}

bool waitForLoad(QWebEngineView* view)
{
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished, view, [&loaded](bool) { loaded = true; });
    QElapsedTimer clock;
    clock.start();
    while (!loaded && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    settle(1000); // let the page paint once
    return loaded;
}

void report(const char* what, double ms, int paints)
{
    std::printf("%-58s %6.2f ms CPU per move  (%3d list paints per %d moves)  resident %6.1f MB\n", what, ms, paints,
                kMovesPerRun, bench::processMemoryMiB("VmRSS"));
}

} // namespace

int run(int argc, char** argv)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((!platform.isEmpty() && platform != "xcb") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("list_hover_gui_bench needs an X display (DISPLAY set, platform xcb): run it as\n"
                    "  xvfb-run -a -s \"-screen 0 1600x1000x24\" build/bench/list_hover_gui_bench [--embedded]\n");
        return 0;
    }
    // The browser engine refuses to start as root with its sandbox on; this bench loads only its own page.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const bool embedded = app.arguments().contains(u"--embedded"_s);

    bench::SampleFarmServices sample;
    if (!sample.opened) {
        std::fprintf(stderr, "cannot open the databases\n");
        return 1;
    }
    ProgramServices& services = sample.services;
    const standin::Farm& farm = sample.farm;
    const QStringList dayLabels = bench::fillFarm(services, farm);

    std::printf("Mouse moves across the Recommendations list (%d fields), median of %d runs of %d moves\n",
                int(farm.fields.size()), kRuns, kMovesPerRun);
    int paints = 0;
    {
        Shell shell(services, dayLabels, 0);
        // On a freshly shown list the first pass paints nothing (see the paint count): a warm-up only.
        report("warm-up pass, not a figure", hoverCost(shell, &paints), paints);
        report("no web page shown yet", hoverCost(shell, &paints), paints);

        auto* home = new HomePage(shell.stack);
        shell.stack->addWidget(home);
        shell.stack->setCurrentWidget(home);
        home->navigate(QUrl(kPage));
        if (!waitForLoad(qobject_cast<QWebEngineView*>(home->WebBrowser1())))
            std::printf("  (the Home page did not finish loading)\n");
        shell.stack->setCurrentWidget(shell.list);
        settle(300);
        report("after the Home page showed a page", hoverCost(shell, &paints), paints);

        auto* popup = new NewsletterPopup(kPage, &shell.window);
        popup->show();
        popup->raise();
        if (!waitForLoad(qobject_cast<QWebEngineView*>(popup->browser())))
            std::printf("  (the pop-up did not finish loading)\n");
        report("with the newsletter pop-up open over the list", hoverCost(shell, &paints), paints);
        delete popup;
        settle(500);
        report("after the pop-up was deleted", hoverCost(shell, &paints), paints);
        std::printf("main window surface: %s\n",
                    shell.window.windowHandle()->surfaceType() == QSurface::RasterSurface ? "raster" : "OpenGL");
    }
    if (embedded) {
        Shell shell(services, dayLabels, 100);
        auto* view = new QWebEngineView(shell.stack);
        shell.stack->addWidget(view);
        shell.stack->setCurrentWidget(view);
        view->load(QUrl(kPage));
        if (!waitForLoad(view))
            std::printf("  (the embedded page did not finish loading)\n");
        shell.stack->setCurrentWidget(shell.list);
        settle(300);
        report("browser put inside the window (the old way), after", hoverCost(shell, &paints), paints);
        std::printf("that window's surface: %s\n",
                    shell.window.windowHandle()->surfaceType() == QSurface::RasterSurface ? "raster" : "OpenGL");
    }
    services.shutdown();
    return 0;
}

const bench::Registration registration{"list_hover_gui_bench", run};

} // namespace list_hover_gui_bench
