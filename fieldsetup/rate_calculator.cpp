/*
 * Builds the calculator's drip and micro tables from one reply and keeps a row's worked-out
 * figures in step with its inputs. A single list of columns drives the grid's columns, the heading
 * rows, the inputs read from the reply and the test for what counts as an input. Once the save of
 * an input is answered, the row's field is asked for again and its figures are written into the
 * existing row without rebuilding the page. Two counters, one of pages shown and one of requests
 * per field, decide whether a reply may still be applied.
 */
#include "fieldsetup/rate_calculator.h"

#include "core/json/json.h"
#include "core/net/requests.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_colours.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_page_parts.h"
#include "fieldsetup/setup_setters.h"
#include "ui/net/post_once.h"
#include "ui/program_services.h"

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kRateBroken = u"Problem with data received from server. Please try again."_s;
const QColor kBrown = QColor::fromRgba(0xFFA52A2Au);

struct CalculatorColumn {
    // For an input this is also the reply member it is read from. A figure's member can differ and
    // comes from figureMembers: "stripwettingrate" is read from "stripwetting".
    const char16_t* key;
    const char16_t* dripHeading;
    // The heading cell carries this as its caption, while the heading text is its value.
    const char16_t* dripHelp;
    const char16_t* microHeading; // null: not in the micro table
    const char16_t* microHelp;
    const char16_t* hint;         // inputs only
    // This flag, not the position in the list, separates inputs from figures: the last column is
    // an input again after six figures.
    bool input;
};

// The drip table's columns in order; the micro table has the same without the lines.
constexpr CalculatorColumn kColumns[] = {
    {u"tussenryspasiering", u"In-Line Spacing", u"dripinlinespacing", u"In-Row Spacing", u"microinlinespacing",
     u"Drip in-line spacing", true},
    {u"dripdeliveryrate", u"Delivery Rate", u"dripdeliveryrate", u"Delivery Rate", u"microdeliveryrate",
     u"Drip Delivery Rate in liter/hr", true},
    {u"besprlynepergewas", u"# of lines", u"dripnumberoflines", nullptr, nullptr, u"Number of dripper lines", true},
    {u"profielstrokedeursnit", u"Wetted radius", u"dripwettedradius", u"Wetted radius", u"microwettedradius",
     u"Radius of wetted area in meter", true},
    {u"tussenryspasieringstroke", u"Crop Row Spacing", u"dripcroprowspacing", u"Crop Row Spacing",
     u"microcroprowspacing", u"Crop row spacing in meter", true},
    {u"toedientempospasiering", u"Tree in-row spacing", u"driptreeinrowspacing", u"Tree in-row spacing",
     u"microtreeinrowspacing", u"Tree in-row spacing in meter", true},
    {u"drippersperha", u"Drippers / ha", u"dripperha", u"Micros / ha", u"microsha", nullptr, false},
    {u"treesperha", u"Trees / ha", u"treesperha", u"Trees / ha", u"treesperha", nullptr, false},
    {u"flowperha", u"Flow per ha", u"flowperha", u"Flow per ha", u"flowperha", nullptr, false},
    {u"deliveryratepertree", u"Delivery rate per tree", u"deliverypertree", u"Delivery rate per tree",
     u"deliverypertree", nullptr, false},
    {u"stripwettingrate", u"Strip Wetting rate", u"stripwettingrate", u"Strip Wetting rate", u"stripwettingrate",
     nullptr, false},
    {u"potswettingrate", u"Pots Wetting rate", u"potswettingrate", u"Pots Wetting rate", u"potswettingrate",
     nullptr, false},
    {u"besprtoedientempo", u"Current Irrigation Rate", u"irrigationrate", u"Current Irrigation Rate",
     u"irrigationrate", nullptr, true},
};

