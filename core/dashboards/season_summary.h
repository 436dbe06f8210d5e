#pragma once

#include "core/graphs/graph_series.h"

#include <QDate>

#include <vector>

namespace ovira {

struct GrafiekeReply;

// One twelve-month season of the season summary, shifted back onto the oldest season so the lines overlay.
struct SeasonLines {
    int index = 0;   // whole twelve-month periods since the start date
    int year = 0;    // the calendar year the season starts in
    PointRun top;    // "TB"
    PointRun bottom; // "TO"
};

// The seasons of a graph reply's records from `start` on. Each record's season comes from its own date (whole
// twelve-month periods since the start), so a gap or records out of order never move a season's year; records
// before the start are left out. Season 0 is always there; later seasons only where they hold records.
std::vector<SeasonLines> seasonSummary(const GrafiekeReply& reply, QDate start);

// Whole twelve-month periods from `start` to the day count `t` (negative before the start).
int seasonIndex(QDate start, double t);

// "load" of the summary request: whole days from the start date to today followed by "days".
QString seasonSummaryLoad(QDate start, QDate today);

} // namespace ovira
