/*
 * Tests the field set-up grid and the page built around it. The SetupGridTest cases fill a
 * SetupGridModel by hand or from reply texts and measure the resulting column widths, editors and
 * drawn pixels, without any service. The FieldSetupPageTest cases drive a real FieldSetupPage
 * against a local test service: a menu click or a cell change goes through the page and its
 * setters to the service, whose journal shows what was posted and in what order, while the store
 * shows what was kept. Requests and replies arrive asynchronously, so these tests wait for a
 * journal entry, a message or a model state before they check it. Where a test expects that
 * nothing was posted, it first lets outstanding requests finish, so that a late post would still
 * be noticed.
 */
#include "fieldsetup/crop_factor_pages.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/probes_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_setters.h"
#include "standin/setup_scripts.h"
#include "standin/setup_store.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyleOptionComboBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

const QString kFieldSetupPageGetPage = u"/actcode/apps/getlandopstelling.php"_s;
// Field-level saves go to this script. The tests below find probe-level saves under
// setValueProbe.php and crop-stage saves under setValueGewas.php, so a count of posts to this path
// leaves those two out.
const QString kFieldSetupPageSetValue = u"/actcode/apps/setValue.php"_s;

// Signs in as a demo user on the first sample farm and owns the page under test. The page starts
// empty: a test either loads one through the menu or puts a ready-made page into the model with
// showFixture. The store is the service's side of the saves, read to confirm that a posted value
// was kept and not merely sent.
class FieldSetupPageTest : public ServicesTest {
protected:
    void SetUp() override
    {
        // The order matters: the services must run before the scripts are registered and the
        // sign-in state is filled, and the page gets its services last, when the farm, the user
        // and the right to edit are already in place for its first request.
        startServices();
        store = standin::registerSetupScripts(service);
        const standin::Farm& farm = service.sampleData().farms.first();
        selectFarm(farm);
        SignInState& state = services->signIn();
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        state.bMayEditFields = true;
        page = std::make_unique<FieldSetupPage>();
        page->setServices(services.get());
        page->resize(1000, 600);
    }
    void TearDown() override
    {
        // Messages are closed and running requests finished while the page still exists, so that
        // replies on their way find their receiver. Only then is the page destroyed.
        closeMessages();
        finishRequests(pool);
        page.reset();
    }

    void selectFarm(const standin::Farm& farm)
    {
        // Changes only the sign-in state. A page already on show or still loading is not touched;
        // the next menu click posts the new names, which the test of a slow earlier load depends
        // on.
        services->signIn().sCurrentGroep = farm.groepnaam;
        services->signIn().sCurrentPlaas = farm.plaasnaam;
    }
    // Counts within the first sample farm only. The at() call needs an index within the list, and
    // the tests go as far as field 3, so that farm must keep at least four fields.
    const standin::Field& field(int i = 0) const { return service.sampleData().farms.first().fields.at(i); }

    bool pageShown()
    {
        // A first row of kind Heading is taken as the loading row, so the wait ends when another
        // kind replaces it. A Failure row ends it too: true means that the load is over, not that
        // it succeeded.
        return processEventsUntil([this] {
            return page->model->rowCountOf() > 0 && page->model->row(0).kind != SetupRowKind::Heading;
        });
    }

    // A page with a cell of every kind, for the first two fields of the farm, shown as a load would.
    void showFixture()
    {
        SetupPageContent content;
        auto column = [](const QString& key, SetupCellKind kind, SetterLevel level = SetterLevel::Field) {
            SetupColumn c;
            c.key = key;
            c.caption = key;
            c.kind = kind;
            c.level = level;
            return c;
        };
        // The order is relied on below, where choices and pictures are set by position: 0 is
        // chart, 5 gewas, 6 betaal, 7 aktief and 12 archive. A column put in between shifts these
        // numbers. Only aktief is saved at probe level; the others take the default, Field.
        content.columns = {column(u"chart"_s, SetupCellKind::Icon),
                           column(u"land"_s, SetupCellKind::Label),
                           column(u"kultivar"_s, SetupCellKind::Edit),
                           column(u"hektaar"_s, SetupCellKind::Number),
                           column(u"plantdatum"_s, SetupCellKind::Date),
                           column(u"gewas"_s, SetupCellKind::Combo),
                           column(u"betaal"_s, SetupCellKind::Combo),
                           column(u"aktief"_s, SetupCellKind::Combo, SetterLevel::Probe),
                           column(u"whc_auto"_s, SetupCellKind::Check),
                           column(u"whc_top"_s, SetupCellKind::Number),
                           column(u"whc_bottom"_s, SetupCellKind::Number),
                           column(u"clay_top"_s, SetupCellKind::Number),
                           column(u"archive"_s, SetupCellKind::Button)};
        content.columns[0].picture = u"charticon"_s;
        // The value given to gewas below, Plums, is left out of these choices on purpose, so that
        // the cell holds a value its list does not know. The last entry asks for a new name
        // instead of being a value itself.
        content.columns[5].choices = {u"Apples"_s, u"Pears"_s, QString::fromLatin1(SetupSetters::kAddNew)};
        content.columns[6].choices = content.columns[7].choices = {u"Yes"_s, u"No"_s};
        content.columns[12].picture = u"Archive"_s;
        // This heading takes model row 0, so the fields start at row 1: row 1 shows field(0) and
        // row 2 shows field(1). The tests that use this page count on that shift.
        SetupRow heading;
        heading.kind = SetupRowKind::Group;
        heading.text = u"Block A"_s;
        content.rows << heading;
        for (int i = 0; i < 2; ++i) {
            SetupRow row;
            row.identity.land = field(i).land;
            row.identity.probe = field(i).probes.value(0);
            // The two rows differ in their date: the first has one that can be read, the second
            // the word soon, which cannot. The other set-up values are the same in both, so a test
            // can change one row and know what it started from.
            row.values = {{u"land"_s, field(i).land},     {u"kultivar"_s, field(i).cultivar},
                          {u"hektaar"_s, u"4"_s},          {u"plantdatum"_s, i == 0 ? u"2024-03-05"_s : u"soon"_s},
                          {u"gewas"_s, u"Plums"_s},        {u"betaal"_s, u"No"_s},
                          {u"aktief"_s, u"No"_s},          {u"whc_auto"_s, u"0"_s},
                          {u"whc_top"_s, u"100"_s},        {u"whc_bottom"_s, u"100"_s},
                          {u"clay_top"_s, u"20"_s}};
            content.rows << row;
        }
        // No load has run that could tell the setters which farm they save for, so it is set here
        // before the page goes in. Tests look up saved values in the store under the same two
        // names.
        page->setters->setFarm(field().groepnaam, field().plaasnaam);
        page->model->setPage(content);
    }

