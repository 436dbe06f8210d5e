/*
 * Runs the row actions of the ProbesSummary page: switching a probe on or off, adding, replacing
 * or deleting one, and handing its readings over for repair. Clicks and edits arrive with a row
 * number, which is turned at once into field and probe, because rows can move before an answer
 * comes back. Adding and replacing first open a small form under the probe's row. Posts for
 * adding, replacing and deleting share one prepared action and then load the page again, while the
 * switch goes through the value setter and reloads only when the save failed.
 */
#include "fieldsetup/probe_administration.h"

#include "core/net/requests.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/probes_page.h"
#include "fieldsetup/setup_grid.h"
#include "ui/ask_yes_no.h"
#include "ui/net/value_setter.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kGreenButton =
    u"QPushButton { background: #2e9e44; color: white; border-radius: 3px; } QPushButton:disabled { background: #8fc79a; }"_s;

// The entry row: its text, the new number's edit at x 270 (180 wide) and the button at x 455 (150 wide).
QWidget* entryRow(QWidget* parent, const QString& text, const QString& prompt, const QString& caption,
                  QLineEdit*& edit, QPushButton*& button)
{
    auto* row = new QWidget(parent);
    // This row is laid over a grid cell, so it paints its own background; otherwise what the grid
    // draws beneath would show through.
    row->setAutoFillBackground(true);
    auto* label = new QLabel(text, row);
    // The text contains a field name and perhaps a probe number. Plain text keeps a name with
    // angle brackets from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(5, 0, 260, 25);
    edit = new QLineEdit(row);
    edit->setObjectName(u"newprobe"_s);
    edit->setPlaceholderText(translated(prompt));
    edit->setGeometry(270, 0, 180, 25);
    button = new QPushButton(translated(caption), row);
    button->setObjectName(u"entryButton"_s);
    button->setStyleSheet(kGreenButton);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(455, 0, 150, 25);
    return row;
}

// Builds a notice or heading row that carries the identity of the probe's own row. That shared
// identity is how removeEntry later recognises the rows that belong to the probe's form.
SetupRow textRow(SetupRowKind kind, const SetupRow& owner, const QString& text)
{
    SetupRow row;
    row.kind = kind;
    row.identity = owner.identity;
    row.text = text;
    return row;
}

} // namespace

// The object is a child of the page, so Qt destroys it with the page, and the references to page
// and services must stay valid until then.
ProbeAdministration::ProbeAdministration(ProgramServices& services, FieldSetupPage& page)
    : QObject(&page), m_services(services), m_page(page)
{
    // A new page has no entry rows.
    connect(page.model, &QAbstractItemModel::modelReset, this, [this] {
        m_entries.clear();
        m_entryKinds.clear();
    });
}

// Finds the probe's own row by a linear search with exact, case-sensitive comparison, and gives -1
// when the page no longer shows it. Only Cells rows count, since the notice and heading rows of an
// open form carry the same field and probe.
int ProbeAdministration::rowOf(const QString& land, const QString& probe) const
{
    const SetupGridModel& model = *m_page.model;
    for (int r = 0; r < model.rowCountOf(); ++r) {
        const SetupRow& row = model.row(r);
        if (row.kind == SetupRowKind::Cells && row.identity.land == land && row.identity.probe == probe)
            return r;
    }
    return -1;
}

// Asks for the summary page by the same path as its menu entry. Callers that run after an answer
// first check that this page is still shown, so that a late answer does not pull the user back
// from another page.
void ProbeAdministration::reload()
{
    m_page.lbFieldSetupMenuClick(SetupPageId::ProbesSummary);
}

// Prepares what the add, replace and delete posts have in common; callers add their own fields and
// messages and may override the defaults. The session stamp is taken here, when the action is
// built, and stillWanted compares it with the session at the time of asking, so a change of farm
// in between makes the action unwanted.
WriteAction ProbeAdministration::probeAction(const QString& script, const QString& land)
{
    const SignInState& state = m_services.signIn();
    const SessionStamp stamp = state.stamp();
    WriteAction action;
    action.scriptPath = u"/actcode/apps/"_s + script;
    action.fields = {{u"username"_s, state.sCurrentUser}, {u"password"_s, state.sCurrentPassword},
                     {u"groepnaam"_s, state.sCurrentGroep}, {u"plaasnaam"_s, state.sCurrentPlaas},
                     {u"land"_s, land}};
    action.connectionMessage = u"Problem with connection"_s;
    action.stillWanted = [this, stamp] { return m_services.signIn().isCurrent(stamp, StampScope::Farm); };
    action.reload = [this] {
        if (m_page.shownPage() == SetupPageId::ProbesSummary)
            reload();
    };
    action.reloadAfter = ReloadAfter::Always;
    return action;
}

