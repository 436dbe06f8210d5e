#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace ovira {

// Date-times are day counts: whole days since 1899-12-30 plus the time of day as a fraction
// (one hour is 1/24). Pure calendar arithmetic: no time zones, no daylight saving.

// "yyyy/mm/dd"; "-" may stand for "/" and month and day may have one digit.
std::optional<double> parseDate(std::string_view text);
std::optional<double> parseDate(QStringView text);
// "yyyy/mm/dd hh:nn:ss"; also "T" before the time, no seconds, or no time at all (midnight).
std::optional<double> parseDateTime(std::string_view text);
std::optional<double> parseDateTime(QStringView text);
// As parseDateTime, but month, day, hour, minute and second must have two digits: the form the service writes,
// so that a reply cut off inside a date is never read as an earlier day.
std::optional<double> parseWholeDateTime(QStringView text);

// A date as the service writes it ("/" or "-" between the parts) as "yyyy/MM/dd"; empty when it is no day of the
// calendar. The usual ten-character form is read in place, without the general date reader.
QString readableDate(const QString& value);

// Rounded to the nearest second first, so a count a hair below midnight shows the next day.
// A count that is not finite gives an empty text (and an invalid QDate); an invalid date gives NaN.
QString formatDate(double days);     // "yyyy/mm/dd"
QString formatDateTime(double days); // "yyyy/mm/dd hh:nn:ss"
QDate toQDate(double days);
QDateTime toQDateTime(double days); // in Qt::UTC, whole seconds
double toDays(QDate date);
double toDays(const QDateTime& dateTime); // its date and clock as they stand, whatever its zone

} // namespace ovira
