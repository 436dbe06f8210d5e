/*
 * Connects the dashboard pages to the window shell, to the field routes and to one another. Each
 * wire function makes or looks up its pages, stores in Wiring those that other parts need, and
 * joins their signals with small lambdas; these capture pointers taken out of Wiring, not the
 * Wiring itself. The order of the calls matters: wireQuickView must come before wireFollowUp,
 * which connects to the cards it made. The interactive search page may be absent, and is connected
 * only if it is already set when a function runs. Rights and the current farm are read when a
 * signal arrives, so they follow a change of user.
 */
#include "app/wiring/dashboards_wiring.h"

#include "app/wiring/field_routes.h"
#include "app/wiring/wiring.h"
#include "dashboards/assistant_page.h"
#include "dashboards/big_screen.h"
#include "dashboards/birds_eye_view.h"
#include "dashboards/dashboard_pages.h"
#include "dashboards/email_readings_page.h"
#include "dashboards/field_marks.h"
#include "dashboards/last_readings_page.h"
#include "dashboards/neglected_fields_page.h"
#include "dashboards/overview_page.h"
#include "dashboards/probe_monitor_list.h"
#include "dashboards/quick_view_card.h"
#include "dashboards/quick_view_popups.h"
#include "dashboards/quick_view_thread.h"
#include "dashboards/season_summary_view.h"
#include "dashboards/service_web_pages.h"
#include "graphs/graph_thread.h"
#include "graphs/graphs_page.h"
#include "recommendations/interactive_search_page.h"
#include "recommendations/recommendation_threads.h"
#include "recommendations/recommendations_loader.h"
#include "recommendations/recommendations_page.h"
#include "signin/farm_list.h"
#include "ui/program_services.h"
#include "ui/text_widths.h"
#include "ui/translation.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <array>
#include <memory>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The header's quick search widens while it has the focus and searches on Enter. Either way it is at least as wide
// as its prompt needs in its font, so the prompt is never cut.
class QuickFindFilter : public QObject {
public:
    // The line edit is the parent, so the filter lives exactly as long as the box and the caller
    // need not keep the pointer.
    QuickFindFilter(QLineEdit* edit, std::function<void()> search) : QObject(edit), m_edit(edit), m_search(search)
    {
        m_widen = new QVariantAnimation(this);
        m_widen->setDuration(200);
        // A fixed width sets the minimum and maximum together, so the header's layout follows each
        // frame of the animation instead of stretching the box.
        connect(m_widen, &QVariantAnimation::valueChanged, edit,
                [edit](const QVariant& width) { edit->setFixedWidth(width.toInt()); });
        // Sets the resting prompt, font and width without animation before the filter starts to
        // listen, so the box first appears at its small size.
        shrink(false);
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Prompt and font size are set before the width is worked out, because widthFor
            // measures the prompt in the font the box has at that moment.
            setTranslatableText(m_edit, u"Find Last Readings"_s);
            setFontSize(12);
            animateTo(widthFor(120));
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, m_edit, &QLineEdit::selectAll);
            break;
        case QEvent::FocusOut:
            shrink(true);
            break;
        // A box with the focus is meant to stay wide, and one in mid-animation gets its width from
        // the next frame, so both are left alone.
        case QEvent::Show:
            // The prompt in the language chosen since.
            if (!m_edit->hasFocus() && m_widen->state() != QAbstractAnimation::Running)
                m_edit->setFixedWidth(widthFor(kShrunk));
            break;
        case QEvent::KeyRelease: {
            // Qt tells the main Enter key (Key_Return) from the one on the number pad (Key_Enter);
            // both start the search.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The upper-case text is written back before the search runs, because the callback
                // takes no argument and reads the number from the box itself.
                m_edit->setText(m_edit->text().toUpper());
                m_search();
            }
            break;
        }
        default:
            break;
        }
        // The filter only watches: returning false passes the event on, so typing, focus and
        // painting work as usual.
        return false;
    }

