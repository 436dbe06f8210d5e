#include "reports/report_list_page.h"
#include "reports/report_page.h"
#include "standin/report_scripts.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/gui/accessible_press.h"
#include "tests/support/gui/item_view_keys.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The list, the keep switch and the download all post to this one path and differ only in their
// fields. A journal read for it therefore starts with the list's own post, which tests skip or
// clear before they count anything else.
const QString kGenerate = u"/actcode/apps/generateReport.php"_s;
const QString kUpload = u"/actcode/apps/uploadpdf.php"_s;
using Col = ReportListPage::Column;

// Holds the page's list and the paths it asked to open. Tests change the sign-in, the faults and
// the farm through members of the base fixture.
class ReportListTest : public test::ReportPageTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT inside a helper returns from that helper only. The wrapper makes SetUp
        // stop as well, before page is used below.
        ASSERT_NO_FATAL_FAILURE(startPage(QSize(1300, 800)));
        list = page->tabREportsList;
        list->options.connectTimeoutMs = list->options.responseTimeoutMs = 5000;
        // Replaces the step that opens a saved file, so a test sees the path and no viewer is
        // started. An empty list also proves that nothing was saved and opened.
        list->open = [this](const QString& path) { opened << path; };
    }

    // Hides the base method and adds the wait, so that on return the list's reply has been handled
    // and rows can be read. The base call is qualified because the plain name would call this
    // method again.
    void openFarm(int index)
    {
        ReportPageTest::openFarm(index);
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // A cell without an item gives a null string, so a missing cell fails the comparison in the
    // test instead of crashing it.
    QString text(int row, int column) const
    {
        auto* item = list->lbReportsList->item(row, column);
        return item ? item->text() : QString();
    }

    int rows() const { return list->lbReportsList->rowCount(); }

    // The predicate stores what it finds, so the result of the wait can be ignored: a null return
    // means that no file dialog appeared under the main window in time.
    QFileDialog* waitForDialog(int timeoutMs = 10000)
    {
        QFileDialog* dialog = nullptr;
        test::processEventsUntil([&] { return (dialog = mainWindow->findChild<QFileDialog*>()) != nullptr; },
                                 timeoutMs);
        return dialog;
    }

    ReportListPage* list = nullptr;
    QStringList opened;
};

TEST_F(ReportListTest, TheListPostsItsPartsInOrderAndShowsEveryReportWithKeysInAnyCase)
{
    openFarm(0);
    const auto sent = service.journalFor(kGenerate);
    ASSERT_EQ(sent.size(), 1);
    // QStringList compares element by element, so this checks the order of the parts as well as
    // their names.
    EXPECT_EQ(sent.first().fieldNames(), (QStringList{u"listreports"_s, u"username"_s, u"password"_s, u"db"_s,
                                                      u"groepnaam"_s, u"plaasnaam"_s, u"id"_s}));
    EXPECT_FALSE(sent.first().parts.isEmpty()); // multipart
    const standin::Farm& farm = service.sampleData().farms.at(0);
    // The db part joins the group and the farm with " - ", the same text that ends the page's
    // heading below.
    EXPECT_EQ(sent.first().value(u"db"_s), farm.groepnaam + u" - "_s + farm.plaasnaam);
    ASSERT_EQ(rows(), 5);
    EXPECT_EQ(text(0, Col::ColDescription), u"Season report"_s);
    EXPECT_EQ(text(1, Col::ColDescription), u"Monthly report"_s); // mixed-case keys
    EXPECT_EQ(text(1, Col::ColStart), u"2025/05/01"_s);
    EXPECT_EQ(list->lbReportsList->item(0, Col::ColFields)->toolTip(), u"Navel 1, Navel 2, Navel 3"_s);
    EXPECT_EQ(list->lbReportsList->item(0, Col::ColKeep)->checkState(), Qt::Checked);
    EXPECT_EQ(text(0, Col::ColStatus), u"Report is visible to all users"_s);
    EXPECT_EQ(list->lbReportsList->item(1, Col::ColKeep)->checkState(), Qt::Unchecked);
    EXPECT_EQ(text(1, Col::ColStatus), u"Report will be deleted after a few days if not saved"_s);
    // Cut short in a narrow window, the status is whole in its hint.
    EXPECT_EQ(list->lbReportsList->item(1, Col::ColStatus)->toolTip(), text(1, Col::ColStatus));
    EXPECT_TRUE(list->Label95->text().endsWith(farm.groepnaam + u" - "_s + farm.plaasnaam));

    openFarm(1);
    ASSERT_EQ(rows(), 1);
    // A farm without reports still has one row, which holds this notice. A row count of 1 alone
    // does not tell a report from the notice.
    EXPECT_EQ(text(0, Col::ColDescription), u"No reports has been saved yet."_s);

    openFarm(2);
    // A long list arrives whole: all 300 rows are built, with no paging or cut-off.
    EXPECT_EQ(rows(), 300);
}

