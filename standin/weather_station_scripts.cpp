/*
 * Answers a signed-in user's request for one station's records, either the 24 hours of a chosen
 * day or a long run of past readings and forecasts. Each record is keyed by its time, and daily
 * and current figures are added to the hourly record they belong to. The weather comes from
 * WeatherSample::at, so both kinds of answer agree on the same hour. Some values are deliberately
 * irregular, such as a colour given as a word or a date that does not exist.
 */
#include "standin/weather_station_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/standin.h"
#include "standin/weather_scripts.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

constexpr const char* kStationTimeFormat = "yyyy/MM/dd hh:mm:ss";

QString stationFixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

const char* const kDirections[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// A THI and its colours: green, orange or red with white or black text, written as the service does (signed).
void thi(JsonWriter& json, const char* suffix, double temperature, double humidity, bool unreadable)
{
    // At 30 °C and 40 % the index is 24 + 6.24 + 46.4 = 76.64, sent as "77" on red, which is
    // -2354116 as a signed number. The colours go by the unrounded value, so 67.6 is shown as "68"
    // but stays green. An unreadable record replaces only the background.
    const double index = 0.8 * temperature + humidity / 100 * (temperature - 14.4) + 46.4;
    const qint32 fill = index < 68 ? qint32(0xFF2E8B57) : index < 72 ? qint32(0xFFFFA500) : qint32(0xFFDC143C);
    json.member(std::string("thi") + suffix, stationFixed(index, 0));
    json.member(std::string("thi_colorbackground") + suffix, unreadable ? u"red"_s : QString::number(fill));
    json.member(std::string("thi_colortext") + suffix, QString::number(qint32(index < 68 ? 0xFFFFFFFF : 0xFF000000)));
}

void reading(JsonWriter& json, const QString& station, const QDateTime& hour, bool withT)
{
    const WeatherReading r = WeatherSample::at(station, hour);
    if (withT)
        json.member("t", stationFixed(r.temperature, 1));
    json.member("h", stationFixed(r.humidity, 0));
    json.member("wDisplay", stationFixed(r.windSpeed, 1));
    json.member("wUnit", "km/h");
    json.member("w1", QString::number(r.windDirection));
    // Adding 22 centres each 45-degree sector on its direction: 100 degrees gives 122 / 45 = 2, so
    // "E". From 338 degrees on the division gives 8, which % 8 brings back to "N".
    json.member("w2", kDirections[(r.windDirection + 22) / 45 % 8]);
    json.member("wgDisplay", stationFixed(r.windSpeed * 1.6, 1));
    json.member("r", stationFixed(r.rain, 1));
    // Turns an hour's mean W/m² into MJ/m² (3600 s / 1,000,000): 950 becomes 3.42.
    json.member("radiation", stationFixed(r.radiation * 0.0036, 2));
    // The records of 0, 6, 12 and 18 o'clock carry "-100" in place of a worked-out figure.
    json.member("windchill",
                hour.time().hour() % 6 == 0 ? u"-100"_s : stationFixed(r.temperature - r.windSpeed / 8, 1));
    // One degree below the air temperature for each 5 % short of full humidity: 20 °C at 60 %
    // gives 12.0.
    json.member("tdew", stationFixed(r.temperature - (100 - r.humidity) / 5, 1));
}

Reply hourlyRecords(const QString& station, const QDate& day)
{
    JsonWriter json;
    json.beginObject();
    json.member("sukses", "true");
    for (int h = 0; h < 24; ++h) {
        const QDateTime hour(day, QTime(h, 0));
        const WeatherReading r = WeatherSample::at(station, hour);
        json.key(hour.toString(QString::fromLatin1(kStationTimeFormat)));
        json.beginObject();
        json.member("t", stationFixed(r.temperature, 1));
        json.member("h", stationFixed(r.humidity, 0));
        json.member("wDisplay", stationFixed(r.windSpeed, 1) + u"km/h"_s);
        // A dry hour has no "r" at all here, whereas the long run writes "0.0".
        if (r.rain > 0)
            json.member("r", stationFixed(r.rain, 1));
        // 25 °C at 50 % gives 20 * 50 / 250 = 4.0; below 5 °C the result would be negative and is
        // held at 0.
        json.member("deltat", stationFixed(std::max(0.0, (r.temperature - 5) * (100 - r.humidity) / 250), 1));
        json.member("radiation", stationFixed(r.radiation * 0.0036, 2));
        thi(json, "", r.temperature, r.humidity, h % 5 == 4);
        json.endObject();
    }
    json.endObject();
    return jsonReply(QByteArray::fromStdString(json.text()));
}

} // namespace

