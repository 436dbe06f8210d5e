/*
 * Turns the service's replies into three setup pages: the weather stations, the irrigation systems
 * and the advanced irrigation settings. Each builder lays out its columns first, because the
 * shared row reader uses the column keys to decide which members to take from each field. A small
 * function supplied by the page then corrects the row, for example by filling in a default or
 * hiding a cell. A reply that cannot be parsed keeps the headings and adds a failure message.
 * Installation registers the builders with the page and links the typed station name to the
 * chooser's cell beside it.
 */
#include "fieldsetup/irrigation_pages.h"

#include "core/json/json.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_page_parts.h"

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Used when the whole reply is unusable and also when a single entry of "lande" is not an object.
const QString kIrrigationBroken = u"Problem with data received from server. Please try again."_s;

// Flattens the lists the service wraps in arrays: [["0"],["1"]] becomes 0, 1, in the order
// received.
QStringList listOf(const JsonValue& arrays)
{
    QStringList entries;
    for (const JsonValue entry : arrays)
        for (const JsonValue text : entry)
            entries << text.text();
    return entries;
}

// The name is stored twice: as the row's identity and as the text of the "land" cell. The marker
// colour applies to that cell alone.
SetupRow fieldRow(const JsonValue& item)
{
    SetupRow row;
    row.identity.land = item.member("land").text();
    row.values.insert(u"land"_s, row.identity.land);
    row.colours.insert(u"land"_s, setupMarkerColour(item.member("kleur").text()));
    return row;
}

// The column key is also the member name, so a new data column is filled without further code.
// Icons and buttons have nothing to read, and "land" is skipped because fieldRow has already set
// it.
void readMembers(SetupRow& row, const JsonValue& item, const QList<SetupColumn>& columns)
{
    for (const SetupColumn& column : columns)
        if (column.kind != SetupCellKind::Icon && column.kind != SetupCellKind::Button && column.key != u"land"_s)
            row.values.insert(column.key, item.member(column.key.toStdString()).text());
}

// The rows of "lande"; false when the reply has none to give.
template <typename Fill>
bool buildRows(SetupPageContent& content, const JsonValue& root, Fill fill)
{
    // The members are walked one by one so that "Lande" or "LANDE" is found as well. If several
    // match, the last one is used.
    JsonValue lande;
    for (const JsonValue member : root)
        if (member.name().compare(u"lande"_s, Qt::CaseInsensitive) == 0)
            lande = member;
    // False means there was no list at all. An empty list returns true and gives a page without
    // rows, so a farm without fields is not reported as a failure.
    if (!lande.isArray())
        return false;
    for (const JsonValue item : lande) {
        // One bad entry ends the list: with an object, a number and another object, the first row
        // stays, the failure follows and the third entry is not read. The function still returns
        // true, so the caller does not add the message a second time.
        if (!item.isObject()) {
            setupAddFailure(content, kIrrigationBroken);
            break;
        }
        SetupRow row = fieldRow(item);
        // Reads content.columns, so the caller must have set the columns before calling buildRows.
        readMembers(row, item, content.columns);
        // Runs after the members are read, so the page's function sees the received values and can
        // replace them before the row is stored.
        fill(row, item);
        content.rows << row;
    }
    return true;
}

} // namespace

// A name of nothing but spaces counts as none and gets the prompt; any other name is returned
// unchanged, including spaces around it.
QString stationCaption(const QString& name)
{
    return name.trimmed().isEmpty() ? u"---- click to assign ----"_s : name;
}

