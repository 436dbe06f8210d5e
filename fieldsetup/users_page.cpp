/*
 * Shows who has access to a farm's database and lets that access be changed. The reply's comma
 * lines are parsed into a UsersReply, which usersPageContent turns into rows that carry a role;
 * cellClicked uses the role and the column key to choose the action. Requests start with the same
 * sign-in pairs and add their own. Replies arrive later, so code that touches a grid row first
 * asks rowStill whether the row still shows the same login. A switch changes on screen before its
 * post is answered, whereas deleting, adding and creating reload the page after success.
 */
#include "fieldsetup/users_page.h"

#include "core/util/reply_text.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "core/util/csv_writer.h"
#include "core/util/files.h"
#include "core/util/text.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_page_parts.h"
#include "ui/ask_yes_no.h"
#include "ui/net/post_once.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// Serves the user list request and the changes to users; they differ in the pairs they send. The
// viewing history comes from another script.
const QString kUsersScript = u"/actcode/apps/newuser.php"_s;
// Both the first entry of the list in addExisting and the text that its OK handler takes to mean
// "nothing chosen", so the two uses must stay the same text.
const QString kUsersSelectUser = u"Select User"_s;

// Keys of the page's columns and of its two action rows.
const QString kUserName = u"name"_s;
const QString kAlert = u"alert"_s;
const QString kBattery = u"battery"_s;
const QString kUserDelete = u"delete"_s;
// This column's button does three jobs: Reset Password on a login row, Add User on the add row and
// Create User on the create row.
const QString kReset = u"reset"_s;
const QString kHistory = u"history"_s;
// Not a column: the row's kind, "login", "add" or "create", kept among its values for cellClicked.
const QString kUserRole = u"role"_s;

// The two faces of an on/off icon and the name of the pair that tells the server which setting is
// meant. The members are filled by position and are all strings, so a changed order would still
// compile.
struct Switch {
    QString onPicture, offPicture, onHint, offHint, field;
};

// Any key other than kAlert gives the battery switch, so callers must pass one of the two switch
// keys. The tables are static, which keeps the returned reference valid after the call.
const Switch& switchOf(const QString& key)
{
    static const Switch alert{u"alert"_s, u"alertoff"_s, u"Alert user if field is dry, click to change"_s,
                              u"Do not alert user if field is dry, click to change"_s, u"setnotifications"_s};
    static const Switch battery{u"batteryearly"_s, u"batteryx"_s, u"Warn about low battery, click to change"_s,
                                u"Do not warn about low battery, click to change"_s, u"setbattery"_s};
    return key == kAlert ? alert : battery;
}

// Keeps value, picture and hint of a switch in step. The value "1" or "0" is the state that toggle
// later reads back; the caption holds the name of the picture.
void showSwitch(SetupRow& row, const QString& key, bool on)
{
    const Switch& s = switchOf(key);
    row.values[key] = on ? u"1"_s : u"0"_s;
    row.captions[key] = on ? s.onPicture : s.offPicture;
    row.hints[key] = on ? s.onHint : s.offHint;
}

SetupColumn userColumn(const QString& key, SetupCellKind kind, int width, const QString& caption = {})
{
    SetupColumn c;
    c.key = key;
    c.kind = kind;
    c.width = width;
    c.caption = caption;
    c.level = SetterLevel::Client;
    return c;
}

// A login name or password: not empty, no blank inside.
bool plainWord(const QString& text)
{
    // The callers trim first, so a blank found here stands inside the text: "farm one" is refused,
    // "farmone" passes.
    return !text.isEmpty() && !text.contains(u' ');
}

} // namespace

