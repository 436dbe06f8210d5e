#pragma once

#include "core/weather/station_reply.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QTableView;
class QVariantAnimation;
class QWidget;

namespace ovira {

class LinkedChartGroup;
class ProgramServices;
class StationDayModel;
class StationHourModel;
class TimeChart;
class ViewWindow;
class WeatherPanel;

// The wind arrow of the Unit page, turned to the direction the wind comes from.
class WindArrow : public QWidget {
public:
    using QWidget::QWidget;
    double angle() const { return m_angle; }
    void setAngle(double degrees)
    {
        m_angle = degrees;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_angle = 0;
};

// The pages of one weather station in the weather panel: Unit (current conditions), Daily Data, Detail (one
// day's hours) and Graphs (five linked charts over the view window, with the data export).
class StationPages : public QObject {
    Q_OBJECT
public:
    StationPages(WeatherPanel& panel, ViewWindow& view, QObject* parent = nullptr);

    void loadWeatherstation(const QByteArray& reply);
    void loadwsHourlyReadings(const QByteArray& reply);
    // Empties the station charts and the Unit page's small charts.
    void clearCharts();
    // Empties everything of the station shown (charts, figures, Daily Data, Detail's days and hours) as another
    // station or the station list is asked for.
    void clearStation();
    // The panel's height changed: the charts share the new height and the view ends at today + 7 days again.
    void panelResized();
    void unitPageReset();
    // The Unit page's figures show none.
    void clearFigures();

    void cbWSRawDataDateChange();
    void lblShowWeatherDataDetailClick(int row);
    void SpeedButton12Click();
    void SpeedButton15Click();
    void btnwys7daeClick(const QString& caption);
    void cmbzoomdaeChange();
    void sbEindDatChange();
    void ApplyViewToWeatherCharts();
    void btnDownloadWSDataClick();
    void exportEnded(bool ok, bool dropped);
    // The read-out of the pointer at (time, value).
    void showReadout(double time, double value);

    // Unit page.
    QLabel *lblWSLastTemp = nullptr, *lblWSLastHum = nullptr, *lblWSLastRadiation = nullptr,
           *lblWSLastTemp24 = nullptr, *lblWSLastWindSpeed = nullptr, *lblWindSpeedUnit = nullptr,
           *lblWSLastWindDir2 = nullptr, *lblWSLastWindGusts = nullptr, *lblWSRain1 = nullptr,
           *lblWSRain24 = nullptr, *lblWSRain7 = nullptr;
    WindArrow* imgLastWindDir1 = nullptr;
    QVariantAnimation* floatWindDirection = nullptr;
    TimeChart *chrtTempsLast24 = nullptr, *chrtWSRadiation24 = nullptr, *chrtWSRainYears = nullptr;
    // Daily Data and Detail.
    StationDayModel* days = nullptr;
    StationHourModel* hours = nullptr;
    QTableView* lbWSHourlyData = nullptr;
    QComboBox* cbWSRawDataDate = nullptr;
    QPushButton *SpeedButton12 = nullptr, *SpeedButton15 = nullptr;
    // Graphs.
    QScrollBar* sbEindDat = nullptr;
    QLabel* lblcrosshair = nullptr;
    QComboBox* cmbzoomdae = nullptr;
    QPushButton* btnDownloadWSData = nullptr;
    QProgressBar* AniIndicator11 = nullptr;
    std::array<TimeChart*, 5> charts{}; // chrtAVA, chrtTemp, chrtHum, chrtWind, chrtRain
    TimeChart *chrtAVA = nullptr, *chrtTemp = nullptr, *chrtHum = nullptr, *chrtWind = nullptr, *chrtRain = nullptr;
    LinkedChartGroup* group = nullptr;

    // Where the five charts scroll when the panel is too low for all of them.
    QPointer<QScrollArea> rectWSGraphs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOutStationCharts();
    void buildUnitPage();
    void buildDayPages();
    void buildGraphsPage();
    void fillUnitPage(const StationReply& r);
    void showPanel(bool temperatureSeen);
    void placeRadiationChart();

    WeatherPanel& m_panel;
    ViewWindow& m_view;
    bool m_panned = false; // a chart was dragged since the view was last applied
    QWidget* m_radiationSlot = nullptr; // where the radiation chart stands at its small height
    // The radiation chart, kept here so that events sent while the panel is taken down never reach through it.
    QWidget* m_radiationChart = nullptr;
    bool m_settingBar = false;
    double m_earliestEto = 0;
};

// Builds the station pages into the panel and hands it their readers; the pages live as long as the panel.
StationPages* installStationPages(WeatherPanel& panel, ViewWindow& view);

} // namespace ovira
