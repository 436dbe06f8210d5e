#include "core/dashboards/birds_eye_reply.h"

#include "core/convert/colours.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/json/json.h"

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The value of an object's last member as a number; unset when the object is absent or empty.
std::optional<double> lastNumberOf(const JsonValue& object)
{
    if (!object.isValid())
        return std::nullopt;
    if (!object.isObject() && !object.isArray())
        return parseNumber(object.raw()).value_or(0.0);
    if (object.size() == 0)
        return std::nullopt;
    return parseNumber(object.at(object.size() - 1).raw()).value_or(0.0);
}

double numberOrZero(const JsonValue& value)
{
    return value.isValid() ? parseNumber(value.raw()).value_or(0.0) : 0.0;
}

// False when the walk must stop: the depth readings are drawn up to the first that is not a number.
bool readDepths(const JsonValue& probedata, BirdsEyeCharts& charts)
{
    static constexpr std::array<std::string_view, 6> keys{"D1", "D2", "D3", "D4", "D5", "D6"};
    for (const JsonValue reading : probedata) {
        const std::optional<double> t = parseDateTime(reading.rawName());
        if (!t)
            return false;
        std::array<double, 6> values{};
        const auto members = reading.isObject() ? membersNamed(reading, keys, true) : std::array<JsonValue, 6>{};
        for (size_t k = 0; k < keys.size(); ++k) {
            const JsonValue value = members[k];
            if (!value.isValid())
                continue;
            const std::optional<double> number = parseNumber(value.raw());
            if (!number)
                return false;
            values[k] = *number;
        }
        charts.depthZero.add(*t, 0);
        for (size_t k = 0; k < keys.size(); ++k)
            charts.depths[k].add(*t, values[k]);
    }
    return true;
}

// A photo mark's colour: empty means no mark; unset means a colour that cannot be read.
std::optional<std::optional<quint32>> photoColourOf(const JsonValue& value)
{
    if (!value.isValid() || value.raw().empty())
        return std::optional<quint32>();
    const std::optional<quint32> argb = parseArgb(value.raw());
    if (!argb)
        return std::nullopt;
    return argb;
}

// The members a record is read for, each found once per record.
enum class BirdsEyeRecordKey : size_t {
    TB, TO, BB, BO, PVR, PvrOnder, KleurBo, KleurOnder, Stress, TBSim, PhotoBy, StressOnder, TOSim, PhotoOy, GF, U, UR,
    Count
};
constexpr size_t kRecordKeyCount = size_t(BirdsEyeRecordKey::Count);
constexpr std::array<std::string_view, kRecordKeyCount> kRecordKeys{
    "TB",     "TO",      "BB",          "BO",    "PVR",     "pvronder", "kleurBo", "kleurOnder", "stress",
    "TBSim",  "photoBy", "stressonder", "TOSim", "photoOy", "GF",       "U",       "UR"};

bool readRecords(const JsonValue& grafieke, BirdsEyeCharts& charts)
{
    for (const JsonValue record : grafieke) {
        const std::optional<double> t = parseDateTime(record.rawName());
        if (!t || !record.isObject())
            return false;
        const std::array<JsonValue, kRecordKeyCount> m = membersNamed(record, kRecordKeys, true);
        using enum BirdsEyeRecordKey;
        const auto numberIn = [&m](BirdsEyeRecordKey key) { return numberOrZero(m[size_t(key)]); };
        const double tb = numberIn(TB), to = numberIn(TO);
        const double bb = numberIn(BB), bo = numberIn(BO);
        const double pvr = numberIn(PVR), pvrOnder = numberIn(PvrOnder);
        const auto topColour = photoColourOf(m[size_t(KleurBo)]);
        const auto bottomColour = photoColourOf(m[size_t(KleurOnder)]);
        if (!topColour || !bottomColour)
            return false;

        BirdsEyeSoilSeries& top = charts.top;
        if (pvr > 0)
            top.roomForRain.add(*t, pvr);
        top.zero.add(*t, 0);
        if (bb != 0 && tb != 0)
            top.deficit.add(*t, tb);
        if (bb != 0)
            top.irrigation.add(*t, bb + pvr);
        if (const double v = numberIn(Stress); v != 0)
            top.stress.add(*t, v);
        if (const double v = numberIn(TBSim); v != 0)
            top.simulated.add(*t, v);
        if (*topColour) {
            top.photos.add(*t, numberIn(PhotoBy));
            top.photos.colours.push_back(**topColour);
        }

        BirdsEyeSoilSeries& bottom = charts.bottom;
        if (pvrOnder >= 0)
            bottom.roomForRain.add(*t, pvrOnder);
        bottom.zero.add(*t, 0);
        // 0.1 is what the service writes for a bottom soil it did not measure.
        if (bo > 0 && to != 0 && to != 0.1)
            bottom.deficit.add(*t, to);
        if (bo != 0)
            bottom.irrigation.add(*t, bo + pvrOnder);
        if (const double v = numberIn(StressOnder); v != 0)
            bottom.stress.add(*t, v);
        if (const double v = numberIn(TOSim); v != 0)
            bottom.simulated.add(*t, v);
        if (*bottomColour) {
            bottom.photos.add(*t, numberIn(PhotoOy));
            bottom.photos.colours.push_back(**bottomColour);
        }

        if (const double gf = numberIn(GF); gf > 0)
            charts.cropFactor.add(*t, gf);
        charts.use.add(*t, numberIn(U));
        charts.useRain.add(*t, numberIn(UR));
    }
    return true;
}

