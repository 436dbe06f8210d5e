/*
 * Answers the recommendation and rain requests of the sample users with made-up but repeatable
 * farm data. Each request first goes through farmFor, which checks the login and finds the farm.
 * planFor then draws a FieldPlan for a field from a generator seeded by its names and the day, and
 * the writers turn the plans into JSON or a short text strip. The rain reply takes its second
 * gauges and blocks from the same plans but draws its amounts from a generator of its own. Hourly
 * amounts and rain details are handed to functions of recommendation_tool_scripts.h.
 */
#include "standin/recommendation_scripts.h"

#include "standin/birds_eye_scripts.h"

#include "standin/json_writer.h"
#include "standin/recommendation_tool_scripts.h"
#include "standin/random.h"
#include "standin/standin.h"

#include <QHash>
#include <QLocale>

#include <array>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

constexpr char kDenied[] = "Denied";

// ARGB colours as the service writes them: decimal whole numbers.
constexpr quint32 kGreen = 0xFF008000, kOrange = 0xFFFFA500, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
constexpr quint32 kFieldNameColour = 0xFF003666, kBlack = 0xFF000000;

// The alpha byte is part of the number, so opaque black, 0xFF000000, is written as "4278190080".
QString argb(quint32 colour)
{
    return QString::number(colour);
}

QString recommendationDecimal(double value, int decimals)
{
    std::string out;
    appendDecimal(out, value, decimals);
    return QString::fromStdString(out);
}

QString dayLabel(const QDate& date)
{
    // Fixed English names, whatever the machine's locale.
    return QLocale::c().toString(date, u"ddd dd"_s);
}

// Replies without a set day follow the machine's clock, so their bytes change from one day to the
// next. Set options.today where a fixed result is needed.
QDate firstDay(const RecommendationOptions& options)
{
    return options.today.isValid() ? options.today : QDate::currentDate();
}

// Everything a field shows for one week, drawn from a generator seeded by the field's place and the day, so the
// full reply, the one-field strip and the rain reply agree.
struct FieldPlan {
    // Points into the farm's own field list, so a plan must not outlive the farm it was made from,
    // and that list must not change meanwhile.
    const Field* field = nullptr;
    // Place within the field's landgroep, counted from 1 by plansFor.
    int orde = 0;
    std::array<double, 7> recommendations{}; // mm
    double tekbo = 0, tekonder = 0, tmbo = 0, tmon = 0, bb = 0, bo = 0;
    quint32 top = kGreen, bottom = kGreen;
    bool faulty = false, battery1 = false, battery2 = false, photo = false, flagged = false, split = false;
    int hoursSinceReading = 0, photoDaysAgo = 0, authvar = 0, sensors = 1, harvestDay = 0, seasonDay = 0;
    int seasonLength = 300;
    QString lastSeen;
    QStringList blocks;
    // Runs parallel to blocks and blockShares: the same index in all three lists is the same
    // block.
    QList<std::array<double, 7>> blockRecommendations;
    // Percentages of the field; together they make 100.
    QList<int> blockShares;
    struct Issue {
        int id;
        QString faultcode, description, solution;
        bool canDismiss;
    };
    QList<Issue> issues;
    std::array<QString, 7> wind;
    std::array<double, 7> vpd{};
};

// The blue limit is a third of the orange one. With limits 15 and 30, a deficit below 5 is blue,
// from 5 to below 15 green, from 15 to below 30 orange, and from 30 on red.
quint32 deficitColour(double deficit, double orangeFrom, double redFrom)
{
    if (deficit < orangeFrom / 3)
        return kBlue;
    if (deficit < orangeFrom)
        return kGreen;
    return deficit < redFrom ? kOrange : kRed;
}

QString windText(SplitMix64& rng)
{
    static const QStringList directions = {u"N"_s, u"NE"_s, u"E"_s, u"SE"_s, u"S"_s, u"SW"_s, u"W"_s, u"NW"_s};
    return rng.pick(directions) + u' ' + QString::number(rng.between(3, 35));
}

// About half the days need no water. The others are rounded to half a millimetre by doubling,
// rounding and halving: 7.3 becomes 14.6, then 15, then 7.5.
double recommendation(SplitMix64& rng)
{
    return rng.chance(0.5) ? 0.0 : std::round(rng.uniform(4, 25) * 2) / 2;
}

