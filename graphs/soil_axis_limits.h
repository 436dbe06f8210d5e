#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <utility>

class QWidget;

namespace ovira {

struct AxisLimits;
class MoistureCharts;
class ProgramServices;

// The limits the user fixed for the top and bottom soil charts' value axes, kept per client database and farm
// ("chartTopsoilMin" + farm, ...): read as the charts are fitted, and asked for when a soil chart's axis is
// clicked.
class SoilAxisLimits : public QObject {
    Q_OBJECT
public:
    // Connects itself to the charts; the prompts open over `page`'s window.
    SoilAxisLimits(MoistureCharts& charts, QWidget* page);

    void setServices(ProgramServices* services) { m_services = services; }
    // The client database and farm whose limits apply, and whether a field is drawn (nothing is asked before).
    std::function<QString()> chartFarm;
    std::function<bool()> fieldShown;

    // The limits of the top and bottom soil charts; a pair the user never set, or set to nothing, is automatic.
    std::pair<AxisLimits, AxisLimits> savedSoilLimits() const;
    // The axis-limit prompts of the top (true) or bottom soil chart.
    void askSoilAxisLimits(bool topSoil);

private:
    QString setting(const QString& name) const;

    MoistureCharts& m_charts;
    QWidget* m_page;
    ProgramServices* m_services = nullptr;
};

} // namespace ovira
