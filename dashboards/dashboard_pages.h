#pragma once

#include "ui/tab_page.h"

#include <QList>
#include <QTimer>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QTabWidget;

namespace ovira {

class BirdsEyeView;
class HourlyOverviewList;
class SeasonSummaryView;

// The full-screen hourly overview.
class BigScreenPage : public TabPage {
    Q_OBJECT
public:
    explicit BigScreenPage(QWidget* parent = nullptr);

    // Empties the list and shows the busy indicator, as when the overview opens.
    void prepare();
    // The busy indicator at the title, while the overview loads.
    void showBusy();
    void stopAutoRefresh();

    HourlyOverviewList* lbBigScreen = nullptr;
    QLabel* lblBigScreenStatus = nullptr; // the title; a click refreshes
    QProgressBar* aniBigScreen = nullptr; // busy indicator at the title's left end
    QCheckBox* cbAutoRefreshBigScreen = nullptr;
    QLabel* lblEscapeHint = nullptr; // "Press Escape to exit"

Q_SIGNALS:
    void titleClicked();
    void autoRefreshToggled(bool on);
    void listDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The pages of the Probe Monitor, in the order of its tabs.
enum class MonitorTab {
    Assistant,
    Interactive,
    Overview,
    MonitorProbes,
    FindLastReadings,
    NeglectedFields,
    EmailReadings,
    ChartRawReadings,
    CheckTelvanes,
};

// Where a Find Last Readings search was started from; a button on that page leads back there.
enum class LastReadingsReturn { None, Graphs, Recommendations, FieldSetup };

// The Probe Monitor holds its own tabs; each tab is an empty frame that its page's content is installed into, so a
// page can be built by its own class and the tabs keep their place and caption.
class ProbeMonitorPage : public TabPage {
    Q_OBJECT
public:
    explicit ProbeMonitorPage(QWidget* parent = nullptr);

    QWidget* tab(MonitorTab which) const;
    MonitorTab currentTab() const;
    void showTab(MonitorTab which);
    void setTabCaption(MonitorTab which, const QString& caption);
    // Puts a page's content into its tab's frame, filling it.
    void installTab(MonitorTab which, QWidget* content);

    QTabWidget* tcProbEMonitor = nullptr;
    QWidget* tabInteligence = nullptr;           // "Assistant"
    QWidget* tabInteractive = nullptr;           // "Interactive"
    QWidget* tbOneViewMonitor = nullptr;         // "Overview"
    QWidget* tabViewProbeMonitor = nullptr;      // "Monitor Probes"
    QWidget* tabLastReadings = nullptr;          // "Find Last Readings"
    QWidget* tabMonitorRecentlyViewed = nullptr; // "Neglected fields"
    QWidget* tabEmailReadings = nullptr;         // "Email Readings"
    QWidget* tabchartRawReadings = nullptr;      // "Chart of raw readings"
    QWidget* tabCheckTelvanes = nullptr;         // "Check Telvanes (manual)"
    // The strip below the tabs that shows a unit's service page; hidden until one is asked for.
    QWidget* WebBrowser2 = nullptr;

    // How long the arrows rest on a tab before its page loads.
    static constexpr int kSettleMs = 700;

Q_SIGNALS:
    // The tab the user settled on: its page is to load.
    void currentTabChanged(ovira::MonitorTab which);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> m_tabs;
    QTimer m_settle;
    bool m_arrowing = false;
};

class SeasonSummaryPage : public TabPage {
    Q_OBJECT
public:
    explicit SeasonSummaryPage(QWidget* parent = nullptr);

    SeasonSummaryView* summary = nullptr;
};

class BirdsEyeViewPage : public TabPage {
    Q_OBJECT
public:
    explicit BirdsEyeViewPage(QWidget* parent = nullptr);

    BirdsEyeView* view = nullptr;
};

} // namespace ovira
