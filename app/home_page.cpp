/*
 * Builds the web view inside WebBrowser1, which navigate calls for its load, so the first
 * navigation also creates the view and puts it in the layout.
 */
#include "app/home_page.h"

#include <QVBoxLayout>
#include <QWebEngineView>

namespace ovira {

using namespace Qt::StringLiterals;

HomePage::HomePage(QWidget* parent) : TabPage(u"Home"_s, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWebEngineView* HomePage::WebBrowser1()
{
    if (!m_browser) {
        m_browser = new QWebEngineView(this);
        layout()->addWidget(m_browser);
    }
    return m_browser;
}

void HomePage::navigate(const QUrl& address)
{
    m_address = address;
    WebBrowser1()->load(address);
}

} // namespace ovira
