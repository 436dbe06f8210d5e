#pragma once

#include "core/session/load_token.h"
#include "core/weather/cold_units.h"
#include "ui/net/posting_threads.h"

#include <QWidget>

class QCPBarsGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace ovira {

class ProgramServices;
class TimeChart;

// One half of the page: cold units on top, growing degree days below, each able to show another field instead.
struct ColdUnitsPanel {
    QWidget* box = nullptr;        // pnlCold / pnlHeat
    QWidget* compareBar = nullptr; // pnlCompareColdUnits / pnlCompareHeatUnits
    QComboBox* view = nullptr;     // cbCompareViewColdUnits / cbCompareViewHeatUnits
    QComboBox* field = nullptr;    // cbCompareColdUnits / cbCompareHeatUnits
    QPushButton* load = nullptr;   // btnReloadCompareColdUnits / btnReloadCompareHeatUnits
    QTableWidget* list = nullptr;  // lbColdUnits / lbHeatUnits
    TimeChart* daily = nullptr;    // chrtColdUnits / chrtHeatUnits
    TimeChart* monthly = nullptr;  // chrtColdSummary / chrtHeatSummary
    QCPBarsGroup* seasonsSideBySide = nullptr; // the monthly bars of the seasons next to each other
    QToolButton* copy = nullptr;   // Image18 / Image11
    LoadSequence loads;            // only the newest request for this panel draws
    bool compared = false;         // shows another field's comparison
};

// The Cold Units page: the season's cold units by a chosen model and its growing degree days above a base
// temperature, daily and monthly, for the current field or, per panel, for another field.
class ColdUnitsView : public QWidget, public PostingOperations {
    Q_OBJECT
public:
    explicit ColdUnitsView(ProgramServices& services, QWidget* parent = nullptr);

    // Opens the page on the current field from the start of its season.
    void btnColdUnitsLoadClick(const QDate& today);
    void btnReloadColdUnitsClick();
    void btnCompareColdUnitsClick();
    // Loads the chosen field into the panel whose "Load" button this is.
    void btnReloadCompareHeatUnitsClick(QPushButton* sender);
    void getListOfFields();
    void loadFieldList(const QByteArray& reply) override;
    void PrepareColdUnitsGraphs();
    void copyPanel(ColdUnitsPanel& panel);

    // The loads still under way; the busy indicator shows while there are any.
    int outstanding() const { return m_outstanding; }

    QDateEdit* dteColdUnitsStart = nullptr;
    QComboBox* cbBaseTemp = nullptr;
    QComboBox* cbColdUnitsModel = nullptr;
    QPushButton* btnReloadColdUnits = nullptr;
    QPushButton* btnCompareColdUnits = nullptr;
    QProgressBar* aniColdUnits = nullptr;
    QWidget* Panel38 = nullptr;
    ColdUnitsPanel cold, heat;

Q_SIGNALS:
    // The page wants to be shown; the shell switches to its tab.
    void showRequested();
    void helpRequested(const QString& keyword);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Target {
        ColdUnitsPanel* panel;
        LoadToken token;
    };
    void buildTopBar();
    void buildPanel(ColdUnitsPanel& panel, bool isCold);
    void startRequest(std::shared_ptr<TMyThreadColdUnits> request, std::vector<Target> targets);
    void LoadColdUnitsCharts(const QByteArray& reply, bool bCompare, bool bLoadToHeatGraphs, bool bLoadHeat,
                             const std::vector<Target>& targets, int firstMonth);
    void fillPanel(ColdUnitsPanel& panel, const std::vector<NamedRun>& daily, const std::vector<NamedRun>& monthly,
                   const QString& header, int firstMonth);
    void clearPanel(ColdUnitsPanel& panel);
    void fitCompared();
    void requestEnded();
    std::shared_ptr<TMyThreadColdUnits> newRequest() const;

    ProgramServices& m_services;
    int m_outstanding = 0;
};

} // namespace ovira