// Features chosen by index modulus turn up at fixed places in the farm's list, while the rest is
// drawn. The draws share one generator, so adding, removing or moving one changes the values drawn
// after it.
FieldPlan planFor(const Farm& farm, int index, int orde, quint64 seed, const QDate& today)
{
    const Field& field = farm.fields[index];
    FieldPlan plan;
    plan.field = &field;
    plan.orde = orde;
    // Hashing names and day together ties the plan to the field, not to the order of requests: the
    // same field, place in the list, day and seed give the same plan in each reply.
    SplitMix64 rng(hashName(
        (field.groepnaam + u'|' + field.plaasnaam + u'|' + field.land + u'|' + today.toString(Qt::ISODate)).toUtf8(),
        seed));
    for (double& r : plan.recommendations)
        r = recommendation(rng);
    plan.tekbo = std::round(rng.uniform(0, 40) * 10) / 10;
    plan.tekonder = std::round(rng.uniform(0, 60) * 10) / 10;
    // Stays within 5 of the rounded tekbo, so it can fall below zero when tekbo is small.
    plan.tmbo = std::round((plan.tekbo + rng.uniform(-5, 5)) * 10) / 10;
    plan.tmon = std::round((plan.tekonder + rng.uniform(-5, 5)) * 10) / 10;
    plan.bb = std::round(rng.uniform(10, 30) * 10) / 10;
    plan.bo = std::round(rng.uniform(20, 50) * 10) / 10;
    plan.top = deficitColour(plan.tekbo, 15, 30);
    plan.bottom = deficitColour(plan.tekonder, 25, 45);
    // Indexes 6, 23, 40 and so on. A faulty field shows an epoch date as its last reading, a red
    // name and a fault text.
    plan.faulty = index % 17 == 6;
    plan.battery1 = rng.chance(0.06);
    // The draw is made only for a field with a second probe, so giving a field another probe also
    // shifts the values drawn after this one.
    plan.battery2 = field.probes.size() > 1 && rng.chance(0.1);
    plan.hoursSinceReading = rng.between(0, 5);
    plan.photo = rng.chance(0.4);
    plan.photoDaysAgo = rng.between(0, 20);
    plan.authvar = index % 13 == 3 ? rng.between(1, 5) : 0;
    plan.flagged = index % 10 == 7;
    static const QStringList consultants = {u"Marike"_s, u"Johan"_s, u"Thandi"_s, u"Pieter"_s};
    if (rng.chance(0.6))
        plan.lastSeen = rng.pick(consultants) + u" on "_s + today.addDays(-rng.between(0, 9)).toString(u"yyyy/MM/dd"_s);
    plan.sensors = rng.chance(0.3) ? 2 : 1;
    plan.harvestDay = index % 15 == 9 ? rng.between(1, 7) : 0;
    // The length must be drawn before the day, which it bounds; that keeps the season's percentage
    // at or below 100.
    plan.seasonLength = rng.between(240, 330);
    plan.seasonDay = rng.between(1, plan.seasonLength);
    for (QString& w : plan.wind)
        w = windText(rng);
    for (double& v : plan.vpd)
        v = std::round(rng.uniform(0.4, 3.2) * 10) / 10;

    // Indexes 2, 11, 20 and so on, which are the third field and every ninth after it.
    plan.split = index % 9 == 2;
    if (plan.split) {
        const int count = rng.between(2, 3);
        int left = 100;
        for (int b = 0; b < count; ++b) {
            plan.blocks << field.land + u' ' + QChar(u'A' + b);
            // The last block takes what is left, so the shares add up to 100. Others take at least
            // 20 and at most half of the rest: with three blocks, 40 leaves 60, then 25 leaves 35
            // for the last. As the first takes at most 50, the second still has a valid range of
            // 20 to 25.
            const int share = b + 1 == count ? left : rng.between(20, left / 2);
            left -= share;
            plan.blockShares << share;
            std::array<double, 7> recs{};
            for (double& r : recs)
                r = recommendation(rng);
            plan.blockRecommendations << recs;
        }
    }
    // Indexes 5, 16, 27 and so on. The issue text names the first probe, so a field at one of
    // these places must have at least one.
    if (index % 11 == 5 || index == 16) {
        plan.issues.append({rng.between(1000, 99999), u"P01"_s,
                            u"Probe "_s + field.probes.first() + u" has not sent readings for 3 days"_s,
                            u"Check the probe's battery and antenna"_s, true});
        if (index == 16) {
            // Adding at least 1 to the first issue's id keeps the two ids of this field apart.
            plan.issues.append({plan.issues.first().id + rng.between(1, 500), u"D07"_s,
                                u"Depth 3 of "_s + field.probes.first() + u" reads dry while the others are wet"_s,
                                u"A technician will visit to reinstall the sensor"_s, false});
        }
    }
    return plan;
}

