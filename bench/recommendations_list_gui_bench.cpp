// How long the Recommendations list takes from filled memory tables to a painted page, for a farm of
// 60 and of 150 fields. With arguments, the 60-field page and the 150-field page in split view are
// also written there as PNG files.

#include "app/program_services.h"
#include "core/store/memory_db.h"
#include "recommendations/aanbevelings_list.h"
#include "recommendations/recommendations_page.h"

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

namespace {

const QStringList kDays{u"Wed 02"_s, u"Thu 03"_s, u"Fri 04"_s, u"Sat 05"_s, u"Sun 06"_s, u"Mon 07"_s, u"Tue 08"_s};
const char* const kCrops[] = {"Apples", "Pears", "Citrus", "Table grapes", "Wine grapes", "Blueberries", "Plums"};
const char* const kGroups[] = {"Blok A", "Blok B", "Rivierkant", "Bo-plaas", "Nuwe aanplant"};
const char* const kAreas[] = {"Ceres", "Wolseley"};

QString text(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

QString fieldName(int i)
{
    return QString::fromLatin1(kCrops[i % 7]).left(6) + u' ' + QString::number(i + 1);
}

// A farm as the reply loader leaves it: fields with every column the list reads, blocks of split
// fields, open assistant issues and a week of forecasts per area. Deterministic.
void fillFarm(MemoryDatabase& db, const QString& groep, const QString& plaas, int fields)
{
    db.exec(u"delete from tblAanbevelings"_s, {});
    db.exec(u"delete from tblAanbSplit"_s, {});
    db.exec(u"delete from tblAssistant"_s, {});
    db.exec(u"delete from tblWeervoorspelling"_s, {});

    QStringList columns{
        u"groepnaam"_s,     u"plaasnaam"_s,    u"land"_s,       u"landgroep"_s,      u"gebied"_s,
        u"orde"_s,          u"gewas"_s,        u"kleurland"_s,  u"laasgemeet"_s,     u"probe1"_s,
        u"tekortbo"_s,      u"tekgembo"_s,     u"besproeibo"_s, u"tekortonder"_s,    u"tekgemonder"_s,
        u"besproeionder"_s, u"eenheid"_s,      u"authvar"_s,    u"comment"_s,        u"split"_s,
        u"foto"_s,          u"fotokleur"_s,    u"fotots"_s,     u"plantoes"_s,       u"plantoespers"_s,
        u"eerstesensor"_s,  u"tweedesensor"_s, u"foutief"_s,    u"foutiefbattery"_s, u"foutiefbattery2"_s,
        u"oesdag"_s,        u"kleurDesc"_s};
    const int fixed = int(columns.size());
    for (int d = 1; d <= 7; ++d) {
        columns << u"aanbeveling"_s + QString::number(d) << u"aanb"_s + QString::number(d) + u"_LCR"_s
                << u"wind"_s + QString::number(d) << u"aanb"_s + QString::number(d) + u"comment"_s
                << u"rain1_"_s + QString::number(d) + u"_value"_s << u"rain2_"_s + QString::number(d) + u"_value"_s
                << u"thi"_s + QString::number(d) << u"vpd"_s + QString::number(d)
                << u"thi"_s + QString::number(d) + u"_colorb"_s << u"vpd"_s + QString::number(d) + u"_colorb"_s;
    }
    BatchInsert rows(db, u"tblAanbevelings"_s, columns);
    for (int i = 0; i < fields; ++i) {
        auto& q = rows.statement();
        const QString land = fieldName(i);
        const int group = i * 5 / fields;
        const double deficit = (i * 37 % 60) - 12;
        int c = 1;
        q.bind(c++, groep);
        q.bind(c++, plaas);
        q.bind(c++, land);
        q.bind(c++, QString::fromLatin1(kGroups[group]));
        q.bind(c++, QString::fromLatin1(kAreas[group < 3 ? 0 : 1]));
        q.bind(c++, double(i));
        q.bind(c++, QString::fromLatin1(kCrops[i % 7]));
        q.bind(c++, i % 9 == 0 ? u"4290772992"_s : u"4278190080"_s);
        q.bind(c++, i % 13 == 0 ? u"1970/01/01h"_s : QString::number(1 + i % 23) + u"h"_s);
        q.bind(c++, u"P"_s + QString::number(4000 + i));
        q.bind(c++, text(deficit));
        q.bind(c++, text(deficit));
        q.bind(c++, text(i % 3 == 0 ? deficit - 5 : deficit + 4));
        q.bind(c++, text(deficit * 0.6));
        q.bind(c++, text(deficit * 0.6));
        q.bind(c++, text(deficit * 0.6 + 2));
        q.bind(c++, u"mm"_s);
        q.bind(c++, qint64(i % 6));
        q.bind(c++, qint64(i % 4 == 0 ? 1 : 0));
        q.bind(c++, qint64(i % 11 == 3 ? 1 : 0));
        q.bind(c++, i % 5 == 0 ? u"photo.jpg"_s : QString());
        q.bind(c++, i % 10 == 0 ? u"1"_s : u"0"_s);
        q.bind(c++, u"2025/04/01 09:30"_s);
        q.bind(c++, u"Day 84 of 210"_s);
        q.bind(c++, double(20 + i * 7 % 75));
        q.bind(c++, u"sensorsRain"_s);
        q.bind(c++, u"sensorsFlow"_s);
        q.bind(c++, i % 17 == 5 ? u"Probe not reporting"_s : u"0"_s);
        q.bind(c++, i % 19 == 7 ? u"Battery low"_s : u"0"_s);
        q.bind(c++, i % 23 == 4 ? u"Battery getting low"_s : u"0"_s);
        q.bind(c++, i % 8 == 2 ? u"aanb 5"_s : QString());
        q.bind(c++, u"Green: enough water; red: irrigate"_s);
        Q_ASSERT(c == fixed + 1);
        for (int d = 1; d <= 7; ++d) {
            const int amount = (i * 3 + d * 7) % 40;
            q.bind(c++, amount < 8 ? u"0"_s : QString::number(amount));
            q.bind(c++, d == 1 ? u"L"_s : d == 7 ? u"R"_s : u"C"_s);
            q.bind(c++, (i + d) % 29 == 0 ? u"1"_s : u"0"_s);
            q.bind(c++, (i + d) % 31 == 0 ? u"Pump maintenance"_s : QString());
            q.bind(c++, d == 7 ? u"mm"_s : (i + d) % 4 == 0 ? QString::number(1 + (i + d) % 9) : QString());
            q.bind(c++, d == 7 ? u"m³"_s : (i + d) % 5 == 0 ? QString::number(1 + (i * d) % 14) : QString());
            q.bind(c++, d % 2 == 0 ? u"0"_s : QString::number(68 + d));
            q.bind(c++, d == 2 ? u"0"_s : text(0.8 + d * 0.2));
            q.bind(c++, u"4294944000"_s);
            q.bind(c++, u"4290502395"_s);
        }
        rows.next();
    }
    rows.commit();

    BatchInsert blocks(db, u"tblAanbSplit"_s,
                       {u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"subland"_s, u"pers"_s, u"aanbeveling1"_s,
                        u"aanbeveling2"_s, u"rain1"_s});
    for (int i = 3; i < fields; i += 11) {
        for (int b = 1; b <= 3; ++b)
            blocks.row({groep, plaas, fieldName(i), QString::number(b), QString::number(30 + b * 5), u"12"_s, u"0.0"_s,
                        u"2"_s});
    }
    blocks.commit();
    BatchInsert issues(db, u"tblAssistant"_s,
                       {u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"id"_s, u"description"_s, u"candismiss"_s});
    for (int i = 6; i < fields; i += 14)
        issues.row({groep, plaas, fieldName(i), double(100 + i), u"Probe readings flat for 3 days"_s,
                    i % 28 == 6 ? u"1"_s : u"0"_s});
    issues.commit();

    BatchInsert forecast(db, u"tblWeervoorspelling"_s,
                         {u"Groepnaam"_s, u"Plaasnaam"_s, u"gebied"_s, u"dag"_s, u"bron"_s, u"sid"_s, u"tempmin"_s,
                          u"tempmaks"_s, u"weerbeskryf"_s, u"windbeskryf"_s, u"opsomming"_s, u"weerhint"_s});
    const char* const symbols[] = {"01d", "02d", "03d", "09", "40d", "04", "22"};
    for (const char* area : kAreas) {
        for (int d = 0; d < 7; ++d)
            forecast.row({groep, plaas, QString::fromLatin1(area), kDays[d], u"met.no"_s,
                          QString::fromLatin1(symbols[d]), QString::number(9 + d), QString::number(24 + d % 4),
                          d == 3 ? u"Rain 4mm"_s : QString(), u"SE 12km/h"_s, u"2°C warmer than last week"_s,
                          u"Compared to last week"_s});
    }
    forecast.commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    RequestPool pool;
    ProgramServices services(dir.path(), u"http://127.0.0.1:9/"_s, nullptr, pool);
    if (!services.openDatabases()) {
        std::fprintf(stderr, "cannot open the databases\n");
        return 1;
    }
    services.signIn().sCurrentGroep = u"Hydrovale Demo"_s;
    services.signIn().sCurrentPlaas = u"Rietvlei"_s;
    services.signIn().bMayEditFields = true;
    services.signIn().bMayEditData = true;
    services.WriteSetting(u"reenday1"_s, u"Yes-terday"_s);
    services.WriteSetting(u"reenday2"_s, u"2d"_s);
    services.WriteSetting(u"reenday3"_s, u"3d"_s);
    services.WriteSetting(u"reenday4"_s, u"7d"_s);

    RecommendationsPage page;
    page.setServices(&services);
    page.setDayLabels(kDays);
    page.resize(1400, 900);
    page.show();
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);

    for (int fields : {60, 150}) {
        page.bSplitView = fields == 150; // the larger farm also lists its blocks
        fillFarm(services.memory(), services.signIn().sCurrentGroep, services.signIn().sCurrentPlaas, fields);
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
