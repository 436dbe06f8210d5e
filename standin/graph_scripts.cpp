/*
 * Answers the field graph and irrigation requests with simulated data, and holds the sign-in, farm
 * access and reply helpers they rely on. Apart from simulation and last-year requests, which are
 * handed on first, a graph request must name a field its user may see; its period, season and
 * quirk are then gathered in a GraphReplyShape, from which graphReply builds the JSON. Quirks are
 * tied to places in the first farm's field list, so reordering that list moves them to other
 * fields. The registered handlers all read the service's one set of sample data.
 */
#include "standin/graph_scripts.h"

#include "standin/birds_eye_scripts.h"

#include "standin/crop_analysis_scripts.h"
#include "standin/field_capacity_scripts.h"
#include "standin/json_writer.h"
#include "standin/random.h"
#include "standin/standin.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// With history set, "addyear", "summary" and the week ahead play no part, and the end of the
// records comes from "seisoen" instead of the current hour.
Reply graphData(const SampleData& data, const JournalEntry& request, bool history)
{
    if (auto lastYear = history ? std::nullopt : lastYearGraphData(data, request))
        return *lastYear;
    const Field* field = fieldFor(data, request);
    if (!field)
        return deniedReply();
    GraphReplyShape shape;
    shape.seed = data.seed;
    // The full view sends every reading the field has, a shorter period the last part of them.
    const QString load = request.value(u"load"_s);
    // "3 months" asks for 91 days, but a field with 60 days of readings still sends 60.
    shape.days = load.trimmed().isEmpty() ? field->readingDays : std::min(graphDaysFor(load), field->readingDays);
    shape.minutes = field->readingMinutes;
    shape.weekAhead = !history;
    if (history) {
        shape.end = archivedSeasonEnd(request.value(u"seisoen"_s));
        // This check has to stand before graphReply, which takes an invalid end as the current
        // hour and would send the running season as an archived one.
        if (!shape.end.isValid())
            return deniedReply();
        // The season text is mixed in as it was sent, so repeating a request repeats its data,
        // while "2023" and "2023/2024" end at the same hour but are seeded differently.
        shape.seed ^= hashName(request.value(u"seisoen"_s).toUtf8());
    }
    // The season summary asks with "summary" = "1": daily records over the years asked for, with a gap.
    // It asks for whole days ("1461days"), as many years back as the user chose.
    if (!history && request.value(u"summary"_s) == u"1"_s) {
        // "1461days" is cut before "day" and gives 1461. Without "day" the whole text is tried, so
        // "3 months" gives 0 and falls back to 365. The cap is 7300 days, beyond
        // kLongestGraphDays, and the quirks below never reach a summary.
        const int days = load.left(load.indexOf(u"day"_s)).trimmed().toInt();
        return jsonReply(seasonSummaryReply(*field, days > 0 ? std::min(days, 20 * 365) : 365, data.seed));
    }
    switch (graphQuirkOf(data, *field)) {
    case GraphQuirk::EmptyReply:
        return jsonReply({});
    case GraphQuirk::WithoutProbeList:
        shape.withoutProbeList = true;
        break;
    case GraphQuirk::Short:
        // A count of hours replaces shape.days, so the period worked out above no longer matters
        // for this field.
        shape.hours = 401;
        shape.weekAhead = false;
        break;
    case GraphQuirk::Odd:
        shape.agentNotesFirst = shape.commentsAbsent = shape.oddPhotos = shape.etoGaps = true;
        break;
    case GraphQuirk::None:
        break;
    }
    return jsonReply(graphReply(*field, shape));
}

