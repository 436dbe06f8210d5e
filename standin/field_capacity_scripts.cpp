/*
 * Answers the requests that set a field's capacity, calibrate it, suggest capacities and simulate
 * its deficits. The three registered scripts name their request fields differently, so
 * asGraphRequest rewrites them for the shared check in fieldFor. The two setting scripts only
 * validate and confirm: nothing is stored, and later replies do not change. Suggestions follow
 * from a field's place on its farm, and simulationReply, which is left to another caller to
 * register, draws a seeded random walk.
 */
#include "standin/field_capacity_scripts.h"

#include "standin/graph_scripts.h"
#include "standin/json_writer.h"
#include "standin/random.h"
#include "standin/standin.h"

#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ovira::standin {

namespace {

// The same request with its field names as the graph scripts read them, so fieldFor can check it.
JournalEntry asGraphRequest(const JournalEntry& request, const QString& user, const QString& password,
                            const QString& land)
{
    // The user and password arguments are the names of request fields, not their values, since
    // calibrateField has them under "us" and "pw". The land is passed as a value because
    // setFieldCapacity has to work it out first.
    JournalEntry entry = request;
    entry.fields = {{u"username"_s, request.value(user)},
                    {u"password"_s, request.value(password)},
                    {u"groepnaam"_s, request.value(u"groepnaam"_s)},
                    {u"plaasnaam"_s, request.value(u"plaasnaam"_s)},
                    {u"field"_s, land}};
    return entry;
}

Reply text(const char* body)
{
    return Reply{200, body, "text/html; charset=UTF-8"};
}

bool isNumber(const QString& value)
{
    bool ok = false;
    value.toDouble(&ok);
    return ok;
}

Reply setFieldCapacity(const SampleData& data, const JournalEntry& request)
{
    const Farm* farm = data.farm(request.value(u"groepnaam"_s), request.value(u"plaasnaam"_s));
    const QString probe = request.value(u"probe"_s);
    QString land;
    // The request names a probe, so its field is searched for on the farm. An unknown farm is
    // treated as one without fields, which leaves land empty for fieldFor to judge. If several
    // fields list the probe, the last one counts.
    for (const Field& f : farm ? farm->fields : QList<Field>{})
        if (f.probes.contains(probe))
            land = f.land;
    if (!fieldFor(data, asGraphRequest(request, u"username"_s, u"password"_s, land)))
        return deniedReply();
    bool whole = false;
    const int depth = request.value(u"diepte"_s).toInt(&whole);
    // toInt refuses "2.5", so the depth must be a whole number from 1 to 6. The capacity may be
    // any number that can be read.
    if (!whole || depth < 1 || depth > 6 || !isNumber(request.value(u"vwk"_s)))
        return text("Invalid value");
    return text("sukses");
}

Reply calibrateField(const SampleData& data, const JournalEntry& request)
{
    if (!fieldFor(data, asGraphRequest(request, u"us"_s, u"pw"_s, request.value(u"land"_s))))
        return deniedReply();
    bool ok = false;
    const double f = request.value(u"f"_s).toDouble(&ok);
    // Both limits are themselves accepted: 0.1 and 5 pass, 5.1 does not.
    if (!ok || f < 0.1 || f > 5)
        return text("Invalid factor");
    return text("sukses");
}

Reply suggestions(const SampleData& data, const JournalEntry& request)
{
    const Field* field =
        fieldFor(data, asGraphRequest(request, u"username"_s, u"password"_s, request.value(u"land"_s)));
    if (!field)
        return deniedReply();
    // Feedback is confirmed before the kind is looked at, so a field with an empty suggestion
    // reply still gets "ok".
    if (request.value(u"feedback"_s) == u"1"_s)
        return text("ok");
    const SuggestionKind kind = suggestionKindOf(data, *field);
    if (kind == SuggestionKind::Empty)
        return jsonReply({});
    JsonWriter w;
    w.beginObject();
    w.key("result");
    w.beginObject();
    // Each of the six depths gets exactly one member, with "nothing" as the filler. A Possible
    // field has suggestions at depths 2 and 5 and "nothing" at the other four.
    for (int depth = 1; depth <= 6; ++depth) {
        w.key(QString::number(depth));
        w.beginObject();
        if (kind == SuggestionKind::Possible && (depth == 2 || depth == 5))
            w.member("possible", depth == 2 ? "12.5" : "31.25");
        else if (kind == SuggestionKind::Confirmed && depth == 1)
            w.member("confirmed", "40.2");
        else if (kind == SuggestionKind::Zero && depth == 3)
            w.member("possible", "0");
        else
            w.member("nothing", "0");
        w.endObject();
    }
    w.endObject();
    w.endObject();
    return jsonReply(w.take());
}

} // namespace