// Plans the whole farm even when one field is wanted, because a field's index and its count within
// the group depend on the fields before it.
QList<FieldPlan> plansFor(const Farm& farm, quint64 seed, const QDate& today)
{
    QList<FieldPlan> plans;
    QHash<QString, int> ordeInGroup;
    for (int i = 0; i < farm.fields.size(); ++i)
        plans << planFor(farm, i, ++ordeInGroup[farm.fields[i].landgroep], seed, today);
    return plans;
}

// Amounts in the unit the request asked for.
struct Units {
    QString eenheid = u"mm"_s;
    double scale = 1;
    int decimals = 1;

    explicit Units(const RecommendationOptions& options)
    {
        // Per hectare wins when both units are asked for. One millimetre over a hectare is 10 m³,
        // so 12.5 mm is written as "125" here and as about half an inch in the other branch.
        if (options.perHectare) {
            eenheid = u"m³/ha"_s;
            scale = 10;
            decimals = 0;
        } else if (options.imperial) {
            eenheid = u"in"_s;
            scale = 1 / 25.4;
            decimals = 2;
        }
    }
    QString amount(double mm) const { return recommendationDecimal(mm * scale, decimals); }
};

// An empty bron or sid means the day has no source or symbol, and an empty opsomming that it has
// no summary; writeField then leaves those members out.
struct ForecastDay {
    QString bron, sid, weer, wind, opsomming, weerhint;
    int min = 0, max = 0;
};

// Seeded by area and day, so the fields of one area get the same forecast although it is worked
// out again for each of them.
QList<ForecastDay> forecastFor(const QString& area, bool shortForecast, quint64 seed, const QDate& today)
{
    static const QStringList symbols = {u"01d"_s, u"02d"_s, u"03d"_s, u"04"_s, u"09"_s, u"10"_s, u"46"_s};
    static const QStringList weather = {u"Sunny"_s,   u"Fair"_s, u"Partly cloudy"_s, u"Cloudy"_s,
                                        u"Showers"_s, u"Rain"_s, u"Drizzle"_s};
    SplitMix64 rng(hashName((area + u'|' + today.toString(Qt::ISODate)).toUtf8(), seed));
    QList<ForecastDay> days;
    for (int d = 0; d < 7; ++d) {
        ForecastDay day;
        // One index picks both the symbol and its words, so the two lists must keep the same
        // length and order. It is drawn for a short forecast too, which hides the symbol but
        // leaves the other values as they were.
        const int kind = rng.between(0, int(symbols.size()) - 1);
        day.min = rng.between(3, 16);
        day.max = day.min + rng.between(6, 16);
        day.wind = windText(rng) + u" km/h"_s;
        day.weer = weather[kind];
        // The short forecast has no symbol for its last two days.
        if (!(shortForecast && d >= 5)) {
            day.bron = u"yr.no"_s;
            day.sid = symbols[kind];
        }
        if (d == 0) {
            // The sign is turned into a word: -3 gives "3ºC cooler than last week".
            const int warmer = rng.between(-4, 4);
            day.opsomming = warmer == 0 ? u"As warm as last week"_s
                                        : QString::number(std::abs(warmer)) +
                                              (warmer > 0 ? u"ºC warmer"_s : u"ºC cooler"_s) + u" than last week"_s;
            day.weerhint = u"Average maximum this week compared to the week before"_s;
        }
        days << day;
    }
    return days;
}

