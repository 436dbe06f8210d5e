#include "signin/newsletter.h"

#include "core/util/reply_text.h"
#include "ui/program_services.h"
#include "ui/window_slot.h"
#include "core/convert/numbers.h"
#include "core/net/http_client.h"
#include "core/net/requests.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include "ui/web/web_browser.h"


namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPopupWidth = 400;
constexpr int kCloseButtonWidth = 100;

int effectivePort(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.port(scheme == u"https"_s ? 443 : scheme == u"http"_s ? 80 : -1);
}

} // namespace

bool isServicePage(const QString& address, const QString& serviceRoot)
{
    const QUrl page(address, QUrl::StrictMode);
    const QUrl root(serviceRoot, QUrl::StrictMode);
    if (!page.isValid() || !root.isValid() || page.isRelative() || page.host().isEmpty())
        return false;
    // Scheme and host come back in lower case from the parser.
    if (page.scheme() != root.scheme() || page.host() != root.host() || effectivePort(page) != effectivePort(root))
        return false;
    QString rootPath = root.path();
    if (!rootPath.endsWith(u'/'))
        rootPath += u'/';
    return page.path().startsWith(rootPath, Qt::CaseInsensitive);
}

TMyThreadNewsletter::TMyThreadNewsletter(const HttpClient& client, QString url, FormFields fields,
                                         std::function<void(const QString&)> done)
{
    // One try: the next reload of the farm list asks again.
    this->client = &client;
    this->url = std::move(url);
    this->fields = std::move(fields);
    this->done = [done = std::move(done)](const HttpResult& result) {
        done(result.transportOk ? replyText(result.body) : u"failed"_s);
    };
}

NewsletterPopup::NewsletterPopup(const QString& address, QWidget* mainWindow)
    : QWidget(mainWindow), m_address(address)
{
    setObjectName(u"recNewsletter"_s);
    setAccessibleName(u"Newsletter"_s);

    const int windowWidth = mainWindow->width();
    const int windowHeight = mainWindow->height();
    const int height = int(roundHalfEven(windowHeight / 3.0 * 2.5));
    setGeometry(windowWidth - kPopupWidth - 200, windowHeight - height - 50, kPopupWidth, height);

    // The page and its Close button sit in a window of their own over the panel's place: a browser inside
    // the main window would make the whole window an OpenGL surface. Above the pages' own browsers.
    m_slot = new WindowSlot(this);
    m_slot->setObjectName(u"recNewsletterSlot"_s);
    m_slot->setStackLevel(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_slot);

    auto* panel = new QWidget();
    panel->setObjectName(u"pnlNewsletter"_s);
    // Solid white and no border, whatever the main window's own style says.
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(u"#pnlNewsletter, #tbNewsletter { background: #ffffff; border: none; }"_s);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolBar = new QWidget(panel);
    toolBar->setObjectName(u"tbNewsletter"_s);
    toolBar->setAttribute(Qt::WA_StyledBackground);
    auto* bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(0, 5, 5, 5);
    bar->addStretch(1);
    // Not translated: the same word in every language.
    btnCloseNewsletter = new QPushButton(u"Close"_s, toolBar);
    btnCloseNewsletter->setObjectName(u"btnCloseNewsletter"_s);
    btnCloseNewsletter->setProperty("StyleLookup", u"newgreenbutton"_s);
    btnCloseNewsletter->setFixedWidth(kCloseButtonWidth);
    btnCloseNewsletter->setCursor(Qt::PointingHandCursor);
    btnCloseNewsletter->setStyleSheet(
        u"QPushButton { background: #2e9e44; color: #ffffff; border: none; border-radius: 4px; padding: 6px; }"
        u"QPushButton:hover { background: #27873a; }"_s);
    btnCloseNewsletter->setProperty("TagString", address);
    btnCloseNewsletter->setProperty("TagObject", QVariant::fromValue<QObject*>(this));
    btnCloseNewsletter->setAccessibleName(u"Close newsletter"_s);
    bar->addWidget(btnCloseNewsletter);
    // The browser goes above the tool bar when the panel first shows.
    layout->addStretch(1);
    layout->addWidget(toolBar);
    m_slot->setContent(panel);
    // Reached by keys as a dialog is, closed by Escape as by its Close; Tab on Close goes on to the main window's
    // next stop: the pop-up is one stop of the window, not a trap.
    auto* keys = new PopUpKeys(this, btnCloseNewsletter, [button = btnCloseNewsletter] { button->click(); });
    keys->setOwnWindow(m_slot->holder());
    keys->setTakesKeyboardWhenShown(true);
}

