// The probe list of a consultant with 3,000 probes: the stand-in's reply split into lines and fields (the floor),
// read into rows, and taken from reply to a painted list; then one mouse move onto a row of another farm, which
// frames that row and bolds the probes of its farm, measured with the repaint it causes.

#include "bench/bench_farm.h"
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "core/convert/dates.h"
#include "core/dashboards/probe_status.h"
#include "core/util/text.h"
#include "dashboards/probe_monitor_list.h"
#include "dashboards/probe_monitor_thread.h"
#include "standin/probe_monitor_scripts.h"
#include "standin/standin.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <cstdio>

namespace probe_monitor_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::SampleFarmServices sample;
    standin::StandIn service;
    if (!sample.opened || !service.start()) {
        std::fprintf(stderr, "cannot start\n");
        return 1;
    }
    HttpClient client(service.rootUrl());
    const HttpResult reply =
        client.postForm(client.url(kProbeStatusScript),
                        probeMonitorForm(u"demo"_s, u"demo"_s, standin::kLargeConsultant, u"Normal"_s, u"0"_s, false,
                                         false, false, 1));
    const QString text = QString::fromUtf8(reply.body);
    const double now = toDays(QDateTime::currentDateTime());
    std::printf("reply: %lld bytes\n", qlonglong(reply.body.size()));

    constexpr int kRuns = 15;
    qsizetype fields = 0;
    const double split = bench::medianMs(kRuns, [&] {
        for (const QString& line : SplitLines(text))
            fields += SplitComma(line).size();
    });
    size_t rows = 0;
    const double parse = bench::medianMs(kRuns, [&] { rows = parseProbeStatus(text, now).rows.size(); });

    ProbeMonitorList list(sample.services);
    list.resize(1400, 900);
    list.show();
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    const double drawn = bench::medianMs(kRuns, [&] {
        list.LoadProbeMonitorList(reply);
        list.lbProbeMonitor->doItemsLayout(); // what the event loop does before painting
        list.render(&image);
    });
    const double built = bench::medianMs(kRuns, [&] {
        list.LoadProbeMonitorList(reply);
        list.lbProbeMonitor->doItemsLayout();
    });
    const double painted = bench::medianMs(kRuns, [&] { list.render(&image); });
    std::printf("%zu probes (%lld fields)\n", rows, qlonglong(fields / kRuns));
    std::printf("bare split into lines and fields  median %.2f ms\n", split);
    std::printf("read into rows                    median %.2f ms\n", parse);
    std::printf("reply to painted list             median %.2f ms  (%.2fx the bare split, %.2fx the read)\n", drawn,
                drawn / split, drawn / parse);
    std::printf("  of which reply to rows          median %.2f ms, painting the page %.2f ms\n", built, painted);

    // Moves between two rows of different farms, each move followed by the repaint it asked for.
    ProbeMonitorView* view = list.lbProbeMonitor;
    QCoreApplication::processEvents();
    int other = 1;
    while (other < view->probes()->rowCount() && view->probes()->row(other).farm == view->probes()->row(0).farm)
        ++other;
    const QPoint points[] = {view->visualRect(view->probes()->index(0, 5)).center(),
                             view->visualRect(view->probes()->index(other, 5)).center()};
    int step = 0;
    const double move = bench::medianMs(201, [&] {
        const QPoint at = points[step++ % 2];
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &event);
        QCoreApplication::processEvents(); // the repaint of what changed
    });
    const double whole = bench::medianMs(51, [&] { view->viewport()->repaint(); });
    std::printf("one mouse move with its repaint   median %.3f ms  (a full repaint of the list %.3f ms)\n", move,
                whole);
    service.stop();
    sample.services.shutdown();
    return 0;
}

const bench::Registration registration{"probe_monitor_gui_bench", run};

} // namespace probe_monitor_gui_bench
