/*
 * Turns the server's JSON replies into the columns and rows of two Field Setup pages, one for the
 * two counter ports and one for the canopy, VPD and dendrometer values. Both builders declare
 * their columns first, then check the reply, then add one row per entry of "lande", starting each
 * from probeRow. A cell finds its value by its column's key, so the keys used for the columns and
 * for the rows have to stay the same. installSensorPages registers the builders with the page, and
 * flowCalculatorInputs later reads back values that the rain and flow rows carry without showing
 * them.
 */
#include "fieldsetup/sensor_pages.h"

#include "core/json/json.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_page_parts.h"

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Used both for a reply that fails as a whole and for a single bad entry in "lande".
const QString kSensorBroken = u"Problem with data received from server. Please try again."_s;

// Starts a row with what both pages share: the field and probe that identify it, and the field
// name in its marker colour. The name is stored twice because the identity is separate from the
// values the "land" cell is shown from.
SetupRow probeRow(const JsonValue& item)
{
    SetupRow row;
    row.identity.land = item.member("land").text();
    row.identity.probe = item.member("probe").text();
    row.values.insert(u"land"_s, row.identity.land);
    row.colours.insert(u"land"_s, setupMarkerColour(item.member("kleur").text()));
    return row;
}

// For member names put together at run time, such as "tips" with a port suffix; fixed names go to
// member() directly.
QString memberText(const JsonValue& item, const QString& name)
{
    return item.member(name.toStdString()).text();
}

// Gives a date the yyyy/MM/dd form that the grid's date editor reads and writes: "2024-03-05"
// becomes "2024/03/05". The copy is needed because replace() changes the string it is called on.
QString slashDate(const QString& text)
{
    return QString(text).replace(u'-', u'/');
}

} // namespace

