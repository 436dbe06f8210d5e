#include "fieldsetup/billing_page.h"
#include "fieldsetup/general_page.h"
#include "fieldsetup/probes_page.h"
#include "tests/fieldsetup/setup_page_fixture.h"
#include "tests/support/gui/window_mouse.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

const QString kRename = u"/actcode/apps/renameField.php"_s;
const QString kGeneralPageCopy = u"/actcode/apps/copyfield.php"_s;
const QString kGeneralPageDelete = u"/actcode/apps/deleteField.php"_s;
const QString kColour = u"/actcode/apps/setNextColor.php"_s;
const QString kSetValue = u"/actcode/apps/setValue.php"_s;

class GeneralPageTest : public SetupPageTest {
protected:
    void SetUp() override
    {
        SetupPageTest::SetUp();
        actions = installGeneralPage(*page, *services);
        installBillingPage(*page, *services);
        installProbesPage(*page, *services);
    }

    QStringList storedFields() const { return store->fieldNames(farm().groepnaam, farm().plaasnaam); }
    void openGeneral(int loads = 1) { open(SetupPageId::General, loads); }
    QStringList shownFields() const
    {
        QStringList names;
        for (int r = 0; r < page->model->rowCountOf(); ++r)
            names << page->model->row(r).identity.land;
        return names;
    }
    int rowOf(const QString& land) const { return int(shownFields().indexOf(land)); }
    // The General page of at least four fields, in its window, active as a user's is.
    void showGeneral()
    {
        openGeneral();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GE(page->model->rowCountOf(), 4);
        page->show();
        QApplication::setActiveWindow(page.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }
    // From the cell before it, the Right arrow to the row's cell of `key`, as a user comes along the row: its
    // editor opens with the focus.
    void tabTo(int row, const QString& key)
    {
        SetupGridView* grid = page->lbFieldSetup;
        const QModelIndex cell = page->model->index(row, page->model->columnOf(key));
        const QModelIndex before = cell.siblingAtColumn(cell.column() - 1);
        ASSERT_TRUE(before.flags().testFlag(Qt::ItemIsEditable));
        grid->scrollTo(before);
        windowClick(grid->viewport(), grid->visualRect(before).center());
        // From the end of a text, Right goes on to the next cell.
        if (qobject_cast<QLineEdit*>(grid->gridDelegate()->openEditor()))
            QTest::keyClick(page->windowHandle(), Qt::Key_End);
        QTest::keyClick(page->windowHandle(), Qt::Key_Right);
        QWidget* editor = grid->gridDelegate()->openEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->hasFocus());
        ASSERT_EQ(grid->currentIndex(), cell);
    }
    // The first field's value of `key` as shown, and the setter's posts since the journal was cleared: none when
    // it kept `was`, else the new value once.
    void expectFirstFieldSet(const QString& key, const QString& was, const QString& now)
    {
        ASSERT_TRUE(finishRequests(pool));
        const QList<standin::JournalEntry> posts = service.journalFor(kSetValue);
        EXPECT_EQ(page->model->value(0, key), now);
        if (now == was) {
            EXPECT_TRUE(posts.isEmpty()) << posts.size() << " posts";
        } else if (posts.size() != 1) {
            ADD_FAILURE() << posts.size() << " posts";
        } else {
            EXPECT_EQ(posts.first().value(u"land"_s), page->model->row(0).identity.land);
            EXPECT_EQ(posts.first().value(u"veld"_s), key);
            EXPECT_EQ(posts.first().value(u"waarde"_s), now);
        }
    }
    // What the first four fields show in the column of `key`.
    QStringList firstFour(const QString& key) const
    {
        QStringList values;
        for (int r = 0; r < 4; ++r)
            values << page->model->value(r, key);
        return values;
    }

    GeneralPageActions* actions = nullptr;
};

TEST_F(GeneralPageTest, TheRowsShowWhatTheServiceHolds)
{
    openGeneral();
    ASSERT_FALSE(HasFatalFailure());
    const SetupGridModel& model = *page->model;
    ASSERT_EQ(shownFields(), storedFields());
    QStringList keys;
    for (const SetupColumn& column : model.columns())
        keys << column.key;
    EXPECT_EQ(keys, (QStringList{u"chart"_s, u"land"_s, u"probelys"_s, u"gewas"_s, u"gebied"_s, u"landgroep"_s,
                                 u"ha"_s, u"orde"_s, u"plantdatum"_s, u"oesdatum"_s, u"eenheid"_s, u"maxmm"_s,
                                 u"rename"_s, u"copy"_s, u"archive"_s, u"delete"_s}));
    EXPECT_EQ(model.columns()[model.columnOf(u"eenheid"_s)].choices, (QStringList{u"ha"_s, u"acre"_s}));
    EXPECT_EQ(model.columns()[model.columnOf(u"gebied"_s)].choices, farm().areas);
    // "groen", "ROOI" (capitals count as the word), "paars" (unknown: black).
    EXPECT_EQ(model.row(0).colours.value(u"land"_s), QColor(0xFF008000u));
    EXPECT_EQ(model.row(1).colours.value(u"land"_s), QColor(0xFFFF0000u));
    EXPECT_EQ(model.row(2).colours.value(u"land"_s), QColor(0xFF000000u));
    // The third field's crop is perennial: its harvest date is covered and cannot be edited.
    const QModelIndex harvest = model.index(2, model.columnOf(u"oesdatum"_s));
    EXPECT_EQ(harvest.data().toString(), u"Perennial Crop"_s);
    EXPECT_FALSE(model.flags(harvest).testFlag(Qt::ItemIsEnabled));
    // The fourth's harvest date cannot be read: an empty cell, and the rows after it still stand.
    EXPECT_EQ(model.value(3, u"oesdatum"_s), QString());
    EXPECT_EQ(model.value(0, u"probelys"_s), farm().fields.first().probes.join(u' '));
    EXPECT_EQ(model.value(1, u"eenheid"_s), u"acre"_s);
}

