/*
 * Lists what has been captured for a field, and lets the user add an entry, edit his own and
 * export the list as CSV. Viewing empties the list and starts a fetch; showEntries() turns the
 * reply into rows, storing the raw parts of an entry as item data and the export text in a member.
 * Edits work from the item data, not from the text on screen. Both kinds of write lead back to the
 * view routine, a capture after success and an edit whatever the outcome. Two parts share a row: a
 * delegate paints the text, and a widget laid over it holds the icons.
 */
#include "records/irrigation_records.h"

#include "core/convert/dates.h"
#include "core/net/requests.h"
#include "core/util/files.h"
#include "core/util/text.h"
#include "records/records_fetch.h"
#include "ui/item_actions.h"
#include "ui/list_pictures.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/hint_events.h"
#include "ui/widget_rows_view.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

QIcon pictureIcon(const QString& name, int side)
{
    return QIcon(LoadResourceImage(name, QSize(side, side)));
}

// The list's picture of an entry follows its kind without regard to case.
QString itemPicture(const QString& tipe)
{
    if (tipe.compare(u"irrigation"_s, Qt::CaseInsensitive) == 0)
        return u"dropicon"_s;
    if (tipe.compare(u"rainfall"_s, Qt::CaseInsensitive) == 0)
        return u"reenicon"_s;
    // Anything that is neither irrigation nor rainfall ends here, kinds unknown to the program
    // included.
    return u"noteicon"_s;
}

// The room an entry row's icons take at its right, with a small gap before them.
int iconRoom(const QListWidget& list, int row)
{
    // The widget itself is stretched over the whole row, so its width says nothing about the
    // icons; the layout's minimum does. A minimum of 50 gives 54. A row without a widget, such as
    // a message line, gives 0 and keeps its full width for text.
    const QWidget* icons = list.itemWidget(list.item(row));
    return icons && icons->layout() ? icons->layout()->minimumSize().width() + 4 : 0;
}

} // namespace

// Paints an entry's picture and text in the part of the row left of its icons, so a long entry is cut short
// ("...") before them instead of running underneath; the row's selection still spans the whole row.
class EntryTextDelegate : public QStyledItemDelegate {
public:
    // A view does not take ownership of its delegate, so the list is made the parent and deletes
    // it.
    explicit EntryTextDelegate(QListWidget* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem whole = option;
        initStyleOption(&whole, index);
        QStyle* style = m_list->style();
        // The background goes first, with the full rectangle. Drawn after the item it would cover
        // the text.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &whole, painter, m_list);
        const QStyleOptionViewItem left = leftOfIcons(whole, index.row());
        style->drawControl(QStyle::CE_ItemViewItem, &left, painter, m_list);
    }

    // Works out, outside a paint event, where paint() puts the text. No option comes from the view
    // here, so one is filled in from the list's own settings; a setting that differs from the
    // view's would give a rectangle that does not match the screen.
    QRect textRect(int row) const
    {
        QStyleOptionViewItem opt;
        opt.initFrom(m_list->viewport());
        opt.rect = m_list->visualItemRect(m_list->item(row));
        // Set before initStyleOption(), which limits the entry's picture to this size; the text
        // begins after the picture.
        opt.decorationSize = m_list->iconSize();
        opt.textElideMode = m_list->textElideMode();
        initStyleOption(&opt, m_list->model()->index(row, 0));
        const QStyleOptionViewItem left = leftOfIcons(opt, row);
        return m_list->style()->subElementRect(QStyle::SE_ItemViewItemText, &left, m_list);
    }

private:
    // Painting and measuring both pass through here, so they agree on where the text has to stop.
    // Just the right edge moves: an edge at 399 with 54 pixels for the icons becomes 345.
    QStyleOptionViewItem leftOfIcons(const QStyleOptionViewItem& option, int row) const
    {
        QStyleOptionViewItem left = option;
        left.rect.setRight(option.rect.right() - iconRoom(*m_list, row));
        return left;
    }

    QListWidget* m_list;
};

