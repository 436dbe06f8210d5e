/*
 * Turns two JSON replies into content for the setup grid: a list of fields with their season
 * settings, and the crop-stage table of one field. installCropFactorPages() registers a builder
 * for each page, and the builders call the two content functions with the reply. Both functions
 * set up their columns before they add rows, so a reply that cannot be read still gives headings
 * with a failure row under them. The list from stageCells() drives the columns of the stage table
 * as well as its values, which keeps the two in step.
 */
#include "fieldsetup/crop_factor_pages.h"

#include "core/json/json.h"
#include "fieldsetup/crop_stage_actions.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_colours.h"
#include "fieldsetup/setup_page_parts.h"
#include "ui/shared_helpers.h"

#include <QListWidget>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QColor kDarkOrange = QColor::fromRgba(0xFFFF8C00u);
const QColor kMagenta = QColor::fromRgba(0xFFFF00FFu);
const QString kCopyDownHint = u" HOLD SHIFT BUTTON FOR COPY DOWN BUTTON"_s;

// Cuts the text to ten characters, so a time that follows the date is dropped. Text in any other
// form gives an invalid date, which the callers test before they compare or choose a colour. The
// replacement works on the function's own copy of the text.
QDate stageDate(QString text)
{
    return QDate::fromString(text.replace(u'-', u'/').left(10), u"yyyy/MM/dd"_s);
}

// Only the exact text "1" gives "Yes"; every other text gives "No".
QString yesNo(const JsonValue& value)
{
    return value.text() == u"1"_s ? u"Yes"_s : u"No"_s;
}

// One column of the stage table that can be edited. `member` is the name in the reply and `key`
// the name used for the column and the row's values. A colour left as {} is invalid, and the row
// builder then sets no colour for that cell.
struct StageCell {
    const char* member;
    QString key;
    int width;
    QString caption;
    QString hint;
    QColor colour;
};

// The crop-stage edits in the order shown: the reply's member and the setting it saves.
const QList<StageCell>& stageCells()
{
    static const QString rainHint =
        u"MM to under-irrigate. Either used for when it might rain or for controlling stress."_s + kCopyDownHint;
    static const QString stressHint =
        u"MM deficit where stress will start occurring. A visual aid only."_s + kCopyDownHint;
    // Some captions occur twice, such as "Irrigate soil" for besprhoeveel and besprhoevonder, so a
    // column is told apart by its key and never by its caption.
    static const QList<StageCell> cells = {
        {"gf", u"gewasfaktor"_s, 55, u"Irrigation factor"_s,
         u"Irrigation factor. Normally a value between 0 and 1.0."_s + kCopyDownHint, {}},
        {"bla", u"blareaktief"_s, 55, u"Leaf activity"_s,
         u"Leaf activity. Normally a value between 0 and 1.0."_s + kCopyDownHint, {}},
        {"pvr", u"plekvirreen"_s, 50, u"Place for rain"_s, rainHint, kMagenta},
        {"bbo", u"besprhoeveel"_s, 50, u"Irrigate soil"_s,
         u"Topsoil irrigation size in mm."_s + kCopyDownHint, kBlue},
        {"stres", u"stresslyn"_s, 50, u"Stress Point"_s, stressHint, kOrange},
        {"verwelp", u"verwelplyn"_s, 50, u"Wilting Point"_s,
         u"Wilting point in mm deficit. A visual aid only."_s + kCopyDownHint, kRed},
        {"pvronder", u"plekvirreenonder"_s, 50, u"Place for rain"_s, rainHint, kMagenta},
        {"bon", u"besprhoevonder"_s, 50, u"Irrigate soil"_s,
         u"Bottomsoil irrigation size in mm."_s + kCopyDownHint, kBlue},
        {"stressonder", u"stresslynonder"_s, 50, u"Stress Point"_s, stressHint, kOrange},
        {"verwelponder", u"verwelplynonder"_s, 50, u"Wilting Point"_s, stressHint, kRed},
        {"eff", u"besproeiingstrategie"_s, 30, u"Irri Eff %"_s,
         u"Adjust your main irrigation rate by this percentage. Default is 100 (no adjustment)."_s + kCopyDownHint,
         {}},
        {"skeddiepte", u"skeduleringsdiepte"_s, 40, u"Sched Depth"_s,
         u"You can set your scheduling depth to adjust for specific times of the season. If set to 0 here then the "
         u"value by field setup -> Roots will be used."_s,
         {}},
        {"maxmm", u"maxmm"_s, 30, u"Max MM"_s,
         u"You can set your max mm depth to adjust for specific times of the season. If set to 0 here then the value "
         u"by field setup -> General will be used."_s,
         {}},
        {"leaching", u"leaching"_s, 40, u"Leach"_s,
         u"Values: 0 to 5. Show a warning when leaching happens regularly past this sensor. 0 to disable. See help "
         u"for more."_s,
         {}},
        {"besprondermeer", u"besprondermeer"_s, 50, u"Faster More"_s, u"Type of irrigation system"_s, {}},
        {"onk", u"onkruidpers"_s, 40, u"Weed %"_s, u"Percentage weeds."_s + kCopyDownHint, {}},
        {"dek", u"deklaagpersent"_s, 40, u"Mulch %"_s, u"Percentage mulch."_s + kCopyDownHint, {}},
        {"ska", u"skadunetpers"_s, 40, u"Shadenet %"_s,
         u"Shadenetting percentage. Enter 0 if no shade netting."_s + kCopyDownHint, {}},
    };
    return cells;
}

