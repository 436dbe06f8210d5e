/*
 * Turns a filled-in request into the ordered form fields of the recommendations and rain scripts,
 * and forms the address of the recommendations script. Both forms open with the same four login
 * and farm fields; a flag that is off leaves its field out.
 */
#include "core/recommendations/recommendation_forms.h"

namespace ovira {

using namespace Qt::StringLiterals;

FormFields recommendationsForm(const RecommendationsRequest& request, int id)
{
    FormFields fields;
    fields.add(u"username"_s, request.sUser)
        .add(u"password"_s, request.sPW)
        .add(u"groepnaam"_s, request.sGroep)
        .add(u"plaasnaam"_s, request.sPlaas);
    // Both the mode and a field name are needed: one-field mode with an empty name sends no "land"
    // at all.
    if (request.bEenLand && !request.sWatterLand.isEmpty())
        fields.add(u"land"_s, request.sWatterLand);
    if (request.bHourly)
        fields.add(u"showhours"_s, request.sHours);
    fields.add(u"id"_s, QString::number(id)).add(u"imperial"_s, request.sImperial);
    if (request.bWysHektaar)
        fields.add(u"showperha"_s, u"1"_s);
    if (request.bBirdsEye)
        fields.add(u"birdseye"_s, u"1"_s);
    return fields;
}

QString recommendationsAddress(const QString& serviceRoot, bool eenLand)
{
    QString root = serviceRoot;
    if (!root.endsWith(u'/'))
        root += u'/';
    const QString address = root + QString::fromLatin1(kRecommendationsScript).mid(1);
    return eenLand ? QueryBuilder().add(u"kryeenland"_s, u"true"_s).appendTo(address) : address;
}

FormFields rainForm(const RainRequest& request, int id)
{
    FormFields fields;
    fields.add(u"username"_s, request.sUser)
        .add(u"password"_s, request.sPW)
        .add(u"groepnaam"_s, request.sGroep)
        .add(u"plaasnaam"_s, request.sPlaas)
        .add(u"id"_s, QString::number(id))
        .add(u"wattersensor"_s, request.swattersensor);
    // The report always carries "land", even when the name is empty.
    if (request.bKryReport)
        fields.add(u"land"_s, request.sWatterLand).add(u"getyearlyreport"_s, u"1"_s);
    if (request.bWysHektaar)
        fields.add(u"showperha"_s, u"1"_s);
    return fields;
}

} // namespace ovira
