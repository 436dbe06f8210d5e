/*
 * Tests the export of a chart to a CSV file, from the text and the proposed name to the dialog and
 * the written file. startExport() opens the dialog and returns it, a test accepts or rejects it,
 * and finished() waits until the outcome callback has filled result. The opened list records the
 * files handed on for opening, which happens only after a successful save. Tests that look at the
 * Documents folder first move it under the temporary directory, and TearDown() puts the
 * environment back.
 */
#include "graphs/chart_csv_export.h"

#include "core/convert/dates.h"
#include "tests/support/event_loop.h"
#include "ui/charts/time_chart.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// Chart points carry their time as a number of days, so calendar times are converted here with the
// program's own toDays().
double at(int year, int month, int day, int hour, int minute, int second)
{
    return toDays(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

// The lower chart as the graphs page fills it: a title with characters file names cannot hold, a bar
// series and a line series whose title needs quoting, and a gap in the line.
class ChartCsvExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        chart = new TimeChart(&page);
        chart->setTitle(u" Rain & Irrigation: mm "_s);
        // The bars are given latest first, so an export that just copied the points would come out
        // in the wrong order.
        chart->addSeries(SeriesKind::Bars, u"Rain"_s, Qt::blue)
            .setData({{at(2024, 3, 1, 6, 30, 0), at(2024, 2, 29, 23, 59, 59)}, {12.5, 0}, {}, {}});
        chart->addSeries(SeriesKind::Line, u"Drip, \"pivot\""_s, Qt::red, AxisSide::Right)
            .setData({{at(2024, 3, 1, 0, 0, 0), at(2024, 3, 1, 12, 0, 0), at(2024, 3, 2, 0, 0, 1)},
                      {-0.25, std::numeric_limits<double>::quiet_NaN(), 1000},
                      {},
                      {}});
        button = new QPushButton(u"Export to Excel"_s, &page);
        page.show();
    }

    // A Documents folder of its own, so the test sees the dialog open there on any machine; a new user's home
    // may not have one yet.
    void useOwnDocumentsFolder(bool made = true)
    {
        // Both variables are saved before either is changed. A filled savedHome also tells
        // TearDown() that there is something to restore.
        savedHome = qgetenv("HOME");
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", dir.filePath(u"home"_s).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir.filePath(u"home/.config"_s).toLocal8Bit());
        // Asked for only after the variables are set, since Qt derives the folder from them at the
        // time of the call.
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        ASSERT_TRUE(!made || QDir().mkpath(documents));
    }

    void TearDown() override
    {
        if (!savedHome)
            return;
        qputenv("HOME", *savedHome);
        // qgetenv() returns an empty value for an unset variable too, so an empty one is removed
        // and not set to an empty text.
        if (savedConfig->isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", *savedConfig);
    }

    // Starts the export and returns the dialog it opened.
    QFileDialog* startExport()
    {
        exportChartToCsv(
            *chart, field, &page, button, [this](const QString& path) { opened.append(path); },
            [this](SaveOutcome outcome, const QString& path) {
                result = outcome;
                written = path;
            });
        // Null when the export opened no dialog, which is what the test with an empty chart
        // expects.
        return page.findChild<QFileDialog*>();
    }

    bool finished()
    {
        return test::processEventsUntil([this] { return result.has_value(); });
    }

    // Declared before the page, so the page and its child widgets are destroyed before the
    // directory and its files are removed.
    QTemporaryDir dir;
    QWidget page;
    TimeChart* chart = nullptr;
    QPushButton* button = nullptr;
    // Begins with "=", which a spreadsheet would take for a formula, and holds a comma and quotes,
    // which CSV has to quote.
    const QString field = u"=Smith, \"North\""_s;
    QStringList opened;
    // Empty until the outcome callback has run, so a wait can tell "not finished" from every
    // outcome.
    std::optional<SaveOutcome> result;
    QString written;
    std::optional<QByteArray> savedHome;
    std::optional<QByteArray> savedConfig;
    QString documents;
};

TEST_F(ChartCsvExportTest, EveryPointOfEverySeriesInOrder)
{
    // Points come in time order within a series; the gap in the line is no reading.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "FieldName,Series,DateTime,Value\r\n"
                                "\"'=Smith, \"\"North\"\"\",Rain,2024/02/29 23:59:59,0\r\n"
                                "\"'=Smith, \"\"North\"\"\",Rain,2024/03/01 06:30:00,12.5\r\n"
                                "\"'=Smith, \"\"North\"\"\",\"Drip, \"\"pivot\"\"\",2024/03/01 00:00:00,-0.25\r\n"
                                "\"'=Smith, \"\"North\"\"\",\"Drip, \"\"pivot\"\"\",2024/03/02 00:00:01,1000\r\n";
    // The field name gets an apostrophe before its "=", and inner quotes are doubled. The value
    // -0.25 stays a plain number. The reading of 0 is written, while the NaN gap gives no line.
    EXPECT_EQ(chartCsv(*chart, field), expected);
}

TEST_F(ChartCsvExportTest, FileNames)
{
    // Every character a file name cannot hold becomes one space, so "/" gives one and " #" gives
    // two. The title is trimmed first, but the space at the end of the field name stays.
    EXPECT_EQ(proposedChartCsvName(u" Rain & Irrigation: mm "_s, u"Farm/North #2 "_s),
              u"Rain   Irrigation  mm for Farm North  2 "_s);

    const struct {
        QString chosen;
        QString path;
    } paths[] = {
        {u"Rain"_s, u"Rain.csv"_s},         {u"Rain.csv"_s, u"Rain.csv"_s},
        {u"Rain.CSV"_s, u"Rain.CSV"_s},     {u"Rain.csv.old"_s, u"Rain.csv.old"_s},
        {u"Rain.txt"_s, u"Rain.txt.csv"_s},
    };
    // ".csv" is added unless the name already contains it, in any case and also in the middle:
    // "Rain.csv.old" is kept while "Rain.txt" becomes "Rain.txt.csv".
    for (const auto& p : paths)
        EXPECT_EQ(chartCsvPath(p.chosen), p.path) << p.chosen.toStdString();
}

TEST_F(ChartCsvExportTest, AChartWithoutSeriesHidesTheButtonAndAsksNothing)
{
    chart->clearSeries();
    // Checked beforehand, so that the button hidden afterwards is known to be the export's doing.
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(startExport(), nullptr);
    EXPECT_FALSE(button->isVisible());
}

TEST_F(ChartCsvExportTest, TheChosenFileIsWrittenAndOpened)
{
    ASSERT_NO_FATAL_FAILURE(useOwnDocumentsFolder());
    QFileDialog* dialog = startExport();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), u"Export to CSV File"_s);
    EXPECT_EQ(dialog->nameFilters(), QStringList{u"Comma seperated files (*.csv)"_s});
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    const QFileInfo proposed(dialog->selectedFiles().first());
    EXPECT_EQ(proposed.fileName(), u"Rain   Irrigation  mm for =Smith   North "_s);
    EXPECT_EQ(proposed.absolutePath(), QFileInfo(documents).absoluteFilePath());

    // Chosen without an extension and outside the proposed folder: the export must add ".csv" and
    // follow the user's choice of folder.
    dialog->selectFile(dir.filePath(u"Rain"_s));
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides the public accept()
    ASSERT_TRUE(finished());
    EXPECT_EQ(*result, SaveOutcome::Saved);
    const QString written = dir.filePath(u"Rain.csv"_s);
    EXPECT_EQ(opened, QStringList{written});
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read in binary and compared byte for byte, so the byte order mark and the line endings must
    // reach the disk unchanged.
    EXPECT_EQ(file.readAll(), chartCsv(*chart, field));
    EXPECT_EQ(page.findChild<QMessageBox*>(), nullptr);
}

