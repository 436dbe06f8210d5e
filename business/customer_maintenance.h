#pragma once

#include "core/session/load_token.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QSortFilterProxyModel;
class QStringListModel;
class QTableWidget;
class QToolButton;

namespace ovira {

class ProgramServices;
struct CustomerReply;

// The service's customers: a filterable list, the chosen customer's details and status changes, and blocking or
// activating the account with a reason. Requests run on a worker; a customer loads when the choice changes, and
// only the newest load is shown.
class CustomerMaintenancePage : public QWidget {
    Q_OBJECT
public:
    explicit CustomerMaintenancePage(ProgramServices& services, QWidget* parent = nullptr);

    // Opening the tab: the customer list afresh, no details.
    void TabItem11Click();
    // Loads the chosen customer when it differs from the one shown or asked for (always when forced).
    void btnCustomerMaintLoadClick(bool force = false);
    // The clicked account button switches its customer, as the reply shown named it.
    void btnCustomerActiveClick(QPushButton* sender);
    // The user signed out: no customer of this sign-in stays, and nothing still under way lands.
    void clear();

    QLabel* Label102 = nullptr;
    QLabel* Label112 = nullptr;
    QToolButton* Image20 = nullptr;
    QLineEdit* SearchBox17 = nullptr;
    QListView* lbCustomerMaintSelect = nullptr;
    QTableWidget* lbCustomerMaintenance = nullptr;
    QPushButton* btnCustomerActive = nullptr;
    QPushButton* btnCustomerLock = nullptr;
    QWidget* lblSwitchAccount = nullptr;
    QLineEdit* edtMaintenanceReason = nullptr;
    QListWidget* lbCustomerMaintChanges = nullptr;

    QStringListModel* customers() const { return m_customers; }
    QSortFilterProxyModel* customerFilter() const { return m_filter; }
    // The customer whose details are shown; empty when none.
    QString shownCustomer() const { return m_shown; }

Q_SIGNALS:
    void exportRequested();
    void customerListLoaded();
    void customerLoaded(const QString& customer);
    // A switch's answer has been reported (before the reload it starts).
    void switchFinished(bool accepted);

private:
    QString selectedCustomer() const;
    void clearDetails();
    void hideSwitch();
    void showNotice(const QString& text);
    void showCustomer(const QString& customer, const CustomerReply& reply);
    void setAccountButtons(const QString& customer, bool active);

    ProgramServices& m_services;
    QStringListModel* m_customers = nullptr;
    QSortFilterProxyModel* m_filter = nullptr;
    LoadSequence m_listLoads;
    LoadSequence m_customerLoads;
    QString m_asked; // the customer last asked for
    QString m_shown;
};

} // namespace ovira
