/*
 * Builds two JSON answers: the whole quick view of a field, with gauges, hourly records and
 * photos, and the last six readings of a probe. Both handlers find the field first, then ask which
 * quirk it stands for and bend the answer to suit. The random numbers are seeded from the field or
 * probe name and the sample seed, so they repeat from request to request while the time stamps
 * follow the clock. They repeat only as long as the draws keep their order, since one generator
 * runs through a whole body.
 */
#include "standin/quick_view_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/random.h"
#include "standin/standin.h"

#include <QDateTime>

#include <cmath>
#include <numbers>
#include <string>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

std::string stampOf(const QDateTime& t)
{
    return t.toString(u"yyyy/MM/dd hh:mm:ss"_s).toStdString();
}

// The comma replaces the point in the finished text, so 31.4 goes out as 31,4 and a reader has to
// cope with both.
void decimalText(JsonWriter& json, std::string_view key, double value, bool comma = false)
{
    std::string text;
    appendDecimal(text, value, 1);
    if (comma)
        for (char& c : text)
            if (c == '.')
                c = ',';
    json.member(key, text);
}

bool sameField(const Field& a, const Field& b)
{
    // All three names are compared, because a field name by itself may occur on more than one
    // farm.
    return a.groepnaam == b.groepnaam && a.plaasnaam == b.plaasnaam && a.land == b.land;
}

void writeGauges(JsonWriter& json, QuickViewQuirk quirk, SplitMix64& random)
{
    json.member("forecast_min", QString::number(random.between(4, 12)));
    json.member("forecast_max", QString::number(random.between(22, 34)));
    json.member("tht_temp1", QString::number(random.between(150, 290) / 10.0, 'f', 1));
    // Only the last case draws a number, so the quirk also shifts the values drawn after it. 75 is
    // the one figure here that is not a multiple of ten.
    const QString fc = quirk == QuickViewQuirk::Full         ? u"70"_s
                       : quirk == QuickViewQuirk::WithoutMarker ? QString()
                       : quirk == QuickViewQuirk::MarkerJunk    ? u"75"_s
                                                                : QString::number(random.between(0, 10) * 10);
    json.member("fc_persent", fc);
    json.member("tht_vpdmin", "0.2");
    json.member("tht_vpdmax", "3.1");
    json.member("tht_vpd", QString::number(random.between(4, 28) / 10.0, 'f', 1));
    json.member("tht_persent", QString::number(random.between(0, 10) * 10));
    // This quirk lacks the four "ec_" members altogether, rather than sending them empty.
    if (quirk != QuickViewQuirk::WithoutMarker) {
        json.member("ec_min", "0.4");
        json.member("ec_max", "2.6");
        json.member("ec_last", QString::number(random.between(5, 25) / 10.0, 'f', 1));
        json.member("ec_persent", QString::number(random.between(0, 10) * 10));
    }
}

// Writes one record per hour, oldest first, ending at the current full hour. 28 days give 672
// records, the first of them 671 hours before the last. Only the base is drawn at random; the
// curves follow from the record's index.
void writeRecords(JsonWriter& json, int days, bool bottom, SplitMix64& random)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Minutes are cut off so that the record keys fall on whole hours.
    const QDateTime last(now.date(), QTime(now.time().hour(), 0));
    const int hours = days * 24;
    const double base = random.uniform(18, 26);
    json.key("grafieke");
    json.beginObject();
    for (int i = 0; i < hours; ++i) {
        const QDateTime t = last.addSecs(qint64(i - hours + 1) * 3600);
        const double day = i / 24.0;
        // One full wave takes ten days.
        const double wave = std::sin(day / 5.0 * std::numbers::pi);
        json.key(stampOf(t));
        json.beginObject();
        for (int k = 1; k <= 6; ++k) {
            // Each level lies 4 above the one before, swings by 5 either way over six days and is
            // shifted by k, so the six curves do not run in step.
            const double v = base + 4 * k + 5 * std::sin(day * std::numbers::pi / 3 + k);
            // The service lets a decimal comma through now and then.
            decimalText(json, "D" + std::to_string(k), v, i % 7 == 3 && k == 3);
        }
        decimalText(json, "tb", 30 + 15 * wave);
        decimalText(json, "tbsim", 32 + 14 * wave);
        // One record in 72 has a value, at i = 10, 82 and so on; "bo" follows one record later
        // with 5, and the others are 0.
        decimalText(json, "bb", i % 72 == 10 ? 12 : 0);
        // The negative half of the wave is cut to 0, which leaves stretches of days without any.
        decimalText(json, "pvr", std::max(0.0, 10 * std::sin(day)));
        decimalText(json, "stress", 45);
        decimalText(json, "verwelp", 70);
        // Without a bottom part these six members are missing from every record, not sent as zero.
        if (bottom) {
            decimalText(json, "to", 40 + 10 * wave);
            decimalText(json, "tosim", 41 + 9 * wave);
            decimalText(json, "bo", i % 72 == 11 ? 5 : 0);
            decimalText(json, "pvronder", std::max(0.0, 8 * std::cos(day)));
            decimalText(json, "stressonder", 60);
            decimalText(json, "verwelponder", 90);
        }
        json.endObject();
    }
    json.endObject();

    json.key("photos");
    json.beginObject();
    // "zzzzzz" is no hex colour, so a reader meets one it cannot parse.
    const char* colours[][2] = {{"66CC71", "2980B9"}, {"C0392B", "F39C12"}, {"zzzzzz", "8E44AD"}};
    for (int p = 0; p < 3; ++p) {
        // Puts the photos a quarter, a half and three quarters of the way back, inside the span of
        // the records: 7, 14 and 21 days for 28, and 91, 182 and 273 for 365, as the division
        // drops the fraction.
        json.key(stampOf(last.addDays(-(p + 1) * days / 4)));
        json.beginObject();
        json.member("f", "photo" + std::to_string(p) + ".jpg");
        json.member("kleurbo", colours[p][0]);
        json.member("kleuronder", colours[p][1]);
        json.endObject();
    }
    json.endObject();
}

