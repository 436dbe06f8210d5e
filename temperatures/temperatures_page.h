#pragma once

#include "core/graphs/chart_view_data.h"
#include "core/session/load_token.h"
#include "core/session/sign_in_state.h"
#include "ui/tab_page.h"

#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ovira {

class LinkedChartGroup;
class ProgramServices;
class TfrmWait;
class TimeChart;
class ViewWindow;

// The Temperatures page: a field's soil temperatures per depth, its canopy and outside temperature with the dew
// point, and its canopy humidity with rain, stacked 3:2:1 over the view window of the moisture graphs. One request
// to "getsoiltemps.php" fills all three; the Export button saves the service's CSV of the same readings.
class TemperaturesPage : public TabPage {
    Q_OBJECT
public:
    explicit TemperaturesPage(QWidget* parent = nullptr);
    ~TemperaturesPage() override;

    void setServices(ProgramServices* services, ViewWindow* view);

    // What the page takes from the moisture graphs, set by the shell: the field's first probe (whose member of the
    // reply is drawn), the weather period combo's position, and whether night bands are wanted.
    std::function<QString()> currentProbe;
    std::function<int()> weatherPeriodIndex;
    std::function<bool()> nightBandsWanted;

    // Requests the current field's charts; the page shows when the reply arrives.
    void PrepareSoilGraphs();
    // Requests that field's charts, drawn while `stillWanted` holds: the moisture graphs ask for the field they draw,
    // whichever field is current.
    void PrepareSoilGraphs(const SessionStamp& field, std::function<bool()> stillWanted);
    // Draws a chart reply read for the field the token names: the heading, the eleven series, the view and the fit.
    void LoadSoilTemp(const SoilTempReply& reply, const LoadToken& token);
    void btnExportTemperaturesClick();
    // Fits the value axes of the three charts to the points inside the soil chart's dates.
    void btnZoomSoilChartsClick();
    // The period combo: a number of days, or "All Readings" (the span of the readings loaded).
    void cmbzoomdaeChange();
    // "+" and "-" on a chart's value axis.
    void Button25Click(TimeChart* chart);
    void Button26Click(TimeChart* chart);
    // Copies a picture of the three charts, without their buttons and cursor lines, to the clipboard.
    void Image22Click();
    // "Why does this matter?": the help page on soil temperatures.
    void lblWhydoesSoilTemperaturesMatterClick();
    // Read-outs of every shown series at `time`.
    void showReadouts(double time);
    // Hides (false) or shows again the buttons and cursor lines for a picture of the charts.
    void ShowChartControls(bool visible);
    // What the header's Print prints: the whole page, its heading naming the field above the charts.
    QRect rectSoilTemps() const { return rect(); }
    // Shows "Cold Units && Growing Degree Days", once the Cold Units page is there to answer it.
    void offerColdUnits();

    QPushButton* btnExportTemperatures = nullptr;
    QProgressBar* aniExportSoilTemp = nullptr;
    QPushButton* Button3 = nullptr; // "Cold Units && Growing Degree Days"
    QPushButton* btnZoomSoilCharts = nullptr;
    QLabel* lblsoiltempheading = nullptr;
    QLabel* lblWhydoesSoilTemperaturesMatter = nullptr;
    QComboBox* cmbZoomDaeSoilTemp = nullptr;
    QToolButton* Image22 = nullptr;
    QWidget* Panel25 = nullptr; // the three charts: what is copied and printed
    TimeChart* soilchart1 = nullptr;
    TimeChart* chrtCanopytemps = nullptr;
    TimeChart* chrtCanopyHum = nullptr;
    std::array<QPushButton*, 3> plusButtons{};  // Button25, Button24, Button28
    std::array<QPushButton*, 3> minusButtons{}; // Button26, Button23, Button27
    LinkedChartGroup* group = nullptr;

    // The newest chart load, for tests.
    const LoadSequence& loads() const { return m_loads; }
    int outstandingLoads() const { return m_outstanding; }

Q_SIGNALS:
    void helpRequested(const QString& keyword);
    // A chart load's reply was drawn: the shell shows the page.
    void showRequested();
    void coldUnitsRequested();

private:
    void buildCharts();
    // The sign-in's current field, wanted while it stays current.
    std::pair<SessionStamp, std::function<bool()>> currentField();
    void startRequest(bool download, const SessionStamp& field, const std::function<bool()>& stillWanted);
    void SaveSoilTemp(const QByteArray& body, const QString& land);
    void applyView();
    void placeButtons();
    bool eventFilter(QObject* watched, QEvent* event) override;

    ProgramServices* m_services = nullptr;
    QPointer<ViewWindow> m_view;
    LoadSequence m_loads;
    // The field the charts were last asked for, which the Export saves too.
    std::optional<std::pair<SessionStamp, std::function<bool()>>> m_field;
    int m_outstanding = 0;
    QPointer<TfrmWait> m_wait;
    std::optional<std::pair<double, double>> m_readingSpan; // first and last reading of the last load
};

} // namespace ovira
