#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_setters.h"
#include "fieldsetup/soil_crop_pages.h"
#include "standin/setup_scripts.h"
#include "standin/setup_store.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

// The script that saves one field value. sets() selects journal entries by this path, leaving out
// the requests that load a page.
const QString kSoilCropPagesSetValue = u"/actcode/apps/setValue.php"_s;

// Finds a row by its field name, so a check does not depend on the order of the rows. Where two
// rows share a name the first wins.
int rowOf(const SetupPageContent& page, const QString& land)
{
    for (int r = 0; r < page.rows.size(); ++r)
        if (page.rows[r].identity.land == land)
            return r;
    // The result is used directly as an index by the caller, so a test must ask only for fields
    // that its reply contains.
    return -1;
}

TEST(SoilCropPages, TheBottomSoilFactorIsLockedOnlyWhileTheAutomaticDrawIsExactlyOne)
{
    // Each field stands for one case of the switch: exactly "1", "0", some other word, and
    // missing. Only A may lock its factor; C and D are both shown as "0".
    const SetupPageContent page = rootsPage(R"({"err":"0","lande":[
        {"land":"A","auto_onttrekking":"1","ontrekuitondergrond":"0.2","kleur":"rooi"},
        {"land":"B","auto_onttrekking":"0"},
        {"land":"C","auto_onttrekking":"yes"},
        {"land":"D","kleur":"Blou"}]})");
    ASSERT_EQ(page.rows.size(), 4);
    const QList<std::pair<QString, bool>> cases = {{u"A"_s, true}, {u"B"_s, false}, {u"C"_s, false}, {u"D"_s, false}};
    for (const auto& [land, locked] : cases) {
        const SetupRow& row = page.rows[rowOf(page, land)];
        EXPECT_EQ(row.disabled.contains(u"ontrekuitondergrond"_s), locked) << land.toStdString();
        EXPECT_EQ(row.values.value(u"auto_onttrekking"_s), locked ? u"1"_s : u"0"_s) << land.toStdString();
    }
    EXPECT_EQ(page.rows[0].values.value(u"ontrekuitondergrond"_s), u"0.2"_s);
    EXPECT_EQ(page.rows[0].colours.value(u"land"_s), QColor(0xFFFF0000u));
    EXPECT_EQ(page.rows[3].colours.value(u"land"_s), QColor(0xFF0000FFu)); // colour words ignore case
    // B sends no "kleur" and falls back to black.
    EXPECT_EQ(page.rows[1].colours.value(u"land"_s), QColor(0xFF000000u));
}

TEST(SoilCropPages, ABrokenRowKeepsTheRowsBeforeItAndAddsOneFailureRow)
{
    // The second item is a string and not an object. Reading stops there, so A stays, one failure
    // row follows and C is not shown.
    const SetupPageContent roots = rootsPage(R"({"lande":[{"land":"A"},"oops",{"land":"C"}]})");
    ASSERT_EQ(roots.rows.size(), 2);
    EXPECT_EQ(roots.rows[0].identity.land, u"A"_s);
    EXPECT_EQ(roots.rows[1].kind, SetupRowKind::Failure);
    EXPECT_EQ(roots.rows[1].text, u"Problem with data received from server. Please try again."_s);

    // Crop and soil: no "lande" says the farm may have no fields; an empty farm shows the headings only.
    for (const auto& build : {+[](const QByteArray& r) { return cropDetailsPage(r); }, &soilDetailsPage}) {
        const SetupPageContent missing = build(R"({"err":"0"})");
        ASSERT_EQ(missing.rows.size(), 1);
        EXPECT_EQ(missing.rows[0].kind, SetupRowKind::Failure);
        EXPECT_EQ(missing.rows[0].text, u"Problem with data. Does this database have any fields set up yet?"_s);
        EXPECT_TRUE(build(R"({"lande":[]})").rows.isEmpty());
        EXPECT_FALSE(build(R"({"lande":[]})").columns.isEmpty());
    }
}

