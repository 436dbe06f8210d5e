#pragma once

#include "records/records_fetch.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace ovira {

class ProgramServices;
class TfrmWait;
struct HttpResult;

// "Excel Report" of the lower charts' menu: the service prepares the field's flow meter report, and the
// file it sends is saved as received and opened. Asked on a worker, up to five tries.
class FlowMeterReport : public QObject {
    Q_OBJECT
public:
    FlowMeterReport(ProgramServices& services, QWidget* window);

    // The lower chart's legend is hidden while the report is made and shown again afterwards.
    std::function<void(bool visible)> setLegendVisible;
    std::function<void(const QString& path)> openFile;
    // The field whose report is asked for; the shell hands over the field the graphs draw.
    RecordsFieldSource field;

    void mnuFlowMeterReportClick();
    bool running() const { return m_running; }

private:
    void received(const HttpResult& result);

    ProgramServices& m_services;
    QWidget* m_window;
    QPointer<TfrmWait> m_wait;
    bool m_running = false;
};

} // namespace ovira
