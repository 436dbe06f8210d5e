#pragma once

#include "standin/sample_data.h"

#include <vector>

namespace ovira::bench {

// The parse work alone, the floor the reply reader is held to: RapidJSON with the fastest flags the reader could
// use on the same bytes, in place, every event dropped: the recursive parser, numbers kept as text, and no UTF-8
// check for a body without a byte above 0x7F (every graph reply is ASCII). `text` is a padded copy of the reply,
// made before the caller's timer starts. Compiled in a file of its own at the reader's level (graph_parse_floor.cpp):
// inside the benches' one large batch the same code ran at half the speed.
void floorParse(std::vector<char>& text);

// The sample world's first field with two probes, whose reply carries every kind of series; null when none.
inline const standin::Field* firstTwoProbeField(const standin::SampleData& sample)
{
    for (const standin::Farm& farm : sample.farms)
        for (const standin::Field& f : farm.fields)
            if (f.probes.size() == 2)
                return &f;
    return nullptr;
}

} // namespace ovira::bench
