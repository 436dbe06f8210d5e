#pragma once

namespace ovira {

class ProgramServices;
class TfrmMain;

// The steps of start-up that main takes, shared with the start-up measurement so both start alike.

// Process-wide choices made before the application object exists.
void prepareProgramProcess();
// The application's names and font and the key-state tracker, once the application object exists and before
// the main window is made.
void prepareProgramApplication();
// The window's hooks for a run: quitting ends the event loop, and the version gate asks the service.
void wireProgramWindow(TfrmMain& window, ProgramServices& services);

} // namespace ovira
