#pragma once

#include "core/net/http_client.h"
#include "ui/shared_helpers.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QProgressBar;
class QWidget;

namespace ovira {

class ProbeMonitorList;
class ProgramServices;

// The two exports of the probe list's bar: the service's probe lines as a CSV file the user places, and its KML
// document of the same probes written into "Google KMLs" in the data folder. Both ask the service afresh and leave
// the list as it is.
class ProbeMonitorExports : public QObject {
    Q_OBJECT
public:
    ProbeMonitorExports(ProgramServices& services, ProbeMonitorList& list);

    void Image8Click();
    void imgProbeMonitorGoogleClick();
    // `filter` names the proposed file.
    void ExportProbeMonitorCsv(const HttpResult& result, const QString& filter);
    void ProbeMonitorKmlDone(const HttpResult& result, const QString& filter);

    // The path the CSV goes to for a chosen name: ".csv" is added unless the name holds it (letter case counts).
    static QString csvPathFor(const QString& chosen);

    // Opens a written file, true when a program took it (otherwise the user is told where it was saved); tests
    // replace it.
    std::function<bool(const QString& path)> open = OpenWithShell;
    // Hears how each export ended: the file written, or nothing.
    std::function<void(SaveOutcome, const QString& path)> finished;

private:
    QProgressBar* busyIn(QWidget* picture);
    void finish(SaveOutcome outcome, const QString& path);
    void openSaved(const QString& path);

    ProgramServices& m_services;
    ProbeMonitorList& m_list;
};

} // namespace ovira
