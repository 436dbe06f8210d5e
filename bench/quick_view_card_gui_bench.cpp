// The quick-view field card with a year of hourly records (the stand-in's heavy field, about 8760 time stamps):
// from the reply text to the card painted, reading included, and apart the read (on the worker in the program) and
// the result step that draws the read reply (on the main thread). The target is under
// 100 ms. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "dashboards/quick_view_card.h"
#include "dashboards/quick_view_thread.h"
#include "standin/quick_view_scripts.h"
#include "standin/sample_data.h"
#include "ui/charts/soil_chart_column.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <cstdio>

namespace quick_view_card_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

int run(int argc, char** argv)
{
    bench::keepFreedMemory(); // as the program does at its start
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const standin::SampleData data = standin::SampleData::generate();
    const standin::Field* heavy = standin::fieldWithQuickViewQuirk(data, standin::QuickViewQuirk::Heavy);
    const QByteArray reply = standin::quickViewFieldBody(data, *heavy);

    QWidget window;
    window.resize(1250, 620);
    window.show();
    int points = 0;
    // The read, on the worker in the program.
    std::optional<QuickViewFieldReply> read;
    const double readMs = bench::medianMs(7, [&] { read = parseQuickViewFieldReply(reply); });
    // The result step, on the main thread: the card built from the read reply, its charts drawn; then, as an event
    // of its own, the card painted.
    double paintMs = 0;
    const double stepMs = bench::medianMs(7, [&] {
        auto* rectangle = new QWidget(&window);
        rectangle->setGeometry(5, 5, 1220, 600);
        rectangle->show();
        auto* card = new QuickViewCard(rectangle, {u"g"_s, u"p"_s, heavy->land, kFieldSummary});
        card->QuickViewDone(reply, &read);
        QElapsedTimer paint;
        paint.start();
        const QPixmap painted = rectangle->grab();
        paintMs = paint.nsecsElapsed() / 1e6;
        delete rectangle;
    });
    const double ms = bench::medianMs(7, [&] {
        auto* rectangle = new QWidget(&window);
        rectangle->setGeometry(5, 5, 1220, 600);
        rectangle->show();
        auto* card = new QuickViewCard(rectangle, {u"g"_s, u"p"_s, heavy->land, kFieldSummary});
        card->QuickViewDone(reply);
        // The charts drew themselves when shown; then one paint of the whole card.
        const QPixmap painted = rectangle->grab();
        points = 0;
        for (SoilChartColumn* column : {card->depthCharts(), card->soilCharts()})
            for (int c = 0; c < column->chartCount(); ++c)
                for (const QCPGraph* g : column->lines(c))
                    points += g->dataCount();
        delete rectangle;
    });
    std::printf("quick-view card, 365 days (%d bytes, %d points): reply to painted %.1f ms (median of 7)\n",
                int(reply.size()), points, ms);
    std::printf("  of which the read (on the worker) %.1f ms; the result step, read reply to painted card %.1f ms (the "
                "paint %.1f ms of it)\n",
                readMs, stepMs, paintMs);
    return 0;
}

const bench::Registration registration{"quick_view_card_gui_bench", run};

} // namespace quick_view_card_gui_bench
