#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace ovira::standin {

class StandIn;

// One hour of weather at a station, the same for the same station and hour on every run.
struct WeatherReading {
    double temperature = 0; // °C
    double humidity = 0;    // %
    double windSpeed = 0;   // km/h
    int windDirection = 0;  // degrees
    double rain = 0;        // mm in the hour
    double radiation = 0;   // W/m²
};

// The stand-in's weather: readings of any station at any hour, the stations near a field and an area's forecast.
// The station, temperature and cold-unit scripts draw on it too.
class WeatherSample {
public:
    static WeatherReading at(const QString& station, const QDateTime& hour);

    struct Station {
        QString key;
        QString type; // "ws" or "tht"
        QString ts;   // last reading as the service writes it, possibly unreadable
        QString displayname;
        QString wsnaam;
    };
    // Stations near a field: "count:N" gives N of them (0 to 20); any other field 4 to 8, the first fresh, the
    // second last heard 6 h 1 min ago, the third a temperature unit of the field itself, the fourth with an
    // unreadable time.
    static QList<Station> stationsNear(const QString& field, const QDateTime& now);
};

// "/actcode/apps/getweatherdash.php": the stations near "ws" (the field "garbage" answers text that is no JSON),
// and with "action" = "change_display_name" a rename ("sukses"; later lists show the new name).
// "/actcode/apps/getweerstasie.php": with "action" = "voorspelling" the forecast of "gebied" (7 days, the third
// without "fireidx"; 48 hours, the sixth with a picture the program does not carry; an area ending in " Onder"
// has no "hourly"), with "downloadspray" = "1" its spray conditions as CSV; otherwise the station's current
// readings. "/actcode/apps/getmapforecast.php": a page showing the decoded query.
void registerWeatherScripts(StandIn& service);

} // namespace ovira::standin