    // Types into the open editor key by key, as a user does.
    void type(const QString& text)
    {
        // The key code is taken from the capital letter, as Qt numbers its letter keys, while the
        // event's text keeps the character as typed. The keys go through the editor's own
        // handling, so its validator can turn some down, which setText would bypass. A failed
        // assertion here leaves only this helper, not the test that called it.
        QWidget* editor = page->lbFieldSetup->gridDelegate()->openEditor();
        ASSERT_NE(editor, nullptr);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(editor, &press);
        }
    }
    void setCell(int row, const QString& key, const QString& value)
    {
        // Writes through the model's edit role without opening an editor. The model reports it as
        // an edit and the setters post it, so this is the short way to a save when the editor
        // itself is not under test.
        page->model->setData(page->model->index(row, page->model->columnOf(key)), value, Qt::EditRole);
    }
    // Read afresh from the journal at each call, so a wait can poll it until enough posts have
    // arrived.
    QList<standin::JournalEntry> sets() const { return service.journalFor(kFieldSetupPageSetValue); }

    std::shared_ptr<standin::SetupStore> store;
    std::unique_ptr<FieldSetupPage> page;
};

// Numbers and codes are read from their first character: a column is as wide as the longest value it shows, and
// its heading's lines fit it, measured with the grid's own fonts.
TEST(SetupGridTest, NumbersCodesAndHeadingsAreShownWhole)
{
    // The page member only labels the trace of a failing case. The shown member is the text as the
    // cell displays it, which may differ from the text in the reply.
    struct Case {
        const char* page;
        SetupPageContent content;
        QString key;
        QString shown;
    };
    // The raw string needs its own delimiter x, because the network name ends in a bracket
    // followed by a quote, which would close a plain raw string in the middle of the reply.
    const QByteArray probes = R"x({"lande":[{"land":"A","probe":"AB1234","lat":"-33.900569","lon":"-118.4231234",
        "selnommer":"+27821234567890","selnetwerke":"APN (Vodacom)","status":"active"}]})x";
    const QByteArray stages = R"({"lande":[{"week":"22","dnp":"152","dte":"2026/11/30","gf":"0.85",
        "besprondermeer":"-1","maxmm":"1000.25"}]})";
    const QByteArray fields = R"({"lande":[{"groep":"","land":"Young orchard","perm":"1","pdte":"2026/01/01",
        "odte":"2026/12/01","lusern":"0"}]})";
    // Several expected texts are made by the page builders and not copied from the reply: the dnp
    // of 152 is shown as Delete: 152, the besprondermeer of -1 as Default, and a field with perm
    // set to 1 shows Perennial Crop in place of a harvest date. The coordinates must keep all
    // their decimals and the phone number its plus sign.
    const QList<Case> cases = {
        {"probes", probesPageRows(probes, false), u"latitude"_s, u"-33.900569"_s},
        {"probes", probesPageRows(probes, false), u"longitude"_s, u"-118.4231234"_s},
        {"probes", probesPageRows(probes, false), u"selnommer"_s, u"+27821234567890"_s},
        {"probes", probesPageRows(probes, false), u"selnetwerke"_s, u"APN (Vodacom)"_s},
        {"stages", cropStageTable(stages, u"A"_s), u"dnpinterval"_s, u"Delete: 152"_s},
        {"stages", cropStageTable(stages, u"A"_s), u"besprondermeer"_s, u"Default"_s},
        {"stages", cropStageTable(stages, u"A"_s), u"maxmm"_s, u"1000.25"_s},
        {"fields", cropFactorFieldsPage(fields), u"oesdatum"_s, u"Perennial Crop"_s},
        {"fields", cropFactorFieldsPage(fields), u"land"_s, u"Young orchard"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.key.toStdString());
        SetupGridModel model;
        SetupGridView grid(&model);
        // The font is in place before setPage, so that the page is laid out with the same font
        // that the widths are checked against below.
        QFont font = grid.font();
        font.setPointSize(10);
        grid.setFont(font);
        grid.resize(1366, 400);
        model.setPage(c.content);
        grid.show();
        const int column = model.columnOf(c.key);
        ASSERT_GE(column, 0);
        const QModelIndex cell = model.index(0, column);
        ASSERT_EQ(cell.data(Qt::DisplayRole).toString(), c.shown);
        const int width = grid.columnWidth(column);
        const int advance = grid.fontMetrics().horizontalAdvance(c.shown);
        const auto kind = SetupCellKind(cell.data(SetupGridModel::KindRole).toInt());
        if (kind == SetupCellKind::Combo) {
            // How much of a combo box is left for its text depends on the style, which also has to
            // fit the arrow. The style is therefore asked for the edit field's rectangle, in a box
            // 2 pixels narrower than the column, instead of assuming a margin.
            QStyleOptionComboBox combo;
            combo.initFrom(&grid);
            combo.rect = QRect(0, 0, width - 2, 23);
            const QRect text = grid.style()->subControlRect(QStyle::CC_ComboBox, &combo,
                                                           QStyle::SC_ComboBoxEditField, &grid);
            EXPECT_GE(text.width(), advance);
        } else {
            // The cell's frame and the edit's inner margins.
            EXPECT_GE(width - 10, advance);
        }
        // Every heading of the page, line by line, in the heading's own font.
        for (int h = 0; h < model.columnCount(); ++h) {
            const QVariant headingFont = model.headerData(h, Qt::Horizontal, Qt::FontRole);
            const QFontMetrics heading(headingFont.isValid() ? headingFont.value<QFont>()
                                                             : grid.horizontalHeader()->font());
            // A heading can hold line breaks, so each line is measured by itself. It needs its own
            // width plus 6 pixels: a line of 70 pixels asks for a column of at least 76.
            for (const QString& line : model.headerData(h, Qt::Horizontal, Qt::DisplayRole).toString().split(u'\n'))
                EXPECT_LE(heading.horizontalAdvance(line), grid.columnWidth(h) - 6) << line.toStdString();
        }
    }
}

// A row of headings inside a page wraps between words, so each word fits its column whole; an open date editor
// shows the whole day beside its calendar button.
TEST(SetupGridTest, HeadingWordsAndAnOpenDateEditorFitTheirColumns)
{
    SetupPageContent content;
    for (const char* key : {"spacing", "drippers", "installed"}) {
        SetupColumn column;
        column.key = QString::fromLatin1(key);
        column.kind = column.key == u"installed"_s ? SetupCellKind::Date : SetupCellKind::Edit;
        // A starting width of 30 is too narrow for these words, so the test passes only if the
        // grid widens the columns to suit their content.
        column.width = 30;
        content.columns << column;
    }
    SetupRow headings;
    headings.kind = SetupRowKind::Headings;
    headings.values = {{u"spacing"_s, u"In-Line Spacing"_s}, {u"drippers"_s, u"Drippers / ha"_s},
                       {u"installed"_s, u"Installation date"_s}};
    SetupRow row;
    row.values = {{u"spacing"_s, u"0.5"_s}, {u"drippers"_s, u"5000"_s}, {u"installed"_s, u"2026/12/15"_s}};
    content.rows << headings << row;
    SetupGridModel model;
    SetupGridView grid(&model);
    grid.resize(900, 300);
    model.setPage(content);
    grid.show();
    // Headings inside a page are drawn in a font of their own, so the words are measured in that
    // one and not in the grid's. Row 0 is the row of headings; splitting In-Line Spacing at the
    // blank gives two words, and each must fit its column by itself with 4 pixels to spare.
    const QFontMetrics words(SetupGridDelegate::headingsFont(grid.font()));
    for (int c = 0; c < model.columnCount(); ++c)
        for (const QString& word : model.value(0, model.columns()[c].key).split(u' ', Qt::SkipEmptyParts))
            EXPECT_LE(words.horizontalAdvance(word) + 4, grid.columnWidth(c)) << word.toStdString();
    grid.editCell(1, u"installed"_s);
    auto* date = qobject_cast<QDateEdit*>(grid.gridDelegate()->openEditor());
    ASSERT_NE(date, nullptr);
    // The editor's size hint includes its calendar button, so an editor at least that wide shows
    // the full date beside it.
    EXPECT_GE(date->width(), date->sizeHint().width());
    grid.finishEditing();
}

