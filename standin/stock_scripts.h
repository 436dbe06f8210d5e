#pragma once

#include "standin/order_scripts.h"

namespace ovira::standin {

// The stock-on-hand, transfer and stock-query actions of "orderCheckStock.php" on the shared ledger.
void addStockScripts(StockActions& actions);

} // namespace ovira::standin
