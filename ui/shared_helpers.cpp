#include "ui/shared_helpers.h"

#include "ui/ask_yes_no.h"
#include "ui/wait/tfrm_wait.h"
#include "core/i18n/language_dictionary.h"
#include "core/util/files.h"
#include "core/util/text.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace ovira {

using namespace Qt::StringLiterals;

LanguageDictionary& languageDictionary()
{
    static LanguageDictionary dictionary;
    return dictionary;
}

QString translated(const QString& text)
{
    return languageDictionary().translate(text);
}

namespace {

QPointer<QWidget>& mainWindowForMessages()
{
    static QPointer<QWidget> window;
    return window;
}

// The program's messages, one at a time. Two failures within a moment (a write and the page load after it, two
// loads while the service is down) would otherwise open two boxes exactly over each other: the second hides the
// first's text. Each waits for the one before it to close; a text the user is already reading, or that is already
// waiting last, is not said twice in a row.
struct WaitingMessage {
    QString text;
    std::vector<std::function<void()>> onClosed;
    QPointer<QWidget> parent;
};

struct MessageQueue {
    QPointer<QMessageBox> open;
    const QObject* openId = nullptr; // the open box, compared only: while it is destroyed it is no box any more
    QString openText;
    std::vector<std::function<void()>>* openClosers = nullptr;
    std::deque<WaitingMessage> waiting;
    quint64 generation = 0; // dropWaitingMessages starts a new one: a box of the old one advances nothing
};

MessageQueue& messageQueue()
{
    static MessageQueue queue;
    return queue;
}

QMessageBox* openMessage(WaitingMessage message);

void showNextMessage()
{
    MessageQueue& queue = messageQueue();
    if (queue.open || queue.waiting.empty())
        return;
    WaitingMessage next = std::move(queue.waiting.front());
    queue.waiting.pop_front();
    openMessage(std::move(next));
}

QMessageBox* openMessage(WaitingMessage message)
{
    MessageQueue& queue = messageQueue();
    auto* box = new QMessageBox(QMessageBox::NoIcon, QApplication::applicationDisplayName(), message.text,
                                QMessageBox::Ok, dialogOwner(message.parent));
    // Texts may come from the service: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    auto closers = std::make_shared<std::vector<std::function<void()>>>(std::move(message.onClosed));
    queue.open = box;
    queue.openId = box;
    queue.openText = message.text;
    queue.openClosers = closers.get();
    // Once the box is answered, or taken down with its window, the next one shows after the event loop came back.
    const quint64 generation = queue.generation;
    const QObject* id = box;
    const auto closed = [generation, id] {
        MessageQueue& queue = messageQueue();
        if (queue.generation != generation || queue.openId != id)
            return;
        queue.open = nullptr;
        queue.openId = nullptr;
        queue.openClosers = nullptr;
        queue.openText.clear();
        QTimer::singleShot(0, qApp, [generation] {
            if (messageQueue().generation == generation)
                showNextMessage();
        });
    };
    QObject::connect(box, &QMessageBox::finished, box, [closers, closed](int) {
        closed();
        const auto run = std::exchange(*closers, {});
        for (const auto& onClosed : run)
            onClosed();
    });
    QObject::connect(box, &QObject::destroyed, qApp, closed);
    box->open();
    return box;
}

QMessageBox* showMessage(const QString& text, const std::function<void()>& onClosed, QWidget* parent)
{
    MessageQueue& queue = messageQueue();
    // One no longer on screen unanswered (put away, or gone with the window it stood over) stands in no one's way.
    if (queue.open && !queue.open->isVisible()) {
        queue.open = nullptr;
        queue.openId = nullptr;
        queue.openClosers = nullptr;
        queue.openText.clear();
        showNextMessage();
    }
    const bool busy = queue.open || !queue.waiting.empty();
    if (!busy)
        return openMessage({text, onClosed ? std::vector{onClosed} : std::vector<std::function<void()>>{}, parent});
    // The same text again, while the user reads it or it waits last: said once; whoever waited for it to close
    // still hears when it does.
    if (queue.waiting.empty() && queue.open && queue.openText == text) {
        if (onClosed && queue.openClosers)
            queue.openClosers->push_back(onClosed);
        return queue.open;
    }
    if (!queue.waiting.empty() && queue.waiting.back().text == text) {
        if (onClosed)
            queue.waiting.back().onClosed.push_back(onClosed);
        return queue.open;
    }
    queue.waiting.push_back({text, onClosed ? std::vector{onClosed} : std::vector<std::function<void()>>{}, parent});
    return queue.open;
}

void saveWithDialog(const QString& name, const QString& ext, const QString& filter, const QString& title,
                    QWidget* parent, const std::function<bool(const QString&)>& write, const SaveDone& done)
{
    SaveRequest request;
    request.folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    request.proposedName = SafeFileName(name) + ext;
    request.title = title;
    request.filter = filter;
    request.pathFor = [ext](const QString& chosen) { return withExtension(chosen, ext); };
    saveAndOpen(request, parent, write, done);
}

} // namespace

