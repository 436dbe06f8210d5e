/*
 * Answers three questions about a business request: which script takes it, which pairs are posted,
 * and which named step shows the reply. The action name drives all three, through a table of
 * scripts, a list of actions that carry extra lines, and an ordered list of result rows. These
 * lists are separate, so a new action has to be considered in each of them. The functions only
 * read the request, and the static tables do not change once built, so calls can come in any
 * order.
 */
#include "core/business/business_request.h"

#include <QHash>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// Only the actions whose screens exist; the other business actions join this table with their screens.
const QHash<QString, BusinessAction>& actionTable()
{
    // Built once, on the first call, and constant from then on, which is what lets
    // businessActionFor hand out pointers into it. Keys must be written in lower case: the lookup
    // lowers the action first, so a key with a capital letter would never be found.
    static const QHash<QString, BusinessAction> table = [] {
        // The values are given by position: script, constantAddress, freesWaitWindow, then the
        // optional firstScript. The two flags are both bool, so swapping them still compiles but
        // changes where the request goes and who closes the window.
        const BusinessAction interactive{u"/actcode/apps/interactiveRecommendations.php"_s, true, true};
        // A copy, so the count keeps the script and address choice of the other interactive
        // actions and differs only in leaving the waiting window alone.
        BusinessAction count = interactive;
        count.freesWaitWindow = false;
        const QString addQuote = u"/actcode/apps/addQuote.php"_s;
        const QString saveLine = u"/actcode/apps/quoteSaveLyn.php"_s;
        const QString checkStock = u"/actcode/apps/orderCheckStock.php"_s;
        const BusinessAction quote{addQuote, false, true};
        const BusinessAction quoteNoWindow{addQuote, false, false};
        // Lines are stored by the first script; the second answers with the whole document.
        const BusinessAction line{addQuote, false, true, saveLine};
        const BusinessAction stock{checkStock, false, false};
        // Same script as the other stock actions; only the window flag is turned on.
        BusinessAction units = stock;
        units.freesWaitWindow = true;
        const BusinessAction jobCards{u"/actcode/apps/jobcards.php"_s, true, false};
        return QHash<QString, BusinessAction>{
            {u"interactivelistfilters"_s, interactive},
            {u"interactiveload"_s, interactive},
            {u"interactivecount"_s, count},
            {u"list"_s, {u"/actcode/apps/quotegetlist.php"_s, false, true}},
            {u"newquote"_s, quote},
            {u"load"_s, quote},
            {u"delete"_s, quoteNoWindow},
            {u"captureinvoice"_s, quoteNoWindow},
            {u"quoteinstall"_s, quoteNoWindow},
            {u"add"_s, line},
            {u"del"_s, line},
            {u"edit"_s, line},
            {u"editcomment"_s, {saveLine, false, false}},
            {u"editcomment2"_s, {saveLine, false, false}},
            {u"dl"_s, {u"/actcode/apps/createquote.php"_s, false, true}},
            {u"liststock2"_s, units},
            {u"quoteused"_s, stock},
            {u"quoteremoved"_s, stock},
            {u"whatisonquote"_s, stock},
            // The job-card family posts to its constant address and hands over no waiting window.
            {u"listjobcards"_s, jobCards},
            {u"jobsearch"_s, jobCards},
            {u"loadjobcard"_s, jobCards},
            {u"deleteparcel"_s, jobCards},
            {u"newjcaddress"_s, jobCards},
            {u"newjobcard"_s, jobCards},
            {u"newjobdetail"_s, jobCards},
            {u"newparcel"_s, jobCards},
            {u"savejccomment"_s, jobCards},
            {u"submitjobcard1"_s, jobCards},
            {u"submitjobcard2"_s, jobCards},
            {u"submitjobcard3"_s, jobCards},
            {u"submitjobcard4"_s, jobCards},
            {u"listorders"_s, {u"/actcode/apps/ordergetlist.php"_s, false, true}},
            {u"neworder"_s, quote},
            {u"loadorder"_s, quote},
            {u"editordercomment"_s, {saveLine, false, false}},
            {u"checkstock2"_s, stock},
            {u"processwaybill"_s, stock},
            {u"addtowaybill2"_s, stock},
            {u"removefromwaybill2"_s, stock},
            {u"received2"_s, stock},
            {u"notreceived2"_s, stock},
            {u"viewstock2"_s, units},
            {u"liststockall"_s, units},
            {u"listmystockdetail2"_s, units},
            // Head office's stock: the stock take, the price list and the purchase orders kept with the accounts.
            {u"stocktakelist"_s, {u"/actcode/apps/stocktake.php"_s, false, false}},
            {u"stocktakelistpdf"_s, {u"/actcode/apps/stocktake.php"_s, false, false}},
            {u"pricelist"_s, units},
            {u"listpurchaseorders"_s, {u"/actcode/apps/xero2021/createPO.php"_s, false, true}},
            {u"loadpurchaseorder"_s, {u"/actcode/apps/xero2021/createPO.php"_s, false, true}},
            {u"purchaseorderreceive"_s, {u"/actcode/apps/xero2021/createPO.php"_s, false, true}},
        };
    }();
    return table;
}

