/*
 * Clicks the two export buttons of the probe monitor list and checks the bytes on disk, the paths
 * opened and the messages shown. The list export saves through a dialog, while the map goes
 * straight into a folder under dir. SetUp loads the list first and then makes the service answer
 * from csvReply or kmlReply, so a test steers an export by changing those. The open and finished
 * callbacks record what happened, and result must be reset before each further export because
 * finished() waits for it to be set.
 */
#include "probe_monitor_fixture.h"

#include "core/dashboards/probe_status.h"
#include "dashboards/probe_monitor_exports.h"
#include "standin/standin.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QToolButton>

#include <optional>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// The first line names the consultant and does not reach the file. The other two have 19 cells
// each, matching the 19 header names in kCsvFile.
const QByteArray kCsvReply = "demo,All\n"
                             "=G1,+Farm,@Field,-East,T1,2025-03-09 13:00:00,2025-03-09 14:00:00,Vodacom,0821,12,-5,350,"
                             "3.6v,3.6,18,0,active,-33.9,18.4\n"
                             "G2,Farm B,\"Block\",P2,,x,y,MTN,0822,12,R 5,351,3.7v,3.6,9,0,gone,-34.1,19.0\n";
// Expected bytes: a UTF-8 byte order mark, the header, and CRLF line ends in place of LF. Text
// cells starting with =, +, @ or - get an apostrophe, so -East becomes '-East, while the numbers
// -5 and -33.9 stay as they are. Quotes in the reply count as text, so "Block" is doubled inside
// and wrapped outside, giving three on each side.
const QByteArray kCsvFile = "\xEF\xBB\xBF"
                            "Groepnaam,Plaasnaam,Landnaam,Probe,Telvane,Laaste Lesing,Laas gestuur,Netwerk,Selnommer,"
                            "FW,Airtime,IMEI,Volts,Volts moet wees,Sein,Reen,Status,Latitude,Longitude\r\n"
                            "'=G1,'+Farm,'@Field,'-East,T1,2025-03-09 13:00:00,2025-03-09 14:00:00,Vodacom,0821,12,-5,"
                            "350,3.6v,3.6,18,0,active,-33.9,18.4\r\n"
                            "G2,Farm B,\"\"\"Block\"\"\",P2,,x,y,MTN,0822,12,R 5,351,3.7v,3.6,9,0,gone,-34.1,19.0\r\n";
const QByteArray kKmlReply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">"
                             "<Document><Placemark><name>P1</name></Placemark></Document></kml>\n";

class ProbeMonitorExportsTest : public test::ProbeMonitorTest {
protected:
    void SetUp() override
    {
        ProbeMonitorTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // A Downloads folder of the test's own, where the save dialog opens.
        savedHome = qgetenv("HOME");
        // This has to come before the Downloads path is asked for, since that path is worked out
        // from HOME.
        qputenv("HOME", dir.filePath(u"home"_s).toLocal8Bit());
        downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        ASSERT_TRUE(QDir().mkpath(downloads));
        // Loading comes before the service's answer is replaced, so the rows shown come from other
        // data than the exports, and shownRows can later prove that an export left them alone.
        ASSERT_TRUE(load());
        shownRows = list->lbProbeMonitor->probes()->rowCount();
        // From here on the service answers the fixtures.
        service.answer(test::kStatusPath, [this](const standin::JournalEntry& request) {
            // The replies are read through this when a request arrives, so a test can change them
            // after SetUp and the next export gets the new bytes.
            if (request.value(u"format"_s) == u"kml"_s)
                return standin::Reply{200, kmlReply};
            return standin::Reply{200, csvReply};
        });
        // Stands in for opening the file, so no program is started. Its return value decides
        // whether the export reports that nothing opened it.
        list->exports->open = [this](const QString& path) {
            opened << path;
            return programOpens;
        };
        list->exports->finished = [this](SaveOutcome outcome, const QString& path) {
            result = outcome;
            resultPath = path;
        };
    }

    void TearDown() override
    {
        // Still empty when SetUp stopped before changing HOME, in which case there is nothing to
        // restore.
        if (savedHome)
            qputenv("HOME", *savedHome);
        ProbeMonitorTest::TearDown();
    }

    bool finished()
    {
        // Waits for the callback and for the request pool to settle. A result left from an earlier
        // export satisfies the first half at once.
        return test::processEventsUntil([this] { return result.has_value() && test::finishRequests(pool, 50); });
    }

    // The dialog appears some time after the click, because the reply is fetched and checked for
    // lines first. Returns null if none appears, so callers assert on it.
    QFileDialog* waitForDialog()
    {
        QFileDialog* dialog = nullptr;
        test::processEventsUntil([&] { return (dialog = mainWindow->findChild<QFileDialog*>()) != nullptr; });
        return dialog;
    }

    // Types a name into the dialog, as the user does, and saves.
    static void saveAs(QFileDialog* dialog, const QString& name)
    {
        // The name is that of the line edit inside Qt's own dialog; a native dialog would have no
        // such child.
        auto* edit = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides the public accept()
    }

