// The whole-farm views on a farm of 200 fields. The birds-eye view at 56 days: the reply read on a worker thread, as
// the program reads it, and, apart, the main-thread work from the read reply to the first visible tiles painted with
// their charts (target under 300 ms), with the longest step the window waits on; then the read and reply to painted
// whole, in turn with a bare program that reads the reply on the same worker in place, in the reply's bytes as the network hands them
// over, as RapidJSON's reader walks them (no document, no copy), each record's numbers straight into the same series,
// and paints them with the same tiles; and the memory each read keeps while its tiles are shown. The full-screen
// hourly overview: reading its reply (on the worker) and the main-thread work of one refresh after it, rows set and
// painted (target under one frame, 16 ms). Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bare_reads.h"
#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/floor_support.h"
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

// Whether two reads hold the same tiles: names, texts, colours and every point of every series.
bool sameTiles(const BirdsEyeReply& a, const BirdsEyeReply& b)
{
    const auto sameRun = [](const PointRun& x, const PointRun& y) {
        return x.times == y.times && x.values == y.values;
    };
    const auto sameSoil = [&sameRun](const BirdsEyeSoilSeries& x, const BirdsEyeSoilSeries& y) {
        return sameRun(x.roomForRain, y.roomForRain) && sameRun(x.zero, y.zero) && sameRun(x.deficit, y.deficit) &&
               sameRun(x.irrigation, y.irrigation) && sameRun(x.stress, y.stress) &&
               sameRun(x.simulated, y.simulated) && sameRun(x.photos, y.photos) && x.photos.colours == y.photos.colours;
    };
    if (a.readable != b.readable || a.fields.size() != b.fields.size())
        return false;
    for (size_t i = 0; i < a.fields.size(); ++i) {
        const BirdsEyeField& x = a.fields[i];
        const BirdsEyeField& y = b.fields[i];
        const BirdsEyeCharts& c = x.charts;
        const BirdsEyeCharts& d = y.charts;
        if (x.name != y.name || x.comment != y.comment || x.kleur != y.kleur || x.smiley != y.smiley ||
            x.chartsShown != y.chartsShown || x.dataReadable != y.dataReadable || c.skedDiepte != d.skedDiepte ||
            c.maksDiepte != d.maksDiepte || c.depthsCut != d.depthsCut || c.recordsCut != d.recordsCut ||
            !sameRun(c.depthZero, d.depthZero) || !sameSoil(c.top, d.top) || !sameSoil(c.bottom, d.bottom) ||
            !sameRun(c.cropFactor, d.cropFactor) || !sameRun(c.use, d.use) || !sameRun(c.useRain, d.useRain))
            return false;
        for (size_t k = 0; k < c.depths.size(); ++k)
            if (!sameRun(c.depths[k], d.depths[k]))
                return false;
    }
    return true;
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
    // As the worker reads it: the reply in bytes of its own, as the network hands them over, given up to the read;
    // without `own`, made on the worker as the network makes them.
    const auto readAsTheWorker = [&birdsEye, &onWorker](QByteArray own = {}) {
        return onWorker([&birdsEye, &own] {
            if (own.isEmpty())
                own = QByteArray(birdsEye.constData(), birdsEye.size());
            spare::startLoad(size_t(own.size()));
            return std::make_shared<const BirdsEyeReply>(parseBirdsEyeReply(std::move(own)));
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

    std::shared_ptr<const BirdsEyeReply> read = readAsTheWorker();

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
        std::printf("birds-eye, 200 fields at 56 days%s (%d bytes): read reply to first visible tiles painted %.1f ms, "
                    "longest main-thread step %.1f ms (%d tiles with charts; median of 5)\n",
                    depths ? " with depths" : "", int(birdsEye.size()), tilesMs, longest[longest.size() / 2], built);
    }

    // The program and the bare side in turn, in the same conditions, the first of each pair changing from round to
    // round: each read clocked from the reply's bytes to the read reply back from the worker, then on to its tiles
    // painted; the replies read before are let go before either clock starts, as the tiles let the last reply go
    // before a new one comes. Each side is handed bytes of its own, as the network hands them over.
    constexpr int kRounds = 7;
    std::vector<double> programReads, bareReads, programWhole, bareWhole;
    std::shared_ptr<const BirdsEyeReply> programLast, bareLast;
    const auto programRound = [&] {
        QByteArray own(birdsEye.constData(), birdsEye.size());
        QElapsedTimer clock;
        clock.start();
        programLast = readAsTheWorker(std::move(own));
        programReads.push_back(double(clock.nsecsElapsed()) / 1e6);
        paintTiles(window, programLast);
        programWhole.push_back(double(clock.nsecsElapsed()) / 1e6);
    };
    const auto bareRound = [&] {
        QByteArray own(birdsEye.constData(), birdsEye.size());
        QElapsedTimer clock;
        clock.start();
        bareLast = onWorker([&own] { return bench::bareBirdsEyeRead(std::move(own)); });
        bareReads.push_back(double(clock.nsecsElapsed()) / 1e6);
        paintTiles(window, bareLast);
        bareWhole.push_back(double(clock.nsecsElapsed()) / 1e6);
    };
    read.reset();
    for (int round = 0; round < kRounds; ++round) {
        programLast.reset();
        bareLast.reset();
        if (round % 2 == 0) {
            programRound();
            bareRound();
        } else {
            bareRound();
            programRound();
        }
    }
    programLast.reset();
    bareLast.reset();
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double programReadMs = median(programReads);
    const double bareReadMs = median(bareReads);
    const double wholeMs = median(programWhole);
    const double bareMs = median(bareWhole);
    std::printf("birds-eye, 200 fields at 56 days, reply to painted: program %.1f ms  bare %.1f ms  ratio %.2f; the "
                "read alone: program %.1f ms  bare %.1f ms  ratio %.2f (medians of %d, the two sides in turn)\n",
                wholeMs, bareMs, wholeMs / bareMs, programReadMs, bareReadMs, programReadMs / bareReadMs, kRounds);
    {
        // What each read keeps while its tiles are shown, from the same start with nothing kept; the program's
        // includes what its reader keeps for the next large reply.
        read.reset();
        spare::releaseAll();
        double start = bench::heapInUseMiB();
        std::shared_ptr<const BirdsEyeReply> kept = readAsTheWorker();
        const double programHeld = bench::heapInUseMiB() - start;
        spare::releaseAll();
        const double programForNext = programHeld - (bench::heapInUseMiB() - start);
        kept.reset();
        spare::releaseAll();
        start = bench::heapInUseMiB();
        kept = onWorker(
            [&birdsEye] { return bench::bareBirdsEyeRead(QByteArray(birdsEye.constData(), birdsEye.size())); });
        const double bareHeld = bench::heapInUseMiB() - start;
        std::printf("birds-eye, the bare read holds the same tiles as the program's: %s\n",
                    sameTiles(*kept, *readAsTheWorker()) ? "yes" : "NO");
        std::printf("birds-eye, memory kept by the read reply: program %.1f MiB (%.1f of it kept for the next load)  "
                    "bare %.1f MiB  ratio %.2f; process %.0f MiB resident, %.0f MiB at the peak\n",
                    programHeld, programForNext, bareHeld, programHeld / bareHeld, bench::processMemoryMiB("VmRSS"),
                    bench::processMemoryMiB("VmHWM"));
    }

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
