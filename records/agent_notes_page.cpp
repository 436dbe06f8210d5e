/*
 * Shows a field's agent notes as a scrolling list of cards and posts new, changed and deleted
 * notes to the service. Opening the page empties the list, starts a fetch and adds the cards when
 * the reply comes in. A save or deletion that succeeds runs the same opening routine, so cards are
 * built from a reply and not patched in place. One container widget holds the whole list, and
 * replacing it disposes of the old cards, editors and memo; pointers to them are good until the
 * next rebuild.
 */
#include "records/agent_notes_page.h"

#include "core/net/requests.h"
#include "records/records_fetch.h"
#include "ui/ask_yes_no.h"
#include "ui/list_pictures.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Shared by the new-note panel, the editors and the group headings, so the three keep one colour.
constexpr char kSkyBlue[] = "#87CEEB";

// The picture is loaded at the size it is shown, so it is not scaled again. The hint comes in
// untranslated: the tooltip translates it here, while the accessible name is set from the source
// text.
QToolButton* pictureButton(const QString& picture, const QString& hint, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(QIcon(LoadResourceImage(picture, QSize(14, 14))));
    button->setIconSize(QSize(14, 14));
    button->setToolTip(translated(hint));
    // It shows a picture only: its hint is what a screen reader calls it.
    setTranslatableAccessibleName(button, hint);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Used for the new-note panel and for the editors, which therefore share one object name. A search
// by that name can find several buttons, so the callers work with the returned pointer.
QPushButton* saveButton(QWidget* parent)
{
    auto* save = new QPushButton(translated(u"Save"_s), parent);
    save->setObjectName(u"btnSaveAgentNote"_s);
    save->setStyleSheet(u"background: #3fa34d; color: white; padding: 3px; margin: 5px 50px;"_s);
    return save;
}

} // namespace

// Builds the parts that outlive a reload, the title and the scroll area. rebuild() needs m_scroll
// and so comes last. No request goes out here: the page holds just the new-note panel until
// imgAgentNotesShowClick() runs.
AgentNotesPage::AgentNotesPage(ProgramServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(u"tabAgentNotes"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    auto* title = new QLabel(translated(u"Agent Notes"_s), this);
    QFont font = title->font();
    font.setPointSize(14);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    title->setToolTip(translated(u"Only visible to agents"_s));
    column->addWidget(title);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_scroll, 1);
    rebuild();
}

