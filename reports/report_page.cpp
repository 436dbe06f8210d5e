/*
 * Holds the report list and the order page in one stack and switches between them. The constructor
 * makes only the title and an empty stack; setServices must run before the pages exist. After
 * that, starting a report shows the list and prepares the order page behind it, and the list's
 * create request brings that page forward.
 */
#include "reports/report_page.h"

#include "reports/report_list_page.h"
#include "reports/report_buttons.h"
#include "reports/report_order_page.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

ReportPage::ReportPage(QWidget* parent) : TabPage(u"Reports"_s, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    Label96 = new QLabel(translated(u"Reports"_s), this);
    QFont titleFont = Label96->font();
    titleFont.setPointSize(20);
    Label96->setFont(titleFont);
    Label96->setCursor(Qt::PointingHandCursor);
    Label96->setToolTip(translated(u"Show list of reports"_s));
    // As its hint says: a click, or a press once Tab reached it, brings the report list back.
    makeLinkLabel(Label96, [this] {
        if (tabREportsList)
            TabControl8->setCurrentWidget(tabREportsList);
    });
    layout->addWidget(Label96);
    TabControl8 = new QStackedWidget(this);
    layout->addWidget(TabControl8, 1);
}

void ReportPage::setServices(ProgramServices* services)
{
    // A second call does nothing, so the pages and their connection are made once.
    if (TabItem5 || !services)
        return;
    TabItem5 = new ReportOrderPage(*services, TabControl8);
    tabREportsList = new ReportListPage(*services, TabControl8);
    TabControl8->addWidget(TabItem5);
    TabControl8->addWidget(tabREportsList);
    // Needed because the stack would otherwise show the order page, which was added first.
    TabControl8->setCurrentWidget(tabREportsList);
    connect(tabREportsList, &ReportListPage::createReportRequested, this, &ReportPage::btnCreateNewReportClick);
}

void ReportPage::btnStartReportingClick(const QStringList& fieldNames)
{
    if (!TabItem5)
        return;
    TabControl8->setCurrentWidget(tabREportsList);
    // Reset while hidden, so btnCreateNewReportClick only has to switch pages.
    TabItem5->resetFor(fieldNames);
    tabREportsList->LoadReportList();
}

void ReportPage::btnCreateNewReportClick()
{
    TabControl8->setCurrentWidget(TabItem5);
}

} // namespace ovira

#include "moc_report_page.cpp"