// Reads the reply line by line and lets the first cell decide what a line means; its case and
// outer blanks do not matter. Lines of an unknown kind or with too few cells are passed over, so a
// damaged reply gives a partial result instead of an error. The settingsRead flag tells the page
// whether the settings line was among them.
UsersReply parseUsersReply(const QByteArray& reply)
{
    UsersReply out;
    for (const QString& line : SplitLines(replyText(reply))) {
        const QStringList f = SplitComma(line);
        const QString kind = f.value(0).trimmed().toLower();
        // Six cells are enough for the name and the switches; the history after them may be
        // missing. For example "logins3,user1,1,x,1,0,3,0,2,5" gives user1, manageable, battery
        // warning on, alerts off, and three days: 0, 2 and 5.
        if (kind == u"logins3"_s && f.size() >= 6) {
            UserLogin login;
            login.name = f[1];
            login.mayManage = f[2] == u"1"_s;
            login.battery = f[4] == u"1"_s;
            login.alerts = f[5] == u"1"_s;
            bool ok = false;
            // Reads through value(), which gives an empty string past the end of the list. A
            // missing or unreadable count therefore leaves historyRead false, which the page keeps
            // apart from a history that was read and has no views.
            const int n = f.value(6).trimmed().toInt(&ok);
            login.historyRead = ok;
            // The count is an upper limit, not a promise: cells that are missing or not numbers
            // are skipped. With a count of 5 and three numbers the list gets three days, so later
            // code takes its length from the list.
            for (int i = 0; ok && i < n; ++i) {
                bool dayOk = false;
                const int day = f.value(7 + i).trimmed().toInt(&dayOk);
                if (dayOk)
                    login.days.append(day);
            }
            out.logins.append(login);
        } else if (kind == u"configmydb"_s && f.size() >= 3) {
            // Set as soon as a settings line is seen, whatever it permits. This is how the page
            // tells "you may not add users" from "the reply broke off". With several such lines
            // one "1" is enough for mayAdd, while the last line's editor stands.
            out.settingsRead = true;
            if (f[1] == u"1"_s)
                out.mayAdd = true;
            out.editor = f[2];
        } else if (kind == u"text"_s && f.size() >= 2) {
            out.details.append(f[1]);
        }
    }
    return out;
}

// Builds the rows from top to bottom: heading, logins, what this user may do, client details. The
// farm name and the day are passed in, so the function needs neither the sign-in state nor the
// clock.
SetupPageContent usersPageContent(const UsersReply& reply, const QString& farm, const QDate& today)
{
    SetupPageContent page;
    page.columns = {userColumn(kUserName, SetupCellKind::Label, 240, u"User"_s),
                    userColumn(kAlert, SetupCellKind::Icon, 28),
                    userColumn(kBattery, SetupCellKind::Icon, 44),
                    userColumn(kUserDelete, SetupCellKind::Button, 70, translated(u"Delete"_s)),
                    userColumn(kReset, SetupCellKind::Button, 120, translated(u"Reset Password"_s)),
                    userColumn(kHistory, SetupCellKind::Bars, 350)};
    page.rows.append(setupTextRow(SetupRowKind::Heading, translated(u"Users with access to: "_s) + farm.toUpper()));
    const QLocale english(QLocale::English);
    for (const UserLogin& login : reply.logins) {
        SetupRow row;
        row.values[kUserRole] = u"login"_s;
        row.values[kUserName] = login.name;
        showSwitch(row, kAlert, login.alerts);
        showSwitch(row, kBattery, login.battery);
        // Blocks Delete and Reset Password for this login; its switches and its history are left
        // as they are.
        if (!login.mayManage)
            row.disabled << kUserDelete << kReset;
        const int n = int(login.days.size());
        // A note in place of the chart, where the chart would stand.
        const auto note = [&row](const QString& text, QColor colour) {
            row.kinds[kHistory] = SetupCellKind::Label;
            row.values[kHistory] = text;
            row.colours[kHistory] = colour;
        };
        // The order of the tests matters. The agri login is known by its name and gets its note
        // whatever its days say. After that a history that was read but has no day above 0 gets
        // the red note, and this includes an empty list, because none_of is true for one. A
        // history that could not be read falls through to the chart branch, so the user is not
        // accused of having viewed nothing.
        if (login.name.compare(u"agri"_s, Qt::CaseInsensitive) == 0) {
            note(u"Agri data is exported to MyFarmWeb. "_s, QColor(0xFF008000));
        } else if (login.historyRead && std::none_of(login.days.begin(), login.days.end(), [](int d) { return d > 0; })) {
            note(u"Did not view recommendations recently."_s, QColor(0xFFFF0000));
        } else {
            // The chart cell takes its bars as one comma-joined text, for instance "0,2,5" with
            // one number a day.
            QStringList days;
            for (int d : login.days)
                days << QString::number(d);
            row.values[kHistory] = days.join(u',');
            row.hints[kHistory] = u"Last %1 days viewing history. Click to download history in .csv file"_s.arg(n);
            // The two end dates of the chart, separated by a tab. Today counts as one of the n
            // days, so the start lies n - 1 days back: with n = 7 it is six days ago. The English
            // locale keeps day and month names the same on every computer. An unread history gets
            // no dates.
            if (login.historyRead)
                row.captions[kHistory] = english.toString(today.addDays(1 - n), u"ddd, dd MMM"_s) + u'\t' +
                                         english.toString(today, u"ddd, dd MMM"_s);
        }
        page.rows.append(row);
    }
    // One of three endings: the rows to add and create users, a failure when the settings line
    // never came, or a line naming who may edit. The failure has to be tested before that last
    // line, because without settings there is no editor to name.
    if (reply.mayAdd) {
        SetupRow add;
        add.values[kUserRole] = u"add"_s;
        add.values[kUserName] = translated(u"Add a user to this database"_s);
        add.captions[kReset] = translated(u"Add User"_s);
        add.hidden << kAlert << kBattery << kUserDelete << kHistory;
        page.rows.append(add);
        page.rows.append(setupTextRow(SetupRowKind::Heading, translated(u"Create new user if not in the list above"_s)));
        // A copy of the add row, so it has the same hidden cells; the role, the text and the
        // button caption are then replaced.
        SetupRow create = add;
        create.values[kUserRole] = u"create"_s;
        create.values[kUserName] = translated(u"Create new user in Ovira"_s);
        create.captions[kReset] = translated(u"Create User"_s);
        page.rows.append(create);
    } else if (!reply.settingsRead) {
        // Empty, unreadable or cut short before its settings line: who may edit the users is not known.
        setupAddFailure(page, translated(u"Problem with data received from server. Please try again."_s));
    } else {
        page.rows.append(setupTextRow(SetupRowKind::Heading, translated(u"Only "_s) + reply.editor + u' ' +
                                                            translated(u"can edit the users for "_s) +
                                                            farm.toUpper()));
    }
    // Added after each of the three endings, so details that were read still show when the
    // settings line was missing.
    page.rows.append(setupTextRow(SetupRowKind::Heading, translated(u"Client details"_s)));
    for (const QString& line : reply.details)
        page.rows.append(setupTextRow(SetupRowKind::Note, line));
    return page;
}

