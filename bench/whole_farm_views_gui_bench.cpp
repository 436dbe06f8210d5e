// The whole-farm views on a farm of 200 fields. The birds-eye view at 56 days: the reply read (on the worker in
// the program) and, apart, the main-thread work from the read reply to the first visible tiles painted with their
// charts (target under 300 ms); then reply to painted whole, beside a bare program that reads the reply with
// RapidJSON's own document and member look-ups into the same series and paints them with the same tiles. The full-screen hourly overview: reading its reply (on the worker) and the
// main-thread work of one refresh after it, rows set and painted (target under one frame, 16 ms). Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "core/dashboards/birds_eye_reply.h"
#include "core/dashboards/hourly_overview.h"
#include "core/json/json.h"
#include "dashboards/big_screen.h"
#include "dashboards/birds_eye_tiles.h"
#include "standin/birds_eye_scripts.h"
#include "standin/recommendation_scripts.h"
#include "standin/sample_data.h"

#include "core/convert/colours.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"

#include <rapidjson/document.h>

#include <QApplication>
#include <QPixmap>

#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace whole_farm_views_gui_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

double numberAt(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString())
        return 0;
    return parseNumber(std::string_view(it->value.GetString(), it->value.GetStringLength())).value_or(0.0);
}

std::string_view textAt(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() || !it->value.IsString()
               ? std::string_view()
               : std::string_view(it->value.GetString(), it->value.GetStringLength());
}

// The bare read: a RapidJSON document, each value found by name, into the series the tiles draw.
std::shared_ptr<const BirdsEyeReply> bareRead(const QByteArray& body)
{
    rapidjson::Document doc;
    doc.Parse(body.constData(), size_t(body.size()));
    auto reply = std::make_shared<BirdsEyeReply>();
    const auto fields = doc.FindMember("fields");
    if (fields == doc.MemberEnd() || !fields->value.IsObject())
        return reply;
    reply->readable = true;
    reply->fields.reserve(fields->value.MemberCount());
    for (auto f = fields->value.MemberBegin(); f != fields->value.MemberEnd(); ++f) {
        BirdsEyeField field;
        field.name = QString::fromUtf8(f->name.GetString(), f->name.GetStringLength());
        const rapidjson::Value& v = f->value;
        const std::string_view comment = textAt(v, "comment");
        field.comment = QString::fromUtf8(comment.data(), qsizetype(comment.size()));
        field.kleur = parseArgb(textAt(v, "kleur")).value_or(0xFF000000);
        const auto data = v.FindMember("data");
        field.chartsShown = field.dataReadable = data != v.MemberEnd() && data->value.IsObject();
        if (field.dataReadable) {
            BirdsEyeCharts& c = field.charts;
            const rapidjson::Value& d = data->value;
            if (const auto p = d.FindMember("probedata"); p != d.MemberEnd() && p->value.IsObject()) {
                for (auto r = p->value.MemberBegin(); r != p->value.MemberEnd(); ++r) {
                    const double t = parseDateTime(std::string_view(r->name.GetString())).value_or(0);
                    c.depthZero.add(t, 0);
                    static const char* const keys[] = {"D1", "D2", "D3", "D4", "D5", "D6"};
                    for (int k = 0; k < 6; ++k)
                        c.depths[size_t(k)].add(t, numberAt(r->value, keys[k]));
                }
            }
            if (const auto g = d.FindMember("Grafieke"); g != d.MemberEnd() && g->value.IsObject()) {
                for (auto r = g->value.MemberBegin(); r != g->value.MemberEnd(); ++r) {
                    const double t = parseDateTime(std::string_view(r->name.GetString())).value_or(0);
                    const rapidjson::Value& x = r->value;
                    const double tb = numberAt(x, "TB"), to = numberAt(x, "TO"), bb = numberAt(x, "BB"),
                                 bo = numberAt(x, "BO"), pvr = numberAt(x, "PVR"), pvrOnder = numberAt(x, "pvronder");
                    if (pvr > 0)
                        c.top.roomForRain.add(t, pvr);
                    c.top.zero.add(t, 0);
                    if (bb != 0 && tb != 0)
                        c.top.deficit.add(t, tb);
                    if (bb != 0)
                        c.top.irrigation.add(t, bb + pvr);
                    if (const double s = numberAt(x, "stress"); s != 0)
                        c.top.stress.add(t, s);
                    if (const double s = numberAt(x, "TBSim"); s != 0)
                        c.top.simulated.add(t, s);
                    if (const auto colour = parseArgb(textAt(x, "kleurBo"))) {
                        c.top.photos.add(t, numberAt(x, "photoBy"));
                        c.top.photos.colours.push_back(*colour);
                    }
                    if (pvrOnder >= 0)
                        c.bottom.roomForRain.add(t, pvrOnder);
                    c.bottom.zero.add(t, 0);
                    if (bo > 0 && to != 0 && to != 0.1)
                        c.bottom.deficit.add(t, to);
                    if (bo != 0)
                        c.bottom.irrigation.add(t, bo + pvrOnder);
                    if (const double s = numberAt(x, "stressonder"); s != 0)
                        c.bottom.stress.add(t, s);
                    if (const double s = numberAt(x, "TOSim"); s != 0)
                        c.bottom.simulated.add(t, s);
                    if (const auto colour = parseArgb(textAt(x, "kleurOnder"))) {
                        c.bottom.photos.add(t, numberAt(x, "photoOy"));
                        c.bottom.photos.colours.push_back(*colour);
                    }
                    if (const double gf = numberAt(x, "GF"); gf > 0)
                        c.cropFactor.add(t, gf);
                    c.use.add(t, numberAt(x, "U"));
                    c.useRain.add(t, numberAt(x, "UR"));
                }
            }
        }
        reply->fields.push_back(std::move(field));
    }
    return reply;
}

// The first visible tiles of a read reply, painted with their charts.
void paintTiles(QWidget& window, const std::shared_ptr<const BirdsEyeReply>& read)
{
    auto* tiles = new BirdsEyeTiles(&window);
    tiles->setGeometry(0, 0, 1600, 1000);
    tiles->show();
    tiles->setTiles(read, BirdsEyeDisplay{true, false});
    const QPixmap painted = tiles->viewport()->grab();
    delete tiles;
}

} // namespace

int run(int argc, char** argv)
{
    bench::keepFreedMemory(); // as the program does at its start
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const standin::SampleData data = standin::SampleData::generate();
    const standin::Farm farm = standin::widenedFarm(data.farms.first(), 200);

    standin::BirdsEyeShape shape;
    shape.days = 56;
    const QByteArray birdsEye = standin::birdsEyeReply(farm, shape);
    // The reply reader alone, the largest share of the read on the worker.
    const double readerMs = bench::medianMs(9, [&] { const JsonDocument document = JsonDocument::parse(birdsEye); });
    std::printf("birds-eye reply parsed alone by the reply reader: %.1f ms (median of 9)\n", readerMs);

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

    const double wholeMs = bench::medianMs(5, [&] {
        paintTiles(window, std::make_shared<BirdsEyeReply>(parseBirdsEyeReply(birdsEye)));
    });
    double bareReadMs = 0;
    const double bareMs = bench::medianMs(5, [&] {
        QElapsedTimer clock;
        clock.start();
        const auto bare = bareRead(birdsEye);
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
