/*
 * Drives the message, waiting window and save helpers on real widgets. A test opens a box or
 * dialog through a helper, acts on it as a user would, then turns the event loop until a callback
 * or the next box comes. In a save, the name chosen in the dialog goes through pathFor, a file
 * already there brings a question, the writer runs, and the callback hears Saved, Cancelled or
 * Failed. The language dictionary and the main window for messages outlast a test, so a test that
 * sets them clears them again.
 */
#include "ui/ask_yes_no.h"
#include "ui/failure_message.h"
#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"
#include "core/i18n/language_dictionary.h"
#include "core/util/files.h"
#include "tests/support/event_loop.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/gui/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// True only when the file opened and write() took every byte. The file is closed as the function
// returns, so a caller can read it back at once.
bool writeBytesForTest(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(SharedHelpers, MessagesAreTranslatedOnExactMatchAndShownAsPlainText)
{
    // This replaces the whole dictionary. "please wait" differs from the key by one capital, finds
    // no entry and is shown as it came; the entry with tags shows that a translation is not read
    // as markup either.
    languageDictionary().replaceAll({{u"Please wait"_s, u"Espere por favor"_s}, {u"<b>Done</b>"_s, u"<b>Listo</b>"_s}});
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {{u"Please wait"_s, u"Espere por favor"_s},
                          {u"please wait"_s, u"please wait"_s},
                          {u"<b>Done</b>"_s, u"<b>Listo</b>"_s}};
    for (const auto& c : cases) {
        bool closed = false;
        QMessageBox* box = ShowMessageTranslated(c.text, [&closed] { closed = true; });
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_TRUE(box->isVisible());
        box->accept();
        // The helper returns while the box is still open, so its end is heard through the
        // callback. Waiting for it keeps the captured flag alive long enough, and lets the next
        // case's box be visible at once, since messages show one at a time.
        ASSERT_TRUE(test::processEventsUntil([&closed] { return closed; }));
    }

    TfrmWait* wait = LoadWaitForm(u"Please wait"_s);
    EXPECT_EQ(wait->status(), u"Espere por favor"_s);
    EXPECT_EQ(wait->Label1->textFormat(), Qt::PlainText);
    EXPECT_FALSE(wait->linesShown());
    EXPECT_EQ(wait->size(), QSize(371, 247));
    delete wait;
    // Emptied so that later tests see their texts untranslated.
    languageDictionary().clear();
}

TEST(SharedHelpers, TheWaitingWindowStandsOverTheProgramsWindowWhereverThatIs)
{
    QWidget window;
    window.setGeometry(QRect(520, 330, 700, 450));
    window.show();
    ASSERT_TRUE(test::processEventsUntil([&window] { return window.isVisible(); }));
    // Declared after the window, the waiting window is destroyed first, so it is not left to a
    // parent that has already gone.
    std::unique_ptr<TfrmWait> wait(LoadWaitForm(u"Loading, please wait..."_s, &window));
    // Centres are whole pixels, so widths or heights of unlike parity cannot match exactly; the
    // sum of both offsets may be 2.
    EXPECT_LE((wait->geometry().center() - window.frameGeometry().center()).manhattanLength(), 2);

    // Moved since, the window is followed the next time it waits.
    wait->hide();
    window.move(60, 40);
    wait->show();
    EXPECT_LE((wait->geometry().center() - window.frameGeometry().center()).manhattanLength(), 2);
}

TEST(SharedHelpers, TheProposedFileNameStaysInTheDownloadFolder)
{
    QWidget parent;
    parent.show();
    // Each slash and the colon become one space: "../../etc/Farm: A/B" turns into ".. .. etc Farm
    // A B", with two spaces after Farm because the colon's own space stays, and .csv is added at
    // the end.
    SaveAndOpenCSV(u"x"_s, u"../../etc/Farm: A/B"_s, &parent, {});
    auto* dialog = parent.findChild<QFileDialog*>();
    ASSERT_TRUE(dialog);
    const QStringList proposed = dialog->selectedFiles();
    ASSERT_EQ(proposed.size(), 1);
    const QFileInfo file(proposed.first());
    // One name in the folder the dialog opened on, not a path into another folder.
    EXPECT_EQ(file.fileName(), u".. .. etc Farm  A B.csv"_s);
    dialog->reject();
}

TEST(SharedHelpers, AnExtensionAddedAfterTheDialogAsksBeforeReplacingThatFile)
{
    struct Case {
        const char* what;
        bool exists;
        std::optional<QMessageBox::StandardButton> answer; // none: no question comes
        SaveOutcome outcome;
        QByteArray content;
    };
    const Case cases[] = {
        {"a new file", false, std::nullopt, SaveOutcome::Saved, "new"},
        {"replaced on Yes", true, QMessageBox::Yes, SaveOutcome::Saved, "new"},
        {"kept on No", true, QMessageBox::No, SaveOutcome::Cancelled, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.filePath(u"rec.pdf"_s);
        if (c.exists) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QWidget parent;
        parent.show();
        SaveRequest request;
        request.folder = dir.path();
        request.proposedName = u"Report.pdf"_s;
        // Runs on the name the dialog hands back, so the file written can differ from the one the
        // dialog knew of: "rec" becomes "rec.pdf".
        request.pathFor = [](const QString& chosen) { return withExtension(chosen, u".pdf"_s); };
        QStringList opened;
        request.open = [&opened](const QString& path) { opened << path; };
        std::optional<SaveOutcome> outcome;
        saveAndOpen(
            request, &parent, [](const QString& path) { return writeBytesForTest(path, "new"); },
            [&outcome](SaveOutcome o, const QString&) { outcome = o; });
        auto* dialog = parent.findChild<QFileDialog*>();
        ASSERT_TRUE(dialog);
        // The user types the name without its extension.
        dialog->selectFile(dir.filePath(u"rec"_s));
        // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs
        // the file dialog's own version through this cast.
        static_cast<QDialog*>(dialog)->accept();
        if (c.answer) {
            ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
            EXPECT_EQ(test::messageText(),
                      QDir::toNativeSeparators(target) + u" already exists.\nDo you want to replace it?"_s);
            ASSERT_TRUE(test::answerQuestion(*c.answer));
        }
        ASSERT_TRUE(test::processEventsUntil([&outcome] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, c.outcome);
        EXPECT_EQ(test::shownMessage(), nullptr);
        // On No the list stays empty: a file that was kept is not opened either.
        EXPECT_EQ(opened, c.outcome == SaveOutcome::Saved ? QStringList{target} : QStringList{});
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), c.content);
    }
}

// A save that fails, here on a disk that fills while a file smaller than the write buffer goes out, keeps the file
// that was there, opens nothing and says so, naming the file; the caller hears the failure after the message.
TEST(SharedHelpers, AFailedSaveKeepsTheOldFileOpensNothingAndSaysSo)
{
    const QByteArray old = "Date,D1\r\n2026/03/01 10:00,18.5\r\n";
    // More than the 4096 bytes allowed below, yet small enough to sit in the buffer, so the write
    // call itself can succeed and the shortage shows only as the bytes go out. A writer has to
    // notice that later failure too.
    const QByteArray small(6000, 'x');
    const std::pair<const char*, std::function<bool(const QString&)>> writers[] = {
        {"bytes", [&small](const QString& path) { return writeFileBytes(path, small); }},
        {"text", [&small](const QString& path) { return writeTextUtf8(path, QString::fromLatin1(small)); }},
    };
    for (const auto& [what, write] : writers) {
        SCOPED_TRACE(what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString target = dir.filePath(u"export.csv"_s);
        ASSERT_TRUE(writeBytesForTest(target, old));
        QWidget parent;
        parent.show();
        SaveRequest request;
        request.folder = dir.path();
        request.proposedName = u"export.csv"_s;
        request.pathFor = [](const QString& chosen) { return withExtension(chosen, u".csv"_s); };
        QStringList opened;
        request.open = [&opened](const QString& path) { opened << path; };
        std::optional<SaveOutcome> outcome;
        QString messageWhenDone;
        saveAndOpen(request, &parent, write, [&](SaveOutcome o, const QString&) {
            outcome = o;
            // Taken inside the callback, this shows whether the message was already up when the
            // caller heard of the failure.
            messageWhenDone = test::messageText();
        });
        auto* dialog = parent.findChild<QFileDialog*>();
        ASSERT_TRUE(dialog);
        dialog->selectFile(dir.filePath(u"export"_s));
        static_cast<QDialog*>(dialog)->accept();
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
        {
            // The limit lasts for this block only. The question has to come up before it, and the
            // save has to run while the answer is handled; a write after the block would succeed
            // and the outcome would not be Failed.
            const test::FileSizeLimit full(4096);
            ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes)); // replace the file that is there
        }
        ASSERT_TRUE(test::processEventsUntil([&outcome] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, SaveOutcome::Failed);
        const QString said = u"Could not save "_s + QDir::toNativeSeparators(target) +
                             u".\nNothing was changed there: make sure the disk has room and the file is not open in "
                             u"another program, then try again."_s;
        EXPECT_EQ(messageWhenDone, said);
        EXPECT_EQ(test::messageText(), said);
        EXPECT_EQ(test::shownMessage()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(opened.isEmpty());
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), old);
        // Nothing but the old file may remain, so a writer that goes through a temporary file has
        // to remove it when it fails.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"export.csv"_s});
        // Left open, this message would at once satisfy the next writer's wait for a question, and
        // the answer would go to the wrong box.
        test::closeShownMessages();
    }
}