// Per day from the start: what was given and what was recommended, with the day's bar colour.
Reply irrigationsGiven(const SampleData& data, const JournalEntry& request)
{
    const Field* field = fieldFor(data, request);
    if (!field)
        return deniedReply();
    // The e-mail form is answered before "start" is read, but only after the field check, so a
    // refused user gets "Denied" here too.
    if (request.value(u"output"_s) == u"email"_s)
        return Reply{200, "sukses", "text/html; charset=UTF-8"};
    QDate start = QDate::fromString(request.value(u"start"_s), u"yyyy/MM/dd"_s);
    const QDate today = QDate::currentDate();
    // After this, start is never later than today, so the loop below writes at least one day and
    // "days" is at least 1.
    if (!start.isValid() || start > today)
        start = today.addMonths(-3);
    // The start date is not part of the seed. Draws are used up from the first day on, so asking
    // from another start can give the same calendar day other amounts.
    SplitMix64 rng(hashName((field->groepnaam + u'|' + field->plaasnaam + u'|' + field->land).toUtf8(), data.seed));
    // The odd field's last day carries a colour word that is no number, which ends the program's reading there.
    const bool badLastColour = graphQuirkOf(data, *field) == GraphQuirk::Odd;
    JsonWriter json;
    json.beginObject();
    // The service puts its season totals first, under a name that is no date.
    json.key("totals");
    json.beginObject();
    json.member("days", QString::number(start.daysTo(today) + 1));
    json.endObject();
    for (QDate day = start; day <= today; day = day.addDays(1)) {
        const bool asked = rng.chance(0.3);
        const double gevra = asked ? std::round(rng.uniform(4, 20)) : 0.0;
        // Asked 20 and given 14 differ by 6 and get "$FFFF0000"; asked 10 and given 13 differ by 3
        // and get "$FF0026FF". A day that was not asked for draws no amounts, so both stay 0 and
        // no colour is written.
        const double gegee = asked && rng.chance(0.8) ? std::round(gevra * rng.uniform(0.7, 1.3)) : 0.0;
        json.key(day.toString(u"yyyy/MM/dd"_s));
        json.beginObject();
        json.decimalMember("gegee", gegee, 0);
        json.decimalMember("gevra", gevra, 0);
        // Too much or too little water shows in red; a day given just what was asked carries no colour.
        if (badLastColour && day == today)
            json.member("gegeekleur", "red");
        else if (gegee != gevra)
            json.member("gegeekleur", std::abs(gegee - gevra) > 5 ? "$FFFF0000" : "$FF0026FF");
        json.endObject();
    }
    json.endObject();
    return jsonReply(json.take());
}

} // namespace

// An unknown name, a wrong password and a refused user all give null, so callers cannot tell them
// apart.
const User* signedInUser(const SampleData& data, const JournalEntry& request, const QString& userField,
                         const QString& passwordField)
{
    const User* user = data.user(request.value(userField));
    if (!user || user->password != request.value(passwordField) || !user->refusal.isEmpty())
        return nullptr;
    return user;
}

// Group and farm name must both match, exactly and with the same case, one farm among the user's
// own and other farms.
bool mayUseFarm(const SampleData& data, const JournalEntry& request, const QString& userField,
                const QString& passwordField)
{
    const User* user = signedInUser(data, request, userField, passwordField);
    if (!user)
        return false;
    const QString groep = request.value(QStringLiteral("groepnaam"));
    const QString plaas = request.value(QStringLiteral("plaasnaam"));
    for (const Farm* farm : data.farmsOf(user->ownFarms + user->otherFarms))
        if (farm->groepnaam == groep && farm->plaasnaam == plaas)
            return true;
    return false;
}

// The status is 200 even for a refusal, so a client has to read the text to notice it.
Reply deniedReply()
{
    return Reply{200, "Denied", "text/html; charset=UTF-8"};
}

Reply jsonReply(QByteArray body)
{
    return Reply{200, std::move(body), "application/json; charset=UTF-8"};
}

Reply plainTextReply(const QString& text)
{
    return Reply{200, text.toUtf8()};
}

// The farm is looked for among the user's farms before the field is looked up, so naming a real
// field on someone else's farm still gives null.
const Field* fieldFor(const SampleData& data, const JournalEntry& request)
{
    const User* user = data.user(request.value(u"username"_s));
    if (!user || user->password != request.value(u"password"_s) || !user->refusal.isEmpty())
        return nullptr;
    const QString groep = request.value(u"groepnaam"_s);
    const QString plaas = request.value(u"plaasnaam"_s);
    for (const Farm* farm : data.farmsOf(user->ownFarms + user->otherFarms))
        if (farm->groepnaam == groep && farm->plaasnaam == plaas)
            return data.field(groep, plaas, request.value(u"field"_s));
    return nullptr;
}

