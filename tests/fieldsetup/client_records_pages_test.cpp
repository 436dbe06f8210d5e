#include "core/net/requests.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/recipients_page.h"
#include "fieldsetup/client_pages.h"
#include "fieldsetup/forecast_areas_page.h"
#include "fieldsetup/general_page.h"
#include "fieldsetup/probes_page.h"
#include "fieldsetup/split_valves_page.h"
#include "fieldsetup/users_page.h"
#include "fieldsetup/warnings_pages.h"
#include "standin/setup_client_records_scripts.h"
#include "standin/setup_forecast_scripts.h"
#include "standin/setup_kml_scripts.h"
#include "standin/setup_scripts.h"
#include "standin/setup_split_valve_scripts.h"
#include "standin/setup_store.h"
#include "standin/setup_warning_scripts.h"
#include "ui/shared_helpers.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"
#include "tests/support/gui/window_mouse.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

// One script both lists the logins and takes the writes of the Users page. Requests to it are told
// apart by a marker field such as "del" or "list", which is why posts() takes a marker and uses
// this path by default.
const QString kNewUser = u"/actcode/apps/newuser.php"_s;

// Catches the files the program would hand to the desktop.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    // Local paths in the order they were opened. Tests compare the complete list, so a file opened
    // twice fails as surely as one not opened.
    QStringList paths;
    // QDesktopServices::setUrlHandler is given this method's name as the text "open" and looks it
    // up at run time. It must stay invokable, keep that name and take one QUrl; a rename would
    // compile and then catch nothing.
    Q_INVOKABLE void open(const QUrl& url) { paths << url.toLocalFile(); }
};

// Six login lines go in and five come out, since "short" is dropped: anna, Agri, idle, odd, six.
// On the page the heading is row 0, so these logins are rows 1 to 5 and whatever follows them is
// row 6. The row numbers below rest on that count.
TEST(UsersReplyTest, RowsFollowTheLinesAndSkipWhatIsTooShort)
{
    const QByteArray reply = "logins3,anna,1,x,1,0,3,0,2,5\n"
                             "logins3,short,1,x,1\n"     // four fields after the kind: skipped
                             "LOGINS3,Agri,0,x,0,0,2,1,1\n" // the export login, in capitals
                             "logins3,idle,1,x,0,1,4,0,0,0,0\n"
                             "logins3,odd,1,x,0,0,many\n"
                             "logins3,six,1,x,0,0\n"    // the six fields a login needs, without a history
                             "configmydb,1\n"             // two fields: grants nothing
                             "text,Client Acme\n";
    const UsersReply parsed = parseUsersReply(reply);
    ASSERT_EQ(parsed.logins.size(), 5);
    EXPECT_EQ(parsed.logins[4].name, u"six"_s);
    EXPECT_FALSE(parsed.mayAdd);
    EXPECT_EQ(parsed.details, QStringList{u"Client Acme"_s});

    // Today's date is passed in, not read from the clock, so the captions under the chart can be
    // compared as fixed text.
    const SetupPageContent page = usersPageContent(parsed, u"grp - farm"_s, QDate(2026, 12, 14));
    EXPECT_EQ(page.rows[0].text, u"Users with access to: GRP - FARM"_s);
    const SetupRow& anna = page.rows[1];
    EXPECT_EQ(anna.values[u"history"_s], u"0,2,5"_s);
    // The sixth field after the kind counts the days, 3 for anna, and the last of them is today.
    // Counting back from Monday 14 December gives 12, 13 and 14, and the caption holds the first
    // and last of these with a tab between.
    EXPECT_EQ(anna.captions[u"history"_s], u"Sat, 12 Dec\tMon, 14 Dec"_s);
    EXPECT_EQ(anna.captions[u"alert"_s], u"alertoff"_s);
    EXPECT_EQ(anna.captions[u"battery"_s], u"batteryearly"_s);
    EXPECT_TRUE(anna.disabled.isEmpty());

    // The notes stand where the chart would, in its colour, and the chart is not drawn.
    SetupGridModel model;
    model.setPage(page);
    const int history = model.columnOf(u"history"_s);
    // Row 2 is the export login and row 3 has four days of 0. The export login's history is 1,1,
    // so by its days it did view something; its name alone brings the export note.
    const struct {
        int row;
        QString note;
        QColor colour;
    } notes[] = {{2, u"Agri data is exported to MyFarmWeb. "_s, QColor(0xFF008000)},
                 {3, u"Did not view recommendations recently."_s, QColor(0xFFFF0000)}};
    for (const auto& n : notes) {
        const QModelIndex cell = model.index(n.row, history);
        EXPECT_EQ(SetupCellKind(cell.data(SetupGridModel::KindRole).toInt()), SetupCellKind::Label);
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), n.note);
        EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), n.colour);
    }
    // Columns count from 0, so a count of history + 1 means the chart's column is the last one.
    EXPECT_EQ(model.columnCount(), history + 1); // no column of their own beyond the chart's
    // The export login can be neither deleted nor given a new password, while anna's set of
    // disabled cells above is empty.
    const SetupRow& agri = page.rows[2];
    EXPECT_TRUE(agri.disabled.contains(u"delete"_s) && agri.disabled.contains(u"reset"_s));

    // A day count that is no number: an empty chart without dates, not the "did not view" note.
    const SetupRow& odd = page.rows[4];
    EXPECT_FALSE(odd.hidden.contains(u"history"_s));
    EXPECT_TRUE(odd.captions.value(u"history"_s).isEmpty());

    // Without a full settings line who may edit is not known: said as a failure, no add rows offered.
    EXPECT_EQ(page.rows[6].kind, SetupRowKind::Failure);
    EXPECT_EQ(page.rows[6].text, translated(u"Problem with data received from server. Please try again."_s));
    const SetupPageContent named =
        usersPageContent(parseUsersReply("configmydb,0,Anna\n"), u"grp - farm"_s, QDate(2026, 12, 14));
    // Three fields make a full settings line: the 0 denies editing and the third names who may.
    // With no logins in the reply, the sentence stands right under the heading, at row 1, where a
    // failure row would otherwise be.
    EXPECT_EQ(named.rows[1].text, u"Only Anna can edit the users for GRP - FARM"_s);
}

// Empty, unreadable or cut short, every client-database page says so in a failure row across the page.
TEST(ClientPagesTest, ABrokenReplyIsSaidNeverABlankPage)
{
    const QString broken = translated(u"Problem with data received from server. Please try again."_s);
    // Chosen so that half of it fails for one reason only. It is 57 bytes long and half is 28,
    // which is exactly anna's line without its line break. The login still reads well, and the
    // absent settings line is what brings the failure row.
    const QByteArray users = "logins3,anna,1,x,1,0,3,0,2,5\nconfigmydb,1,Anna\ntext,Acme\n";
    const QByteArray client = R"({"client":{"consultant":"anna","candelete":"0"},"timezones":["Africa/Johannesburg"]})";
    const QByteArray valves = R"({"fields":{"a":"East"},"sub":{"1":{"land":"East","sub":"V1","ha":"2"}}})";
    // The page functions differ in their arguments, so each lambda fills in the fixed ones and
    // leaves the reply open. The order must match the array of good replies below, because one
    // index walks through both.
    const std::function<SetupPageContent(const QByteArray&)> pages[] = {
        [](const QByteArray& r) { return usersPageContent(parseUsersReply(r), u"g - p"_s, QDate(2026, 12, 14)); },
        [](const QByteArray& r) { return clientDetailsPageContent(r, u"g - p"_s, {u"anna"_s, {}}); },
        [](const QByteArray& r) { return clientOptionsPageContent(r, u"g - p"_s); },
        [](const QByteArray& r) { return splitValvesPageContent(r); },
    };
    // The client record stands twice because the details page and the options page are both read
    // from the same reply.
    const QByteArray good[] = {users, client, client, valves};
    for (int p = 0; p < 4; ++p) {
        // Three kinds of bad reply: nothing at all, an HTML error page with bytes that are not
        // valid UTF-8, and a good reply cut in the middle.
        for (const QByteArray& reply : {QByteArray(), QByteArray("<br />\n<b>Warning</b>: \x01\xfe"),
                                        good[p].left(good[p].size() / 2)}) {
            SetupGridModel model;
            model.setPage(pages[p](reply));
            // The texts are gathered and compared as a list, so two failure rows or another
            // wording fail the test just as a blank page does.
            QStringList failures;
            for (int r = 0; r < model.rowCountOf(); ++r)
                if (model.row(r).kind == SetupRowKind::Failure)
                    failures << model.data(model.index(r, 0), Qt::DisplayRole).toString();
            EXPECT_EQ(failures, QStringList{broken}) << p << " " << reply.toStdString();
            // The failure is shown through a cell. A model with rows but no column would hold the
            // text and give the grid nowhere to paint it.
            EXPECT_GE(model.columnCount(), 1) << p;
        }
        // The whole reply shows no such row.
        for (const SetupRow& row : pages[p](good[p]).rows)
            EXPECT_NE(row.text, broken) << p;
    }
}

class ClientRecordsPagesTest : public ServicesTest {
protected:
    void SetUp() override
    {
        // Comes first, because the script registrations and the sign-in state below need the
        // service and the services object to be running.
        startServices();
        // Each registration returns the store its scripts answer from. The fixture keeps them to
        // read what a write really changed, or to remove a record without the page knowing.
        setup = standin::registerSetupScripts(service);
        store = standin::registerSetupClientRecordsScripts(service);
        kml = standin::registerSetupKmlScripts(service);
        valves = standin::registerSetupSplitValveScripts(service);
        forecasts = standin::registerSetupForecastScripts(service);
        warnings = standin::registerSetupWarningScripts(service);
        // The group and farm names are the keys under which the stores keep their records, so the
        // signed-in farm must be one the sample data has.
        const standin::Farm& farm = service.sampleData().farms.first();
        SignInState& state = services->signIn();
        state.sCurrentGroep = farm.groepnaam;
        state.sCurrentPlaas = farm.plaasnaam;
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        state.bMayEditFields = true;
        page = std::make_unique<FieldSetupPage>();
        page->setServices(services.get());
        installUsersPage(*page, *services);
        installRecipientsPage(*page, *services);
        installWarningsPages(*page, *services);
        // Kept for its clientDeleted signal, which the client deletion test counts.
        clientActions = installClientPages(*page, *services);
        installSplitValvesPage(*page, *services);
        installForecastAreasPage(*page, *services);
        installGeneralPage(*page, *services);
        installProbesPage(*page, *services);
        // Shown at a fixed size because some tests ask the grid where a cell stands or send mouse
        // presses to that spot, which needs a laid-out, visible window.
        page->resize(1400, 600);
        page->show();
        // Every fixture test therefore starts with the Users page loaded and one request for it
        // already in the journal. Tests that count requests compare with an earlier count or look
        // for a marker field.
        openPage(SetupPageId::Users, kNewUser, u"demo"_s);
    }
    // Also cleans up after a test that stopped early at an ASSERT: messages are closed first, then
    // other open dialogs are rejected, then the requests run out, and only then does the page go.
    void TearDown() override
    {
        closeMessages();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
        // Must come before the page is destroyed, so that replies still under way are handled
        // while the object they belong to exists.
        finishRequests(pool);
        page.reset();
    }

    // Opens a page from the menu and waits until it is filled. The text names a row expected in
    // the "name" column, which may be a login, a number or the label of an add row.
    void openPage(SetupPageId id, const QString& script, const QString& firstRow)
    {
        // The journal grows over the test, so the wait is for one request more than there were,
        // not for a fixed number.
        const int before = int(service.journalFor(script).size());
        page->lbFieldSetupMenuClick(id);
        // Two waits are needed: the request reaching the service does not mean that its reply has
        // been turned into rows. An ASSERT in a helper leaves only the helper, so a caller that
        // must stop too wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(service.waitForRequests(script, before + 1, 10000));
        ASSERT_TRUE(processEventsUntil([this, firstRow] { return rowOf(firstRow) >= 0; }));
    }