// Reads the sign-in state on each call, so a post describes the user and farm signed in at that
// moment. It hands back a fresh list, to which callers add their own pairs with "id" at the end.
FormFields clientRecordsFields(ProgramServices& services)
{
    const SignInState& state = services.signIn();
    return {{u"username"_s, state.sCurrentUser},
            {u"password"_s, state.sCurrentPassword},
            {u"groepnaam"_s, state.sCurrentGroep},
            {u"plaasnaam"_s, state.sCurrentPlaas}};
}

FormFields UsersPageActions::commonFields() const
{
    return clientRecordsFields(m_services);
}

// Three tests for replies and answers that come late. The page number catches a reopened page, the
// row count is checked before the model is read at that row, and the login catches a row that now
// belongs to someone else. A negative row is not tested for; cellClicked has already turned those
// away.
bool UsersPageActions::rowStill(int page, int row, const QString& login) const
{
    return page == m_pageNumber && row < m_page.model->rowCountOf() && m_page.model->value(row, kUserName) == login;
}

void UsersPageActions::reload()
{
    reopen({SetupPageId::Users});
}

// The kReset key alone is ambiguous, so the add and create roles are tested first. Heading and
// note rows have no login role and stop at the third test, which means the actions after it can
// take the row's name as a login.
void UsersPageActions::cellClicked(int row, const QString& key)
{
    if (row < 0 || row >= m_page.model->rowCountOf())
        return;
    const QString role = m_page.model->value(row, kUserRole);
    if (role == u"add"_s && key == kReset)
        addExisting();
    else if (role == u"create"_s && key == kReset)
        createLogin();
    else if (role != u"login"_s)
        return;
    else if (key == kAlert || key == kBattery)
        toggle(row, key);
    else if (key == kUserDelete)
        deleteLogin(row);
    else if (key == kReset)
        resetPassword(row);
    else if (key == kHistory)
        downloadHistory(row);
}

