#include "fieldsetup/probes_detail_page.h"
#include "tests/fieldsetup/setup_page_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

// Saving a cell and resetting a probe both post here, so the tests tell them apart by the fields
// sent.
const QString kDepthSetter = u"/actcode/apps/setValueDiepte.php"_s;

TEST(ProbesDetailRows, AHeaderAtEachFieldAndProbeAndUnreadableDepthsLeaveAnEmptyCell)
{
    // Five entries become eight rows: five of cells and three headers, for P1, P2 and P3. One
    // entry has its keys in capitals and has to be read all the same.
    const SetupPageContent page = probesDetailRows(R"({"err":"0","lande":[
        {"land":"Blok 1","probe":"P1","diepteno":"1","dieptemm":"100","vwk":"30","active":"1"},
        {"land":"BLOK 1","probe":"P1","diepteno":"2.5","dieptemm":"250"},
        {"land":"Blok 1","probe":"P2","diepteno":"1"},
        {"LAND":"Kamp","PROBE":"P3","diepteno":"twee","vwk":"31"},
        {"land":"Kamp","probe":"P3","diepteno":"3"}]})");
    struct Expected {
        SetupRowKind kind;
        QString land;
        QString probe;
        QString diepte;
    };
    // Fields are matched without regard to capitals, yet each row keeps the spelling it was sent
    // with. "twee" is no number, so its row stays but has an empty depth.
    const Expected rows[] = {
        {SetupRowKind::Group, u"Blok 1"_s, u"P1"_s, {}}, {SetupRowKind::Cells, u"Blok 1"_s, u"P1"_s, u"1"_s},
        {SetupRowKind::Cells, u"BLOK 1"_s, u"P1"_s, u"2.5"_s}, // other capitals, same field: no header
        {SetupRowKind::Group, u"Blok 1"_s, u"P2"_s, {}},       // the field's second probe has its own
        {SetupRowKind::Cells, u"Blok 1"_s, u"P2"_s, u"1"_s},   {SetupRowKind::Group, u"Kamp"_s, u"P3"_s, {}},
        {SetupRowKind::Cells, u"Kamp"_s, u"P3"_s, {}},         {SetupRowKind::Cells, u"Kamp"_s, u"P3"_s, u"3"_s},
    };
    // Stops the test on a wrong count, because the loop indexes both lists by the same number.
    ASSERT_EQ(page.rows.size(), qsizetype(std::size(rows)));
    for (qsizetype r = 0; r < page.rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(page.rows[r].kind, rows[r].kind);
        EXPECT_EQ(page.rows[r].identity.land, rows[r].land);
        EXPECT_EQ(page.rows[r].identity.probe, rows[r].probe);
        EXPECT_EQ(page.rows[r].identity.diepte, rows[r].diepte);
    }
    EXPECT_EQ(page.rows[0].text, u"Field: Blok 1"_s);
    EXPECT_EQ(page.rows[1].values.value(u"gebruiksensor"_s), u"1"_s); // "active"
    EXPECT_EQ(page.rows[1].values.value(u"vwk"_s), u"30"_s);
    // The depth that cannot be read: an empty number, nothing to save, and the page goes on.
    EXPECT_EQ(page.rows[6].values.value(u"diepteno"_s), QString());
    EXPECT_EQ(page.rows[6].values.value(u"vwk"_s), u"31"_s);
    EXPECT_TRUE(page.rows[6].disabled.contains(u"vwk"_s));
    EXPECT_TRUE(page.rows[7].disabled.isEmpty());

    QStringList keys;
    // The depth number is the one column that cannot be edited: it names the depth that the other
    // values are saved under.
    for (const SetupColumn& column : page.columns) {
        keys << column.key;
        EXPECT_EQ(column.level, SetterLevel::Depth);
        EXPECT_EQ(column.enabled, column.key != u"diepteno"_s) << qPrintable(column.key);
    }
    EXPECT_EQ(keys, (QStringList{u"probes"_s, u"diepteno"_s, u"dieptemm"_s, u"dikte"_s, u"vwk"_s, u"mmkoef"_s,
                                 u"mmkonst"_s, u"tkoef"_s, u"tkonst"_s, u"dt"_s, u"gebruiksensor"_s, u"headerroom"_s}));
    // An answer that is not JSON and one whose err is not 0 end alike, in a single row of text.
    for (const QByteArray& bad : {QByteArray("<html>"), QByteArray(R"({"err":"1"})")}) {
        const SetupPageContent failed = probesDetailRows(bad);
        ASSERT_EQ(failed.rows.size(), 1);
        EXPECT_EQ(failed.rows.first().text, u"Problem with data received from server. Please try again."_s);
    }
}

