#pragma once

#include "ui/tab_page.h"

#include <QStringList>

class QLabel;
class QStackedWidget;

namespace ovira {

class ProgramServices;
class ReportListPage;
class ReportOrderPage;

// The Reports page: the farm's report list, and behind it the page that orders a report and keeps the schedule.
class ReportPage : public TabPage {
    Q_OBJECT
public:
    explicit ReportPage(QWidget* parent = nullptr);

    // Builds the two pages; the page shows nothing before.
    void setServices(ProgramServices* services);

    // "Reports" of the Recommendations page, with the field rows of its list in list order.
    void btnStartReportingClick(const QStringList& fieldNames);
    void btnCreateNewReportClick();

    QLabel* Label96 = nullptr;
    QStackedWidget* TabControl8 = nullptr;
    ReportOrderPage* TabItem5 = nullptr;
    ReportListPage* tabREportsList = nullptr;
};

} // namespace ovira