    // The Probes - Summary page, once its first row carries a probe and its coordinates.
    void openProbesSummary()
    {
        page->lbFieldSetupMenuClick(SetupPageId::ProbesSummary);
        // The shown page, the column, the row count and the probe are tested in this order, so
        // that row(0) is asked for only when there is a row. The coordinate column appears as soon
        // as the key resolves to 0 or more.
        ASSERT_TRUE(processEventsUntil([this] {
            return page->shownPage() == SetupPageId::ProbesSummary && page->model->columnOf(u"latitude"_s) >= 0 &&
                   page->model->rowCountOf() > 0 && !page->model->row(0).identity.probe.isEmpty();
        }));
    }

    // Returns the first row of cells whose "name" equals the text, or -1. Add rows keep their
    // label in the same column, so they are found the same way. Group and failure rows are passed
    // over. The number holds only until the page is loaded again.
    int rowOf(const QString& login) const
    {
        for (int r = 0; r < page->model->rowCountOf(); ++r)
            if (page->model->row(r).kind == SetupRowKind::Cells && page->model->value(r, u"name"_s) == login)
                return r;
        return -1;
    }
    // Emits the signal the delegate gives for a pressed button, without a mouse. The cell need not
    // be in view, and nothing here asks whether it is enabled; tests of real presses use
    // windowClick instead.
    void click(int row, const QString& key)
    {
        Q_EMIT page->lbFieldSetup->gridDelegate()->buttonClicked(
            page->model->index(row, page->model->columnOf(key)));
    }
    // Looks the login up anew on each call, so it can be asked again after a reload has moved the
    // rows.
    QString picture(const QString& login, const QString& key) const
    {
        return page->model->index(rowOf(login), page->model->columnOf(key)).data(SetupGridModel::PictureRole).toString();
    }
    // Waits for a visible form. Message boxes and file dialogs are QDialogs too, so they are left
    // out explicitly. When the wait runs out the result is null, and callers check for that before
    // using it.
    static QDialog* openDialog()
    {
        QDialog* found = nullptr;
        processEventsUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && !qobject_cast<QMessageBox*>(w) &&
                                                         !qobject_cast<QFileDialog*>(w))
                    found = d;
            return found != nullptr;
        });
        return found;
    }
    // Fills a form dialog's line edits in order and presses OK.
    static void fillForm(const QStringList& texts)
    {
        QDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        // findChildren goes by the order in which the edits were added to the dialog, so the texts
        // must be listed in that order.
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        // Guards the indexing below, and also fails when a form gains or loses an edit without its
        // tests being changed.
        ASSERT_EQ(edits.size(), texts.size());
        for (int i = 0; i < texts.size(); ++i)
            edits[i]->setText(texts[i]);
        // Accepting runs the form's checks and what follows from them, without a press on the
        // button itself.
        dialog->accept();
    }
    // Picks the requests that carry a given field, in the order they arrived, since one script
    // serves both page loads and writes. A request that met a Refuse fault is listed too; the
    // login test counts on that to see that a lost post went out just once.
    QList<standin::JournalEntry> posts(const QString& marker, const QString& script = kNewUser) const
    {
        QList<standin::JournalEntry> out;
        for (const standin::JournalEntry& e : service.journalFor(script))
            if (e.hasField(marker))
                out << e;
        return out;
    }
    // Reads the service's side, not the grid's. A login that is not there gives a default-made
    // Login, so check its name when it matters whether it exists.
    standin::ClientRecordsStore::Login stored(const QString& login)
    {
        for (const auto& l : store->logins(services->signIn().sCurrentGroep, services->signIn().sCurrentPlaas))
            if (l.name == login)
                return l;
        return {};
    }

    // Types into a cell's editor and finishes editing, as the user does.
    void edit(int row, const QString& key, const QString& text)
    {
        // Opens the editor as the grid would, and takes whichever of the two kinds the cell uses.
        // On a list that is not editable, setCurrentText picks a matching entry and changes
        // nothing when there is none, so the text must be one of the choices.
        page->lbFieldSetup->editCell(row, key);
        QWidget* editor = page->lbFieldSetup->gridDelegate()->openEditor();
        ASSERT_NE(editor, nullptr);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(text);
        // Finishing the edit is what commits the value; until then nothing is sent.
        page->lbFieldSetup->finishEditing();
    }
    // Finds a warning by its id, which stays the same while row numbers shift as warnings are
    // added and deleted. Returns -1 when there is none.
    int warningRow(const QString& id) const
    {
        for (int r = 0; r < page->model->rowCountOf(); ++r)
            if (page->model->value(r, u"sid"_s) == id)
                return r;
        return -1;
    }
    // On the client pages a setting's name stands under "valueKey" or "choiceKey", depending on
    // which cell of the row edits it, so both are searched.
    int settingRow(const QString& key) const
    {
        for (int r = 0; r < page->model->rowCountOf(); ++r)
            if (page->model->value(r, u"valueKey"_s) == key || page->model->value(r, u"choiceKey"_s) == key)
                return r;
        return -1;
    }
    QString groep() const { return services->signIn().sCurrentGroep; }
    QString plaas() const { return services->signIn().sCurrentPlaas; }

    // Shared with the scripts that answer from it: a change made here is seen by the next request,
    // and a write by the page can be read back here. The stores below work the same way.
    std::shared_ptr<standin::ClientRecordsStore> store;
    std::shared_ptr<standin::WarningsStore> warnings;
    std::shared_ptr<standin::SetupStore> setup;
    std::shared_ptr<standin::KmlStore> kml;
    std::shared_ptr<standin::SplitValveStore> valves;
    std::shared_ptr<standin::ForecastAreaStore> forecasts;
    // A plain pointer, which the fixture uses but does not delete.
    ClientPagesActions* clientActions = nullptr;
    // Reset in TearDown once the requests have run out, and not left to the destructor.
    std::unique_ptr<FieldSetupPage> page;
};

TEST_F(ClientRecordsPagesTest, ThePageShowsTheStoredLoginsAndTheAddRows)
{
    EXPECT_GE(rowOf(u"viewer"_s), 0);
    EXPECT_GE(rowOf(u"AGRI"_s), 0);
    EXPECT_EQ(rowOf(u"short"_s), -1);
    // The picture's name tells the state: "batteryearly" and "alert" are on, "batteryx" and
    // "alertoff" are off. So "demo" starts with the battery on and "viewer" with alerts on, and
    // the switch test begins from there.
    EXPECT_EQ(picture(u"demo"_s, u"battery"_s), u"batteryearly"_s);
    EXPECT_EQ(picture(u"viewer"_s, u"alert"_s), u"alert"_s);
    EXPECT_GE(rowOf(translated(u"Add a user to this database"_s)), 0);
    EXPECT_GE(rowOf(translated(u"Create new user in Ovira"_s)), 0);
}

