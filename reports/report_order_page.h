#pragma once

#include "core/reports/report_forms.h"
#include "core/session/load_token.h"
#include "ui/shared_helpers.h"

#include <QSet>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace ovira {

class ProgramServices;
class ReportOptionTree;
class ReportScheduleList;
class ScheduleSaver;

// The Report Information page: the farm's fields to tick, the period and sections in the option tree, the run
// button, and in the field list's place the farm's report schedule.
class ReportOrderPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportOrderPage(ProgramServices& services, QWidget* parent = nullptr);

    // Fills the field list (all unticked), resets the period to the last 30 days and shows the field list.
    void resetFor(const QStringList& fieldNames);
    QStringList tickedFields() const;

    void Label74Click(); // select all
    void Label75Click(); // select none
    void Label76Click(); // invert
    void btnReports2Click();
    void btnReportScheduleClick();
    void UpdateReportSchedule();
    void SaveReportSchedule();

    bool scheduleShown() const;
    ScheduleSaver* scheduleSaver() const { return m_saver; }
    // The report request's time-outs; tests shorten them.
    RequestOptions reportOptions;
    RequestOptions scheduleLoadOptions;
    // Opens a saved report; tests replace it.
    std::function<void(const QString& path)> open = OpenWithShell;

    QLabel* Label74 = nullptr;
    QLabel* Label75 = nullptr;
    QLabel* Label76 = nullptr;
    QPushButton* btnReportSchedule = nullptr;
    QStackedWidget* fieldOrSchedule = nullptr;
    QListWidget* lbReportFieldName = nullptr;
    ReportScheduleList* lbReportScheduler = nullptr;
    ReportOptionTree* TreeView4 = nullptr;
    QPushButton* btnReports2 = nullptr;

private:
    void dteReportStartChange();
    void ReportPdfDone(const QByteArray& reply, long status, const QString& groep, const QString& plaas);
    void LoadReportSchedule(const QByteArray& reply);
    void optionChanged();
    ReportPlace place() const;

    ProgramServices& m_services;
    ScheduleSaver* m_saver = nullptr;
    LoadSequence m_scheduleLoads;
    // Orders running now, by their pairs: a second press for the same order does not make a second report.
    QSet<QByteArray> m_running;
    bool m_applyingSchedule = false;
};

} // namespace ovira
