/*
 * Makes up repeatable weather and serves it as a station dashboard, an area forecast and a
 * forecast page. WeatherSample::at is the source of the readings: it derives them from a name and
 * an hour alone, so separate requests agree without anything being stored. The forecast adds spray
 * advice and heat figures to those readings, and the dashboard joins them with a generated list of
 * stations. The one thing that changes at run time is the table of display names, which the
 * dashboard script owns and guards with a mutex.
 */
#include "standin/weather_scripts.h"

#include "standin/weather_station_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/random.h"
#include "standin/standin.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

constexpr const char* kWeatherTimeFormat = "yyyy/MM/dd hh:mm:ss";

QString weatherFixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Display names changed through the service, by station.
struct Renames {
    // Guards names; both methods hold it for their whole body.
    QMutex mutex;
    std::map<QString, QString> names;

    // Returns a copy made under the lock, so a rename that follows cannot change the text the
    // caller holds.
    QString nameOf(const QString& wsnaam, const QString& fallback)
    {
        const QMutexLocker lock(&mutex);
        const auto found = names.find(wsnaam);
        return found == names.end() ? fallback : found->second;
    }
    void rename(const QString& wsnaam, const QString& name)
    {
        const QMutexLocker lock(&mutex);
        names[wsnaam] = name;
    }
};

// Failures sent through here also carry status 200, so a caller has to read the text to tell them
// apart.
Reply weatherText(const QByteArray& body)
{
    return Reply{200, body, "text/plain; charset=UTF-8"};
}

Reply stationList(const SampleData& data, Renames& renames, const JournalEntry& request)
{
    if (!signedInUser(data, request))
        return deniedReply();
    const QString ws = request.value(u"ws"_s);
    if (ws == u"garbage"_s)
        return weatherText("<br><b>Warning</b>: mysql_connect(): Too many connections");
    // Taken once, so that the stations' times and their readings belong to the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    JsonWriter json;
    json.beginObject();
    json.member("sukses", "true");
    json.key("stations");
    json.beginObject();
    for (const WeatherSample::Station& station : WeatherSample::stationsNear(ws, now)) {
        const WeatherReading r = WeatherSample::at(station.key, now);
        // Renames are looked up by wsnaam, not by field. Since WS4100 is the first station near
        // any field that has one, its new name shows in all those lists.
        const QString name = renames.nameOf(station.wsnaam, station.displayname);
        json.key(station.key);
        json.beginObject();
        json.member("TS", station.ts);
        json.member("displayname", name);
        // At 21.4 °C, 58 % and 1.5 mm of rain in the hour this reads "21.4°C  58%  Rain 24h: 9.0
        // mm". The day's rain is simply six times the hour's, and temperature units leave it out.
        QString summary = weatherFixed(r.temperature, 1) + u"°C  "_s + weatherFixed(r.humidity, 0) + u"%"_s;
        if (station.type == u"ws"_s)
            summary += u"  Rain 24h: "_s + weatherFixed(r.rain * 6, 1) + u" mm"_s;
        json.member("displaysummary", summary);
        json.member("wsnaam", station.wsnaam);
        json.member("type", station.type);
        json.member("plaasnaam", request.value(u"plaasnaam"_s));
        json.member("RH", weatherFixed(r.humidity, 0));
        json.member("Temp1", weatherFixed(r.temperature, 1));
        json.member("WindSpeed", weatherFixed(r.windSpeed, 1));
        json.member("WindDir", QString::number(r.windDirection));
        json.member("RainHour", weatherFixed(r.rain, 1));
        json.member("Radiation", weatherFixed(r.radiation, 0));
        json.endObject();
    }
    json.endObject();
    json.endObject();
    return jsonReply(QByteArray::fromStdString(json.text()));
}

// A user who is not signed in gets the same "failed" as an empty station or name. The name is
// trimmed first, so one of blanks only is refused; whether the station exists is not checked.
Reply rename(const SampleData& data, Renames& renames, const JournalEntry& request)
{
    const QString wsnaam = request.value(u"weerstasie"_s);
    const QString name = request.value(u"newPrettyName"_s).trimmed();
    if (!signedInUser(data, request) || wsnaam.isEmpty() || name.isEmpty())
        return weatherText("failed");
    renames.rename(wsnaam, name);
    return weatherText("sukses");
}

// The spray condition of an hour, from its weather.
struct Spray {
    const char* icon;
    const char* reason;
    bool safe;
};

