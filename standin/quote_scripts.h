#pragma once

namespace ovira::standin {

class StandIn;

// The agents' quote scripts, holding their quotes for the life of the stand-in:
// - "quotegetlist.php" ("list"): the consultants, the quotes of the consultant asked for (1,500 of "demo" in five
//   kinds: open "new" and "installed", "invoiced" and "PAID" with "recent" "1", "paid" with "recent" "yes",
//   older invoiced ones, "deleted"; one member that is no quote object), stock items (one without
//   "requirenumber") and warehouses. "viewall" and "foruser" are honoured only for the head-office user "demo";
//   an agent ("agent1") sees only its own quotes.
// - "addQuote.php": "newquote" (a farm is needed, else "failed"), "load", "delete" ("deleted"; "DELETED" for
//   kQuoteDeletedInCapitals; "Quote already deleted" the second time), "add"/"del"/"edit" (the whole quote),
//   "quoteinstall" (new -> installed), "captureinvoice" (installed -> invoiced).
// - "quoteSaveLyn.php": stores "add", "del", "edit" (itemqty, itemprice), "editcomment"/"editcomment2" (comment,
//   comment2, "created" with "reset" answers the new date) and "editclientdetails".
// - "orderCheckStock.php": "whatisonquote" (slowed by kWhatIsOnDelayMs), "liststock2", "quoteused", "quoteremoved".
// - "createquote.php" "dl": a PDF for a quote; empty for kQuoteWithEmptyPdf, HTTP 500 for kQuoteWithBrokenPdf.
// - "generateReport.php" "downloadquote": the stored PDF of a deleted quote (other actions go to the script that
//   was there before).
void registerQuoteScripts(StandIn& service);

inline constexpr int kWhatIsOnDelayMs = 300;
inline constexpr const char* kQuoteDeletedInCapitals = "Q10006";
inline constexpr const char* kQuoteWithEmptyPdf = "Q10011";
inline constexpr const char* kQuoteWithBrokenPdf = "Q10016";
inline constexpr int kListedQuotes = 1500;

} // namespace ovira::standin