Reply stationRecords(const SampleData& data, const JournalEntry& request, const QDateTime& now)
{
    if (!signedInUser(data, request))
        return deniedReply();
    const QString station = request.value(u"ws"_s);
    if (request.value(u"hourly"_s) == u"1"_s) {
        // A missing or unreadable day falls back to today.
        const QDate day = QDate::fromString(request.value(u"beginby"_s), u"yyyy/MM/dd"_s);
        return hourlyRecords(station, day.isValid() ? day : now.date());
    }
    // A station whose name ends in "NT" sends no "t", which leaves the other readings in place.
    const bool withT = !station.endsWith(u"NT"_s);
    const QDateTime thisHour(now.date(), QTime(now.time().hour(), 0));
    JsonWriter json;
    json.beginObject();
    json.member("sukses", "true");
    json.member("load_sukses_days", "35");
    json.member("OVIRA_mag_lande_edit", "1");

    // Monthly rain: three years and one older, on the first of each month a second after midnight.
    const int year = now.date().year();
    // Stops at the current month, as later ones have not begun. April to September get 0.3 of the
    // rain. The extra second in the key keeps a month's record apart from the hourly record at
    // midnight of the same day.
    for (int y = year - 3; y <= year; ++y) {
        for (int m = 1; m <= 12 && QDate(y, m, 1) <= now.date(); ++m) {
            const double rain = std::abs(std::sin(y * 13.0 + m)) * 60 * (m >= 4 && m <= 9 ? 0.3 : 1.0);
            json.key(QDateTime(QDate(y, m, 1), QTime(0, 0, 1)).toString(QString::fromLatin1(kStationTimeFormat)));
            json.beginObject();
            json.member("reenmaand2", stationFixed(rain, 1));
            json.endObject();
        }
    }
    json.key("2024/02/30 10:00:00");
    json.beginObject();
    if (withT)
        json.member("t", "99");
    json.member("tempmin", "1");
    json.endObject();

    int dayNumber = 0;
    // Runs hour by hour from 28 days back to 7 days ahead, both ends included. Hours up to now get
    // full readings, later ones only a forecast temperature under "fct".
    for (QDateTime hour = thisHour.addDays(-28); hour <= thisHour.addDays(7); hour = hour.addSecs(3600)) {
        const bool past = hour <= now;
        const WeatherReading r = WeatherSample::at(station, hour);
        json.key(hour.toString(QString::fromLatin1(kStationTimeFormat)));
        json.beginObject();
        if (past) {
            reading(json, station, hour, withT);
        } else {
            json.member("fct", stationFixed(r.temperature, 1));
        }
        if (hour.time().hour() == 0) {
            // ETo is a day's figure: on the day's midnight record, beside the day's other figures, from the
            // day's noon sun and a weather that changes from day to day.
            const WeatherReading noon = WeatherSample::at(station, hour.addSecs(12 * 3600));
            // The noon sun adds nearly 2 and the sine moves the figure by up to 1 from day to day,
            // so forecasts lie between about 4 and 6 and past days 0.5 higher.
            const double eto = 3 + 2 * noon.radiation / 950 + std::sin(double(hour.date().toJulianDay()) * 0.7) +
                               (past ? 0.5 : 0);
            json.member("etol", stationFixed(4.2, 1));
            json.member(past ? "etow" : "etov", stationFixed(eto, 1));
        }
        // Only finished days get these figures; today's midnight record goes without, as its hours
        // are not all past.
        if (past && hour.time().hour() == 0 && hour.date() < now.date()) {
            // The day's figures on its midnight record.
            double low = 99, high = -99, lowH = 100, highH = 0, rain = 0, radiation = 0;
            for (int h = 0; h < 24; ++h) {
                const WeatherReading d = WeatherSample::at(station, hour.addSecs(3600LL * h));
                low = std::min(low, d.temperature);
                high = std::max(high, d.temperature);
                lowH = std::min(lowH, d.humidity);
                highH = std::max(highH, d.humidity);
                rain += d.rain;
                radiation = std::max(radiation, d.radiation);
            }
            json.member("tempmin", stationFixed(low, 1));
            json.member("tempmaks", stationFixed(high, 1));
            // Pairs the day's highest temperature with its lowest humidity, though they may fall
            // in different hours: 31 °C and 35 % give 26 * 65 / 250 = 6.8.
            json.member("deltat", stationFixed(std::max(0.0, (high - 5) * (100 - lowH) / 250), 1));
            json.member("hummin", stationFixed(lowH, 0));
            json.member("hummaks", stationFixed(highH, 0));
            json.member("radmaks", stationFixed(radiation * 0.0036, 2));
            json.member("rainmaks", rain == 0 ? u"0mm"_s : stationFixed(rain, 1) + u"mm"_s);
            // dayNumber counts finished days from the oldest, so the third one gets the unreadable
            // colour.
            thi(json, "_max", high, lowH, dayNumber == 2);
            ++dayNumber;
        }
        // True for the hour now running alone: at 14:25 that is the 14:00 record, which also
        // carries the current figures.
        if (past && hour.addSecs(3600) > now) {
            json.member("temp24", stationFixed(r.temperature, 1));
            json.member("rain1", stationFixed(r.rain, 1));
            json.member("rain24", "3.2");
            json.member("rain7", "11.4");
        }
        json.endObject();
    }
    json.endObject();
    return jsonReply(QByteArray::fromStdString(json.text()));
}

} // namespace ovira::standin
