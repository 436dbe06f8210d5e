// How long a twelve-month hourly graph reply takes from bytes to rows in the memory tables,
// beside a bare parse and a bare bulk insert of the same rows. The reader's parse is set against
// RapidJSON parsing the same bytes into a handler that keeps nothing, with the fastest flags the reader could
// use (recursive, in place, numbers as text, no UTF-8 check for an ASCII body): the floor.
// Then the program's own path, reply bytes -> parseGrafiekeReply -> LoadGrafiekData, for six and twelve
// months, beside the bare parse and a prepared bulk insert of exactly the rows the loader writes.

#include "bench/bench_registry.h"
#include "bench/bench_timing.h"
#include "bench/graph_parse_floor.h"
#include "core/convert/numbers.h"
#include "core/graphs/graph_reply.h"
#include "core/graphs/graph_tables.h"
#include "core/json/json.h"
#include "core/store/memory_db.h"
#include "standin/graph_reply.h"
#include "standin/sample_data.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace graph_reply_bench {

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

constexpr const char* kBoGrondKeys[] = {"Reen", "Flow",   "TB",      "TO",       "TBSim",       "TOSim",
                                        "PVR",  "stress", "verwelp", "pvronder", "stressonder", "verwelponder",
                                        "BB",   "BO",     "GebUur",  "roots"};
constexpr const char* kGewasKeys[] = {"GF", "U", "US", "UR"};

const QStringList& boGrondColumns()
{
    static const QStringList columns{
        u"Groepnaam"_s,    u"Plaasnaam"_s, u"Land"_s,        u"DatumTyd"_s,         u"Reen"_s,
        u"Flow"_s,         u"TekortBo"_s,  u"TekortOnder"_s, u"TekortBoSim"_s,      u"TekortOnderSim"_s,
        u"PlekVirReen"_s,  u"stress"_s,    u"verwelp"_s,     u"PlekVirReenOnder"_s, u"stressonder"_s,
        u"verwelponder"_s, u"BesprBo"_s,   u"BesprOnder"_s,  u"GebUur"_s,           u"roots"_s};
    return columns;
}

const QStringList& gewasColumns()
{
    static const QStringList columns{u"Groepnaam"_s,        u"Plaasnaam"_s,     u"Land"_s,
                                     u"DatumTyd"_s,         u"Gewasfaktor"_s,   u"GebruikDag"_s,
                                     u"GebruikDagStress"_s, u"GebruikDagReen"_s};
    return columns;
}

double number(const JsonValue& value)
{
    // A missing key counts as 0; "," is read as the decimal point.
    return parseNumber(value.raw()).value_or(0.0);
}

struct Row {
    std::string_view ts;
    double values[16];
    double gewas[4];
};

// The rows of the "Grafieke" records and of the first probe's depth readings.
struct Extracted {
    std::vector<Row> rows;
    std::vector<std::pair<std::string_view, std::array<double, 18>>> depths;
};

Extracted extract(const JsonDocument& doc)
{
    Extracted out;
    const JsonValue root = doc.root();
    for (const JsonValue record : root.member("Grafieke")) {
        Row row{record.rawName(), {}, {}};
        for (int i = 0; i < 16; ++i)
            row.values[i] = number(record.member(kBoGrondKeys[i]));
        for (int i = 0; i < 4; ++i)
            row.gewas[i] = number(record.member(kGewasKeys[i]));
        out.rows.push_back(row);
    }
    const std::string_view probe = root.member("pnrs").at(0).raw();
    static const char* depthKeys[] = {"D1", "D2", "D3", "D4", "D5", "D6", "P1", "P2", "P3",
                                      "P4", "P5", "P6", "T1", "T2", "T3", "T4", "T5", "T6"};
    for (const JsonValue reading : root.member(probe)) {
        std::array<double, 18> values{};
        for (int i = 0; i < 18; ++i)
            values[i] = number(reading.member(depthKeys[i]));
        out.depths.emplace_back(reading.rawName(), values);
    }
    return out;
}