TEST_F(ClientRecordsPagesTest, ASwitchIsSavedAndOneThatFailsFlipsBack)
{
    click(rowOf(u"demo"_s), u"alert"_s);
    EXPECT_EQ(picture(u"demo"_s, u"alert"_s), u"alert"_s); // shown at once
    ASSERT_TRUE(finishRequests(pool));
    ASSERT_EQ(posts(u"setnotifications"_s).size(), 1);
    const standin::JournalEntry sent = posts(u"setnotifications"_s).first();
    // The list is compared in order, so a field added, dropped or moved fails here. What a store
    // holds afterwards would not show such a change.
    EXPECT_EQ(sent.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                              u"batteryicon"_s, u"batteryuser"_s, u"setnotifications"_s, u"id"_s}));
    // This field carries the new state of the switch that was pressed. Here that is the alerts,
    // going from off to on, hence 1, while "setnotifications" marks which kind of write it is.
    EXPECT_EQ(sent.value(u"batteryicon"_s), u"1"_s);
    EXPECT_TRUE(stored(u"demo"_s).alerts);
    EXPECT_TRUE(shownMessages().isEmpty());

    // Refused by the service, or lost on the way: the picture goes back to what the service holds.
    service.setFault(kNewUser, standin::Fault{standin::Fault::Refuse});
    // The picture changes to "batteryx" before any answer, and back to "batteryearly" once the
    // failure is told. Both are checked, since a page that waited for the reply would pass the
    // second check alone.
    click(rowOf(u"demo"_s), u"battery"_s);
    EXPECT_EQ(picture(u"demo"_s, u"battery"_s), u"batteryx"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(picture(u"demo"_s, u"battery"_s), u"batteryearly"_s);
    EXPECT_TRUE(stored(u"demo"_s).battery);
    service.clearFaults();
    closeMessages();

    // Here the connection works but the login has gone from the service behind the page's back, so
    // the refusal comes in the reply. It must lead to the same result: "viewer" had its alerts on
    // and shows them on again.
    store->remove(services->signIn().sCurrentGroep, services->signIn().sCurrentPlaas, u"viewer"_s);
    click(rowOf(u"viewer"_s), u"alert"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(picture(u"viewer"_s, u"alert"_s), u"alert"_s);
}

TEST_F(ClientRecordsPagesTest, DeleteAsksFirstAndARefusalKeepsTheRow)
{
    click(rowOf(u"viewer"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::No));
    // Letting the requests run out first makes the check for no deletion mean something, because a
    // post sent by mistake would have arrived by now.
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(posts(u"del"_s).isEmpty());

    click(rowOf(u"viewer"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    // Taken by the service: the page is loaded again, without the login.
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(u"viewer"_s) < 0 && rowOf(u"demo"_s) >= 0; }));
    // The last request is the reload, marked by "list", which shows that the row went because the
    // service's list was read again.
    EXPECT_EQ(service.journalFor(kNewUser).last().value(u"list"_s), u"1"_s);
    EXPECT_EQ(posts(u"del"_s).first().value(u"ouuser"_s), u"viewer"_s);

    // The service no longer lists "demo" when the delete arrives: the row stays, captioned as before.
    store->remove(services->signIn().sCurrentGroep, services->signIn().sCurrentPlaas, u"demo"_s);
    // The row number is noted before the refusal, so that the check below covers the row's place
    // as well as its presence.
    const int demo = rowOf(u"demo"_s);
    click(demo, u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(rowOf(u"demo"_s), demo);
    // The caption and the enabled flag are checked together: after a refusal the button must be
    // ready for another try.
    EXPECT_EQ(page->model->index(demo, page->model->columnOf(u"delete"_s)).data().toString(), u"Delete"_s);
    EXPECT_TRUE(page->model->index(demo, page->model->columnOf(u"delete"_s)).flags() & Qt::ItemIsEnabled);
}

TEST_F(ClientRecordsPagesTest, APasswordIsComparedWithoutCaseTypedHiddenAndSentAsFirstTyped)
{
    click(rowOf(u"viewer"_s), u"reset"_s);
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Goes over all the edits in the form, so the repeated entry must be hidden as well as the
    // first.
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    dialog->reject();

    click(rowOf(u"viewer"_s), u"reset"_s);
    // The entries differ in the last character, which ignoring case cannot bridge. The form itself
    // refuses them, and no request with a new password goes out.
    fillForm({u"Secret 99"_s, u"Secret 98"_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"Passwords do not match"_s));
    closeMessages();
    EXPECT_TRUE(posts(u"nuwepw"_s).isEmpty());

    // The second entry may differ in case only: the first, trimmed, is the password sent.
    click(rowOf(u"viewer"_s), u"reset"_s);
    fillForm({u" Secret 99 "_s, u" sECRET 99 "_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"Done"_s));
    ASSERT_EQ(posts(u"nuwepw"_s).size(), 1);
    EXPECT_EQ(posts(u"nuwepw"_s).first().value(u"nuwepw"_s), u"Secret 99"_s);
    EXPECT_EQ(store->password(u"viewer"_s), u"Secret 99"_s);
}

TEST_F(ClientRecordsPagesTest, ALoginIsCreatedOnceAndARefusalSaysSo)
{
    const int create = rowOf(translated(u"Create new user in Ovira"_s));
    // On an add row the "reset" column holds the button that opens its form, while on a login's
    // row the same column resets the password.
    click(create, u"reset"_s);
    // The name is what fails: the same password is accepted further down, and the space sets "new
    // user" apart from the accepted "newhand".
    fillForm({u"new user"_s, u"pw12345"_s, u"a@b.test"_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"Invalid username"_s));
    closeMessages();

    // The connection drops after the post went out: it is not sent again, and the user is told it may exist.
    standin::Fault refuse{standin::Fault::Refuse};
    // The fault is used up by one request. A second attempt sent by the program on its own would
    // get through and raise the count below to 2.
    refuse.times = 1;
    service.setFault(kNewUser, refuse);
    click(create, u"reset"_s);
    fillForm({u"fieldhand"_s, u"pw12345"_s, u"f@farm.test"_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    // Requests are finished before the count, so that a late repeat would be included.
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(posts(u"newlogin"_s).size(), 1);
    EXPECT_TRUE(messageText().contains(u"may not have been created"_s));
    closeMessages();

    // A name the service already knows is refused, in the service's words.
    click(create, u"reset"_s);
    fillForm({u"fieldhand"_s, u"pw12345"_s, u"f@farm.test"_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_TRUE(messageText().contains(u"Username already taken"_s)) << messageText().toStdString();
    closeMessages();

    click(create, u"reset"_s);
    fillForm({u"newhand"_s, u"pw12345"_s, u"n@farm.test"_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_TRUE(store->known().contains(u"newhand"_s));
    // "newlogin" marks the creation of a login. Giving an existing one access goes to the same
    // script under the marker "newuser", as the next test shows.
    EXPECT_EQ(posts(u"newlogin"_s).last().fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"newlogin"_s,
                           u"newpassword"_s, u"newemail"_s, u"c"_s, u"id"_s}));
}

TEST_F(ClientRecordsPagesTest, AnExistingLoginIsGivenAccess)
{
    click(rowOf(translated(u"Add a user to this database"_s)), u"reset"_s);
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto* logins = dialog->findChild<QComboBox*>(u"logins"_s);
    ASSERT_NE(logins, nullptr);
    // The first entry is a prompt and not a login, so a choice has to be made before the form can
    // be accepted.
    EXPECT_EQ(logins->itemText(0), u"Select User"_s);
    logins->setCurrentText(u"consultant2"_s);
    dialog->accept();
    // The login shows up only after the page has been loaded again, so this wait covers the write,
    // its reply and the reload.
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(u"consultant2"_s) >= 0; }));
    EXPECT_EQ(posts(u"newuser"_s).first().value(u"newuser"_s), u"consultant2"_s);
}

TEST_F(ClientRecordsPagesTest, TheHistoryIsSavedThroughTheCsvWriter)
{
    OpenedFiles opened;
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    // Used only for its deleter, which removes the handler and deletes nothing. Declared after
    // "opened", it runs before that object goes, also when an ASSERT leaves the test early, so the
    // desktop service is not left with a handler that points to a dead object.
    const std::unique_ptr<OpenedFiles, void (*)(OpenedFiles*)> unset(
        &opened, [](OpenedFiles*) { QDesktopServices::unsetUrlHandler(u"file"_s); });
    click(rowOf(u"demo"_s), u"history"_s);
    QFileDialog* dialog = nullptr;
    // Searched for here because openDialog() passes over file dialogs.
    ASSERT_TRUE(processEventsUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    EXPECT_TRUE(dialog->selectedFiles().value(0).contains(u"Recommendations viewed by demo for"_s));
    EXPECT_EQ(dialog->windowTitle(), u"Export to CSV File"_s);
    // Given without an extension on purpose: the file is looked for below under this name with
    // ".csv" added.
    const QString path = dir.filePath(u"history"_s);
    // This is the object name Qt gives the name edit inside its own file dialog. A native dialog
    // has no such child, so the null check would fail there.
    auto* edit = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    ASSERT_NE(edit, nullptr);
    edit->setText(path);
    // QFileDialog makes accept() protected, while QDialog has it public. The cast gives access,
    // and the virtual call still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(path + u".csv"_s); }));
    QFile file(path + u".csv"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // A number keeps its minus sign and is written as it is, and the line ends with a carriage
    // return and line feed.
    EXPECT_TRUE(text.contains(u"2026-12-02,-2\r\n"_s)) << text.toStdString();
    // Text that begins with an equals sign gets an apostrophe in front, so a spreadsheet shows it
    // as text and does not work it out as a formula. The -2 above gets none, being a number.
    EXPECT_TRUE(text.contains(u"'=HYPERLINK"_s)) << text.toStdString();
    EXPECT_EQ(opened.paths, QStringList{path + u".csv"_s});
}

TEST(RecipientNumberTest, OnlyTenDigitNumbersStartingWithZeroAreRewritten)
{
    const struct {
        QString typed, sent;
    } cases[] = {
        {u"0821234567"_s, u"27821234567"_s},  {u" 0821234567 "_s, u"27821234567"_s}, // trimmed first
        {u"08212345678"_s, u"08212345678"_s}, {u"082123456"_s, u"082123456"_s},
        {u"0a@farm.za"_s, u"0a@farm.za"_s},   {u"   "_s, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recipientNumber(c.typed), c.sent) << c.typed.toStdString();
}

TEST_F(ClientRecordsPagesTest, RecipientDaysAreSentByTheirEnglishNamesAndGoBackWhenRefused)
{
    const QString script = u"/actcode/apps/smsconfigure.php"_s;
    openPage(SetupPageId::SendRecommendations, script, u"27820000003"_s);
    const int first = rowOf(u"27820000003"_s);
    // Takes the row, unlike picture(), so the switch can still be read after its recipient has
    // been removed from the service.
    auto shown = [this](int row, const QString& day) {
        return page->model->index(row, page->model->columnOf(day)).data(SetupGridModel::PictureRole).toString();
    };
    // "send" and "SEND" both mean on.
    EXPECT_EQ(shown(first, u"Monday"_s), u"yes"_s);
    EXPECT_EQ(shown(first, u"Tuesday"_s), u"yes"_s);
    EXPECT_EQ(shown(first, u"Wednesday"_s), u"no"_s);
    EXPECT_EQ(rowOf(u"short"_s), -1);

    click(first, u"Tuesday"_s);
    ASSERT_TRUE(finishRequests(pool));
    ASSERT_EQ(posts(u"dag"_s, script).size(), 1);
    const standin::JournalEntry sent = posts(u"dag"_s, script).first();
    EXPECT_EQ(sent.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                              u"number"_s, u"dag"_s, u"aan"_s, u"set"_s, u"id"_s}));
    EXPECT_EQ(sent.value(u"dag"_s), u"Tuesday"_s);
    // Tuesday was on, so the click sends 0 for off. The day goes out as the column's English key,
    // whatever language the page is shown in.
    EXPECT_EQ(sent.value(u"aan"_s), u"0"_s);
    const auto& g = services->signIn().sCurrentGroep;
    const auto& p = services->signIn().sCurrentPlaas;
    // Index 1 is Tuesday, the day just switched off; Monday was on and has not been touched.
    EXPECT_FALSE(store->recipients(g, p).first().second[1]);

    // The number is gone from the service: the switch shows what it was and the user is told.
    store->removeRecipient(g, p, u"27820000003"_s);
    // Sunday was off. It shows "yes" as soon as it is clicked and falls back to "no" when the
    // reply tells that the number is unknown.
    click(first, u"Sunday"_s);
    EXPECT_EQ(shown(first, u"Sunday"_s), u"yes"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(shown(first, u"Sunday"_s), u"no"_s);
    closeMessages();
}

TEST_F(ClientRecordsPagesTest, ARecipientIsAddedByTheNumberRuleAndDeletedAfterAQuestion)
{
    const QString script = u"/actcode/apps/smsconfigure.php"_s;
    openPage(SetupPageId::SendRecommendations, script, u"27820000003"_s);
    // On this page the add row has its button in the "delete" column.
    click(rowOf(translated(u"Click button to add number: "_s)), u"delete"_s);
    QInputDialog* dialog = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    dialog->setTextValue(u" 0821234567 "_s);
    dialog->accept();
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(u"27821234567"_s) >= 0; }));
    // The typed blanks and the leading 0 are gone before the number is sent, by the rule that the
    // table of RecipientNumberTest spells out.
    EXPECT_EQ(posts(u"add"_s, script).first().value(u"number"_s), u"27821234567"_s);

    click(rowOf(u"manager@farm.test"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::No));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(posts(u"del"_s, script).isEmpty());
    click(rowOf(u"manager@farm.test"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    // Both halves are needed. While a page is being loaded its rows may be missing altogether, and
    // the absence of one recipient alone would then pass too early.
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(u"manager@farm.test"_s) < 0 && rowOf(u"27820000003"_s) >= 0; }));
}

TEST(WarningsPagesTest, RowsComeFromTheRepliesAndUnreadableOnesSaySo)
{
    // Short lines of either kind are skipped; an empty reply is an empty page.
    const SetupPageContent sms = smsWarningsPageContent(
        "probe,P1\nprobe\nsms,7,x,y,Block A,P1,vpd,above,3,45,27820000001,2026-12-01\nsms,8\n", u"g - p"_s);
    // Stops the test before last() is called on an empty list.
    ASSERT_FALSE(sms.rows.isEmpty());
    // The complete "sms" line gives the last row. "sms,8" ends after its id and makes none, and so
    // does the bare "probe" line, which is why the choices further down hold P1 alone.
    const SetupRow& row = sms.rows.last();
    EXPECT_EQ(row.values[u"sid"_s], u"7"_s);
    EXPECT_EQ(row.values[u"sensor"_s], u"vpd"_s);
    EXPECT_EQ(row.values[u"minutesbetweenwarning"_s], QString()); // 45 is no entry of the list
    EXPECT_EQ(row.values[u"smsnommer"_s], u"27820000001"_s);
    EXPECT_EQ(sms.rows[1].values[u"probes"_s], u"P1"_s);
    // An empty reply is a valid answer for the SMS page and gives no rows, whereas the push page
    // below reports an empty reply as a problem.
    EXPECT_TRUE(smsWarningsPageContent("", u"g - p"_s).rows.isEmpty());

    // Push warnings know no "vpd"; "All Probes" and "All Users" stand out in blue.
    const SetupPageContent push = pushWarningsPageContent(
        R"({"probes":{"a":"All Probes","b":"P1"},"users":{"a":"All Users","b":"demo"},
            "push":{"x":{"id":"4","probeno":"All Probes","sensor":"vpd","username":"All Users","waarde":"2"}}})",
        u"g - p"_s);
    const SetupRow& pushed = push.rows.last();
    EXPECT_EQ(pushed.values[u"sensor"_s], QString());
    EXPECT_EQ(pushed.values[u"waarde"_s], u"2"_s);
    // The top byte is the alpha value, so this is blue at full opacity.
    EXPECT_EQ(pushed.colours.value(u"probe"_s), QColor::fromRgba(0xFF0000FFu));
    EXPECT_EQ(pushed.colours.value(u"username"_s), QColor::fromRgba(0xFF0000FFu));
    // The choices of a list cell are stored in one string with a line break between them.
    EXPECT_EQ(push.rows[1].values[u"users"_s], u"All Users\ndemo"_s);

    // Each reply fails at a later point: it is not JSON, it has probes but no users, or it has
    // both but no warnings. The second is told as having no probes to set up, although one is
    // listed.
    const struct {
        QByteArray reply;
        QStringList failures;
    } broken[] = {
        {"not json", {translated(u"Problem with data received"_s)}},
        {R"({"probes":{"a":"P1"},"push":{}})", {translated(u"No probes to set up for this database"_s)}},
        {R"({"probes":{"a":"P1"},"users":{"a":"demo"}})", {translated(u"No warnings added yet"_s)}},
    };
    for (const auto& c : broken) {
        QStringList failures;
        // The push page also shows a standing notice that begins with "IMPORTANT" and is of the
        // failure kind. It is left out so that only messages about the reply are compared.
        for (const SetupRow& r : pushWarningsPageContent(c.reply, u"g - p"_s).rows)
            if (r.kind == SetupRowKind::Failure && !r.text.startsWith(u"IMPORTANT"_s))
                failures << r.text;
        EXPECT_EQ(failures, c.failures) << c.reply.toStdString();
    }

    // A reply that is no JSON at all shows its failure row in the grid, across the page.
    for (const QByteArray& reply : {QByteArray("<br />\n<b>Warning</b>: \x01\xfe"), QByteArray(),
                                    QByteArray(R"({"probes":{"a":"P1"},"users":{"a":"de)")}) {
        SetupGridModel model;
        model.setPage(pushWarningsPageContent(reply, u"g - p"_s));
        // Exactly one row: the standing notice is absent too when nothing could be read.
        ASSERT_EQ(model.rowCount(), 1) << reply.toStdString();
        EXPECT_GE(model.columnCount(), 1) << reply.toStdString();
        EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(),
                  translated(u"Problem with data received"_s))
            << reply.toStdString();
    }
}

