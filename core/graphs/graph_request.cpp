/*
 * Builds the form for a graph-data request, draws its random id and picks the script to post it
 * to; no state is shared, so the caller has to give the script choice the same history flag that
 * the request carries.
 */
#include "core/graphs/graph_request.h"

#include <QRandomGenerator>

namespace ovira {

using namespace Qt::StringLiterals;

FormFields grafiekeForm(const GraphRequest& request, int id)
{
    FormFields fields;
    fields.add(u"username"_s, request.sUser)
        .add(u"password"_s, request.sPW)
        .add(u"groepnaam"_s, request.sGroep)
        .add(u"plaasnaam"_s, request.sPlaas)
        .add(u"field"_s, request.sKryLand)
        .add(u"load"_s, request.sLoad)
        .add(u"show"_s, QString());
    if (request.bHistory)
        fields.add(u"seisoen"_s, request.sSeisoen);
    if (request.bSummary)
        fields.add(u"summary"_s, u"1"_s);
    fields.add(u"id"_s, QString::number(id));
    return fields;
}

int grafiekeRequestId()
{
    return int(QRandomGenerator::global()->bounded(999999));
}

const char* grafiekeScript(bool history)
{
    return history ? kGrafiekeHistScript : kGrafiekeScript;
}

} // namespace ovira
