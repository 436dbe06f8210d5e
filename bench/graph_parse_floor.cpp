#include "bench/graph_parse_floor.h"

#include <rapidjson/reader.h>

#include <cstdio>

namespace ovira::bench {

void floorParse(std::vector<char>& text)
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

} // namespace ovira::bench
