/*
 * Turns the server's replies into the SMS and push warnings grids and posts the user's additions,
 * edits and deletions back. The two pages arrive in different formats, comma-separated lines and
 * JSON, but both end up in the same row layout, so one set of actions serves both and picks the
 * script by the page on show. Rows carry a role and an id that have no column; clicks and edits
 * read them to choose the action and name the warning in the request. Answers come later, so edit
 * and delete handlers compare page number and row id before they touch the grid.
 */
#include "fieldsetup/warnings_pages.h"

#include "core/util/reply_text.h"
#include "core/json/json.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "core/util/text.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/recipients_page.h"
#include "fieldsetup/setup_colours.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_page_parts.h"
#include "fieldsetup/users_page.h"
#include "ui/ask_yes_no.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

const QString kSmsScript = u"/actcode/apps/smswarnings.php"_s;
const QString kPushScript = u"/actcode/apps/pushwarnings.php"_s;
// These keys name the grid's columns, and cellEdited also sends the edited column's key to the
// server as "veld". Changing the text of an editable column's key therefore changes the request,
// not just the grid.
const QString kName = u"name"_s;
const QString kProbe = u"probe"_s;
const QString kNumber = u"smsnommer"_s;
const QString kLogin = u"username"_s;
const QString kSensor = u"sensor"_s;
const QString kAboveBelow = u"abovebelow"_s;
const QString kValue = u"waarde"_s;
const QString kMinutes = u"minutesbetweenwarning"_s;
const QString kLast = u"lastwarning"_s;
const QString kDelete = u"delete"_s;
// "add" or "warning" on the rows built here; cellClicked acts on those two roles and ignores a row
// with any other.
const QString kRole = u"role"_s;
const QString kId = u"sid"_s;
// The add row keeps what its dialog offers, one entry a line.
const QString kProbes = u"probes"_s;
const QString kUsers = u"users"_s;
// The prompts stand as the first entry of their lists, and addWarning compares the chosen text
// with them, so both places must use the same untranslated text.
const QString kSelectProbe = u"Select Probe"_s;
const QString kSelectUser = u"Select User"_s;

// Both pages share this layout apart from two differences: the third column is a read-only login
// for push but an editable number for SMS, and only SMS offers "vpd". Handlers find a column by
// its key, so the order here can change without touching them.
QList<SetupColumn> warningColumns(bool push)
{
    auto editable = [](SetupColumn c) {
        c.ownAction = true;
        c.level = SetterLevel::Client;
        return c;
    };
    QStringList sensors{u"temp1"_s, u"temp2"_s, u"temp3"_s, u"hum1"_s, u"hum2"_s, u"hum3"_s, u"ec1"_s};
    // Adds soiltemp1 to soiltemp6 to the seven sensors above: 13 choices for push, and 14 for SMS
    // once "vpd" is added.
    for (int i = 1; i <= 6; ++i)
        sensors << u"soiltemp%1"_s.arg(i);
    if (!push)
        sensors << u"vpd"_s;
    // Narrow columns whose headings wrap, so the delete picture stands within a small window's width.
    SetupColumn sensor = editable(setupColumn(kSensor, SetupCellKind::Combo, 80, translated(u"Sensor"_s)));
    sensor.choices = sensors;
    SetupColumn aboveBelow =
        editable(setupColumn(kAboveBelow, SetupCellKind::Combo, 80, translated(u"Above / Below"_s)));
    // Entries are the server's own words, untranslated, because warningRow compares them exactly
    // with the reply and cellEdited posts the picked text. "Below" with a capital would not match
    // and would show as empty.
    aboveBelow.choices = {u"below"_s, u"above"_s};
    SetupColumn minutes =
        editable(setupColumn(kMinutes, SetupCellKind::Combo, 70, translated(u"Minutes Between Warnings"_s)));
    minutes.choices = {u"5"_s, u"30"_s, u"60"_s, u"120"_s, u"240"_s, u"360"_s, u"720"_s, u"1440"_s};
    SetupColumn del = setupColumn(kDelete, SetupCellKind::Icon, 30, {}, u"Delete this line"_s);
    del.picture = u"deleteicon"_s;
    return {setupColumn(kName, SetupCellKind::Label, 200, translated(u"Field Name"_s)),
            setupColumn(kProbe, SetupCellKind::Label, 80, translated(u"Probe"_s)),
            push ? setupColumn(kLogin, SetupCellKind::Label, 100, translated(u"Ovira login"_s))
                 : editable(setupColumn(kNumber, SetupCellKind::Edit, 80, translated(u"Cellphone Number"_s),
                                        u"Cell Number"_s)),
            sensor,
            aboveBelow,
            editable(setupColumn(kValue, SetupCellKind::Edit, 80, translated(u"Value"_s), u"Value"_s)),
            minutes,
            setupColumn(kLast, SetupCellKind::Label, 130, translated(u"Last Warning Sent"_s)),
            del};
}