// The worked-out figures: the cell's key and the reply member it shows.
const QList<std::pair<QString, QString>>& figureMembers()
{
    static const QList<std::pair<QString, QString>> members = {
        {u"drippersperha"_s, u"drippersperha"_s},      {u"treesperha"_s, u"treesperha"_s},
        {u"flowperha"_s, u"flowperha"_s},              {u"deliveryratepertree"_s, u"deliveryratepertree"_s},
        {u"stripwettingrate"_s, u"stripwetting"_s},    {u"potswettingrate"_s, u"potswetting"_s}};
    return members;
}

// A key not named here gets brown, which among the figures means the two wetting rates.
QColor figureColour(const QString& key)
{
    if (key == u"drippersperha"_s || key == u"treesperha"_s)
        return kBlue;
    if (key == u"flowperha"_s || key == u"deliveryratepertree"_s)
        return kGreen;
    return kBrown;
}

// Null becomes an empty text, which addTable relies on to recognise a column that the micro table
// does not have.
QString text(const char16_t* s)
{
    return s ? QString::fromUtf16(s) : QString();
}

// A list that is missing or empty adds nothing at all, not even its heading row.
void addTable(SetupPageContent& content, const JsonValue& fields, bool drip)
{
    if (!fields.isArray() || fields.size() == 0)
        return;
    SetupRow headings;
    headings.kind = SetupRowKind::Headings;
    headings.values.insert(u"land"_s, drip ? u"Drip Irrigation Fields"_s : u"Micro Irrigation Fields"_s);
    for (const CalculatorColumn& column : kColumns) {
        const QString key = text(column.key);
        const QString heading = text(drip ? column.dripHeading : column.microHeading);
        if (heading.isEmpty())
            continue;
        headings.values.insert(key, heading);
        headings.captions.insert(key, text(drip ? column.dripHelp : column.microHelp));
        headings.colours.insert(key, kBlue);
        headings.hints.insert(key, u"Click for help on this"_s);
    }
    content.rows << headings;
    for (const JsonValue field : fields) {
        // The first entry that is not an object ends the table; the rows added before it stay.
        if (!field.isObject())
            break;
        SetupRow row;
        row.identity.land = field.member("land").text();
        row.values.insert(u"land"_s, row.identity.land);
        for (const CalculatorColumn& column : kColumns)
            if (column.input)
                row.values.insert(text(column.key), field.member(QString::fromUtf16(column.key).toStdString()).text());
        for (const auto& [key, member] : figureMembers()) {
            row.values.insert(key, field.member(member.toStdString()).text());
            row.colours.insert(key, figureColour(key));
        }
        // Both tables share the grid's columns, so the number of lines cannot be left out for
        // micro fields alone; its cell is hidden row by row instead.
        if (!drip)
            row.hidden.insert(u"besprlynepergewas"_s);
        content.rows << row;
    }
}

} // namespace

bool isRateCalculatorInput(const QString& key)
{
    for (const CalculatorColumn& column : kColumns)
        if (column.input && key == text(column.key))
            return true;
    return false;
}

SetupPageContent rateCalculatorPage(const QByteArray& reply)
{
    SetupPageContent content;
    SetupColumn land = setupColumn(u"land"_s, SetupCellKind::Label, 138, {});
    content.columns << land;
    // The columns get no caption of their own, since the tables name some of them differently,
    // such as "Drippers / ha" and "Micros / ha". Each table brings a heading row for that.
    for (const CalculatorColumn& column : kColumns) {
        const QString key = text(column.key);
        const int width = key == u"besprtoedientempo"_s ? 60 : 50;
        content.columns << setupColumn(key, column.input ? SetupCellKind::Edit : SetupCellKind::Label, width, {},
                                       text(column.hint));
        content.columns.last().alignment = Qt::AlignCenter;
    }
    const JsonDocument document = JsonDocument::parse(reply);
    if (!document.isValid() || !document.root().isObject()) {
        setupAddFailure(content, kRateBroken);
        return content;
    }
    // Each table stands on its own: a broken one leaves the other.
    addTable(content, document.root().member("drip"), true);
    addTable(content, document.root().member("micro"), false);
    return content;
}

