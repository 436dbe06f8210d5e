#pragma once

#include "standin/sample_data.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

namespace ovira::standin {

class StandIn;

// How a recommendations or rain reply is made. The same farm, options and day give the same bytes.
struct RecommendationOptions {
    quint64 seed = SampleData::defaultSeed;
    QDate today;               // first day of the week; invalid: the current date
    bool mayEditFields = true; // "OVIRA_mag_lande_edit"
    bool perHectare = false;   // "showperha" = "1": amounts in m³/ha
    bool imperial = false;     // "imperial" = "1": amounts in inches
};

// The seven day labels of a week ("Thu 03"), also the member names of the forecast days.
QStringList recommendationDayLabels(const QDate& today);

// "getaanbevelings.php" for a whole farm: "load_sukses", the edit right, the day labels, then one object per
// field in list order, with split blocks, open assistant issues and the seven forecast days of its area.
//
// Rietvlei (60 fields) has two areas: "Rietvlei Bo" with weather symbols every day and "Rietvlei Onder",
// whose last two days have neither symbol nor source. Every ninth field from the third is split into blocks,
// some fields have open issues (one has two, one cannot be dismissed), a few carry the review flag.
QByteArray recommendationsReply(const Farm& farm, const RecommendationOptions& options = {});

// The one-field mode ("?kryeenland=true"): "kleurbo,N", "kleuronder,N", then "day,recommendation" seven times.
QByteArray oneFieldRecommendationsReply(const Farm& farm, const Field& field,
                                        const RecommendationOptions& options = {});

// "getrain2.php" rain columns: the labels of columns 1 to 6 in "days", the first gauge of every field under "1",
// the second gauge of fields with two sensors under "2", and the blocks of split fields under "split".
QByteArray rainReply(const Farm& farm, const RecommendationOptions& options = {});

// A farm of `fieldCount` fields made from `base` by repeating its fields under new names, for measurements.
Farm widenedFarm(const Farm& base, int fieldCount);

// Answers "/actcode/apps/getaanbevelings.php" and "/actcode/apps/getrain2.php" for the sample users: "Denied"
// for wrong credentials or a farm the user may not see.
void registerRecommendationScripts(StandIn& service);

} // namespace ovira::standin
