/*
 * Puts a panel with a tab bar along the bottom of a host widget, over a half-transparent shade,
 * and fills one grid with either a crop-stage table it requests itself or rows taken from the
 * Field Setup page's model. tabChosen splits the two ways: the Cropfactors tab loads in
 * loadCFInGrafieke, while the other tabs ask the page to load and then wait for its pageShown or
 * pageFailed signal. loadCFInGrafieke also shows the overlay and records the field in m_field and
 * m_drawn, so it comes before the other tabs can be used. m_loadNumber and m_waitingFor turn away
 * answers that arrive too late.
 */
#include "fieldsetup/field_setup_overlay.h"

#include "core/net/requests.h"
#include "fieldsetup/crop_factor_pages.h"
#include "fieldsetup/crop_stage_actions.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_setters.h"
#include "ui/net/post_once.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Must stay the position of the Cropfactors entry in overlayTabs(): tabChosen takes the page id
// out of the optional for the other indexes, and that one holds none.
constexpr int kCropFactorsTab = 1;

// The tabs in order and the page each shows; the Cropfactors tab has no page of the frame.
const QList<std::pair<QString, std::optional<SetupPageId>>>& overlayTabs()
{
    static const QList<std::pair<QString, std::optional<SetupPageId>>> tabs = {
        {u"General"_s, SetupPageId::General},
        {u"Cropfactors"_s, std::nullopt},
        {u"Probe Summary"_s, SetupPageId::ProbesSummary},
        {u"Probe Detail"_s, SetupPageId::ProbesDetail},
        {u"Roots"_s, SetupPageId::Roots},
        {u"Irrigation System"_s, SetupPageId::IrrigationSystem},
        {u"Sensors"_s, SetupPageId::SensorsRainFlow},
    };
    return tabs;
}

// A frame page as the overlay shows it: without the row buttons (rename, copy, archive, delete), whose panels and
// reloads belong to the Field Setup page; a row's cells are keyed, so leaving columns out leaves the rest whole.
// The field name's colour step belongs there too, so its name offers no double-click here.
SetupPageContent pageContent(const SetupGridModel& model)
{
    SetupPageContent content;
    // Taken by value, so clearing a hint below leaves the page's own model as it was.
    for (SetupColumn column : model.columns()) {
        if (column.kind == SetupCellKind::Button)
            continue;
        if (column.key == u"land"_s)
            column.hint.clear();
        content.columns << column;
    }
    for (int r = 0; r < model.rowCountOf(); ++r)
        content.rows << model.row(r);
    return content;
}

} // namespace

FieldSetupOverlay::FieldSetupOverlay(ProgramServices& services, FieldSetupPage& page, CropStageActions& actions,
                                     QWidget* host)
    : QFrame(host), m_services(services), m_page(page), m_actions(actions), m_host(host)
{
    setObjectName(u"pnlFieldSetupGrafiek"_s);
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    // A child of the host and not of the overlay, so it can cover the whole host and lie under the
    // overlay.
    Rectangle3 = new QWidget(host);
    Rectangle3->setObjectName(u"Rectangle3"_s);
    Rectangle3->setStyleSheet(u"background: rgba(64, 64, 64, 128);"_s);
    Rectangle3->setAttribute(Qt::WA_StyledBackground);
    Rectangle3->installEventFilter(this);
    Rectangle3->hide();
    // Lets eventFilter fit the overlay again when the host changes size.
    host->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    tcGraphsFieldSetup = new QTabBar(this);
    tcGraphsFieldSetup->setObjectName(u"tcGraphsFieldSetup"_s);
    for (const auto& [caption, id] : overlayTabs())
        tcGraphsFieldSetup->addTab(translated(caption));
    top->addWidget(tcGraphsFieldSetup);
    btnAddCropfactor = new QPushButton(translated(u"Add line"_s), this);
    btnAddCropfactor->setObjectName(u"btnAddCropfactor"_s);
    btnAddCropfactor->setToolTip(translated(u"Click to add a line to the cropfactors for this field"_s));
    top->addWidget(btnAddCropfactor);
    top->addStretch(1);
    btnCloseFieldSetupGrafiek = new QPushButton(translated(u"Close"_s), this);
    btnCloseFieldSetupGrafiek->setObjectName(u"btnCloseFieldSetupGrafiek"_s);
    btnCloseFieldSetupGrafiek->setStyleSheet(u"QPushButton { background: #2e9e44; color: white; border-radius: 4px; "
                                             "padding: 3px 12px; }"_s);
    top->addWidget(btnCloseFieldSetupGrafiek);
    column->addLayout(top);
    model = new SetupGridModel(this);
    lbfieldsetupgrafiek = new SetupGridView(model, this);
    lbfieldsetupgrafiek->setObjectName(u"lbfieldsetupgrafiek"_s);
    handles = new CropStageHandleStrip(lbfieldsetupgrafiek, false, this);
    handles->hide();
    column->addWidget(handles);
    column->addWidget(lbfieldsetupgrafiek, 1);
    m_setters = new SetupSetters(services, *model, this, this);
    hide();

    // tabBarClicked and not currentChanged: a click on the open tab loads it again, and
    // setCurrentIndex called from code starts no load of its own.
    connect(tcGraphsFieldSetup, &QTabBar::tabBarClicked, this, &FieldSetupOverlay::tabChosen);
    connect(btnAddCropfactor, &QPushButton::clicked, this, &FieldSetupOverlay::btnAddCropfactorClick);
    connect(btnCloseFieldSetupGrafiek, &QPushButton::clicked, this,
            &FieldSetupOverlay::btnCloseFieldSetupGrafiekClick);
    connect(lbfieldsetupgrafiek->gridDelegate(), &SetupGridDelegate::buttonClicked, m_setters,
            [this](const QModelIndex& index) { m_setters->cellClicked(index.row(), index.column()); });
    // The same grid shows the rows of the other tabs too, so this and the double-click below check
    // that the Cropfactors tab is open before they touch crop stages.
    connect(lbfieldsetupgrafiek->gridDelegate(), &SetupGridDelegate::copyDownClicked, this,
            [this](const QModelIndex& index) {
                if (tcGraphsFieldSetup->currentIndex() == kCropFactorsTab)
                    m_actions.copyDownIn(*model, index.row(), index.data(SetupGridModel::KeyRole).toString(), table());
            });
    connect(lbfieldsetupgrafiek, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (tcGraphsFieldSetup->currentIndex() == kCropFactorsTab &&
            index.data(SetupGridModel::KeyRole) == u"dnp"_s)
            m_actions.adjustDaysIn(*model, index.row(), table());
    });
    connect(&page, &FieldSetupPage::pageShown, this, &FieldSetupOverlay::pageShown);
    // The page also fails loads the overlay did not ask for; m_waitingFor picks out the one it
    // did.
    connect(&page, &FieldSetupPage::pageFailed, this, [this](SetupPageId page) {
        if (isVisible() && m_waitingFor == page) {
            m_waitingFor.reset();
            showSetupLoadFailure(*model);
            place();
        }
    });
    // A chart picture opens that field's graphs (which hides the overlay), as on the Field Setup page.
    connect(m_setters, &SetupSetters::fieldGraphsRequested, &page, &FieldSetupPage::fieldGraphsRequested);
    connect(lbfieldsetupgrafiek, &SetupGridView::helpRequested, &page, &FieldSetupPage::helpRequested);
}

