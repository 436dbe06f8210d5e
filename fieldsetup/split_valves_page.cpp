/*
 * Turns the server's JSON reply into the split valve grid and sends the user's changes back to one
 * script. splitValvesPageContent stores a role in the add row and the valve rows, and cellClicked
 * uses that role with the column key to pick an action. The dialogs and the delete question answer
 * later, so their handlers compare a captured page number, and for edits and deletes the valve
 * name too, before they post. Add and delete ask for a page reload, while an edit changes its one
 * cell in place after success.
 */
#include "fieldsetup/split_valves_page.h"

#include "core/json/json.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "fieldsetup/field_setup_page.h"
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
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>


using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// The add, edit and delete posts share this script; their "action" pair tells them apart.
const QString kSplitScript = u"/actcode/apps/splitlande.php"_s;
// kLand, kSplitProbe, kSub, kHa and kEff are column keys and also the JSON member names read for a
// valve. An edit posts kHa or kEff as its "field" value as well, so changing one of these texts
// changes what is exchanged with the server.
const QString kLand = u"land"_s;
const QString kSplitProbe = u"probeno"_s;
const QString kSub = u"sub"_s;
const QString kHa = u"ha"_s;
const QString kEff = u"eff"_s;
const QString kCopy = u"copy"_s;
const QString kSplitDelete = u"delete"_s;
// Not a column: the row's kind, "add" or "valve", kept among its values so that a click can be
// matched to an action.
const QString kSplitRole = u"role"_s;
const QString kFields = u"fields"_s;    // the add row's field names, one a line
const QString kEffSent = u"effSent"_s; // the factor was changed on this row: it goes with the row's pairs

} // namespace

// The optional is tested before it is read, so text that gives no number is refused. "0.01"
// passes, "0" and "-2" do not.
bool validHectares(const QString& text)
{
    const std::optional<double> ha = setupNumber(text);
    return ha && *ha > 0;
}

// Both limits belong to the range: 0.5 and 1.5 pass, 0.49 and 1.51 do not. Text that gives no
// number is refused before the comparison.
bool validFactor(const QString& text)
{
    const std::optional<double> factor = setupNumber(text);
    return factor && *factor >= 0.5 && *factor <= 1.5;
}