TEST_F(ReportListTest, WithoutTheReportRightTheKeepColumnsAndButtonsAreHiddenAndPressedDoNothing)
{
    // Taken away before the farm is opened, so the list is built without the right from the start.
    services->signIn().bMaySeeReports = false;
    openFarm(0);
    EXPECT_TRUE(list->lbReportsList->isColumnHidden(Col::ColKeep));
    EXPECT_TRUE(list->lbReportsList->isColumnHidden(Col::ColStatus));
    EXPECT_FALSE(list->lbReportsList->isColumnHidden(Col::ColDownload));
    EXPECT_TRUE(list->btnUploadPDFReport->isHidden());
    EXPECT_TRUE(list->btnCreateNewReport->isHidden());

    // Pressed anyway (a screen reader's press on a hidden button, a click), or a keep box changed under its hidden
    // column: nothing opens and nothing is sent.
    QSignalSpy ordered(list, &ReportListPage::createReportRequested);
    // Drops the list's own post, so the empty journal checked at the end speaks only of the
    // presses and the changed box.
    service.clearJournal();
    for (QPushButton* button : {list->btnUploadPDFReport, list->btnCreateNewReport}) {
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // The accessible press can emit clicked after doAction has returned, so the loop below
        // waits for the signal. Without that wait the checks could pass before the press had taken
        // effect.
        QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(test::processEventsUntil([&] { return !clicked.isEmpty(); }));
        button->click();
    }
    QTableWidgetItem* keep = list->lbReportsList->item(1, Col::ColKeep);
    ASSERT_NE(keep, nullptr);
    // Changing the state in code signals the table just as a click does, so the page's handler
    // runs although the column is hidden.
    keep->setCheckState(Qt::Checked);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(mainWindow->findChild<QFileDialog*>(), nullptr);
    EXPECT_TRUE(ordered.isEmpty());
    EXPECT_TRUE(service.journal().isEmpty());
    // The box is unticked again with no request in the journal, so the page itself puts it back
    // without asking the service.
    EXPECT_EQ(keep->checkState(), Qt::Unchecked);
}

TEST_F(ReportListTest, KeepingSendsTheSwitchAndARefusalFlipsItBackWithAMessage)
{
    openFarm(0);
    // The service refuses the first save of this report and accepts the next one, so one row can
    // go through both outcomes.
    const int row = list->rowOf(QString::fromUtf16(standin::kReportRefusedOnce));
    ASSERT_GE(row, 0);
    QTableWidgetItem* keep = list->lbReportsList->item(row, Col::ColKeep);

    // The page changes the status text before any reply is in. The refusal then has to undo both
    // the tick and the text.
    keep->setCheckState(Qt::Checked);
    EXPECT_EQ(text(row, Col::ColStatus), u"Report is visible to all users"_s); // at once
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::shownMessage()->text(), u"Problem updating"_s);
    EXPECT_EQ(keep->checkState(), Qt::Unchecked);
    EXPECT_EQ(text(row, Col::ColStatus), u"Report will be deleted after a few days if not saved"_s);
    // Closed here so that the check for no message after the second save cannot find this one.
    test::closeMessages();

    keep->setCheckState(Qt::Checked);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(test::shownMessage(), nullptr);
    EXPECT_EQ(keep->checkState(), Qt::Checked);
    // Skips the list's post. The two that remain are the refused save and the accepted one, so
    // flipping the box back after the refusal did not send a save of its own.
    const auto saves = service.journalFor(kGenerate).mid(1);
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(saves.last().fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                      u"filename"_s, u"action"_s, u"waarde"_s, u"id"_s}));
    EXPECT_EQ(saves.last().value(u"waarde"_s), u"1"_s);
    EXPECT_EQ(saves.last().value(u"action"_s), u"savereport"_s);

    // The service now holds it: a rebuilt list shows it kept.
    openFarm(0);
    EXPECT_EQ(list->lbReportsList->item(row, Col::ColKeep)->checkState(), Qt::Checked);
}

