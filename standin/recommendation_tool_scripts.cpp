/*
 * Answers requests for saved recommendation dates, for one saved day, for a recommendations PDF
 * and for the detail of a rain or flow cell with made-up data. Nothing is stored between requests:
 * the figures come from a generator seeded with the farm, a purpose and a day. The list of dates
 * and the reply for one date both start from savedRecommendationDates, so a date is known only
 * while it stands in the current day's list. The two handlers look up the farm before they reply;
 * rainDetailReply gets its farm from the caller and checks no credentials.
 */
#include "standin/recommendation_tool_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/random.h"
#include "standin/recommendation_scripts.h"
#include "standin/standin.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// The order matters: rising numbers put the newest date first, and savedDayReply takes the last
// one as the oldest, which gets the broken line.
constexpr int kSavedDaysAgo[] = {1, 2, 3, 5, 8, 13, 21};

QString toolDecimal(double value, int decimals)
{
    std::string out;
    appendDecimal(out, value, decimals);
    return QString::fromStdString(out);
}

Reply toolText(QByteArray body, QByteArray contentType = "text/html; charset=UTF-8")
{
    return Reply{200, std::move(body), std::move(contentType)};
}

// The seed holds no clock time or counter, so asking twice about the same farm, purpose and day
// draws the same figures. An added, dropped or moved draw in a caller changes the ones after it.
SplitMix64 generatorFor(const Farm& farm, const QString& what, const QDate& day)
{
    return SplitMix64(
        hashName((farm.groepnaam + u'|' + farm.plaasnaam + u'|' + what + u'|' + day.toString(Qt::ISODate)).toUtf8()));
}

} // namespace

QStringList savedRecommendationDates(const QDate& today)
{
    QStringList dates;
    for (int ago : kSavedDaysAgo)
        dates << today.addDays(-ago).toString(u"yyyy/MM/dd"_s);
    return dates;
}

QByteArray savedDatesReply(const QDate& today)
{
    const QStringList dates = savedRecommendationDates(today);
    QByteArray body;
    for (int i = 0; i < dates.size(); ++i) {
        body += dates.at(i).toUtf8() + '\n';
        // This line holds two spaces, so a reader that looks only for empty lines would take it
        // for a date.
        if (i == 2)
            body += "  \n";
    }
    return body;
}

QByteArray savedDayReply(const Farm& farm, const QString& date, const QDate& today)
{
    const QStringList dates = savedRecommendationDates(today);
    // The text must match a listed date exactly: "2025/1/5" is not found when the list has
    // "2025/01/05".
    const qsizetype which = dates.indexOf(date);
    if (which < 0)
        return {};
    const QDate day = QDate::fromString(date, u"yyyy/MM/dd"_s);
    SplitMix64 rng = generatorFor(farm, u"saved"_s, day);
    QByteArray body;
    int row = 0;
    bool broken = false;
    for (const Field& field : farm.fields) {
        if (row == 12)
            break;
        // Rows follow the broken line, so a reader that went on past it would show them.
        if (which == dates.size() - 1 && row == kRowsBeforeBrokenLine && !broken) {
            // The broken line uses up a field but leaves row at 3, so without the flag the next
            // field would land here again. With five fields the first three get full rows, the
            // fourth the broken line and the fifth a full row.
            body += "2019/01/01 06:00," + field.land.toUtf8() + ",3.5\n";
            broken = true;
            continue;
        }
        if (row > 0 && row % 4 == 0)
            body += '\n';
        // Twelve pieces: time, land, seven amounts, a second time on the day before, and two last
        // figures that may be negative.
        QStringList pieces;
        pieces << day.toString(u"yyyy/MM/dd"_s) + QTime(5, 30 + row).toString(u" hh:mm"_s) << field.land;
        for (int k = 0; k < 7; ++k)
            pieces << (rng.chance(0.4) ? u"0"_s : toolDecimal(rng.uniform(2, 18), 1));
        pieces << day.addDays(-1).toString(u"yyyy/MM/dd"_s) + QTime(rng.between(0, 23), 0).toString(u" hh:mm"_s);
        pieces << toolDecimal(rng.uniform(-5, 40), 1) << toolDecimal(rng.uniform(-5, 60), 1);
        body += pieces.join(u',').toUtf8() + '\n';
        ++row;
    }
    return body;
}

