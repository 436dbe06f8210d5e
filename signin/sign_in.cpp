/*
 * Runs the log-in page from the typed name and password to the first tab shown, and also handles
 * logging out and accepting the conditions of sale. Button and key handlers on the main thread
 * fill a thread object, which posts on a worker and hands its result back to a callback that
 * touches the widgets. While a log-in check runs, the worker writes its progress to a shared
 * status text and a timer copies that to the page. Each request carries the session stamp of its
 * start, so starting a new sign-in makes older replies unwanted. That reset therefore has to come
 * before the new user's stamp is taken.
 */
#include "signin/sign_in.h"

#include "signin/home_page.h"
#include "ui/program_services.h"
#include "signin/farm_list.h"
#include "signin/login_page.h"
#include "signin/sign_in_shell.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "core/signin/sign_in_replies.h"
#include "core/thread/my_thread.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The number of failures is appended, so after the second failed try the page reads "Busy, please
// wait... 2".
const QString kBusy = u"Busy, please wait... "_s;

// Up to five tries, saying "Checking login details..." before each; any answer ends them.
void postCheckingLogin(const HttpClient& client, const QString& url, const FormFields& fields, StatusText& status)
{
    const HttpResult result = retryRequest(
        [&] {
            status.set(u"Checking login details..."_s);
            return client.postForm(url, fields);
        },
        5, [&status](int failures) { status.set(kBusy + QString::number(failures)); });
    // A service failure counts as an answer here too. When no try got through, the text with the
    // last failure count stays.
    if (result.transportOk || result.serviceFailed())
        status.set(u"Please wait..."_s);
}

// Posts the log-in check, then asks for the rights and the farm count; five tries each.
class TMyThreadLogin final : public MyThread {
public:
    // Everything up to onReply is filled in before Start. The client and the status text are
    // borrowed, not owned, so they must outlive the run.
    QString sUser;
    QString sPW;
    const HttpClient* client = nullptr;
    StatusText* status = nullptr;
    std::function<void(const HttpResult&)> onReply;

protected:
    void Execute() override
    {
        status->set(u"Busy, please wait..."_s);
        const FormFields check{{u"us"_s, sUser}, {u"pw"_s, sPW}, {u"id"_s, QString::number(randomId())}};
        // The reply to this first post is not kept. Whether the user is let in is decided from the
        // reply to the second post alone.
        postCheckingLogin(*client, WhichURL(client->url(u"/actcode/app/getpw.php"_s)), check, *status);

        const FormFields rights{{u"username"_s, sUser},
                                {u"password"_s, sPW},
                                {u"clean"_s, u"0"_s},
                                {u"id"_s, QString::number(randomId())}};
        const QString rightsUrl = WhichURL(client->url(u"/actcode/apps/getDatabaseList.php"_s));
        const HttpResult result = retryRequest([&] { return client->postForm(rightsUrl, rights); }, 5,
                                               [this](int n) { status->set(kBusy + QString::number(n)); });
        if (result.transportOk || result.serviceFailed())
            status->set(u"Please wait..."_s);
        // Kept as a member because the worker produces it in Execute and the callback reads it
        // later in Synchronized.
        m_result = result;
    }
    // onReply changes widgets, so it is called from here and not from Execute.
    void Synchronized() override { onReply(m_result); }

private:
    HttpResult m_result;
};

// Records the acceptance of the conditions of sale; five tries, the reply is not read.
class TMyThreadAcceptConditions final : public MyThread {
public:
    FormFields fields;
    QString url;
    const HttpClient* client = nullptr;
    StatusText* status = nullptr;
    std::function<void()> onDone;

protected:
    void Execute() override { postCheckingLogin(*client, url, fields, *status); }
    void Synchronized() override { onDone(); }
};

// Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

SignInFlow::SignInFlow(ProgramServices& services, SignInShell& shell, QObject* parent)
    : QObject(parent), m_services(services), m_shell(shell)
{
    LoginPage* page = shell.loginPage();
    // Ten times a second the label takes over what the worker last wrote, so the worker itself
    // needs no access to the widget. The timer runs only between the start of a check and its end
    // or a log-out.
    m_statusTimer.setInterval(100);
    connect(&m_statusTimer, &QTimer::timeout, this,
            [this, page] { page->lblStatus->setText(m_services.sStatusText().get()); });
    connect(page->btnSave, &QPushButton::clicked, this, &SignInFlow::btnSaveClick);
    connect(page->btnLogOut, &QPushButton::clicked, this, &SignInFlow::LogOutOfOvira);
    connect(shell.Button1, &QPushButton::clicked, this, &SignInFlow::Image1Click);
    connect(shell.homePage()->btnAcceptConditionsOfSale, &QPushButton::clicked, this,
            &SignInFlow::btnAcceptConditionsOfSaleClick);
    connect(shell.homePage()->btnLogOutOfOvira, &QPushButton::clicked, this, &SignInFlow::btnLogOutOfOviraClick);
    // Both boxes share one filter, which tells them apart by the watched object.
    page->edtUsername->installEventFilter(this);
    page->edtPassword->installEventFilter(this);
}

