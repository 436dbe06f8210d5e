// The module that holds the program's use of Qt WebEngine (ui/web/web_browser.h), loaded on the first browser.

#include <QWebEngineView>

extern "C" {

Q_DECL_EXPORT QWidget* oviraNewWebBrowser(QWidget* parent)
{
    return new QWebEngineView(parent);
}

Q_DECL_EXPORT void oviraLoadWebPage(QWidget* browser, const QUrl& address)
{
    if (auto* view = qobject_cast<QWebEngineView*>(browser))
        view->load(address);
}
}