// The service keeps the default faster-more level as "-1"; the table shows it as "Default".
const QHash<QString, QString>& fasterMoreValues()
{
    // Used in both directions: the column receives the hash as it stands, from shown text to
    // stored value, and the row builder searches it backwards with key().
    static const QHash<QString, QString> values = {{u"Default"_s, u"-1"_s}};
    return values;
}

// An irrigation size that reads as a number not above 0 stands out in red.
QColor irrigationSizeColour(const QString& text)
{
    // "0" and "-2.5" come out red, while "4" and an empty text stay blue, because an empty text
    // does not convert to a number.
    bool number = false;
    const double size = text.toDouble(&number);
    return number && size <= 0 ? kRed : kBlue;
}

} // namespace

SetupPageContent cropFactorFieldsPage(const QByteArray& reply, const QDate& today)
{
    SetupPageContent content;
    SetupColumn name = setupColumn(u"land"_s, SetupCellKind::Label, 200, u"Field"_s);
    SetupColumn lucerne = setupColumn(
        u"lusern"_s, SetupCellKind::Combo, 60, u"Lucerne"_s,
        u"If yes cropfactors will work from a start factor to an end factor, instead of the normal crop factor "
        u"stages. Refer to the cropfactor chart to see the difference between the two"_s);
    SetupColumn perennial = setupColumn(
        u"gewas_permanent"_s, SetupCellKind::Combo, 90, u"Perennial Crop"_s,
        u"If yes cropfactors will only use the start of season date. Data will be archived on the day following the "
        u"start of season date automatically."_s);
    // These are the same words that yesNo() returns, so that a row's value is one of the choices.
    // A change to one needs the same change in the other.
    lucerne.choices = perennial.choices = {u"Yes"_s, u"No"_s};
    SetupColumn warning = setupColumn(u"warning"_s, SetupCellKind::Icon, 25, {});
    warning.picture = u"warning"_s;
    content.columns = {name,
                       setupChartColumn(),
                       setupQuickViewColumn(),
                       lucerne,
                       perennial,
                       setupColumn(u"plantdatum"_s, SetupCellKind::Date, 100, u"Planting Date"_s,
                                   u"Planting date. Cropfactors start at this date"_s),
                       setupColumn(u"oesdatum"_s, SetupCellKind::Date, 100, u"Harvest Date"_s,
                                   u"Harvest date. Fields will not appear on recommendations table after this date"_s),
                       warning};
    const JsonDocument document = JsonDocument::parse(reply);
    if (!document.isValid() || !document.root().isObject()) {
        setupAddFailure(content, u"Problem with data received from server. Please try again."_s);
        return content;
    }
    const JsonValue lande = document.root().member("lande");
    // Tomorrow is the black limit for both dates. A planting date turns red from the day after
    // tomorrow onwards, and a harvest date is red up to and including today.
    const QDate tomorrow = today.addDays(1);
    QString group;
    for (const JsonValue item : lande) {
        // An item that is no object ends the page here: the rows already added stay and the
        // failure row follows them.
        if (!item.isObject()) {
            setupAddFailure(content, u"Problem with data received from server. Please try again."_s);
            return content;
        }
        const QString itemGroup = item.member("groep").text();
        // The name starts out empty, so fields at the top with an empty group get no heading.
        // Fields in groups A, A, B, A get headings before the first, third and fourth field.
        if (itemGroup != group) {
            SetupRow heading;
            heading.kind = SetupRowKind::Group;
            heading.text = translated(u"Group: "_s) + itemGroup;
            content.rows << heading;
            group = itemGroup;
        }
        SetupRow row;
        const QString land = item.member("land").text();
        row.identity.land = land;
        // Apart from the slashes, the dates keep the text of the reply. A date that stageDate()
        // cannot read is therefore still put in the row, only without a colour.
        row.values = {{u"land"_s, land},
                      {u"lusern"_s, yesNo(item.member("lusern"))},
                      {u"gewas_permanent"_s, yesNo(item.member("perm"))},
                      {u"plantdatum"_s, item.member("pdte").text().replace(u'-', u'/')},
                      {u"oesdatum"_s, item.member("odte").text().replace(u'-', u'/')}};
        // The page builder in installCropFactorPages() reads this colour back to paint the field
        // list, so it must stay under the key "land".
        row.colours.insert(u"land"_s, setupMarkerColour(item.member("kleur").text()));
        row.hints.insert(u"chart"_s, translated(u"Show charts for "_s) + land);
        const QDate planted = stageDate(item.member("pdte").text());
        if (planted.isValid())
            row.colours.insert(u"plantdatum"_s, planted > tomorrow ? kRed : kBlack);
        const QDate harvest = stageDate(item.member("odte").text());
        if (harvest.isValid())
            row.colours.insert(u"oesdatum"_s, harvest < tomorrow ? kRed : kBlack);
        // This has to come after the harvest date was coloured, because the grey replaces the red
        // or black set just above.
        if (item.member("perm").text() == u"1"_s) {
            // A perennial crop has no harvest date to click.
            row.disabled.insert(u"oesdatum"_s);
            row.captions.insert(u"oesdatum"_s, translated(u"Perennial Crop"_s));
            row.colours.insert(u"oesdatum"_s, kGrey);
            row.hints.insert(u"oesdatum"_s, translated(u"No harvest date for perennial crops"_s));
        }
        // The picture belongs to the whole column, so a row without the error flag has to hide its
        // own cell.
        if (item.member("err").text() == u"1"_s)
            row.hints.insert(u"warning"_s, land + u" needs urgent attention!!"_s);
        else
            row.hidden.insert(u"warning"_s);
        content.rows << row;
    }
    return content;
}

