#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class QBoxLayout;
class QComboBox;
class QPushButton;
class QScrollBar;
class QWidget;

namespace ovira {

class MoistureCharts;
class ProgramServices;
class ViewWindow;
struct SessionStamp;

// What the moisture charts show of the time: the days box (`cmbZoomdaeGrafieke`), its quick buttons with "All
// readings", and the time scroll bar, all on the view window the graphs share with the weather pages. Its widgets
// are children of the page, made as the page places them so that Tab keeps the page's order.
class PeriodControls : public QObject {
    Q_OBJECT
public:
    explicit PeriodControls(QWidget* page);
    // The charts it moves, made after the header that holds the days box.
    void setCharts(MoistureCharts& charts) { m_charts = &charts; }

    void setServices(ProgramServices* services, ViewWindow* view);
    // The field drawn, whose readings "All readings" spans.
    std::function<const SessionStamp*()> shownField;

    // "Days", its box and the quick buttons, on the header's bar; the scroll bar, for under the charts.
    void placeDaysBox(QBoxLayout* bar);
    QScrollBar* makeScrollBar();

    // The period box's choice applied to the view window (also after a quick button), and the value axes fitted to
    // the new period.
    void cmbzoomdaeChange();
    void Button8Click(QPushButton* button);
    // "All readings".
    void showAllReadings() { Button8Click(quickPeriodButtons.back()); }
    // A load period was chosen: the days box shows what the view will show (as its index among the load periods
    // names it); the values are fitted once the reload has drawn.
    void showLoadPeriod(int index);
    // "Start here and show N days" from the time `clickTime`.
    void MenuItem2Click(const QString& entryText, double clickTime);
    // Moves the time scroll bar by a 150th of its range, left (-1) or right (+1).
    void scrollByStep(int direction);
    // The scroll bar spans the field's readings up to a week ahead, and stands at the view's end.
    void setScrollRange(double first, double last);
    void showViewEnd();
    // The view window's period on the charts.
    void applyView();
    // Whether night bands suit the period chosen.
    bool nightBandsWanted() const;

    QComboBox* cmbZoomdaeGrafieke = nullptr;
    std::array<QPushButton*, 8> quickPeriodButtons{}; // Button8 .. Button15
    QScrollBar* ScrollBar2 = nullptr;

private:
    // The period box's choice on the view window, without the value fit; false when there is nothing to set.
    bool applyPeriodChoice();
    std::optional<std::pair<double, double>> dataRange() const;

    MoistureCharts* m_charts = nullptr;
    QWidget* m_page;
    ProgramServices* m_services = nullptr;
    ViewWindow* m_view = nullptr;
    // The period applied in this turn of the event loop and the view it left: Return in the days box both
    // chooses an entry and ends the editing, one choice that is drawn once.
    struct AppliedPeriod {
        QString text;
        int length = 0;
        double end = 0;
        bool operator==(const AppliedPeriod&) const = default;
    };
    std::optional<AppliedPeriod> m_periodThisTurn;
    // The days box names the period in force: the view's length as a number, or "All readings" while the view
    // spans the field's readings as that choice set it.
    void showLengthInForce();
    std::optional<int> m_allReadingsLength;
};

} // namespace ovira
