/*
 * Turns a station's JSON reply into chart series, day rows and running texts, and the reply for a
 * single day into hour rows. Both parsers walk the root object once in reply order, and that order
 * matters: the THI colours, the wind unit and the running texts carry over from record to record,
 * so a day row depends on the records before it. Lookups go through memberOf, which keeps an
 * absent member apart from an empty text. A root that is not an object gives nullopt, while an
 * object without usable records still gives a result.
 */
#include "core/weather/station_reply.h"

#include "core/convert/colours.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/json/json.h"

#include <QLocale>

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kNone = u"---"_s;

// Members that sit beside the records and are not records themselves.
bool isRecord(std::string_view name)
{
    return name != "sukses" && name != "load_sukses_days" && name != "OVIRA_mag_lande_edit";
}

// A record's member when the record carries it.
std::optional<QString> memberOf(const JsonValue& record, std::string_view name)
{
    const JsonValue value = record.exactMember(name);
    // Absent gives nullopt, so a running value survives; a member that is present with empty text
    // gives an empty string and overwrites it.
    if (!value.isValid() || value.type() == JsonType::Missing)
        return std::nullopt;
    return value.text();
}

// Absence passes straight through, so callers see a missing member and an unreadable number alike:
// as no value.
std::optional<double> numberOf(const std::optional<QString>& text)
{
    return text ? parseNumber(QStringView(*text)) : std::nullopt;
}

// The THI colours run on from the last record that carried them; unreadable ones leave the box uncoloured.
struct ThiColours {
    QString background, foreground;
    // Each colour is updated on its own, so a record that carries only one of them keeps the other
    // from an earlier record.
    void take(const JsonValue& record, std::string_view backgroundName, std::string_view foregroundName)
    {
        if (const auto b = memberOf(record, backgroundName))
            background = *b;
        if (const auto f = memberOf(record, foregroundName))
            foreground = *f;
    }
    ThiCell cell(const QString& text) const
    {
        ThiCell thi{text, parseArgb(QStringView(background)), parseArgb(QStringView(foreground))};
        // The colours count only as a pair: when either fails to parse, both are dropped and the
        // text stands alone.
        if (!thi.background || !thi.foreground)
            thi.background = thi.foreground = std::nullopt;
        return thi;
    }
};

} // namespace

std::optional<int> StationReply::windDirection() const
{
    bool ok = false;
    // toInt takes whole numbers only: " 270 " gives 270, while "270.5" or an empty text gives
    // none. The value is not folded into a 0 to 359 range.
    const int degrees = w1.trimmed().toInt(&ok);
    return ok ? std::optional(degrees) : std::nullopt;
}