TEST_F(ClientRecordsPagesTest, AWarningEditIsSavedAndARefusedOneShowsTheStoredValue)
{
    const QString script = u"/actcode/apps/smswarnings.php"_s;
    openPage(SetupPageId::SmsWarnings, script, translated(u"Add warning: "_s));
    const int row = warningRow(u"1"_s);
    ASSERT_GE(row, 0);
    // The blanks around 2.5 are there to be trimmed; the request and the store must both have the
    // bare number.
    edit(row, u"waarde"_s, u" 2.5 "_s);
    ASSERT_TRUE(finishRequests(pool));
    const QList<standin::JournalEntry> sets = posts(u"set"_s, script);
    ASSERT_EQ(sets.size(), 1);
    // An edit of a warning always has this shape: "sid" names the warning, "veld" the column and
    // "waarde" the new value.
    EXPECT_EQ(sets.first().fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                      u"sid"_s, u"waarde"_s, u"veld"_s, u"set"_s, u"id"_s}));
    EXPECT_EQ(sets.first().value(u"waarde"_s), u"2.5"_s);
    // Calls that concern SMS warnings pass false as the first argument.
    EXPECT_EQ(warnings->warnings(false, groep(), plaas()).first().waarde, u"2.5"_s);

    // A list's choice the service does not take, and a number rewritten by the rule before it is sent.
    edit(row, u"smsnommer"_s, u"0831112222"_s);
    ASSERT_TRUE(finishRequests(pool));
    // The cell of a stored warning goes through the same number rule as the form that adds one:
    // 0831112222 is sent as 27831112222.
    EXPECT_EQ(posts(u"set"_s, script).last().value(u"waarde"_s), u"27831112222"_s);
    service.setFault(script, standin::Fault{standin::Fault::Refuse});
    edit(row, u"abovebelow"_s, u"above"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    // "below" is what the row held before the edit. The grid and the store are both checked,
    // because the point is that they agree again.
    EXPECT_EQ(page->model->value(row, u"abovebelow"_s), u"below"_s);
    EXPECT_EQ(warnings->warnings(false, groep(), plaas()).first().abovebelow, u"below"_s);
}

TEST_F(ClientRecordsPagesTest, AnSmsWarningIsAddedByProbeAndNumberAndDeletedAfterAQuestion)
{
    const QString script = u"/actcode/apps/smswarnings.php"_s;
    openPage(SetupPageId::SmsWarnings, script, translated(u"Add warning: "_s));
    const int add = rowOf(translated(u"Add warning: "_s));
    const QString probe = service.sampleData().farms.first().fields.first().probes.first();
    // In the first case the number is good, so the missing probe is what gets reported. The other
    // two leave the ten-digit rule unmatched, one with nine digits and one with too many and a
    // blank among them, and the form refuses them.
    const struct {
        bool chooseProbe;
        QString number, message;
    } refused[] = {
        {false, u"0821234567"_s, u"Select a probe first"_s},
        {true, u"082123456"_s, u"Invalid number"_s},
        {true, u" 08212345678 9"_s, u"Invalid number"_s},
    };
    for (const auto& c : refused) {
        click(add, u"probe"_s);
        QDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        // Left alone, the list stays on its opening entry, which does not count as a probe.
        if (c.chooseProbe)
            dialog->findChild<QComboBox*>(u"probes"_s)->setCurrentText(probe);
        dialog->findChild<QLineEdit*>(u"smsnommer"_s)->setText(c.number);
        dialog->accept();
        ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
        EXPECT_EQ(messageText(), translated(c.message));
        closeMessages();
    }
    EXPECT_TRUE(posts(u"add"_s, script).isEmpty());

    click(add, u"probe"_s);
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QComboBox*>(u"probes"_s)->setCurrentText(probe);
    dialog->findChild<QLineEdit*>(u"smsnommer"_s)->setText(u" 0821234567 "_s);
    dialog->accept();
    ASSERT_TRUE(processEventsUntil([this] { return warningRow(u"100"_s) >= 0; }));
    const standin::JournalEntry added = posts(u"add"_s, script).first();
    EXPECT_EQ(added.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                               u"probe"_s, u"smsnommer"_s, u"add"_s, u"id"_s}));
    EXPECT_EQ(added.value(u"smsnommer"_s), u"27821234567"_s);

    click(warningRow(u"2"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::No));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(posts(u"del"_s, script).isEmpty());

    // The warning is gone from the service already: the refusal is told and the row stays.
    warnings->remove(false, groep(), plaas(), u"2"_s);
    click(warningRow(u"2"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"Problem with deleting this item"_s));
    // The page still lists the warning, because a refused deletion does not load the page again.
    EXPECT_GE(warningRow(u"2"_s), 0);
    closeMessages();

    click(warningRow(u"1"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    // This deletion is taken and the page is loaded again. Warning 2, kept on the page after the
    // refusal above, now goes as well, since the service no longer has it, and the added warning
    // 100 remains.
    ASSERT_TRUE(processEventsUntil([this] { return warningRow(u"1"_s) < 0 && warningRow(u"2"_s) < 0 &&
                                                   warningRow(u"100"_s) >= 0; }));
}

TEST_F(ClientRecordsPagesTest, APushWarningIsAddedForALoginAndAStalledAdditionGoesOnce)
{
    const QString script = u"/actcode/apps/pushwarnings.php"_s;
    openPage(SetupPageId::PushNotifications, script, translated(u"Add warning for: "_s));
    const int add = rowOf(translated(u"Add warning for: "_s));
    EXPECT_EQ(page->model->value(warningRow(u"12"_s), u"sensor"_s), QString()); // "vpd" is no push sensor

    click(add, u"probe"_s);
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Only the probe is chosen, so the form gets past that check and stops at the user.
    dialog->findChild<QComboBox*>(u"probes"_s)->setCurrentText(u"All Probes"_s);
    dialog->accept();
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"Select a user first"_s));
    closeMessages();

    // A slow reply: the addition waits for it, is not sent again, and the page then shows it.
    service.setFault(script, standin::Fault{standin::Fault::Stall, 1, 1500});
    click(add, u"probe"_s);
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QComboBox*>(u"probes"_s)->setCurrentText(u"All Probes"_s);
    dialog->findChild<QComboBox*>(u"users"_s)->setCurrentText(u"viewer"_s);
    dialog->accept();
    // The limit of 20000 ms leaves ample room for the 1500 ms stall and for the reload that
    // follows it.
    ASSERT_TRUE(processEventsUntil([this] { return warningRow(u"100"_s) >= 0; }, 20000));
    // A program that lost patience and posted again would show 2 here.
    ASSERT_EQ(posts(u"foruser"_s, script).size(), 1);
    EXPECT_EQ(posts(u"foruser"_s, script).first().value(u"foruser"_s), u"viewer"_s);
    EXPECT_EQ(page->model->value(warningRow(u"100"_s), u"username"_s), u"viewer"_s);

    service.setFault(script, standin::Fault{standin::Fault::Garbage});
    page->lbFieldSetupMenuClick(SetupPageId::PushNotifications);
    ASSERT_TRUE(processEventsUntil([this] {
        return page->model->rowCountOf() == 1 && page->model->row(0).text == translated(u"Problem with data received"_s);
    }));
    // The row is there to be read, not only held.
    const QModelIndex failure = page->model->index(0, 0);
    EXPECT_EQ(failure.data(Qt::DisplayRole).toString(), translated(u"Problem with data received"_s));
    // An empty rectangle would mean that the row exists in the model but takes no space in the
    // view.
    EXPECT_FALSE(page->lbFieldSetup->visualRect(failure).isEmpty());
}

