#include "core/business/business_request.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// Only the actions whose screens exist; the other business actions join this table with their screens.
const QHash<QString, BusinessAction>& actionTable()
{
    static const QHash<QString, BusinessAction> table = [] {
        const BusinessAction interactive{u"/actcode/apps/interactiveRecommendations.php"_s, true, true};
        BusinessAction count = interactive;
        count.freesWaitWindow = false;
        return QHash<QString, BusinessAction>{
            {u"interactivelistfilters"_s, interactive},
            {u"interactiveload"_s, interactive},
            {u"interactivecount"_s, count},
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
    return action == u"purchaseorderreceive"_s || anyCase.contains(action, Qt::CaseInsensitive);
}

} // namespace

const BusinessAction* businessActionFor(const QString& action)
{
    const auto& table = actionTable();
    const auto found = table.constFind(action.toLower());
    return found == table.constEnd() ? nullptr : &found.value();
}

FormField splitFormLine(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {line, QString()};
    return {line.left(equals), line.mid(equals + 1)};
}

FormFields businessForm(const BusinessRequest& r, const QString& groepnaam, const QString& plaasnaam, int id)
{
    FormFields form;
    form.add(u"username"_s, r.sUser);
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
        for (const QString& line : r.sPostAdd) {
            const FormField pair = splitFormLine(line);
            form.add(pair.first, pair.second);
        }
    }
    form.add(r.bIsQuote ? u"quote"_s : u"order"_s, u"1"_s);
    form.add(u"id"_s, QString::number(id));
    return form;
}

} // namespace ovira
