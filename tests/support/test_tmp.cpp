/*
 * Points TMPDIR at the folder the build names in OVIRA_TEST_TMP; without that macro the
 * environment stays as it is.
 */
#include "tests/support/test_tmp.h"

#include <QByteArray>
#include <QDir>

namespace ovira::test {

void useBuildTempFolder()
{
#ifdef OVIRA_TEST_TMP
    // QTemporaryDir creates no missing parent folders, so this one must exist first.
    QDir().mkpath(QStringLiteral(OVIRA_TEST_TMP));
    qputenv("TMPDIR", QByteArrayLiteral(OVIRA_TEST_TMP));
#endif
}

QString testTmpFolder()
{
#ifdef OVIRA_TEST_TMP
    return QStringLiteral(OVIRA_TEST_TMP);
#else
    return QDir::tempPath();
#endif
}

} // namespace ovira::test