TEST(ClientPagesTest, TheRecordDecidesWhatIsShownAndWhoMayEdit)
{
    const QByteArray reply = R"({"client":{"consultant":"anna","klient_kode":"X1","candelete":"0","warnvolts":"0"},
                                 "timezones":["Europe/London","Africa/Johannesburg"]})";
    // Varies only who is looking. The record stays the same, so differences between the viewers
    // come from the user and the staff list.
    auto details = [&](const QString& user, const QStringList& staff = {}) {
        return clientDetailsPageContent(reply, u"grp - farm"_s, {user, staff});
    };
    // Finds a setting under either of its two keys and hands back a copy, or an empty row when the
    // page has no such setting.
    auto rowOf = [](const SetupPageContent& page, const QString& key) {
        for (const SetupRow& row : page.rows)
            if (row.values.value(u"valueKey"_s) == key || row.values.value(u"choiceKey"_s) == key)
                return row;
        return SetupRow{};
    };
    // The last two flags say who may edit the consultant and the client code. "anna" is the
    // record's consultant and may edit neither, "ADMIN" may edit both, and a member of the staff
    // list may edit the code alone. The names are written in different letters to show that case
    // does not matter.
    const struct {
        QString user;
        QStringList staff;
        bool consultant, code;
    } viewers[] = {
        {u"anna"_s, {}, false, false},
        {u"ADMIN"_s, {}, true, true},
        {u"bookkeeper"_s, {u"Bookkeeper"_s}, false, true},
    };
    for (const auto& v : viewers) {
        const SetupPageContent page = details(v.user, v.staff);
        // The table says who may edit, and the row says what is disabled, hence the negation.
        EXPECT_EQ(!rowOf(page, u"consultant"_s).disabled.contains(u"value"_s), v.consultant) << v.user.toStdString();
        EXPECT_EQ(!rowOf(page, u"klient_kode"_s).disabled.contains(u"value"_s), v.code) << v.user.toStdString();
    }
    const SetupPageContent page = details(u"anna"_s);
    EXPECT_EQ(rowOf(page, u"database"_s).values[u"value"_s], u"GRP - FARM"_s);
    EXPECT_EQ(rowOf(page, u"consultant"_s).values[u"value"_s], u"anna"_s); // member names in any case
    // A record without a time zone shows the service's default; without a list, the record's own zone alone.
    EXPECT_EQ(rowOf(page, u"timezone"_s).values[u"value"_s], u"Africa/Johannesburg"_s);
    const SetupPageContent noList = clientDetailsPageContent(
        R"({"client":{"timezone":"Asia/Tokyo"},"timezones":[]})", u"g - p"_s, {u"x"_s, {}});
    EXPECT_EQ(rowOf(noList, u"timezone"_s).choices[u"value"_s], QStringList{u"Asia/Tokyo"_s});
    EXPECT_EQ(rowOf(noList, u"timezone"_s).values[u"value"_s], u"Asia/Tokyo"_s);
    // Not deletable: the note in red instead of the button.
    EXPECT_EQ(page.rows.last().kind, SetupRowKind::Failure);
    // A client record without members is no page to edit, so a single row is left.
    EXPECT_EQ(clientDetailsPageContent(R"({"client":{}})", u"g - p"_s, {u"x"_s, {}}).rows.size(), 1);

    const SetupPageContent options = clientOptionsPageContent(reply, u"g - p"_s);
    // Stored zeros and absent settings are not treated alike: 0 volts is shown blank, the report
    // setting falls back to "Never", the frost warning to "0", and "show_transp" stays blank. The
    // reply holds only the first of these four.
    EXPECT_EQ(rowOf(options, u"warnvolts"_s).values[u"value"_s], QString());
    EXPECT_EQ(rowOf(options, u"sendAnalysisReportWhen"_s).values[u"choice"_s], u"Never"_s);
    EXPECT_EQ(rowOf(options, u"frostwarning"_s).values[u"value"_s], u"0"_s);
    EXPECT_EQ(rowOf(options, u"show_transp"_s).values[u"value"_s], QString());

    // The new-mark stands beside the settings added lately only; the volts edit shows its battery and its prompt.
    const auto marked = [](const SetupPageContent& content) {
        SetupGridModel model;
        model.setPage(content);
        QStringList keys;
        // The details page has no such column at all, so its list is empty from the start.
        if (model.columnOf(u"newmark"_s) < 0)
            return keys;
        for (int r = 0; r < model.rowCountOf(); ++r)
            if (model.row(r).kind == SetupRowKind::Cells &&
                !model.index(r, model.columnOf(u"newmark"_s)).data(SetupGridModel::HiddenRole).toBool()) {
                EXPECT_EQ(model.index(r, model.columnOf(u"newmark"_s)).data(SetupGridModel::PictureRole).toString(),
                          u"newicon"_s);
                keys << model.value(r, u"valueKey"_s);
            }
        return keys;
    };
    // In the order of the rows. A setting that gains or loses its mark, or moves, has to be
    // changed here too.
    EXPECT_EQ(marked(options), (QStringList{u"split_green"_s, u"am_pm"_s, u"showAnalysisTools"_s, u"frostwarning"_s,
                                            u"thi_level"_s, u"vpd_level"_s, u"auger_colors"_s, u"ic_interval"_s}));
    EXPECT_TRUE(marked(page).isEmpty());
    SetupGridModel model;
    model.setPage(options);
    // Starts at -1 so that the ASSERT below can tell a missing row from row 0.
    int volts = -1;
    for (int r = 0; r < model.rowCountOf(); ++r)
        if (model.value(r, u"valueKey"_s) == u"warnvolts"_s)
            volts = r;
    ASSERT_GE(volts, 0);
    const QModelIndex voltsEdit = model.index(volts, model.columnOf(u"value"_s));
    EXPECT_EQ(voltsEdit.data(SetupGridModel::PictureRole).toString(), u"batterylow"_s);
    EXPECT_EQ(voltsEdit.data(SetupGridModel::PromptRole).toString(), u"Eg. 3.5 (Leave blank for system default)"_s);
    // Other edits carry neither.
    const QModelIndex transp = model.index(volts + 1, model.columnOf(u"value"_s));
    EXPECT_TRUE(transp.data(SetupGridModel::PictureRole).toString().isEmpty());
    EXPECT_TRUE(transp.data(SetupGridModel::PromptRole).toString().isEmpty());
}

// Through the page: the service answering with garbage or nothing shows the failure, readable in the grid.
TEST_F(ClientRecordsPagesTest, AnUnreadableOrEmptyReplyShowsItsFailureOnEveryClientPage)
{
    const QString broken = translated(u"Problem with data received from server. Please try again."_s);
    const QString land = u"/actcode/apps/getlandopstelling.php"_s;
    const struct {
        SetupPageId page;
        QString script;
    } pages[] = {{SetupPageId::Users, kNewUser},
                 {SetupPageId::ClientDetails, land},
                 {SetupPageId::ClientOptions, land},
                 {SetupPageId::SplitValves, u"/actcode/apps/splitlande.php"_s}};
    // Four pages by two faults make eight rounds. openPage() is of no use here, because it waits
    // for a named row that a failed page does not have.
    for (const auto& p : pages)
        for (const auto fault : {standin::Fault::Garbage, standin::Fault::Empty}) {
            service.setFault(p.script, standin::Fault{fault});
            page->lbFieldSetupMenuClick(p.page);
            int failure = -1;
            ASSERT_TRUE(processEventsUntil([&] {
                for (int r = 0; r < page->model->rowCountOf(); ++r)
                    if (page->model->row(r).kind == SetupRowKind::Failure)
                        failure = r;
                return failure >= 0;
            })) << int(p.page) << " " << int(fault);
            const QModelIndex cell = page->model->index(failure, 0);
            EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), broken);
            EXPECT_FALSE(page->lbFieldSetup->visualRect(cell).isEmpty());
            // The requests have to run out while the fault still holds. If it were cleared sooner,
            // a late request of this round could get a good answer and disturb the next.
            ASSERT_TRUE(finishRequests(pool));
            service.clearFaults();
        }
}

TEST_F(ClientRecordsPagesTest, AClientValueIsSavedAndARefusedOneGoesBack)
{
    openPage(SetupPageId::ClientDetails, u"/actcode/apps/getlandopstelling.php"_s, translated(u"Client Name:"_s));
    // Client values are loaded by one script and saved by another, so the first entry in this
    // journal is the edit itself.
    const QString script = u"/actcode/apps/accSetValue.php"_s;
    edit(settingRow(u"vat_number"_s), u"value"_s, u"VAT 123"_s);
    // The first wait makes sure the request has reached the service, the second that its reply has
    // been dealt with.
    ASSERT_TRUE(service.waitForRequests(script, 1, 10000));
    ASSERT_TRUE(finishRequests(pool));
    const standin::JournalEntry sent = service.journalFor(script).first();
    // This script names the user and the password "us" and "pw", unlike the other writes in these
    // tests.
    EXPECT_EQ(sent.fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"veld"_s,
                                              u"waarde"_s, u"id"_s}));
    EXPECT_EQ(sent.value(u"veld"_s), u"vat_number"_s);
    // Asks the store for the reply that a new load would get, which shows that the value was kept
    // and did not merely arrive.
    EXPECT_TRUE(QString::fromUtf8(setup->pageReply(groep(), plaas(), u"clientdetails"_s, {}))
                    .contains(u"\"vat_number\":\"VAT 123\""_s));

    // The time zone list: refused on the way, the earlier zone is shown again.
    service.setFault(script, standin::Fault{standin::Fault::Refuse});
    const int zone = settingRow(u"timezone"_s);
    edit(zone, u"value"_s, u"Europe/London"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }, 20000));
    // Waited for separately, since the message and the restored value need not appear in the same
    // moment.
    ASSERT_TRUE(processEventsUntil([&] { return page->model->value(zone, u"value"_s) == u"Africa/Johannesburg"_s; }));
    EXPECT_TRUE(QString::fromUtf8(setup->pageReply(groep(), plaas(), u"clientdetails"_s, {}))
                    .contains(u"\"timezone\":\"Africa/Johannesburg\""_s));
}

TEST_F(ClientRecordsPagesTest, OnlyTheConsultantOrAdminDeletesTheClientAfterAQuestion)
{
    openPage(SetupPageId::ClientDetails, u"/actcode/apps/getlandopstelling.php"_s, translated(u"Client Name:"_s));
    const QString script = u"/actcode/apps/addClient.php"_s;
    const int row = rowOf(translated(u"Delete this client:"_s));
    ASSERT_GE(row, 0);
    int deleted = 0;
    // The signal is what tells the rest of the program that the client is gone; counting it shows
    // that it comes once.
    QObject::connect(clientActions, &ClientPagesActions::clientDeleted, [&deleted] { ++deleted; });

    // The page is not loaded again after the user changes, so the right to delete must be checked
    // at the moment of the click.
    services->signIn().sCurrentUser = u"viewer"_s;
    click(row, u"value"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"You can only delete your own clients"_s));
    closeMessages();

    services->signIn().sCurrentUser = u"demo"_s;
    click(row, u"value"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::No));
    ASSERT_TRUE(finishRequests(pool));
    // Covers two attempts at once: neither the refused user nor the question answered with No sent
    // anything.
    EXPECT_TRUE(service.journalFor(script).isEmpty());

    click(row, u"value"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(processEventsUntil([&] { return deleted == 1; }));
    EXPECT_EQ(service.journalFor(script).first().fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"deleteThisclient"_s,
                           u"id"_s}));
    EXPECT_EQ(service.journalFor(script).size(), 1);
}