SetupPageContent splitValvesPageContent(const QByteArray& reply)
{
    SetupPageContent page;
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    // The return comes before the columns are set, so such a page holds just the failure. An empty
    // "fields" list gets past this test and leaves the add row without a field to choose.
    if (!document.isValid() || !root.isObject() || !root.member("fields").isValid()) {
        // Empty, unreadable or cut short: said, never a blank page.
        setupAddFailure(page, translated(u"Problem with data received from server. Please try again."_s));
        return page;
    }
    SetupColumn ha = setupColumn(kHa, SetupCellKind::Button, 100, translated(u"Hectare"_s));
    SetupColumn eff = setupColumn(kEff, SetupCellKind::Button, 140, translated(u"Effectiveness Factor"_s));
    // Every row names its own value on the button; the column keeps its heading.
    ha.picture = eff.picture = u"-"_s;
    page.columns = {setupColumn(kLand, SetupCellKind::Label, 200, translated(u"Field name"_s)),
                    setupColumn(kSplitProbe, SetupCellKind::Label, 100, translated(u"Probe"_s)),
                    setupColumn(kSub, SetupCellKind::Label, 150, translated(u"Split Valve"_s)),
                    ha,
                    eff,
                    setupColumn(kCopy, SetupCellKind::Button, 70, {}),
                    setupColumn(kSplitDelete, SetupCellKind::Button, 60, {})};
    for (SetupColumn& c : page.columns)
        c.level = SetterLevel::Client;

    // Row values are strings, so the field names travel in one value joined by line breaks;
    // btnSplitDuplicateClick splits them again to fill its list.
    QStringList fields;
    for (const JsonValue& f : root.member("fields"))
        fields << f.text();
    SetupRow add;
    add.values[kSplitRole] = u"add"_s;
    add.values[kLand] = translated(u"Add new split valve:"_s);
    add.values[kFields] = fields.join(u'\n');
    // The add row borrows the Copy column for its Add button, which is why a click on kCopy is
    // accepted for both roles.
    add.captions[kCopy] = translated(u"Add"_s);
    add.hidden << kSplitProbe << kSub << kHa << kEff << kSplitDelete;
    page.rows << add;

    const JsonValue subs = root.member("sub");
    // A missing "sub" brings the two notes under the add row. A "sub" that is present but empty
    // passes on to the loop and adds nothing.
    if (!subs.isValid()) {
        for (const QString& note : {u"No split valves has been created for this database yet."_s,
                                    u"Use the above dropdown list to create your first split valve now."_s})
            page.rows << setupTextRow(SetupRowKind::Note, translated(note));
        return page;
    }
    // Groups come from comparing neighbours, so the page relies on the reply's order: A, A, B
    // gives two headings, while A, B, A gives three. The flag is needed because a first valve with
    // an empty field name would equal the empty start value and get no heading.
    QString previous;
    bool first = true;
    for (const JsonValue& item : subs) {
        SetupRow row;
        row.values[kSplitRole] = u"valve"_s;
        // The same key reads the JSON member and stores the row value, so cellClicked and pairs
        // find the data under the server's names.
        for (const QString& key : {kLand, kSub, kHa, kSplitProbe, kEff})
            row.values[key] = item.member(key.toLatin1().constData()).text();
        const QString land = row.values[kLand];
        // The valves of one field form a group under its name.
        if (first || land != previous)
            page.rows << setupTextRow(SetupRowKind::Group, land);
        first = false;
        previous = land;
        const QString name = row.values[kSub];
        // The buttons show captions, while the posts and dialogs read values. The two start equal
        // here, and editValue has to change both together.
        row.captions[kHa] = row.values[kHa];
        row.captions[kEff] = row.values[kEff];
        row.hints[kHa] = u"Click to change hectares for "_s + name;
        row.hints[kEff] = u"Click to change effectiveness for "_s + name + u"\nFactor of: 0.5 to 1.5"_s;
        row.captions[kCopy] = translated(u"Copy"_s);
        row.hints[kCopy] = u"Create another split valve for "_s + land;
        row.captions[kSplitDelete] = translated(u"Delete"_s);
        row.hints[kSplitDelete] = u"Click to delete "_s + name;
        page.rows << row;
    }
    return page;
}

void SplitValvesPageActions::reload()
{
    reopen({SetupPageId::SplitValves});
}

// Reads the row at the moment of the call, so an earlier edit made on this page is already
// included. Edit and delete append their "action", "field", "newvalue" and "id" to this list; the
// add post builds its own, having no existing valve to describe.
FormFields SplitValvesPageActions::pairs(int row) const
{
    const SignInState& state = m_services.signIn();
    const SetupGridModel& model = *m_page.model;
    FormFields fields{{u"username"_s, state.sCurrentUser},
                      {u"password"_s, state.sCurrentPassword},
                      {u"groepnaam"_s, state.sCurrentGroep},
                      {u"plaasnaam"_s, state.sCurrentPlaas},
                      {u"land"_s, model.value(row, kLand)},
                      {u"landsub"_s, model.value(row, kSub)},
                      {u"ha"_s, model.value(row, kHa)}};
    // The mark is set by editValue after a successful change of the factor. Rows built from a
    // fresh reply do not carry it, so "eff" is left out again after a reload.
    if (model.value(row, kEffSent) == u"1"_s)
        fields.add(u"eff"_s, model.value(row, kEff));
    return fields;
}

// Copy is tested first because it serves the add row and the valve rows alike. Past that point a
// row must be a valve, which keeps clicks on group and note rows from reaching the edit and delete
// code.
void SplitValvesPageActions::cellClicked(int row, const QString& key)
{
    if (row < 0 || row >= m_page.model->rowCountOf())
        return;
    const QString role = m_page.model->value(row, kSplitRole);
    if (key == kCopy && (role == u"add"_s || role == u"valve"_s))
        btnSplitDuplicateClick(row);
    else if (role != u"valve"_s)
        return;
    else if (key == kHa || key == kEff)
        editValue(row, key);
    else if (key == kSplitDelete)
        btnSplitDeleteClick(row);
}