// Changes the switch on screen first and posts afterwards. The old state is kept in `before`, so
// that a failed post can be undone without asking the server.
void UsersPageActions::toggle(int row, const QString& key)
{
    SetupGridModel& model = *m_page.model;
    const QString login = model.value(row, kUserName);
    const bool before = model.value(row, key) == u"1"_s;
    // A working copy: showSwitch fills it with the new state, and the lambda below then carries
    // this one cell's value and caption into the model. The failure path uses the same two steps
    // with the old state.
    SetupRow shown = model.row(row);
    showSwitch(shown, key, !before);
    // Shown at once; put back when the service did not take it.
    auto show = [&model, key](int r, const SetupRow& from) {
        model.setValueQuietly(r, key, from.values.value(key));
        model.setCellCaption(r, key, from.captions.value(key));
    };
    show(row, shown);
    // Locked until the reply is in, so a second click cannot start an opposite change while the
    // first is still undecided.
    model.setCellEnabled(row, key, false);

    WriteAction action;
    action.scriptPath = kUsersScript;
    action.fields = commonFields();
    // Both switches send their new state as "batteryicon"; the added setnotifications or
    // setbattery pair says which one is meant. Turning alerts off sends batteryicon=0 and
    // setnotifications=1, where the 1 marks the setting and is not its state.
    action.fields.add(u"batteryicon"_s, before ? u"0"_s : u"1"_s)
        .add(u"batteryuser"_s, login)
        .add(switchOf(key).field, u"1"_s)
        .add(u"id"_s, QString::number(randomId()));
    action.refusedMessage = u"The change was not saved, please try again"_s;
    action.connectionMessage = u"Problem with connection, the change was not saved"_s;
    const int page = m_pageNumber;
    // If the row has moved on, nothing is restored, since the row number may now point at another
    // login. Otherwise the cell is unlocked for every outcome, and put back for those that are not
    // a success.
    action.done = [this, page, row, login, key, before, show](WriteOutcome outcome, const HttpResult&) {
        if (!rowStill(page, row, login))
            return;
        m_page.model->setCellEnabled(row, key, true);
        if (outcome != WriteOutcome::Sukses) {
            SetupRow back = m_page.model->row(row);
            showSwitch(back, key, before);
            show(row, back);
        }
    };
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
}

void UsersPageActions::deleteLogin(int row)
{
    const QString login = m_page.model->value(row, kUserName);
    const int page = m_pageNumber;
    // The grid can change while the question is open, so the row is checked once on the answer and
    // again on the reply.
    askYesNo(u"Remove the access of %1 to this database?"_s.arg(login), &m_page, [this, page, row, login] {
        if (!rowStill(page, row, login))
            return;
        // The button shows that the delete is under way and takes no second click until the reply
        // decides what follows.
        m_page.model->setCellCaption(row, kUserDelete, translated(u"Deleting"_s));
        m_page.model->setCellEnabled(row, kUserDelete, false);
        WriteAction action;
        action.scriptPath = kUsersScript;
        action.fields = commonFields();
        action.fields.add(u"ouuser"_s, login).add(u"del"_s, u"1"_s).add(u"id"_s, QString::number(randomId()));
        action.refusedMessage = u"The user was not deleted, please try again"_s;
        action.connectionMessage = u"Problem with connection, the user was not deleted"_s;
        // Uses the done handler because both outcomes need work here: success reloads the list
        // without the login, failure gives the button back its caption and enables it for another
        // try.
        action.done = [this, page, row, login](WriteOutcome outcome, const HttpResult&) {
            if (!rowStill(page, row, login))
                return;
            if (outcome == WriteOutcome::Sukses) {
                reload();
                return;
            }
            m_page.model->setCellCaption(row, kUserDelete, translated(u"Delete"_s));
            m_page.model->setCellEnabled(row, kUserDelete, true);
        };
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
    });
}

