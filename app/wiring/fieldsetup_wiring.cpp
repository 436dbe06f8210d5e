#include "app/wiring/fieldsetup_wiring.h"

#include "app/help/help_pages.h"
#include "app/help/tfrm_help.h"
#include "app/wiring/field_routes.h"
#include "app/wiring/wiring.h"
#include "dashboards/quick_view_card.h"
#include "dashboards/quick_view_popups.h"
#include "dashboards/quick_view_thread.h"
#include "fieldsetup/billing_page.h"
#include "fieldsetup/calculators_drawer.h"
#include "fieldsetup/client_pages.h"
#include "fieldsetup/crop_factor_adjust.h"
#include "fieldsetup/crop_factor_pages.h"
#include "fieldsetup/crop_factor_sets.h"
#include "fieldsetup/crop_stage_actions.h"
#include "fieldsetup/field_setup_overlay.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/forecast_areas_page.h"
#include "fieldsetup/general_page.h"
#include "fieldsetup/irrigation_pages.h"
#include "fieldsetup/probe_administration.h"
#include "fieldsetup/probes_detail_page.h"
#include "fieldsetup/probes_page.h"
#include "fieldsetup/rate_calculator.h"
#include "fieldsetup/recipients_page.h"
#include "fieldsetup/sensor_pages.h"
#include "fieldsetup/soil_crop_pages.h"
#include "fieldsetup/split_valves_page.h"
#include "fieldsetup/users_page.h"
#include "fieldsetup/warnings_pages.h"
#include "signin/farm_list.h"
#include "fieldsetup/weather_station_chooser.h"
#include "graphs/graphs_page.h"
#include "graphs/reading_repair.h"
#include "signin/archive_page.h"
#include "signin/create_field_page.h"
#include "ui/program_services.h"

#include <QPushButton>

