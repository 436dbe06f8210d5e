#include "reports/report_order_page.h"
#include "signed_in_window.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/window_mouse.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest/qtestkeyboard.h>

namespace ovira::test {
namespace {

using namespace Qt::StringLiterals;
using standin::Fault;

const QString kReport2 = u"/actcode/reporting/report2.php"_s;
const QString kAccuracy = u"/actcode/apps/getbesproeireport.php"_s;
const QString kReportFailed = u"The report could not be created, please try again later"_s;

// A shown button of the window with this caption or object name.
QAbstractButton* shownButton(QWidget* window, const QString& captionOrName)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && (b->text() == captionOrName || b->objectName() == captionOrName))
            return b;
    return nullptr;
}

QFileDialog* shownFileDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// The ways a user sends a message box away.
enum class Dismiss { EscapeKey, OkClick, OkAccessibilityPress };

void dismiss(QMessageBox* box, Dismiss how)
{
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    switch (how) {
    case Dismiss::EscapeKey:
        box->activateWindow();
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        break;
    case Dismiss::OkClick:
        windowClick(ok, ok->rect().center());
        break;
    case Dismiss::OkAccessibilityPress:
        QAccessible::queryAccessibleInterface(ok)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        break;
    }
}

class ReportMessagesTest : public SignedInWindowTest, public ::testing::WithParamInterface<Dismiss> {
protected:
    void click(const QString& captionOrName)
    {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(processEventsUntil([&] { return (button = shownButton(window.get(), captionOrName)); }))
            << captionOrName.toStdString();
        // The page's bar may still be laying its tools out on a slow machine: the click waits until they stand still.
        ASSERT_TRUE(reachable(button, button->rect().center())) << captionOrName.toStdString();
        windowClick(button, button->rect().center());
    }

    // A new report ordered for the farm's first field, ready to run.
    void orderReportOfFirstField()
    {
        click(u"btnStartReporting"_s);
        click(u"Create new report"_s);
        auto* fields = window->findChild<QListWidget*>(u"lbReportFieldName"_s);
        ASSERT_NE(fields, nullptr);
        ASSERT_TRUE(processEventsUntil([&] { return fields->isVisible() && fields->count() > 0; }));
        fields->item(0)->setCheckState(Qt::Checked);
        ASSERT_TRUE(finishRequests(pool));
    }

    // Runs the report as ordered and waits for its message; false when none showed.
    bool runAndWaitForMessage(qsizetype sentBefore)
    {
        click(u"btnReports2"_s);
        return processEventsUntil(
            [&] { return service.journalFor(kReport2).size() > sentBefore && messageText() == kReportFailed; });
    }
};

// With the whole service answering empty, every run of a report is sent and says it failed, however its message
// was sent away; the next file the service sends still opens its save dialog.
TEST_P(ReportMessagesTest, EveryFailedRunSaysSoAndTheNextSaveDialogOpens)
{
    ASSERT_NO_FATAL_FAILURE(orderReportOfFirstField());

    service.setFault(u"*"_s, {Fault::Empty});
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        ASSERT_TRUE(runAndWaitForMessage(run)) << "sent " << service.journalFor(kReport2).size();
        ASSERT_TRUE(finishRequests(pool));
        dismiss(shownMessage(), GetParam());
        ASSERT_TRUE(processEventsUntil([] { return shownMessage() == nullptr; }));
    }

    service.clearFaults();
    click(u"Recommendations"_s);
    click(u"imgAccuracy"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownFileDialog() != nullptr; }));
    EXPECT_EQ(service.journalFor(kAccuracy).size(), 1);
    shownFileDialog()->reject();
}

// A report the service failed to make (an error page) is the service's failure, not the connection's; it is sent once.
TEST_P(ReportMessagesTest, AReportAnsweredWithAnErrorPageSaysTheReportCouldNotBeCreated)
{
    ASSERT_NO_FATAL_FAILURE(orderReportOfFirstField());
    service.setFault(kReport2, {Fault::Http500});
    ASSERT_TRUE(runAndWaitForMessage(0));
    EXPECT_EQ(shownMessages(), QStringList{kReportFailed});
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(service.journalFor(kReport2).size(), 1);
    dismiss(shownMessage(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryWayOfClosingAMessage, ReportMessagesTest,
                         ::testing::Values(Dismiss::EscapeKey, Dismiss::OkClick, Dismiss::OkAccessibilityPress));

} // namespace
} // namespace ovira::test
