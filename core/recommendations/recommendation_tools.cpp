/*
 * Builds the requests for saved recommendations, the PDF and the rain details, and reads the
 * replies to them. Each form starts from farmFields, so the login and farm come first and the
 * tool's own fields follow. The readers keep what they can use: a short line ends a saved day,
 * while a bad rain entry only loses its own bar.
 */
#include "core/recommendations/recommendation_tools.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/json/json.h"
#include "core/net/requests.h"
#include "core/util/text.h"
#include "core/util/reply_text.h"

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

FormFields farmFields(const FarmCredentials& farm)
{
    return FormFields{{u"username"_s, farm.user},
                      {u"password"_s, farm.password},
                      {u"groepnaam"_s, farm.groep},
                      {u"plaasnaam"_s, farm.plaas}};
}

} // namespace

FormFields savedRecommendationsForm(const FarmCredentials& farm, const QString& date, int id)
{
    FormFields fields = farmFields(farm);
    // Only a null date asks for the list. An empty but non-null string still sends "db" with an
    // empty value.
    if (!date.isNull())
        fields.add(u"db"_s, date);
    return fields.add(u"id"_s, QString::number(id));
}

QStringList readSavedDates(const QByteArray& reply)
{
    QStringList dates;
    for (const QString& line : SplitLines(replyText(reply)))
        if (!line.isEmpty())
            dates << line;
    return dates;
}

SavedDay readSavedDay(const QByteArray& reply)
{
    SavedDay day;
    for (const QString& line : SplitLines(replyText(reply))) {
        if (line.isEmpty())
            continue;
        const QStringList pieces = SplitComma(line);
        // Pieces after the twelfth are ignored. A shorter line stops the reading, and because of
        // this test the at(i) calls below stay in range.
        if (pieces.size() < kSavedDayFields) {
            day.broken = true;
            break;
        }
        std::array<QString, kSavedDayFields> row;
        for (int i = 0; i < kSavedDayFields; ++i)
            row[size_t(i)] = pieces.at(i);
        day.rows.push_back(std::move(row));
    }
    return day;
}

FormFields recommendationsPdfForm(const FarmCredentials& farm, const QString& mail, const QString& onePage, int id)
{
    return farmFields(farm).add(u"mail"_s, mail).add(u"onepage"_s, onePage).add(u"id"_s, QString::number(id));
}

bool isPdfReply(const QByteArray& reply)
{
    return isCompletePdf(reply);
}

bool isDailyRainColumn(const QString& column)
{
    return column.compare(u"reen5"_s, Qt::CaseInsensitive) == 0 || column.compare(u"reen6"_s, Qt::CaseInsensitive) == 0;
}

FormFields rainDetailForm(const FarmCredentials& farm, const QString& land, const QString& column, int sensor, int id)
{
    return farmFields(farm)
        .add(u"land"_s, land)
        .add(u"dagreen"_s, column)
        .add(u"wattersensor"_s, QString::number(sensor))
        .add(u"id"_s, QString::number(id));
}

RainDetail readDailyRainDetail(const QByteArray& reply)
{
    RainDetail detail;
    const JsonDocument doc = JsonDocument::parse(reply);
    const JsonValue root = doc.root();
    if (!doc.isValid() || !root.isObject())
        return detail;
    if (const JsonValue unit = root.member("unit"); unit.isValid())
        detail.unit = unit.text();
    if (const JsonValue heading = root.member("heading"); heading.isValid())
        detail.heading = heading.text();
    for (const JsonValue day : root.member("reen")) {
        const std::optional<double> time = parseDateTime(day.rawName());
        const std::optional<double> value = parseNumber(day.raw());
        // Time and value are added together or not at all, so times and values keep the same
        // length and index i means the same bar in both.
        if (!time || !value || day.isObject() || day.isArray())
            continue;
        detail.times.push_back(*time);
        detail.values.push_back(*value);
    }
    return detail;
}

RainDetail readHourlyRainDetail(const QByteArray& reply)
{
    RainDetail detail;
    const QStringList pieces = SplitComma(replyText(reply));
    // 26 is unit, heading and 24 hours: hour 0 is piece 2 and hour 23 is piece 25. With another
    // count the detail stays wholly empty, unit and heading included.
    if (pieces.size() != 26)
        return detail;
    detail.unit = pieces.at(0);
    detail.heading = pieces.at(1);
    for (int hour = 0; hour < 24; ++hour) {
        // An hour that is skipped leaves a gap: the later bars keep their own hour as time, not
        // their position in the list.
        if (const std::optional<double> value = parseNumber(QStringView(pieces.at(hour + 2)))) {
            detail.times.push_back(hour);
            detail.values.push_back(*value);
        }
    }
    return detail;
}

QString rainMarkText(double value)
{
    if (!std::isfinite(value))
        return {};
    // Halves away from zero, as the format rounds.
    const double tenths = std::round(value * 10.0);
    // Tested after rounding, so 0.04 gives no mark either, and neither does a negative zero.
    if (tenths == 0)
        return {};
    QString text = formatNumber(tenths / 10.0, 1);
    if (text.endsWith(u".0"_s))
        text.chop(2);
    // After rounding, 0.25 becomes "0.3" and is marked ".3"; -0.5 becomes "-.5", which is why the
    // second case removes the character after the sign. 12.0 has already become "12" above.
    if (text.startsWith(u"0."_s))
        text.remove(0, 1);
    else if (text.startsWith(u"-0."_s))
        text.remove(1, 1);
    return text;
}

} // namespace ovira
