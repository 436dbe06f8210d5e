#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace ovira {

// Points of one chart series: day counts and values, in reply order.
struct StationPoints {
    std::vector<double> times;
    std::vector<double> values;
    void add(double time, double value)
    {
        times.push_back(time);
        values.push_back(value);
    }
    bool empty() const { return times.empty(); }
};

// A THI box: its text and, when the service's colours read as ARGB numbers, its fill and text colours.
struct ThiCell {
    QString text;
    std::optional<quint32> background;
    std::optional<quint32> foreground;
};

// One day row of the day table, every value as the service wrote it.
struct StationDay {
    double time = 0;  // day count of the record
    QString day;      // "yyyy/mm/dd"
    QString dateText; // "yyyy/mm/dd ddd"
    QString tempmin, tempmaks, deltat, hummin, hummaks, wind, gust, radmaks, rainmaks, etow;
    ThiCell thi;
    // "0mm" exactly is shown in its own colour; "0.0mm" is not.
    bool noRain() const { return rainmaks == QLatin1String("0mm"); }
};

// One hour of the Detail table.
struct StationHour {
    QString name; // the record's time as received
    QString t, h, wind, r, deltat, radiation;
    ThiCell thi;
};

// Everything one station reply ("getweerstasie.php") gives the station pages.
struct StationReply {
    // The five linked charts.
    StationPoints actualTemp, forecastTemp, humidity, wind, rain, etoLongTerm, etoForecast, etoStation;
    // The Unit page's small charts: 48 hours around now, and three years of monthly rain laid over this year.
    StationPoints temp48, windChill48, dewPoint48, radiation48, humidity48;
    std::array<StationPoints, 3> rainYears; // two years ago, last year, this year
    std::array<int, 3> rainTotals{};        // whole millimetres
    std::array<QString, 3> rainLegends;     // "2025 (30mm)"; empty while the year has no month
    double rainAxisMaximum = 10;

    QList<StationDay> days;
    QStringList dayList; // each day once, in row order

    bool temperatureSeen = false;
    std::optional<double> currentTemperature;
    std::optional<double> currentHumidity;
    // The last value of each running text in reply order ("---" when none came; "w1" starts at "0").
    QString w1 = QStringLiteral("0");
    QString w2, wDisplay, wgDisplay, radiation, temp24, rain1, rain24, rain7, wUnit;
    // "w1" as a whole number of degrees, or none when it is not one.
    std::optional<int> windDirection() const;
};

// Reads a station reply against the clock `now` (the 48-hour window and the current year). Nothing when the
// reply is not a JSON object.
std::optional<StationReply> parseStationReply(const QByteArray& reply, const QDateTime& now);

// The hours of one day's reply ("hourly" = "1"): a row per record with "t". Nothing when the reply is not a
// JSON object.
std::optional<QList<StationHour>> parseStationHours(const QByteArray& reply);

} // namespace ovira