class ProbesDetailTest : public SetupPageTest {
protected:
    void SetUp() override
    {
        SetupPageTest::SetUp();
        resets = installProbesDetailPage(*page, *services);
        open(SetupPageId::ProbesDetail);
    }

    SetupGridModel& model() const { return *page->model; }
    // Adds each comparison as 0 or 1. The header carries the probe's number too, so the kind is
    // checked to leave it out.
    int depthRows(const QString& probe) const
    {
        int rows = 0;
        for (int r = 0; r < model().rowCountOf(); ++r)
            rows += model().row(r).kind == SetupRowKind::Cells && model().row(r).identity.probe == probe;
        return rows;
    }
    // Does not look at the kind of row, but a header has an empty depth, so asking for a real
    // depth cannot find one. Gives -1 when nothing matches.
    int rowOf(const QString& probe, const QString& diepte) const
    {
        for (int r = 0; r < model().rowCountOf(); ++r)
            if (model().row(r).identity.probe == probe && model().row(r).identity.diepte == diepte)
                return r;
        return -1;
    }
    // The farm's first field with two probes.
    const standin::Field* twoProbeField() const
    {
        for (const standin::Field& field : farm().fields)
            if (field.probes.size() == 2)
                return &field;
        // The pointer refers into the farm's own list of fields; null means that no field has
        // exactly two probes.
        return nullptr;
    }
    // The key is the store's name for the value, which may differ from the column's: gebruiksensor
    // is kept as active.
    QString stored(const QString& probe, const QString& diepte, const QString& key) const
    {
        return store->depthValue(farm().groepnaam, farm().plaasnaam, probe, diepte, key);
    }
    // Null when the probe has no header or the header no such child. Call it again after a reload
    // instead of keeping the pointer.
    QPushButton* headerButton(const QString& probe, const QString& name) const
    {
        QWidget* header = resets->headerOf(probe);
        return header ? header->findChild<QPushButton*>(name) : nullptr;
    }

    ProbeResets* resets = nullptr;
};

TEST_F(ProbesDetailTest, EachProbeHasItsHeaderAndADepthIsSavedUnderItsNumber)
{
    const standin::Field* pair = twoProbeField();
    ASSERT_NE(pair, nullptr);
    // The second probe comes under the field's name in capitals; it still has its own header and buttons.
    for (const QString& probe : pair->probes)
        ASSERT_NE(headerButton(probe, u"reset600"_s), nullptr) << qPrintable(probe);
    // Makes sure that this row really has the name in capitals, since the check of the posted land
    // below relies on it.
    EXPECT_EQ(model().row(rowOf(pair->probes.last(), u"1"_s)).identity.land, pair->land.toUpper());

    const QString first = farm().fields.first().probes.first();
    const int half = rowOf(first, u"2.5"_s);
    ASSERT_GE(half, 0);
    EXPECT_FALSE(model().flags(model().index(half, model().columnOf(u"diepteno"_s))).testFlag(Qt::ItemIsEditable));
    model().setData(model().index(half, model().columnOf(u"vwk"_s)), u"33.5"_s, Qt::EditRole);
    const int upper = rowOf(pair->probes.last(), u"2"_s);
    model().setData(model().index(upper, model().columnOf(u"gebruiksensor"_s)), u"0"_s, Qt::EditRole);
    // The first wait sees both posts arrive; the second lets their answers be handled before the
    // store is read.
    ASSERT_TRUE(service.waitForRequests(kDepthSetter, 2, 10000));
    ASSERT_TRUE(finishRequests(pool));
    // The two cells are saved side by side; each post names its own depth.
    QHash<QString, standin::JournalEntry> posts;
    // The two posts may arrive in either order, so they are looked up by the column they save. Two
    // posts for one column would leave a single key and fail the count.
    for (const standin::JournalEntry& post : service.journalFor(kDepthSetter))
        posts.insert(post.value(u"veld"_s), post);
    ASSERT_EQ(posts.keys().size(), 2);
    EXPECT_EQ(posts[u"vwk"_s].fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s,
                                                         u"veld"_s, u"probe"_s, u"diepte"_s, u"waarde"_s, u"id"_s}));
    EXPECT_EQ(posts[u"vwk"_s].value(u"diepte"_s), u"2.5"_s);
    EXPECT_EQ(posts[u"vwk"_s].value(u"waarde"_s), u"33.5"_s);
    // The field is posted as the row spells it, not as the farm's list does.
    EXPECT_EQ(posts[u"gebruiksensor"_s].value(u"land"_s), pair->land.toUpper());
    EXPECT_EQ(stored(first, u"2.5"_s, u"vwk"_s), u"33.5"_s);
    EXPECT_EQ(stored(pair->probes.last(), u"2"_s, u"active"_s), u"0"_s);
    EXPECT_TRUE(shownMessages().isEmpty());
}

