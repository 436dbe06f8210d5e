/*
 * Drives the job-card page and its editor through their real widgets and checks both what they
 * show and what they send. A test sets the user, optionally arms a fault for a matching request,
 * acts on the page, waits until the requests are finished and then compares widgets with the
 * service's journal. The journal grows for the whole test, so counts are compared with a number
 * taken earlier wherever a test repeats an action. Messages stay open until they are closed, and
 * the tests that expect several close one before provoking the next.
 */
#include "business/jobcard_editor.h"
#include "business/jobcard_page.h"
#include "standin/jobcard_scripts.h"
#include "tests/business/business_desk_fixture.h"
#include "ui/business_list.h"

#include <QAccessible>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace {

// Both the journal lookups and the faults are keyed by this path, so the two have to name the same
// script.
const QString kJobCards = u"/actcode/apps/jobcards.php"_s;

// Holds one page per test, signed in as "demo" with the stock-capture right. Helpers that contain
// ASSERT return void, because a fatal failure only leaves the function it happens in; callers wrap
// them in ASSERT_NO_FATAL_FAILURE to stop as well.
class JobCardsTest : public test::BusinessDeskTest {
protected:
    void SetUp() override
    {
        // The services have to run before the page is built, since the page is constructed from
        // them.
        ASSERT_NO_FATAL_FAILURE(startServices());
        signInOnFarm(u"demo"_s, true);
        // The main window is the page's parent and deletes it, so the fixture keeps a plain
        // pointer and frees nothing.
        page = new JobCardsPage(*services, mainWindow.get());
        page->resize(1400, 800);
        mainWindow->show();
    }

    JobCardEditor* editor() const { return page->tabJCCreateNew; }

    // Loads the lists and, with them, the pickup and delivery addresses the editor offers. Returns
    // only after the replies are in, so a test can read the page at once.
    void openPage()
    {
        page->btnJobCardsClick();
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // Calls the handler with the number directly, so a card can be opened without a list row for
    // it being on the page.
    void openCard(const QString& number)
    {
        editor()->edtLoadJobcardClick(number);
        ASSERT_TRUE(test::finishRequests(pool));
    }

    // The requests of one action, in the order sent.
    using BusinessDeskTest::sent;
    // Declaring this one-argument form would hide the base class's two-argument one it calls,
    // which is why the using line above is needed.
    QList<standin::JournalEntry> sent(const QString& action) const { return sent(kJobCards, action); }

    // The extra lines of a job-card request: every field after the order flag's predecessors, up to the flag.
    static QStringList extraLines(const standin::JournalEntry& e)
    {
        QStringList lines;
        // The pair is looked up by name and value, and the lines start just behind it. Without
        // such a pair indexOf gives -1, so start is 0 and the result begins with the first field.
        const int start = int(e.fields.indexOf({u"purchaseorder"_s, e.value(u"purchaseorder"_s)})) + 1;
        for (int i = start; i < e.fields.size() && e.fields[i].first != u"order"_s; ++i)
            lines << e.fields[i].first + u'=' + e.fields[i].second;
        return lines;
    }

    // Every column needs a header item, because Qt returns null for a column that has none.
    QStringList headings(QTableWidget* table) const
    {
        QStringList out;
        for (int c = 0; c < table->columnCount(); ++c)
            out << table->horizontalHeaderItem(c)->text();
        return out;
    }

    // Opens the item form by its button and fills it. The button refuses while no delivery address
    // is chosen, so a new card needs its addresses first. Only the description varies between
    // calls, which lets a test tell two items apart by it.
    void fillItem(const QString& description)
    {
        editor()->btnJCAddItem->click();
        ASSERT_FALSE(editor()->rectJCAddItem->isHidden());
        editor()->edtJCClient->setText(u"Farm Nuwe"_s);
        editor()->edtJCUnitDescription->setText(description);
        editor()->edtJCSerialNumber->setText(u"AC999"_s);
        editor()->edtJCProblem->setText(u"water damage"_s);
    }

    // Types the sizes key by key, in the order width, height, length. Typed keys pass any
    // validator a field has, which setText would bypass, and they add to what a field holds, so
    // the sizes come out right only if the fields are empty once the form is open.
    void fillParcel(const QString& w, const QString& h, const QString& l, const QString& weight)
    {
        editor()->btnJCAddParcel->click();
        ASSERT_FALSE(editor()->rectJCParcels->isHidden());
        QTest::keyClicks(editor()->edtJCParcelW, w);
        QTest::keyClicks(editor()->edtJCParcelH, h);
        QTest::keyClicks(editor()->edtJCParcelL, l);
        QTest::keyClicks(editor()->edtJCParcelWeight, weight);
    }

    // A new card with both addresses chosen.
    void startNewCard()
    {
        // The lists have to arrive first, because they fill the two address boxes. The pickup
        // address is then chosen by the page itself, as "demo" has just one, and only the delivery
        // address is left to set.
        ASSERT_NO_FATAL_FAILURE(openPage());
        editor()->tabJCCreateNewClick();
        editor()->cbJCcollectdropoff->setCurrentIndex(0);
        ASSERT_EQ(editor()->cbJCcollectPickup->currentIndex(), 0);
    }

    JobCardsPage* page = nullptr;
};

// Works out from the status cycle how many cards belong in each list, then checks the split and
// the address boxes filled by the same reply.
TEST_F(JobCardsTest, ListsSortTheAgentsCardsByStatusAndChooseTheOnlyPickupAddress)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    const QList<standin::JournalEntry> lists = sent(u"listjobcards"_s);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0].value(u"foruser"_s), u"demo"_s);
    EXPECT_EQ(lists[0].value(u"order"_s), u"1"_s);
    // The names are compared as a list, so their order in the request counts as well as their
    // presence.
    EXPECT_EQ(lists[0].fieldNames().mid(0, 4),
              (QStringList{u"username"_s, u"foruser"_s, u"password"_s, u"groepnaam"_s}));

    // Statuses cycle through nine kinds; "closed" and "CLOSED" complete a card, an empty status stays open.
    int closed = 0;
    // In each full round of nine the indexes 5 and 6 are complete, so 18 cards would give 4
    // completed and 14 open ones.
    for (int i = 0; i < standin::kListedJobCards; ++i)
        closed += (i % 9 == 5 || i % 9 == 6) ? 1 : 0;
    EXPECT_EQ(page->lbOldJobCards->visibleRows(), closed);
    // Together with the line before, this puts every listed card in exactly one of the two lists.
    EXPECT_EQ(page->lbCurrentJobcards->visibleRows(), standin::kListedJobCards - closed);
    const BusinessRow& done = page->lbOldJobCards->visibleRow(0);
    EXPECT_EQ(done.cells.size(), 7u);
    EXPECT_FALSE(done.cells.back().text.isEmpty()); // the closing date
    EXPECT_TRUE(done.cells.front().link);
    // Indexes 5 and 6 have gone to the completed list, so row 5 here is the card at index 7 as
    // long as the service's order is kept.
    EXPECT_EQ(page->lbCurrentJobcards->visibleRow(5).cells[2].text, QString()); // the empty status: open

    // One pickup address is chosen for the user; of two delivery addresses none is.
    EXPECT_EQ(editor()->cbJCcollectPickup->count(), 1);
    EXPECT_EQ(editor()->cbJCcollectPickup->currentIndex(), 0);
    EXPECT_EQ(editor()->cbJCcollectdropoff->count(), 2);
    EXPECT_EQ(editor()->cbJCcollectdropoff->currentIndex(), -1);
    // The form for a new address is offered only to a user without a pickup address.
    EXPECT_TRUE(editor()->rectCreateAddress->isHidden());
    EXPECT_FALSE(page->rectJCSearch->isHidden()); // two agents
    EXPECT_EQ(page->cbJCAgent->count(), 2);
}

