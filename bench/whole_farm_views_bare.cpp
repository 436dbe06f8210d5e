#include "bench/bare_reads.h"

#include "core/convert/colours.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/dashboards/birds_eye_reply.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <vector>

namespace ovira::bench {

namespace {

double numberAt(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString())
        return 0;
    return parseNumber(std::string_view(it->value.GetString(), it->value.GetStringLength())).value_or(0.0);
}

std::string_view textAt(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() || !it->value.IsString()
               ? std::string_view()
               : std::string_view(it->value.GetString(), it->value.GetStringLength());
}

} // namespace

std::shared_ptr<const BirdsEyeReply> bareBirdsEyeRead(const QByteArray& body)
{
    // The document's memory is kept for the next read, as the program's reader keeps its arrays: the next
    // document's pool starts with room for all that the last one took.
    static std::vector<char> room;
    static size_t lastTaken = 0;
    if (room.size() < std::max(lastTaken, size_t(64 * 1024)))
        room.resize(std::max(lastTaken + lastTaken / 8, size_t(64 * 1024)));
    rapidjson::MemoryPoolAllocator<> pool(room.data(), room.size());
    rapidjson::Document doc(&pool);
    doc.Parse(body.constData(), size_t(body.size()));
    lastTaken = pool.Size();
    auto reply = std::make_shared<BirdsEyeReply>();
    const auto fields = doc.FindMember("fields");
    if (fields == doc.MemberEnd() || !fields->value.IsObject())
        return reply;
    reply->readable = true;
    reply->fields.reserve(fields->value.MemberCount());
    for (auto f = fields->value.MemberBegin(); f != fields->value.MemberEnd(); ++f) {
        BirdsEyeField field;
        field.name = QString::fromUtf8(f->name.GetString(), f->name.GetStringLength());
        const rapidjson::Value& v = f->value;
        const std::string_view comment = textAt(v, "comment");
        field.comment = QString::fromUtf8(comment.data(), qsizetype(comment.size()));
        field.kleur = parseArgb(textAt(v, "kleur")).value_or(0xFF000000);
        const auto data = v.FindMember("data");
        field.chartsShown = field.dataReadable = data != v.MemberEnd() && data->value.IsObject();
        if (field.dataReadable) {
            BirdsEyeCharts& c = field.charts;
            const rapidjson::Value& d = data->value;
            if (const auto p = d.FindMember("probedata"); p != d.MemberEnd() && p->value.IsObject()) {
                for (auto r = p->value.MemberBegin(); r != p->value.MemberEnd(); ++r) {
                    const double t = parseDateTime(std::string_view(r->name.GetString())).value_or(0);
                    c.depthZero.add(t, 0);
                    static const char* const keys[] = {"D1", "D2", "D3", "D4", "D5", "D6"};
                    for (int k = 0; k < 6; ++k)
                        c.depths[size_t(k)].add(t, numberAt(r->value, keys[k]));
                }
            }
            if (const auto g = d.FindMember("Grafieke"); g != d.MemberEnd() && g->value.IsObject()) {
                for (auto r = g->value.MemberBegin(); r != g->value.MemberEnd(); ++r) {
                    const double t = parseDateTime(std::string_view(r->name.GetString())).value_or(0);
                    const rapidjson::Value& x = r->value;
                    const double tb = numberAt(x, "TB"), to = numberAt(x, "TO"), bb = numberAt(x, "BB"),
                                 bo = numberAt(x, "BO"), pvr = numberAt(x, "PVR"), pvrOnder = numberAt(x, "pvronder");
                    if (pvr > 0)
                        c.top.roomForRain.add(t, pvr);
                    c.top.zero.add(t, 0);
                    if (bb != 0 && tb != 0)
                        c.top.deficit.add(t, tb);
                    if (bb != 0)
                        c.top.irrigation.add(t, bb + pvr);
                    if (const double s = numberAt(x, "stress"); s != 0)
                        c.top.stress.add(t, s);
                    if (const double s = numberAt(x, "TBSim"); s != 0)
                        c.top.simulated.add(t, s);
                    if (const auto colour = parseArgb(textAt(x, "kleurBo"))) {
                        c.top.photos.add(t, numberAt(x, "photoBy"));
                        c.top.photos.colours.push_back(*colour);
                    }
                    if (pvrOnder >= 0)
                        c.bottom.roomForRain.add(t, pvrOnder);
                    c.bottom.zero.add(t, 0);
                    if (bo > 0 && to != 0 && to != 0.1)
                        c.bottom.deficit.add(t, to);
                    if (bo != 0)
                        c.bottom.irrigation.add(t, bo + pvrOnder);
                    if (const double s = numberAt(x, "stressonder"); s != 0)
                        c.bottom.stress.add(t, s);
                    if (const double s = numberAt(x, "TOSim"); s != 0)
                        c.bottom.simulated.add(t, s);
                    if (const auto colour = parseArgb(textAt(x, "kleurOnder"))) {
                        c.bottom.photos.add(t, numberAt(x, "photoOy"));
                        c.bottom.photos.colours.push_back(*colour);
                    }
                    if (const double gf = numberAt(x, "GF"); gf > 0)
                        c.cropFactor.add(t, gf);
                    c.use.add(t, numberAt(x, "U"));
                    c.useRain.add(t, numberAt(x, "UR"));
                }
            }
        }
        reply->fields.push_back(std::move(field));
    }
    return reply;
}

} // namespace ovira::bench
