#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;
class QObject;

namespace ovira {

class LanguageDictionary;
class TfrmWait;

// The program's language dictionary; every caption and message passes through it.
LanguageDictionary& languageDictionary();
QString translated(const QString& text);

// The window messages belong to when no parent is given and no window is active; the main window sets itself.
void setMainWindowForMessages(QWidget* window);
// The window a message, question or dialog opened for `parent` (or, without one, for the active window) stays over:
// the nearest one on screen that is not a tool window, the main window when there is none; null before any shows.
QWidget* dialogOwner(QWidget* parent);

// Shows a translated message with an OK button, over the parent's window (or the active one). It does not block: onClosed runs once the user closed it.
// Messages show one at a time: while one is open the next waits for it to close (the returned box is the one open
// then), and a text already open or waiting last is not said twice in a row.
QMessageBox* ShowMessageTranslated(const QString& text, const std::function<void()>& onClosed = {},
                                   QWidget* parent = nullptr);
// Forgets the messages waiting behind the open one, and the open one itself: the next message shows at once.
void dropWaitingMessages();
// The same without translation, for the few messages that are shown as received.
QMessageBox* ShowPlainMessage(const QString& text, const std::function<void()>& onClosed = {},
                              QWidget* parent = nullptr);

// Says that the file at `path` could not be written (a full disk, a file another program holds, a folder that
// refuses it) and that nothing was changed there: every save that fails says so with this message.
QMessageBox* ShowSaveFailed(const QString& path, QWidget* parent = nullptr);

// Creates and shows a waiting window with a translated text; the caller frees it or hands it to a thread.
TfrmWait* LoadWaitForm(const QString& text, QWidget* owner = nullptr);

// Opens a file with the program the desktop associates with it; whether a program took it is returned, not said.
bool OpenWithShell(const QString& path);
// Opens a file just saved with `opener`; when no program on this computer opens it, says where it was saved.
void OpenSavedOrSayWhere(const QString& path, const std::function<bool(const QString&)>& opener,
                         QWidget* parent = nullptr);

enum class SaveOutcome { Saved, Cancelled, Failed };
using SaveDone = std::function<void(SaveOutcome, const QString& path)>;

// A save dialog's question: where it opens, the file name it proposes there, and how the chosen name
// becomes the path written (by default as chosen). `open` runs on the written file.
struct SaveRequest {
    QString folder;
    QString proposedName;
    QString title;
    QString filter;
    std::function<QString(const QString& chosen)> pathFor;
    std::function<void(const QString& path)> open = OpenWithShell;
};

// Asks without blocking, writes the file with `write` once a name is chosen and opens it when that worked; when it
// did not, nothing opens and ShowSaveFailed says so. `done` hears the outcome and the path (empty when cancelled),
// after that message. When `pathFor` turns the chosen name into that of a file that exists, the user is asked first
// whether to replace it; No cancels. `write` must keep the file that was there when it fails (writeFileBytes does).
void saveAndOpen(const SaveRequest& request, QWidget* parent, const std::function<bool(const QString& path)>& write,
                 const SaveDone& done = {});

// Asks where to save a received file (in the Downloads folder), writes it and opens it; a failure is said.
void saveandopenpdf(const QByteArray& data, const QString& name, QWidget* parent, const SaveDone& done = {});
void SaveAndOpenCSV(const QString& text, const QString& name, QWidget* parent, const SaveDone& done = {});
// A CSV file as received (the service's own file): its bytes are written unchanged.
void SaveAndOpenCSV(const QByteArray& data, const QString& name, QWidget* parent, const SaveDone& done = {});

// Key and mouse-button state as the last input events left it.
bool IsShiftKeyPressed();
bool IsCtrlKeyPressed();
bool IsLeftKeyPressed();
bool IsRightKeyPressed();
bool IsLeftButtonPressed();
// Watches the arrow keys for the two functions above; installed once on the application.
void installKeyStateTracker();

// Hover helpers for pictures: opacity 1, 0.9, 0.4 and 0.2.
void imgOpacityFull(QWidget* sender);
void imgOpacityMedium(QWidget* sender);
void imgOpacityLow(QWidget* sender);
void imgOpacityVeryLow(QWidget* sender);
// Binds enter and leave of a picture to two of the above.
void bindHoverOpacity(QWidget* picture, void (*onEnter)(QWidget*), void (*onLeave)(QWidget*));

// Takes a hover picture or chart off the screen at once and frees it when the event under way is over. A leave can
// arrive while Qt hides or shows the pictures's parent and walks its children: deleting a child there pulls it out
// from under that walk.
void discardWidget(QWidget* widget);

} // namespace ovira
