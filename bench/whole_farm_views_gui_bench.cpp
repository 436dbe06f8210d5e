// The whole-farm views on a farm of 200 fields. The birds-eye view at 56 days: the reply read (on the worker in
// the program) and, apart, the main-thread work from the read reply to the first visible tiles painted with their
// charts (target under 300 ms). The full-screen hourly overview: reading its reply (on the worker) and the
// main-thread work of one refresh after it, rows set and painted (target under one frame, 16 ms). Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench_timing.h"
#include "core/dashboards/birds_eye_reply.h"
#include "core/dashboards/hourly_overview.h"
#include "dashboards/big_screen.h"
#include "dashboards/birds_eye_tiles.h"
#include "standin/birds_eye_scripts.h"
#include "standin/recommendation_scripts.h"
#include "standin/sample_data.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>

using namespace ovira;
using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const standin::SampleData data = standin::SampleData::generate();
    const standin::Farm farm = standin::widenedFarm(data.farms.first(), 200);

    standin::BirdsEyeShape shape;
    shape.days = 56;
    const QByteArray birdsEye = standin::birdsEyeReply(farm, shape);
    std::shared_ptr<const BirdsEyeReply> read;
    const double readMs =
        bench::medianMs(5, [&] { read = std::make_shared<BirdsEyeReply>(parseBirdsEyeReply(birdsEye)); });

    QWidget window;
    window.resize(1600, 1000);
    window.show();
    int built = 0;
    for (const bool depths : {false, true}) {
        const double tilesMs = bench::medianMs(5, [&] {
            auto* tiles = new BirdsEyeTiles(&window);
            tiles->setGeometry(0, 0, 1600, 1000);
            tiles->show();
            tiles->setTiles(read, BirdsEyeDisplay{true, depths});
            const QPixmap painted = tiles->viewport()->grab();
            built = 0;
            for (const BirdsEyeTile* tile : tiles->tiles())
                built += tile->chartsBuilt() ? 1 : 0;
            delete tiles;
        });
        std::printf("birds-eye, 200 fields at 56 days%s (%d bytes): read %.1f ms on the worker; read reply to first "
                    "visible tiles painted %.1f ms (%d tiles with charts; median of 5)\n",
                    depths ? " with depths" : "", int(birdsEye.size()), readMs, tilesMs, built);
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
