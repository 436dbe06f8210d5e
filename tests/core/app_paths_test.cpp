/*
 * Writes service-root.txt into a temporary folder, once per case, and checks which address
 * serviceRootFrom() makes of its first line, with the root set at build time as the fallback.
 */
#include "core/paths/app_paths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovira;
using namespace Qt::StringLiterals;

TEST(AppPaths, TheServiceRootComesFromTheDataFolderOrTheBuild)
{
    QTemporaryDir dir;
    const QString builtIn = QString::fromUtf8(OVIRA_DEFAULT_SERVICE_ROOT);
    // No file exists yet, so the built-in root is expected, with a slash added if it lacks one.
    EXPECT_EQ(serviceRootFrom(dir.path()), builtIn.endsWith(u'/') ? builtIn : builtIn + u'/');

    const std::pair<QByteArray, QString> cases[] = {
        {"http://127.0.0.1:8765\n", u"http://127.0.0.1:8765/"_s},
        {"  https://service.example/root/  \nsecond line\n", u"https://service.example/root/"_s},
        {"ftp://service.example/\n", builtIn},
        {"not an address\n", builtIn},
        {"", builtIn},
    };
    for (const auto& [content, expected] : cases) {
        QFile file(dir.filePath(u"service-root.txt"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing flushes the text to disk before serviceRootFrom() reads it.
        file.close();
        const QString root = serviceRootFrom(dir.path());
        EXPECT_EQ(root, expected.endsWith(u'/') ? expected : expected + u'/') << content.constData();
    }
}
