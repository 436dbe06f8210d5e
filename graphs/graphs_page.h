#pragma once

#include "core/graphs/graph_reply.h"
#include "core/session/load_token.h"
#include "core/session/sign_in_state.h"
#include "graphs/field_list.h"
#include "ui/net/posting_threads.h"
#include "ui/tab_page.h"

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QListWidget;
class QListWidgetItem;
class QVBoxLayout;
class QMenu;
class QToolButton;

namespace ovira {

class GraphCursor;
class MoistureCharts;
class TimeChart;
class ProgramServices;
class TMyThreadGrafieke;
class ViewWindow;
class ChartMenus;
class LowerChartViews;
class IrrigationEffectiveness;
class FieldCapacityTools;
class FieldListPanel;
class PeriodControls;
class ChartOptions;
class FieldLoad;
class PhysiologyPanel;
class SoilAxisLimits;
class CalibrationPanel;
class MLSuggestions;

// The Moisture Graphs page: the ten charts of one field, the header strip above them and the panels beside them.
// The page holds the frame and the charts' tools; its rooms own the rest: the field list panel, the period and view
// controls, the chart options, the load of a field, the physiology panel and the soil-axis limits. Every way of
// opening a field's graphs ends in PrepareGrafieke or LandSelect.
class GraphsPage : public TabPage, public PostingOperations {
    Q_OBJECT
public:
    explicit GraphsPage(QWidget* parent = nullptr);
    ~GraphsPage() override;

    // The main window's services and view window; the page reads the sign-in state and settings from them (the
    // settings only once the settings file is open).
    void setServices(ProgramServices* services, ViewWindow* view);

    // The page's rooms.
    FieldListPanel& fieldList() const { return *m_fieldList; }
    PeriodControls& periodControls() const { return *m_periods; }
    ChartOptions& chartOptions() const { return *m_options; }
    FieldLoad& fieldLoad() const { return *m_load; }
    PhysiologyPanel& physiology() const { return *m_physiology; }
    SoilAxisLimits& soilAxisLimits() const { return *m_soilLimits; }

    // Lays the page out and opens the current field's graphs (sCurrentLand).
    void PrepareGrafieke();
    // Reloads the current field's graphs with the period of the setting "quickviewdays".
    void LandSelect();
    // The same for the field drawn, which another screen may have made no longer current since; after a load that
    // drew nothing, the current field is loaded again.
    void reloadShownField();
    // Puts buttons of other screens on the bar, left of the field-step buttons. Each keeps its place on the bar while
    // it is hidden, so the bar never changes its lines as they show and hide: neither the step buttons nor the charts
    // under the bar move. Hidden, a button is no Tab stop and a screen reader is told it is not shown.
    void addBarButtons(const QList<QWidget*>& buttons);

    // Next (+1) and previous (-1) field of the recommendations list.
    void SpeedButton4Click() { Q_EMIT fieldStepRequested(1); }
    void SpeedButton5Click() { Q_EMIT fieldStepRequested(-1); }
    // Hides the controls around the charts for a picture of them, and shows them again.
    void ShowChartControls(bool visible);
    // The part of the page that holds the charts (`Rectangle4`), in the page's pixels: what is printed.
    QRect chartArea() const;

    // Moves the time scroll bar by a 150th of its range, left (-1) or right (+1).
    void scrollByStep(int direction);
    // Up/Down through the field list, skipping headings (items whose tag is 0); false when it could not move.
    bool stepFieldList(int direction);
    // Whether the arrow keys may step the field list now.
    bool fieldListTakesArrowKeys() const;
    // Restores a stored choice when the box has it; otherwise the designed choice stays.
    void restoreReadingsChoices(const QString& loadReadings, const QString& showReadings);
    // The options as the settings last left them ("Hide Rain", "Auto show when not empty", the load period); read
    // once the settings file is open, and again whenever a field's graphs are prepared.
    void restoreOptionSettings();

