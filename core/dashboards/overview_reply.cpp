#include "core/dashboards/overview_reply.h"

#include "core/convert/colours.h"
#include "core/json/json.h"
#include "core/recommendations/reply_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

int OverviewReply::rows() const
{
    int n = 0;
    for (const OverviewGroup& group : groups)
        n += int(group.farms.size());
    return n;
}

FormFields overviewForm(const QString& user, const QString& password, OverviewQuestion question)
{
    return FormFields{{u"username"_s, user}, {u"password"_s, password}, {u"getwhat"_s, QString::number(int(question))}};
}

namespace {

std::optional<int> wholeNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

OverviewDot dotOf(std::string_view word)
{
    // A reply holds a word per field: plain ASCII ones, the usual, are read without making a string of each.
    QByteArray folded;
    if (std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (!word.empty() && space(word.front()))
            word.remove_prefix(1);
        while (!word.empty() && space(word.back()))
            word.remove_suffix(1);
    } else {
        folded = QString::fromUtf8(word.data(), qsizetype(word.size())).trimmed().toLower().toUtf8();
        word = std::string_view(folded.constData(), size_t(folded.size()));
    }
    static constexpr std::pair<std::string_view, OverviewDot> kWords[] = {{"green", OverviewDot::Green},
                                                                          {"yellow", OverviewDot::Yellow},
                                                                          {"orange", OverviewDot::Orange},
                                                                          {"blue", OverviewDot::Blue}};
    for (const auto& [name, dot] : kWords)
        if (equalsIgnoringAsciiCase(word, name))
            return dot;
    return OverviewDot::Red;
}

// A colour member; white when missing, empty when its text cannot be read.
std::optional<quint32> colourOf(const JsonValue& field, std::string_view name)
{
    const JsonValue value = field.exactMember(name);
    if (!value.isValid() || value.isNull())
        return 0xFFFFFFFFu;
    return parseArgb(value.raw());
}

bool readFarm(const JsonValue& farm, OverviewQuestion question, OverviewFarm& out)
{
    if (!farm.isObject())
        return false;
    for (const JsonValue field : farm) {
        OverviewTile tile;
        tile.land = field.name();
        switch (question) {
        case OverviewQuestion::Start:
        case OverviewQuestion::Viewed:
            if (field.isObject() || field.isArray())
                return false;
            tile.dot = dotOf(field.raw());
            break;
        case OverviewQuestion::Soil: {
            if (!field.isObject())
                return false;
            const auto top = colourOf(field, "kleurbohex");
            const auto bottom = colourOf(field, "kleuronderhex");
            if (!top || !bottom)
                return false;
            tile.topText = field.exactMember("tmbo").text();
            tile.bottomText = field.exactMember("tmon").text();
            tile.topColour = *top;
            tile.bottomColour = *bottom;
            break;
        }
        case OverviewQuestion::UpToDate: {
            if (!field.isObject())
                return false;
            const auto colour = colourOf(field, "lastreadingkleur");
            if (!colour)
                return false;
            tile.topText = field.exactMember("lastreading").text();
            tile.topColour = *colour;
            break;
        }
        case OverviewQuestion::CropFactor:
            if (field.isObject() || field.isArray())
                return false;
            if (tile.land.compare(u"cf_adjust_factor"_s, Qt::CaseInsensitive) == 0) {
                if (!out.factor) {
                    out.factor = field.text();
                    out.factorAt = int(out.tiles.size());
                }
                continue;
            }
            tile.checked = field.raw() == "1";
            break;
        }
        out.tiles.push_back(std::move(tile));
    }
    return true;
}

} // namespace

OverviewReply readOverviewReply(const QByteArray& body, OverviewQuestion question)
{
    OverviewReply reply;
    const JsonDocument doc = JsonDocument::parse(body);
    const JsonValue root = doc.root();
    if (!root.isObject())
        return reply;
    reply.isObject = true;
    const bool tiles = question != OverviewQuestion::CropFactor;
    for (const JsonValue member : root) {
        const QString name = member.name();
        if (name.compare(u"mymaxnumberoffields"_s, Qt::CaseInsensitive) == 0) {
            if (tiles && !reply.maxFields)
                reply.maxFields = wholeNumber(member.raw());
            continue;
        }
        if (name.compare(u"myviewedcolor"_s, Qt::CaseInsensitive) == 0)
            continue;
        if (name.compare(u"mylegendtext"_s, Qt::CaseInsensitive) == 0) {
            if (!tiles || !member.isObject())
                continue;
            const std::array<std::string_view, 5> keys{"today", "green", "yellow", "orange", "red"};
            for (size_t i = 0; i < keys.size(); ++i)
                if (const JsonValue hint = member.member(keys[i]); hint.isValid())
                    reply.legend[i] = hint.text();
            continue;
        }
        if (!member.isObject())
            continue;
        OverviewGroup group;
        group.groep = name;
        for (const JsonValue farm : member) {
            OverviewFarm row;
            row.plaas = farm.name();
            if (readFarm(farm, question, row))
                group.farms.push_back(std::move(row));
        }
        // A client database keeps its heading without a farm to show.
        reply.groups.push_back(std::move(group));
    }
    return reply;
}

int overviewTileWidth(int room, std::optional<int> maxFields)
{
    const int count = maxFields && *maxFields > 0 ? *maxFields : 50;
    return std::clamp(room / count, 1, 20);
}

} // namespace ovira
