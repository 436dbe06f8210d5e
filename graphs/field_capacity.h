#pragma once

#include "core/session/sign_in_state.h"
#include "ui/net/write_actions.h"

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace ovira {

class GraphsPage;
class TimeChart;

// The sign-in and the farm every field-capacity post starts with: the user and password under the names the script
// reads, then "groepnaam" and "plaasnaam".
FormFields farmFields(GraphsPage& page, const QString& user = QStringLiteral("username"),
                      const QString& password = QStringLiteral("password"));

// One "setvwk.php" post: the probe's field capacity at one depth. A setter: it keeps its tries.
struct FieldCapacityPost {
    QString probe;
    int depth = 1;
    QString vwk;
    QString dte; // "yyyy/mm/dd hh:mm:ss"; not sent when empty
    QString waitText;
};
void postFieldCapacity(GraphsPage& page, const FieldCapacityPost& post, std::function<void(WriteOutcome)> done);

// The probe whose field capacity is set. False, after "Select a single probe first", while every probe shows or a
// two-probe field has none chosen; otherwise an empty choice becomes the field's probe.
bool chooseSingleProbe(GraphsPage& page);
// The probe's reading lines of one depth chart moved by -delta, once the service holds the new field capacity.
void shiftProbeLines(TimeChart& chart, const QString& probe, double delta);
// "Click here to reload ...", laid over the soil charts.
void showReloadPanel(GraphsPage& page);
// The field whose graphs the page shows; an empty stamp, which is no one's field, while none is drawn.
SessionStamp shownFieldOf(const GraphsPage& page);
// Whether the page still shows the field it shows now.
std::function<bool()> stillOnField(GraphsPage& page);

// Field capacity set on the depth charts: the Ctrl preview and Ctrl+click of all six depths, Shift+click of one
// depth, "0 to middle", and the simulated deficits of "Simulate from here".
class FieldCapacityTools : public QObject {
    Q_OBJECT
public:
    explicit FieldCapacityTools(GraphsPage& page);

    // Ctrl held over a depth chart: a turquoise "tempo" line on each depth chart at its reading under the pointer.
    void DoMouseMoveShift(TimeChart& chart, QPointF pos);
    // A release with Ctrl (all six depths at the preview's levels) or Shift (the clicked depth at the pointer).
    void chart1MouseUp(TimeChart& chart, bool ctrl);
    // A new load: the preview belongs to charts that are gone.
    void forgetPreview() { m_preview.reset(); }
    bool hasPreview() const { return m_preview.has_value(); }
    bool busy() const { return m_busy; }

    void btn0NaMiddelClick();
    void mnuSimulateFromHereClick();
    void AddSimulationLines(const QByteArray& reply);

private:
    struct Preview {
        std::array<float, 6> levels{};
    };
    void setAllDepths(TimeChart& chart);
    void setOneDepth(TimeChart& chart);
    void postDepth(int depth, const QString& probe, const QString& dte, QList<int> failed, TimeChart* chart);
    int depthOf(const TimeChart& chart) const;

    GraphsPage& m_page;
    std::optional<Preview> m_preview;
    bool m_busy = false;
};

} // namespace ovira
