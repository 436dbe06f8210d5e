#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QCPBarsGroup;
class QWidget;

namespace ovira {

class GraphsPage;
class ProgramServices;

// The irrigation the service recommended beside the irrigation given: "Effectiveness Analysis" draws both as
// bars on the first lower chart, "Analyse actual vs Ovira (Email)" has the service e-mail the comparison, and the
// graph options' "Analyze" box adds the larger irrigations given to the top-soil chart.
class IrrigationEffectiveness : public QObject {
    Q_OBJECT
public:
    // Gives the two menu entries their action and takes the page's analysis replies.
    IrrigationEffectiveness(GraphsPage& page, ProgramServices& services, QWidget* window);

    // Empties the first lower chart for the analysis and asks for it from the season's start.
    void mnuAnalyseEffectivenessClick();
    // Asks the service to e-mail the analysis; a failed post says so.
    void mnuAnalyseEmailClick();
    // "Recommended by Ovira" and "Actual" side by side on the first lower chart.
    void LoadIrrigationAnalysis(const QByteArray& reply);
    // "Actual" on the top-soil chart, irrigations above 2 only.
    void LoadIrrigationAnalysisTopsoil(const QByteArray& reply);

private:
    // The first date of the top-soil line; three months back without one.
    QString startDate() const;

    GraphsPage& m_page;
    ProgramServices& m_services;
    QPointer<QWidget> m_window;
    QPointer<QCPBarsGroup> m_sideBySide;
};

} // namespace ovira
