/*
 * Reads the station list and the area forecast from JSON into plain structs, and supplies the
 * tile's hint text and the test for an old reading. The two parsers report trouble differently:
 * parseStationList returns nullopt for an unusable root, whereas parseForecast returns an empty
 * ForecastReply with both flags false. Entries keep reply order, and a day or hour that lacks what
 * its display needs is dropped whole.
 */
#include "core/weather/weather_replies.h"

#include "core/convert/dates.h"
#include "core/json/json.h"

#include <charconv>
#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

QString WeatherTile::hint() const
{
    const QStringList lines =
        isStation() ? QStringList{u"Current Temperature and Humidity"_s, u"Rain in past 24 hours"_s,
                                  u"Click for more detail"_s, u"Station ID: "_s + wsnaam, u"Last Reading: "_s + ts}
                    : QStringList{u"Current Temperature and Humidity"_s, u"Last Reading: "_s + ts,
                                  u"Click for more detail"_s};
    return lines.join(u"\r\n"_s);
}

bool isStaleReading(const QString& ts, const QDateTime& now)
{
    const std::optional<double> when = parseDateTime(QStringView(ts).trimmed());
    if (!when)
        return false;
    // Whole seconds, so 6 h exactly is not yet stale however the day fractions round.
    const double seconds = std::round((toDays(now) - *when) * 86400.0);
    // The limit is 360 * 60 = 21600 s: a reading 06:00:00 old passes and one 06:00:01 old is
    // stale. A ts ahead of now gives a negative age and is not stale.
    return seconds > kStaleMinutes * 60.0;
}

std::optional<QList<WeatherTile>> parseStationList(const QByteArray& reply, const QDateTime& now)
{
    const JsonDocument doc = JsonDocument::parse(reply);
    if (!doc.isValid() || !doc.root().isObject())
        return std::nullopt;
    QList<WeatherTile> tiles;
    const JsonValue stations = doc.root().member("stations");
    if (!stations.isObject())
        return tiles;
    for (const JsonValue station : stations) {
        if (!station.isObject())
            continue;
        WeatherTile tile;
        tile.key = station.name();
        tile.type = station.exactMember("type").text();
        tile.ts = station.exactMember("TS").text();
        tile.displayname = station.exactMember("displayname").text();
        tile.displaysummary = station.exactMember("displaysummary").text();
        tile.wsnaam = station.exactMember("wsnaam").text();
        // Worked out once against the given now; the flag does not age with the tile, so it is
        // only as fresh as the last parse.
        tile.stale = isStaleReading(tile.ts, now);
        tiles.append(tile);
    }
    return tiles;
}

namespace {

std::optional<quint32> readColour(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    qint64 value = 0;
    // from_chars takes a leading minus but no plus sign, and stops at the first character that
    // does not fit. Comparing end with the end of the text is what turns away "12x".
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (bytes.isEmpty() || error != std::errc() || end != bytes.constData() + bytes.size())
        return std::nullopt;
    // The service writes the ARGB value as a signed or an unsigned 32-bit number.
    if (value < INT32_MIN || value > UINT32_MAX)
        return std::nullopt;
    // Both spellings of a colour meet here: -1 and 4294967295 each become 0xFFFFFFFF.
    return quint32(value);
}

} // namespace

ForecastReply parseForecast(const QByteArray& reply)
{
    ForecastReply out;
    const JsonDocument doc = JsonDocument::parse(reply);
    if (!doc.isValid() || !doc.root().isObject())
        return out;
    for (const JsonValue day : doc.root().exactMember("daily")) {
        // Set before the filter below, so a caller can tell a reply without days from one whose
        // days were all left out. anyHour works the same way.
        out.anyDay = true;
        FireDangerDay d{day.name(), day.exactMember("fireidx").text(), day.exactMember("fireicon").text()};
        if (!d.fireidx.isEmpty() && !d.fireicon.isEmpty())
            out.days.append(d);
    }
    for (const JsonValue hour : doc.root().exactMember("hourly")) {
        out.anyHour = true;
        SprayHour h;
        h.caption = hour.name();
        h.sprayicon = hour.exactMember("sprayicon").text();
        if (h.sprayicon.isEmpty())
            continue;
        h.sprayreason = hour.exactMember("sprayreason").text();
        h.sprayspray = hour.exactMember("sprayspray").text();
        h.temperature = hour.exactMember("temperature").text();
        h.humidity = hour.exactMember("humidity").text();
        h.winddisplay = hour.exactMember("winddisplay").text();
        h.reenMm = hour.exactMember("reen_mm").text();
        h.delta = hour.exactMember("delta").text();
        h.thi = hour.exactMember("thi").text();
        const std::optional<quint32> background = readColour(hour.exactMember("thi_colorbackground").text());
        const std::optional<quint32> text = readColour(hour.exactMember("thi_colortext").text());
        // One unreadable colour drops the whole hour, unlike the station tables, where the THI
        // cell merely loses its colours. The struct holds plain numbers and has no way to say "no
        // colour".
        if (!background || !text)
            continue;
        h.thiBackground = *background;
        h.thiText = *text;
        out.hours.append(h);
    }
    return out;
}

} // namespace ovira
