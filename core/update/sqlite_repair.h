#pragma once

#include "core/net/http_client.h"

#include <QString>

namespace ovira {

// For a build that loads SQLite from "sqlite3.dll" beside the program; this build links SQLite in and never
// needs it.

// A library smaller than this is a broken download.
inline constexpr qint64 kSqliteLibraryMinimumSize = 900000;

// True when "sqlite3.dll" is missing from the folder or smaller than kSqliteLibraryMinimumSize.
bool sqliteLibraryNeedsRepair(const QString& programFolder);

// Downloads "sqlite3.dll" again into the program's folder. The library in place is replaced only by a complete
// download of at least kSqliteLibraryMinimumSize bytes. Blocks: it runs on a worker. On true the caller shows
// "Application successfully upgraded. Please open Ovira™ again." and ends the program; on false
// "Could not get components from internet. Please reinstall or check internet connection." and goes on.
bool RepairSqliteLibrary(const HttpClient& client, const QString& programFolder);

} // namespace ovira