// A row may hold another kind of cell than its column (a list, a button or a date among edits): it is shown, edited
// and given room as its own kind, in the column's place.
TEST(SetupGridTest, ACellOfItsOwnKindIsShownEditedAndGivenRoomAsThatKind)
{
    SetupPageContent content;
    SetupColumn value;
    value.key = u"value"_s;
    value.kind = SetupCellKind::Edit;
    value.width = 40;
    content.columns << value;
    const QString zone = u"America/Argentina/ComodRivadavia"_s;
    const QString caption = u"DELETE CLIENT DATABASE"_s;
    // Each row overrides its column through maps keyed by the column: kinds changes the kind of
    // cell, choices gives the list and captions the button's text. The first row sets none of
    // these and so shows the column's own kind, Edit.
    SetupRow edit, list, button, date;
    edit.values = {{u"value"_s, u"x"_s}};
    list.values = {{u"value"_s, zone}};
    list.kinds[u"value"_s] = SetupCellKind::Combo;
    // The row's present value is the second choice, so picking index 0 later is a real change and
    // must be reported.
    list.choices[u"value"_s] = {u"Africa/Johannesburg"_s, zone};
    button.kinds[u"value"_s] = SetupCellKind::Button;
    button.captions[u"value"_s] = caption;
    date.values = {{u"value"_s, u"2026-12-15"_s}};
    date.kinds[u"value"_s] = SetupCellKind::Date;
    content.rows << edit << list << button << date;
    SetupGridModel model;
    SetupGridView grid(&model);
    grid.resize(900, 300);
    model.setPage(content);
    grid.show();

    const struct {
        int row;
        SetupCellKind kind;
        bool editable;
    } cells[] = {{0, SetupCellKind::Edit, true},
                 {1, SetupCellKind::Combo, true},
                 {2, SetupCellKind::Button, false},
                 {3, SetupCellKind::Date, true}};
    // The kind comes from the row where it gives one, and whether a cell can be edited follows
    // that kind: the button is not editable although its column is made of edits.
    for (const auto& c : cells) {
        const QModelIndex cell = model.index(c.row, 0);
        EXPECT_EQ(cell.data(SetupGridModel::KindRole).toInt(), int(c.kind)) << c.row;
        EXPECT_EQ(cell.flags().testFlag(Qt::ItemIsEditable), c.editable) << c.row;
    }
    // The date was given with dashes and is read back with slashes, so the model keeps dates in
    // one form whichever way they came.
    EXPECT_EQ(model.value(3, u"value"_s), u"2026/12/15"_s);
    EXPECT_EQ(model.index(2, 0).data(Qt::DisplayRole).toString(), caption);

    // The column makes room for the list's entry beside its arrow and for the button's caption.
    QStyleOptionComboBox combo;
    combo.initFrom(&grid);
    combo.rect = QRect(0, 0, grid.columnWidth(0) - 2, 23);
    const QRect field = grid.style()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, &grid);
    EXPECT_GE(field.width(), grid.fontMetrics().horizontalAdvance(zone));
    EXPECT_GE(grid.columnWidth(0) - 10, grid.fontMetrics().horizontalAdvance(caption));

    // Each opens its own editor; the list's choice is reported as an edit of the row's cell.
    QList<QPair<int, QString>> edited;
    // Collects the row and the new text of each reported edit. The comparison below takes the
    // whole list, so a second report of the same choice would fail the test as surely as none.
    QObject::connect(&model, &SetupGridModel::cellEdited, [&](int row, int, const QString&, const QString& after) {
        edited.append({row, after});
    });
    grid.editCell(1, u"value"_s);
    auto* chooser = qobject_cast<QComboBox*>(grid.gridDelegate()->openEditor());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->currentText(), zone);
    chooser->setCurrentIndex(0);
    // Qt sends activated only when a user picks an entry, not when the index is set from code, so
    // the signal is sent by hand to stand for the user's choice.
    Q_EMIT chooser->activated(0);
    EXPECT_EQ(edited, (QList<QPair<int, QString>>{{1, u"Africa/Johannesburg"_s}}));
    grid.editCell(3, u"value"_s);
    EXPECT_NE(qobject_cast<QDateEdit*>(grid.gridDelegate()->openEditor()), nullptr);
    grid.finishEditing();
}

// A page without columns of its own shows each member of the reply in one column, whatever its case and order in
// each row; a value set on one row later is that row's alone.
TEST(SetupGridTest, ARepliesRowsShowEachMemberInOneColumnWhateverItsCaseAndOrder)
{
    const QByteArray reply = R"({"lande":[{"Land":"A","whc":"1","WHC":"2"},{"whc":"3","land":"B","Extra":"x"},
        {"land":"C"}]})";
    SetupGridModel model;
    // Member names are matched without regard to case and become columns in the order they first
    // appear: land, whc, extra. Where one row has both whc and WHC, the first one counts, so row 0
    // shows 1 and the 2 is dropped.
    model.setPage(rawSetupRows(setupPage(SetupPageId::SoilDetails), reply));
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.columns()[0].caption, u"land"_s);
    EXPECT_EQ(model.columns()[1].caption, u"whc"_s);
    EXPECT_EQ(model.columns()[2].caption, u"extra"_s);
    // The cells are listed row by row, three to a row: entry i belongs to row i / 3 and column i %
    // 3. Entry 5 is therefore row 1, column 2, the x of Extra.
    const QStringList shown = {u"A"_s, u"1"_s, QString(), u"B"_s, u"3"_s, u"x"_s, u"C"_s, QString(), QString()};
    for (int i = 0; i < shown.size(); ++i)
        EXPECT_EQ(model.index(i / 3, i % 3).data(Qt::DisplayRole).toString(), shown[i]) << i;
    EXPECT_EQ(model.row(1).identity.land, u"B"_s);
    // A cell without a value displays as empty text, so the display alone cannot tell an absent
    // member from an empty one. The row's own map can, and it must not have gained a key just
    // because another row has that column.
    EXPECT_FALSE(model.row(0).values.contains(u"extra"_s));

    // The reply gave row 2 no whc, and note is not a column at all. Both can still be set on that
    // row and read back by key, without the neighbouring rows gaining either of them.
    model.setValueQuietly(2, u"whc"_s, u"4"_s);
    model.setValueQuietly(2, u"note"_s, u"n"_s);
    EXPECT_EQ(model.value(2, u"whc"_s), u"4"_s);
    EXPECT_EQ(model.value(2, u"note"_s), u"n"_s);
    EXPECT_EQ(model.value(1, u"whc"_s), u"3"_s);
    EXPECT_FALSE(model.row(0).values.contains(u"note"_s));
    EXPECT_FALSE(model.row(1).values.contains(u"note"_s));

    // Lines of comma-separated fields: one column per place, the shorter lines' last cells empty.
    const SetupPageContent lines = rawSetupRows(setupPage(SetupPageId::SmsWarnings), "a, b\nc,d,e\n");
    // The columns are keyed by their place, counted from 1. The blank after the comma is trimmed,
    // so place 2 of the first line is b, and the line break at the end adds no third row.
    ASSERT_EQ(lines.columns.size(), 3);
    ASSERT_EQ(lines.rows.size(), 2);
    EXPECT_EQ(lines.rows[0].values.value(u"2"_s), u"b"_s);
    EXPECT_FALSE(lines.rows[0].values.contains(u"3"_s));
    EXPECT_EQ(lines.rows[1].values.value(u"3"_s), u"e"_s);
}