// Works backwards by asking fieldWithGraphQuirk for each quirk's field and comparing the three
// names, not addresses, so a copy of a field is recognised too. A new quirk must be added to this
// list as well as to the switch there.
GraphQuirk graphQuirkOf(const SampleData& data, const Field& field)
{
    for (GraphQuirk quirk :
         {GraphQuirk::WithoutProbeList, GraphQuirk::EmptyReply, GraphQuirk::Short, GraphQuirk::Odd}) {
        const Field* f = fieldWithGraphQuirk(data, quirk);
        if (f && f->groepnaam == field.groepnaam && f->plaasnaam == field.plaasnaam && f->land == field.land)
            return quirk;
    }
    return GraphQuirk::None;
}

// The first field never has a quirk, and a farm with two fields has only WithoutProbeList. Odd
// goes to the first field from the fifth on with exactly two probes. The result points into
// data.farms, so it holds only while that list is unchanged.
const Field* fieldWithGraphQuirk(const SampleData& data, GraphQuirk quirk)
{
    if (data.farms.isEmpty())
        return nullptr;
    const QList<Field>& fields = data.farms.first().fields;
    switch (quirk) {
    case GraphQuirk::WithoutProbeList:
        return fields.size() > 1 ? &fields[1] : nullptr;
    case GraphQuirk::EmptyReply:
        return fields.size() > 2 ? &fields[2] : nullptr;
    case GraphQuirk::Short:
        return fields.size() > 3 ? &fields[3] : nullptr;
    case GraphQuirk::Odd:
        for (qsizetype i = 4; i < fields.size(); ++i)
            if (fields[i].probes.size() == 2)
                return &fields[i];
        return nullptr;
    case GraphQuirk::None:
        break;
    }
    return nullptr;
}

int graphDaysFor(const QString& load)
{
    // Only the start of the text is tied down, so endings such as "s" or "(fastest)" are ignored.
    static const QRegularExpression pattern(u"^\\s*(\\d+)\\s*(day|week|month|year)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(load);
    if (!match.hasMatch())
        return 365;
    const int count = match.captured(1).toInt();
    const QString unit = match.captured(2).toLower();
    int days = count;
    if (unit == u"week"_s)
        days = count * 7;
    else if (unit == u"month"_s)
        days = count == 12 ? 365 : int(std::lround(count * 30.4375));
    else if (unit == u"year"_s)
        days = count * 365;
    // Months count 30.4375 days, rounded: 6 months give 183 and 24 months 731, whereas 2 years
    // give 730. "0 days" is raised to 1 and "10 years" is cut from 3650 to 2190.
    return std::clamp(days, 1, kLongestGraphDays);
}

QDateTime archivedSeasonEnd(const QString& seisoen)
{
    static const QRegularExpression year(u"(\\d{4})"_s);
    const QRegularExpressionMatch match = year.match(seisoen);
    if (!match.hasMatch())
        return {};
    // The first four digits found count: "2023/2024" gives 2023 and so 31 July 2024.
    return QDateTime(QDate(match.captured(1).toInt() + 1, 7, 31), QTime(23, 0));
}

void registerGraphScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    service.answer(u"/actcode/apps/getgrafieke.php"_s, [data](const JournalEntry& request) {
        // The mere presence of "startfrom", even when empty, turns the request into a simulation
        // before anything else is looked at.
        if (request.hasField(u"startfrom"_s))
            return simulationReply(*data, request);
        return graphData(*data, request, false);
    });
    service.answer(u"/actcode/apps/getGrafiekeHist.php"_s,
                   [data](const JournalEntry& request) { return graphData(*data, request, true); });
    service.answer(u"/actcode/apps/getIrrigationsGiven.php"_s,
                   [data](const JournalEntry& request) { return irrigationsGiven(*data, request); });
}

} // namespace ovira::standin