TEST_F(ReportListTest, DownloadAndKeepArePressedByTheKeysAndByAScreenReaderAsByAClick)
{
    openFarm(0);
    mainWindow->show();
    mainWindow->activateWindow();
    // Key presses reach the table as a user's would only while its window is active and the table
    // has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    QTableWidget* table = list->lbReportsList;
    const int row = list->rowOf(u"rep_climb.pdf"_s);
    // At least row 1, so a key that acted on the first row instead of the current one would be
    // caught by the file name.
    ASSERT_GE(row, 1);
    // constLast needs a journal that is not empty. The list's post from openFarm sees to that.
    const auto lastPost = [this] { return service.journalFor(kGenerate).constLast(); };
    // Every download that succeeds ends in a save dialog. It has to be rejected and the main
    // window made active again before the next key press.
    const auto closeDialog = [this] {
        QFileDialog* dialog = waitForDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
        mainWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    };
    table->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::arrowTo(table, row, Col::ColDownload));

    // Return on the picture downloads that report.
    QTest::keyClick(table, Qt::Key_Return);
    // The list's post has no such action, so this cannot be satisfied by what the journal already
    // holds.
    ASSERT_TRUE(test::processEventsUntil([&] { return lastPost().value(u"action"_s) == u"downloadreport"_s; }));
    EXPECT_EQ(lastPost().value(u"filename"_s), u"rep_climb.pdf"_s);
    ASSERT_NO_FATAL_FAILURE(closeDialog());

    // Space, then Return, on the box keep the report and let it go again, one switch each.
    table->setFocus();
    // The current cell is still the download picture of the same row, and the keep column lies
    // directly to its right.
    QTest::keyClick(table, Qt::Key_Right);
    ASSERT_EQ(table->currentColumn(), int(Col::ColKeep));
    // The order of the pairs matters: the box starts unticked, Space sends "1", and Return then
    // finds it ticked and sends "0".
    for (const auto& [key, kept] : {std::pair{Qt::Key_Space, u"1"_s}, {Qt::Key_Return, u"0"_s}}) {
        SCOPED_TRACE(kept.toStdString());
        const qsizetype before = service.journalFor(kGenerate).size();
        QTest::keyClick(table, key);
        ASSERT_TRUE(test::finishRequests(pool));
        // Exactly one more post for each key. A key handled both by the table and by the page
        // would switch twice and show up here.
        ASSERT_EQ(service.journalFor(kGenerate).size(), before + 1);
        EXPECT_EQ(lastPost().value(u"action"_s), u"savereport"_s);
        EXPECT_EQ(lastPost().value(u"filename"_s), u"rep_climb.pdf"_s);
        EXPECT_EQ(lastPost().value(u"waarde"_s), kept);
        EXPECT_EQ(table->item(row, Col::ColKeep)->checkState(), kept == u"1"_s ? Qt::Checked : Qt::Unchecked);
    }

    // A screen reader tells each row's picture and box by their report and presses them as a click does.
    const int kept = list->rowOf(u"rep_kept.pdf"_s);
    const QString name = text(kept, Col::ColDescription);
    ASSERT_TRUE(test::accessiblePress(list, u"Download "_s + name));
    // Waits for the file name rather than the action, because the last post so far was about
    // rep_climb.pdf.
    ASSERT_TRUE(test::processEventsUntil([&] { return lastPost().value(u"filename"_s) == u"rep_kept.pdf"_s; }));
    EXPECT_EQ(lastPost().value(u"action"_s), u"downloadreport"_s);
    ASSERT_NO_FATAL_FAILURE(closeDialog());
    // This report starts out kept, so the same press that ticks other boxes lets this one go and
    // sends "0".
    ASSERT_TRUE(test::accessiblePress(list, u"Keep "_s + name));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(lastPost().value(u"action"_s), u"savereport"_s);
    EXPECT_EQ(lastPost().value(u"filename"_s), u"rep_kept.pdf"_s);
    EXPECT_EQ(lastPost().value(u"waarde"_s), u"0"_s);
    EXPECT_EQ(text(kept, Col::ColStatus), u"Report will be deleted after a few days if not saved"_s);
}