// Writes one field as a member of the object the caller has open. labels must hold seven entries,
// one for each day from the first day on, as they are indexed by day and become the forecast's
// member names.
void writeField(JsonWriter& json, const Farm& farm, const FieldPlan& plan, const QStringList& labels,
                const Units& units, const RecommendationOptions& options)
{
    const Field& f = *plan.field;
    const QDate today = firstDay(options);
    // The field's name is its key in the reply, so names must differ within a farm; widenedFarm
    // numbers its repeats for this.
    json.key(f.land);
    json.beginObject();
    json.member("landgroep", f.landgroep);
    json.member("orde", QString::number(plan.orde));
    json.member("gebied", f.area);
    json.member("gewas", f.cropType + u" ("_s + f.cultivar + u')');
    // value() gives an empty string where a probe does not exist, so fields with one probe or none
    // still have both members.
    json.member("p1", f.probes.value(0));
    json.member("p2", f.probes.value(1));
    json.member("last_reading", plan.faulty ? u"1970/01/01h"_s : QString::number(plan.hoursSinceReading) + u'h');
    json.member("tekbo", recommendationDecimal(plan.tekbo, 1));
    json.member("tekonder", recommendationDecimal(plan.tekonder, 1));
    json.member("tmbo", recommendationDecimal(plan.tmbo, 1));
    json.member("tmon", recommendationDecimal(plan.tmon, 1));
    json.member("bb", recommendationDecimal(plan.bb, 1));
    json.member("bo", recommendationDecimal(plan.bo, 1));
    json.member("kleurbo", argb(plan.top));
    json.member("kleuronder", argb(plan.bottom));
    json.member("kleurhint", u"Blue: wet, green: enough water, orange: irrigate soon, red: the crop is stressed"_s);
    json.member("kleurland", argb(plan.faulty ? kRed : kFieldNameColour));
    // Names one of the seven "aanb" members written below, such as "aanb 3" for harvest on the
    // third day. Without a harvest this week the member is absent.
    if (plan.harvestDay > 0)
        json.member("oes", u"aanb "_s + QString::number(plan.harvestDay));
    for (int d = 0; d < 7; ++d) {
        const double r = plan.recommendations[size_t(d)];
        json.member("aanb " + std::to_string(d + 1), units.amount(r));
        // The hours come from the millimetres at 2.5 mm an hour, whatever unit the amount is shown
        // in: 10 mm gives 4.0 hours. A day without water gets an empty comment.
        json.member("aanb " + std::to_string(d + 1) + " comment",
                    r > 0 ? u"Irrigate "_s + recommendationDecimal(r / 2.5, 1) + u" hours on "_s + labels[d]
                          : QString());
        json.member("saanblcr" + std::to_string(d + 1), "C");
    }
    // Summed in millimetres from the unscaled plan. A week of 20 mm gives 23.0 for vw, 18.0 for gw
    // and 20.0 for tw.
    const double use = std::accumulate(plan.recommendations.begin(), plan.recommendations.end(), 0.0);
    json.member("vw", recommendationDecimal(use * 1.15, 1));
    json.member("gw", recommendationDecimal(use * 0.9, 1));
    json.member("tw", recommendationDecimal(use, 1));
    json.member("eenheid", units.eenheid);
    json.member("sked", QString::number(f.skedDiepte));
    json.member("maks", QString::number(f.maksDiepte));
    // Only some farms have flow meters that give the week's water volume.
    const bool hasVolume = hashName(farm.plaasnaam.toUtf8()) % 2 == 0;
    // A millimetre on a hectare is 10 m³, so 20 mm on 3 hectares gives 600. Farms without the
    // volume keep the member, with an empty value.
    json.member("volumewater", hasVolume ? recommendationDecimal(use * f.hectares * 10, 0) : QString());
    json.member("authvar", QString::number(plan.authvar));
    json.member("comment", plan.flagged ? "1" : "0");
    json.member("lastseenconsultant", plan.lastSeen);
    // The newest photo's file name, or nothing.
    json.member("foto", plan.photo ? QString(u"IMG_"_s + QString::number(hashName(f.land.toUtf8()) % 9000 + 1000) +
                                             u".jpg"_s)
                                   : QString());
    json.member("fotots",
                plan.photo ? today.addDays(-plan.photoDaysAgo).toString(u"yyyy/MM/dd"_s) + u" 10:15:00"_s : QString());
    json.member("fotokleur", plan.photoDaysAgo < 7 ? "1" : "2");
    const QString probe = f.probes.value(0);
    // "0" means no fault; anything else is the text to show. The two battery members below work
    // the same way.
    json.member("foutief", plan.faulty ? u"Probe "_s + probe + u" reads out of range"_s : u"0"_s);
    json.member("foutiefbattery", plan.battery1 ? u"Battery of "_s + probe + u" is low: replace it now"_s : u"0"_s);
    json.member("foutiefbattery2",
                plan.battery2 ? u"Battery of "_s + probe + u" will need replacing soon"_s : u"0"_s);
    json.member("split", plan.split ? "1" : "0");
    for (int d = 0; d < 7; ++d)
        json.member("wind" + std::to_string(d + 1), plan.wind[size_t(d)]);
    json.member("plantoes", u"Day "_s + QString::number(plan.seasonDay) + u" of "_s +
                                QString::number(plan.seasonLength) + u" of the season"_s);
    json.member("plantoespers", recommendationDecimal(100.0 * plan.seasonDay / plan.seasonLength, 1));
    json.member("showtransp", farm.fields.size() > 30 ? "1" : "0");
    json.member("aantalsensors", QString::number(plan.sensors));
    json.member("eerstesensor", "sensorsRain");
    json.member("tweedesensor", "sensorsFlow");
    json.member("eerstesensorunit", "mm");
    json.member("tweedesensorunit", "m³");
    // The temperature-humidity index is worked out for the large farm only.
    const bool thi = farm.fields.size() > 30;
    for (int d = 0; d < 7; ++d) {
        const std::string n = std::to_string(d + 1);
        const double vpd = plan.vpd[size_t(d)];
        // Worked out from the day and the field's order without a draw, and stays from 60 to 84:
        // order 1 gives 61 on the first day and, as 29 % 25 is 4, 64 on the fifth.
        json.member("thi " + n, thi ? QString::number(60 + (d * 7 + plan.orde) % 25) : u"0"_s);
        json.member("thi_colorbackground " + n, thi ? argb(0xFFFFE4B5) : QString());
        json.member("thi_colortext " + n, thi ? argb(kBlack) : QString());
        json.member("thi_level " + n, thi ? u"Mild heat stress"_s : QString());
        json.member("vpd " + n, recommendationDecimal(vpd, 1));
        // Uses the same limits as the level text below, so change both together. The limits belong
        // to the lower step: 1.5 is still green and "Low", 2.5 still orange and "Moderate".
        json.member("vpd_colorbackground " + n, argb(vpd > 2.5 ? kRed : vpd > 1.5 ? kOrange : kGreen));
        json.member("vpd_colortext " + n, argb(0xFFFFFFFF));
        json.member("vpd_level " + n, vpd > 2.5 ? u"High"_s : vpd > 1.5 ? u"Moderate"_s : u"Low"_s);
    }
    json.member("kleur", farm.kleur);
    if (plan.split) {
        json.key("sublande");
        json.beginObject();
        for (int b = 0; b < plan.blocks.size(); ++b) {
            json.key(plan.blocks[b]);
            json.beginObject();
            json.member("pers", QString::number(plan.blockShares[b]));
            for (int d = 0; d < 7; ++d)
                json.member("aanb " + std::to_string(d + 1), units.amount(plan.blockRecommendations[b][size_t(d)]));
            json.endObject();
        }
        json.endObject();
    }
    // The member is left out, not written as an empty array, when the field has no open issue.
    if (!plan.issues.isEmpty()) {
        json.key("assistant");
        json.beginArray();
        for (const auto& issue : plan.issues) {
            json.beginObject();
            json.member("id", QString::number(issue.id));
            json.member("faultcode", issue.faultcode);
            json.member("description", issue.description);
            json.member("solution", issue.solution);
            json.member("candismiss", issue.canDismiss ? "1" : "0");
            json.endObject();
        }
        json.endArray();
    }
    // Areas after the first of a farm with two have the short forecast.
    const bool shortForecast = farm.areas.size() > 1 && f.area != farm.areas.first();
    const QList<ForecastDay> forecast = forecastFor(f.area, shortForecast, options.seed, today);
    json.key("weervoorspelling");
    json.beginObject();
    for (int d = 0; d < 7; ++d) {
        const ForecastDay& day = forecast[d];
        // The same label strings as in "load_sukses_days", so a reader of the reply can look up
        // each day's forecast by its label.
        json.key(labels[d]);
        json.beginObject();
        if (!day.bron.isEmpty())
            json.member("bron", day.bron);
        if (!day.sid.isEmpty())
            json.member("sid", day.sid);
        json.member("min", QString::number(day.min));
        json.member("maks", QString::number(day.max));
        json.member("weer", day.weer);
        json.member("windDisplay", day.wind);
        if (!day.opsomming.isEmpty()) {
            json.member("opsomming", day.opsomming);
            json.member("weerhint", day.weerhint);
        }
        json.endObject();
    }
    json.endObject();
    json.endObject();
}

