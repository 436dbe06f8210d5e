#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ovira {

class ProgramServices;

// The version gate of start-up. It returns at once; the steps run on the event loop, so the window keeps painting:
// 1. the picture self-test; when pictures cannot be encoded an error box explains, then done(false);
// 2. a waiting window (owned by owner) shows the own version while a worker asks the service for the newest
//    one, up to 5 tries, each failed try listed in the window;
// 3. no answer: "Could not reach Hydrovale server. ..." and, once closed, done(false);
//    an error status or an error page: "The service had a problem, ..." and, once closed, done(true);
//    the same version, an older one or no version in the reply: done(true);
//    a newer version: KryUpdate in the waiting window, then done(false) and quitProgram().
// done runs once, on the main thread, after services.signIn().bVersionOK was set to its value; done(false) means
// start-up must end the program. programPath is the installed program an update replaces (tests give a file of
// their own); empty means the running program. Nothing more runs once owner is gone.
void CheckLatestVersion(ProgramServices& services, QWidget* owner, std::function<void(bool bVersionOK)> done,
                        std::function<void()> quitProgram, const QString& programPath = {});

// Encodes a 1 x 1 picture as PNG in memory and reads it back; false when this system cannot.
bool pictureSelfTest();
// Starts the picture self-test on a thread of its own: the first picture written loads every image format plugin,
// which takes longer than making the log-in window, so they load while the window is made. The next gate takes
// its answer. Call once the application object exists.
void startPictureSelfTest();
// Waits for a self-test startPictureSelfTest set going that no gate has taken. Call before the application object
// goes: the plugins the self-test is using go with it.
void waitForPictureSelfTest();

} // namespace ovira
