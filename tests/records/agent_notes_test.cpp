#include "records/agent_notes_page.h"
#include "tests/records/records_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

class AgentNotesTest : public test::RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        page = new AgentNotesPage(*services, mainWindow.get());
        // Hour, minute and second are single digits, so the expected 09:05:07 also proves the zero
        // padding in dte.
        page->now = [] { return QDateTime(QDate(2025, 3, 10), QTime(9, 5, 7)); };
        page->resize(320, 700);
        page->show();
        // A fatal assertion inside load() only returns from load(); this wrapper passes the
        // failure on so that SetUp stops as well.
        ASSERT_NO_FATAL_FAILURE(load());
    }
    void load()
    {
        page->imgAgentNotesShowClick();
        ASSERT_TRUE(test::processEventsUntil([this] { return !page->loading(); }));
    }
    // Waits for the list the write starts to be read again.
    void reloaded(int lists)
    {
        // The count is the total since the test began and includes the read in SetUp, so the first
        // write is followed by list 2. The journal can show the request before the page has
        // handled the answer, hence the second wait on loading().
        ASSERT_TRUE(waitFor(test::kList, lists));
        ASSERT_TRUE(test::processEventsUntil([this] { return !page->loading(); }));
    }
    // The tests pick cards by index, so they rely on the order of the children: index 1 is the
    // weekly call and index 2 the replaced battery.
    QList<QWidget*> cards() const { return page->lbAgentNotes->findChildren<QWidget*>(u"noteCard"_s); }
    QStringList noteTexts() const
    {
        QStringList out;
        for (QWidget* card : cards())
            out << card->findChild<QLabel*>(u"noteText"_s)->text();
        return out;
    }

    AgentNotesPage* page = nullptr;
};

TEST_F(AgentNotesTest, GroupsOfNotesWithTheirNewMarks)
{
    const standin::JournalEntry asked = last(test::kList);
    // The lists are compared in order, so a field that is added, dropped or moved fails here.
    EXPECT_EQ(asked.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                               u"land"_s, u"type"_s, u"screen"_s, u"id"_s}));
    EXPECT_EQ(asked.value(u"type"_s), u"agent"_s);
    QStringList headings;
    for (QLabel* heading : page->lbAgentNotes->findChildren<QLabel*>(u"groupHeading"_s))
        headings << heading->text();
    EXPECT_EQ(headings, (QStringList{u"Agronomist"_s, u"Technician"_s}));
    EXPECT_EQ(noteTexts(), (QStringList{u"Roots reach 60 cm; move the second probe."_s,
                                        u"Client asked for a weekly call."_s, u"Replaced the battery of the logger."_s,
                                        u"Cable chewed at the pivot; taped, needs a new one."_s}));
    // "new" = "1" only; "0" and a missing member are not new.
    EXPECT_EQ(page->lbAgentNotes->findChildren<QLabel*>(u"newIcon"_s).size(), 1);
    EXPECT_TRUE(cards()[0]->findChild<QLabel*>(u"newIcon"_s));
}

TEST_F(AgentNotesTest, ANewNoteIsSavedWithoutDeleteAndTheListIsReadAgain)
{
    // The comma and the double quotes must come through unchanged twice: in the irr field that is
    // sent and in the text read back from the list.
    page->newNoteMemo->setPlainText(u"Pump, \"B\" leaks"_s);
    page->newNoteSave->click();
    ASSERT_NO_FATAL_FAILURE(reloaded(2));
    const standin::JournalEntry saved = last(test::kCapture);
    // The whole list is compared, which also proves that a new note carries no delete field.
    EXPECT_EQ(saved.fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s,
                                               u"type"_s, u"irr"_s, u"dte"_s, u"screen"_s, u"id"_s}));
    EXPECT_EQ(saved.value(u"irr"_s), u"Pump, \"B\" leaks"_s);
    EXPECT_EQ(saved.value(u"dte"_s), u"2025/03/10 09:05:07"_s);
    // The new note is expected on top, and the four notes of the fixture become five.
    EXPECT_EQ(noteTexts().first(), u"Pump, \"B\" leaks"_s);
    EXPECT_EQ(cards().size(), 5);
}