// The login is captured by value when the form opens. The post names it and no grid cell changes
// afterwards, so no check with rowStill is needed.
void UsersPageActions::resetPassword(int row)
{
    const QString login = m_page.model->value(row, kUserName);
    openSetupForm(&m_page, u"New Password for "_s + login,
             {{u"New Password?"_s, true}, {u"New Password again?"_s, true}}, [this, login](const QStringList& t) {
                 // The two entries need only agree letter for letter: their case may differ.
                 if (t.value(0).compare(t.value(1), Qt::CaseInsensitive) != 0) {
                     ShowMessageTranslated(u"Passwords do not match"_s);
                     return;
                 }
                 const QString password = t.value(0).trimmed();
                 // Counted after trimming, so outer blanks do not help: "abcd" is too short and
                 // "abcde" is the shortest length that passes.
                 if (password.size() <= 4) {
                     ShowMessageTranslated(u"Password too short"_s);
                     return;
                 }
                 WriteAction action;
                 action.scriptPath = kUsersScript;
                 action.fields = commonFields();
                 action.fields.add(u"ouuser"_s, login)
                     .add(u"nuwepw"_s, password)
                     .add(u"pw"_s, u"1"_s)
                     .add(u"id"_s, QString::number(randomId()));
                 action.refusedMessage = u"Problem with changing password, please try again"_s;
                 action.connectionMessage = action.refusedMessage;
                 // Speaks for success alone; the texts for a refusal and for a lost connection are
                 // handed over with the action above.
                 action.done = [](WriteOutcome outcome, const HttpResult&) {
                     if (outcome == WriteOutcome::Sukses)
                         ShowMessageTranslated(u"Done"_s);
                 };
                 postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
             });
}

// Fetches the history and offers it as a CSV file. It touches no grid cell, so the reply is still
// used when the page has changed in the meantime.
void UsersPageActions::downloadHistory(int row)
{
    const QString login = m_page.model->value(row, kUserName);
    FormFields fields = commonFields();
    fields.add(u"getUser"_s, login).add(u"pw"_s, u"1"_s).add(u"id"_s, QString::number(randomId()));
    const SignInState& state = m_services.signIn();
    // Put together before the request goes out, so the file is named after the farm it was asked
    // for even if the sign-in state changes before the reply.
    const QString name = u"Recommendations viewed by "_s + login + u" for "_s +
                         (state.sCurrentGroep + u' ' + state.sCurrentPlaas).toUpper();
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/statsClient.php"_s, fields,
             [this, name](const HttpResult& result) {
                 // The history's comma lines only: an error page is never offered as a CSV file.
                 if (!result.isHttpOk() || isErrorPage(result.body)) {
                     ShowMessageTranslated(u"Problem getting data, please try again"_s);
                     return;
                 }
                 CsvWriter csv;
                 for (const QString& line : SplitLines(replyText(result.body))) {
                     for (const QString& cell : SplitComma(line))
                         csv.addNumberText(cell);
                     csv.endRow();
                 }
                 SaveRequest request;
                 request.folder = QCoreApplication::applicationDirPath();
                 request.proposedName = SafeFileName(name) + u".csv"_s;
                 request.title = translated(u"Export to CSV File"_s);
                 request.filter = u"Comma seperated files (*.csv)"_s;
                 // Adds the extension when the user typed none: "report" becomes "report.csv", and
                 // "report.csv" stays as it is.
                 request.pathFor = [](const QString& chosen) {
                     return chosen.contains(u".csv"_s) ? chosen : chosen + u".csv"_s;
                 };
                 // The finished text is copied into the writer, which therefore does not depend on
                 // `csv`, a local that ends with this handler.
                 saveAndOpen(request, &m_page,
                             [text = csv.text()](const QString& path) { return writeTextUtf8(path, text); });
             });
}