void setMainWindowForMessages(QWidget* window)
{
    mainWindowForMessages() = window;
}

// A message belongs to the window the user works in, at the moment it shows: a box tied to it stays over it
// and does not keep the program running once that window is closed. Never to a page's browser window over
// the main window, nor to nothing when the program is in the background; and never to a window that is going:
// a question just answered or a window just closed can still be the active one until the window system says the
// focus moved on, and a box put over it would go with it, unseen.
QWidget* dialogOwner(QWidget* parent)
{
    QWidget* owner = parent ? parent->window() : QApplication::activeWindow();
    while (owner && (owner->windowType() == Qt::Tool || !owner->isVisible()))
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    // Before the main window shows there is nothing to stay over.
    if (!owner && mainWindowForMessages() && mainWindowForMessages()->isVisible())
        owner = mainWindowForMessages();
    return owner;
}

void saveAndOpen(const SaveRequest& request, QWidget* parent, const std::function<bool(const QString&)>& write,
                 const SaveDone& done)
{
    // The proposed name often comes from the service (a farm or field name): it must not name another folder.
    QString name = request.proposedName;
    name.replace(u'/', u' ').replace(u'\\', u' ');
    // A new user's home may lack the folder yet; without it the dialog would open wherever the program started.
    if (!request.folder.isEmpty())
        QDir().mkpath(request.folder);
    auto* dialog =
        new QFileDialog(dialogOwner(parent), request.title, QDir(request.folder).filePath(name), request.filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [done] {
        if (done)
            done(SaveOutcome::Cancelled, {});
    });
    const QPointer<QWidget> owner(dialogOwner(parent));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [request, write, done, owner](const QString& chosen) {
        const QString path = request.pathFor ? request.pathFor(chosen) : chosen;
        const auto save = [request, write, done, path, owner] {
            const bool saved = write(path);
            if (saved && request.open)
                request.open(path);
            if (!saved)
                ShowSaveFailed(path, owner);
            if (done)
                done(saved ? SaveOutcome::Saved : SaveOutcome::Failed, path);
        };
        // The dialog asked about the name as typed; an extension added since names another file, which may exist.
        // A folder of that name is no file to replace: writing there fails and says so.
        const QFileInfo target(path);
        if (path == chosen || !target.exists() || target.isDir()) {
            save();
            return;
        }
        QMessageBox* question = askYesNo(
            QDir::toNativeSeparators(path) + u" already exists.\nDo you want to replace it?"_s, owner, save, true);
        QObject::connect(question, &QMessageBox::finished, question, [question, done] {
            if (question->clickedButton() != question->button(QMessageBox::Yes) && done)
                done(SaveOutcome::Cancelled, {});
        });
    });
    dialog->open();
}

void dropWaitingMessages()
{
    MessageQueue& queue = messageQueue();
    ++queue.generation;
    queue.waiting.clear();
    queue.open = nullptr;
    queue.openId = nullptr;
    queue.openClosers = nullptr;
    queue.openText.clear();
}

QMessageBox* ShowMessageTranslated(const QString& text, const std::function<void()>& onClosed, QWidget* parent)
{
    return showMessage(translated(text), onClosed, parent);
}

QMessageBox* ShowPlainMessage(const QString& text, const std::function<void()>& onClosed, QWidget* parent)
{
    return showMessage(text, onClosed, parent);
}

