// The Recommendations list. First, from the service's replies (recommendations and rain) to the painted page for
// farms of 150, 600 and 2,400 fields, beside a bare program doing the same work the simplest fast way with the same
// libraries: RapidJSON, prepared inserts and updates into the program's schema, and a QTableView of the rows. The
// program's figure is its whole path, worker steps included, one after the other; the longest of its main-thread
// steps is printed with it.
// At 2,400 fields, the rows in sight painted again and the list scrolled a screen at a time. Then from filled
// memory tables to a painted page, for a farm of 60 and of 150 fields. With arguments, the 60-field page and the
// 150-field page in split view are also written there as PNG files.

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

#include <rapidjson/document.h>
#include <sqlite3.h>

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

// The field members the bare program writes, lower-cased, with their columns of tblAanbevelings.
std::vector<std::pair<std::string, QString>> bareFieldKeys()
{
    std::vector<std::pair<std::string, QString>> keys;
    const auto add = [&keys](std::string key, const QString& column) { keys.emplace_back(std::move(key), column); };
    for (const char* same :
         {"landgroep", "orde", "eenheid", "sked", "maks", "volumewater", "gebied", "gewas", "authvar", "comment",
          "kleurbo", "kleuronder", "kleurland", "foto", "fotots", "fotokleur", "foutief", "foutiefbattery",
          "foutiefbattery2", "split", "plantoes", "plantoespers", "showtransp", "aantalsensors", "eerstesensor",
          "tweedesensor"})
        add(same, QString::fromLatin1(same));
    for (const auto& [key, column] :
         std::initializer_list<std::pair<const char*, const char*>>{
             {"oes", "oesdag"}, {"last_reading", "laasgemeet"}, {"tekbo", "tekortbo"}, {"tekonder", "tekortonder"},
             {"vw", "verdampweek"}, {"gw", "gebruikweek"}, {"tw", "totaalweek"}, {"p1", "probe1"}, {"p2", "probe2"},
             {"tmbo", "tekgembo"}, {"tmon", "tekgemonder"}, {"bb", "besproeibo"}, {"bo", "besproeionder"},
             {"kleurhint", "kleurDesc"}, {"lastseenconsultant", "lastseen"}})
        add(key, QString::fromLatin1(column));
    for (int n = 1; n <= 7; ++n) {
        const std::string d = std::to_string(n);
        const QString q = QString::number(n);
        add("aanb " + d, u"aanbeveling"_s + q);
        add("aanb " + d + " comment", u"aanb"_s + q + u"comment"_s);
        add("wind" + d, u"wind"_s + q);
        add("saanblcr" + d, u"aanb"_s + q + u"_LCR"_s);
        for (const char* m : {"thi", "vpd"}) {
            const std::string s(m);
            const QString c = QString::fromLatin1(m) + q;
            add(s + " " + d, c);
            add(s + "_colorbackground " + d, c + u"_colorb"_s);
            add(s + "_colortext " + d, c + u"_colort"_s);
            add(s + "_level " + d, c + u"_level"_s);
        }
    }
    return keys;
}

std::string insertSql(const QString& table, const QStringList& columns)
{
    QStringList marks;
    marks.fill(u"?"_s, columns.size());
    const QString text =
        u"insert into "_s + table + u" ("_s + columns.join(u", "_s) + u") values ("_s + marks.join(u", "_s) + u')';
    return text.toStdString();
}

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    return out;
}

std::string_view viewOf(const rapidjson::Value& v)
{
    return v.IsString() ? std::string_view(v.GetString(), v.GetStringLength()) : std::string_view();
}

