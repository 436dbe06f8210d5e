#pragma once

#include <QByteArray>
#include <QString>

namespace ovira {

// Size in bytes of an existing file; -1 when it cannot be opened or read.
qint64 FileSizeByName(const QString& path);

// A chosen file name kept as it is when it already ends in ext (".pdf"), letter case ignored;
// otherwise ext is appended ("report.pdf.txt" becomes "report.pdf.txt.pdf").
QString withExtension(const QString& chosenName, const QString& ext);

// A path in folder for a file named from service data. Separators, drive colons, characters
// Windows refuses and control characters become "_", and leading or trailing dots and blanks
// go, so the name can never climb out of folder; nothing left gives "unnamed".
QString safeChildPath(const QString& folder, const QString& nameFromService);

// Writes data as it stands. The file is replaced only once all of it is on the disk, so a write that fails at any
// point (a disk that fills while the last bytes go out of the buffer, too) never spoils the file that was there and
// leaves nothing beside it; false when it could not be. Every save of a whole file goes through here.
bool writeFileBytes(const QString& path, const QByteArray& data);

// Text as the bytes of a file: UTF-8 with a byte-order mark, so spreadsheet programs read it as such. A text that
// opens with a spreadsheet's "sep=" line goes without the mark: that line is obeyed only as the file's very first
// bytes, and behind a mark it would show as data in the sheet's first cell.
QByteArray utf8FileBytes(const QString& text);

// Writes text as utf8FileBytes gives it. The file is replaced only when the whole text was written; false when it
// could not be.
bool writeTextUtf8(const QString& path, const QString& text);

} // namespace ovira