// A probe's header row is part of the grid, not a row of Tab stops: Return on it brings the focus to its first
// control, Tab goes along its controls and then leaves the grid, Escape goes back to the row; Tab from the grid
// passes over every header row.
TEST_F(ProbesDetailTest, AProbesHeaderControlsAreReachedFromTheGridAndTabLeavesIt)
{
    page->show();
    QApplication::setActiveWindow(page.get());
    // Keyboard focus needs an active window; without one the waits for hasFocus() would run out.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    SetupGridView* grid = page->lbFieldSetup;
    const QString probe = farm().fields.first().probes.first();
    QWidget* header = resets->headerOf(probe);
    ASSERT_NE(header, nullptr);
    // The header is a widget set on column 0 of its row, so the row is found by asking the grid
    // which index holds it.
    int row = -1;
    for (int r = 0; r < model().rowCountOf() && row < 0; ++r)
        if (grid->indexWidget(model().index(r, 0)) == header)
            row = r;
    ASSERT_GE(row, 0);
    // Sends the key to whatever has the focus at that moment and returns what has it afterwards,
    // so calls can be chained along the path of the focus.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers held = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, held);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };
    // Null does not count as outside, so losing the focus altogether fails the test as well.
    const auto outside = [grid](const QWidget* w) { return w && w != grid && !grid->isAncestorOf(w); };

    // The header's row is made current first: even from there, Tab has to leave the grid and not
    // enter the header.
    grid->setCurrentIndex(model().index(row, 0));
    grid->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(processEventsUntil([grid] { return grid->hasFocus(); }));
    EXPECT_TRUE(outside(key(Qt::Key_Tab))) << qPrintable(QApplication::focusWidget()->objectName());

    grid->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(processEventsUntil([grid] { return grid->hasFocus(); }));
    QWidget* at = key(Qt::Key_Return);
    ASSERT_TRUE(at && header->isAncestorOf(at)) << (at ? qPrintable(at->objectName()) : "nothing");
    QStringList walked{at->objectName()};
    // The limit of eight steps ends the loop if Tab should go round inside the header; the focus
    // is then still in it and the next check fails.
    for (int i = 0; i < 8 && at && header->isAncestorOf(at); ++i) {
        at = key(Qt::Key_Tab);
        if (at && header->isAncestorOf(at))
            walked << at->objectName();
    }
    EXPECT_TRUE(outside(at)) << qPrintable(at ? at->objectName() : u"nothing"_s);
    for (const char* name : {"reset600", "reset800", "changeLength", "lengthBox"})
        EXPECT_TRUE(walked.contains(QString::fromLatin1(name))) << qPrintable(walked.join(u", "_s));

    // Starts from a control chosen directly, so Escape is tried without Return having just brought
    // the focus there.
    headerButton(probe, u"reset800"_s)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(processEventsUntil([this, probe] { return headerButton(probe, u"reset800"_s)->hasFocus(); }));
    EXPECT_EQ(key(Qt::Key_Escape), grid);
    EXPECT_EQ(grid->currentIndex().row(), row);
}