// A fresh list with only the new-note panel; editors left open go with the old list.
void AgentNotesPage::rebuild()
{
    // Made without a parent, because the scroll area takes ownership at the end of this method.
    // The member is switched over first, so what is built below belongs to the new list.
    lbAgentNotes = new QWidget;
    lbAgentNotes->setObjectName(u"lbAgentNotes"_s);
    m_list = new QVBoxLayout(lbAgentNotes);
    m_list->setContentsMargins(2, 0, 2, 0);
    m_list->setSpacing(0);
    // The stretch stays last and pushes the rows to the top; later rows go in at count() - 1, just
    // before it. With the stretch alone count() is 1, so the panel lands at index 0, and the first
    // heading or card then goes to index 1.
    m_list->addStretch(1);

    auto* panel = new QFrame(lbAgentNotes);
    panel->setObjectName(u"newNotePanel"_s);
    // The selector keeps the colour on the panel itself; without it the heading, memo and button
    // inside would inherit the rule.
    panel->setStyleSheet(u"#newNotePanel { background: "_s + QString::fromLatin1(kSkyBlue) + u"; }"_s);
    panel->setFixedHeight(120);
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(2, 2, 2, 2);
    auto* heading = new QLabel(translated(u"Add new note:"_s), panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setContentsMargins(10, 0, 0, 0);
    inside->addWidget(heading);
    newNoteMemo = new QPlainTextEdit(panel);
    newNoteMemo->setObjectName(u"newNoteMemo"_s);
    // Tab goes on to "Save"; it is never typed into a note.
    newNoteMemo->setTabChangesFocus(true);
    heading->setBuddy(newNoteMemo);
    inside->addWidget(newNoteMemo, 1);
    newNoteSave = saveButton(panel);
    inside->addWidget(newNoteSave);
    // The pointers are captured by value, so the button stays with the memo made beside it even
    // when the members point to a newer list. The empty id marks a new note.
    connect(newNoteSave, &QPushButton::clicked, this,
            [this, memo = newNoteMemo, save = newNoteSave] { btnSaveAgentNote(memo, save, {}); });
    m_list->insertWidget(m_list->count() - 1, panel);
    m_scroll->setWidget(lbAgentNotes); // frees the previous list
}

// Serves the opening click and the reload after a write. The list is emptied before the request,
// so the notes of a former field do not stay on screen while the reply is awaited. Without a field
// the page is not even shown.
void AgentNotesPage::imgAgentNotesShowClick()
{
    const std::optional<SessionStamp> shown = recordsField(m_services, field);
    if (!shown)
        return;
    Q_EMIT showRequested();
    rebuild();
    // Opening twice in a row empties the list twice and sends two requests. showNotes() appends
    // without clearing, so if both replies were let through the notes would appear twice; the
    // older token makes the first reply fail the isNewest() test.
    const LoadToken token = m_loads.next(shown->groep, shown->plaas, shown->land);
    m_loading = true;
    auto signedIn = wantedWhileSignedIn(m_services);
    fetchRecords(
        m_services, this, QString::fromLatin1(kIrrigationListScript),
        agentNotesListForm(recordsCredentials(m_services, *shown), shown->land, currentScreen(), randomId()),
        [this, token, signedIn] { return m_loads.isNewest(token) && signedIn(); },
        [this](const HttpResult& result) { showNotes(result.body); });
}

// Relies on rebuild() having left nothing but the panel and the stretch. A reply that cannot be
// parsed adds no rows, and loading counts as finished all the same.
void AgentNotesPage::showNotes(const QByteArray& body)
{
    m_loading = false;
    const auto groups = parseAgentNotes(body);
    if (!groups)
        return;
    QString previous;
    for (const AgentNoteGroup& group : *groups) {
        // A heading is added when the name changes, not once per group: names A, A, B give two
        // headings, while A, B, A give three. A first group with an empty name equals the initial
        // value of previous and gets none.
        if (group.name != previous) {
            auto* heading = new QLabel(group.name, lbAgentNotes);
            heading->setObjectName(u"groupHeading"_s);
            // Text from the service is shown literally. QLabel's automatic format would read a
            // name containing tags as rich text; the date and note labels are set the same way.
            heading->setTextFormat(Qt::PlainText);
            heading->setFixedHeight(20);
            heading->setContentsMargins(4, 0, 4, 0);
            heading->setStyleSheet(u"color: "_s + QString::fromLatin1(kSkyBlue) + u"; font-weight: bold;"_s);
            m_list->insertWidget(m_list->count() - 1, heading);
            previous = group.name;
        }
        for (const AgentNote& note : group.notes)
            m_list->insertWidget(m_list->count() - 1, noteCard(note));
    }
}

// The card keeps the note's id and text as properties, so an edit needs nothing but the card. The
// parsed reply is local to showNotes() and gone by the time an icon is clicked.
QWidget* AgentNotesPage::noteCard(const AgentNote& note)
{
    auto* card = new QFrame(lbAgentNotes);
    card->setObjectName(u"noteCard"_s);
    card->setProperty("noteId", note.id);
    card->setProperty("noteText", note.b);
    card->setStyleSheet(u"#noteCard { border-bottom: 2px solid #D3D3D3; }"_s);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(2, 12, 2, 2);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    if (note.isNew == u"1"_s) {
        auto* badge = new QLabel(card);
        badge->setObjectName(u"newIcon"_s);
        badge->setPixmap(LoadResourceImage(u"newicon"_s, QSize(20, 20)));
        top->addWidget(badge);
    }
    top->addStretch(1);
    auto* date = new QLabel(note.dte, card);
    date->setObjectName(u"noteDate"_s);
    date->setTextFormat(Qt::PlainText);
    date->setStyleSheet(u"color: black; font-weight: bold; font-size: 10pt;"_s);
    top->addWidget(date);
    QToolButton* edit = pictureButton(u"editicon"_s, u"Edit this note"_s, u"editNote"_s, card);
    QToolButton* remove = pictureButton(u"deleteicon"_s, u"Delete this note"_s, u"deleteNote"_s, card);
    top->addWidget(edit);
    top->addWidget(remove);
    column->addLayout(top);

    auto* text = new QLabel(note.b, card);
    text->setObjectName(u"noteText"_s);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setStyleSheet(u"color: #808080;"_s);
    column->addWidget(text);

    // The edit icon is a child of the card, so the captured card exists whenever it is clicked.
    // The deletion gets a copy of the id, because note is a reference into the parsed reply.
    connect(edit, &QToolButton::clicked, this, [this, card] { btnEditAgentNote(card); });
    connect(remove, &QToolButton::clicked, this, [this, id = note.id, remove] { btnDeleteAgentNote(id, remove); });
    return card;
}

// Puts the editor at the bottom of the card, under the note's text, which stays readable. Several
// cards can have one open at a time; an editor stays until rebuild() replaces the list.
void AgentNotesPage::btnEditAgentNote(QWidget* card)
{
    // A second click on the icon finds the editor already in the card and does nothing, which
    // keeps what has been typed there.
    if (!card || card->findChild<QWidget*>(u"noteEditor"_s))
        return;
    const QString id = card->property("noteId").toString();
    const QString original = card->property("noteText").toString();
    auto* editor = new QFrame(card);
    editor->setObjectName(u"noteEditor"_s);
    editor->setStyleSheet(u"#noteEditor { background: "_s + QString::fromLatin1(kSkyBlue) + u"; }"_s);
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(5, 5, 5, 5);
    // Made in reading order, which Tab follows: the revert icon over the memo.
    QToolButton* undo = pictureButton(u"undoicon"_s, u"Revert to original"_s, u"revertNote"_s, editor);
    auto* memo = new QPlainTextEdit(original, editor);
    memo->setObjectName(u"editMemo"_s);
    memo->setTabChangesFocus(true);
    memo->setMinimumHeight(60);
    setTranslatableAccessibleName(memo, u"Edit this note"_s);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(undo);
    column->addLayout(top);
    column->addWidget(memo);
    QPushButton* save = saveButton(editor);
    column->addWidget(save);
    // The cast holds because noteCard() gives its cards a QVBoxLayout. Another layout class there
    // would make it undefined behaviour.
    static_cast<QVBoxLayout*>(card->layout())->addWidget(editor);
    // With the memo as receiver, the connection ends when the memo does. Setting the text this way
    // also clears the memo's own undo history.
    connect(undo, &QToolButton::clicked, memo, [memo, original] { memo->setPlainText(original); });
    connect(save, &QPushButton::clicked, this, [this, memo, save, id] { btnSaveAgentNote(memo, save, id); });
    memo->setFocus();
}

// The new-note panel and the editors both end here, told apart by replaces alone. Blank text is
// turned away before a request is made, yet the text is handed on untrimmed: three spaces are
// refused, while a word with a space before it keeps that space.
void AgentNotesPage::btnSaveAgentNote(QPlainTextEdit* memo, QPushButton* button, const QString& replaces)
{
    if (!memo)
        return;
    const QString text = memo->toPlainText();
    if (text.trimmed().isEmpty()) {
        memo->setFocus();
        ShowMessageTranslated(u"Nothing entered"_s, {}, window());
        return;
    }
    const std::optional<SessionStamp> shown = recordsField(m_services, field);
    if (!shown)
        return;
    WriteAction action;
    action.scriptPath = QString::fromLatin1(kCaptureScript);
    action.fields = agentNoteSaveForm(recordsCredentials(m_services, *shown), shown->land, text,
                                      now().toString(u"yyyy/MM/dd HH:mm:ss"_s), currentScreen(), replaces,
                                      randomId());
    action.refusedMessage = u"Problem saving note"_s;
    action.connectionMessage = u"Problem with connection"_s;
    action.busyWidgets = {button, memo};
    action.stillWanted = wantedWhileSignedIn(m_services);
    // A note that did not go through stays in its memo for another try.
    action.reload = [this] { imgAgentNotesShowClick(); };
    // The reload replaces the whole list, including other open editors and their text, so it is
    // tied to success.
    action.reloadAfter = ReloadAfter::Sukses;
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
}

// Nothing is sent until the question is answered. The handler asks for the field again at that
// moment, and a blank id or no field ends it there.
void AgentNotesPage::btnDeleteAgentNote(const QString& id, QWidget* icon)
{
    askYesNo(u"Delete this note? (This can not be undone)"_s, window(), [this, id, icon = QPointer(icon)] {
        const std::optional<SessionStamp> shown = recordsField(m_services, field);
        if (id.trimmed().isEmpty() || !shown)
            return;
        WriteAction action;
        action.scriptPath = QString::fromLatin1(kCaptureScript);
        action.fields = agentNoteDeleteForm(recordsCredentials(m_services, *shown), shown->land, id, currentScreen(),
                                            randomId());
        action.refusedMessage = u"Problem deleting note"_s;
        action.connectionMessage = u"Problem with connection"_s;
        // The list may have been rebuilt while the question was open, taking the icon with it. The
        // deletion needs just the id, so it goes ahead without a widget to mark as busy.
        if (icon)
            action.busyWidgets = {icon.data()};
        action.stillWanted = wantedWhileSignedIn(m_services);
        action.reload = [this] { imgAgentNotesShowClick(); };
        action.reloadAfter = ReloadAfter::Sukses;
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
    });
}

} // namespace ovira

#include "moc_agent_notes_page.cpp"