TEST_F(GeneralPageTest, WidthsDatesAndFailuresOfTheBuilder)
{
    const QDate today(2026, 6, 10);
    auto reply = [](const QString& plant, const QString& harvest) {
        return (u"{\"lande\":[{\"land\":\"A\",\"plantdatum\":\""_s + plant + u"\",\"oesdatum\":\""_s + harvest +
                u"\"}]}"_s)
            .toUtf8();
    };
    struct Width {
        int grid;
        int crop;
    };
    // The crop takes what the other columns leave, so a wide window shows every column without scrolling.
    for (const Width w : {Width{1261, 200}, Width{1061, 50}, Width{400, 50}}) {
        const SetupPageContent content = generalPageRows(reply({}, {}), w.grid, true, today);
        EXPECT_EQ(content.columns[3].width, w.crop) << w.grid;
        int total = 0;
        for (const SetupColumn& c : content.columns)
            total += c.width;
        EXPECT_EQ(total, std::max(w.grid, 1061 + 50)) << w.grid;
    }
    struct Dates {
        QString plant;
        QString harvest;
        quint32 plantColour;
        quint32 harvestColour;
    };
    for (const Dates& d : {Dates{u"2026/06/11"_s, u"2026/06/10"_s, 0xFF000000u, 0xFFFF0000u},
                           Dates{u"2026-06-12"_s, u"2026/06/11"_s, 0xFFFF0000u, 0xFF000000u}}) {
        const SetupRow row = generalPageRows(reply(d.plant, d.harvest), 1200, true, today).rows.first();
        EXPECT_EQ(row.colours.value(u"plantdatum"_s), QColor::fromRgba(d.plantColour)) << d.plant.toStdString();
        EXPECT_EQ(row.colours.value(u"oesdatum"_s), QColor::fromRgba(d.harvestColour)) << d.harvest.toStdString();
    }
    // In the graphs overlay the row buttons are left out.
    EXPECT_EQ(generalPageRows(reply({}, {}), 1200, false, today).columns.last().key, u"maxmm"_s);
    for (const QByteArray& bad : {QByteArray("not json"), QByteArray("{\"units\":[]}")}) {
        const SetupPageContent failed = generalPageRows(bad, 1200, true, today);
        ASSERT_EQ(failed.rows.size(), 1);
        EXPECT_EQ(failed.rows.first().kind, SetupRowKind::Failure);
        EXPECT_EQ(failed.rows.first().text, u"Problem with data. Does this database have any fields set up yet?"_s);
    }
}