// Three list requests are made: the one of opening the page, the stalled one and the one for
// agent1. The stalled reply comes last and must not replace what agent1's reply has drawn.
TEST_F(JobCardsTest, OnlyTheNewestListDrawsAndAnAgentChoiceAsksForThatAgent)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    // The list of "demo" stalls; the agent chosen meanwhile answers first and stays on the page.
    service.setFault(kJobCards, standin::Fault{.kind = standin::Fault::Stall, .times = 1, .delayMs = 1500,
                                               .whenField = u"foruser"_s, .whenValue = u"demo"_s});
    // The fault is armed after the page has opened, so its single use falls on this request and
    // not on the first one. It matches "demo" only, which leaves the request for agent1 undelayed.
    page->requestLists();
    page->cbJCAgent->setCurrentIndex(page->cbJCAgent->findText(u"agent1"_s));
    ASSERT_TRUE(test::finishRequests(pool));
    const QList<standin::JournalEntry> lists = sent(u"listjobcards"_s);
    ASSERT_EQ(lists.size(), 3);
    QStringList agents;
    for (const standin::JournalEntry& e : lists)
        agents << e.value(u"foruser"_s);
    // Requests under way together may be journalled in either order, so the names are sorted
    // before they are compared.
    agents.sort();
    EXPECT_EQ(agents, (QStringList{u"agent1"_s, u"demo"_s, u"demo"_s}));
    // The five cards are agent1's, counted over both lists because their statuses spread them.
    EXPECT_EQ(page->lbCurrentJobcards->visibleRows() + page->lbOldJobCards->visibleRows(), 5);
    EXPECT_EQ(page->cbJCAgent->currentText(), u"agent1"_s);
    // Two pickup addresses of agent1: the user chooses.
    EXPECT_EQ(editor()->cbJCcollectPickup->count(), 2);
    EXPECT_EQ(editor()->cbJCcollectPickup->currentIndex(), -1);
}

// Follows the way from an empty address list to a chosen address: the form appears, refuses an
// incomplete entry, saves a complete one, and the reloaded lists bring the address back.
TEST_F(JobCardsTest, AnAgentWithoutPickupAddressEntersOneAndGetsItChosen)
{
    // Replaces the sign-in made by SetUp. It has to come before the page is opened, so that the
    // first list is already asked for as "onefarm".
    signInOnFarm(u"onefarm"_s, false);
    ASSERT_NO_FATAL_FAILURE(openPage());
    EXPECT_TRUE(page->rectJCSearch->isHidden()); // one agent only
    ASSERT_FALSE(editor()->rectCreateAddress->isHidden());

    editor()->edtJCName->setText(u"Office"_s);
    editor()->edtJCContact->setText(u"Jan"_s);
    editor()->btnJCSaveAddress->click();
    EXPECT_EQ(test::messageText(), u"Please type a valid physical address where the courier can collect your parcels."_s);
    // Name and contact alone do not make an address, and the check is made before anything is
    // sent.
    EXPECT_TRUE(sent(u"newjcaddress"_s).isEmpty());
    test::closeMessages();

    // The second of the five lines stays empty on purpose, to show how a gap is sent and how it is
    // shown.
    editor()->edtJCAddress[0]->setText(u"7 Long Street"_s);
    editor()->edtJCAddress[2]->setText(u"Ceres"_s);
    editor()->btnJCSaveAddress->click();
    // Read before the replies are waited for, since the lock lasts only while the request runs.
    EXPECT_FALSE(editor()->btnJCSaveAddress->isEnabled()); // locked while it runs
    ASSERT_TRUE(test::finishRequests(pool));
    const QList<standin::JournalEntry> saved = sent(u"newjcaddress"_s);
    ASSERT_EQ(saved.size(), 1);
    // All five address lines are sent, the empty ones too, so the position of "Ceres" as the third
    // is kept.
    EXPECT_EQ(extraLines(saved[0]),
              (QStringList{u"username=onefarm"_s, u"password=onefarm"_s, u"addressname=Office"_s,
                           u"addresscontact=Jan"_s, u"address1=7 Long Street"_s, u"address2="_s,
                           u"address3=Ceres"_s, u"address4="_s, u"address5="_s}));
    // One request from opening the page and one that the successful save sets off, which is how
    // the new address reaches the box.
    EXPECT_EQ(sent(u"listjobcards"_s).size(), 2);
    EXPECT_TRUE(editor()->rectCreateAddress->isHidden());
    // The label joins only the lines that hold text: the request carried an empty address2, yet no
    // empty part stands between the street and "Ceres".
    EXPECT_EQ(editor()->cbJCcollectPickup->currentText(), u"Office, Jan, 7 Long Street, Ceres"_s);
    EXPECT_EQ(editor()->lblJCNew->text(), u"Create New Job Card"_s);
}