// Switching on posts "Active" straight away. Switching off first asks for a reason, and that
// reason itself becomes the posted value. The grid already shows the new position when this runs,
// so both cancelling and a failed save have to bring the old one back.
void ProbeAdministration::switchChanged(int row, bool on)
{
    const SetupRow& shown = m_page.model->row(row);
    const QString land = shown.identity.land;
    const QString probe = shown.identity.probe;
    const SignInState& state = m_services.signIn();
    // The target is a copy that also fixes group and farm as they are now. The answer is later
    // compared with it, so a failure for a farm the user has since left does not reload the
    // current page.
    SetterTarget target = shown.identity;
    target.groep = state.sCurrentGroep;
    target.plaas = state.sCurrentPlaas;
    auto post = [this, target](const QString& value) {
        m_services.valueSetter().setValue(
            SetterLevel::Probe, target, kProbeActive, value, this,
            [this, target, value](SetOutcome outcome, const HttpResult&) {
                if (outcome == SetOutcome::Superseded)
                    return;
                // Looked up again by field and probe, because a form opened or closed above it in
                // the meantime would have shifted the row number.
                const int r = rowOf(target.land, target.probe);
                if (outcome == SetOutcome::Saved) {
                    // The posted text becomes the cell's hint, so after switching off the hint
                    // holds the reason that was just saved.
                    m_page.model->setCellHint(r, kProbeActive, value);
                    return;
                }
                // The switch shows what the service holds, not what was asked.
                ShowMessageTranslated(u"Problem updating"_s);
                if (m_services.signIn().sCurrentGroep == target.groep &&
                    m_services.signIn().sCurrentPlaas == target.plaas && m_page.shownPage() == SetupPageId::ProbesSummary)
                    reload();
            },
            false);
    };
    if (on) {
        post(u"Active"_s);
        return;
    }
    auto* box = new QInputDialog(&m_page);
    box->setObjectName(u"reasonBox"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(translated(u"Set probe inactive"_s));
    box->setLabelText(translated(u"Reason for probe not active?"_s));
    // The last reason given is offered again, so several probes can be switched off for the same
    // cause without retyping it.
    box->setTextValue(m_services.ReadSetting(u"lastreason"_s));
    connect(box, &QInputDialog::textValueSelected, this, [this, post](const QString& text) {
        m_services.WriteSetting(u"lastreason"_s, text);
        // A blank reason is sent as "Not Active", so the service does not receive an empty value.
        // For example, three spaces are posted as "Not Active", while "battery flat" is posted as
        // typed.
        post(text.trimmed().isEmpty() ? u"Not Active"_s : text);
    });
    // Cancel leaves the probe as it was: the switch goes back on and nothing is sent.
    connect(box, &QDialog::rejected, this, [this, land, probe] {
        const int r = rowOf(land, probe);
        if (r >= 0)
            m_page.model->setValueQuietly(r, kProbeActive, u"1"_s);
    });
    box->open();
}

void ProbeAdministration::AddProbe(int row)
{
    openEntry(row, Entry::Add);
}

void ProbeAdministration::ReplaceProbe(int row)
{
    openEntry(row, Entry::Replace);
}

// Opens the form under a probe's row, with at most one form per field and probe. Asking for the
// kind that is already open only moves the focus to its edit, which keeps a half-typed number;
// asking for the other kind closes the open form first. An entry whose widget is gone reads as
// null through its QPointer and counts as not open.
void ProbeAdministration::openEntry(int row, Entry kind)
{
    // A copy, not a reference: the rows are inserted into and removed from the same model further
    // down, which could leave a reference dangling.
    const SetupRow owner = m_page.model->row(row);
    const QString land = owner.identity.land;
    const QString probe = owner.identity.probe;
    m_services.signIn().sCurrentLand = land;
    const QString key = entryKey(land, probe);
    if (QWidget* open = m_entries.value(key)) {
        if (m_entryKinds.value(key) == kind) {
            open->findChild<QLineEdit*>(u"newprobe"_s)->setFocus();
            return;
        }
        removeEntry(land, probe);
        row = rowOf(land, probe);
    }
    QList<SetupRow> rows;
    if (kind == Entry::Add)
        for (const QString& notice : {u"Probes are created as 800mm probes with default values used."_s,
                                      u"Make sure to double check all probe configurations after adding a probe"_s,
                                      u"Readings for this probe will not immediately reflect. Please allow up to 20 "
                                      u"minutes after adding a probe"_s})
            rows << textRow(SetupRowKind::Notice, owner, translated(notice));
    else
        for (const QString& notice : {u"Use this to replace the existing probe with a new probe number. Please use "
                                      u"carefully."_s,
                                      u"This will move all old readings to the new probe number."_s})
            rows << textRow(SetupRowKind::Notice, owner, translated(notice));
    // The heading row has no text because the entry widget is laid over it. It must stay last in
    // the list, as the widget's place is worked out from the list's size.
    rows << textRow(SetupRowKind::Heading, owner, {});
    m_page.model->insertRowsAt(row + 1, rows);

    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
    QWidget* entry = nullptr;
    if (kind == Entry::Add) {
        entry = entryRow(m_page.lbFieldSetup, translated(u"Add probe to "_s) + land + u":"_s, u"Probe number"_s,
                         u"Add probe"_s, edit, button);
        connect(button, &QPushButton::clicked, this, [this, land, edit, button] { addprobesave(land, edit, button); });
    } else {
        entry = entryRow(m_page.lbFieldSetup,
                         translated(u"Replace probe "_s) + probe + translated(u" on "_s) + land + translated(u" with:"_s),
                         u"New probe number"_s, u"Replace probe"_s, edit, button);
        connect(button, &QPushButton::clicked, this,
                [this, land, probe, edit, button] { replaceprobesave(land, probe, edit, button); });
    }
    entry->setObjectName(kind == Entry::Add ? u"addProbeEntry"_s : u"replaceProbeEntry"_s);
    connect(edit, &QLineEdit::returnPressed, button, &QPushButton::click);
    // The last inserted row takes the widget. With the probe at row 6, adding inserts three
    // notices at 7 to 9 and the heading at 10, which is 6 + 4; replacing has two notices, so the
    // heading is at 9. The view takes ownership of the widget.
    m_page.lbFieldSetup->setIndexWidget(m_page.model->index(row + int(rows.size()), 0), entry);
    m_entries.insert(key, entry);
    m_entryKinds.insert(key, kind);
    edit->setFocus();
}

// Closes a form by counting the rows below the probe's own row that are not Cells rows and share
// its identity, then removing them in one go. Counting means it need not know whether the form had
// three rows or four. If the probe's row is not found, nothing changes.
void ProbeAdministration::removeEntry(const QString& land, const QString& probe)
{
    const int owner = rowOf(land, probe);
    if (owner < 0)
        return;
    int count = 0;
    const SetupGridModel& model = *m_page.model;
    while (owner + 1 + count < model.rowCountOf()) {
        const SetupRow& next = model.row(owner + 1 + count);
        if (next.kind == SetupRowKind::Cells || next.identity.land != land || next.identity.probe != probe)
            break;
        ++count;
    }
    m_entries.remove(entryKey(land, probe));
    m_entryKinds.remove(entryKey(land, probe));
    m_page.model->removeRowsAt(owner + 1, count);
}

// Checks the number, then posts it as a new probe for the field. Blank input and more than
// kMaxProbeLength characters are turned down with a message before anything is sent: nine
// characters pass, ten do not.
void ProbeAdministration::addprobesave(const QString& land, QLineEdit* edit, QPushButton* button)
{
    // What is checked is what is sent: the number without blanks around it.
    const QString number = edit->text().trimmed();
    if (number.isEmpty()) {
        ShowMessageTranslated(u"No probe number entered"_s);
        return;
    }
    if (number.size() > kMaxProbeLength) {
        ShowMessageTranslated(u"Invalid probe number"_s);
        return;
    }
    button->setText(translated(u"Adding probe.."_s));
    // Adding makes a probe: the post goes once, and the button stays off until its answer.
    WriteAction action = probeAction(u"addanotherprobe.php"_s, land);
    action.fields.add(u"nn"_s, number).add(u"id"_s, QString::number(randomId()));
    action.busyWidgets = {button};
    action.refusedMessage = u"Problem adding probe"_s;
    action.connectionMessage = u"Problem adding probe"_s;
    // A refused number stays in its edit to be put right; a lost answer may still have added the probe, and
    // the page shows whether it did.
    action.reloadAfter = ReloadAfter::Never;
    // Takes over the reload that the default setting would have done, so that it can depend on the
    // outcome. The button is held by a QPointer because the page, and the button with it, may be
    // gone when the answer comes.
    action.done = [this, reload = action.reload, button = QPointer<QPushButton>(button)](WriteOutcome outcome,
                                                                                        const HttpResult&) {
        if (button)
            button->setText(translated(u"Add Probe"_s));
        if (outcome != WriteOutcome::Refused)
            reload();
    };
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
}

// Posts the new number as "nn" and the old one as "on". Unlike adding, it keeps the prepared
// action's ReloadAfter::Always, so the button's caption is not set back here: the reload builds
// the rows anew.
void ProbeAdministration::replaceprobesave(const QString& land, const QString& oldProbe, QLineEdit* edit,
                                           QPushButton* button)
{
    const QString number = edit->text().trimmed();
    if (number.isEmpty()) {
        ShowMessageTranslated(u"No probe number entered"_s);
        return;
    }
    button->setText(translated(u"Please wait..."_s));
    WriteAction action = probeAction(u"replaceprobe.php"_s, land);
    action.fields.add(u"nn"_s, number).add(u"on"_s, oldProbe).add(u"id"_s, QString::number(randomId()));
    action.busyWidgets = {button};
    action.waitText = u"Replacing probe "_s + oldProbe + u" with "_s + number;
    action.refusedMessage = u"Problem replacing probe"_s;
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action, &m_page);
}

