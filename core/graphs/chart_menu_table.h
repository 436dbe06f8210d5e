#pragma once

#include <QString>

#include <optional>
#include <span>

namespace ovira {

// What decides whether a chart-menu entry is offered: the sign-in's rights, whether an archived season is shown,
// the farm's field-edit right and two flags of the field's graph reply.
struct ChartMenuRights {
    bool mayEditData = false;
    bool maySeeReports = false;
    bool historyMode = false;
    bool mayEditFields = false;
    bool compareSeasons = false;
    bool showAnalysisTools = false;
    // A field's graphs are drawn: without them only the period entries are offered.
    bool fieldShown = false;
};

enum class ShowRule {
    Always,
    EditFieldsLive,      // field-edit right, not an archived season
    Live,                // not an archived season
    EditData,            // data-edit right
    EditDataLive,        // data-edit right, not an archived season
    SeeReports,          // report right
    EditDataAndReports,  // data-edit and report rights
    CompareOrAnalyst,    // the reply compares seasons, or data-edit and report rights
    EditDataOrAnalysis,  // data-edit right, or the reply offers the analysis tools
};
bool isShown(ShowRule rule, const ChartMenuRights& rights);

// The views a lower chart can be switched to.
enum class ChartView {
    None,
    DeficitEto, Rain, Eto, Roots, UsagePerHour, DrawFromBottom,
    Volts, EcHourly, Ec10Minutes, Pressure, Vpd, Dendrometer, SoilTemps, Canopy, Humidity,
    FlowDaily, FlowDetailed, FlowPerDripper, ActualIrrigation, FarmPin,
};

// How a view gets its data: at once from the graph tables, or with a request of its own.
enum class ViewKind { None, Local, Direct };
// Where "load" goes among the common form fields of a direct view (`id` is always last of them but "load").
enum class LoadPlace { BeforeId, AfterId, Omitted };
// Which chart a view draws on: the lower chart the menu was opened on, or the first lower chart whatever it was.
enum class ViewTarget { MenuChart, FirstLower };

// One entry of a chart menu. Captions are the English texts, translated when shown; "-" is a separator.
struct ChartMenuEntry {
    const char* caption;
    const char* name;   // the entry's object name; also the key of its action when a later screen answers it
    int depth = 0;      // 1: an entry of the sub-menu opened by the last depth-0 entry with children
    ShowRule rule = ShowRule::Always;
    bool disabled = false;  // headings and separators
    bool checkable = false; // a tick the user toggles
    ChartView view = ChartView::None;
    bool remembers = false; // becomes the checked entry of the lower charts' menu when chosen
    bool period = false;    // "1 day" .. "56 days": start here and show that many days
};

// The form and drawing details of one view.
struct ChartViewSpec {
    ChartView view;
    ViewKind kind;
    const char* script;      // direct views: the path under the service root
    const char* extraName;   // an extra form field before "id", or null
    const char* extraValue;
    LoadPlace load;
    const char* waitingText; // null: no waiting window
    const char* setting;     // the value written to the target chart's "chartregsNisshowing", or null
    ViewTarget target;
};

// The depth charts' menu, the top-soil chart's menu and the lower charts' menu, in the order shown.
std::span<const ChartMenuEntry> popChartLinksEntries();
std::span<const ChartMenuEntry> popChartRegsEntries();
std::span<const ChartMenuEntry> popChartRegs3Entries();

const ChartViewSpec& chartViewSpec(ChartView view);

// "Start here and show N days": N from the entry's text (digits only, trimmed), and the view end, the day of the
// click plus half of N (halves to even; N itself when it is 1 or less). Nothing when the text holds no number.
struct PeriodChoice {
    int days = 0;
    double viewEnd = 0;
};
std::optional<PeriodChoice> periodFromEntry(const QString& text, double clickTime);

} // namespace ovira