// Each search must leave exactly one thing on show: the cards, the units or a line of text. The
// cases run on one page, so each also proves that the result of the one before is cleared away.
TEST_F(JobCardsTest, SearchShowsCardsUnitsOrWhyNothing)
{
    struct Case {
        QString text;
        // "sends" tells whether a request is expected at all; blanks alone are answered on the
        // page without asking the service.
        bool sends, cards, units;
        QString line;
    } cases[] = {
        {u"   "_s, false, false, false, u"Enter something to search for in the jobcards"_s},
        {u"5001"_s, true, true, false, {}},
        {u"AC100000"_s, true, false, true, {}},
        {u"zzz"_s, true, false, false, u"No results"_s},
        {u"garbage"_s, true, false, false, u"No results"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Earlier cases have left their searches in the journal, so only the growth is compared.
        const qsizetype before = sent(u"jobsearch"_s).size();
        page->edtJCSearch->setText(c.text);
        page->btnJCSearchClick();
        ASSERT_TRUE(test::finishRequests(pool));
        EXPECT_EQ(sent(u"jobsearch"_s).size(), before + (c.sends ? 1 : 0));
        // isHidden reads the widget's own flag. isVisible would also be false for a widget on a
        // tab that is not the current one, and this test has not switched to the search tab.
        EXPECT_EQ(!page->lbJCSearchCards->isHidden(), c.cards);
        EXPECT_EQ(!page->lbJCSearchUnits->isHidden(), c.units);
        // A hidden line counts as empty text, so the cases that find something can simply leave
        // their expected line empty.
        EXPECT_EQ(!page->lbJCSearchLine->isHidden() ? page->lbJCSearchLine->text() : QString(), c.line);
    }
    const standin::JournalEntry last = sent(u"jobsearch"_s).last();
    EXPECT_EQ(extraLines(last), (QStringList{u"username=demo"_s, u"password=demo"_s, u"search=garbage"_s}));
    // A unit's card number opens that card.
    page->edtJCSearch->setText(u"AC100000"_s);
    page->btnJCSearchClick();
    ASSERT_TRUE(test::finishRequests(pool));
    // The signal is emitted by hand with the row's own tag, so the test needs no mouse position.
    // For a unit the tag leads to the card it is on, not to the unit.
    Q_EMIT page->lbJCSearchUnits->linkClicked(page->lbJCSearchUnits->visibleRow(0).tag, 0);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(editor()->lblJCNew->text(), u"Jobcard: 5001"_s);
    EXPECT_EQ(page->tcJobcards->currentWidget(), editor());
}

// Checks the units found by a search, first for the text and prompts in their cells and then for
// captions that fit at a wide and a narrow page.
TEST_F(JobCardsTest, FoundUnitsPromptForWhatIsMissingAndTheirHeadingsShowWhole)
{
    // The search tab is made the current one because the column widths are measured below, and a
    // tab page that is not shown does not get its layout.
    page->tcJobcards->setCurrentWidget(page->tabJCSearch);
    page->edtJCSearch->setText(u"AC1000"_s);
    page->btnJCSearchClick();
    ASSERT_TRUE(test::finishRequests(pool));
    BusinessList* units = page->lbJCSearchUnits;
    // Row 5 is read further down, so at least six rows are a condition for going on.
    ASSERT_GE(units->visibleRows(), 6);
    // The first card waits for its quote: nothing decided yet, so the last three cells say what belongs there.
    const BusinessRow& waiting = units->visibleRow(0);
    ASSERT_EQ(waiting.cells.size(), 11u);
    const QStringList prompts{u"Action to take"_s, u"Comment"_s, u"Invoice"_s};
    for (int i = 0; i < 3; ++i) {
        // An empty text and a prompt are separate things in a cell: the prompt says what is
        // missing without passing for a value. The cells 8, 9 and 10 are the last of the eleven.
        EXPECT_TRUE(waiting.cells[size_t(8 + i)].text.isEmpty());
        EXPECT_EQ(waiting.cells[size_t(8 + i)].prompt, prompts[i]);
    }
    // A returned unit shows its own texts.
    const BusinessRow& returned = units->visibleRow(5);
    EXPECT_EQ(returned.cells[8].text, u"Repair"_s);
    EXPECT_EQ(returned.cells[9].text, u"Returned by courier"_s);

    // Every caption fits its column whole, wrapped at its blanks when the column is narrow.
    QFont bold = units->font();
    // Bold letters are wider, so measuring in the plain font could pass captions that do not fit
    // when drawn bold.
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (const int width : {1600, 1100}) {
        SCOPED_TRACE(width);
        page->resize(width, 800);
        // The resize reaches the columns through queued layout events, so these have to run before
        // a span is read.
        QCoreApplication::processEvents();
        const QStringList captions = units->headings();
        for (int i = 0; i < captions.size(); ++i) {
            // The span's second value is taken as the column's width and 8 pixels are held back,
            // so a column of 100 leaves 92 for the caption.
            const int room = units->columnSpan(i).second - 8;
            // Wrapping breaks only between words, so a single word wider than the column could not
            // be helped by a higher heading.
            for (const QString& word : captions[i].split(u' '))
                EXPECT_LE(metrics.horizontalAdvance(word), room) << qPrintable(captions[i]);
            // The height of 1000 is only ample space to wrap in; the rectangle that comes back has
            // the height the wrapped caption really takes.
            const QRect needed = metrics.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, captions[i]);
            EXPECT_LE(needed.height(), units->headingHeight()) << qPrintable(captions[i]);
        }
    }
}

