/*
 * Builds the form that asks for given irrigations, and turns three kinds of JSON reply into point
 * runs for the graphs. The readers share one path: parse the body, take its top object, walk the
 * members whose names read as time stamps, and append their numbers to the result. Points stay in
 * document order, since nothing here sorts them. No state is kept between calls, and a body that
 * is not an object gives back the default result.
 */
#include "core/graphs/crop_analysis_replies.h"

#include "core/convert/colours.h"
#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/json/json.h"
#include "core/session/sign_in_state.h"

#include <optional>
#include <string_view>

namespace ovira {

namespace {

// A missing or unreadable value counts as 0, as the service leaves out what it has not got.
double valueOr0(const JsonValue& record, std::string_view name)
{
    return parseNumber(record.member(name).raw()).value_or(0);
}

// Together with `valueOr0` this drops missing values: an absent "lvlLow" becomes 0, fails the test
// and leaves no point.
void addAbove0(PointRun& run, double time, double value)
{
    if (value > 0)
        run.add(time, value);
}

// Calls `reader(time, record)` for each member of `object` whose name reads as a time stamp, in document order.
template <typename Reader> void forEachDated(const JsonValue& object, Reader reader)
{
    if (!object.isObject())
        return;
    for (const JsonValue record : object)
        if (const auto time = parseDateTime(record.rawName()))
            reader(*time, record);
}

// Gives an invalid value for anything but an object, so callers need a single `isValid` test for
// both a parse failure and a wrong top type.
JsonValue rootObject(const JsonDocument& document)
{
    return document.isValid() && document.root().isObject() ? document.root() : JsonValue();
}

} // namespace

FormFields irrigationsGivenForm(const SignInState& state, const SessionStamp& field, const QString& output,
                                const QString& start)
{
    FormFields form;
    // The account comes from the sign-in state but the field from the stamp passed in, so the
    // request names that field whatever the state holds.
    form.add(QStringLiteral("username"), state.sCurrentUser)
        .add(QStringLiteral("password"), state.sCurrentPassword)
        .add(QStringLiteral("groepnaam"), field.groep)
        .add(QStringLiteral("plaasnaam"), field.plaas)
        .add(QStringLiteral("field"), field.land)
        .add(QStringLiteral("output"), output)
        .add(QStringLiteral("start"), start);
    return form;
}

LearnedFactorsReply readLearnedCropFactors(const QByteArray& body)
{
    LearnedFactorsReply out;
    const JsonDocument document = JsonDocument::parse(body);
    const JsonValue root = rootObject(document);
    out.isObject = root.isValid();
    if (!out.isObject)
        return out;
    // Walks all members instead of looking one up, because the name is matched in any case and
    // several matches add to the same runs.
    for (const JsonValue member : root) {
        if (member.name().compare(QLatin1String("mydata"), Qt::CaseInsensitive) != 0)
            continue;
        // Set before the records are read, so a "mydata" that is empty or not an object still
        // counts as present.
        out.hasMyData = true;
        forEachDated(member, [&out](double t, const JsonValue& record) {
            addAbove0(out.low, t, valueOr0(record, "lvlLow"));
            addAbove0(out.high, t, valueOr0(record, "lvlHigh"));
            addAbove0(out.mean, t, valueOr0(record, "lvlMed"));
        });
    }
    return out;
}

LastYearReadings readLastYearReadings(const QByteArray& body)
{
    LastYearReadings out;
    const JsonDocument document = JsonDocument::parse(body);
    const JsonValue root = rootObject(document);
    if (!root.isValid())
        return out;
    const JsonValue grafieke = root.member("Grafieke");
    forEachDated(grafieke, [&out](double t, const JsonValue& record) {
        // Here a reading of 0 is kept and a missing one adds nothing. Value and zero line are
        // added together, so both runs keep the same length and times.
        if (const auto tb = parseNumber(record.member("TB").raw())) {
            out.top.add(t, *tb);
            out.topZero.add(t, 0);
        }
        if (const auto to = parseNumber(record.member("TO").raw())) {
            out.bottom.add(t, *to);
            out.bottomZero.add(t, 0);
        }
    });
    static constexpr std::array<std::string_view, 6> depthKeys{"D1", "D2", "D3", "D4", "D5", "D6"};
    const JsonValue probedata = root.member("probedata");
    forEachDated(probedata, [&out](double t, const JsonValue& record) {
        for (size_t d = 0; d < depthKeys.size(); ++d) {
            if (const auto v = parseNumber(record.member(depthKeys[d]).raw())) {
                out.depths[d].add(t, *v);
                out.depthZeros[d].add(t, 0);
            }
        }
    });
    // Tests presence only: two members without a readable record still make the reply complete.
    out.complete = grafieke.isValid() && probedata.isValid();
    return out;
}

IrrigationAnalysis readIrrigationAnalysis(const QByteArray& body, double actualAbove)
{
    IrrigationAnalysis out;
    const JsonDocument document = JsonDocument::parse(body);
    const JsonValue root = rootObject(document);
    if (!root.isValid())
        return out;
    for (const JsonValue day : root) {
        const auto time = parseDateTime(day.rawName());
        if (!time)
            continue;
        const double gegee = valueOr0(day, "gegee");
        // The limit itself gives no bar: with `actualAbove` 5, a "gegee" of 5 is passed over and
        // 5.1 is drawn. The colour is read only for a drawn bar, so a bad one on another day does
        // not end the loop.
        if (gegee > actualAbove) {
            const JsonValue colourText = day.member("gegeekleur");
            const std::optional<quint32> colour =
                colourText.isValid() ? parseArgb(colourText.raw()) : std::optional<quint32>(0xFF0026FF);
            // Leaving before the three additions below keeps points, labels and colours equal in
            // number; this day's "gevra" is not read either.
            if (!colour)
                break;
            const JsonValue given = day.member("gegee");
            out.actual.add(*time, gegee);
            out.actualLabels.push_back(given.text());
            out.actualColours.push_back(*colour);
        }
        addAbove0(out.recommended, *time, valueOr0(day, "gevra"));
    }
    return out;
}

} // namespace ovira
