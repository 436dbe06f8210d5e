#pragma once

#include "standin/sample_data.h"

#include <rapidjson/reader.h>

#include <cstdio>
#include <vector>

namespace ovira::bench {

// The parse work alone, the floor the reply reader is held to: RapidJSON with the fastest flags the reader could
// use on the same bytes, in place, every event dropped: the recursive parser, numbers kept as text, and no UTF-8
// check for a body without a byte above 0x7F (every graph reply is ASCII). `text` is a padded copy of the reply,
// made before the caller's timer starts.
inline void floorParse(std::vector<char>& text)
{
    rapidjson::BaseReaderHandler<> ignore;
    rapidjson::InsituStringStream stream(text.data());
    rapidjson::Reader reader;
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    unsigned char high = 0; // one pass the compiler vectorises
    for (const char c : text)
        high |= static_cast<unsigned char>(c);
    const bool ascii = high < 0x80;
    const bool failed = ascii ? reader.Parse<flags>(stream, ignore).IsError()
                              : reader.Parse<flags | rapidjson::kParseValidateEncodingFlag>(stream, ignore).IsError();
    if (failed)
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
