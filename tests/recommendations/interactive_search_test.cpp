/*
 * Runs the interactive search page against the test service, from the filter lists to the result
 * rows. Opening the page asks for the filters, puts back the saved ticks and asks for one count;
 * each later tick asks for another, and a count within the limit enables the Load button. A load
 * fills tables that LoadInteractiveResultsList() turns into rows, so tests change a setting or a
 * table and call it again without a new load. Clicks are handed straight to the list's onRow() and
 * onCell(), and the signals that follow are collected as text.
 */
#include "recommendations/interactive_search_page.h"
#include "recommendations/recommendations_layout.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_rows.h"
#include "core/i18n/language_dictionary.h"
#include "core/store/memory_db.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/services_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

using namespace ovira;
using namespace Qt::StringLiterals;
using standin::Fault;

namespace {

// Filters, counts and loads all go to this one script; the form's "action" field tells them apart.
const QString kScript = u"/actcode/apps/interactiveRecommendations.php"_s;

// The signed-in farm is one that is not searched for, so a test can see when the page names the
// open farm and when it names a row's.
class InteractiveSearchTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        // The wrapper ends SetUp when the services did not start; without it the next line would
        // use them all the same.
        ASSERT_NO_FATAL_FAILURE(startServices());
        services->WriteSetting(u"username"_s, u"demo"_s);
        services->signIn().sCurrentPassword = u"demo"_s;
        services->signIn().sCurrentGroep = u"Home Groep"_s;
        services->signIn().sCurrentPlaas = u"Home Plaas"_s;
        // Made after the user and the open farm are set, but not opened, so a test can still write
        // saved filters before openPage() reads them.
        page = std::make_unique<InteractiveSearchPage>(*services);
        page->resize(1200, 700);
    }

    // Opens the page and waits for the filters and the count of the restored ticks.
    void openPage()
    {
        page->tabInteractiveClick();
        ASSERT_TRUE(test::finishRequests(pool));
        // One request for the filters and one count. Tests that tick afterwards therefore start
        // from a single count.
        ASSERT_EQ(service.journalFor(kScript).size(), 2);
    }

    // Picks the requests of one action, in the order of the journal.
    QList<standin::JournalEntry> requests(const QString& action) const
    {
        QList<standin::JournalEntry> found;
        for (const auto& entry : service.journalFor(kScript))
            if (entry.value(u"action"_s) == action)
                found << entry;
        return found;
    }

    QListWidgetItem* value(const QString& key, const QString& text) const
    {
        // A key without a list gives a null pointer, which the loop condition catches, so an
        // unknown key and an unknown text both end in nullptr. Values hidden by the search box are
        // still found.
        const QListWidget* list = page->valueList(key);
        for (int i = 0; list && i < list->count(); ++i)
            if (list->item(i)->text() == text)
                return list->item(i);
        return nullptr;
    }

    // Flips the tick instead of setting it, so a value restored as ticked would be switched off by
    // this.
    void tick(const QString& key, const QString& text)
    {
        QListWidgetItem* item = value(key, text);
        ASSERT_NE(item, nullptr) << qPrintable(text);
        // The change of state is what makes the page ask for a new count; nothing else needs to be
        // called.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    // Two farms of the demo user besides the large one that share a field group, so a search spans farms and
    // areas with the same group on two farms.
    QPair<const standin::Farm*, const standin::Farm*> farmsSharingAGroup(QString* group) const
    {
        const auto& data = service.sampleData();
        const auto* demo = data.user(u"demo"_s);
        const auto farms = data.farmsOf(demo->ownFarms + demo->otherFarms);
        // Tries every ordered pair and stops at the first two different farms with a common group.
        // "Rietvlei", the large one, is passed over on both sides.
        for (const auto* a : farms)
            for (const auto* b : farms)
                if (a != b && a->plaasnaam != u"Rietvlei"_s && b->plaasnaam != u"Rietvlei"_s)
                    for (const auto& fa : a->fields)
                        for (const auto& fb : b->fields)
                            if (fa.landgroep == fb.landgroep) {
                                *group = fa.landgroep;
                                // The group is written only when a pair is found. The pointers
                                // lead into the service's own sample data and own nothing.
                                return {a, b};
                            }
        // Callers check the first pointer before they use either of them or the group.
        return {nullptr, nullptr};
    }

    // Returns a copy, so a test can go on reading its rows while a click or a rebuild replaces
    // those in the list.
    std::vector<ListRow> resultRows() const { return page->lbInteractiveResults->aanbevelings()->rows(); }

    std::unique_ptr<InteractiveSearchPage> page;
};