IrrigationRecordsPage::IrrigationRecordsPage(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(u"tabIrrigations"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);

    auto* heading = new QHBoxLayout;
    auto* title = new QLabel(translated(u"Comments / Irrigations"_s), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    title->setFont(bold);
    Image14 = new QToolButton(this);
    Image14->setObjectName(u"Image14"_s);
    Image14->setText(u"CSV"_s);
    Image14->setToolTip(translated(u"Export to Excel"_s));
    heading->addWidget(title, 1);
    heading->addWidget(Image14);
    column->addLayout(heading);

    Panel26 = new QWidget(this);
    Panel26->setObjectName(u"Panel26"_s);
    auto* form = new QVBoxLayout(Panel26);
    form->setContentsMargins(0, 0, 0, 0);
    form->addWidget(new QLabel(translated(u"Insert at date and time:"_s), Panel26));
    auto* when = new QHBoxLayout;
    noteDate = new QDateTimeEdit(Panel26);
    noteDate->setObjectName(u"noteDate"_s);
    noteDate->setDisplayFormat(u"yyyy/MM/dd HH:mm"_s);
    noteType = new QComboBox(Panel26);
    noteType->setObjectName(u"noteType"_s);
    // These names stay untranslated because they are also read back: btnCaptureNoteClick() turns
    // the current text into a kind, and mnuCaptureBesproeiingClick() selects by the kind's name. A
    // translated item would match neither.
    noteType->addItems({u"Irrigation"_s, u"Rainfall"_s, u"Note"_s});
    when->addWidget(noteDate, 1);
    when->addWidget(noteType);
    form->addLayout(when);
    noteMemo = new QPlainTextEdit(Panel26);
    noteMemo->setObjectName(u"noteMemo"_s);
    // Tab goes on to "Capture"; it is never typed into the entry.
    noteMemo->setTabChangesFocus(true);
    noteMemo->setMaximumHeight(80);
    form->addWidget(noteMemo);
    btnCaptureNote = new QPushButton(translated(u"Capture"_s), Panel26);
    btnCaptureNote->setObjectName(u"btnCaptureNote"_s);
    btnCaptureNote->setStyleSheet(u"background: #3fa34d; color: white; padding: 4px;"_s);
    form->addWidget(btnCaptureNote);
    column->addWidget(Panel26);
    // The form starts hidden. mnuCaptureBesproeiingClick() opens it; a successful capture or
    // btnShowIrrigationsClick() hides it again.
    Panel26->hide();

    // A screen reader walks the entries and their edit pictures; Return, Enter or Space edit the current entry as
    // a click on its picture does.
    lbIrrigationsEntered = new ItemsAndWidgetsList(this);
    lbIrrigationsEntered->setObjectName(u"lbIrrigationsEntered"_s);
    setTranslatableAccessibleName(lbIrrigationsEntered, u"Irrigations entered"_s);
    lbIrrigationsEntered->setIconSize(QSize(18, 18));
    m_entryDelegate = new EntryTextDelegate(lbIrrigationsEntered);
    lbIrrigationsEntered->setItemDelegate(m_entryDelegate);
    column->addWidget(lbIrrigationsEntered, 1);

    // The keys run the same method as the edit picture, so rows that may not be edited are turned
    // away there and need no test here.
    pressCurrentItemOnKeys(lbIrrigationsEntered, [this](const QModelIndex& index) {
        clickEditIrrigation(lbIrrigationsEntered->item(index.row()));
    });
    connect(btnCaptureNote, &QPushButton::clicked, this, &IrrigationRecordsPage::btnCaptureNoteClick);
    connect(Image14, &QToolButton::clicked, this, &IrrigationRecordsPage::Image14Click);
}

// Asks the delegate, so the answer takes the icons into account just as the painting does.
QRect IrrigationRecordsPage::entryTextRect(int row) const
{
    return m_entryDelegate->textRect(row);
}

// Opens the form for a capture at a moment picked on the chart. The list is emptied and no fetch
// is started here; a successful capture brings the entries back.
void IrrigationRecordsPage::mnuCaptureBesproeiingClick(RecordKind kind, double chartTime)
{
    const QDateTime at = toQDateTime(chartTime);
    // Taking date and time apart and joining them again gives a local time with the same clock
    // reading. A 14:30 that the conversion had marked as UTC would stay 14:30 and not be shifted
    // by the time zone.
    noteDate->setDateTime(QDateTime(at.date(), at.time()));
    Panel26->show();
    lbIrrigationsEntered->clear();
    Q_EMIT showRequested();
    noteType->setCurrentText(recordKindName(kind));
    noteMemo->setFocus();
}

// The view routine leaves the form as it finds it, so the plain list has to hide it here.
void IrrigationRecordsPage::btnShowIrrigationsClick()
{
    Panel26->hide();
    mnuViewIrrigataionsManualClick();
}

// A line of text in place of entries. It can't be selected, and it has no EditableRole data, so
// clickEditIrrigation() ignores it when a key is pressed on it.
void IrrigationRecordsPage::addMessageItem(const QString& text)
{
    auto* item = new QListWidgetItem(translated(text), lbIrrigationsEntered);
    item->setFlags(Qt::ItemIsEnabled);
}

// A given time does no more than preset the form's date; it does not narrow the entries asked for.
// Reloads call this without a time and so leave the date alone.
void IrrigationRecordsPage::mnuViewIrrigataionsManualClick(std::optional<double> chartTime)
{
    if (chartTime) {
        const QDateTime at = toQDateTime(*chartTime);
        noteDate->setDateTime(QDateTime(at.date(), at.time()));
    }
    const std::optional<SessionStamp> shown = recordsField(m_services, field);
    if (!shown)
        return;
    lbIrrigationsEntered->clear();
    addMessageItem(u"Loading..."_s);
    Q_EMIT showRequested();

    // The reply handler gets this copy, so the export is named after the field that was asked for,
    // even if another one is shown by then.
    const QString land = shown->land;
    // If field A is viewed and then field B, a late reply for A no longer holds the newest token
    // and is dropped, so it cannot replace B's rows.
    const LoadToken token = m_loads.next(shown->groep, shown->plaas, land);
    m_loading = true;
    auto signedIn = wantedWhileSignedIn(m_services);
    fetchRecords(
        m_services, this, QString::fromLatin1(kIrrigationListScript),
        irrigationListForm(recordsCredentials(m_services, *shown), land, randomId()),
        [this, token, signedIn] { return m_loads.isNewest(token) && signedIn(); },
        [this, land](const HttpResult& result) { showEntries(result, land); });
}

// Builds the widget laid over a list row. It has no parent yet: setItemWidget() in showEntries()
// hands it to the list. The item must already have its text, which goes into the accessible name.
QWidget* IrrigationRecordsPage::entryRow(const IrrigationEntry& entry, bool editable, QListWidgetItem* item)
{
    auto* row = new QWidget;
    // The widget covers the text painted by the delegate, so its own background has to stay clear.
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 2, 0);
    line->setSpacing(2);
    line->addStretch(1);
    const std::optional<RecordKind> kind = recordKindOf(entry.tipe);
    // Only the kinds in the service's own spelling get their picture at the right.
    if (kind && entry.tipe == recordKindName(*kind)) {
        auto* picture = new QLabel(row);
        picture->setObjectName(u"kindIcon"_s);
        picture->setPixmap(LoadResourceImage(itemPicture(entry.tipe), QSize(18, 18)));
        picture->setToolTip(translated(entry.tipe));
        line->addWidget(picture);
    }
    auto* edit = new QToolButton(row);
    edit->setObjectName(u"editIcon"_s);
    edit->setAutoRaise(true);
    // The list is one stop for Tab, its keys edit the current entry; a screen reader names each picture by its entry.
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAccessibleName(translated(u"Edit"_s) + u' ' + item->text());
    edit->setIcon(pictureIcon(editable ? u"iconcapture"_s : u"iconcapturing"_s, 18));
    if (editable) {
        edit->setToolTip(translated(u"Click to edit this irrigation"_s));
        edit->setCursor(Qt::PointingHandCursor);
        // Clearing the list deletes the item and disposes of this row with it, so the pointer is
        // meant for this connection and not for keeping.
        connect(edit, &QToolButton::clicked, this, [this, item] { clickEditIrrigation(item); });
    } else {
        edit->setToolTip(translated(u"Only "_s) + entry.u + translated(u" can edit this irrigation"_s));
        edit->setEnabled(false);
    }
    line->addWidget(edit);
    return row;
}