// The user, when the name and password match a sample user who is not refused and may see the farm.
const Farm* farmFor(const SampleData& data, const JournalEntry& request, const User** who)
{
    // Sets who only when a farm is returned, so callers must test the farm before they use the
    // user. An unknown name, a wrong password and a refused user all end in null.
    const User* user = data.user(request.value(u"username"_s));
    if (!user || user->password != request.value(u"password"_s) || !user->refusal.isEmpty())
        return nullptr;
    const QString groep = request.value(u"groepnaam"_s);
    const QString plaas = request.value(u"plaasnaam"_s);
    // Only the user's own and other farms are searched, so a farm that exists but is not theirs
    // gives the same null as one that does not exist.
    for (const Farm* farm : data.farmsOf(user->ownFarms + user->otherFarms)) {
        if (farm->groepnaam == groep && farm->plaasnaam == plaas) {
            *who = user;
            return farm;
        }
    }
    return nullptr;
}

Reply recommendationJson(const QByteArray& body)
{
    return Reply{200, body, "application/json; charset=UTF-8"};
}

Reply recommendationText(const QByteArray& body)
{
    return Reply{200, body, "text/html; charset=UTF-8"};
}

// The keys "1" to "6" are the column numbers that the "days" object of rainReply maps its labels
// to, so both must keep the same order.
void writeRainRow(JsonWriter& json, const QString& name, const std::array<double, 6>& values, int decimals)
{
    json.key(name);
    json.beginObject();
    for (int c = 0; c < 6; ++c)
        json.member(std::to_string(c + 1), recommendationDecimal(values[size_t(c)], decimals));
    json.endObject();
}