TEST_F(ClientRecordsPagesTest, TheKmlFileGoesUpInPartsAndComesBackKeepingItsExtension)
{
    openPage(SetupPageId::ClientOptions, u"/actcode/apps/getlandopstelling.php"_s,
             translated(u"KML file for Google Maps:"_s));
    const int row = rowOf(translated(u"KML file for Google Maps:"_s));
    OpenedFiles opened;
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    const std::unique_ptr<OpenedFiles, void (*)(OpenedFiles*)> unset(
        &opened, [](OpenedFiles*) { QDesktopServices::unsetUrlHandler(u"file"_s); });
    // Returns the visible file dialog, or null when none appears in time. It serves the upload and
    // the save below.
    auto fileDialog = [] {
        QFileDialog* found = nullptr;
        processEventsUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                    found = d;
            return found != nullptr;
        });
        return found;
    };

    // Nothing uploaded yet: nothing to save.
    click(row, u"value"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"No KML could be found for this client."_s));
    closeMessages();

    // An upload the service refuses (an empty file) is not reported as done.
    const struct {
        QString name;
        QByteArray body, message;
    } uploads[] = {
        {u"empty.kml"_s, {}, "The KML file was not uploaded"},
        {u"farm.kml"_s, "<kml>farm</kml>", "Done, KML should appear in the map now"},
    };
    for (const auto& u : uploads) {
        const QString upload = dir.filePath(u.name);
        QFile file(upload);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(u.body);
        // Closed before it is chosen, so that its bytes are on disk when the page reads it.
        file.close();
        click(row, u"choice"_s);
        QFileDialog* open = fileDialog();
        ASSERT_NE(open, nullptr);
        open->selectFile(upload);
        static_cast<QDialog*>(open)->accept();
        ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
        EXPECT_EQ(messageText(), translated(QString::fromLatin1(u.message)));
        closeMessages();
    }
    const standin::JournalEntry sent = service.journalFor(u"/actcode/apps/uploadkml.php"_s).last();
    EXPECT_EQ(sent.fieldNames(), (QStringList{u"file"_s, u"user"_s, u"pass"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                              u"id"_s}));
    // For a file part the journal keeps the file's name; the contents are checked in the store on
    // the next line.
    EXPECT_EQ(sent.value(u"file"_s), u"farm.kml"_s);
    EXPECT_EQ(kml->kml(groep(), plaas()), QByteArray("<kml>farm</kml>"));

    // A name ending in ".KML" keeps it; the bytes are written as received.
    click(row, u"value"_s);
    QFileDialog* save = fileDialog();
    ASSERT_NE(save, nullptr);
    // The suggested name ends with the farm's name and the extension.
    EXPECT_TRUE(save->selectedFiles().value(0).endsWith(u" - "_s + plaas() + u".kml"_s));
    const QString path = dir.filePath(u"Copy.KML"_s);
    save->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(path);
    static_cast<QDialog*>(save)->accept();
    ASSERT_TRUE(processEventsUntil([&] { return !opened.paths.isEmpty(); }));
    // The path must come back exactly as typed. A check that only knew ".kml" in small letters
    // would have made it "Copy.KML.kml".
    EXPECT_EQ(opened.paths, QStringList{path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<kml>farm</kml>"));
}

TEST_F(ClientRecordsPagesTest, ADownloadIsOfferedOnlyFromAGoodReplyOfItsKind)
{
    OpenedFiles opened;
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    const std::unique_ptr<OpenedFiles, void (*)(OpenedFiles*)> unset(
        &opened, [](OpenedFiles*) { QDesktopServices::unsetUrlHandler(u"file"_s); });
    // Ends with its closing tag. Dropping the last three bytes for the cut-short case leaves
    // "</k", so the end is what gives the cut away.
    const QByteArray whole = "<?xml version=\"1.0\"?><kml><Document/></kml>";
    kml->setKml(groep(), plaas(), whole);
    const QString history = u"/actcode/apps/statsClient.php"_s;
    const QString map = u"/actcode/apps/downloadkml.php"_s;
    // An empty "file" stands for the complete document. Only the last case brings its own, and
    // there the trouble lies in the contents, with no fault set on the service.
    const struct {
        const char* name;
        QString script;
        standin::Fault fault;
        QString message;
        QByteArray file = {};
    } cases[] = {
        {"history, server error", history, {standin::Fault::Http500}, u"Problem getting data, please try again"_s},
        {"history, error page", history, {standin::Fault::Garbage}, u"Problem getting data, please try again"_s},
        // The service answered with an error: its problem, not the connection's.
        {"kml, server error", map, {standin::Fault::Http500}, QString::fromLatin1(kServiceProblem)},
        {"kml, no connection",
         map,
         {standin::Fault::Refuse},
         u"Problem with connection, the KML file was not downloaded"_s},
        {"kml, error page", map, {standin::Fault::Garbage}, u"The KML file was not downloaded"_s},
        {"kml, cut short", map, {}, u"The KML file was not downloaded"_s, whole.left(whole.size() - 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool kmlCase = c.script == map;
        kml->setKml(groep(), plaas(), c.file.isEmpty() ? whole : c.file);
        if (kmlCase)
            openPage(SetupPageId::ClientOptions, u"/actcode/apps/getlandopstelling.php"_s,
                     translated(u"KML file for Google Maps:"_s));
        else
            openPage(SetupPageId::Users, kNewUser, u"demo"_s);
        // Counted after the page is open and just before the click, so the difference is the
        // download alone.
        const int before = int(service.journalFor(c.script).size());
        service.setFault(c.script, c.fault);
        if (kmlCase)
            click(rowOf(translated(u"KML file for Google Maps:"_s)), u"value"_s);
        else
            click(rowOf(u"demo"_s), u"history"_s);
        ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
        EXPECT_EQ(messageText(), translated(c.message));
        closeMessages();
        // One request more and no further: a failed download is not tried again on its own.
        EXPECT_EQ(service.journalFor(c.script).size(), before + 1);
        // The user must not be asked where to save a file that is not there, so the reply has to
        // be judged before the dialog opens.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QFileDialog*>(w) && w->isVisible()) << "a file was offered for saving";
    }
    EXPECT_TRUE(opened.paths.isEmpty());
}

TEST(SplitValvesTest, ValvesAreGroupedByFieldAndValuesKeptInRange)
{
    const SetupPageContent page = splitValvesPageContent(
        R"({"fields":{"a":"East","b":"West"},"sub":{"1":{"land":"East","sub":"V1","ha":"2"},
            "2":{"LAND":"East","sub":"V2"},"3":{"land":"West","sub":"W1","eff":"1.2"}}})");
    // Flattens the page to one string a row, which lets a single comparison check the grouping,
    // the order and the row count. The add row has no valve name and gives an empty string.
    QStringList shape;
    for (const SetupRow& row : page.rows)
        shape << (row.kind == SetupRowKind::Group ? u"group "_s + row.text : row.values.value(u"sub"_s));
    EXPECT_EQ(shape, (QStringList{QString(), u"group East"_s, u"V1"_s, u"V2"_s, u"group West"_s, u"W1"_s}));
    EXPECT_EQ(page.rows[0].values[u"fields"_s], u"East\nWest"_s);
    // Row 5 is W1: the add row is 0, East is 1 with its two valves at 2 and 3, and West is 4.
    EXPECT_EQ(page.rows[5].captions[u"eff"_s], u"1.2"_s);

    const SetupPageContent none = splitValvesPageContent(R"({"fields":{"a":"East"}})");
    ASSERT_EQ(none.rows.size(), 3);
    EXPECT_EQ(none.rows[1].text, translated(u"No split valves has been created for this database yet."_s));
    // A reply without the "fields" member cannot be set up at all and leaves one row.
    EXPECT_EQ(splitValvesPageContent(R"({"sub":{}})").rows.size(), 1);

    // Hectares must be above 0. The factor must lie from 0.5 to 1.5 with both ends allowed, so
    // 0.49 and 2.5 pass as hectares only. A decimal comma and an empty text are not numbers to
    // either check.
    const struct {
        QString text;
        bool hectares, factor;
    } values[] = {
        {u"2.5"_s, true, false}, {u"0"_s, false, false},  {u"-1"_s, false, false}, {u"1.5"_s, true, true},
        {u"0.5"_s, true, true},  {u"0.49"_s, true, false}, {u"2,5"_s, false, false}, {u""_s, false, false},
    };
    for (const auto& v : values) {
        EXPECT_EQ(validHectares(v.text), v.hectares) << v.text.toStdString();
        EXPECT_EQ(validFactor(v.text), v.factor) << v.text.toStdString();
    }
}

TEST_F(ClientRecordsPagesTest, SplitValveWritesCarryTheCredentialsAndShowOnlyWhatWasTaken)
{
    const QString script = u"/actcode/apps/splitlande.php"_s;
    // The role is compared too, so only rows that stand for a valve can match.
    auto valveRow = [this](const QString& name) {
        for (int r = 0; r < page->model->rowCountOf(); ++r)
            if (page->model->value(r, u"role"_s) == u"valve"_s && page->model->value(r, u"sub"_s) == name)
                return r;
        return -1;
    };
    page->lbFieldSetupMenuClick(SetupPageId::SplitValves);
    // Valve rows keep their name under "sub", so rowOf() and openPage(), which look in "name",
    // cannot find them.
    ASSERT_TRUE(processEventsUntil([&] { return valveRow(u"Valve 1"_s) >= 0; }));
    // Answers the one-line question that the factor and hectare cells bring up. Its ASSERT leaves
    // only the lambda, so the checks after a call have to show whether the answer arrived.
    auto answerInput = [](const QString& text) {
        QInputDialog* dialog = nullptr;
        processEventsUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QInputDialog*>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        });
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue(text);
        dialog->accept();
    };
    const int valve = valveRow(u"Valve 1"_s);
    ASSERT_GE(valve, 0);

    // The factor keeps within 0.5 to 1.5; a taken change shows, and later writes of the row carry "eff".
    click(valve, u"eff"_s);
    answerInput(u"1.6"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    closeMessages();
    click(valve, u"eff"_s);
    answerInput(u"0.8"_s);
    // The grid shows the new factor only when the write has been taken, so this waits for the
    // reply as well.
    ASSERT_TRUE(processEventsUntil([&] { return page->model->value(valve, u"eff"_s) == u"0.8"_s; }));
    click(valve, u"ha"_s);
    answerInput(u"3"_s);
    ASSERT_TRUE(processEventsUntil([&] { return page->model->value(valve, u"ha"_s) == u"3"_s; }));
    const QList<standin::JournalEntry> edits = posts(u"newvalue"_s, script);
    // Three answers were typed, 1.6, 0.8 and 3. Two writes show that the one out of range never
    // left the program.
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[1].fieldNames(),
              (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"landsub"_s,
                           u"ha"_s, u"eff"_s, u"action"_s, u"field"_s, u"newvalue"_s, u"id"_s}));
    // Both values are read back together, to see that writing the hectares did not put the factor
    // back.
    EXPECT_EQ(valves->valves(groep(), plaas()).first().ha, u"3"_s);
    EXPECT_EQ(valves->valves(groep(), plaas()).first().eff, u"0.8"_s);

    // Refused: the label keeps what the service holds.
    service.setFault(script, standin::Fault{standin::Fault::Refuse});
    click(valve, u"ha"_s);
    answerInput(u"9"_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(page->model->value(valve, u"ha"_s), u"3"_s);
    closeMessages();
    service.clearFaults();

    // Copy under the same name in other letters, then a real copy.
    click(valve, u"copy"_s);
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Trimmed and without regard to case this is the name of the valve being copied, so it does
    // not count as new.
    dialog->findChild<QLineEdit*>(u"sub"_s)->setText(u" VALVE 1 "_s);
    dialog->accept();
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Please enter a NEW name"_s);
    closeMessages();
    click(valve, u"copy"_s);
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(u"sub"_s)->setText(u"Valve 3"_s);
    dialog->findChild<QLineEdit*>(u"ha"_s)->setText(u"1.25"_s);
    dialog->accept();
    ASSERT_TRUE(processEventsUntil([&] { return valveRow(u"Valve 3"_s) >= 0; }));
    EXPECT_EQ(posts(u"landsub"_s, script).last().value(u"action"_s), u"add"_s);

    // Delete asks first; Yes removes the valve from the service and the page.
    click(valveRow(u"Valve 2"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::No));
    click(valveRow(u"Valve 2"_s), u"delete"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    // "Valve 1" is asked for as well, so that a page still empty during its reload is not taken
    // for success.
    ASSERT_TRUE(processEventsUntil([&] { return valveRow(u"Valve 2"_s) < 0 && valveRow(u"Valve 1"_s) >= 0; }));
    // Counted by the value of "action", which posts() cannot do, as it only asks whether a field
    // is there. Each match adds 1, and a total of 1 also shows that the No further up sent
    // nothing.
    int deletes = 0;
    for (const standin::JournalEntry& e : service.journalFor(script))
        deletes += e.value(u"action"_s) == u"delete"_s;
    EXPECT_EQ(deletes, 1);
}

TEST(ForecastAreasTest, PageRowsAndTheChecksOfARequestedArea)
{
    // Cell rows are told by their name and the others by their text, so both can be searched in
    // one list.
    auto texts = [](const SetupPageContent& page) {
        QStringList out;
        for (const SetupRow& row : page.rows)
            out << (row.kind == SetupRowKind::Cells ? row.values.value(u"name"_s) : row.text);
        return out;
    };
    const QStringList none = texts(forecastAreasPageContent(R"({"newstations":{}})"));
    EXPECT_TRUE(none.contains(u"There are no stations that have not been set up"_s));
    EXPECT_FALSE(none.contains(u"Add new Ovira Forecast Area:"_s));
    EXPECT_EQ(none.last(), translated(u"No forecasts exists yet, add one to get started."_s));
    // Valid JSON, but an array where an object is expected, so it gets a single row like any
    // unreadable reply.
    EXPECT_EQ(forecastAreasPageContent("[1]").rows.size(), 1);
    const SetupPageContent areas =
        forecastAreasPageContent(R"({"newstations":{"a":"Q1"},"stations":{"Hill Top":{"WEERSTASIE":"Q0"}}})");
    EXPECT_TRUE(texts(areas).contains(u"Add new Ovira Forecast Area:"_s));
    EXPECT_TRUE(texts(areas).contains(u"Hill Top"_s));

    // A zero is refused for either coordinate. 95 and 181 are too large for a latitude, while
    // 179.9 is a good longitude and -180.5 is just outside. The message quotes the text as typed,
    // and an empty problem means that the area may be requested.
    const struct {
        QString name, latitude, longitude, problem;
    } cases[] = {
        {u" "_s, u"-33"_s, u"18"_s, u"Please enter a name for the forecast area"_s},
        {u"Bay"_s, u"0"_s, u"18"_s, u"Latitude given is not valid. (0)"_s},
        {u"Bay"_s, u"181"_s, u"18"_s, u"Latitude given is not valid. (181)"_s},
        {u"Bay"_s, u"95"_s, u"18"_s, u"Latitude given is not valid. (95)"_s},
        {u"Bay"_s, u"-33,5"_s, u"18"_s, u"Latitude given is not valid. (-33,5)"_s},
        {u"Bay"_s, u"-33.5"_s, u"0"_s, u"Longitude given is not valid. (0)"_s},
        {u"Bay"_s, u"-33.5"_s, u"-180.5"_s, u"Longitude given is not valid. (-180.5)"_s},
        {u"Bay"_s, u"-33.5"_s, u"179.9"_s, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forecastAreaProblem(c.name, c.latitude, c.longitude), c.problem) << c.latitude.toStdString();
}

TEST_F(ClientRecordsPagesTest, AForecastAreaIsCreatedOnceAndDeletedAfterAQuestion)
{
    const QString script = u"/actcode/apps/getForecastCreate.php"_s;
    openPage(SetupPageId::Forecasts, script, u"Add new Ovira Forecast Area:"_s);
    const int add = rowOf(u"Add new Ovira Forecast Area:"_s);
    // Fills the form with a fixed station and accepts it. The row number is captured by value, so
    // it must still be right at the second call.
    auto create = [this, add](const QString& name) {
        click(add, u"action"_s);
        QDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QComboBox*>(u"stations"_s)->setCurrentText(u"QVX1002"_s);
        dialog->findChild<QLineEdit*>(u"newarea"_s)->setText(name);
        dialog->accept();
    };
    // Six characters as typed but four once trimmed, which is below the five that are asked for.
    // The length is thus taken after trimming.
    create(u" Hill "_s);
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), u"Please enter a valid name. (Must be at least 5 characters)"_s);
    closeMessages();

    // A slow reply: sent once, then the page shows the new area.
    service.setFault(script, standin::Fault{standin::Fault::Stall, 1, 1500});
    create(u"  Hill Top  "_s);
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(u"Hill Top"_s) >= 0; }, 20000));
    const QList<standin::JournalEntry> created = posts(u"newarea"_s, script);
    // The reply was held back for 1500 ms, and the post still went out only once. The refused
    // short name is not among them either.
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s,
                                                         u"plaasnaam"_s, u"qvxnumber"_s, u"newarea"_s, u"action"_s}));
    EXPECT_EQ(created.first().value(u"newarea"_s), u"Hill Top"_s);

    // In an area's row the "action" button deletes, while in the add row it creates.
    click(rowOf(u"Hill Top"_s), u"action"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::No));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(posts(u"gebied"_s, script).isEmpty());

    // Gone from the service already: the refusal is told and the row stays until the page is opened again.
    forecasts->remove(services->signIn().sCurrentUser, u"Riverside Orchards"_s);
    click(rowOf(u"Riverside Orchards"_s), u"action"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_GE(rowOf(u"Riverside Orchards"_s), 0);
    closeMessages();

    click(rowOf(u"Hill Top"_s), u"action"_s);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    // The reload after a taken deletion also clears the area that the service had already lost.
    ASSERT_TRUE(processEventsUntil([this] { return rowOf(u"Hill Top"_s) < 0 && rowOf(u"Riverside Orchards"_s) < 0; }));
    EXPECT_TRUE(forecasts->areas(services->signIn().sCurrentUser).isEmpty());
}