TEST_F(InteractiveSearchTest, FiltersComeWithTheSavedTicksAndOneCountOfThem)
{
    // Saved values are joined with ";" and begin with one. The second name is not among the farms
    // the service offers.
    services->WriteSetting(u"filter farm"_s, u";Rietvlei;No Longer Offered"_s);
    ASSERT_NO_FATAL_FAILURE(openPage());

    QStringList keys;
    // The filter's key is kept in the item's data, apart from the caption the user sees.
    for (int i = 0; i < page->lbInteractiveInput->count(); ++i)
        keys << page->lbInteractiveInput->item(i)->data(Qt::UserRole + 1).toString();
    EXPECT_EQ(keys, (QStringList{u"farm"_s, u"crop"_s, u"fieldgroup"_s}));
    EXPECT_EQ(value(u"farm"_s, u"Rietvlei"_s)->checkState(), Qt::Checked);
    EXPECT_EQ(page->searchBox(u"farm"_s)->placeholderText(), u"Search..."_s);

    const auto filters = requests(u"interactivelistfilters"_s);
    ASSERT_EQ(filters.size(), 1);
    // Only the last five names are compared; the fields in front of them are left open.
    EXPECT_EQ(filters[0].fieldNames().mid(filters[0].fieldNames().size() - 5),
              (QStringList{u"username"_s, u"password"_s, u"listfilters"_s, u"order"_s, u"id"_s}));
    EXPECT_EQ(filters[0].value(u"groepnaam"_s), u"Home Groep"_s);

    // Restoring the ticks asks no count of its own: only the one after the lists are built.
    const auto counts = requests(u"interactivecount"_s);
    ASSERT_EQ(counts.size(), 1);
    const QStringList names = counts[0].fieldNames();
    // The names are compared from "findfields" on. A filter with nothing ticked is still sent,
    // with an empty value, as "crop" is here.
    EXPECT_EQ(names.mid(names.indexOf(u"findfields"_s)),
              (QStringList{u"findfields"_s, u"farm"_s, u"crop"_s, u"fieldgroup"_s, u"order"_s, u"id"_s}));
    // This field is what a load has and a count has not.
    EXPECT_FALSE(counts[0].hasField(u"getrecommendations"_s));
    // The farm no longer offered is gone from the request, and the check of the setting below
    // shows it is gone from the saved ticks as well.
    EXPECT_EQ(counts[0].value(u"farm"_s), u";Rietvlei"_s);
    EXPECT_EQ(counts[0].value(u"crop"_s), QString());
    EXPECT_EQ(services->ReadSetting(u"filter farm"_s), u";Rietvlei"_s);
    // The count reached the service; its answer sets the button once it is back.
    ASSERT_TRUE(test::processEventsUntil([this] { return page->btnInteractiveLoad->isEnabled(); }));
    // The number is that of all fields of the one ticked farm.
    EXPECT_EQ(page->btnInteractiveLoad->text(), u"Load 60 fields."_s);
    EXPECT_TRUE(page->btnInteractiveLoad->isEnabled());
}

