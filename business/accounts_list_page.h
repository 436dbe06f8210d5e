#pragma once

#include "core/accounts/accounts_replies.h"
#include "core/session/load_token.h"

#include <QSet>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;

namespace ovira {

class CustomerMaintenancePage;
class InvoiceUpdateQueue;
class InvoicingFilter;
class InvoicingModel;
class ProgramServices;

// Head office's accounting desk: the pending and completed field changes, the probes to invoice with their
// update panel and exports, and customer maintenance. One request loads the three lists, on a worker; a newer
// load wins over an older one.
class AccountsListView : public QWidget {
    Q_OBJECT
public:
    explicit AccountsListView(ProgramServices& services, QWidget* parent = nullptr);

    // Loads all three lists for the chosen consultant and month.
    void btnAccountingClick();
    void SpeedButton8Click();
    // Asks for a comment and marks the pending change of this row handled.
    void spdAccountingCompleteClick(int row);
    void btnAccInvDateManyClick();
    void btnAccCommentManyClick();
    void imgExportAccountsListClick();
    void btnExportAccountsToExcelClick();
    // Counts the visible selected rows and shows or hides the update panel.
    void selectmanyaccountstoupdate();
    // The user signed out: every list, choice and search of this sign-in goes, and nothing still under way lands.
    void clearLists();

    QTabWidget* tcAccountsList = nullptr;
    QWidget* tabInvoicing = nullptr;
    QWidget* tabAccPending = nullptr;
    QWidget* tabAccCompleted = nullptr;
    QWidget* TabItem11 = nullptr;
    QToolButton* spdReloadAccountTransactions = nullptr;

    QComboBox* cbAccInvoiceUntil = nullptr;
    QComboBox* cbconsultant = nullptr;
    QPushButton* SpeedButton8 = nullptr;
    QToolButton* imgExportAccountsList = nullptr;
    QLineEdit* SearchBox3 = nullptr;
    QTableView* lbAccToInvoice = nullptr;
    QLabel* lblInvoicingNotice = nullptr;
    QWidget* Panel34 = nullptr;
    QLabel* lblItemsSelected = nullptr;
    QComboBox* cbNewInvoiceDate = nullptr;
    QPushButton* btnAccInvDateMany = nullptr;
    QLineEdit* Edit5 = nullptr;
    QPushButton* btnAccCommentMany = nullptr;
    QPushButton* btnExportAccountsToExcel = nullptr;

    QTableWidget* lbAccPending = nullptr;
    QTableWidget* lbAccCompleted = nullptr;
    CustomerMaintenancePage* customers = nullptr;

    InvoicingModel* invoicing() const { return m_model; }
    InvoicingFilter* invoicingFilter() const { return m_filter; }
    InvoiceUpdateQueue* updates() const { return m_updates; }
    const LoadSequence& loads() const { return m_loads; }
    // The clock of the export's file name, replaceable for tests.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // How a written export is opened; replaceable for tests.
    std::function<void(const QString&)> openFile;
    // Where the whole-list export's dialog opens and the chosen-rows one opens.
    QString programFolder;
    QString documentsFolder;

    // Columns of the pending list.
    enum PendingColumn { PCaptured, PInfo, PClient, PLandOld, PLandNew, PProbeOld, PProbeNew, PPlantOld, PPlantNew,
                         POesOld, POesNew, PReason, PComplete, PendingColumns };

    // Shows a reply of the list script; a later load keeps its months.
    void loadLists(const AccountsListReply& reply);

Q_SIGNALS:
    // A load's reply has been shown (or failed).
    void listsLoaded();
    // A completion's answer has been shown.
    void completionFinished(const QString& id, bool accepted);

private:
    void showPending(const std::vector<AccountChange>& records);
    void showCompleted(const std::vector<AccountChange>& records);
    void setInvoicingNotice(const QString& text);
    void startCompletion(const QString& id, const QString& comment);
    void finishCompletion(const QString& id, bool accepted);
    int pendingRowOf(const QString& id) const;
    void colourPendingRow(int row, const QColor& colour);
    // The records of the rows selected and shown, in list order.
    std::vector<InvoiceProbe> chosenRecords() const;
    void startUpdates(bool comment, const QString& value);
    // Asks where to save an export (".csv" ensured), writes it and opens it.
    void saveExport(const QString& folder, const QString& name, const QString& title, const QString& filter,
                    const QByteArray& bytes);

    ProgramServices& m_services;
    InvoicingModel* m_model = nullptr;
    InvoicingFilter* m_filter = nullptr;
    InvoiceUpdateQueue* m_updates = nullptr;
    bool m_updateRefused = false; // an update of the running ones was not saved: said once they have all answered
    LoadSequence m_loads;
    QSet<QString> m_completing; // pending ids whose completion is in flight
};

} // namespace ovira
