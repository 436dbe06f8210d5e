#include "bench/bare_reads.h"

#include <rapidjson/document.h>

#include <charconv>
#include <strings.h>

namespace ovira::bench {

void bareOverviewRead(QByteArray& text, int question, std::vector<BareOverviewFarm>& farms)
{
    farms.clear();
    // Read in place, as the program's reader does; a body with a byte above 0x7F is checked as UTF-8.
    unsigned char high = 0;
    for (const char c : std::as_const(text))
        high |= static_cast<unsigned char>(c);
    rapidjson::Document doc;
    if (high < 0x80)
        doc.ParseInsitu<rapidjson::kParseDefaultFlags>(text.data());
    else
        doc.ParseInsitu<rapidjson::kParseValidateEncodingFlag>(text.data());
    if (doc.HasParseError() || !doc.IsObject())
        return;
    static constexpr std::string_view words[] = {"blue", "green", "yellow", "orange"};
    const auto view = [](const rapidjson::Value& v) { return std::string_view(v.GetString(), v.GetStringLength()); };
    const auto member = [&view](const rapidjson::Value& field, const char* name) {
        const auto m = field.FindMember(name);
        return m != field.MemberEnd() && m->value.IsString() ? view(m->value) : std::string_view();
    };
    // "$AARRGGBB" as ARGB; white when missing.
    const auto colour = [&view](const rapidjson::Value& field, const char* name) -> unsigned {
        const auto m = field.FindMember(name);
        if (m == field.MemberEnd() || !m->value.IsString())
            return 0xFFFFFFFFu;
        const std::string_view hex = view(m->value);
        unsigned argb = 0;
        if (hex.size() == 9)
            std::from_chars(hex.data() + 1, hex.data() + hex.size(), argb, 16);
        return argb;
    };
    for (auto group = doc.MemberBegin(); group != doc.MemberEnd(); ++group) {
        if (!group->value.IsObject() || strncasecmp(group->name.GetString(), "my", 2) == 0)
            continue;
        for (auto farm = group->value.MemberBegin(); farm != group->value.MemberEnd(); ++farm) {
            if (!farm->value.IsObject())
                continue;
            BareOverviewFarm row{QString::fromUtf8(farm->name.GetString(), farm->name.GetStringLength()).toUpper(), {}};
            row.tiles.reserve(farm->value.MemberCount());
            for (auto field = farm->value.MemberBegin(); field != farm->value.MemberEnd(); ++field) {
                BareOverviewTile tile;
                tile.land = view(field->name);
                if (question == 2) {
                    if (field->value.IsObject()) {
                        tile.top = colour(field->value, "kleurbohex");
                        tile.bottom = colour(field->value, "kleuronderhex");
                        tile.topText = member(field->value, "tmbo");
                        tile.bottomText = member(field->value, "tmon");
                    }
                } else if (field->value.IsString()) {
                    const std::string_view word = view(field->value);
                    for (int i = 0; i < 4; ++i)
                        if (word.size() == words[i].size() && strncasecmp(word.data(), words[i].data(), word.size()) == 0)
                            tile.dot = i;
                }
                row.tiles.push_back(tile);
            }
            farms.push_back(std::move(row));
        }
    }
}

} // namespace ovira::bench