    QByteArray csvReply = kCsvReply;
    QByteArray kmlReply = kKmlReply;
    int shownRows = 0;
    QStringList opened;
    bool programOpens = true;
    // Empty until an export finishes, whatever its outcome.
    std::optional<SaveOutcome> result;
    QString resultPath;
    std::optional<QByteArray> savedHome;
    QString downloads;
};

TEST_F(ProbeMonitorExportsTest, TheCsvFileHoldsTheLinesUnderTheHeaderWithFormulaCellsNeutralised)
{
    list->Image8->click();
    QFileDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"Export to CSV File"_s);
    EXPECT_EQ(dialog->nameFilters(), QStringList{u"Comma seperated files (*.csv)"_s});
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    const QFileInfo proposed(dialog->selectedFiles().first());
    EXPECT_EQ(proposed.fileName(), u"Probes for demo"_s);
    // Both sides are canonical, so a temporary folder reached through a symbolic link still
    // compares equal.
    EXPECT_EQ(proposed.absoluteDir().canonicalPath(), QFileInfo(downloads).canonicalFilePath());
    saveAs(dialog, u"probes"_s);
    ASSERT_TRUE(finished());

    const QString written = QDir(downloads).filePath(u"probes.csv"_s);
    EXPECT_EQ(*result, SaveOutcome::Saved);
    EXPECT_EQ(opened, QStringList{written});
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kCsvFile);
    // The export asked with the bar's choices and left the list alone.
    const standin::JournalEntry sent = service.journalFor(test::kStatusPath).last();
    EXPECT_EQ(sent.value(u"format"_s), u"csvPC"_s);
    // The list export follows the box, which is set here; the map export sends 0 regardless.
    EXPECT_EQ(sent.value(u"onlybehind"_s), u"1"_s);
    EXPECT_EQ(list->lbProbeMonitor->probes()->rowCount(), shownRows);
    EXPECT_FALSE(list->AniIndicator4->isVisible());
}

TEST_F(ProbeMonitorExportsTest, ChosenNamesGetCsvUnlessTheyHoldItInSmallLetters)
{
    // The rule is a case-sensitive search anywhere in the name, not a test of its ending:
    // report.csv.bak already holds .csv and is kept, while report.CSV does not and gets a second
    // suffix.
    const std::pair<QString, QString> names[] = {{u"report"_s, u"report.csv"_s},
                                                 {u"report.CSV"_s, u"report.CSV.csv"_s},
                                                 {u"report.csv.bak"_s, u"report.csv.bak"_s}};
    for (const auto& [chosen, path] : names)
        EXPECT_EQ(ProbeMonitorExports::csvPathFor(chosen), path);
}