// The first match wins, so the order sets the priority: the stricter limits of 35 °C and 15 km/h
// must be tested before 30 °C and 10 km/h. At 28 °C, 12 km/h and 30 % the answer is low humidity,
// not the wind caution. The limits themselves still pass: exactly 30 °C is not too hot.
Spray sprayOf(const WeatherReading& r)
{
    if (r.rain > 0.2)
        return {"SPRAYRAINING", "Rain expected", false};
    if (r.temperature > 35)
        return {"SPRAYWAYTOOHOT", "Far too hot to spray", false};
    if (r.temperature > 30)
        return {"SPRAYTOOHOT", "Too hot to spray", false};
    if (r.windSpeed > 15)
        return {"SPRAYWINDY", "Too windy", false};
    if (r.humidity < 35)
        return {"SPRAYLOWHUMIDITY", "Humidity too low", false};
    if (r.windSpeed > 10)
        return {"SPRAYCAUTION", "Wind picking up, spray with caution", true};
    return {"SPRAYSPRAY", "Good spraying conditions", true};
}

double deltaT(const WeatherReading& r)
{
    // Dry bulb minus an estimate of the wet bulb, good enough for sample data.
    const double t = r.temperature;
    const double rh = r.humidity;
    // Humidity goes in as a percentage, not a fraction, and the arctangents are in radians. At 20
    // °C and 50 % the wet bulb is about 13.7 °C, which gives a Delta T of about 6.3.
    const double wet = t * std::atan(0.151977 * std::sqrt(rh + 8.313659)) + std::atan(t + rh) -
                       std::atan(rh - 1.676331) + 0.00391838 * std::pow(rh, 1.5) * std::atan(0.023101 * rh) -
                       4.686035;
    return t - wet;
}

// One hour with its derived figures worked out once, so that the CSV and the JSON show the same
// spray advice and THI.
struct ForecastHour {
    QDateTime time;
    WeatherReading reading;
    Spray spray;
    double thi = 0;
};

QList<ForecastHour> forecastHours(const QString& area)
{
    QList<ForecastHour> hours;
    QDateTime start = QDateTime::currentDateTime();
    // Starts at the hour now running, so the first entry may lie up to an hour back.
    start.setTime(QTime(start.time().hour(), 0));
    for (int i = 0; i < 48; ++i) {
        ForecastHour h;
        h.time = start.addSecs(3600LL * i);
        // The prefix keeps an area's weather apart from that of a station with the same name.
        h.reading = WeatherSample::at(u"area "_s + area, h.time);
        h.spray = sprayOf(h.reading);
        const double t = h.reading.temperature;
        // At 25 °C and 50 % this is 20 + 5.3 + 46.4 = 71.7.
        h.thi = 0.8 * t + h.reading.humidity / 100.0 * (t - 14.4) + 46.4;
        hours.append(h);
    }
    return hours;
}

// The colour goes out as an unsigned decimal ARGB number: a THI of 71.7 falls below 72 and gives
// 4294961979.
QString thiBackground(double thi)
{
    const quint32 argb = thi < 68 ? 0xFF8BC34Au : thi < 72 ? 0xFFFFEB3Bu : thi < 80 ? 0xFFFF9800u : 0xFFF44336u;
    return QString::number(argb);
}

