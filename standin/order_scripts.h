#pragma once

#include <QString>

#include <functional>
#include <map>

namespace ovira::standin {

class StandIn;
class StockLedger;
struct JournalEntry;
struct Reply;
struct User;

// Further actions of "orderCheckStock.php" on the shared ledger. The script has one handler: the stock pages' script
// files add their actions to this table (keyed by the action in lower case) instead of registering the path again.
using StockAction = std::function<Reply(StockLedger&, const User&, const JournalEntry&)>;
using StockActions = std::map<QString, StockAction>;

// The agents' stock-order scripts, on top of the quote scripts (register after them: what is not an order goes on
// to the quote scripts):
// - "ordergetlist.php" ("listorders"): consultants without the user, the statuses, the orders of the consultant and
//   status asked for ("not completed": all but "completed"; kListedOrders of "demo"), one order without a number,
//   one member that is no order, and the item types of the Capture Stock page.
// - "addQuote.php" with the order flag: "neworder" (with "createonly" = "1" the new number alone, else the whole
//   order), "loadorder" (an unknown order answers "failed"), the second post of "add", "del" and "edit", and
//   "delete" ("deleted"; "DELETED" for kOrderDeletedInCapitals; "Order already submitted" once submitted).
// - "quoteSaveLyn.php" with the order flag: "add", "del", "edit" ("itemqty") and "editordercomment" (slowed by
//   kOrderCommentDelayMs).
// - "createquote.php" "dl" with the order flag: submits a new order ("ordered").
// - "orderCheckStock.php": "checkstock2", "addtowaybill2" (the unit found by item, serial and warehouse),
//   "removefromwaybill2", "received2", "notreceived2" and "processwaybill" on the shared stock ledger; a refused
//   change answers "failed". A stock figure ("viewstock2" with "viewwhat") and the price list may come under an
//   agent's name with a head-office user's password: head office looks at that agent's stock.
// - "showimage.php" "stockphotos": the photo of an item code, slowed by kStockPhotoDelayMs.
void registerOrderScripts(StandIn& service);

// The seeded orders: one new, one ordered with waybill entries in every status (and one the program does not
// know), one in transit whose entries wait for their answers, one complete.
inline constexpr const char* kOrderNew = "ORD-20001";
inline constexpr const char* kOrderOrdered = "ORD-20002";
inline constexpr const char* kOrderInTransit = "ORD-20003";
inline constexpr const char* kOrderCompleted = "ORD-20004";
inline constexpr const char* kOrderDeletedInCapitals = "ORD-20005";
inline constexpr int kListedOrders = 300;
inline constexpr int kOrderCommentDelayMs = 200;
inline constexpr int kStockPhotoDelayMs = 300;

} // namespace ovira::standin
