#pragma once

#include "core/update/self_update.h"

#include <QString>

#include <functional>

namespace ovira {

class ProgramServices;
class RequestPool;
class TfrmWait;

// Settings of the FTP fallback. The account is configuration of each installation: no password is built in.
inline constexpr char kUpdateFtpHostKey[] = "updateftphost";
inline constexpr char kUpdateFtpUserKey[] = "updateftpuser";
inline constexpr char kUpdateFtpPasswordKey[] = "updateftppassword";

// What a self-update needs, captured when it starts.
struct UpdateJob {
    const HttpClient* client = nullptr;
    RequestPool* pool = nullptr;
    QString programPath;     // the installed program a new release replaces
    QString webAddress;      // where users can download the program themselves
    FallbackSource fallback; // the FTP server; unset when no host is configured
    int countdownStepMs = 1000;
};

// The job for this installation: the shared client and pool, the service root as web address, the FTP account
// from the settings, and programPath or, when empty, the running program.
UpdateJob updateJobFor(ProgramServices& services, const QString& programPath = {});

// Downloads and installs a new release in the waiting window it is called on: the window grows and lists its
// steps in its memo, Label1 shows the progress, and the end messages are plain message boxes. Returns at once;
// finished runs on the main thread when the last box was closed, whether the update worked or not, and the
// program must end then. Nothing more runs once the window is gone.
void KryUpdate(TfrmWait& window, const UpdateJob& job, std::function<void()> finished);

// Download progress in Label1: "Downloaded: 12kb" and "Downloaded with FTP: 12kb".
void idhttpwork(TfrmWait& window, qint64 bytes);
void idFTP1Work(TfrmWait& window, qint64 bytes);

} // namespace ovira