// Serves both Add and Copy. From the add row the user picks a field and starts with blank entries;
// from a valve row the field is fixed and the old name and hectares are filled in as a start.
void SplitValvesPageActions::btnSplitDuplicateClick(int row)
{
    const SetupGridModel& model = *m_page.model;
    const bool fromAdd = model.value(row, kSplitRole) == u"add"_s;
    const QString oldName = fromAdd ? QString() : model.value(row, kSub);
    const QString oldHa = fromAdd ? QString() : model.value(row, kHa);
    auto* dialog = new QDialog(&m_page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(translated(u"Split Valves"_s));
    auto* layout = new QFormLayout(dialog);
    auto* fields = new QComboBox(dialog);
    fields->setObjectName(kFields);
    fields->setMaxVisibleItems(15);
    if (fromAdd)
        fields->addItems(model.value(row, kFields).split(u'\n', Qt::SkipEmptyParts));
    else
        fields->addItem(model.value(row, kLand));
    // A copy stays in the field of its valve, so the list holds that one name and is locked.
    fields->setEnabled(fromAdd);
    layout->addRow(translated(u"Field name"_s), fields);
    auto* name = new QLineEdit(oldName, dialog);
    name->setObjectName(kSub);
    name->setPlaceholderText(
        translated(u"Name of new split valve (Must be exactly the same as on KRV Pro if you want to link to KRV Pro)"_s));
    layout->addRow(translated(u"Split Valve"_s), name);
    auto* ha = new QLineEdit(oldHa, dialog);
    ha->setObjectName(kHa);
    ha->setPlaceholderText(translated(u"Hectares"_s));
    layout->addRow(translated(u"Hectares"_s), ha);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The dialog does not block the program, so the page number is kept now and compared when OK
    // is pressed. If it has changed by then, nothing is posted.
    const int page = m_pageNumber;
    connect(dialog, &QDialog::accepted, this, [this, page, fields, name, ha, oldName] {
        if (page != m_pageNumber)
            return;
        const QString land = fields->currentText();
        const QString newName = name->text().trimmed();
        // Nothing can be chosen when the reply listed no fields, and the dialog then ends without
        // a post.
        if (land.isEmpty())
            return;
        // A copy must differ from its source by more than case: from "Block A" the name "block a"
        // is refused and "Block A 2" goes through. For the add row oldName is empty, so just the
        // empty test matters.
        if (newName.isEmpty() || newName.compare(oldName, Qt::CaseInsensitive) == 0) {
            ShowPlainMessage(u"Please enter a NEW name"_s);
            return;
        }
        const QString hectares = ha->text().trimmed();
        if (!validHectares(hectares)) {
            ShowPlainMessage(u"Not a valid hectare value"_s);
            return;
        }
        const SignInState& state = m_services.signIn();
        // Sent once: a valve whose reply was lost may well have been made.
        WriteAction action;
        action.scriptPath = kSplitScript;
        action.fields = {{u"username"_s, state.sCurrentUser},
                         {u"password"_s, state.sCurrentPassword},
                         {u"groepnaam"_s, state.sCurrentGroep},
                         {u"plaasnaam"_s, state.sCurrentPlaas},
                         {u"land"_s, land},
                         {u"landsub"_s, newName},
                         {u"ha"_s, hectares},
                         {u"action"_s, u"add"_s},
                         {u"id"_s, QString::number(randomId())}};
        action.waitText = u"Please wait"_s;
        action.refusedMessage = u"The split valve was not added, please try again"_s;
        action.connectionMessage = u"Problem with connection: the split valve may not have been added"_s;
        action.reload = [this] { reload(); };
        // Reloads whatever the outcome, since the valve may exist even when the reply failed; the
        // fresh list shows whether it does.
        action.reloadAfter = ReloadAfter::Always;
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action, &m_page);
    });
    dialog->open();
}

