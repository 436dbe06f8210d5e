#pragma once

#include "core/net/form.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ovira {

inline constexpr char kAccountsListScript[] = "/actcode/apps/accountsList.php";
inline constexpr char kAccountsCaptureScript[] = "/actcode/apps/accountsCapture.php";
inline constexpr char kCustomerMaintScript[] = "/actcode/apps/customermaint.php";

// A field change an agent made, pending or already handled by accounting.
struct AccountChange {
    QString tsAddedToList;
    QString user;
    QString groepnaam;
    QString plaasnaam;
    QString landOud, landNuut;
    QString probeOud, probeNuut;
    QString plantdatumOud, plantdatumNuut;
    QString oesdatumOud, oesdatumNuut;
    QString reasonInList;
    QString commentAccounts;
    // The row colour as ARGB; none when the record sent none, "0" or something that is no whole number.
    std::optional<quint32> bgcolor;
    QString id;
};

// A probe still to be invoiced.
struct InvoiceProbe {
    QString consultant;
    QString groepnaam;
    QString plaasnaam;
    QString land;
    QString probeno;
    QString perm;
    QString plantdatum;
    QString oesdatum;
    QString installasietyd;
    QString invoicedate;
    QString invoiceComment;
    QString id;

    // The values joined by ",": what the search matches and the whole-list export writes.
    QString joinedText() const;
    // The same values one by one, in that order.
    QStringList values() const;
};

enum class AccountsListOutcome {
    NoReply,  // nothing came back, or no JSON object
    Refused,  // "load" is not "success"
    Loaded,
};

// One reply of the accounts list. A list that could not be read is empty and says so; a missing
// month or consultant list is nullopt, so the combo keeps its rows.
struct AccountsListReply {
    AccountsListOutcome outcome = AccountsListOutcome::NoReply;
    bool pendingRead = false;
    std::vector<AccountChange> pending;
    bool completedRead = false;
    std::vector<AccountChange> completed;
    std::optional<QStringList> months;
    std::optional<QStringList> consultants;
    bool invoicingRead = false;
    std::vector<InvoiceProbe> toInvoice;
};

AccountsListReply readAccountsList(const QByteArray& body);
// "bgcolor" as the service writes it: a whole number, signed or not, of an ARGB colour. "0" and text give none.
std::optional<quint32> readRowColour(const QString& text);

// "username", "password", "id", "cons" and, only when a month is chosen, "invoiceuntil".
FormFields accountsListForm(const QString& user, const QString& password, int id, const QString& consultant,
                            const QString& invoiceUntil);
// "username", "password", "lineID", "comment", "id".
FormFields accountsCaptureForm(const QString& user, const QString& password, const QString& lineId,
                               const QString& comment, int id);
// One record's invoiced-until month or comment: "username", "password", "sID", "updatecomment" with "NewValue"
// (comment) or "NewDate" (month), "UpdateID" = "1", "id".
FormFields invoiceUpdateForm(const QString& user, const QString& password, const QString& recordId,
                             bool comment, const QString& value, int id);
// The update script answers "success" in any letter case.
bool isInvoiceUpdateAccepted(const QByteArray& reply);

// The two exports of the invoicing list. The whole list: the heading and one line per row, "," between fields.
// The chosen rows: "sep=;", the heading and one line per row, every field closed by ";".
QByteArray invoicingListCsv(const std::vector<InvoiceProbe>& rows);
QByteArray chosenRowsSheet(const std::vector<InvoiceProbe>& rows);
// "<consultant> Probes to Invoice.csv" and "<consultant> accounts list yyyymmdd hhss.csv", the name made safe.
QString invoicingListFileName(const QString& consultant);
QString chosenRowsFileName(const QString& consultant, const QDateTime& now);

// Customer maintenance.
struct CustomerDetail {
    QString name;
    QString value;
};
struct CustomerReply {
    bool read = false;
    std::vector<CustomerDetail> details; // in reply order, without the status changes
    QStringList changes;                 // "Status ..." members as name + " " + value
    // The "Client Active" member: whether it was there and whether it reads as the whole number 1.
    bool hasClientActive = false;
    bool active = false;
};

// The customer names of a "listclients" reply, in reply order; nullopt when it cannot be read.
std::optional<QStringList> readClientList(const QByteArray& body);
CustomerReply readCustomer(const QByteArray& body);
FormFields customerMaintForm(const QString& user, const QString& password, const QString& action);
FormFields loadCustomerForm(const QString& user, const QString& password, const QString& customer);
FormFields changeCustomerForm(const QString& user, const QString& password, const QString& customer, bool wasActive,
                              const QString& reason);

} // namespace ovira