// Soil Details reads the usual reply's fields as it is parsed and anything else from the whole document: the same
// rows either way, for members in any case, repeated or of the wrong shape, an item that is no field, a "lande" that
// is no array, a truncated reply and a text in Windows-1252 found only after fields were read.
TEST(SoilCropPages, SoilDetailsRowsAreTheSameWhicheverWayTheReplyIsRead)
{
    // Flattens a page to one string so that two ways of reading can be compared at once. A cells
    // row becomes its four values, " @" and the identity's field name; another kind of row becomes
    // its text. Field A with nothing else gives "A,0,, @A".
    const auto shown = [](const SetupPageContent& page) {
        QStringList rows;
        for (const SetupRow& row : page.rows) {
            QStringList values;
            for (const QString& key : {u"land"_s, u"whc_auto"_s, u"whc_top"_s, u"soil_sand"_s})
                values << row.values.value(key);
            rows << (row.kind == SetupRowKind::Cells ? values.join(u',') + u" @"_s + row.identity.land : row.text);
        }
        return rows.join(u'|');
    };
    const QString noFields = u"Problem with data. Does this database have any fields set up yet?"_s;
    // In the first reply the earlier of two members that differ only in case wins: "LANDE" over
    // "lande" and soil_sand 40 over 9. An object or null as whc_top shows as empty, and a boolean
    // true is not the text "1", so whc_auto is "0". In the truncated reply field A was complete,
    // yet it must not be shown, because the document as a whole is invalid.
    const struct {
        QByteArray reply;
        QString rows;
    } cases[] = {
        {R"({"LANDE":[{"Land":"A","whc_auto":"1","whc_top":{"x":"1"},"soil_sand":"40","SOIL_SAND":"9"},)"
         R"({"land":"B\u00e9","whc_auto":true,"whc_top":null}],"lande":[{"land":"Z"}]})",
         u"A,1,,40 @A|B\u00e9,0,, @B\u00e9"_s},
        {R"({"lande":[{"land":"A"},"oops",{"land":"C"}]})",
         u"A,0,, @A|Problem with data received from server. Possible reason is that no field is created yet."_s},
        {R"({"lande":{"land":"A"}})", noFields},
        {R"({"lande":[{"land":"A"}],"x":)", noFields},
        {"{\"lande\":[{\"land\":\"A\"},{\"land\":\"B\xe9\"}]}", u"A,0,, @A|B\u00e9,0,, @B\u00e9"_s},
    };
    // Each reply is printed on failure, since the cases have no names of their own.
    for (const auto& c : cases)
        EXPECT_EQ(shown(soilDetailsPage(c.reply)), c.rows) << c.reply.constData();
}

TEST(SoilCropPages, CropTypesYearsAndThePermanentCropsChoiceOfYear)
{
    // The crop types are the member names of "croptypes"; the texts "x" and "y" beside them must
    // not turn up as choices.
    const QByteArray reply = R"({"croptypes":{"Apples":"x","Pears":"y"},"lande":[
        {"land":"A","croptype":"Kiwi","yearplanted":"2019","gewas_permanent":"0","gewas":"Apples"},
        {"land":"B","croptype":"Pears","yearplanted":"2015"},
        {"land":"C","gewas_permanent":"1"}]})";
    // The date fixes the newest year on offer, which keeps the list's length predictable.
    const SetupPageContent page = cropDetailsPage(reply, QDate(2026, 3, 1));
    const SetupColumn& types = page.columns[1];
    EXPECT_EQ(types.key, u"croptype"_s);
    // Crop Type and Likely Yield head their help.
    EXPECT_EQ(types.helpKeyword, u"crop type"_s);
    EXPECT_EQ(page.columns.last().helpKeyword, u"likelyyield"_s);
    EXPECT_EQ(types.headingHint, u"Click for help"_s);
    // The entry for adding a new type comes last, after the types from the service.
    EXPECT_EQ(types.choices, (QStringList{u"Apples"_s, u"Pears"_s, QString::fromLatin1(SetupSetters::kAddNew)}));
    const SetupColumn& years = page.columns[4];
    ASSERT_FALSE(years.choices.isEmpty());
    EXPECT_EQ(years.choices.first(), u"2026"_s);
    EXPECT_EQ(years.choices.last(), u"1940"_s);
    // Both ends are included, newest first: 2026 down to 1940 makes 87 entries.
    EXPECT_EQ(years.choices.size(), 2026 - 1940 + 1);
    // Not permanent: the year is only shown; missing counts as permanent.
    EXPECT_TRUE(page.rows[0].disabled.contains(u"yearplanted"_s));
    EXPECT_FALSE(page.rows[1].disabled.contains(u"yearplanted"_s));
    EXPECT_FALSE(page.rows[2].disabled.contains(u"yearplanted"_s));
    // An unknown crop type is kept as it came (the box shows nothing chosen).
    EXPECT_EQ(page.rows[0].values.value(u"croptype"_s), u"Kiwi"_s);

    // Without "croptypes" the add entry is left out as well, so the list is empty and not a list
    // of one.
    const SetupPageContent noTypes = cropDetailsPage(R"({"lande":[{"land":"A"}]})");
    EXPECT_TRUE(noTypes.columns[1].choices.isEmpty()); // no list, and no way to add to it
}