SuggestionKind suggestionKindOf(const SampleData& data, const Field& field)
{
    const Farm* farm = data.farm(field.groepnaam, field.plaasnaam);
    const qsizetype index = farm ? std::max<qsizetype>(0, std::distance(farm->fields.begin(),
        std::find_if(farm->fields.begin(), farm->fields.end(), [&](const Field& f) { return f.land == field.land; })))
                                 : 0;
    // The position on the farm, modulo 5, is used as the enumerator's value, so position 7 gets
    // the kind with value 2. Reordering the fields or the enumerators therefore changes which
    // field shows what.
    return SuggestionKind(index % 5);
}

const Field* fieldWithSuggestion(const SampleData& data, SuggestionKind kind)
{
    // The user "demo" has to exist in the sample, as the pointer is used unchecked. The result
    // points into the sample data, and is null when no field fits.
    for (const Farm* farm : data.farmsOf(data.user(u"demo"_s)->ownFarms))
        for (const Field& f : farm->fields)
            if (suggestionKindOf(data, f) == kind && graphQuirkOf(data, f) == GraphQuirk::None && f.probes.size() == 1)
                return &f;
    return nullptr;
}

Reply simulationReply(const SampleData& data, const JournalEntry& request)
{
    const Field* field = fieldFor(data, request);
    if (!field)
        return deniedReply();
    const QString from = request.value(u"startfrom"_s);
    // The start may be a full stamp or a bare date, which then means midnight.
    QDateTime start = QDateTime::fromString(from, u"yyyy/MM/dd HH:mm:ss"_s);
    if (!start.isValid())
        start = QDateTime(QDate::fromString(from, u"yyyy/MM/dd"_s), QTime(0, 0));
    if (!start.isValid())
        return text("Invalid start");
    const QDateTime now = QDateTime::currentDateTime();
    // The start time is not part of the seed, so another start gives the same sequence of values,
    // laid on other times.
    SplitMix64 random(data.seed ^ hashName(field->land.toUtf8()));
    auto comma = [](double v) { return QString::number(v, 'f', 1).replace(u'.', u','); };
    JsonWriter w;
    w.beginObject();
    w.key("Grafieke");
    w.beginObject();
    // Deficits in the range the field's charts show.
    double top = 5 + random.uniform(0, 10), bottom = 15 + random.uniform(0, 10);
    // Captures by reference, so each call writes top and bottom as they stand at that moment.
    auto record = [&](const QDateTime& t) {
        w.key(t.toString(u"yyyy/MM/dd HH:mm:ss"_s));
        w.beginObject();
        w.member("TBSim", comma(top));
        w.member("TOSim", comma(bottom));
        w.endObject();
    };
    QDateTime t = start;
    // Four records a day, and at most 1600 of them, which is 400 days. A longer period is cut off
    // at its end, not at its start.
    for (int i = 0; t <= now && i < 4 * 400; ++i, t = t.addSecs(6 * 3600)) {
        record(t);
        // The deficit grows with the days' use and falls back after an irrigation every week or so.
        top = (i % 28 == 27) ? top * 0.3 : top + random.uniform(0.2, 0.8);
        // Step 27 of every 28 is the watering, once in seven days: a top of 12 falls to 3.6 and a
        // bottom of 20 to 12. The record is written before the change, so the drop shows in the
        // next one.
        bottom = (i % 28 == 27) ? bottom * 0.6 : bottom + random.uniform(0.1, 0.4);
    }
    // One more record is stamped a day ahead with the values after the last step. It is written
    // even when the start lies in the future, so "Grafieke" is never empty.
    record(now.addDays(1));
    w.endObject();
    w.endObject();
    return jsonReply(w.take());
}

void registerFieldCapacityScripts(StandIn& service)
{
    const SampleData* data = &service.sampleData();
    service.answer(u"/actcode/apps/setvwk.php"_s,
                   [data](const JournalEntry& request) { return setFieldCapacity(*data, request); });
    service.answer(u"/actcode/apps/kalibField.php"_s,
                   [data](const JournalEntry& request) { return calibrateField(*data, request); });
    service.answer(u"/actcode/apps/ml_vwk.php"_s,
                   [data](const JournalEntry& request) { return suggestions(*data, request); });
}

} // namespace ovira::standin