TEST_F(ProbesDetailTest, ResetsAskPostTheLengthAndShowTheProbeAsTheServiceMadeIt)
{
    // The popup of the length list can only become visible on a page that is shown.
    page->show();
    const QString probe = twoProbeField()->probes.last();
    // Nothing chosen: the length list opens and nothing is sent.
    QPushButton* change = headerButton(probe, u"changeLength"_s);
    ASSERT_NE(change, nullptr);
    change->click();
    auto* lengths = resets->headerOf(probe)->findChild<QComboBox*>(u"lengthBox"_s);
    EXPECT_TRUE(processEventsUntil([lengths] { return lengths->view()->isVisible(); }));
    lengths->hidePopup();
    EXPECT_TRUE(shownMessages().isEmpty());

    struct Case {
        QString button;
        QString length; // chosen in the box for a change of length
        QStringList fields;
        QString resetmm;
        int depths;
    };
    const QStringList plain = {u"username"_s, u"password"_s, u"probe"_s, u"groepnaam"_s, u"plaasnaam"_s,
                               u"reset"_s,    u"resetmm"_s,  u"id"_s};
    QStringList withLength = plain;
    // Index 6 is where resetmm stood, so setlengte comes between reset and resetmm.
    withLength.insert(6, u"setlengte"_s);
    // Both cases expect one row for each 100 mm: 800 gives 8 and 1200 gives 12. The button sends
    // the bare number, the list its text with the unit.
    const Case cases[] = {{u"reset800"_s, {}, plain, u"800"_s, 8},
                          {u"changeLength"_s, u"1200mm"_s, withLength, u"1200mm"_s, 12}};
    // The opening in the set-up was load 1, so the first pass waits for load 2. Clearing the
    // journal forgets the loads, so the second pass counts from 0 and waits for load 1.
    int loads = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        if (!c.length.isEmpty())
            resets->headerOf(probe)->findChild<QComboBox*>(u"lengthBox"_s)->setCurrentText(c.length);
        headerButton(probe, c.button)->click();
        // No has to leave the journal without a post. The same button is then pressed again and
        // answered with Yes.
        ASSERT_TRUE(answerQuestion(QMessageBox::No));
        ASSERT_TRUE(finishRequests(pool));
        EXPECT_TRUE(service.journalFor(kDepthSetter).isEmpty());
        headerButton(probe, c.button)->click();
        ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
        waitForLoad(++loads);
        const standin::JournalEntry post = service.journalFor(kDepthSetter).last();
        EXPECT_EQ(post.fieldNames(), c.fields);
        EXPECT_EQ(post.value(u"probe"_s), probe);
        EXPECT_EQ(post.value(u"resetmm"_s), c.resetmm);
        EXPECT_EQ(depthRows(probe), c.depths);
        // Without this the first pass's post would still be there when the second pass checks that
        // No sends nothing.
        service.clearJournal();
        loads = 0;
    }
}

TEST_F(ProbesDetailTest, AResetThatFailsIsReportedAndThePageLoadsAgain)
{
    const QString probe = farm().fields.first().probes.first();
    const int before = depthRows(probe);
    struct Case {
        standin::Fault fault;
        int posts;
        QString message;
    };
    // A refused connection gives five posts for one click, so the sending is repeated before the
    // failure is reported. An answer that came but cannot be used is reported after one post.
    const Case cases[] = {{standin::Fault{standin::Fault::Refuse, 5}, 5, u"Problem with connection"_s},
                          {standin::Fault{standin::Fault::Garbage, 1}, 1, u"Problem resetting probe"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        service.clearJournal();
        service.setFault(kDepthSetter, c.fault);
        headerButton(probe, u"reset600"_s)->click();
        ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
        ASSERT_TRUE(processEventsUntil([&c] { return messageText() == c.message; }));
        // The journal was cleared at the start of the case, so the reload after the failure is
        // load 1.
        waitForLoad(1);
        EXPECT_EQ(service.journalFor(kDepthSetter).size(), c.posts);
        // A failed reset must leave the probe with as many depths as before, also after the
        // reload.
        EXPECT_EQ(depthRows(probe), before);
        closeMessages();
    }
}

} // namespace
} // namespace ovira::test