// Packs what the add dialog needs into the row itself: {"P1", "P2"} is stored as "P1\nP2" and
// addWarning splits it again, so an entry must not contain a line break. An empty list is stored
// as empty text and gives no entries back.
SetupRow addRow(const QString& caption, const QString& button, const QStringList& probes, const QStringList& users)
{
    SetupRow add;
    add.values[kRole] = u"add"_s;
    add.values[kName] = caption;
    add.values[kProbes] = probes.join(u'\n');
    add.values[kUsers] = users.join(u'\n');
    // The button stands right after the caption, in the probe's column, not beyond the last warning column.
    add.kinds[kProbe] = SetupCellKind::Button;
    add.captions[kProbe] = button;
    // Names both the number and the login column although a page has only one of them, so the same
    // row fits either layout.
    add.hidden << kNumber << kLogin << kSensor << kAboveBelow << kValue << kMinutes << kLast << kDelete;
    return add;
}

// One warning row; a list shows the warning's value only when it is one of its entries.
SetupRow warningRow(const QList<SetupColumn>& columns, const QHash<QString, QString>& values)
{
    SetupRow row;
    row.values[kRole] = u"warning"_s;
    for (auto it = values.begin(); it != values.end(); ++it)
        row.values[it.key()] = it.value();
    // Runs after all values are copied, since it replaces some of them. Minutes of "45" are not
    // among the choices, so the cell becomes empty, while "60" stays. Nothing is posted here: the
    // server keeps its value until the user picks another.
    for (const SetupColumn& c : columns)
        if (c.kind == SetupCellKind::Combo && !c.choices.contains(row.values.value(c.key)))
            row.values[c.key] = QString();
    return row;
}

} // namespace

// A reply without lines gives content with neither columns nor rows. Otherwise the whole reply is
// read before any row is built, because the add row stands above the warnings and needs every
// probe, wherever the probe lines come in the reply.
SetupPageContent smsWarningsPageContent(const QByteArray& reply, const QString& farm)
{
    SetupPageContent page;
    const QStringList lines = SplitLines(replyText(reply));
    if (lines.isEmpty())
        return page;
    page.columns = warningColumns(false);
    QStringList probes;
    QList<QStringList> warnings;
    for (const QString& line : lines) {
        const QStringList f = SplitComma(line);
        // The kind is matched without regard to case or surrounding blanks. "probe,P1" adds P1 to
        // the dialog's list; a line of another kind, or one with too few fields, is skipped.
        const QString kind = f.value(0).trimmed().toLower();
        if (kind == u"probe"_s && f.size() >= 2)
            probes << f[1];
        else if (kind == u"sms"_s && f.size() >= 3)
            warnings << f;
    }
    page.rows << setupTextRow(SetupRowKind::Heading, translated(u"Add new number to receive SMS warnings"_s))
              << addRow(translated(u"Add warning: "_s), translated(u"Add Number"_s), probes, {})
              << setupTextRow(SetupRowKind::Heading, translated(u"Note: Hydrovale may bill the client for the sms sent"_s))
              << setupTextRow(SetupRowKind::Heading,
                         translated(u"Note: Notifications will only work on Canopy sensors that are properly "
                                    u"installed and configured."_s))
              << setupTextRow(SetupRowKind::Failure,
                         translated(u"IMPORTANT: Hydrovale takes no responsibility for SMS Warnings not sent out."_s))
              << setupTextRow(SetupRowKind::Heading, translated(u"SMS Warnings for "_s) + farm.toUpper());
    for (const QStringList& f : warnings) {
        // Fields are taken by position, with the id at 1 and the shown values at 4 to 11. A
        // position past the end reads as empty text, so the short line "sms,17,x" still gives a
        // row with id 17 and blank cells.
        SetupRow row = warningRow(page.columns, {{kId, f.value(1)},
                                                 {kName, f.value(4)},
                                                 {kProbe, f.value(5)},
                                                 {kSensor, f.value(6)},
                                                 {kAboveBelow, f.value(7)},
                                                 {kValue, f.value(8)},
                                                 {kMinutes, f.value(9)},
                                                 {kNumber, f.value(10)},
                                                 {kLast, f.value(11)}});
        row.hints[kDelete] = u"Delete this line"_s;
        page.rows << row;
    }
    return page;
}