    // The field list beside the charts: shown or hidden; filled with these fields, `selected` current (the
    // farm rows of another screen); a field's colour marker, review flag and deficit colours.
    void showFieldList(bool shown);
    void listFields(const QStringList& fields, const QString& selected);
    void setFieldMarker(const QString& land, int marker);
    void setFieldFlag(const QString& land, bool flagged);
    void recolourField(const QString& land, const QColor& top, const QColor& bottom);
    // Ticks a load period of the field list (0 to 5, as "quickviewdays" names them) without loading anything.
    void choosePeriodQuietly(size_t index);
    // A chart menu entry answered by another screen.
    void setMenuAction(const QString& name, std::function<void()> action);
    // The time at the last mouse-down on a depth chart or menu opening.
    double chartClickTime() const;
    // Whether night bands are drawn under the charts.
    bool nightBandsWanted() const;
    // The legend of the crop factor chart, shown or hidden (and whether it shows now).
    bool flowLegendShown() const;
    void setFlowLegendShown(bool shown);
    // The "VPD Readings" entry of the charts' menu.
    void showVpdEntry();

    // Item roles of the field list: the tag number (0 = heading) and the field's name.
    static constexpr int TagRole = FieldListRoles::TagRole;
    static constexpr int FieldRole = FieldListRoles::FieldRole;
    // Whether the recommendations list's birds-eye filter is on; set by the main window.
    std::function<bool()> birdsEyeFilterOn;

    // The field whose graphs are drawn, for the sign-in that drew them; none from the start of a load until it drew.
    // Every action of the page posts this field and its probes, and does nothing while there is none.
    const SessionStamp* shownField() const;
    // Whether the field drawn is still `field`, for the same sign-in: what was asked for it is drawn only then.
    bool stillShows(const SessionStamp& field) const;

    // What the reply of the load shown said of the field; emptied when the next load starts.
    bool bGraphDataLoaded = false;
    QString sCurrentProbe;
    QString sSecondProbe;
    QString sShownProbe;
    double rSkedDiepte = 0;
    double rMaksDiepte = 0;
    QString sInvertedProbe;
    std::array<double, 6> rWHCLevel{};
    bool bCompareSeasons = false;
    bool bShowAnalysisTools = false;
    bool bRawDataAllowed = false;
    bool bAgentNotesWaiting = false; // the reply's "agentnotes" was "1"
    bool bHasComments = false;       // the field has comments (`btnShowIrrigations`)

    MoistureCharts* charts = nullptr;
    QWidget* pnlLinks = nullptr;  // the six depth charts
    QWidget* pnlRegter = nullptr; // the soil and lower charts
    QLabel* lblCaption = nullptr;
    QLabel* lblReen = nullptr;
    QProgressBar* AniIndicator8 = nullptr;
    QPushButton* btnFieldsQuickView = nullptr;
    // The charts' menus and the secondary views of the lower charts.
    ChartMenus* menus = nullptr;
    LowerChartViews* views = nullptr;
    // Shows the depth lines of one probe ("all probes" for every probe).
    void mnuSelectProbeClick(const QString& probe);
    QPushButton* SpeedButton4 = nullptr; // next field
    QPushButton* SpeedButton5 = nullptr; // previous field
    // The field-information entries of the chart menu.
    QAction* mnuFieldHectaresSize = nullptr;
    QAction* mnuPopSeasonDates = nullptr;
    QAction* mnuPopIrrigationSystem = nullptr;
    QAction* mnuPopCropType = nullptr;
    QAction* mnuPopCultivar = nullptr;
    QAction* mnuPopyearplanted = nullptr;
    QAction* mnuPopSoilTop = nullptr;
    std::array<QAction*, 7> fieldDetailEntries() const;

    QWidget* rectCalibrateVisual = nullptr;
    QAction* mnuShowVPD = nullptr; // "VPD Readings", an entry of the charts' menu

    // Chart moves: all ten follow a panned chart (also the scroll bar); the value fit; double-click zoom around
    // the cursor; enlarging one chart of a column or restoring all; reloading the field keeping the period.
    void chart1Scroll(TimeChart& chart);
    void btnZoomHierdieDaeClick();
    void chart1DblClick();
    void imgResizeChartL1Click(TimeChart* chart);
    void Panel24Click();
    // A photo mark was clicked: its time (the field photos open their viewer on it).
    std::function<void(double time)> Series3Click;

    // The probe menu of the depth charts: the field's probes and details. "Show last readings" and "Download Raw
    // Readings" show only once their screens are there to answer them.
    void btnSelectProbeClick();
    QMenu* pop = nullptr;
    QToolButton* btnSelectProbe = nullptr;
    std::function<void(const QString& probe)> showLastReadings;
    std::function<void()> downloadRawReadings;
    // "Fix readings (Spikes) for " + probe: the probe's raw readings in the Fix Readings grid.
    std::function<void(const QString& probe)> fixReadings;