TEST(SoilCropPages, EachLayersCapacityIsColouredBySandClayAndSiltWithoutRock)
{
    // Green means the parts add up to 100, red that they exceed it and black that they fall short.
    // Rock is outside the sum: 40+30+30 is green even with 20 rock. 100.0000001 rounds to 100 at
    // six digits and stays green, while 100.001 still differs at six digits and is red. The blanks
    // around " 40 " are ignored.
    struct Case {
        const char* parts; // sand, clay, silt, rock
        quint32 colour;
    };
    // A sum is judged to six digits: a part given to seven decimals does not tip it over 100.
    const QList<Case> cases = {{"40,30,30,20", 0xFF008000u},          {"50,30,30,0", 0xFFFF0000u},
                               {"40,30,20,0", 0xFF000000u},           {"40.0000001,30,30,0", 0xFF008000u},
                               {"33.3333334,33.3333333,33.3333333,0", 0xFF008000u},
                               {" 40 ,30.001,30,0", 0xFFFF0000u}};
    for (const Case& c : cases) {
        // The four texts fill the reply in a single arg() call, which replaces every occurrence of
        // a marker. That is how %1 to %3 reach both the top and the bottom layer. A case must
        // therefore list exactly four parts.
        const QStringList p = QString::fromLatin1(c.parts).split(u',');
        const QString reply = uR"({"lande":[{"land":"A","whc_auto":"0","soil_sand":"%1","soil_clay":"%2",
            "soil_silt":"%3","soil_rock":"%4","soil_sand_b":"%1","soil_clay_b":"%2","soil_silt_b":"%3"}]})"_s
                                  .arg(p[0], p[1], p[2], p[3]);
        const SetupPageContent page = soilDetailsPage(reply.toUtf8());
        ASSERT_EQ(page.rows.size(), 1);
        EXPECT_EQ(page.rows[0].colours.value(u"whc_top"_s), QColor(c.colour)) << c.parts;
        EXPECT_EQ(page.rows[0].colours.value(u"whc_bottom"_s), QColor(c.colour)) << c.parts;
        // whc_auto is "0" in this reply, so both capacities stay open for typing whatever their
        // colour.
        EXPECT_TRUE(page.rows[0].disabled.isEmpty());
    }
    // The opposite switch: with "1" the capacities are calculated, and both cells are locked.
    const SetupPageContent automatic = soilDetailsPage(R"({"lande":[{"land":"A","whc_auto":"1"}]})");
    EXPECT_TRUE(automatic.rows[0].disabled.contains(u"whc_top"_s));
    EXPECT_TRUE(automatic.rows[0].disabled.contains(u"whc_bottom"_s));
}