private:
    // Resting width in pixels, used unless the prompt needs more.
    static constexpr int kShrunk = 61;

    void shrink(bool animated)
    {
        setTranslatableText(m_edit, u"Last Reading"_s);
        setFontSize(10);
        if (animated)
            animateTo(widthFor(kShrunk));
        else
            m_edit->setFixedWidth(widthFor(kShrunk));
    }
    // The width the box is given, or what its prompt needs when that is more.
    int widthFor(int given) const
    {
        // With 120 given, a prompt that needs 90 leaves the box at 120 and a longer translation
        // that needs 150 makes it 150.
        return std::max(given, lineEditWidthFor(*m_edit, m_edit->placeholderText(), m_edit->font()));
    }
    void setFontSize(int points)
    {
        QFont font = m_edit->font();
        font.setPointSize(points);
        m_edit->setFont(font);
    }
    void animateTo(int width)
    {
        // Starts from the width the box has now, not from an end point. If the focus goes when the
        // box has grown from 61 to 95 on its way to 120, it shrinks from 95 without a jump.
        m_widen->stop();
        m_widen->setStartValue(m_edit->width());
        m_widen->setEndValue(width);
        m_widen->start();
    }

    QLineEdit* m_edit;
    std::function<void()> m_search;
    QVariantAnimation* m_widen = nullptr;
};

} // namespace

// Makes the pop-up cards and opens them from the rows of the recommendations page. It must run
// before wireFollowUp, which connects to w.quickViews without testing it.
void wireQuickView(Wiring& w)
{
    auto* cards = new QuickViewPopups(w.services, w.owner());
    w.quickViews = cards;
    auto* page = w.page<RecommendationsPage>(Tab::tabAanbevelings);
    // Pop-ups open over the page their row sits on, sized from its list; each asks for the row's own farm.
    QObject::connect(page, &RecommendationsPage::quickViewRequested, cards,
                     [cards, page](const QString& groep, const QString& plaas, const QString& land) {
                         cards->imgQuickViewLandMouseEnter(page, page->listRect(), {groep, plaas, land, kFieldSummary});
                     });
    QObject::connect(page, &RecommendationsPage::probeQuickViewRequested, cards,
                     [cards, page](const QString& groep, const QString& plaas, const QString& land,
                                   const QString& probe, const QRect&) {
                         // The third part of the request holds the probe here, where the field
                         // card has the field, so the field's name travels separately as the last
                         // argument.
                         cards->imgQuickViewProbeDetailMouseEnter(page, page->listRect(), page->probeCardWidth(),
                                                                  {groep, plaas, probe, kLastReadings}, land);
                     });
    // Leaving a probe uses the same slot as leaving a field card; the probe card has no leave slot
    // of its own here.
    QObject::connect(page, &RecommendationsPage::probeQuickViewLeft, cards,
                     &QuickViewPopups::imgQuickViewLandMouseLeave);
}

// The probe list and the neglected fields are tabs of the Probes Monitor. The list loads when the monitor opens, on
// its tab and on Reload; the neglected fields on their tab. Their cells open Find Last Readings or a farm.
void wireProbeList(Wiring& w)
{
    // Each page is made as a child of the tab it fills and then installed there, so the monitor's
    // tabs own them.
    auto* monitor = w.page<ProbeMonitorPage>(Tab::tabProbesMonitor);
    auto* list = new ProbeMonitorList(w.services, monitor->tab(MonitorTab::MonitorProbes));
    monitor->installTab(MonitorTab::MonitorProbes, list);
    auto* neglected = new NeglectedFieldsPage(w.services, monitor->tab(MonitorTab::NeglectedFields));
    monitor->installTab(MonitorTab::NeglectedFields, neglected);
    QObject::connect(&w.events, &ShellEvents::probesMonitorRequested, list, &ProbeMonitorList::btnProbesMonitorClick);
    QObject::connect(&w.events, &ShellEvents::signedOut, list, &ProbeMonitorList::forgetConsultant);
    // Choosing a tab is what loads it, so neither page asks the service anything while it is being
    // wired.
    QObject::connect(monitor, &ProbeMonitorPage::currentTabChanged, list, [list, neglected](MonitorTab which) {
        if (which == MonitorTab::MonitorProbes)
            list->btnProbesMonitorClick();
        else if (which == MonitorTab::NeglectedFields)
            neglected->btnLoadRecentProbesClick();
    });
    // The neglected fields take their consultants from the probe list, so the two tabs offer the
    // same choice.
    QObject::connect(list, &ProbeMonitorList::consultantsChanged, neglected, &NeglectedFieldsPage::mirrorConsultants);
    FieldRoutes* routes = &w.routes;
    // None gives the search no page to go back to; the return handler in wireLastReadings has no
    // branch for it.
    QObject::connect(list, &ProbeMonitorList::lastReadingsRequested, routes,
                     [routes](const QString& number) { routes->findLastReadings(number, LastReadingsReturn::None); });
    QObject::connect(list, &ProbeMonitorList::farmRequested, routes, &FieldRoutes::openFarm);
    QObject::connect(neglected, &NeglectedFieldsPage::farmRequested, routes, &FieldRoutes::openFarm);
}