TEST_F(ReportListTest, ADownloadIsSavedInTheReportsFolderUnderASafeNameWithPdfAppended)
{
    openFarm(0);
    const int row = list->rowOf(u"rep_climb.pdf"_s);
    ASSERT_GE(row, 0);
    // Calls the page's slot directly; the ways of pressing the picture are covered by the test
    // above.
    list->imgReportDownloadClick(row);
    QFileDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    const QString folder = QDir(dir.path()).filePath(u"Reports"_s);
    // The path the dialog proposes before the user types. With no selection value(0) gives an
    // empty string, and the checks below fail without reading past the end.
    const QString proposed = dialog->selectedFiles().value(0);
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_FALSE(QFileInfo(proposed).fileName().contains(u'/'));
    EXPECT_FALSE(QFileInfo(proposed).fileName().startsWith(u'.'));
    EXPECT_EQ(QFileInfo(proposed).fileName(), u"x y"_s);
    // This is the object name of the name field in Qt's own file dialog. A native dialog has no
    // such child, and the ASSERT stops the test there.
    auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_NE(name, nullptr);
    name->setText(QDir(folder).filePath(u"Climb.PDF"_s));
    // accept is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual, so the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(test::processEventsUntil([this] { return !opened.isEmpty(); }));
    // The ending is appended even though the typed name already has one in capitals: Climb.PDF
    // becomes Climb.PDF.pdf.
    EXPECT_EQ(opened.first().toStdString(), QDir(folder).filePath(u"Climb.PDF.pdf"_s).toStdString());
    QFile saved(opened.first());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("%PDF"));
    const auto download = service.journalFor(kGenerate).last();
    EXPECT_EQ(download.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                  u"filename"_s, u"action"_s, u"id"_s}));
}

TEST_F(ReportListTest, AnEmptyCutOrFailedDownloadSavesNothing)
{
    openFarm(0);
    // Each case must end in the same message and no dialog. The message is closed at the end, or
    // the wait of the next case would be met by the old one. A failed ASSERT leaves only this
    // lambda, so the later cases still run.
    const auto refused = [this](int row, const char* name) {
        list->imgReportDownloadClick(row);
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; })) << name;
        EXPECT_EQ(test::shownMessage()->text(), u"Problem updating"_s) << name;
        EXPECT_EQ(mainWindow->findChild<QFileDialog*>(), nullptr) << name;
        test::closeMessages();
    };
    refused(list->rowOf(QString::fromUtf16(standin::kReportEmpty)), "empty");
    refused(list->rowOf(QString::fromUtf16(standin::kReportBroken)), "500 page");
    const int row = list->rowOf(u"rep_climb.pdf"_s);
    for (const standin::Fault::Kind kind : {standin::Fault::Garbage, standin::Fault::Truncated}) {
        // The condition limits the fault to posts whose action is downloadreport; other posts to
        // the same path are answered as usual.
        service.setFault(kGenerate, {.kind = kind, .whenField = u"action"_s, .whenValue = u"downloadreport"_s});
        refused(row, kind == standin::Fault::Garbage ? "garbage" : "cut off");
    }
    // The replaced script below has to answer undisturbed, so the last fault goes first.
    service.clearFaults();
    // A PDF the script stopped writing halfway, sent with a length that matches.
    const standin::Script whole = service.script(kGenerate);
    // The lambda keeps its own copy of the original script and calls it, so only the body of a
    // download differs from a normal answer.
    service.answer(kGenerate, [whole](const standin::JournalEntry& request) {
        standin::Reply reply = whole(request);
        // The length agrees with the body, so the transfer itself looks complete. Only the content
        // of the PDF can show that its end is missing.
        if (request.value(u"action"_s) == u"downloadreport"_s)
            reply.body.truncate(reply.body.size() / 2);
        return reply;
    });
    refused(row, "half a PDF");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReportListTest, OnlyAPdfIsUploadedOnceAndTheListIsRebuiltWithIt)
{
    openFarm(1);
    const QString notPdf = dir.filePath(u"notes.pdf"_s);
    QFile plain(notPdf);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("just text");
    plain.close();
    // The file is named .pdf but does not begin with %PDF, so the content decides. The message is
    // there when the call returns, which is why nothing is waited for.
    list->uploadPdfFile(notPdf, u"Notes"_s);
    ASSERT_NE(test::shownMessage(), nullptr);
    test::closeMessages();
    EXPECT_TRUE(service.journalFor(kUpload).isEmpty());

    const QString pdf = dir.filePath(u"own.pdf"_s);
    QFile own(pdf);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("%PDF-1.7 own report");
    own.close();
    list->uploadPdfFile(pdf, u"My own report"_s);
    // Waits until the post has reached the service, then for the pool, so that the rebuilt list is
    // in before the rows are read.
    ASSERT_TRUE(service.waitForRequests(kUpload, 1, 10000));
    ASSERT_TRUE(test::finishRequests(pool));
    const auto uploads = service.journalFor(kUpload);
    ASSERT_EQ(uploads.size(), 1);
    // The first part is the file itself, checked separately below. This script takes user and pass
    // where the other one takes username and password.
    EXPECT_EQ(uploads.first().fieldNames().mid(1),
              (QStringList{u"user"_s, u"pass"_s, u"groepnaam"_s, u"plaasnaam"_s, u"pdfname"_s, u"id"_s}));
    EXPECT_EQ(uploads.first().parts.first().name, u"file"_s);
    EXPECT_EQ(uploads.first().parts.first().data, QByteArray("%PDF-1.7 own report"));
    EXPECT_EQ(test::shownMessage(), nullptr);
    // The count was 1 before the upload too, when the row held the notice. The text on the next
    // line proves that the list was rebuilt.
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(text(0, Col::ColDescription), u"My own report"_s);

    // An answer other than "sukses" is said, and the list shows what the service holds.
    service.setFault(kUpload, standin::Fault{standin::Fault::Garbage});
    list->uploadPdfFile(pdf, u"Second"_s);
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::shownMessage()->text(), u"The PDF file was refused by the server"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    // One post for each of the two uploads: the refused one is not sent again.
    EXPECT_EQ(service.journalFor(kUpload).size(), 2);
    // Still the first report only; the second was not added to the table on the strength of having
    // been sent.
    EXPECT_EQ(rows(), 1);
}