QByteArray lastReadingsBody(bool odd, SplitMix64& random)
{
    JsonWriter json;
    json.beginObject();
    const QDateTime now = QDateTime::currentDateTime();
    for (int r = 0; r < 6; ++r) {
        json.key(stampOf(now.addSecs(-qint64(r) * 3600)));
        // A text stands where an object is expected. The continue also skips endObject, which
        // would have nothing to close here.
        if (odd && r == 4) {
            json.string("no reading");
            continue;
        }
        json.beginObject();
        // Every second record spells some member names in the other case ("AGE", "m2", "Rain",
        // "Volts"), in ordinary bodies too, so a reader must ignore case.
        json.member(r % 2 ? "AGE" : "age", odd && r == 5 ? "(1970/01/01h)" : "(" + std::to_string(r + 1) + "h)");
        for (int k = 1; k <= 6; ++k) {
            std::string m = (r % 2 && k == 2 ? "m" : "M") + std::to_string(k);
            // Drawn even when a fixed value replaces it below, so the replacement does not shift
            // the numbers that follow.
            std::string value = QString::number(random.between(150, 450) / 10.0, 'f', 1).toStdString();
            if (odd && r == 1 && k == 3)
                value = "0.0";
            if (odd && r == 2 && k == 5)
                value = "0";
            json.member(m, value);
        }
        for (int k = 1; k <= 6; ++k) {
            std::string value = QString::number(random.between(100, 260) / 10.0, 'f', 1).toStdString();
            // Lies far above the 10 to 26 degrees or so that the other values are drawn from.
            if (odd && r == 3 && k == 1)
                value = "99.0";
            json.member("T" + std::to_string(k), value);
        }
        json.member(r % 2 ? "Rain" : "rain", std::to_string(random.between(0, 3)));
        json.member("rain2", "0");
        // The odd body has 3.49 and 3.5 next to each other, then a text that is no number; the
        // remaining records have 3.8.
        const char* volts = !odd ? "3.91" : r == 0 ? "3.49" : r == 1 ? "3.5" : r == 2 ? "n/a" : "3.8";
        json.member(r % 2 ? "Volts" : "volts", volts);
        json.endObject();
    }
    json.endObject();
    return json.take();
}

const Field* fieldOfProbe(const SampleData& data, const JournalEntry& request)
{
    const User* user = data.user(request.value(u"username"_s));
    // Sign-in is checked here by hand: an account with a refusal text is turned away even with the
    // right password.
    if (!user || user->password != request.value(u"password"_s) || !user->refusal.isEmpty())
        return nullptr;
    const QString groep = request.value(u"groepnaam"_s);
    const QString plaas = request.value(u"plaasnaam"_s);
    // In this request "field" carries a probe number, so the field is found through its list of
    // probes, and only on the named farm among those the user may see.
    const QString probe = request.value(u"field"_s);
    for (const Farm* farm : data.farmsOf(user->ownFarms + user->otherFarms)) {
        if (farm->groepnaam != groep || farm->plaasnaam != plaas)
            continue;
        for (const Field& f : farm->fields)
            if (f.probes.contains(probe))
                return &f;
    }
    return nullptr;
}

} // namespace