// The crop heading carries a blue "load" at its right end: that link, not the caption, opens the crop-factor sets.
// The crop cells prompt "Crop" while empty and share the group's hint.
TEST_F(GeneralPageTest, TheCropHeadingsBlueLoadOpensTheCropFactorSets)
{
    int opened = 0;
    page->openCropFactorSets = [&opened] { ++opened; };
    page->show();
    openGeneral();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    SetupGridView* grid = page->lbFieldSetup;
    QHeaderView* header = grid->horizontalHeader();
    const int crop = page->model->columnOf(u"gewas"_s);
    QToolButton* load = grid->headingLink(u"gewas"_s);
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(load->isVisible());
    EXPECT_EQ(load->text(), u"load"_s);
    EXPECT_EQ(load->toolTip(), u"Click to load other cropfactors"_s);
    EXPECT_EQ(load->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(load->palette().color(QPalette::ButtonText), QColor(0xFF0000FFu));
    // At the heading's right end, within it, and clear of the caption.
    const int right = header->sectionViewportPosition(crop) + header->sectionSize(crop);
    EXPECT_LE(load->geometry().right(), right);
    EXPECT_GE(load->geometry().left(), right - 40);
    int caption = 0;
    const QFontMetrics headingFont(page->model->headerData(crop, Qt::Horizontal, Qt::FontRole).value<QFont>());
    for (const QString& line : page->model->headerData(crop, Qt::Horizontal, Qt::DisplayRole).toString().split(u'\n'))
        caption = std::max(caption, headingFont.horizontalAdvance(line));
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    EXPECT_GE(load->geometry().left(), header->sectionViewportPosition(crop) + margin + caption);
    // Only the one column has a link.
    EXPECT_EQ(grid->headingLink(u"landgroep"_s), nullptr);

    // A click on the caption opens nothing; one on the link opens the sets.
    windowClick(header->viewport(), QPoint(header->sectionViewportPosition(crop) + 10, header->height() / 2));
    EXPECT_EQ(opened, 0);
    windowClick(load, load->rect().center());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(page->model->headerData(crop, Qt::Horizontal, Qt::ToolTipRole).toString(),
              page->model->index(0, page->model->columnOf(u"landgroep"_s)).data(Qt::ToolTipRole).toString());
    EXPECT_EQ(page->model->index(0, crop).data(SetupGridModel::PromptRole).toString(), u"Crop"_s);

    // Nor has the graphs' overlay, which has no chooser to open.
    EXPECT_TRUE(generalPageRows("{\"lande\":[]}", 1200, false).columns[crop].headingLink.isEmpty());
    // Another page has no link in its heading.
    open(SetupPageId::ProbesSummary, 2);
    EXPECT_EQ(grid->headingLink(u"gewas"_s), nullptr);
}

// The heading's link is part of the grid, not a Tab stop of its own: Up from the top row of its column reaches it,
// Return presses it as its click does, Down goes back to the cells, and Tab from it leaves the grid as from a cell.
TEST_F(GeneralPageTest, TheCropHeadingsLoadIsReachedByUpFromTheGridAndLeftByTab)
{
    int opened = 0;
    page->openCropFactorSets = [&opened] { ++opened; };
    showGeneral();
    ASSERT_FALSE(HasFatalFailure());
    SetupGridView* grid = page->lbFieldSetup;
    QToolButton* load = grid->headingLink(u"gewas"_s);
    ASSERT_NE(load, nullptr);
    const int crop = page->model->columnOf(u"gewas"_s);
    const auto key = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };
    // Tab from the menu before the grid comes to the grid, not to the link over it.
    page->ListBox5->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(processEventsUntil([this] { return page->ListBox5->hasFocus(); }));
    QWidget* tabbed = key(Qt::Key_Tab);
    EXPECT_TRUE(tabbed == grid || (tabbed && grid->viewport()->isAncestorOf(tabbed)))
        << (tabbed ? qPrintable(tabbed->objectName()) : "nothing");
    grid->setCurrentIndex(page->model->index(1, crop));
    grid->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(processEventsUntil([grid] { return grid->isAncestorOf(QApplication::focusWidget()) || grid->hasFocus(); }));
    // Up, row by row, to the top, and once more to the heading.
    QWidget* at = QApplication::focusWidget();
    for (int up = 0; up < page->model->rowCountOf() + 1 && at != load; ++up)
        at = key(Qt::Key_Up);
    ASSERT_EQ(at, load);
    EXPECT_EQ(key(Qt::Key_Return), load);
    EXPECT_EQ(opened, 1);
    at = key(Qt::Key_Down);
    EXPECT_TRUE(at == grid || (at && grid->viewport()->isAncestorOf(at)));
    EXPECT_EQ(grid->currentIndex().column(), crop);

    load->setFocus(Qt::OtherFocusReason);
    at = key(Qt::Key_Tab);
    EXPECT_TRUE(at && at != grid && !grid->isAncestorOf(at)) << (at ? qPrintable(at->objectName()) : "nothing");
}

// A screen reader alone: the grid is called by its page; pressing a value's cell opens its editor with the focus,
// the value set there is saved as the reader moves the focus to another cell, and pressing Rename asks for the name.
TEST_F(GeneralPageTest, AScreenReaderSetsAValueAndPressesRenameThroughTheGridsCells)
{
    showGeneral();
    ASSERT_FALSE(HasFatalFailure());
    SetupGridView* grid = page->lbFieldSetup;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), u"General"_s);
    // The grid's child standing where the cell of `key` in the first field's row shows.
    const auto cellOf = [&](const QString& key) -> QAccessibleInterface* {
        const QModelIndex cell = page->model->index(0, page->model->columnOf(key));
        grid->scrollTo(cell);
        const QRect r = grid->visualRect(cell);
        const QRect at(grid->viewport()->mapToGlobal(r.topLeft()), r.size());
        for (int i = 0; i < table->childCount(); ++i)
            if (QAccessibleInterface* child = table->child(i); child && !child->object() && child->rect() == at)
                return child;
        return nullptr;
    };
    const auto act = [](QAccessibleInterface* cell, const QString& action) {
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->actionInterface(), nullptr);
        ASSERT_TRUE(cell->actionInterface()->actionNames().contains(action))
            << cell->text(QAccessible::Name).toStdString() << " offers "
            << cell->actionInterface()->actionNames().join(u", "_s).toStdString();
        cell->actionInterface()->doAction(action);
    };

    const QString was = page->model->value(0, u"ha"_s);
    ASSERT_NE(was, u"12"_s);
    service.clearJournal();
    act(cellOf(u"ha"_s), QAccessibleActionInterface::pressAction());
    ASSERT_FALSE(HasFatalFailure());
    auto* editor = qobject_cast<QLineEdit*>(grid->gridDelegate()->openEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->hasFocus());
    QAccessible::queryAccessibleInterface(editor)->setText(QAccessible::Value, u"12"_s);
    act(cellOf(u"orde"_s), QAccessibleActionInterface::setFocusAction());
    ASSERT_FALSE(HasFatalFailure());
    expectFirstFieldSet(u"ha"_s, was, u"12"_s);

    act(cellOf(u"rename"_s), QAccessibleActionInterface::pressAction());
    ASSERT_FALSE(HasFatalFailure());
    QInputDialog* dialog = openDialog<QInputDialog>(u"renamePanel"_s);
    ASSERT_NE(dialog, nullptr);
    dialog->setTextValue(u"Renamed by reader"_s);
    dialog->accept();
    ASSERT_TRUE(processEventsUntil([this] { return !service.journalFor(kRename).isEmpty(); }));
    EXPECT_EQ(service.journalFor(kRename).last().value(u"on"_s), farm().fields.at(0).land);
    EXPECT_EQ(service.journalFor(kRename).last().value(u"nn"_s), u"Renamed by reader"_s);
}