Reply forecast(const JournalEntry& request)
{
    const QString area = request.value(u"gebied"_s);
    const QList<ForecastHour> hours = forecastHours(area);
    if (request.value(u"downloadspray"_s) == u"1"_s) {
        QString csv = u"Time,Safe to spray,Reason,Temperature,Humidity,Wind,Rain,Delta T,THI\r\n"_s;
        for (const ForecastHour& h : hours)
            csv += h.time.toString(u"yyyy/MM/dd hh:mm"_s) + u","_s + (h.spray.safe ? u"Yes"_s : u"No"_s) + u","_s +
                   QString::fromLatin1(h.spray.reason) + u","_s + weatherFixed(h.reading.temperature, 1) + u","_s +
                   weatherFixed(h.reading.humidity, 0) + u","_s + weatherFixed(h.reading.windSpeed, 1) + u","_s +
                   weatherFixed(h.reading.rain, 1) + u","_s + weatherFixed(deltaT(h.reading), 1) + u","_s +
                   weatherFixed(h.thi, 0) + u"\r\n"_s;
        return Reply{200, csv.toUtf8(), "text/csv; charset=UTF-8"};
    }
    static const char* const fireIcons[] = {"FDI_LOW", "FDI_MODERATE", "FDI_HIGH", "FDI_VERYHIGH", "FDI_EXTREME"};
    JsonWriter json;
    json.beginObject();
    json.key("daily");
    json.beginObject();
    const QDate today = QDate::currentDate();
    // Seeded by the area alone, so the figures belong to the position in the week and not to the
    // date: tomorrow's first day shows the same index as today's.
    SplitMix64 random(hashName(area.toUtf8()));
    for (int d = 0; d < 7; ++d) {
        const int level = random.between(0, 4);
        // Keeps the index within its level's band of twenty, so it agrees with the icon: level 2
        // with a draw of 7 gives 47. Both numbers are drawn even for the day whose index is left
        // empty, so the later days do not shift.
        const int index = level * 20 + random.between(0, 19);
        json.key(today.addDays(d).toString(u"ddd d MMM"_s));
        json.beginObject();
        json.member("fireidx", d == 2 ? QString() : QString::number(index));
        json.member("fireicon", fireIcons[level]);
        json.endObject();
    }
    json.endObject();
    if (!area.endsWith(u" Onder"_s)) {
        json.key("hourly");
        json.beginObject();
        for (int i = 0; i < hours.size(); ++i) {
            const ForecastHour& h = hours[i];
            json.key(h.time.toString(u"ddd hh:mm"_s));
            json.beginObject();
            // Only the icon is replaced in the sixth hour; the reason and the YES or NO still
            // follow from its weather.
            json.member("sprayicon", i == 5 ? "SPRAYFOGGY" : h.spray.icon);
            json.member("sprayreason", h.spray.reason);
            json.member("sprayspray", h.spray.safe ? "YES" : "NO");
            json.member("temperature", weatherFixed(h.reading.temperature, 1) + u"°C"_s);
            json.member("humidity", weatherFixed(h.reading.humidity, 0) + u"%"_s);
            json.member("windspeed", weatherFixed(h.reading.windSpeed, 1));
            json.member("winddisplay", weatherFixed(h.reading.windSpeed, 0) + u" km/h"_s);
            json.member("reen_mm", weatherFixed(h.reading.rain, 1) + u" mm"_s);
            json.member("delta", weatherFixed(deltaT(h.reading), 1));
            json.member("thi", weatherFixed(h.thi, 0));
            json.member("thi_colorbackground", thiBackground(h.thi));
            // White text goes with the red background, which starts at the same limit of 80.
            json.member("thi_colortext", QString::number(h.thi >= 80 ? 0xFFFFFFFFu : 0xFF000000u));
            json.endObject();
        }
        json.endObject();
    }
    json.endObject();
    return jsonReply(QByteArray::fromStdString(json.text()));
}

// Names and values are escaped so that markup in them shows as text, and the value of "password"
// is replaced before it reaches the page.
Reply forecastMap(const JournalEntry& request)
{
    QString rows;
    for (const auto& [name, value] : request.fields)
        rows += u"<tr><td>"_s + name.toHtmlEscaped() + u"</td><td>"_s +
                (name == u"password"_s ? u"(given)"_s : value.toHtmlEscaped()) + u"</td></tr>"_s;
    const QString html = u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Forecast map</title></head>"
                         u"<body style=\"font-family: sans-serif\"><h1>Forecast map of "_s +
                         request.value(u"area"_s).toHtmlEscaped() + u"</h1><table>"_s + rows +
                         u"</table></body></html>"_s;
    return Reply{200, html.toUtf8()};
}

} // namespace