// The actions whose starters hand over extra lines: "purchaseorderreceive" exactly, the others in any case.
bool carriesExtraLines(const QString& action)
{
    static const QStringList anyCase{u"newjobcard"_s,      u"newjobdetail"_s,     u"deleteparcel"_s,
                                     u"newparcel"_s,       u"submitjobcard1"_s,   u"savejccomment"_s,
                                     u"newjcaddress"_s,    u"submitjobcard2"_s,   u"submitjobcard3"_s,
                                     u"jobsearch"_s,       u"submitjobcard4"_s,   u"interactivelistfilters"_s,
                                     u"interactiveload"_s, u"interactivecount"_s, u"loadjobcard"_s};
    // Being in the action table is not enough for extra lines to be posted: an action absent from
    // this list has its sPostAdd ignored by businessForm.
    return action == u"purchaseorderreceive"_s || anyCase.contains(action, Qt::CaseInsensitive);
}

} // namespace

const BusinessAction* businessActionFor(const QString& action)
{
    const auto& table = actionTable();
    // "ListJobCards" is lowered to "listjobcards" and so finds its row. The returned pointer
    // refers to the static table, so it stays valid and the caller must not delete it.
    const auto found = table.constFind(action.toLower());
    return found == table.constEnd() ? nullptr : &found.value();
}

// Walks the rows from the top, so a row with a condition must stand above the row without one for
// the same action; the other way round it would never be reached. For "dl", a quote stops at
// "saveandopenpdf", while an order fails that condition and falls to "btnLoadOrdersClick". An
// empty step is a real match meaning nothing is shown, and differs from finding no row at all.
QString businessResultStep(const BusinessRequest& r)
{
    // Tried in this order; the first row that matches wins, as the service's other clients do.
    struct Row {
        QStringList actions;
        // Left empty when the action alone decides.
        std::function<bool(const BusinessRequest&)> when;
        const char* step;
    };
    const auto quote = [](const BusinessRequest& x) { return x.bIsQuote; };
    const auto order = [](const BusinessRequest& x) { return !x.bIsQuote; };
    // Built on the first call only. The two lambdas above are copied into the rows and capture
    // nothing, so the rows do not depend on that call's locals or its request; the request is
    // passed in at each test.
    static const std::vector<Row> rows = {
        {{u"listjobcards"_s}, {}, "LoadJobcardList"},
        {{u"interactivelistfilters"_s}, {}, "loadInteractiveFilters"},
        {{u"interactiveload"_s}, {}, "loadInteractiveRecommendations"},
        {{u"interactivecount"_s}, {}, "loadInteractiveCountShow"},
        {{u"jobsearch"_s}, {}, "getJobCardSearch"},
        {{u"submitjobcard1"_s, u"submitjobcard2"_s}, {}, "GetJobCardDetail"},
        {{u"newjcaddress"_s}, {}, "tabJCCurrentClick"},
        {{u"submitjobcard3"_s, u"submitjobcard4"_s}, {}, "GetJobCardDetail"},
        {{u"savejccomment"_s, u"newjobcard"_s, u"newparcel"_s, u"newjobdetail"_s}, {}, ""},
        {{u"deleteparcel"_s}, {}, "GetJobCardDetail"},
        {{u"loadjobcard"_s}, {}, "LoadJobCardDetail"},
        {{u"stocktakelist"_s}, {}, "StockTakeLoadList"},
        {{u"listpurchaseorders"_s}, {}, "LoadPurchaseOrderList"},
        {{u"loadpurchaseorder"_s}, {}, "LoadPurchaseOrderDetail"},
        {{u"purchaseorderreceive"_s}, {}, "loadPurchaseOrderReceived"},
        {{u"stocktakelistpdf"_s}, {}, "stocktakeloadlistPDF"},
        {{u"stocktakesubmit"_s}, {}, "StockTakeSubmit"},
        {{u"viewstock2"_s}, [](const BusinessRequest& x) { return x.sLoadWhat.isEmpty(); }, "loadviewstock"},
        {{u"viewstock2"_s}, {}, "loadviewstockitem"},
        {{u"list"_s}, {}, "loadquotelist"},
        {{u"listorders"_s}, {}, "loadOrderList"},
        {{u"pricelist"_s}, {}, "loadPricelist"},
        {{u"listmystockdetail2"_s}, {}, "loadmycurrentstock"},
        {{u"liststockall"_s}, {}, "loadStockToCSV"},
        {{u"liststock2"_s}, {}, "loadQuoteStock"},
        {{u"quoteused"_s, u"quoteremoved"_s}, {}, "listQuoteStockAgain"},
        {{u"checkstock2"_s, u"processwaybill"_s}, {}, "OrdersLoadStock"},
        {{u"notreceived2"_s, u"received2"_s, u"removefromwaybill2"_s, u"addtowaybill2"_s}, {}, "waybillChanged"},
        {{u"dl"_s}, quote, "saveandopenpdf"},
        {{u"dl"_s}, {}, "btnLoadOrdersClick"},
        {{u"delete"_s}, {}, "documentDeleted"},
        {{u"neworder"_s, u"loadorder"_s}, quote, "loadquotedetails"},
        {{u"neworder"_s, u"loadorder"_s}, {}, "loadOrderdetails"},
        {{u"captureinvoice"_s, u"quoteinstall"_s}, {}, "reloadQuote"},
        {{u"edit"_s, u"add"_s, u"del"_s}, order, "loadOrderdetails"},
        {{u"editcomment"_s, u"editcomment2"_s},
         [](const BusinessRequest& x) { return x.sfield.compare(u"created"_s, Qt::CaseInsensitive) == 0; },
         "showQuoteDate"},
        {{u"editcomment"_s, u"editcomment2"_s}, {}, ""},
        {{u"whatisonquote"_s}, {}, "loadwhatisonquote"},
        {{u"editordercomment"_s}, {}, ""},
    };
    // The check for an empty condition must come before the call, because calling an empty
    // std::function throws. The action is compared without regard to case, in line with the script
    // lookup.
    for (const Row& row : rows)
        if (row.actions.contains(r.sAction, Qt::CaseInsensitive) && (!row.when || row.when(r)))
            return QString::fromLatin1(row.step);
    // Reached by "load" and "newquote", which have no row, and by "add", "edit" and "del" on a
    // quote, since their row accepts orders only. An action that no row names ends here too.
    return u"loadquotedetails"_s;
}

