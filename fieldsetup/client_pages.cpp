/*
 * Turns a client's JSON record into the rows of two settings pages and carries out what the user
 * does on them. The content functions only build columns and rows, or a failure row when the reply
 * cannot be used. Rows also carry values that no column shows, naming the setting behind a cell or
 * the role of a button; the actions object reads these back from the model on a click or an edit.
 * Edits are saved one setting at a time, while deletion and KML transfer send their own requests.
 * The install function connects both halves to the page.
 */
#include "fieldsetup/client_pages.h"

#include "core/json/json.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "core/util/files.h"
#include "core/util/reply_text.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_page_parts.h"
#include "fieldsetup/users_page.h"
#include "ui/ask_yes_no.h"
#include "ui/net/post_once.h"
#include "ui/net/value_setter.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"
#include "ui/translation.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// These four are the keys of the grid's columns. The keys that follow them below belong to no
// column and only travel with a row, for the click and edit handlers to read.
const QString kClientName = u"name"_s;
const QString kNew = u"newmark"_s;
const QString kChoice = u"choice"_s;
const QString kClientValue = u"value"_s;
// Which setting of the record a row's list and edit show.
const QString kChoiceKey = u"choiceKey"_s;
const QString kValueKey = u"valueKey"_s;
// Set to "delete" or "kml" on the rows that hold buttons; the other rows leave it unset.
const QString kClientRole = u"role"_s;
// Kept on the delete row, so that the right to delete can be checked at the click, when the record
// itself is no longer at hand.
const QString kConsultant = u"consultant"_s;

// The value column: an edit in most rows, a list or a button where a row says so.
SetupColumn valueColumn()
{
    SetupColumn value = setupColumn(kClientValue, SetupCellKind::Edit, 320, {}, {}, SetterLevel::Client);
    value.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    value.ownAction = true;
    return value;
}

// Client Details: every control stands in the value column, beside its caption.
QList<SetupColumn> detailsColumns()
{
    return {setupColumn(kClientName, SetupCellKind::Label, 300, {}), valueColumn()};
}

// Client Options: the report's weekday list stands before its addresses, and the KML row's two buttons stand in
// those same two columns, so that the page is no wider than its values.
QList<SetupColumn> optionsColumns()
{
    SetupColumn choice = setupColumn(kChoice, SetupCellKind::Combo, 100, {}, {}, SetterLevel::Client);
    choice.ownAction = true;
    // The new-mark stands just left of the edit of a setting added lately.
    SetupColumn mark = setupColumn(kNew, SetupCellKind::Icon, 25, {});
    mark.picture = u"newicon"_s;
    mark.hint = u"New setting"_s;
    return {setupColumn(kClientName, SetupCellKind::Label, 300, {}), mark, choice, valueColumn()};
}

// The start of each row that has a caption. It hides the other cells, and the functions below
// uncover those they fill, so a new kind of row shows nothing by accident. Hiding the mark and the
// list also on Client Details does no harm, as that page has no such columns.
SetupRow captionRow(const QString& caption)
{
    SetupRow row;
    row.values[kClientName] = translated(caption);
    row.hidden << kNew << kChoice << kClientValue;
    return row;
}

// The key stored in the row is the name under which an edit is saved, so it has to be the
// service's name for the setting. A row that is not editable keeps its key but has its cell
// disabled.
SetupRow editRow(const QString& caption, const QString& key, const QString& value, const QString& hint,
                 bool editable = true)
{
    SetupRow row = captionRow(caption);
    row.hidden.remove(kClientValue);
    row.values[kValueKey] = key;
    row.values[kClientValue] = value;
    row.hints[kClientValue] = hint;
    if (!editable)
        row.disabled << kClientValue;
    return row;
}

// A list shows the record's value only when it is one of its entries.
void addList(SetupRow& row, const QString& key, const QString& value, const QStringList& choices)
{
    row.hidden.remove(kChoice);
    // The list has a key of its own beside the edit's, so one row can hold two settings: the
    // report row saves its weekday and its addresses separately.
    row.values[kChoiceKey] = key;
    row.values[kChoice] = choices.contains(value) ? value : QString();
    row.choices[kChoice] = choices;
}

