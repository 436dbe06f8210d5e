// The quick-view field card with a year of hourly records (the stand-in's heavy field, about 8760 time stamps):
// from the reply text to the card painted, reading included, and apart the read (on the worker in the program) and
// the main-thread work from the read reply to the painted card, taken from the event loop with the longest step the
// window waits on. The target is under 100 ms. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.

#include "bench/bench_registry.h"
#include "bench/timed_application.h"
#include "bench/bench_timing.h"
#include "dashboards/quick_view_card.h"
#include "dashboards/quick_view_thread.h"
#include "standin/quick_view_scripts.h"
#include "standin/sample_data.h"
#include "ui/charts/soil_chart_column.h"

#include <QApplication>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace quick_view_card_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::TimedApplication app(argc, argv);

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
    // The card drawn from the event loop, as the thread's result step hands the reply over (read already, or
    // null: read in the step), until it is no longer waiting and then painted; the longest step the window waited
    // on is kept.
    std::vector<double> longest;
    const auto drawCard = [&](const std::optional<QuickViewFieldReply>* given) {
        auto* rectangle = new QWidget(&window);
        rectangle->setGeometry(5, 5, 1220, 600);
        rectangle->show();
        auto* card = new QuickViewCard(rectangle, {u"g"_s, u"p"_s, heavy->land, kFieldSummary});
        app.takeLongest();
        QMetaObject::invokeMethod(card, [card, &reply, given] { card->QuickViewDone(reply, given); },
                                  Qt::QueuedConnection);
        while (card->waiting())
            QCoreApplication::processEvents();
        // And what the step left queued (replots, paints), as the event loop goes on to it.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QPixmap painted = rectangle->grab();
        longest.push_back(app.takeLongest());
        points = 0;
        for (SoilChartColumn* column : {card->depthCharts(), card->soilCharts()})
            for (int c = 0; c < column->chartCount(); ++c)
                for (const QCPGraph* g : column->lines(c))
                    points += g->dataCount();
        delete rectangle;
    };
    const double ms = bench::medianMs(7, [&] { drawCard(nullptr); });
    longest.clear();
    const double stepMs = bench::medianMs(7, [&] { drawCard(&read); });
    std::sort(longest.begin(), longest.end());
    std::printf("quick-view card, 365 days (%d bytes, %d points): reply to painted %.1f ms (median of 7)\n",
                int(reply.size()), points, ms);
    std::printf("  of which the read (on the worker) %.1f ms; read reply to painted card %.1f ms, its longest "
                "main-thread step %.1f ms\n",
                readMs, stepMs, longest[longest.size() / 2]);
    return 0;
}

const bench::Registration registration{"quick_view_card_gui_bench", run};

} // namespace quick_view_card_gui_bench