// A reply's rows are read as it is parsed where it has the usual "lande" array and from the whole document
// otherwise: either way, the same columns and values for members of every shape, items that are no object, other
// arrays, the client's object and texts in Windows-1252 found only after rows were read.
TEST(SetupGridTest, ARepliesRowsAreTheSameWhicheverWayTheReplyIsRead)
{
    // The page as text: its columns, then each row's values in them ("-" where the row has none), or its message.
    const auto shown = [](const SetupPageContent& page) {
        QStringList lines;
        QStringList keys;
        for (const SetupColumn& column : page.columns)
            keys << column.key;
        lines << keys.join(u',');
        for (const SetupRow& row : page.rows) {
            QStringList values;
            // Marks an absent member apart from an empty one: a null, an object or an array leaves
            // an empty value behind, while a member the row never had gives a dash.
            for (const QString& key : keys)
                values << (row.values.contains(key) ? row.values.value(key) : u"-"_s);
            lines << (row.kind == SetupRowKind::Cells ? values.join(u',') + u" @"_s + row.identity.land : row.text);
        }
        return lines.join(u'|');
    };
    // The first reply gathers the odd shapes: 1.50 keeps its final zero, the later N is dropped
    // because n is already there, and the number 3 and the nested array among the items give no
    // row. In the second row LAND fills the land column, and the columns it has no member for show
    // dashes.
    const struct {
        QByteArray reply;
        // A page with only a message has no columns, so its text begins with an empty column line,
        // followed by the bar and then the message. Rows of cells end in an at sign and the land
        // they are identified by, which stays empty for the client's object.
        QString rows;
    } cases[] = {
        {R"({"err":"0","lande":[{"land":"A","n":1.50,"b":true,"z":null,"o":{"x":"1"},"a":[1,2],"N":"9"},3,)"
         R"([{"land":"no"}],{"LAND":"B\"\u00e9","n":"2"}]})",
         u"land,n,b,z,o,a|A,1.50,true,,, @A|B\"\u00e9,2,-,-,-,- @B\"\u00e9"_s},
        {R"({"Lande":[{"land":"A"}],"lande":[{"land":"B"}]})", u"land|A @A"_s},
        {R"({"lande":"none","velde":[{"land":"A","x":"1"}]})", u"land,x|A,1 @A"_s},
        {R"({"client":{"Naam":"X","naam":"Y"}})", u"naam|X @"_s},
        {"{\"lande\":[{\"land\":\"A\"},{\"land\":\"B\xe9\"}]}", u"land|A @A|B\u00e9 @B\u00e9"_s},
        {R"({"lande":[]})", u"|Nothing to show on this page yet."_s},
        {R"([{"land":"A"}])", u"|Problem with data. Does this database have any fields set up yet?"_s},
    };
    // The remaining replies settle which part is read: of Lande and lande the first array wins, a
    // lande that is no array gives way to another array, and a client object becomes a single row.
    // A reply that is itself an array yields the message about the data. The byte e9 is not valid
    // UTF-8 here and must come out as é even though the row before it was already read.
    for (const auto& c : cases)
        EXPECT_EQ(shown(rawSetupRows(setupPage(SetupPageId::SoilDetails), c.reply)), c.rows) << c.reply.constData();
}

// Texts that differ only in their digits are as wide as each other in some fonts only (in a serif font, "11" is
// kerned): in every font, each name and number is shown whole, in a column no wider than the widest of them needs.
TEST(SetupGridTest, NamesAndNumbersThatDifferInTheirDigitsAreShownWholeInAnyFont)
{
    const QStringList texts = {u"1111111111"_s, u"Block 1111"_s, u"T1.1"_s,     u"-33.900569"_s,
                               u"7/7/2026"_s,   u"Y7Y7Y7Y7"_s,   u"W4.W4.W4"_s, u"1111.11"_s};
    SetupPageContent content;
    SetupColumn code;
    code.key = u"code"_s;
    code.kind = SetupCellKind::Edit;
    // Starts below what the texts need, so the final width comes from measuring them and not from
    // this number.
    code.width = 40;
    content.columns = {code};
    for (const QString& text : texts) {
        SetupRow row;
        row.values = {{u"code"_s, text}};
        content.rows << row;
    }
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Liberation Sans", "Liberation Serif"}) {
        for (const int size : {8, 10, 13}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(size));
            SetupGridModel model;
            SetupGridView grid(&model);
            grid.setFont(QFont(QString::fromLatin1(family), size));
            model.setPage(content);
            // The column is bounded from both sides. If the widest text measures 80 pixels, the
            // column must be 90 to 92 wide: less would cut the text off, and more would mean that
            // the width was estimated from some other text instead of measured.
            int widest = 0;
            for (const QString& text : texts) {
                const int advance = grid.fontMetrics().horizontalAdvance(text);
                EXPECT_GE(grid.columnWidth(0) - 10, advance) << text.toStdString();
                widest = std::max(widest, advance);
            }
            // The edit's frame and inner margins, and no more.
            EXPECT_LE(grid.columnWidth(0), widest + 12);
        }
    }
}

// A column that takes what the others leave gives up what they are widened by, down to its own content.
TEST(SetupGridTest, TheFillingColumnGivesUpWhatTheOthersWiden)
{
    SetupPageContent content;
    SetupColumn code;
    code.key = u"code"_s;
    code.kind = SetupCellKind::Edit;
    code.width = 40;
    SetupColumn crop;
    crop.key = u"crop"_s;
    crop.width = 200;
    crop.fills = true;
    content.columns = {code, crop};
    SetupRow row;
    row.values = {{u"code"_s, u"-33.900569"_s}, {u"crop"_s, u"Citrus"_s}};
    content.rows = {row};
    SetupGridModel model;
    SetupGridView grid(&model);
    model.setPage(content);
    EXPECT_GE(grid.columnWidth(0) - 10, grid.fontMetrics().horizontalAdvance(u"-33.900569"_s));
    // The widths of 40 and 200 add up to 240, and that sum must stay. If the number needs 85
    // pixels, the code column grows by 45 and the filling column shrinks from 200 to 155. The next
    // check sets the limit: it may not shrink below its own text.
    EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1), 240);
    EXPECT_GE(grid.columnWidth(1) - 6, grid.fontMetrics().horizontalAdvance(u"Citrus"_s));
}

