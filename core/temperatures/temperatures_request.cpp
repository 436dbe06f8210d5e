/*
 * Builds the form fields for a soil temperature request and works out the value axis of the soil
 * chart, from its first range to each zoom step.
 */
#include "core/temperatures/temperatures_request.h"

#include "core/graphs/chart_view_data.h"

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

FormFields soilTempsForm(const SoilTempsRequest& request)
{
    FormFields form;
    form.add(u"username"_s, request.user)
        .add(u"password"_s, request.password)
        .add(u"groepnaam"_s, request.groepnaam)
        .add(u"plaasnaam"_s, request.plaasnaam)
        .add(u"field"_s, request.land)
        .add(u"id"_s, QString::number(request.id))
        .add(u"load"_s, request.load);
    if (request.download)
        form.add(u"download"_s, u"1"_s);
    return form;
}

std::pair<double, double> soilAxisRange(const SoilTempReply& reply)
{
    bool any = false;
    for (const PointRun& run : reply.depths)
        any = any || !run.empty();
    if (!any)
        return {0, 100};
    // Puts the reply's two bounds in order, whichever way round they arrive.
    return std::minmax(reply.soilLowest, reply.soilHighest);
}

std::optional<std::pair<double, double>> zoomedIn(double minimum, double maximum)
{
    // A range of 10 to 17 becomes 13 to 14; one exactly 6 wide would shrink to nothing and is
    // refused.
    if (maximum - minimum <= 6)
        return std::nullopt;
    return std::pair{minimum + 3, maximum - 3};
}

std::pair<double, double> zoomedOut(double minimum, double maximum)
{
    return {minimum - 3, maximum + 3};
}

} // namespace ovira