// Rows read one after another keep each layer to its own parts and each row to its own switch: only exactly "1"
// is automatic, anything else (or nothing) is shown as "0" with both capacities open.
TEST(SoilCropPages, EachRowReadsItsOwnLayersAndAutomaticSwitch)
{
    // Neighbouring rows are made to disagree, so a value carried over from the row or layer before
    // shows up. A has a good top (50+30+20) and too much below (60+30+20 = 110); B is the reverse.
    // C's bottom reaches 100 from two parts with silt missing, and D has no parts at all.
    const SetupPageContent page = soilDetailsPage(
        R"({"lande":[{"land":"A","whc_auto":"1","soil_sand":"50","soil_clay":"30","soil_silt":"20",)"
        R"("soil_sand_b":"60","soil_clay_b":"30","soil_silt_b":"20"},)"
        R"({"land":"B","whc_auto":"yes","soil_sand":"60","soil_clay":"30","soil_silt":"20",)"
        R"("soil_sand_b":"50","soil_clay_b":"30","soil_silt_b":"20"},)"
        R"({"land":"C","soil_sand":"10","soil_sand_b":"50","soil_clay_b":"50"},)"
        R"({"land":"D","whc_auto":"1"}]})");
    struct Expected {
        QString whcAuto;
        bool disabled;
        quint32 top, bottom;
    };
    // One line per field, A to D, with the switch as shown, whether both capacities are locked,
    // and the top and bottom colours. Missing parts count as nothing, which makes D black in both
    // layers.
    const QList<Expected> expected = {{u"1"_s, true, 0xFF008000u, 0xFFFF0000u},
                                      {u"0"_s, false, 0xFFFF0000u, 0xFF008000u},
                                      {u"0"_s, false, 0xFF000000u, 0xFF008000u},
                                      {u"1"_s, true, 0xFF000000u, 0xFF000000u}};
    ASSERT_EQ(page.rows.size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        const SetupRow& row = page.rows[r];
        EXPECT_EQ(row.values.value(u"whc_auto"_s), expected[r].whcAuto) << r;
        // The whole set is compared and not just the two keys, so a further cell locked by mistake
        // fails too.
        const QSet<QString> disabled =
            expected[r].disabled ? QSet<QString>{u"whc_top"_s, u"whc_bottom"_s} : QSet<QString>();
        EXPECT_EQ(row.disabled, disabled) << r;
        EXPECT_EQ(row.colours.value(u"whc_top"_s), QColor(expected[r].top)) << r;
        EXPECT_EQ(row.colours.value(u"whc_bottom"_s), QColor(expected[r].bottom)) << r;
    }
}

class SoilCropPagesTest : public ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        store = standin::registerSetupScripts(service);
        const standin::Farm& farm = service.sampleData().farms.first();
        SignInState& state = services->signIn();
        state.sCurrentGroep = farm.groepnaam;
        state.sCurrentPlaas = farm.plaasnaam;
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        state.bMayEditFields = true;
        page = std::make_unique<FieldSetupPage>();
        page->setServices(services.get());
        installSoilAndCropPages(*page);
    }
    void TearDown() override
    {
        closeMessages();
        finishRequests(pool);
        page.reset();
    }
    const standin::Field& field(int i) const { return service.sampleData().farms.first().fields.at(i); }
    // Looks the field up by group, farm and field name, the three that together identify it in the
    // store. Tests use it as the expected value, so they do not have to repeat the sample data.
    QString stored(int i, const QString& key) const
    {
        return store->fieldValue(field(i).groepnaam, field(i).plaasnaam, field(i).land, key);
    }
    void open(SetupPageId id)
    {
        page->lbFieldSetupMenuClick(id);
        ASSERT_TRUE(processEventsUntil([this] {
            // A page still loading or one that failed has no cells in its first row, so the wait
            // ends only on real data. It also needs a farm with more than one field.
            return page->model->rowCountOf() > 1 && page->model->row(0).kind == SetupRowKind::Cells;
        }));
    }
    // Edits through the model's setData(), the call an editor or a check box ends in, so the
    // page's own reactions and saving run. Switches need Qt::CheckStateRole; texts use the default
    // edit role.
    void setCell(int row, const QString& key, const QVariant& value, int role = Qt::EditRole)
    {
        page->model->setData(page->model->index(row, page->model->columnOf(key)), value, role);
    }
    // Builds a new list at each call, so waiting loops see saves that arrived since the last look.
    QList<standin::JournalEntry> sets() const { return service.journalFor(kSoilCropPagesSetValue); }

    std::shared_ptr<standin::SetupStore> store;
    std::unique_ptr<FieldSetupPage> page;
};