// Four single days, then the season total (column 5) and the last 30 days (column 6).
std::array<double, 6> rainColumns(SplitMix64& rng, double scale)
{
    std::array<double, 6> values{};
    double recent = 0;
    for (int c = 0; c < 4; ++c) {
        values[size_t(c)] = rng.chance(0.25) ? std::round(rng.uniform(0.5, 20) * scale * 10) / 10 : 0.0;
        recent += values[size_t(c)];
    }
    // The 30 days start from the four single days and the season from the 30 days, so neither
    // total is smaller than what it contains. At scale 1, days adding up to 6.5 plus 10 give 16.5,
    // and 100 more gives a season of 116.5.
    values[5] = std::round((recent + rng.uniform(0, 40) * scale) * 10) / 10;
    values[4] = std::round((values[5] + rng.uniform(50, 400) * scale) * 10) / 10;
    return values;
}

} // namespace

QStringList recommendationDayLabels(const QDate& today)
{
    QStringList labels;
    for (int d = 0; d < 7; ++d)
        labels << dayLabel(today.addDays(d));
    return labels;
}

QByteArray recommendationsReply(const Farm& farm, const RecommendationOptions& options)
{
    const QDate today = firstDay(options);
    const QStringList labels = recommendationDayLabels(today);
    const Units units(options);
    JsonWriter json;
    // Room for about 6000 bytes a field, to spare the buffer from growing again and again; it does
    // not limit the reply.
    json.reserve(size_t(farm.fields.size()) * 6000);
    json.beginObject();
    json.member("load_sukses", "true");
    json.member("OVIRA_mag_lande_edit", options.mayEditFields ? "true" : "false");
    json.member("load_sukses_days", labels.join(u','));
    for (const FieldPlan& plan : plansFor(farm, options.seed, today))
        writeField(json, farm, plan, labels, units, options);
    json.endObject();
    return json.take();
}

