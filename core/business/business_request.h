#pragma once

#include "core/net/form.h"

#include "core/util/reply_text.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ovira {

// The fields a business request carries. A starter fills what its action needs; a field left empty is still
// posted, with an empty value, so the service always sees the same pairs in the same order.
struct BusinessRequest {
    QString sStockID;       // "stockitem"
    QString PONumber;       // "purchaseorder"
    QStringList sPostAdd;   // "name=value" lines appended for the actions that carry them
    QString sUser;          // "username"; "all" also adds "viewall"
    QString sPW;            // "password"
    QString sQuoteNr;       // "q"
    QString sForWho;        // "foruser", only when not empty
    QString sAction;        // "action"; also chooses the script and the result step
    QString sItem;          // "item"
    QString sQty;           // "qty"
    QString sID;            // "sid"
    QString sLoadWhat;      // "viewwhat"
    QString sLoadCode;      // "viewcode"
    QString sWaybill;       // "waybill"
    QString sRede;          // "reason"
    QString sGetconsultant; // "consultant"
    QString sGetStatus;     // "status"
    bool bIsQuote = false;  // "quote" = "1" when set, else "order" = "1"
    QString sValue;         // "newvalue"
    QString sItemSerialNo;  // "itemserial"
    QString sfield;         // "fieldtoupdate"
    QString sWH;            // "warehouse"
    QString sInvoice;       // "invoice"
    // Not posted: what the result step needs to know about its own request.
    bool bDontClear = false; // "load" of a quote: keep the installed-items list
    QString sContext;        // the item a follow-up asks for, or the hover a reply belongs to
};

// What one business request brought back, with the request as it was sent: result steps read the document kind,
// number, item and farm from here, never from what the page shows now.
struct BusinessResult {
    BusinessRequest request;
    QString groepnaam, plaasnaam;
    QString step;      // businessResultStep(request)
    QByteArray body;   // byte for byte, for the file replies
    bool ok = false;   // every post of the request had a reply with a success status
    bool neverSent = false; // the (first) post never left this machine
    QString text() const { return replyText(body); }
};

// How the result of an action is handed back, and whether its result step closes the waiting window it was given.
struct BusinessAction {
    QString script;               // "/actcode/apps/..." path of the script
    bool constantAddress = false; // posted to the service host as is, not through the mirror choice
    bool freesWaitWindow = false;
    // Not empty: the same pairs go to this script first, and only the reply of `script` is handed on.
    QString firstScript = {};
};

// The row of the action table for `action`; null for an action this build does not know yet.
const BusinessAction* businessActionFor(const QString& action);

// The name of the result step that shows the reply of `request` (empty: nothing is shown). The rows are tried in
// a fixed order and the first match wins; the action, the quote-or-order flag and the edited field decide.
QString businessResultStep(const BusinessRequest& request);

// Splits a "name=value" line at its first "=", so a value may itself hold "=" or "&"; a line without "=" is a
// name with an empty value.
FormField splitFormLine(const QString& line);

// The pairs of one request, in the order the business scripts expect them: credentials, the current client
// database and farm, the request fields, the action's extra lines, the quote-or-order flag and the request id.
FormFields businessForm(const BusinessRequest& request, const QString& groepnaam, const QString& plaasnaam, int id);

} // namespace ovira
