/*
 * Finds the data folder and the service's root address, each from an override when there is one
 * and from a default otherwise.
 */
#include "core/paths/app_paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

namespace ovira {

QString dataFolder()
{
    QString folder = qEnvironmentVariable("OVIRA_DATA_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

QString serviceRootFrom(const QString& folder)
{
    QString root = QString::fromUtf8(OVIRA_DEFAULT_SERVICE_ROOT);
    QFile file(QDir(folder).filePath(QStringLiteral("service-root.txt")));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QUrl url(line, QUrl::StrictMode);
        if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
            !url.host().isEmpty())
            root = line;
    }
    if (!root.endsWith(u'/'))
        root.append(u'/');
    return root;
}

} // namespace ovira
