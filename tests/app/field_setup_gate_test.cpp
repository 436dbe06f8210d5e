#include "app/help/help_pages.h"
#include "app/help/tfrm_help.h"
#include "dashboards/last_readings_page.h"
#include "fieldsetup/field_setup_overlay.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_grid_model.h"
#include "graphs/graphs_page.h"
#include "signin/create_field_page.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/window_mouse.h"
#include "ui/shared_helpers.h"

#include <QDateEdit>
#include <QListWidget>
#include <QSet>
#include <QTabBar>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

const QString kSetupPageScript = u"/actcode/apps/getlandopstelling.php"_s;

// The first cell of a grid that opens an editor, if any.
QModelIndex editableCell(const SetupGridModel& model)
{
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.flags(model.index(r, c)).testFlag(Qt::ItemIsEditable))
                return model.index(r, c);
    return {};
}

// What Field Setup asks for and writes: its pages and its setters.
QSet<QString> fieldSetupScripts()
{
    QSet<QString> scripts{u"/actcode/apps/setValue.php"_s, u"/actcode/apps/setValueProbe.php"_s,
                          u"/actcode/apps/setValueDiepte.php"_s, u"/actcode/apps/setValueGewas.php"_s,
                          u"/actcode/apps/accSetValue.php"_s};
    for (const SetupPageRequest& page : setupPages())
        scripts << u"/actcode/apps/"_s + page.script;
    return scripts;
}

// A user who may edit fields, and one who may not (the viewer), each on a farm of their own list.
struct GateUser {
    const char* name;
    bool mayEdit;
    int farm;
};

void PrintTo(const GateUser& user, std::ostream* out)
{
    *out << user.name;
}

class FieldSetupGateTest : public SignedInWindowTest, public ::testing::WithParamInterface<GateUser> {
protected:
    QString signInUser() const override { return QString::fromLatin1(GetParam().name); }
    const standin::Farm& firstFarm() const override { return service.sampleData().farms.at(GetParam().farm); }

    FieldSetupPage* setup() const { return static_cast<FieldSetupPage*>(window->page(Tab::tabNuweFieldSetup)); }
    FieldSetupOverlay* overlay() const { return window->graphsPage()->findChild<FieldSetupOverlay*>(); }
};

