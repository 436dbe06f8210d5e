#pragma once

#include "ui/net/post_once.h"

#include <QInputDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace ovira {

class ProgramServices;

// Asks the service for the farm's recommendations as a PDF ("dl"): returned to be saved, or e-mailed to sEmail.
// One post, never retried: a mail the service sent must not go twice.
class TMyThreadLoadPDF : public PostOnce {
public:
    QString sUser;
    QString sPW;
    QString sGroep;
    QString sPlaas;
    QString sAction = QStringLiteral("dl"); // no request is made for any other action
    QString sEmail;                         // "mail"; empty: the PDF comes back
    QString sOnePage;                       // "onepage": "1" prints all field groups on one page

protected:
    void Execute() override;
};

// The recommendations as a PDF, saved and opened, or e-mailed by the service to addresses the user types.
class RecommendationsPdf : public QObject {
    Q_OBJECT
public:
    RecommendationsPdf(ProgramServices& services, QWidget* window);

    void mnuPrintCombinedClick() { loadPdf(QStringLiteral("1")); }
    void mnuPrintSeperatePagesClick() { loadPdf({}); }
    // Asks for the addresses without blocking; OK with an answer sends them, anything else sends nothing.
    void btnEmailAanbevelingsClick();
    // The address box while it is open.
    QInputDialog* emailBox() const { return m_emailBox; }

private:
    void start(const QString& email, const QString& onePage);
    void loadPdf(const QString& onePage) { start({}, onePage); }
    void LoadPDFDone(const HttpResult& result, const QString& email, const QString& plaas);

    ProgramServices& m_services;
    QWidget* m_window;
    QPointer<QInputDialog> m_emailBox;
};

} // namespace ovira
