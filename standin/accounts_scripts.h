#pragma once

#include <QString>

namespace ovira::standin {

class StandIn;

// The accounting desk's sample data.
namespace accounts {
inline constexpr int kInvoiceRows = 2000;         // probes to invoice for the signed-in user
inline const QString kRefusedUpdateId = QStringLiteral("INV-0013"); // its updates answer "failed"
inline const QString kRefusedCaptureId = QStringLiteral("P3");      // completing it answers "failed"
inline constexpr int kClientCount = 500;
// Customers whose "Client Active" strays: "0", empty and a word; every other one starts active ("1").
inline const QString kBlockedClient = QStringLiteral("Blocked Boerdery");
inline const QString kEmptyActiveClient = QStringLiteral("Empty Status Farms");
inline const QString kTextActiveClient = QStringLiteral("Wordy Status Estates");
inline const QString kRefusedClient = QStringLiteral("Refused Holdings"); // "changecustomer" answers "failed"
} // namespace accounts

// "/actcode/apps/accountsList.php": the lists ("username", "password", "id", "cons", "invoiceuntil"): pending
// changes with a good, a missing and a bad "bgcolor", completed changes, twelve months, four consultants and the
// probes to invoice of the consultant asked for (the signed-in user's name lists all kInvoiceRows), those invoiced
// after the month asked for left out; "cons" = "refuse" answers "load": "failed". With "UpdateID" = "1" it sets a
// probe's month ("NewDate") or comment ("NewValue") and answers "success" ("failed" for kRefusedUpdateId).
// "/actcode/apps/accountsCapture.php" ("lineID", "comment") moves a pending change to the completed ones
// ("sukses"; "failed" for kRefusedCaptureId or an unknown id).
// "/actcode/apps/customermaint.php" ("action" = "listclients", "loadcustomer" with "customer", "changecustomer"
// with "customer", "oldvalue", "newvalue", "reason"): the change flips the account and records a "Status n" row.
// Wrong credentials give "Denied"; stalls, refusals and garbage come from StandIn::setFault.
void registerAccountsScripts(StandIn& service);

} // namespace ovira::standin