const Field* fieldWithQuickViewQuirk(const SampleData& data, QuickViewQuirk quirk)
{
    // The quirk's numeric value less one is the index of a field on the first farm, so the order
    // of the enum and of that farm's fields decides which field shows what. A farm with too few
    // fields gives nullptr for the later quirks.
    const int index = int(quirk) - 1;
    if (quirk == QuickViewQuirk::None || data.farms.isEmpty() || index >= data.farms.first().fields.size())
        return nullptr;
    return &data.farms.first().fields[index];
}

QuickViewQuirk quickViewQuirkOf(const SampleData& data, const Field& field)
{
    // The reverse of fieldWithQuickViewQuirk, by trying each quirk in turn. One missing from this
    // list would leave its field treated as ordinary.
    for (QuickViewQuirk quirk : {QuickViewQuirk::Full, QuickViewQuirk::WithoutMarker, QuickViewQuirk::MarkerSix,
                                 QuickViewQuirk::MarkerJunk, QuickViewQuirk::ArrayBody, QuickViewQuirk::Heavy}) {
        const Field* f = fieldWithQuickViewQuirk(data, quirk);
        if (f && sameField(*f, field))
            return quirk;
    }
    return QuickViewQuirk::None;
}

QByteArray quickViewFieldBody(const SampleData& data, const Field& field)
{
    const QuickViewQuirk quirk = quickViewQuirkOf(data, field);
    // An array instead of the usual object, returned before anything is drawn or written.
    if (quirk == QuickViewQuirk::ArrayBody)
        return "[]";
    SplitMix64 random(hashName(field.land.toUtf8(), data.seed));
    JsonWriter json;
    json.beginObject();
    json.member("fieldname", field.land);
    json.member("probeno", field.probes.value(0));
    json.member("fisio_desc", "Growing");
    // The named quirks send a fixed marker or none; other fields draw theirs.
    if (quirk == QuickViewQuirk::Full)
        json.member("authvar", "3");
    else if (quirk == QuickViewQuirk::MarkerSix)
        json.member("authvar", "6");
    else if (quirk == QuickViewQuirk::MarkerJunk)
        json.member("authvar", "x");
    else if (quirk != QuickViewQuirk::WithoutMarker)
        json.member("authvar", QString::number(random.between(0, 5)));
    writeGauges(json, quirk, random);
    const double sked = field.skedDiepte > 0 ? field.skedDiepte : 300;
    // Apart from MarkerSix the full depth is at least 300 beyond the schedule depth: 600 with a
    // stored 800 gives 900. MarkerSix makes the two equal, so it is the one quirk whose records
    // have no bottom part.
    const double maks = quirk == QuickViewQuirk::MarkerSix ? sked : std::max(field.maksDiepte, sked + 300);
    json.decimalMember("skeddiepte", sked, 1);
    json.decimalMember("maksdiepte", maks, 1);
    // A year makes 8760 records against the usual 672.
    writeRecords(json, quirk == QuickViewQuirk::Heavy ? 365 : 28, maks > sked, random);
    json.member("rain_today", "0");
    json.endObject();
    return json.take();
}

void registerQuickViewScripts(StandIn& service)
{
    const SampleData& data = service.sampleData();
    service.answer(u"/actcode/apps/getquickview2.php"_s, [&data](const JournalEntry& r) {
        const Field* field = fieldFor(data, r);
        return field ? jsonReply(quickViewFieldBody(data, *field)) : deniedReply();
    });
    service.answer(u"/actcode/apps/getquickviewlastreadings.php"_s, [&data](const JournalEntry& r) {
        const Field* field = fieldOfProbe(data, r);
        if (!field)
            return deniedReply();
        const QuickViewQuirk quirk = quickViewQuirkOf(data, *field);
        // Here the same quirk answers with an empty object, not the empty array of the field body.
        if (quirk == QuickViewQuirk::ArrayBody)
            return jsonReply("{}");
        // Seeded with the probe number sent, so two probes of one field get their own readings.
        SplitMix64 random(hashName(r.value(u"field"_s).toUtf8(), data.seed));
        return jsonReply(lastReadingsBody(quirk == QuickViewQuirk::Full, random));
    });
}

} // namespace ovira::standin
