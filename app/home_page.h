#pragma once

#include "app/ui/tab_page.h"

#include <QUrl>

class QWebEngineView;

namespace ovira {

// The Home page: the service's pages in an embedded browser. The browser is made on first use,
// so a start that never shows a page does not start the browser engine.
class HomePage : public TabPage {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

    void navigate(const QUrl& address);
    QUrl address() const { return m_address; }
    QWebEngineView* WebBrowser1();

private:
    QWebEngineView* m_browser = nullptr;
    QUrl m_address;
};

} // namespace ovira
