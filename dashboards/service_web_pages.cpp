/*
 * Builds the addresses of three service pages and shows each in a browser of its own inside the
 * Probe Monitor. Each opening method makes its browser on first use through browserIn, stores a
 * new address with a random number in it, and loads it through navigate. Later calls reuse the
 * browser.
 */
#include "dashboards/service_web_pages.h"

#include "core/net/form.h"
#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "dashboards/dashboard_pages.h"
#include "ui/window_slot.h"

#include <QLayout>
#include <QLoggingCategory>
#include "ui/web/web_browser.h"

Q_LOGGING_CATEGORY(lcServicePages, "ovira.servicepages")

namespace ovira {

using namespace Qt::StringLiterals;

QString rawChartsAddress(const HttpClient& client, int id)
{
    return QueryBuilder().add(u"id"_s, id).appendTo(WhichURL(client.url(u"/actcode/apps/probechart.php"_s)));
}

QString checkTelvanesAddress(const HttpClient& client, int id)
{
    return QueryBuilder().add(u"id"_s, id).appendTo(WhichURL(client.url(u"/actcode/apps/checktelvanes.php"_s)));
}

QString unitPageAddress(const HttpClient& client, const QString& imei, int rid)
{
    return QueryBuilder()
        .add(u"filter"_s, u"true"_s)
        .add(u"ovira"_s, u"1"_s)
        .add(u"imei"_s, imei)
        .add(u"rid"_s, rid)
        .appendTo(client.url(u"/irri.php"_s));
}

// Both are kept as references, so the page and the client must outlive this object.
ServiceWebPages::ServiceWebPages(ProbeMonitorPage& monitor, const HttpClient& client, QObject* parent)
    : QObject(parent), m_monitor(monitor), m_client(client)
{}

// Puts a new browser in a slot over the place and returns it for the caller to keep. The place
// must already have a layout, as the slot is added to it unchecked.
QWidget* ServiceWebPages::browserIn(QWidget* place, const QString& name)
{
    auto* slot = new WindowSlot(place);
    slot->setObjectName(name + u"Slot"_s);
    QWidget* browser = newWebBrowser();
    browser->setObjectName(name);
    slot->setContent(browser);
    place->layout()->addWidget(slot);
    return browser;
}

void ServiceWebPages::navigate(QWidget* browser, const QUrl& url)
{
    // What the page shows is the service's; a page that fails to open leaves the view as it is.
    qCDebug(lcServicePages) << "opening" << url.path();
    // Only the path was logged, which leaves the query, and with it a unit's imei, out of the log.
    loadWebPage(browser, url);
}

void ServiceWebPages::tabchartRawReadingsClick()
{
    if (!m_raw)
        m_raw = browserIn(m_monitor.tabchartRawReadings, u"WebBrowser4"_s);
    m_rawUrl = QUrl(rawChartsAddress(m_client, randomId(0, 99998)));
    navigate(m_raw, m_rawUrl);
}

void ServiceWebPages::tabCheckTelvanesClick()
{
    if (!m_telvanes)
        m_telvanes = browserIn(m_monitor.tabCheckTelvanes, u"WebBrowser5"_s);
    m_telvanesUrl = QUrl(checkTelvanesAddress(m_client, randomId(0, 99998)));
    navigate(m_telvanes, m_telvanesUrl);
}

void ServiceWebPages::showUnitPage(const QString& imei)
{
    if (!m_unit)
        m_unit = browserIn(m_monitor.WebBrowser2, u"WebBrowserUnit"_s);
    // The strip may have been hidden by hideUnitPage, so it is shown again on each call.
    m_monitor.WebBrowser2->show();
    m_monitor.showTab(MonitorTab::FindLastReadings);
    m_unitUrl = QUrl(unitPageAddress(m_client, imei, randomId(1, 99999)));
    navigate(m_unit, m_unitUrl);
}

void ServiceWebPages::hideUnitPage()
{
    // Only the strip is hidden: the browser and unitPageUrl stay as they were, ready for the next
    // unit.
    m_monitor.WebBrowser2->hide();
}

} // namespace ovira

#include "moc_service_web_pages.cpp"