SetupPageContent rainFlowSensorsPage(const QByteArray& reply)
{
    SetupPageContent content;
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    QStringList types;
    // The sensor types come as lists within a list and are flattened in order: [["a","b"],["c"]]
    // gives the choices a, b, c. The display units below are a single flat list.
    for (const JsonValue entry : root.member("reenmetertipes"))
        for (const JsonValue text : entry)
            types << text.text();
    QStringList displays;
    for (const JsonValue unit : root.member("displaytipes"))
        displays << unit.text();

    content.columns << setupChartColumn() << setupColumn(u"land"_s, SetupCellKind::Label, 165, u"Field name"_s);
    for (const int port : {1, 2}) {
        // Port 1 has no suffix and port 2 has "2", giving "reenmetertipe" and "reenmetertipe2".
        // The calculator and flow_level keys don't follow this: they carry the number for both
        // ports, as in "flow_level1".
        const QString n = port == 1 ? QString() : u"2"_s;
        SetupColumn type = setupColumn(u"reenmetertipe"_s + n, SetupCellKind::Combo, 120,
                                       u"Tips sensor (port %1)"_s.arg(port), {}, SetterLevel::Probe);
        type.choices = types;
        // Names the calculator column of the same port, which is declared below with this very
        // key; the rows hide its picture by that key too.
        type.linkedKey = u"calculator"_s + QString::number(port);
        SetupColumn tips = setupColumn(u"reenmetertipsmm"_s + n, SetupCellKind::Edit, 70,
                                       u"Tips factor (port %1)"_s.arg(port),
                                       port == 1 ? u"MM per tip. For example 0.2 means the raingauge registers 5 tips "
                                                   u"for each mm of rain or irrigation"_s
                                                 : QString(),
                                       SetterLevel::Probe);
        tips.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        SetupColumn calculator = setupColumn(type.linkedKey, SetupCellKind::Icon, 24, {},
                                             u"Flow meter calculator"_s, SetterLevel::Probe);
        calculator.picture = u"calculator"_s;
        SetupColumn display = setupColumn(u"raindisplay"_s + n, SetupCellKind::Combo, 50, u"Display"_s,
                                          u"What unit does factor calculate, example cubes per ha or millimeter "
                                          u"per tree"_s,
                                          SetterLevel::Probe);
        display.choices = displays;
        const QString startHint =
            u"Totals will start from this date, graphs will still show readings before this date"_s;
        content.columns << type << tips << calculator << display
                        << setupColumn(u"rainStartDate"_s + n, SetupCellKind::Date, 90,
                                       u"Tips Year Start (port %1)"_s.arg(port), startHint)
                        << setupColumn(u"flow_level"_s + QString::number(port), SetupCellKind::Edit, 60,
                                       u"Expected hourly flow"_s,
                                       u"The expected flow / rain per hour, you may be notified if the average is not "
                                       u"near this value."_s,
                                       SetterLevel::Probe);
    }
    // The columns are in the content by now, so a reply that fails here still returns them, with
    // the failure and no probe rows.
    if (!document.isValid() || !root.isObject() || !root.member("lande").isArray()) {
        setupAddFailure(content, kSensorBroken);
        return content;
    }
    for (const JsonValue item : root.member("lande")) {
        // One entry that is not an object ends the reading: the rows before it stay, the failure
        // follows them, and later entries are not looked at.
        if (!item.isObject()) {
            setupAddFailure(content, kSensorBroken);
            break;
        }
        SetupRow row = probeRow(item);
        for (const int port : {1, 2}) {
            const QString n = port == 1 ? QString() : u"2"_s;
            // The reply's names differ from the column keys, so each value is moved across by
            // hand: "reentipe2" fills "reenmetertipe2", "tips2" fills "reenmetertipsmm2" and
            // "rainstart2" fills "rainStartDate2". The display unit is numbered for both ports in
            // the reply, so "raindisplay1" fills the cell "raindisplay".
            const QString type = memberText(item, u"reentipe"_s + n);
            row.values.insert(u"reenmetertipe"_s + n, type);
            row.values.insert(u"reenmetertipsmm"_s + n, memberText(item, u"tips"_s + n));
            row.values.insert(u"raindisplay"_s + n,
                              memberText(item, u"raindisplay"_s + QString::number(port)));
            // An unreadable start date shows an empty cell; the rest of the page still builds.
            row.values.insert(u"rainStartDate"_s + n, slashDate(memberText(item, u"rainstart"_s + n)));
            const QString flow = u"flow_level"_s + QString::number(port);
            row.values.insert(flow, memberText(item, flow));
            const QString calculator = u"calculator"_s + QString::number(port);
            // Only a port whose type is "flow meter", in upper or lower case, shows the calculator
            // picture.
            if (type.compare(u"flow meter"_s, Qt::CaseInsensitive) != 0)
                row.hidden.insert(calculator);
            // These four belong to the probe, not to a port, so the second pass stores the same
            // values again. No column shows them; they are kept for flowCalculatorInputs.
            for (const char* input : {"drippersnavloeimeter", "drippersperha", "literperpulse", "treesperha"})
                row.values.insert(QString::fromLatin1(input), item.member(input).text());
        }
        content.rows << row;
    }
    return content;
}

// An empty value keeps its place between the commas, so the position tells which input it is: 10,
// 2000, 5, an empty tree count and "mm" give "10,2000,5,,mm". Any port other than 1 takes the
// second port's unit.
QString flowCalculatorInputs(const SetupRow& row, int port)
{
    QStringList parts;
    for (const QString& key : {u"drippersnavloeimeter"_s, u"drippersperha"_s, u"literperpulse"_s, u"treesperha"_s})
        parts << row.values.value(key);
    parts << row.values.value(port == 1 ? u"raindisplay"_s : u"raindisplay2"_s);
    return parts.join(u',');
}

