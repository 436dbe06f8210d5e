#pragma once

#include "recommendations/recommendation_list_page.h"
#include "recommendations/recommendations_rows.h"

#include <QPointer>
#include <QRect>
#include <QStringList>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QToolButton;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace ovira {

class AanbevelingsListView;
class ProgramServices;
class SplitArrow;
class TfrmWait;

// The Recommendations page: the list of the farm's fields, and below it the weather panel.
class RecommendationsPage : public AanbevelingsListPage {
    Q_OBJECT
public:
    explicit RecommendationsPage(QWidget* parent = nullptr);

    // The memory database and the sign-in state the list is drawn from; the main window's.
    void setServices(ProgramServices* services);

    // The seven day labels of the last recommendations reply; they head the day columns.
    void setDayLabels(const QStringList& labels) { m_dayLabels = labels; }
    const QStringList& dayLabels() const { return m_dayLabels; }

    // Draws the whole list of the current farm from the memory tables; sends no request.
    // With a source (what a load just wrote for the current farm), the rows are not read back from the tables.
    void LoadAanbevelingsList(const FarmListSource* source = nullptr);

    // Empties the list: a load begins, or the user changed.
    void clearList();
    // The list shows this one line and nothing else.
    void showListMessage(const QString& text);
    // The busy indicator over the list, and the caption under it.
    void setBusy(bool busy);
    void setBusyCaption(const QString& caption);

    // Shows the weather panel's "Dashboard" page.
    void showWeatherDashboard();

    // The header arrow: lists the blocks of every split field, or of none, and draws the list again behind an
    // "Updating" window; the arrow turns once the list is drawn.
    void imgSplitRecommendationsclick();
    // The arrow's angle: 90 while every field's blocks are listed, 270 otherwise.
    qreal splitArrowAngle() const;
    // Shows one list in the place of the recommendations (null: the recommendations themselves) and hides the
    // others; the search box and the split arrow act on the recommendations only. The list keeps its place until
    // a load of the recommendations begins (clearList): a load that began before it draws behind it.
    void showInListPlace(QWidget* list);
    // Whether a list the user chose (History, Archives) stands in the recommendations' place: it keeps its title.
    bool showsAnotherList() const { return m_inPlace != nullptr; }

    // A field's colour marker changed elsewhere (0 to 5): its quick-view picture follows.
    void setFieldMarker(const QString& land, int marker);
    // The capture picture of a field's row and its hint, after a capture made from that row.
    void setCapturePicture(const QString& land, const QString& picture, const QString& hint);
    // The assistant issue of a field was dismissed: show its next one from the table, or none.
    void showNextAssistantIssue(const QString& land);

    void setTitleColour(quint32 argb);
    // The search box (emptied, offered from 16 rows), the split arrow and the spray-conditions area, as a build of
    // the list leaves them.
    void setPageControls(const BuildPageControls& controls);
    // The Interactive results were drawn: they set this page's controls as a build of its own list does, and the
    // emptied search box shows the whole list again.
    void interactiveResultsDrawn(const BuildPageControls& controls);

    // The selected field, else the first field of the list; empty when there is none.
    QString selectedField() const;
    // Next (+1) or previous (-1) field: moves the selection row by row, round the ends, past headers, split
    // blocks and rows the search box hides, and opens the field reached as a double-click does. False, and
    // nothing changed, when the list has no field to go to.
    bool stepField(int direction);
    // Selects the first field row of that name (letter case aside) without opening it.
    void selectFieldRow(const QString& land);
    // The columns as last laid out; the rows built later use them.
    const ListGeometry& geometry() const;