// Takes the field's plan from plansFor, as the full reply does, so both show the same colours and
// amounts. The field is matched by name, and a name the farm lacks gives an empty reply.
QByteArray oneFieldRecommendationsReply(const Farm& farm, const Field& field, const RecommendationOptions& options)
{
    const QDate today = firstDay(options);
    const QStringList labels = recommendationDayLabels(today);
    const Units units(options);
    for (const FieldPlan& plan : plansFor(farm, options.seed, today)) {
        if (plan.field->land != field.land)
            continue;
        // The colours take places 0 and 1 and the seven days places 2 to 8, nine lines in all. The
        // quirks below change lines by these places.
        QStringList lines{u"kleurbo,"_s + argb(plan.top), u"kleuronder,"_s + argb(plan.bottom)};
        for (int d = 0; d < 7; ++d)
            lines << labels[d] + u',' + units.amount(plan.recommendations[size_t(d)]);
        switch (options.stripQuirk) {
        case StripQuirk::EightLines:
            lines.removeLast();
            break;
        case StripQuirk::TenLines:
            // The plan has only seven days, so the eighth repeats the first day's amount under the
            // label of the day a week later.
            lines << dayLabel(today.addDays(7)) + u',' + units.amount(plan.recommendations[0]);
            break;
        case StripQuirk::ThreePieceDay:
            // Place 3 is the second day, after the two colours and the first day.
            lines[3] += u",mm"_s;
            break;
        case StripQuirk::BlackTopNoComma:
            lines[0] = u"kleurbo,"_s + argb(kBlack);
            lines[1] = u"kleuronder "_s + argb(plan.bottom);
            break;
        case StripQuirk::None:
            break;
        }
        return lines.join(u'\n').toUtf8();
    }
    return {};
}

QByteArray rainReply(const Farm& farm, const RecommendationOptions& options)
{
    const QDate today = firstDay(options);
    const QList<FieldPlan> plans = plansFor(farm, options.seed, today);
    JsonWriter json;
    json.beginObject();
    json.key("days");
    json.beginObject();
    for (int c = 1; c <= 4; ++c) {
        // The offsets run from -4 to -1, so the columns end with yesterday and leave today out. On
        // Thu 10 they are "Sun 06", "Mon 07", "Tue 08" and "Wed 09".
        json.key(dayLabel(today.addDays(c - 5)));
        json.string(QString::number(c));
    }
    json.member("Total", "5");
    json.member("30d", "6");
    json.endObject();

    // One generator serves the three tables in turn, so the order of the loops and the number of
    // fields affect the rows that follow.
    SplitMix64 rng(hashName(
        (farm.groepnaam + u'|' + farm.plaasnaam + u"|rain|"_s + today.toString(Qt::ISODate)).toUtf8(), options.seed));
    // The farm's gauges see much the same rain; each field's own gauge differs a little.
    const std::array<double, 6> farmRain = rainColumns(rng, 1);
    json.key("1");
    json.beginObject();
    for (const FieldPlan& plan : plans) {
        std::array<double, 6> values = farmRain;
        for (double& v : values)
            v = v > 0 ? std::round(v * rng.uniform(0.85, 1.15) * 10) / 10 : 0.0;
        writeRainRow(json, plan.field->land, values, 1);
    }
    json.endObject();
    json.key("2");
    json.beginObject();
    // Fields with one sensor get no row here. These rows are drawn separately, not derived from
    // the farm's rain.
    for (const FieldPlan& plan : plans)
        if (plan.sensors > 1)
            writeRainRow(json, plan.field->land, rainColumns(rng, 8), 0); // flow meters: m³
    json.endObject();
    json.key("split");
    json.beginObject();
    // Fields that are not split have no blocks and so add nothing. The block names are the ones
    // the full reply lists under "sublande".
    for (const FieldPlan& plan : plans)
        for (const QString& block : plan.blocks)
            writeRainRow(json, block, rainColumns(rng, 3), 0);
    json.endObject();
    json.endObject();
    return json.take();
}

// Turns fieldWithStripQuirk around by trying each quirk. Fields are compared by their three names,
// not by address, so a copy of a field is recognised too.
StripQuirk stripQuirkOf(const SampleData& data, const Field& field)
{
    for (StripQuirk quirk :
         {StripQuirk::EightLines, StripQuirk::TenLines, StripQuirk::ThreePieceDay, StripQuirk::BlackTopNoComma}) {
        const Field* f = fieldWithStripQuirk(data, quirk);
        if (f && f->groepnaam == field.groepnaam && f->plaasnaam == field.plaasnaam && f->land == field.land)
            return quirk;
    }
    return StripQuirk::None;
}

