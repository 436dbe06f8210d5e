/*
 * Turns an hourly reply body into a message or into headings and coloured rows, and sizes the hour
 * columns to show them. The root's members are walked twice: first for a refusal, which ends the
 * parse, then for the fields, whose headings and cells both come through valuesOf. The outcome
 * stays NotJson until the body proves to be a JSON object.
 */
#include "core/dashboards/hourly_overview.h"

#include "core/convert/colours.h"
#include "core/convert/numbers.h"
#include "core/json/json.h"

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

bool isFieldMember(std::string_view name)
{
    return name != "load_sukses" && name != "OVIRA_mag_lande_edit" && name != "load_sukses_days";
}

// The member values in order, up to the first that is not a plain value.
QStringList valuesOf(const JsonValue& object)
{
    QStringList out;
    for (const JsonValue value : object) {
        if (value.isObject() || value.isArray())
            break;
        out.append(value.text());
    }
    return out;
}

} // namespace

HourlyOverview parseHourlyOverview(const QByteArray& body)
{
    HourlyOverview overview;
    const JsonDocument document = JsonDocument::parse(body);
    if (!document.isValid() || !document.root().isObject())
        return overview;
    const JsonValue root = document.root();
    // A full pass before any row is built, so a refusal placed last still returns no rows.
    for (const JsonValue member : root) {
        if (QLatin1StringView(member.rawName().data(), qsizetype(member.rawName().size()))
                    .compare(u"load_sukses"_s, Qt::CaseInsensitive) == 0 &&
            member.raw() != "true") {
            overview.outcome = HourlyOverview::Outcome::Refused;
            overview.message = member.text();
            return overview;
        }
    }
    overview.outcome = HourlyOverview::Outcome::Loaded;
    bool headingsRead = false;
    for (const JsonValue member : root) {
        if (!isFieldMember(member.rawName()) || !member.isObject())
            continue;
        // The flag ends the search, not the list: a first "headings" without plain values still
        // counts.
        if (!headingsRead) {
            if (const JsonValue headings = member.member("headings"); headings.isValid()) {
                overview.headings = valuesOf(headings);
                headingsRead = true;
            }
        }
        HourlyOverviewRow row;
        row.field = member.name();
        if (const JsonValue kleur = member.member("kleurbo"); kleur.isValid())
            row.colour = parseArgb(kleur.raw());
        row.cells = valuesOf(member.member("hourly"));
        overview.rows.push_back(std::move(row));
    }
    return overview;
}

int hourColumnWidth(int listWidth)
{
    // A width of 785 leaves 615, and 20.5 gives 20; 815 leaves 645, and 21.5 gives 22.
    return int(roundHalfEven((listWidth - kHourlyNameWidth - 20) / 30.0));
}

} // namespace ovira
