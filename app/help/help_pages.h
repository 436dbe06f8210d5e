#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace ovira {

class HomePage;
class ProgramServices;
class TfrmHelp;

// The service's help pages, shown for a keyword in the help window, and its list of new features,
// shown on the Home page. At most one help window exists; the main window owns it.
class HelpPages : public QObject {
    Q_OBJECT
public:
    // showHome makes the Home page the active page.
    HelpPages(ProgramServices& services, HomePage& homePage, QWidget* mainWindow, std::function<void()> showHome,
              QObject* parent = nullptr);

    // The widget whose size, divided by 1.5, the help window takes; the main window while none is set.
    void setHelpSizeReference(QWidget* widget) { m_sizeReference = widget; }

    // Closes the help window shown before and opens a new one, centred on the main window.
    void showMeHelp(const QString& keyword);
    // Click handler of every help label: the keyword is fixed for the designed labels, otherwise the
    // sender's "TagString" property.
    void lblHelpMeClick(QObject* sender);
    // Binds a left click on the widget to lblHelpMeClick, for labels, which have no click of their own.
    void connectHelpLabel(QWidget* label);

    void showLatestUpdates();
    void btnWhatsNewClick();

    TfrmHelp* helpWindow() const { return m_help; }

Q_SIGNALS:
    // The "fastermore" label opens the Faster/More calculator instead of a help page.
    void fasterMoreRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProgramServices& m_services;
    HomePage& m_homePage;
    QWidget* m_mainWindow;
    std::function<void()> m_showHome;
    QPointer<QWidget> m_sizeReference;
    QPointer<TfrmHelp> m_help;
};

} // namespace ovira