bool SignInFlow::eventFilter(QObject* watched, QEvent* event)
{
    // The edits also see events while the main window is being destroyed: nothing of the window may be
    // touched before the event is known to be a key.
    const bool down = event->type() == QEvent::KeyPress;
    const bool up = event->type() == QEvent::KeyRelease;
    // The key test stands first so that other events leave without anything else being looked at.
    // During a running check, keys have no effect here, so they can't enable the button again.
    if ((!down && !up) || isLoggingIn())
        return QObject::eventFilter(watched, event);
    LoginPage* page = m_shell.loginPage();
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == page->edtUsername) {
        if (down) {
            page->btnSave->setEnabled(true);
            // Any key pressed in the name box empties the password, since a password belongs to
            // one name. This includes Enter, whose release then moves on to the empty password
            // box.
            page->edtPassword->clear();
        } else if (isEnter(key)) {
            // Enter acts on its release, not its press. If the press moved the focus, the release
            // of the same key would land in the password box and could start the log-in at once.
            page->edtPassword->setFocus();
            page->edtPassword->selectAll();
        }
    } else if (watched == page->edtPassword) {
        if (down) {
            page->btnSave->setEnabled(true);
        } else if (isEnter(key) && page->btnSave->isEnabled()) {
            btnSaveClick();
        }
    }
    return QObject::eventFilter(watched, event);
}

void SignInFlow::restoreLogInButton()
{
    LoginPage* page = m_shell.loginPage();
    page->btnSave->setEnabled(true);
    setTranslatableText(page->btnSave, u"Log in"_s);
    page->lblStatus->clear();
}

// A new user starts from nothing: no rights, no farm, no rows of the previous user, and every request still
// running for them is dropped when it ends.
void SignInFlow::forgetPreviousUser()
{
    // Comes first: it makes the stamps of running requests out of date, and applyRights below then
    // shows the rights of the reset state.
    m_services.signIn().beginNewSignIn();
    m_services.memory().connect();
    m_shell.lbPlase->clear();
    m_shell.applyRights();
    m_shell.userSignedOut();
}

void SignInFlow::btnSaveClick()
{
    if (isLoggingIn())
        return;
    LoginPage* page = m_shell.loginPage();
    page->btnSave->setEnabled(false);
    setTranslatableText(page->btnSave, u"Please wait"_s);
    page->lblStatus->clear();
    m_shell.lbPlase->clear();

    SignInState& state = m_services.signIn();
    // The trimmed texts are what is stored and sent. They are copied before the previous user is
    // forgotten.
    const QString user = page->edtUsername->text().trimmed();
    const QString password = page->edtPassword->text().trimmed();
    forgetPreviousUser();
    m_services.WriteSetting(u"username"_s, user);
    // Kept under the user being signed in, whatever name the settings file holds.
    m_services.settings().writePassword(user, password);
    // Set after forgetPreviousUser, which resets the sign-in state.
    state.sCurrentUser = user;
    state.sCurrentPassword = password;

    // By now the previous user is already gone, even when a box was left empty. Nothing has been
    // started and the busy flag is not set, so giving the button back is enough.
    if (user.isEmpty() || password.isEmpty()) {
        ShowMessageTranslated(u"Username or password invalid."_s, {}, m_shell.shellWindow());
        restoreLogInButton();
        return;
    }

    state.bLoginBusy = true;
    auto thread = std::make_shared<TMyThreadLogin>();
    thread->sUser = user;
    thread->sPW = password;
    thread->client = &m_services.NetHTTPClient1();
    thread->status = &m_services.sStatusText();
    // Taken after forgetPreviousUser, so it belongs to this sign-in. A later sign-in or a log-out
    // makes it stale, and loginDone is then not called for this request.
    const SessionStamp stamp = state.stamp();
    thread->stillWanted = [this, stamp] {
        return m_services.signIn().isCurrent(stamp, StampScope::SignIn);
    };
    // Holds the name both as typed and trimmed: for " jan " the name is " jan " and the user is
    // "jan". The reply is read against the untrimmed one.
    const Typed typed{page->edtUsername->text(), user, password};
    thread->onReply = [this, typed](const HttpResult& result) { loginDone(typed, result); };
    // What was typed is what is checked; the boxes wait for the answer.
    setEditsReadOnly(true);
    m_statusTimer.start();
    thread->Start(this, m_services.pool());
    m_shell.signInWaiting();
}

