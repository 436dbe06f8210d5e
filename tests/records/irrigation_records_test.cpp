#include "core/convert/dates.h"
#include "core/net/requests.h"
#include "core/util/csv_writer.h"
#include "records/irrigation_records.h"
#include "tests/records/records_fixture.h"
#include "tests/support/gui/accessible_press.h"
#include "tests/support/gui/mouse_clicks.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

class IrrigationRecordsTest : public test::RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        page = new IrrigationRecordsPage(*services, mainWindow.get());
        // Narrow on purpose: the long note in row 2 must not fit, or the test of the cut text
        // would have nothing to cut.
        page->resize(320, 600);
        page->show();
        // An export adds its path here instead of opening the file, and a test waits on the list
        // to know that the file is written.
        page->openFile = [this](const QString& path) { opened << path; };
    }

    // A failed ASSERT leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void load()
    {
        page->mnuViewIrrigataionsManualClick();
        // This works only if the click has already made loading() true when it returns; otherwise
        // the wait would end before the reply.
        ASSERT_TRUE(test::processEventsUntil([this] { return !page->loading(); }));
    }
    QStringList texts() const
    {
        QStringList out;
        for (int i = 0; i < page->lbIrrigationsEntered->count(); ++i)
            out << page->lbIrrigationsEntered->item(i)->text();
        return out;
    }
    // For rows of loaded entries only: callers use the result at once, and itemWidget() gives null
    // for an item that has no widget.
    QWidget* rowWidget(int row) const
    {
        return page->lbIrrigationsEntered->itemWidget(page->lbIrrigationsEntered->item(row));
    }

    IrrigationRecordsPage* page = nullptr;
};

TEST_F(IrrigationRecordsTest, TheListShowsEveryEntryAndWhoMayEditIt)
{
    ASSERT_NO_FATAL_FAILURE(load());
    // The lists are compared in order, so this pins the order of the form fields as well as their
    // names.
    EXPECT_EQ(last(test::kList).fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"id"_s}));
    // Values stand here as they were entered: "8,5" keeps its comma and "=1+2" gets no apostrophe,
    // unlike in the export.
    EXPECT_EQ(texts(), (QStringList{u"2025/01/06 07:30: 12"_s, u"2025/01/09 18:00: 4.5"_s,
                                    u"2025/01/12 09:15: Valve 3 \"sticks\", checked by =SUM(A1)"_s,
                                    u"2025/01/14 06:00: 8,5"_s, u"2025/01/15 12:00: =1+2"_s}));
    // The user's own entries, also under the name in capitals, can be edited; another user's cannot.
    const struct {
        int row;
        bool editable;
        QString hint;
        // False for row 4 alone, the entry that the export lists as Fertiliser; rows 0, 1 and 3
        // are irrigation or rainfall.
        bool kindIcon;
    } rows[] = {{0, true, u"Click to edit this irrigation"_s, true},
                {1, true, u"Click to edit this irrigation"_s, true},
                {3, false, u"Only viewer can edit this irrigation"_s, true},
                {4, true, u"Click to edit this irrigation"_s, false}};
    for (const auto& r : rows) {
        auto* edit = rowWidget(r.row)->findChild<QToolButton*>(u"editIcon"_s);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->isEnabled(), r.editable) << r.row;
        EXPECT_EQ(edit->toolTip(), r.hint) << r.row;
        EXPECT_EQ(rowWidget(r.row)->findChild<QLabel*>(u"kindIcon"_s) != nullptr, r.kindIcon) << r.row;
    }
    // The row cuts this text short, so the tooltip is where the whole of it can be read.
    EXPECT_EQ(page->lbIrrigationsEntered->item(2)->toolTip(), texts()[2]);
}

