#include "fieldsetup/probes_page.h"

#include "core/json/json.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/general_page.h"
#include "ui/shared_helpers.h"

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QStringList kNetworks = {u"Vodacom"_s, u"CellC"_s, u"MTN"_s, u"Other"_s, u"None"_s, u"APN (Vodacom)"_s};
const QStringList kProbeCells = {u"latitude"_s,   u"longitude"_s, u"selnommer"_s,
                                 u"selnetwerke"_s, u"warnvolts"_s, u"warnvolts_early"_s};

} // namespace

SetupPageContent probesPageRows(const QByteArray& reply, bool graphsOverlay)
{
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    const JsonValue lande = root.isObject() ? root.member("lande") : JsonValue();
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
    SetupPageContent content;
    SetupColumn chart = column(u"chart"_s, SetupCellKind::Icon, 20, {});
    chart.picture = u"charticon"_s;
    content.columns = {chart, column(u"land"_s, SetupCellKind::Label, 200, u"Field name"_s),
                       column(u"probes"_s, SetupCellKind::Label, 100, u"Probe"_s)};
    if (!graphsOverlay) {
        SetupColumn network = column(u"selnetwerke"_s, SetupCellKind::Combo, 80, u"Network"_s,
                                     u"Network of simcard in Solquin unit"_s);
        network.choices = kNetworks;
        SetupColumn active = column(u"probe_status"_s, SetupCellKind::Label, 70, u"Status"_s);
        content.columns << active
                        << column(u"latitude"_s, SetupCellKind::Edit, 70, u"Latitude"_s)
                        << column(u"longitude"_s, SetupCellKind::Edit, 70, u"Longitude"_s)
                        << column(u"selnommer"_s, SetupCellKind::Edit, 90, u"Cell Number"_s,
                                  u"Only required for Solquin units. Enter in the format: 08212345678"_s)
                        << network
                        << column(u"warnvolts"_s, SetupCellKind::Edit, 80, u"Volts Warning"_s,
                                  u"Use 0 or blank for default value. Volts to use to determine if a battery needs "
                                  u"replacing or not"_s)
                        << column(u"warnvolts_early"_s, SetupCellKind::Edit, 80, u"Volts Early Warning"_s,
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
        row.identity.probe = item.member("probe").text().trimmed();
        const QString status = item.member("status").text();
        row.values = {{u"land"_s, row.identity.land},
                      {u"probes"_s, row.identity.probe},
                      {u"probe_status"_s, status.compare(u"active"_s, Qt::CaseInsensitive) == 0
                                              ? translated(u"Active"_s)
                                              : status},
                      {u"latitude"_s, item.member("lat").text()},
                      {u"longitude"_s, item.member("lon").text()},
                      {u"selnommer"_s, item.member("selnommer").text()},
                      {u"selnetwerke"_s, item.member("selnetwerke").text()}};
        for (const char* volts : {"warnvolts", "warnvolts_early"}) {
            const QString value = item.member(volts).text();
            row.values.insert(QString::fromLatin1(volts), value.trimmed() == u"0"_s ? QString() : value);
        }
        row.colours.insert(u"land"_s, markerColour(item.member("kleur").text()));
        row.colours.insert(u"probes"_s, QColor(0xFF0000FFu));
        // A field without a probe has nothing of a probe to set.
        if (row.identity.probe.isEmpty())
            for (const QString& key : kProbeCells)
                row.hidden.insert(key);
        content.rows << row;
    }
    return content;
}

void installProbesPage(FieldSetupPage& page, ProgramServices&)
{
    page.setPageBuilder(SetupPageId::ProbesSummary, [&page](const QByteArray& reply) {
        return probesPageRows(reply, page.graphsActive && page.graphsActive());
    });
}

} // namespace ovira
