#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace ovira {

// One station or unit of the station-list reply ("getweatherdash.php"), as its tile shows it.
struct WeatherTile {
    QString key; // the member's name: a station's identifier, or the field of another unit
    QString type;
    QString ts; // last reading, "yyyy/mm/dd hh:nn:ss"
    QString displayname;
    QString displaysummary;
    QString wsnaam;
    bool stale = false;

    bool isStation() const { return type.compare(QLatin1String("ws"), Qt::CaseInsensitive) == 0; }
    // The tile's hint in English, lines separated by CR LF; it is translated as a whole.
    QString hint() const;
};

// A last reading more than this many minutes old strikes the tile out.
inline constexpr int kStaleMinutes = 360;

// True when ts reads as a time more than kStaleMinutes before now; an unreadable ts is never stale.
bool isStaleReading(const QString& ts, const QDateTime& now);

// The tiles in reply order; a station member that is not an object is skipped. Nothing when the reply is not a
// JSON object; an empty list when it has no "stations" (found without regard to case) or none can be read.
std::optional<QList<WeatherTile>> parseStationList(const QByteArray& reply, const QDateTime& now);

// One day of the fire danger index.
struct FireDangerDay {
    QString caption;
    QString fireidx;
    QString fireicon;
};

// One hour of the spray conditions.
struct SprayHour {
    QString caption;
    QString sprayicon, sprayreason, sprayspray;
    QString temperature, humidity, winddisplay, reenMm, delta;
    QString thi;
    quint32 thiBackground = 0; // ARGB
    quint32 thiText = 0;
};

// The forecast reply of an area. Days without both "fireidx" and "fireicon", hours without "sprayicon" and hours
// whose THI colours are not whole numbers are left out; names are matched exactly.
struct ForecastReply {
    QList<FireDangerDay> days;
    QList<SprayHour> hours;
    bool anyDay = false;  // "daily" has members
    bool anyHour = false; // "hourly" has members
};
ForecastReply parseForecast(const QByteArray& reply);

} // namespace ovira
