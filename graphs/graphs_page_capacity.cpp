// The page's field-capacity tools: the Ctrl and Shift clicks, the calibration panel, the learned suggestions and
// the simulation lines, and the chart-menu entries that open them.
#include "graphs/calibration_panel.h"
#include "graphs/chart_menus.h"
#include "graphs/field_capacity.h"
#include "graphs/graphs_page.h"
#include "graphs/ml_suggestions.h"
#include "ui/charts/time_chart.h"

namespace ovira {

using namespace Qt::StringLiterals;

void GraphsPage::buildCapacityTools()
{
    fieldCapacity = new FieldCapacityTools(*this);
    calibration = new CalibrationPanel(*this);
    suggestions = new MLSuggestions(*this);
    menus->setAction(u"mnuKalibVisual"_s, [this] { calibration->mnuKalibVisualClick(); });
    menus->setAction(u"mnuSimulateFromHere"_s, [this] { fieldCapacity->mnuSimulateFromHereClick(); });
    // The entry carries its own tick, which the next load reads.
    menus->setAction(u"mnuAutoSimulate"_s, [] {});
    // Another field, or the same one reloaded: the preview and the suggestions were of the charts now gone.
    connect(this, &GraphsPage::fieldLoading, this, [this] {
        fieldCapacity->forgetPreview();
        suggestions->hideAll();
    });
}

} // namespace ovira