// A centred number that no longer fits its column (a value set after the columns were sized) is drawn from its
// first character, and one that fits stays centred: in one font and then another, so that no width known in the
// first is taken for the second.
TEST(SetupGridTest, ANumberTooWideForItsColumnIsDrawnFromItsStartInEachFont)
{
    // The drawn member is the horizontal alignment the picture has to match, not the column's own
    // setting, which is centred in all these cases.
    struct Case {
        int points;
        QString value;
        Qt::Alignment drawn;
    };
    // "-1234" fits the column at 9 points and not at 18.
    const Case cases[] = {{9, u"-1234567.25"_s, Qt::AlignLeft}, {9, u"-1234"_s, Qt::AlignHCenter},
                          {18, u"-1234"_s, Qt::AlignLeft}, {18, u"7.5"_s, Qt::AlignHCenter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " pt " + c.value.toStdString());
        SetupPageContent content;
        SetupColumn number;
        number.key = u"n"_s;
        number.kind = SetupCellKind::Number;
        number.alignment = Qt::AlignCenter;
        number.width = 60;
        content.columns = {number};
        SetupRow row;
        // The page is laid out with this one-digit value, so the column is sized without knowledge
        // of the longer number that is put in afterwards.
        row.values = {{u"n"_s, u"1"_s}};
        content.rows = {row};
        SetupGridModel model;
        SetupGridView grid(&model);
        QFont font = grid.font();
        font.setPointSize(c.points);
        grid.setFont(font);
        grid.resize(400, 200);
        model.setPage(content);
        grid.show();
        model.setValueQuietly(0, u"n"_s, c.value);
        QImage shot(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::white);
        grid.viewport()->render(&shot);
        // The text as the cell would draw it one way and the other, in the cell's room for it.
        const QRect room = grid.visualRect(model.index(0, 0)).adjusted(5, 3, -5, -3);
        // Draws the same value in the same font and place as the cell would, on an empty white
        // picture, so that only the alignment can set the two versions apart.
        const auto drawn = [&](Qt::Alignment alignment) {
            QImage text(shot.size(), QImage::Format_ARGB32_Premultiplied);
            text.fill(Qt::white);
            QPainter painter(&text);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(grid.visualRect(model.index(0, 0)).adjusted(5, 1, -5, -1),
                             int(alignment | Qt::AlignVCenter), c.value);
            return text;
        };
        // Pixels are first reduced to dark or light at a grey value of 128, so slight differences
        // in the smoothing of the letters' edges do not count, but a shifted letter does.
        const auto differing = [&](const QImage& other) {
            int count = 0;
            for (int y = room.top(); y <= room.bottom(); ++y)
                for (int x = room.left(); x <= room.right(); ++x)
                    count += (qGray(shot.pixel(x, y)) < 128) != (qGray(other.pixel(x, y)) < 128) ? 1 : 0;
            return count;
        };
        const Qt::Alignment other = c.drawn == Qt::AlignLeft ? Qt::AlignHCenter : Qt::AlignLeft;
        // The grid's picture must be more than four times closer to the expected drawing than to
        // the other one: if the other differs in 200 pixels, the expected one may differ in at
        // most 49. Two drawings that came out alike would fail, as 0 is not less than 0, so the
        // check cannot pass on an empty cell.
        EXPECT_LT(differing(drawn(c.drawn)), differing(drawn(other)) / 4);
    }
}

TEST_F(FieldSetupPageTest, EveryMenuEntryPostsItsPageRequestInOrder)
{
    for (const SetupPageRequest& entry : setupPages()) {
        SCOPED_TRACE(entry.caption.toStdString());
        // Cleared for each entry, because several entries share a script and the first request
        // found under its path must be the one this click made.
        service.clearJournal();
        page->lbFieldSetupMenuClick(entry.id);
        const QString path = u"/actcode/apps/"_s + entry.script;
        ASSERT_TRUE(service.waitForRequests(path, 1, 10000));
        const standin::JournalEntry request = service.journalFor(path).first();
        // The order of the names is compared as well as their presence. An entry's extra fields
        // come after the common ones, so they are appended here in the order the entry lists them.
        QStringList names{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"g"_s, u"id"_s};
        for (const FormField& extra : entry.extras.items()) {
            names << extra.first;
            EXPECT_EQ(request.value(extra.first), extra.second);
        }
        EXPECT_EQ(request.fieldNames(), names);
        EXPECT_EQ(request.value(u"g"_s), entry.key);
        EXPECT_EQ(request.value(u"plaasnaam"_s), field().plaasnaam);
        // Every page shows its rows (or its own message) in place of the loading row.
        EXPECT_TRUE(pageShown());
        // The page itself is never shown in this test, so isVisible would be false throughout.
        // isVisibleTo asks whether the list would be seen if the page were, and that may hold for
        // the Cropfactors entry alone.
        EXPECT_EQ(page->lbFieldNAmes->isVisibleTo(page.get()), entry.id == SetupPageId::Cropfactors);
    }
    // The page opened last is blue, the client entries coral, the others black.
    page->lbFieldSetupMenuClick(SetupPageId::Users);
    // The entry opened last takes the blue, so the colour checks need this extra click: without
    // it, the blue entry would depend on how the list of pages ends.
    EXPECT_EQ(page->menuEntry(SetupPageId::Users)->foreground().color(), QColor(0xFF0000FFu));
    EXPECT_EQ(page->menuEntry(SetupPageId::Billing)->foreground().color(), QColor(0xFFFF7F50u));
    EXPECT_EQ(page->menuEntry(SetupPageId::Forecasts)->foreground().color(), QColor(0xFF000000u));
}

TEST_F(FieldSetupPageTest, TheGraphsFieldAndAFieldEntryAreSentAsFields)
{
    services->signIn().sCurrentLand = field(3).land;
    const SessionStamp drawn = services->signIn().stamp();
    // The lambda returns the address of its own copy of the stamp, which stays valid for as long
    // as the page holds the lambda. The stamp is taken after the land is set, so it carries field
    // 3.
    page->graphsField = [drawn] { return &drawn; };
    page->lbFieldSetupMenuClick(SetupPageId::Roots);
    ASSERT_TRUE(service.waitForRequests(kFieldSetupPageGetPage, 1, 10000));
    standin::JournalEntry request = service.journalFor(kFieldSetupPageGetPage).last();
    EXPECT_EQ(request.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"f"_s,
                                                 u"g"_s, u"id"_s}));
    EXPECT_EQ(request.value(u"f"_s), field(3).land);
    EXPECT_EQ(request.value(u"g"_s), u"roots"_s);

    // A field called like a page is still that field's crop-stage table.
    page->graphsField = {};
    page->openCropStages(u"Roots"_s);
    ASSERT_TRUE(service.waitForRequests(kFieldSetupPageGetPage, 2, 10000));
    request = service.journalFor(kFieldSetupPageGetPage).last();
    EXPECT_EQ(request.value(u"f"_s), u"Roots"_s);
    EXPECT_EQ(request.value(u"g"_s), u"cfdet"_s);
}

TEST_F(FieldSetupPageTest, TheCropfactorsFieldListOpensEachFieldsStages)
{
    page->lbFieldSetupMenuClick(SetupPageId::Cropfactors);
    // The list is filled by the reply, so row 1 can be chosen only once there are two entries.
    // Choosing it starts a second load, and the wait for a first row with dnp 0 tells the stage
    // table from the list's own page, which may still be on show.
    ASSERT_TRUE(processEventsUntil([this] { return page->lbFieldNAmes->count() > 1; }));
    page->lbFieldNAmes->setCurrentRow(1);
    ASSERT_TRUE(processEventsUntil([this] {
        return page->model->rowCountOf() > 0 && page->model->row(0).identity.dnp == u"0"_s;
    }));
    EXPECT_EQ(service.journalFor(kFieldSetupPageGetPage).last().value(u"f"_s), field(1).land);
}

