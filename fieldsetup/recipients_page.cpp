/*
 * Lists who receives recommendations and on which days, and posts the changes made to that list.
 * The reply is plain text with one comma-separated line per recipient; each row built from it
 * carries a role, by which a click is sent to adding, deleting or switching a day. A day is
 * switched on screen at once and put back if the save does not succeed, while adding and deleting
 * ask the user first and then reload the page. Answers arrive later, so the page number and the
 * recipient are compared again before a row is touched.
 */
#include "fieldsetup/recipients_page.h"

#include "core/util/reply_text.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "core/util/text.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_page_parts.h"
#include "fieldsetup/users_page.h"
#include "ui/ask_yes_no.h"
#include "ui/net/post_once.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QInputDialog>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

const QString kRecipientsScript = u"/actcode/apps/smsconfigure.php"_s;
const QString kRecipientName = u"name"_s;
const QString kRecipientDelete = u"delete"_s;
// No column has this key: the value travels with the row for cellClicked and is not shown.
const QString kRecipientRole = u"role"_s;
// The service knows the days by their English names, whatever language the screen is in.
const QStringList kDays{u"Monday"_s, u"Tuesday"_s, u"Wednesday"_s, u"Thursday"_s,
                        u"Friday"_s, u"Saturday"_s, u"Sunday"_s};

// Value and caption have to change together, since the value is what toggleDay reads back and the
// caption is the wording for it. The reply's rows and later clicks both go through here.
void showDay(SetupRow& row, const QString& day, bool on)
{
    row.values[day] = on ? u"1"_s : u"0"_s;
    row.captions[day] = on ? u"yes"_s : u"no"_s;
    row.hints[day] = day;
}

} // namespace

QString recipientNumber(const QString& typed)
{
    // Brings a local phone number into international form: "0821234567" has ten digits and a
    // leading 0, so it becomes "27821234567". An email address, or a number of another form, comes
    // back with only its outer blanks removed.
    const QString entry = typed.trimmed();
    // This is true for an empty entry as well; the length test below keeps it from being
    // converted, and the empty text is returned for the caller to refuse.
    const bool digits = std::all_of(entry.begin(), entry.end(), [](QChar c) { return c.isDigit(); });
    if (digits && entry.size() == 10 && entry.startsWith(u'0'))
        return u"27"_s + entry.mid(1);
    return entry;
}

SetupPageContent recipientsPageContent(const QByteArray& reply, const QString& farm)
{
    SetupPageContent page;
    SetupColumn name;
    name.key = kRecipientName;
    name.width = 220;
    name.caption = translated(u"Number"_s);
    page.columns.append(name);
    for (const QString& day : kDays) {
        SetupColumn c;
        c.key = day;
        c.kind = SetupCellKind::Icon;
        c.switches = true;
        c.width = 80;
        c.caption = day;
        c.alignment = Qt::AlignCenter;
        c.level = SetterLevel::Client;
        page.columns.append(c);
    }
    SetupColumn del;
    del.key = kRecipientDelete;
    del.kind = SetupCellKind::Button;
    del.width = 100;
    del.caption = translated(u"Delete"_s);
    del.level = SetterLevel::Client;
    page.columns.append(del);

    const QStringList lines = SplitLines(replyText(reply));
    // Without any lines only this heading is left out; the row for adding a number and the note
    // still follow, so a first recipient can be added.
    if (!lines.isEmpty())
        page.rows.append(setupTextRow(SetupRowKind::Heading, translated(u"SMS Configuration for "_s) + farm.toUpper()));
    for (const QString& line : lines) {
        const QStringList f = SplitComma(line);
        // Lines of another kind, or without at least one day after the number, are passed over
        // without a message.
        if (f.value(0).trimmed().compare(u"sms"_s, Qt::CaseInsensitive) != 0 || f.size() < 3)
            continue;
        SetupRow row;
        row.values[kRecipientRole] = u"recipient"_s;
        row.values[kRecipientName] = f[1];
        row.hints[kRecipientName] = f[1];
        // The days follow the number in the order of kDays, from field 2 on.
        // "sms,27821234567,send,no,send" switches on Monday and Wednesday; the days past the end
        // of a short line read as empty and so are off.
        for (int d = 0; d < kDays.size(); ++d)
            showDay(row, kDays[d], f.value(2 + d).trimmed().compare(u"send"_s, Qt::CaseInsensitive) == 0);
        page.rows.append(row);
    }
    page.rows.append(setupTextRow(SetupRowKind::Heading, translated(u"Add new number or email to receive recommendations"_s)));
    SetupRow add;
    add.values[kRecipientRole] = u"add"_s;
    add.values[kRecipientName] = translated(u"Click button to add number: "_s);
    // The delete column's button doubles as the add button on this row, so the key alone does not
    // tell the two apart and cellClicked has to look at the role.
    add.captions[kRecipientDelete] = translated(u"Add"_s);
    for (const QString& day : kDays)
        add.hidden << day;
    page.rows.append(add);
    page.rows.append(setupTextRow(SetupRowKind::Heading,
                             translated(u"Note: Hydrovale may bill the client R1.00 per sms sent, emails are free!"_s)));
    return page;
}

void RecipientsPageActions::reload()
{
    reopen({SetupPageId::SendRecommendations});
}

void RecipientsPageActions::cellClicked(int row, const QString& key)
{
    if (row < 0 || row >= m_page.model->rowCountOf())
        return;
    // Rows with neither role, such as headings, match no branch, so a click on them does nothing.
    const QString role = m_page.model->value(row, kRecipientRole);
    if (role == u"add"_s && key == kRecipientDelete)
        addRecipient();
    else if (role == u"recipient"_s && key == kRecipientDelete)
        deleteRecipient(row);
    else if (role == u"recipient"_s && kDays.contains(key))
        toggleDay(row, key);
}