// Only a reply that is not a JSON object stops the page before it has columns. Bad probe or user
// lists cost just the add row, and the existing warnings are still listed below the failure text.
SetupPageContent pushWarningsPageContent(const QByteArray& reply, const QString& farm)
{
    SetupPageContent page;
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    if (!document.isValid() || !root.isObject()) {
        setupAddFailure(page, translated(u"Problem with data received"_s));
        return page;
    }
    page.columns = warningColumns(true);
    page.rows << setupTextRow(SetupRowKind::Heading, translated(u"Push Notifications: "_s) + farm.toUpper());
    // The member values of an object of texts; nothing when it is not one.
    auto texts = [](const JsonValue& list, bool& ok) {
        QStringList out;
        // An empty object counts as good and gives an empty list. One entry that is neither text
        // nor number makes the whole list bad, though the loop runs on; the caller then uses
        // neither list.
        ok = list.isObject();
        for (const JsonValue& item : list) {
            if (!item.isString() && !item.isNumber())
                ok = false;
            out << item.text();
        }
        return out;
    };
    bool probesOk = false;
    bool usersOk = false;
    const QStringList probes = texts(root.member("probes"), probesOk);
    const QStringList users = texts(root.member("users"), usersOk);
    if (probesOk && usersOk) {
        page.rows << addRow(translated(u"Add warning for: "_s), translated(u"Add User"_s), probes, users)
                  << setupTextRow(SetupRowKind::Heading,
                             translated(u"Note: Notifications will only work on sensors that are properly installed "
                                        u"and configured."_s))
                  << setupTextRow(SetupRowKind::Failure,
                             translated(u"IMPORTANT: Due to the nature of push notifications, Hydrovale takes no "
                                        u"responsibility for Push Warnings not sent out."_s));
    } else {
        setupAddFailure(page, translated(u"No probes to set up for this database"_s));
    }
    const JsonValue push = root.member("push");
    // An object without entries passes this test and simply adds no rows; the message is for a
    // "push" that is absent or of another type.
    if (!push.isObject()) {
        setupAddFailure(page, translated(u"No warnings added yet"_s));
        return page;
    }
    for (const JsonValue& item : push) {
        auto text = [&item](const char* name) { return item.member(name).text(); };
        SetupRow row = warningRow(page.columns, {{kId, text("id")},
                                                 {kName, text("land")},
                                                 {kProbe, text("probeno")},
                                                 {kSensor, text("sensor")},
                                                 {kAboveBelow, text("abovebelow")},
                                                 {kValue, text("waarde")},
                                                 {kMinutes, text("minutesbetweenwarning")},
                                                 {kLogin, text("username")},
                                                 {kLast, text("lastwarning")}});
        // The blue marks a warning that covers every probe, or below every user, and depends on
        // the server's exact English wording.
        if (row.values.value(kProbe) == u"All Probes"_s)
            row.colours[kProbe] = kBlue;
        if (row.values.value(kLogin) == u"All Users"_s)
            row.colours[kLogin] = kBlue;
        page.rows << row;
    }
    return page;
}

// Answers for the page on show at the moment of the call. Code that waits for the user must
// therefore take the answer, or script(), before waiting, as deleteWarning and addWarning do.
bool WarningsPageActions::push() const
{
    return m_page.shownPage() == SetupPageId::PushNotifications;
}

QString WarningsPageActions::script() const
{
    return push() ? kPushScript : kSmsScript;
}

void WarningsPageActions::reload()
{
    reopen({SetupPageId::SmsWarnings, SetupPageId::PushNotifications});
}

// On an add row only the button in the probe column acts, and on a warning row only the delete
// picture; other clicks do nothing. Edits come through cellEdited instead.
void WarningsPageActions::cellClicked(int row, const QString& key)
{
    if (row < 0 || row >= m_page.model->rowCountOf())
        return;
    const QString role = m_page.model->value(row, kRole);
    if (role == u"add"_s && key == kProbe)
        addWarning(row);
    else if (role == u"warning"_s && key == kDelete)
        deleteWarning(row);
}