namespace ovira {

using namespace Qt::StringLiterals;

// Field Setup opens from the header, the farm list's setup icon and a made field, for users who may edit fields;
// its archive button prepares the archive page and a field's chart picture opens the field's graphs.
void wireFieldSetup(Wiring& w)
{
    auto* setup = w.page<FieldSetupPage>(Tab::tabNuweFieldSetup);
    setup->setServices(&w.services);
    WiringShell* shell = &w.shell;
    auto* graphs = w.page<GraphsPage>(Tab::tabGraphs);
    setup->graphsField = [shell, graphs] {
        return shell->activeTab() == Tab::tabGraphs ? graphs->shownField() : nullptr;
    };
    FieldRoutes* routes = &w.routes;
    auto open = [routes, setup] {
        if (routes->showFieldSetup())
            setup->btnLandOpstellingClick();
    };
    QObject::connect(shell->btnLandOpstelling, &QPushButton::clicked, setup, open);
    QObject::connect(&w.events, &ShellEvents::fieldSetupRequested, setup, open);
    auto* archive = w.page<CreateArchivePage>(Tab::tabLandOpstellings);
    QObject::connect(setup, &FieldSetupPage::archiveRequested, archive, &CreateArchivePage::openForField);
    SignInState* state = &w.signIn();
    QObject::connect(setup, &FieldSetupPage::fieldGraphsRequested, routes, [state, routes](const QString& land) {
        state->sCurrentLand = land;
        routes->openFieldGraphs(FieldRoutes::FieldList::AsItWas);
    });
    QObject::connect(setup, &FieldSetupPage::findLastReadingsRequested, routes, [routes](const QString& number) {
        routes->findLastReadings(number, LastReadingsReturn::FieldSetup);
    });
}

// The General, probe and billing pages of Field Setup, the probe administration and the new-field entry. Field
// rows of every page open the quick-view card over the page, probe rows the fix-readings grid of their probe; the
// new-field reply fills the Create Field page.
void wireSetupGeneral(Wiring& w)
{
    auto* setup = w.page<FieldSetupPage>(Tab::tabNuweFieldSetup);
    installGeneralPage(*setup, w.services);
    installBillingPage(*setup, w.services);
    installProbesPage(*setup, w.services);
    ProbeAdministration* admin = installProbeAdministration(*setup, w.services);
    installProbesDetailPage(*setup, w.services);
    // A field's quick-view picture on any page opens the field's card over the page, sized from its grid, until the
    // pointer leaves the picture.
    QuickViewPopups* cards = w.quickViews;
    QObject::connect(
        setup, &FieldSetupPage::quickViewRequested, cards,
        [cards, setup](const QString& groep, const QString& plaas, const QString& land, const QRect& picture) {
            cards->imgQuickViewLandMouseEnter(setup, setup->gridRect(), {groep, plaas, land, kFieldSummary}, picture);
        });
    SignInState* state = &w.signIn();
    ReadingRepair* repair = w.readingRepair;
    QObject::connect(admin, &ProbeAdministration::fixReadingsRequested, repair,
                     [state, repair](const QString& land, const QString& probe, const QStringList& probes) {
                         // Field Setup shows the current farm's fields.
                         SessionStamp field = state->stamp();
                         field.land = land;
                         repair->openFixReadings(probe, field, probes);
                     });
    auto* newField = w.page<CreateFieldPage>(Tab::tabCreateNewField);
    QObject::connect(setup, &FieldSetupPage::newFieldReplied, newField, &CreateFieldPage::LoadFieldSetupNewField);
}

// The sensor, roots, crop, soil, weather-station and irrigation pages of Field Setup.
void wireSetupSoilAndCrop(Wiring& w)
{
    auto* setup = w.page<FieldSetupPage>(Tab::tabNuweFieldSetup);
    installSensorPages(*setup);
    installSoilAndCropPages(*setup);
    installIrrigationPages(*setup);
    installWeatherStationChooser(*setup, w.services);
}

// The Cropfactors page of Field Setup: the fields' season settings, each field's crop-stage table and its actions,
// the crop-factor set chooser the General page opens, and the Field Setup overlay on the moisture graphs.
void wireSetupCropFactors(Wiring& w)
{
    auto* setup = w.page<FieldSetupPage>(Tab::tabNuweFieldSetup);
    CropStageActions* actions = installCropFactorPages(*setup, w.services);
    installCropFactorSetChooser(*setup, w.services);
    auto* graphs = w.page<GraphsPage>(Tab::tabGraphs);
    auto* overlay = new FieldSetupOverlay(w.services, *setup, *actions, graphs);
    QObject::connect(graphs, &GraphsPage::cropFactorsRequested, overlay, &FieldSetupOverlay::btnLoadCFClick);
    // Closing reloads the field drawn, so the graphs show what was changed; opening a field's graphs hides it.
    QObject::connect(overlay, &FieldSetupOverlay::closed, graphs, &GraphsPage::reloadShownField);
    QObject::connect(graphs, &GraphsPage::fieldLoading, overlay, &FieldSetupOverlay::hideOverlay);
}

// Field Setup's calculators, the client's crop-factor adjustment, the headings that explain themselves and the
// quick-view pictures of the irrigation pages.
void wireSetupCalculators(Wiring& w)
{
    auto* setup = w.page<FieldSetupPage>(Tab::tabNuweFieldSetup);
    installRateCalculator(*setup, w.services);
    installCropFactorAdjust(*setup, w.services);
    CalculatorsDrawer* drawer = installCalculatorsDrawer(*setup, w.services);
    HelpPages* help = &w.help;
    QObject::connect(setup, &FieldSetupPage::helpRequested, drawer, [help, drawer](const QString& keyword) {
        if (keyword == u"fastermore"_s)
            drawer->openFasterMore();
        else
            help->showMeHelp(keyword);
    });
    FieldRoutes* routes = &w.routes;
    QObject::connect(help, &HelpPages::fasterMoreRequested, drawer, [routes, drawer] {
        if (routes->showFieldSetup())
            drawer->openFasterMore();
    });
}

// The client database's people and records on the Field Setup page: who has access and who is warned.
void wireSetupClientRecords(Wiring& w)
{
    auto* setup = w.page<FieldSetupPage>(Tab::tabNuweFieldSetup);
    installUsersPage(*setup, w.services);
    installRecipientsPage(*setup, w.services);
    installWarningsPages(*setup, w.services);
    installSplitValvesPage(*setup, w.services);
    installForecastAreasPage(*setup, w.services);
    // A deleted client database leaves the farm list and the Overview, which load again on the Probe Monitor; once
    // the service said it is gone it leaves them at once, and is no longer the current farm.
    WiringShell* shell = &w.shell;
    FarmList* farms = &w.farms;
    QObject::connect(installClientPages(*setup, w.services), &ClientPagesActions::clientDeleted, w.owner(),
                     [shell, farms](const QString& groep, const QString& plaas, bool certain) {
                         if (certain)
                             farms->forgetFarm(groep, plaas);
                         shell->btnProbesMonitorClick(/*overview=*/true);
                         if (shell->activeTab() != Tab::tabProbesMonitor)
                             shell->ShowTab(Tab::tabProbesMonitor);
                         shell->btnRefreshClick();
                     });
}

} // namespace ovira
