#pragma once

#include <QByteArray>
#include <QDir>

namespace ovira::test {

// Temporary folders of the tests go under the build folder (OVIRA_TEST_TMP, from CMake), also when a
// test program is run by hand. Call before the application object exists.
inline void useBuildTempFolder()
{
#ifdef OVIRA_TEST_TMP
    QDir().mkpath(QStringLiteral(OVIRA_TEST_TMP));
    qputenv("TMPDIR", QByteArrayLiteral(OVIRA_TEST_TMP));
#endif
}

} // namespace ovira::test
