/*
 * Builds the forms that set a field's marks and reads the farm marker that comes back. Marker and
 * comment posts share one form and differ only in "veld" and "waarde"; the viewed mark has a form
 * of its own. nextMarker gives the number to post, and readFarmMarker accepts a reply only if all
 * of it is one integer.
 */
#include "core/dashboards/field_marks_forms.h"

#include <charconv>
#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

int nextMarker(double current)
{
    // Rounding comes first, so 3.9999 counts as 4 and gives 5, while 4.6 becomes 5 and gives 0.
    const double rounded = std::nearbyint(current);
    // NaN passes both range comparisons, and converting it to int is undefined, hence the isfinite
    // test.
    if (!std::isfinite(rounded) || rounded < 0 || rounded > 4)
        return 0;
    return int(rounded) + 1;
}

namespace {

FormFields setterForm(const QString& user, const QString& password, const MarkTarget& target, const QString& veld,
                      const QString& waarde, int id)
{
    FormFields form;
    form.add(u"us"_s, user)
        .add(u"pw"_s, password)
        .add(u"groepnaam"_s, target.groep)
        .add(u"plaasnaam"_s, target.plaas)
        .add(u"land"_s, target.land)
        .add(u"veld"_s, veld)
        .add(u"waarde"_s, waarde)
        .add(u"id"_s, QString::number(id));
    return form;
}

} // namespace

FormFields markerForm(const QString& user, const QString& password, const MarkTarget& target, int marker, int id)
{
    return setterForm(user, password, target, u"authvarmeasure"_s, QString::number(marker), id);
}

FormFields commentForm(const QString& user, const QString& password, const MarkTarget& target,
                       const QString& comment, int id)
{
    return setterForm(user, password, target, u"comment"_s, comment, id);
}

FormFields viewedForm(const QString& user, const QString& password, const MarkTarget& target, int id)
{
    // The login goes under "user" and "pass" here, not "us" and "pw", so setterForm cannot be
    // reused.
    FormFields form;
    form.add(u"user"_s, user)
        .add(u"pass"_s, password)
        .add(u"groepnaam"_s, target.groep)
        .add(u"plaasnaam"_s, target.plaas)
        .add(u"land"_s, target.land)
        .add(u"updateviewed"_s, u"1"_s)
        .add(u"id"_s, QString::number(id));
    return form;
}

std::optional<int> readFarmMarker(const QByteArray& reply)
{
    const QByteArray text = reply.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    const char* end = text.constData() + text.size();
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over: "+3" gives 3.
    const auto [ptr, ec] = std::from_chars(text.constData() + (text.startsWith('+') ? 1 : 0), end, value);
    // Stopping before the end rejects "3 rows"; a number too large for int sets ec.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace ovira
