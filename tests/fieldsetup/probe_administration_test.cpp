#include "fieldsetup/probe_administration.h"
#include "fieldsetup/probes_page.h"
#include "tests/fieldsetup/setup_page_fixture.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

const QString kProbeAdministrationSetProbe = u"/actcode/apps/setValueProbe.php"_s;
const QString kAdd = u"/actcode/apps/addanotherprobe.php"_s;
const QString kReplace = u"/actcode/apps/replaceprobe.php"_s;
const QString kProbeAdministrationDelete = u"/actcode/apps/deleteProbe.php"_s;

class ProbeAdministrationTest : public SetupPageTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next lines dereference page and services. The
        // installers run before open(), so the first load already meets the installed
        // administration.
        SetupPageTest::SetUp();
        installProbesPage(*page, *services);
        admin = installProbeAdministration(*page, *services);
        open(SetupPageId::ProbesSummary);
    }

    SetupGridModel& model() const { return *page->model; }
    QStringList storedProbes() const { return store->probeNumbers(farm().groepnaam, farm().plaasnaam); }
    // Only rows of cells count, so the notices and entries opened under a probe leave this list
    // unchanged. Comparing it with storedProbes() checks the order as well as the numbers.
    QStringList shownProbes() const
    {
        QStringList probes;
        for (int r = 0; r < model().rowCountOf(); ++r)
            if (model().row(r).kind == SetupRowKind::Cells)
                probes << model().row(r).identity.probe;
        return probes;
    }
    // Gives -1 for a probe that is not shown. Row numbers shift when an entry opens above or the
    // page reloads, so look the row up again after either.
    int rowOfProbe(const QString& probe) const
    {
        for (int r = 0; r < model().rowCountOf(); ++r)
            if (model().row(r).kind == SetupRowKind::Cells && model().row(r).identity.probe == probe)
                return r;
        return -1;
    }
    // The first field of the farm with one probe: another may be added to it.
    const standin::Field& singleProbeField() const
    {
        for (const standin::Field& field : farm().fields)
            if (field.probes.size() == 1)
                return field;
        // Without a field of one probe the first field serves, whatever it holds; the farm must
        // have at least one field for first() to be valid.
        return farm().fields.first();
    }
    void setSwitch(int row, bool on)
    {
        model().setData(model().index(row, model().columnOf(kProbeActive)), on ? Qt::Checked : Qt::Unchecked,
                        Qt::CheckStateRole);
    }
    // An invalid index gives an empty variant, which toInt() turns into 0, so a missing row reads
    // as switched off.
    bool switchOn(int row) const
    {
        return model().index(row, model().columnOf(kProbeActive)).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    // Collects the texts from below the given row up to the next row of cells, so it sees just
    // what was opened under that one probe.
    QStringList textRowsUnder(int row) const
    {
        QStringList texts;
        for (int r = row + 1; r < model().rowCountOf() && model().row(r).kind != SetupRowKind::Cells; ++r)
            texts << model().row(r).text;
        return texts;
    }
    // Looks the probe up first because the entry is found by field and probe together, and because
    // row -1 must not be read from the model.
    QWidget* entryOf(const QString& probe) const
    {
        const int row = rowOfProbe(probe);
        return row < 0 ? nullptr : admin->entryOf(model().row(row).identity.land, probe);
    }
    // Null while the probe has no entry. The add and the replace entry use the same child names,
    // so this and entryButton() serve whichever of the two is open.
    QLineEdit* entryEdit(const QString& probe) const
    {
        QWidget* entry = entryOf(probe);
        return entry ? entry->findChild<QLineEdit*>(u"newprobe"_s) : nullptr;
    }
    QPushButton* entryButton(const QString& probe) const
    {
        QWidget* entry = entryOf(probe);
        return entry ? entry->findChild<QPushButton*>(u"entryButton"_s) : nullptr;
    }
    QString storedStatus(const QString& probe) const
    {
        return store->probeValue(farm().groepnaam, farm().plaasnaam, probe, u"status"_s);
    }

    ProbeAdministration* admin = nullptr;
};