void insert(MemoryDatabase& db, const Extracted& data)
{
    const QString groep = u"Demo Groep"_s, plaas = u"Demo Farm"_s, land = u"Block 1"_s;
    {
        BatchInsert bo(db, u"tblProbeLesingsBoGrond"_s, boGrondColumns());
        for (const auto& row : data.rows) {
            auto& s = bo.statement();
            s.bind(1, groep).bind(2, plaas).bind(3, land).bind(4, row.ts);
            for (int i = 0; i < 16; ++i)
                s.bind(5 + i, row.values[i]);
            bo.next();
        }
        bo.commit();
    }
    {
        BatchInsert gf(db, u"tblGewasfaktore"_s, gewasColumns());
        for (const auto& row : data.rows) {
            auto& s = gf.statement();
            s.bind(1, groep).bind(2, plaas).bind(3, land).bind(4, row.ts);
            for (int i = 0; i < 4; ++i)
                s.bind(5 + i, row.gewas[i]);
            gf.next();
        }
        gf.commit();
    }
    {
        QStringList columns{u"Groepnaam"_s, u"Plaasnaam"_s, u"Land"_s, u"probeno"_s, u"DatumTyd"_s};
        for (const char* prefix : {"D", "P", "T"})
            for (int i = 1; i <= 6; ++i)
                columns << QString::fromLatin1(prefix) + QString::number(i);
        BatchInsert depth(db, u"tblProbeLesingsDiepte"_s, columns);
        for (const auto& [ts, values] : data.depths) {
            auto& s = depth.statement();
            s.bind(1, groep).bind(2, plaas).bind(3, land).bind(4, u"P1"_s).bind(5, ts);
            for (int i = 0; i < 18; ++i)
                s.bind(6 + i, values[i]);
            depth.next();
        }
        depth.commit();
    }
}

using bench::medianMs;

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The reader's parse and the parse work alone (the reader's flags, in place, every event dropped),
// taken in turns so that a change in the machine's load falls on both. Each floor run gets its own
// copy of the body, made before its timer starts.
std::pair<double, double> readerAndFloorMs(int runs, const QByteArray& reply)
{
    std::vector<double> readerTimes, floorTimes;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        (void)JsonDocument::parse(reply);
        readerTimes.push_back(timer.nsecsElapsed() / 1e6);

        std::vector<char> text(reply.begin(), reply.end());
        text.resize(text.size() + 4, '\0');
        timer.start();
        bench::floorParse(text);
        floorTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    return {median(readerTimes), median(floorTimes)};
}

// The reader parses a padded copy of the body, since it unescapes in place and the caller's bytes
// are const; this is what that copy costs on its own, into fresh memory like the reader's.
double paddedCopyMs(int runs, const QByteArray& reply)
{
    return medianMs(runs, [&] {
        auto text = std::make_unique_for_overwrite<char[]>(size_t(reply.size()) + 4);
        std::memcpy(text.get(), reply.constData(), size_t(reply.size()));
        std::memset(text.get() + reply.size(), 0, 4);
        volatile char last = text[size_t(reply.size()) - 1];
        (void)last;
    });
}