// On a host 700 high, 10 rows give 20 * 10 + 160 = 360, and 30 rows give 760, which is cut to 600.
// Fewer than 4 rows take the full 600.
int FieldSetupOverlay::overlayHeight(int rows, int hostHeight)
{
    if (rows < 4)
        return hostHeight - 100;
    return std::min(20 * rows + 160, hostHeight - 100);
}

void FieldSetupOverlay::place()
{
    if (!m_host)
        return;
    // The floor of 120 matters on low hosts: a host 200 high leaves 100, which is raised to 120.
    const int height = std::max(120, overlayHeight(model->rowCountOf(), m_host->height()));
    setGeometry(0, m_host->height() - height, m_host->width(), height);
    Rectangle3->setGeometry(0, 0, m_host->width(), m_host->height());
}

void FieldSetupOverlay::btnLoadCFClick()
{
    // Chosen before loading, because loadCFInGrafieke leaves the tab alone and drops its reply
    // when another tab is current.
    tcGraphsFieldSetup->setCurrentIndex(kCropFactorsTab);
    loadCFInGrafieke();
}

void FieldSetupOverlay::loadCFInGrafieke()
{
    if (!m_page.mayOpen())
        return;
    // A page still on its way from another tab must not replace the crop-stage table when it
    // lands.
    m_waitingFor.reset();
    Rectangle3->show();
    // The shade is raised first and the overlay after it, so the overlay ends up on top and can
    // still be clicked.
    Rectangle3->raise();
    show();
    raise();
    btnAddCropfactor->setVisible(true);
    handles->show();
    model->showMessage(SetupRowKind::Heading, translated(u"Please wait"_s));
    // Placed after the message, since the height follows the model's row count; the reply places
    // it once more for the real rows.
    place();
    const SignInState& state = m_services.signIn();
    const SessionStamp* drawn = m_page.drawnField();
    // Remembers whether the graphs drew a field at all: without one the signed-in stamp is used,
    // and stillWanted then compares the farm instead of the drawn field.
    m_drawn = drawn ? std::optional<SessionStamp>(*drawn) : std::nullopt;
    m_field = drawn ? *drawn : state.stamp();
    const QString groep = m_field.groep;
    const QString plaas = m_field.plaas;
    const QString land = m_field.land;
    const FormFields form = setupPageForm(setupPage(SetupPageId::CropStages), state.sCurrentUser,
                                          state.sCurrentPassword, groep, plaas, std::nullopt, land, randomId());
    const int number = ++m_loadNumber;
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/getlandopstelling.php"_s, form,
             [this, number, groep, plaas, land](const HttpResult& result) {
                 // Closing the overlay, choosing another tab or loading again raises m_loadNumber,
                 // so the older reply ends here.
                 if (number != m_loadNumber || !stillWanted() || tcGraphsFieldSetup->currentIndex() != kCropFactorsTab)
                     return;
                 if (!result.isHttpOk()) {
                     showSetupLoadFailure(*model);
                     return;
                 }
                 // The same blue the page's own menu gives its chosen entry.
                 if (QListWidgetItem* entry = m_page.menuEntry(SetupPageId::Cropfactors))
                     entry->setForeground(QColor(0xFF0000FFu));
                 m_page.showCropFactorWarning(result.body, true);
                 m_setters->setFarm(groep, plaas);
                 model->setPage(cropStageTable(result.body, land));
                 place();
             });
}