// Works in three steps: ask the server for the logins, let the user pick one, then post the
// choice. The page number is checked after the first two, since the user can leave the page during
// either.
void UsersPageActions::addExisting()
{
    FormFields fields = commonFields();
    fields.add(u"listusers"_s, u"1"_s).add(u"id"_s, QString::number(randomId()));
    const int page = m_pageNumber;
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, kUsersScript, fields,
             [this, page](const HttpResult& result) {
                 if (page != m_pageNumber)
                     return;
                 if (!result.transportOk) {
                     ShowMessageTranslated(requestFailureText(result, u"Problem with connection, please try again"_s));
                     return;
                 }
                 auto* dialog = new QDialog(&m_page);
                 dialog->setAttribute(Qt::WA_DeleteOnClose);
                 dialog->setWindowTitle(translated(u"Add a user to this database"_s));
                 auto* layout = new QFormLayout(dialog);
                 auto* logins = new QComboBox(dialog);
                 logins->setObjectName(u"logins"_s);
                 logins->setMaxVisibleItems(20);
                 // Stands first and is therefore selected when the dialog opens, so pressing OK
                 // without choosing adds nobody.
                 logins->addItem(kUsersSelectUser);
                 // Empty entries are dropped, so an empty reply leaves a list with just the
                 // "Select User" entry.
                 for (const QString& login : SplitComma(replyText(result.body).trimmed()))
                     if (!login.trimmed().isEmpty())
                         logins->addItem(login.trimmed());
                 layout->addRow(translated(u"User"_s), logins);
                 auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
                 buttons->button(QDialogButtonBox::Ok)->setText(translated(u"Add User"_s));
                 layout->addRow(buttons);
                 connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
                 connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
                 connect(dialog, &QDialog::accepted, this, [this, logins, page] {
                     const QString login = logins->currentText();
                     if (login == kUsersSelectUser || page != m_pageNumber)
                         return;
                     WriteAction action;
                     action.scriptPath = kUsersScript;
                     // Built anew at this point; the pairs of the list request carry "listusers"
                     // and must not go into the add.
                     action.fields = commonFields();
                     action.fields.add(u"newuser"_s, login).add(u"add"_s, u"1"_s).add(u"id"_s,
                                                                                    QString::number(randomId()));
                     action.refusedMessage = u"The user was not added, please try again"_s;
                     action.connectionMessage = u"Problem with connection, the user was not added"_s;
                     action.reload = [this] { reload(); };
                     // Reloads on success, when the new login has to appear as a row; after a
                     // failure the present grid is still right.
                     action.reloadAfter = ReloadAfter::Sukses;
                     postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
                 });
                 dialog->open();
             });
}

// The answers come in the order of the form's entries: 0 is the username, 1 the password, 2 the
// email address. The checks stop at the first bad one, so the user sees a single message and
// nothing is sent.
void UsersPageActions::createLogin()
{
    openSetupForm(&m_page, translated(u"Create new user in Ovira"_s),
             {{u"New username"_s, false}, {u"Password"_s, true}, {u"Email Address"_s, false}},
             [this](const QStringList& t) {
                 const QString login = t.value(0).trimmed();
                 const QString password = t.value(1).trimmed();
                 const QString email = t.value(2).trimmed();
                 if (!plainWord(login)) {
                     ShowMessageTranslated(u"Invalid username"_s);
                     return;
                 }
                 if (!plainWord(password)) {
                     ShowMessageTranslated(u"Invalid password"_s);
                     return;
                 }
                 if (!plainWord(email)) {
                     ShowMessageTranslated(u"Invalid Email address"_s);
                     return;
                 }
                 // Sent once: a creation whose reply was lost may well have been made.
                 FormFields fields = commonFields();
                 fields.add(u"newlogin"_s, login)
                     .add(u"newpassword"_s, password)
                     .add(u"newemail"_s, email)
                     .add(u"c"_s, u"1"_s)
                     .add(u"id"_s, QString::number(randomId()));
                 // Posted directly and not as a WriteAction, because the handler shows the
                 // server's own words when it refuses.
                 postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, kUsersScript, fields,
                          [this, login](const HttpResult& result) {
                              // With no reply the outcome is open, so the message says "may not
                              // have been created" and the page is not reloaded.
                              if (!result.transportOk) {
                                  ShowMessageTranslated(requestFailureText(
                                      result, u"Problem with connection: the user may not have been created"_s));
                                  return;
                              }
                              if (isSukses(result)) {
                                  ShowMessageTranslated(u"User created: "_s + login);
                                  reload();
                                  return;
                              }
                              // The server answered but without success, so its text is shown as
                              // the reason.
                              const QString said = replyText(result.body).trimmed();
                              ShowMessageTranslated(u"The user was not created: "_s + said);
                          });
             });
}

// The builder keeps a reference to the services, so they must live as long as the page can build
// content. It reads the farm and the date when a reply is turned into rows, not at installation,
// so a later change of farm shows in the heading.
void installUsersPage(FieldSetupPage& page, ProgramServices& services)
{
    page.setPageBuilder(SetupPageId::Users, [&services](const QByteArray& reply) {
        const SignInState& state = services.signIn();
        return usersPageContent(parseUsersReply(reply), state.sCurrentGroep + u" - "_s + state.sCurrentPlaas,
                                QDate::currentDate());
    });
    auto* actions = new UsersPageActions(services, page);
    routeSetupClicks(page, actions, {SetupPageId::Users},
                     [actions](int row, const QString& key) { actions->cellClicked(row, key); });
}

} // namespace ovira

#include "moc_users_page.cpp"