// The grid shows the new value straight away, and the post then confirms it or the old value
// returns. The column must be a valid position, as it indexes the model's columns directly.
void WarningsPageActions::cellEdited(int row, int column, const QString& before, const QString& after)
{
    SetupGridModel& model = *m_page.model;
    const QString key = model.columns()[column].key;
    const QString sid = model.value(row, kId);
    QString value = after.trimmed();
    if (key == kNumber)
        value = recipientNumber(value);
    // Writes the tidied value back so the cell shows exactly what is posted: " 12 " becomes "12".
    if (value != after)
        model.setValueQuietly(row, key, value);
    // Locked until the answer comes, so a second edit of this cell cannot overlap the first and be
    // undone by its late failure.
    model.setCellEnabled(row, key, false);
    WriteAction action;
    action.scriptPath = script();
    action.fields = clientRecordsFields(m_services);
    // Changing warning 17 from 30 to 60 minutes sends sid=17, waarde=60,
    // veld=minutesbetweenwarning and set=1. Deleting sends "del" and adding sends "add" in place
    // of "set", all to the same script.
    action.fields.add(u"sid"_s, sid)
        .add(u"waarde"_s, value)
        .add(u"veld"_s, key)
        .add(u"set"_s, u"1"_s)
        .add(u"id"_s, QString::number(randomId()));
    action.refusedMessage = u"The change was not saved, please try again"_s;
    action.connectionMessage = u"Problem with connection, the change was not saved"_s;
    const int page = m_pageNumber;
    action.done = [this, page, row, sid, key, before](WriteOutcome outcome, const HttpResult&) {
        // A row number alone does not identify a warning, since the rows may have been rebuilt
        // meanwhile. Without the id check, a late failure could put the old value into another
        // warning's cell.
        if (page != m_pageNumber || m_page.model->value(row, kId) != sid)
            return;
        m_page.model->setCellEnabled(row, key, true);
        // A lost connection is treated like a refusal: anything but a confirmed success brings
        // back the earlier value.
        if (outcome != WriteOutcome::Sukses)
            m_page.model->setValueQuietly(row, key, before);
    };
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
}

// The id and script are taken before the question is asked, so the request concerns the warning
// the user clicked, even if the page changes while the question is open.
void WarningsPageActions::deleteWarning(int row)
{
    const QString sid = m_page.model->value(row, kId);
    // The sensor can be empty, as warningRow blanks an unlisted one; trimming then removes the
    // joining blank from the question.
    const QString what = m_page.model->value(row, kProbe) + u' ' + m_page.model->value(row, kSensor);
    const int page = m_pageNumber;
    const QString path = script();
    askYesNo(u"Delete the warning of %1?"_s.arg(what.trimmed()), &m_page, [this, page, row, sid, path] {
        // Checked after the answer to the question and again after the server's reply, because the
        // grid can change during either wait.
        if (page != m_pageNumber || m_page.model->value(row, kId) != sid)
            return;
        m_page.model->setCellEnabled(row, kDelete, false);
        WriteAction action;
        action.scriptPath = path;
        action.fields = clientRecordsFields(m_services);
        action.fields.add(u"sid"_s, sid).add(u"del"_s, u"1"_s).add(u"id"_s, QString::number(randomId()));
        action.refusedMessage = u"Problem with deleting this item"_s;
        action.connectionMessage = u"Problem with connection, the warning was not deleted"_s;
        action.done = [this, page, row, sid](WriteOutcome outcome, const HttpResult&) {
            if (page != m_pageNumber || m_page.model->value(row, kId) != sid)
                return;
            // Success needs no unlocking, since the reload fetches the rows anew. After a failure
            // the row stays and its picture becomes clickable again.
            if (outcome == WriteOutcome::Sukses)
                reload();
            else
                m_page.model->setCellEnabled(row, kDelete, true);
        };
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
    });
}

