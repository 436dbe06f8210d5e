/*
 * Loads the user's client databases and farms from the service, keeps them in the in-memory table
 * tblClients and shows them as a searchable, grouped list from which farms are opened. A reload
 * runs from btnRefreshClick through a worker request to loadfarmsUpdateList, which fills the
 * table, and on to finishReload, which rebuilds the list from it. The list items carry the farm's
 * data in roles that the delegate, the search and the lookups share. Requests run on workers,
 * while widgets, table and session state are handled on the main thread. Session stamps keep late
 * answers from being applied to another sign-in or farm.
 */
#include "signin/farm_list.h"

#include "core/util/reply_text.h"
#include "core/dashboards/field_marks_forms.h"

#include "ui/program_services.h"
#include "signin/farm_item_delegate.h"
#include "signin/login_page.h"
#include "signin/sign_in_shell.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "core/signin/sign_in_replies.h"
#include "core/thread/my_thread.h"
#include "ui/hint_events.h"
#include "ui/item_actions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <utility>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The delegate's isFarm compares with the same word in its own literal, so the two must change
// together.
const QString kHeader = u"HEADER"_s;

// Asks the service for the client databases and farms; the steps between the tries tell the farm pane how far
// it got. Everything that touches the list or the tables runs in the steps, on the main thread.
class TMyThreadUploader final : public MyThread {
public:
    // Credentials are copied in before Start, so that the worker does not read the session state
    // while the main thread may be changing it.
    QString sUser;
    QString sPW;
    QString sMyOTP;
    // The wait form can be destroyed with its parent window during the request; the QPointer is
    // then null, and deleting null does nothing.
    QPointer<TfrmWait> LoadingFrm;
    const HttpClient* client = nullptr;
    StatusText* status = nullptr;
    std::function<void(const QString&)> setBusyText;
    std::function<void(const HttpResult&)> loadfarmsUpdateList;
    std::function<void(TfrmWait*)> UploaderDone;

protected:
    void Execute() override
    {
        status->set(u"Getting list of farms from server"_s);
        const FormFields fields{{u"username"_s, sUser},
                                {u"password"_s, sPW},
                                {u"myotp"_s, sMyOTP},
                                {u"id"_s, QString::number(randomId())}};
        // setBusyText changes a label, so it has to go through synchronize instead of being called
        // from the worker.
        synchronize([this] { setBusyText(u"Loading farms"_s); }); // UploaderLoadingFarms
        const QString url = WhichURL(client->url(u"/actcode/apps/getDatabaseList_new.php"_s));
        const HttpResult result = retryRequest([&] { return client->postForm(url, fields); }, 5, [this](int n) {
            status->set(u"Busy, please wait... "_s + QString::number(n));
        });
        // If neither condition holds, the pane keeps saying "Loading farms" until Synchronized
        // runs.
        if (result.transportOk || result.serviceFailed())
            synchronize([this] { setBusyText(u"Please wait"_s); }); // UploaderPleaseWait
        m_result = result;
    }

    void Synchronized() override
    {
        // The table must be filled before UploaderDone, because that callback rebuilds the list
        // from the table and then deletes the wait form.
        loadfarmsUpdateList(m_result);
        setBusyText(u"Almost done"_s); // UploaderAlmostDone
        UploaderDone(LoadingFrm.data());
    }

    // UploaderDone does not run for a dropped answer, so the wait form has to be deleted here or
    // it would stay on screen.
    void Dropped() override { delete LoadingFrm.data(); }

private:
    HttpResult m_result;
};

QListWidgetItem* headerItem(const QString& text, const QColor& colour)
{
    auto* item = new QListWidgetItem(text);
    QFont font = item->font();
    font.setPointSize(14);
    font.setBold(true);
    item->setFont(font);
    if (colour.isValid())
        item->setForeground(colour);
    // Enabled without selectable: a heading keeps its normal look but cannot become the selected
    // item.
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(FarmList::TagStringRole, kHeader);
    // A heading longer than the pane is cut short; the hint shows it whole.
    item->setToolTip(plainHint(text));
    return item;
}

