#include "graphs/graph_exports.h"

#include "core/convert/dates.h"
#include "graphs/moisture_charts.h"
#include "standin/graph_scripts.h"
#include "tests/graphs/graphs_page_fixture.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "ui/charts/time_chart.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

class GraphExportsTest : public test::GraphsPageTest {
protected:
    void SetUp() override
    {
        test::GraphsPageTest::SetUp();
        opened = field(false);
        ASSERT_NE(opened, nullptr);
        ASSERT_NO_FATAL_FAILURE(open(*opened));
        exports = new GraphExports(*page, *services, page.get());
    }
    void TearDown() override
    {
        test::closeMessages();
        test::GraphsPageTest::TearDown();
    }
    // Runs the event loop for up to five seconds until a file dialog exists under the main window;
    // null means none came.
    QFileDialog* waitForDialog()
    {
        if (!test::processEventsUntil([this] { return mainWindow->findChild<QFileDialog*>() != nullptr; }, 5000))
            return nullptr;
        return mainWindow->findChild<QFileDialog*>();
    }
    // Chooses `name` in the open save dialog and returns the bytes of `saved`.
    QByteArray saveAs(QFileDialog* dialog, const QString& name, const QString& saved)
    {
        Q_EMIT dialog->fileSelected(QDir(dir.path()).filePath(name));
        // QFileDialog makes done() protected, so the call goes through QDialog, where it is
        // public; being virtual, it still runs the dialog's own version. Deleting the dialog at
        // once lets a later search for one come up empty.
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        delete dialog;
        QFile file(QDir(dir.path()).filePath(saved));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    const standin::Field* opened = nullptr;
    GraphExports* exports = nullptr;
};

TEST_F(GraphExportsTest, RainReadingsGoToACsvFileOrSayThereAreNone)
{
    TimeChart* chart = page->charts->chartRegs1;
    ChartSeries* rain = chart->findSeries(u"reen"_s);
    ASSERT_NE(rain, nullptr);
    const auto at = [](const char* stamp) { return *parseDateTime(std::string_view(stamp)); };
    // The zero on 2 May must not become a row: the file lists 0.1 and 0.2, then the total 0.3.
    rain->setData({{at("2026/05/01 08:00"), at("2026/05/02 08:00"), at("2026/05/03 08:00")}, {0.1, 0, 0.2}, {}, {}});

    exports->mnuExportReadingsClick();
    QFileDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
              u"Rain "_s + opened->land + u' ' + QDate::currentDate().toString(u"yyyyMMdd"_s) + u".csv"_s);
    // The name is chosen without an extension but read back as rain.csv, so the export has to add
    // it.
    const QByteArray bytes = saveAs(dialog, u"rain"_s, u"rain.csv"_s);
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" "\"Field:\",\"" + opened->land.toUtf8() +
                         "\"\r\n\"Date\",\"Rain in MM\"\r\n\"2026/05/01 08:00:00\",\"0.1\"\r\n"
                         "\"2026/05/03 08:00:00\",\"0.2\"\r\n\"Total for period\",\"0.3\"\r\n");
    EXPECT_TRUE(test::messageText().startsWith(u"Saved file to: "_s));
    test::closeMessages();

    chart->removeSeries(rain->position());
    exports->mnuExportReadingsClick();
    EXPECT_EQ(test::messageText(), u"No rain readings to export"_s);
    EXPECT_EQ(mainWindow->findChild<QFileDialog*>(), nullptr);
}

TEST_F(GraphExportsTest, ReadingsByEmailPostTheFieldAndReportAFailure)
{
    // Opening the field in SetUp already posted to this script, so the test counts from here.
    const qsizetype before = service.journalFor(test::kGraphScript).size();
    exports->MenuItem19Click();
    ASSERT_TRUE(test::finishRequests(pool));
    const auto requests = service.journalFor(test::kGraphScript);
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.last().fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s,
                                                         u"plaasnaam"_s, u"field"_s, u"dl"_s, u"id"_s}));
    EXPECT_EQ(requests.last().value(u"dl"_s), u"1"_s);
    EXPECT_EQ(requests.last().value(u"field"_s), opened->land);
    EXPECT_EQ(test::shownMessage(), nullptr);

    service.setFault(test::kGraphScript, standin::Fault{standin::Fault::Refuse});
    exports->MenuItem19Click();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(test::messageText(), u"Problem with connection"_s);
}

} // namespace
} // namespace ovira