TEST_F(ProbeMonitorExportsTest, NothingToExportOrNoWayToWriteIsSaid)
{
    // Only the consultant line: said before any dialog.
    csvReply = "demo,All\n";
    list->Image8->click();
    // The finished callback fires even though no file was written, so the wait ends here too.
    ASSERT_TRUE(finished());
    EXPECT_EQ(mainWindow->findChild<QFileDialog*>(), nullptr);
    EXPECT_EQ(test::messageText(), u"No data to export"_s);
    // Closed so that the next messageText() reads the message of the second export.
    test::closeShownMessages();

    // The name chosen leads to a folder, which cannot be written as a file.
    result.reset();
    csvReply = kCsvReply;
    // The typed name probes becomes probes.csv, so this folder stands exactly where the file
    // should go.
    ASSERT_TRUE(QDir(downloads).mkdir(u"probes.csv"_s));
    list->Image8->click();
    QFileDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    saveAs(dialog, u"probes"_s);
    ASSERT_TRUE(finished());
    EXPECT_EQ(*result, SaveOutcome::Failed);
    EXPECT_EQ(test::messageText(), u"Could not save "_s + QDir::toNativeSeparators(downloads + u"/probes.csv"_s) +
                                       u".\nNothing was changed there: make sure the disk has room and the file is "
                                       u"not open in another program, then try again."_s);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ProbeMonitorExportsTest, TheMapIsWrittenAsReceivedForAllProbesAndOpened)
{
    list->imgProbeMonitorGoogle->click();
    ASSERT_TRUE(finished());
    const QString path = dir.filePath(u"Google KMLs/Probes for demo.kml"_s);
    EXPECT_EQ(*result, SaveOutcome::Saved);
    EXPECT_EQ(resultPath, path);
    EXPECT_EQ(opened, QStringList{path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The map is compared byte for byte: unlike the list, it gets no byte order mark and no new
    // line ends.
    EXPECT_EQ(file.readAll(), kKmlReply);
    const standin::JournalEntry sent = service.journalFor(test::kStatusPath).last();
    EXPECT_EQ(sent.value(u"format"_s), u"kml"_s);
    EXPECT_EQ(sent.value(u"onlybehind"_s), u"0"_s); // whatever the box shows
    EXPECT_EQ(list->lbProbeMonitor->probes()->rowCount(), shownRows);

    // A consultant name with separators and dots stays a file in the folder.
    result.reset();
    list->cbFilterProbeMonitor->setCurrentText(standin::kOddConsultant);
    // Lets any request started by the change of consultant end before the export is clicked.
    ASSERT_TRUE(test::finishRequests(pool));
    list->imgProbeMonitorGoogle->click();
    ASSERT_TRUE(finished());
    // A separator taken literally would put the file in a subfolder or outside, and this path
    // would then differ.
    EXPECT_EQ(QFileInfo(resultPath).absolutePath(), QFileInfo(dir.filePath(u"Google KMLs"_s)).absoluteFilePath());
    EXPECT_TRUE(QFile::exists(resultPath));
    // Two files: the map for demo from above and this one, with no temporary file left beside
    // them.
    EXPECT_EQ(QDir(dir.filePath(u"Google KMLs"_s)).entryList(QDir::Files).size(), 2);
}

// A file no program on this computer opens, map or list: the user is told where it was saved.
TEST_F(ProbeMonitorExportsTest, AnExportNoProgramOpensSaysWhereItWasSaved)
{
    programOpens = false;
    const auto said = [](const QString& path) -> QString {
        return u"No program on this computer opened the file. It was saved as:\n"_s + QDir::toNativeSeparators(path);
    };
    list->imgProbeMonitorGoogle->click();
    ASSERT_TRUE(finished());
    const QString map = dir.filePath(u"Google KMLs/Probes for demo.kml"_s);
    // The outcome speaks of the writing alone, so it is Saved even when no program opens the file.
    EXPECT_EQ(*result, SaveOutcome::Saved);
    // The message may come after the finished callback, so it is waited for separately.
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::messageText(), said(map));
    test::closeShownMessages();

    result.reset();
    list->Image8->click();
    QFileDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    saveAs(dialog, u"probes"_s);
    ASSERT_TRUE(finished());
    EXPECT_EQ(*result, SaveOutcome::Saved);
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::messageText(), said(QDir(downloads).filePath(u"probes.csv"_s)));
    test::closeShownMessages();

    // Opened by a program: nothing more is said.
    programOpens = true;
    result.reset();
    list->imgProbeMonitorGoogle->click();
    ASSERT_TRUE(finished());
    // The earlier message was closed above, so any message found here would come from this export.
    EXPECT_EQ(test::shownMessage(), nullptr);
}

// A map cut short on its way (its root never closed) is no map: the file saved before stays as it was, is not
// opened, and the user hears of it.
TEST_F(ProbeMonitorExportsTest, ACutMapKeepsTheFileSavedBeforeAndIsSaid)
{
    list->imgProbeMonitorGoogle->click();
    ASSERT_TRUE(finished());
    ASSERT_EQ(*result, SaveOutcome::Saved);
    const QString path = dir.filePath(u"Google KMLs/Probes for demo.kml"_s);
    ASSERT_EQ(opened, QStringList{path});

    // The cuts leave the text ending in "</n", in "</Document>" and in "</km". The second stops
    // between complete tags, so only the missing end of the root gives it away.
    for (const qsizetype cut :
         {kKmlReply.indexOf("</name>") + 3, kKmlReply.indexOf("</Document>") + 11, kKmlReply.indexOf("</kml>") + 4}) {
        SCOPED_TRACE(cut);
        result.reset();
        kmlReply = kKmlReply.left(cut);
        list->imgProbeMonitorGoogle->click();
        ASSERT_TRUE(finished());
        EXPECT_EQ(*result, SaveOutcome::Failed);
        EXPECT_EQ(test::messageText(), u"Problem getting data, please try again"_s);
        test::closeShownMessages();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The full earlier bytes show that the cut reply was rejected before the file was touched.
        EXPECT_EQ(file.readAll(), kKmlReply);
        // Still the one entry from the first export, as opened is never cleared between rounds.
        EXPECT_EQ(opened, QStringList{path});
    }
}

TEST_F(ProbeMonitorExportsTest, ARefusedOrUnusableMapWritesNothing)
{
    // The first two cases fail in transport although the body is a good map. The third arrives
    // with status 200, so only its content can show that it is no map.
    const struct {
        standin::Fault::Kind fault;
        QByteArray body;
    } cases[] = {{standin::Fault::Refuse, kKmlReply}, {standin::Fault::Http500, kKmlReply},
                 {standin::Fault::None, "Denied"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fault));
        result.reset();
        kmlReply = c.body;
        service.setFault(test::kStatusPath, {c.fault});
        list->imgProbeMonitorGoogle->click();
        ASSERT_TRUE(finished());
        EXPECT_EQ(*result, SaveOutcome::Failed);
        EXPECT_EQ(test::messageText(), u"Problem getting data, please try again"_s);
        test::closeShownMessages();
    }
    // Even the folder is missing, so it is created only once there is a usable map to write.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"Google KMLs"_s)));
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