TEST_F(ClientRecordsPagesTest, TheForecastHeadingPictureAsksForAnAreaOnce)
{
    const QString script = u"/actcode/apps/createForecast.php"_s;
    page->lbFieldSetupMenuClick(SetupPageId::General);
    // Waits for the column and for a first row of cells, since the shown page can change before
    // its rows are in.
    ASSERT_TRUE(processEventsUntil([this] {
        return page->shownPage() == SetupPageId::General && page->model->columnOf(u"gebied"_s) >= 0 &&
               page->model->rowCountOf() > 0 && page->model->row(0).kind == SetupRowKind::Cells;
    }));
    const int heading = page->model->columnOf(u"gebied"_s);
    EXPECT_EQ(page->model->headerData(heading, Qt::Horizontal, SetupGridModel::PictureRole).toString(),
              u"addprobe"_s);
    // The picture is shown in the heading.
    EXPECT_FALSE(page->model->headerData(heading, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull());
    // Emits the header's own signal, so it does not matter whether the heading is in view.
    const auto clickHeading = [this, heading] { Q_EMIT page->lbFieldSetup->horizontalHeader()->sectionClicked(heading); };

    clickHeading();
    // The texts are name, latitude and longitude. A latitude of 95 is stopped in the program, and
    // the count of one request further down confirms it.
    fillForm({u"Bay Area"_s, u"95"_s, u"18"_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"Latitude given is not valid. (95)"_s));
    closeMessages();

    clickHeading();
    fillForm({u" Bay Area "_s, u"-33.9"_s, u"18.4"_s});
    ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
    EXPECT_EQ(messageText(), translated(u"Forecast area Bay Area requested"_s));
    // The page stays where it was: the heading asks, it does not open the forecast areas.
    EXPECT_EQ(page->shownPage(), SetupPageId::General);
    ASSERT_EQ(service.journalFor(script).size(), 1);
    EXPECT_EQ(service.journalFor(script).first().fieldNames(),
              (QStringList{u"user"_s, u"password"_s, u"gebied"_s, u"latitude"_s, u"longitude"_s, u"id"_s}));
    EXPECT_EQ(service.journalFor(script).first().value(u"gebied"_s), u"Bay Area"_s);
    // The service takes ids up to 99998 for a new area.
    bool number = false;
    // toInt() gives 0 for text that is no number, which would pass the range check, so the flag is
    // needed as well.
    const int id = service.journalFor(script).first().value(u"id"_s).toInt(&number);
    EXPECT_TRUE(number && id >= 0 && id <= 99998) << id;
}

TEST_F(ClientRecordsPagesTest, ARealDoubleClickOnACoordinateReachesTheNearestAreaThroughItsEditor)
{
    const QString script = u"/actcode/apps/createForecast.php"_s;
    ASSERT_NO_FATAL_FAILURE(openProbesSummary());
    // The page's own requests are finished first, because their replies could still move the cells
    // or show up in the journal.
    ASSERT_TRUE(finishRequests(pool));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    const SetupGridModel& model = *page->model;
    const QString probe = model.row(0).identity.probe;
    SetupGridView* grid = page->lbFieldSetup;
    for (const QString& key : {u"latitude"_s, u"longitude"_s}) {
        SCOPED_TRACE(key.toStdString());
        const QModelIndex cell = model.index(0, model.columnOf(key));
        grid->scrollTo(cell);
        // Clicked where the cell is once nothing moves any more.
        std::optional<QPoint> last;
        QPoint at;
        ASSERT_TRUE(processEventsUntil([&] {
            // Pending layout changes are carried out before the cell is measured, or the position
            // could be out of date by the time of the click.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            at = grid->visualRect(cell).center();
            const QPoint inWindow = grid->viewport()->mapTo(page.get(), at);
            // "last" is empty in the first round and equals no point, so at least two rounds in a
            // row must give the same place.
            const bool still = last == inWindow;
            last = inWindow;
            // The spot must also belong to the grid's viewport, not to another widget lying over
            // it or to an area scrolled out of sight.
            return still && page->childAt(inWindow) == grid->viewport();
        }));
        service.clearJournal(); // only what the double-click sends is looked at below
        windowDoubleClick(grid->viewport(), at);
        ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
        EXPECT_EQ(messageText(), translated(u"Nearest forecast area for %1: Grabouw"_s.arg(probe)));
        closeMessages();
        // The double-click opens the cell's editor, which is closed here. The value has not been
        // changed, so closing it must not send an edit.
        grid->finishEditing();
        ASSERT_TRUE(finishRequests(pool));
        const QList<standin::JournalEntry> sent = service.journal();
        // The complete journal is counted, so the presses that make up a double-click add up to
        // one question to the service, and opening the editor saves nothing.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().path, script);
        EXPECT_EQ(sent.first().value(u"probe"_s), probe);
    }
    // The service's error page is said to be its problem; a dropped connection is the connection's.
    const struct {
        standin::Fault::Kind fault;
        QString message;
    } failures[] = {{standin::Fault::Http500, QString::fromLatin1(kServiceProblem)},
                    {standin::Fault::Refuse, u"Problem with connection, please try again"_s}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.fault);
        service.setFault(script, {failure.fault});
        const QModelIndex cell = model.index(0, model.columnOf(u"latitude"_s));
        windowDoubleClick(grid->viewport(), grid->visualRect(cell).center());
        ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; }));
        EXPECT_EQ(messageText(), translated(failure.message));
        closeMessages();
        // Each failure also leaves an editor open, which must be gone before the next
        // double-click.
        grid->finishEditing();
        ASSERT_TRUE(finishRequests(pool));
    }
}

TEST_F(ClientRecordsPagesTest, AProbesCoordinateDoubleClickedNamesItsNearestArea)
{
    const QString script = u"/actcode/apps/createForecast.php"_s;
    ASSERT_NO_FATAL_FAILURE(openProbesSummary());
    const SetupGridModel& model = *page->model;
    const QString probe = model.row(0).identity.probe;
    // Emits the view's signal directly, which leaves out the mouse and the editor. The test before
    // this one covers those, and this one looks at what is sent.
    const auto doubleClick = [this, &model](int row, const QString& key) {
        Q_EMIT page->lbFieldSetup->doubleClicked(model.index(row, model.columnOf(key)));
    };

    // Other cells of the row ask nothing.
    const int start = int(service.journalFor(script).size());
    doubleClick(0, u"warnvolts"_s);
    for (const QString& key : {u"latitude"_s, u"longitude"_s}) {
        const int before = int(service.journalFor(script).size());
        doubleClick(0, key);
        ASSERT_TRUE(processEventsUntil([] { return shownMessage() != nullptr; })) << qPrintable(key);
        EXPECT_EQ(messageText(), translated(u"Nearest forecast area for %1: Grabouw"_s.arg(probe)));
        closeMessages();
        ASSERT_EQ(service.journalFor(script).size(), before + 1) << qPrintable(key);
        const auto sent = service.journalFor(script).last();
        EXPECT_EQ(sent.fieldNames(), (QStringList{u"user"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                                  u"probe"_s, u"id"_s}));
        EXPECT_EQ(sent.value(u"probe"_s), probe);
        EXPECT_EQ(sent.value(u"groepnaam"_s), services->signIn().sCurrentGroep);
    }
    // Three cells were double-clicked and two requests went out, so the one on "warnvolts" asked
    // nothing.
    EXPECT_EQ(service.journalFor(script).size(), start + 2);
}

