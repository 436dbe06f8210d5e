#include "core/util/files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <string_view>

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

bool writeFileBytes(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

bool writeTextUtf8(const QString& path, const QString& text)
{
    // A write cut short (a full disk) reports no error of its own: only the count it wrote shows it.
    return writeFileBytes(path, QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8());
}

} // namespace ovira