TEST_F(SoilCropPagesTest, EachPageShowsTheFarmsFieldsFromTheService)
{
    open(SetupPageId::Roots);
    // The same model serves every page that is opened, so this reference stays good while its
    // columns and rows are replaced by each open().
    SetupGridModel& model = *page->model;
    EXPECT_EQ(model.rowCountOf(), service.sampleData().farms.first().fields.size());
    for (const QString& key : {u"beginworteldiepte"_s, u"skeduleringsdiepte"_s, u"maksworteldiepte"_s,
                              u"ontrekuitondergrond"_s})
        EXPECT_EQ(model.value(0, key), stored(0, key)) << key.toStdString();
    // The sample data has both states side by side: the first field's factor is open for typing
    // and the second's is locked.
    EXPECT_FALSE(model.row(0).disabled.contains(u"ontrekuitondergrond"_s));
    EXPECT_TRUE(model.row(1).disabled.contains(u"ontrekuitondergrond"_s)); // the second field draws automatically

    open(SetupPageId::CropDetails);
    EXPECT_EQ(model.value(0, u"croptype"_s), stored(0, u"croptype"_s));
    // The choices come from the service's list and are checked for one known entry only, so the
    // sample list may grow.
    EXPECT_TRUE(model.columns()[model.columnOf(u"croptype"_s)].choices.contains(u"Plums"_s));
    EXPECT_FALSE(model.row(1).disabled.contains(u"yearplanted"_s)); // no "gewas_permanent": the year is chosen

    open(SetupPageId::SoilDetails);
    EXPECT_EQ(model.value(0, u"soil_clay"_s), stored(0, u"soil_clay"_s));
    EXPECT_EQ(model.value(0, u"whc_top"_s), stored(0, u"whc_top"_s));
    EXPECT_EQ(model.row(0).colours.value(u"whc_top"_s), QColor(0xFF008000u)); // the seeded top soil adds up
}

TEST_F(SoilCropPagesTest, NumberBoxesTakeTheirColumnsRangeAndTheRootsHelpHeadingsAreLinks)
{
    open(SetupPageId::SoilDetails);
    SetupGridModel& model = *page->model;
    SetupGridView* grid = page->lbFieldSetup;
    struct Case {
        QString key;
        QString typed;
        bool accepted;
    };
    // Capacities accept whole numbers up to 1000, and percentages whole numbers up to 100. Each
    // limit is tried at or near its edge, as with 1000 and 1001, and the decimals 12.5 and 33.3
    // are refused.
    const QList<Case> cases = {{u"whc_top"_s, u"1000"_s, true},    {u"whc_top"_s, u"1001"_s, false},
                               {u"whc_bottom"_s, u"250"_s, true},  {u"whc_bottom"_s, u"12.5"_s, false},
                               {u"soil_sand"_s, u"100"_s, true},   {u"soil_sand"_s, u"101"_s, false},
                               {u"soil_rock_b"_s, u"0"_s, true},   {u"soil_clay_b"_s, u"150"_s, false},
                               {u"soil_silt"_s, u"33.3"_s, false}};
    for (const Case& c : cases) {
        const QModelIndex cell = model.index(0, model.columnOf(c.key));
        // The editor is made by the grid's own delegate, so the limits tested are those a user
        // meets. It is a child of the viewport but owned here, and it goes at the end of each
        // round while the viewport still exists.
        std::unique_ptr<QWidget> editor(grid->gridDelegate()->createEditor(grid->viewport(), {}, cell));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(line, nullptr) << c.key.toStdString();
        // setText() puts the text in even where the validator objects, so hasAcceptableInput()
        // below gives the verdict on it.
        line->setText(c.typed);
        EXPECT_EQ(line->hasAcceptableInput(), c.accepted) << c.key.toStdString() << " " << c.typed.toStdString();
    }

    open(SetupPageId::Roots);
    // The two headings open different help topics, yet both show the same tool tip about
    // germination days.
    for (const auto& [key, keyword] : {std::pair{u"ontkiemperiode"_s, u"germinationdays"_s},
                                       std::pair{u"wortelgroeitempo"_s, u"growthrate"_s}}) {
        const int column = model.columnOf(key);
        EXPECT_EQ(model.headerData(column, Qt::Horizontal, SetupGridModel::HelpKeywordRole).toString(), keyword);
        EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(0xFF0000FFu));
        EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(),
                  u"What is germination days?"_s);
    }
}