// One table row per stage of a card. All cards are opened in the same editor one after the other,
// so columns, buttons and locks of the card before must be undone each time.
TEST_F(JobCardsTest, EachStatusShowsItsColumnsAndOffersItsSubmit)
{
    struct Case {
        QString card;
        // A list holding one empty string means one more column without a caption, which is the
        // column with the delete buttons on cards that can still be changed.
        QStringList extraHeadings; // after "Problem"
        QString editableField;     // with the stock-capture right
        int submit;                // 1 to 4, 0 for none
        bool addButtons;
    } cases[] = {
        {u"5001"_s, {QString()}, {}, 1, true},                       // new
        {u"5002"_s, {QString()}, {}, 1, true},                       // OPENED
        {u"5003"_s, {u"Quote & Costs / Comment"_s}, u"quotecomment"_s, 2, false},
        {u"5004"_s, {u"Quote & Costs / Comment"_s, u"Action"_s}, u"solution"_s, 0, false}, // no allowance
        {u"5005"_s, {u"Quote & Costs / Comment"_s, u"Action"_s, u"Return Date"_s, u"Customer Invoice"_s},
         u"returncomment"_s, 4, false},
        {u"5006"_s, {u"Quote & Costs / Comment"_s, u"Action"_s, u"Return Date"_s, u"Customer Invoice"_s}, {}, 0, false},
        {u"5009"_s, {u"Quote & Costs / Comment"_s, u"Action"_s}, {}, 0, false}, // "On hold": no known stage
        {QString::fromLatin1(standin::kJobCardWithoutHeader), {u"Quote & Costs / Comment"_s, u"Action"_s}, {}, 0, false},
    };
    ASSERT_NO_FATAL_FAILURE(openPage());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card.toStdString());
        ASSERT_NO_FATAL_FAILURE(openCard(c.card));
        EXPECT_EQ(editor()->lblJCNew->text(), u"Jobcard: "_s + c.card);
        EXPECT_EQ(headings(editor()->lbJCItems),
                  QStringList({u"Client"_s, u"Unit Description"_s, u"Serial Number"_s, u"Problem"_s}) + c.extraHeadings);
        ASSERT_GE(editor()->itemRows().size(), 1u);
        // A stage shows only some of these fields. itemCell gives null for one without a column,
        // and such a field is passed over.
        for (const QString& field : {u"quotecomment"_s, u"solution"_s, u"returncomment"_s, u"customerinvoice"_s}) {
            if (QLineEdit* e = editor()->itemCell(0, field)) {
                // One field at most is open for writing, except that the invoice opens together
                // with the return comment, as on 5005. An empty editableField matches no name, so
                // then every cell found must be read-only.
                EXPECT_EQ(!e->isReadOnly(), field == c.editableField || (c.editableField == u"returncomment"_s
                                                                          && field == u"customerinvoice"_s))
                    << field.toStdString();
            }
        }
        EXPECT_EQ(editor()->itemCell(0, u"clientname"_s)->isReadOnly(), true);
        // The buttons count from 0 and the stages from 1: submit 4 expects only the button at
        // index 3, and submit 0 matches none.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(!editor()->btnSubmitJobcard[i]->isHidden(), c.submit == i + 1) << i;
        EXPECT_EQ(!editor()->btnJCAddItem->isHidden(), c.addButtons);
        // The comment follows the add buttons: it can be written just as long as items and parcels
        // can be added.
        EXPECT_EQ(editor()->memJCComment->isReadOnly(), !c.addButtons);
        if (c.card != QString::fromLatin1(standin::kJobCardWithoutHeader)) { // its addresses stay as they were
            EXPECT_EQ(editor()->cbJCcollectPickup->isEnabled(), c.addButtons);
        }
        // Delete buttons exist only on cards that still take items; on others there is no button
        // at all, not a disabled one.
        EXPECT_EQ(editor()->deleteButton(false, 0) != nullptr, c.addButtons);
    }
}

// Both cards have a parcel of the same size, so only the actual weight decides which of the two
// cells is marked.
TEST_F(JobCardsTest, ParcelsMarkTheWeightTheCourierBills)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    // 30 x 20 x 10 cm is 1.2 kg volumetric: 0.5 kg actual bills the volume, 5 kg the actual weight.
    for (const auto& [card, actualBilled] : {std::pair{u"5001"_s, false}, std::pair{u"5002"_s, true}}) {
        // The volume is 6000 cubic centimetres, and 6000 / 5000 gives the 1.2 kg; 0.5 is below it
        // and 5 above it.
        ASSERT_NO_FATAL_FAILURE(openCard(card));
        ASSERT_EQ(editor()->parcelRows().size(), 1u);
        EXPECT_EQ(headings(editor()->lbJCParcels).mid(0, 4),
                  (QStringList{u"#"_s, u"Dimensions"_s, u"Actual Weight"_s, u"Volumetric Mass"_s}));
        const auto* actual = qobject_cast<QLineEdit*>(editor()->lbJCParcels->cellWidget(0, 2));
        const auto* volume = qobject_cast<QLineEdit*>(editor()->lbJCParcels->cellWidget(0, 3));
        // The mark is a dynamic property on the cell, and the two checks together want it on one
        // of the cells and not on the other.
        EXPECT_EQ(actual->property("billed").toBool(), actualBilled);
        EXPECT_EQ(volume->property("billed").toBool(), !actualBilled);
        // The colour has to agree with the property: red on the billed weight, grey on the other.
        EXPECT_TRUE(actual->styleSheet().contains(actualBilled ? u"#FF0000"_s : u"#D3D3D3"_s));
    }
}

// Covers the way of a cell edited in place: one request for a changed value, none for an unchanged
// one, and a mark on the cell when the service refuses.
TEST_F(JobCardsTest, AValueIsSavedOnceThroughTheSetterAndARefusalMarksTheCell)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(openCard(u"5003"_s)); // Agent Submitted, the first unit without a quote
    QLineEdit* quote = editor()->itemCell(0, u"quotecomment"_s);
    ASSERT_NE(quote, nullptr);
    ASSERT_FALSE(quote->isReadOnly());
    quote->setText(u"R 300 new cable"_s);
    // setText does not emit this signal, so leaving the cell is played by hand; the signal is what
    // starts the save.
    Q_EMIT quote->editingFinished();
    Q_EMIT quote->editingFinished(); // leaving it again unchanged sends nothing
    ASSERT_TRUE(test::finishRequests(pool));
    QList<standin::JournalEntry> saves = sent(u"updateitemdetails"_s);
    ASSERT_EQ(saves.size(), 1);
    QStringList names = saves[0].fieldNames();
    EXPECT_EQ(names, (QStringList{u"username"_s, u"password"_s, u"jobcard"_s, u"jobcardid"_s, u"action"_s, u"veld"_s,
                                  u"waarde"_s, u"id"_s}));
    EXPECT_EQ(saves[0].value(u"jobcard"_s), u"5003"_s);
    // The id is that of the unit's row, while the field before it names the card, so a save
    // changes one unit and not the whole card.
    EXPECT_EQ(saves[0].value(u"jobcardid"_s), editor()->itemRows()[0].id);
    EXPECT_EQ(saves[0].value(u"veld"_s), u"quotecomment"_s);
    EXPECT_EQ(saves[0].value(u"waarde"_s), u"R 300 new cable"_s);
    EXPECT_LT(saves[0].value(u"id"_s).toInt(), 200000);
    EXPECT_TRUE(test::shownMessages().isEmpty());
    // The mark is read after an accepted save here and after a refused one below, so both states
    // are covered.
    EXPECT_FALSE(quote->property("unsaved").toBool());

    // The value differs from the one just saved, otherwise leaving the cell would send nothing and
    // there would be no refusal to see.
    quote->setText(QString::fromLatin1(standin::kRefusedJobCardValue));
    Q_EMIT quote->editingFinished();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(test::messageText(), u"Problem setting value"_s);
    EXPECT_TRUE(quote->property("unsaved").toBool());
    EXPECT_EQ(quote->text(), QString::fromLatin1(standin::kRefusedJobCardValue)); // the typed text stays
}

