#pragma once

#include <QObject>
#include <QString>
#include <QUrl>


namespace ovira {

class HttpClient;
class ProbeMonitorPage;
class WindowSlot;

// Addresses of the service pages the Probe Monitor shows; they carry no credentials, and every value is encoded.
QString rawChartsAddress(const HttpClient& client, int id);
QString checkTelvanesAddress(const HttpClient& client, int id);
// "/irri.php" at the service root, not through the script hook.
QString unitPageAddress(const HttpClient& client, const QString& imei, int rid);

// The Probe Monitor's service pages: "Chart of raw readings", "Check Telvanes (manual)" and the unit page in the
// strip below the tabs. Each browser is made the first time its page is asked for, in a window of its own over
// its place, so the main window never becomes an OpenGL surface and a user who never opens one pays nothing.
class ServiceWebPages : public QObject {
    Q_OBJECT
public:
    ServiceWebPages(ProbeMonitorPage& monitor, const HttpClient& client, QObject* parent = nullptr);

    // "Chart of raw readings" (its tab or "View charts"): loads the page anew.
    void tabchartRawReadingsClick();
    // "Check Telvanes (manual)": loads the page anew.
    void tabCheckTelvanesClick();
    // A unit's page below the Find Last Readings list.
    void showUnitPage(const QString& imei);
    void hideUnitPage();

    // What each view was last sent to (empty before its first page), and its browser once made.
    QUrl rawChartsUrl() const { return m_rawUrl; }
    QUrl checkTelvanesUrl() const { return m_telvanesUrl; }
    QUrl unitPageUrl() const { return m_unitUrl; }
    QWidget* WebBrowser4() const { return m_raw; }
    QWidget* WebBrowser5() const { return m_telvanes; }
    QWidget* unitBrowser() const { return m_unit; }

private:
    QWidget* browserIn(QWidget* place, const QString& name);
    void navigate(QWidget* browser, const QUrl& url);

    ProbeMonitorPage& m_monitor;
    const HttpClient& m_client;
    QWidget* m_raw = nullptr;
    QWidget* m_telvanes = nullptr;
    QWidget* m_unit = nullptr;
    QUrl m_rawUrl, m_telvanesUrl, m_unitUrl;
};

} // namespace ovira
