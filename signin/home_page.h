#pragma once

#include "ui/tab_page.h"

#include <QUrl>

class QPushButton;

namespace ovira {

// The Home page: the service's pages in an embedded browser. The browser is made on first use,
// so a start that never shows a page does not start the browser engine.
class HomePage : public TabPage {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);

    void navigate(const QUrl& address);
    QUrl address() const { return m_address; }
    QWidget* WebBrowser1();

    // At the foot of the page while the conditions of sale wait for acceptance.
    QWidget* pnlConditionsAccept = nullptr;
    QPushButton* btnAcceptConditionsOfSale = nullptr; // "Accept"
    QPushButton* btnLogOutOfOvira = nullptr;          // "Exit Ovira"

private:
    QWidget* m_browser = nullptr;
    QUrl m_address;
};

} // namespace ovira
