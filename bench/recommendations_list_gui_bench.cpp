// How long the Recommendations list takes from filled memory tables to a painted page, for a farm of
// 60 and of 150 fields. With arguments, the 60-field page and the 150-field page in split view are
// also written there as PNG files.

#include "bench/bench_farm.h"
#include "ui/program_services.h"
#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendations_reply.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_page.h"
#include "standin/recommendation_scripts.h"
#include "standin/sample_data.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace ovira;
using namespace Qt::StringLiterals;


int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::SampleFarmServices sample;
    if (!sample.opened) {
        std::fprintf(stderr, "cannot open the databases\n");
        return 1;
    }
    ProgramServices& services = sample.services;
    // The sample world's first farm has 60 fields; the larger one repeats them.
    const standin::Farm& rietvlei = sample.farm;

    RecommendationsPage page;
    page.setServices(&services);
    page.resize(1400, 900);
    page.show();
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);

    for (int fields : {60, 150}) {
        services.signIn().bSplitView = fields == 150; // the larger farm also lists its blocks
        page.setDayLabels(bench::fillFarm(services, fields == 60 ? rietvlei : standin::widenedFarm(rietvlei, fields)));
        std::vector<double> times;
        for (int run = 0; run < 15; ++run) {
            QElapsedTimer clock;
            clock.start();
            page.LoadAanbevelingsList();
            page.lbAanbevelings->doItemsLayout(); // what the event loop would do before painting
            image.fill(Qt::white);
            page.render(&image);
            times.push_back(clock.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::printf("%3d fields: tables to painted page  median %.1f ms  best %.1f ms  worst %.1f ms\n", fields,
                    times[times.size() / 2], times.front(), times.back());
        if (fields == 60 && argc > 1)
            image.save(QString::fromLocal8Bit(argv[1]));
        if (fields == 150 && argc > 2)
            image.save(QString::fromLocal8Bit(argv[2]));
    }
    services.shutdown();
    return 0;
}