TEST_F(InteractiveSearchTest, SearchBoxNarrowsTheValuesAndInvertAsksExactlyOneCount)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    QListWidget* farms = page->valueList(u"farm"_s);
    ASSERT_GE(farms->count(), 3);
    // The capital V in the middle shows that the search ignores case.
    page->searchBox(u"farm"_s)->setText(u"rietV"_s);
    int shown = 0;
    // Narrowing hides values but does not remove them, so count() and the positions used below
    // stay as they were.
    for (int i = 0; i < farms->count(); ++i)
        shown += farms->item(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 1);

    farms->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(test::finishRequests(pool));
    // The tick's own count is finished by now, so whatever is added after this belongs to the
    // inversion.
    const qsizetype before = requests(u"interactivecount"_s).size();
    // Only one value is still shown, so at least one of the two checked below is hidden: the
    // inversion reaches hidden values too. It changes many ticks at once and must still ask for
    // one count, not one for each.
    page->invertLabel(u"farm"_s)->click();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(farms->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(farms->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(requests(u"interactivecount"_s).size(), before + 1);
    // The first value is now off, so the saved text begins with the second.
    EXPECT_TRUE(services->ReadSetting(u"filter farm"_s).startsWith(u';' + farms->item(1)->text()));
}

TEST_F(InteractiveSearchTest, CountCaptions)
{
    struct Case {
        QString reply;
        QString caption;
        bool enabled;
    };
    // The limit lies between 250, which may be loaded, and 251, which may not. A negative number,
    // an error page and an empty reply end like "0", with the button off.
    const Case cases[] = {
        {u"250"_s, u"Load 250 fields."_s, true},
        {u"1"_s, u"Load 1 fields."_s, true},
        {u"251"_s, u"251 fields will take too long, please filter more."_s, false},
        {u"0"_s, u"No fields found based on your filters."_s, false},
        {u"-4"_s, u"No fields found based on your filters."_s, false},
        {u"<html>error</html>"_s, u"No fields found based on your filters."_s, false},
        {QString(), u"No fields found based on your filters."_s, false},
    };
    for (const Case& c : cases) {
        // The reply is handed over directly, so the page need not be opened and no request is
        // made.
        page->loadInteractiveCountShow(c.reply);
        EXPECT_EQ(page->btnInteractiveLoad->text(), c.caption) << qPrintable(c.reply);
        EXPECT_EQ(page->btnInteractiveLoad->isEnabled(), c.enabled) << qPrintable(c.reply);
    }
}

// Counts can come back in another order than they were asked; the button must follow the newest
// question, not the last answer.
TEST_F(InteractiveSearchTest, AnOlderCountAnsweringLastDoesNotSetTheButton)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    QString group;
    const auto [a, b] = farmsSharingAGroup(&group);
    ASSERT_NE(a, nullptr);
    // The first count (one farm) is slow; the newer one (both farms) answers first.
    service.setFault(kScript, {.kind = Fault::Stall,
                               .times = 1,
                               .delayMs = 1500,
                               .whenField = u"farm"_s,
                               .whenValue = u";"_s + a->plaasnaam});
    // The order of the two ticks matters. The first request names only this farm and meets the
    // stall; the second names both, does not match the fault's value and is answered at once.
    tick(u"farm"_s, a->plaasnaam);
    tick(u"farm"_s, b->plaasnaam);
    // Also waits for the stalled count, so the button is read after the late answer has come in.
    ASSERT_TRUE(test::finishRequests(pool));
    // One count from opening and one for each tick: the older one was really sent and not merely
    // skipped.
    ASSERT_EQ(requests(u"interactivecount"_s).size(), 3);
    // Had the late answer won, the caption would show the first farm's fields alone.
    const int both = int(a->fields.size() + b->fields.size());
    EXPECT_EQ(page->btnInteractiveLoad->text(), u"Load "_s + QString::number(both) + u" fields."_s);
}

TEST_F(InteractiveSearchTest, LoadWaitsForACountThenListsEveryFarmsFieldsUnderItsOwnHeaders)
{
    // Opened without openPage(), which would wait for the replies; the button has to be seen
    // before any count is back.
    page->tabInteractiveClick();
    EXPECT_FALSE(page->btnInteractiveLoad->isEnabled()); // nothing counted yet
    ASSERT_TRUE(test::finishRequests(pool));

    QString group;
    const auto [a, b] = farmsSharingAGroup(&group);
    ASSERT_NE(a, nullptr);
    // The common group limits the search to rows that have the same group name on two farms, where
    // headers could be merged by mistake.
    tick(u"farm"_s, a->plaasnaam);
    tick(u"farm"_s, b->plaasnaam);
    tick(u"fieldgroup"_s, group);
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_TRUE(page->btnInteractiveLoad->isEnabled());
    page->btnInteractiveLoad->click();
    // Checked before the reply is waited for: the results tab comes forward on the click.
    EXPECT_EQ(page->tcInteractive->currentWidget(), page->tabInteractiveResults);
    ASSERT_TRUE(test::finishRequests(pool));

    const auto loads = requests(u"interactiveload"_s);
    ASSERT_EQ(loads.size(), 1);
    // Marks the request as one for the rows and not only for their number.
    EXPECT_EQ(loads[0].value(u"getrecommendations"_s), u"1"_s);
    EXPECT_EQ(loads[0].value(u"fieldgroup"_s), u";"_s + group);

    QStringList headers;
    QSet<QString> farmsOfRows;
    QString deficitHeading;
    // Gathers the group titles, the farms of the field rows and the deficit heading in one pass
    // over the rows.
    for (const ListRow& row : resultRows()) {
        if (row.kind == RowKind::GroupHeader)
            headers << std::get<GroupHeaderData>(row.data).title;
        if (row.kind == RowKind::ColumnHeader)
            deficitHeading = std::get<ColumnHeaderData>(row.data).deficit;
        if (const FieldData* field = row.field()) {
            farmsOfRows << row.groep + u'/' + row.plaas;
            // Each field row carries its farm's name as a line of its own, since the list mixes
            // farms.
            EXPECT_EQ(field->farmLine, row.plaas);
            EXPECT_EQ(field->landgroep, group);
        }
    }
    EXPECT_EQ(farmsOfRows, (QSet<QString>{a->groepnaam + u'/' + a->plaasnaam, b->groepnaam + u'/' + b->plaasnaam}));
    // One title per farm in capitals, in the form "GROUP - FARM - FIELD GROUP", although the field
    // group is the same for both.
    QStringList expected{(a->groepnaam + u" - "_s + a->plaasnaam + u" - "_s + group).toUpper(),
                         (b->groepnaam + u" - "_s + b->plaasnaam + u" - "_s + group).toUpper()};
    // Both lists are sorted, so the test says nothing on which farm comes first.
    std::sort(expected.begin(), expected.end());
    std::sort(headers.begin(), headers.end());
    EXPECT_EQ(headers, expected);
    EXPECT_EQ(deficitHeading, u"Deficit"_s);
    // The farm the user has open elsewhere is left as it was.
    EXPECT_EQ(services->signIn().sCurrentPlaas, u"Home Plaas"_s);
}

