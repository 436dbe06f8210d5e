/*
 * Turns the billing reply into the columns and rows of a Field Setup page, one row per field.
 * installBillingPage registers the builder, which runs billingPageRows on a reply with the
 * signed-in user's accounting right. That right decides only whether the invoice month can be
 * changed, not whether it is shown.
 */
#include "fieldsetup/billing_page.h"

#include "core/json/json.h"
#include "fieldsetup/field_setup_page.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

namespace ovira {

using namespace Qt::StringLiterals;

SetupPageContent billingPageRows(const QByteArray& reply, bool maySeeAccounting)
{
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    // A reply that is not an object leaves this value without an array, which leads to the failure
    // row below.
    const JsonValue lande = root.isObject() ? root.member("lande") : JsonValue();
    SetupPageContent content;
    auto column = [](const QString& key, SetupCellKind kind, int width, const QString& caption) {
        SetupColumn c;
        c.key = key;
        c.kind = kind;
        c.width = width;
        c.caption = caption.isEmpty() ? QString() : translated(caption);
        c.level = SetterLevel::Probe;
        return c;
    };
    SetupColumn chart = column(u"chart"_s, SetupCellKind::Icon, 20, {});
    chart.picture = u"charticon"_s;
    chart.hint = u"View charts"_s;
    SetupColumn probe = column(u"probes"_s, SetupCellKind::Label, 100, u"Probe"_s);
    SetupColumn installed = column(u"installasietyd"_s, SetupCellKind::Date, 90, u"Installation date"_s);
    installed.alignment = Qt::AlignCenter;
    installed.hint = u"Probe readings before this date wont show on graphs"_s;
    SetupColumn invoiced = column(u"invoicedate"_s, SetupCellKind::Combo, 100, u"Invoiced until"_s);
    invoiced.enabled = maySeeAccounting;
    // The months come as lists within a list and are flattened in order: [[A, B], [C]] gives A, B,
    // C.
    if (root.isObject())
        for (const JsonValue row : root.member("maande"))
            for (const JsonValue month : row)
                invoiced.choices << month.text();
    // The columns are copied here, so their hints, choices and enabled state must be set before
    // this line.
    content.columns = {chart, column(u"land"_s, SetupCellKind::Label, 200, u"Field name"_s), probe, installed,
                       invoiced};
    // The failure row stands under the usual columns. An empty array is no failure: it gives a
    // page without rows.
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
        row.identity.probe = item.member("probe").text();
        // Values are stored under the column keys, which differ from the reply's names: "probe"
        // goes to "probes" and "installasie" to "installasietyd".
        row.values = {{u"land"_s, row.identity.land},
                      {u"probes"_s, row.identity.probe},
                      {u"installasietyd"_s, item.member("installasie").text()},
                      {u"invoicedate"_s, item.member("invoicedate").text()}};
        row.colours.insert(u"probes"_s, QColor(0xFF0000FFu));
        const QString month = row.values.value(u"invoicedate"_s);
        // A month missing from the shared choices is put in front for this row alone, so the combo
        // can still show it: with choices A and B, a row holding C offers C, A, B.
        if (!invoiced.choices.contains(month))
            row.choices.insert(u"invoicedate"_s, QStringList{month} + invoiced.choices);
        content.rows << row;
    }
    return content;
}

void installBillingPage(FieldSetupPage& page, ProgramServices& services)
{
    // The right is read each time a reply is built, so a later sign-in counts from the next reply
    // on. The services are captured by reference and must outlive the builder.
    page.setPageBuilder(SetupPageId::Billing, [&services](const QByteArray& reply) {
        return billingPageRows(reply, services.signIn().bMaySeeAccounting);
    });
}

} // namespace ovira
