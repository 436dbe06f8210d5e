#pragma once

#include "standin/sample_data.h"

#include <string>
#include <vector>

namespace ovira::bench {

// The parse work alone, the least any reader of the reply does: RapidJSON with the fastest flags the reader could
// use on the same bytes, in place, every event dropped: the recursive parser, numbers kept as text, and no UTF-8
// check for a body without a byte above 0x7F (every graph reply is ASCII). `text` is a padded copy of the reply,
// made before the caller's timer starts. Compiled in a file of its own at the reader's level (graph_parse_floor.cpp):
// inside the benches' one large batch the same code ran at half the speed.
void floorParse(std::vector<char>& text);

// The same parse doing the work a graph needs of the reply, the simplest fast way: each record's stamp read as a
// time and each of its values as a number (the program's own cheap date and number paths), appended to plain
// vectors, a column per value name in each section of stamped records.
struct FloorColumn {
    std::string name;
    std::vector<double> values;
};
struct FloorSection {
    std::string name;
    std::vector<double> times;
    std::vector<FloorColumn> columns;
};
struct FloorColumns {
    std::vector<FloorSection> sections;
    size_t values() const
    {
        size_t n = 0;
        for (const FloorSection& s : sections)
            for (const FloorColumn& c : s.columns)
                n += c.values.size();
        return n;
    }
};
void floorRead(std::vector<char>& text, FloorColumns& out);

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