// The results name the deficit column as well as the unit column; a translated unit heading, wider than its
// column, must not run into the deficit heading as it may over a farm's headless deficit column.
TEST_F(InteractiveSearchTest, TranslatedDeficitAndUnitHeadingsAreDrawnWholeWithoutOverlapping)
{
    services->WriteSetting(u"filter farm"_s, u";Rietvlei"_s);
    ASSERT_NO_FATAL_FAILURE(openPage());
    page->btnInteractiveLoad->click();
    ASSERT_TRUE(test::finishRequests(pool));
    // The dictionary is shared by the whole program. The guard empties it even when an ASSERT
    // leaves the test early, or later tests would see translated captions.
    const auto forget = qScopeGuard([] { languageDictionary().clear(); });

    const struct {
        QString deficit, unit;
    } languages[] = {{u"Déficit"_s, u"Unidad"_s}, {u"Tekort"_s, u"Eenheid"_s}, {u"Deficit"_s, u"Unit"_s}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.unit.toStdString());
        languageDictionary().replaceAll({{u"Deficit"_s, language.deficit}, {u"Unit"_s, language.unit}});
        // Builds the rows again from the tables already loaded, so the new words reach the
        // headings without another request.
        page->LoadInteractiveResultsList();
        int header = -1;
        const auto rows = resultRows();
        // The condition on header ends the loop at the first column header.
        for (int i = 0; i < int(rows.size()) && header < 0; ++i)
            if (rows[size_t(i)].kind == RowKind::ColumnHeader)
                header = i;
        ASSERT_GE(header, 0);
        std::optional<ListCell> deficit, unit;
        // The deficit heading is known only by its translated caption, while the unit heading is
        // found by its action whatever it says.
        for (const ListCell& cell : page->lbInteractiveResults->cellsOf(header)) {
            if (cell.text == language.deficit)
                deficit = cell;
            if (cell.action == CellAction::UnitSwitch)
                unit = cell;
        }
        // Both are dereferenced from here on, so a missing heading has to end the test.
        ASSERT_TRUE(deficit && unit);
        EXPECT_EQ(unit->text, language.unit);
        // The wider the translation, the further the unit heading reaches to the left, towards the
        // deficit heading.
        EXPECT_FALSE(unit->rect.intersects(deficit->rect))
            << unit->rect.left() << " < " << deficit->rect.right();
        // The unit heading stays over the unit column; neither heading reaches back over the field's name.
        EXPECT_EQ(unit->rect.right(), 344);
        EXPECT_GE(deficit->rect.left(), 165);
        // Measured with the fonts the list paints with: each caption is drawn whole inside its own cell.
        for (const ListCell* cell : {&*deficit, &*unit}) {
            EXPECT_TRUE(textFits(*cell)) << cell->text.toStdString();
            EXPECT_FALSE(cell->clipped || cell->elide) << cell->text.toStdString();
        }
    }
}