SetupPageContent weatherStationPage(const QByteArray& reply)
{
    SetupPageContent content;
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    // This key has no member in the reply. The button's text is derived for each row from
    // "weerstasie", the same value that the next column lets the user type.
    SetupColumn station = setupColumn(u"station"_s, SetupCellKind::Button, 250, u"Weatherstation"_s,
                                      u"Click to choose the weather station"_s);
    station.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    station.link = true;
    SetupColumn manual = setupColumn(u"weerstasie"_s, SetupCellKind::Edit, 100, u"Manually Edit"_s);
    manual.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Names the chooser's column as the partner of this one, since both stand for the same
    // station.
    manual.linkedKey = station.key;
    SetupColumn formula = setupColumn(
        u"etoformula"_s, SetupCellKind::Combo, 180, u"ETo Formula"_s,
        u"Which formula to use to calculate ETo values. Default will mean Hortec values for Hortec and Hydrovale "
        u"for YR and Accuweather, Hydrovale will mean Hydrovale for all stations including Hortec"_s);
    formula.choices = listOf(root.member("etoOpsies"));
    content.columns = {setupChartColumn(),
                       setupColumn(u"land"_s, SetupCellKind::Label, 138, u"Field"_s),
                       station,
                       manual,
                       setupColumn(u"weerstasie_reen_faktor"_s, SetupCellKind::Edit, 70, u"Raingauge factor"_s,
                                   u"Number of tips per mm rain/irrigation"_s),
                       formula,
                       setupColumn(u"etofaktor"_s, SetupCellKind::Edit, 70, u"ETo Factor"_s,
                                   u"Multiply calculated ETo Faktor by this. Default should be 1. Use with caution!"_s)};
    // The tests run from left to right, so rows are read only from a valid document with an object
    // at its root. A missing "lande" also ends up as the failure below.
    const bool built = document.isValid() && root.isObject() &&
                       buildRows(content, root, [](SetupRow& row, const JsonValue& item) {
                           // Depends on readMembers having stored "weerstasie" already; that
                           // column must stay on the page for the caption to be right.
                           row.captions.insert(u"station"_s, stationCaption(row.values.value(u"weerstasie"_s)));
                           row.colours.insert(u"station"_s, QColor::fromRgba(0xFF0000FFu));
                           // The test is on the member, not on its text: a field without
                           // "etoformula" gets "0", while a value that was received is kept as it
                           // came.
                           if (!item.member("etoformula").isValid())
                               row.values.insert(u"etoformula"_s, u"0"_s);
                       });
    if (!built)
        setupAddFailure(content, kIrrigationBroken);
    return content;
}

