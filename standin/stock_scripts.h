#pragma once

#include "standin/order_scripts.h"

namespace ovira::standin {

// The stock-on-hand, transfer and stock-query actions of "orderCheckStock.php" on the shared ledger. Agents
// "demo", "agent1" and "agent2" hold stock in warehouses of their own names:
// - "viewstock2" without "viewwhat": the counts per item code of "foruser" ("All": every agent); with "viewwhat"
//   ("instock", "onquote", "intransit", "onorder") and "viewcode": the units behind one count of "foruser".
//   "agent2" has a stock take due. The Xero count of the rain gauge is sent as "<in stock>.0".
// - "liststockall": the counts of "foruser" as a CSV file.
// - "listmystockdetail2": the signed-in agent's units, the other agents, and the rental counterparts.
// - "transferstock2", "transferstockrental": move units between agents or to the rental code; "sukses", or
//   "failed" for more than is held, a quantity that is not a whole number, or another agent's stock.
// - "stockmovement2": the movements of a serial number, or (item code, date, warehouse) the e-mailed ones.
void addStockScripts(StockActions& actions);

inline constexpr const char* kStockTakeAgent = "agent2";

} // namespace ovira::standin