// Deletes only when Shift was held, the row has a probe number and the question is answered with
// yes. Field and probe are copied before the question opens, since the row number may no longer
// fit by the time it is answered.
void ProbeAdministration::deleteprobe(int row, Qt::KeyboardModifiers keys)
{
    if (!keys.testFlag(Qt::ShiftModifier)) {
        ShowMessageTranslated(u"Hold in shift while clicking to delete a probe"_s);
        return;
    }
    const QString land = m_page.model->row(row).identity.land;
    const QString probe = m_page.model->row(row).identity.probe.trimmed();
    if (probe.isEmpty()) {
        ShowMessageTranslated(u"No probe number"_s);
        return;
    }
    const SessionStamp stamp = m_services.signIn().stamp();
    askYesNo(translated(u"Remove probe "_s) + probe + translated(u" from "_s) + land + u"?"_s, &m_page,
             [this, land, probe, stamp] {
                 // The question can stay open for a long time. If the farm has changed meanwhile,
                 // the yes was meant for another farm and is dropped.
                 if (!m_services.signIn().isCurrent(stamp, StampScope::Farm))
                     return;
                 // Turning the delete cell off stops a second click while the post is under way.
                 if (const int r = rowOf(land, probe); r >= 0)
                     m_page.model->setCellEnabled(r, kProbeDelete, false);
                 // Deleting goes once: a second try after a lost answer would only be refused.
                 WriteAction action = probeAction(u"deleteProbe.php"_s, land);
                 action.fields.add(u"probe"_s, probe).add(u"id"_s, QString::number(randomId()));
                 action.refusedMessage = u"Problem deleting"_s;
                 postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
             },
             true);
}