FormField splitFormLine(const QString& line)
{
    // Only the first "=" cuts: "comment=a=b" becomes the name "comment" with the value "a=b". With
    // "comment=" the cut is at 7 and mid(8) starts at the end of the text, which gives an empty
    // value.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {line, QString()};
    return {line.left(equals), line.mid(equals + 1)};
}

// Adds the pairs strictly in posting order. Only "viewall", "foruser" and the extra lines are
// conditional; every other pair is added even when its value is empty.
FormFields businessForm(const BusinessRequest& r, const QString& groepnaam, const QString& plaasnaam, int id)
{
    FormFields form;
    form.add(u"username"_s, r.sUser);
    // The name itself is still posted as typed: "All" gives "username" = "All" followed by
    // "viewall" = "1".
    if (r.sUser.compare(u"all"_s, Qt::CaseInsensitive) == 0)
        form.add(u"viewall"_s, u"1"_s);
    if (!r.sForWho.isEmpty())
        form.add(u"foruser"_s, r.sForWho);
    form.add(u"password"_s, r.sPW)
        .add(u"groepnaam"_s, groepnaam)
        .add(u"plaasnaam"_s, plaasnaam)
        .add(u"q"_s, r.sQuoteNr)
        .add(u"action"_s, r.sAction)
        .add(u"item"_s, r.sItem)
        .add(u"itemserial"_s, r.sItemSerialNo)
        .add(u"qty"_s, r.sQty)
        .add(u"sid"_s, r.sID)
        .add(u"newvalue"_s, r.sValue)
        .add(u"fieldtoupdate"_s, r.sfield)
        .add(u"status"_s, r.sGetStatus)
        .add(u"consultant"_s, r.sGetconsultant)
        .add(u"warehouse"_s, r.sWH)
        .add(u"waybill"_s, r.sWaybill)
        .add(u"reason"_s, r.sRede)
        .add(u"invoice"_s, r.sInvoice)
        .add(u"viewwhat"_s, r.sLoadWhat)
        .add(u"viewcode"_s, r.sLoadCode)
        .add(u"stockitem"_s, r.sStockID)
        .add(u"purchaseorder"_s, r.PONumber);
    if (carriesExtraLines(r.sAction)) {
        // The lines keep the order the starter gave them and land after the fixed pairs, before
        // the document kind and the id.
        for (const QString& line : r.sPostAdd) {
            const FormField pair = splitFormLine(line);
            form.add(pair.first, pair.second);
        }
    }
    // Exactly one of the two names is posted, so the document kind is told by which name is
    // present, not by its value.
    form.add(r.bIsQuote ? u"quote"_s : u"order"_s, u"1"_s);
    form.add(u"id"_s, QString::number(id));
    return form;
}

} // namespace ovira
