#pragma once

#include <QString>

namespace ovira::test {

// Temporary folders of the tests go under the build folder, also when a test program is run by hand.
// Call before the application object exists.
void useBuildTempFolder();

// That folder (the system's temporary folder when the build names none).
QString testTmpFolder();

} // namespace ovira::test