TEST_F(GeneralPageTest, RenameIsCheckedAndThePageFollowsTheService)
{
    openGeneral();
    ASSERT_FALSE(HasFatalFailure());
    const QString first = farm().fields.at(0).land;
    const QString second = farm().fields.at(1).land;

    // A name already taken is refused: the message says so and the page is loaded again unchanged.
    actions->rename(0);
    QInputDialog* dialog = openDialog<QInputDialog>(u"renamePanel"_s);
    ASSERT_NE(dialog, nullptr);
    dialog->setTextValue(u"  "_s + second + u" "_s);
    dialog->accept();
    ASSERT_TRUE(processEventsUntil([] { return messageText() == u"Problem renaming field"_s; }));
    waitForLoad(2);
    EXPECT_EQ(service.journalFor(kRename).first().value(u"nn"_s), second);
    EXPECT_EQ(shownFields(), storedFields());
    closeMessages();

    actions->rename(0);
    dialog = openDialog<QInputDialog>(u"renamePanel"_s);
    ASSERT_NE(dialog, nullptr);
    dialog->setTextValue(u" "_s);
    dialog->accept();
    ASSERT_TRUE(processEventsUntil([] { return messageText() == u"No new name entered"_s; }));
    closeMessages();

    actions->rename(0);
    dialog = openDialog<QInputDialog>(u"renamePanel"_s);
    ASSERT_NE(dialog, nullptr);
    dialog->setTextValue(u"North block "_s);
    dialog->accept();
    waitForLoad(3);
    const standin::JournalEntry post = service.journalFor(kRename).last();
    EXPECT_EQ(post.fieldNames(),
              (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"on"_s, u"nn"_s, u"id"_s}));
    EXPECT_EQ(post.value(u"on"_s), first);
    EXPECT_EQ(post.value(u"nn"_s), u"North block"_s);
    EXPECT_EQ(service.journalFor(kRename).size(), 2);
    EXPECT_EQ(shownFields().first(), u"North block"_s);
    EXPECT_EQ(shownFields(), storedFields());
}

// A rename while the whole service fails says its own failure; the reload after it, failing too, leaves no loading
// row and stacks no second message over the first.
TEST_F(GeneralPageTest, ARenameWhileTheServiceFailsSaysSoOnce)
{
    openGeneral();
    ASSERT_EQ(shownFields(), storedFields());
    service.setFault(u"*"_s, {standin::Fault::Http500});
    actions->rename(0);
    QInputDialog* dialog = openDialog<QInputDialog>(u"renamePanel"_s);
    ASSERT_NE(dialog, nullptr);
    dialog->setTextValue(u"North block"_s);
    dialog->accept();
    waitForLoad(2);
    ASSERT_EQ(page->model->rowCountOf(), 1);
    EXPECT_EQ(page->model->row(0).kind, SetupRowKind::Failure);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownMessages(), QStringList{u"The service had a problem, please try again later"_s});
}

TEST_F(GeneralPageTest, AStalledCopyIsSentOnceAndItsButtonWaits)
{
    openGeneral();
    ASSERT_FALSE(HasFatalFailure());
    const QString source = farm().fields.at(1).land;
    service.setFault(kGeneralPageCopy, standin::Fault{standin::Fault::Stall, 1, 1500});
    actions->copy(1);
    // Opening another panel leaves only that one. Each opens as a click would, once the one before was seen.
    QCoreApplication::processEvents();
    actions->rename(0);
    ASSERT_NE(openDialog<QInputDialog>(u"renamePanel"_s), nullptr);
    QCoreApplication::processEvents();
    actions->copy(1);
    auto* panel = openDialog<QDialog>(u"copyPanel"_s);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(actions->panel(), panel);
    auto* create = panel->findChild<QPushButton*>(u"createField"_s);
    ASSERT_NE(create, nullptr);
    create->click();
    ASSERT_TRUE(processEventsUntil([] { return messageText() == u"No field name entered"_s; }));
    closeMessages();
    panel->findChild<QLineEdit*>(u"field"_s)->setText(u"Copied block"_s);
    create->click();
    ASSERT_TRUE(processEventsUntil([] { return messageText() == u"No probe number entered"_s; }));
    closeMessages();
    panel->findChild<QLineEdit*>(u"probe"_s)->setText(u" ab12 "_s);
    panel->findChild<QLineEdit*>(u"ha"_s)->setText(u"3.5"_s);
    create->click();
    ASSERT_TRUE(service.waitForRequests(kGeneralPageCopy, 1, 10000));
    EXPECT_FALSE(create->isEnabled());
    create->click();
    waitForLoad(2);
    EXPECT_EQ(service.journalFor(kGeneralPageCopy).size(), 1);
    const standin::JournalEntry post = service.journalFor(kGeneralPageCopy).first();
    EXPECT_EQ(post.fieldNames(), (QStringList{u"username"_s, u"password"_s, u"groepnaam"_s, u"plaasnaam"_s,
                                              u"ouland"_s, u"nuweland"_s, u"probe"_s, u"ha"_s, u"id"_s}));
    EXPECT_EQ(post.value(u"ouland"_s), source);
    EXPECT_EQ(post.value(u"probe"_s), u"AB12"_s);
    EXPECT_TRUE(shownFields().contains(u"Copied block"_s));
    EXPECT_EQ(shownFields(), storedFields());
}

