#pragma once

#include <QUrl>

class QWidget;

namespace ovira {

// The program's web pages are shown by Qt WebEngine, whose libraries (about 100 MB with what they pull in) take
// longer to load and relocate than the whole log-in window takes to show. They live in a module of their own
// (libovira_web.so), loaded when the first browser is made, so a start that shows no web page never maps them.

// A new browser (a QWebEngineView). Where the module cannot be loaded, a plain label that says so, which
// loadWebPage leaves alone.
QWidget* newWebBrowser(QWidget* parent = nullptr);
// Loads the address into a browser newWebBrowser made.
void loadWebPage(QWidget* browser, const QUrl& address);

} // namespace ovira