// A failed load leaves no "Loading" row behind: the row says what went wrong, and a message says it once.
TEST_F(FieldSetupPageTest, AFailedLoadReplacesTheLoadingRowAndSaysSo)
{
    service.setFault(kFieldSetupPageGetPage, {standin::Fault::Http500});
    page->lbFieldSetupMenuClick(SetupPageId::General);
    // The wait is for the message, and by then the row must have changed as well. The comparison
    // with a list of exactly one text also catches a failure that is announced twice.
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(shownMessages(), QStringList{u"Problem getting data"_s});
    ASSERT_EQ(page->model->rowCountOf(), 1);
    EXPECT_EQ(page->model->row(0).kind, SetupRowKind::Failure);
    EXPECT_EQ(page->model->row(0).text, u"Problem getting data"_s);
}

TEST_F(FieldSetupPageTest, TheGridShowsEveryKindOfCellWithoutAWidgetPerCell)
{
    showFixture();
    SetupGridModel& model = *page->model;
    ASSERT_EQ(model.rowCountOf(), 3);
    EXPECT_EQ(model.row(0).kind, SetupRowKind::Group);
    EXPECT_EQ(model.data(model.index(1, model.columnOf(u"plantdatum"_s)), Qt::DisplayRole), u"2024/03/05"_s);
    // An unreadable date leaves its cell empty and the rows after it stand.
    EXPECT_EQ(model.data(model.index(2, model.columnOf(u"plantdatum"_s)), Qt::DisplayRole), QString());
    EXPECT_EQ(model.data(model.index(1, model.columnOf(u"whc_auto"_s)), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.data(model.index(1, model.columnOf(u"archive"_s)), Qt::DisplayRole), u"Archive"_s);
    EXPECT_TRUE(model.flags(model.index(1, model.columnOf(u"hektaar"_s))).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.flags(model.index(1, model.columnOf(u"land"_s))).testFlag(Qt::ItemIsEditable));
    // A group heading stretches across all columns, so its text is not cut off at the width of the
    // first one.
    EXPECT_EQ(page->lbFieldSetup->columnSpan(0, 0), model.columnCount());

    page->show();
    EXPECT_FALSE(page->lbFieldSetup->grab().isNull());
    // Before any editing there is no line edit inside the grid's viewport: cells are painted, and
    // an editor exists only while one is open. This is what keeps a page of many fields light.
    EXPECT_TRUE(page->lbFieldSetup->viewport()->findChildren<QLineEdit*>().isEmpty());
    // A combo box whose value is no choice shows none, and its editor opens with nothing picked.
    page->lbFieldSetup->editCell(1, u"gewas"_s);
    auto* combo = qobject_cast<QComboBox*>(page->lbFieldSetup->gridDelegate()->openEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), -1);
    page->lbFieldSetup->finishEditing();
    // Opening the list and leaving it without a choice must not save anything. Letting the
    // requests finish first makes the empty journal mean that no post was made, not that one is
    // still on its way.
    finishRequests(pool);
    EXPECT_TRUE(sets().isEmpty());
}

TEST_F(FieldSetupPageTest, ANumberTypedKeyByKeyIsPostedOnceOnLeaving)
{
    showFixture();
    page->show();
    page->lbFieldSetup->editCell(1, u"hektaar"_s);
    auto* line = qobject_cast<QLineEdit*>(page->lbFieldSetup->gridDelegate()->openEditor());
    ASSERT_NE(line, nullptr);
    // With the old value of 4 selected, the first key replaces it. Without this the digits would
    // be added to it.
    line->selectAll();
    type(u"12.5x"_s); // the letter is not a number and is not taken
    EXPECT_EQ(line->text(), u"12.5"_s);
    // Nothing may be posted while the number is still being typed, or the service would get 1, 12
    // and 12. as values of their own.
    finishRequests(pool);
    EXPECT_TRUE(sets().isEmpty());

    page->lbFieldSetup->finishEditing();
    ASSERT_TRUE(service.waitForRequests(kFieldSetupPageSetValue, 1, 10000));
    finishRequests(pool);
    ASSERT_EQ(sets().size(), 1);
    const standin::JournalEntry post = sets().first();
    // A save names its user fields us and pw, whereas a page request calls them username and
    // password. The order of the fields is part of what is checked.
    EXPECT_EQ(post.fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"veld"_s,
                                              u"waarde"_s, u"whc"_s, u"id"_s}));
    EXPECT_EQ(post.value(u"land"_s), field(0).land);
    EXPECT_EQ(post.value(u"veld"_s), u"hektaar"_s);
    EXPECT_EQ(post.value(u"waarde"_s), u"12.5"_s);
    EXPECT_EQ(store->fieldValue(field().groepnaam, field().plaasnaam, field().land, u"hektaar"_s), u"12.5"_s);
    // The mark for an unsaved value has to be gone once the service has accepted the save.
    EXPECT_FALSE(page->model->row(1).unsaved.contains(u"hektaar"_s));
}

TEST_F(FieldSetupPageTest, ADayPickedInTheCalendarIsSavedAtOnce)
{
    showFixture();
    page->show();
    page->lbFieldSetup->editCell(2, u"plantdatum"_s);
    auto* date = qobject_cast<QDateEdit*>(page->lbFieldSetup->gridDelegate()->openEditor());
    ASSERT_NE(date, nullptr);
    date->setDate(QDate(2025, 1, 2));
    // Setting the date from code does not count as a click in the calendar, so the signal is sent
    // by hand. No finishEditing follows: the click alone has to save the day. Row 2 began with an
    // unreadable date, so this also shows that such a cell can be given a proper one.
    Q_EMIT date->calendarWidget()->clicked(QDate(2025, 1, 2));
    ASSERT_TRUE(service.waitForRequests(kFieldSetupPageSetValue, 1, 10000));
    EXPECT_EQ(sets().first().value(u"land"_s), field(1).land);
    EXPECT_EQ(sets().first().value(u"waarde"_s), u"2025/01/02"_s);
}

TEST_F(FieldSetupPageTest, ChoicesAreSentAsTheirLevelKeepsThem)
{
    showFixture();
    // Both cells get the same choice but are saved at different levels. The field's setting is
    // sent as 1, while the probe's goes to its own script as the word Yes, together with the
    // probe's name.
    setCell(1, u"betaal"_s, u"Yes"_s);
    setCell(1, u"aktief"_s, u"Yes"_s);
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/setValueProbe.php"_s, 1, 10000));
    ASSERT_TRUE(service.waitForRequests(kFieldSetupPageSetValue, 1, 10000));
    EXPECT_EQ(sets().first().value(u"waarde"_s), u"1"_s);
    const standin::JournalEntry probe = service.journalFor(u"/actcode/apps/setValueProbe.php"_s).first();
    EXPECT_EQ(probe.value(u"waarde"_s), u"Yes"_s);
    EXPECT_EQ(probe.value(u"probe"_s), field(0).probes.value(0));
}