TEST_F(GeneralPageTest, DeleteAsksAndARefusalIsReported)
{
    openGeneral();
    ASSERT_FALSE(HasFatalFailure());
    const QString land = farm().fields.at(2).land;
    actions->remove(2);
    ASSERT_TRUE(answerQuestion(QMessageBox::No));
    finishRequests(pool);
    EXPECT_TRUE(service.journalFor(kGeneralPageDelete).isEmpty());

    service.setFault(kGeneralPageDelete, standin::Fault{standin::Fault::Garbage, 1});
    actions->remove(2);
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(processEventsUntil([] { return messageText() == u"Problem deleting field"_s; }));
    waitForLoad(2);
    EXPECT_TRUE(shownFields().contains(land));
    closeMessages();

    actions->remove(rowOf(land));
    ASSERT_TRUE(answerQuestion(QMessageBox::Yes));
    waitForLoad(3);
    EXPECT_EQ(service.journalFor(kGeneralPageDelete).last().value(u"land"_s), land);
    EXPECT_FALSE(shownFields().contains(land));
    EXPECT_EQ(shownFields(), storedFields());
}

TEST_F(GeneralPageTest, TheNextColourComesFromTheServiceAndAFailureKeepsTheOld)
{
    openGeneral();
    ASSERT_FALSE(HasFatalFailure());
    actions->nextColour(0); // "groen" -> "oranje"
    ASSERT_TRUE(processEventsUntil(
        [this] { return page->model->row(0).colours.value(u"land"_s) == QColor(0xFFFFA500u); }));
    const standin::JournalEntry post = service.journalFor(kColour).first();
    EXPECT_EQ(post.fieldNames(),
              (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"land"_s, u"id"_s}));
    EXPECT_EQ(post.value(u"land"_s), farm().fields.first().land);

    for (const standin::Fault::Kind kind : {standin::Fault::Refuse, standin::Fault::Http500}) {
        service.setFault(kColour, standin::Fault{kind});
        actions->nextColour(0);
        ASSERT_TRUE(finishRequests(pool));
        EXPECT_EQ(page->model->row(0).colours.value(u"land"_s), QColor(0xFFFFA500u));
        EXPECT_EQ(services->sStatusText().get(), u"Problem with connection"_s);
    }
}

TEST_F(GeneralPageTest, BillingShowsEveryProbeAndOnlyAccountingMayChangeTheMonth)
{
    for (const bool accounting : {false, true}) {
        SCOPED_TRACE(accounting);
        services->signIn().bMaySeeAccounting = accounting;
        service.clearJournal();
        page->lbFieldSetupMenuClick(SetupPageId::Billing);
        waitForLoad(1);
        const SetupGridModel& model = *page->model;
        int probes = 0;
        for (const standin::Field& field : farm().fields)
            probes += int(field.probes.size());
        ASSERT_EQ(model.rowCountOf(), probes);
        const int month = model.columnOf(u"invoicedate"_s);
        EXPECT_EQ(model.flags(model.index(0, month)).testFlag(Qt::ItemIsEnabled), accounting);
        EXPECT_TRUE(model.flags(model.index(0, model.columnOf(u"installasietyd"_s))).testFlag(Qt::ItemIsEditable));
        // The second probe has no installation date: an empty cell, and the rows after it stand.
        EXPECT_EQ(model.value(1, u"installasietyd"_s), QString());
        EXPECT_EQ(model.value(0, u"installasietyd"_s), u"2024/09/01"_s);
        // Its month is not listed: it is put first and shown.
        EXPECT_EQ(model.value(2, u"invoicedate"_s), u"Never"_s);
        EXPECT_EQ(model.index(2, month).data(SetupGridModel::ChoicesRole).toStringList(),
                  (QStringList{u"Never"_s, u"2026/03"_s, u"2026/04"_s, u"2026/05"_s, u"2026/06"_s}));
    }
    // An installation date is saved at probe level, and the next load shows it.
    page->model->setData(page->model->index(1, page->model->columnOf(u"installasietyd"_s)), u"2025/02/03"_s,
                         Qt::EditRole);
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/setValueProbe.php"_s, 1, 10000));
    const standin::JournalEntry post = service.journalFor(u"/actcode/apps/setValueProbe.php"_s).first();
    EXPECT_EQ(post.value(u"veld"_s), u"installasietyd"_s);
    EXPECT_EQ(post.value(u"probe"_s), page->model->row(1).identity.probe);
    page->lbFieldSetupMenuClick(SetupPageId::Billing);
    waitForLoad(2);
    EXPECT_EQ(page->model->value(1, u"installasietyd"_s), u"2025/02/03"_s);
}

