#pragma once

#include "ui/tab_page.h"

#include <QUrl>

class QLabel;
class QPushButton;

namespace ovira {

class HttpClient;
class ProgramServices;
class SignInState;

// The Map page: the service's map of the current farm's probes, with the farm's name above it and a
// picture that copies the map to the clipboard. The browser is made on first use, so a run that never
// opens the map does not start the browser engine.
class MapPage : public TabPage {
    Q_OBJECT
public:
    explicit MapPage(QWidget* parent = nullptr);

    // The services the map reads the sign-in state and the service root from; set once by the main window.
    void setServices(ProgramServices* services) { m_services = services; }

    // The header's map button: asks for the page to be shown, names the farm and loads its map.
    void openMap();
    // Points the browser at an address built elsewhere (the forecast map of an area).
    void showAddress(const QUrl& address);
    // Builds a fresh address for the current farm and points the browser at it.
    void showmap(QWidget* browser);
    // The copy picture: the map as shown goes to the clipboard as a picture.
    void Image21Click();

    // "getmapfarm.php" with the credentials, client database and farm, every value encoded, and a new "id".
    static QUrl mapAddress(const SignInState& state, const HttpClient& client);
    // The address the browser was last sent to, for tests; it holds the password, so it is never logged.
    QUrl address() const { return m_address; }

    QWidget* WebBrowser3();
    QLabel* lblMap = nullptr;
    QPushButton* Image21 = nullptr;

Q_SIGNALS:
    // The main window makes this page the active one.
    void mapPageRequested();

private:
    ProgramServices* m_services = nullptr;
    QWidget* m_browser = nullptr;
    QUrl m_address;
};

} // namespace ovira
