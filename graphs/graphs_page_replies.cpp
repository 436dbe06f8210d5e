// The replies of the graphs page's generic posts, each handed to the tool that asked.
#include "graphs/graphs_page.h"

#include "graphs/irrigation_effectiveness.h"
#include "graphs/field_capacity.h"
#include "graphs/ml_suggestions.h"

namespace ovira {

void GraphsPage::AddSimulationLines(const QByteArray& reply)
{
    fieldCapacity->AddSimulationLines(reply);
}


void GraphsPage::LoadMLFieldCapacity(const QByteArray& reply)
{
    suggestions->LoadMLFieldCapacity(reply);
}


void GraphsPage::LoadSimulation(const QByteArray& reply)
{
    suggestions->LoadSimulation(reply);
}


void GraphsPage::LoadIrrigationAnalysisTopsoil(const QByteArray& reply)
{
    if (effectiveness)
        effectiveness->LoadIrrigationAnalysisTopsoil(reply);
}


void GraphsPage::LoadIrrigationAnalysis(const QByteArray& reply)
{
    if (effectiveness)
        effectiveness->LoadIrrigationAnalysis(reply);
}

} // namespace ovira
