// The Recommendations list. First, from the service's replies (recommendations and rain) to the painted page for
// farms of 150, 600 and 2,400 fields, beside a bare program doing the same work the simplest fast way with the same
// libraries: RapidJSON, prepared inserts and updates into the program's schema, and a QTableView of the rows. The
// program's figure is its whole path, worker steps included, one after the other; the longest of its main-thread
// steps is printed with it.
// At 2,400 fields, the rows in sight painted again and the list scrolled a screen at a time. Then from filled
// memory tables to a painted page, for a farm of 60 and of 150 fields. With arguments, the 60-field page and the
// 150-field page in split view are also written there as PNG files.

#include "bench/bare_reads.h"
#include "bench/bare_table.h"
#include "bench/bench_farm.h"
#include "bench/bench_registry.h"
#include "bench/bench_scrolling.h"
#include "bench/bench_timing.h"
#include "ui/program_services.h"
#include "core/recommendations/rain_reply.h"
#include "core/recommendations/recommendations_reply.h"
#include "core/store/memory_db.h"
#include "recommendations/recommendation_threads.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_loader.h"
#include "recommendations/recommendations_page.h"
#include "recommendations/recommendations_rows.h"
#include "standin/recommendation_scripts.h"
#include "standin/sample_data.h"


#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace recommendations_list_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The bare program: both replies written by the bare store, then the fields in the list's order, one row of texts
// each, painted by a QTableView.
class BareRecommendations {
public:
    BareRecommendations() : m_table(1400, 900) {}

    void load(const QByteArray& reply, const QByteArray& rain, const QString& groep, const QString& plaas,
              QImage& canvas)
    {
        m_table.show(m_store.write(reply, rain, groep, plaas), 12, canvas);
    }

private:
    bench::BareRecommendationsStore m_store;
    bench::BareTable m_table;
};

// Where the program's time goes, in milliseconds of the last run: on the workers (the reply read, the list's rows
// made and the table rows written; the rain reply read) and in each main-thread step (the rows put in place; the
// rain written and the list built; the list painted).
struct Phases {
    double worker = 0, tables = 0, rainWorker = 0, rain = 0, paint = 0;
    double longestMain() const { return std::max({tables, rain, paint}); }
};

// The program's path from the two replies to the painted page, as the threads, the loader and the page take it.
void programLoad(ProgramServices& services, RecommendationsPage& page, const standin::Farm& farm,
                 const QByteArray& replyBytes, const QByteArray& rainBytes, QImage& image, Phases& phases)
{
    QElapsedTimer clock;
    clock.start();
    const auto since = [&clock] {
        const double ms = clock.nsecsElapsed() / 1e6;
        clock.restart();
        return ms;
    };
    // The recommendations thread.
    RecommendationsResponse response;
    response.body = replyBytes;
    readFarmReply(response, farm.groepnaam, farm.plaasnaam);
    phases.worker = since();
    const RecommendationsReply& reply = *response.reply;
    FarmListSource& source = *response.listSource;
    // Its result step.
    loadRecommendations(services.memory(), farm.groepnaam, farm.plaasnaam, reply, std::move(*response.tables));
    phases.tables = since();
    // The rain thread.
    RainResponse rainResponse;
    rainResponse.body = rainBytes;
    readRainReply(rainResponse, response.farmTables, farm.groepnaam, farm.plaasnaam);
    const RainReply& rain = *rainResponse.reply;
    phases.rainWorker = since();
    // Its result step: the rain written and the list built.
    keepRainLabels(services, rain);
    loadRain(services.memory(), farm.groepnaam, farm.plaasnaam, rainResponse, true);
    applyRain(source, rain);
    page.setDayLabels(reply.dayLabels.value_or(QStringList()));
    page.LoadAanbevelingsList(&source);
    phases.rain = since();
    // The paint that follows.
    page.lbAanbevelings->doItemsLayout(); // what the event loop would do before painting
    image.fill(Qt::white);
    page.render(&image);
    phases.paint = since();
}

} // namespace

int run(int argc, char** argv)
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
    // The sample world's first farm has 60 fields; the larger ones repeat them.
    const standin::Farm& rietvlei = sample.farm;

    RecommendationsPage page;
    page.setServices(&services);
    page.resize(1400, 900);
    page.show();
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);

    BareRecommendations bare;
    for (int fields : {150, 600, 2400}) {
        const standin::Farm farm = standin::widenedFarm(rietvlei, fields);
        services.signIn().sCurrentGroep = farm.groepnaam;
        services.signIn().sCurrentPlaas = farm.plaasnaam;
        services.signIn().bSplitView = false;
        const QByteArray reply = standin::recommendationsReply(farm);
        const QByteArray rain = standin::rainReply(farm);
        const int runs = fields > 1000 ? 7 : 11;
        Phases phases;
        const double programMs =
            bench::medianMs(runs, [&] { programLoad(services, page, farm, reply, rain, image, phases); });
        const double bareMs = bench::medianMs(runs, [&] { bare.load(reply, rain, farm.groepnaam, farm.plaasnaam, image); });
        std::printf("%4d fields (%.1f MB): reply to painted page  program %.1f ms  bare %.1f ms  ratio %.2f "
                    "(medians of %d)\n",
                    fields, reply.size() / 1e6, programMs, bareMs, programMs / bareMs, runs);
        std::printf("      last run: workers %.1f + %.1f; main thread: rows in place %.1f, rain and list %.1f, paint %.1f "
                    "ms (longest %.1f)\n",
                    phases.worker, phases.rainWorker, phases.tables, phases.rain, phases.paint, phases.longestMain());
        if (fields == 2400) {
            // The page in place painted again, as a hover, a hint or an uncovered window repaints the rows in sight.
            QPixmap canvas(page.lbAanbevelings->viewport()->size());
            const double repaintMs = bench::medianMs(15, [&] {
                for (int n = 0; n < 20; ++n)
                    page.lbAanbevelings->viewport()->render(&canvas);
            });
            std::printf("      the rows in sight painted again: %.2f ms (median of 15 runs of 20)\n", repaintMs / 20);
            std::printf("      ");
            bench::printScreenScrolling(*page.lbAanbevelings, 5);
        }
    }
    services.signIn().sCurrentGroep = rietvlei.groepnaam;
    services.signIn().sCurrentPlaas = rietvlei.plaasnaam;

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

const bench::Registration registration{"recommendations_list_gui_bench", run};

} // namespace recommendations_list_gui_bench