TEST_F(FieldSetupPageTest, ARefusedSaveMarksTheCellAndSaysSo)
{
    showFixture();
    service.setFault(kFieldSetupPageSetValue, {standin::Fault::Garbage});
    setCell(2, u"kultivar"_s, u"Golden"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Problem setting value"_s);
    // The refused value is not rolled back: Golden stays in the cell, marked as unsaved, so the
    // user sees what was typed and that the service does not have it.
    EXPECT_TRUE(page->model->row(2).unsaved.contains(u"kultivar"_s));
    EXPECT_EQ(page->model->value(2, u"kultivar"_s), u"Golden"_s);
    EXPECT_EQ(page->model->data(page->model->index(2, page->model->columnOf(u"kultivar"_s)),
                                SetupGridModel::UnsavedRole),
              true);
}

TEST_F(FieldSetupPageTest, TwoQuickChangesOfACellArriveInOrder)
{
    showFixture();
    // The service is slow to answer, which gives the second save the chance to overtake the first.
    // Were it to arrive first, the store would end up with the older value.
    service.setFault(kFieldSetupPageSetValue, {standin::Fault::Stall, 1, 400});
    setCell(1, u"kultivar"_s, u"First"_s);
    setCell(1, u"kultivar"_s, u"Second"_s);
    ASSERT_TRUE(processEventsUntil([this] { return sets().size() >= 2; }));
    finishRequests(pool);
    QStringList sent;
    for (const standin::JournalEntry& post : sets())
        sent << post.value(u"waarde"_s);
    EXPECT_EQ(sent, (QStringList{u"First"_s, u"Second"_s}));
    EXPECT_EQ(store->fieldValue(field().groepnaam, field().plaasnaam, field().land, u"kultivar"_s), u"Second"_s);
}

TEST_F(FieldSetupPageTest, AnEditLeftOpenIsSavedBeforeThePageChanges)
{
    showFixture();
    page->show();
    page->lbFieldSetup->editCell(1, u"kultivar"_s);
    auto* line = qobject_cast<QLineEdit*>(page->lbFieldSetup->gridDelegate()->openEditor());
    ASSERT_NE(line, nullptr);
    line->selectAll();
    type(u"Typed"_s);
    // The menu click comes while the editor is still open. It has to commit the typed text first,
    // because loading the new page replaces the row that the text belongs to.
    page->lbFieldSetupMenuClick(SetupPageId::Roots);
    ASSERT_TRUE(pageShown());
    QStringList order;
    for (const standin::JournalEntry& request : service.journal())
        order << request.path;
    // The whole journal is compared, so this rules out an extra request as well as a wrong order:
    // first the save, then the page.
    EXPECT_EQ(order, (QStringList{kFieldSetupPageSetValue, kFieldSetupPageGetPage}));
    EXPECT_EQ(sets().first().value(u"waarde"_s), u"Typed"_s);
}

TEST_F(FieldSetupPageTest, ASlowLoadOfAnEarlierFarmChangesNothing)
{
    const standin::Farm& farmA = service.sampleData().farms.at(0);
    const standin::Farm& farmB = service.sampleData().farms.at(1);
    // The fault carries farm A's plaasnaam, so the first load is held back while farm B's passes
    // at normal speed and its reply comes in first.
    service.setFault(kFieldSetupPageGetPage,
                     {standin::Fault::Stall, -1, 800, {}, 307, u"plaasnaam"_s, farmA.plaasnaam});
    page->lbFieldSetupMenuClick(SetupPageId::General);
    ASSERT_TRUE(service.waitForRequests(kFieldSetupPageGetPage, 1, 10000));
    selectFarm(farmB);
    page->lbFieldSetupMenuClick(SetupPageId::General);
    ASSERT_TRUE(pageShown());
    EXPECT_EQ(page->model->row(0).identity.land, farmB.fields.first().land);
    // Farm A's late reply comes in during this wait. The checks from before are then repeated,
    // since a page that accepted any reply would now show farm A's fields under farm B's name.
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(page->model->rowCountOf(), farmB.fields.size());
    EXPECT_EQ(page->model->row(0).identity.land, farmB.fields.first().land);
}

TEST_F(FieldSetupPageTest, TheWhcReplyFillsAndColoursTheLinkedCells)
{
    showFixture();
    // One change reaches further than its own cell: the save of clay_top is answered with new
    // capacities, and whc_top must show the number the store now holds instead of the 100 it
    // started with.
    setCell(1, u"clay_top"_s, u"45"_s);
    ASSERT_TRUE(service.waitForRequests(kFieldSetupPageSetValue, 1, 10000));
    finishRequests(pool);
    const QString top = store->fieldValue(field().groepnaam, field().plaasnaam, field().land, u"whc_top"_s);
    EXPECT_EQ(page->model->value(1, u"whc_top"_s), top);
    EXPECT_NE(top, u"100"_s);
    // The top soil's parts no longer add up to 100: its capacity is red; the bottom's still do: green.
    EXPECT_EQ(page->model->row(1).colours.value(u"whc_top"_s), QColor(0xFFFF0000u));
    EXPECT_EQ(page->model->row(1).colours.value(u"whc_bottom"_s), QColor(0xFF008000u));

    // Ticking the automatic capacity fills both and locks them.
    page->model->setData(page->model->index(1, page->model->columnOf(u"whc_auto"_s)), Qt::Checked,
                         Qt::CheckStateRole);
    // The save of clay_top was the first post and the tick is the second, hence the wait for two.
    ASSERT_TRUE(processEventsUntil([this] { return sets().size() >= 2; }));
    finishRequests(pool);
    EXPECT_FALSE(page->model->flags(page->model->index(1, page->model->columnOf(u"whc_top"_s)))
                     .testFlag(Qt::ItemIsEnabled));
    EXPECT_FALSE(page->model->flags(page->model->index(1, page->model->columnOf(u"whc_bottom"_s)))
                     .testFlag(Qt::ItemIsEnabled));
}

TEST_F(FieldSetupPageTest, AddingACropTypeSavesWhatIsTypedAndCancelSavesNothing)
{
    showFixture();
    auto dialog = [] {
        QInputDialog* found = nullptr;
        // The search is repeated while events run, as the dialog may open a little later. A dialog
        // that is closed but not yet deleted is passed over by the visibility test, so the second
        // search cannot return the cancelled one. The result is null when none turns up.
        processEventsUntil([&found] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible())
                    found = d;
            return found != nullptr;
        });
        return found;
    };
    // The call returns while the dialog is still open, which is why the test can look for it
    // afterwards and answer it.
    setCell(1, u"gewas"_s, QString::fromLatin1(SetupSetters::kAddNew));
    QInputDialog* cancelled = dialog();
    ASSERT_NE(cancelled, nullptr);
    cancelled->reject();
    finishRequests(pool);
    EXPECT_TRUE(sets().isEmpty());
    // The entry that asks for a new name must not stay behind as the cell's value, so after a
    // cancel the cell is back at Plums.
    EXPECT_EQ(page->model->value(1, u"gewas"_s), u"Plums"_s);

    setCell(1, u"gewas"_s, QString::fromLatin1(SetupSetters::kAddNew));
    QInputDialog* typed = dialog();
    ASSERT_NE(typed, nullptr);
    typed->setTextValue(u"Lucerne"_s);
    typed->accept();
    ASSERT_TRUE(service.waitForRequests(kFieldSetupPageSetValue, 1, 10000));
    EXPECT_EQ(sets().first().value(u"waarde"_s), u"Lucerne"_s);
    EXPECT_EQ(page->model->value(1, u"gewas"_s), u"Lucerne"_s);
    // The new name also joins the cell's choices, so that it can be picked again from the list.
    EXPECT_TRUE(page->model->data(page->model->index(1, page->model->columnOf(u"gewas"_s)), SetupGridModel::ChoicesRole)
                    .toStringList()
                    .contains(u"Lucerne"_s));
}