TEST_F(InteractiveSearchTest, OnlyTheFirstForecastWhenAskedAndADoubleClickNamesTheRowsFarm)
{
    QString group;
    const auto [a, b] = farmsSharingAGroup(&group);
    ASSERT_NE(a, nullptr);
    // Two farms are ticked before opening, so the results need more than one forecast as long as
    // the check box is off.
    services->WriteSetting(u"filter farm"_s, u";Rietvlei;"_s + a->plaasnaam);
    ASSERT_NO_FATAL_FAILURE(openPage());

    const auto areaHeaders = [this] {
        int n = 0;
        for (const ListRow& row : resultRows())
            n += row.kind == RowKind::AreaHeader ? 1 : 0;
        return n;
    };
    page->btnInteractiveLoad->click();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_GE(areaHeaders(), 3); // Rietvlei's two areas and the other farm's
    // The box acts when the rows are built, hence the rebuild below; the loaded data stays the
    // same.
    page->cbInteractiveForecast->setChecked(true);
    page->LoadInteractiveResultsList();
    EXPECT_EQ(areaHeaders(), 1);

    QStringList opened;
    QObject::connect(page.get(), &InteractiveSearchPage::fieldGraphsRequested,
                     [&opened](const QString& groep, const QString& plaas, const QString& land) {
                         opened << groep << plaas << land;
                     });
    const auto rows = resultRows();
    // Takes the first field row of the other farm, double-clicks it and stops, so one signal is
    // expected with that row's group, farm and field.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].field() && rows[i].plaas == a->plaasnaam) {
            page->lbInteractiveResults->onRow(ListMouse::DoubleClick, int(i));
            EXPECT_EQ(opened, (QStringList{a->groepnaam, a->plaasnaam, rows[i].field()->land}));
            break;
        }
    // Fails the test if no row of that farm was found, since the loop would then have checked
    // nothing.
    EXPECT_FALSE(opened.isEmpty());
}

TEST_F(InteractiveSearchTest, QuickViewAndDismissOfAResultRowNameThatRowsFarm)
{
    QString group;
    const auto [a, b] = farmsSharingAGroup(&group);
    ASSERT_NE(a, nullptr);
    services->signIn().bMayEditData = true;
    services->WriteSetting(u"filter farm"_s, u";Rietvlei;"_s + a->plaasnaam);
    QStringList asked;
    // Makes a slot that writes its label and the row's place as one text. The label is captured by
    // value because the parameter is gone when the signal comes; the list is captured by reference
    // so that all slots fill the same one.
    const auto record = [&asked](const QString& what) {
        return [&asked, what](const QString& groep, const QString& plaas, const QString& land) {
            asked << what + u':' + groep + u'/' + plaas + u'/' + land;
        };
    };
    QObject::connect(page.get(), &InteractiveSearchPage::quickViewRequested, record(u"quick"_s));
    // This signal has a fourth value the record does not need, so it is taken off before the call
    // is passed on.
    QObject::connect(page.get(), &InteractiveSearchPage::assistantDismissRequested,
                     [&](const QString& groep, const QString& plaas, const QString& land, qint64) {
                         record(u"dismiss"_s)(groep, plaas, land);
                     });
    ASSERT_NO_FATAL_FAILURE(openPage());
    page->btnInteractiveLoad->click();
    ASSERT_TRUE(test::finishRequests(pool));

    // Clicks the first cell of that action on the first row the predicate picks.
    const auto clickCell = [this](CellAction action, const std::function<bool(const ListRow&)>& pick) {
        // The copy of the rows keeps the row's names readable after the click, even if the click
        // changes the list.
        const auto rows = resultRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!pick(rows[i]))
                continue;
            for (const ListCell& cell : page->lbInteractiveResults->cellsOf(int(i)))
                if (cell.action == action) {
                    page->lbInteractiveResults->onCell(ListMouse::Click, int(i), cell, {});
                    // The field is dereferenced here, so a predicate must accept field rows only,
                    // as both calls below do. An empty text is returned when nothing was clicked.
                    return QString(rows[i].groep + u'/' + rows[i].plaas + u'/' + rows[i].field()->land);
                }
        }
        return QString();
    };
    const QString quick =
        clickCell(CellAction::QuickView, [&](const ListRow& r) { return r.field() && r.plaas == a->plaasnaam; });
    const QString dismissed =
        clickCell(CellAction::IssueDismiss, [](const ListRow& r) { return r.field() && r.field()->issue; });
    ASSERT_FALSE(quick.isEmpty());
    ASSERT_FALSE(dismissed.isEmpty()); // issues of a search carry no candismiss: Dismiss is offered on each
    EXPECT_TRUE(quick.startsWith(a->groepnaam + u'/' + a->plaasnaam + u'/')) << qPrintable(quick);
    // Comparing the whole list also proves that neither click sent the other's signal or sent its
    // own twice.
    EXPECT_EQ(asked, (QStringList{u"quick:"_s + quick, u"dismiss:"_s + dismissed}));
}

