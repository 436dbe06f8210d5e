/*
 * Sorts a graph reply's records into twelve-month seasons with seasonIndex, moves each record back
 * by its season's whole years, and gathers the points in a map so that seasonSummary returns the
 * oldest season first.
 */
#include "core/dashboards/season_summary.h"

#include "core/convert/dates.h"
#include "core/graphs/graph_reply.h"

#include <cmath>
#include <map>

namespace ovira {

using namespace Qt::StringLiterals;

int seasonIndex(QDate start, double t)
{
    const QDate day = toQDate(t);
    if (!day.isValid() || !start.isValid())
        return -1;
    // Needed because the division below rounds toward zero: a day three months before the start
    // would otherwise land in season 0.
    if (day < start)
        return -1;
    int months = (day.year() - start.year()) * 12 + (day.month() - start.month());
    // A month is whole once the day of the month is reached; addMonths keeps the 29th..31st inside short months.
    if (start.addMonths(months) > day)
        --months;
    // Start 15 August 2020, day 14 August 2021: the twelfth month is not reached, so 11 months
    // count and the season is still 0.
    return months / 12;
}

std::vector<SeasonLines> seasonSummary(const GrafiekeReply& reply, QDate start)
{
    std::map<int, SeasonLines> seasons;
    const auto seasonOf = [&seasons, start](int n) -> SeasonLines& {
        SeasonLines& season = seasons[n];
        season.index = n;
        season.year = start.addMonths(12 * n).year();
        return season;
    };
    seasonOf(0);
    for (const GrafiekeRecord& record : reply.records) {
        const double t = record.ts.days;
        const int n = seasonIndex(start, t);
        if (n < 0)
            continue;
        const double dayPart = t - std::floor(t);
        // toQDate keeps only the day, so the time of day is added back. A 29 February moved into a
        // common year becomes the 28th.
        const double shifted = toDays(toQDate(t).addMonths(-12 * n)) + dayPart;
        SeasonLines& season = seasonOf(n);
        season.top.add(shifted, record.values[GrafiekeRecord::TB]);
        season.bottom.add(shifted, record.values[GrafiekeRecord::TO]);
    }
    std::vector<SeasonLines> out;
    out.reserve(seasons.size());
    for (auto& [n, season] : seasons)
        out.push_back(std::move(season));
    return out;
}

QString seasonSummaryLoad(QDate start, QDate today)
{
    return QString::number(start.daysTo(today)) + u"days"_s;
}

} // namespace ovira