// Opens the card whose quote can be written in the test before; only the missing right makes the
// difference.
TEST_F(JobCardsTest, WithoutTheStockRightTheStageColumnIsReadOnly)
{
    // Signs in again without the right that SetUp gave, and does so before the card is opened,
    // when its cells are set up.
    signInOnFarm(u"demo"_s, false);
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(openCard(u"5003"_s));
    EXPECT_TRUE(editor()->itemCell(0, u"quotecomment"_s)->isReadOnly());
}

// Two saves are clicked before the card has a number. Both must wait for the one card being made
// instead of each making its own, and both must then carry its number.
TEST_F(JobCardsTest, AnItemAndAParcelSavedWhileTheCardIsMadeLandOnOneCard)
{
    ASSERT_NO_FATAL_FAILURE(startNewCard());
    // Only the creation is slowed. The 1.2 seconds leave time to fill in and save the parcel while
    // no number is known yet.
    service.setFault(kJobCards, standin::Fault{.kind = standin::Fault::Stall, .times = 1, .delayMs = 1200,
                                               .whenField = u"action"_s, .whenValue = u"newjobcard"_s});
    ASSERT_NO_FATAL_FAILURE(fillItem(u"Aquacheck Probe"_s));
    editor()->btnJCAddItemToJC->click();
    EXPECT_FALSE(editor()->btnJCAddItemToJC->isEnabled());
    ASSERT_NO_FATAL_FAILURE(fillParcel(u"40"_s, u"30"_s, u"20"_s, u"3,5"_s)); // sent as typed
    editor()->btnJCParcelsAdd->click();
    ASSERT_TRUE(test::finishRequests(pool));

    const QList<standin::JournalEntry> created = sent(u"newjobcard"_s);
    // One creation for two saves is the point of the test: a second one would spread item and
    // parcel over two cards.
    ASSERT_EQ(created.size(), 1);
    const QStringList first = extraLines(created[0]);
    // The creation already carries the item's fields. They are sent a second time with the number
    // added, and that second request is the one that puts the item on the card.
    EXPECT_EQ(first, (QStringList{u"username=demo"_s, u"password=demo"_s,
                                  u"collectfrom=Demo Office, 12 Main Road, Worcester"_s,
                                  u"collectto=Head office, 1 Canal Street, Kloofhaven"_s, u"clientname=Farm Nuwe"_s,
                                  u"description=Aquacheck Probe"_s, u"serialnumber=AC999"_s,
                                  u"problem=water damage"_s}));
    // Worked out from the service's constants, so the expected number moves along when the count
    // of listed cards changes.
    const QString number = QString::number(standin::kFirstJobCard + standin::kListedJobCards + 5);
    const QList<standin::JournalEntry> items = sent(u"newjobdetail"_s);
    const QList<standin::JournalEntry> parcels = sent(u"newparcel"_s);
    ASSERT_EQ(items.size(), 1);
    ASSERT_EQ(parcels.size(), 1);
    EXPECT_EQ(extraLines(items[0]), first + QStringList{u"jobcard="_s + number});
    // The first two lines, user name and password, are skipped. The form was typed as width 40,
    // height 30, length 20, while the request names the height first, so a mix-up of the sizes
    // would show.
    EXPECT_EQ(extraLines(parcels[0]).mid(2),
              (QStringList{u"collectfrom=Demo Office, 12 Main Road, Worcester"_s,
                           u"collectto=Head office, 1 Canal Street, Kloofhaven"_s, u"sizeh=30"_s, u"sizew=40"_s,
                           u"sizel=20"_s, u"weight=3,5"_s, u"status=repair"_s, u"jobcard="_s + number}));
    EXPECT_EQ(editor()->lblJCNew->text(), u"Jobcard: "_s + number);
    EXPECT_EQ(editor()->itemRows().size(), 1u);
    EXPECT_EQ(editor()->parcelRows().size(), 1u);
    // A form closes once its own save has succeeded, and here both have.
    EXPECT_TRUE(editor()->rectJCAddItem->isHidden());
    EXPECT_TRUE(editor()->rectJCParcels->isHidden());

    // On the open card a parcel goes straight to it, with "parcelstatus".
    ASSERT_NO_FATAL_FAILURE(fillParcel(u"10"_s, u"10"_s, u"10"_s, u"1"_s));
    editor()->btnJCParcelsAdd->click();
    ASSERT_TRUE(test::finishRequests(pool));
    // Still the single creation from before: an open card is used as it is.
    EXPECT_EQ(sent(u"newjobcard"_s).size(), 1);
    const QStringList direct = extraLines(sent(u"newparcel"_s).last());
    // The order differs from the parcel above: on an open card the number comes before the
    // addresses, whereas after a creation it is the last line.
    EXPECT_EQ(direct.mid(2, 2), (QStringList{u"jobcard="_s + number, u"collectfrom=Demo Office, 12 Main Road, Worcester"_s}));
    EXPECT_EQ(direct.last(), u"parcelstatus=repair"_s);
    EXPECT_EQ(editor()->parcelRows().size(), 2u);
}

// The reload after a save fails: said, the lists are left empty, but the card keeps the addresses chosen for it.
TEST_F(JobCardsTest, AFailedReloadKeepsTheChosenAddresses)
{
    // A saved item first gives an open card, so that the reloads made to fail below have addresses
    // to keep.
    ASSERT_NO_FATAL_FAILURE(startNewCard());
    ASSERT_NO_FATAL_FAILURE(fillItem(u"Aquacheck Probe"_s));
    editor()->btnJCAddItemToJC->click();
    ASSERT_TRUE(test::finishRequests(pool));
    ASSERT_FALSE(editor()->openCard().isEmpty());
    const QString pickup = editor()->cbJCcollectPickup->currentText();
    const QString dropoff = editor()->cbJCcollectdropoff->currentText();
    ASSERT_FALSE(pickup.isEmpty());
    ASSERT_FALSE(dropoff.isEmpty());
    for (const standin::Fault::Kind kind : test::kBadReplies) {
        SCOPED_TRACE(kind);
        // Taken anew in each round, so the check below proves that this round really asked for the
        // card.
        const qsizetype loads = sent(u"loadjobcard"_s).size();
        // The fault matches loading only. The parcel itself is saved each time, and just the
        // reload after it goes wrong.
        service.setFault(kJobCards, standin::Fault{.kind = kind, .times = 1, .whenField = u"action"_s,
                                                   .whenValue = u"loadjobcard"_s});
        ASSERT_NO_FATAL_FAILURE(fillParcel(u"10"_s, u"10"_s, u"10"_s, u"1"_s));
        editor()->btnJCParcelsAdd->click();
        ASSERT_TRUE(test::finishRequests(pool));
        // At least one more load is wanted rather than exactly one, so a repeated attempt is
        // allowed.
        ASSERT_GT(sent(u"loadjobcard"_s).size(), loads);
        EXPECT_EQ(test::shownMessages(), QStringList{u"The job card could not be loaded, please try again."_s});
        test::closeMessages();
        EXPECT_EQ(editor()->cbJCcollectPickup->currentText(), pickup);
        EXPECT_EQ(editor()->cbJCcollectdropoff->currentText(), dropoff);
        // Rows from before the failed reload are not left standing, even though the parcels are
        // stored with the service.
        EXPECT_TRUE(editor()->parcelRows().empty());
    }
    // With the addresses kept, the next parcel is saved from and to them and the card loads again.
    ASSERT_NO_FATAL_FAILURE(fillParcel(u"10"_s, u"10"_s, u"10"_s, u"1"_s));
    editor()->btnJCParcelsAdd->click();
    ASSERT_TRUE(test::finishRequests(pool));
    const QStringList last = extraLines(sent(u"newparcel"_s).constLast());
    EXPECT_TRUE(last.contains(u"collectfrom="_s + pickup));
    EXPECT_TRUE(last.contains(u"collectto="_s + dropoff));
    // Each failed round did save its parcel, so the card comes back with one for each kind of bad
    // reply and the last one on top.
    EXPECT_EQ(editor()->parcelRows().size(), std::size(test::kBadReplies) + 1);
}