// The editor of an empty date suggests today; a day the user types or accepts is written even when it is that day,
// while passing through writes nothing. Return on the editor as it opens starts editing; a second accepts the day.
// Keys go through the window to the editor that has the focus.
TEST_F(GeneralPageTest, TodayTypedOrAcceptedInAnEmptyInstallationDateIsSaved)
{
    const QString today = QDate::currentDate().toString(u"yyyy/MM/dd"_s);
    const QString tomorrow = QDate::currentDate().addDays(1).toString(u"yyyy/MM/dd"_s);
    const struct {
        const char* name;
        bool calendar; // the editor's calendar opened with the mouse first
        QString typed; // from the first section
        QList<QKeyCombination> keys;
        QString saved; // empty: nothing is posted
    } cases[] = {
        {"today typed", false, today, {Qt::Key_Tab}, today},
        {"today accepted with Enter", false, {}, {Qt::Key_Return, Qt::Key_Return}, today},
        {"editing started with Return, then left", false, {}, {Qt::Key_Return, Qt::Key_Tab}, {}},
        {"today accepted in the calendar", true, {}, {Qt::Key_Return, Qt::Key_Tab}, today},
        {"another day typed", false, tomorrow, {Qt::Key_Tab}, tomorrow},
        {"passed through with Tab", false, {}, {Qt::Key_Tab}, {}},
        {"the suggested day deleted", false, {}, {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Tab}, {}},
        {"calendar shut with Escape", true, {}, {Qt::Key_Escape, Qt::Key_Tab}, {}},
    };
    page->show();
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    QWindow* window = page->windowHandle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->lbFieldSetupMenuClick(SetupPageId::Billing);
        waitForLoad(int(service.journalFor(kGetSetupPage).size()) + 1);
        service.clearJournal();
        // The second probe has no installation date.
        SetupGridView* grid = page->lbFieldSetup;
        const QModelIndex cell = page->model->index(1, page->model->columnOf(u"installasietyd"_s));
        ASSERT_TRUE(page->model->value(1, u"installasietyd"_s).isEmpty());
        windowClick(grid->viewport(), grid->visualRect(cell).center());
        auto* date = qobject_cast<QDateEdit*>(grid->gridDelegate()->openEditor());
        ASSERT_NE(date, nullptr);
        ASSERT_TRUE(date->hasFocus());
        EXPECT_EQ(date->date(), QDate::currentDate());
        if (c.calendar) {
            windowClick(date, QPoint(date->width() - 6, date->height() / 2));
            ASSERT_TRUE(processEventsUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        }
        if (!c.typed.isEmpty())
            QTest::keyClick(window, Qt::Key_Home);
        for (const QChar ch : c.typed)
            QTest::keyClick(window, ch.toLatin1());
        for (const QKeyCombination key : c.keys)
            QTest::keyClick(window, key.key(), key.keyboardModifiers());
        ASSERT_TRUE(finishRequests(pool));
        const QList<standin::JournalEntry> posts = service.journalFor(u"/actcode/apps/setValueProbe.php"_s);
        const QString& expected = c.saved;
        if (expected.isEmpty()) {
            EXPECT_TRUE(posts.isEmpty());
            EXPECT_TRUE(page->model->value(1, u"installasietyd"_s).isEmpty());
        } else if (posts.size() != 1) {
            ADD_FAILURE() << posts.size() << " posts";
        } else {
            EXPECT_EQ(posts.first().value(u"veld"_s), u"installasietyd"_s);
            EXPECT_EQ(posts.first().value(u"waarde"_s), expected);
            EXPECT_EQ(posts.first().value(u"probe"_s), page->model->row(1).identity.probe);
            EXPECT_EQ(page->model->value(1, u"installasietyd"_s), expected);
        }
        page->lbFieldSetup->finishEditing();
        ASSERT_TRUE(finishRequests(pool));
        // The next case starts again from an empty date.
        store->setProbe(farm().groepnaam, farm().plaasnaam, page->model->row(1).identity.land,
                        page->model->row(1).identity.probe, u"installasietyd"_s, QString());
    }
}

// Tabbing onto a field's Unit box and going on with the arrows moves from field to field and changes nothing; the
// unit changes only through the box's list (opened as a user opens it) or a letter typed, and is posted once.
// The grid's current button, picture or tick box shows where the keys are: the cell drawn with the focus on it
// differs from the same cell drawn without.
TEST_F(GeneralPageTest, TheCurrentButtonCellIsSeenToHaveTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(showGeneral());
    SetupGridView* grid = page->lbFieldSetup;
    const SetupGridModel& model = *page->model;
    grid->setFocus();
    ASSERT_TRUE(processEventsUntil([grid] { return grid->hasFocus(); }));
    for (const QString& key : {u"rename"_s, u"delete"_s, u"chart"_s}) {
        SCOPED_TRACE(key.toStdString());
        const QModelIndex cell = model.index(0, model.columnOf(key));
        ASSERT_TRUE(SetupGridDelegate::pressable(cell));
        grid->scrollTo(cell);
        const QRect place = grid->visualRect(cell);
        const auto drawn = [&] { return grid->viewport()->grab(place).toImage(); };
        grid->setCurrentIndex(model.index(1, model.columnOf(key)));
        const QImage away = drawn();
        grid->setCurrentIndex(cell);
        ASSERT_TRUE(grid->hasFocus());
        EXPECT_NE(drawn(), away);
    }
}

