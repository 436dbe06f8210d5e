// The first graph after start, from the double-click on a field's row of the Recommendations list: the program's
// own main window, signed in to a stand-in as the demo user, its first farm's list drawn and the farm pane slid
// shut, then left alone for a while (a user reading the list) before the double-click. Each run is a fresh process.
// For each: how long the double-click itself held the window (the page's first show, the field's load started), the
// time from the double-click until every chart given the field's readings had painted them (a year of hourly
// readings, the stand-in's reply to the program's own request), the longest main-thread step meanwhile, and what the
// process held before the double-click and after (resident and peak, MiB).
//   graph_first_open_gui_bench [--idle MS] [--runs N]   N fresh processes (5), each idle MS (3000) before the click
// The window is 1920x1080. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "app/program_start.h"
#include "app/tfrm_main.h"
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/timed_application.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "signin/farm_list.h"
#include "signin/login_page.h"
#include "standin/standin.h"
#include "ui/program_services.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVariantAnimation>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace graph_first_open_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// When each chart first painted the field's readings after the clock started.
class ChartPaints : public QObject {
public:
    explicit ChartPaints(MoistureCharts& charts) : m_charts(charts.all())
    {
        for (size_t i = 0; i < m_charts.size(); ++i) {
            m_charts[i]->installEventFilter(this);
            connect(m_charts[i], &QCustomPlot::afterReplot, this, [this, i] {
                if (m_clock.isValid() && m_charts[i]->plottableCount() > 0 && hasData(*m_charts[i]))
                    m_drawn[i] = true;
            });
        }
    }
    void start()
    {
        m_clock.start();
        m_drawn.fill(false);
        m_painted.fill(-1);
    }
    // Every chart drawn with readings has painted them.
    bool allPainted() const
    {
        bool any = false;
        for (size_t i = 0; i < m_charts.size(); ++i) {
            if (m_drawn[i] && m_painted[i] < 0)
                return false;
            any = any || m_drawn[i];
        }
        return any;
    }
    double lastPaint() const { return *std::max_element(m_painted.begin(), m_painted.end()); }
    int chartsDrawn() const { return int(std::count(m_drawn.begin(), m_drawn.end(), true)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (size_t i = 0; i < m_charts.size(); ++i)
                if (watched == m_charts[i] && m_drawn[i] && m_painted[i] < 0)
                    m_painted[i] = m_clock.nsecsElapsed() / 1e6;
        return false;
    }

private:
    static bool hasData(QCustomPlot& chart)
    {
        for (int i = 0; i < chart.plottableCount(); ++i)
            if (QCPAbstractPlottable* p = chart.plottable(i); p->interface1D() && p->interface1D()->dataCount() > 0)
                return true;
        return false;
    }

    std::array<TimeChart*, 10> m_charts;
    std::array<bool, 10> m_drawn{};
    std::array<double, 10> m_painted{};
    QElapsedTimer m_clock;
};

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapTo(widget->window(), pos)),
                      QPointF(widget->mapToGlobal(pos)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

bool slidesEnded(const QWidget& window)
{
    for (const QVariantAnimation* slide : window.findChildren<QVariantAnimation*>())
        if (slide->state() == QAbstractAnimation::Running)
            return false;
    return true;
}

bool requestsEnded(RequestPool& pool)
{
    return bench::runEventLoopUntil([&pool] { return pool.waitForDone(0); }, 30000);
}

// One fresh process, its service the stand-in at `root` (in the driver's process, so its replies cost this one
// nothing): prints "row <double-click ms> <to painted ms> <longest step ms> <charts> <RSS before> <RSS after> <peak
// after>".
int runChild(int argc, char** argv, int idleMs, const QString& root)
{
    prepareProgramProcess();
    bench::TimedApplication app(argc, argv);
    prepareProgramApplication();
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    ProgramServices services(folder.path(), root, nullptr);
    TfrmMain window(services);
    wireProgramWindow(window, services);
    window.FormCreate();
    if (!bench::runEventLoopUntil([&] { return window.isVisible() && window.activeTab() == Tab::tabLogin; }, 30000))
        return 2;
    // As a user's settings hold them once they have opened any graph: the lower charts' first views are written
    // when a graph opens, and a setting written anew waits for the disk.
    services.WriteSetting(u"chartregs3isshowing"_s, u"etc"_s);
    services.WriteSetting(u"chartregs4isshowing"_s, u"eto"_s);
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(0, 0, 1920, 1080);
    int reloads = 0;
    QObject::connect(window.farmList(), &FarmList::reloadFinished, &app, [&reloads] { ++reloads; });
    window.loginPage()->edtUsername->setText(u"demo"_s);
    window.loginPage()->edtPassword->setText(u"demo"_s);
    window.loginPage()->btnSave->click();
    if (!bench::runEventLoopUntil([&] { return reloads > 0; }, 30000) || !requestsEnded(services.pool()))
        return 3;
    int drawn = 0;
    RecommendationsPage* list = window.recommendationsPage();
    QObject::connect(list, &RecommendationsPage::listDrawn, &app, [&drawn] { ++drawn; });
    const standin::SampleData sample = standin::SampleData::generate();
    const standin::Farm& farm = sample.farms.first();
    window.KryAanbevelings(farm.groepnaam, farm.plaasnaam);
    if (!bench::runEventLoopUntil([&] { return drawn > 0 && slidesEnded(window); }, 30000) ||
        !requestsEnded(services.pool()))
        return 4;
    bench::runEventLoopFor(idleMs);

    // The first field row of the list.
    AanbevelingsListView* view = list->lbAanbevelings;
    int row = -1;
    for (int i = 0; i < view->aanbevelings()->rowCount() && row < 0; ++i)
        if (const FieldData* f = view->aanbevelings()->row(i).field(); f && !f->land.trimmed().isEmpty())
            row = i;
    if (row < 0)
        return 5;
    view->scrollTo(view->aanbevelings()->index(row));
    QApplication::processEvents();
    const QPoint at = view->visualRect(view->aanbevelings()->index(row)).center();

    GraphsPage* graphs = window.graphsPage();
    ChartPaints paints(*graphs->charts);
    bool loaded = false;
    QObject::connect(graphs, &GraphsPage::graphsLoaded, &app, [&loaded] { loaded = true; });
    const double rssBefore = bench::processMemoryMiB("VmRSS");
    sendMouse(view->viewport(), QEvent::MouseButtonPress, at);
    sendMouse(view->viewport(), QEvent::MouseButtonRelease, at);
    QApplication::processEvents();
    app.takeLongest();
    paints.start();
    QElapsedTimer click;
    click.start();
    sendMouse(view->viewport(), QEvent::MouseButtonDblClick, at);
    const double clickMs = click.nsecsElapsed() / 1e6;
    sendMouse(view->viewport(), QEvent::MouseButtonRelease, at);
    if (!bench::runEventLoopUntil([&] { return loaded && paints.allPainted(); }, 30000))
        return 6;
    const double longest = std::max(app.takeLongest(), clickMs);
    std::printf("row %.1f %.1f %.1f %d %.1f %.1f %.1f\n", clickMs, paints.lastPaint(), longest, paints.chartsDrawn(),
                rssBefore, bench::processMemoryMiB("VmRSS"), bench::processMemoryMiB("VmHWM"));
    std::fflush(stdout);
    requestsEnded(services.pool());
    services.shutdown();
    return 0;
}

struct Spread {
    double least, median;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2]};
}

} // namespace

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As root the web engine's sandbox refuses to start; the Home page past the log-in opens a browser.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    int idleMs = 3000;
    int runs = 5;
    bool child = false;
    QString root;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--idle") == 0 && i + 1 < argc)
            idleMs = QByteArray(argv[++i]).toInt();
        else if (qstrcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, QByteArray(argv[++i]).toInt());
        else if (qstrcmp(argv[i], "--child") == 0 && i + 1 < argc) {
            child = true;
            root = QString::fromLocal8Bit(argv[++i]);
        }
    }
    if (child) {
        int one = 1;
        return runChild(one, argv, idleMs, root);
    }
    QCoreApplication app(argc, argv);
    standin::StandIn service;
    if (!service.start()) {
        std::printf("cannot start the stand-in\n");
        return 1;
    }
    std::vector<std::vector<double>> columns(7);
    std::printf("the first graph after start, from the double-click on a Recommendations row (1920x1080, %s, a year "
                "of hourly readings, %d ms idle before the click); each a fresh process\n",
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")), idleMs);
    std::printf("  %12s %12s %12s %7s %11s %11s %11s\n", "click ms", "painted ms", "longest ms", "charts", "RSS before",
                "RSS after", "peak MiB");
    for (int r = 0; r < runs; ++r) {
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QCoreApplication::applicationFilePath(),
                      {u"graph_first_open_gui_bench"_s, u"--child"_s, service.rootUrl(), u"--idle"_s,
                       QString::number(idleMs)});
        // The stand-in answers on a thread of its own while this process waits.
        process.waitForFinished(120000);
        const QList<QByteArray> line = process.readAllStandardOutput().trimmed().split(' ');
        if (line.size() != 8 || line[0] != "row") {
            std::printf("  run %d failed (exit %d)\n", r, process.exitCode());
            continue;
        }
        std::printf("  %12s %12s %12s %7s %11s %11s %11s\n", line[1].constData(), line[2].constData(),
                    line[3].constData(), line[4].constData(), line[5].constData(), line[6].constData(),
                    line[7].constData());
        for (size_t c = 0; c < columns.size(); ++c)
            columns[c].push_back(line[c + 1].toDouble());
    }
    if (columns[0].empty())
        return 1;
    std::printf("  median (least):");
    for (const std::vector<double>& c : columns) {
        const Spread s = spread(c);
        std::printf(" %.1f (%.1f)", s.median, s.least);
    }
    std::printf("\n");
    return 0;
}

const bench::Registration registration{"graph_first_open_gui_bench", run};

} // namespace graph_first_open_gui_bench