TEST_F(SoilCropPagesTest, APercentageChangeFillsBothCapacitiesFromTheReply)
{
    open(SetupPageId::SoilDetails);
    const int r = 1; // capacities set by hand on this field
    setCell(r, u"soil_clay"_s, u"70"_s);
    // Three waits follow one another: the save is in the journal, the request has finished, and
    // only then is the cell compared with the store. Reading the cell right after setCell() would
    // still find the old capacity.
    ASSERT_TRUE(processEventsUntil([this] { return !sets().isEmpty(); }));
    ASSERT_TRUE(finishRequests(pool));
    // Copied, because sets() returns a temporary list that is gone after this statement.
    const standin::JournalEntry post = sets().first();
    EXPECT_EQ(post.value(u"land"_s), field(r).land);
    EXPECT_EQ(post.value(u"veld"_s), u"soil_clay"_s);
    EXPECT_EQ(post.value(u"waarde"_s), u"70"_s);
    ASSERT_TRUE(processEventsUntil([&] { return page->model->value(r, u"whc_top"_s) == stored(r, u"whc_top"_s); }));
    EXPECT_EQ(page->model->value(r, u"whc_top"_s), u"144"_s); // 60 + 1.2 x 70
    EXPECT_EQ(page->model->row(r).colours.value(u"whc_top"_s), QColor(0xFFFF0000u)); // now over 100
    // The changed part belongs to the top layer, but the reply carries both capacities, so the
    // bottom cell has to agree with the store as well.
    EXPECT_EQ(page->model->value(r, u"whc_bottom"_s), stored(r, u"whc_bottom"_s));
}

