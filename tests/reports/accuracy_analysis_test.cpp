/*
 * Checks that the accuracy analysis is offered for saving only when the reply is a whole PDF.
 * click() starts the request and waits for either a save dialog or a message. The test saves one
 * good report, then sends error pages, garbage, empty and shortened replies, and expects the
 * message and no dialog for each.
 */
#include "reports/accuracy_analysis.h"

#include "tests/reports/reports_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kAccuracy = u"/actcode/apps/getbesproeireport.php"_s;
using standin::Fault;

class AccuracyAnalysisTest : public test::ReportPageTest {
protected:
    void SetUp() override
    {
        startPage({1000, 700});
        const standin::Farm& farm = service.sampleData().farms.at(0);
        services->signIn().sCurrentGroep = farm.groepnaam;
        services->signIn().sCurrentPlaas = farm.plaasnaam;
    }
    // Gives null when a message came up instead of the dialog, and also when neither appeared in
    // time, so callers check the message text as well.
    QFileDialog* click()
    {
        imgAccuracyClick(*services, page);
        if (!test::processEventsUntil([this] {
                return mainWindow->findChild<QFileDialog*>() != nullptr || test::shownMessage() != nullptr;
            }))
            return nullptr;
        return mainWindow->findChild<QFileDialog*>();
    }
};

TEST_F(AccuracyAnalysisTest, OnlyAWholePdfIsOfferedForSaving)
{
    QFileDialog* dialog = click();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(service.journalFor(kAccuracy).last().fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"action"_s, u"id"_s}));
    EXPECT_EQ(service.journalFor(kAccuracy).last().value(u"action"_s), u"downloadpdf"_s);
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(u"Reports/Analysis Report"_s));
    // The signal is emitted by hand to choose a path in the test's folder; the name has no
    // extension, and the file is then found with ".pdf" added.
    Q_EMIT dialog->fileSelected(QDir(dir.path()).filePath(u"analysis"_s));
    static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    // Must be gone before the next click(), which would otherwise find this old dialog and return
    // it at once.
    delete dialog;
    QFile saved(QDir(dir.path()).filePath(u"analysis.pdf"_s));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray whole = saved.readAll();
    EXPECT_TRUE(whole.startsWith("%PDF") && whole.trimmed().endsWith("%%EOF"));

    for (const Fault::Kind kind : {Fault::Http500, Fault::Garbage, Fault::Empty, Fault::Truncated}) {
        service.setFault(kAccuracy, Fault{kind});
        EXPECT_EQ(click(), nullptr) << kind;
        EXPECT_EQ(test::messageText(), u"Problem getting report, please try again"_s) << kind;
        test::closeMessages();
    }
    service.clearFaults();
    // A script that stopped halfway through its PDF still sends a length that matches.
    service.answer(kAccuracy, [half = whole.left(whole.size() / 2)](const standin::JournalEntry&) {
        return standin::Reply{200, half, "application/pdf"};
    });
    EXPECT_EQ(click(), nullptr);
    EXPECT_EQ(test::messageText(), u"Problem getting report, please try again"_s);
}

} // namespace
} // namespace ovira