TEST_F(IrrigationRecordsTest, ALongEntryIsCutShortBeforeTheRowIcons)
{
    ASSERT_NO_FATAL_FAILURE(load());
    QListWidget* list = page->lbIrrigationsEntered;
    const int row = 2; // "Valve 3 ..." is wider than the drawer
    QWidget* icons = rowWidget(row);
    // The icons get their place from the layout, which runs in the event loop; measured earlier,
    // their left edge would mean nothing.
    ASSERT_TRUE(test::processEventsUntil([&] { return icons->isVisible() && icons->width() > 0; }));
    const int iconsLeft = icons->findChild<QLabel*>(u"kindIcon"_s)->mapTo(list->viewport(), QPoint(0, 0)).x();
    const QRect text = page->entryTextRect(row);
    EXPECT_LT(text.right(), iconsLeft);
    // Shows that the text really needs cutting. With a text that fits, the check above would pass
    // without proving anything.
    EXPECT_GT(list->fontMetrics().horizontalAdvance(texts()[row]), text.width());

    // What is painted under the icons is the row's background only: no letter runs on beneath them.
    icons->hide();
    const QImage shot = list->viewport()->grab().toImage();
    // The strip runs from the left edge of the icons to the right edge of the viewport, over the
    // full height of the row.
    const QRect under(iconsLeft, list->visualItemRect(list->item(row)).top(), list->viewport()->width() - iconsLeft,
                      list->visualItemRect(list->item(row)).height());
    // The reference is the last pixel of the row at half its height, so the row must have one
    // plain colour there. Widget coordinates serve as image coordinates, which holds at a device
    // pixel ratio of 1.
    const QRgb background = shot.pixel(list->viewport()->width() - 1, under.center().y());
    int inked = 0;
    for (int y = under.top(); y <= under.bottom(); ++y)
        for (int x = under.left(); x <= under.right(); ++x)
            inked += shot.pixel(x, y) != background;
    EXPECT_EQ(inked, 0);
    icons->show();
}

TEST_F(IrrigationRecordsTest, TwoHundredEntriesAndEmptyLists)
{
    // The farm's second field has 210 entries in the sample data, against the five of the first.
    services->signIn().sCurrentLand = farm->fields[1].land;
    ASSERT_NO_FATAL_FAILURE(load());
    EXPECT_EQ(page->lbIrrigationsEntered->count(), 210);

    services->signIn().sCurrentPassword = u"wrong"_s;
    ASSERT_NO_FATAL_FAILURE(load());
    // The placeholder is itself a list item, so an empty result has a count of 1, not 0.
    EXPECT_EQ(texts(), QStringList{u"No irrigation entered manually yet"_s});
    // The export goes by the entries and not by the rows on show, so the placeholder is not
    // written out.
    page->Image14Click();
    EXPECT_EQ(test::messageText(), u"Nothing to export"_s);
}

TEST_F(IrrigationRecordsTest, OnlyTheNewestLoadIsShown)
{
    service.setFault(test::kList, {standin::Fault::Stall, 1, 1500});
    page->mnuViewIrrigataionsManualClick();
    // The stalled request must have reached the service with the first field before the field is
    // changed, or there would be no older load to overtake.
    ASSERT_TRUE(waitFor(test::kList, 1));
    services->signIn().sCurrentLand = farm->fields[1].land;
    ASSERT_NO_FATAL_FAILURE(load());
    // load() returns as soon as the newest list is in. Draining the pool lets the stalled reply
    // arrive too; if it were taken, the count would drop from 210 to 5.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(page->lbIrrigationsEntered->count(), 210);
}

