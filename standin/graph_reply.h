#pragma once

#include "standin/sample_data.h"

#include <QByteArray>
#include <QDateTime>

namespace ovira::standin {

// One field's graph-data reply as the service sends it: a JSON object with the members in the service's order,
// `days` x 24 hourly "Grafieke" records and probe readings, the last at `end` (the current hour when `end` is not
// valid). Soil-water behaviour is simulated: daily use from ETo and crop factor dries the soil, rain and
// irrigation wet it, and the depth readings follow the deficits. The same field, seed and end give the same bytes.
QByteArray graphReply(const Field& field, int days = 365, quint64 seed = SampleData::defaultSeed,
                      const QDateTime& end = {});

// The ways a reply may stray from the usual one, which the program must still read.
struct GraphReplyShape {
    int days = 365;
    int hours = -1; // hourly records when >= 0, in place of days x 24
    quint64 seed = SampleData::defaultSeed;
    QDateTime end;                 // the last record's hour; invalid: the current hour
    bool agentNotesFirst = false;  // "agentnotes" stands before "rawdata"
    bool withoutProbeList = false; // no "pnrs": the program draws nothing
    bool commentsAbsent = false;   // no "comments" member at all (not even null)
    bool oddPhotos = false;        // photos coloured "hide", "null" and one colour that is not six hex digits
    bool etoGaps = false;          // some ETo days with "r" as text that is not a number
    bool weekAhead = false;        // a week of simulated deficits after the last reading, as a live season has
    int minutes = 60;              // a record every so many minutes (a divisor of 60), as probes logging finer send
    bool farmMap = false;          // a farm map of one of the days shown, always (otherwise some replies have one)
};
QByteArray graphReply(const Field& field, const GraphReplyShape& shape);

} // namespace ovira::standin
