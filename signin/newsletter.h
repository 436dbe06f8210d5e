#pragma once

#include "core/net/form.h"
#include "ui/net/post_once.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;

namespace ovira {

class HttpClient;
class ProgramServices;
class WindowSlot;

// True when the address names a page of the service's own site: the same scheme, host and port as the
// service root, and a path under the root's. Compared as parsed addresses, so "http://host:80.evil/" or
// "http://host@evil/" are not taken for the service's host.
bool isServicePage(const QString& address, const QString& serviceRoot);

// Asks the service once whether there is a newsletter page for the user; the reply goes to `done` on the
// main thread, "failed" when the request did not get an answer.
class TMyThreadNewsletter final : public PostOnce {
public:
    TMyThreadNewsletter(const HttpClient& client, QString url, FormFields fields,
                        std::function<void(const QString&)> done);
};

// The white panel over the lower right of the main window that shows one newsletter page, with a Close
// button at its foot. The page and the button are in a window of their own kept over the panel's place; the
// browser is made when the panel first shows.
//
// A pop-up the user did not ask for is reached by keys as a dialog is: it takes the keyboard when it shows, on its
// Close button, Tab goes between the button and the page, and Escape anywhere in it closes it as the button does.
// Once it is gone the keyboard is back where it was in the main window. A user who went back to the main window
// reaches it again by Tab there: its place in the main window is a Tab stop that hands the keyboard to its Close.
class NewsletterPopup : public QWidget {
    Q_OBJECT
public:
    NewsletterPopup(const QString& address, QWidget* mainWindow);

    QString address() const { return m_address; }
    QWidget* browser() const { return m_browser; }
    // The window the page and the Close button are in.
    QWidget* pageWindow() const;
    QPushButton* btnCloseNewsletter = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_address;
    WindowSlot* m_slot = nullptr;
    QWidget* m_browser = nullptr;
};

// The newsletter check that runs with every reload of the farm list. A page the user closed is recorded in
// the settings file and not shown again.
class Newsletter : public QObject {
    Q_OBJECT
public:
    Newsletter(ProgramServices& services, QWidget* mainWindow);

    // Starts the request for the current user, client database and farm. A reply that arrives after
    // another sign-in is dropped.
    void start();
    // Shows the pop-up when the reply names a page of the service that the user has not closed, in the place of
    // another page shown; the page that shows already stays.
    void ShowNewsletter(const QString& text);
    // The Close button of a pop-up: the page is recorded as closed and the pop-up goes.
    void btnCloseNewsletterClick(QObject* sender);

    // The pop-ups not closed yet, oldest first.
    QList<NewsletterPopup*> popups() const;
    // The user signed out (or another signs in): whatever shows of the newsletter goes, and is not recorded as
    // closed, so the next user still sees their own.
    void closeAll();

Q_SIGNALS:
    // A reply was handled, whether it showed a pop-up or not.
    void newsletterChecked(const QString& reply);

private:
    ProgramServices& m_services;
    QPointer<QWidget> m_mainWindow;
};

} // namespace ovira