// What a farm's item shows beside its name, as a screen reader says it after the name.
void describeFarm(QListWidgetItem* item)
{
    // The description is a snapshot of three roles, so it must be built again after one of them
    // changes, as LoadAuthvarReply does. With 4 active fields and the marker it reads like "Number
    // of active fields: 4, Orange marker"; with nothing to tell it is empty.
    QStringList parts;
    const QString fields = item->data(FarmList::FieldCountRole).toString().trimmed();
    if (!fields.isEmpty())
        parts << translated(u"Number of active fields"_s) + u": "_s + fields;
    if (item->data(FarmList::AuthvarRole).toInt() == 1)
        parts << translated(u"Orange marker"_s);
    if (item->data(FarmList::AuthvarCommentRole).toString() == u"1"_s)
        parts << translated(u"MArked for Birds Eye Review"_s);
    item->setData(Qt::AccessibleDescriptionRole, parts.join(u", "_s));
}

} // namespace

FarmList::FarmList(ProgramServices& services, SignInShell& shell, QObject* parent)
    : QObject(parent), m_services(services), m_shell(shell)
{
    // The list is passed as parent because the delegate finds its view through parent().
    auto* delegate = new FarmItemDelegate(m_services.signIn(), shell.lbPlase);
    shell.lbPlase->setItemDelegate(delegate);
    // Without tracking, Qt sends mouse moves just while a button is held, and the delegate's hover
    // highlight and cursor would not work.
    shell.lbPlase->setMouseTracking(true);
    // The pane is narrow and never scrolls sideways: the delegate fits each item to what shows.
    shell.lbPlase->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shell.lbPlase->setTextElideMode(Qt::ElideRight);
    connect(delegate, &FarmItemDelegate::farmClicked, this, &FarmList::lbitem1Click);
    connect(delegate, &FarmItemDelegate::setupClicked, this, &FarmList::imgFieldSetupClick);
    // Return, Space and a screen reader's press open a farm as its click does; the setup picture (or the review
    // flag in its place) is the item's second action.
    installItemActions(shell.lbPlase, [this, delegate](const QModelIndex& index) {
        QList<ItemAction> actions;
        QListWidgetItem* item = m_shell.lbPlase->itemFromIndex(index);
        if (isHeader(item))
            return actions;
        // An action may be run after the list has been rebuilt. The persistent index is invalid by
        // then, itemAt gives null, and both click handlers ignore a null item.
        const QPersistentModelIndex at(index);
        const auto itemAt = [this, at] { return at.isValid() ? m_shell.lbPlase->itemFromIndex(at) : nullptr; };
        actions.append({translated(u"Open farm"_s), [this, itemAt] { lbitem1Click(itemAt()); }});
        if (delegate->showsSetup())
            actions.append({item->data(AuthvarCommentRole).toString() == u"1"_s
                                ? translated(u"MArked for Birds Eye Review, click for field setup"_s)
                                : translated(u"Field Setup"_s),
                            [this, itemAt] { imgFieldSetupClick(itemAt()); }});
        return actions;
    });
    connect(shell.sb1, &QLineEdit::textChanged, this, &FarmList::applySearch);
    // Each change of the filter's index rebuilds the list, which is why loadfarmsUpdateList blocks
    // the box's signals while refilling it.
    connect(shell.cbServiceAreaFilter, &QComboBox::currentIndexChanged, this, &FarmList::LoadClientList);
    connect(shell.btnRefresh, &QPushButton::clicked, this, &FarmList::btnRefreshClick);
    connect(shell.btnAnderPlaas, &QPushButton::clicked, this, &FarmList::btnAnderPlaasClick);
}

bool FarmList::isHeader(const QListWidgetItem* item)
{
    // A missing item counts as a heading, so a caller that skips headings skips null as well.
    return !item || item->data(TagStringRole).toString().compare(kHeader, Qt::CaseInsensitive) == 0;
}

void FarmList::setBusyText(const QString& english)
{
    m_shell.Label31->setText(translated(english));
}