// Collects the probe numbers of all Cells rows in page order, leaving out fields without a probe,
// and hands them on with the chosen one. The current field is set before the signal, so directly
// connected receivers already see it.
void ProbeAdministration::fixReadings(int row)
{
    const SetupGridModel& model = *m_page.model;
    const QString probe = model.row(row).identity.probe;
    if (probe.isEmpty())
        return;
    QStringList probes;
    for (int r = 0; r < model.rowCountOf(); ++r)
        if (model.row(r).kind == SetupRowKind::Cells && !model.row(r).identity.probe.isEmpty())
            probes << model.row(r).identity.probe;
    m_services.signIn().sCurrentLand = model.row(row).identity.land;
    Q_EMIT fixReadingsRequested(model.row(row).identity.land, probe, probes);
}

// Connects the grid's clicks and edits to the handlers. The grid and model serve other setup pages
// too, so each connection first checks that the summary page is shown. The returned object belongs
// to the page; the caller must not delete it.
ProbeAdministration* installProbeAdministration(FieldSetupPage& page, ProgramServices& services)
{
    auto* admin = new ProbeAdministration(services, page);
    QObject::connect(page.lbFieldSetup->gridDelegate(), &SetupGridDelegate::buttonClicked, admin,
                     [&page, admin](const QModelIndex& index) {
                         if (page.shownPage() != SetupPageId::ProbesSummary)
                             return;
                         const QString key = index.data(SetupGridModel::KeyRole).toString();
                         const int row = index.row();
                         if (key == kProbeFix)
                             admin->fixReadings(row);
                         else if (key == kProbeReplace)
                             admin->ReplaceProbe(row);
                         else if (key == kProbeAdd)
                             admin->AddProbe(row);
                         else if (key == kProbeDelete)
                             admin->deleteprobe(row, page.lbFieldSetup->gridDelegate()->clickModifiers());
                     });
    // Edits in other columns are ignored. For the active column the cell's new text decides: "1"
    // means on, anything else off.
    QObject::connect(page.model, &SetupGridModel::cellEdited, admin,
                     [&page, admin](int row, int column, const QString&, const QString& after) {
                         if (page.shownPage() == SetupPageId::ProbesSummary &&
                             page.model->columns()[column].key == kProbeActive)
                             admin->switchChanged(row, after == u"1"_s);
                     });
    return admin;
}

} // namespace ovira

#include "moc_probe_administration.cpp"