std::optional<StationReply> parseStationReply(const QByteArray& reply, const QDateTime& now)
{
    const JsonDocument doc = JsonDocument::parse(reply);
    if (!doc.isValid() || !doc.root().isObject())
        return std::nullopt;
    StationReply out;
    // w1 is not in this list because its initialiser already gives it "0", which windDirection
    // reads as 0 degrees until a record brings another value.
    for (QString* text : {&out.w2, &out.wDisplay, &out.wgDisplay, &out.radiation, &out.temp24, &out.rain1,
                          &out.rain24, &out.rain7, &out.wUnit})
        *text = kNone;
    const double nowDays = toDays(now);
    const int thisYear = now.date().year();
    // Shared by all three years, so that one axis fits every series.
    int highestMonth = 0;
    ThiColours colours;
    const QLocale english = QLocale::c();

    for (const JsonValue record : doc.root()) {
        if (!isRecord(record.rawName()) || !record.isObject())
            continue;
        // Updates the running text but returns only what this record itself carried. Wind, gust
        // and radiation need that difference: a record without them must not plot or show an older
        // reading again.
        const auto take = [&record](std::string_view name, QString& running) {
            const std::optional<QString> value = memberOf(record, name);
            if (value)
                running = *value;
            return value;
        };
        take("w1", out.w1);
        take("w2", out.w2);
        const std::optional<QString> wind = take("wDisplay", out.wDisplay);
        const std::optional<QString> gust = take("wgDisplay", out.wgDisplay);
        const std::optional<QString> radiation = take("radiation", out.radiation);
        take("temp24", out.temp24);
        take("rain1", out.rain1);
        take("rain24", out.rain24);
        take("rain7", out.rain7);
        take("wUnit", out.wUnit);
        colours.take(record, "thi_colorbackground_max", "thi_colortext_max");
        const std::optional<QString> t = memberOf(record, "t");
        if (t)
            out.temperatureSeen = true;

        // A record whose name is not a time has already updated the running texts and colours
        // above; it stops here because it has no place on a time axis.
        const std::optional<double> time = parseDateTime(record.rawName());
        if (!time)
            continue;
        const double T = *time;
        // Whole hours either side of now, as the service's own 48-hour box counts them.
        const qint64 hoursAway = qint64(std::llround((T - nowDays) * 86400.0)) / 3600;
        // The division cuts towards zero, so a record 48 h 59 min away counts as 48 and is inside,
        // while one 49 h away is outside.
        const bool within48 = hoursAway >= -48 && hoursAway <= 48;
        // Of the 48-hour series only temp48 runs on past now; the others stop at this limit, with
        // a record at exactly now included.
        const bool past48 = within48 && T <= nowDays;

        const std::optional<double> temperature = numberOf(t);
        const std::optional<double> humidity = numberOf(memberOf(record, "h"));
        // A temperature or humidity of exactly 0 is the service's "no reading": it is not drawn.
        if (temperature && *temperature != 0) {
            out.actualTemp.add(T, *temperature);
            if (within48)
                out.temp48.add(T, *temperature);
        }
        if (const auto v = numberOf(memberOf(record, "fct")); v && *v != 0)
            out.forecastTemp.add(T, *v);
        if (humidity && *humidity != 0)
            out.humidity.add(T, *humidity);
        if (past48) {
            if (humidity)
                out.humidity48.add(T, *humidity);
            if (const auto v = numberOf(radiation))
                out.radiation48.add(T, *v);
            // -100 stands for "no value": an absent or unreadable text falls back to it and fails
            // the test below, as does any sent value of -100 or lower. A chill or dew point of 0
            // is kept.
            const double chill = numberOf(memberOf(record, "windchill")).value_or(-100);
            const double dew = numberOf(memberOf(record, "tdew")).value_or(-100);
            if (chill > -100)
                out.windChill48.add(T, chill);
            if (dew > -100)
                out.dewPoint48.add(T, dew);
        }
        if (const auto v = numberOf(wind); v && *v != 0)
            out.wind.add(T, *v);
        if (const auto v = numberOf(memberOf(record, "r")); v && *v != 0)
            out.rain.add(T, *v);
        if (const auto v = numberOf(memberOf(record, "etol")); v && *v != 0)
            out.etoLongTerm.add(T, *v);
        if (const auto v = numberOf(memberOf(record, "etov")); v && *v != 0)
            out.etoForecast.add(T, *v);
        const std::optional<QString> etow = memberOf(record, "etow");
        if (const auto v = numberOf(etow); v && *v != 0)
            out.etoStation.add(T, *v);
        // The current values follow reply order, not time, and accept 0; the zero filter above
        // applies to chart points.
        if (temperature)
            out.currentTemperature = temperature;
        if (humidity)
            out.currentHumidity = humidity;

        // A month of 0 mm is a real total and is kept, unlike 0 in the "r" series; negative values
        // are skipped.
        if (const auto month = numberOf(memberOf(record, "reenmaand2")); month && *month >= 0) {
            const QDateTime at = toQDateTime(T);
            // With 2025 as this year, 2023 gives 0, 2024 gives 1 and 2025 gives 2, so the shift
            // below is 24, 12 or 0 months. Other years fail the range check.
            const int index = at.date().year() - thisYear + 2;
            if (index >= 0 && index < int(out.rainYears.size())) {
                // Every year is laid over this year's months.
                out.rainYears[index].add(toDays(at.addMonths(24 - 12 * index)), *month);
                // The total adds truncated months, so 10.9 and 20.9 make 30, while the plotted
                // points keep their decimals.
                const int whole = int(std::trunc(*month));
                highestMonth = std::max(highestMonth, whole);
                out.rainTotals[index] += whole;
                out.rainLegends[index] =
                    QString::number(at.date().year()) + u" ("_s + QString::number(out.rainTotals[index]) + u"mm)"_s;
                // Leaves 5% above the highest whole month but never drops below 10: a highest of 9
                // gives 9.45 and so 10, a highest of 100 gives 105.
                out.rainAxisMaximum = std::max(10.0, 1.05 * highestMonth);
            }
        }

        // "tempmin" is what makes a record a day row; the other members may be absent and then
        // show as empty text.
        if (const auto low = memberOf(record, "tempmin")) {
            StationDay day;
            day.time = T;
            day.day = formatDate(T);
            day.dateText = english.toString(toQDate(T), u"yyyy/MM/dd ddd"_s);
            day.tempmin = *low;
            day.tempmaks = memberOf(record, "tempmaks").value_or(QString());
            day.deltat = memberOf(record, "deltat").value_or(QString());
            day.hummin = memberOf(record, "hummin").value_or(QString());
            day.hummaks = memberOf(record, "hummaks").value_or(QString());
            // The number is this record's own but the unit is the running one, so "---" follows it
            // until some record has sent "wUnit".
            day.wind = wind.value_or(QString()) + out.wUnit;
            day.gust = gust.value_or(QString()) + out.wUnit;
            day.radmaks = memberOf(record, "radmaks").value_or(QString());
            day.rainmaks = memberOf(record, "rainmaks").value_or(QString());
            day.etow = etow.value_or(QString());
            day.thi = colours.cell(memberOf(record, "thi_max").value_or(QString()));
            // Two records on the same day give two rows but one entry here.
            if (!out.dayList.contains(day.day))
                out.dayList.append(day.day);
            out.days.append(day);
        }
    }
    return out;
}

std::optional<QList<StationHour>> parseStationHours(const QByteArray& reply)
{
    const JsonDocument doc = JsonDocument::parse(reply);
    if (!doc.isValid() || !doc.root().isObject())
        return std::nullopt;
    QList<StationHour> hours;
    ThiColours colours;
    for (const JsonValue record : doc.root()) {
        if (!isRecord(record.rawName()) || !record.isObject())
            continue;
        // Taken before the "t" check, so a record that yields no row still hands its colours to
        // the rows after it.
        colours.take(record, "thi_colorbackground", "thi_colortext");
        const std::optional<QString> t = memberOf(record, "t");
        if (!t)
            continue;
        StationHour hour;
        hour.name = record.name();
        hour.t = *t;
        hour.h = memberOf(record, "h").value_or(QString());
        hour.wind = memberOf(record, "wDisplay").value_or(QString());
        // Missing rain shows as "0", where the other cells stay empty.
        hour.r = memberOf(record, "r").value_or(u"0"_s);
        hour.deltat = memberOf(record, "deltat").value_or(QString());
        hour.radiation = memberOf(record, "radiation").value_or(QString());
        hour.thi = colours.cell(memberOf(record, "thi").value_or(QString()));
        hours.append(hour);
    }
    return hours;
}

} // namespace ovira