// Find Last Readings, Email Readings and the service's pages on the Probe Monitor, and every way into the search:
// the header's quick search, the graphs' probe menu, the probe labels of the recommendation lists and the list's
// own cells. Each way in goes through the routes' findLastReadings.
void wireLastReadings(Wiring& w)
{
    auto* monitor = w.page<ProbeMonitorPage>(Tab::tabProbesMonitor);
    auto* page = new LastReadingsPage(w.services, monitor->tab(MonitorTab::FindLastReadings));
    // The window's lastReadingsPage() hands out this pointer, as the two stored below are handed
    // out by their own accessors.
    w.lastReadings = page;
    monitor->installTab(MonitorTab::FindLastReadings, page);
    auto* email = new EmailReadingsPage(w.services, monitor->tab(MonitorTab::EmailReadings));
    w.emailReadings = email;
    monitor->installTab(MonitorTab::EmailReadings, email);
    QWidget* window = w.owner();
    auto* web = new ServiceWebPages(*monitor, w.services.NetHTTPClient1(), window);
    w.serviceWebPages = web;
    WiringShell* shell = &w.shell;
    FieldRoutes* routes = &w.routes;

    QObject::connect(page, &LastReadingsPage::pageWanted, window, [shell, monitor] {
        // The page comes first, then the tab inside it. Each step is skipped when it is already in
        // place, so a second search from the same tab does not select anything again.
        if (shell->activeTab() != Tab::tabProbesMonitor)
            shell->ShowTab(Tab::tabProbesMonitor);
        if (monitor->currentTab() != MonitorTab::FindLastReadings)
            monitor->showTab(MonitorTab::FindLastReadings);
    });
    QObject::connect(page, &LastReadingsPage::farmPaneCloseRequested, window, [shell] { shell->makeRoomForPage(); });
    // FieldSetup goes through the routes, while the other two targets are plain pages. A target of
    // None matches no branch and leaves the user here.
    QObject::connect(page, &LastReadingsPage::returnRequested, window, [shell, routes](LastReadingsReturn target) {
        if (target == LastReadingsReturn::Graphs)
            shell->ShowTab(Tab::tabGraphs);
        else if (target == LastReadingsReturn::Recommendations)
            shell->ShowTab(Tab::tabAanbevelings);
        else if (target == LastReadingsReturn::FieldSetup)
            routes->showFieldSetup();
    });
    QObject::connect(page, &LastReadingsPage::unitPageHideRequested, web, &ServiceWebPages::hideUnitPage);
    QObject::connect(page, &LastReadingsPage::unitPageRequested, web, &ServiceWebPages::showUnitPage);
    QObject::connect(page, &LastReadingsPage::emailReadingsRequested, window, [email, monitor](const QString& number) {
        // The number is handed over before the tab is shown, so the email page already holds the
        // chosen probe when it appears.
        email->Button7Click(number);
        monitor->showTab(MonitorTab::EmailReadings);
    });
    // "View charts" shows the raw-readings page, which loads anew whenever it is chosen.
    QObject::connect(page, &LastReadingsPage::rawChartsRequested, window, [monitor, web] {
        // If the charts tab is already current there is no change of tab to set off a load, so the
        // load is called directly. Otherwise showTab leads to currentTabChanged, whose handler
        // below loads the page; calling both would load it twice.
        if (monitor->currentTab() == MonitorTab::ChartRawReadings)
            web->tabchartRawReadingsClick();
        else
            monitor->showTab(MonitorTab::ChartRawReadings);
    });
    QObject::connect(monitor, &ProbeMonitorPage::currentTabChanged, web, [web](MonitorTab which) {
        if (which == MonitorTab::ChartRawReadings)
            web->tabchartRawReadingsClick();
        else if (which == MonitorTab::CheckTelvanes)
            web->tabCheckTelvanesClick();
        // The unit page belongs to Find Last Readings.
        if (which != MonitorTab::FindLastReadings)
            web->hideUnitPage();
    });
    // Opening the monitor from the header is a fresh visit: the way back to Field Setup left by an
    // earlier search no longer applies, and the email page's start date is reset.
    QObject::connect(&w.events, &ShellEvents::probesMonitorRequested, page, [page, email] {
        page->hideFieldSetupReturn();
        email->resetStartDate();
    });

    // This is where a search arrives: the ways in below call the routes, and the routes' signal
    // reaches the page here. Whatever the routes do before they emit it therefore holds for each
    // of them.
    QObject::connect(routes, &FieldRoutes::lastReadingsWanted, page, &LastReadingsPage::findNumber);
    QLineEdit* quickFind = shell->edtQuickFindLastReading;
    setTranslatableAccessibleName(quickFind, u"Quick search last readings of a probe"_s);
    SignInState* signIn = &w.signIn();
    // The filter belongs to the line edit, so its pointer is not kept. The right is read at each
    // Enter, not now, because the wiring is done once while users can change; without it, Enter
    // still puts the text in capitals but starts no search.
    new QuickFindFilter(quickFind, [routes, quickFind, signIn] {
        if (signIn->bMayEditData)
            routes->findLastReadings(quickFind->text(), LastReadingsReturn::None);
    });
    auto* graphs = w.page<GraphsPage>(Tab::tabGraphs);
    graphs->showLastReadings = [routes](const QString& probe) {
        routes->findLastReadings(probe, LastReadingsReturn::Graphs);
    };
    ProgramServices* services = &w.services;
    graphs->downloadRawReadings = [graphs, services, window] {
        // shownField() is null while no field is drawn, and the menu item then does nothing.
        if (const SessionStamp* shown = graphs->shownField())
            mnuDownloadRawReadingsClick(*services, *shown, window);
    };
    // Shared by the recommendations list and the interactive search, so a search from either one
    // returns to the Recommendations page.
    const auto fromRecommendations = [routes](const QString& probe) {
        routes->findLastReadings(probe, LastReadingsReturn::Recommendations);
    };
    QObject::connect(w.page<RecommendationsPage>(Tab::tabAanbevelings), &RecommendationsPage::findLastReadingsRequested,
                     routes, fromRecommendations);
    // Tested once, at wiring time: an interactive page set after this call would not be connected.
    if (w.interactive)
        QObject::connect(w.interactive, &InteractiveSearchPage::findLastReadingsRequested, routes, fromRecommendations);
}