// A row whose value is chosen from a list in the value column, where the other rows have their edits.
SetupRow listRow(const QString& caption, const QString& key, const QString& value, const QStringList& choices)
{
    SetupRow row = captionRow(caption);
    row.hidden.remove(kClientValue);
    // The column is an edit by default; this turns the cell into a list for this row only. The
    // setting goes under the value key, not the choice key, because the edit handler picks the key
    // by the column the cell stands in.
    row.kinds[kClientValue] = SetupCellKind::Combo;
    row.values[kValueKey] = key;
    row.values[kClientValue] = choices.contains(value) ? value : QString();
    row.choices[kClientValue] = choices;
    return row;
}

// The parsed document is held together with the values taken from it. The text function falls back
// on its second argument only when the member is not there: a setting stored as empty text stays
// empty and does not become the default.
struct ClientRecord {
    JsonDocument document;
    JsonValue client;
    JsonValue timezones;
    bool valid = false;
    QString text(const char* key, const QString& missing = {}) const
    {
        const JsonValue v = client.member(key);
        return v.isValid() ? v.text() : missing;
    }
};

// The record counts as valid only with a client object and a time zone array, and the flag stays
// false on each earlier way out. An empty array will do, and Client Details deals with it. Client
// Options asks for the array as well, though it shows no zones.
ClientRecord readRecord(const QByteArray& reply)
{
    ClientRecord record{JsonDocument::parse(reply), {}, {}, false};
    const JsonValue root = record.document.root();
    if (!record.document.isValid() || !root.isObject())
        return record;
    record.client = root.member("client");
    record.timezones = root.member("timezones");
    record.valid = record.client.isObject() && record.timezones.isArray();
    return record;
}

// An empty, unreadable or cut reply, said in place of the record.
const QString kClientReplyBroken = u"Problem with data received from server. Please try again."_s;

