#include "core/util/files.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace ovira;

namespace {

class FilesTest : public ::testing::Test {
protected:
    QString pathOf(const QString& name) const { return m_dir.filePath(name); }

    void writeBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readBytes(const QString& name) const
    {
        QFile file(pathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(FilesTest, FileSizeByName)
{
    writeBytes("empty.pdf", {});
    writeBytes("five.pdf", "12345");
    EXPECT_EQ(FileSizeByName(pathOf("empty.pdf")), 0);
    EXPECT_EQ(FileSizeByName(pathOf("five.pdf")), 5);
    EXPECT_EQ(FileSizeByName(pathOf("missing.pdf")), -1);
    EXPECT_EQ(FileSizeByName(m_dir.path()), -1);
}

TEST(FileNamesTest, ChosenNameMustEndInTheExtension)
{
    struct Case {
        const char* chosen;
        const char* ext;
        const char* result;
    };
    const Case cases[] = {
        {"report", ".pdf", "report.pdf"},
        {"report.pdf", ".pdf", "report.pdf"},
        {"REPORT.PDF", ".pdf", "REPORT.PDF"},
        {"report.pdf.txt", ".pdf", "report.pdf.txt.pdf"},
        {"/home/u/Downloads/rain.Csv", ".csv", "/home/u/Downloads/rain.Csv"},
        {"reportpdf", ".pdf", "reportpdf.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withExtension(c.chosen, c.ext), QString::fromUtf8(c.result)) << c.chosen;
}

TEST_F(FilesTest, ServiceNamesStayInTheirFolder)
{
    struct Case {
        QString name;
        QString fileName; // empty: only checked to stay in the folder
    };
    const Case cases[] = {
        {"Probes for Farm 1.kml", "Probes for Farm 1.kml"},
        {QStringLiteral("Pla\u00e4s.pdf"), QStringLiteral("Pla\u00e4s.pdf")},
        {"", "unnamed"},
        {"..", "unnamed"},
        {" . ", "unnamed"},
        {"../../etc/passwd", ""},
        {"..\\..\\win.ini", ""},
        {"C:\\Windows\\system.ini", ""},
        {"C:evil.exe", ""},
        {"/abs/path.pdf", ""},
        {"a\nb\x01"
         "c\x7f.pdf",
         "a_b_c_.pdf"},
        {"report.pdf. ", "report.pdf"},
        {"a<b>c?d*e|f\"g", "a_b_c_d_e_f_g"},
    };
    const QString folder = QDir(m_dir.path()).absolutePath();
    for (const Case& c : cases) {
        const QFileInfo info(safeChildPath(folder, c.name));
        EXPECT_EQ(info.absolutePath(), folder) << c.name.toStdString();
        EXPECT_FALSE(info.fileName().isEmpty());
        EXPECT_FALSE(info.fileName().startsWith(u'.')) << c.name.toStdString();
        if (!c.fileName.isEmpty()) {
            EXPECT_EQ(info.fileName(), c.fileName) << c.name.toStdString();
        }
    }
}

TEST_F(FilesTest, WritesUtf8WithByteOrderMark)
{
    const QString text = QStringLiteral("Plaas;Land\r\n\u00c9\u00e9n;\u20ac5\r\n");
    ASSERT_TRUE(writeTextUtf8(pathOf("rain.csv"), text));
    EXPECT_EQ(readBytes("rain.csv"), "\xEF\xBB\xBF" + text.toUtf8());
    // Writing again replaces the file.
    ASSERT_TRUE(writeTextUtf8(pathOf("rain.csv"), "x"));
    EXPECT_EQ(readBytes("rain.csv"), "\xEF\xBB\xBFx");
    // A spreadsheet obeys "sep=" only as the file's first bytes: no mark goes before it.
    ASSERT_TRUE(writeTextUtf8(pathOf("rain.csv"), QStringLiteral("sep=;\r\nMonth;\u20ac\r\n")));
    EXPECT_EQ(readBytes("rain.csv"), "sep=;\r\nMonth;\xE2\x82\xAC\r\n");
}

// Every save of a whole file goes through these two: a write that fails at any point, as on a disk that fills,
// leaves the file that was there as it was, and no part of the new one beside it. A file smaller than the device's
// write buffer (16 KB) fails only as that buffer goes to the disk, after the last write said it went well.
TEST_F(FilesTest, AWriteThatFailsAtAnyPointLeavesTheOldFileAsItWas)
{
    const QByteArray old = "Date,D1\r\n2026/03/01 10:00,18.5\r\n";
    const struct {
        const char* what;
        qsizetype size;
    } sizes[] = {
        {"larger than the write buffer", 64 * 1024},
        {"smaller than the write buffer", 6000},
        {"one byte past the room", 4097},
    };
    using Write = std::function<bool(const QString& path, const QByteArray& data)>;
    const std::pair<const char*, Write> writers[] = {
        {"bytes", [](const QString& path, const QByteArray& data) { return writeFileBytes(path, data); }},
        // With its 3-byte mark in front.
        {"text",
         [](const QString& path, const QByteArray& data) {
             return writeTextUtf8(path, QString::fromLatin1(data.first(data.size() - 3)));
         }},
    };
    for (const auto& size : sizes) {
        for (const auto& [writer, write] : writers) {
            SCOPED_TRACE(std::string(writer) + ", " + size.what);
            const QByteArray data(size.size, 'x');
            writeBytes("export.csv", old);
            bool written = true;
            {
                const test::FileSizeLimit full(4096);
                written = write(pathOf("export.csv"), data);
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(readBytes("export.csv"), old);
            EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"export.csv"});
            // With room, the same write replaces the file.
            EXPECT_TRUE(write(pathOf("export.csv"), data));
            EXPECT_EQ(readBytes("export.csv").size(), data.size());
        }
    }
}

TEST_F(FilesTest, FailedWriteLeavesNothingBehind)
{
    EXPECT_FALSE(writeTextUtf8(pathOf("no such folder/rain.csv"), "x"));
    EXPECT_FALSE(QFileInfo::exists(pathOf("no such folder")));
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

} // namespace