void SignInFlow::setEditsReadOnly(bool readOnly)
{
    m_shell.loginPage()->edtUsername->setReadOnly(readOnly);
    m_shell.loginPage()->edtPassword->setReadOnly(readOnly);
}

void SignInFlow::loginDone(const Typed& typed, const HttpResult& result)
{
    SignInState& state = m_services.signIn();
    // Stopped before the label is written again, otherwise the next tick would put the worker's
    // last status text over it.
    m_statusTimer.stop();
    setEditsReadOnly(false);
    state.bLoginBusy = false;
    // A request without an answer is passed on as an empty body. The service flag only selects
    // which message an unreadable reply shows.
    const bool accepted = applyLoginReply(result.transportOk ? result.body : QByteArray(), typed.name,
                                          result.serviceFailed());

    // The settings hold what was typed, and so does the sign-in state.
    m_services.WriteSetting(u"username"_s, typed.user);
    m_services.settings().writePassword(typed.user, typed.password);
    state.sCurrentUser = typed.user;
    state.sCurrentPassword = typed.password;
    restoreLogInButton();

    // The farm list still checks the credentials; a failed log-in has shown its one message already.
    if (accepted)
        m_shell.farmList()->btnRefreshClick();
    else
        m_shell.farmList()->reloadAfterFailedLogIn();

    // With exactly one client there is nothing to choose, so the farm pane shuts and the
    // recommendations tab opens. Any other count, and a refused log-in, leads to the open farm
    // pane and Home.
    if (state.iClientCount == 1) {
        m_shell.slideFarmPaneShut();
        m_shell.btnAnderPlaas->show();
        m_shell.ShowTab(Tab::tabAanbevelings);
    } else {
        m_shell.btnAnderPlaas->hide();
        m_shell.slideFarmPaneOpen();
        m_shell.farmList()->btnAnderPlaasClick();
        m_shell.sb1->setFocus();
        m_shell.ShowTab(Tab::tabHome);
        // Asks which tab is really active instead of relying on the ShowTab call above, and opens
        // the probes overview only if its button is not hidden.
        if (m_shell.activeTab() == Tab::tabHome && !m_shell.btnProbesMonitor->isHidden())
            m_shell.btnProbesMonitorClick(/*overview=*/true);
    }
    m_shell.pnlHeader->show();
}

void SignInFlow::LoadLoginReply(const QByteArray& body)
{
    applyLoginReply(body, m_shell.loginPage()->edtUsername->text());
}

bool SignInFlow::applyLoginReply(const QByteArray& body, const QString& typedName, bool serviceFailed)
{
    // Returns false once a message has been shown, which tells loginDone not to let the farm list
    // report the same failure again. Rights are granted only past both early returns.
    const LoginReply reply = readLoginReply(body, typedName);
    if (reply.status == ReplyStatus::Unreadable) {
        ShowMessageTranslated(serviceFailed
                                  ? QString::fromLatin1(kServiceProblem)
                                  : u"Problem logging in. Please check your internet connection and try again."_s,
                              {}, m_shell.shellWindow());
        return false;
    }
    if (reply.status == ReplyStatus::Refused) {
        ShowMessageTranslated(reply.message, {}, m_shell.shellWindow());
        return false;
    }
    SignInState& state = m_services.signIn();
    // The state is filled first because applyRights brings the window in line with it.
    grantRights(state, reply.rights);
    m_shell.applyRights();
    if (!reply.clientCount) {
        // No member for this user: there is no count to tell; the farm list will say what is wrong.
        m_shell.loginPage()->lblStatus->clear();
        return true;
    }
    state.iClientCount = *reply.clientCount;
    // Built from two separately translated pieces around the number: a count of 3 gives "You have
    // access to 3 farms." in English.
    m_shell.loginPage()->lblStatus->setText(translated(u"You have access to "_s) +
                                           QString::number(state.iClientCount) + translated(u" farms."_s));
    return true;
}