// What a press of a cell brought: the questions and dialogs it showed and the writes the service received.
struct PressOutcome {
    // Messages, dialogs, forms and signals of the page in one list, each with a word in front for
    // its kind, so that a message cannot be mistaken for a form.
    QStringList shown;
    // One string for each request, made of the path and its fields without "id", which may differ
    // between two otherwise equal requests.
    QStringList sent;
    bool operator==(const PressOutcome&) const = default;
};

// Every button and picture of the Field Setup pages, pressed by Return or Space on its cell as the current one,
// does what its click does: the same question, form or page, and the same request to the service. Each question and
// form is dismissed, so nothing changes between the two presses.
TEST_F(ClientRecordsPagesTest, ReturnAndSpaceOnEveryButtonCellDoWhatItsClickDoes)
{
    // For pages without a known first row. Finishing the requests is part of the condition, with a
    // short limit of its own, so the page counts as ready only when its rows are in and nothing is
    // still loading.
    const auto openMenuPage = [this](SetupPageId id) {
        page->lbFieldSetupMenuClick(id);
        ASSERT_TRUE(processEventsUntil([this, id] {
            return page->shownPage() == id && page->model->rowCountOf() > 1 && finishRequests(pool, 100);
        }));
    };
    const struct {
        SetupPageId id;
        QString script;
        QString firstRow; // empty: the page is ready once its rows are in
    } pages[] = {{SetupPageId::General, {}, {}},
                 {SetupPageId::ProbesSummary, {}, {}},
                 {SetupPageId::Users, kNewUser, u"demo"_s},
                 {SetupPageId::SendRecommendations, u"/actcode/apps/smsconfigure.php"_s, u"27820000003"_s},
                 {SetupPageId::SmsWarnings, u"/actcode/apps/smswarnings.php"_s, translated(u"Add warning: "_s)},
                 {SetupPageId::PushNotifications, u"/actcode/apps/pushwarnings.php"_s,
                  translated(u"Add warning for: "_s)},
                 {SetupPageId::Forecasts, u"/actcode/apps/getForecastCreate.php"_s,
                  u"Add new Ovira Forecast Area:"_s},
                 {SetupPageId::ClientDetails, u"/actcode/apps/getlandopstelling.php"_s,
                  translated(u"Client Name:"_s)}};
    SetupGridView* grid = page->lbFieldSetup;
    // These signals ask for views outside the page, so a press that only emits one would otherwise
    // look as if it did nothing.
    QStringList signalled;
    // The context object of the connections. It is declared after the list it writes to and so
    // goes first, which ends the connections before the list is gone.
    QObject listening;
    QObject::connect(page.get(), &FieldSetupPage::archiveRequested, &listening,
                     [&](const QString& land) { signalled << u"archive "_s + land; });
    QObject::connect(page.get(), &FieldSetupPage::fieldGraphsRequested, &listening,
                     [&](const QString& land) { signalled << u"graphs "_s + land; });
    QObject::connect(page.get(), &FieldSetupPage::quickViewRequested, &listening,
                     [&](const QString&, const QString&, const QString& land, const QRect&) {
                         signalled << u"quick view "_s + land;
                     });
    // What the press shows, opens and sends, everything it shows dismissed.
    const auto outcomeOf = [&](const std::function<void()>& press) {
        // Marks where this press begins in the journal; only entries after it are attributed to
        // the press.
        const qsizetype before = service.journal().size();
        signalled.clear();
        press();
        PressOutcome outcome;
        // Many presses open nothing, so running out of time is no failure here and the result is
        // not looked at.
        processEventsUntil([] { return QApplication::activeModalWidget() != nullptr; }, 300);
        // Dismissing one window, or a reply that comes in, may bring up another. Three rounds
        // allow for that and still end.
        for (int round = 0; round < 3; ++round) {
            EXPECT_TRUE(finishRequests(pool));
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                break;
            // Asked before QDialog, because a message box is a QDialog as well.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                outcome.shown << u"message: "_s + box->text();
                // A question is answered with No, so that nothing is deleted and the second press
                // finds the same page. A box without that button is merely closed.
                if (QAbstractButton* no = box->button(QMessageBox::No))
                    no->click();
                else
                    box->done(QMessageBox::Cancel);
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                outcome.shown << u"dialog: "_s + dialog->objectName() + u" "_s + dialog->windowTitle();
                dialog->reject();
            }
            // Lets the closed window disappear before the next round asks which one is active.
            QCoreApplication::processEvents();
        }
        // A form of the page's own (the copy form) is no modal window.
        for (QDialog* form : page->findChildren<QDialog*>())
            if (form->isVisible()) {
                outcome.shown << u"form: "_s + form->objectName() + u" "_s + form->windowTitle();
                form->reject();
            }
        EXPECT_TRUE(finishRequests(pool));
        outcome.shown << signalled;
        const QList<standin::JournalEntry> journal = service.journal();
        for (qsizetype i = before; i < journal.size(); ++i) {
            QStringList fields;
            for (const auto& [name, value] : journal[i].fields)
                if (name != u"id"_s)
                    fields << name + u'=' + value;
            outcome.sent << journal[i].path + u'?' + fields.join(u'&');
        }
        return outcome;
    };
    // Counts over all the pages. It decides which key is used next and shows at the end that the
    // loops found something to press.
    int pressed = 0;
    for (const auto& p : pages) {
        SCOPED_TRACE(int(p.id));
        if (p.firstRow.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(openMenuPage(p.id));
        } else {
            ASSERT_NO_FATAL_FAILURE(openPage(p.id, p.script, p.firstRow));
        }
        // Starts empty for each page, so equal buttons on two pages are both pressed.
        QSet<QString> seen;
        // The counts are read in every round, since a press may load the page again with other
        // rows.
        for (int r = 0; r < page->model->rowCountOf(); ++r)
            for (int c = 0; c < page->model->columnCount(); ++c) {
                const QModelIndex cell = page->model->index(r, c);
                const auto kind = SetupCellKind(cell.data(SetupGridModel::KindRole).toInt());
                // One of each column's buttons and pictures by what it shows.
                const bool icon = kind == SetupCellKind::Icon && !cell.flags().testFlag(Qt::ItemIsUserCheckable);
                // The column number and the text together: Delete in twenty rows is pressed once,
                // but the same text in another column is a different button.
                const QString what = QString::number(c) + cell.data(Qt::DisplayRole).toString();
                if ((kind != SetupCellKind::Button && !icon) || !SetupGridDelegate::pressable(cell) ||
                    seen.contains(what))
                    continue;
                seen.insert(what);
                SCOPED_TRACE(qPrintable(page->model->columns()[c].key + u" "_s + QString::number(r)));
                grid->scrollTo(cell);
                const QPoint at = grid->visualRect(cell).center();
                const PressOutcome clicked = outcomeOf([&] { windowClick(grid->viewport(), at); });
                // The keys take turns, Return for even and Space for odd counts, which tries both
                // without pressing everything three times.
                const Qt::Key key = pressed % 2 == 0 ? Qt::Key_Return : Qt::Key_Space;
                const PressOutcome keyed = outcomeOf([&] {
                    // The key goes to the current cell of the focused grid, and the click before
                    // it may have moved either.
                    grid->setFocus();
                    grid->setCurrentIndex(cell);
                    QTest::keyClick(grid, key);
                });
                // Two empty outcomes would be equal, so a button must be seen to do something. A
                // picture may do nothing.
                if (kind == SetupCellKind::Button) {
                    EXPECT_FALSE(clicked.shown.isEmpty() && clicked.sent.isEmpty()) << "the click does nothing";
                }
                EXPECT_EQ(keyed.shown, clicked.shown);
                // A picture that switches (a login's alerts) sends the other value the second time.
                const auto withoutValues = [](QStringList sent) {
                    // Blanks what follows each equals sign: a request with "batteryicon=1" and one
                    // with "batteryicon=0" become the same text, while the path and the field
                    // names still have to match.
                    for (QString& request : sent)
                        request.replace(QRegularExpression(u"=[^&]*"_s), u"="_s);
                    return sent;
                };
                EXPECT_EQ(icon ? withoutValues(keyed.sent) : keyed.sent,
                          icon ? withoutValues(clicked.sent) : clicked.sent);
                ++pressed;
            }
    }
    // Without a lower bound, the test would pass if no cell were recognised as pressable.
    EXPECT_GT(pressed, 12);
}

// A recipient's weekday switch is told as a tick box, ticked or not, and Space or a screen reader's toggle on it
// sends the day as its click does.
TEST_F(ClientRecordsPagesTest, AWeekdaySwitchIsATickBoxThatSpaceAndAScreenReaderToggle)
{
    const QString script = u"/actcode/apps/smsconfigure.php"_s;
    openPage(SetupPageId::SendRecommendations, script, u"27820000003"_s);
    SetupGridView* grid = page->lbFieldSetup;
    const int row = rowOf(u"27820000003"_s);
    // Tuesday starts on and Wednesday off, which gives one switch to turn each way. The indexes
    // are used to the end of the test, which relies on a switch changing its cell without loading
    // the page again.
    const QModelIndex tuesday = page->model->index(row, page->model->columnOf(u"Tuesday"_s));
    const QModelIndex wednesday = page->model->index(row, page->model->columnOf(u"Wednesday"_s));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    // Looks for the child that covers the centre of the cell on screen, since the table's children
    // may include headings and their numbering is not the model's. It is called again after each
    // change, so no older interface is relied on.
    const auto switchOf = [&](const QModelIndex& cell) -> QAccessibleInterface* {
        const QPoint centre = grid->viewport()->mapToGlobal(grid->visualRect(cell).center());
        for (int i = 0; i < table->childCount(); ++i)
            if (QAccessibleInterface* child = table->child(i); child && child->rect().contains(centre))
                return child;
        return nullptr;
    };
    QAccessibleInterface* onSwitch = switchOf(tuesday);
    ASSERT_NE(onSwitch, nullptr);
    EXPECT_EQ(onSwitch->role(), QAccessible::CheckBox);
    EXPECT_EQ(onSwitch->text(QAccessible::Name), u"Tuesday"_s);
    EXPECT_TRUE(onSwitch->state().checkable);
    EXPECT_TRUE(onSwitch->state().checked);
    ASSERT_NE(switchOf(wednesday), nullptr);
    EXPECT_FALSE(switchOf(wednesday)->state().checked);

    grid->setFocus();
    grid->setCurrentIndex(tuesday);
    QTest::keyClick(grid, Qt::Key_Space);
    ASSERT_TRUE(processEventsUntil([&] { return posts(u"dag"_s, script).size() == 1; }));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(posts(u"dag"_s, script).last().value(u"dag"_s), u"Tuesday"_s);
    EXPECT_EQ(posts(u"dag"_s, script).last().value(u"aan"_s), u"0"_s);
    // The cell is disabled while its request is under way, so its state is read only once it is
    // enabled again.
    ASSERT_TRUE(processEventsUntil([&] { return tuesday.flags().testFlag(Qt::ItemIsEnabled); }));
    EXPECT_FALSE(switchOf(tuesday)->state().checked);

    QAccessibleActionInterface* actions = switchOf(wednesday)->actionInterface();
    ASSERT_NE(actions, nullptr);
    // doAction() gives no result, so the action's presence is checked first; otherwise a missing
    // one would show up only as a wait that runs out.
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(processEventsUntil([&] { return posts(u"dag"_s, script).size() == 2; }));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_EQ(posts(u"dag"_s, script).last().value(u"dag"_s), u"Wednesday"_s);
    EXPECT_EQ(posts(u"dag"_s, script).last().value(u"aan"_s), u"1"_s);
    // Counted again once the requests have run out. A toggle that was also taken for a click would
    // have sent a third day by now.
    EXPECT_EQ(posts(u"dag"_s, script).size(), 2);
}

} // namespace
} // namespace ovira::test

#include "client_records_pages_test.moc"
