#include "standin/stock_scripts.h"

namespace ovira::standin {

void addStockScripts(StockActions& actions)
{
    (void)actions;
}

} // namespace ovira::standin
