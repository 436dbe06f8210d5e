#pragma once

#include "standin/order_scripts.h"

namespace ovira::standin {

class StandIn;

// Head office's stock scripts for the stock take, captures and the price list (register after the order scripts:
// what is not theirs goes on to the scripts registered before):
// - "stocktake.php": "stocktakelist" (kStockTakeItems listed, then a flag that is not a number and one more),
//   "stocktakesubmit" ("success" when every counted code is known, else "failed"; a Fault gives the HTML error),
//   "stocktakelistpdf" (a small PDF).
// Also registers the purchase-order scripts.
//
// captureStock answers "quotegetlist.php" "capture" on the shared ledger (the order scripts route it there): the unit
// or counted quantity joins the warehouse named; "true", or for a serial that is all digits "TRUE " and the next
// number; a serial held before is refused with kCaptureDuplicate.
void registerStockTakeScripts(StandIn& service);

// The price-list actions of "orderCheckStock.php" on the shared ledger: "pricelist" (kPriceListItems items;
// read-only for every user but "demo"), "updatepricelist" (a price that is not a number answers "failed") and
// "addstockitem" (a code that exists answers "exists").
void addPriceListScripts(StockActions& actions);
Reply captureStock(StockLedger& ledger, const JournalEntry& request);

inline constexpr int kStockTakeItems = 3;
inline constexpr int kPriceListItems = 300;
inline constexpr const char* kCaptureDuplicate = "Serial number already captured";

} // namespace ovira::standin
