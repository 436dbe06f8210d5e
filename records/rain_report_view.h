#pragma once

#include "core/records/records_replies.h"

#include <QWidget>

#include <functional>

class QCustomPlot;
class QListWidget;
class QTabWidget;
class QToolButton;

namespace ovira {

class ProgramServices;

// What the rain thread is asked for in its report mode.
struct RainReportAsk {
    QString user, password, groep, plaas, land;
    QString gauge; // "1" or "2"
};

// The page "Rain and flow" (`tabFlowData`): the annual rain summary of a field's gauge as a table of months against
// columns (`lbFlowMeterData`) beside a grouped bar chart of the same numbers (`lbFlowMeterChart`), exported with ";".
class RainReportView : public QWidget {
    Q_OBJECT
public:
    RainReportView(ProgramServices& services, QWidget* parent = nullptr);

    // Whether the monthly rain and flow summary is what shows.
    bool showsMonthlySummary() const;

    QTabWidget* tabFlowReports = nullptr;
    QWidget* tabMonthly = nullptr;
    QListWidget* lbFlowMeterData = nullptr;
    QWidget* lbFlowMeterChart = nullptr;
    QToolButton* imgExportFlowReportYearly = nullptr;

    // Starts the rain thread in report mode; `done` gets its reply body on the main thread (the shell sets it).
    std::function<void(const RainReportAsk& ask, QObject* receiver, std::function<void(const QByteArray&)> done)>
        startRainReport;
    std::function<void(const QString& path)> openFile;

    // A rain value of a field row was clicked: the page opens and asks for that gauge's report.
    void ShowMonthlyFlowSummary(const QString& groep, const QString& plaas, const QString& land, int gauge);
    // Draws a report reply; the newest asked wins.
    void showRainReport(const QByteArray& body);
    void imgExportFlowReportYearlyClick();

    const RainReport& report() const { return m_report; }
    QCustomPlot* chart() const { return m_chart; }
    QString field() const { return m_field; }

Q_SIGNALS:
    void pageRequested();

private:
    void addTableRow(const QString& label, const QStringList& cells, bool header, int rowHeight);
    void drawChart();

    ProgramServices& m_services;
    RainReport m_report;
    QString m_field;
    quint64 m_asked = 0;
    QCustomPlot* m_chart = nullptr;
};

} // namespace ovira