// A large farm repeats its values and names its fields alike, with here and there a long one: each column comes
// out exactly as wide as measuring every shown text gives, in fonts whose digits are alike and in fonts that kern
// them ("11" in a serif font).
TEST_F(SoilCropPagesTest, SoilDetailsColumnsAreAsWideAsTheirWidestTextsMeasuredOneByOne)
{
    // These names are both the members of the reply and the keys of the columns, so value() can
    // supply the data and later the text to measure.
    const QStringList keys = {u"land"_s,        u"whc_auto"_s,    u"whc_top"_s,     u"whc_bottom"_s,
                              u"soil_sand"_s,   u"soil_clay"_s,   u"soil_silt"_s,   u"soil_rock"_s,
                              u"soil_sand_b"_s, u"soil_clay_b"_s, u"soil_silt_b"_s, u"soil_rock_b"_s};
    // Row r's value of a key: mostly the same few, a long one now and then, and digits that differ row by row.
    const auto value = [](int r, const QString& key) -> QString {
        if (key == u"land"_s) {
            if (r == 137)
                return u"Koue Bokkeveld north slope 11"_s;
            if (r == 402)
                return u"Wéstkant ôu blok 7"_s;
            return u"Block "_s + QString::number(r);
        }
        if (key == u"whc_auto"_s)
            return QString::number(r % 2);
        if (r == 211 && key == u"whc_top"_s)
            return u"-33.900569123"_s;
        // Rows 318 and 319 have equally long texts, one of ones and one of sevens. In a font that
        // kerns digits their widths differ from the sum of the single digits, so an estimate by
        // character count would be off.
        if (r == 318 && key == u"soil_sand_b"_s)
            return u"1111111111.1"_s;
        if (r == 319 && key == u"soil_clay_b"_s)
            return u"7777777777.7"_s;
        // Mostly "0", but every fiftieth row differs in length: row 0 gives "0.00", row 50 gives
        // "62.50" and row 450 gives "562.50".
        if (key.startsWith(u"soil_rock"_s))
            return r % 50 == 0 ? QString::number(r * 1.25, 'f', 2) : u"0"_s;
        // Cycles through a few short values: row 4 gives "21" and row 5 gives "22.5".
        return QString::number(20 + r % 3) + (r % 4 ? u".5"_s : QString());
    };
    QByteArray reply = R"({"err":"0","lande":[)";
    for (int r = 0; r < 500; ++r) {
        QJsonObject field{{u"kleur"_s, u"groen"_s}};
        for (const QString& key : keys)
            field.insert(key, value(r, key));
        reply += (r ? "," : "") + QJsonDocument(field).toJson(QJsonDocument::Compact);
    }
    reply += "]}";
    // Answers the script behind Soil Details with the 500 made-up fields, in place of the sample
    // farm. The lambda holds its own copy of the reply, as it is called again each time the page
    // is opened.
    service.answer(u"/actcode/apps/getlandopstelling.php"_s, [reply](const auto&) {
        return standin::Reply{200, reply};
    });

    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Liberation Serif"}) {
        for (const int size : {9, 13}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(size));
            const QFont font(QString::fromLatin1(family), size);
            // The font is set before the page is opened, so the columns are measured in it when
            // the rows arrive.
            page->lbFieldSetup->setFont(font);
            open(SetupPageId::SoilDetails);
            SetupGridModel& model = *page->model;
            ASSERT_EQ(model.rowCountOf(), 500);
            // What a column needs without its cells: its declared width and its heading.
            SetupGridModel emptyModel;
            // A second grid with the same font and columns but no rows gives the width each column
            // has before any text widens it. It is declared after its model and so is destroyed
            // before it.
            SetupGridView empty(&emptyModel);
            empty.setFont(font);
            emptyModel.setPage(soilDetailsPage(R"({"err":"0","lande":[]})"));
            const QFontMetrics metrics(font);
            int widenedByText = 0;
            for (int c = 0; c < model.columns().size(); ++c) {
                const SetupColumn& column = model.columns()[c];
                ASSERT_EQ(emptyModel.columns()[c].key, column.key);
                // The room a cell keeps around its text: a label's margin, a number box's frame.
                const int room = column.kind == SetupCellKind::Label ? 6 : 12;
                int widest = 0;
                // A check box column shows no text, so its widest stays 0 and the width without
                // cells applies.
                if (column.kind != SetupCellKind::Check)
                    for (int r = 0; r < model.rowCountOf(); ++r)
                        widest = std::max(widest, room + metrics.horizontalAdvance(value(r, column.key)));
                // A cell can widen a column but not narrow it below what its declaration and
                // heading ask for. The comparison is exact, so one pixel too many fails as well.
                const int expected = std::max(empty.columnWidth(c), widest);
                EXPECT_EQ(page->lbFieldSetup->columnWidth(c), expected) << column.key.toStdString();
                // Counts columns where the text decided the width. Without this the test could
                // pass with headings wide enough to hide every cell.
                widenedByText += widest > empty.columnWidth(c);
            }
            // The long texts widen the field name and the four columns that hold them.
            EXPECT_GE(widenedByText, 4);
        }
    }
}

TEST_F(SoilCropPagesTest, TheAutomaticDrawLocksAndFreesTheFactorAndIsSaved)
{
    open(SetupPageId::Roots);
    setCell(0, u"auto_onttrekking"_s, Qt::Checked, Qt::CheckStateRole);
    // The factor is locked at once, before the service has answered; the saved value is checked
    // only after the wait below.
    EXPECT_TRUE(page->model->row(0).disabled.contains(u"ontrekuitondergrond"_s));
    ASSERT_TRUE(processEventsUntil([this] { return !sets().isEmpty(); }));
    finishRequests(pool);
    EXPECT_EQ(sets().first().value(u"veld"_s), u"auto_onttrekking"_s);
    EXPECT_EQ(sets().first().value(u"waarde"_s), u"1"_s);
    EXPECT_EQ(stored(0, u"auto_onttrekking"_s), u"1"_s);
    // The second field starts with the automatic draw on, so unchecking it shows the way back: its
    // factor opens again straight away.
    setCell(1, u"auto_onttrekking"_s, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(page->model->row(1).disabled.contains(u"ontrekuitondergrond"_s));
}

} // namespace
} // namespace ovira::test
