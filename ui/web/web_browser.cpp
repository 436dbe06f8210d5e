/*
 * Finds two C functions in a shared library at run time and passes browser creation and page
 * loading on to them. Both public functions go through one lookup, whose outcome is kept for the
 * rest of the run. If it fails, creation gives a label with the reason and loading does nothing.
 */
#include "ui/web/web_browser.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWebBrowser, "ovira.webbrowser")

namespace ovira {

namespace {

using NewWebBrowserFn = QWidget* (*)(QWidget*);
using LoadWebPageFn = void (*)(QWidget*, const QUrl&);

// Both pointers are set or both are null; `error` counts only when they are null, since a success
// on the second path leaves the first path's message in it.
struct WebModule {
    NewWebBrowserFn newBrowser = nullptr;
    LoadWebPageFn loadPage = nullptr;
    QString error;
};

// Beside the executable where the program is installed; in the build tree where the build put it.
const WebModule& webModule()
{
    // Runs once, at the first call; a failure is kept too, so later calls do not try again.
    static const WebModule module = [] {
        WebModule loaded;
        const QString name = QStringLiteral("libovira_web.so");
        for (const QString& path : {QDir(QCoreApplication::applicationDirPath()).filePath(name),
                                    QStringLiteral(OVIRA_WEB_MODULE_BUILT)}) {
            QLibrary library(path);
            // Chromium's threads outlive any point at which the module could be let go.
            library.setLoadHints(QLibrary::PreventUnloadHint);
            if (!library.load()) {
                loaded.error = library.errorString();
                continue;
            }
            // The cast checks nothing: name and signature must match the module's extern "C"
            // functions by hand.
            loaded.newBrowser = reinterpret_cast<NewWebBrowserFn>(library.resolve("oviraNewWebBrowser"));
            loaded.loadPage = reinterpret_cast<LoadWebPageFn>(library.resolve("oviraLoadWebPage"));
            if (loaded.newBrowser && loaded.loadPage)
                return loaded;
            loaded.error = library.errorString();
        }
        qCWarning(lcWebBrowser) << "the web module cannot be loaded:" << loaded.error;
        // A path may have given just one of the two; clearing both lets callers test only the one
        // they use.
        loaded.newBrowser = nullptr;
        loaded.loadPage = nullptr;
        return loaded;
    }();
    return module;
}

} // namespace

QWidget* newWebBrowser(QWidget* parent)
{
    const WebModule& module = webModule();
    if (module.newBrowser)
        return module.newBrowser(parent);
    auto* missing = new QLabel(QStringLiteral("Web pages cannot be shown: ") + module.error, parent);
    missing->setTextFormat(Qt::PlainText);
    missing->setWordWrap(true);
    missing->setAlignment(Qt::AlignCenter);
    return missing;
}

void loadWebPage(QWidget* browser, const QUrl& address)
{
    if (const WebModule& module = webModule(); module.loadPage && browser)
        module.loadPage(browser, address);
}

} // namespace ovira
