#pragma once

namespace ovira::standin {

class StandIn;

// "xero2021/createPO.php", the approved purchase orders head office keeps with its accounts:
// - "listpurchaseorders": the open orders (kPurchaseOrders of them), or the member "None" once all are received;
// - "loadpurchaseorder" ("purchaseorder" = the key): the lines; kPurchaseOrderMixed has a serial-numbered line of
//   quantity 3, one of quantity "2.5" and a plain line, kPurchaseOrderPlain plain lines only;
// - "purchaseorderreceive": "success" and the order leaves the list; a serial received before, or twice in one
//   form, answers "unsuccessful: duplicate serial".
void registerPurchaseOrderScripts(StandIn& service);

inline constexpr int kPurchaseOrders = 3;
inline constexpr const char* kPurchaseOrderMixed = "po-key-0101";
inline constexpr const char* kPurchaseOrderPlain = "po-key-0102";
inline constexpr const char* kPurchaseOrderSingle = "po-key-0103";

} // namespace ovira::standin