// Handles both number columns: the key picks the texts and the check, and also goes out as the
// "field" of the post.
void SplitValvesPageActions::editValue(int row, const QString& key)
{
    const bool hectares = key == kHa;
    const QString name = m_page.model->value(row, kSub);
    auto* dialog = new QInputDialog(&m_page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString caption = translated(hectares ? u"Edit hectares for "_s : u"Edit effectiveness for "_s) + name;
    dialog->setWindowTitle(caption);
    dialog->setLabelText(hectares ? caption : caption + u" (0.5 - 1.5)"_s);
    dialog->setTextValue(m_page.model->value(row, key));
    const int page = m_pageNumber;
    // The row number alone does not prove that the same valve is still there, so the name is
    // compared too. This runs after the dialog has been accepted: a wrong value gives a message,
    // and the user must click the cell again to retry.
    connect(dialog, &QInputDialog::textValueSelected, this, [this, page, row, key, hectares, name](const QString& t) {
        if (page != m_pageNumber || m_page.model->value(row, kSub) != name)
            return;
        const QString value = t.trimmed();
        if (hectares ? !validHectares(value) : !validFactor(value)) {
            ShowPlainMessage(hectares ? u"Not a valid hectare value"_s : u"Enter a valid value (0.5 to 1.5)"_s);
            return;
        }
        WriteAction action;
        action.scriptPath = kSplitScript;
        // Taken before the grid changes, so the row's own pairs still hold the old value. Changing
        // 2.5 hectares to 3 sends ha=2.5, field=ha and newvalue=3.
        action.fields = pairs(row);
        action.fields.add(u"action"_s, u"edit"_s)
            .add(u"field"_s, key)
            .add(u"newvalue"_s, value)
            .add(u"id"_s, QString::number(randomId()));
        action.waitText = u"Please wait"_s;
        action.refusedMessage = u"Problem updating, the value was not changed"_s;
        action.connectionMessage = u"Problem updating, check internet and try again"_s;
        // Shown changed only once the service holds it.
        action.done = [this, page, row, key, name, value](WriteOutcome outcome, const HttpResult&) {
            if (outcome != WriteOutcome::Sukses || page != m_pageNumber || m_page.model->value(row, kSub) != name)
                return;
            // The value feeds the next post and the next edit dialog, the caption is what the
            // button shows. Leaving out either would make the screen and the posted data disagree.
            m_page.model->setValueQuietly(row, key, value);
            m_page.model->setCellCaption(row, key, value);
            if (key == kEff)
                m_page.model->setValueQuietly(row, kEffSent, u"1"_s);
        };
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action, &m_page);
    });
    dialog->open();
}

void SplitValvesPageActions::btnSplitDeleteClick(int row)
{
    const QString name = m_page.model->value(row, kSub);
    const int page = m_pageNumber;
    // The answer may come after the page was replaced, so page number and name are checked again
    // before the delete is built.
    askYesNo(translated(u"Delete split valve "_s) + name + u"?"_s, &m_page, [this, page, row, name] {
        if (page != m_pageNumber || m_page.model->value(row, kSub) != name)
            return;
        WriteAction action;
        action.scriptPath = kSplitScript;
        action.fields = pairs(row);
        // The delete has the same shape as an edit: it names "ha" as the field and sends the row's
        // present hectares as the new value.
        action.fields.add(u"action"_s, u"delete"_s)
            .add(u"field"_s, u"ha"_s)
            .add(u"newvalue"_s, m_page.model->value(row, kHa))
            .add(u"id"_s, QString::number(randomId()));
        action.waitText = u"Please wait"_s;
        action.refusedMessage = u"Problem deleting, the split valve was not deleted"_s;
        action.connectionMessage =
            u"Problem deleting. Item may not be deleted. Check internet connection then try again."_s;
        action.reload = [this] { reload(); };
        // A failed delete leaves the grid as it stands; a successful one reloads it, which also
        // takes away a group heading left without valves.
        action.reloadAfter = ReloadAfter::Sukses;
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action, &m_page);
    });
}

// The builder needs nothing but the reply, while the actions object needs the services for sign-in
// and posting. Clicks are routed for this page id alone.
void installSplitValvesPage(FieldSetupPage& page, ProgramServices& services)
{
    page.setPageBuilder(SetupPageId::SplitValves, [](const QByteArray& reply) { return splitValvesPageContent(reply); });
    auto* actions = new SplitValvesPageActions(services, page);
    routeSetupClicks(page, actions, {SetupPageId::SplitValves},
                     [actions](int row, const QString& key) { actions->cellClicked(row, key); });
}

} // namespace ovira

#include "moc_split_valves_page.cpp"
