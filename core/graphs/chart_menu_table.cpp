/*
 * Holds the chart's pop-up menus and the loading details of its views as constant tables, with the
 * few functions that read them. Small builders fill the rows of three menus, which callers get as
 * spans, and isShown weighs a row's rule against the user's rights. A row made by view() names a
 * ChartView, and chartViewSpec finds the matching row in kViews. periodFromEntry turns the text of
 * a period entry and the clicked time into a period. The tables never change, so spans and
 * references into them stay valid as long as the program runs.
 */
#include "core/graphs/chart_menu_table.h"

#include "core/convert/numbers.h"

#include <array>
#include <cmath>

namespace ovira {

namespace {

using R = ShowRule;
using V = ChartView;

// Here and in the builders below the values go by position, so a new member in the middle of
// ChartMenuEntry would shift the ones after it.
constexpr ChartMenuEntry heading(const char* caption, const char* name)
{
    return {caption, name, 0, R::Always, true};
}

// A divider is the caption "-" with an empty name. It takes a rule as well, so it can be hidden
// together with the entries it sets apart, like the first one in kLinks.
constexpr ChartMenuEntry separator(ShowRule rule = R::Always, int depth = 0)
{
    return {"-", "", depth, rule, true};
}

// The values in the middle are spelled out only to reach the last flag, which no other builder
// sets.
constexpr ChartMenuEntry period(const char* caption, const char* name)
{
    return {caption, name, 0, R::Always, false, false, V::None, false, true};
}

constexpr ChartMenuEntry action(const char* caption, const char* name, ShowRule rule = R::Always, int depth = 0)
{
    return {caption, name, depth, rule};
}

constexpr ChartMenuEntry view(const char* caption, const char* name, ChartView shows, bool remembers,
                              ShowRule rule = R::Always, int depth = 0)
{
    return {caption, name, depth, rule, false, false, shows, remembers};
}

// A macro, because an array initialiser cannot take in the elements of another array, and kLinks
// and kRegs both open with these rows. periodFromEntry joins all the digits of the text it gets,
// so a caption meant for it may hold no number besides its day count.
#define OVIRA_PERIOD_ENTRIES                                                                                          \
    heading("Start here and show ...", "mnuStartHere"), period("1 day", "MenuItem2"), period("7 days", "MenuItem3"),  \
        period("14 days", "MenuItem4"), period("28 days", "MenuItem5"), period("56 days", "MenuItem6")

// Rows of depth 1 belong to the nearest depth 0 row above them, so their place in the list
// matters. They are marked Always while that upper row carries the restriction; isShown judges one
// rule at a time and knows nothing of depth.
constexpr ChartMenuEntry kLinks[] = {
    OVIRA_PERIOD_ENTRIES,
    separator(R::EditFieldsLive),
    action("Delete readings...", "mnuDeleteReadings", R::EditFieldsLive),
    action("Delete all readings up to this point", "mnuDeleteUpToHere", R::Always, 1),
    separator(R::Always, 1),
    action("Set start point to delete readings", "mnuSetDeleteStart", R::Always, 1),
    action("Delete all readings from start point to here", "mnuDeleteFromStart", R::Always, 1),
    action("Check for new readings from here...", "mnuCheckNewReadings", R::EditFieldsLive),
};

// The SeeReports divider and the automatic simulation row are written out in full because they
// need flag values that the builders do not give.
constexpr ChartMenuEntry kRegs[] = {
    OVIRA_PERIOD_ENTRIES,
    separator(),
    action("Calibrate Visually", "mnuKalibVisual", R::EditFieldsLive),
    separator(R::Live),
    action("Map of Auger Reports", "mnuShowPhotosOnMap", R::EditData),
    action("Capture new: Irrigation \xF0\x9F\x92\xA6", "mnuCaptureBesproeiing"),
    action("Capture new: Note \xF0\x9F\x93\x9D", "mnuCaptureNote"),
    action("Capture new: Rainfall \xF0\x9F\x8C\xA7\xEF\xB8\x8F", "mnuCaptureRain"),
    action("View irrigations entered", "mnuViewIrrigataionsManual"),
    separator(),
    action("Export...", "mnuExportReadings", R::Live),
    action("Raingauge readings to Excel", "mnuExportRainReadings", R::Always, 1),
    action("Email readings to myself", "MenuItem19", R::Always, 1),
    separator(),
    action("Upload photo here...", "mnuUploadPhoto"),
    {"-", "", 0, R::SeeReports, false},
    action("Simulate from here", "mnuSimulateFromHere", R::EditDataAndReports),
    action("Seasonal Reflection", "mnuSummariseSeasons", R::CompareOrAnalyst),
    action("Show last year also", "mnuShowLastYearAlso", R::EditDataAndReports),
    action("Fix Spikes (ML)", "mnuMLFixSpikes", R::EditData),
    {"Automatically simulate last few weeks", "mnuAutoSimulate", 0, R::EditDataOrAnalysis, false, true},
};

#undef OVIRA_PERIOD_ENTRIES

// Each view named here has its row in kViews. A new view() entry needs one too, or chartViewSpec
// answers with the None row.
constexpr ChartMenuEntry kRegs3[] = {
    view("Deficit / ETo", "mnuShowDeficitEto", V::DeficitEto, false),
    view("Volt Readings", "mnuShowVolts", V::Volts, true),
    view("Flow Meter Daily Total", "mnuShowFlowMeter", V::FlowDaily, true),
    view("Flow Meter Detailed", "mnuShowFlowMeterDetail", V::FlowDetailed, true),
    view("Flow Meter Detailed (per dripper)", "mnuShowFlowMeterDripper", V::FlowPerDripper, true, R::EditDataLive),
    view("Rain", "mnuShowRain", V::Rain, false),
    view("EC Readings + Hourly Flow", "mnuECReadings", V::EcHourly, true),
    view("EC Readings + 10m Flow", "mnuECReadings10m", V::Ec10Minutes, true),
    view("Inline Pressure", "mnuInlinePS", V::Pressure, true),
    view("VPD Readings", "mnuShowVPD", V::Vpd, true),
    view("Dendrometer", "mnuShowDendro", V::Dendrometer, true, R::Live),
    view("Soil Temperatures", "mnuShowSoilTemps", V::SoilTemps, true),
    view("Canopy Temperatures", "mnuShowCanopyTemps", V::Canopy, true),
    view("Humidity", "mnuShowHumidity", V::Humidity, true),
    view("ETo", "mnuShowETo", V::Eto, false),
    view("Show Draw From Bottomsoil", "mnuShowDrawFromBottom", V::DrawFromBottom, true, R::EditDataLive),
    view("Root Depths", "mnuShowRoots", V::Roots, true),
    action("Excel Report", "mnuFlowMeterReport"),
    view("Actual irrigation data", "mnuShowMottech", V::ActualIrrigation, true),
    action("Analyse Field", "mnuAnalyseField", R::EditDataLive),
    action("Analyse actual vs Ovira (Email)", "mnuAnalyseEmail", R::Always, 1),
    action("Effectiveness Analysis", "mnuAnalyseEffectiveness", R::Always, 1),
    view("Show FarmPin Data", "mnuShowFarmPin", V::FarmPin, false, R::Always, 1),
    separator(R::Always, 1),
    action("ML - Current Data", "mnuMLCurrentData", R::Always, 1),
    action("ML - This Field", "mnuShowMLThisField", R::Always, 1),
    action("ML - This Client", "mnuMLThisClient", R::Always, 1),
    action("ML - This Area", "mnuMLThisArea", R::Always, 1),
    view("Usage per hour", "mnuShowUsagePerHour", V::UsagePerHour, true, R::Always, 1),
};

using K = ViewKind;
using L = LoadPlace;
using T = ViewTarget;

constexpr const char* kWait = "Please wait";

// The None row must stay first, since chartViewSpec falls back to index 0. Local rows name no
// script, Direct rows do. Views that share a script differ in the pair after it or in a later
// text: getFlowMeter.php has no pair for FlowDaily, "hr" with "1" for FlowDetailed and "hr" with
// "2" for FlowPerDripper, while EcHourly and Pressure differ only in "ec" and "ps". Many texts are
// nullptr, so test them before making a string.
constexpr ChartViewSpec kViews[] = {
    {V::None, K::None, nullptr, nullptr, nullptr, L::Omitted, nullptr, nullptr, T::MenuChart},
    {V::DeficitEto, K::Local, nullptr, nullptr, nullptr, L::Omitted, nullptr, "etc", T::MenuChart},
    {V::Rain, K::Local, nullptr, nullptr, nullptr, L::Omitted, nullptr, "raingauge", T::MenuChart},
    {V::Eto, K::Local, nullptr, nullptr, nullptr, L::Omitted, nullptr, "eto", T::MenuChart},
    {V::Roots, K::Local, nullptr, nullptr, nullptr, L::Omitted, nullptr, "roots", T::MenuChart},
    {V::UsagePerHour, K::Local, nullptr, nullptr, nullptr, L::Omitted, nullptr, "usageperhour", T::FirstLower},
    {V::DrawFromBottom, K::Direct, "/actcode/apps/getDrawFromBottom.php", nullptr, nullptr, L::BeforeId, kWait,
     "Draw from Bottom Soil Factor", T::MenuChart},
    {V::Volts, K::Direct, "/actcode/apps/getVolts.php", nullptr, nullptr, L::AfterId, nullptr, "volts", T::MenuChart},
    {V::EcHourly, K::Direct, "/actcode/apps/getEC.php", nullptr, nullptr, L::BeforeId, kWait, "ec", T::MenuChart},
    {V::Ec10Minutes, K::Direct, "/actcode/apps/getEC.php", "10min", "1", L::BeforeId, kWait, "ec", T::MenuChart},
    {V::Pressure, K::Direct, "/actcode/apps/getEC.php", nullptr, nullptr, L::BeforeId, kWait, "ps", T::MenuChart},
    {V::Vpd, K::Direct, "/actcode/apps/getVPD.php", nullptr, nullptr, L::Omitted, kWait, "vpd", T::MenuChart},
    {V::Dendrometer, K::Direct, "/actcode/apps/getVPD.php", nullptr, nullptr, L::Omitted, kWait, "dendro",
     T::MenuChart},
    {V::SoilTemps, K::Direct, "/actcode/apps/getsoiltemps.php", nullptr, nullptr, L::AfterId, kWait, "soiltemps",
     T::MenuChart},
    {V::Canopy, K::Direct, "/actcode/apps/getsoiltemps.php", nullptr, nullptr, L::AfterId, kWait, "canopy",
     T::MenuChart},
    {V::Humidity, K::Direct, "/actcode/apps/getsoiltemps.php", nullptr, nullptr, L::AfterId, kWait, "humidity",
     T::MenuChart},
    {V::FlowDaily, K::Direct, "/actcode/apps/getFlowMeter.php", nullptr, nullptr, L::BeforeId, kWait, "flowmeter",
     T::MenuChart},
    {V::FlowDetailed, K::Direct, "/actcode/apps/getFlowMeter.php", "hr", "1", L::BeforeId, kWait, "flowmeterdetail",
     T::MenuChart},
    {V::FlowPerDripper, K::Direct, "/actcode/apps/getFlowMeter.php", "hr", "2", L::BeforeId, kWait,
     "flowmeterdripper", T::MenuChart},
    {V::ActualIrrigation, K::Direct, "/actcode/apps/getmottech.php", nullptr, nullptr, L::BeforeId, kWait,
     "actualirrigation", T::MenuChart},
    {V::FarmPin, K::Direct, "/actcode/apps/getFarmPin.php", nullptr, nullptr, L::Omitted, "Loading", nullptr,
     T::FirstLower},
};

} // namespace

bool isShown(ShowRule rule, const ChartMenuRights& r)
{
    // With no default case, a compiler can warn when a rule is added to the enum but not here.
    switch (rule) {
    case R::Always:
        return true;
    case R::EditFieldsLive:
        return r.mayEditFields && !r.historyMode;
    case R::Live:
        return !r.historyMode;
    case R::EditData:
        return r.mayEditData;
    case R::EditDataLive:
        // History mode hides these entries, while plain EditData above does not look at it.
        return r.mayEditData && !r.historyMode;
    case R::SeeReports:
        return r.maySeeReports;
    case R::EditDataAndReports:
        return r.mayEditData && r.maySeeReports;
    case R::CompareOrAnalyst:
        // compareSeasons is enough by itself; without it both rights are needed, so the right to
        // edit data alone gives false.
        return r.compareSeasons || (r.mayEditData && r.maySeeReports);
    case R::EditDataOrAnalysis:
        return r.mayEditData || r.showAnalysisTools;
    }
    // Reached only by a value that matches no case; the entry is then hidden.
    return false;
}

std::span<const ChartMenuEntry> popChartLinksEntries()
{
    return kLinks;
}

std::span<const ChartMenuEntry> popChartRegsEntries()
{
    return kRegs;
}

std::span<const ChartMenuEntry> popChartRegs3Entries()
{
    return kRegs3;
}

const ChartViewSpec& chartViewSpec(ChartView view)
{
    // The first match wins, so a second row for the same view would never be found.
    for (const ChartViewSpec& spec : kViews)
        if (spec.view == view)
            return spec;
    return kViews[0];
}

std::optional<PeriodChoice> periodFromEntry(const QString& text, double clickTime)
{
    QString digits;
    // Only the digits 0 to 9 are kept: "14 days" gives "14". A minus sign is dropped as well, so
    // the count cannot be negative.
    for (QChar c : text.trimmed())
        if (c >= u'0' && c <= u'9')
            digits += c;
    bool ok = false;
    const int days = digits.toInt(&ok);
    // Text without digits and a number too large for int both fail the conversion and give no
    // period.
    if (!ok)
        return std::nullopt;
    // Half the period in whole days: 14 gives 7, and 7 gives 3.5, rounded to 4. One day stays 1,
    // because its half of 0.5 would round to 0.
    const double half = days <= 1 ? days : roundHalfEven(days / 2.0);
    // The click's time of day is cut off first: a click at 45000.6 with 7 days gives 45000 + 4 =
    // 45004.
    return PeriodChoice{days, std::floor(clickTime) + half};
}

} // namespace ovira
