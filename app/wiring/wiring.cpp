/*
 * Holds the ordered table of steps that connect the pages to the shell, and two helpers the steps
 * share. Every step gets the same Wiring: it may read pointers that earlier steps stored there and
 * store its own for later ones.
 */
#include "app/wiring/wiring.h"

#include "app/wiring/business_wiring.h"
#include "app/wiring/dashboards_wiring.h"
#include "app/wiring/fieldsetup_wiring.h"
#include "app/wiring/graphs_wiring.h"
#include "app/wiring/recommendations_wiring.h"
#include "app/wiring/reports_wiring.h"
#include "app/wiring/signin_wiring.h"
#include "app/wiring/weather_wiring.h"
#include "ui/tab_page.h"

#include <QVBoxLayout>

namespace ovira {

QWidget* Wiring::owner() const
{
    return shell.shellWindow();
}

std::span<const WireStep> wireSteps()
{
    // Order matters: wireWeather uses the view from wireGraphs and the loader from
    // wireRecommendations, and wireTemperatures copies the panel wireWeather stored. Ahead of its
    // maker, a step would find null.
    static const WireStep kSteps[] = {
        &wireMap,
        &wireRecommendations,
        &wireGraphs,
        &wireBugReport,
        [](Wiring& w) {
            wireArchive(w);
            wireArchivedSeasons(w);
        },
        &wireClients,
        &wirePhotos,
        &wireQuickView,
        &wireCropAnalysis,
        &wireReadingRepair,
        &wireRecommendationTools,
        &wireFieldCapacity,
        &wireInteractive,
        &wireProbeList,
        &wireLastReadings,
        &wireFieldSetup,
        &wireSetupGeneral,
        &wireSetupSoilAndCrop,
        &wireSetupCalculators,
        &wireSetupClientRecords,
        &wireSetupCropFactors,
        &wireWholeFarmViews,
        &wireFollowUp,
        &wireSensors,
        &wireWeather,
        &wireAccounts,
        &wireRecords,
        [](Wiring& w) {
            wireTemperatures(w);
            wirePrinting(w);
        },
        &wireQuotes,
        &wireReports,
        &wireColdUnits,
    };
    return kSteps;
}

void fillPage(TabPage* page, QWidget* view)
{
    // The constructor installs the layout on page, so page must not have one yet; addWidget then
    // makes page the parent of view.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

} // namespace ovira

#include "moc_wiring.cpp"