    // The text of an EC summary point, shown when the point is clicked.
    QLabel* lblECSummary = nullptr;

    GraphCursor* cursor = nullptr;
    QToolButton* Image16 = nullptr; // "Export to Excel" of the first lower chart
    void Image16Click();
    QWidget* pnlReloadGraphs = nullptr; // "Click here to reload Top and bottom soil charts"
    QPushButton* btnLoadCF = nullptr;   // the field's crop stages in the Field Setup overlay

    // Field capacity and calibration on the charts, and the learned suggestions and simulation.
    FieldCapacityTools* fieldCapacity = nullptr;
    CalibrationPanel* calibration = nullptr;
    MLSuggestions* suggestions = nullptr;
    ProgramServices* services() const { return m_services; }

    // The load that is still wanted, for tests and the bench.
    const LoadSequence& loads() const;
    // "Analyze": the effectiveness analysis of the irrigations given (ticked), or its bars removed.
    void cbAnalyzeIrrigationChange(bool checked);
    // Starts a generic post whose reply comes back to this page's operations below.
    void startPost(const std::shared_ptr<PostingThread>& thread);

    // The replies of this page's generic posts.
    void AddSimulationLines(const QByteArray& reply) override;
    void LoadMLFieldCapacity(const QByteArray& reply) override;
    void LoadSimulation(const QByteArray& reply) override;
    void LoadIrrigationAnalysisTopsoil(const QByteArray& reply) override;
    void LoadIrrigationAnalysis(const QByteArray& reply) override;
    // Draws the irrigation analyses; set by the tool itself.
    IrrigationEffectiveness* effectiveness = nullptr;

Q_SIGNALS:
    // A field of the list was picked (by click or by the arrow keys).
    void ListBox13ItemClick(QListWidgetItem* item);
    // Next or previous field of the recommendations list.
    void fieldStepRequested(int direction);
    // The field list opened a field: the recommendations list selects it too.
    void fieldChosen(const QString& land);
    void helpRequested(const QString& keyword);
    // A field's graphs begin to load (the header's one-field strip follows it).
    void fieldLoading(const QString& groep, const QString& plaas, const QString& land);
    // The graphs of a load were drawn (or the load ended without data).
    void graphsLoaded(bool drawn);
    // The actions on the field drawn became available (a field was drawn) or were withdrawn (a load started).
    void fieldActionsEnabled(bool enabled);
    // btnLoadCF: the shell opens the Field Setup overlay on the field's crop stages.
    void cropFactorsRequested();
    // A field capacity was changed on the charts: the recommendation strip is out of date.
    void fieldCapacityChanged();
    // The field list's marker was double-clicked, or its review flag clicked.
    void fieldMarkerDoubleClicked(const QString& land, int marker);
    void fieldFlagClicked(const QString& land, bool flagged);
    // The comment mark of the top soil chart was clicked.
    void commentMarkClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The load of a field shows the reply on the page's header and charts, and offers or withdraws its actions.
    friend class FieldLoad;

    QWidget* buildHeader();
    void wireRooms();
    void layOutColumns();
    void applySoilShare();
    void wireChartMouse();
    void wireChartMenus();
    void openChartMenu(TimeChart* chart, const QPoint& globalPos, bool byKeys = false);
    void addChartButtons();
    void orderTabStops();
    void buildCapacityTools();
    void hoverComments(const QPointF& pos);
    void openListItem(QListWidgetItem* item);
    void enableFieldActions(bool enabled);
    QString setting(const QString& name) const;

    ProgramServices* m_services = nullptr;
    ViewWindow* m_view = nullptr;
    FieldListPanel* m_fieldList = nullptr;
    PeriodControls* m_periods = nullptr;
    ChartOptions* m_options = nullptr;
    FieldLoad* m_load = nullptr;
    PhysiologyPanel* m_physiology = nullptr;
    SoilAxisLimits* m_soilLimits = nullptr;
    QVBoxLayout* m_regsLayout = nullptr;
    QVBoxLayout* m_depthLayout = nullptr;
    QWidget* m_header = nullptr;
    bool m_commentsHovered = false;
};

} // namespace ovira