// The cells the search results share with the Recommendations list act as there, each naming its own row's farm:
// photo, split, the "Unit" heading, the probe, rain values, forecast days and area headers.
TEST_F(InteractiveSearchTest, EveryCellOfAResultRowActsAsOnTheRecommendationsList)
{
    services->signIn().bMayEditFields = true;
    services->WriteSetting(u"filter farm"_s, u";Rietvlei"_s);
    ASSERT_NO_FATAL_FAILURE(openPage());
    page->btnInteractiveLoad->click();
    ASSERT_TRUE(test::finishRequests(pool));
    // A search asks for no rain columns; a 30-days value of the first gauge opens its monthly summary.
    ASSERT_TRUE(services->memory().exec(u"update tblAanbevelings set rain1_6_value = ?"_s, {u"12"_s}));
    // The table was changed behind the list's back; the rows have to be built again to show the
    // rain value.
    page->LoadInteractiveResultsList();

    QStringList asked;
    const auto farmOf = [](const QString& groep, const QString& plaas, const QString& land) -> QString {
        return groep + u'/' + plaas + u'/' + land;
    };
    // The signals are those of the base page, reached through the search page. Values that are not
    // checked, such as the last one here, are left without a name.
    QObject::connect(page.get(), &AanbevelingsListPage::photoRequested,
                     [&](auto groep, auto plaas, auto land, auto photo, auto) {
                         asked << u"photo "_s + farmOf(groep, plaas, land) + u' ' + photo;
                     });
    QObject::connect(page.get(), &AanbevelingsListPage::unitSwitchRequested, [&] { asked << u"unit"_s; });
    QObject::connect(page.get(), &AanbevelingsListPage::probeQuickViewRequested,
                     [&](auto groep, auto plaas, auto land, auto probe, auto) {
                         asked << u"probe "_s + farmOf(groep, plaas, land) + u' ' + probe;
                     });
    QObject::connect(page.get(), &AanbevelingsListPage::rainDetailRequested,
                     [&](auto groep, auto plaas, auto land, auto column, int gauge, auto) {
                         asked << u"rain "_s + farmOf(groep, plaas, land) + u' ' + column + QString::number(gauge);
                     });
    QObject::connect(page.get(), &AanbevelingsListPage::monthlyFlowSummaryRequested,
                     [&](auto groep, auto plaas, auto land, int gauge) {
                         asked << u"monthly "_s + farmOf(groep, plaas, land) + QString::number(gauge);
                     });
    QObject::connect(page.get(), &AanbevelingsListPage::forecastDayClicked,
                     [&](const QString& area) { asked << u"forecast "_s + area; });
    QObject::connect(page.get(), &AanbevelingsListPage::forecastMapRequested,
                     [&](const QString& area) { asked << u"map "_s + area; });

    AanbevelingsListView* list = page->lbInteractiveResults;
    // The first cell of that action (and kind of mouse event) on a row, as the list hands it over.
    const auto act = [&](ListMouse kind, CellAction action, const std::function<bool(const ListCell&)>& pick = {}) {
        // Looks for the cell in the rows as they were before the click and returns that row, so
        // the signal can be compared with the place it came from.
        const auto rows = resultRows();
        for (size_t i = 0; i < rows.size(); ++i)
            for (const ListCell& cell : list->cellsOf(int(i)))
                if (cell.action == action && (!pick || pick(cell))) {
                    list->onCell(kind, int(i), cell, {});
                    return rows[i];
                }
        // A missing cell is reported without stopping the test. The empty row returned then makes
        // where() give an empty text, and the comparisons below fail as well.
        ADD_FAILURE() << "no cell of action " << int(action);
        return ListRow{};
    };
    const auto where = [&](const ListRow& row) -> QString {
        return row.field() ? farmOf(row.groep, row.plaas, row.field()->land) : QString();
    };

    QString expectedPhoto;
    // The predicate accepts the first photo cell and on the way keeps its tag, which is the photo
    // the signal must name.
    const ListRow photo = act(ListMouse::Click, CellAction::Photo, [&](const ListCell& c) {
        expectedPhoto = c.tagText;
        return true;
    });
    const ListRow probe = act(ListMouse::Click, CellAction::Probe);
    // Rain details open when the mouse enters a cell, whereas the next line clicks one that opens
    // the monthly summary.
    const ListRow rain = act(ListMouse::Enter, CellAction::Rain);
    const ListRow monthly = act(ListMouse::Click, CellAction::Rain, [](const ListCell& c) { return c.opensSummary; });
    act(ListMouse::Click, CellAction::UnitSwitch);
    act(ListMouse::Click, CellAction::ForecastDay);
    int areaRow = -1;
    // Finds the first area header. The forecast day clicked above also sits on the first row that
    // has one, so both signals are expected to name the same area.
    for (size_t i = 0; i < resultRows().size() && areaRow < 0; ++i)
        if (resultRows()[i].kind == RowKind::AreaHeader)
            areaRow = int(i);
    ASSERT_GE(areaRow, 0);
    const QString area = std::get<AreaHeaderData>(resultRows()[size_t(areaRow)].data).areaKey;
    // A click on the header row as a whole asks for the map, unlike a click on one of its days.
    list->onRow(ListMouse::Click, areaRow);

    // Fatal, because the lines below index up to the seventh entry. One signal for each of the
    // seven actions, in the order they were made.
    ASSERT_EQ(asked.size(), 7) << asked.join(u'\n').toStdString();
    EXPECT_EQ(asked[0], u"photo "_s + where(photo) + u' ' + expectedPhoto);
    EXPECT_TRUE(asked[1].startsWith(u"probe "_s + where(probe) + u' ')) << asked[1].toStdString();
    // Only the beginning is fixed: the row's place and the start of the column name. The rest of
    // the column and the gauge depend on the cell found first.
    EXPECT_TRUE(asked[2].startsWith(u"rain "_s + where(rain) + u" reen")) << asked[2].toStdString();
    EXPECT_TRUE(asked[3].startsWith(u"monthly "_s + where(monthly))) << asked[3].toStdString();
    EXPECT_EQ(asked[4], u"unit"_s);
    EXPECT_EQ(asked[5], u"forecast "_s + area);
    EXPECT_EQ(asked[6], u"map "_s + area);
    EXPECT_EQ(photo.plaas, u"Rietvlei"_s);

    // A split field's icon lists its blocks under it, and a second click takes them away.
    const auto blocksUnder = [this](const QString& land) {
        // Counts the block rows that follow the field without a gap and belong to it. -1 means the
        // field is not in the list, so it cannot be taken for a field with its blocks closed.
        const auto rows = resultRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].field() && rows[i].field()->land == land) {
                size_t n = 0;
                while (i + 1 + n < rows.size() && rows[i + 1 + n].block() && rows[i + 1 + n].block()->land == land)
                    ++n;
                return int(n);
            }
        return -1;
    };
    const ListRow split = act(ListMouse::Click, CellAction::Split);
    ASSERT_TRUE(split.field());
    EXPECT_GT(blocksUnder(split.field()->land), 0);
    // The blocks are listed below the field, so the first split cell is still the one clicked
    // before, and the second click closes what the first opened.
    act(ListMouse::Click, CellAction::Split);
    EXPECT_EQ(blocksUnder(split.field()->land), 0);
}