void SignInFlow::Image1Click()
{
    const SignInState& state = m_services.signIn();
    LoginPage* page = m_shell.loginPage();
    page->edtUsername->setText(state.sCurrentUser);
    page->edtPassword->setText(state.sCurrentPassword);
    page->edtUsername->setFocus();
    // While a check runs, the button keeps its waiting text and stays disabled; loginDone restores
    // it.
    if (!isLoggingIn())
        restoreLogInButton();
    m_shell.lbPlase->clear();
    m_shell.Panel2->hide();
    m_shell.ShowTab(Tab::tabLogin);
}

void SignInFlow::ShowConditions()
{
    HomePage* home = m_shell.homePage();
    // Undoes the "Just a sec..." and the disabling left by an earlier click on Accept, as the
    // accept handler does not restore the button itself.
    setTranslatableText(home->btnAcceptConditionsOfSale, u"Accept"_s);
    home->btnAcceptConditionsOfSale->setEnabled(true);
    home->pnlConditionsAccept->show();
    m_shell.ShowTab(Tab::tabHome);
    const QString address = QueryBuilder()
                                .add(u"username"_s, m_services.signIn().sCurrentUser)
                                .add(u"id"_s, randomId())
                                .appendTo(WhichURL(m_services.NetHTTPClient1().url(u"/hydrovale/conditionsofsale.php"_s)));
    home->navigate(QUrl(address));
}

void SignInFlow::btnAcceptConditionsOfSaleClick()
{
    HomePage* home = m_shell.homePage();
    setTranslatableText(home->btnAcceptConditionsOfSale, u"Just a sec..."_s);
    home->btnAcceptConditionsOfSale->setEnabled(false);

    const SignInState& state = m_services.signIn();
    auto thread = std::make_shared<TMyThreadAcceptConditions>();
    thread->fields = FormFields{{u"username"_s, state.sCurrentUser},
                                {u"password"_s, state.sCurrentPassword},
                                {u"groepnaam"_s, state.sCurrentGroep},
                                {u"plaasnaam"_s, state.sCurrentPlaas},
                                {u"accepted"_s, u"true"_s},
                                {u"id"_s, QString::number(randomId())}};
    thread->url = WhichURL(m_services.NetHTTPClient1().url(u"/actcode/apps/acceptconditions.php"_s));
    thread->client = &m_services.NetHTTPClient1();
    thread->status = &m_services.sStatusText();
    const SessionStamp stamp = state.stamp();
    // If someone else has signed in meanwhile, the end of this request does not refresh their farm
    // list.
    thread->stillWanted = [this, stamp] {
        return m_services.signIn().isCurrent(stamp, StampScope::SignIn);
    };
    // The farm list asks the service again whether the conditions are still pending.
    thread->onDone = [this] { m_shell.farmList()->btnRefreshClick(); };
    thread->Start(this, m_services.pool());
}

void SignInFlow::btnLogOutOfOviraClick()
{
    auto* box = new QMessageBox(
        QMessageBox::Question, QApplication::applicationDisplayName(),
        translated(u"In order to use Ovira you need to accept the Conditions of Sales. Really exit Ovira?"_s),
        QMessageBox::Yes | QMessageBox::No, m_shell.shellWindow());
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // open() returns at once, so the answer arrives here later. The box deletes itself on closing,
    // and Yes does nothing unless quitProgram has been set.
    connect(box, &QMessageBox::finished, this, [this](int answer) {
        if (answer == QMessageBox::Yes && quitProgram)
            quitProgram();
    });
    box->open();
}

void SignInFlow::LogOutOfOvira()
{
    m_shell.slideFarmPaneShut();
    m_services.settings().deleteAllSettings();
    SignInState& state = m_services.signIn();
    // Also makes a log-in check that is still running unwanted. Its loginDone will not come, so
    // the lines below have to do its tidying: stop the timer, make the boxes editable, and clear
    // the busy flag, without which btnSaveClick would refuse to start.
    forgetPreviousUser();
    state.sCurrentUser.clear();
    state.sCurrentPassword.clear();
    LoginPage* page = m_shell.loginPage();
    for (QLineEdit* edit : {page->edtUsername, page->edtPassword}) {
        edit->clear();
        edit->setEnabled(true);
    }
    m_statusTimer.stop();
    setEditsReadOnly(false);
    state.bLoginBusy = false;
    restoreLogInButton();
    m_shell.btnAnderPlaas->hide();
    m_shell.ShowTab(Tab::tabLogin);
}

} // namespace ovira

#include "moc_sign_in.cpp"