TEST_F(ProbeAdministrationTest, SwitchingOffAsksWhyAndCancelPutsTheSwitchBackWithoutAPost)
{
    const QString probe = shownProbes().first();
    // Row 0 is taken to be the row of the first shown probe; the check of the posted probe number
    // below confirms it.
    setSwitch(0, false);
    auto* box = openDialog<QInputDialog>(u"reasonBox"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->labelText(), u"Reason for probe not active?"_s);
    EXPECT_EQ(box->textValue(), QString()); // no reason stored yet
    box->reject();
    // The switch goes back only after the box has closed, so the test waits for it. Outstanding
    // requests are then finished, so that a wrongly sent post would be in the journal by the time
    // it is checked.
    ASSERT_TRUE(processEventsUntil([this] { return switchOn(0); }));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(service.journalFor(kProbeAdministrationSetProbe).isEmpty());

    // A reason given is stored as the next default and sent as the status; an empty one is "Not Active".
    struct Case {
        QString typed;
        QString sent;
    };
    // The first reason is sent as typed. The second, two blanks, goes out as "Not Active", while
    // the setting lastreason keeps the two blanks.
    for (const Case& c : {Case{u"Stolen by baboons"_s, u"Stolen by baboons"_s}, Case{u"  "_s, u"Not Active"_s}}) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each case starts with an empty journal, so its switching off is request 1 and its
        // switching on is request 2.
        service.clearJournal();
        setSwitch(0, false);
        box = openDialog<QInputDialog>(u"reasonBox"_s);
        ASSERT_NE(box, nullptr);
        box->setTextValue(c.typed);
        box->accept();
        ASSERT_TRUE(service.waitForRequests(kProbeAdministrationSetProbe, 1, 10000));
        const standin::JournalEntry post = service.journalFor(kProbeAdministrationSetProbe).first();
        EXPECT_EQ(post.fieldNames(), (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s,
                                                  u"veld"_s, u"probe"_s, u"waarde"_s, u"id"_s}));
        EXPECT_EQ(post.value(u"veld"_s), u"probe_status"_s);
        EXPECT_EQ(post.value(u"probe"_s), probe);
        EXPECT_EQ(post.value(u"waarde"_s), c.sent);
        EXPECT_EQ(services->ReadSetting(u"lastreason"_s), c.typed);
        // The tool tip of the switch carries the status. Waiting for it to change lets the answer
        // be handled before the store is read.
        ASSERT_TRUE(processEventsUntil([this, c] {
            return model().index(0, model().columnOf(kProbeActive)).data(Qt::ToolTipRole).toString() == c.sent;
        }));
        EXPECT_EQ(storedStatus(probe), c.sent);
        // Switching on asks for no reason: the second post follows with no box to answer.
        setSwitch(0, true);
        ASSERT_TRUE(service.waitForRequests(kProbeAdministrationSetProbe, 2, 10000));
        EXPECT_EQ(service.journalFor(kProbeAdministrationSetProbe).last().value(u"waarde"_s), u"Active"_s);
        ASSERT_TRUE(finishRequests(pool));
    }
    // The default now comes from the last case, and it is offered untrimmed.
    setSwitch(0, false);
    box = openDialog<QInputDialog>(u"reasonBox"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textValue(), u"  "_s);
    box->reject();
}

TEST_F(ProbeAdministrationTest, ARefusedSwitchIsReportedAndThePageShowsWhatTheServiceHolds)
{
    const QString probe = shownProbes().first();
    // The 1 limits the fault to one answer, so only this post is spoiled and the reload after it
    // works.
    service.setFault(kProbeAdministrationSetProbe, standin::Fault{standin::Fault::Garbage, 1});
    setSwitch(0, false);
    auto* box = openDialog<QInputDialog>(u"reasonBox"_s);
    ASSERT_NE(box, nullptr);
    box->setTextValue(u"Broken"_s);
    box->accept();
    ASSERT_TRUE(processEventsUntil([] { return messageText() == u"Problem updating"_s; }));
    EXPECT_EQ(shownMessages().size(), 1);
    // Load 1 was the opening in the set-up; load 2 is the one the failed switch brings about. The
    // row is looked up again because of it.
    waitForLoad(2);
    EXPECT_TRUE(switchOn(rowOfProbe(probe)));
    // The page itself sends "Active", so the capitals show that the store still has its starting
    // value and that nothing was written.
    EXPECT_EQ(storedStatus(probe), u"ACTIVE"_s);
}