void FarmList::btnRefreshClick()
{
    SignInState& state = m_services.signIn();
    // The old farms leave the list at once, before the request starts; the rows in tblClients stay
    // until a reply replaces them or forgetFarm deletes them.
    m_shell.lbPlase->clear();
    state.sCurrentUser = m_services.ReadSetting(u"username"_s);
    state.sCurrentPassword = m_services.ReadSetting(u"password"_s);
    state.bLoginBusy = true;
    m_shell.AniIndicator2->show();
    m_shell.Label31->show();

    auto thread = std::make_shared<TMyThreadUploader>();
    thread->sUser = state.sCurrentUser;
    thread->sPW = state.sCurrentPassword;
    thread->LoadingFrm = LoadWaitForm(u"Loading data"_s, m_shell.shellWindow());
    thread->client = &m_services.NetHTTPClient1();
    thread->status = &m_services.sStatusText();
    thread->setBusyText = [this](const QString& text) { setBusyText(text); };
    // The flag is read and reset in one step and the value goes into this reload's callback, so it
    // quiets the message of one reload and does not leak into the next.
    const bool logInFailureShown = std::exchange(m_nextReloadFollowsFailedLogIn, false);
    thread->loadfarmsUpdateList = [this, logInFailureShown](const HttpResult& result) {
        loadfarmsUpdateList(result, logInFailureShown);
    };
    thread->UploaderDone = [this](TfrmWait* waiting) { finishReload(waiting); };
    // A reply for a user who has since signed out or signed in again is not theirs to see.
    const SessionStamp stamp = state.stamp();
    // The scope is the sign-in and not the farm: the list belongs to the user, so opening another
    // farm meanwhile does not make the answer stale.
    thread->stillWanted = [this, stamp] { return m_services.signIn().isCurrent(stamp, StampScope::SignIn); };
    thread->Start(this, m_services.pool());
    Q_EMIT reloadStarted();
}

// The flag has to be set before the call, since btnRefreshClick consumes it while preparing the
// request.
void FarmList::reloadAfterFailedLogIn()
{
    m_nextReloadFollowsFailedLogIn = true;
    btnRefreshClick();
}

// Runs after a delivered answer whether it was usable or not, because Synchronized calls it
// without looking at the outcome. The list comes first, as AfterDatabaseList searches it for a
// single farm, and bLoginBusy is cleared before reloadFinished so that listeners find the load
// ended.
void FarmList::finishReload(TfrmWait* waiting)
{
    LoadClientList();
    AfterDatabaseList();
    delete waiting;
    m_services.signIn().bLoginBusy = false;
    Q_EMIT reloadFinished();
}

// Puts the stored credentials back in the log-in form for correction and closes what belongs to a
// signed-in user: the farm pane, its list and the header.
void FarmList::LoginReplyFailed()
{
    m_shell.loginPage()->edtUsername->setText(m_services.ReadSetting(u"username"_s));
    m_shell.loginPage()->edtPassword->setText(m_services.ReadSetting(u"password"_s));
    m_shell.loginPage()->edtUsername->setFocus();
    m_shell.slideFarmPaneShut();
    m_shell.btnAnderPlaas->hide();
    m_shell.lbPlase->hide();
    m_shell.pnlHeader->hide();
    m_shell.ShowTab(Tab::tabLogin);
}