WeatherReading WeatherSample::at(const QString& station, const QDateTime& hour)
{
    // The station's hash gives it a lasting character: a temperature offset from -3.00 to 2.99 °C
    // (a remainder of 450 gives +1.5) and a main wind direction.
    const quint64 seed = hashName(station.toUtf8());
    const double offset = double(seed % 600) / 100.0 - 3.0;
    const QDateTime whole(hour.date(), QTime(hour.time().hour(), 0));
    // Seeded by station and whole hour, so 10:05 and 10:55 give the same reading. Without an AM/PM
    // marker "hh" counts to 23, which keeps 03:00 and 15:00 apart. The draws below share one
    // sequence, so adding or moving one changes the values after it.
    SplitMix64 random(hashName(whole.toString(u"yyyyMMddhh"_s).toUtf8(), seed));
    // The daily wave crosses zero at 9:00, peaks at 15:00 and is lowest at 3:00. Humidity runs
    // against it, so the warmest hours tend to be the driest.
    const double dayAngle = (hour.time().hour() - 9) / 24.0 * 2 * std::numbers::pi;
    // Highest on day 15 of the year, so mid-January is the warmest time, as in a southern summer.
    const double season = std::cos((hour.date().dayOfYear() - 15) / 365.0 * 2 * std::numbers::pi);
    WeatherReading r;
    r.temperature = 19 + 6 * season + offset + 8 * std::sin(dayAngle) + random.bell();
    r.humidity = std::clamp(60 - 25 * std::sin(dayAngle) + 5 * random.bell(), 12.0, 100.0);
    r.windSpeed = std::max(0.0, 8 + 6 * std::sin(dayAngle) + 4 * random.bell());
    r.windDirection = int(seed % 360 + quint64(random.between(0, 60))) % 360;
    // The amount is drawn only when it rains. As this is the last use of the sequence, the extra
    // draw does not disturb another value.
    r.rain = random.chance(0.06) ? random.uniform(0.2, 6.0) : 0.0;
    const int h = hour.time().hour();
    // Half a sine wave from 6:00 to 19:00; noon gives about 943 and the night 0.
    r.radiation = h >= 6 && h <= 19 ? std::max(0.0, 950 * std::sin((h - 6) / 13.0 * std::numbers::pi)) : 0.0;
    return r;
}

QList<WeatherSample::Station> WeatherSample::stationsNear(const QString& field, const QDateTime& now)
{
    int count = 4 + int(hashName(field.toUtf8()) % 5);
    // Text after "count:" that is no number reads as 0 and gives an empty list.
    if (field.startsWith(u"count:"_s))
        count = std::clamp(field.mid(6).toInt(), 0, 20);
    static const char* const places[] = {"Bo-Dam", "Rivierplaas", "Koppie", "Vlakte", "Kloof", "Oos-Blok", "Noordhang"};
    QList<Station> stations;
    for (int i = 0; i < count; ++i) {
        Station s;
        // The seven names repeat with a number, so index 8 becomes "Rivierplaas 2".
        const QString place = QString::fromLatin1(places[i % 7]) + (i >= 7 ? u" "_s + QString::number(i / 7 + 1) : QString());
        if (i == 2 && !field.startsWith(u"count:"_s)) {
            s.type = u"tht"_s;
            s.key = field;
            s.displayname = field.isEmpty() ? u"Temperature unit"_s : field;
            s.wsnaam = u"THT"_s + QString::number(4100 + i);
        } else {
            s.type = i % 5 == 4 ? u"tht"_s : u"ws"_s;
            s.wsnaam = (s.type == u"ws"_s ? u"WS"_s : u"THT"_s) + QString::number(4100 + i);
            // A weather station is keyed by its own wsnaam, a temperature unit by the field it
            // stands in.
            s.key = s.type == u"ws"_s ? s.wsnaam : field;
            s.displayname = place;
        }
        // Each station was last heard three minutes earlier than the one before: 7 minutes ago for
        // the first, 13 for the third. The second and fourth are overridden below.
        QDateTime last = now.addSecs(-60LL * (7 + 3 * i));
        if (i == 1)
            last = now.addSecs(-(6 * 3600 + 60));
        s.ts = i == 3 ? u"not yet"_s : last.toString(QString::fromLatin1(kWeatherTimeFormat));
        stations.append(s);
    }
    return stations;
}

void registerWeatherScripts(StandIn& service)
{
    // Shared with the script, which keeps the names alive after this function returns. They are
    // held in memory only and start empty at each registration.
    auto renames = std::make_shared<Renames>();
    service.answer(u"/actcode/apps/getweatherdash.php"_s, [&service, renames](const JournalEntry& request) {
        if (request.value(u"action"_s) == u"change_display_name"_s)
            return rename(service.sampleData(), *renames, request);
        return stationList(service.sampleData(), *renames, request);
    });
    // The scripts hold a reference to the service, so it must outlive them.
    service.answer(u"/actcode/apps/getweerstasie.php"_s, [&service](const JournalEntry& request) {
        if (request.value(u"action"_s) == u"voorspelling"_s)
            return forecast(request);
        return stationRecords(service.sampleData(), request, QDateTime::currentDateTime());
    });
    service.answer(u"/actcode/apps/downloadWeerstasie.php"_s, [](const JournalEntry&) { return jsonReply("{\"sukses\":\"true\"}"); });
    service.answer(u"/actcode/apps/getmapforecast.php"_s, [](const JournalEntry& request) { return forecastMap(request); });
}

} // namespace ovira::standin