SetupPageContent otherSensorsPage(const QByteArray& reply, const QDate& today)
{
    SetupPageContent content;
    SetupColumn canopy = setupColumn(u"nvm"_s, SetupCellKind::Check, 50, u"Canopy Sensor"_s,
                                     u"Canopy sensor installed?"_s, SetterLevel::Probe);
    canopy.revertOnFailure = true;
    canopy.helpKeyword = u"thtsensor"_s;
    canopy.headingHint = u"Click for more information about a Canopy (THT) sensor"_s;
    content.columns = {
        setupChartColumn(),
        setupColumn(u"land"_s, SetupCellKind::Label, 200, u"Field name"_s),
        canopy,
        setupColumn(u"nvm_telvane"_s, SetupCellKind::Edit, 80, u"Canopy Brisko Number"_s, {}, SetterLevel::Probe),
        setupColumn(u"vpd_level_low"_s, SetupCellKind::Edit, 80, u"VPD Low"_s,
                    u"Ovira may notify you if the VPD goes below this value too often."_s, SetterLevel::Probe),
        setupColumn(u"vpd_level"_s, SetupCellKind::Edit, 80, u"VPD High"_s,
                    u"Ovira may notify you if the VPD goes above this value too often."_s, SetterLevel::Probe),
        setupColumn(u"dendro_serial"_s, SetupCellKind::Edit, 60, u"Dendro Serial"_s,
                    u"Serial number of Dendrometer, eg. AC500"_s),
        setupColumn(u"dendro_start"_s, SetupCellKind::Date, 90, u"Dendro Installed"_s,
                    u"Dendrometer data will only be displayed from this day onwords."_s),
    };
    // The help texts are set by position: 3 is the canopy number, 4 and 5 are the low and high VPD
    // limits, counting the chart column as 0. A column added or moved ahead of them shifts these
    // numbers.
    content.columns[3].helpKeyword = u"thttelvanenumber"_s;
    content.columns[3].headingHint = u"Click for more information"_s;
    for (const int vpd : {4, 5}) {
        content.columns[vpd].helpKeyword = u"vpd"_s;
        content.columns[vpd].headingHint = u"Click for more information about VPD"_s;
    }
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    if (!document.isValid() || !root.isObject() || !root.member("lande").isArray()) {
        setupAddFailure(content, kSensorBroken);
        return content;
    }
    for (const JsonValue item : root.member("lande")) {
        if (!item.isObject()) {
            setupAddFailure(content, kSensorBroken);
            break;
        }
        SetupRow row = probeRow(item);
        // The switch is stored as exactly "1" or "0"; any text other than "1" counts as off.
        row.values.insert(u"nvm"_s, item.member("nvm").text().compare(u"1"_s, Qt::CaseInsensitive) == 0 ? u"1"_s
                                                                                                        : u"0"_s);
        for (const char* key : {"nvm_telvane", "vpd_level_low", "vpd_level", "dendro_serial"})
            row.values.insert(QString::fromLatin1(key), item.member(key).text());
        const JsonValue start = item.member("dendro_start");
        // The default applies only when the reply has no such member; a date that is present but
        // empty stays empty. With today at 2024-02-29 the default is 2023/02/28, as addMonths
        // falls back to the month's last day.
        row.values.insert(u"dendro_start"_s, start.isValid() ? slashDate(start.text())
                                                             : today.addMonths(-12).toString(u"yyyy/MM/dd"_s));
        content.rows << row;
    }
    return content;
}

void installSensorPages(FieldSetupPage& page)
{
    // The lambdas let otherSensorsPage be called with the reply alone: its default for today is
    // filled in at the call, so the date is taken afresh at each build, not once at installation.
    page.setPageBuilder(SetupPageId::SensorsRainFlow, [](const QByteArray& reply) { return rainFlowSensorsPage(reply); });
    page.setPageBuilder(SetupPageId::SensorsOther, [](const QByteArray& reply) { return otherSensorsPage(reply); });
}

} // namespace ovira