QString qtext(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The bare program: both replies parsed with RapidJSON, every field, block, issue and forecast day written with
// one prepared insert per table and the rain values with prepared updates by rowid, in one transaction; then the
// fields in the list's order, one row of texts each, painted by a QTableView.
class BareRecommendations {
public:
    BareRecommendations() : m_table(1400, 900)
    {
        m_db.connect();
        m_keys = bareFieldKeys();
        QStringList columns{u"groepnaam"_s, u"plaasnaam"_s, u"land"_s};
        for (int i = 0; i < int(m_keys.size()); ++i) {
            m_index.emplace(m_keys[size_t(i)].first, i);
            columns << m_keys[size_t(i)].second;
        }
        m_insertField = insertSql(u"tblAanbevelings"_s, columns);
    }

    void load(const QByteArray& reply, const QByteArray& rain, const QString& groep, const QString& plaas,
              QImage& canvas)
    {
        sql::Database& db = m_db.database();
        const QByteArray g = groep.toUtf8();
        const QByteArray p = plaas.toUtf8();
        rapidjson::Document doc;
        doc.Parse(reply.constData(), size_t(reply.size()));
        struct Shown {
            std::string_view landgroep, gebied;
            double orde;
            std::vector<QString> texts;
        };
        std::vector<Shown> shown;
        std::unordered_map<std::string, qint64> fieldRow, blockRow;
        {
            sql::Transaction transaction(db);
            sql::Statement del(db, "delete from tblAanbevelings where groepnaam = ? and plaasnaam = ?");
            del.bind(1, groep).bind(2, plaas).exec();
            db.execute("delete from tblAanbSplit");
            db.execute("delete from tblAssistant");
            db.execute("delete from tblWeervoorspelling");
            sql::Statement field(db, m_insertField);
            sql::Statement block(db, insertSql(u"tblAanbSplit"_s, QStringList{u"groepnaam"_s, u"plaasnaam"_s,
                                                                               u"land"_s, u"subland"_s, u"pers"_s}));
            sql::Statement issue(db, insertSql(u"tblAssistant"_s, QStringList{u"groepnaam"_s, u"plaasnaam"_s,
                                                                               u"land"_s, u"id"_s, u"description"_s}));
            sql::Statement day(db, insertSql(u"tblWeervoorspelling"_s,
                                             QStringList{u"groepnaam"_s, u"plaasnaam"_s, u"gebied"_s, u"dag"_s,
                                                         u"tempmin"_s, u"tempmaks"_s, u"weerbeskryf"_s}));
            for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
                if (!it->value.IsObject())
                    continue;
                const std::string_view land = viewOf(it->name);
                field.bind(1, std::string_view(g.constData(), size_t(g.size())))
                    .bind(2, std::string_view(p.constData(), size_t(p.size())))
                    .bind(3, land);
                Shown row{{}, {}, 0, {}};
                row.texts.assign(12, QString());
                row.texts[0] = qtext(land);
                for (auto m = it->value.MemberBegin(); m != it->value.MemberEnd(); ++m) {
                    const std::string name = lower(viewOf(m->name));
                    if (m->value.IsObject()) {
                        for (auto e = m->value.MemberBegin(); e != m->value.MemberEnd(); ++e) {
                            if (!e->value.IsObject())
                                break;
                            const auto text = [&](const char* key) {
                                const auto found = e->value.FindMember(key);
                                return found == e->value.MemberEnd() ? std::string_view() : viewOf(found->value);
                            };
                            if (name == "sublande") {
                                block.bind(1, std::string_view(g.constData())).bind(2, std::string_view(p.constData()));
                                block.bind(3, land).bind(4, viewOf(e->name)).bind(5, text("pers")).exec();
                                block.reset();
                                blockRow.emplace(std::string(viewOf(e->name)), sqlite3LastRow(db));
                            } else if (name == "assistant") {
                                issue.bind(1, std::string_view(g.constData())).bind(2, std::string_view(p.constData()));
                                issue.bind(3, land).bind(4, text("id")).bind(5, text("description")).exec();
                                issue.reset();
                            } else if (name == "weervoorspelling") {
                                day.bind(1, std::string_view(g.constData())).bind(2, std::string_view(p.constData()));
                                day.bind(3, row.gebied).bind(4, viewOf(e->name)).bind(5, text("min"));
                                day.bind(6, text("maks")).bind(7, text("weer")).exec();
                                day.reset();
                            }
                        }
                        continue;
                    }
                    const auto found = m_index.find(name);
                    if (found == m_index.end())
                        continue;
                    const std::string_view value = viewOf(m->value);
                    field.bind(4 + found->second, value);
                    if (name == "landgroep")
                        row.landgroep = value;
                    else if (name == "gebied")
                        row.gebied = value;
                    else if (name == "orde")
                        row.orde = std::atof(std::string(value).c_str());
                    else if (name == "gewas")
                        row.texts[1] = qtext(value);
                    else if (name.starts_with("aanb ") && name.size() == 6)
                        row.texts[size_t(2 + name[5] - '1')] = qtext(value);
                }
                field.exec();
                field.reset();
                fieldRow.emplace(std::string(land), sqlite3LastRow(db));
                shown.push_back(std::move(row));
            }

            rapidjson::Document rainDoc;
            rainDoc.Parse(rain.constData(), size_t(rain.size()));
            // One update per row: a gauge's columns (or a block's) together.
            const auto update = [&](const char* table, const QString& stem, const QString& tail) {
                QStringList assignments;
                for (int n = 1; n <= 6; ++n)
                    assignments << stem + QString::number(n) + tail + u" = ?"_s;
                const QString text = u"update "_s + QLatin1String(table) + u" set "_s + assignments.join(u", "_s) +
                                     u" where rowid = ?"_s;
                return sql::Statement(db, text.toStdString());
            };
            sql::Statement gauge1 = update("tblAanbevelings", u"rain1_"_s, u"_value"_s);
            sql::Statement gauge2 = update("tblAanbevelings", u"rain2_"_s, u"_value"_s);
            sql::Statement blocks = update("tblAanbSplit", u"rain"_s, QString());
            m_rain.clear();
            const auto write = [&](const char* kind, sql::Statement& s, const std::unordered_map<std::string, qint64>& rows,
                                   bool shown) {
                const auto found = rainDoc.FindMember(kind);
                if (found == rainDoc.MemberEnd())
                    return;
                for (auto r = found->value.MemberBegin(); r != found->value.MemberEnd(); ++r) {
                    const auto rowid = rows.find(std::string(viewOf(r->name)));
                    if (rowid == rows.end())
                        continue;
                    for (int n = 1; n <= 6; ++n)
                        s.bindNull(n);
                    for (auto c = r->value.MemberBegin(); c != r->value.MemberEnd(); ++c) {
                        const int n = viewOf(c->name).front() - '0';
                        s.bind(n, viewOf(c->value));
                        if (shown && n <= 3)
                            m_rain[rowid->second].push_back(qtext(viewOf(c->value)));
                    }
                    s.bind(7, rowid->second).exec();
                    s.reset();
                }
            };
            write("1", gauge1, fieldRow, true);
            write("2", gauge2, fieldRow, false);
            write("split", blocks, blockRow, false);
            transaction.commit();
        }
        std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
            if (a.landgroep != b.landgroep)
                return a.landgroep < b.landgroep;
            if (a.gebied != b.gebied)
                return a.gebied < b.gebied;
            return a.orde < b.orde;
        });
        std::vector<std::vector<QString>> rows;
        rows.reserve(shown.size());
        for (Shown& row : shown) {
            const auto rain = m_rain.find(fieldRow[row.texts[0].toStdString()]);
            if (rain != m_rain.end())
                for (size_t k = 0; k < 3 && k < rain->second.size(); ++k)
                    row.texts[9 + k] = rain->second[k];
            rows.push_back(std::move(row.texts));
        }
        m_table.show(std::move(rows), 12, canvas);
    }

private:
    static qint64 sqlite3LastRow(sql::Database& db);

    MemoryDatabase m_db;
    std::vector<std::pair<std::string, QString>> m_keys;
    std::unordered_map<std::string, int> m_index;
    std::string m_insertField;
    std::unordered_map<qint64, std::vector<QString>> m_rain;
    bench::BareTable m_table;
};

qint64 BareRecommendations::sqlite3LastRow(sql::Database& db)
{
    return sqlite3_last_insert_rowid(db.handle());
}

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
    bench::keepFreedMemory(); // as the program does at its start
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
