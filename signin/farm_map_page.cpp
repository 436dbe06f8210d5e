/*
 * Shows the service's web map of the current farm under the farm's name in capitals, and can copy
 * that view to the clipboard. openMap asks for the page to come forward, then showmap has
 * mapAddress turn the sign-in state into a URL, keeps it in m_address and loads it. showAddress
 * ends with the same two steps for an address it is given. All loads from within the class go
 * through WebBrowser3, which makes the browser the first time it is needed.
 */
#include "signin/farm_map_page.h"

#include "ui/program_services.h"
#include "ui/translation.h"
#include "signin/browser_slot.h"
#include "core/net/form.h"
#include "core/net/requests.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

MapPage::MapPage(QWidget* parent) : TabPage(u"Map"_s, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* top = new QHBoxLayout();
    top->setContentsMargins(8, 4, 8, 4);
    lblMap = new QLabel(this);
    lblMap->setObjectName(u"lblMap"_s);
    // The farm's name as the service spells it.
    lblMap->setTextFormat(Qt::PlainText);
    QFont font = lblMap->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    lblMap->setFont(font);
    top->addWidget(lblMap, 1);

    Image21 = new QPushButton(this);
    Image21->setObjectName(u"Image21"_s);
    Image21->setIcon(QIcon::fromTheme(u"edit-copy"_s, style()->standardIcon(QStyle::SP_DialogSaveButton)));
    Image21->setFlat(true);
    Image21->setCursor(Qt::PointingHandCursor);
    setTranslatableToolTip(Image21, u"Click to copy this chart to clipboard"_s);
    setTranslatableAccessibleName(Image21, u"Copy this chart to clipboard"_s);
    connect(Image21, &QPushButton::clicked, this, &MapPage::Image21Click);
    top->addWidget(Image21);
    layout->addLayout(top);
}

// The first call makes the browser and puts the slot it sits in below the heading row, with all
// the spare height. Later calls return the same widget. The cast holds because the constructor
// installs a QVBoxLayout.
QWidget* MapPage::WebBrowser3()
{
    if (!m_browser) {
        WindowSlot* slot = nullptr;
        m_browser = newBrowserInSlot(this, u"WebBrowser3"_s, slot);
        static_cast<QVBoxLayout*>(layout())->addWidget(slot, 1);
    }
    return m_browser;
}

// The random "id" makes two loads of the same farm differ in address as a rule, so an earlier
// answer is not simply reused.
QUrl MapPage::mapAddress(const SignInState& state, const HttpClient& client)
{
    // Encoded, unlike the service's own examples: a farm named "Smit & Seuns" or a password with "&"
    // would otherwise split into other fields.
    return QUrl(QueryBuilder()
                    .add(u"username"_s, state.sCurrentUser)
                    .add(u"password"_s, state.sCurrentPassword)
                    .add(u"groepnaam"_s, state.sCurrentGroep)
                    .add(u"plaasnaam"_s, state.sCurrentPlaas)
                    .add(u"map"_s, u"large"_s)
                    .add(u"id"_s, randomId(0, 999998))
                    .appendTo(WhichURL(client.url(u"/actcode/apps/getmapfarm.php"_s))),
                QUrl::StrictMode);
}

void MapPage::showmap(QWidget* browser)
{
    // Without services or a browser, both m_address and the page shown stay as they were.
    if (!m_services || !browser)
        return;
    m_address = mapAddress(m_services->signIn(), m_services->NetHTTPClient1());
    loadWebPage(browser, m_address);
}

void MapPage::showAddress(const QUrl& address)
{
    m_address = address;
    loadWebPage(WebBrowser3(), address);
}

void MapPage::openMap()
{
    // Emitted before the services are looked at, so the page is asked for even when no map can be
    // loaded.
    Q_EMIT mapPageRequested();
    if (!m_services)
        return;
    lblMap->setText(m_services->signIn().sCurrentPlaas.toUpper());
    showmap(WebBrowser3());
}

void MapPage::Image21Click()
{
    // Tests m_browser rather than calling WebBrowser3, so a click before any map was loaded copies
    // nothing and starts no browser.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !m_browser)
        return;
    clipboard->setPixmap(m_browser->grab());
}

} // namespace ovira

#include "moc_farm_map_page.cpp"