TEST_F(AgentNotesTest, AnEditorRevertsAndSavesInTheNotesPlace)
{
    QWidget* card = cards()[1];
    // Taken before the save, so the check after the reload needs nothing from the old card.
    const QString id = card->property("noteId").toString();
    page->btnEditAgentNote(card);
    auto* memo = card->findChild<QPlainTextEdit*>(u"editMemo"_s);
    ASSERT_TRUE(memo);
    memo->setPlainText(u"changed"_s);
    // Reverting restores the text the note had when the editor opened and sends nothing.
    card->findChild<QToolButton*>(u"revertNote"_s)->click();
    EXPECT_EQ(memo->toPlainText(), u"Client asked for a weekly call."_s);
    EXPECT_TRUE(service.journalFor(test::kCapture).isEmpty());

    memo->setPlainText(u"Client asked for a call every second week."_s);
    card->findChild<QPushButton*>(u"btnSaveAgentNote"_s)->click();
    ASSERT_NO_FATAL_FAILURE(reloaded(2));
    // An edit is one capture request: the new text goes out with the id of the old note under
    // delete. The count therefore stays at four, while the edited note moves from second place to
    // first.
    EXPECT_EQ(last(test::kCapture).value(u"delete"_s), id);
    EXPECT_EQ(noteTexts(), (QStringList{u"Client asked for a call every second week."_s,
                                        u"Roots reach 60 cm; move the second probe."_s,
                                        u"Replaced the battery of the logger."_s,
                                        u"Cable chewed at the pivot; taped, needs a new one."_s}));
}

TEST_F(AgentNotesTest, EmptyAndRefusedNotesKeepTheirMemo)
{
    // Text of blanks alone counts as empty and is stopped before a request is made.
    page->newNoteMemo->setPlainText(u"  "_s);
    page->newNoteSave->click();
    EXPECT_EQ(test::messageText(), u"Nothing entered"_s);
    test::closeMessages();
    EXPECT_TRUE(service.journalFor(test::kCapture).isEmpty());

    const struct {
        standin::Fault::Kind fault;
        QString message;
    } cases[] = {{standin::Fault::Garbage, u"Problem saving note"_s},
                 {standin::Fault::Refuse, u"Problem with connection"_s}};
    // The journal is not cleared between the cases, so the expected total goes to 1 and then to 2.
    int sent = 0;
    for (const auto& c : cases) {
        service.setFault(test::kCapture, {c.fault});
        page->newNoteMemo->setPlainText(u"keep me"_s);
        page->newNoteSave->click();
        // Checked before events are processed again, while the answer is still outstanding; the
        // button must be enabled again once the failure has been reported.
        EXPECT_FALSE(page->newNoteSave->isEnabled());
        ASSERT_TRUE(waitFor(test::kCapture, ++sent));
        ASSERT_TRUE(test::processEventsUntil([] { return !test::messageText().isEmpty(); }));
        EXPECT_EQ(test::messageText(), c.message);
        test::closeMessages();
        EXPECT_EQ(page->newNoteMemo->toPlainText(), u"keep me"_s);
        EXPECT_TRUE(page->newNoteSave->isEnabled());
    }
    // The one list is from SetUp: a failed save must not cause another read.
    EXPECT_EQ(service.journalFor(test::kList).size(), 1);
}

TEST_F(AgentNotesTest, DeletingAsksFirst)
{
    QWidget* card = cards()[2];
    const QString id = card->property("noteId").toString();
    // The click returns while the question is still open, which lets the test read its text and
    // answer it afterwards.
    card->findChild<QToolButton*>(u"deleteNote"_s)->click();
    EXPECT_EQ(test::messageText(), u"Delete this note? (This can not be undone)"_s);
    ASSERT_TRUE(test::answerQuestion(QMessageBox::No));
    EXPECT_TRUE(service.journalFor(test::kCapture).isEmpty());

    card->findChild<QToolButton*>(u"deleteNote"_s)->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_NO_FATAL_FAILURE(reloaded(2));
    const standin::JournalEntry sent = last(test::kCapture);
    // A delete names its note under deleteid with action set to delete, unlike an edit, which puts
    // the old id under delete.
    EXPECT_EQ(sent.value(u"action"_s), u"delete"_s);
    EXPECT_EQ(sent.value(u"deleteid"_s), id);
    EXPECT_EQ(cards().size(), 3);
    EXPECT_FALSE(noteTexts().contains(u"Replaced the battery of the logger."_s));
}

} // namespace
} // namespace ovira