TEST_F(GeneralPageTest, ArrowsPassOverUnitBoxesAndOnlyAChoiceIsPosted)
{
    ASSERT_NO_FATAL_FAILURE(showGeneral());
    QWindow* window = page->windowHandle();
    SetupGridView* grid = page->lbFieldSetup;
    const SetupGridModel& model = *page->model;
    const int unit = model.columnOf(u"eenheid"_s);
    // From the row's harvest date.
    const auto tabToUnit = [&](int row) {
        ASSERT_NO_FATAL_FAILURE(tabTo(row, u"eenheid"_s));
        ASSERT_NE(qobject_cast<QComboBox*>(grid->gridDelegate()->openEditor()), nullptr);
    };
    const auto unitsShown = [&] { return firstFour(u"eenheid"_s); };
    const QStringList before = unitsShown();
    ASSERT_EQ(before.mid(0, 3), (QStringList{u"ha"_s, u"acre"_s, u"ha"_s}));
    service.clearJournal();
    ASSERT_NO_FATAL_FAILURE(tabToUnit(0));
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Up);
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(service.journalFor(kSetValue).isEmpty()) << service.journalFor(kSetValue).size() << " posts";
    EXPECT_EQ(unitsShown(), before);
    EXPECT_EQ(grid->currentIndex(), model.index(1, unit)) << "the arrows go from field to field";
    grid->finishEditing();

    // Each case starts on the first field's box and chooses the other unit.
    const struct {
        const char* name;
        QList<QKeyCombination> open; // empty: a letter is typed
        Qt::Key end;                 // Return chooses in the list, Escape shuts it
    } cases[] = {
        {"Return opens the list", {Qt::Key_Return}, Qt::Key_Return},
        {"F2 opens the list", {Qt::Key_F2}, Qt::Key_Return},
        {"Alt+Down opens the list", {Qt::AltModifier | Qt::Key_Down}, Qt::Key_Return},
        {"F2 on the cell once Escape shut its box", {Qt::Key_Escape, Qt::Key_F2}, Qt::Key_Return},
        {"a letter typed", {}, Qt::Key_unknown},
        {"the list shut with Escape", {Qt::Key_Return}, Qt::Key_Escape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString was = model.value(0, u"eenheid"_s);
        const QString other = was == u"ha"_s ? u"acre"_s : u"ha"_s;
        ASSERT_NO_FATAL_FAILURE(tabToUnit(0));
        service.clearJournal();
        if (c.open.isEmpty()) {
            QTest::keyClick(window, other.at(0).toLatin1());
        } else {
            for (const QKeyCombination key : c.open)
                QTest::keyClick(window, key.key(), key.keyboardModifiers());
            ASSERT_TRUE(processEventsUntil([] { return QApplication::activePopupWidget() != nullptr; }))
                << "no list opened";
            QTest::keyClick(window, was == u"ha"_s ? Qt::Key_Down : Qt::Key_Up);
            QTest::keyClick(window, c.end);
            ASSERT_TRUE(processEventsUntil([] { return QApplication::activePopupWidget() == nullptr; }));
        }
        expectFirstFieldSet(u"eenheid"_s, was, c.end == Qt::Key_Escape ? was : other);
        grid->finishEditing();
        ASSERT_TRUE(finishRequests(pool));
    }
}