bool FieldSetupOverlay::stillWanted() const
{
    return m_page.stillWanted(m_field.groep, m_field.plaas, m_drawn);
}

// Both callbacks look at the overlay when they are called, not when the place is made, so a reload
// requested after the graphs have moved to another field does nothing.
StageTablePlace FieldSetupOverlay::table()
{
    // The table loads again while the overlay still shows the field it changed.
    return {m_field.groep, m_field.plaas, [this] { return stillWanted(); },
            [this] {
                if (isVisible() && stillWanted())
                    loadCFInGrafieke();
            }};
}

void FieldSetupOverlay::btnAddCropfactorClick()
{
    // The same check as the page's: an answer of blanks adds nothing.
    m_actions.addStages(m_field.land, btnAddCropfactor, table());
}

void FieldSetupOverlay::tabChosen(int index)
{
    // The tab bar reports -1 for a click beside its tabs.
    if (index < 0 || index >= overlayTabs().size() || !m_page.mayOpen())
        return;
    // Set before loading starts, because the crop-stage reply and the reload made in pageShown
    // compare against the current tab.
    tcGraphsFieldSetup->setCurrentIndex(index);
    if (index == kCropFactorsTab) {
        loadCFInGrafieke();
        return;
    }
    ++m_loadNumber; // a table still loading is no longer wanted
    btnAddCropfactor->setVisible(false);
    handles->hide();
    const SetupPageId id = *overlayTabs()[index].second;
    // Set before the page is asked, since pageShown and the failure handler recognise the answer
    // by it.
    m_waitingFor = id;
    model->showMessage(SetupRowKind::Heading, translated(u"Loading: "_s) + translated(overlayTabs()[index].first));
    place();
    // The frame asks for the page of the graphs' field and builds it; the rows then show here.
    m_page.lbFieldSetupMenuClick(id);
}

void FieldSetupOverlay::pageShown(SetupPageId page)
{
    if (!isVisible() || !m_waitingFor || *m_waitingFor != page)
        return;
    // Cleared so that opening the same page later on the Field Setup page itself does not refill
    // this grid.
    m_waitingFor.reset();
    m_setters->setFarm(m_field.groep, m_field.plaas);
    // The page emits pageShown after filling its model, so the rows copied here are those of the
    // new reply.
    model->setPage(pageContent(*m_page.model));
    // What the page adds to its rows (the probes' reset buttons) is added here too; a change made here shows
    // the tab again.
    SetupPagePlace shown;
    shown.grid = lbfieldsetupgrafiek;
    shown.groep = m_field.groep;
    shown.plaas = m_field.plaas;
    shown.stillWanted = [this] { return isVisible() && stillWanted(); };
    // Remembers the tab the rows belong to: a reload that comes after the user has gone to another
    // tab is ignored.
    shown.reload = [this, tab = tcGraphsFieldSetup->currentIndex()] {
        if (isVisible() && stillWanted() && tcGraphsFieldSetup->currentIndex() == tab)
            tabChosen(tab);
    };
    m_page.decoratePage(page, shown);
    place();
}

void FieldSetupOverlay::hideOverlay()
{
    ++m_loadNumber;
    m_waitingFor.reset();
    // Ends an open cell editor while the grid is still visible.
    lbfieldsetupgrafiek->finishEditing();
    hide();
    Rectangle3->hide();
}

void FieldSetupOverlay::btnCloseFieldSetupGrafiekClick()
{
    // The signal is sent from here and not from hideOverlay, so hiding the overlay for another
    // field does not make the graphs load again.
    hideOverlay();
    Q_EMIT closed();
}

bool FieldSetupOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // A release on the shade counts as Close. Taking the focus first moves it off a cell still
    // being edited, and returning true keeps the release from going further.
    if (watched == Rectangle3 && event->type() == QEvent::MouseButtonRelease) {
        btnCloseFieldSetupGrafiek->setFocus();
        btnCloseFieldSetupGrafiekClick();
        return true;
    }
    // The host already has its new size when this event arrives. A hidden overlay is skipped, as
    // loadCFInGrafieke places it when it is next shown.
    if (watched == m_host && event->type() == QEvent::Resize && isVisible())
        place();
    return QFrame::eventFilter(watched, event);
}

} // namespace ovira

#include "moc_field_setup_overlay.cpp"