// Replaces the "Loading..." line with the reply's rows. Export text and field name are set
// together, so that a file's name and its content belong to the same reply.
void IrrigationRecordsPage::showEntries(const HttpResult& result, const QString& land)
{
    m_loading = false;
    const IrrigationList list = parseIrrigationList(result.body);
    const QString user = m_services.signIn().sCurrentUser;
    lbIrrigationsEntered->clear();
    // Without the entries member the export text is empty, and Image14Click() then reports that
    // there is nothing to export.
    m_exportText = list.hasEntriesMember ? irrigationExportText(land, list) : QString();
    m_exportField = land;
    for (const IrrigationEntry& entry : list.entries) {
        const QString text = entry.dte + u": "_s + entry.b;
        auto* item = new QListWidgetItem(pictureIcon(itemPicture(entry.tipe), 18), text, lbIrrigationsEntered);
        // Letter case is ignored, so a user who signs in with different capitals can still edit
        // his entries.
        const bool editable = entry.u.compare(user, Qt::CaseInsensitive) == 0;
        // The parts are kept apart because the shown text joins them with a colon, which a note
        // may contain as well; they could not be split out of it again with certainty.
        item->setData(DteRole, entry.dte);
        item->setData(ValueRole, entry.b);
        item->setData(KindRole, entry.tipe);
        item->setData(EditableRole, editable);
        // The hover note: the whole entry, also when the row is too narrow for it.
        item->setToolTip(plainHint(text));
        // A width of 0 keeps long entries from making the list scroll sideways. The height of 24
        // leaves 3 pixels above and below the 18 pixel pictures.
        item->setSizeHint(QSize(0, 24));
        lbIrrigationsEntered->setItemWidget(item, entryRow(entry, editable, item));
    }
    if (list.entries.empty()) {
        lbIrrigationsEntered->clear();
        addMessageItem(u"No irrigation entered manually yet"_s);
    }
}

