/*
 * Follows three kinds of follow-up work through to the service: the marks on a field, the
 * Assistant's list of issues with its dismissals, and the overview with its painted tiles. The
 * base fixture signs in, owns the FieldMarks object and makes the current farm differ from the
 * marked one; the overview's fixture adds a page that uses those marks. A test sets the script's
 * answer or a fault, acts on the widget, waits until the posts or the request pool are done, and
 * then compares what is shown, the journal, the tables in memory and the message boxes.
 */
#include "core/store/memory_db.h"
#include "dashboards/assistant_page.h"
#include "dashboards/field_marks.h"
#include "dashboards/overview_page.h"
#include "dashboards/overview_tiles.h"
#include "dashboards/quick_view_card.h"
#include "standin/follow_up_scripts.h"
#include "tests/support/event_loop.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/support/gui/services_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include "tests/support/gui/mouse_clicks.h"
#include "ui/list_pictures.h"

#include <atomic>
#include <memory>
#include <optional>

namespace ovira {
namespace {

using namespace Qt::StringLiterals;

// Markers, flags and crop-factor ticks are posted here. The viewed dot goes to the bird's-eye
// script instead, and the crop factor's number to accSetValue.php.
const QString kSetValue = u"/actcode/apps/setValue.php"_s;
const QString kBirdsEye = u"/actcode/reporting/birdseyeview2.php"_s;
const QString kAssistant = u"/actcode/apps/assistDisplay.php"_s;
const QString kOverview = u"/actcode/apps/calcOneView.php"_s;

class FollowUpTest : public test::ServicesTest {
protected:
    void SetUp() override
    {
        startServices();
        marksStore = standin::registerFollowUpScripts(service);
        SignInState& state = services->signIn();
        state.sCurrentUser = u"demo"_s;
        state.sCurrentPassword = u"demo"_s;
        farm = &service.sampleData().farms.first();
        // The current farm is another one: every mark must name its row's own farm.
        state.sCurrentGroep = service.sampleData().farms.last().groepnaam;
        state.sCurrentPlaas = service.sampleData().farms.last().plaasnaam;
        field = MarkTarget{farm->groepnaam, farm->plaasnaam, farm->fields.first().land};
        marks = std::make_unique<FieldMarks>(*services);
        mainWindow->resize(1180, 700);
    }
    void TearDown() override
    {
        // The order matters: the message boxes, the marks and the window go first, and only then
        // are the remaining requests waited for, so a reply that arrives during that wait finds
        // both already gone. The pool is shut down last.
        test::closeMessages();
        marks.reset();
        mainWindow.reset();
        test::finishRequests(pool);
        pool.shutdown(5000);
    }
    // Waits on the count that the marks keep themselves, so a choice held back behind a running
    // post is waited for as well.
    bool settled() { return test::processEventsUntil([this] { return marks->pendingPosts() == 0; }); }
    // Gives one value per post to setValue.php in the order received, so comparing the list checks
    // the number of posts and their order too.
    QStringList posted(const QString& name)
    {
        QStringList values;
        for (const standin::JournalEntry& e : service.journalFor(kSetValue))
            values.append(e.value(name));
        return values;
    }

