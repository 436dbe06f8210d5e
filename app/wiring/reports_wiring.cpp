/*
 * Connects the Reports page and the header's Print button to the pages they take their content
 * from. A report request carries the listed fields from the Recommendations page to the Reports
 * page, while Print decides at each click, by the tab in front, which page answers.
 */
#include "app/wiring/reports_wiring.h"

#include "app/wiring/wiring.h"
#include "graphs/graph_exports.h"
#include "graphs/graphs_page.h"
#include "recommendations/recommendations_page.h"
#include "reports/accuracy_analysis.h"
#include "reports/report_page.h"
#include "temperatures/temperatures_page.h"
#include "ui/printing/area_printer.h"
#include "ui/program_services.h"

#include <QPushButton>

namespace ovira {

using namespace Qt::StringLiterals;

// The Reports page opens from the Recommendations page with the farm's field rows, in list order.
void wireReports(Wiring& w)
{
    auto* reports = w.page<ReportPage>(Tab::tabReport);
    reports->setServices(&w.services);
    auto* recommendations = w.page<RecommendationsPage>(Tab::tabAanbevelings);
    recommendations->showReportsButton();
    WiringShell* shell = &w.shell;
    QObject::connect(recommendations, &RecommendationsPage::reportsRequested, reports,
                     [shell, reports, recommendations] {
                         // The fields are read before the tab changes, so the report works from
                         // the list as it stood at the click.
                         const QStringList fields = recommendations->listedFields();
                         shell->ShowTab(Tab::tabReport);
                         reports->btnStartReportingClick(fields);
                     });
    ProgramServices* services = &w.services;
    // The analysis is handed the Recommendations page; the Reports page serves here only as the
    // context that ends the connection when it is destroyed.
    QObject::connect(recommendations, &RecommendationsPage::accuracyRequested, reports,
                     [services, recommendations] { imgAccuracyClick(*services, recommendations); });
}

// The header's Print: the recommendations' print options, or a picture of the graphs or the temperatures.
void wirePrinting(Wiring& w)
{
    WiringShell* shell = &w.shell;
    auto* printer = new AreaPrinter(w.owner());
    w.printer = printer;
    auto* recommendations = w.page<RecommendationsPage>(Tab::tabAanbevelings);
    auto* graphs = w.page<GraphsPage>(Tab::tabGraphs);
    auto* temps = w.page<TemperaturesPage>(Tab::tabSoilTemps);
    QPushButton* print = shell->btnPrint;
    QObject::connect(print, &QPushButton::clicked, w.owner(), [shell, print, printer, recommendations, graphs, temps] {
        switch (shell->activeTab()) {
        case Tab::tabAanbevelings:
            // The menu opens at the middle of the button, in screen coordinates: a button of 80 by
            // 30 gives the point (40, 15) before mapping.
            recommendations->popUpPrintOptions(print->mapToGlobal(QPoint(print->width() / 2, print->height() / 2)));
            break;
        case Tab::tabGraphs:
            // The area is passed as a function, so it is measured when the printer asks for it,
            // not when the button is wired.
            printer->print({graphs, [graphs] { return graphs->chartArea(); },
                            [graphs](bool shown) { graphs->ShowChartControls(shown); },
                            u"Moisture graphs has been printed. (Printer: "_s});
            break;
        case Tab::tabSoilTemps:
            printer->print({temps, [temps] { return temps->rectSoilTemps(); },
                            [temps](bool shown) { temps->ShowChartControls(shown); },
                            u"Soil temperature graphs has been printed. (Printer: "_s});
            break;
        // On the other tabs the button does nothing.
        default:
            break;
        }
    });
    // Given the graphs page as its last argument, where the printer above gets the window.
    new GraphExports(*graphs, w.services, graphs);
}

} // namespace ovira