const Field* fieldWithStripQuirk(const SampleData& data, StripQuirk quirk)
{
    if (data.farms.isEmpty() || quirk == StripQuirk::None)
        return nullptr;
    // The last fields of the first farm, away from those whose graphs stray.
    const QList<Field>& fields = data.farms.first().fields;
    // The quirk's enum value is its distance from the end: with 60 fields, EightLines is index 59
    // and BlackTopNoComma index 56. Reordering the enum moves the quirks to other fields.
    const qsizetype fromEnd = qsizetype(quirk);
    // A farm of eight fields or fewer has no quirks. Otherwise the pointer leads into the sample
    // data and is valid only as long as that list is unchanged.
    return fields.size() > 8 ? &fields[fields.size() - fromEnd] : nullptr;
}

Farm widenedFarm(const Farm& base, int fieldCount)
{
    Farm farm = base;
    farm.fields.clear();
    // The test for an empty base also guards the remainder below against dividing by zero; such a
    // base gives a farm without fields.
    for (int i = 0; i < fieldCount && !base.fields.isEmpty(); ++i) {
        Field field = base.fields[i % base.fields.size()];
        // Counts the full passes through the base. With 3 base fields, index 7 is in pass 2 and
        // copies the second field with " (3)" added; the first pass keeps the names as they are.
        const int round = i / int(base.fields.size());
        if (round > 0)
            field.land += u" ("_s + QString::number(round + 1) + u')';
        farm.fields << field;
    }
    return farm;
}

const Farm* farmOfRequest(const SampleData& data, const JournalEntry& request)
{
    const User* user = nullptr;
    return farmFor(data, request, &user);
}

void registerRecommendationScripts(StandIn& service)
{
    // The handlers below keep this pointer, so the sample data must stay in place for as long as
    // they can be called.
    const SampleData* data = &service.sampleData();
    service.answer(u"/actcode/apps/getaanbevelings.php"_s, [data](const JournalEntry& request) {
        const User* user = nullptr;
        const Farm* farm = farmFor(*data, request, &user);
        if (!farm)
            return recommendationText(kDenied);
        RecommendationOptions options;
        options.seed = data->seed;
        options.mayEditFields = user->rights.editData;
        options.perHectare = request.value(u"showperha"_s) == u"1"_s;
        options.imperial = request.value(u"imperial"_s) == u"1"_s;
        // Tested before "showhours", so a request with both gets the strip. The strip is sent as
        // text, not JSON, and is the only reply that uses the quirk.
        if (request.query.contains(u"kryeenland=true"_s)) {
            const Field* field = data->field(farm->groepnaam, farm->plaasnaam, request.value(u"land"_s));
            if (!field)
                return recommendationText({});
            options.stripQuirk = stripQuirkOf(*data, *field);
            return recommendationText(oneFieldRecommendationsReply(*farm, *field, options));
        }
        if (request.hasField(u"showhours"_s)) {
            // Text that is not a number reads as 0 and so becomes 1 hour; 100 becomes 72.
            const int hours = std::clamp(request.value(u"showhours"_s).toInt(), 1, 72);
            // Starts at the current full hour, so 14:37 becomes 14:00. This mode follows the
            // clock, not options.today.
            const QDateTime now = QDateTime::currentDateTime();
            return recommendationJson(hourlyRecommendationsReply(
                *farm, hours, QDateTime(now.date(), QTime(now.time().hour(), 0)), data->seed));
        }
        return recommendationJson(recommendationsReply(*farm, options));
    });
    service.answer(u"/actcode/apps/getrain2.php"_s, [data](const JournalEntry& request) {
        const User* user = nullptr;
        const Farm* farm = farmFor(*data, request, &user);
        if (!farm)
            return recommendationText(kDenied);
        if (request.hasField(u"dagreen"_s))
            return rainDetailReply(*data, *farm, request);
        // The annual report belongs to another screen; only the rain columns and their details are served.
        if (request.hasField(u"getyearlyreport"_s))
            return recommendationText({});
        // Only the seed is set, so the rain reply starts from the current date; the unit choices
        // of the recommendations request are not read here.
        RecommendationOptions options;
        options.seed = data->seed;
        return recommendationJson(rainReply(*farm, options));
    });
}

} // namespace ovira::standin
