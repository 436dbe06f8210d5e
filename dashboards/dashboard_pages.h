#pragma once

#include "ui/tab_page.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QTabWidget;

namespace ovira {

// The full-screen hourly overview.
class BigScreenPage : public TabPage {
    Q_OBJECT
public:
    explicit BigScreenPage(QWidget* parent = nullptr);

    // Empties the list and shows the busy indicator, as when the overview opens.
    void prepare();

    QListWidget* lbBigScreen = nullptr;
    QLabel* lblBigScreenStatus = nullptr;
    QProgressBar* aniBigScreen = nullptr;
    QCheckBox* cbAutoRefreshBigScreen = nullptr;
};

class ProbeMonitorPage : public TabPage {
    Q_OBJECT
public:
    explicit ProbeMonitorPage(QWidget* parent = nullptr);

    QTabWidget* tcProbEMonitor = nullptr;
    QWidget* tbOneViewMonitor = nullptr; // the overview
    QWidget* tabInteligence = nullptr;   // "Assistant"
    QWidget* tabMonitorProbes = nullptr; // "Monitor Probes"
};

class SeasonSummaryPage : public TabPage {
    Q_OBJECT
public:
    explicit SeasonSummaryPage(QWidget* parent = nullptr);
};

class BirdsEyeViewPage : public TabPage {
    Q_OBJECT
public:
    explicit BirdsEyeViewPage(QWidget* parent = nullptr);
};

} // namespace ovira