TEST_F(ChartCsvExportTest, TheDialogOpensInTheDocumentsFolderAlsoWhereItDoesNotExistYet)
{
    ASSERT_NO_FATAL_FAILURE(useOwnDocumentsFolder(false));
    ASSERT_FALSE(QFileInfo::exists(documents));
    QFileDialog* dialog = startExport();
    ASSERT_TRUE(dialog);
    // A missing folder must not make the dialog fall back to another one, such as the working
    // directory.
    EXPECT_EQ(dialog->directory().absolutePath(), QFileInfo(documents).absoluteFilePath());
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).absolutePath(), QFileInfo(documents).absoluteFilePath());
    dialog->reject();
}

TEST_F(ChartCsvExportTest, CancelWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(useOwnDocumentsFolder());
    QFileDialog* dialog = startExport();
    ASSERT_TRUE(dialog);
    dialog->reject();
    ASSERT_TRUE(finished());
    EXPECT_EQ(*result, SaveOutcome::Cancelled);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(documents).isEmpty());
    // Only the home folder made for this test may be there, so a file written beside it would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"home"_s});
}

TEST_F(ChartCsvExportTest, AFileThatCannotBeWrittenIsReportedByItsName)
{
    // Inside the dialog's own folder, under a name that is a file and not a folder: no user, root included, can
    // write there.
    ASSERT_NO_FATAL_FAILURE(useOwnDocumentsFolder());
    // The file is closed again at once; it only has to exist, so that the path chosen below treats
    // it as a folder.
    QFile blocker(QDir(documents).filePath(u"not a folder"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QFileDialog* dialog = startExport();
    ASSERT_TRUE(dialog);
    const QString path = QDir(documents).filePath(u"not a folder/Rain.csv"_s);
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides the public accept()
    ASSERT_TRUE(finished());
    EXPECT_EQ(*result, SaveOutcome::Failed);
    EXPECT_TRUE(opened.isEmpty());
    auto* box = page.findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    // The callback gets the full path on failure too, the same one the message names.
    EXPECT_EQ(written, path);
    EXPECT_EQ(box->text(), u"Could not save "_s + QDir::toNativeSeparators(path) +
                               u".\nNothing was changed there: make sure the disk has room and the file is not open "
                               u"in another program, then try again."_s);
    box->accept();
}

} // namespace