    const standin::Farm* farm = nullptr;
    MarkTarget field;
    // What the service holds after the posts, for comparison with what the widgets show.
    std::shared_ptr<standin::FieldMarkStore> marksStore;
    std::unique_ptr<FieldMarks> marks;
};

TEST_F(FollowUpTest, SixDoubleClicksCycleTheMarkerAndPostEachInTurnForTheRowsFarm)
{
    QList<int> shown;
    QList<QByteArray> replies;
    QObject::connect(marks.get(), &FieldMarks::markerShown, [&](const QString&, const QString&, const QString&, int m) {
        shown.append(m);
    });
    QObject::connect(marks.get(), &FieldMarks::authvarReplied,
                     [&](const QString& g, const QString& p, const QByteArray& reply) {
                         EXPECT_EQ(g, farm->groepnaam);
                         EXPECT_EQ(p, farm->plaasnaam);
                         replies.append(reply);
                     });
    int current = 0;
    for (int i = 0; i < 6; ++i) {
        // The method returns the marker it moved to, and the caller has to feed that into the next
        // click: 0 becomes 1, and after 5 the cycle is back at 0.
        current = marks->imgQuickViewLandDblClick(field, current);
        // Each post is finished before the next click. Without this wait the clicks in between
        // would be merged, as the next test shows, and fewer than six posts would arrive.
        ASSERT_TRUE(settled());
    }
    EXPECT_EQ(shown, (QList<int>{1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(posted(u"waarde"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"0"_s}));
    EXPECT_EQ(posted(u"plaasnaam"_s), QStringList(6, farm->plaasnaam));
    EXPECT_EQ(posted(u"veld"_s), QStringList(6, u"authvarmeasure"_s));
    // The double-click's id is drawn from 0 to 9998.
    for (const QString& id : posted(u"id"_s)) {
        bool whole = false;
        // The upper end is 9998 and not 9999, and zero is allowed, unlike in the version request's
        // number.
        const int value = id.toInt(&whole);
        EXPECT_TRUE(whole && value >= 0 && value <= 9998) << id.toStdString();
    }
    EXPECT_EQ(replies.last(), "0");
    EXPECT_EQ(marksStore->marker(field.groep, field.plaas, field.land), 0);
    EXPECT_TRUE(test::shownMessages().isEmpty());
}

TEST_F(FollowUpTest, QuickDoubleClicksLeaveTheServiceHoldingTheValueShown)
{
    // Holds the first post for 300 ms, long enough for the other three clicks to fall while it is
    // still under way.
    service.setFault(kSetValue, {standin::Fault::Stall, 1, 300});
    int shownLast = -1;
    QObject::connect(marks.get(), &FieldMarks::markerShown,
                     [&](const QString&, const QString&, const QString&, int m) { shownLast = m; });
    // Starting from 2 the four clicks give 3, 4, 5 and 0. The 3 is posted at once, 4 and 5 are
    // overtaken while it is held, and 0 is sent when it has been answered.
    int current = 2;
    for (int i = 0; i < 4; ++i)
        current = marks->imgQuickViewLandDblClick(field, current);
    ASSERT_TRUE(settled());
    EXPECT_EQ(shownLast, 0);
    EXPECT_EQ(marksStore->marker(field.groep, field.plaas, field.land), 0);
    // The first went at once, the choices made meanwhile collapsed into the newest.
    EXPECT_EQ(posted(u"waarde"_s), (QStringList{u"3"_s, u"0"_s}));
}

TEST_F(FollowUpTest, ALostMarkerPostKeepsTheNewPictureAndTheTableAndSaysSo)
{
    // The row starts with marker 3 so that the change of the local table can be seen even though
    // the post is lost.
    services->memory().exec(u"insert into tblAanbevelings (groepnaam, plaasnaam, land, authvar) values (?, ?, ?, ?)"_s,
                            {field.groep, field.plaas, field.land, u"3"_s});
    for (const standin::Fault::Kind kind : {standin::Fault::Refuse, standin::Fault::Empty}) {
        service.setFault(kSetValue, {kind});
        QList<int> shown;
        auto c = QObject::connect(marks.get(), &FieldMarks::markerShown,
                                  [&](const QString&, const QString&, const QString&, int m) { shown.append(m); });
        // The step is taken from the marker passed in, 3 in both rounds, and not from the table,
        // which already holds 4 in the second.
        EXPECT_EQ(marks->imgQuickViewLandDblClick(field, 3), 4);
        ASSERT_TRUE(settled());
        // The slot refers to shown, which ends with this round. Left connected, it would write to
        // a list that is gone when the next round clicks.
        QObject::disconnect(c);
        EXPECT_EQ(shown, (QList<int>{4})) << kind;
        QString stored;
        services->memory().select(u"select authvar from tblAanbevelings where land = ?"_s, {field.land},
                                  [&](const sql::Statement& row) { stored = row.text(0); });
        EXPECT_EQ(stored, u"4"_s);
        // The user is told, but neither the picture nor the table is put back. The refused
        // crop-factor boxes of the overview behave differently and return to their old value.
        EXPECT_EQ(test::messageText(), u"Problem setting value"_s);
        test::closeMessages();
        service.clearFaults();
    }
}

TEST_F(FollowUpTest, TheFlagTogglesAndTheViewedDotPostsToTheBirdsEyeScript)
{
    // The flag is plain text that toggles between empty and "check"; as with the marker, the new
    // value is returned and passed in again for the next click.
    EXPECT_EQ(marks->imgChangecomment(field, QString()), u"check"_s);
    ASSERT_TRUE(settled());
    EXPECT_EQ(marks->imgChangecomment(field, u"check"_s), QString());
    ASSERT_TRUE(settled());
    EXPECT_EQ(posted(u"veld"_s), (QStringList{u"comment"_s, u"comment"_s}));
    // Clearing the flag is posted as an empty value. A null QString equals an empty one, so
    // QString() matches it here.
    EXPECT_EQ(posted(u"waarde"_s), (QStringList{u"check"_s, QString()}));
    EXPECT_EQ(marksStore->comment(field.groep, field.plaas, field.land), QString());

    int viewed = 0;
    QObject::connect(marks.get(), &FieldMarks::viewedShown, [&] { ++viewed; });
    marks->imgChangeSmartie(field);
    marks->imgChangeSmartie(field);
    EXPECT_EQ(viewed, 2) << "the dot turns blue at once, also when it was blue";
    // Waits on the journal of the other script, because these posts do not go to setValue.php.
    ASSERT_TRUE(service.waitForRequests(kBirdsEye, 2, test::kWaitCeilingMs));
    const standin::JournalEntry post = service.journalFor(kBirdsEye).first();
    EXPECT_EQ(post.value(u"updateviewed"_s), u"1"_s);
    EXPECT_EQ(post.value(u"plaasnaam"_s), farm->plaasnaam);
    EXPECT_EQ(post.value(u"user"_s), u"demo"_s);
}

TEST_F(FollowUpTest, TheCardsStripOffersTheOtherMarkersOnce)
{
    auto* rectangle = new QWidget(mainWindow.get());
    rectangle->setGeometry(0, 0, 1100, 600);
    QuickViewCard& card =
        *CreateQuickView(*services, rectangle, {farm->groepnaam, farm->plaasnaam, field.land, u"fieldsummary"_s});
    // The marker is set only after the card has stopped waiting for its data.
    ASSERT_TRUE(test::processEventsUntil([&] { return !card.waiting(); }));
    card.setMarker(1);
    QWidget* strip = card.openMarkerStrip();
    ASSERT_NE(strip, nullptr);
    // A second call while the strip is open returns the same widget instead of laying another one
    // over it.
    EXPECT_EQ(card.openMarkerStrip(), strip) << "one strip per marker picture";
    // The strip is six squares long, so a point half its height in from the left and from the top
    // is the middle of the first square.
    EXPECT_EQ(strip->width(), strip->height() * 6);
    int chosen = -1;
    QObject::connect(&card, &QuickViewCard::quickViewMarkerRequested,
                     [&](const QString& g, const QString&, const QString&, int marker, int current) {
                         EXPECT_EQ(g, farm->groepnaam);
                         // The signal carries the marker shown now next to the chosen one, so the
                         // receiver need not ask the card for it.
                         EXPECT_EQ(current, 1);
                         chosen = marker;
                     });
    // Orange is left out while the card shows orange: blue comes first.
    test::leftClick(strip, QPoint(strip->height() / 2, strip->height() / 2));
    EXPECT_EQ(chosen, 2);
}

// Adds nothing but a name. The tests build their page as a local object with the main window as
// parent, so it is destroyed at the end of the body, before TearDown deletes the window.
class AssistantTest : public FollowUpTest {};

// A screen reader walks into the Assistant's rows: each farm's name is there as shown, and its "View issues"
// button is found beside it and pressed.
TEST_F(AssistantTest, AScreenReaderFindsAFarmsRowAndPressesViewIssues)
{
    AssistantPage page(*services, mainWindow.get());
    mainWindow->show();
    page.show();
    page.tabInteligenceClick();
    ASSERT_TRUE(test::finishRequests(pool));
    // The fifth sample farm is one of the two farms named in the service's usual answer.
    const standin::Farm& second = service.sampleData().farms.at(4);
    // Down from the list, as a screen reader walks it: the row that names the farm, and the button in it.
    QAccessibleInterface* farmRow = nullptr;
    // A std::function, since a plain lambda cannot call itself by name. It keeps the node above
    // the one with the farm's name, because the button is a sibling of that name. Once farmRow is
    // set every level of the walk stops, and the test on node covers children without an
    // interface.
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        for (int i = 0; node && i < node->childCount() && !farmRow; ++i) {
            QAccessibleInterface* child = node->child(i);
            if (child && child->text(QAccessible::Name) == second.plaasnaam)
                farmRow = node;
            else
                walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(page.lbInteligence));
    ASSERT_NE(farmRow, nullptr);
    QAccessibleInterface* view = nullptr;
    for (int i = 0; i < farmRow->childCount(); ++i)
        if (farmRow->child(i)->text(QAccessible::Name) == u"View issues"_s)
            view = farmRow->child(i);
    ASSERT_NE(view, nullptr);
    // Not every accessible object offers actions, so the interface is checked before it is used.
    ASSERT_TRUE(view->actionInterface());
    QString opened;
    QObject::connect(&page, &AssistantPage::farmRequested, [&](const QString& key) { opened = key; });
    view->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A pressed button clicks as when pushed by hand: a moment later.
    ASSERT_TRUE(test::processEventsUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, second.groepnaam + u" - "_s + second.plaasnaam);
}

TEST_F(AssistantTest, TheIndexShowsEachAnswer)
{
    AssistantPage page(*services, mainWindow.get());
    QString caption = u"untouched"_s;
    QObject::connect(&page, &AssistantPage::captionChanged, [&](const QString& c) { caption = c; });
    page.tabInteligenceClick();
    // Shown straight after the click, before the event loop has run and any reply can have been
    // handled.
    EXPECT_EQ(page.lbInteligence->item(0)->text(), u"Updating Ovira Assistant!"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(page.lbInteligence->count(), 3);
    EXPECT_EQ(caption, u"Assistant (2)"_s);
    auto buttons = page.lbInteligence->findChildren<QPushButton*>(u"btnAssistView"_s);
    // Three rows but two buttons: one row does not stand for a farm, and the caption counts 2 as
    // well.
    ASSERT_EQ(buttons.size(), 2);
    const standin::Farm& second = service.sampleData().farms.at(4);
    QString opened;
    QObject::connect(&page, &AssistantPage::farmRequested, [&](const QString& key) { opened = key; });
    // The buttons all have the same object name, so the right one is found by the farm name at the
    // end of its tagText.
    for (QPushButton* b : buttons)
        if (b->property("tagText").toString().endsWith(second.plaasnaam))
            b->click();
    EXPECT_EQ(opened, second.groepnaam + u" - "_s + second.plaasnaam);
    const standin::JournalEntry post = service.journalFor(kAssistant).first();
    EXPECT_EQ(post.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s, u"id"_s,
                                              u"land"_s, u"idToChange"_s, u"action"_s}));
    EXPECT_EQ(post.value(u"action"_s), u"index"_s);

    // The order of the rows counts. The two failing answers come while the caption still says (2)
    // from the load above; the answer without warnings is a good load, which takes the number
    // away, so it has to be last.
    const struct {
        standin::AssistantVariant variant;
        QString line;
        QString caption;
    } cases[] = {
        {standin::AssistantVariant::Null, u"Ovira had some issues loading the assistant, but will try again next time!"_s,
         u"Assistant (2)"_s},
        {standin::AssistantVariant::Empty,
         u"Ovira had some issues loading the assistant, but will try again next time!"_s, u"Assistant (2)"_s},
        {standin::AssistantVariant::NoWarnings,
         u"Currently no suggestions, but Ovira will keep checking for suggestions!"_s, u"Assistant"_s},
    };
    for (const auto& c : cases) {
        const QByteArray body = standin::assistantIndexReply(service.sampleData(), c.variant);
        // The body is captured by value because the handler stays with the service and runs later,
        // when the request comes in. Each call of answer replaces the handler of the round before.
        service.answer(kAssistant, [body](const standin::JournalEntry&) { return standin::Reply{200, body}; });
        page.tabInteligenceClick();
        ASSERT_TRUE(test::finishRequests(pool));
        ASSERT_EQ(page.lbInteligence->count(), 1);
        EXPECT_EQ(page.lbInteligence->item(0)->text(), c.line);
        EXPECT_EQ(caption, c.caption) << "the caption keeps the last count on a failed load";
    }
}

TEST_F(AssistantTest, OnlyTheNewestIndexDraws)
{
    AssistantPage page(*services, mainWindow.get());
    // The first click is held until the second has been answered, so it reaches the script last: it gets two farms,
    // the newer click none.
    auto calls = std::make_shared<std::atomic<int>>(0);
    const standin::SampleData* data = &service.sampleData();
    // The handler holds its own share of the counter, so the counter lives as long as the handler
    // does, and it is atomic because the handler may run on another thread than the test.
    service.answer(kAssistant, [calls, data](const standin::JournalEntry&) {
        // The count follows arrival at the script, not the clicks: the second click arrives first,
        // counts as 1 and gets the answer without warnings.
        return standin::Reply{200, standin::assistantIndexReply(*data, ++*calls == 1
                                                                            ? standin::AssistantVariant::NoWarnings
                                                                            : standin::AssistantVariant::TwoFarms)};
    });
    service.setFault(kAssistant, {standin::Fault::Reorder, 1, test::kWaitCeilingMs});
    page.tabInteligenceClick();
    // Makes sure that the one reordering fault is spent on the first click's request before the
    // second is sent.
    ASSERT_TRUE(service.waitForRequests(kAssistant, 1, test::kWaitCeilingMs));
    page.tabInteligenceClick();
    ASSERT_TRUE(test::finishRequests(pool));
    // Both requests were answered, so the older reply did come in and was dropped, not merely
    // late.
    ASSERT_EQ(calls->load(), 2);
    ASSERT_EQ(page.lbInteligence->count(), 1);
    EXPECT_EQ(page.lbInteligence->item(0)->text(),
              u"Currently no suggestions, but Ovira will keep checking for suggestions!"_s);
}

TEST_F(AssistantTest, ADismissalSendsTheWholeIdAndDeletesOnlyOnSukses)
{
    AssistantPage page(*services, mainWindow.get());
    // One id the service accepts, one it refuses, and 5, which is never dismissed and shows that a
    // deletion touches no other row.
    const qint64 ids[] = {standin::kShoutedIssueId, standin::kRefusedIssueId, 5};
    for (qint64 id : ids)
        services->memory().exec(u"insert into tblAssistant (id, groepnaam, plaasnaam, land) values (?, ?, ?, ?)"_s,
                                {id, field.groep, field.plaas, field.land});
    QList<QPair<qint64, bool>> answers;
    QObject::connect(&page, &AssistantPage::dismissAnswered,
                     [&](const QString& g, const QString& p, const QString&, qint64 id, bool done) {
                         EXPECT_EQ(g, field.groep);
                         EXPECT_EQ(p, field.plaas);
                         answers.append({id, done});
                     });
    page.AssistantDismissClick(field.groep, field.plaas, field.land, standin::kShoutedIssueId);
    // Finishing the first dismissal before the second keeps the order of answers and journal
    // entries fixed for the comparisons below.
    ASSERT_TRUE(test::finishRequests(pool));
    page.AssistantDismissClick(field.groep, field.plaas, field.land, standin::kRefusedIssueId);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(answers, (QList<QPair<qint64, bool>>{{standin::kShoutedIssueId, true}, {standin::kRefusedIssueId, false}}));
    const auto journal = service.journalFor(kAssistant);
    // 98765432101 is greater than 4294967295, so an id squeezed into 32 bits anywhere on its way
    // would arrive as another number.
    EXPECT_EQ(journal.at(1).value(u"idToChange"_s), u"98765432101"_s);
    EXPECT_EQ(journal.at(1).value(u"plaasnaam"_s), field.plaas) << "the row's farm, not the current one";
    QList<qint64> left;
    services->memory().select(u"select id from tblAssistant order by id"_s, {},
                              [&](const sql::Statement& row) { left.append(row.integer(0)); });
    // The accepted id is gone. The refused one and the untouched 5 remain, in the order of the
    // query.
    EXPECT_EQ(left, (QList<qint64>{5, standin::kRefusedIssueId}));
}

// A dismissal the service refuses, or answers with an error, deletes nothing and is said; the row shows its issue
// again.
TEST_F(AssistantTest, AFailedDismissalIsSaid)
{
    AssistantPage page(*services, mainWindow.get());
    services->memory().exec(u"insert into tblAssistant (id, groepnaam, plaasnaam, land) values (?, ?, ?, ?)"_s,
                            {standin::kShoutedIssueId, field.groep, field.plaas, field.land});
    // The first two rows fail on the way with an id the service would accept; the last has no
    // fault, but the service itself says no. Each has its own message.
    const struct {
        standin::Fault::Kind fault;
        qint64 id;
        QString message;
    } cases[] = {
        {standin::Fault::Http500, standin::kShoutedIssueId, u"The service had a problem, please try again later"_s},
        {standin::Fault::Refuse, standin::kShoutedIssueId, u"Problem with connection"_s},
        {standin::Fault::None, standin::kRefusedIssueId, u"The issue was not dismissed, please try again"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fault));
        // Emptied in each round so that the count of 1 below means that a failed dismissal is not
        // tried again.
        service.clearJournal();
        service.setFault(kAssistant, {c.fault});
        // An optional keeps "not answered yet" apart from the answer false, which is what every
        // round expects.
        std::optional<bool> answered;
        auto connection = QObject::connect(
            &page, &AssistantPage::dismissAnswered,
            [&](const QString&, const QString&, const QString&, qint64, bool dismissed) { answered = dismissed; });
        page.AssistantDismissClick(field.groep, field.plaas, field.land, c.id);
        ASSERT_TRUE(test::processEventsUntil([&] { return answered.has_value(); }));
        // The slot writes to answered, a local of this round, so it must not stay connected for
        // the next one.
        QObject::disconnect(connection);
        EXPECT_FALSE(*answered);
        EXPECT_EQ(service.journalFor(kAssistant).size(), 1);
        EXPECT_EQ(test::shownMessages(), QStringList{c.message});
        test::closeMessages();
    }
    int left = 0;
    services->memory().select(u"select count(*) from tblAssistant"_s, {},
                              [&](const sql::Statement& row) { left = int(row.integer(0)); });
    // The row that was put in before the loop is still there after all three failures.
    EXPECT_EQ(left, 1);
}

class OverviewTest : public FollowUpTest {
protected:
    void SetUp() override
    {
        FollowUpTest::SetUp();
        page = std::make_unique<OverviewPage>(*services, *marks, mainWindow.get());
        // The page asks this function for the window's width, so a fixed number makes the layout
        // independent of the real window.
        page->windowWidth = [] { return 1180; };
        page->resize(1100, 600);
        mainWindow->show();
    }
    void TearDown() override
    {
        // The page was given a reference to the marks, which the base TearDown destroys, so the
        // page has to go first.
        page.reset();
        FollowUpTest::TearDown();
    }
    // Gives the same body to every request for the overview until another answer or a fault is
    // set.
    void answer(const QByteArray& body)
    {
        service.answer(kOverview, [body](const standin::JournalEntry&) { return standin::Reply{200, body}; });
    }
    void load()
    {
        page->tbOneViewMonitorClick();
        ASSERT_TRUE(test::finishRequests(pool));
    }
    // In the viewport's coordinates, which is why the clicks are sent to the viewport and not to
    // the list itself.
    QPoint centre(int entry, int tile) { return page->list()->tileRect(entry, tile).center(); }
    // A row of `fields` tiles ends inside the list, and tiles a pixel wider would not (unless at the cap of 20).
    void expectTilesFit(int fields)
    {
        // For 50 fields and a room of 900 the widest tile is 18, as 50 * 18 = 900 fits and 50 * 19
        // = 950 does not. For 10 fields 90 would fit, but the cap holds the tiles at 20.
        const int room = page->list()->viewport()->width() - OverviewTiles::kTilesLeft;
        const int width = page->list()->tileWidth();
        EXPECT_LE(fields * width, room) << fields;
        EXPECT_TRUE(width == 20 || fields * (width + 1) > room - OverviewTiles::kTilesRightMargin) << fields;
    }
    // Farms are found by the text they are painted with, so the name has to be passed in upper
    // case. The result is an index into the entries, headings included, or -1 when there is no
    // such row.
    int farmEntry(const QString& upper)
    {
        const auto& entries = page->list()->entries();
        for (int i = 0; i < int(entries.size()); ++i)
            if (entries[size_t(i)].text == upper)
                return i;
        return -1;
    }