// Spaces around the name and its case do not matter: " Admin " is the administrator too.
bool isAdmin(const QString& user)
{
    return user.trimmed().compare(u"admin"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

// The setting is a list separated by commas. From "u1, ,u2," the split drops the empty part at the
// end but keeps the single space, which the check in the loop then leaves out, so the result is
// "u1" and "u2".
QStringList clientStaffAccounts(ProgramServices& services)
{
    QStringList staff;
    for (const QString& name : services.ReadSetting(u"StaffAccounts"_s).split(u',', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            staff << name.trimmed();
    return staff;
}

// There are four degrees of editing here: the database name, creator and creation date are fixed
// for everyone, the consultant is open to the administrator, the Xero code to staff, and the
// remaining settings to each user of the page.
SetupPageContent clientDetailsPageContent(const QByteArray& reply, const QString& farm, const ClientPageViewer& viewer)
{
    SetupPageContent page;
    const ClientRecord record = readRecord(reply);
    if (!record.valid) {
        setupAddFailure(page, translated(kClientReplyBroken));
        return page;
    }
    page.columns = detailsColumns();
    const bool admin = isAdmin(viewer.user);
    // The administrator counts as staff without being in the list. Only the user's name is trimmed
    // here, so the list has to come with its names already trimmed, as clientStaffAccounts gives
    // them.
    const bool staff = admin || viewer.staff.contains(viewer.user.trimmed(), Qt::CaseInsensitive);
    page.rows << editRow(u"Database name:"_s, u"database"_s, farm.toUpper(), u"Database name"_s, false)
              << editRow(u"Created by:"_s, u"createdby"_s, record.text("created_by"), u"User who created database"_s,
                         false)
              << editRow(u"Created on:"_s, u"createdon"_s, record.text("created_ts"), u"When was database created"_s,
                         false)
              << editRow(u"Consultant:"_s, u"consultant"_s, record.text("Consultant"), u"Consultant"_s, admin);
    // The key serves twice, as the member read from the record and as the setting saved on an
    // edit. The consultant row above cannot stand in this table, because it is read as
    // "Consultant" but saved as "consultant".
    const struct {
        const char* key;
        QString caption, hint;
        bool editable;
    } edits[] = {
        {"client_name", u"Client Name:"_s, u"Client Name"_s, true},
        {"besigheid_naam", u"Registered Business Name:"_s, u"Business Name"_s, true},
        {"klient_kode", u"Xero Client Code:"_s, u"Client Code on Xero"_s, staff},
        {"vat_number", u"VAT Number:"_s, u"VAT Number"_s, true},
        {"postal_address", u"Postal Address:"_s, u"postal_address"_s, true},
        {"contact_name", u"Contact Person:"_s, u"Contact Person Name"_s, true},
        {"contact_telephone", u"Contact Telephone:"_s, u"Contact Person Telephone Number"_s, true},
        {"contact_email", u"Contact Email:"_s, u"Contact Person Email Address"_s, true},
        {"area", u"Area / Region:"_s, u"Area where client is located, eg. Grabouw, Tzaneen, etc."_s, true},
        {"areaAgent", u"Service Area:"_s, u"Area name to assist with optimising maintenance trips to probes."_s,
         true},
    };
    for (const auto& e : edits)
        page.rows << editRow(e.caption, QString::fromLatin1(e.key), record.text(e.key), e.hint, e.editable);

    // The default applies when the record has no zone. A zone that is not in a filled list leaves
    // the cell blank, because listRow shows only values it can offer.
    const QString zone = record.text("timezone", u"Africa/Johannesburg"_s);
    QStringList zones;
    for (const JsonValue& z : record.timezones)
        zones << z.text();
    // Without a list to choose from, the record's own zone is still shown.
    if (zones.isEmpty())
        zones << zone;
    page.rows << listRow(u"Time Zone:"_s, u"timezone"_s, zone, zones);

    // The service decides whether deletion is offered. If the member is absent its text is empty,
    // which is not "1", so the page shows the explanation in place of the button.
    if (record.text("candelete") == u"1"_s) {
        SetupRow del = captionRow(u"Delete this client:"_s);
        del.hidden.remove(kClientValue);
        del.kinds[kClientValue] = SetupCellKind::Button;
        del.values[kClientRole] = u"delete"_s;
        del.values[kConsultant] = record.text("Consultant");
        del.captions[kClientValue] = translated(u"DELETE CLIENT DATABASE"_s);
        del.colours[kClientValue] = QColor::fromRgba(0xFFFF0000u);
        page.rows << del;
    } else {
        page.rows << setupTextRow(SetupRowKind::Failure,
                             translated(u"If this client has no fields set up you can delete the database here."_s));
    }
    return page;
}

SetupPageContent clientOptionsPageContent(const QByteArray& reply, const QString& farm)
{
    SetupPageContent page;
    const ClientRecord record = readRecord(reply);
    if (!record.valid) {
        setupAddFailure(page, translated(kClientReplyBroken));
        return page;
    }
    page.columns = optionsColumns();
    page.rows << editRow(u"Database name:"_s, u"database"_s, farm.toUpper(), u"Database name"_s, false);
    // Two settings share this row: the edit holds the addresses and the list the weekday. A record
    // without a weekday shows "Never", while a weekday outside the list shows blank.
    SetupRow report = editRow(u"Send Analysis Report on:"_s, u"sendAnalysisReportTo"_s,
                              record.text("sendAnalysisReportTo"),
                              u"Send report to which email address (seperate by comma)"_s);
    addList(report, u"sendAnalysisReportWhen"_s, record.text("sendAnalysisReportWhen", u"Never"_s),
            {u"Never"_s, u"Monday"_s, u"Tuesday"_s, u"Wednesday"_s, u"Thursday"_s, u"Friday"_s, u"Saturday"_s,
             u"Sunday"_s});
    page.rows << report;
    // "0" is the service's default: shown as nothing typed.
    const QString volts = record.text("warnvolts");
    // Only the exact text "0" is blanked: "3.5" is shown as it is, and so would "0.0" be.
    SetupRow warnVolts = editRow(u"Warn me when volts below:"_s, u"warnvolts"_s, volts == u"0"_s ? QString() : volts,
                                 u"Eg. 3.5 (Leave blank for system default)"_s);
    warnVolts.prompts[kClientValue] = warnVolts.hints[kClientValue];
    warnVolts.pictures[kClientValue] = u"batterylow"_s;
    page.rows << warnVolts;
    // The fourth field is what the cell shows when the record lacks the setting. Where it is "0"
    // the user sees the option as off; where it is empty the cell stays blank, so that "not set"
    // can be told from a stored "0". The last field uncovers the new-mark.
    const struct {
        const char* key;
        QString caption, hint, missing;
        bool isNew;
    } options[] = {
        {"show_transp", u"Show Trans/Evap for week with recommendations:"_s,
         u"0 for no, 1 for yes. Default is enabled"_s, {}, false},
        {"split_green", u"Split green into light/dark green in recommendations:"_s,
         u"0 for no, 1 for yes, should probably be 1"_s, {}, true},
        {"windDisplay", u"Wind Display Unit:"_s, {}, {}, false},
        {"am_pm", u"Distinguish between morning/afternoon irrigations:"_s,
         u"0 for no, 1 for yes. Will move recommendations left/right to assist with loadshedding"_s, u"0"_s, true},
        {"showAnalysisTools", u"Show previous 28d simulation to client:"_s, u"0 for no, 1 for yes"_s, {}, true},
        {"frostwarning", u"Show Frost Warnings:"_s, u"0 to disable, 1 to enable"_s, u"0"_s, true},
        {"thi_level", u"Show THI Level for cattle farmers:"_s, u"0 to disable, 1 to enable"_s, u"0"_s, true},
        {"vpd_level", u"Show VPD Level on Recommendations:"_s, u"0 to disable, 1 to enable"_s, u"0"_s, true},
        {"auger_colors", u"Show Field Colors for Auger Reports:"_s, u"0 to disable, 1 to enable"_s, u"0"_s, true},
        {"ic_interval", u"Brisko Send Interval:"_s,
         u"Brisko Interval Code (use -1 to default to consultant default)"_s, {}, true},
    };
    for (const auto& o : options) {
        const QString key = QString::fromLatin1(o.key);
        // This option alone is a choice between fixed units, so it leaves the common path before
        // the edit is built. The hint, default and new-mark of its table entry are not used here.
        if (key == u"windDisplay"_s) {
            page.rows << listRow(o.caption, key, record.text(o.key), {u"m/s"_s, u"kmh"_s, u"kt"_s});
            continue;
        }
        SetupRow option = editRow(o.caption, key, record.text(o.key, o.missing), o.hint);
        if (o.isNew)
            option.hidden.remove(kNew);
        page.rows << option;
    }
    for (const QString& note : {u"Brisko Interval Code possible values:"_s,
                                u"Brisko Interval Code: -1 = default as set per consultant (Highly recommended)"_s,
                                u"Brisko Interval Code: 2 = send every 2 hours"_s,
                                u"Brisko Interval Code: 4 = send 4am, 4pm"_s,
                                u"Brisko Interval Code: 5 = send every hour"_s})
        page.rows << setupTextRow(SetupRowKind::Note, translated(note));
    // Both cells of this row become buttons under one role, and the column that was clicked tells
    // upload from download.
    SetupRow kml = captionRow(u"KML file for Google Maps:"_s);
    for (const QString& key : {kChoice, kClientValue}) {
        kml.hidden.remove(key);
        kml.kinds[key] = SetupCellKind::Button;
    }
    kml.values[kClientRole] = u"kml"_s;
    kml.captions[kChoice] = translated(u"Upload KML"_s);
    kml.captions[kClientValue] = translated(u"Download KML"_s);
    page.rows << kml;
    return page;
}

// The role stored in the row and the column clicked together choose the action. Clicks on rows
// without a role match none of the cases and do nothing, and a row outside the model is turned
// away first.
void ClientPagesActions::cellClicked(int row, const QString& key)
{
    if (row < 0 || row >= m_page.model->rowCountOf())
        return;
    const QString role = m_page.model->value(row, kClientRole);
    if (role == u"delete"_s && key == kClientValue)
        DeleteThisClient(row);
    else if (role == u"kml"_s && key == kChoice)
        uploadKMLClick();
    else if (role == u"kml"_s && key == kClientValue)
        DownloadKMLClick();
}

// ChangeDatastelSetting and changedatasteldropdownsetting: the record's setting of the row, saved at once.
void ClientPagesActions::cellEdited(int row, int column, const QString& before, const QString& after)
{
    // The column decides which of the row's two keys names the setting. The column number is not
    // checked here, so the caller must pass one that the shown page has. A row without a key has
    // nothing to save.
    const QString cell = m_page.model->columns()[column].key;
    const QString setting = m_page.model->value(row, cell == kChoice ? kChoiceKey : kValueKey);
    if (setting.isEmpty())
        return;
    const SignInState& state = m_services.signIn();
    SetterTarget target;
    target.groep = state.sCurrentGroep;
    target.plaas = state.sCurrentPlaas;
    const int page = m_pageNumber;
    // The new value stays in the cell while it is being saved. The old one travels with the
    // callback: if a change from 3.5 to 3.2 is refused, the cell goes back to 3.5.
    m_services.valueSetter().setValue(
        SetterLevel::Client, target, setting, after, this,
        [this, page, row, cell, setting, before](SetOutcome outcome, const HttpResult&) {
            // The number was taken when the save was sent; if it has changed since, the row index
            // may stand for something else. A superseded save must not put its old text over a
            // newer one. What remains is a failure, and the old value returns only if the row
            // still holds the same setting, written quietly so that it is not saved again.
            if (page != m_pageNumber || outcome == SetOutcome::Superseded || outcome == SetOutcome::Saved)
                return;
            // Not taken: the cell shows what the service still holds.
            if (m_page.model->value(row, cell == kChoice ? kChoiceKey : kValueKey) == setting)
                m_page.model->setValueQuietly(row, cell, before);
        });
}

// Deletion is open to the administrator and to the consultant named in the record. The names are
// compared without regard to case.
void ClientPagesActions::DeleteThisClient(int row)
{
    const SignInState& state = m_services.signIn();
    const QString consultant = m_page.model->value(row, kConsultant).trimmed();
    // Without the check for an empty name, a client with no consultant would match a user whose
    // name is empty. Such a client can be deleted by the administrator only.
    const bool own = !consultant.isEmpty() && consultant.compare(state.sCurrentUser, Qt::CaseInsensitive) == 0;
    if (!own && !isAdmin(state.sCurrentUser)) {
        ShowMessageTranslated(u"You can only delete your own clients"_s);
        return;
    }
    // Copied before the question is asked, so that the client deleted is the one the question
    // named, even if another farm has been chosen before the answer.
    const QString groep = state.sCurrentGroep;
    const QString plaas = state.sCurrentPlaas;
    const QString question =
        u"Are you sure you want to PERMANENTLY delete "_s + groep.toUpper() + u" - "_s + plaas.toUpper() + u"?"_s;
    askYesNo(
        question, &m_page,
        [this, groep, plaas] {
            WriteAction action;
            action.scriptPath = u"/actcode/apps/addClient.php"_s;
            // The name and password, unlike the farm, are read when the answer comes, so the
            // request goes out under the user signed in at that moment.
            const SignInState& now = m_services.signIn();
            action.fields = {{u"username"_s, now.sCurrentUser},
                             {u"password"_s, now.sCurrentPassword},
                             {u"groepnaam"_s, groep},
                             {u"plaasnaam"_s, plaas}};
            action.fields.add(u"deleteThisclient"_s, u"1"_s).add(u"id"_s, QString::number(randomId()));
            action.waitText = u"Deleting "_s + groep + u" - "_s + plaas;
            action.refusedMessage = u"The client database was not deleted"_s;
            action.connectionMessage = u"Problem with connection: the client database may have been deleted"_s;
            // The last argument of the signal is true only when the service confirmed the
            // deletion. After a lost reply it is false, so a listener can tell a certain deletion
            // from a possible one. A refusal sends no signal.
            action.done = [this, groep, plaas](WriteOutcome outcome, const HttpResult&) {
                // A lost reply may hide a deletion: the farm list shows what the service holds.
                if (outcome != WriteOutcome::Refused)
                    Q_EMIT clientDeleted(groep, plaas, outcome == WriteOutcome::Sukses);
            };
            postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action, &m_page);
        },
        true);
}

// The dialog is opened without blocking, so this function returns before a file is chosen, and the
// upload starts from the dialog's signal. If the user cancels, nothing is sent, and the dialog
// deletes itself on closing.
void ClientPagesActions::uploadKMLClick()
{
    const SignInState& state = m_services.signIn();
    auto* dialog = new QFileDialog(&m_page, translated(u"Select KML file to upload?"_s),
                                   QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                                   u"KML files (*.kml *.KML)"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // These are copied as the dialog opens, so the file goes to the farm that was current at the
    // click, whatever is selected by the time a file is chosen.
    const QString user = state.sCurrentUser;
    const QString password = state.sCurrentPassword;
    const QString groep = state.sCurrentGroep;
    const QString plaas = state.sCurrentPlaas;
    connect(dialog, &QFileDialog::fileSelected, this, [=, this](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ShowMessageTranslated(u"The KML file could not be read"_s);
            return;
        }
        auto post = std::make_shared<PostOnce>();
        post->url = WhichURL(m_services.NetHTTPClient1().url(u"/actcode/apps/uploadkml.php"_s));
        // Only the file part has a file name and a content type; the others are plain fields. The
        // name is cut down to its last part, so the user's folders are not sent along.
        post->parts = {
            {u"file"_s, file.readAll(), QFileInfo(path).fileName(), "application/vnd.google-earth.kml+xml"},
            {u"user"_s, user.toUtf8(), {}, {}},
            {u"pass"_s, password.toUtf8(), {}, {}},
            {u"groepnaam"_s, groep.toUtf8(), {}, {}},
            {u"plaasnaam"_s, plaas.toUtf8(), {}, {}},
            {u"id"_s, QByteArray::number(randomId()), {}, {}},
        };
        post->client = &m_services.NetHTTPClient1();
        // The wait form may be gone before the reply comes. The guarded pointer is then null, and
        // deleting null does nothing.
        QPointer<TfrmWait> wait = LoadWaitForm(u"Uploading KML file"_s, &m_page);
        post->done = [wait](const HttpResult& result) {
            delete wait.data();
            // A transport failure comes first because it leaves the result unknown, and its
            // message says so. Only after a reply did arrive can the outcome be called done or not
            // uploaded.
            if (!result.transportOk)
                ShowMessageTranslated(
                    requestFailureText(result, u"Problem with connection: the KML file may not have been uploaded"_s));
            else if (isSukses(result))
                ShowMessageTranslated(u"Done, KML should appear in the map now"_s);
            else
                ShowMessageTranslated(u"The KML file was not uploaded"_s);
        };
        post->Start(this, m_services.pool());
    });
    dialog->open();
}

void ClientPagesActions::DownloadKMLClick()
{
    const SignInState& state = m_services.signIn();
    const FormFields fields{{u"user"_s, state.sCurrentUser},
                            {u"pass"_s, state.sCurrentPassword},
                            {u"groepnaam"_s, state.sCurrentGroep},
                            {u"plaasnaam"_s, state.sCurrentPlaas},
                            {u"id"_s, QString::number(randomId())},
                            {u"kml"_s, u"2019"_s}};
    // Put together at the click, so the saved file is named after the farm it was requested for,
    // even if the user changes farms during the download.
    const QString name = state.sCurrentGroep + u" - "_s + state.sCurrentPlaas;
    QPointer<TfrmWait> wait = LoadWaitForm(u"Downloading KML file"_s, &m_page);
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/downloadkml.php"_s, fields,
             [this, wait, name](const HttpResult& result) {
                 // The wait form goes first, so that it does not stand over the messages or the
                 // save dialog below.
                 delete wait.data();
                 if (!result.transportOk) {
                     ShowMessageTranslated(
                         requestFailureText(result, u"Problem with connection, the KML file was not downloaded"_s));
                     return;
                 }
                 // Only a whole KML document is offered for saving: never an error page, a refusal or one cut short.
                 if (!result.isHttpOk() || (!result.body.isEmpty() && !isWholeKml(result.body))) {
                     ShowMessageTranslated(u"The KML file was not downloaded"_s);
                     return;
                 }
                 // The check above lets an empty body through on purpose: an empty answer with a
                 // good HTTP status means that the client has no KML, which deserves its own
                 // message and not a failure. It must therefore stay after the status check, or an
                 // empty error reply would be reported as "no KML".
                 if (result.body.isEmpty()) {
                     ShowMessageTranslated(u"No KML could be found for this client."_s);
                     return;
                 }
                 SaveRequest request;
                 request.folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
                 // The name is made from the group and farm names, so it passes through
                 // safeChildPath before it is proposed, and only the file name is kept because the
                 // folder is given separately.
                 request.proposedName = QFileInfo(safeChildPath(request.folder, name + u".kml"_s)).fileName();
                 request.title = translated(u"Save KML file"_s);
                 request.filter = u"KML files (*.kml *.KML)"_s;
                 request.pathFor = [](const QString& chosen) { return withExtension(chosen, u".kml"_s); };
                 // The save callback holds its own copy of the body, since the result is only a
                 // reference lent to this handler. The byte array shares its data, so the copy
                 // costs little.
                 const QByteArray body = result.body;
                 saveAndOpen(request, &m_page, [body](const QString& path) { return writeFileBytes(path, body); });
             });
}

// Registers how each page is built from its reply and sends the clicks and edits of both pages to
// one actions object. One is enough for the two, because the rows themselves say which setting or
// action they stand for.
ClientPagesActions* installClientPages(FieldSetupPage& page, ProgramServices& services)
{
    // The builders below keep this address for later calls, so the services must outlive them.
    ProgramServices* shared = &services;
    // Read each time a page is built and not once at installation, so the heading row follows a
    // change of farm.
    auto farm = [shared]() -> QString {
        const SignInState& state = shared->signIn();
        return state.sCurrentGroep + u" - "_s + state.sCurrentPlaas;
    };
    page.setPageBuilder(SetupPageId::ClientDetails, [shared, farm](const QByteArray& reply) {
        // The user and the staff list are looked up anew for each reply too, so after another
        // sign-in the next page built has the right cells open for editing.
        return clientDetailsPageContent(reply, farm(), {shared->signIn().sCurrentUser, clientStaffAccounts(*shared)});
    });
    page.setPageBuilder(SetupPageId::ClientOptions,
                        [farm](const QByteArray& reply) { return clientOptionsPageContent(reply, farm()); });
    auto* actions = new ClientPagesActions(services, page);
    const QList<SetupPageId> pages{SetupPageId::ClientDetails, SetupPageId::ClientOptions};
    routeSetupClicks(page, actions, pages, [actions](int row, const QString& key) { actions->cellClicked(row, key); });
    routeSetupEdits(page, actions, pages, [actions](int row, int column, const QString& before, const QString& after) {
        actions->cellEdited(row, column, before, after);
    });
    return actions;
}

} // namespace ovira

#include "moc_client_pages.cpp"