TEST_F(FieldSetupPageTest, TheArchiveButtonHandsTheFieldOverWithoutAPost)
{
    showFixture();
    QString archived;
    QObject::connect(page.get(), &FieldSetupPage::archiveRequested, [&archived](const QString& land) { archived = land; });
    // The click is handed straight to the setters. Row 2 is the second field because of the
    // heading in row 0, and the journal is checked as a whole, so a request to any script would
    // fail the test.
    page->setters->cellClicked(2, page->model->columnOf(u"archive"_s));
    EXPECT_EQ(archived, field(1).land);
    finishRequests(pool);
    EXPECT_TRUE(service.journal().isEmpty());
}

// The cells a change enables, shows or colours, by the setting changed.
TEST_F(FieldSetupPageTest, LinkedCellsFollowTheChange)
{
    SetupPageContent content;
    auto column = [](const QString& key, SetupCellKind kind, SetterLevel level, const QString& linked = {}) {
        SetupColumn c;
        c.key = key;
        c.kind = kind;
        c.level = level;
        c.linkedKey = linked;
        c.choices = {u"rain gauge"_s, u"Flow Meter"_s};
        return c;
    };
    // Three settings each name the cell that follows them: auto_onttrekking steers lewering,
    // gewas_permanent steers plantdatum and sensortipe steers flowpicture. Checks and choices are
    // set apart by level, too, since the probe's setting is saved through another script.
    content.columns = {column(u"auto_onttrekking"_s, SetupCellKind::Check, SetterLevel::Field, u"lewering"_s),
                       column(u"lewering"_s, SetupCellKind::Number, SetterLevel::Field),
                       column(u"gewas_permanent"_s, SetupCellKind::Check, SetterLevel::Field, u"plantdatum"_s),
                       column(u"plantdatum"_s, SetupCellKind::Date, SetterLevel::Field),
                       column(u"sensortipe"_s, SetupCellKind::Combo, SetterLevel::Probe, u"flowpicture"_s),
                       column(u"flowpicture"_s, SetupCellKind::Icon, SetterLevel::Probe)};
    SetupRow row;
    row.identity = {{}, {}, field().land, field().probes.value(0), {}, {}};
    row.values = {{u"auto_onttrekking"_s, u"0"_s}, {u"gewas_permanent"_s, u"1"_s}, {u"sensortipe"_s, u"rain gauge"_s}};
    content.rows = {row};
    page->setters->setFarm(field().groepnaam, field().plaasnaam);
    page->model->setPage(content);
    SetupGridModel& model = *page->model;
    auto enabled = [&model](const QString& key) {
        return model.flags(model.index(0, model.columnOf(key))).testFlag(Qt::ItemIsEnabled);
    };

    model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole);
    // Checked without waiting for the reply: ticking the setting locks the linked number at once.
    EXPECT_FALSE(enabled(u"lewering"_s));
    setCell(0, u"sensortipe"_s, u"Flow Meter"_s);
    EXPECT_FALSE(model.row(0).hidden.contains(u"flowpicture"_s));
    setCell(0, u"sensortipe"_s, u"rain gauge"_s);
    EXPECT_TRUE(model.row(0).hidden.contains(u"flowpicture"_s));
    model.setData(model.index(0, model.columnOf(u"gewas_permanent"_s)), Qt::Unchecked, Qt::CheckStateRole);
    // Two posts are expected here although four changes were made: the two ticks are field
    // settings, while both choices of sensortipe went to the probe's script.
    ASSERT_TRUE(processEventsUntil([this] { return sets().size() >= 2; }));
    finishRequests(pool);
    EXPECT_TRUE(model.row(0).hidden.contains(u"plantdatum"_s));
    EXPECT_EQ(service.journalFor(u"/actcode/apps/setValueProbe.php"_s).last().value(u"waarde"_s), u"rain gauge"_s);
}

TEST_F(FieldSetupPageTest, ARefusedStageDeleteLeavesTheLineAsItWas)
{
    SetupPageContent content;
    SetupColumn amount;
    amount.key = u"besprhoeveel"_s;
    amount.kind = SetupCellKind::Edit;
    amount.level = SetterLevel::CropStage;
    SetupColumn remove;
    remove.key = u"delete"_s;
    remove.kind = SetupCellKind::Button;
    remove.level = SetterLevel::CropStage;
    remove.picture = u"Delete"_s;
    content.columns = {amount, remove};
    for (const QString& dnp : {u"30"_s, u"999"_s}) {
        SetupRow row;
        row.identity.land = field().land;
        row.identity.dnp = dnp;
        row.values = {{u"besprhoeveel"_s, u"8"_s}};
        content.rows << row;
    }
    page->setters->setFarm(field().groepnaam, field().plaasnaam);
    page->model->setPage(content);
    SetupGridModel& model = *page->model;

    // Nothing to irrigate shows red once saved.
    setCell(0, u"besprhoeveel"_s, u"0"_s);
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/setValueGewas.php"_s, 1, 10000));
    finishRequests(pool);
    EXPECT_EQ(model.row(0).colours.value(u"besprhoeveel"_s), QColor(0xFFFF0000u));
    // A crop-stage save carries the dnp that picks out the line, in the place where a field save
    // has whc.
    EXPECT_EQ(service.journalFor(u"/actcode/apps/setValueGewas.php"_s).first().fieldNames(),
              (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"veld"_s, u"waarde"_s,
                           u"dnp"_s, u"id"_s}));

    // The service knows no line 999: its delete is refused and the line stays.
    page->setters->cellClicked(1, 1);
    // Deleting asks first, and the request goes out only after the answer. Column 1 is the button.
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(processEventsUntil([] { return messageText() == u"Problem deleting"_s; }));
    // After a refusal the line must be usable again, with the button's caption back at Delete and
    // the cell enabled, so that the user can try once more.
    EXPECT_TRUE(model.row(1).enabled);
    EXPECT_EQ(model.index(1, 1).data().toString(), u"Delete"_s);
    EXPECT_TRUE(model.flags(model.index(1, 1)).testFlag(Qt::ItemIsEnabled));
    // The refusal's message is closed first, so that the next question is the only box left to
    // answer.
    closeMessages();

    page->setters->cellClicked(0, 1);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    // An accepted delete keeps the line in the grid but disables it, and its button then reads
    // Deleted. The row numbers of the other lines therefore do not shift.
    ASSERT_TRUE(processEventsUntil([&model] { return !model.row(0).enabled; }));
    EXPECT_EQ(model.index(0, 1).data().toString(), u"Deleted"_s);
}

} // namespace
} // namespace ovira::test
