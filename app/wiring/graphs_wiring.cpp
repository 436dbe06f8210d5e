#include "app/wiring/graphs_wiring.h"

#include "app/help/help_pages.h"
#include "app/help/tfrm_help.h"
#include "app/wiring/field_routes.h"
#include "app/wiring/wiring.h"
#include "core/recommendations/one_field_reply.h"
#include "graphs/graph_recommendations_strip.h"
#include "graphs/graphs_page.h"
#include "graphs/irrigation_effectiveness.h"
#include "graphs/last_year_lines.h"
#include "graphs/learned_crop_factors.h"
#include "graphs/reading_repair.h"
#include "recommendations/recommendation_threads.h"
#include "recommendations/recommendations_loader.h"
#include "recommendations/recommendations_page.h"
#include "ui/charts/view_window.h"
#include "ui/program_services.h"

#include <QHBoxLayout>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGraphStrip, "ovira.shell.graphstrip")

namespace ovira {

GraphStripFeed::GraphStripFeed(ProgramServices& services, GraphsPage& graphs, QWidget* holder, QObject* parent)
    : QObject(parent), m_services(services), m_graphs(graphs)
{
    m_strip = new GraphRecommendationsStrip(holder);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_strip);
}

void GraphStripFeed::update()
{
    if (const SessionStamp* shown = m_graphs.shownField())
        update(SessionStamp(*shown));
}

void GraphStripFeed::update(const SessionStamp& field)
{
    m_strip->clear();
    const SignInState& state = m_services.signIn();
    // The strip is of the live season, and hidden while an archived one is shown: nothing to ask.
    if (state.bHistoryMode) {
        m_loads.next(field.groep, field.plaas, field.land);
        return;
    }
    auto thread = std::make_shared<TMyThreadRecommendations>();
    std::tie(thread->sUser, thread->sPW) = storedCredentials(m_services);
    thread->sGroep = field.groep;
    thread->sPlaas = field.plaas;
    thread->sWatterLand = field.land;
    thread->bEenLand = true;
    thread->bWysHektaar = m_strip->perHectare();
    thread->sImperial = state.sImperial;
    thread->sServiceRoot = m_services.NetHTTPClient1().serviceRoot();
    thread->client = &m_services.NetHTTPClient1();

    // Only the newest strip request, for the field the graphs loaded last, may fill the strip and recolour the list.
    const LoadToken token = m_loads.next(field.groep, field.plaas, field.land);
    thread->stillWanted = [this, token, &state, field] {
        return m_loads.isNewest(token) && state.isCurrent(field, StampScope::SignIn);
    };
    thread->RecommendationsDone = [this, token, perHectare = thread->bWysHektaar](const RecommendationsResponse& r) {
        load(r.body, token, perHectare);
    };
    thread->Start(this, m_services.pool());
}

void GraphStripFeed::load(const QByteArray& reply, const LoadToken& token, bool perHectare)
{
    m_strip->clear();
    const std::optional<OneFieldReply> strip = parseOneFieldReply(reply);
    if (!strip) {
        qCInfo(lcGraphStrip) << "no usable recommendation strip for the open field";
        return;
    }
    m_graphs.recolourField(token.land, QColor::fromRgba(strip->topColour), QColor::fromRgba(strip->bottomColour));
    m_strip->showDays(strip->days, perHectare);
}

void wireGraphs(Wiring& w)
{
    GraphsPage* graphs = w.page<GraphsPage>(Tab::tabGraphs);
    w.view = new ViewWindow(w.owner());
    graphs->setServices(&w.services, w.view);
    QObject::connect(graphs, &GraphsPage::helpRequested, &w.help, &HelpPages::showMeHelp);

    // The strip in the header follows every field the graphs load, and the per-hectare switch of its menu.
    auto* feed = new GraphStripFeed(w.services, *graphs, w.shell.pnlGraphRecommendations, w.owner());
    w.graphStrip = feed;
    SignInState* state = &w.signIn();
    QObject::connect(graphs, &GraphsPage::fieldLoading, feed,
                     [feed, state](const QString& groep, const QString& plaas, const QString& land) {
                         feed->update({state->signInNumber(), groep, plaas, land});
                     });
    QObject::connect(feed->strip(), &GraphRecommendationsStrip::refreshRequested, feed, [feed] { feed->update(); });
    QObject::connect(&w.events, &ShellEvents::signedOut, feed->strip(), &GraphRecommendationsStrip::clear);

    RecommendationsPage* list = w.page<RecommendationsPage>(Tab::tabAanbevelings);
    graphs->birdsEyeFilterOn = [list] { return list->birdsEyeFilterOn(); };
    QObject::connect(graphs, &GraphsPage::fieldStepRequested, list, &RecommendationsPage::stepField);
    QObject::connect(graphs, &GraphsPage::fieldChosen, list, &RecommendationsPage::selectFieldRow);
    // A double-click on a field of the recommendations list (or next and previous field) opens its graphs.
    FieldRoutes* routes = &w.routes;
    QObject::connect(list, &RecommendationsPage::fieldGraphsRequested, routes,
                     [routes, state](const QString& groep, const QString& plaas, const QString& land) {
                         if (groep != state->sCurrentGroep || plaas != state->sCurrentPlaas)
                             return;
                         state->sCurrentLand = land;
                         routes->openFieldGraphs(FieldRoutes::FieldList::AsSetting);
                     });
    QObject::connect(&w.events, &ShellEvents::rightsApplied, graphs, &GraphsPage::showVpdEntry);
}

// The learned crop factors, last year's lines and the irrigation analyses of the moisture graphs; each belongs to
// the graphs page and answers its own menu entries.
void wireCropAnalysis(Wiring& w)
{
    GraphsPage* graphs = w.page<GraphsPage>(Tab::tabGraphs);
    new LearnedCropFactors(*graphs, w.services, w.owner());
    new LastYearLines(*graphs, w.services, *w.view, w.owner());
    new IrrigationEffectiveness(*graphs, w.services, w.owner());
}

void wireReadingRepair(Wiring& w)
{
    // Lives as long as the window: the chart menus' repair entries and the Fix Readings grid answer through it.
    w.readingRepair = new ReadingRepair(*w.page<GraphsPage>(Tab::tabGraphs), w.services, w.owner());
}

// A field capacity changed on the charts changes the field's recommendation too.
void wireFieldCapacity(Wiring& w)
{
    GraphStripFeed* feed = w.graphStrip;
    QObject::connect(w.page<GraphsPage>(Tab::tabGraphs), &GraphsPage::fieldCapacityChanged, feed,
                     [feed] { feed->update(); });
}

} // namespace ovira
