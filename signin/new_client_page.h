#pragma once

#include "ui/tab_page.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ovira {

class ProgramServices;
class TfrmWait;

// "New Client": a user with the data-edit right makes a new client database of the service. The region list
// and the creating post run on workers; the farm list is reloaded by the shell once the service said "sukses".
class NewClientPage : public TabPage {
    Q_OBJECT
public:
    explicit NewClientPage(QWidget* parent = nullptr);

    void setServices(ProgramServices* services) { m_services = services; }

    // "Add new client database" of the farm pane: the page on its one sub-page, and the regions loaded behind a
    // waiting window. The shell shows the page.
    void btnAddNewDatabaseClick();
    // "Create Client": checks the form, then posts it once; the button stays disabled until the answer.
    void Button4Click();
    // The waiting window of the region list or of the creating post, while one is open.
    TfrmWait* waitingWindow() const;

    QTabWidget* tabcontrolNuweKlient = nullptr;
    QWidget* tabCreateNewDatabase = nullptr;
    QLineEdit* edtNewClientAddName = nullptr;
    QLineEdit* edtNewClientVATNumber = nullptr;
    QLineEdit* edtNewClientPostalAddress = nullptr;
    QLineEdit* edtNewClientNearestTown = nullptr;
    QLineEdit* edtNewClientContactPerson = nullptr;
    QLineEdit* edtnewclienttelephone = nullptr;
    QLineEdit* edtNewclientEmail = nullptr;
    QComboBox* cbNewClientHydrovaleRegion = nullptr;
    QLineEdit* edtNewClientUniqueName = nullptr;
    QPushButton* Button4 = nullptr;

Q_SIGNALS:
    // The region list was answered (or given up); the combo holds what could be read.
    void regionsLoaded();
    // The service made the client database: the farm list should be reloaded and Home shown.
    void clientCreated();

private:
    void loadRegions(const QByteArray& reply);
    void createDone(bool created);
    void clearForm();

    ProgramServices* m_services = nullptr;
    QPointer<TfrmWait> m_waiting;
    quint64 m_regionLoads = 0; // only the newest region list fills the combo
};

} // namespace ovira
