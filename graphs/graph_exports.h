#pragma once

#include <QObject>
#include <QPointer>

namespace ovira {

class GraphsPage;
class ProgramServices;
class TfrmWait;

// The moisture graphs' small outputs: the top-soil chart's rain readings as a CSV file and the field's readings
// e-mailed to the user. Neither blocks the window.
class GraphExports : public QObject {
    Q_OBJECT
public:
    GraphExports(GraphsPage& page, ProgramServices& services, QObject* parent = nullptr);

    // "Raingauge readings to Excel": the "reen" series of the top-soil chart.
    void mnuExportReadingsClick();
    // "Email readings to myself".
    void MenuItem19Click();

private:
    GraphsPage& m_page;
    ProgramServices& m_services;
};

} // namespace ovira