void RecipientsPageActions::toggleDay(int row, const QString& day)
{
    SetupGridModel& model = *m_page.model;
    const QString number = model.value(row, kRecipientName);
    // The state before the click is kept because both the posted value and a later restore are
    // derived from it.
    const bool before = model.value(row, day) == u"1"_s;
    // Works on a copy of the row, so that showDay decides value and caption, and then writes just
    // those two into the model. The hint is the day's name and does not change.
    auto show = [this, day](int r, bool on) {
        SetupRow shown = m_page.model->row(r);
        showDay(shown, day, on);
        m_page.model->setValueQuietly(r, day, shown.values[day]);
        m_page.model->setCellCaption(r, day, shown.captions[day]);
    };
    show(row, !before);
    // Disabled until the answer, so that two opposite changes of the same day are not under way
    // together.
    model.setCellEnabled(row, day, false);
    WriteAction action;
    action.scriptPath = kRecipientsScript;
    action.fields = clientRecordsFields(m_services);
    action.fields.add(u"number"_s, number)
        .add(u"dag"_s, day)
        .add(u"aan"_s, before ? u"0"_s : u"1"_s)
        .add(u"set"_s, u"1"_s)
        .add(u"id"_s, QString::number(randomId()));
    action.waitText = u"Saving"_s;
    action.refusedMessage = u"The change was not saved, please try again"_s;
    action.connectionMessage = u"Problem with connection, the change was not saved"_s;
    const int page = m_pageNumber;
    action.done = [this, page, row, number, day, before, show](WriteOutcome outcome, const HttpResult&) {
        // The page may have been loaded again while the save was under way. The row number could
        // then belong to another recipient, and the reloaded row must not be altered by an old
        // answer.
        if (page != m_pageNumber || m_page.model->value(row, kRecipientName) != number)
            return;
        m_page.model->setCellEnabled(row, day, true);
        // Any outcome but success restores the old state: a day showing "yes" turns to "no" on the
        // click, posts "0", and goes back to "yes" when the save is refused.
        if (outcome != WriteOutcome::Sukses)
            show(row, before);
    };
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action, &m_page);
}

void RecipientsPageActions::deleteRecipient(int row)
{
    const QString number = m_page.model->value(row, kRecipientName);
    const int page = m_pageNumber;
    askYesNo(u"Stop sending recommendations to %1?"_s.arg(number), &m_page, [this, page, row, number] {
        // The page stays live while the question is open, so the row is compared again when the
        // answer comes; otherwise another recipient could be deleted than the one named in the
        // question.
        if (page != m_pageNumber || m_page.model->value(row, kRecipientName) != number)
            return;
        // Neither the caption nor the disabling is undone here, because the reload that follows
        // every outcome builds the row anew.
        m_page.model->setCellCaption(row, kRecipientDelete, translated(u"Deleting"_s));
        m_page.model->setCellEnabled(row, kRecipientDelete, false);
        WriteAction action;
        action.scriptPath = kRecipientsScript;
        action.fields = clientRecordsFields(m_services);
        action.fields.add(u"number"_s, number).add(u"del"_s, u"1"_s).add(u"id"_s, QString::number(randomId()));
        action.refusedMessage = u"The number was not deleted, please try again"_s;
        action.connectionMessage = u"Problem with connection, the number was not deleted"_s;
        // Whatever happened, the page shows what the service holds now.
        action.reload = [this] { reload(); };
        action.reloadAfter = ReloadAfter::Always;
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
    });
}

void RecipientsPageActions::addRecipient()
{
    // The dialog outlives this function, since open() returns at once; it therefore lives on the
    // heap and deletes itself when closed.
    auto* dialog = new QInputDialog(&m_page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(translated(u"SMS/Email Recommendations"_s));
    dialog->setLabelText(translated(u"Phone number or email address to receive sms:"_s));
    connect(dialog, &QInputDialog::textValueSelected, this, [this](const QString& typed) {
        const QString entry = recipientNumber(typed);
        // Only an empty entry is refused here. Whether any other text is a usable number or
        // address is left to the service.
        if (entry.isEmpty()) {
            ShowMessageTranslated(u"Invalid number / email address"_s);
            return;
        }
        WriteAction action;
        action.scriptPath = kRecipientsScript;
        action.fields = clientRecordsFields(m_services);
        action.fields.add(u"number"_s, entry).add(u"add"_s, u"1"_s).add(u"id"_s, QString::number(randomId()));
        action.refusedMessage = u"The number was not added, please try again"_s;
        action.connectionMessage = u"Problem with connection: the number may not have been added"_s;
        action.reload = [this] { reload(); };
        // Also after a lost connection, because the number may have been stored although the
        // answer never arrived; the reloaded list settles it.
        action.reloadAfter = ReloadAfter::Always;
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, action);
    });
    dialog->open();
}

void installRecipientsPage(FieldSetupPage& page, ProgramServices& services)
{
    page.setPageBuilder(SetupPageId::SendRecommendations, [&services](const QByteArray& reply) {
        // Read when a reply is shown, not at installation, so the heading names the farm that is
        // current at that moment.
        const SignInState& state = services.signIn();
        return recipientsPageContent(reply, state.sCurrentGroep + u" - "_s + state.sCurrentPlaas);
    });
    auto* actions = new RecipientsPageActions(services, page);
    routeSetupClicks(page, actions, {SetupPageId::SendRecommendations},
                     [actions](int row, const QString& key) { actions->cellClicked(row, key); });
}

} // namespace ovira

#include "moc_recipients_page.cpp"