// With the split view on, the results list the blocks of every split field under it, as the farm's list does.
TEST_F(InteractiveSearchTest, SplitViewListsEachSplitFieldsBlocksUnderIt)
{
    services->WriteSetting(u"filter farm"_s, u";Rietvlei"_s);
    ASSERT_NO_FATAL_FAILURE(openPage());
    page->btnInteractiveLoad->click();
    ASSERT_TRUE(test::finishRequests(pool));
    const auto blockRows = [this] {
        QStringList blocks;
        const auto rows = resultRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (const SplitBlockData* block = rows[i].block())
                blocks << rows[i].plaas + u'/' + block->land + u'/' + block->subland;
        return blocks;
    };
    // With the split view off a load lists no block, even though the farm has split fields.
    EXPECT_TRUE(blockRows().isEmpty());

    // The flag alone changes nothing on the page; the rebuild that follows reads it.
    services->signIn().bSplitView = true;
    page->LoadInteractiveResultsList();
    const QStringList blocks = blockRows();
    // Without a block the loop below would check nothing and pass.
    ASSERT_FALSE(blocks.isEmpty());
    const auto rows = resultRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (const SplitBlockData* block = rows[i].block()) {
            // Right under its field or a sister block, on the field's farm.
            const ListRow& above = rows[i - 1];
            // Checking only the row above is enough: the first block must follow its split field
            // and each further one a block of that field, so every chain leads back to the field.
            EXPECT_TRUE((above.field() && above.field()->land == block->land && above.field()->isSplit()) ||
                        (above.block() && above.block()->land == block->land));
            EXPECT_EQ(rows[i].plaas, u"Rietvlei"_s);
        }
}