SetupPageContent irrigationSystemPage(const QByteArray& reply)
{
    SetupPageContent content;
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    // The adjustment is one value for the whole page, read from the root and not from a field. It
    // therefore travels in the extras, while each row holds just its own "cf_factor" tick.
    const QString cfAdjust = root.member("cfadjust").text();
    // The second line of the heading is where the client's adjustment is typed.
    SetupColumn adjust = setupColumn(u"cf_factor"_s, SetupCellKind::Check, 40, u"CF\nAdjust\n \n "_s,
                                     u"Adjust cropfactor by this factor"_s);
    content.extras.insert(u"cropfactor_adjust"_s, cfAdjust);
    SetupColumn system = setupColumn(u"besproeiingstelsel"_s, SetupCellKind::Combo, 110, u"System Type"_s,
                                     u"Type of irrigation system"_s);
    system.choices = listOf(root.member("irrisys"));
    SetupColumn faster = setupColumn(u"besprondermeer"_s, SetupCellKind::Combo, 50, u"Faster More"_s,
                                     u"Faster/More level"_s);
    // These levels are fixed here, unlike the system types, which come from the reply.
    faster.choices = {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    SetupColumn valve = setupColumn(u"volgendegewas"_s, SetupCellKind::Edit, 80, u"Valve Name"_s,
                                    u"Name of irrigation valve"_s);
    valve.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    adjust.headingHint = u"Adjust cropfactor by this factor"_s;
    SetupColumn calculator = setupColumn(u"ratecalculator"_s, SetupCellKind::Icon, 24, {},
                                         u"Application rate calculator"_s);
    calculator.picture = u"calculator"_s;
    content.columns = {
        setupChartColumn(),
        setupQuickViewColumn(),
        setupColumn(u"land"_s, SetupCellKind::Label, 138, u"Field"_s),
        adjust,
        system,
        setupColumn(u"besprtoedientempo"_s, SetupCellKind::Edit, 70, u"Irrigation Rate\n(mm)"_s, u"mm per hour"_s),
        calculator,
        setupColumn(u"besprprofielbenutting"_s, SetupCellKind::Edit, 60, u"Profile Used\n(%)"_s,
                    u"% of profile used"_s),
        setupColumn(u"besproppervlakbenatting"_s, SetupCellKind::Edit, 60, u"Surface Wetted\n(%)"_s),
        setupColumn(u"besprgewasbenatting"_s, SetupCellKind::Edit, 60, u"Crop Wetted\n(%)"_s, u"% of crop watered"_s),
        setupColumn(u"besprdoeltreffendheid"_s, SetupCellKind::Edit, 70, u"Effective\n(%)"_s,
                    u"Effectiveness of irrigation system"_s),
        setupColumn(u"besprmmby100"_s, SetupCellKind::Edit, 70, u"Irrigated @ 100%\n(mm)"_s,
                    u"mm irrigated @ 100%. Only required for pivots"_s),
        setupColumn(u"besprkere"_s, SetupCellKind::Edit, 70, u"Irrigation Times"_s,
                    u"Number of times to irrigate per day"_s),
        faster,
        setupColumn(u"bespromlooptyd"_s, SetupCellKind::Edit, 50, u"Hrs for 1 circle"_s,
                    u"Time for pivot to complete 1 circle"_s),
        setupColumn(u"showvolume"_s, SetupCellKind::Edit, 50, u"Show Volume"_s,
                    u"Show volume water needed for the week in an extra column in recommendations"_s),
        valve,
    };
    // Each heading explains its column on a click; "CF Adjust" has its own hint.
    const QHash<QString, QString> help = {
        {u"cf_factor"_s, u"cfadjust"_s},
        {u"besproeiingstelsel"_s, u"irrigationsystem"_s},
        {u"besprtoedientempo"_s, u"irrigationrate"_s},
        {u"besprprofielbenutting"_s, u"profileusage"_s},
        {u"besproppervlakbenatting"_s, u"surfacewetting"_s},
        {u"besprgewasbenatting"_s, u"cropwetting"_s},
        {u"besprdoeltreffendheid"_s, u"irrigationeffective"_s},
        {u"besprmmby100"_s, u"irrigationmmat100"_s},
        {u"besprkere"_s, u"irrigationtimes"_s},
        {u"besprondermeer"_s, u"fastermore"_s},
        {u"bespromlooptyd"_s, u"timefor1circle"_s},
        {u"showvolume"_s, u"showvolume"_s},
        {u"volgendegewas"_s, u"volgendegewas"_s},
    };
    // Runs once the column list is complete. A column missing from the table, such as "land" or
    // "ratecalculator", gets an empty keyword, so a new column with help needs an entry above.
    for (SetupColumn& column : content.columns)
        column.helpKeyword = help.value(column.key);

    const bool built = document.isValid() && root.isObject() &&
                       buildRows(content, root, [](SetupRow& row, const JsonValue&) {
                           // Only drip systems take the client's crop-factor adjustment; elsewhere the cell is blank.
                           const QString type = row.values.value(u"besproeiingstelsel"_s).trimmed();
                           // The type must differ from both spellings before the cell is hidden.
                           // Spaces and case do not matter: " Drip " and "DRUP" keep the cell,
                           // "pivot" loses it.
                           if (type.compare(u"drip"_s, Qt::CaseInsensitive) != 0 &&
                               type.compare(u"drup"_s, Qt::CaseInsensitive) != 0)
                               row.hidden.insert(u"cf_factor"_s);
                           // A check cell needs one of two values, so anything but exactly "1"
                           // becomes "0", including an empty text. This is done for hidden cells
                           // too.
                           if (row.values.value(u"cf_factor"_s) != u"1"_s)
                               row.values.insert(u"cf_factor"_s, u"0"_s);
                       });
    if (!built)
        setupAddFailure(content, kIrrigationBroken);
    return content;
}

SetupPageContent irrigationAdvancedPage(const QByteArray& reply)
{
    SetupPageContent content;
    SetupColumn temperature = setupColumn(u"heatwavetemp"_s, SetupCellKind::Combo, 70, u"Auto Heatwave Temp"_s);
    // The choices are 0 followed by 25 to 50 in whole degrees, 27 entries in all. The 0 matches
    // the default given below to fields without a temperature.
    temperature.choices << u"0"_s;
    for (int degrees = 25; degrees <= 50; ++degrees)
        temperature.choices << QString::number(degrees);
    content.columns = {
        setupChartColumn(),
        setupQuickViewColumn(),
        setupColumn(u"land"_s, SetupCellKind::Label, 138, u"Field"_s),
        setupColumn(u"heatwave"_s, SetupCellKind::Edit, 70, u"Heatwave Factor"_s,
                    u"Click on the heatwave heading to learn more about this value"_s),
        temperature,
        setupColumn(u"heatwavets"_s, SetupCellKind::Date, 100, u"Heatwave Ends"_s,
                    u"The heatwave factor will only applied until this date, so use this date to automatically "
                    u"switch the factor off"_s),
    };
    const QList<std::pair<QString, QString>> days = {{u"ma"_s, u"Mon"_s}, {u"di"_s, u"Tue"_s},
                                                     {u"wo"_s, u"Wed"_s}, {u"do"_s, u"Thu"_s},
                                                     {u"vr"_s, u"Fri"_s}, {u"sa"_s, u"Sat"_s},
                                                     {u"so"_s, u"Sun"_s}};
    const QStringList names = {u"Mondays"_s, u"Tuesdays"_s, u"Wednesdays"_s, u"Thursdays"_s,
                               u"Fridays"_s, u"Saturdays"_s, u"Sundays"_s};
    // The two lists are matched by position and must stay in the same order and of the same
    // length. For d = 0 the key is "ma", the heading "Irrigate Mon", and the single argument fills
    // both places in the hint: "1 to irrigate on Mondays, 0 to skip Mondays".
    for (int d = 0; d < days.size(); ++d)
        content.columns << setupColumn(days[d].first, SetupCellKind::Edit, 55, u"Irrigate "_s + days[d].second,
                                       u"1 to irrigate on %1, 0 to skip %1"_s.arg(names[d]));
    // Both heatwave columns share one help topic. The loop changes the columns in place, so it has
    // to follow the code that appends them.
    for (SetupColumn& column : content.columns)
        if (column.key == u"heatwave"_s || column.key == u"heatwavetemp"_s) {
            column.helpKeyword = u"heatwave"_s;
            column.headingHint = u"Click for help"_s;
        }
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue root = document.root();
    // The columns are already in place at this point, so the failure appears under the page's
    // normal headings.
    if (!document.isValid() || !root.isObject()) {
        setupAddFailure(content, kIrrigationBroken);
        return content;
    }
    // Without "lande" the page shows its headings only.
    buildRows(content, root, [](SetupRow& row, const JsonValue& item) {
        // Brings dates to the slashed form: "2024-03-05" becomes "2024/03/05". A date that already
        // has slashes is unchanged.
        row.values.insert(u"heatwavets"_s, QString(row.values.value(u"heatwavets"_s)).replace(u'-', u'/'));
        // A field without the member shows 0, the first entry of the list, instead of a text that
        // is not among the choices.
        if (!item.member("heatwavetemp").isValid())
            row.values.insert(u"heatwavetemp"_s, u"0"_s);
    });
    return content;
}

// Expects page.model to exist already, as the pointer is copied into the connection here.
void installIrrigationPages(FieldSetupPage& page)
{
    // A station name typed by hand shows in the chooser's cell at once.
    SetupGridModel* model = page.model;
    QObject::connect(model, &SetupGridModel::cellEdited, &page,
                     [model](int row, int column, const QString&, const QString& after) {
                         // The column is looked up at the time of the edit, because the columns in
                         // the model are those of the page now shown. Clearing the typed name
                         // brings the prompt back, since stationCaption handles the empty text.
                         if (model->columns()[column].key == u"weerstasie"_s)
                             model->setCellCaption(row, u"station"_s, stationCaption(after));
                     });
    // The builders keep nothing between calls: each reply produces a complete new page from its
    // bytes alone.
    page.setPageBuilder(SetupPageId::Weatherstation, [](const QByteArray& reply) { return weatherStationPage(reply); });
    page.setPageBuilder(SetupPageId::IrrigationSystem,
                        [](const QByteArray& reply) { return irrigationSystemPage(reply); });
    page.setPageBuilder(SetupPageId::IrrigationAdvanced,
                        [](const QByteArray& reply) { return irrigationAdvancedPage(reply); });
}

} // namespace ovira