QByteArray recommendationsPdfBytes(const Farm& farm)
{
    return "%PDF-1.4\n% Recommendations of " + farm.plaasnaam.toUtf8() +
           "\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
}

const Field* fieldWithShortRainDetail(const SampleData& data)
{
    if (data.farms.isEmpty() || data.farms.first().fields.size() < 2)
        return nullptr;
    return &data.farms.first().fields[1];
}

Reply rainDetailReply(const SampleData& data, const Farm& farm, const JournalEntry& request)
{
    const QString land = request.value(u"land"_s);
    const QString column = request.value(u"dagreen"_s).toLower();
    const bool flow = request.value(u"wattersensor"_s).trimmed() == u"2"_s;
    const QString unit = flow ? u"m3"_s : u"mm"_s;
    const QString what = flow ? u"Flow"_s : u"Rain"_s;
    const QDate today = QDate::currentDate();
    SplitMix64 rng = generatorFor(farm, land + u'|' + column + u'|' + unit, today);

    if (column == u"reen5"_s || column == u"reen6"_s) {
        const bool month = column == u"reen6"_s;
        // The season starts on 1 July: 10 March 2025 gives 1 July 2024, 15 August 2025 gives 1
        // July 2025. The loop leaves out today, so on 1 July the season has no days.
        const QDate first =
            month ? today.addDays(-30) : QDate(today.month() >= 7 ? today.year() : today.year() - 1, 7, 1);
        JsonWriter json;
        json.beginObject();
        json.member("unit", unit);
        json.member("heading", what + (month ? u" in the last 30 days: "_s : u" this season: "_s) + land);
        json.key("reen");
        json.beginObject();
        for (QDate d = first; d < today; d = d.addDays(1)) {
            // The season lists its rainy days only; the month every day.
            const double amount = rng.chance(flow ? 0.5 : 0.25) ? rng.uniform(0.5, flow ? 60 : 25) : 0.0;
            if (amount > 0 || month) {
                json.key(d.toString(u"yyyy/MM/dd"_s));
                json.string(toolDecimal(amount, 1));
            }
        }
        // What a reader must pass over: a name that is no date and a value that is no number.
        json.member("totaal", "12.0");
        json.member(today.toString(u"yyyy/MM/dd"_s).toStdString(), "n/a");
        json.endObject();
        json.endObject();
        return jsonReply(json.take());
    }

    // "reen1" gives 5 - 1 = 4 days ago and "reen4" gives yesterday. Text with no number after the
    // fourth letter reads as 0 and is raised to 1, so it also means four days ago.
    const int daysAgo = 5 - std::clamp(column.mid(4).toInt(), 1, 4);
    QStringList pieces{unit, what + u" on "_s + today.addDays(-daysAgo).toString(u"yyyy/MM/dd"_s) + u": "_s + land};
    const int start = rng.between(0, 16);
    for (int hour = 0; hour < 24; ++hour) {
        const bool wet = hour >= start && hour < start + (flow ? 6 : 4);
        pieces << (wet ? toolDecimal(rng.uniform(0.2, flow ? 12 : 6), 1) : u"0"_s);
    }
    // All three names are compared because another farm may have a field with the same land.
    const Field* shortField = fieldWithShortRainDetail(data);
    if (shortField && shortField->groepnaam == farm.groepnaam && shortField->plaasnaam == farm.plaasnaam &&
        shortField->land == land)
        pieces.removeLast();
    return toolText(pieces.join(u',').toUtf8() + '\n');
}

void registerRecommendationToolScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    service.answer(u"/actcode/apps/listsavedrecommendations.php"_s, [data](const JournalEntry& request) {
        const Farm* farm = farmOfRequest(*data, request);
        if (!farm)
            return deniedReply();
        // A "db" that is present but empty is looked up as a date and gives an empty body, not the
        // list.
        if (!request.hasField(u"db"_s))
            return toolText(savedDatesReply(QDate::currentDate()));
        return toolText(savedDayReply(*farm, request.value(u"db"_s), QDate::currentDate()));
    });
    service.answer(u"/actcode/apps/pdfAanbeveling.php"_s, [data](const JournalEntry& request) {
        const Farm* farm = farmOfRequest(*data, request);
        if (!farm)
            return deniedReply();
        if (!request.value(u"mail"_s).trimmed().isEmpty())
            return toolText("sukses");
        return toolText(recommendationsPdfBytes(*farm), "application/pdf");
    });
}

} // namespace ovira::standin