// The median of several runs of `work` on a fresh, connected memory database; connecting is not timed.
template <typename F> double onFreshDatabaseMs(int runs, F&& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        MemoryDatabase db;
        db.connect();
        QElapsedTimer timer;
        timer.start();
        work(db);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// The floor of the loader's writes: the same rows, one prepared statement per table, one transaction each,
// with no checks and no choices left to make.
void bulkInsert(MemoryDatabase& db, const LoadToken& load, const GrafiekeReply& reply,
                const std::vector<const GrafiekeRecord*>& soil, const std::vector<const GrafiekeRecord*>& crop)
{
    const QStringList keys{u"Groepnaam"_s, u"Plaasnaam"_s, u"Land"_s};
    const auto records = [&](const QString& table, const QStringList& columns,
                             const std::vector<const GrafiekeRecord*>& rows, std::initializer_list<int> values) {
        BatchInsert batch(db, table, keys + columns);
        for (const GrafiekeRecord* row : rows) {
            auto& s = batch.statement();
            s.bind(1, load.groepnaam).bind(2, load.plaasnaam).bind(3, load.land).bind(4, row->ts.text);
            int index = 5;
            for (int key : values)
                s.bind(index++, row->values[size_t(key)]);
            batch.next();
        }
        batch.commit();
    };
    using K = GrafiekeRecord::Key;
    records(u"tblProbeLesingsBoGrond"_s, soilColumns(), soil,
            {K::TB, K::TO, K::PVR, K::BB, K::BO, K::TBSim, K::Reen, K::Flow, K::TOSim, K::stress, K::verwelp,
             K::pvronder, K::stressonder, K::verwelponder, K::GebUur, K::roots});
    records(u"tblGewasfaktore"_s, cropFactorColumns(), crop, {K::GF, K::U, K::US, K::UR});
    const auto depths = [&](const QString& table, const QString& probe, const std::vector<DepthReading>& rows,
                            int count) {
        BatchInsert batch(db, table, keys + depthColumns(count > 6));
        for (const DepthReading& row : rows) {
            auto& s = batch.statement();
            s.bind(1, load.groepnaam).bind(2, load.plaasnaam).bind(3, load.land).bind(4, probe).bind(5, row.ts.text);
            for (int i = 0; i < count; ++i)
                s.bind(6 + i, row.values[size_t(i)]);
            batch.next();
        }
        batch.commit();
    };
    depths(u"tblProbeLesingsDiepte"_s, reply.currentProbe, reply.firstProbeRows, 18);
    depths(u"tblProbeLesingsDiepte"_s, reply.secondProbe, reply.secondProbeRows, 6);
    depths(u"tblECDieptes"_s, reply.currentProbe, reply.ecRows, 6);
    BatchInsert eto(db, u"tblETo"_s, keys + QStringList{u"DatumTyd"_s, u"LTEto"_s, u"ActualETo"_s, u"FCETo"_s});
    for (const EtoRow& row : reply.eto) {
        auto& s = eto.statement();
        s.bind(1, load.groepnaam).bind(2, load.plaasnaam).bind(3, load.land).bind(4, row.ts.text);
        s.bind(5, row.lt).bind(6, row.actual).bind(7, row.forecast);
        eto.next();
    }
    eto.commit();
}

void loaderFigures(const standin::Field& field, int days, int runs)
{
    const QByteArray reply =
        standin::graphReply(field, days, standin::SampleData::defaultSeed, QDateTime(QDate(2026, 6, 30), QTime(23, 0)));
    const LoadToken load{1, field.groepnaam, field.plaasnaam, field.land};
    const GrafiekeReply parsed = parseGrafiekeReply(reply);
    std::vector<const GrafiekeRecord*> soil, crop;
    for (const GrafiekeRecord& record : parsed.records) {
        if (record.makesSoilRow())
            soil.push_back(&record);
        if (record.makesCropRow())
            crop.push_back(&record);
    }
    const size_t rows = soil.size() + crop.size() + parsed.firstProbeRows.size() + parsed.secondProbeRows.size() +
                        parsed.ecRows.size() + parsed.eto.size();

    const double bareParseMs = medianMs(runs, [&] { (void)JsonDocument::parse(reply); });
    const double readerMs = medianMs(runs, [&] { (void)parseGrafiekeReply(reply); });
    const double loadMs = onFreshDatabaseMs(runs, [&](MemoryDatabase& db) { LoadGrafiekData(db, load, parsed); });
    const double floorInsertMs =
        onFreshDatabaseMs(runs, [&](MemoryDatabase& db) { bulkInsert(db, load, parsed, soil, crop); });
    const double wholeMs =
        onFreshDatabaseMs(runs, [&](MemoryDatabase& db) { LoadGrafiekData(db, load, parseGrafiekeReply(reply)); });

    std::printf("\n%d days, two probes: %.1f MB, %zu rows written\n", days, reply.size() / 1e6, rows);
    std::printf("%-34s %9.1f ms\n", "bare parse (JsonDocument)", bareParseMs);
    std::printf("%-34s %9.1f ms\n", "reader (parseGrafiekeReply)", readerMs);
    std::printf("%-34s %9.1f ms\n", "prepared bulk insert (floor)", floorInsertMs);
    std::printf("%-34s %9.1f ms\n", "LoadGrafiekData", loadMs);
    std::printf("%-34s %9.1f ms\n", "bytes -> reader -> tables", wholeMs);
    std::printf("whole / (bare parse + bulk insert) = %.2f\n", wholeMs / (bareParseMs + floorInsertMs));
}

} // namespace

