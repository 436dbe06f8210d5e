#include "core/util/files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <string_view>

#include <unistd.h>

namespace ovira {

qint64 FileSizeByName(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.size();
}

QString withExtension(const QString& chosenName, const QString& ext)
{
    return chosenName.endsWith(ext, Qt::CaseInsensitive) ? chosenName : chosenName + ext;
}

QString safeChildPath(const QString& folder, const QString& nameFromService)
{
    static constexpr std::u16string_view refused = u"/\\:*?\"<>|";
    QString name = nameFromService;
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || refused.find(c.unicode()) != std::u16string_view::npos)
            c = u'_';
    }
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && (name[first] == u'.' || name[first] == u' '))
        ++first;
    while (last > first && (name[last - 1] == u'.' || name[last - 1] == u' '))
        --last;
    name = name.sliced(first, last - first);
    return QDir(folder).filePath(name.isEmpty() ? QStringLiteral("unnamed") : name);
}

namespace {

// The disk's answer for the bytes written to a file: true when they are on it, or when the file system cannot sync
// (it then has nothing to report).
bool syncedToDisk(int fd)
{
    int result = 0;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS;
}

} // namespace

bool writeFileBytes(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    // A write smaller than the device's buffer only fails as the buffer goes to the disk, and commit() renames the
    // cut file over the old one all the same: so the bytes go to the disk first, and any failure leaves the new file
    // unnamed (the QSaveFile removes it as it goes) and the old one as it was. Some file systems (network shares)
    // report a full disk only when the data is synced.
    if (!file.flush() || !syncedToDisk(file.handle()))
        return false;
    return file.commit();
}

QByteArray utf8FileBytes(const QString& text)
{
    if (text.startsWith(QStringLiteral("sep="), Qt::CaseInsensitive))
        return text.toUtf8();
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

bool writeTextUtf8(const QString& path, const QString& text)
{
    return writeFileBytes(path, utf8FileBytes(text));
}

} // namespace ovira
