#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_pages.h"
#include "tests/app/field_setup_window.h"
#include "tests/support/gui/access_guard.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

// Field Setup in the signed-in 1366x768 window, built while a screen reader listens.
class FieldSetupAccessTest : public test::FieldSetupWindowTest {
protected:
    void SetUp() override
    {
        m_reader = std::make_unique<test::ListeningScreenReader>();
        FieldSetupWindowTest::SetUp();
    }
    void TearDown() override
    {
        FieldSetupWindowTest::TearDown();
        m_reader.reset();
    }

    // Opens a page from the menu as a user does, once its rows are in.
    void open(SetupPageId id)
    {
        auto* page = static_cast<FieldSetupPage*>(window->page(Tab::tabNuweFieldSetup));
        int shown = 0;
        auto counting = QObject::connect(page, &FieldSetupPage::pageShown, [&shown] { ++shown; });
        openSetupPage(id, [&shown] { return shown > 0; });
        QObject::disconnect(counting);
        settle();
    }

    QStringList findings(const QString& where)
    {
        settle();
        QStringList found;
        for (const QString& finding : test::accessFindings(setup))
            found << where + u": "_s + finding;
        return found;
    }

private:
    std::unique_ptr<test::ListeningScreenReader> m_reader;
};

// Every page of the menu, and a field's crop stages opened from the Cropfactors page's list: each control a click
// acts on is named and pressed, each text field named by its caption, and Tab reaches them in reading order.
TEST_F(FieldSetupAccessTest, EveryPageNamesItsControlsAndTabReachesThemInReadingOrder)
{
    QStringList found;
    for (const SetupPageRequest& page : setupPages()) {
        if (page.id == SetupPageId::NewField)
            continue; // the button opens the Create Field page, outside Field Setup
        SCOPED_TRACE(page.caption.toStdString());
        ASSERT_NO_FATAL_FAILURE(open(page.id));
        found << findings(page.caption);
        if (page.id == SetupPageId::Cropfactors) {
            ASSERT_GT(setup->lbFieldNAmes->count(), 0);
            setup->lbFieldNAmes->setCurrentRow(0);
            ASSERT_TRUE(test::processEventsUntil([this] {
                return setup->shownPage() == SetupPageId::CropStages && setup->model->rowCountOf() > 1 &&
                       test::finishRequests(pool, 100);
            }));
            found << findings(u"crop stages of "_s + setup->stagesField());
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

// The menu on the keyboard: Tab reaches it, the arrows move along it and Enter opens the entry as a click does.
TEST_F(FieldSetupAccessTest, EnterOnAMenuEntryOpensItsPage)
{
    ASSERT_NO_FATAL_FAILURE(open(SetupPageId::General));
    ASSERT_TRUE(setup->ListBox5->focusPolicy() & Qt::TabFocus);
    setup->ListBox5->setCurrentItem(setup->menuEntry(SetupPageId::Roots));
    QTest::keyClick(setup->ListBox5, Qt::Key_Down);
    EXPECT_EQ(setup->ListBox5->currentItem(), setup->menuEntry(SetupPageId::Cropfactors));
    QTest::keyClick(setup->ListBox5, Qt::Key_Return);
    EXPECT_TRUE(test::processEventsUntil(
        [this] { return setup->shownPage() == SetupPageId::Cropfactors && test::finishRequests(pool, 100); }));
}

// What a screen reader is told of the grid's cell `cell`: the accessible child standing where it shows.
QAccessibleInterface* accessibleCell(SetupGridView* grid, const QModelIndex& cell)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    const QPoint centre = grid->viewport()->mapToGlobal(grid->visualRect(cell).center());
    for (int i = 0; table && i < table->childCount(); ++i)
        if (QAccessibleInterface* child = table->child(i);
            child && child->role() != QAccessible::ColumnHeader && child->rect().contains(centre))
            return child;
    return nullptr;
}

// On every page, each button, picture and tick box of the grid is told by a name in words (its caption or what it
// does, never a glyph) with a press, and each editor the grid opens is named by its row's caption and its column,
// not by its placeholder or value.
TEST_F(FieldSetupAccessTest, EveryGridButtonAndEditorIsNamedInWords)
{
    static const QRegularExpression words(u"\\p{L}{2}"_s);
    QStringList found;
    for (const SetupPageRequest& request : setupPages()) {
        if (request.id == SetupPageId::NewField)
            continue;
        SCOPED_TRACE(request.caption.toStdString());
        ASSERT_NO_FATAL_FAILURE(open(request.id));
        const SetupGridModel& model = *setup->model;
        QSet<int> buttonsSeen, editorsSeen;
        for (int r = 0; r < model.rowCountOf(); ++r)
            for (int c = 0; c < model.columnCount(); ++c) {
                const QModelIndex cell = model.index(r, c);
                const auto kind = SetupCellKind(cell.data(SetupGridModel::KindRole).toInt());
                const QString where = request.caption + u" row "_s + QString::number(r) + u" column "_s +
                                      model.columns()[c].key + u": "_s;
                if (SetupGridDelegate::pressable(cell) && model.row(r).kind == SetupRowKind::Cells &&
                    !buttonsSeen.contains(c)) {
                    buttonsSeen.insert(c);
                    grid->scrollTo(cell);
                    QAccessibleInterface* told = accessibleCell(grid, cell);
                    if (!told) {
                        found << where + u"no accessible cell"_s;
                        continue;
                    }
                    if (!told->text(QAccessible::Name).contains(words))
                        found << where + u"named \""_s + told->text(QAccessible::Name) + u"\""_s;
                }
                if (cell.flags().testFlag(Qt::ItemIsEditable) && !editorsSeen.contains(c) &&
                    kind != SetupCellKind::Combo) {
                    editorsSeen.insert(c);
                    grid->editCell(r, model.columns()[c].key);
                    QWidget* editor = grid->gridDelegate()->openEditor();
                    if (!editor) {
                        found << where + u"no editor"_s;
                        continue;
                    }
                    const QString name = editor->accessibleName();
                    const QString value = cell.data(Qt::EditRole).toString();
                    if (!name.contains(words) || (!value.isEmpty() && name == value))
                        found << where + u"editor named \""_s + name + u"\""_s;
                    QTest::keyClick(editor, Qt::Key_Escape);
                }
            }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace
} // namespace ovira
