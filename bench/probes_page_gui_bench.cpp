// The Field Setup probe pages of a large farm: Probes - Summary with 600 probes and Probes - Detail with 600 probes
// of 8 depths (5,400 rows with their headers), each from the page reply to the painted grid, then scrolled through a
// screen at a time. Runs on the offscreen platform unless a display is given.

#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/bench_scrolling.h"
#include "fieldsetup/probes_detail_page.h"
#include "fieldsetup/probes_page.h"
#include "fieldsetup/setup_grid.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>

#include <cstdio>
#include <functional>

namespace probes_page_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr int kProbes = 600;
constexpr int kDepths = 8;

QByteArray number(int n)
{
    return QByteArray::number(n);
}

QByteArray summaryReply()
{
    QByteArray reply = R"({"err":"0","lande":[)";
    for (int i = 0; i < kProbes; ++i) {
        if (i)
            reply += ',';
        reply += R"({"land":"Block )" + number(i / 2) + R"(","probe":"P)" + number(100000 + i) +
                 R"(","lat":"-33.9)" + number(i) + R"(","lon":"20.1)" + number(i) +
                 R"(","distance":"2 km","selnommer":"082123456)" + number(i % 10) +
                 R"(","selnetwerke":"MTN","status":")" + (i % 7 ? "Active" : "Stolen") +
                 R"(","warnvolts":"0","warnvolts_early":"3.4","kleur":"groen"})";
    }
    return reply + "]}";
}

QByteArray detailReply()
{
    QByteArray reply = R"({"err":"0","lande":[)";
    for (int i = 0; i < kProbes; ++i)
        for (int d = 1; d <= kDepths; ++d) {
            if (i || d > 1)
                reply += ',';
            reply += R"({"land":"Block )" + number(i / 2) + R"(","probe":"P)" + number(100000 + i) +
                     R"(","diepteno":")" + number(d) + R"(","dieptemm":")" + number(d * 100) +
                     R"(","dikte":"100","vwk":"30","mmkoef":"1","mmkonst":"0","tkoef":"1","tkonst":"0","dt":"0",)"
                     R"("active":"1","kleur":"groen"})";
        }
    return reply + "]}";
}

void measure(const char* name, SetupGridModel& model, SetupGridView& view,
             const std::function<SetupPageContent()>& build)
{
    QPixmap canvas(view.viewport()->size());
    const double load = bench::medianMs(9, [&] {
        model.setPage(build());
        view.viewport()->render(&canvas);
    });
    std::printf("%s, reply to painted grid: %.2f ms (median of 9), %d rows\n", name, load, model.rowCountOf());
    bench::printScreenScrolling(view, 5);
}

} // namespace

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray summary = summaryReply();
    const QByteArray detail = detailReply();

    SetupGridModel model;
    SetupGridView view(&model);
    view.resize(1200, 700);
    view.show();
    measure("Probes - Summary, 600 probes", model, view, [&summary] { return probesPageRows(summary, false); });
    measure("Probes - Detail, 600 probes of 8 depths", model, view, [&detail] { return probesDetailRows(detail); });
    // "--shot file.png" keeps a picture of the first screen of the summary.
    if (const qsizetype shot = QCoreApplication::arguments().indexOf(u"--shot"_s); shot > 0) {
        model.setPage(probesPageRows(summary, false));
        view.grab().save(QCoreApplication::arguments().value(shot + 1));
    }
    return 0;
}

const bench::Registration registration{"probes_page_gui_bench", run};

} // namespace probes_page_gui_bench