TEST_F(IrrigationRecordsTest, TheExportIsWrittenAsCsv)
{
    page->Image14Click();
    EXPECT_EQ(test::messageText(), u"Nothing to export"_s);
    test::closeMessages();

    ASSERT_NO_FATAL_FAILURE(load());
    page->Image14Click();
    // The name is given without an extension, and the page adds ".csv" itself.
    const QString written = saveAs(u"records"_s);
    ASSERT_TRUE(test::processEventsUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{written + u".csv"_s});
    const QString land = services->signIn().sCurrentLand;
    // The file opens with the UTF-8 byte-order mark and a title line. "8,5" is quoted because the
    // comma separates the columns, and quotes inside a note are doubled. "=1+2" gets an apostrophe
    // so that a spreadsheet takes it as text, while the note with "=SUM(A1)" gets none, as it does
    // not begin with the equals sign.
    EXPECT_EQ(contents(written + u".csv"_s),
              "\xEF\xBB\xBF" + (CsvWriter::textField(QString(u"Irrigations for "_s + land)) + u"\r\n"_s).toUtf8() +
                  "Date/Time,Type,Value Entered\r\n"
                  "2025/01/06 07:30,Irrigation,12\r\n"
                  "2025/01/09 18:00,Rainfall,4.5\r\n"
                  "2025/01/12 09:15,Note,\"Valve 3 \"\"sticks\"\", checked by =SUM(A1)\"\r\n"
                  "2025/01/14 06:00,Irrigation,\"8,5\"\r\n"
                  "2025/01/15 12:00,Fertiliser,'=1+2\r\n");
}

TEST_F(IrrigationRecordsTest, AnEditSendsTheEntrysTimeAndReloads)
{
    ASSERT_NO_FATAL_FAILURE(load());
    page->clickEditIrrigation(page->lbIrrigationsEntered->item(0));
    QInputDialog* dialog = page->editDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->textValue(), u"12"_s);
    EXPECT_EQ(dialog->windowTitle(), u"Edit Irrigation/Rainfall"_s);
    dialog->setTextValue(u" 14,5 "_s);
    dialog->accept();
    ASSERT_TRUE(waitFor(test::kCapture, 1));
    // The journal still holds the request of load(), so the second one is the reload after the
    // edit.
    ASSERT_TRUE(waitFor(test::kList, 2));
    // A request in the journal says nothing about its reply; the list is current only once
    // loading() is false.
    ASSERT_TRUE(test::processEventsUntil([this] { return !page->loading(); }));
    const standin::JournalEntry sent = last(test::kCapture);
    // An edit leaves the kind out, whereas a capture from the form sends it.
    EXPECT_FALSE(sent.hasField(u"type"_s));
    // Trimmed, and otherwise as typed.
    EXPECT_EQ(sent.value(u"irr"_s), u"14,5"_s);
    EXPECT_EQ(sent.value(u"dte"_s), u"2025/01/06 07:30"_s);
    EXPECT_EQ(texts().first(), u"2025/01/06 07:30: 14,5"_s);
}

TEST_F(IrrigationRecordsTest, TheKeysAndAScreenReaderEditAnEntryAsItsPictureDoes)
{
    ASSERT_NO_FATAL_FAILURE(load());
    page->window()->show();
    page->window()->activateWindow();
    // Key presses follow the focus, and a widget gets it only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page->window()));
    QListWidget* list = page->lbIrrigationsEntered;
    list->setFocus(Qt::TabFocusReason);
    // The rows are counted from here: three steps down lead to row 3, another user's entry, and
    // one step up to row 2, the user's own note.
    ASSERT_EQ(list->currentRow(), 0);
    // Another user's entry: Return asks nothing, as its greyed picture does.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(page->editDialog(), nullptr);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Space);
    QInputDialog* dialog = page->editDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->labelText(), u"Edit irrigation or rainfall for "_s + texts()[2]);
    // Rejected, so nothing is sent, and the first capture in the journal is the edit of row 1
    // below.
    dialog->reject();

    // A screen reader reaches each entry's picture under the entry's name; its press asks as the click does.
    ASSERT_TRUE(test::accessiblePress(page, u"Edit "_s + texts()[1]));
    dialog = page->editDialog();
    ASSERT_TRUE(dialog);
    dialog->setTextValue(u"5"_s);
    dialog->accept();
    ASSERT_TRUE(waitFor(test::kCapture, 1));
    EXPECT_EQ(last(test::kCapture).value(u"dte"_s), u"2025/01/09 18:00"_s);
    EXPECT_EQ(last(test::kCapture).value(u"irr"_s), u"5"_s);
}

