/*
 * Makes up two replies for a field: last year's soil readings laid over this season, and weekly
 * crop factors. Both find the field through fieldFor, which also decides on denial, then let
 * graphQuirkOf pick a deliberately odd reply before any numbers are drawn. The values are smooth
 * sine curves with noise from a generator seeded by the field, so the order of the draws fixes the
 * result. Only the crop factor script is registered here; lastYearGraphData is for a caller that
 * handles the graph request and falls back to its own answer on nullopt.
 */
#include "standin/crop_analysis_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/random.h"
#include "standin/standin.h"

#include <QDateTime>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// The extra word gives each purpose its own sequence for the same field, and data.seed changes
// them all together. The bars keep neighbouring names from running into each other.
quint64 fieldSeed(const SampleData& data, const Field& field, const QString& extra)
{
    return hashName((field.groepnaam + u'|' + field.plaasnaam + u'|' + field.land + u'|' + extra).toUtf8(),
                    data.seed);
}

// Some values come with a decimal comma, as a few of the service's older records have them.
void deficitMember(JsonWriter& json, const char* name, double value, bool comma)
{
    // Rounding to two decimals comes first, then the point is swapped: 3.456 becomes "3.46" or
    // "3,46".
    QString text = QString::number(value, 'f', 2);
    if (comma)
        text.replace(u'.', u',');
    json.member(name, text);
}

Reply learnedCropFactors(const SampleData& data, const JournalEntry& request)
{
    // This script names the field "land"; the shared check reads "field".
    JournalEntry asked = request;
    asked.fields.append({u"field"_s, request.value(u"land"_s)});
    const Field* field = fieldFor(data, asked);
    if (!field)
        return deniedReply();
    switch (graphQuirkOf(data, *field)) {
    case GraphQuirk::EmptyReply:
        return jsonReply({});
    case GraphQuirk::WithoutProbeList:
        return jsonReply(R"({"result":"none"})");
    case GraphQuirk::Short:
        return jsonReply(R"({"mydata":{}})");
    default:
        break;
    }
    const QString scope = request.value(u"whichml"_s);
    // An unknown or empty scope lifts nothing. The scope is also part of the seed, so the noise
    // changes with it and not just the level.
    const double lift = scope == u"thisArea"_s ? 0.06 : scope == u"thisClient"_s ? 0.03 : 0;
    SplitMix64 rng(fieldSeed(data, *field, scope));
    QDate start = QDate::fromString(request.value(u"start"_s), u"yyyy/MM/dd"_s);
    const QDate today = QDate::currentDate();
    // An unreadable start falls back to twelve months ago. A start after today is kept, and the
    // loop then writes no records.
    if (!start.isValid())
        start = today.addMonths(-12);
    JsonWriter json;
    json.beginObject();
    json.key("mydata");
    json.beginObject();
    int n = 0;
    for (QDate day = start; day <= today; day = day.addDays(7), ++n) {
        // A season's crop factor rises into summer and falls after harvest.
        const double season = 0.55 + 0.3 * std::sin(2 * std::numbers::pi * (day.dayOfYear() - 260) / 365.0);
        // The season term crosses 0.55 at day 260 and peaks about 91 days later at 0.85. With
        // "thisArea" the mean there is 0.91 before noise, giving a low of 0.79 and a high of 1.03.
        const double mean = season + lift + 0.02 * rng.bell();
        json.key(day.toString(u"yyyy/MM/dd"_s) + u" 00:00:00"_s);
        json.beginObject();
        json.decimalMember("lvlLow", n % 7 == 3 ? 0.0 : mean - 0.12, 3);
        json.decimalMember("lvlMed", mean, 3);
        json.decimalMember("lvlHigh", mean + 0.12, 3);
        json.endObject();
    }
    json.endObject();
    json.endObject();
    return jsonReply(json.take());
}

} // namespace

