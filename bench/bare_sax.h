#pragma once

// The bare reads' RapidJSON handlers, read in place from the reply's own bytes. Only the bare reads' own files
// include it: they are compiled apart, at the level of the program's reply reader (see CMakeLists.txt).

#include <QByteArray>

#include <rapidjson/reader.h>

namespace ovira::bench {

// A handler that knows how deep the value at hand stands: 1 for the root's members, arrays counted as objects are.
template <class Handler> class DepthHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
public:
    bool StartArray()
    {
        ++m_depth;
        return true;
    }
    bool EndArray(rapidjson::SizeType)
    {
        --m_depth;
        return true;
    }

protected:
    int m_depth = 0;
};

// Walks `body` in place with `handler`, its strings ended where they stand; false when it is no JSON.
template <unsigned Flags, class Handler> bool readInPlace(QByteArray& body, Handler& handler)
{
    rapidjson::Reader parser;
    rapidjson::InsituStringStream stream(body.data());
    return !parser.Parse<rapidjson::kParseInsituFlag | Flags>(stream, handler).IsError();
}

} // namespace ovira::bench
