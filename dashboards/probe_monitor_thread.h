#pragma once

#include "core/net/http_client.h"
#include "core/thread/my_thread.h"

#include <QString>

#include <functional>

namespace ovira {

inline const QString kProbeStatusScript = QStringLiteral("/actcode/apps/getstatus.php");

// The form of one "getstatus.php" request, in the service's order; "lastviewed" only asks for neglected fields.
FormFields probeMonitorForm(const QString& user, const QString& password, const QString& filter, const QString& sort,
                            const QString& onlyBehind, bool showDfm, bool kml, bool lastViewed, int id);

// Fetches the probe monitor's lines in one of four modes: the list, the CSV export (bXls), the map export (bKML)
// or the neglected fields (bRecent). Up to five tries, one straight after the other; the result of the try that
// completed (or of the last failure) goes to Done on the main thread. The starter fills every field.
class TMyThreadGetPRobeMonitor : public MyThread {
public:
    static constexpr int kTries = 5;

    QString sfilter;
    QString scons; // user name
    QString spass;
    QString sSort;       // the English text of the sort choice
    QString sOnlyBehind; // "1" or "0"
    bool bShowDFM = false;
    bool bXls = false;
    bool bKML = false;
    bool bRecent = false;
    const HttpClient* client = nullptr; // NetHTTPClient1
    RequestOptions options;
    std::function<void(const HttpResult& result)> Done;

protected:
    void Execute() override;
    void Synchronized() override;

private:
    HttpResult m_result;
};

} // namespace ovira