// The first item's save must neither clear nor lock the second item's form. The two rounds differ
// in when the second save is clicked.
TEST_F(JobCardsTest, ASecondItemTypedWhileTheCardIsMadeStaysAndIsSavedToTheNewCard)
{
    // Typed while the card is made and saved once it is open; then typed and saved while the next card is made.
    for (const bool saveWhileMade : {false, true}) {
        SCOPED_TRACE(saveWhileMade ? "saved while the card is made" : "saved once the card is open");
        ASSERT_NO_FATAL_FAILURE(startNewCard());
        // The second round finds the first one's requests in the journal, so both counts are taken
        // before it adds its own.
        const qsizetype cardsBefore = sent(u"newjobcard"_s).size();
        const qsizetype itemsBefore = sent(u"newjobdetail"_s).size();
        service.setFault(kJobCards, standin::Fault{.kind = standin::Fault::Stall, .times = 1, .delayMs = 1200,
                                                   .whenField = u"action"_s, .whenValue = u"newjobcard"_s});
        ASSERT_NO_FATAL_FAILURE(fillItem(u"Aquacheck Probe"_s));
        editor()->btnJCAddItemToJC->click();
        ASSERT_NO_FATAL_FAILURE(fillItem(u"Brisko"_s));
        // The first save had locked this button. Opening the form for another item makes it usable
        // again while that save still runs.
        EXPECT_TRUE(editor()->btnJCAddItemToJC->isEnabled());
        if (saveWhileMade)
            editor()->btnJCAddItemToJC->click();
        ASSERT_TRUE(test::finishRequests(pool));
        if (!saveWhileMade) {
            // The reload after the first item leaves the second one in its form.
            EXPECT_FALSE(editor()->rectJCAddItem->isHidden());
            // The reply belongs to the first item, so it may add that item's row but must leave
            // alone what is being typed.
            EXPECT_EQ(editor()->edtJCUnitDescription->text(), u"Brisko"_s);
            EXPECT_EQ(editor()->itemRows().size(), 1u);
            editor()->btnJCAddItemToJC->click();
            ASSERT_TRUE(test::finishRequests(pool));
        }
        // Holds in both rounds: saving while the card is made joins the running creation, and
        // saving later uses the open card.
        ASSERT_EQ(sent(u"newjobcard"_s).size(), cardsBefore + 1);
        // Drops the items of the round before, so that exactly this round's two remain.
        const QList<standin::JournalEntry> items = sent(u"newjobdetail"_s).mid(itemsBefore);
        ASSERT_EQ(items.size(), 2);
        const QString number = editor()->openCard();
        ASSERT_FALSE(number.isEmpty());
        QStringList descriptions;
        for (const standin::JournalEntry& e : items) {
            EXPECT_EQ(e.value(u"jobcard"_s), number);
            descriptions << e.value(u"description"_s);
        }
        descriptions.sort(); // saved together, the two may reach the service in either order
        EXPECT_EQ(descriptions, (QStringList{u"Aquacheck Probe"_s, u"Brisko"_s}));
        EXPECT_EQ(editor()->itemRows().size(), 2u);
        EXPECT_TRUE(editor()->rectJCAddItem->isHidden());
        EXPECT_TRUE(test::shownMessages().isEmpty());
    }
}

// Fails first the creation of the card and then the save of an item on an open card. In both cases
// the typed text has to survive, so that the same click can be tried again.
TEST_F(JobCardsTest, AFailedCreateOrSaveSaysSoAndKeepsWhatWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(startNewCard());
    // An error page instead of a number: no card, no item sent.
    service.setFault(kJobCards, standin::Fault{.kind = standin::Fault::Garbage, .times = 1, .whenField = u"action"_s,
                                               .whenValue = u"newjobcard"_s});
    ASSERT_NO_FATAL_FAILURE(fillItem(u"DFM Repeater"_s));
    editor()->btnJCAddItemToJC->click();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(test::messageText(), u"The job card could not be created; nothing was saved."_s);
    // The item needs the card's number, and without one it must not be sent at all.
    EXPECT_TRUE(sent(u"newjobdetail"_s).isEmpty());
    EXPECT_EQ(editor()->lblJCNew->text(), u"Create New Job Card"_s);
    EXPECT_FALSE(editor()->rectJCAddItem->isHidden());
    EXPECT_EQ(editor()->edtJCUnitDescription->text(), u"DFM Repeater"_s);
    // The save locked the button, so a failure has to release it or the form could not be sent
    // again.
    EXPECT_TRUE(editor()->btnJCAddItemToJC->isEnabled());
    test::closeMessages();

    // The same form saved again makes the card; then a dropped save on the open card is said and kept.
    editor()->btnJCAddItemToJC->click();
    ASSERT_TRUE(test::finishRequests(pool));
    // Exactly one, because the failed attempt stopped before its item was sent.
    ASSERT_EQ(sent(u"newjobdetail"_s).size(), 1);
    ASSERT_FALSE(editor()->openCard().isEmpty());
    // Armed only now, after the first item went through, so that its single use meets the second
    // item.
    service.setFault(kJobCards, standin::Fault{.kind = standin::Fault::Refuse, .times = 1, .whenField = u"action"_s,
                                               .whenValue = u"newjobdetail"_s});
    ASSERT_NO_FATAL_FAILURE(fillItem(u"Brisko"_s));
    editor()->btnJCAddItemToJC->click();
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(test::messageText(), u"The item was not saved, please try again."_s);
    EXPECT_FALSE(editor()->rectJCAddItem->isHidden());
    EXPECT_EQ(editor()->edtJCUnitDescription->text(), u"Brisko"_s);
}

