#pragma once

#include <QString>

namespace ovira {

// The program's own folder for its files: the per-user application data folder, or the folder
// named by OVIRA_DATA_DIR (tests, portable use). Created when missing.
QString dataFolder();

// The service root address: the first line of "service-root.txt" in the data folder when it holds
// an http or https address, otherwise the address this build was made with. Always ends in "/".
QString serviceRootFrom(const QString& folder);

} // namespace ovira