// The message of a failed edit is shown alone and takes the keys; the question comes back, naming the entry as
// before and with what was typed, only once the message is closed. An edit that reached the service, or may have,
// reads the list again.
TEST_F(IrrigationRecordsTest, AFailedEditSaysWhyAloneAndAsksAgainOnceTheMessageIsClosed)
{
    struct Case {
        QString typed;
        std::optional<standin::Fault::Kind> fault; // only a typed number is sent
        QString message;
    } const cases[] = {
        {u"abc"_s, {}, u"Please enter a number"_s},
        {u"  "_s, {}, u"Nothing entered"_s},
        {u"14"_s, standin::Fault::Garbage, u"Problem Capturing"_s},
        {u"14"_s, standin::Fault::Refuse, u"Problem with connection"_s},
        {u"14"_s, standin::Fault::Http500, QString::fromLatin1(kServiceProblem)},
    };
    ASSERT_NO_FATAL_FAILURE(load());
    const QString question = u"Edit irrigation or rainfall for "_s + texts()[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The round before may still be reading the list; its request has to be over before the
        // journal is cleared.
        ASSERT_TRUE(test::processEventsUntil([this] { return !page->loading(); }));
        // Makes the counts below those of this round alone, without the request of load().
        service.clearJournal();
        if (c.fault)
            service.setFault(test::kCapture, {*c.fault, 1});
        auto* edit = rowWidget(0)->findChild<QToolButton*>(u"editIcon"_s);
        ASSERT_TRUE(edit);
        test::leftClick(edit, edit->rect().center());
        QInputDialog* dialog = page->editDialog();
        ASSERT_TRUE(dialog && dialog->isVisible());
        EXPECT_EQ(dialog->labelText(), question);
        auto* line = dialog->findChild<QLineEdit*>();
        ASSERT_TRUE(line);
        // The dialog opens with the old value, and typing has to replace it rather than add to it.
        line->selectAll();
        QTest::keyClicks(line, c.typed);
        QTest::keyClick(line, Qt::Key_Return);
        ASSERT_TRUE(test::processEventsUntil([] { return !test::messageText().isEmpty(); }));
        EXPECT_EQ(test::messageText(), c.message);
        // One request and no more, also when the connection is refused: a failed edit is not
        // repeated by itself.
        EXPECT_EQ(service.journalFor(test::kCapture).size(), c.fault ? 1 : 0);
        // Nothing over the message: it is the window that takes the keys.
        QCoreApplication::processEvents();
        EXPECT_FALSE(page->editDialog() && page->editDialog()->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), test::shownMessage());
        EXPECT_EQ(test::shownMessages().size(), 1);

        QTest::keyClick(test::shownMessage(), Qt::Key_Return);
        ASSERT_TRUE(test::processEventsUntil([this] { return page->editDialog() && page->editDialog()->isVisible(); }));
        EXPECT_EQ(test::shownMessage(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), page->editDialog());
        // The text comes back untrimmed, so the two blanks of the second case are still there.
        EXPECT_EQ(page->editDialog()->textValue(), c.typed);
        EXPECT_EQ(page->editDialog()->labelText(), question);
        page->editDialog()->reject();
        QCoreApplication::processEvents();
        // Refused or lost on its way, the edit is followed by a new reading of the list; one never sent is not.
        ASSERT_TRUE(test::processEventsUntil([this] { return !page->loading(); }));
        EXPECT_EQ(service.journalFor(test::kList).size(), c.fault ? 1 : 0);
    }
}