void readCharts(const JsonValue& data, BirdsEyeCharts& charts)
{
    charts.skedDiepte = lastNumberOf(data.member("skeddiepte"));
    charts.maksDiepte = lastNumberOf(data.member("maksdiepte"));
    if (const JsonValue probedata = data.member("probedata"); probedata.isObject())
        charts.depthsCut = !readDepths(probedata, charts);
    if (const JsonValue grafieke = data.member("Grafieke"); grafieke.isObject())
        charts.recordsCut = !readRecords(grafieke, charts);
}

BirdsEyeField readField(const QString& name, const JsonValue& value)
{
    BirdsEyeField field;
    field.name = name;
    if (!value.isObject())
        return field;
    field.comment = value.member("comment").text();
    if (const auto argb = parseArgb(value.member("kleur").raw()))
        field.kleur = *argb;
    const JsonValue smiley = value.member("smiley");
    if (smiley.isValid() && smiley.text().compare(u"none"_s, Qt::CaseInsensitive) != 0)
        field.smiley = smiley.text();
    const JsonValue data = value.member("data");
    field.chartsShown = data.isValid() && (data.isObject() || data.isArray() ? data.size() > 0 : !data.raw().empty());
    field.dataReadable = data.isObject();
    if (field.chartsShown && field.dataReadable)
        readCharts(data, field.charts);
    return field;
}

} // namespace

BirdsEyeReply parseBirdsEyeReply(const QByteArray& body)
{
    BirdsEyeReply reply;
    const JsonDocument document = JsonDocument::parse(body);
    if (!document.isValid() || !document.root().isObject())
        return reply;
    const JsonValue fields = document.root().member("fields");
    if (!fields.isObject() && !fields.isArray())
        return reply;
    reply.readable = true;
    reply.fields.reserve(size_t(fields.size()));
    for (const JsonValue value : fields) {
        QString name = value.name();
        // The array form names each field inside its object.
        if (fields.isArray()) {
            for (std::string_view key : {"name", "land", "field"}) {
                if (const JsonValue named = value.member(key); named.isValid() && !named.raw().empty()) {
                    name = named.text();
                    break;
                }
            }
        }
        reply.fields.push_back(readField(name, value));
    }
    return reply;
}

QString viewedDotPicture(const QString& smiley)
{
    if (smiley.isEmpty())
        return {};
    for (const char* word : {"green", "yellow", "orange", "blue"})
        if (smiley.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0)
            return u"smartie"_s + QLatin1StringView(word);
    return u"smartiered"_s;
}

int birdsEyeEntryHeight(int columns)
{
    switch (columns) {
    case 6:
        return 380;
    case 5:
    case 2:
        return 400;
    default:
        return 600;
    }
}

int birdsEyeColumns(const QString& stored)
{
    bool ok = false;
    const int columns = stored.trimmed().toInt(&ok);
    return ok ? std::clamp(columns, 2, 6) : 4;
}

} // namespace ovira