// Sorts the reply into three cases: unreadable gives a message unless the log-in failure was
// already shown, refused leads back to the log-in page, and otherwise rights, table, area filter
// and farm count are taken over in that order. The list itself is not built here; finishReload
// does that next.
void FarmList::loadfarmsUpdateList(const HttpResult& result, bool logInFailureShown)
{
    SignInState& state = m_services.signIn();
    // Without a working transport the body is replaced by an empty one, so a connection failure
    // goes through the same reader as a malformed reply.
    const ClientListReply reply = readClientListReply(result.transportOk ? result.body : QByteArray(),
                                                      m_services.ReadSetting(u"username"_s),
                                                      m_services.NetHTTPClient1().serviceRoot());
    if (reply.status == ReplyStatus::Unreadable) {
        // One failure, one message: after a failed log-in the user has been told already. An error status is the
        // service's failure, not the credentials'.
        if (!logInFailureShown)
            ShowMessageTranslated(result.serviceFailed()
                                      ? QString::fromLatin1(kServiceProblem)
                                      : u"Problem with login details. Ensure you are using the correct username and "
                                        u"password then try again. Also ensure you are connected to the internet"_s,
                                  {}, m_shell.shellWindow());
        return;
    }
    if (reply.status == ReplyStatus::Refused) {
        LoginReplyFailed();
        return;
    }
    m_shell.lbPlase->show();
    state.bMustAcceptConditions = reply.mustAcceptConditions;
    grantRights(state, reply.rights);
    // Set after grantRights, so this value stands: field editing follows the right to edit data.
    // The delegate reads it when deciding whether to show the set-up picture.
    state.bMayEditFields = reply.rights.mayEditData;
    m_shell.applyRights();
    m_services.sStatusText().set(u"Checking data"_s);

    if (!storeClientList(m_services.memory(), reply)) {
        ShowMessageTranslated(u"Problem with data received from server. Please try again."_s, {}, m_shell.shellWindow());
        return;
    }
    // At this point the rows are already stored, but the area filter and iClientCount keep their
    // earlier values.
    if (reply.userMemberMissing) {
        ShowMessageTranslated(u"Problem with data received from server. Please try again."_s, {}, m_shell.shellWindow());
        return;
    }
    if (state.bMayEditData) {
        // Clearing, adding and selecting would each emit currentIndexChanged and rebuild the list;
        // finishReload rebuilds it once afterwards.
        const QSignalBlocker quiet(m_shell.cbServiceAreaFilter);
        m_shell.cbServiceAreaFilter->clear();
        // The text stays untranslated because LoadClientList recognises the unfiltered choice by
        // comparing with exactly "Show All".
        m_shell.cbServiceAreaFilter->addItem(u"Show All"_s);
        m_shell.cbServiceAreaFilter->setCurrentIndex(0);
        m_services.memory().select(
            u"select servicearea from tblClients group by servicearea order by servicearea"_s, {},
            [this](const sql::Statement& row) { m_shell.cbServiceAreaFilter->addItem(row.text(0)); });
    }
    state.iClientCount = reply.farmCount;
}

void FarmList::forgetFarm(const QString& groep, const QString& plaas)
{
    m_services.memory().exec(u"delete from tblClients where groepnaam = ? and plaasnaam = ?"_s, {groep, plaas});
    SignInState& state = m_services.signIn();
    // The session lets go of the farm just when both names match, since farms in different
    // databases may share a name. Clearing them keeps later requests from naming a farm that has
    // left the list.
    if (state.sCurrentGroep.compare(groep, Qt::CaseInsensitive) == 0 &&
        state.sCurrentPlaas.compare(plaas, Qt::CaseInsensitive) == 0) {
        state.sCurrentGroep.clear();
        state.sCurrentPlaas.clear();
        state.sCurrentLand.clear();
    }
    LoadClientList();
}

void FarmList::LoadClientList()
{
    QListWidget* list = m_shell.lbPlase;
    QComboBox* filter = m_shell.cbServiceAreaFilter;
    // isHidden() tells whether the box itself was hidden, unlike !isVisible(), which is also true
    // while a parent is hidden. The chosen area therefore still counts when the pane is closed.
    const bool filtered = !filter->isHidden() && filter->currentIndex() >= 0 && filter->currentText() != u"Show All"_s;
    const QString area = filter->currentText();
    const QColor styleColour = list->palette().color(QPalette::Text);

    // Painting is held back until the search has been applied again, so the user does not see a
    // half-built or unfiltered list.
    list->setUpdatesEnabled(false);
    list->clear();
    // Own farms come first, then the others. The grouping variables start afresh for each pass, so
    // a database with farms in both gets a heading in both.
    for (const QString& tipe : {u"OWN"_s, u"OTHER"_s}) {
        QString previous;
        bool first = true;
        bool shownAny = false;
        m_services.memory().select(
            u"select groepnaam, plaasnaam, kleur, authvar, fieldcount, authvarcomment, servicearea from tblClients "
            u"where tipe = ? order by groepnaam, plaasnaam"_s,
            {tipe}, [&](const sql::Statement& row) {
                if (first && tipe == u"OWN"_s)
                    list->addItem(headerItem(translated(u"MY CLIENTS"_s), QColor(0xFF0000FF)));
                first = false;
                if (filtered && row.text(6).compare(area, Qt::CaseInsensitive) != 0)
                    return;
                const QString groep = row.text(0);
                const QString plaas = row.text(1);
                // The query's order keeps a database's farms together, so a heading is due when
                // the name changes. Rows A/x, A/y, B/z give heading A with two farms and heading B
                // with one. shownAny covers the first shown row, which would get no heading if its
                // database name were empty like previous. Rows dropped by the area filter do not
                // touch previous, so a database without shown farms gets no heading.
                if (!shownAny || groep.compare(previous, Qt::CaseInsensitive) != 0)
                    list->addItem(headerItem(groep.toUpper(), styleColour));
                previous = groep;
                shownAny = true;
                auto* item = new QListWidgetItem(plaas);
                // This "database - farm" text is the key by which other methods find the item, and
                // applySearch looks in it too. Its form must match the tags built in farmItem,
                // LoadAuthvarReply and lblPlaasnaamDblClick.
                item->setData(TagStringRole, QString(groep + u" - "_s + plaas));
                item->setData(GroepRole, groep);
                item->setData(PlaasRole, plaas);
                item->setData(AuthvarRole, row.text(3).trimmed().toInt());
                item->setData(FieldCountRole, row.text(4));
                item->setData(AuthvarCommentRole, row.text(5));
                item->setData(ColourRole, farmListColour(row.text(2), tipe == u"OWN"_s));
                item->setToolTip(plainHint(groep + u" - "_s + plaas));
                describeFarm(item);
                list->addItem(item);
            });
    }
    // New items start out visible, so the text still standing in the search box has to be applied
    // to them.
    applySearch();
    list->setUpdatesEnabled(true);
}