// Walks through the checks made on the page itself. Each refusal says something, sends nothing and
// leaves the input in place, and the journal is looked at once at the end for all of them.
TEST_F(JobCardsTest, FormsAndSubmitsCheckWhatTheyNeedBeforeSending)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    editor()->tabJCCreateNewClick();
    // No delivery address chosen yet.
    editor()->btnJCAddItem->click();
    EXPECT_EQ(test::messageText(), u"First select a delivery address for this jobcard."_s);
    EXPECT_TRUE(editor()->rectJCAddItem->isHidden());
    test::closeMessages();
    // With a delivery address chosen the forms open, so from here on it is their own checks that
    // refuse.
    editor()->cbJCcollectdropoff->setCurrentIndex(1);

    struct Case {
        QString w, h, l, weight;
        // A pointer to a member names the field without needing an editor, so the table can state
        // for each case where the focus should go.
        QLineEdit* JobCardEditor::*focus;
    } parcels[] = {
        {u"0"_s, u"1"_s, u"1"_s, u"1"_s, &JobCardEditor::edtJCParcelW},
        {u"1"_s, u"abc"_s, u"1"_s, u"1"_s, &JobCardEditor::edtJCParcelH},
        {u"1"_s, u"1"_s, u"-2"_s, u"1"_s, &JobCardEditor::edtJCParcelL},
        {u"1"_s, u"1"_s, u"1"_s, u""_s, &JobCardEditor::edtJCParcelWeight},
    };
    // Each case breaks one field and leaves the others valid: a zero width, a height that is no
    // number, a negative length and an empty weight. The focus thus points to the only culprit.
    for (const Case& c : parcels) {
        ASSERT_NO_FATAL_FAILURE(fillParcel(c.w, c.h, c.l, c.weight));
        editor()->btnJCParcelsAdd->click();
        EXPECT_FALSE(test::messageText().isEmpty());
        // Without an active window the application has no focus widget at all, so the place of the
        // focus is checked only when there is one.
        EXPECT_TRUE((editor()->*c.focus)->hasFocus() || !QApplication::focusWidget());
        test::closeMessages();
    }
    // Blanks only, which has to count as no description.
    ASSERT_NO_FATAL_FAILURE(fillItem(u"  "_s));
    editor()->btnJCAddItemToJC->click();
    EXPECT_EQ(test::messageText(), u"Please describe the unit, eg. Aquacheck Probe"_s);
    test::closeMessages();

    // A comment before the card exists, and a stage-1 submit of an empty card.
    editor()->memJCComment->setPlainText(u"Urgent"_s);
    // The event is sent straight to the comment, so leaving it does not depend on the window being
    // active. sendEvent returns after it is handled, and the message can be read at once.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(editor()->memJCComment, &out);
    EXPECT_EQ(test::messageText(), u"First add an item or parcel to get started"_s);
    test::closeMessages();
    editor()->btnSubmitJobcard[0]->click();
    EXPECT_EQ(test::messageText(), u"Please first add at least 1 item to the jobcard before submitting."_s);
    test::closeMessages();
    // Waits before looking at the journal, so that a request wrongly sent would have arrived and
    // be counted.
    ASSERT_TRUE(test::finishRequests(pool));
    for (const QString& action : {u"newjobcard"_s, u"newparcel"_s, u"savejccomment"_s, u"submitjobcard1"_s})
        EXPECT_TRUE(sent(action).isEmpty()) << action.toStdString();
    EXPECT_EQ(editor()->memJCComment->toPlainText(), u"Urgent"_s);
}

// Keyboard and screen reader have to reach what the mouse reaches: Tab leaves the comment and
// saves it, and pressing a tab runs the same handler as clicking it.
TEST_F(JobCardsTest, TheCommentPassesTabOnAndKeepsCtrlTabAndTheTabsActOnAPressAsOnAClick)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(openCard(u"5001"_s)); // new: its comment may be written
    // Keyboard focus is only given inside an active window, so the test waits for that before it
    // types.
    mainWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    QPlainTextEdit* comment = editor()->memJCComment;
    comment->setFocus();
    QTest::keyClicks(comment, u"Call first"_s);
    // Switching tabs asks for the lists, so this count shows below whether Ctrl+Tab has switched
    // one unnoticed.
    const qsizetype lists = sent(u"listjobcards"_s).size();
    // Ctrl+Tab typed in the comment leaves neither the comment nor the card.
    QTest::keyClick(comment, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(page->tcJobcards->currentWidget(), editor());
    EXPECT_TRUE(comment->hasFocus());
    // Tab goes on and saves the comment as typed, with no tab in it.
    QTest::keyClick(comment, Qt::Key_Tab);
    EXPECT_FALSE(comment->hasFocus());
    EXPECT_EQ(comment->toPlainText(), u"Call first"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    // One save for leaving the comment once; staying in it on Ctrl+Tab must not have caused
    // another.
    ASSERT_EQ(sent(u"savejccomment"_s).size(), 1);
    EXPECT_TRUE(extraLines(sent(u"savejccomment"_s).constLast()).contains(u"comment=Call first"_s));
    EXPECT_EQ(sent(u"listjobcards"_s).size(), lists);

    // A screen reader's press on a tab does what a click does: the lists are asked for, a new card starts.
    ASSERT_TRUE(test::accessiblePress(page, u"Completed"_s));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(page->tcJobcards->currentWidget(), page->tabJCOld);
    EXPECT_EQ(sent(u"listjobcards"_s).size(), lists + 1);
    ASSERT_TRUE(test::accessiblePress(page, u"Create New"_s));
    EXPECT_EQ(page->tcJobcards->currentWidget(), editor());
    EXPECT_EQ(editor()->lblJCNew->text(), u"Create New Job Card"_s);
    // A new card starts with an empty comment and does not take over the one written on 5001.
    EXPECT_TRUE(comment->toPlainText().isEmpty());
}

// The buttons show a picture only, so a screen reader depends on their names. These must say which
// row they delete and must differ from each other.
TEST_F(JobCardsTest, EachDeletePictureIsNamedByWhatItDeletes)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(openCard(u"5002"_s)); // editable, with two units
    QStringList names;
    // Goes through every cell of both tables. Cells with another kind of widget, or none, give
    // null in the cast and are passed over.
    for (QTableWidget* table : {editor()->lbJCItems, editor()->lbJCParcels})
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                if (auto* del = qobject_cast<QPushButton*>(table->cellWidget(row, column)))
                    names << QAccessible::queryAccessibleInterface(del)->text(QAccessible::Name);
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.first(), u"Delete Soil probe AC100002"_s);
    // A set drops equal names, so equal sizes mean that no two buttons share one; on failure all
    // the names are printed.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join(u" | "_s).toStdString();
}

