#include "ui/shared_helpers.h"
#include "ui/wait/tfrm_wait.h"
#include "core/i18n/language_dictionary.h"
#include "tests/support/event_loop.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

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