void FarmList::LoadAuthvarReply(const QString& groep, const QString& plaas, const QByteArray& reply)
{
    const std::optional<int> marker = readFarmMarker(reply);
    // An unreadable reply leaves both the table and the list as they were.
    if (!marker)
        return;
    // The table is updated as well as the item, so a later rebuild by LoadClientList starts from
    // the new marker. Changing the item in place spares a rebuild here, which would lose the
    // current item.
    m_services.memory().exec(u"update tblClients set authvar = ? where groepnaam = ? and plaasnaam = ?"_s,
                             {*marker, groep, plaas});
    const QString tag = groep + u" - "_s + plaas;
    QListWidget* list = m_shell.lbPlase;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->data(TagStringRole).toString().compare(tag, Qt::CaseInsensitive) != 0)
            continue;
        item->setData(AuthvarRole, *marker != 0 ? 1 : 0);
        describeFarm(item);
        break;
    }
}

void FarmList::applySearch()
{
    QListWidget* list = m_shell.lbPlase;
    const QString text = m_shell.sb1->text().trimmed();
    // Farms whose name or client database holds the text; a heading stays while a farm under it shows.
    QListWidgetItem* heading = nullptr;
    bool headingUsed = false;
    // Whether a heading shows is known once the rows below it have been seen, so its state is
    // settled at the next heading or at the end of the list.
    const auto closeHeading = [&] {
        if (heading)
            heading->setHidden(!headingUsed);
    };
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (isHeader(item)) {
            closeHeading();
            heading = item;
            headingUsed = text.isEmpty();
            continue;
        }
        // The tag holds both names, so typing a database name shows its farms even when their own
        // names do not contain the text.
        const bool shown = text.isEmpty() || item->data(TagStringRole).toString().contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
        headingUsed = headingUsed || shown;
    }
    // The last heading has no successor to settle it, so it is closed here; with an empty list
    // this does nothing.
    closeHeading();
}

void FarmList::AfterDatabaseList()
{
    SignInState& state = m_services.signIn();
    m_shell.sb1->setFocus();
    // A user with a single farm is taken straight to it without having to click.
    if (state.iClientCount == 1) {
        QListWidgetItem* farm = nullptr;
        for (int row = 0; row < m_shell.lbPlase->count() && !farm; ++row)
            if (!isHeader(m_shell.lbPlase->item(row)))
                farm = m_shell.lbPlase->item(row);
        // The count comes from the reply but the item from the shown list, so the area filter may
        // leave no item to open.
        if (farm) {
            m_shell.lbPlase->setCurrentItem(farm);
            m_shell.KryAanbevelings(farm->data(GroepRole).toString(), farm->data(PlaasRole).toString());
            if (state.bMustAcceptConditions)
                return;
            m_shell.slideFarmPaneShut();
            m_shell.btnAnderPlaas->show();
            m_shell.ShowTab(Tab::tabAanbevelings);
        }
    } else if (m_shell.activeTab() == Tab::tabHome && !m_shell.btnProbesMonitor->isHidden() && state.bMayEditData) {
        m_shell.showAssistant();
    }
    m_shell.AniIndicator2->hide();
    m_shell.Label31->hide();
}