std::optional<QHash<QString, QString>> rateCalculatorFigures(const QByteArray& reply, const QString& land)
{
    const JsonDocument document = JsonDocument::parse(reply);
    if (!document.isValid() || !document.root().isObject())
        return std::nullopt;
    // A one-field reply is laid out differently from the page's: the field's name is the member,
    // and its value is a list of objects.
    const JsonValue field = document.root().member(land.toStdString());
    if (!field.isArray())
        return std::nullopt;
    // Stays without a value when the list holds no object, so an empty list gives no figures
    // rather than blank ones.
    std::optional<QHash<QString, QString>> figures;
    for (const JsonValue object : field) {
        if (!object.isObject())
            continue;
        // Starts afresh for each object, so with several objects the last one supplies the
        // figures.
        figures.emplace();
        for (const auto& [key, member] : figureMembers())
            figures->insert(key, object.member(member.toStdString()).text());
    }
    return figures;
}

RateCalculator::RateCalculator(FieldSetupPage& page, ProgramServices& services)
    : QObject(&page), m_page(page), m_services(services)
{
    SetupGridModel* model = page.model;
    // After a reset the same row number can belong to another field. Counting the resets lets
    // refresh recognise a row number that was taken before one.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { ++m_shown; });
    connect(page.lbFieldSetup->gridDelegate(), &SetupGridDelegate::buttonClicked, this, [this](const QModelIndex& i) {
        // The delegate serves the whole grid, so clicks on other buttons arrive here too and are
        // ignored.
        if (i.data(SetupGridModel::KeyRole).toString() == u"ratecalculator"_s)
            m_page.lbFieldSetupMenuClick(SetupPageId::RateCalculator);
    });
    // A row's figures are asked for once its save was answered, refused or not: the service works them out from
    // what it holds.
    connect(page.setters, &SetupSetters::saveAnswered, this, [this](int row, const QString& key, SetOutcome) {
        // An answer can arrive after another page was opened, where the row number means something
        // else, so the page is checked as well as the key.
        if (m_page.shownPage() == SetupPageId::RateCalculator && isRateCalculatorInput(key))
            refresh(row);
    });
}

void RateCalculator::refresh(int row)
{
    SetupGridModel* model = m_page.model;
    const QString land = model->row(row).identity.land;
    // Counting starts at 1 for each field. If two saves of a field send requests 1 and 2, the
    // newest is 2, so reply 1 is dropped whether it arrives before or after reply 2.
    const int number = ++m_newest[land];
    const int shown = m_shown;
    const SignInState& state = m_services.signIn();
    const FormFields form = setupPageForm(setupPage(SetupPageId::RateCalculator), state.sCurrentUser,
                                          state.sCurrentPassword, m_page.setters->groep(), m_page.setters->plaas(),
                                          std::nullopt, land, randomId());
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/getlandopstelling.php"_s, form,
             [this, row, land, number, shown](const HttpResult& result) {
                 // A failed or outdated request changes nothing and shows no message; the row
                 // keeps the figures it had.
                 if (shown != m_shown || number != m_newest.value(land) || !result.isHttpOk())
                     return;
                 const std::optional<QHash<QString, QString>> figures = rateCalculatorFigures(result.body, land);
                 if (!figures)
                     return;
                 // Only the figures are written, never the inputs, so an entry changed while the
                 // request was under way is not overwritten.
                 for (auto it = figures->begin(); it != figures->end(); ++it)
                     m_page.model->setValueQuietly(row, it.key(), it.value());
             });
}

void installRateCalculator(FieldSetupPage& page, ProgramServices& services)
{
    // The page is the object's parent and deletes it, so the pointer need not be kept.
    new RateCalculator(page, services);
    page.setPageBuilder(SetupPageId::RateCalculator, [](const QByteArray& reply) { return rateCalculatorPage(reply); });
}

} // namespace ovira

#include "moc_rate_calculator.cpp"
