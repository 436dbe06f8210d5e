#pragma once

#include "core/reports/report_forms.h"

#include <QTreeWidget>

class QCheckBox;
class QDateEdit;
class QLineEdit;

namespace ovira {

// The report's sections and thresholds: 17 ticked rows, some with their own boxes, edits and dates on the row.
// The same tree serves an order and the schedule.
class ReportOptionTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit ReportOptionTree(QWidget* parent = nullptr);

    ReportOptions options() const;
    // Shows the options without announcing a change (a loaded schedule must not save itself back).
    void setOptions(const ReportOptions& options);

    QTreeWidgetItem* tvStartEndDates = nullptr;
    QTreeWidgetItem* tvReportTopsoil = nullptr;
    QTreeWidgetItem* tvReportBottomsoil = nullptr;
    QTreeWidgetItem* tvReportETC = nullptr;
    QTreeWidgetItem* tvReportETo = nullptr;
    QTreeWidgetItem* tvReportDepths = nullptr;
    QTreeWidgetItem* tvReportSoilTemps = nullptr;
    QTreeWidgetItem* tvReportCanopyTemp = nullptr;
    QTreeWidgetItem* tvReportHum = nullptr;
    QTreeWidgetItem* tvReportEC = nullptr;
    QTreeWidgetItem* tvRepFlowmeter = nullptr;
    QTreeWidgetItem* tvRainGauge = nullptr;
    QTreeWidgetItem* tvRepVPD = nullptr;
    QTreeWidgetItem* tvReportColdUnits = nullptr;
    QTreeWidgetItem* tvReportHeatUnits = nullptr;
    QTreeWidgetItem* cbReportComments = nullptr;
    QTreeWidgetItem* cbReportsPhotos = nullptr;

    QDateEdit* dteReportStart = nullptr;
    QDateEdit* dteReportEnd = nullptr;
    QCheckBox* cbReportAutoDates = nullptr;
    QCheckBox* cbReportAddSimulationTop = nullptr;
    QCheckBox* cbReportTopsoilAuger = nullptr;
    QCheckBox* cbREportAddSimulationBottom = nullptr;
    QCheckBox* cbReportBottomsoilAuger = nullptr;
    QLineEdit* edtRepDepth1HoursBelow = nullptr;
    QLineEdit* edtRepDepth1HoursAbove = nullptr;
    QLineEdit* edtRepCanopyHoursBelow = nullptr;
    QLineEdit* edtRepCanopyHoursAbove = nullptr;
    QLineEdit* edtRepHumHoursBelow = nullptr;
    QLineEdit* edtRepHumHoursAbove = nullptr;
    QCheckBox* cbReportFlowTotal = nullptr;
    QCheckBox* cbReportRainTotal = nullptr;
    QDateEdit* dteRepColdunits = nullptr;
    QLineEdit* edtRepHeatUnitsBaseTemp = nullptr;

    QList<QLineEdit*> thresholdEdits() const;

Q_SIGNALS:
    // A row's tick changed by the user.
    void TreeView4ChangeCheck();
    // A threshold or the cold-units start was edited and the edit finished.
    void thresholdEdited();

private:
    // A threshold edit to create: where it is kept, its design value and its prompt.
    struct Threshold {
        QLineEdit** edit;
        QString value;
        QString prompt;
    };
    QTreeWidgetItem* addRow(const QString& caption, QWidget* controls = nullptr);
    // A row with a below and an above threshold edit.
    QTreeWidgetItem* thresholdRow(const QString& caption, const Threshold& below, const Threshold& above,
                                  const QString& belowHint, const QString& aboveHint);
    bool m_quiet = false;
};

} // namespace ovira
