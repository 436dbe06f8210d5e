#pragma once

#include "core/weather/weather_station_request.h"

#include <QByteArray>
#include <QInputDialog>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>


class QLabel;
class QListWidget;
class QTableView;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QVariantAnimation;

namespace ovira {

class ForecastList;
class ProgramServices;
class TfrmWait;
class WeatherTileList;
struct SessionStamp;

// The weather panel under the Recommendations list: a drag strip with its caption, then the pages of the
// stations near the current field, one station, its data and graphs, and the forecast area's spray conditions
// and fire danger index. Every weather request goes through TMyThreadWeatherStation; of overlapping requests of
// one kind only the newest is shown.
class WeatherPanel : public QWidget {
    Q_OBJECT
public:
    explicit WeatherPanel(ProgramServices& services, QWidget* parent = nullptr);
    ~WeatherPanel() override;

    // What the rest of the window supplies; each may be left empty.
    // The field of the Recommendations list's selected row (selecting the first field when none is); empty
    // keeps the current field.
    std::function<QString()> selectedRecommendationsField;
    // The Recommendations page is the main page.
    std::function<bool()> recommendationsActive;
    // Empties the station pages: what they showed belonged to the station before.
    std::function<void()> clearWeatherstation;
    // The station pages' readers of a station's data and of one day's hours.
    std::function<void(const QByteArray&)> loadWeatherstation;
    std::function<void(const QByteArray&)> loadwsHourlyReadings;
    // The end of the data export: ok is false after a failed post; dropped when the sign-in changed first.
    std::function<void(bool ok, bool dropped)> exportEnded;
    // Lays the station charts out again after every change of the panel's height.
    std::function<void()> stationChartsResized;

    // The main window's refresh timer (120 s): every refresh switches it on, a tick runs the rule below.
    void setRefreshTimer(QTimer* timer);

    // Refresh: the current field from the Recommendations list, the Dashboard page, the timer on, the station
    // list asked for.
    void btnweatherstationClick();
    void tmrRefreshWeatherstationTimer();
    // Starts a weather request of a kind; the starter's fields are filled here from the sign-in state.
    void startWeatherRequest(WeatherKind kind, const QString& key, const QString& beginBy = {});

    // The station list reply: the tiles, or "No Stations To Show" and a collapsed panel.
    void LoadWeatherList(const QByteArray& reply);

    // Height and pages.
    int panelHeight() const { return m_height; }
    // Sets the height at once, as a drag or the animation does; the height rule runs.
    void setPanelHeight(int height);
    // Stops the panel's slide and shuts it (a farm load starts with it shut).
    void shut();
    // Shows the spray conditions tab.
    void showSprayConditions();
    // The period chosen on the station charts (-1 while they are not there).
    int periodIndex() const;
    // Animates the height to end over durationMs after delayMs.
    void animateHeightTo(int end, int durationMs = 300, int delayMs = 0);
    bool isAnimating() const;
    // The rule that runs at every change of the height (minimum, captions, tab strip, Unit details).
    void TabControl14Resize();
    void floatmakelistbox14sizeFinish();
    // Shows a page as choosing its tab does, also when it is shown already: its handler runs.
    void chooseTab(QWidget* page);
    void tabWSDashboardClick();
    void tabWSDailyDataClick();
    void tabWSGraphsClick();
    void lblResizeWSAreaClick();
    // The animation mark (`Tag` of `TabControl14`): while 1 the 44 minimum does not apply.
    int animationMark = 0;

    // Forecasts of the area in `lbFireDangerIndex`'s tag.
    void setForecastArea(const QString& area) { m_forecastArea = area; }
    QString forecastArea() const { return m_forecastArea; }
    void tabWSSprayConditionsClick();
    void tbWeerFDIClick();
    void UpdateForecast();
    void LoadVoorspelling(const QByteArray& reply);
    void imgSprayConditionsExportClick();
    void LoadVoorspellingExport(const QByteArray& reply, bool ok, const QString& area);
    // The file the spray conditions of an area are saved to.
    QString sprayExportPath(const QString& area) const;

