// Find Last Readings with a full reply (1000 readings in each of the two telemetry sections, the most the service
// sends): from the reply bytes to the list and both charts painted, reading included, and then scrolling the list
// a page at a time. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "core/dashboards/last_readings_reply.h"
#include "dashboards/last_readings_list.h"
#include "dashboards/last_readings_page.h"
#include "standin/last_readings_scripts.h"
#include "standin/sample_data.h"
#include "ui/program_services.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

namespace last_readings_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const standin::SampleData data = standin::SampleData::generate();
    const QString probe = data.farms.first().fields.first().probes.first();
    const QByteArray reply = standin::lastSentBody(data, probe, 1000);

    QTemporaryDir dir;
    ProgramServices services(dir.path(), u"http://127.0.0.1:9/"_s, nullptr);
    LastReadingsPage page(services);
    page.resize(1366, 700);
    page.show();
    QApplication::processEvents();

    const double parseMs = bench::medianMs(9, [&] { (void)parseLastSentReply(reply); });
    int rows = 0;
    const double drawMs = bench::medianMs(9, [&] {
        page.LoadLastREadings(parseLastSentReply(reply), probe);
        rows = page.lbLastSent->rowCount();
        // One full paint of the page: the list's rows in view and both charts with 2000 points each.
        const QPixmap painted = page.grab();
    });

    // Scrolling: a page down, then the paint of the rows that came into view.
    QScrollBar* bar = page.lbLastSent->verticalScrollBar();
    const int pages = std::max(1, bar->maximum() / std::max(1, bar->pageStep()));
    const double scrollMs = bench::medianMs(9, [&] {
        bar->setValue(0);
        for (int i = 0; i < pages; ++i) {
            bar->setValue(bar->value() + bar->pageStep());
            page.lbLastSent->viewport()->repaint();
        }
    });
    std::printf("find last readings, %d bytes, %d list rows:\n", int(reply.size()), rows);
    std::printf("  read the reply             %.2f ms\n", parseMs);
    std::printf("  reply to painted           %.2f ms (read, list, charts and one full paint)\n", drawMs);
    std::printf("  scroll a page and repaint  %.3f ms per page (%d pages, median of 9 passes)\n", scrollMs / pages,
                pages);
    return 0;
}

const bench::Registration registration{"last_readings_gui_bench", run};

} // namespace last_readings_gui_bench
