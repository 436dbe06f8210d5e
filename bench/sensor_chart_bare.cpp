#include "bench/bare_sax.h"
#include "bench/bare_sensor.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"

#include <optional>

namespace ovira::bench {

namespace {

// Reads the reply in place as RapidJSON's reader walks its bytes: each reading goes from its time stamp and its number
// text straight into the point list the plot takes, with no document, no copy of the reply and no list between.
class SensorReader : public DepthHandler<SensorReader> {
public:
    SensorReader(BareSensorReply& reply, size_t bodySize) : m_reply(reply), m_bodySize(bodySize) {}

    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        const std::string_view name(text, length);
        if (m_depth == 1) {
            m_part = name == "data"     ? Data
                     : name == "tf"     ? Flow
                     : name == "levels" ? Levels
                     : name == "config" ? Config
                                        : Other;
        } else if (m_depth == 2) {
            m_slot = nullptr;
            if (m_part == Data || m_part == Flow) {
                m_time = parseDateTime(name);
            } else if (m_part == Levels) {
                m_slot = name == "warn"   ? &m_reply.warn
                         : name == "safe" ? &m_reply.safe
                         : name == "full" ? &m_reply.full
                                          : nullptr;
            } else if (m_part == Config) {
                m_slot = name == "cmin" ? &m_reply.minimum : name == "cmax" ? &m_reply.maximum : nullptr;
            }
        }
        return true;
    }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return scalar({text, length}); }
    bool String(const char* text, rapidjson::SizeType length, bool) { return scalar({text, length}); }
    bool StartObject()
    {
        if (++m_depth == 2 && (m_part == Data || m_part == Flow)) {
            m_points = m_part == Data ? &m_reply.readings : &m_reply.flow;
            // A reading takes at least 15 bytes of the reply (a quoted date, a colon, a digit, a comma): room for
            // all of them at once, the pages left untouched until written, and the rest given back at the end.
            m_points->reserve(qsizetype(m_bodySize / 15));
        }
        return true;
    }
    bool EndObject(rapidjson::SizeType)
    {
        if (m_depth-- == 2 && m_points) {
            m_points->squeeze();
            m_points = nullptr;
        }
        return true;
    }

private:
    enum Part { Other, Data, Flow, Levels, Config };

    bool scalar(std::string_view text)
    {
        if (m_depth != 2)
            return true;
        const std::optional<double> value = parseNumber(text);
        if (m_points) {
            if (m_time && value) {
                // Copied from a made point: the plot's point constructor is a call into its library.
                QCPGraphData point = m_made;
                point.key = *m_time;
                point.value = *value;
                m_points->push_back(point);
            }
        } else if (m_slot && value) {
            *m_slot = *value;
        }
        return true;
    }

    BareSensorReply& m_reply;
    const size_t m_bodySize;
    const QCPGraphData m_made{0, 0};
    Part m_part = Other;
    QVector<QCPGraphData>* m_points = nullptr;
    std::optional<double> m_time;
    double* m_slot = nullptr;
};

} // namespace

BareSensorReply bareSensorRead(QByteArray body)
{
    BareSensorReply r;
    SensorReader reader(r, size_t(body.size()));
    if (!readInPlace<rapidjson::kParseNumbersAsStringsFlag>(body, reader))
        return {};
    return r;
}

} // namespace ovira::bench