void FarmList::lbitem1Click(QListWidgetItem* item)
{
    // A click in the list lets the pane slide shut; lblplaasnaamclick passes true to have it gone
    // at once.
    lbPlaseClick(item, false);
}

// Opens a farm. It becomes the current item, the Birds Eye filter is reset, and KryAanbevelings
// gets both names from the item's roles. After that the pane closes and tabAanbevelings is shown,
// unless conditions still have to be accepted, in which case pane and tab stay as they are.
void FarmList::lbPlaseClick(QListWidgetItem* item, bool hideAtOnce)
{
    if (!item || isHeader(item))
        return;
    m_shell.lbPlase->setCurrentItem(item);
    m_shell.resetBirdsEyeFilter();
    m_shell.KryAanbevelings(item->data(GroepRole).toString(), item->data(PlaasRole).toString());
    if (m_services.signIn().bMustAcceptConditions)
        return;
    if (hideAtOnce) {
        m_shell.Panel2->hide();
        m_shell.Panel2->setFixedWidth(0);
    } else {
        m_shell.slideFarmPaneShut();
    }
    m_shell.btnAnderPlaas->show();
    m_shell.ShowTab(Tab::tabAanbevelings);
}

void FarmList::lblplaasnaamclick(const QString& tagString)
{
    // Clearing the search runs applySearch through textChanged, so the farm about to be opened is
    // not left hidden by an old search text.
    m_shell.sb1->clear();
    for (int row = 0; row < m_shell.lbPlase->count(); ++row) {
        QListWidgetItem* item = m_shell.lbPlase->item(row);
        if (item->data(TagStringRole).toString().compare(tagString, Qt::CaseInsensitive) == 0) {
            lbPlaseClick(item, true);
            return;
        }
    }
}

// Finds what the list holds, not what tblClients holds: a farm hidden by the search is found, one
// left out by the area filter is not. Headings cannot match, because their tag has no " - " in it.
// holdsFarm and selectFarm share this limit.
QListWidgetItem* FarmList::farmItem(const QString& groep, const QString& plaas) const
{
    const QString tag = groep + u" - "_s + plaas;
    for (int row = 0; row < m_shell.lbPlase->count(); ++row)
        if (m_shell.lbPlase->item(row)->data(TagStringRole).toString().compare(tag, Qt::CaseInsensitive) == 0)
            return m_shell.lbPlase->item(row);
    return nullptr;
}

bool FarmList::holdsFarm(const QString& groep, const QString& plaas) const
{
    return farmItem(groep, plaas) != nullptr;
}

void FarmList::selectFarm(const QString& groep, const QString& plaas)
{
    if (QListWidgetItem* entry = farmItem(groep, plaas))
        m_shell.lbPlase->setCurrentItem(entry);
}

// Returns database and farm name in list order. Farms hidden by the search are included, those
// left out by the area filter are not.
QList<QPair<QString, QString>> FarmList::farms() const
{
    QList<QPair<QString, QString>> farms;
    for (int i = 0; i < m_shell.lbPlase->count(); ++i) {
        const QListWidgetItem* item = m_shell.lbPlase->item(i);
        if (item->data(TagStringRole).toString().compare(u"HEADER"_s, Qt::CaseInsensitive) == 0)
            continue;
        farms.append({item->data(GroepRole).toString(), item->data(PlaasRole).toString()});
    }
    return farms;
}

void FarmList::btnAnderPlaasClick()
{
    // From the map or home tab the view changes to tabAanbevelings first, and the code then goes
    // on to open the pane.
    if (m_shell.activeTab() == Tab::tabMap || m_shell.activeTab() == Tab::tabHome)
        m_shell.ShowTab(Tab::tabAanbevelings);
    // From the graphs the button means going back: it reloads and returns without opening the farm
    // pane.
    if (m_shell.activeTab() == Tab::tabGraphs) {
        m_shell.reloadRecommendations();
        // reloadRecommendations may already have changed the tab, so it is shown here just when
        // that has not happened.
        if (m_shell.activeTab() != Tab::tabAanbevelings)
            m_shell.ShowTab(Tab::tabAanbevelings);
        return;
    }
    // These buttons make way while the pane is open. Choosing a farm brings btnAnderPlaas back as
    // the pane closes.
    m_shell.btnAnderPlaas->hide();
    m_shell.btnAanbevelings->hide();
    m_shell.btnWeervoorspelling->hide();
    m_shell.slideFarmPaneOpen();
    m_shell.lbPlase->show();
    m_shell.sb1->setFocus();
}

