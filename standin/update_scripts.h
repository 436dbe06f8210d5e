#pragma once

#include <QByteArray>

namespace ovira::standin {

class StandIn;

// The version check and the release download: "/viewerversion.php" answers the program's own version (so the
// program goes on) and "/hydrovale/hydrovaleviewer.exe" a small program file of this platform.
void registerUpdateScripts(StandIn& service);

// The release the stand-in serves: an ELF header of this build's word size, then a few KB of filler.
QByteArray sampleReleaseProgram();

} // namespace ovira::standin
