// The whole-farm views on a farm of 200 fields. The birds-eye view at 56 days: the reply read on a worker thread, as
// the program reads it, and, apart, the main-thread work from the read reply to the first visible tiles painted with
// their charts (target under 300 ms), with the longest step the window waits on; then reply to painted whole, beside
// a bare program that reads the reply on the same worker with RapidJSON's own document (its memory kept for the next
// read, as the program's reader keeps its arrays) and member look-ups into the same series, and paints them with the
// same tiles. The full-screen hourly overview: reading its reply (on the worker) and the main-thread work of one
// refresh after it, rows set and painted (target under one frame, 16 ms). Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.

#include "bench/bare_reads.h"
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/timed_application.h"
#include "core/dashboards/birds_eye_reply.h"
#include "core/dashboards/hourly_overview.h"
#include "core/json/json.h"
#include "core/util/spare_storage.h"
#include "dashboards/big_screen.h"
#include "dashboards/birds_eye_tiles.h"
#include "standin/birds_eye_scripts.h"
#include "standin/recommendation_scripts.h"
#include "standin/sample_data.h"

#include "core/convert/colours.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"

#include <QApplication>
#include <QPixmap>
#include <QThreadPool>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace whole_farm_views_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The first visible tiles of a read reply, painted with their charts.
void paintTiles(QWidget& window, const std::shared_ptr<const BirdsEyeReply>& read)
{
    auto* tiles = new BirdsEyeTiles(&window);
    tiles->setGeometry(0, 0, 1600, 1000);
    tiles->show();
    tiles->setTiles(read, BirdsEyeDisplay{true, false});
    // The tiles' charts are drawn in events of their own, as the event loop runs them before the paint.
    QCoreApplication::sendPostedEvents();
    const QPixmap painted = tiles->viewport()->grab();
    delete tiles;
}

} // namespace

int run(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::TimedApplication app(argc, argv);

    const standin::SampleData data = standin::SampleData::generate();
    const standin::Farm farm = standin::widenedFarm(data.farms.first(), 200);

    standin::BirdsEyeShape shape;
    shape.days = 56;
    const QByteArray birdsEye = standin::birdsEyeReply(farm, shape);
    // Both reads run on one worker thread kept for the run, as the program's pool threads are, so that what a read
    // keeps or frees is on the worker's heap and the tiles are painted from the main thread's, as in the program.
    QThreadPool worker;
    worker.setMaxThreadCount(1);
    worker.setExpiryTimeout(-1);
    const auto onWorker = [&worker](auto read) {
        decltype(read()) result;
        worker.start([&] { result = read(); });
        worker.waitForDone();
        return result;
    };
    // As the worker reads it: the reader's storage the last large reply left is kept for a load of this size.
    const auto readAsTheWorker = [&birdsEye, &onWorker] {
        return onWorker([&birdsEye] {
            spare::startLoad(size_t(birdsEye.size()));
            return std::make_shared<const BirdsEyeReply>(parseBirdsEyeReply(birdsEye));
        });
    };
    // The reply reader alone, the largest share of the read, on the worker and on the storage kept for a load of
    // this size as the worker's read has it.
    const double readerMs = bench::medianMs(9, [&] {
        onWorker([&birdsEye] {
            spare::startLoad(size_t(birdsEye.size()));
            return JsonDocument::parse(birdsEye).isValid();
        });
    });
    std::printf("birds-eye reply parsed alone by the reply reader: %.1f ms (median of 9)\n", readerMs);

    std::shared_ptr<const BirdsEyeReply> read;
    const double readMs = bench::medianMs(5, [&] { read = readAsTheWorker(); });

    QWidget window;
    window.resize(1600, 1000);
    window.show();
    int built = 0;
    for (const bool depths : {false, true}) {
        std::vector<double> longest;
        const double tilesMs = bench::medianMs(5, [&] {
            auto* tiles = new BirdsEyeTiles(&window);
            tiles->setGeometry(0, 0, 1600, 1000);
            tiles->show();
            // As the result step hands the read reply over, from the event loop; the tiles' charts are then drawn
            // in events of their own before the paint.
            app.takeLongest();
            QMetaObject::invokeMethod(
                tiles, [tiles, &read, depths] { tiles->setTiles(read, BirdsEyeDisplay{true, depths}); },
                Qt::QueuedConnection);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
            const QPixmap painted = tiles->viewport()->grab();
            longest.push_back(app.takeLongest());
            built = 0;
            for (const BirdsEyeTile* tile : tiles->tiles())
                built += tile->chartsBuilt() ? 1 : 0;
            delete tiles;
        });
        std::sort(longest.begin(), longest.end());
        std::printf("birds-eye, 200 fields at 56 days%s (%d bytes): read %.1f ms on the worker; read reply to first "
                    "visible tiles painted %.1f ms, longest main-thread step %.1f ms (%d tiles with charts; median of "
                    "5)\n",
                    depths ? " with depths" : "", int(birdsEye.size()), readMs, tilesMs, longest[longest.size() / 2],
                    built);
    }

    const double wholeMs = bench::medianMs(5, [&] {
        paintTiles(window, readAsTheWorker());
    });
    double bareReadMs = 0;
    const double bareMs = bench::medianMs(5, [&] {
        QElapsedTimer clock;
        clock.start();
        const auto bare = onWorker([&birdsEye] { return bench::bareBirdsEyeRead(birdsEye); });
        bareReadMs = clock.nsecsElapsed() / 1e6;
        paintTiles(window, bare);
    });
    std::printf("birds-eye, 200 fields at 56 days, reply to painted: program %.1f ms  bare %.1f ms (its read %.1f ms)  "
                "ratio %.2f (medians of 5)\n",
                wholeMs, bareMs, bareReadMs, wholeMs / bareMs);

    const QDateTime hour(QDate::currentDate(), QTime(QTime::currentTime().hour(), 0));
    const QByteArray hourly = standin::hourlyRecommendationsReply(farm, 30, hour, data.seed);
    std::shared_ptr<const HourlyOverview> rows;
    const double parseMs =
        bench::medianMs(9, [&] { rows = std::make_shared<HourlyOverview>(parseHourlyOverview(hourly)); });
    HourlyOverviewList list(&window);
    list.setGeometry(0, 0, 1600, 1000);
    list.show();
    const double drawMs = bench::medianMs(9, [&] {
        list.setRows(rows);
        const QPixmap painted = list.viewport()->grab();
    });
    std::printf("hourly overview, 200 fields x 30 hours (%d bytes): read %.2f ms on the worker; rows set and painted "
                "%.2f ms on the main thread (median of 9)\n",
                int(hourly.size()), parseMs, drawMs);
    return 0;
}

const bench::Registration registration{"whole_farm_views_gui_bench", run};

} // namespace whole_farm_views_gui_bench