TEST_F(ProbeAdministrationTest, AddingInsertsOneEntryPerProbeAndSendsTheTrimmedNumberOnce)
{
    const standin::Field& field = singleProbeField();
    const QString probe = field.probes.first();
    const int row = rowOfProbe(probe);
    ASSERT_GE(row, 0);
    admin->AddProbe(row);
    const QStringList notices = {u"Probes are created as 800mm probes with default values used."_s,
                                 u"Make sure to double check all probe configurations after adding a probe"_s,
                                 u"Readings for this probe will not immediately reflect. Please allow up to 20 "
                                 u"minutes after adding a probe"_s};
    // The three notices are followed by a row without text, which makes the four rows counted
    // below.
    EXPECT_EQ(textRowsUnder(row), QStringList(notices) << QString());
    ASSERT_NE(entryEdit(probe), nullptr);
    // A second click leaves one entry; replace puts its own in the place of the add entry.
    admin->AddProbe(row);
    EXPECT_EQ(textRowsUnder(row).size(), 4);
    // Replace has three rows where add has four, so the counts show that changing from one to the
    // other leaves no row of the former behind.
    admin->ReplaceProbe(row);
    EXPECT_EQ(textRowsUnder(row).size(), 3);
    EXPECT_EQ(entryOf(probe)->objectName(), u"replaceProbeEntry"_s);
    admin->AddProbe(row);
    EXPECT_EQ(textRowsUnder(row).size(), 4);
    EXPECT_EQ(shownProbes(), storedProbes()); // the rows of the probes stay as they were

    struct Refusal {
        QString typed;
        QString message;
    };
    // Three blanks trim to nothing, and P123456789 has ten characters, one too many. Both are
    // turned down before anything is posted, as the empty journal shows afterwards.
    for (const Refusal& r : {Refusal{u"   "_s, u"No probe number entered"_s},
                             Refusal{u"P123456789"_s, u"Invalid probe number"_s}}) {
        entryEdit(probe)->setText(r.typed);
        entryButton(probe)->click();
        ASSERT_TRUE(processEventsUntil([&r] { return messageText() == r.message; })) << r.typed.toStdString();
        // The message is closed so that the next wait cannot be met by an old one.
        closeMessages();
    }
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(service.journalFor(kAdd).isEmpty());

    // Nine characters once the blanks are gone: sent, once, with the button off until the answer.
    service.setFault(kAdd, standin::Fault{standin::Fault::Stall, 1, 1500});
    entryEdit(probe)->setText(u"  P12345678 "_s);
    QPushButton* button = entryButton(probe);
    button->click();
    ASSERT_TRUE(service.waitForRequests(kAdd, 1, 10000));
    EXPECT_FALSE(button->isEnabled());
    // click() does nothing on a disabled button, so the one post counted after the reload proves
    // that the button was off in time.
    button->click();
    waitForLoad(2);
    ASSERT_EQ(service.journalFor(kAdd).size(), 1);
    const standin::JournalEntry post = service.journalFor(kAdd).first();
    // The lists are compared in order, so a field that moves fails too. Add, replace and delete
    // send username and password, where the switch sends us and pw.
    EXPECT_EQ(post.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                              u"land"_s, u"nn"_s, u"id"_s}));
    EXPECT_EQ(post.value(u"land"_s), field.land);
    EXPECT_EQ(post.value(u"nn"_s), u"P12345678"_s);
    EXPECT_EQ(shownProbes(), storedProbes());
    // The field had one probe, so the new one has to appear as its second, directly below.
    EXPECT_EQ(rowOfProbe(u"P12345678"_s), rowOfProbe(probe) + 1);
}

TEST_F(ProbeAdministrationTest, ARefusedAddIsReportedAndTheEntryCanBeUsedAgain)
{
    const QString probe = singleProbeField().probes.first();
    admin->AddProbe(rowOfProbe(probe));
    // A number already in use is refused by the service.
    entryEdit(probe)->setText(shownProbes().last());
    entryButton(probe)->click();
    ASSERT_TRUE(processEventsUntil([] { return messageText() == u"Problem adding probe"_s; }));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(entryButton(probe)->isEnabled());
    EXPECT_EQ(entryButton(probe)->text(), u"Add Probe"_s);
    // A refused add does not reload the page: the only load is still the one from the set-up. A
    // refused switch or replacement does reload.
    EXPECT_EQ(service.journalFor(kGetSetupPage).size(), 1);
    EXPECT_EQ(shownProbes(), storedProbes());
}

