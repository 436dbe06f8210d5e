#pragma once

#include "standin/sample_data.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

namespace ovira::standin {

class StandIn;
struct JournalEntry;

// Fields of the first farm whose one-field strip ("?kryeenland=true") strays on purpose; every other field gets
// its nine lines.
enum class StripQuirk {
    None,
    EightLines,      // the last day missing
    TenLines,        // an eighth day after the seventh
    ThreePieceDay,   // the second day line has a third piece
    BlackTopNoComma, // "kleurbo,4278190080" (opaque black) and a bottom line without its comma
};

StripQuirk stripQuirkOf(const SampleData& data, const Field& field);
// The field that has the quirk; null for None.
const Field* fieldWithStripQuirk(const SampleData& data, StripQuirk quirk);

// How a recommendations or rain reply is made. The same farm, options and day give the same bytes.
struct RecommendationOptions {
    quint64 seed = SampleData::defaultSeed;
    QDate today;               // first day of the week; invalid: the current date
    bool mayEditFields = true; // "OVIRA_mag_lande_edit"
    bool perHectare = false;   // "showperha" = "1": amounts in m³/ha
    bool imperial = false;     // "imperial" = "1": amounts in inches
    // One-field mode only: how the strip strays.
    StripQuirk stripQuirk = StripQuirk::None;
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

// The one-field mode ("?kryeenland=true"): "kleurbo,N", "kleuronder,N", then "day,recommendation" seven times,
// unless options.stripQuirk says otherwise.
QByteArray oneFieldRecommendationsReply(const Farm& farm, const Field& field,
                                        const RecommendationOptions& options = {});

// "getrain2.php" rain columns: the labels of columns 1 to 6 in "days", the first gauge of every field under "1",
// the second gauge of fields with two sensors under "2", and the blocks of split fields under "split".
QByteArray rainReply(const Farm& farm, const RecommendationOptions& options = {});

// A farm of `fieldCount` fields made from `base` by repeating its fields under new names, for measurements.
Farm widenedFarm(const Farm& base, int fieldCount);

// The farm a request names, when "username" and "password" match a sample user who may see it; null otherwise.
const Farm* farmOfRequest(const SampleData& data, const JournalEntry& request);

// Answers "/actcode/apps/getaanbevelings.php" and "/actcode/apps/getrain2.php" for the sample users: "Denied"
// for wrong credentials or a farm the user may not see, an empty body for an unknown field in one-field mode. A
// slow strip for one field is a Stall fault with whenField "land" (StandIn::setFault). A rain request with
// "dagreen" asks for one cell's detail (rainDetailReply in recommendation_tool_scripts.h).
void registerRecommendationScripts(StandIn& service);

} // namespace ovira::standin
