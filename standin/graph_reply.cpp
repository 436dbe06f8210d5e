/*
 * Builds a field's graph reply by simulating its soil water hour by hour and writing the result as
 * JSON. graphReply works out the first hour, GraphSimulation fills the day and hour records,
 * splitHours optionally makes them finer, and ReplyWriter turns them into text. The writer must be
 * made after the simulation is complete, since it prepares one time stamp per record. Simulation
 * and writer share one random generator seeded from the seed and the field's names, so adding,
 * removing or moving a draw changes the values drawn after it.
 */
#include "standin/graph_reply.h"

#include "standin/json_writer.h"
#include "standin/random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ovira::standin {

namespace {

constexpr int depthCount = 6;
using PerDepth = std::array<double, depthCount>;

// One reading. tb and to are deficits of the top and bottom soil: 0 is field capacity, larger is
// drier, and below 0 is wetter than the soil can hold. A tbSim of 0 stands for "not simulated",
// which splitHours relies on.
struct HourRecord {
    QDate date;
    int hour = 0;
    int minute = 0;
    int day = 0; // index into the days
    double tb = 0, to = 0, tbSim = 0, toSim = 0, bb = 0, bo = 0, reen = 0, flow = 0, gebUur = 0, roots = 0;
    PerDepth d{}, p{}, t{}, d2{}, ec{};
};

// A day's plan, made when the day's first hour is simulated and read by its hours. An
// irrigationStart of -1 means no irrigation that day.
struct DayRecord {
    QDate date;
    double season = 0; // 1 in midsummer (mid-January), 0 in midwinter
    double eto = 0, ltEto = 0, kc = 0, use = 0, useStress = 0, useRain = 0, rain = 0;
    int rainStart = 0, rainHours = 0;
    int irrigationStart = -1, irrigationHours = 0;
    double irrigationPerHour = 0;
};

// Limits of the deficits in both layers, set once per field by setUp.
struct Layers {
    double topCap = 0, bottomCap = 0;
    double stressTop = 0, wiltTop = 0, stressBottom = 0, wiltBottom = 0;
};

// Day 15 gives cos(0) = 1 and so 1.0; half a year later the cosine is near -1 and the result near
// 0.
double seasonOf(const QDate& date)
{
    return 0.5 + 0.5 * std::cos(2 * std::numbers::pi * (date.dayOfYear() - 15) / 365.25);
}

// The names must match exactly; any other crop gets the curve that goes dormant in winter.
bool evergreen(const Field& field)
{
    return field.cropType == QLatin1String("Citrus") || field.cropType == QLatin1String("Avocado") ||
           field.cropType == QLatin1String("Macadamia");
}

// Amount per hour. Pivot and Sprinkler must match exactly, while "drip" may stand anywhere in the
// name in any case; an unknown system gets 2.5.
double irrigationRate(const Field& field)
{
    if (field.irrigationSystem == QLatin1String("Pivot"))
        return 6.0;
    if (field.irrigationSystem == QLatin1String("Sprinkler"))
        return 4.0;
    if (field.irrigationSystem.contains(QLatin1String("drip"), Qt::CaseInsensitive))
        return 1.5;
    return 2.5;
}

// Share of a day's use in each hour: nothing at night, a sine hump over the day.
std::array<double, 24> hourlyShares()
{
    std::array<double, 24> share{};
    double total = 0;
    // From 0.5/14 to 13.5/14 of a half turn, so each share from hour 6 to 19 is above zero and the
    // peak lies at 12 and 13.
    for (int h = 6; h <= 19; ++h)
        total += share[h] = std::sin(std::numbers::pi * (h - 5.5) / 14.0);
    // Scaled to add up to 1, so multiplying by a day's use spreads exactly that use over the day.
    for (double& s : share)
        s /= total;
    return share;
}

// Good for 0 to 99 only; a larger value would give a character that is no digit. That is why stamp
// splits the year, 2024 becoming 20 and 24.
void appendTwoDigits(std::string& out, int value)
{
    out += char('0' + value / 10);
    out += char('0' + value % 10);
}

// "yyyy/mm/dd hh:nn:ss"
std::string stamp(const QDate& date, int hour, int minute = 0)
{
    std::string out;
    out.reserve(19);
    appendTwoDigits(out, date.year() / 100);
    appendTwoDigits(out, date.year() % 100);
    out += '/';
    appendTwoDigits(out, date.month());
    out += '/';
    appendTwoDigits(out, date.day());
    out += ' ';
    appendTwoDigits(out, hour);
    out += ':';
    appendTwoDigits(out, minute);
    out += ":00";
    return out;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Holds the state of a run and leaves it open for ReplyWriter, which reads the records and goes on
// drawing from rng. The field is kept by reference and must outlive the simulation.
class GraphSimulation {
public:
    GraphSimulation(const Field& field, quint64 seed)
        : field(field), rng(seed ^ fieldSeed(field)), settings(seed ^ fieldSeed(field) ^ 0x5e7716a5ULL)
    {}

    void run(const QDate& firstDate, int firstHour, int count);
    // Splits every hour into records `minutes` apart: levels run on towards the next hour with a little noise,
    // amounts are shared out.
    void splitHours(int minutes);

    const Field& field;
    SplitMix64 rng;
    // The field's own switches: drawn apart from the readings, so they stay the same whatever the hour of the load.
    SplitMix64 settings;
    Layers layers;
    PerDepth depthMm{}, fieldCapacity{};
    bool hasEc = false;
    std::vector<DayRecord> days;
    std::vector<HourRecord> hours;

private:
    // The line breaks keep the names apart, so fields whose joined names would read the same still
    // get different seeds.
    static quint64 fieldSeed(const Field& f)
    {
        return hashName((f.groepnaam + QChar(u'\n') + f.plaasnaam + QChar(u'\n') + f.land).toUtf8());
    }
    void setUp();
    DayRecord planDay(const QDate& date, double tb, double previousStress);
};

// Must run before any day is planned, since planDay and the hourly loop use the layers. With
// skedDiepte 600, topCap is 72, stressTop 36 and wiltTop 64.8. skedDiepte has to be above zero
// because later steps divide by topCap; bottomCap has a floor of 10 for fields with little soil
// below.
void GraphSimulation::setUp()
{
    layers.topCap = field.skedDiepte * 0.12;
    layers.bottomCap = std::max(10.0, (field.maksDiepte - field.skedDiepte) * 0.10);
    layers.stressTop = layers.topCap * 0.5;
    layers.wiltTop = layers.topCap * 0.9;
    layers.stressBottom = layers.bottomCap * 0.55;
    layers.wiltBottom = layers.bottomCap * 0.9;
    for (int i = 0; i < depthCount; ++i) {
        // Six even steps down to maksDiepte, rounded to 50 and at least 100: 1200 gives 200, 400
        // and so on to 1200.
        depthMm[i] = std::max(100.0, std::round(field.maksDiepte * (i + 1) / depthCount / 50) * 50);
        // Rounded to one decimal here, so the value written under "whc_levels" is the very one the
        // readings are based on.
        fieldCapacity[i] = std::round(rng.uniform(26, 40) * 10) / 10;
    }
    hasEc = rng.chance(0.35);
}

// `tb` is the top soil's deficit as the day begins and previousStress the mean stress of the day
// before, because today's stress is not known yet.
DayRecord GraphSimulation::planDay(const QDate& date, double tb, double previousStress)
{
    DayRecord day;
    day.date = date;
    day.season = seasonOf(date);
    const double s = day.season;
    day.ltEto = 1.6 + 5.4 * s;

    // Runs from 0.04 to 0.24 with the peak in summer, or from 0.04 to 0.30 with the peak in winter
    // for a winter-rain field.
    const double rainChance = field.winterRain ? 0.04 + 0.26 * (1 - s) : 0.04 + 0.2 * s;
    if (rng.chance(rainChance)) {
        // An exponential draw: many small showers and a few large ones. A draw of 0.5 gives 1 + 9
        // * 0.69, about 7.2; the cap is 80.
        day.rain = std::min(80.0, 1 + 9 * -std::log(1 - rng.uniform()));
        day.rainStart = rng.between(0, 20);
        // Cut off at midnight, since the plan covers one calendar day. A start at 19 with 6 hours
        // drawn leaves 5, and the whole amount still falls within them.
        day.rainHours = std::min(rng.between(1, 6), 24 - day.rainStart);
    }
    // The floor applies before the rain factor, so a rainy day can go down to 0.3.
    day.eto = std::max(0.5, day.ltEto + 0.8 * rng.bell()) * (day.rain > 0 ? 0.6 : 1.0);
    if (evergreen(field))
        day.kc = 0.55 + 0.2 * s;
    else
        day.kc = 0.25 + 0.65 * s * s * (3 - 2 * s); // dormant in winter, full canopy in summer
    day.kc += 0.02 * rng.bell();
    day.use = day.kc * day.eto;
    day.useStress = day.use * previousStress;
    day.useRain = std::min(day.use, day.rain);

    // The farmer irrigates in the morning once the top soil is past his refill point, unless it rains.
    const double refillPoint = layers.topCap * (0.35 + 0.1 * (1 - s));
    if (tb > refillPoint && day.rain < 5 && rng.chance(0.9)) {
        // Now and then a long set, to wet the bottom soil as well.
        const double amount = tb + (rng.chance(0.25) ? rng.uniform(8, 16) : rng.uniform(2, 6));
        const double rate = irrigationRate(field);
        day.irrigationStart = 6;
        // The length is limited to 12 hours and the amount is then spread over it, so the real
        // rate can exceed the system's. 30 at a rate of 6 takes 5 hours; 30 at 1.5 would take 20,
        // so it becomes 12 hours of 2.5. A start at 6 keeps the end within the day.
        day.irrigationHours = std::clamp(int(std::ceil(amount / rate)), 1, 12);
        day.irrigationPerHour = amount / day.irrigationHours;
    }
    return day;
}

// Simulates `count` hours in a row from the given date and hour. A count of 0 still runs setUp but
// leaves days and hours empty, which the writer has to allow for.
void GraphSimulation::run(const QDate& firstDate, int firstHour, int count)
{
    setUp();
    static const std::array<double, 24> shares = hourlyShares();
    const double flowFactor = rng.uniform(0.95, 1.1);
    PerDepth amplitude{}, secondOffset{}, lagged{}, ecLevel{};
    for (int i = 0; i < depthCount; ++i) {
        amplitude[i] = fieldCapacity[i] * rng.uniform(0.35, 0.5);
        secondOffset[i] = rng.uniform(-4, 4);
        ecLevel[i] = rng.uniform(0.3, 1.0);
    }

    // Starts moderately moist, with the top deficit below the refill point of any season.
    double tb = layers.topCap * 0.3, to = layers.bottomCap * 0.2;
    double stressSum = 0, previousStress = 1;
    int stressHours = 0;
    hours.reserve(size_t(std::max(0, count)));
    QDate date = firstDate;
    int hour = firstHour;
    for (int n = 0; n < count; ++n) {
        // A new date closes the old day: its mean stress goes into the new plan, and the sums
        // start again. The first day uses a stress of 1.
        if (days.empty() || days.back().date != date) {
            if (stressHours > 0)
                previousStress = stressSum / stressHours;
            stressSum = 0;
            stressHours = 0;
            days.push_back(planDay(date, tb, previousStress));
        }
        // Taken after the push_back above, which may move the vector's contents. The record keeps
        // an index instead of a pointer for the same reason.
        const DayRecord& day = days.back();
        HourRecord r;
        r.date = date;
        r.hour = hour;
        r.day = int(days.size()) - 1;

        // Use, reduced once the top soil is past the stress level; the roots draw up to a third from the bottom,
        // less as it dries.
        double stress = 1;
        if (tb > layers.stressTop)
            stress = std::clamp(1 - 0.6 * (tb - layers.stressTop) / (layers.wiltTop - layers.stressTop), 0.2, 1.0);
        stressSum += stress;
        ++stressHours;
        const double use = day.use * shares[hour] * stress;
        // What the roots take below is not taken above, so the two deficits together grow by
        // exactly `use`. A use of 0.4 with the bottom at field capacity takes 0.14 there and 0.26
        // from the top.
        const double fromBottom = use * 0.35 * std::clamp(1 - to / layers.wiltBottom, 0.0, 1.0);
        tb += use - fromBottom;
        to += fromBottom;

        if (hour >= day.rainStart && hour < day.rainStart + day.rainHours)
            r.reen = day.rain / day.rainHours;
        if (day.irrigationStart >= 0 && hour >= day.irrigationStart && hour < day.irrigationStart + day.irrigationHours)
            r.bb = day.irrigationPerHour;
        tb -= r.reen + r.bb;

        // Water above field capacity drains to the bottom soil, and from there out of the root zone; what the
        // soil cannot take in runs off.
        tb = std::max(tb, -0.25 * layers.topCap);
        if (tb < 0) {
            // A quarter of the surplus leaves per hour, and 90% of that reaches the bottom soil.
            // At tb = -8, 2 drains away: tb becomes -6 and the bottom deficit drops by 1.8.
            const double drain = -tb * 0.25;
            tb += drain;
            to -= drain * 0.9;
            // Counted only while irrigating and never more than that hour's irrigation, so
            // drainage from rain alone stays 0.
            r.bo = r.bb > 0 ? std::min(drain, r.bb) : 0;
        }
        if (to < 0)
            to += -to * 0.1;
        // Keeps drying from going on without end: a deficit stops 5% past the wilting level.
        tb = std::min(tb, layers.wiltTop * 1.05);
        to = std::min(to, layers.wiltBottom * 1.05);

        // Noise goes into the record only; tb and to stay clean so it does not build up from hour
        // to hour.
        r.tb = tb + 0.15 * rng.bell();
        r.to = to + 0.15 * rng.bell();
        // The last 504 hours, 21 days, get simulated values; earlier records keep 0.
        if (count - n <= 21 * 24) {
            r.tbSim = tb * 1.04 + 0.3;
            r.toSim = to * 1.02 + 0.2;
        }
        r.flow = r.bb * flowFactor;
        r.gebUur = use;
        r.roots = field.maksDiepte * (0.8 + 0.15 * day.season);

        const double ratioTop = tb / layers.topCap, ratioBottom = to / layers.bottomCap;
        for (int i = 0; i < depthCount; ++i) {
            const bool top = depthMm[i] <= field.skedDiepte;
            // Each depth moves part of the way towards its layer's dryness per hour: a half at the
            // first, a quarter at the second, a twelfth at the sixth. Deeper sensors therefore
            // answer later and more smoothly to rain and irrigation.
            lagged[i] += ((top ? ratioTop : ratioBottom) - lagged[i]) * (0.5 / (1 + i));
            // With a field capacity of 30, an amplitude of 12 and a lagged ratio of 1, the reading
            // is 18 before noise, so P below is 60. A surplus makes the ratio negative and can
            // take P above 100.
            r.d[i] = std::max(1.0, fieldCapacity[i] - amplitude[i] * lagged[i] + 0.15 * rng.bell());
            r.p[i] = r.d[i] / fieldCapacity[i] * 100;
            // The daily swing peaks at 15:00 and fades with depth: 7 at the surface would be about
            // 2.6 at 150 mm.
            r.t[i] = 11 + 11 * day.season +
                     7 * std::exp(-depthMm[i] / 150) * std::sin(2 * std::numbers::pi * (hour - 9) / 24) +
                     0.1 * rng.bell();
            r.d2[i] = std::max(1.0, r.d[i] + secondOffset[i] + 0.2 * rng.bell());
            if (hasEc) {
                // A slow random walk between 0.1 and 2.5 that creeps up during irrigation, carried
                // on from hour to hour.
                ecLevel[i] = std::clamp(ecLevel[i] + 0.01 * rng.bell() + (r.bb > 0 ? 0.005 : 0), 0.1, 2.5);
                r.ec[i] = ecLevel[i];
            }
        }
        hours.push_back(r);

        // Steps by calendar date and hour, so each day has 24 hours and no stamp is repeated or
        // left out by a clock change.
        if (++hour == 24) {
            hour = 0;
            date = date.addDays(1);
        }
    }
}

// `minutes` must divide 60, which graphReply checks; 15 makes four records of each hour. The day
// index is copied along, so the days need no change.
void GraphSimulation::splitHours(int minutes)
{
    const int parts = 60 / minutes;
    std::vector<HourRecord> split;
    split.reserve(hours.size() * size_t(parts));
    const auto towards = [](double from, double to, double share) { return from + (to - from) * share; };
    for (size_t i = 0; i < hours.size(); ++i) {
        const HourRecord& r = hours[i];
        // The last hour has no successor and is compared with itself, so its levels stay flat
        // apart from the noise.
        const HourRecord& next = i + 1 < hours.size() ? hours[i + 1] : r;
        for (int k = 0; k < parts; ++k) {
            const double share = double(k) / parts;
            HourRecord s = r;
            s.minute = k * minutes;
            s.tb = towards(r.tb, next.tb, share) + 0.05 * rng.bell();
            s.to = towards(r.to, next.to, share) + 0.05 * rng.bell();
            // Where simulation begins, one neighbour is 0. Running from 0 up to the first real
            // value would invent a slope, so such an hour keeps its own value.
            if (r.tbSim != 0 && next.tbSim != 0) {
                s.tbSim = towards(r.tbSim, next.tbSim, share);
                s.toSim = towards(r.toSim, next.toSim, share);
            }
            // Amounts are divided so that the hour's total stays the same: 6 of irrigation becomes
            // 1.5 in each quarter.
            for (double* amount : {&s.bb, &s.bo, &s.reen, &s.flow})
                *amount /= parts;
            for (int d = 0; d < depthCount; ++d) {
                s.d[d] = std::max(1.0, towards(r.d[d], next.d[d], share) + 0.05 * rng.bell());
                s.p[d] = towards(r.p[d], next.p[d], share);
                s.t[d] = towards(r.t[d], next.t[d], share);
                s.d2[d] = std::max(1.0, towards(r.d2[d], next.d2[d], share) + 0.05 * rng.bell());
                if (hasEc)
                    s.ec[d] = towards(r.ec[d], next.ec[d], share);
            }
            split.push_back(s);
        }
    }
    hours = std::move(split);
}

// Writes the reply from a completed simulation. It keeps references to the simulation and the
// shape, so both must outlive it, and stamps[i] belongs to sim.hours[i] throughout.
class ReplyWriter {
public:
    ReplyWriter(GraphSimulation& sim, const QDate& endDate, const GraphReplyShape& shape)
        : sim(sim), endDate(endDate), shape(shape)
    {
        stamps.reserve(sim.hours.size());
        for (const HourRecord& r : sim.hours)
            stamps.push_back(stamp(r.date, r.hour, r.minute));
        json.reserve(sim.hours.size() * 900 + 4096);
    }

    QByteArray write();

private:
    void sensorFaults();
    void grafieke();
    void fieldInformation();
    void probes();
    void probeReadings(int probe);
    void ecReadings();
    void photos();
    void cropStages();
    void fieldCapacityChanges();
    void comments();
    void geoImages();
    void eto();
    void depths();

    std::string firstProbe() const { return sim.field.probes.isEmpty() ? std::string() : utf8(sim.field.probes[0]); }
    // A record chosen at random, for the few events of the season.
    const std::string& someStamp() { return stamps[size_t(sim.rng.between(0, int(stamps.size()) - 1))]; }

    GraphSimulation& sim;
    QDate endDate;
    const GraphReplyShape& shape;
    std::vector<std::string> stamps;
    JsonWriter json;
};

// The sections draw from the shared generator as they go, so their order decides the random values
// as well as the layout.
QByteArray ReplyWriter::write()
{
    json.beginObject();
    sensorFaults();
    grafieke();
    fieldInformation();
    probes();
    ecReadings();
    photos();
    cropStages();
    fieldCapacityChanges();
    comments();
    geoImages();
    eto();
    depths();
    json.endObject();
    return json.take();
}

// One field in five gets a fault on one depth; for the others the object is there but empty.
void ReplyWriter::sensorFaults()
{
    json.key("sensorfaults");
    json.beginObject();
    if (sim.rng.chance(0.2)) {
        const int depth = sim.rng.between(1, depthCount);
        json.key(std::to_string(depth));
        json.beginObject();
        json.member("color", "$FFFFE4E1");
        json.member("description", "Depth " + std::to_string(depth) + " reads erratically");
        json.endObject();
    }
    json.endObject();
}

void ReplyWriter::grafieke()
{
    const Layers& l = sim.layers;
    json.key("Grafieke");
    json.beginObject();
    for (size_t i = 0; i < sim.hours.size(); ++i) {
        const HourRecord& r = sim.hours[i];
        const DayRecord& day = sim.days[size_t(r.day)];
        json.key(stamps[i]);
        json.beginObject();
        json.decimalMember("TB", r.tb, 2);
        json.decimalMember("TO", r.to, 2);
        // PVR and pvronder are the deficits cut off at zero: a TB of -3 is written beside a PVR of
        // 0.
        json.decimalMember("PVR", std::max(0.0, r.tb), 2);
        json.decimalMember("pvronder", std::max(0.0, r.to), 2);
        json.decimalMember("BB", r.bb, 2);
        json.decimalMember("BO", r.bo, 2);
        json.decimalMember("TBSim", r.tbSim, 2);
        json.decimalMember("TOSim", r.toSim, 2);
        json.decimalMember("Reen", r.reen, 2);
        json.decimalMember("Flow", r.flow, 2);
        json.decimalMember("stress", l.stressTop, 2);
        json.decimalMember("verwelp", l.wiltTop, 2);
        json.decimalMember("stressonder", l.stressBottom, 2);
        json.decimalMember("verwelponder", l.wiltBottom, 2);
        json.decimalMember("GebUur", r.gebUur, 3);
        json.decimalMember("roots", r.roots, 0);
        // The day's crop factor and use come once a day, with the midday reading.
        if (r.hour == 12 && r.minute == 0) {
            json.decimalMember("GF", day.kc, 2);
            json.decimalMember("U", day.use, 2);
            json.decimalMember("US", day.useStress, 2);
            json.decimalMember("UR", day.useRain, 2);
        }
        json.endObject();
    }
    // The week ahead: no readings yet, only the deficits the service simulates, drying at the last day's use.
    if (shape.weekAhead && !sim.hours.empty()) {
        const HourRecord& last = sim.hours.back();
        const DayRecord& lastDay = sim.days[size_t(last.day)];
        // Use is spread evenly over 24 hours, 70% to the top and 30% to the bottom. A last day's
        // use of 4.8 gives 0.2 per hour, so a day later TBSim is 3.36 higher and TOSim 1.44. The
        // floor of 0.05 keeps the lines rising even after a day with hardly any use.
        const double perHour = std::max(0.05, lastDay.use / 24);
        QDate date = last.date;
        int hour = last.hour;
        // Always one record per hour, starting with the hour after the last one, even when the
        // readings were split.
        for (int h = 1; h <= 7 * 24; ++h) {
            if (++hour == 24) {
                hour = 0;
                date = date.addDays(1);
            }
            json.key(stamp(date, hour));
            json.beginObject();
            const double tbSim = last.tbSim + perHour * h * 0.7, toSim = last.toSim + perHour * h * 0.3;
            json.decimalMember("PVR", std::max(0.0, tbSim), 2);
            json.decimalMember("pvronder", std::max(0.0, toSim), 2);
            json.decimalMember("TBSim", tbSim, 2);
            json.decimalMember("TOSim", toSim, 2);
            json.endObject();
        }
    }
    json.endObject();
}

void ReplyWriter::fieldInformation()
{
    const Field& f = sim.field;
    if (shape.agentNotesFirst) {
        json.member("agentnotes", "1");
        json.member("rawdata", "1");
    } else {
        // Drawn from `settings`, not rng, so these switches do not depend on how many hours were
        // simulated.
        json.member("rawdata", sim.settings.chance(0.5) ? "1" : "0");
        json.member("agentnotes", sim.settings.chance(0.1) ? "1" : "0");
    }
    std::string hectares;
    appendDecimal(hectares, f.hectares, 2);
    json.member("field_hectares", hectares + " ha");
    // The season runs from August to July.
    const int startYear = endDate.month() >= 8 ? endDate.year() : endDate.year() - 1;
    json.member("seasontime", std::to_string(startYear) + "/08/01 - " + std::to_string(startYear + 1) + "/07/31");
    json.member("besproeistelsel", f.irrigationSystem);
    json.member("land_croptype", f.cropType);
    json.member("land_cultivar", f.cultivar);
    json.member("land_yearplanted", std::to_string(f.yearPlanted));
    json.member("land_soiltype", f.soilType);
}

// Leaving out "pnrs" does not leave out the readings: they still follow under the probe's own
// name.
void ReplyWriter::probes()
{
    const Field& f = sim.field;
    if (!shape.withoutProbeList) {
        json.key("pnrs");
        json.beginObject();
        for (int i = 0; i < f.probes.size(); ++i)
            json.member(std::to_string(i + 1), f.probes[i]);
        json.endObject();
    }
    json.member("compareseasons", sim.settings.chance(0.5) ? "1" : "0");
    json.member("showAnalysisTools", sim.settings.chance(0.3) ? "1" : "0");

    json.key("skeddiepte");
    json.beginObject();
    json.decimalMember("1", f.skedDiepte, 0);
    json.endObject();
    json.key("inverted");
    json.beginObject();
    json.member("blou", "0");
    json.member("oranje", "0");
    json.member("rooi", "0");
    // A field's second probe is installed upside down, so its line is drawn inverted.
    json.member("probe", f.probes.size() > 1 ? utf8(f.probes[1]) : std::string());
    json.endObject();
    json.key("maksdiepte");
    json.beginObject();
    json.decimalMember("1", f.maksDiepte, 0);
    json.endObject();

    // "pnrs" lists all probes, but at most two get readings, since the simulation holds no more
    // than two sets of them.
    for (int i = 0; i < std::min<int>(2, int(f.probes.size())); ++i)
        probeReadings(i);
}

void ReplyWriter::probeReadings(int probe)
{
    static constexpr const char* dKeys[] = {"D1", "D2", "D3", "D4", "D5", "D6"};
    static constexpr const char* pKeys[] = {"P1", "P2", "P3", "P4", "P5", "P6"};
    static constexpr const char* tKeys[] = {"T1", "T2", "T3", "T4", "T5", "T6"};
    json.key(sim.field.probes[probe]);
    json.beginObject();
    for (size_t i = 0; i < sim.hours.size(); ++i) {
        const HourRecord& r = sim.hours[i];
        json.key(stamps[i]);
        json.beginObject();
        // The first probe has moisture, percentage and temperature; the second has moisture alone,
        // from d2.
        if (probe == 0) {
            for (int k = 0; k < depthCount; ++k)
                json.decimalMember(dKeys[k], r.d[k], 2);
            for (int k = 0; k < depthCount; ++k)
                json.decimalMember(pKeys[k], r.p[k], 1);
            for (int k = 0; k < depthCount; ++k)
                json.decimalMember(tKeys[k], r.t[k], 1);
        } else {
            for (int k = 0; k < depthCount; ++k)
                json.decimalMember(dKeys[k], r.d2[k], 2);
        }
        json.endObject();
    }
    json.endObject();
}

// A field without these sensors still gets the "sentekec" object, empty.
void ReplyWriter::ecReadings()
{
    static constexpr const char* keys[] = {"ec1", "ec2", "ec3", "ec4", "ec5", "ec6"};
    json.key("sentekec");
    json.beginObject();
    if (sim.hasEc) {
        for (size_t i = 0; i < sim.hours.size(); ++i) {
            json.key(stamps[i]);
            json.beginObject();
            for (int k = 0; k < depthCount; ++k)
                json.decimalMember(keys[k], sim.hours[i].ec[k], 3);
            json.endObject();
        }
    }
    json.endObject();
}

void ReplyWriter::photos()
{
    json.key("photos");
    json.beginObject();
    if (!stamps.empty()) {
        // The texts are form-encoded, as "+" and "%26" show, so a reader has to decode them. There
        // are three, matching the largest count drawn below.
        static constexpr const char* texts[] = {"Nuwe+groei+%26+blomme", "Dripper+lyn+lek+by+ry+12",
                                                "Vrugset+goed%2C+min+skade"};
        const int count = sim.rng.between(0, 3);
        for (int i = 0; i < count; ++i) {
            const std::string& ts = someStamp();
            json.key(ts);
            json.beginObject();
            json.member("f", firstProbe() + "_" + std::to_string(i + 1) + ".jpg");
            json.member("u", "demo");
            json.member("coord", "-33.6" + std::to_string(sim.rng.between(1000, 9999)) + ",19.4" +
                                     std::to_string(sim.rng.between(1000, 9999)));
            json.member("comme", texts[i]);
            json.member("distance", std::to_string(sim.rng.between(2, 40)));
            json.member("kleurbo", "008000");
            json.member("kleuronder", "FFA500");
            json.member("ybo", std::to_string(sim.rng.between(5, 30)));
            json.member("yonder", std::to_string(sim.rng.between(5, 30)));
            json.endObject();
        }
    }
    if (shape.oddPhotos && !stamps.empty()) {
        // Shown on one chart only, on neither, and a colour in the service's other notation.
        static constexpr std::array<std::array<const char*, 2>, 3> colours{
            {{"hide", "00FF00"}, {"null", "NULL"}, {"4278222848", "FFA500"}}};
        for (size_t i = 0; i < colours.size(); ++i) {
            // Placed at a quarter, a half and three quarters of the records: 720 records give 180,
            // 360 and 540. Nothing is drawn here, so turning these photos on leaves the random
            // values of the rest unchanged.
            json.key(stamps[stamps.size() * (i + 1) / 4]);
            json.beginObject();
            json.member("f", firstProbe() + "_odd" + std::to_string(i + 1) + ".jpg");
            json.member("u", "demo");
            json.member("coord", "-33.61234,19.41234");
            json.member("comme", "Odd+colour");
            json.member("distance", "5");
            json.member("kleurbo", colours[i][0]);
            json.member("kleuronder", colours[i][1]);
            json.member("ybo", "10");
            json.member("yonder", "12");
            json.endObject();
        }
    }
    json.endObject();
}

// Each stage appears with a chance of 0.7, on a moment drawn without regard to the order of the
// stages.
void ReplyWriter::cropStages()
{
    json.key("dnp");
    json.beginObject();
    if (!stamps.empty()) {
        for (const char* stage : {"Budbreak", "Full bloom", "Fruit set"})
            if (sim.rng.chance(0.7))
                json.member(someStamp(), stage);
    }
    json.endObject();
}

void ReplyWriter::fieldCapacityChanges()
{
    json.key("vwkchanges");
    json.beginObject();
    if (!stamps.empty() && sim.rng.chance(0.5)) {
        json.key(std::to_string(sim.rng.between(1, depthCount)));
        json.beginObject();
        json.member(someStamp(), "1");
        json.endObject();
    }
    json.endObject();
}

// Three outcomes: no member at all, a JSON null, or an object with one comment. The null has to go
// through raw, as a string would put quotes around it.
void ReplyWriter::comments()
{
    if (shape.commentsAbsent)
        return;
    json.key("comments");
    if (stamps.empty() || sim.rng.chance(0.5)) {
        json.raw("null");
        return;
    }
    json.beginObject();
    json.key(someStamp());
    json.beginObject();
    json.member("u", "agent");
    json.member("comme", "Valve 3 leaking, fixed on site");
    json.member("type", "note");
    json.member("filename", "");
    json.endObject();
    json.endObject();
}

void ReplyWriter::geoImages()
{
    json.key("geoimages");
    json.beginObject();
    if (!stamps.empty() && (shape.farmMap || sim.rng.chance(0.4)))
        json.member(someStamp(), "/actcode/apps/showimage.php?f=geo_" + firstProbe() + ".jpg");
    json.endObject();
}

void ReplyWriter::eto()
{
    // Long-term and actual ETo for every day shown, the forecast for the last week and the coming one.
    json.key("eto");
    json.beginObject();
    const int count = int(sim.days.size());
    // Runs 7 days past the last simulated one, and not at all when there are no days, since the
    // dates are counted on from days.back().
    for (int i = 0; count > 0 && i < count + 7; ++i) {
        const bool future = i >= count;
        const QDate date = future ? sim.days.back().date.addDays(i - count + 1) : sim.days[size_t(i)].date;
        // Future days have no plan, so planDay's long-term formula is repeated here; both must
        // stay the same or the line would jump at the last day.
        const double lt = future ? 1.6 + 5.4 * seasonOf(date) : sim.days[size_t(i)].ltEto;
        json.key(stamp(date, 0));
        json.beginObject();
        json.decimalMember("l", lt, 2);
        // With etoGaps, positions 2, 12, 22 and so on carry a text where a number belongs.
        // Otherwise "r" is written for past days only.
        if (shape.etoGaps && i % 10 == 2)
            json.member("r", "n/a");
        else if (!future)
            json.decimalMember("r", sim.days[size_t(i)].eto, 2);
        // Covers the last 7 simulated days and the 7 after them; a run shorter than 7 days has a
        // forecast on all of its days.
        if (i >= count - 7)
            json.decimalMember("f", lt + 0.4 * sim.rng.bell(), 2);
        json.endObject();
    }
    json.endObject();
}

void ReplyWriter::depths()
{
    json.key("whc_levels");
    json.beginObject();
    for (int i = 0; i < depthCount; ++i) {
        json.key(std::to_string(i + 1));
        std::string level;
        appendDecimal(level, sim.fieldCapacity[i], 1);
        // Written as bare numbers, while "dieptes" below holds strings such as "20cm" for 200 mm.
        json.raw(level);
    }
    json.endObject();
    json.key("dieptes");
    json.beginObject();
    for (int i = 0; i < depthCount; ++i)
        json.member(std::to_string(i + 1), std::to_string(int(sim.depthMm[i] / 10)) + "cm");
    json.endObject();
    double rain = 0;
    for (const DayRecord& day : sim.days)
        rain += day.rain;
    std::string total;
    appendDecimal(total, rain, 1);
    json.member("totalrain", total);
}

} // namespace

QByteArray graphReply(const Field& field, int days, quint64 seed, const QDateTime& end)
{
    GraphReplyShape shape;
    shape.days = days;
    shape.seed = seed;
    shape.end = end;
    return graphReply(field, shape);
}

// A given hour count, even 0, takes precedence over days, and negative days count as 0. Without a
// valid end the reply ends at the present hour, so repeated calls with the same seed can differ.
QByteArray graphReply(const Field& field, const GraphReplyShape& shape)
{
    const QDateTime last = shape.end.isValid() ? shape.end : QDateTime::currentDateTime();
    const int count = shape.hours >= 0 ? shape.hours : std::max(0, shape.days) * 24;
    // Count back from the last hour on the calendar, without time-zone shifts.
    const int lastHour = last.time().hour();
    const qint64 back = count > 0 ? count - 1 : 0;
    // Adding 23 rounds the number of midnights crossed upwards. With the last hour 10 and 24
    // records, back is 23 and (23 - 10 + 23) / 24 = 1 day; the first hour is -13 + 24 = 11, so the
    // run goes from 11:00 yesterday to 10:00 today.
    const QDate firstDate = last.date().addDays(-((back - lastHour + 23) / 24));
    const int firstHour = int(((lastHour - back) % 24 + 24) % 24);

    GraphSimulation sim(field, shape.seed);
    sim.run(firstDate, firstHour, count);
    // 0, 60 or a value that does not divide the hour, such as 7, leaves the records hourly.
    if (shape.minutes > 0 && shape.minutes < 60 && 60 % shape.minutes == 0)
        sim.splitHours(shape.minutes);
    return ReplyWriter(sim, last.date(), shape).write();
}

} // namespace ovira::standin