void FarmList::imgFieldSetupClick(QListWidgetItem* item)
{
    if (!item)
        return;
    m_shell.lbPlase->setCurrentItem(item);
    SignInState& state = m_services.signIn();
    // The session's farm is set directly here, without the KryAanbevelings call of a normal click,
    // and before the signal, so that listeners find the chosen farm in the state.
    state.sCurrentGroep = item->data(GroepRole).toString().trimmed();
    state.sCurrentPlaas = item->data(PlaasRole).toString().trimmed();
    m_shell.slideFarmPaneShut();
    m_shell.btnAnderPlaas->show();
    Q_EMIT fieldSetupRequested();
}

// Asks the service for the farm's next colour and, on success, recolours the heading and the list
// item. Names and credentials are copied into the request first, so the worker does not touch the
// session state.
void FarmList::lblPlaasnaamDblClick(QWidget* heading)
{
    SignInState& state = m_services.signIn();
    if (!state.bMayEditFields)
        return;
    const FormFields fields{{u"us"_s, state.sCurrentUser},
                            {u"pw"_s, state.sCurrentPassword},
                            {u"groepnaam"_s, state.sCurrentGroep},
                            {u"plaasnaam"_s, state.sCurrentPlaas},
                            {u"id"_s, QString::number(randomId())}};
    const QString tag = state.sCurrentGroep + u" - "_s + state.sCurrentPlaas;
    const QString url = WhichURL(m_services.NetHTTPClient1().url(u"/actcode/apps/setNextColor.php"_s));
    const HttpClient* client = &m_services.NetHTTPClient1();
    StatusText* status = &m_services.sStatusText();
    // The heading widget may be destroyed before the answer comes; the guarded pointer is then
    // null and just the list is updated.
    QPointer<QWidget> target = heading;

    // A small thread whose two steps are passed in as functions: work runs on the worker, done on
    // the main thread.
    struct ColourStep final : MyThread {
        std::function<void()> work, done;
        void Execute() override { work(); }
        void Synchronized() override { done(); }
    };
    auto thread = std::make_shared<ColourStep>();
    // Both functions share ownership of the result: work fills it on the worker and done reads it
    // afterwards, when this method has long returned.
    auto result = std::make_shared<HttpResult>();
    thread->work = [client, url, fields, status, result] {
        *result = client->postForm(url, fields);
        status->set(result->transportOk ? u"Done"_s : u"Problem with connection"_s);
    };
    thread->done = [this, result, tag, target] {
        // A reply with a status other than 200 is treated like a lost connection, so its body is
        // not read as a colour.
        if (!result->transportOk || result->status != 200) {
            // The farm keeps its colour; the user hears why nothing changed.
            ShowMessageTranslated(u"Problem with connection"_s, {}, m_shell.shellWindow());
            return;
        }
        const QColor colour(steppedFarmColour(replyText(result->body).trimmed()));
        if (target) {
            QPalette palette = target->palette();
            palette.setColor(QPalette::WindowText, colour);
            target->setPalette(palette);
        }
        for (int row = 0; row < m_shell.lbPlase->count(); ++row) {
            QListWidgetItem* item = m_shell.lbPlase->item(row);
            // The delegate takes the farm's text colour from ColourRole, so setting the role is
            // enough to have the item redrawn in the new colour.
            if (item->data(TagStringRole).toString() == tag)
                item->setData(ColourRole, colour.rgba());
        }
    };
    const SessionStamp stamp = state.stamp();
    // Farm scope, unlike the reload: once another farm is open, the heading shows that farm and
    // must not take this colour.
    thread->stillWanted = [this, stamp] { return m_services.signIn().isCurrent(stamp, StampScope::Farm); };
    thread->Start(this, m_services.pool());
}

} // namespace ovira

#include "moc_farm_list.cpp"