TEST_F(ProbeAdministrationTest, ReplaceSendsOldAndNewNumbersAndTheReloadShowsTheOutcome)
{
    const QString probe = shownProbes().at(1);
    // Read before the replacement, because afterwards the old number has no row to read the field
    // from.
    const QString land = model().row(rowOfProbe(probe)).identity.land;
    admin->ReplaceProbe(rowOfProbe(probe));
    EXPECT_EQ(textRowsUnder(rowOfProbe(probe)).first(),
              u"Use this to replace the existing probe with a new probe number. Please use carefully."_s);
    // Taken: refused, said, and the page shows the probes as they are.
    entryEdit(probe)->setText(shownProbes().first());
    entryButton(probe)->click();
    ASSERT_TRUE(processEventsUntil([] { return messageText() == u"Problem replacing probe"_s; }));
    waitForLoad(2);
    EXPECT_EQ(shownProbes(), storedProbes());
    closeMessages();

    // The refused try ended in a reload, so the entry is opened anew before a number is typed.
    admin->ReplaceProbe(rowOfProbe(probe));
    entryEdit(probe)->setText(u" P7000001 "_s);
    entryButton(probe)->click();
    waitForLoad(3);
    // The journal also holds the refused post, so the last one is wanted. The new number is sent
    // as nn, trimmed, and the old one as on.
    const standin::JournalEntry post = service.journalFor(kReplace).last();
    EXPECT_EQ(post.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                              u"land"_s, u"nn"_s, u"on"_s, u"id"_s}));
    EXPECT_EQ(post.value(u"land"_s), land);
    EXPECT_EQ(post.value(u"nn"_s), u"P7000001"_s);
    EXPECT_EQ(post.value(u"on"_s), probe);
    EXPECT_EQ(shownProbes().at(1), u"P7000001"_s);
    EXPECT_EQ(shownProbes(), storedProbes());
}

TEST_F(ProbeAdministrationTest, DeleteWantsShiftAndTheLeftButtonAndAsksFirst)
{
    // The clicks below go to real positions in the grid, so the page has to be visible and laid
    // out.
    page->show();
    ASSERT_TRUE(processEventsUntil([this] { return page->isVisible(); }));
    const QString probe = shownProbes().at(2);
    // Sends a press and a release to the delete cell. The row is looked up on each call because
    // the page reloads between clicks.
    auto click = [this, probe](Qt::MouseButton button, Qt::KeyboardModifiers keys) {
        QWidget* viewport = page->lbFieldSetup->viewport();
        const QModelIndex cell = model().index(rowOfProbe(probe), model().columnOf(kProbeDelete));
        // visualRect() is relative to the viewport, so a cell out of view would put the click
        // outside it.
        page->lbFieldSetup->scrollTo(cell);
        const QPoint at = page->lbFieldSetup->visualRect(cell).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // An item view takes its mouse events on the viewport. On release the set of held
            // buttons is empty, as the button is up by then.
            QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button,
                              type == QEvent::MouseButtonPress ? button : Qt::NoButton, keys);
            QApplication::sendEvent(viewport, &event);
        }
    };
    click(Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(processEventsUntil([] { return messageText() == u"Hold in shift while clicking to delete a probe"_s; }));
    closeMessages();
    // The right button should do nothing even with Shift; the question answered next belongs to
    // the left click.
    click(Qt::RightButton, Qt::ShiftModifier);
    click(Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(answerQuestion(QMessageBox::No));
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(service.journalFor(kProbeAdministrationDelete).isEmpty());

    service.setFault(kProbeAdministrationDelete, standin::Fault{standin::Fault::Garbage, 1});
    click(Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(processEventsUntil([] { return messageText() == u"Problem deleting"_s; }));
    waitForLoad(2);
    EXPECT_TRUE(shownProbes().contains(probe));
    closeMessages();

    click(Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    waitForLoad(3);
    // Two posts: the one whose answer was spoiled and the one that deleted the probe.
    ASSERT_EQ(service.journalFor(kProbeAdministrationDelete).size(), 2);
    const standin::JournalEntry post = service.journalFor(kProbeAdministrationDelete).last();
    EXPECT_EQ(post.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                              u"land"_s, u"probe"_s, u"id"_s}));
    EXPECT_EQ(post.value(u"probe"_s), probe);
    EXPECT_FALSE(shownProbes().contains(probe));
    EXPECT_EQ(shownProbes(), storedProbes());
}

TEST_F(ProbeAdministrationTest, TheFixPictureNamesItsProbeAndField)
{
    QList<QStringList> fixes;
    QObject::connect(admin, &ProbeAdministration::fixReadingsRequested,
                     [&fixes](const QString& land, const QString& probe, const QStringList& probes) {
                         fixes << (QStringList{land, probe} << probes.join(u' '));
                     });
    const int row = 1;
    // Emitting the delegate's signal stands for a click on the picture, so no visible page is
    // needed.
    Q_EMIT page->lbFieldSetup->gridDelegate()->buttonClicked(model().index(row, model().columnOf(kProbeFix)));
    const SetupRow& shown = model().row(row);
    // The whole list is compared, so exactly one signal may arrive. Its last part is the farm's
    // probes in stored order, joined with blanks.
    EXPECT_EQ(fixes, (QList<QStringList>{{shown.identity.land, shown.identity.probe, storedProbes().join(u' ')}}));
    EXPECT_EQ(services->signIn().sCurrentLand, shown.identity.land);
}

} // namespace
} // namespace ovira::test
