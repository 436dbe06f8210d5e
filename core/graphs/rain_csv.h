#pragma once

#include <QString>

#include <vector>

namespace ovira {

// The rain readings of one field as the "Raingauge readings to Excel" file, every value in double quotes: a
// "Field:" row, the heading "Date","Rain in MM" (also for imperial units: the values are the chart's as they are),
// one row per reading above 0 with its time "yyyy/mm/dd hh:nn:ss", and "Total for period" with the sum of every
// reading. The sum is kept in millionths, so 0.1 + 0.2 totals 0.3.
QString rainReadingsCsv(const QString& field, const std::vector<double>& times, const std::vector<double>& values);

// The file name the save dialog proposes: "Rain <field> yyyymmdd.csv", made safe as a file name.
QString rainReadingsFileName(const QString& field, const QString& todayYyyymmdd);

} // namespace ovira
