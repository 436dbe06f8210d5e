#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"
#include "core/i18n/language_dictionary.h"
#include "core/util/files.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

bool writeBytesForTest(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(SharedHelpers, MessagesAreTranslatedOnExactMatchAndShownAsPlainText)
{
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
        ASSERT_TRUE(test::processEventsUntil([&closed] { return closed; }));
    }

    TfrmWait* wait = LoadWaitForm(u"Please wait"_s);
    EXPECT_EQ(wait->status(), u"Espere por favor"_s);
    EXPECT_EQ(wait->Label1->textFormat(), Qt::PlainText);
    EXPECT_FALSE(wait->Memo1->isVisible());
    EXPECT_EQ(wait->size(), QSize(371, 247));
    delete wait;
    languageDictionary().clear();
}

TEST(SharedHelpers, TheProposedFileNameStaysInTheDownloadFolder)
{
    QWidget parent;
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
        EXPECT_EQ(opened, c.outcome == SaveOutcome::Saved ? QStringList{target} : QStringList{});
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), c.content);
    }
}