// Shows a dialog and returns at once; the checks and the post run in the accepted handler. The
// page kind and script are captured here so that both still match the dialog when it is accepted.
void WarningsPageActions::addWarning(int row)
{
    const bool forPush = push();
    const QString path = script();
    auto* dialog = new QDialog(&m_page);
    // No pointer to the dialog is kept, so it deletes itself on closing, along with the lists and
    // edit that are its children.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(translated(forPush ? u"Push Notifications"_s : u"SMS Warnings"_s));
    auto* layout = new QFormLayout(dialog);
    auto* probes = new QComboBox(dialog);
    probes->setObjectName(kProbes);
    probes->setMaxVisibleItems(20);
    probes->addItem(kSelectProbe);
    // Splitting empty text would otherwise give one empty entry, which the user could pick as a
    // probe.
    probes->addItems(m_page.model->value(row, kProbes).split(u'\n', Qt::SkipEmptyParts));
    layout->addRow(translated(u"Probe"_s), probes);
    // Exactly one of these two is created and the other stays null, so the handler must choose by
    // the captured forPush before using either.
    QComboBox* users = nullptr;
    QLineEdit* number = nullptr;
    if (forPush) {
        users = new QComboBox(dialog);
        users->setObjectName(kUsers);
        users->setMaxVisibleItems(25);
        users->addItem(kSelectUser);
        users->addItems(m_page.model->value(row, kUsers).split(u'\n', Qt::SkipEmptyParts));
        layout->addRow(translated(u"User:"_s), users);
    } else {
        number = new QLineEdit(dialog);
        number->setObjectName(kNumber);
        number->setPlaceholderText(translated(u"Cell Number"_s));
        layout->addRow(translated(u"Phone number to receive sms:"_s), number);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(translated(forPush ? u"Add User"_s : u"Add Number"_s));
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    const int page = m_pageNumber;
    // The dialog has already been hidden when this runs, so a failed check shows its message and
    // posts nothing; the user starts again from the grid's button.
    connect(dialog, &QDialog::accepted, this, [this, page, path, forPush, probes, users, number] {
        if (page != m_pageNumber)
            return;
        const QString probe = probes->currentText();
        // Index 0 is the prompt and -1 means no selection. The text comparison also turns away a
        // probe entry that reads the same as the prompt.
        if (probes->currentIndex() <= 0 || probe.compare(kSelectProbe, Qt::CaseInsensitive) == 0) {
            ShowMessageTranslated(u"Select a probe first"_s);
            return;
        }
        QString to;
        if (forPush) {
            if (users->currentIndex() <= 0 || users->currentText().compare(kSelectUser, Qt::CaseInsensitive) == 0) {
                ShowMessageTranslated(u"Select a user first"_s);
                return;
            }
            to = users->currentText().trimmed();
            if (to.isEmpty()) {
                ShowMessageTranslated(u"Invalid login"_s);
                return;
            }
        } else {
            const QString typed = number->text().trimmed();
            // Length is measured on the trimmed text before recipientNumber converts it, and inner
            // blanks count: ten digits written with two spaces are 12 characters and are refused.
            if (typed.size() != 10 && typed.size() != 11) {
                ShowMessageTranslated(u"Invalid number"_s);
                return;
            }
            to = recipientNumber(typed);
        }
        // Sent once: an addition whose reply was lost may well have been made.
        WriteAction action;
        action.scriptPath = path;
        action.fields = clientRecordsFields(m_services);
        action.fields.add(u"probe"_s, probe)
            .add(forPush ? u"foruser"_s : u"smsnommer"_s, to)
            .add(u"add"_s, u"1"_s)
            .add(u"id"_s, QString::number(randomId()));
        action.refusedMessage = u"The warning was not added, please try again"_s;
        action.connectionMessage = u"Problem with connection: the warning may not have been added"_s;
        action.reload = [this] { reload(); };
        // Reads the list again whatever the outcome, so the user can see whether a doubtful
        // addition was made before trying again.
        action.reloadAfter = ReloadAfter::Always;
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
    });
    dialog->open();
}

// Keeps a pointer to the services, which must outlive the page's builders. One actions object is
// routed to both pages, for clicks and edits alike.
void installWarningsPages(FieldSetupPage& page, ProgramServices& services)
{
    ProgramServices* shared = &services;
    // Called each time a page is built, not once at installation, so the heading follows the farm
    // that is current then.
    auto farm = [shared]() -> QString {
        const SignInState& state = shared->signIn();
        return state.sCurrentGroep + u" - "_s + state.sCurrentPlaas;
    };
    page.setPageBuilder(SetupPageId::SmsWarnings,
                        [farm](const QByteArray& reply) { return smsWarningsPageContent(reply, farm()); });
    page.setPageBuilder(SetupPageId::PushNotifications,
                        [farm](const QByteArray& reply) { return pushWarningsPageContent(reply, farm()); });
    auto* actions = new WarningsPageActions(services, page);
    const QList<SetupPageId> pages{SetupPageId::SmsWarnings, SetupPageId::PushNotifications};
    routeSetupClicks(page, actions, pages, [actions](int row, const QString& key) { actions->cellClicked(row, key); });
    routeSetupEdits(page, actions, pages, [actions](int row, int column, const QString& before, const QString& after) {
        actions->cellEdited(row, column, before, after);
    });
}

} // namespace ovira

#include "moc_warnings_pages.cpp"
