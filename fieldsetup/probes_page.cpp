/*
 * Turns the service's reply for the probe summary into grid content and registers that conversion
 * with the Field Setup page. The columns are built before the reply's list is looked at, so a
 * reply without a usable list still gives a full set of columns and one failure row. Each entry of
 * the list becomes one row whose values, colours, hints and hidden cells are matched to the
 * columns by key, so a key has to be spelt alike in both places. Nothing is kept from one call to
 * the next.
 */
#include "fieldsetup/probes_page.h"

#include "core/json/json.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/general_page.h"
#include "fieldsetup/setup_page_parts.h"
#include "ui/shared_helpers.h"

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Only the choices of the combo. A row's value is the reply's own text and is not checked against
// this list.
const QStringList kNetworks = {u"Vodacom"_s, u"CellC"_s, u"MTN"_s, u"Other"_s, u"None"_s, u"APN (Vodacom)"_s};
// The cells hidden on a row without a probe. A new column that belongs to a probe has to be listed
// here too, or it stays visible on such rows.
const QStringList kProbeCells = {kProbeActive,     kProbeFix,       kProbeReplace, kProbeDelete,
                                 u"latitude"_s,    u"longitude"_s,  u"selnommer"_s, u"selnetwerke"_s,
                                 u"warnvolts"_s,   u"warnvolts_early"_s};

} // namespace

SetupPageContent probesPageRows(const QByteArray& reply, bool graphsOverlay)
{
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    // A root that is not an object leaves this a default value, so an unreadable reply and a
    // missing list both end at the array check below.
    const JsonValue lande = root.isObject() ? root.member("lande") : JsonValue();
    // The columns made here are all saved at probe level. Labels are aligned left because they
    // hold names; everything else is centred.
    auto column = [](const QString& key, SetupCellKind kind, int width, const QString& caption,
                     const QString& hint = {}) {
        SetupColumn c;
        c.key = key;
        c.kind = kind;
        c.width = width;
        c.caption = caption.isEmpty() ? QString() : translated(caption);
        c.hint = hint;
        c.level = SetterLevel::Probe;
        c.alignment = kind == SetupCellKind::Label ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        return c;
    };
    auto icon = [&column](const QString& key, int width, const QString& picture, const QString& hint = {}) {
        SetupColumn c = column(key, SetupCellKind::Icon, width, {}, hint);
        c.picture = picture;
        return c;
    };
    SetupPageContent content;
    content.columns = {icon(u"chart"_s, 20, u"charticon"_s), setupQuickViewColumn(),
                       column(u"land"_s, SetupCellKind::Label, 200, u"Field name"_s),
                       column(u"probes"_s, SetupCellKind::Label, 100, u"Probe"_s)};
    // The rows are filled the same way with or without the overlay, so there they also carry
    // values for columns that are not present.
    if (!graphsOverlay) {
        SetupColumn network = column(u"selnetwerke"_s, SetupCellKind::Combo, 80, u"Network"_s,
                                     u"Network of simcard in Solquin unit"_s);
        network.choices = kNetworks;
        // The switch asks for a reason before it is saved: it posts itself.
        SetupColumn active = column(kProbeActive, SetupCellKind::Check, 30, {});
        active.ownAction = true;
        content.columns << active << icon(kProbeFix, 25, u"fixicon"_s) << icon(kProbeReplace, 25, u"replaceicon"_s)
                        << icon(kProbeAdd, 25, u"addprobe"_s) << icon(kProbeDelete, 25, u"deleteprobe"_s)
                        << column(u"latitude"_s, SetupCellKind::Edit, 70, u"Latitude"_s)
                        << column(u"longitude"_s, SetupCellKind::Edit, 70, u"Longitude"_s)
                        << column(u"selnommer"_s, SetupCellKind::Edit, 90, u"Cell Number"_s,
                                  u"Only required for Solquin units. Enter in the format: 08212345678"_s)
                        << network
                        << column(u"warnvolts"_s, SetupCellKind::Edit, 80, u"Volts\nWarning"_s,
                                  u"Use 0 or blank for default value. Volts to use to determine if a battery needs "
                                  u"replacing or not"_s)
                        << column(u"warnvolts_early"_s, SetupCellKind::Edit, 90, u"Volts Early\nWarning"_s,
                                  u"Use 0 or blank to ignore. Volts to use to determine if a battery needs replacing "
                                  u"in the long run."_s);
    }
    if (!lande.isArray()) {
        SetupRow failure;
        failure.kind = SetupRowKind::Failure;
        failure.text = u"Problem with data received from server. Please try again."_s;
        content.rows = {failure};
        return content;
    }
    for (const JsonValue item : lande) {
        SetupRow row;
        row.identity.land = item.member("land").text();
        // Trimmed so that a probe number of nothing but blanks counts as no probe in the test at
        // the end of the loop.
        row.identity.probe = item.member("probe").text().trimmed();
        const QString land = row.identity.land;
        const QString probe = row.identity.probe;
        const QString status = item.member("status").text();
        const QString distance = item.member("distance").text();
        // The switch has two states while the status is free text: "Active" gives "1", and any
        // other text, an empty one included, gives "0". The full status stays readable as the
        // hint.
        row.values = {{u"land"_s, land},
                      {u"probes"_s, probe},
                      {kProbeActive, status.compare(u"active"_s, Qt::CaseInsensitive) == 0 ? u"1"_s : u"0"_s},
                      {u"latitude"_s, item.member("lat").text()},
                      {u"longitude"_s, item.member("lon").text()},
                      {u"selnommer"_s, item.member("selnommer").text()},
                      {u"selnetwerke"_s, item.member("selnetwerke").text()}};
        // The comparison is on text, not on a number: "0" and " 0 " become empty, but "0.0" is
        // shown as it came.
        for (const char* volts : {"warnvolts", "warnvolts_early"}) {
            const QString value = item.member(volts).text();
            row.values.insert(QString::fromLatin1(volts), value.trimmed() == u"0"_s ? QString() : value);
        }
        row.colours.insert(u"land"_s, markerColour(item.member("kleur").text()));
        row.colours.insert(u"probes"_s, QColor(0xFF0000FFu));
        row.hints = {{u"land"_s, land},
                     {u"chart"_s, translated(u"Click to go to graphs for "_s) + land},
                     {kProbeActive, status},
                     {u"probes"_s, translated(u"Click to search for last readings for "_s) + probe},
                     {kProbeFix, translated(u"Fix readings (Spikes) for "_s) + probe},
                     {kProbeReplace, translated(u"Replace probe "_s) + probe +
                                         translated(u" with a new probe number, keeping the old readings and setup."_s)},
                     {kProbeAdd, translated(u"Add a probe to "_s) + land + translated(u", maximum of 2 probes per field"_s)},
                     {kProbeDelete, translated(u"Hold in shift while clicking this button to remove this probe from "_s) +
                                        land},
                     {u"latitude"_s, distance},
                     {u"longitude"_s, distance}};
        // A field without a probe has nothing of a probe to set or act on; a probe can still be added to it.
        if (probe.isEmpty())
            for (const QString& key : kProbeCells)
                row.hidden.insert(key);
        content.rows << row;
    }
    return content;
}

void installProbesPage(FieldSetupPage& page, ProgramServices&)
{
    // Whether a field is drawn is asked each time a reply is turned into rows, not once at
    // installation, so the same builder serves the page with and without the graphs overlay.
    page.setPageBuilder(SetupPageId::ProbesSummary, [&page](const QByteArray& reply) {
        return probesPageRows(reply, page.drawnField() != nullptr);
    });
}

} // namespace ovira
