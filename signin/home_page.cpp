/*
 * Lays out a web browser above a row with an accept and an exit button. The constructor leaves a
 * stretch where the browser will go, and the first navigate call replaces it through WebBrowser1.
 * The two buttons are only built here; what they do is connected by the page's user.
 */
#include "signin/home_page.h"

#include "ui/translation.h"
#include "signin/browser_slot.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

HomePage::HomePage(QWidget* parent) : TabPage(u"Home"_s, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    pnlConditionsAccept = new QWidget(this);
    pnlConditionsAccept->setObjectName(u"pnlConditionsAccept"_s);
    auto* row = new QHBoxLayout(pnlConditionsAccept);
    row->addStretch(1);
    btnAcceptConditionsOfSale = new QPushButton(pnlConditionsAccept);
    btnAcceptConditionsOfSale->setObjectName(u"btnAcceptConditionsOfSale"_s);
    setTranslatableText(btnAcceptConditionsOfSale, u"Accept"_s);
    btnLogOutOfOvira = new QPushButton(pnlConditionsAccept);
    btnLogOutOfOvira->setObjectName(u"btnLogOutOfOvira"_s);
    setTranslatableText(btnLogOutOfOvira, u"Exit Ovira"_s);
    row->addWidget(btnAcceptConditionsOfSale);
    row->addWidget(btnLogOutOfOvira);
    // Hidden from the start; navigate does not touch the panel, so showing it is up to the page's
    // user.
    pnlConditionsAccept->hide();
    layout->addStretch(1);
    layout->addWidget(pnlConditionsAccept);
}

QWidget* HomePage::WebBrowser1()
{
    if (!m_browser) {
        WindowSlot* slot = nullptr;
        m_browser = newBrowserInSlot(this, u"WebBrowser1"_s, slot);
        // The browser takes the stretch's place above the conditions panel.
        auto* column = static_cast<QVBoxLayout*>(layout());
        // takeAt hands over the layout item, so it must be deleted here. The stretch has to be the
        // column's first item, as the constructor adds it, or the panel would be taken out
        // instead.
        delete column->takeAt(0);
        column->insertWidget(0, slot, 1);
    }
    return m_browser;
}

void HomePage::navigate(const QUrl& address)
{
    m_address = address;
    loadWebPage(WebBrowser1(), address);
}

} // namespace ovira

#include "moc_home_page.cpp"
