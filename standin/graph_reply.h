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

} // namespace ovira::standin