std::optional<Reply> lastYearGraphData(const SampleData& data, const JournalEntry& request)
{
    // Tested before the credentials, so an ordinary graph request is handed back and not denied
    // here.
    if (request.value(u"addyear"_s) != u"1"_s)
        return std::nullopt;
    const Field* field = fieldFor(data, request);
    if (!field)
        return deniedReply();
    const GraphQuirk quirk = graphQuirkOf(data, *field);
    if (quirk == GraphQuirk::EmptyReply)
        return jsonReply({});
    const QDateTime from(QDate::fromString(request.value(u"startload"_s), u"yyyy/MM/dd"_s), QTime(0, 0));
    const QDateTime to(QDate::fromString(request.value(u"stopload"_s), u"yyyy/MM/dd"_s), QTime(0, 0));
    SplitMix64 rng(fieldSeed(data, *field, u"lastyear"_s));
    // A skedDiepte of 60 gives a topCap of 7.2. With a maksDiepte of 100 the layer below gives
    // only 4, which is raised to the minimum of 10.
    const double topCap = field->skedDiepte * 0.12;
    const double bottomCap = std::max(10.0, (field->maksDiepte - field->skedDiepte) * 0.10);
    double capacity[6];
    // These six draws, one for each of D1 to D6, come before any record; moving them would change
    // every value that follows.
    for (double& c : capacity)
        c = std::round(rng.uniform(26, 40) * 10) / 10;

    // Hours from the start, with the soil drying over a week and wetting again. "addyear" asks for the stamps a
    // year on, so that last year's lines lie over this season's.
    std::vector<std::pair<QString, double>> stamps;
    // The label is moved a year on, but the day count is taken from the unmoved time, so the curve
    // starts at day 0. A stamp 36 hours in has 1.5. With an invalid date the list stays empty and
    // the objects below have no records.
    if (from.isValid() && to.isValid())
        for (QDateTime t = from; t <= to; t = t.addSecs(3 * 3600))
            stamps.emplace_back(t.addYears(1).toString(u"yyyy/MM/dd hh:mm:ss"_s), from.secsTo(t) / 86400.0);
    // Runs between 0 and 1 with a period of seven days: 0.5 on day 0, 1 on day 1.75 and 0 on day
    // 5.25.
    auto dryness = [](double day) { return 0.5 + 0.5 * std::sin(2 * std::numbers::pi * day / 7.0); };

    JsonWriter json;
    json.beginObject();
    json.key("Grafieke");
    json.beginObject();
    for (size_t i = 0; i < stamps.size(); ++i) {
        const double dry = dryness(stamps[i].second);
        json.key(stamps[i].first);
        json.beginObject();
        // With a topCap of 7.2, TB lies between 0.72 and 5.76 before noise. The comma falls on
        // records 5, 16, 27 and so on, counted from 0.
        deficitMember(json, "TB", topCap * (0.1 + 0.7 * dry) + 0.3 * rng.bell(), i % 11 == 5);
        deficitMember(json, "TO", bottomCap * (0.2 + 0.4 * dry) + 0.3 * rng.bell(), false);
        json.endObject();
    }
    json.endObject();
    if (quirk != GraphQuirk::WithoutProbeList) {
        json.key("probedata");
        json.beginObject();
        for (size_t i = 0; i < stamps.size(); ++i) {
            const double dry = dryness(stamps[i].second);
            json.key(stamps[i].first);
            json.beginObject();
            static constexpr const char* keys[] = {"D1", "D2", "D3", "D4", "D5", "D6"};
            // Deeper levels dry out less: at full dryness D1 loses 45 percent and D6 20, so a
            // capacity of 30 drops to 16.5 and 24. All six values of a record share the comma
            // choice.
            for (int d = 0; d < 6; ++d)
                deficitMember(json, keys[d], capacity[d] * (1 - (0.45 - 0.05 * d) * dry) + 0.15 * rng.bell(),
                              i % 13 == 7);
            json.endObject();
        }
        json.endObject();
    }
    json.endObject();
    return jsonReply(json.take());
}

void registerCropAnalysisScripts(StandIn& service)
{
    // The handler copies this pointer, not the local variable, so it stays usable after this
    // function returns for as long as the service keeps its sample data.
    const SampleData* data = &service.sampleData();
    service.answer(u"/actcode/apps/getMLcropfactors.php"_s,
                   [data](const JournalEntry& request) { return learnedCropFactors(*data, request); });
}

} // namespace ovira::standin
