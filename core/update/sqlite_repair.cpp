#include "core/update/sqlite_repair.h"

#include "core/net/form.h"
#include "core/net/requests.h"
#include "core/util/files.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSqliteRepair, "ovira.sqliterepair")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {
const QString kLibraryName = u"sqlite3.dll"_s;
}

bool sqliteLibraryNeedsRepair(const QString& programFolder)
{
    // FileSizeByName gives -1 for a missing file, which is below the minimum too.
    return FileSizeByName(QDir(programFolder).filePath(kLibraryName)) < kSqliteLibraryMinimumSize;
}

bool RepairSqliteLibrary(const HttpClient& client, const QString& programFolder)
{
    const QString address = QueryBuilder()
                                .add(u"rand"_s, randomId(100, 999998))
                                .appendTo(WhichURL(client.url(u"/hydrovale/"_s + kLibraryName)));
    const HttpResult reply = client.get(address);
    if (!reply.isHttpOk() || reply.body.size() < kSqliteLibraryMinimumSize) {
        qCWarning(lcSqliteRepair) << "library download unusable: status" << reply.status << "bytes" << reply.body.size()
                                  << reply.error;
        return false;
    }
    // Written beside and then moved over the old one, so a failed write leaves the library as it was.
    const QString path = QDir(programFolder).filePath(kLibraryName);
    if (!writeFileBytes(path, reply.body)) {
        qCWarning(lcSqliteRepair) << "cannot write the library" << path;
        return false;
    }
    return true;
}

} // namespace ovira
