#pragma once

#include "core/records/records_replies.h"
#include "core/session/load_token.h"
#include "records/records_fetch.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ovira {

class ProgramServices;

// The drawer page "Agent Notes" (`tabAgentNotes`): a panel for a new note, then the field's notes under their group
// headings, each with its date, a "new" mark, and pictures to edit and delete it. The list loads on a worker and
// the newest load wins; every save and deletion is sent once and the list is read again after it worked.
class AgentNotesPage : public QWidget {
    Q_OBJECT
public:
    AgentNotesPage(ProgramServices& services, QWidget* parent = nullptr);

    // The screen the user is on, sent as "screen" (`sCurrentScreen`).
    std::function<QString()> currentScreen = [] { return QStringLiteral("graphs"); };
    // The field whose notes are listed, saved and deleted; the shell hands over the field the graphs draw.
    RecordsFieldSource field;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    QWidget* lbAgentNotes = nullptr;     // the list under the title, built anew at every opening
    QPlainTextEdit* newNoteMemo = nullptr;
    QPushButton* newNoteSave = nullptr;

    // Opens the page and (re)loads the notes of the current field.
    void imgAgentNotesShowClick();
    // Saves the memo's text as a new note, or, with the id of a note, in that note's place.
    void btnSaveAgentNote(QPlainTextEdit* memo, QPushButton* button, const QString& replaces);
    // Opens an editor over the note's card.
    void btnEditAgentNote(QWidget* card);
    // Asks, then deletes the note.
    void btnDeleteAgentNote(const QString& id, QWidget* icon);

    bool loading() const { return m_loading; }

Q_SIGNALS:
    void showRequested();

private:
    void rebuild();
    void showNotes(const QByteArray& body);
    QWidget* noteCard(const AgentNote& note);

    ProgramServices& m_services;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    LoadSequence m_loads;
    bool m_loading = false;
};

} // namespace ovira
