#pragma once

#include "standin/sample_data.h"

#include <rapidjson/reader.h>

#include <cstdio>
#include <vector>

namespace ovira::bench {

// The parse work alone, the floor the reply reader is held to: RapidJSON with the reader's flags, in place, every
// event dropped. `text` is a padded copy of the reply, made before the caller's timer starts.
inline void floorParse(std::vector<char>& text)
{
    rapidjson::BaseReaderHandler<> ignore;
    rapidjson::InsituStringStream stream(text.data());
    rapidjson::Reader reader;
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                               rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag;
    if (reader.Parse<flags>(stream, ignore).IsError())
        std::printf("the floor parse failed\n");
}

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