// Tabbing onto a field's planting date and going on with the arrows, the page keys or the wheel moves from field to
// field and changes no day. A day changes only once its editor is being edited (typing, F2, Return, its calendar),
// after which the arrows step it, and it is posted once.
TEST_F(GeneralPageTest, ArrowsPassOverDatesAndOnlyADayEditedIsPosted)
{
    ASSERT_NO_FATAL_FAILURE(showGeneral());
    QWindow* window = page->windowHandle();
    SetupGridView* grid = page->lbFieldSetup;
    const SetupGridModel& model = *page->model;
    const int planted = model.columnOf(u"plantdatum"_s);
    // From the row's order number.
    const auto tabToDate = [&](int row) {
        ASSERT_NO_FATAL_FAILURE(tabTo(row, u"plantdatum"_s));
        ASSERT_NE(qobject_cast<QDateEdit*>(grid->gridDelegate()->openEditor()), nullptr);
    };
    const auto datesShown = [&] { return firstFour(u"plantdatum"_s); };
    const QStringList before = datesShown();
    for (const QString& day : before)
        ASSERT_TRUE(QDate::fromString(day, u"yyyy/MM/dd"_s).isValid()) << day.toStdString();
    service.clearJournal();
    ASSERT_NO_FATAL_FAILURE(tabToDate(0));
    auto* date = qobject_cast<QDateEdit*>(grid->gridDelegate()->openEditor());
    const QDate shown = date->date();
    QWheelEvent wheel(QPointF(5, 5), date->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(date, &wheel);
    EXPECT_EQ(date->date(), shown) << "the wheel stepped the day";
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Up);
    EXPECT_EQ(grid->currentIndex(), model.index(1, planted)) << "the arrows go from field to field";
    QTest::keyClick(window, Qt::Key_PageDown);
    const int paged = grid->currentIndex().row();
    EXPECT_GT(paged, 1) << "PageDown stays on the field";
    QTest::keyClick(window, Qt::Key_PageUp);
    EXPECT_LT(grid->currentIndex().row(), paged) << "PageUp stays on the field";
    grid->finishEditing();
    ASSERT_TRUE(finishRequests(pool));
    EXPECT_TRUE(service.journalFor(kSetValue).isEmpty()) << service.journalFor(kSetValue).size() << " posts";
    EXPECT_EQ(datesShown(), before);

    // Each case starts on the first field's date.
    using Change = QDate (*)(QDate);
    const Change kept = [](QDate day) { return day; };
    const Change yearOn = [](QDate day) { return day.addYears(1); };
    const Change yearBack = [](QDate day) { return day.addYears(-1); };
    const Change dayOn = [](QDate day) { return day.addDays(1); };
    const Change dayBack = [](QDate day) { return day.addDays(-1); };
    // The editor selects the year as it opens: typing replaces it.
    const Change typed2019 = [](QDate day) { return QDate(2019, day.month(), day.day()); };
    const struct {
        const char* name;
        QList<QKeyCombination> open;
        bool calendar; // the keys to open open the calendar
        QList<QKeyCombination> then;
        Change change; // what becomes of the day shown
    } cases[] = {
        {"F2, then Up", {Qt::Key_F2}, false, {Qt::Key_Up, Qt::Key_Tab}, yearOn},
        {"Return, then Down and Return", {Qt::Key_Return}, false, {Qt::Key_Down, Qt::Key_Return}, yearBack},
        {"F2 after Escape", {Qt::Key_Escape, Qt::Key_F2}, false, {Qt::Key_Up, Qt::Key_Tab}, yearOn},
        {"a year typed", {}, false, {Qt::Key_2, Qt::Key_0, Qt::Key_1, Qt::Key_9, Qt::Key_Tab}, typed2019},
        {"F4 opens the calendar", {Qt::Key_F4}, true, {Qt::Key_Right, Qt::Key_Return}, dayOn},
        {"Alt+Down opens it", {Qt::AltModifier | Qt::Key_Down}, true, {Qt::Key_Left, Qt::Key_Return}, dayBack},
        {"F4 after Escape", {Qt::Key_Escape, Qt::Key_F4}, true, {Qt::Key_Right, Qt::Key_Return}, dayOn},
        {"F2, then left", {Qt::Key_F2}, false, {Qt::Key_Tab}, kept},
        {"the calendar shut with Escape", {Qt::Key_F4}, true, {Qt::Key_Escape, Qt::Key_Tab}, kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QDate was = QDate::fromString(model.value(0, u"plantdatum"_s), u"yyyy/MM/dd"_s);
        ASSERT_NO_FATAL_FAILURE(tabToDate(0));
        service.clearJournal();
        for (const QKeyCombination key : c.open)
            QTest::keyClick(window, key.key(), key.keyboardModifiers());
        if (c.calendar) {
            ASSERT_TRUE(processEventsUntil([] { return QApplication::activePopupWidget() != nullptr; }))
                << "no calendar opened";
        }
        for (const QKeyCombination key : c.then)
            QTest::keyClick(window, key.key(), key.keyboardModifiers());
        ASSERT_TRUE(processEventsUntil([] { return QApplication::activePopupWidget() == nullptr; }));
        expectFirstFieldSet(u"plantdatum"_s, was.toString(u"yyyy/MM/dd"_s), c.change(was).toString(u"yyyy/MM/dd"_s));
        grid->finishEditing();
        ASSERT_TRUE(finishRequests(pool));
    }
}

TEST_F(GeneralPageTest, ProbesSummaryRowsFromTheServiceAndItsOddRows)
{
    page->lbFieldSetupMenuClick(SetupPageId::ProbesSummary);
    waitForLoad(1);
    const SetupGridModel& model = *page->model;
    EXPECT_EQ(model.row(0).identity.probe, farm().fields.first().probes.first());
    // "ACTIVE" is on; any other status is off with the status as the switch's hint.
    const QModelIndex on = model.index(0, model.columnOf(u"probe_status"_s));
    const QModelIndex off = model.index(3, model.columnOf(u"probe_status"_s));
    EXPECT_EQ(on.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(off.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(off.data(Qt::ToolTipRole).toString(), u"Stolen"_s);
    EXPECT_EQ(model.value(0, u"warnvolts"_s), QString()); // "0"
    EXPECT_EQ(model.value(1, u"warnvolts"_s), u"3.4"_s);
    EXPECT_EQ(model.value(0, u"latitude"_s), u"-33.90"_s);

    // A position typed is saved at probe level and listed on the next load.
    page->model->setData(page->model->index(1, model.columnOf(u"latitude"_s)), u"-34.5"_s, Qt::EditRole);
    ASSERT_TRUE(service.waitForRequests(u"/actcode/apps/setValueProbe.php"_s, 1, 10000));
    page->lbFieldSetupMenuClick(SetupPageId::ProbesSummary);
    waitForLoad(2);
    EXPECT_EQ(page->model->value(1, u"latitude"_s), u"-34.5"_s);

    const QByteArray reply = R"({"lande":[{"land":"Bare","kleur":"blou"},{"land":"B","probe":" P1 ","status":""}]})";
    const SetupPageContent rows = probesPageRows(reply, false);
    ASSERT_EQ(rows.rows.size(), 2);
    // A field without a probe keeps only what adds one.
    for (const QString& key : {u"latitude"_s, u"warnvolts"_s, u"probe_status"_s, u"fixicon"_s, u"deleteprobe"_s})
        EXPECT_TRUE(rows.rows[0].hidden.contains(key)) << qPrintable(key);
    EXPECT_FALSE(rows.rows[0].hidden.contains(u"addprobe"_s));
    EXPECT_EQ(rows.rows[0].colours.value(u"land"_s), QColor(0xFF0000FFu));
    EXPECT_EQ(rows.rows[1].identity.probe, u"P1"_s);
    EXPECT_TRUE(rows.rows[1].hidden.isEmpty());
    QStringList overlay;
    for (const SetupColumn& column : probesPageRows(reply, true).columns)
        overlay << column.key;
    EXPECT_EQ(overlay, (QStringList{u"chart"_s, u"quickview"_s, u"land"_s, u"probes"_s}));
    EXPECT_EQ(probesPageRows("garbage", false).rows.first().kind, SetupRowKind::Failure);
}

} // namespace
} // namespace ovira::test