// A reply of many root members: the reader looks each name up among those before it. Four times the members may
// take about as much longer as the plain parse of the same bytes does (four to five times), not sixteen: the bench
// fails when the reader grows half as much again as the plain parse.
bool rootMembersGrowLinearly()
{
    auto replyOf = [](int members) -> QByteArray {
        QByteArray body = "{";
        for (int i = 0; i < members; ++i)
            body += "\"m" + QByteArray::number(i) + "\":0,";
        return body + "\"Grafieke\":{}}";
    };
    const QByteArray small = replyOf(4000), large = replyOf(16000);
    auto growth = [&](auto&& read) { return medianMs(9, [&] { read(large); }) / medianMs(9, [&] { read(small); }); };
    const double reader = growth([](const QByteArray& body) { parseGrafiekeReply(body); });
    const double plain = growth([](const QByteArray& body) { JsonDocument::parse(body); });
    std::printf(
        "root members, 4x as many: the reader %.2fx as long, the plain parse %.2fx (the reader at most 1.5 times "
        "that)\n",
        reader, plain);
    return reader <= 1.5 * plain;
}

int run(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto sample = standin::SampleData::generate();
    const standin::Field& field = sample.farms.front().fields.front();
    const QByteArray reply =
        standin::graphReply(field, 365, standin::SampleData::defaultSeed, QDateTime(QDate(2026, 6, 30), QTime(23, 0)));
    constexpr int runs = 21;

    // The first parse meets fresh memory, as a reply in the program usually does; the medians below
    // run on memory the allocator hands back.
    QElapsedTimer coldTimer;
    coldTimer.start();
    const JsonDocument parsedOnce = JsonDocument::parse(reply);
    const double coldMs = coldTimer.nsecsElapsed() / 1e6;
    const Extracted rows = extract(parsedOnce);

    const auto [parseMs, floorParseMs] = readerAndFloorMs(runs, reply);
    const double copyMs = paddedCopyMs(runs, reply);
    const double insertMs = medianMs(runs, [&] {
        MemoryDatabase db;
        db.connect();
        insert(db, rows);
    });
    const double fullMs = medianMs(runs, [&] {
        MemoryDatabase db;
        db.connect();
        insert(db, extract(JsonDocument::parse(reply)));
    });

    std::printf("graph reply: %.1f MB, %zu hourly records, %zu depth readings\n", reply.size() / 1e6, rows.rows.size(),
                rows.depths.size());
    std::printf("%-28s %9.1f ms\n", "bare parse (reader)", parseMs);
    std::printf("%-28s %9.1f ms\n", "  of it: the padded copy", copyMs);
    std::printf("%-28s %9.1f ms\n", "RapidJSON alone (floor)", floorParseMs);
    std::printf("reader / floor = %.2f\n", parseMs / floorParseMs);
    std::printf("%-28s %9.1f ms\n", "first parse (fresh memory)", coldMs);
    std::printf("%-28s %9.1f ms\n", "bare bulk insert", insertMs);
    std::printf("%-28s %9.1f ms\n", "parse and load", fullMs);
    std::printf("parse and load / (parse + insert) = %.2f\n", fullMs / (parseMs + insertMs));

    const standin::Field* twoProbes = &field;
    for (const standin::Farm& farm : sample.farms)
        for (const standin::Field& f : farm.fields)
            if (twoProbes->probes.size() < 2 && f.probes.size() == 2)
                twoProbes = &f;
    for (int days : {182, 365})
        loaderFigures(*twoProbes, days, runs);
    return rootMembersGrowLinearly() ? 0 : 1;
}

const bench::Registration registration{"graph_reply_bench", run};

} // namespace graph_reply_bench