// Opens a card from the list by keyboard alone.
TEST_F(JobCardsTest, SpaceOnAListsCurrentRowOpensThatCard)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    mainWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    BusinessList* cards = page->lbCurrentJobcards;
    cards->setFocus(Qt::TabFocusReason);
    // One step down from the first row makes the second current, so the test would notice if Space
    // always opened the first.
    QTest::keyClick(cards, Qt::Key_Down);
    const QString second = cards->visibleRow(1).tag;
    QTest::keyClick(cards, Qt::Key_Space);
    ASSERT_TRUE(test::finishRequests(pool));
    // Has to hold before the next line, as constLast needs a list that is not empty.
    ASSERT_FALSE(sent(u"loadjobcard"_s).isEmpty());
    EXPECT_TRUE(extraLines(sent(u"loadjobcard"_s).constLast()).contains(u"jobcard="_s + second));
    EXPECT_EQ(page->tcJobcards->currentWidget(), editor());
    EXPECT_EQ(editor()->lblJCNew->text(), u"Jobcard: "_s + second);
}

// Tries the stage-2 submit first with a missing quote and then with it filled in.
TEST_F(JobCardsTest, StageTwoWantsEveryQuoteThenMovesTheCardOn)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    // Nine numbers after 5003, and since the statuses repeat every nine cards it stands at the
    // same stage.
    ASSERT_NO_FATAL_FAILURE(openCard(u"5012"_s)); // Agent Submitted, first unit without a quote
    ASSERT_FALSE(editor()->btnSubmitJobcard[1]->isHidden());
    editor()->btnSubmitJobcard[1]->click();
    EXPECT_EQ(test::messageText(), u"Please enter a valid quote comment before proceeding"_s);
    EXPECT_TRUE(sent(u"submitjobcard2"_s).isEmpty());
    test::closeMessages();

    QLineEdit* quote = editor()->itemCell(0, u"quotecomment"_s);
    quote->setText(u"R 120"_s);
    Q_EMIT quote->editingFinished();
    // The quote has to be saved before the card is submitted, so the reply is waited for in
    // between.
    ASSERT_TRUE(test::finishRequests(pool));
    editor()->btnSubmitJobcard[1]->click();
    ASSERT_TRUE(test::finishRequests(pool));
    const QList<standin::JournalEntry> submits = sent(u"submitjobcard2"_s);
    ASSERT_EQ(submits.size(), 1);
    EXPECT_EQ(extraLines(submits[0]), (QStringList{u"username=demo"_s, u"password=demo"_s, u"jobcard=5012"_s}));
    EXPECT_TRUE(editor()->lblJCStatus->text().startsWith(u"Status: Feedback received"_s));
    // The card now shows the button of the next stage without being opened again.
    EXPECT_FALSE(editor()->btnSubmitJobcard[2]->isHidden());
}

// Items and parcels are deleted through the same action and are told apart by "itemtype". The
// question comes first either way, and only a Yes sends anything.
TEST_F(JobCardsTest, DeletingAskYesNoFirstAndSendsTheRowsOwnLines)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(openCard(u"5002"_s)); // two items, one parcel
    ASSERT_EQ(editor()->itemRows().size(), 2u);
    // A copy, because the row is gone after the reload while its id is still needed to check the
    // request.
    const JobCardEditor::RowTag second = editor()->itemRows()[1];
    // A screen reader finds the first row's delete button in the table and presses it: the question comes too.
    mainWindow->show();
    ASSERT_TRUE(test::accessiblePress(editor(), u"Delete Soil probe AC100002"_s));
    ASSERT_TRUE(test::answerQuestion(QMessageBox::No));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_TRUE(sent(u"deleteparcel"_s).isEmpty());

    // The first argument chooses the table, false for items and true for parcels; the second is
    // the row in it.
    QPushButton* icon = editor()->deleteButton(false, 1);
    icon->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    // Looked at before the requests are finished, because the reload that follows takes this row
    // and its button away.
    EXPECT_FALSE(icon->isEnabled());
    ASSERT_TRUE(test::finishRequests(pool));
    const QList<standin::JournalEntry> deletes = sent(u"deleteparcel"_s);
    ASSERT_EQ(deletes.size(), 1);
    // These lines name the group and farm of the row itself and carry the second item's id, which
    // would show if the wrong row were deleted.
    EXPECT_EQ(extraLines(deletes[0]),
              (QStringList{u"groepnaam=Groep A"_s, u"plaasnaam=Farm 1"_s, u"jobcard=5002"_s,
                           u"parcelid="_s + second.id, u"itemtype=item"_s}));
    EXPECT_EQ(editor()->itemRows().size(), 1u);

    // A parcel's lines name the client of the card's last item.
    editor()->deleteButton(true, 0)->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(extraLines(sent(u"deleteparcel"_s).last()).last(), u"itemtype=parcel"_s);
    EXPECT_TRUE(editor()->parcelRows().empty());
}

// Two cards are asked for in quick succession and the first one answers last.
TEST_F(JobCardsTest, ALateCardReplyNeverFillsThePageOfAnotherCard)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    service.setFault(kJobCards, standin::Fault{.kind = standin::Fault::Stall, .times = 1, .delayMs = 1200,
                                               .whenField = u"jobcard"_s, .whenValue = u"5001"_s});
    // The fault matches this number only, so the reply for 5003 comes at once and the one for 5001
    // about 1.2 seconds after its request.
    editor()->edtLoadJobcardClick(u"5001"_s);
    editor()->edtLoadJobcardClick(u"5003"_s);
    // Waits for the stalled reply too, so the checks below see the page after the late one has
    // come in.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(editor()->lblJCNew->text(), u"Jobcard: 5003"_s);
    EXPECT_TRUE(editor()->lblJCStatus->text().startsWith(u"Status: Agent Submitted"_s));
    ASSERT_FALSE(editor()->itemRows().empty());
    // The heading alone could be right while the rows were overwritten, so the card number kept
    // with a row is checked too.
    EXPECT_EQ(editor()->itemRows()[0].jobcard, u"5003"_s);
}

} // namespace