// Marks on fields (colour markers, review flags, viewed dots), the Assistant and the Overview tabs. Every mark and
// dismissal names its row's own farm; whatever shows that field follows the answer.
void wireFollowUp(Wiring& w)
{
    QWidget* window = w.owner();
    auto* marks = new FieldMarks(w.services, window);
    w.marks = marks;
    auto* recommendations = w.page<RecommendationsPage>(Tab::tabAanbevelings);
    auto* monitor = w.page<ProbeMonitorPage>(Tab::tabProbesMonitor);
    // May be null, and its value is captured as it is now. Each use below tests it.
    InteractiveSearchPage* interactive = w.interactive;
    auto* graphs = w.page<GraphsPage>(Tab::tabGraphs);
    // Made by wireQuickView and used below without a test, so that function must have run.
    QuickViewPopups* cards = w.quickViews;
    SignInState* state = &w.signIn();
    ProgramServices* services = &w.services;
    // Compares both names without regard to case, so "North" and "NORTH" are the same farm, and
    // needs both to match. It reads the current farm when called: an answer that arrives after the
    // user has moved to another farm no longer counts as current.
    auto isCurrentFarm = [state](const QString& groep, const QString& plaas) {
        return state->sCurrentGroep.compare(groep, Qt::CaseInsensitive) == 0 &&
               state->sCurrentPlaas.compare(plaas, Qt::CaseInsensitive) == 0;
    };

    // The double-click on a marker picture (an edit right) and the card's strip.
    auto cycle = [state, marks](const QString& groep, const QString& plaas, const QString& land, int marker) {
        if (state->bMayEditData)
            marks->imgQuickViewLandDblClick({groep, plaas, land}, marker);
    };
    QObject::connect(recommendations, &RecommendationsPage::quickViewMarkerRequested, marks, cycle);
    if (interactive)
        QObject::connect(interactive, &InteractiveSearchPage::quickViewMarkerRequested, marks, cycle);
    // The graphs report only the field and the marker, so the farm is filled in from the current
    // selection before the shared handler runs.
    QObject::connect(graphs, &GraphsPage::fieldMarkerDoubleClicked, marks,
                     [state, cycle](const QString& land, int marker) {
                         cycle(state->sCurrentGroep, state->sCurrentPlaas, land, marker);
                     });
    // A flag travels as a comment text: "check" when flagged, an empty text when not. The
    // flagShown handler below reads it back by the same rule, where a text that is not empty means
    // flagged.
    QObject::connect(graphs, &GraphsPage::fieldFlagClicked, marks, [state, marks](const QString& land, bool flagged) {
        marks->imgChangecomment({state->sCurrentGroep, state->sCurrentPlaas, land}, flagged ? u"check"_s : QString());
    });
    QObject::connect(cards, &QuickViewPopups::quickViewMarkerRequested, marks,
                     [marks](const QString& groep, const QString& plaas, const QString& land, int marker) {
                         marks->setAuthvarMeasure({groep, plaas, land}, marker);
                     });
    // One answer updates each view that may show the field. The lists and cards are given the
    // farm's names and can find the row themselves.
    QObject::connect(marks, &FieldMarks::markerShown, window,
                     [recommendations, interactive, graphs, cards,
                      isCurrentFarm](const QString& groep, const QString& plaas, const QString& land, int marker) {
                         recommendations->showRowMarker(groep, plaas, land, marker);
                         if (interactive)
                             interactive->showRowMarker(groep, plaas, land, marker);
                         // The graphs are told only a field name, so this test keeps a field of
                         // the same name on another farm from changing the one drawn.
                         if (isCurrentFarm(groep, plaas))
                             graphs->setFieldMarker(land, marker);
                         cards->showMarker(groep, plaas, land, marker);
                     });
    QObject::connect(marks, &FieldMarks::flagShown, window,
                     [graphs, isCurrentFarm](const QString& groep, const QString& plaas, const QString& land,
                                             const QString& comment) {
                         if (isCurrentFarm(groep, plaas))
                             graphs->setFieldFlag(land, !comment.isEmpty());
                     });
    QObject::connect(marks, &FieldMarks::authvarReplied, &w.farms, &FarmList::LoadAuthvarReply);

    // The Assistant tab, and the dismissals of the issue rows.
    auto* assistant = new AssistantPage(w.services, monitor->tab(MonitorTab::Assistant));
    monitor->installTab(MonitorTab::Assistant, assistant);
    QObject::connect(assistant, &AssistantPage::captionChanged, monitor,
                     [monitor](const QString& caption) { monitor->setTabCaption(MonitorTab::Assistant, caption); });
    QObject::connect(assistant, &AssistantPage::farmRequested, &w.farms, &FarmList::lblplaasnaamclick);
    QObject::connect(recommendations, &RecommendationsPage::assistantDismissRequested, assistant,
                     &AssistantPage::AssistantDismissClick);
    if (interactive)
        QObject::connect(interactive, &InteractiveSearchPage::assistantDismissRequested, assistant,
                         &AssistantPage::AssistantDismissClick);
    // Rows change on the service's answer, not on the click, so a dismissal shows once it has been
    // answered. The dismissed value goes through as it came, and the same call serves both
    // outcomes.
    QObject::connect(
        assistant, &AssistantPage::dismissAnswered, window,
        [recommendations, interactive, services, state](const QString& groep, const QString& plaas, const QString& land,
                                                        qint64 id, bool dismissed) {
            // Read when the answer arrives, so the rows are redrawn with the rights the user has
            // at that time.
            const bool mayEdit = state->bMayEditData;
            recommendations->showIssueDismissal(services->memory(), mayEdit, groep, plaas, land, id, dismissed);
            if (interactive)
                interactive->showIssueDismissal(services->memory(), mayEdit, groep, plaas, land, id, dismissed);
        });

    // The Overview tab loads whenever it becomes current.
    auto* overview = new OverviewPage(w.services, *marks, monitor->tab(MonitorTab::Overview));
    monitor->installTab(MonitorTab::Overview, overview);
    // A callback and not a number, so the page gets the width the window has when it asks, after
    // any resize.
    overview->windowWidth = [window] { return window->width(); };
    // Prevents a double load when a header button both changes the tab and emits a request. The
    // tab change loads the page and sets this to true; the request that follows in the same turn
    // sees it and does nothing. If the tab was already current no change is reported, the value is
    // still false and the request loads the page. It is shared because several lambdas read and
    // write it after this function has returned.
    auto loadedThisTurn = std::make_shared<bool>(false);
    QObject::connect(monitor, &ProbeMonitorPage::currentTabChanged, window,
                     [assistant, overview, loadedThisTurn](MonitorTab which) {
                         // Other tabs leave the flag alone, since they load nothing here that a
                         // later request could repeat.
                         if (which != MonitorTab::Assistant && which != MonitorTab::Overview)
                             return;
                         *loadedThisTurn = true;
                         // A zero timer fires once control is back in the event loop, after the
                         // signals emitted directly by the same click. Left set, the flag would
                         // swallow the next real request.
                         QTimer::singleShot(0, overview, [loadedThisTurn] { *loadedThisTurn = false; });
                         if (which == MonitorTab::Assistant)
                             assistant->tabInteligenceClick();
                         else
                             overview->tbOneViewMonitorClick();
                     });
    // The header buttons select these tabs; a tab that was current already loads here.
    QObject::connect(&w.events, &ShellEvents::assistantRequested, assistant, [assistant, loadedThisTurn] {
        if (!*loadedThisTurn)
            assistant->tabInteligenceClick();
    });
    // This request also comes when another tab of the monitor is wanted, so the current tab is
    // tested as well. The assistant's request above means one tab and needs no such test.
    QObject::connect(&w.events, &ShellEvents::probesMonitorRequested, overview, [monitor, overview, loadedThisTurn] {
        if (!*loadedThisTurn && monitor->currentTab() == MonitorTab::Overview)
            overview->tbOneViewMonitorClick();
    });
    // What the service told one user about their farms is not the next user's.
    QObject::connect(&w.events, &ShellEvents::signedOut, assistant, &AssistantPage::forgetUser);
    QObject::connect(&w.events, &ShellEvents::signedOut, overview, &OverviewPage::forgetUser);
    WiringShell* shell = &w.shell;
    // The table takes the whole width once it is loaded. The button brings the farm list back, and
    // the focus is left in the farm search.
    QObject::connect(overview, &OverviewPage::loadFinished, window, [shell] {
        shell->closeFarmPane();
        shell->showOtherFarmButton();
        shell->focusFarmSearch();
    });
    QObject::connect(overview, &OverviewPage::farmRequested, &w.farms, &FarmList::lblplaasnaamclick);
    FarmList* farms = &w.farms;
    FieldRoutes* routes = &w.routes;
    QObject::connect(overview, &OverviewPage::fieldGraphsRequested, window,
                     [shell, farms, routes, graphs, state, services](const QString& groep, const QString& plaas,
                                                                     const QString& land, const QStringList& fields) {
                         // A farm the farm list does not hold opens nothing and leaves the selection alone.
                         if (!farms->holdsFarm(groep, plaas))
                             return;
                         // From here on the order counts. The farm and field go into the sign-in
                         // state before openFieldGraphs runs, because that call is given neither
                         // and has to take them from the current selection.
                         shell->closeFarmPane();
                         shell->showOtherFarmButton();
                         state->sCurrentGroep = groep;
                         state->sCurrentPlaas = plaas;
                         state->sCurrentLand = land;
                         state->sReturnTo = u"pm"_s;
                         farms->selectFarm(groep, plaas);
                         // The stored period is checked quietly: the one load below uses it.
                         const QString days = services->ReadSetting(u"quickviewdays"_s);
                         // A caption's position is the index passed to the graphs page. The blank
                         // entry holds place 2, so that the longer periods keep the indexes 3 to
                         // 5.
                         static const std::array<QString, 6> captions{
                             u"2 weeks (fastest)"_s, u"4 weeks (fast)"_s, QString(),
                             u"2 months"_s,          u"3 months"_s,       u"6 months"_s};
                         // Index 2 stands unless a caption matches the setting exactly. A stored
                         // "3 months" gives 4; a missing setting or a text not in the table stays
                         // at 2.
                         size_t chosen = 2;
                         for (size_t i = 0; i < captions.size(); ++i)
                             if (!captions[i].isEmpty() && captions[i] == days)
                                 chosen = i;
                         graphs->choosePeriodQuietly(chosen);
                         routes->openFieldGraphs(FieldRoutes::FieldList::AsSetting);
                         // The field list holds the clicked farm row's fields, the clicked one selected.
                         graphs->listFields(fields, land);
                     });

    // The birds-eye tiles' flags and viewed dots are the same marks; a tile follows what the marks show for it.
    BirdsEyeView* birdsEye = w.page<BirdsEyeViewPage>(Tab::tabBirdsEyeView)->view;
    // A click goes to the marks and not to the tile. The tile changes when flagShown or
    // viewedShown comes back, which is also how a mark set on another page reaches it.
    QObject::connect(birdsEye, &BirdsEyeView::reviewFlagClicked, marks, &FieldMarks::toggleFlag);
    QObject::connect(birdsEye, &BirdsEyeView::viewedMarkClicked, marks, &FieldMarks::markViewed);
    QObject::connect(
        marks, &FieldMarks::flagShown, birdsEye,
        [birdsEye](const QString& groep, const QString& plaas, const QString& land, const QString& comment) {
            // Tiles are addressed by field name alone, so an answer for a farm that is not on show
            // must be dropped here or it could mark a field of the same name.
            if (birdsEye->showsFarm(groep, plaas))
                birdsEye->setReviewFlag(land, comment);
        });
    QObject::connect(marks, &FieldMarks::viewedShown, birdsEye,
                     [birdsEye](const QString& groep, const QString& plaas, const QString& land) {
                         if (birdsEye->showsFarm(groep, plaas))
                             birdsEye->setViewedMark(land, u"blue"_s);
                     });
}