    // The farm's name over the list (empty once the user signed out).
    void setFarmTitle(const QString& title);
    // The birds-eye filter: on while it shows and is ticked. Set quietly (shown and ticked, or hidden and
    // unticked), so that no reload follows; shown when a load offers it.
    bool birdsEyeFilterOn() const;
    void setBirdsEyeFilterQuietly(bool on);
    void showBirdsEyeFilter();
    // "Reports" shows once the reports can be made, and is off while a farm loads; "Show Accuracy Analysis" is for
    // users who may edit data.
    void showReportsButton();
    void setReportsEnabled(bool enabled);
    void setAccuracyShown(bool shown);
    // The tick of the five-minute automatic reload in the reload button's menu.
    void setAutoReloadChecked(bool checked);
    // The print options, popped up at a point of the screen.
    void popUpPrintOptions(const QPoint& globalPos);
    // The weather panel takes the place below the list.
    void setWeatherPanel(QWidget* panel);
    int probeCardWidth() const override;

    // The area whose forecast the weather panel's spray conditions show (last area header or forecast day).
    QString sFireDangerArea;

    QLabel* lblPlaasnaam = nullptr;
    QProgressBar* AniIndicator9 = nullptr;
    QLabel* Label37 = nullptr;
    QLineEdit* FilterRecommendations = nullptr;
    QPushButton* imgBirdsEyeView = nullptr; // shown while a farm's list is drawn
    QCheckBox* cbFilterBirdsEye = nullptr;
    QPushButton* btnShowArchiveFields = nullptr;
    QPushButton* btnStartReporting = nullptr; // "Reports": off while a farm loads
    QPushButton* imgAccuracy = nullptr; // "Show Accuracy Analysis", for users who may edit data
    QWidget* imgSplitRecommendations = nullptr; // the header arrow of the split view
    // "Reload Recommendations"; its arrow opens the menu with the five-minute automatic reload.
    QToolButton* btnLoadAanbevelings = nullptr;
    QMenu* popReloadRecommendations = nullptr;
    QAction* mnuAutoReloadRecommendations = nullptr;
    QPushButton* btnAanbevelingsHistory = nullptr; // the saved recommendations of earlier days
    // The recommendations as a PDF: all groups on one page, or a page per group.
    QToolButton* btnPrintAanbevelings = nullptr;
    QMenu* popPrintOptions = nullptr;
    QAction* mnuPrintCombined = nullptr;
    QAction* mnuPrintSeperatePages = nullptr;
    QWidget* pnlAanbevelings = nullptr;
    AanbevelingsListView* lbAanbevelings = nullptr;
    QTabWidget* TabControl14 = nullptr;
    QWidget* tbWSList = nullptr;

Q_SIGNALS:
    // Reloads the selected farm's recommendations (the one way in for the rest of the program).
    void KryAanbevelings();

    // A click on the bare page (its title included): reload and show the page, as the header's button does.
    void tabAanbevelingsClicked();

    // Building the list closes the farm pane when it shows.
    void farmPaneCloseRequested();
    // The list was drawn anew (the current view is the recommendations now).
    void listDrawn();
    // The list was emptied and takes its place back: a load begins, or the user changed.
    void listCleared();
    // imgBirdsEyeView: the birds-eye view of the farm shown.
    void birdsEyeViewRequested();
    // An area header was built: its area's forecast is the one the spray conditions show.
    void fireDangerAreaSet(const QString& area);
    // The farm's title was double-clicked (it steps the farm's colour).
    void farmTitleDoubleClicked(QWidget* title);
    void birdsEyeFilterToggled(bool on);
    // The buttons and menu entries of the bar over the list.
    void reportsRequested();
    void accuracyRequested();
    void archiveFieldsRequested();
    void savedRecommendationsRequested();
    void printCombinedRequested();
    void printSeparatePagesRequested();
    void autoReloadToggled();

protected:
    void listRowsChanged() override { applyFilter(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyFilter();
    void relayoutColumns();
    int rowOfField(const QString& land) const;

    ProgramServices* m_services = nullptr;
    SplitArrow* m_splitArrow = nullptr;
    QPointer<TfrmWait> m_splitWait; // while the split view is drawn again
    QWidget* m_topBar = nullptr;
    QPointer<QWidget> m_inPlace; // the list shown in the recommendations' place, if any
    bool m_pressOnPage = false;
    QStringList m_dayLabels;
    bool m_built = false;
};

} // namespace ovira
