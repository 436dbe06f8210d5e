/*
 * Builds three JSON replies from the sample farms: the bird's-eye view, a field's season summary
 * and a farm's hourly recommendations. Only the first is bound to an address here; the other two
 * are returned to their callers. Random values are seeded from the farm, the field and a seed, so
 * a field's figures do not depend on its neighbours. In the bird's-eye view the first eight fields
 * of a farm each carry one irregularity, chosen by position, for readers to cope with.
 */
#include "standin/birds_eye_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/random.h"
#include "standin/standin.h"

#include <cmath>

namespace ovira::standin {

using namespace Qt::StringLiterals;

namespace {

QString stamp(const QDateTime& t)
{
    return t.toString(u"yyyy/MM/dd HH:mm:ss"_s);
}

// A number with a decimal comma where the field asks for it.
void number(JsonWriter& json, std::string_view name, double value, bool comma)
{
    // Values go out as text with one decimal: 12.34 becomes "12.3", or "12,3" with the comma.
    QString text = QString::number(value, 'f', 1);
    if (comma)
        text.replace(u'.', u',');
    json.member(name, text);
}

// The order matters, because quirkOf turns a field's position into one of these values.
enum class Quirk {
    None,
    SmileyNone,
    SmileyAbsent,
    SmileyUnknown,
    BadColour,
    DataText,
    Commas,
    BottomPointOne,
    BadDepth
};

// Field 0 gets SmileyNone (1) and field 7 BadDepth (8), the last one. A new quirk at the end needs
// the limit of 8 raised with it.
Quirk quirkOf(int index)
{
    return index < 8 ? Quirk(index + 1) : Quirk::None;
}

// Writes the depths, the sensor readings and the chart lines of one field, with its last record at
// end.
void writeData(JsonWriter& json, const Field& field, int index, const BirdsEyeShape& shape, QDateTime end, Quirk quirk)
{
    SplitMix64 rng(hashName((field.plaasnaam + u'|' + field.land).toUtf8(), shape.seed));
    // Fourteen days in steps of three hours give 14 * 24 / 3 = 112 records; max keeps a step of
    // zero from dividing by zero.
    const int records = shape.days * 24 / std::max(1, shape.stepHours);
    // Fields 3, 7, 11 and so on have both depths equal, a range of no height for whoever draws it.
    const bool sameDepths = index % 4 == 3;
    json.beginObject();
    json.key("skeddiepte");
    json.beginObject();
    json.member("1", QString::number(field.skedDiepte, 'f', 0));
    json.endObject();
    json.key("maksdiepte");
    json.beginObject();
    json.member("1", QString::number(sameDepths ? field.skedDiepte : field.maksDiepte, 'f', 0));
    json.endObject();

    // Counts back one step fewer than there are records, so the last falls exactly on end: 112
    // records of three hours start 333 hours earlier.
    const QDateTime start = end.addSecs(-qint64(records - 1) * shape.stepHours * 3600);
    json.key("probedata");
    json.beginObject();
    for (int i = 0; i < records; ++i) {
        const QDateTime t = start.addSecs(qint64(i) * shape.stepHours * 3600);
        json.key(stamp(t));
        json.beginObject();
        for (int d = 1; d <= 6; ++d) {
            const std::string key = "D" + std::to_string(d);
            // One reading, D3 of the sixth record, is text; the rest of the field stays numeric.
            if (quirk == Quirk::BadDepth && i == 5 && d == 3) {
                json.member(key, "n/a");
                continue;
            }
            // Deeper sensors read higher: D1 swings around 24 and D6 around 44, by at most 7
            // either way.
            const double value = 20 + 4 * d + 6 * std::sin(i / 9.0 + d) + rng.uniform(-1, 1);
            number(json, key, value, false);
        }
        json.endObject();
    }
    json.endObject();

    json.key("Grafieke");
    json.beginObject();
    double tb = rng.uniform(5, 25);
    const bool commas = quirk == Quirk::Commas;
    // Uses the same start and step as the readings above, so both objects have the same time keys.
    for (int i = 0; i < records; ++i) {
        const QDateTime t = start.addSecs(qint64(i) * shape.stepHours * 3600);
        // The soil dries through the day and an irrigation fills it again when the deficit passes 30.
        tb += rng.uniform(0.2, 1.2) * shape.stepHours / 3.0;
        if (tb > 30)
            tb = rng.uniform(0, 5);
        // The refill line stands at every record but a few the service could not work out.
        const double bb = i % 11 == 10 ? 0 : 18 + 4 * std::sin(i / 15.0);
        const double pvr = 8 + 4 * std::sin(i / 20.0);
        // Normally TO follows TB, 20 giving 15; with this quirk it stands at 0.1 throughout and BO
        // at 4.
        const double to = quirk == Quirk::BottomPointOne ? 0.1 : tb * 0.6 + 3;
        const double bo = quirk == Quirk::BottomPointOne ? 4 : bb * 0.5;
        // Means the first record of the day, as records need not fall on 00:00: with three-hour
        // steps ending at 14:00 it is the one at 02:00.
        const bool midnight = t.time().hour() < shape.stepHours;
        json.key(stamp(t));
        json.beginObject();
        number(json, "TB", tb, commas);
        number(json, "TO", to, commas);
        number(json, "BB", bb, commas);
        number(json, "BO", bo, commas);
        number(json, "PVR", pvr, commas);
        number(json, "pvronder", pvr * 0.8, commas);
        number(json, "stress", tb > 26 ? 26 : 0, commas);
        number(json, "stressonder", 0, commas);
        // The simulated line covers the last quarter and is zero before it; of 112 records it
        // starts at number 85.
        number(json, "TBSim", i > records * 3 / 4 ? tb + 2 : 0, commas);
        number(json, "TOSim", 0, commas);
        number(json, "GF", midnight ? 0.4 + 0.5 * i / records : 0, commas);
        // The day's use figures stand at midnight, as fractions of the day's crop need.
        number(json, "U", midnight ? 0.5 + 0.3 * std::sin(i / 8.0) : 0, commas);
        // With three-hour steps a day has eight records, so this holds on every fifth day.
        number(json, "UR", midnight && i % 5 == 0 ? 0.3 : 0, commas);
        // The middle record alone carries a photo, placed at that record's TB and TO. These two
        // keep the decimal point even in the field that uses commas.
        if (i == records / 2) {
            json.member("photoBy", QString::number(tb, 'f', 1));
            json.member("kleurBo", QString::number(0xFFFF8C00u));
            json.member("photoOy", QString::number(to, 'f', 1));
        }
        json.endObject();
    }
    json.endObject();
    json.endObject();
}

void writeField(JsonWriter& json, const Farm& farm, int index, const BirdsEyeShape& shape, const QDateTime& end)
{
    const Field& field = farm.fields[index];
    const Quirk quirk = quirkOf(index);
    json.beginObject();
    // An array has no keys, so the name goes inside the field; in the object form the caller has
    // already written it as the key.
    if (shape.arrayForm)
        json.member("name", field.land);
    json.member("comment", index % 5 == 4 ? u"Check the drippers in block "_s + QString::number(index) : QString());
    json.member("kleur", quirk == Quirk::BadColour ? u"not a colour"_s
                                                   : QString::number(index % 3 == 0 ? 0xFF1F4E79u : 0xFF7B2C00u));
    static const char* const words[] = {"green", "yellow", "orange", "blue"};
    // Three fields without a usable smiley: the word "none", no member at all and an unknown word.
    // The others cycle through the four words, so field 3 is "blue".
    switch (quirk) {
    case Quirk::SmileyNone:
        json.member("smiley", "none");
        break;
    case Quirk::SmileyAbsent:
        break;
    case Quirk::SmileyUnknown:
        json.member("smiley", "purple");
        break;
    default:
        json.member("smiley", words[index % 4]);
        break;
    }
    json.member("chartimage", "");
    json.member("authvarmeasure", QString::number(index % 6));
    json.key("data");
    // Text stands where an object is expected, so a reader must check the type before going into
    // it.
    if (quirk == Quirk::DataText)
        json.string("no data");
    else
        writeData(json, field, index, shape, end, quirk);
    json.endObject();
}

// Name and password are passed in because the two kinds of request call them differently. Null
// covers a wrong password, a refused user and a farm outside the user's rights alike, and the
// callers deny them all.
const Farm* farmOf(const SampleData& data, const QString& user, const QString& password, const JournalEntry& request)
{
    const User* who = data.user(user);
    if (!who || who->password != password || !who->refusal.isEmpty())
        return nullptr;
    const QString groep = request.value(u"groepnaam"_s);
    const QString plaas = request.value(u"plaasnaam"_s);
    for (const Farm* farm : data.farmsOf(who->ownFarms + who->otherFarms))
        if (farm->groepnaam == groep && farm->plaasnaam == plaas)
            return farm;
    return nullptr;
}

} // namespace

QByteArray birdsEyeReply(const Farm& farm, const BirdsEyeShape& shape)
{
    QDateTime end = shape.end;
    // Without a given end the series stops at the last full hour, so the keys change only from
    // hour to hour.
    if (!end.isValid()) {
        const QDateTime now = QDateTime::currentDateTime();
        end = QDateTime(now.date(), QTime(now.time().hour(), 0));
    }
    JsonWriter json;
    // Sets aside about 420 bytes a record to avoid regrowth: ten fields of 112 records come to
    // 470,400. A poor estimate costs time or memory, not correctness.
    json.reserve(size_t(farm.fields.size()) * size_t(shape.days) * 24 / size_t(std::max(1, shape.stepHours)) * 420);
    json.beginObject();
    json.key("fields");
    shape.arrayForm ? json.beginArray() : json.beginObject();
    for (int i = 0; i < farm.fields.size(); ++i) {
        if (!shape.arrayForm)
            json.key(farm.fields[i].land);
        writeField(json, farm, i, shape, end);
    }
    shape.arrayForm ? json.endArray() : json.endObject();
    json.endObject();
    return json.take();
}

// Writes one record a day up to and including today, leaving out a gap of fourteen months.
QByteArray seasonSummaryReply(const Field& field, int days, quint64 seed)
{
    SplitMix64 rng(hashName((field.plaasnaam + u'|' + field.land + u"|summary"_s).toUtf8(), seed));
    const QDate today = QDate::currentDate();
    // The gap runs from 30 to 16 months ago, its last day excluded. A summary of one year lies
    // wholly after it and has no gap.
    const QDate gapFrom = today.addMonths(-30);
    const QDate gapTo = gapFrom.addMonths(14);
    JsonWriter json;
    json.beginObject();
    json.key("Grafieke");
    json.beginObject();
    int n = 0;
    for (QDate day = today.addDays(-days); day <= today; day = day.addDays(1)) {
        if (day >= gapFrom && day < gapTo)
            continue;
        // A deficit that rises through each dry season and falls back in the wet one, a little apart each year.
        const double season = std::sin((day.dayOfYear() / 365.0) * 2 * M_PI);
        // The year's remainder by four lifts the curve by 0 to 12, so neighbouring years can be
        // told apart: 2026 % 4 = 2 adds 8.
        const double tb = std::max(0.0, 20 + 15 * season + rng.uniform(-3, 3) + 4 * (day.year() % 4));
        const double to = std::max(0.0, 25 + 10 * season + rng.uniform(-2, 2));
        // Every tenth record written uses the comma; days in the gap are not counted.
        const bool comma = ++n % 10 == 0;
        json.key(day.toString(u"yyyy/MM/dd"_s) + u" 00:00:00"_s);
        json.beginObject();
        number(json, "TB", tb, comma);
        number(json, "TO", to, comma);
        json.endObject();
    }
    json.endObject();
    json.member("compareseasons", "1");
    json.endObject();
    return json.take();
}

QByteArray hourlyRecommendationsReply(const Farm& farm, int hours, const QDateTime& from, quint64 seed)
{
    JsonWriter json;
    json.beginObject();
    // This farm gets a message where others have "true", and no fields, so a reader must look at
    // "load_sukses" first.
    if (farm.plaasnaam == u"Oukloof"_s) {
        json.member("load_sukses", "No hourly recommendations for this farm yet");
        json.endObject();
        return json.take();
    }
    json.member("load_sukses", "true");
    json.member("OVIRA_mag_lande_edit", "1");
    json.member("load_sukses_days", "1");
    for (int i = 0; i < farm.fields.size(); ++i) {
        const Field& field = farm.fields[i];
        // Upper case makes the figures independent of how the names are capitalised.
        SplitMix64 rng(hashName((field.plaasnaam + u'|' + field.land + u"|hourly"_s).toUpper().toUtf8(), seed));
        json.key(field.land);
        json.beginObject();
        json.member("landgroep", field.landgroep);
        json.member("eenheid", "mm");
        json.key("headings");
        json.beginObject();
        // Keys count hours from the start while the headings show the clock: from 22:00, key "3"
        // is headed "01".
        for (int h = 0; h < hours; ++h)
            json.member(std::to_string(h), from.addSecs(qint64(h) * 3600).toString(u"HH"_s));
        json.endObject();
        json.key("hourly");
        json.beginObject();
        for (int h = 0; h < hours; ++h) {
            // The amount is drawn only for an hour with irrigation; the others stay in the list
            // with an empty text, so the keys match the headings.
            const bool irrigate = rng.chance(0.25);
            json.member(std::to_string(h), irrigate ? QString::number(rng.between(1, 12)) : QString());
        }
        json.endObject();
        // The third field lacks this colour, so a reader needs a fallback.
        if (i != 2)
            json.member("kleurbo", QString::number(i % 2 ? 0xFF2E8B57u : 0xFFCD5C5Cu));
        json.member("kleuronder", QString::number(0xFF4682B4u));
        json.endObject();
    }
    json.endObject();
    return json.take();
}

void registerBirdsEyeScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    service.answer(u"/actcode/reporting/birdseyeview2.php"_s, [data](const JournalEntry& request) {
        // Marking as viewed sends its credentials as "user" and "pass"; it checks them and the
        // farm, and stores nothing.
        if (request.value(u"updateviewed"_s) == u"1"_s) {
            if (!farmOf(*data, request.value(u"user"_s), request.value(u"pass"_s), request))
                return deniedReply();
            return Reply{200, "sukses", "text/html; charset=UTF-8"};
        }
        const Farm* farm = farmOf(*data, request.value(u"username"_s), request.value(u"password"_s), request);
        if (!farm)
            return deniedReply();
        BirdsEyeShape shape;
        shape.seed = data->seed;
        // Just the text "56" gives the long series; anything else falls back to 14 days.
        shape.days = request.value(u"days"_s) == u"56"_s ? 56 : 14;
        // Farms of the second client database answer in the array form, so both forms can be met;
        // the size check covers data with a single database.
        shape.arrayForm = data->groepname.size() > 1 && farm->groepnaam == data->groepname[1];
        return jsonReply(birdsEyeReply(*farm, shape));
    });
}

} // namespace ovira::standin