// A message or save dialog that comes while the window last active is going (a question just answered, a window
// just closed) belongs to a window still on screen: under the going one it would go with it, never seen.
TEST(SharedHelpers, AMessageOrSaveDialogNeverStaysOverAWindowThatIsGoing)
{
    QWidget main;
    main.resize(600, 400);
    main.show();
    setMainWindowForMessages(&main);
    struct Case {
        const char* name;
        std::function<QWidget*()> leaveActive; // makes the window that is active as the message comes; its parent
    };
    const Case cases[] = {
        {"a question just answered",
         [&]() -> QWidget* {
             QMessageBox* question = askYesNo(u"Switch the account?"_s, &main, {});
             QApplication::setActiveWindow(question);
             question->button(QMessageBox::Yes)->click();
             // The window system tells the program only later that the focus moved on (X11 does so): until then the
             // answered question is still the active window.
             QApplication::setActiveWindow(question);
             EXPECT_EQ(QApplication::activeWindow(), question);
             return nullptr;
         }},
        {"a hidden window named as the owner",
         [&]() -> QWidget* {
             // With WA_DeleteOnClose, close() hides the window and only schedules its deletion.
             // The pointer returned is therefore still valid when it is passed as owner, but the
             // window is hidden and dies at the next deferred delete.
             auto* gone = new QWidget(&main, Qt::Window);
             gone->setAttribute(Qt::WA_DeleteOnClose);
             gone->show();
             QApplication::setActiveWindow(gone);
             gone->close();
             return gone;
         }},
    };
    enum class Opens { Message, Question, SaveDialog };
    for (const Case& c : cases) {
        for (const Opens opens : {Opens::Message, Opens::Question, Opens::SaveDialog}) {
            SCOPED_TRACE(std::string(c.name) + ", opening kind " + std::to_string(int(opens)));
            // Called anew for each kind of box, because the going window is used up in every
            // round: two cases by three kinds make six rounds.
            QWidget* owner = c.leaveActive();
            // Turns null if the box is destroyed along with the window it was put over, which the
            // second check below reads.
            QPointer<QWidget> shown;
            if (opens == Opens::SaveDialog) {
                SaveRequest request;
                request.proposedName = u"report.pdf"_s;
                saveAndOpen(request, owner, [](const QString&) { return true; });
                // Searched among all top-level windows, not under the owner, since the owner may
                // be null and the dialog's parent is what is being tested. The visibility check
                // skips dialogs already dismissed.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
                        shown = dialog;
            } else if (opens == Opens::Question) {
                shown = askYesNo(u"Delete this note?"_s, owner, {});
            } else {
                shown = ShowPlainMessage(u"The account could not be changed."_s, {}, owner);
            }
            ASSERT_TRUE(shown);
            // The going window goes.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            ASSERT_TRUE(shown) << "gone with the window it was put over";
            EXPECT_TRUE(shown->isVisible());
            // Holds for both cases: with no owner given, and with an owner that is hidden, the
            // main window takes the box.
            EXPECT_EQ(shown->parentWidget(), &main);
            if (auto* box = qobject_cast<QMessageBox*>(shown.data()))
                box->done(QMessageBox::Ok);
            else
                static_cast<QDialog*>(shown.data())->reject();
            // Clears what this round left to be deleted before the next one starts. It is sent by
            // hand because processEvents() outside a running event loop leaves deferred deletes
            // waiting.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The main window is a local of this test, so the helpers must let go of it before it is
    // destroyed.
    setMainWindowForMessages(nullptr);
}

// Two failures within a moment are both read, one after the other; the same one twice in a row is said once, and
// whoever waits for a message that was said already hears when it closes.
TEST(SharedHelpers, MessagesShowOneAtATimeAndTheSameTextNotTwiceInARow)
{
    int closedConnection = 0;
    int closedNote = 0;
    // Five calls make three boxes. The first opens; the second repeats it and only adds its
    // callback; the third queues the note; the fourth repeats the last one queued and is dropped;
    // the fifth matches the open box but follows the note, so it is queued.
    ShowFailureMessage(u"Problem with connection"_s);
    ShowMessageTranslated(u"Problem with connection"_s, [&closedConnection] { ++closedConnection; });
    ShowMessageTranslated(u"Problem saving note"_s, [&closedNote] { ++closedNote; });
    ShowFailureMessage(u"Problem saving note"_s);
    ShowPlainMessage(u"Problem with connection"_s); // not in a row with the open one: said again after the note

    const QStringList expected[] = {{u"Problem with connection"_s}, {u"Problem saving note"_s},
                                    {u"Problem with connection"_s}};
    for (const QStringList& shown : expected) {
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
        EXPECT_EQ(test::shownMessages(), shown); // one box at a time, readable
        test::shownMessage()->button(QMessageBox::Ok)->click();
    }
    // Once each, although the connection text was closed twice: the callback belongs to the first
    // of those boxes only.
    EXPECT_EQ(closedConnection, 1);
    EXPECT_EQ(closedNote, 1);
    // Waits 300 ms for a fourth box, which would mean that a repeat had been queued after all.
    EXPECT_FALSE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }, 300));
}