// Blank text, a value that does not suit the kind and a missing field each end this before
// anything is sent, with the form left as it was.
void IrrigationRecordsPage::btnCaptureNoteClick()
{
    const QString typed = noteMemo->toPlainText();
    if (typed.trimmed().isEmpty()) {
        noteMemo->setFocus();
        ShowMessageTranslated(u"Nothing entered"_s, {}, window());
        return;
    }
    // A text that matches no kind counts as a note, so what was typed is not required to be a
    // number.
    const RecordKind kind = recordKindOf(noteType->currentText()).value_or(RecordKind::Note);
    const std::optional<QString> value = recordValue(kind, typed);
    if (!value) {
        noteMemo->setFocus();
        ShowMessageTranslated(u"Please enter a number"_s, {}, window());
        return;
    }
    const std::optional<SessionStamp> shown = recordsField(m_services, field);
    if (!shown)
        return;
    WriteAction action;
    action.scriptPath = QString::fromLatin1(kCaptureScript);
    action.fields = captureForm(recordsCredentials(m_services, *shown), shown->land, kind, *value,
                                captureTimeText(noteDate->dateTime()), randomId());
    action.waitText = u"Capturing Irrigation"_s;
    action.refusedMessage = u"Problem Capturing"_s;
    action.connectionMessage = u"Problem with connection"_s;
    action.busyWidgets = {btnCaptureNote};
    action.stillWanted = wantedWhileSignedIn(m_services);
    // The form is cleared here and not in the reload, because the view routine does not touch it.
    action.done = [this](WriteOutcome outcome, const HttpResult&) {
        m_services.sStatusText().set(outcome == WriteOutcome::NoConnection ? u"Problem with connection"_s : u"Done"_s);
        // A capture that did not go through keeps the form and its text for another try.
        if (outcome != WriteOutcome::Sukses)
            return;
        noteMemo->clear();
        Panel26->hide();
    };
    action.reload = [this] { mnuViewIrrigataionsManualClick(); };
    action.reloadAfter = ReloadAfter::Sukses;
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
}

// Message lines have no EditableRole data, which reads as false, so they stop here together with
// the entries of other users.
void IrrigationRecordsPage::clickEditIrrigation(QListWidgetItem* item)
{
    if (!item || !item->data(EditableRole).toBool())
        return;
    // The strings are taken out of the item now. A reload while the dialog is open deletes the
    // item, and the answer must not depend on it.
    askEdit(item->text(), item->data(DteRole).toString(), item->data(KindRole).toString(),
            item->data(ValueRole).toString());
}