QMessageBox* ShowSaveFailed(const QString& path, QWidget* parent)
{
    return showMessage(translated(u"Could not save"_s) + u' ' + QDir::toNativeSeparators(path) + u".\n"_s +
                           translated(u"Nothing was changed there: make sure the disk has room and the file is not "
                                      u"open in another program, then try again."_s),
                       {}, parent);
}

TfrmWait* LoadWaitForm(const QString& text, QWidget* owner)
{
    auto* wait = new TfrmWait(owner);
    wait->setStatus(translated(text));
    wait->show();
    return wait;
}

bool OpenWithShell(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void OpenSavedOrSayWhere(const QString& path, const std::function<bool(const QString&)>& opener, QWidget* parent)
{
    if (opener && opener(path))
        return;
    showMessage(translated(u"No program on this computer opened the file. It was saved as:"_s) + u'\n' +
                    QDir::toNativeSeparators(path),
                {}, parent);
}

void saveandopenpdf(const QByteArray& data, const QString& name, QWidget* parent, const SaveDone& done)
{
    saveWithDialog(
        name, u".pdf"_s, u"PDF Documents (*.pdf)"_s, u"Save to PDF"_s, parent,
        [data](const QString& path) { return writeFileBytes(path, data); }, done);
}

void SaveAndOpenCSV(const QString& text, const QString& name, QWidget* parent, const SaveDone& done)
{
    saveWithDialog(
        name, u".csv"_s, u"Excel (CSV files) (*.csv)"_s, u"Save to CSV (Excel)"_s, parent,
        [text](const QString& path) { return writeTextUtf8(path, text); }, done);
}

void SaveAndOpenCSV(const QByteArray& data, const QString& name, QWidget* parent, const SaveDone& done)
{
    saveWithDialog(
        name, u".csv"_s, u"Excel (CSV files) (*.csv)"_s, u"Save to CSV (Excel)"_s, parent,
        [data](const QString& path) { return writeFileBytes(path, data); }, done);
}

namespace {

struct ArrowKeys {
    bool left = false;
    bool right = false;
};

ArrowKeys& arrowKeys()
{
    static ArrowKeys keys;
    return keys;
}

class KeyStateTracker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool down = event->type() == QEvent::KeyPress;
            if (key->key() == Qt::Key_Left)
                arrowKeys().left = down;
            else if (key->key() == Qt::Key_Right)
                arrowKeys().right = down;
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            arrowKeys() = {};
        }
        return QObject::eventFilter(watched, event);
    }
};

void setOpacity(QWidget* sender, qreal opacity)
{
    if (!sender)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(sender->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(sender);
        sender->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

class HoverOpacity : public QObject {
public:
    HoverOpacity(QWidget* picture, void (*onEnter)(QWidget*), void (*onLeave)(QWidget*))
        : QObject(picture), m_enter(onEnter), m_leave(onLeave)
    {
        picture->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter)
            m_enter(static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::Leave)
            m_leave(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void (*m_enter)(QWidget*);
    void (*m_leave)(QWidget*);
};

} // namespace

bool IsShiftKeyPressed()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool IsCtrlKeyPressed()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool IsLeftKeyPressed()
{
    return arrowKeys().left;
}

bool IsRightKeyPressed()
{
    return arrowKeys().right;
}

bool IsLeftButtonPressed()
{
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

void installKeyStateTracker()
{
    static KeyStateTracker* tracker = nullptr;
    if (!tracker && qApp) {
        tracker = new KeyStateTracker(qApp);
        qApp->installEventFilter(tracker);
    }
}

void imgOpacityFull(QWidget* sender)
{
    setOpacity(sender, 1.0);
}

void imgOpacityMedium(QWidget* sender)
{
    setOpacity(sender, 0.9);
}

void imgOpacityLow(QWidget* sender)
{
    setOpacity(sender, 0.4);
}

void imgOpacityVeryLow(QWidget* sender)
{
    setOpacity(sender, 0.2);
}

void discardWidget(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

void bindHoverOpacity(QWidget* picture, void (*onEnter)(QWidget*), void (*onLeave)(QWidget*))
{
    new HoverOpacity(picture, onEnter, onLeave);
}

} // namespace ovira
