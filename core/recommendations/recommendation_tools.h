#pragma once

#include "core/net/form.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace ovira {

inline constexpr char kSavedRecommendationsScript[] = "/actcode/apps/listsavedrecommendations.php";
inline constexpr char kRecommendationsPdfScript[] = "/actcode/apps/pdfAanbeveling.php";

// Who asks and for which farm; every tool of the Recommendations page sends these first.
struct FarmCredentials {
    QString user;
    QString password;
    QString groep;
    QString plaas;
};

// ---- saved recommendations

// Without a date the script lists the saved dates; with one ("db") it answers that day's rows.
FormFields savedRecommendationsForm(const FarmCredentials& farm, const QString& date, int id);

// The saved dates: every line that is not blank after trimming, in the reply's order.
QStringList readSavedDates(const QByteArray& reply);

// One saved day: calculated, field name, day 1 to 7, last reading, top-soil and bottom-soil deficit.
inline constexpr int kSavedDayFields = 12;
struct SavedDay {
    std::vector<std::array<QString, kSavedDayFields>> rows;
    // A line of fewer fields ended the reading: the rows before it stand, the rest is lost.
    bool broken = false;
};
SavedDay readSavedDay(const QByteArray& reply);

// ---- recommendations as a PDF, returned or e-mailed

// "mail" and "onepage" are sent also when empty: empty "mail" asks for the PDF back.
FormFields recommendationsPdfForm(const FarmCredentials& farm, const QString& mail, const QString& onePage, int id);

// A reply is a PDF only when its bytes make a whole one; anything else (an error page, an empty body, a PDF cut
// short) is not saved.
bool isPdfReply(const QByteArray& reply);

// ---- rain and flow details of one list cell

// The Total ("reen5") and 30-days ("reen6") columns are detailed per day; every other column per hour.
bool isDailyRainColumn(const QString& column);

FormFields rainDetailForm(const FarmCredentials& farm, const QString& land, const QString& column, int sensor, int id);

// What a detail chart shows: bars at day counts (daily) or at hours 0 to 23 (hourly). A title or unit that the
// reply did not give stays empty, and the chart keeps its own.
struct RainDetail {
    std::optional<QString> unit;
    std::optional<QString> heading;
    std::vector<double> times;
    std::vector<double> values;
};

// Daily: a JSON object with "unit", "heading" and "reen" {"yyyy/mm/dd": number}; members whose name is no date or
// whose value is no number are passed over. Not an object: nothing.
RainDetail readDailyRainDetail(const QByteArray& reply);
// Hourly: one line "unit,heading,h0,...,h23"; only exactly 26 pieces are read, and an hour that is no number
// gives no bar.
RainDetail readHourlyRainDetail(const QByteArray& reply);

// A bar's value as the detail charts mark it ("#.#"): one decimal at most, no leading zero, nothing for zero.
QString rainMarkText(double value);

} // namespace ovira
