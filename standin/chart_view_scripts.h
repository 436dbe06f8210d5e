#pragma once

#include "standin/sample_data.h"

namespace ovira::standin {

class StandIn;

// Fields of the first farm whose sensor and flow replies stray on purpose, so the program's readers meet what the
// service really sends. Every field's replies also carry the common oddities listed at registerChartViewScripts.
enum class ChartViewQuirk {
    None,
    SoilTempsWithoutProbe, // "getsoiltemps.php" has "dieptes" but no member named after the probe (this is the
                           // field whose graph reply has no probe list, GraphQuirk::WithoutProbeList)
    FlowLevelZero,         // "getFlowMeter.php" answers "flowlvl" "0" (its "colors" still marks readings red)
    WithoutFlowLevel,      // "getFlowMeter.php" has no "flowlvl" (its "colors" still marks readings red)
    WithoutDendrometer,    // "getVPD.php" has no "dendro" in any record
    WithoutIrrigationData, // "getmottech.php" has no "grafieke" and "getFarmPin.php" no "main"
};

ChartViewQuirk chartViewQuirkOf(const SampleData& data, const Field& field);
// The field that has the quirk: fields of the first farm from the eighth on that have no graph quirk, in the
// order of the enum (SoilTempsWithoutProbe excepted, see above). Null for None.
const Field* fieldWithChartViewQuirk(const SampleData& data, ChartViewQuirk quirk);
// Whether the field's "getVPD.php" records carry "dendro": about half of the fields, always the first field of
// the first farm, never the WithoutDendrometer field.
bool hasDendrometer(const SampleData& data, const Field& field);

// The scripts of the lower charts' secondary views, all under "/actcode/apps/", all taking "username",
// "password", "groepnaam", "plaasnaam", "field" (wrong credentials, a farm the user may not see or an unknown
// field give "Denied") and the period in "load" as the graph scripts read it (none: a season of 365 days).
// Time stamps are "yyyy/MM/dd hh:mm:ss", values decimal texts; the data are simulated from the field and the
// seed, and the day's irrigation is the same in every script.
//   "getDrawFromBottom.php"  "grafieke": daily factor 0..1
//   "getEC.php"              "data": hourly records "ec", "ec1".."ec6", "flow" (m3 in the hour), "ps" (kPa); with
//                            "10min" = "1" records every 10 minutes and the flow of those 10 minutes. "ecsummary":
//                            a few comments. Some records lack "ec3", some lack "flow".
//   "getVolts.php"           "grafieke": hourly battery volts
//   "getVPD.php"             "data": hourly records "vpd", "vpdlevellow", "vpdlevel" and, on some fields,
//                            "dendro" (mm)
//   "getsoiltemps.php"       "dieptes" "1".."6" ("100mm" ...), then a member named after the field's first probe:
//                            hourly records "D1".."D6", "t1", "t2", "t3", "hum1", "tdew", "reen". Some values are
//                            written with a decimal comma ("12,5"); every 97th record has all temperatures 0 and
//                            only "hum1" (and "tdew", "reen") set.
//   "getFlowMeter.php"       "flowlvl" (four decimals), "grafieke", then "colors" ("red" where a reading is a
//                            quarter or more off the level, "green" for other readings above 0). No "hr": daily
//                            totals (m3); "hr" = "1": hourly readings (m3); "hr" = "2": daily litres per dripper.
//   "getmottech.php"         "grafieke": hourly irrigation (mm)
//   "getFarmPin.php"         "main": daily flow (m3)
void registerChartViewScripts(StandIn& service);

} // namespace ovira::standin