    // The station of the station pages (`TagString` of `lbWSHourlyData`).
    QString stationKey() const { return m_stationKey; }
    // No station is shown any more (its load failed).
    void forgetStation() { m_stationKey.clear(); }
    // The field the weather is shown for (sent as "ws" by the data export).
    QString currentField() const;
    // The rename box while it is open.
    QInputDialog* renameBox() const { return m_renameBox; }

    QLabel* Label110 = nullptr;
    QLabel* lblResizeWSArea = nullptr;
    QWidget* Splitter7 = nullptr;
    QTabWidget* TabControl14 = nullptr;
    QWidget* tbWSList = nullptr;
    QWidget* tabWSDashboard = nullptr;
    QWidget* tabWSDailyData = nullptr;
    QWidget* tabWSHourlyData = nullptr;
    QWidget* tabWSGraphs = nullptr;
    QWidget* tabWSSprayConditions = nullptr;
    QWidget* tbWeerFDI = nullptr;
    QPushButton* btnWSRefreshDashboard = nullptr;
    WeatherTileList* ListBox18 = nullptr;
    QWidget* chrtWSRadiation24 = nullptr; // shown only above 150; grows to 150 while the mouse is over it
    QTableView* lbWSRouData = nullptr; // the day table; its model comes with the station pages
    ForecastList* lbSprayConditions = nullptr;
    ForecastList* lbFireDangerIndex = nullptr;
    QLabel* lblsprayconditionsdisclaimer = nullptr;
    QLabel* lblFireDisclaimer = nullptr;
    QPushButton* imgSprayConditionsExport = nullptr;
    QVariantAnimation* floatmakelistbox14size = nullptr;
    QVariantAnimation* FloatAnimation8 = nullptr;

Q_SIGNALS:
    // A tile of a unit other than a weather station: that field's graphs, then its temperatures.
    void unitTileClicked(const QString& field);
    // A heading that explains itself: the help page of its keyword.
    void helpRequested(const QString& keyword);
    // The Unit page's read-outs go back to "---" and its small charts are emptied (refresh).
    void unitPageReset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runTabHandler(const QWidget* page);
    // A page the panel itself shows (the station list, a station's Unit page) is no tab chosen: no handler runs.
    void showPageByCode(QWidget* page);
    void buildStrip();
    void buildPages();
    QWidget* buildForecastPage(QWidget* page, QLabel*& disclaimer, ForecastList*& list, bool withExport);
    void lbWeatherTileClick(int index);
    void lbWeatherTileTHTClick(int index);
    void imgChangeWSPrettyName(int index);
    void renameDone(const QString& key, const QString& oldName, const QString& newName);
    void WeatherStationDone(WeatherKind kind, quint64 number, const QByteArray& reply, bool ok);
    QProgressBar* busyIndicator(QWidget* over);
    void noStations();
    // The tabs stand below the pages: Tab comes to them after the shown page's last control, as the panel is read.
    void placeTabsAfterPages();
    // A click on a forecast's disclaimer, or its press, shows it whole.
    void showDisclaimer(const QLabel* disclaimer);
    int forecastPanelHeight(const QLabel* disclaimer) const;

    ProgramServices& m_services;
    QTimer* m_refreshTimer = nullptr;
    int m_height = 0;
    bool m_inHeightRule = false;
    bool m_pageByCode = false;
    QString m_stationKey;
    QString m_forecastArea;
    QPointer<QInputDialog> m_renameBox;
    // The newest request of each kind; an older reply of the same kind is not shown.
    std::array<quint64, kWeatherKindCount> m_newest{};
    int m_dragStartY = 0;
    int m_dragStartHeight = 0;
    bool m_dragging = false;
};

} // namespace ovira