// Returns as soon as the dialog is open; the answer comes later through the signal, and closing
// with Cancel sends nothing. The dialog deletes itself when it closes. sendEdit() calls this again
// after a failure, with the user's text as the value.
void IrrigationRecordsPage::askEdit(const QString& entryText, const QString& dte, const QString& tipe,
                                    const QString& value)
{
    auto* dialog = new QInputDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(translated(u"Edit Irrigation/Rainfall"_s));
    dialog->setLabelText(translated(u"Edit irrigation or rainfall for "_s) + entryText);
    dialog->setTextValue(value);
    connect(dialog, &QInputDialog::textValueSelected, this,
            [this, entryText, dte, tipe](const QString& typed) { sendEdit(entryText, dte, tipe, typed); });
    m_editDialog = dialog;
    dialog->open();
}

// Sends the edit, or brings the question back with the text just typed, so the user corrects it
// instead of starting over. The kind decides whether that text has to be a number.
void IrrigationRecordsPage::sendEdit(const QString& entryText, const QString& dte, const QString& tipe,
                                     const QString& typed)
{
    // Kinds other than the two amounts (notes, and kinds this program does not know) are free text.
    const RecordKind kind = recordKindOf(tipe).value_or(RecordKind::Note);
    // The question comes back only once the message is closed: opened at once it would cover the message and
    // take the keys, leaving the user a dialog that seems not to answer. It names the entry as the first one did.
    auto askAgain = [this, entryText, dte, tipe, typed](const QString& message) {
        // The page may be gone by the time the message is closed; the guarded pointer then makes
        // this do nothing.
        ShowMessageTranslated(message, [page = QPointer(this), entryText, dte, tipe, typed] {
            if (page)
                page->askEdit(entryText, dte, tipe, typed);
        }, window());
    };
    if (typed.trimmed().isEmpty()) {
        askAgain(u"Nothing entered"_s);
        return;
    }
    const std::optional<QString> value = recordValue(kind, typed);
    if (!value) {
        askAgain(u"Please enter a number"_s);
        return;
    }
    const std::optional<SessionStamp> shown = recordsField(m_services, field);
    if (!shown)
        return;
    WriteAction action;
    action.scriptPath = QString::fromLatin1(kCaptureScript);
    // The entry is named by its dte exactly as the service sent it, not by a date parsed and
    // written anew. Spaces around the new value are cut off.
    action.fields = editEntryForm(recordsCredentials(m_services, *shown), shown->land, value->trimmed(), dte, randomId());
    action.stillWanted = wantedWhileSignedIn(m_services);
    // Runs after this method has returned, so askAgain is captured by copy, together with the
    // strings it holds.
    action.done = [this, askAgain](WriteOutcome outcome, const HttpResult& result) {
        if (outcome == WriteOutcome::Sukses) {
            m_services.sStatusText().set(u"Done"_s);
            return;
        }
        askAgain(outcome == WriteOutcome::Refused ? u"Problem Capturing"_s
                                                  : requestFailureText(result, u"Problem with connection"_s));
    };
    // Refused or lost, the entry may have changed all the same (or been changed by another user): the list is read
    // again whatever the outcome.
    action.reload = [this] { mnuViewIrrigataionsManualClick(); };
    // The reload may empty the list while the question is open again. That works because the
    // dialog has its own strings and does not refer to a row.
    action.reloadAfter = ReloadAfter::Always;
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
}

// Writes out what the last reply held, without asking the service again.
void IrrigationRecordsPage::Image14Click()
{
    if (m_exportText.isEmpty()) {
        ShowMessageTranslated(u"Nothing to export"_s, {}, window());
        return;
    }
    SaveRequest request;
    request.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The field's name becomes part of a file name and may contain characters that a file system
    // does not accept.
    request.proposedName = SafeFileName(u"Irrigations Captured for "_s + m_exportField) + u".csv"_s;
    request.title = translated(u"Export to CSV File"_s);
    request.filter = u"Comma seperated files (*.csv)"_s;
    // Applied to the name the user settles on, which need not carry the ending.
    request.pathFor = [](const QString& chosen) { return withExtension(chosen, u".csv"_s); };
    if (openFile)
        request.open = openFile;
    // The text is copied into the writer, so a reload while the save dialog is open does not
    // change what is written.
    saveAndOpen(request, window(), [text = m_exportText](const QString& path) { return writeTextUtf8(path, text); });
}

} // namespace ovira

#include "moc_irrigation_records.cpp"
