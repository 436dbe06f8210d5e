/*
 * Lets the address and the browser come in either order: navigate stores the address and loads it
 * at once if the browser exists, and the first showEvent makes the browser and loads what was
 * stored.
 */
#include "app/help/tfrm_help.h"

#include "ui/translation.h"
#include "ui/web/web_browser.h"

#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

TfrmHelp::TfrmHelp(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(u"frmHelp"_s);
    // A closed help window is not shown again, and its browser is heavy.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 480);
    setTranslatableTitle(this, u"Hydrovale Assistant"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TfrmHelp::navigate(const QUrl& address)
{
    m_address = address;
    if (wbHelp)
        loadWebPage(wbHelp, address);
}

void TfrmHelp::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A hidden window that is shown again keeps its browser and page.
    if (wbHelp)
        return;
    wbHelp = newWebBrowser(this);
    wbHelp->setObjectName(u"wbHelp"_s);
    layout()->addWidget(wbHelp);
    if (!m_address.isEmpty())
        loadWebPage(wbHelp, m_address);
}

} // namespace ovira

#include "moc_tfrm_help.cpp"