// Every way into Field Setup passes the one gate: with the right the page (or the graphs' overlay) opens with its
// editors; without it nothing opens, nothing is asked for and no grid holds a cell to edit.
TEST_P(FieldSetupGateTest, EveryWayInPassesTheEditRight)
{
    ASSERT_EQ(services->signIn().bMayEditFields, GetParam().mayEdit);
    ASSERT_NE(overlay(), nullptr);
    const standin::Farm& farm = firstFarm();
    enum class Opens { Page, PageWithoutLoad, Overlay };
    const struct Route {
        const char* name;
        Opens opens;
        std::function<void()> go;
    } routes[] = {
        {"header", Opens::Page, [this] { window->btnLandOpstelling->click(); }},
        {"farm list", Opens::Page,
         [this, &farm] {
             for (int i = 0; i < window->lbPlase->count(); ++i) {
                 QListWidgetItem* item = window->lbPlase->item(i);
                 if (item->data(FarmList::GroepRole).toString() == farm.groepnaam &&
                     item->data(FarmList::PlaasRole).toString() == farm.plaasnaam)
                     window->farmList()->imgFieldSetupClick(item);
             }
         }},
        {"a made field", Opens::Page,
         [this] { Q_EMIT static_cast<CreateFieldPage*>(window->page(Tab::tabCreateNewField))->fieldCreated(); }},
        {"faster/more help", Opens::PageWithoutLoad,
         [this] { Q_EMIT window->findChild<HelpPages*>()->fasterMoreRequested(); }},
        {"back from last readings", Opens::PageWithoutLoad,
         [this] { Q_EMIT window->findChild<LastReadingsPage*>()->returnRequested(LastReadingsReturn::FieldSetup); }},
        {"graphs' Cropfactors", Opens::Overlay,
         [this, &farm] {
             services->signIn().sCurrentLand = farm.fields.first().land;
             window->ShowTab(Tab::tabGraphs);
             window->graphsPage()->btnLoadCF->click();
         }},
        {"an overlay tab", Opens::Overlay,
         [this] {
             window->ShowTab(Tab::tabGraphs);
             Q_EMIT overlay()->tcGraphsFieldSetup->tabBarClicked(0);
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        if (route.opens != Opens::Overlay) {
            overlay()->hideOverlay();
            window->ShowTab(Tab::tabAanbevelings);
        }
        ASSERT_TRUE(finishRequests(pool));
        service.clearJournal();
        route.go();
        ASSERT_TRUE(finishRequests(pool));
        SetupGridModel* model = route.opens == Opens::Overlay ? overlay()->model : setup()->model;
        SetupGridView* grid = route.opens == Opens::Overlay ? overlay()->lbfieldsetupgrafiek : setup()->lbFieldSetup;
        if (!GetParam().mayEdit) {
            EXPECT_NE(window->activeTab(), Tab::tabNuweFieldSetup);
            EXPECT_TRUE(overlay()->isHidden());
            for (const standin::JournalEntry& request : service.journal())
                EXPECT_FALSE(fieldSetupScripts().contains(request.path)) << request.path.toStdString();
            EXPECT_FALSE(editableCell(*setup()->model).isValid());
            EXPECT_FALSE(editableCell(*overlay()->model).isValid());
            continue;
        }
        if (route.opens == Opens::Overlay)
            EXPECT_TRUE(overlay()->isVisible());
        else
            EXPECT_EQ(window->activeTab(), Tab::tabNuweFieldSetup);
        if (route.opens == Opens::PageWithoutLoad)
            continue;
        ASSERT_TRUE(service.waitForRequests(kSetupPageScript, 1, 10000));
        QModelIndex cell;
        ASSERT_TRUE(processEventsUntil([&] { return (cell = editableCell(*model)).isValid(); }));
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        EXPECT_NE(grid->gridDelegate()->openEditor(), nullptr);
        grid->finishEditing();
    }
}

INSTANTIATE_TEST_SUITE_P(BothUsers, FieldSetupGateTest,
                         ::testing::Values(GateUser{"demo", true, 0}, GateUser{"viewer", false, 1}),
                         [](const ::testing::TestParamInfo<GateUser>& info) { return std::string(info.param.name); });

using FieldSetupDatesTest = SignedInWindowTest;

// Today stands in an empty date's editor as a suggestion only: clicking into the cell and leaving it with the mouse
// or with Tab, on every page, writes nothing.
TEST_F(FieldSetupDatesTest, PassingThroughEmptyDatesWritesNothing)
{
    auto* setup = static_cast<FieldSetupPage*>(window->page(Tab::tabNuweFieldSetup));
    SetupGridModel* model = setup->model;
    SetupGridView* grid = setup->lbFieldSetup;
    // Every date cell within the window, whatever size the platform's screen gives it.
    window->showNormal();
    window->resize(1366, 768);
    window->btnLandOpstelling->click();
    // The farm pane slides shut as Field Setup opens: the grid stands still once the page has the window's width.
    ASSERT_TRUE(processEventsUntil(
        [this, setup] { return window->Panel2->isHidden() && setup->mapTo(window.get(), QPoint(0, 0)).x() == 0; }));
    QStringList passed;
    for (const SetupPageRequest& request : setupPages()) {
        if (request.id == SetupPageId::NewField)
            continue;
        SCOPED_TRACE(request.caption.toStdString());
        ASSERT_TRUE(finishRequests(pool));
        const int loads = int(service.journal().size());
        setup->lbFieldSetupMenuClick(request.id);
        ASSERT_TRUE(processEventsUntil([&] {
            return int(service.journal().size()) > loads && setup->shownPage() == request.id &&
                   model->rowCountOf() > 0 && model->row(0).text != translated(u"Loading: "_s) +
                                                                    translated(request.caption);
        }));
        ASSERT_TRUE(finishRequests(pool));
        service.clearJournal();
        // A label of the row is clicked to leave a date: it does nothing itself.
        int labelColumn = -1;
        for (int c = model->columnCount() - 1; c >= 0; --c)
            if (model->columns()[c].kind == SetupCellKind::Label)
                labelColumn = c;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->columns()[c].kind != SetupCellKind::Date)
                continue;
            for (int r = 0; r < model->rowCountOf(); ++r) {
                const QModelIndex cell = model->index(r, c);
                if (model->row(r).kind != SetupRowKind::Cells || !cell.flags().testFlag(Qt::ItemIsEditable) ||
                    !model->value(r, model->columns()[c].key).isEmpty())
                    continue;
                ASSERT_GE(labelColumn, 0);
                passed << request.caption + u" "_s + model->columns()[c].key;
                // Into the date with the mouse, out of it with Tab; in again, and out with the mouse on a label.
                for (const bool byTab : {true, false}) {
                    grid->scrollTo(cell);
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                    windowClick(grid->viewport(), grid->visualRect(cell).center());
                    auto* date = qobject_cast<QDateEdit*>(grid->gridDelegate()->openEditor());
                    ASSERT_NE(date, nullptr) << r;
                    EXPECT_EQ(date->date(), QDate::currentDate());
                    if (byTab) {
                        QTest::keyClick(date, Qt::Key_Tab);
                    } else {
                        const QModelIndex label = model->index(r, labelColumn);
                        grid->scrollTo(label);
                        windowClick(grid->viewport(), grid->visualRect(label).center());
                    }
                    grid->finishEditing();
                }
                EXPECT_TRUE(model->value(r, model->columns()[c].key).isEmpty());
            }
        }
        ASSERT_TRUE(finishRequests(pool));
        // Only posts write; the month's newsletter page may be fetched by the browser meanwhile.
        for (const standin::JournalEntry& post : service.journal())
            if (post.method == u"POST"_s)
                ADD_FAILURE() << "posted " << post.path.toStdString() << " " << post.value(u"veld"_s).toStdString();
    }
    // The pages that hold an empty date on the sample farm were all walked.
    for (const QString& page : {u"Billing installasietyd"_s, u"Irrigation Advanced heatwavets"_s})
        EXPECT_TRUE(passed.contains(page)) << passed.join(u", "_s).toStdString();
}

} // namespace
} // namespace ovira::test
