/*
 * Routes requests from several pages to a field's graphs, a farm's recommendations, a probe's last
 * readings or Field Setup, using the shared sign-in state, the shell's tabs and a signal.
 */
#include "app/wiring/field_routes.h"

#include "app/wiring/wiring.h"
#include "fieldsetup/field_setup_page.h"
#include "graphs/graphs_page.h"
#include "signin/farm_list.h"
#include "signin/sign_in.h"
#include "ui/program_services.h"

namespace ovira {

using namespace Qt::StringLiterals;

FieldRoutes::FieldRoutes(WiringShell& shell, FarmList& farms, SignInFlow& signIn, QObject* parent)
    : QObject(parent), m_shell(shell), m_farms(farms), m_signIn(signIn)
{}

void FieldRoutes::openFieldGraphs(FieldList list)
{
    auto* graphs = static_cast<GraphsPage*>(m_shell.page(Tab::tabGraphs));
    // AsItWas matches neither branch, so the list keeps its present state.
    if (list == FieldList::AsSetting)
        graphs->showFieldList(fieldListAsSet());
    else if (list == FieldList::Hidden)
        graphs->showFieldList(false);
    m_shell.ShowTab(Tab::tabGraphs);
    graphs->PrepareGrafieke();
}

bool FieldRoutes::fieldListAsSet() const
{
    return m_shell.services().ReadSetting(u"quickview"_s) == u"1"_s && !m_shell.signIn().bHistoryMode;
}

void FieldRoutes::openFarm(const QString& groep, const QString& plaas)
{
    // The row is named by its joined text: "North" and "Hill" give "North - Hill", untrimmed.
    m_farms.lblplaasnaamclick(groep + u" - "_s + plaas);
}

void FieldRoutes::KryAanbevelings(const QString& groep, const QString& plaas)
{
    SignInState& state = m_shell.signIn();
    // The list's halves may carry the service's surrounding blanks.
    state.sCurrentGroep = groep.trimmed();
    state.sCurrentPlaas = plaas.trimmed();
    // The farm is already current here, even though this early return skips the reload.
    if (state.bMustAcceptConditions) {
        m_signIn.ShowConditions();
        return;
    }
    m_shell.reloadRecommendations();
}

void FieldRoutes::findLastReadings(const QString& number, LastReadingsReturn returnTo)
{
    // A blank number passes only with None; otherwise the number is emitted untrimmed.
    if (returnTo != LastReadingsReturn::None && number.trimmed().isEmpty())
        return;
    Q_EMIT lastReadingsWanted(number, returnTo);
}

bool FieldRoutes::showFieldSetup()
{
    // Asked before the tab switch, so a refusal leaves the user's page showing.
    if (!static_cast<FieldSetupPage*>(m_shell.page(Tab::tabNuweFieldSetup))->mayOpen())
        return false;
    m_shell.ShowTab(Tab::tabNuweFieldSetup);
    return true;
}

} // namespace ovira

#include "moc_field_routes.cpp"