// Names the service sends in Windows-1252 are shown, and asked for again, as the service knows them.
TEST_F(InteractiveSearchTest, AFilterValueInWindows1252IsPostedBackAsTheServiceSentIt)
{
    // This one reply is given to every action of the script, counts included. The counts then hold
    // no number, so the test looks at what was asked and not at the button.
    service.answer(kScript, [](const standin::JournalEntry&) {
        return standin::Reply{200, QByteArray("{\"options\":{\"farm\":\"Farm\"},\"farm\":{\"0\":\"Fran\xE7oise "
                                              "Boerdery\",\"1\":\"Rietvlei\"}}")};
    });
    ASSERT_NO_FATAL_FAILURE(openPage());
    // Byte E7 stands for "ç" in Windows-1252. Read as UTF-8 it would be invalid and the name would
    // not be found.
    ASSERT_NE(value(u"farm"_s, u"Françoise Boerdery"_s), nullptr);
    tick(u"farm"_s, u"Françoise Boerdery"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    const auto counts = requests(u"interactivecount"_s);
    // The count on opening and the one for the tick; the last of them carries the name.
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts.last().value(u"farm"_s), u";Françoise Boerdery"_s);
}

TEST_F(InteractiveSearchTest, EmptyOrGarbledResultsSayTheOpenFarmHasNoActiveFieldsAndBlackenTheTitle)
{
    // Collects every colour the page asks for, so that a missing signal and a repeated one both
    // show.
    QList<quint32> titleColours;
    QObject::connect(page.get(), &InteractiveSearchPage::recommendationsTitleColourChanged,
                     [&titleColours](quint32 argb) { titleColours << argb; });
    ASSERT_NO_FATAL_FAILURE(openPage());
    for (const Fault::Kind kind : {Fault::Garbage, Fault::Empty}) {
        // A disabled button ignores click(). Handing over a count of five enables it, whatever the
        // service counted for no ticks or the round before left behind.
        page->loadInteractiveCountShow(u"5"_s);
        // Used up by the next request, which is the load, so the second round starts without the
        // first one's fault.
        service.setFault(kScript, {.kind = kind, .times = 1});
        page->btnInteractiveLoad->click();
        ASSERT_TRUE(test::finishRequests(pool));
        const auto rows = resultRows();
        // The message is a row of the list itself, so exactly one row is left where the fields
        // would be.
        ASSERT_EQ(rows.size(), 1u);
        // The farm the user has open names the message, not any farm of the search.
        EXPECT_EQ(rows[0].text, u"No active fields currently set up on HOME GROEP - HOME PLAAS"_s);
        EXPECT_EQ(rows[0].height, 40);
    }
    // Opaque black once for each failed load, in ARGB order.
    EXPECT_EQ(titleColours, (QList<quint32>{0xFF000000, 0xFF000000}));
}

TEST_F(InteractiveSearchTest, ClearingForgetsEveryFilterAndLoadsTheListsAgain)
{
    services->WriteSetting(u"filter farm"_s, u";Rietvlei"_s);
    services->WriteSetting(u"filter crop"_s, u";Citrus"_s);
    // Begins with the same letters as the filters' settings but is none of them. Clearing must
    // match "filter" with the blank after it, or this would be lost too.
    services->WriteSetting(u"filtered"_s, u"kept"_s);
    ASSERT_NO_FATAL_FAILURE(openPage());
    page->ClearInteractiveFilters();
    ASSERT_TRUE(test::finishRequests(pool));
    // One request for the lists from opening the page and one from clearing it.
    EXPECT_EQ(requests(u"interactivelistfilters"_s).size(), 2);
    // The value is looked up in the list loaded anew: it is still offered but no longer ticked.
    EXPECT_EQ(value(u"farm"_s, u"Rietvlei"_s)->checkState(), Qt::Unchecked);
    EXPECT_EQ(services->ReadSetting(u"filtered"_s), u"kept"_s);
}

} // namespace