TEST_F(ReportListTest, AListForAFarmTheUserHasLeftIsDropped)
{
    openFarm(0);
    // Holds the list's reply back long enough for the farm to change below while the request is
    // under way.
    service.setFault(kGenerate, standin::Fault{standin::Fault::Stall, -1, 800});
    list->LoadReportList();
    // Only the farm's name changes, not its group, and that is enough for the late list to count
    // as another farm's.
    services->signIn().sCurrentPlaas = service.sampleData().farms.at(1).plaasnaam;
    ASSERT_TRUE(test::finishRequests(pool));
    // LoadReportList leaves a waiting row while it asks. It is still there at the end, so the late
    // reply did not touch the table; farm 0 would have given 5 rows.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(text(0, Col::ColDescription), u"Please wait"_s);
}

// Built in the program's own font size, in which the design widths are too small for some captions.
class ReportListLayoutTest : public ReportListTest {
    // A member is constructed before SetUp runs, so the font is in force when the page is built,
    // and it lasts until after the teardown.
    test::ProgramSizedFont font;
};

TEST_F(ReportListLayoutTest, TheHeadingButtonsAndColumnTitlesShowWholeAndTheKeepBoxSitsInTheMiddle)
{
    openFarm(0);
    for (QPushButton* button : {list->btnUploadPDFReport, list->btnCreateNewReport}) {
        SCOPED_TRACE(button->text().toStdString());
        // The page may widen a button beyond its design width, but it must not leave it narrower
        // than the style asks for.
        EXPECT_GE(button->width(), button->sizeHint().width());
        // The style sheet's padding of 8 on either side stays free of text.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 16, button->width());
    }
    QHeaderView* header = list->lbReportsList->horizontalHeader();
    // The style keeps this margin on both sides of a title. With a margin of 4, a title 60 wide
    // needs a section of at least 68.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Steps through the enum by number, so a column placed between these two is checked as well.
    for (int column = Col::ColDescription; column <= Col::ColKeep; ++column) {
        const QString title = list->lbReportsList->horizontalHeaderItem(column)->text();
        EXPECT_LE(QFontMetrics(header->font()).horizontalAdvance(title) + margins, header->sectionSize(column))
            << title.toStdString();
    }

    // The keep box stands in the middle of its cell, under its title, and a click there switches it.
    QTableWidget* table = list->lbReportsList;
    // Row 1 starts unticked, so one click has a visible result.
    QTableWidgetItem* keep = table->item(1, Col::ColKeep);
    ASSERT_EQ(keep->checkState(), Qt::Unchecked);
    // visualItemRect is in the viewport's coordinates, and the viewport is also the widget that
    // gets the mouse events.
    const QPoint middle = table->visualItemRect(keep).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // A click is a press and a release. On release the left button is still the cause of the
        // event but is no longer held, hence NoButton.
        QMouseEvent click(type, middle, table->viewport()->mapToGlobal(middle), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &click);
    }
    EXPECT_EQ(keep->checkState(), Qt::Checked);
}

} // namespace