TEST_F(IrrigationRecordsTest, TheFormCapturesAtTheChartTimeAndReloadsTheList)
{
    // 14:35 is 875 of the day's 1440 minutes, a fraction that a double cannot hold exactly. The
    // equal date and time below show that the way back still lands on the minute.
    const double chartTime = toDays(QDateTime(QDate(2025, 2, 3), QTime(14, 35)));
    page->mnuCaptureBesproeiingClick(RecordKind::Rainfall, chartTime);
    EXPECT_TRUE(page->Panel26->isVisible());
    EXPECT_EQ(page->noteDate->dateTime(), QDateTime(QDate(2025, 2, 3), QTime(14, 35)));
    EXPECT_EQ(page->noteType->currentText(), u"Rainfall"_s);

    QTest::keyClicks(page->noteMemo, u"3,5"_s);
    // The count of 1 spoils the first capture only, so the second click gets a proper answer.
    service.setFault(test::kCapture, {standin::Fault::Garbage, 1});
    page->btnCaptureNote->click();
    ASSERT_TRUE(waitFor(test::kCapture, 1));
    ASSERT_TRUE(test::processEventsUntil([] { return !test::messageText().isEmpty(); }));
    EXPECT_EQ(test::messageText(), u"Problem Capturing"_s);
    test::closeMessages();
    // After a failure the form stays open with its text and a working button, so the user can try
    // again without retyping.
    EXPECT_TRUE(page->Panel26->isVisible());
    EXPECT_EQ(page->noteMemo->toPlainText(), u"3,5"_s);
    EXPECT_TRUE(page->btnCaptureNote->isEnabled());

    page->btnCaptureNote->click();
    ASSERT_TRUE(waitFor(test::kCapture, 2));
    ASSERT_TRUE(waitFor(test::kList, 1));
    // More than one item rules out both a list not yet filled and the lone placeholder.
    ASSERT_TRUE(
        test::processEventsUntil([this] { return !page->loading() && page->lbIrrigationsEntered->count() > 1; }));
    const standin::JournalEntry sent = last(test::kCapture);
    EXPECT_EQ(sent.value(u"land"_s), services->signIn().sCurrentLand);
    EXPECT_EQ(sent.value(u"type"_s), u"Rainfall"_s);
    // The amount goes as typed, decimal comma and all.
    EXPECT_EQ(sent.value(u"irr"_s), u"3,5"_s);
    EXPECT_EQ(sent.value(u"dte"_s), u"2025/02/03 14:35"_s);
    EXPECT_FALSE(page->Panel26->isVisible());
    // The new entry is later than the January ones, and the list runs by time, so it comes last.
    EXPECT_EQ(texts().last(), u"2025/02/03 14:35: 3,5"_s);

    // The list's own way in hides the form; the chart's keeps the date it was opened at.
    page->mnuViewIrrigataionsManualClick(toDays(QDateTime(QDate(2025, 2, 1), QTime(8, 0))));
    EXPECT_EQ(page->noteDate->dateTime(), QDateTime(QDate(2025, 2, 1), QTime(8, 0)));
    // Shown by hand, as the capture has hidden it; otherwise the check that the button hides it
    // would prove nothing.
    page->Panel26->show();
    page->btnShowIrrigationsClick();
    EXPECT_FALSE(page->Panel26->isVisible());
    EXPECT_EQ(page->noteDate->dateTime(), QDateTime(QDate(2025, 2, 1), QTime(8, 0)));
}

TEST_F(IrrigationRecordsTest, AnEmptyNoteIsNotSent)
{
    page->mnuCaptureBesproeiingClick(RecordKind::Note, toDays(QDateTime(QDate(2025, 2, 3), QTime(9, 0))));
    // Blanks and a line break count as nothing, because the text is trimmed before it is checked.
    page->noteMemo->setPlainText(u" \n "_s);
    page->btnCaptureNote->click();
    // Read straight after the click, without a wait: the page refuses the note before it would
    // start a request.
    EXPECT_EQ(test::messageText(), u"Nothing entered"_s);
    EXPECT_TRUE(service.journalFor(test::kCapture).isEmpty());
}

} // namespace
} // namespace ovira
