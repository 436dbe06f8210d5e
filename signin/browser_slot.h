#pragma once

#include "ui/window_slot.h"

#include "ui/web/web_browser.h"

#include <QString>

namespace ovira {

// A page's browser, in a window of its own over its slot, so the main window never becomes an OpenGL
// surface. The slot (named name + "Slot") is for the caller to place in the page's layout.
inline QWidget* newBrowserInSlot(QWidget* page, const QString& name, WindowSlot*& slot)
{
    slot = new WindowSlot(page);
    slot->setObjectName(name + QStringLiteral("Slot"));
    QWidget* browser = newWebBrowser();
    browser->setObjectName(name);
    slot->setContent(browser);
    return browser;
}

} // namespace ovira
