/*
 * Makes up cold and heat unit curves for a field and writes them as JSON, together with a separate
 * reply that lists field names per farm. The handler checks the user and the field, settles the
 * period, then has coldUnitsDaily and heatUnitsDaily build running totals for several seasons.
 * writeDaily writes those totals as they are, while writeMonthly turns them back into amounts per
 * month. The random numbers are seeded from field, season and kind, so repeating a request over
 * the same dates repeats its values.
 */
#include "standin/cold_units_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/random.h"
#include "standin/standin.h"

#include <QHash>

#include <cmath>

namespace ovira::standin {

using namespace Qt::StringLiterals;

namespace {

// The fixed 7 replaces Qt's per-process hash seed, and the bars keep "ab", "c" apart from "a",
// "bc". The offsets give each curve its own sequence: two seasons back with kind 1 adds 1954 +
// 7919 = 9873. Kind 1 is used for cold units and kind 2 for heat units.
quint64 seedOf(const Field& field, int seasonsBack, int kind)
{
    return qHash(field.groepnaam + u'|' + field.plaasnaam + u'|' + field.land, 7u) + quint64(seasonsBack) * 977 +
           quint64(kind) * 7919;
}

// A day's mean temperature in the south: coldest about mid-July, 95 days after 1 April.
double dayTemperature(int dayOfSeason, SplitMix64& random)
{
    // On day 105 the angle is pi, so the seasonal part is at its lowest, 15 - 8 = 7 degrees; half
    // a year away it reaches about 23. Each call draws from the shared generator, so days must be
    // asked for in order.
    const double seasonal = 15.0 + 8.0 * std::cos((dayOfSeason - 105) * 2.0 * M_PI / 365.0 + M_PI);
    return seasonal + 3.0 * random.bell();
}

double modelFactor(const QString& model)
{
    // The longer name has to be tested first, since it also begins with "Richardson" and would
    // otherwise get 0.9. Other models, "Utah" and an empty name included, get 1.0.
    if (model.startsWith(u"Richardson (Stepped)"_s))
        return 1.1;
    if (model.startsWith(u"Richardson"_s))
        return 0.9;
    return 1.0;
}

QString dayStamp(QDate date)
{
    return date.toString(u"yyyy/MM/dd"_s);
}

void writeDaily(JsonWriter& out, const QString& title, QDate start, const std::vector<double>& values, bool odd)
{
    out.key(title);
    out.beginObject();
    for (size_t i = 0; i < values.size(); ++i) {
        const QString stamp = dayStamp(start.addDays(qint64(i)));
        // The eleventh point keeps its value but loses its date, and the twenty-first keeps its
        // date but loses its value, so a reader meets each kind of bad point separately.
        if (odd && i == 10)
            out.member(std::string_view("not a date"), QString::number(values[i], 'f', 1));
        else if (odd && i == 20)
            out.member(stamp.toStdString(), "n/a");
        else
            out.member(stamp.toStdString(), QString::number(values[i], 'f', 1));
    }
    out.endObject();
}

// Monthly increments of a running total, stamped on the first of each month.
void writeMonthly(JsonWriter& out, const QString& title, QDate start, const std::vector<double>& values)
{
    out.key(title);
    out.beginObject();
    double before = 0;
    for (size_t i = 0; i < values.size();) {
        const QDate month = start.addDays(qint64(i));
        size_t j = i;
        // Comparing the month number alone is enough, because consecutive days pass through other
        // months before the same one returns. The first test is true for j == i, so the outer loop
        // moves on each time.
        while (j < values.size() && start.addDays(qint64(j)).month() == month.month())
            ++j;
        // The last total of the month less that of the month before: totals of 40.0 at the end of
        // April and 95.5 at the end of May give 40.0 and 55.5. A fall in the running total gives a
        // negative month.
        const double total = values[j - 1] - before;
        before = values[j - 1];
        out.member(QDate(month.year(), month.month(), 1).toString(u"yyyy/MM/dd"_s).toStdString(),
                   QString::number(total, 'f', 1));
        i = j;
    }
    out.endObject();
}

// The first two parts are the database and the farm; the rest is joined again so that a field name
// may itself hold the separator. "G - P - Blok - 2" gives the field "Blok - 2". Fewer than three
// parts give null.
const Field* comparedField(const SampleData& data, const QString& fullName)
{
    const QStringList parts = fullName.split(u" - "_s);
    if (parts.size() < 3)
        return nullptr;
    return data.field(parts[0], parts[1], parts.mid(2).join(u" - "_s));
}

// Needed besides mayUseFarm, because a compared field is found through "fullname" and can lie on
// another farm than the one the request names.
bool mayUse(const User& user, const SampleData& data, const Field& field)
{
    for (const Farm* farm : data.farmsOf(user.ownFarms + user.otherFarms))
        if (farm->groepnaam == field.groepnaam && farm->plaasnaam == field.plaasnaam)
            return true;
    return false;
}

} // namespace

std::vector<double> coldUnitsDaily(const Field& field, int seasonsBack, const QString& model, QDate start, QDate end)
{
    // One generator runs through the whole period, so a later end adds days without changing the
    // earlier ones.
    SplitMix64 random(seedOf(field, seasonsBack, 1));
    const bool utah = model.compare(u"Utah"_s, Qt::CaseInsensitive) == 0;
    const double factor = modelFactor(model);
    std::vector<double> out;
    double total = 0;
    for (QDate day = start; day <= end; day = day.addDays(1)) {
        const double t = dayTemperature(int(start.daysTo(day)), random);
        // Hours below 7 degrees count; the Utah model also takes hours off for warm days.
        double units = std::max(0.0, 12.0 - t) * 1.6 * factor;
        // With factor 1, a day of 8 degrees adds 4 * 1.6 = 6.4 units and a day of 14 adds none.
        // Under Utah a day of 18 takes off 2 * 2.5 = 5, so the total can fall, even below zero.
        if (utah && t > 16)
            units -= (t - 16) * 2.5;
        // The total itself stays unrounded; only the stored copy is rounded, so rounding errors do
        // not add up over the season.
        total += units;
        out.push_back(std::round(total * 10) / 10);
    }
    return out;
}

std::vector<double> heatUnitsDaily(const Field& field, int seasonsBack, double baseTemp, QDate start, QDate end)
{
    SplitMix64 random(seedOf(field, seasonsBack, 2));
    std::vector<double> out;
    double total = 0;
    for (QDate day = start; day <= end; day = day.addDays(1)) {
        // A mean of 12 with base 10 adds 12 + 4 - 10 = 6. Colder days add nothing, so this total
        // never falls.
        total += std::max(0.0, dayTemperature(int(start.daysTo(day)), random) + 4 - baseTemp);
        out.push_back(std::round(total * 10) / 10);
    }
    return out;
}

const Field* coldUnitsFieldWithoutHeatSummary(const SampleData& data)
{
    if (data.farms.isEmpty() || data.farms.first().fields.size() < 2)
        return nullptr;
    // The handler compares this address with that of the requested field, so it must point into
    // the sample data and not to a copy.
    return &data.farms.first().fields[1];
}

Reply fieldNamesReply(const SampleData& data, const JournalEntry& request)
{
    const User* user = signedInUser(data, request);
    if (!user)
        return deniedReply();
    JsonWriter out;
    out.beginObject();
    out.member("sukses", "true");
    out.key("field_names");
    out.beginObject();
    for (const Farm* farm : data.farmsOf(user->ownFarms + user->otherFarms)) {
        out.key(farm->groepnaam + u" - "_s + farm->plaasnaam);
        out.beginObject();
        // The numbering starts again at "0" for each farm; a farm without fields gets an empty
        // object.
        int n = 0;
        for (const Field& field : farm->fields)
            out.member(std::to_string(n++), field.land);
        out.endObject();
    }
    out.endObject();
    out.endObject();
    return jsonReply(out.take());
}

void registerColdUnitsScripts(StandIn& service)
{
    const SampleData& data = service.sampleData();
    service.answer(u"/actcode/apps/coldunits.php"_s, [&data](const JournalEntry& request) {
        const User* user = signedInUser(data, request);
        if (!user || !mayUseFarm(data, request))
            return deniedReply();
        const Field* field =
            request.value(u"compare"_s) == u"1"_s
                ? comparedField(data, request.value(u"fullname"_s))
                : data.field(request.value(u"groepnaam"_s), request.value(u"plaasnaam"_s), request.value(u"land"_s));
        const QDate start = QDate::fromString(request.value(u"start"_s), u"yyyy/MM/dd"_s);
        if (!field || !mayUse(*user, data, *field) || !start.isValid())
            return deniedReply();
        // The curves run to today but cover at least 31 and at most 365 days, both ends counted. A
        // season begun nine days ago, or one still to come, therefore runs to start plus 30.
        const QDate end = std::min(std::max(QDate::currentDate(), start.addDays(30)), start.addDays(364));
        const QString model = request.value(u"model"_s);
        bool baseOk = false;
        // A missing or unreadable base temperature counts as 10 instead of failing the request.
        double base = request.value(u"basetemp"_s).toDouble(&baseOk);
        if (!baseOk)
            base = 10;
        const bool withoutHeatSummary = field == coldUnitsFieldWithoutHeatSummary(data);

        std::vector<std::vector<double>> cold, heat;
        // Seasons are stored oldest first, so index i lies 2 - i seasons back here and 1 - i for
        // heat. The titles below rely on that: a start in 2024 gives "2022", "2023", "2024".
        for (int back = 2; back >= 0; --back)
            cold.push_back(coldUnitsDaily(*field, back, model, start, end));
        for (int back = 1; back >= 0; --back)
            heat.push_back(heatUnitsDaily(*field, back, base, start, end));
        const auto title = [&start](int back) { return QString::number(start.year() - back); };

        JsonWriter out;
        out.beginObject();
        out.key("koue");
        out.beginObject();
        for (int i = 0; i < 3; ++i)
            writeDaily(out, title(2 - i), start, cold[size_t(i)], i == 2);
        out.endObject();
        out.key("hitte");
        out.beginObject();
        for (int i = 0; i < 2; ++i)
            writeDaily(out, title(1 - i), start, heat[size_t(i)], false);
        out.endObject();
        out.key("kouesummary");
        out.beginObject();
        for (int i = 0; i < 3; ++i)
            writeMonthly(out, title(2 - i), start, cold[size_t(i)]);
        out.endObject();
        if (!withoutHeatSummary) {
            out.key("HitteSummary");
            out.beginObject();
            for (int i = 0; i < 2; ++i)
                writeMonthly(out, title(1 - i), start, heat[size_t(i)]);
            out.endObject();
        }
        out.endObject();
        return jsonReply(out.take());
    });
}

} // namespace ovira::standin