SetupPageContent cropStageTable(const QByteArray& reply, const QString& land, const QDate& today)
{
    SetupPageContent content;
    const JsonDocument document = JsonDocument::parse(reply);
    const bool readable = document.isValid() && document.root().isObject();
    // Read before the columns are made, because it changes two of their captions. An unreadable
    // reply counts as not lucerne and gives the usual captions.
    const bool lucerne = readable && document.root().member("lusern").text() == u"1"_s;

    SetupColumn dnp = setupColumn(u"dnp"_s, SetupCellKind::Label, 35, u"DAP"_s,
                                  u"Days after planting date that this cropstage ends. Double click to adjust with X "
                                  u"number of days"_s,
                                  SetterLevel::CropStage);
    dnp.alignment = Qt::AlignCenter;
    dnp.headingHint = u"Days after planting"_s;
    SetupColumn week = setupColumn(u"week"_s, SetupCellKind::Label, 25, u"Wk"_s, {}, SetterLevel::CropStage);
    week.alignment = Qt::AlignCenter;
    SetupColumn end = setupColumn(u"dte"_s, SetupCellKind::Label, 80, u"End Date"_s,
                                  u"Date on which this cropstage ends."_s, SetterLevel::CropStage);
    end.alignment = Qt::AlignCenter;
    content.columns = {week, dnp, end};
    for (const StageCell& cell : stageCells()) {
        const bool choice = cell.key == u"besprondermeer"_s;
        SetupColumn column = setupColumn(cell.key, choice ? SetupCellKind::Combo : SetupCellKind::Edit, cell.width,
                                         cell.caption, cell.hint, SetterLevel::CropStage);
        if (choice) {
            // Only "Default" has an entry in choiceValues; the digits have none. The word must
            // stay the same here and in fasterMoreValues(), or the stored "-1" would show as
            // something that is not among the choices.
            column.choices = {u"Default"_s, u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
            column.choiceValues = fasterMoreValues();
        }
        else
            column.copyDown = true;
        if (cell.key == u"leaching"_s) {
            column.helpKeyword = u"leaching"_s;
            column.headingHint = u"Click for help"_s;
        }
        // Lucerne changes only the captions of these two columns. Their keys stay gewasfaktor and
        // blareaktief, so the row values below are found in the same way for every crop.
        if (lucerne && cell.key == u"gewasfaktor"_s)
            column.caption = u"Start Factor"_s;
        if (lucerne && cell.key == u"blareaktief"_s)
            column.caption = u"End Factor"_s;
        content.columns << column;
    }
    SetupColumn remove = setupColumn(u"dnpinterval"_s, SetupCellKind::Button, 80, {}, {}, SetterLevel::CropStage);
    remove.picture = translated(u"Delete"_s);
    content.columns << remove;

    // An unreadable reply becomes an empty value here, which is no array, so it ends in the same
    // failure row as a reply without "lande". An array with nothing in it passes the test and
    // gives a table without rows or message.
    const JsonValue lande = readable ? document.root().member("lande") : JsonValue();
    if (!lande.isArray()) {
        setupAddFailure(content, u"No cropfactors found for this field, please load some from the General tab."_s);
        return content;
    }
    for (const JsonValue item : lande) {
        // Unlike the field list, which stops at such an item, the table leaves it out and goes on
        // with the next stage.
        if (!item.isObject())
            continue;
        SetupRow row;
        const QString stage = item.member("dnp").text();
        row.identity.land = land;
        row.identity.dnp = stage;
        row.values.insert(u"week"_s, item.member("week").text());
        row.values.insert(u"dnp"_s, stage);
        row.values.insert(u"dte"_s, item.member("dte").text());
        for (const StageCell& cell : stageCells()) {
            QString value = item.member(cell.member).text();
            // The second argument is what key() returns when nothing matches: "-1" becomes
            // "Default", while "3" stays "3".
            if (cell.key == u"besprondermeer"_s)
                value = fasterMoreValues().key(value, value);
            row.values.insert(cell.key, value);
            if (cell.colour.isValid())
                row.colours.insert(cell.key, cell.colour);
        }
        // This runs after the loop over the cells, because it replaces the fixed blue which that
        // loop gave both irrigation sizes.
        for (const QString& size : {u"besprhoeveel"_s, u"besprhoevonder"_s})
            row.colours.insert(size, irrigationSizeColour(row.values.value(size)));
        row.colours.insert(u"dnp"_s, kBlue);
        // Only an end date after today is green, so a stage that ends today is already dark
        // orange. A date that cannot be read is black.
        const QDate ends = stageDate(row.values.value(u"dte"_s));
        row.colours.insert(u"dte"_s, !ends.isValid() ? kBlack : ends > today ? kGreen : kDarkOrange);
        row.hints.insert(u"week"_s, translated(u"Week number: "_s) + row.values.value(u"week"_s) +
                                        u"\r\n\r\nSeasonal Crops: since plant date\r\nPerennial Crops: of calender week"_s);
        // The button carries the stage it belongs to: a row whose dnp is 45 reads "Delete: 45" in
        // English.
        row.captions.insert(u"dnpinterval"_s, translated(u"Delete: "_s) + stage);
        content.rows << row;
    }
    return content;
}

CropStageActions* installCropFactorPages(FieldSetupPage& page, ProgramServices& services)
{
    auto* actions = new CropStageActions(services, page);
    FieldSetupPage* shown = &page;
    // The builders keep plain pointers to the page and the actions, so both must exist for as long
    // as the page may call them.
    page.setPageBuilder(SetupPageId::Cropfactors, [shown, actions](const QByteArray& reply) {
        SetupPageContent content = cropFactorFieldsPage(reply);
        // The field list above takes the fields' marker colours.
        QList<QColor> colours;
        // Rows of another kind, such as the group headings, are left out, so that position i
        // counts fields alone. With a heading, two fields, a heading and one field, the third
        // colour comes from the fifth row. The colours are matched by position and not by name, so
        // the list must hold the fields in the order of the reply. The loop below stops at the end
        // of the shorter of the two.
        for (const SetupRow& row : std::as_const(content.rows))
            if (row.kind == SetupRowKind::Cells)
                colours << row.colours.value(u"land"_s);
        for (int i = 0; i < shown->lbFieldNAmes->count() && i < colours.size(); ++i)
            shown->lbFieldNAmes->item(i)->setForeground(colours[i]);
        actions->fieldListRebuilt();
        return content;
    });
    page.setPageBuilder(SetupPageId::CropStages, [shown, actions](const QByteArray& reply) {
        // The field is read from the page once, when the reply is built into a table, and the same
        // name goes to the actions and to the rows. This keeps the actions and the row identities
        // on one field.
        const QString land = shown->stagesField();
        actions->tableShown(land);
        return cropStageTable(reply, land);
    });
    return actions;
}

} // namespace ovira