// Wires the birds-eye view, the season summary and the full-screen overview. The last two get
// their data through a function set here, which fills a worker thread from the view's request and
// hands back just the part of the answer the view uses. w.recommendations must already be set,
// because its pointer is captured now and used at each hourly request.
void wireWholeFarmViews(Wiring& w)
{
    WiringShell* shell = &w.shell;
    QWidget* window = w.owner();
    ProgramServices* services = &w.services;
    // The birds-eye view: opened from the farm's recommendations, back to them filtered to the flagged fields.
    BirdsEyeView* birdsEye = w.page<BirdsEyeViewPage>(Tab::tabBirdsEyeView)->view;
    birdsEye->setServices(services);
    auto* list = w.page<RecommendationsPage>(Tab::tabAanbevelings);
    // Opening runs in two steps: the click goes to the view, and the view asks for its page
    // through pageRequested when it wants to be shown.
    QObject::connect(list, &RecommendationsPage::birdsEyeViewRequested, birdsEye, &BirdsEyeView::imgBirdsEyeViewClick);
    QObject::connect(birdsEye, &BirdsEyeView::pageRequested, window, [shell] { shell->ShowTab(Tab::tabBirdsEyeView); });
    QObject::connect(birdsEye, &BirdsEyeView::recommendationsRequested, window, [shell, list] {
        // Ticked without its handler, so the farm loads once, with "birdseye" = "1".
        list->setBirdsEyeFilterQuietly(true);
        shell->reloadRecommendations();
    });

    // The season summary asks through the graph thread in its summary mode.
    SeasonSummaryView* summary = w.page<SeasonSummaryPage>(Tab::tabSeasonSummary)->summary;
    summary->setServices(services);
    summary->startGraphRequest =
        [services, summary](const GraphRequest& request, TfrmWait* wait, std::function<bool()> stillWanted,
                            SeasonSummaryView::GraphReplyReader read, SeasonSummaryView::GraphReplyHandler done) {
            // A new thread object for each request, held by a shared pointer, so a second request
            // does not overwrite the settings of one still running.
            auto thread = std::make_shared<TMyThreadGrafieke>();
            // Copies the request into the thread's GraphRequest part as a whole. The other
            // settings follow the copy, so that none of them can be overwritten by it.
            static_cast<GraphRequest&>(*thread) = request;
            thread->client = &services->NetHTTPClient1();
            thread->frmToClose = wait;
            // Lets the summary say whether it still wants the answer, for instance after the user
            // has asked for something else in the meantime.
            thread->stillWanted = std::move(stillWanted);
            thread->GrafiekeRead = std::move(read);
            // The summary is given the reply alone; the rest of the thread's result stops here.
            thread->GrafiekeDone = [done = std::move(done)](const TMyThreadGrafieke::Result& result) {
                done(result.reply);
            };
            thread->Start(summary, services->pool());
        };
    QObject::connect(summary, &SeasonSummaryView::pageRequested, window,
                     [shell] { shell->setCurrentPage(Tab::tabSeasonSummary); });
    // The seasons are those of the field drawn, whichever field another screen made current since.
    auto* graphs = w.page<GraphsPage>(Tab::tabGraphs);
    graphs->setMenuAction(u"mnuSummariseSeasons"_s, [graphs, summary] {
        // Null while no field is drawn, in which case the menu item does nothing.
        if (const SessionStamp* shown = graphs->shownField())
            summary->mnuSummariseSeasonsClick(*shown);
    });

    // The full-screen hourly overview: F3 and the title refresh, the timer only while nothing runs.
    auto* big = w.page<BigScreenPage>(Tab::tabBigScreen);
    auto* overview = new BigScreenOverview(*big, window);
    w.bigScreen = overview;
    overview->setServices(services);
    RecommendationsLoader* loader = w.recommendations;
    overview->startHourlyRequest = [services, loader, overview](const RecommendationsRequest& request,
                                                                std::function<bool()> stillWanted,
                                                                BigScreenOverview::HourlyDone done) {
        auto thread = std::make_shared<TMyThreadRecommendations>();
        // As with the graph request above, the whole request is copied into the thread's base part
        // first and the thread's own settings come after it.
        static_cast<RecommendationsRequest&>(*thread) = request;
        thread->sServiceRoot = services->NetHTTPClient1().serviceRoot();
        // A pointer to the services' own text, not a copy, so the services must outlive the
        // thread.
        thread->sStatusText = &services->sStatusText();
        // Read from the loader at each request, so options changed after the wiring apply to the
        // next one.
        thread->httpOptions = loader->httpOptions;
        thread->client = &services->NetHTTPClient1();
        thread->stillWanted = std::move(stillWanted);
        thread->RecommendationsDone = [done = std::move(done)](const RecommendationsResponse& response) {
            // The response type is shared with the ordinary recommendations; the overview takes
            // its hourly part.
            done(response.hourly);
        };
        thread->Start(overview, services->pool());
    };
    QObject::connect(&w.events, &ShellEvents::bigScreenRequested, overview,
                     &BigScreenOverview::lblBigScreenStatusClick);
    QObject::connect(big, &BigScreenPage::titleClicked, overview, &BigScreenOverview::lblBigScreenStatusClick);
    // The timer belongs to the shell and is only steered here: the page's toggle starts or stops
    // it, and each timeout goes to the overview.
    QTimer* refresh = &shell->tmrBigScreen;
    QObject::connect(big, &BigScreenPage::autoRefreshToggled, window,
                     [refresh](bool on) { on ? refresh->start() : refresh->stop(); });
    QObject::connect(refresh, &QTimer::timeout, overview, &BigScreenOverview::tmrBigScreenTimer);
    // A double-click on the list: full screen, or back to the maximized window.
    QObject::connect(big, &BigScreenPage::listDoubleClicked, window, [window] {
        // Asks the window for its state and keeps no flag of its own, so the double-click still
        // does the right thing after full screen was entered or left in another way.
        if (window->isFullScreen()) {
            window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
            window->showMaximized();
        } else {
            window->showFullScreen();
        }
    });
}

} // namespace ovira