QWidget* NewsletterPopup::pageWindow() const
{
    return m_slot->holder();
}

void NewsletterPopup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_browser)
        return;
    m_browser = newWebBrowser();
    m_browser->setObjectName(u"wbNewsletter"_s);
    auto* column = static_cast<QVBoxLayout*>(m_slot->content()->layout());
    delete column->takeAt(0); // the stretch that held the browser's place
    column->insertWidget(0, m_browser, 1);
    loadWebPage(m_browser, QUrl(m_address));
}

Newsletter::Newsletter(ProgramServices& services, QWidget* mainWindow)
    : QObject(mainWindow), m_services(services), m_mainWindow(mainWindow)
{}

void Newsletter::start()
{
    const SignInState& state = m_services.signIn();
    FormFields fields;
    fields.add(u"username"_s, state.sCurrentUser)
        .add(u"password"_s, state.sCurrentPassword)
        .add(u"groepnaam"_s, state.sCurrentGroep)
        .add(u"plaasnaam"_s, state.sCurrentPlaas)
        .add(u"id"_s, QString::number(randomId(0, 999998)));
    const HttpClient& client = m_services.NetHTTPClient1();
    auto thread = std::make_shared<TMyThreadNewsletter>(
        client, WhichURL(client.url(u"/actcode/apps/getNewsletter.php"_s)), std::move(fields),
        [this](const QString& reply) { ShowNewsletter(reply); });
    const SessionStamp stamp = state.stamp();
    // A newsletter of the user signed in before is not shown to the next one.
    thread->stillWanted = [this, stamp] { return m_services.signIn().isCurrent(stamp, StampScope::SignIn); };
    thread->Start(this, m_services.pool());
}

void Newsletter::ShowNewsletter(const QString& text)
{
    const QString address = text.trimmed();
    // One newsletter at a time. Each reload of the farm list asks again: the page that shows already stays as it is,
    // and another page takes its place (the one it replaces is not recorded as closed).
    bool shown = false;
    for (const NewsletterPopup* popup : popups())
        shown = shown || popup->address().compare(address, Qt::CaseInsensitive) == 0;
    if (m_mainWindow && !shown && isServicePage(address, m_services.NetHTTPClient1().serviceRoot()) &&
        !m_services.settings().isNewsletterClosed(address)) {
        closeAll();
        auto* popup = new NewsletterPopup(address, m_mainWindow);
        connect(popup->btnCloseNewsletter, &QPushButton::clicked, this,
                [this, button = popup->btnCloseNewsletter] { btnCloseNewsletterClick(button); });
        popup->show();
        popup->raise();
    }
    Q_EMIT newsletterChecked(text);
}

void Newsletter::btnCloseNewsletterClick(QObject* sender)
{
    if (!sender)
        return;
    m_services.settings().recordClosedNewsletter(sender->property("TagString").toString());
    if (auto* popup = qobject_cast<QWidget*>(sender->property("TagObject").value<QObject*>())) {
        popup->hide();
        // Nothing shows it again; its browser need not stay in memory.
        popup->deleteLater();
    }
}

void Newsletter::closeAll()
{
    for (NewsletterPopup* popup : popups()) {
        popup->hide();
        popup->deleteLater();
    }
}

QList<NewsletterPopup*> Newsletter::popups() const
{
    QList<NewsletterPopup*> open;
    if (!m_mainWindow)
        return open;
    for (NewsletterPopup* popup : m_mainWindow->findChildren<NewsletterPopup*>(Qt::FindDirectChildrenOnly))
        if (!popup->isHidden())
            open.append(popup);
    return open;
}

} // namespace ovira

#include "moc_newsletter.cpp"