    std::unique_ptr<OverviewPage> page;
};

TEST_F(OverviewTest, TheFirstLoadAsksQuestionZeroThenTheChosenOne)
{
    load();
    // The header swaps the farms for the list of questions; nothing is requested until one of them
    // is chosen.
    page->lblOneViewHeaderClick();
    EXPECT_EQ(page->list()->shownTexts(),
              (QStringList{u"When is the last time that you viewed your fields?"_s,
                           u"Are your fields too wet or too dry currently?"_s, u"Which fields are up to date?"_s,
                           u"Cropfactor Adjust Dashboard"_s}));
    // A point inside the first row, so the first question is chosen and getwhat becomes 1.
    test::leftClick(page->list()->viewport(), QPoint(20, 10));
    ASSERT_TRUE(test::finishRequests(pool));
    const auto journal = service.journalFor(kOverview);
    ASSERT_EQ(journal.size(), 2);
    EXPECT_EQ(journal.at(0).fieldNames(), (QStringList{u"username"_s, u"password"_s, u"getwhat"_s}));
    EXPECT_EQ(journal.at(0).value(u"getwhat"_s), u"0"_s);
    EXPECT_EQ(journal.at(1).value(u"getwhat"_s), u"1"_s);
    // The header keeps the number of the question being shown.
    EXPECT_EQ(page->lblOneViewHeader->property("tagNumber").toInt(), 1);
    // The stand-in's 55 farms, one malformed left out per client database.
    EXPECT_GE(page->list()->reply().rows(), 50);
    expectTilesFit(200);
    EXPECT_EQ(page->legend[0]->toolTip(), u"Seen today"_s);
}

// The painted rows and tiles reach a screen reader by what they show; pressing a tile opens its field's card as a
// click does, pressing a question asks it, pressing a farm's row opens its recommendations.
TEST_F(OverviewTest, AScreenReaderFindsAndPressesTheRowsAndTiles)
{
    answer(R"({"mymaxnumberoffields":"10","G":{"Farm":{)"
           R"("A":{"tmbo":"1","tmon":"","kleurbohex":"$FF2E7D32"},"B":{"tmbo":"2","tmon":"","kleurbohex":"$FF2E7D32"}}}})");
    page->lbOneViewSwitchView(2, u"Are your fields too wet or too dry currently?"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(page->list());
    ASSERT_NE(list, nullptr);
    // Looks through the direct children only and wants the whole name, so "FARM" finds the farm's
    // row and not its tile "FARM: B". Returns null when there is no match.
    const auto childNamed = [list](const QString& name) -> QAccessibleInterface* {
        for (int i = 0; i < list->childCount(); ++i)
            if (QAccessibleInterface* child = list->child(i); child && child->text(QAccessible::Name) == name)
                return child;
        return nullptr;
    };
    ASSERT_NE(childNamed(u"G"_s), nullptr);
    QAccessibleInterface* tile = childNamed(u"FARM: B"_s);
    ASSERT_NE(tile, nullptr);
    const int entry = farmEntry(u"FARM"_s);
    const QRect drawn = page->list()->tileRect(entry, 1);
    // Accessible rectangles are in screen coordinates, so the drawn one is mapped from the
    // viewport first. The next check goes the opposite way, from a point on the screen to the
    // tile.
    EXPECT_EQ(tile->rect(), QRect(page->list()->viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
    EXPECT_EQ(list->childAt(tile->rect().center().x(), tile->rect().center().y()), tile);
    ASSERT_EQ(tile->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The card is there as soon as the action returns, without waiting for its data.
    ASSERT_NE(page->card(), nullptr);
    EXPECT_EQ(page->card()->request().land, u"B"_s);

    int opened = 0;
    QObject::connect(page.get(), &OverviewPage::farmRequested, [&opened] { ++opened; });
    childNamed(u"FARM"_s)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, 1);

    page->lblOneViewHeaderClick();
    // Emptied so that the request of the chosen question is the only one left to count.
    service.clearJournal();
    QAccessibleInterface* question = childNamed(u"Which fields are up to date?"_s);
    ASSERT_NE(question, nullptr);
    question->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_EQ(service.journalFor(kOverview).size(), 1);
    // The third question in the list is sent as number 3; 0 is kept for the first load.
    EXPECT_EQ(service.journalFor(kOverview).first().value(u"getwhat"_s), u"3"_s);
}

TEST_F(OverviewTest, TileWidthsAndViewedDots)
{
    const struct {
        QByteArray max;
        // The text in max brings its own comma, so an empty one still leaves valid JSON.
        int sharedBy; // a missing or zero count shares the room by 50
    } cases[] = {{R"("mymaxnumberoffields":"10",)", 10}, {R"("mymaxnumberoffields":"0",)", 50}, {"", 50}};
    for (const auto& c : cases) {
        answer("{" + c.max + R"("G":{"Farm":{"A":"green","B":"Purple","C":"GREEN"}}})");
        load();
        expectTilesFit(c.sharedBy);
    }
    // The tiles follow the list's width.
    page->resize(700, 600);
    // Lets the pending resize and layout events through before the new tile width is read.
    QCoreApplication::processEvents();
    expectTilesFit(50);
    const auto& tiles = page->list()->reply().groups[0].farms[0].tiles;
    // The colour words are read without regard to case, and purple is shown as the red dot.
    EXPECT_EQ(tiles[1].dot, OverviewDot::Red);
    EXPECT_EQ(tiles[2].dot, OverviewDot::Green);
    const int entry = farmEntry(u"FARM"_s);
    EXPECT_EQ(page->list()->hintAt(centre(entry, 1)), u"B"_s);
    // At x = 100 the point lies on the row but left of its tiles, so the hit is the row itself.
    EXPECT_EQ(page->list()->hitAt(QPoint(100, page->list()->rowRect(entry).center().y())).part,
              OverviewTiles::Hit::Row);
}

// What the list paints at a point of a tile.
QRgb paintedAt(OverviewTiles* list, const QPoint& at)
{
    return list->viewport()->grab().toImage().pixel(at);
}

TEST_F(OverviewTest, EachTileIsPaintedInItsOwnColours)
{
    answer(R"({"mymaxnumberoffields":"10","G":{"Farm":{"A":"green","B":"Blue","C":"purple","D":"yellow"}}})");
    load();
    const int entry = farmEntry(u"FARM"_s);
    // The expected colour is read from the middle of the picture itself, drawn at the tile's size
    // of 20, so no colour value is written down here.
    const auto dot = [](const char* name) {
        return LoadResourceImage(QString::fromLatin1(name), QSize(20, 20)).toImage().pixel(10, 10);
    };
    const QRgb expected[] = {dot("smartiegreen"), dot("smartieblue"), dot("smartiered"), dot("smartieyellow")};
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(paintedAt(page->list(), centre(entry, t)), expected[t]) << t;
    // The click changes the tile at once, and the next grab paints the list again with the new
    // dot.
    test::leftClick(page->list()->viewport(), centre(entry, 0));
    EXPECT_EQ(paintedAt(page->list(), centre(entry, 0)), dot("smartieblue")) << "a clicked tile turns blue";

    // Soil tiles of one top colour, whole and split: each keeps its own halves.
    answer(R"({"mymaxnumberoffields":"10","G":{"Farm":{)"
           R"("A":{"tmbo":"","tmon":"","kleurbohex":"$FFFF0000"},)"
           R"("B":{"tmbo":"","tmon":"1","kleurbohex":"$FFFF0000","kleuronderhex":"$FF00FF00"},)"
           R"("C":{"tmbo":"","tmon":"1","kleurbohex":"$FF0000FF","kleuronderhex":"$FF00FF00"},)"
           R"("D":{"tmbo":"","tmon":"","kleurbohex":"$FF0000FF"}}}})");
    page->lbOneViewSwitchView(2, u"Are your fields too wet or too dry currently?"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    const int soil = farmEntry(u"FARM"_s);
    // A and D have an empty tmon and are painted in one colour, while B and C have a value there
    // and show kleuronderhex below. A and B share their top colour, as do C and D, so a drawing
    // reused for the wrong tile would show in the lower half.
    const QRgb halves[][2] = {{0xFFFF0000, 0xFFFF0000}, {0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFF00FF00},
                              {0xFF0000FF, 0xFF0000FF}};
    const QImage painted = page->list()->viewport()->grab().toImage();
    for (int t = 0; t < 4; ++t) {
        const QRect tile = page->list()->tileRect(soil, t);
        // Three pixels in from the left keeps clear of the middle; 6 down lies in the upper half
        // of the tile and 12 down in the lower.
        EXPECT_EQ(painted.pixel(tile.left() + 3, tile.top() + 6), halves[t][0]) << "top of " << t;
        EXPECT_EQ(painted.pixel(tile.left() + 3, tile.top() + 12), halves[t][1]) << "bottom of " << t;
    }
}

// Narrow rounded tiles over a background that is not white: their corners show the background as it is now, the
// same pixels whether the list paints the background itself or a style sheet paints it.
TEST_F(OverviewTest, RoundedTilesShowTheBackgroundInTheirCorners)
{
    QByteArray fields;
    // Odd fields get a tmon and so are split, and every third one has a white top. Field 0 is
    // whole and white, 1 is split and green, 3 is split and white, so all four mixes occur.
    for (int k = 0; k < 200; ++k)
        fields += (k ? ",\"L" : "\"L") + QByteArray::number(k) + R"(":{"tmbo":"","tmon":")" + (k % 2 ? "3" : "") +
                  R"(","kleurbohex":")" + (k % 3 ? "$FF2E7D32" : "$FFFFFFFF") + R"(","kleuronderhex":"$FFE53935"})";
    answer(R"({"mymaxnumberoffields":"200","G":{"Farm":{)" + fields + "}}}");
    page->lbOneViewSwitchView(2, u"Are your fields too wet or too dry currently?"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    OverviewTiles* list = page->list();
    // With 200 fields sharing the room the tiles must come out narrow, otherwise the test would
    // look at the wide kind.
    ASSERT_LE(list->tileWidth(), 5);
    // From the first tile to the last, so pixel (0, 0) of the copy is the corner of the first
    // tile.
    const QRect row = list->tileRect(farmEntry(u"FARM"_s), 0).united(list->tileRect(farmEntry(u"FARM"_s), 199));
    // Each call paints afresh. The images are brought to one format without alpha, so comparing
    // them compares the visible colours alone.
    const auto tiles = [&] { return list->viewport()->grab().toImage().copy(row).convertToFormat(QImage::Format_RGB32); };
    const QImage onWhite = tiles();
    const QColor navy(0x10, 0x20, 0x40);
    QPalette palette = list->viewport()->palette();
    palette.setColor(QPalette::Base, navy);
    list->viewport()->setPalette(palette);
    const QImage onNavy = tiles();
    ASSERT_NE(onNavy, onWhite) << "the corners follow the background";
    EXPECT_NE(onNavy.pixel(0, 0), onWhite.pixel(0, 0));
    // This point lies inside the first tile, which is white itself and must not take on the navy.
    EXPECT_EQ(onNavy.pixel(1, 8), onWhite.pixel(1, 8)) << "the tile itself stays";

    // Under a style sheet the tiles are painted as they were drawn, corners blended at each paint.
    list->viewport()->setStyleSheet(u"background: #102040"_s);
    // Confirms that the style sheet has taken over the painting; otherwise the comparison below
    // would repeat the first way of drawing. The sheet's colour is the same navy as in the
    // palette.
    ASSERT_TRUE(list->viewport()->testAttribute(Qt::WA_StyleSheet));
    EXPECT_EQ(tiles(), onNavy);
}

TEST_F(OverviewTest, TilesTooNarrowForTextStillNameAndOpenTheirField)
{
    QByteArray fields;
    for (int k = 0; k < 200; ++k)
        fields +=
            (k ? ",\"L" : "\"L") + QByteArray::number(k) + R"(":{"tmbo":"12","tmon":"4","kleurbohex":"$FF2E7D32"})";
    answer(R"({"mymaxnumberoffields":"200","G":{"Farm":{)" + fields + "}}}");
    page->lbOneViewSwitchView(2, u"Are your fields too wet or too dry currently?"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_LE(page->list()->tileWidth(), 5);
    const int entry = farmEntry(u"FARM"_s);
    // The first tile, its neighbour, one far along and the last: with tiles of a few pixels, a
    // rounding error that adds up along the row would name the wrong field at the far end.
    for (const int t : {0, 1, 150, 199}) {
        EXPECT_EQ(page->list()->hintAt(centre(entry, t)), u"L"_s + QString::number(t));
        test::leftClick(page->list()->viewport(), centre(entry, t));
        ASSERT_NE(page->card(), nullptr) << t;
        // Each click replaces the card, so the field is compared again for every tile.
        EXPECT_EQ(page->card()->request().land, u"L"_s + QString::number(t));
    }
}

TEST_F(OverviewTest, NewestLoadWinsAndEmptiesTheList)
{
    // The first click is held until the second has been answered, so it reaches the script last.
    auto calls = std::make_shared<std::atomic<int>>(0);
    // As the second click reaches the script first, it is counted as 1 and gets Quick Farm; the
    // held first click gets Slow Farm.
    service.answer(kOverview, [calls](const standin::JournalEntry&) {
        return standin::Reply{200, ++*calls == 1 ? QByteArray(R"({"G":{"Quick Farm":{"A":"blue"}}})")
                                                 : QByteArray(R"({"G":{"Slow Farm":{"A":"green"}}})")};
    });
    service.setFault(kOverview, {standin::Fault::Reorder, 1, test::kWaitCeilingMs});
    page->tbOneViewMonitorClick();
    // The first request must have taken the single fault before the second click is made.
    ASSERT_TRUE(service.waitForRequests(kOverview, 1, test::kWaitCeilingMs));
    page->tbOneViewMonitorClick();
    ASSERT_TRUE(test::finishRequests(pool));
    // The whole list is compared, so a farm added by the older reply would show up as well.
    EXPECT_EQ(page->list()->shownTexts(), (QStringList{u"G"_s, u"QUICK FARM"_s}));

    service.setFault(kOverview, {standin::Fault::Refuse});
    load();
    // The failed load leaves one message and nothing of the farms shown before. A reply that is
    // not JSON, sent below, ends the same way.
    EXPECT_EQ(page->list()->shownTexts(), QStringList{u"Problem getting data, please try again"_s});
    service.clearFaults();
    answer("not json");
    load();
    EXPECT_EQ(page->list()->shownTexts(), QStringList{u"Problem getting data, please try again"_s});
}

TEST_F(OverviewTest, HeadingsAreUpperCasedAccentsTooAndAClientDatabaseWithoutFarmsKeepsIts)
{
    // In the second row the only tile is an object without the expected members, so no farm is
    // left and the line about no fields is added. In the third one farm can be drawn, so that line
    // stays away while the empty LEEG keeps its heading.
    const struct {
        QByteArray reply;
        QStringList shown;
    } cases[] = {
        // Accented letters are upper-cased too, in headings and rows, whether sent as UTF-8 or escaped.
        {R"({"Françoise":{"Plaas \u00e9mile":{"L1":"red"}},"\u00c5sa":{"Ørsted":{"L1":"red"}}})",
         {u"FRANÇOISE"_s, u"PLAAS ÉMILE"_s, u"ÅSA"_s, u"ØRSTED"_s}},
        // A farm whose tiles cannot be made leaves its client database's heading standing.
        {R"({"Leeg":{},"Stukkend":{"Plaas":{"L1":{"x":1}}}})", {u"LEEG"_s, u"STUKKEND"_s, u"No fields found"_s}},
        {R"({"Leeg":{},"Groep B":{"Plaas":{"L1":"red"}}})", {u"LEEG"_s, u"GROEP B"_s, u"PLAAS"_s}},
    };
    for (const auto& c : cases) {
        answer(c.reply);
        load();
        EXPECT_EQ(page->list()->shownTexts(), c.shown) << c.reply.constData();
    }
    // A filter shows the headings of the farms it keeps.
    page->list()->setFilter(u"pla"_s);
    EXPECT_EQ(page->list()->shownTexts(), (QStringList{u"GROEP B"_s, u"PLAAS"_s}));
}

TEST_F(OverviewTest, AViewedTileTurnsBlueAndAsksForItsFieldWithTheRowsFields)
{
    answer(R"({"Groep A":{"Plaas B":{"L1":"red","L2":"green"}}})");
    load();
    QStringList asked;
    QObject::connect(page.get(), &OverviewPage::fieldGraphsRequested,
                     [&](const QString& g, const QString& p, const QString& l, const QStringList& fields) {
                         asked = QStringList{g, p, l} + fields;
                     });
    QString farmKey;
    QObject::connect(page.get(), &OverviewPage::farmRequested, [&](const QString& key) { farmKey = key; });
    const int entry = farmEntry(u"PLAAS B"_s);
    test::leftClick(page->list()->viewport(), centre(entry, 0));
    // After client database, farm and clicked field come all fields of the row in the reply's
    // order. The names are as received, not in the upper case they are painted in.
    EXPECT_EQ(asked, (QStringList{u"Groep A"_s, u"Plaas B"_s, u"L1"_s, u"L1"_s, u"L2"_s}));
    EXPECT_EQ(page->list()->reply().groups[0].farms[0].tiles[0].dot, OverviewDot::Blue);
    // At x = 50 the double click meets the row and not a tile, so it asks for the farm.
    test::leftDoubleClick(page->list()->viewport(), QPoint(50, page->list()->rowRect(entry).center().y()));
    // The key joins the client database's name as received with the farm's name in upper case.
    EXPECT_EQ(farmKey, u"Groep A - PLAAS B"_s);
}

TEST_F(OverviewTest, ARoundedTileOpensAReadOnlyCardOfTheTilesFarm)
{
    const QString land = farm->fields.first().land;
    // The reply is built from the sample farm's own names, so the card that opens asks for a field
    // the service knows.
    answer(R"({")" + farm->groepnaam.toUtf8() + R"(":{")" + farm->plaasnaam.toUtf8() + R"(":{")" + land.toUtf8() +
           R"(":{"tmbo":"5","tmon":"","kleurbohex":"$FFFFFFFF"}}}})");
    page->lbOneViewSwitchView(2, u"Are your fields too wet or too dry currently?"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    const int entry = farmEntry(farm->plaasnaam.toUpper());
    ASSERT_GE(entry, 0);
    const QString groepBefore = services->signIn().sCurrentGroep;
    test::leftClick(page->list()->viewport(), centre(entry, 0));
    ASSERT_NE(page->card(), nullptr);
    EXPECT_EQ(page->card()->request().groep, farm->groepnaam);
    EXPECT_EQ(page->card()->request().land, land);
    // The current farm is the last sample farm and the tile belongs to the first, so a changed
    // selection would be noticed.
    EXPECT_EQ(services->signIn().sCurrentGroep, groepBefore) << "the selection stays";
}

TEST_F(OverviewTest, CropFactorControlsPostThroughTheSetterWhenEditingFinishes)
{
    // The farm of this reply is made up; the setters take its settings whatever they are.
    for (const QString& script : {kSetValue, u"/actcode/apps/accSetValue.php"_s})
        service.answer(script, [](const auto&) { return standin::Reply{200, "sukses"}; });
    answer(R"({"Groep A":{"Plaas B":{"L1":"1","cf_adjust_factor":"0.9","L2":"0"}}})");
    page->lbOneViewSwitchView(4, u"Cropfactor Adjust Dashboard"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    // Filling in the boxes from the reply must not count as a change made by the user.
    EXPECT_TRUE(service.journalFor(kSetValue).isEmpty()) << "drawing posts nothing";
    const int entry = farmEntry(u"PLAAS B"_s);
    const QRect factor = page->list()->factorRect(entry);
    // The factor comes second in the reply, after L1, so it stands one tile width of 20 to the
    // right of where the tiles begin.
    EXPECT_EQ(factor.left(), OverviewTiles::kTilesLeft + 20) << "the factor stands where the reply put it";
    // The factor is not counted as a tile, so tile 1 is L2. It came as "0" and the click turns it
    // on, which posts "1".
    test::leftClick(page->list()->viewport(), centre(entry, 1));
    ASSERT_TRUE(service.waitForRequests(kSetValue, 1, test::kWaitCeilingMs));
    const standin::JournalEntry check = service.journalFor(kSetValue).first();
    EXPECT_EQ(check.value(u"plaasnaam"_s), u"Plaas B"_s) << "as received, not upper case";
    EXPECT_EQ(check.value(u"land"_s), u"L2"_s);
    EXPECT_EQ(check.value(u"waarde"_s), u"1"_s);

    test::leftClick(page->list()->viewport(), factor.center());
    QLineEdit* editor = page->list()->factorEditor();
    ASSERT_TRUE(editor->isVisible());
    // Selecting everything first makes the inserted text replace the old 0.9 instead of adding to
    // it.
    editor->selectAll();
    editor->insert(u"1.25"_s);
    // Any post caused by the typing would be finished by now, so the count of 0 below is not just
    // a matter of being early.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(service.journalFor(u"/actcode/apps/accSetValue.php"_s).size(), 0) << "nothing per key";
    test::pressKey(editor, Qt::Key_Return);
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/accSetValue.php"_s, 1, test::kWaitCeilingMs));
    // The wait above ends when the post has arrived, not when its answer has been handled. This
    // one lets a message about a failure appear before the next line looks for it.
    test::finishRequests(pool);
    EXPECT_TRUE(test::shownMessages().isEmpty()) << test::messageText().toStdString();
}

// A crop-factor box whose value the service refuses is said, and shows again what the service holds.
TEST_F(OverviewTest, ACropFactorValueTheServiceRefusesIsSaidAndPutBack)
{
    const QString accSetValue = u"/actcode/apps/accSetValue.php"_s;
    for (const QString& script : {kSetValue, accSetValue})
        service.setFault(script, {standin::Fault::Http500});
    answer(R"({"Groep A":{"Plaas B":{"L1":"1","cf_adjust_factor":"0.9","L2":"0"}}})");
    page->lbOneViewSwitchView(4, u"Cropfactor Adjust Dashboard"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    const int entry = farmEntry(u"PLAAS B"_s);
    // Reads the state behind the painted box from the page's reply each time it is called, so it
    // follows both the click and the return to the old value.
    const auto ticked = [this](int tile) {
        return page->list()->reply().groups[0].farms[0].tiles[size_t(tile)].checked;
    };

    // Ticked, then cleared, then ticked again as the service holds it.
    for (const int tile : {1, 0}) {
        SCOPED_TRACE(tile);
        // Tile 1 starts cleared and tile 0 ticked, so the two rounds cover both directions: "1" is
        // posted for L2 and "0" for L1.
        const bool before = ticked(tile);
        service.clearJournal();
        test::leftClick(page->list()->viewport(), centre(entry, tile));
        // Checked before the event loop turns, so the answer cannot have changed the box back yet.
        EXPECT_EQ(ticked(tile), !before) << "the click shows at once";
        ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
        EXPECT_EQ(test::shownMessages(), QStringList{u"Problem setting value"_s});
        const QList<standin::JournalEntry> posts = service.journalFor(kSetValue);
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(posts[0].value(u"land"_s), tile == 1 ? u"L2"_s : u"L1"_s);
        EXPECT_EQ(posts[0].value(u"waarde"_s), before ? u"0"_s : u"1"_s);
        // By the time the message is shown the box is back at its former state.
        EXPECT_EQ(ticked(tile), before);
        test::closeMessages();
    }

    test::leftClick(page->list()->viewport(), page->list()->factorRect(entry).center());
    QLineEdit* editor = page->list()->factorEditor();
    ASSERT_TRUE(editor->isVisible());
    editor->selectAll();
    editor->insert(u"1.25"_s);
    test::pressKey(editor, Qt::Key_Return);
    ASSERT_TRUE(test::processEventsUntil([] { return test::shownMessage() != nullptr; }));
    EXPECT_EQ(test::shownMessages(), QStringList{u"Problem setting value"_s});
    ASSERT_EQ(service.journalFor(accSetValue).size(), 1);
    // The typed number was sent, once, so what follows is the answer to the refusal and not an
    // edit that was never posted.
    EXPECT_EQ(service.journalFor(accSetValue)[0].value(u"waarde"_s), u"1.25"_s);
    // The factor is optional in the reply; value_or turns an absent one into an empty text, which
    // fails the comparison instead of reading nothing.
    EXPECT_EQ(page->list()->reply().groups[0].farms[0].factor.value_or(QString()), u"0.9"_s);
    test::closeMessages();
}

} // namespace
} // namespace ovira
