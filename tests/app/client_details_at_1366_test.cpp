#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_grid_model.h"
#include "tests/app/field_setup_window.h"
#include "tests/support/gui/window_mouse.h"
#include "ui/shared_helpers.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QListWidget>
#include <QStyleOptionButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace ovira::test {
namespace {

// The Client Details page of the first farm, opened from its Field Setup menu entry in the 1366x768 window.
class ClientDetailsAt1366Test : public FieldSetupWindowTest {
protected:
    void SetUp() override
    {
        FieldSetupWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        openSetupPage(SetupPageId::ClientDetails, [this] { return rowOf(u"timezone"_s) >= 0; });
    }

    SetupGridModel* model() const { return setup->model; }
    int rowOf(const QString& setting) const
    {
        for (int r = 0; r < model()->rowCountOf(); ++r)
            if (model()->value(r, u"valueKey"_s) == setting || model()->value(r, u"choiceKey"_s) == setting)
                return r;
        return -1;
    }
    int rowCaptioned(const QString& caption) const
    {
        for (int r = 0; r < model()->rowCountOf(); ++r)
            if (model()->row(r).kind == SetupRowKind::Cells && model()->value(r, u"name"_s) == caption)
                return r;
        return -1;
    }
    // The cell of a row that holds its control (the one shown beside the caption).
    QModelIndex controlOf(int row) const
    {
        for (int c = 1; c < model()->columnCount(); ++c) {
            const QModelIndex cell = model()->index(row, c);
            if (!cell.data(SetupGridModel::HiddenRole).toBool() &&
                cell.data(SetupGridModel::KindRole).toInt() != int(SetupCellKind::Icon))
                return cell;
        }
        return {};
    }

};

TEST_F(ClientDetailsAt1366Test, TheTimeZoneListStandsWithTheOtherValuesAndAChoiceIsSaved)
{
    const int zoneRow = rowOf(u"timezone"_s);
    const QModelIndex zone = controlOf(zoneRow);
    ASSERT_TRUE(zone.isValid());
    EXPECT_EQ(zone.data(SetupGridModel::KindRole).toInt(), int(SetupCellKind::Combo));
    // Every value of the record, whatever its control, starts at the same place beside its caption.
    for (const char* setting : {"database", "consultant", "client_name", "vat_number", "areaAgent"}) {
        const QModelIndex value = controlOf(rowOf(QString::fromLatin1(setting)));
        ASSERT_TRUE(value.isValid()) << setting;
        EXPECT_EQ(grid->visualRect(zone).left(), grid->visualRect(value).left()) << setting;
        EXPECT_EQ(grid->visualRect(zone).width(), grid->visualRect(value).width()) << setting;
    }
    const QModelIndex del = controlOf(rowCaptioned(translated(u"Delete this client:"_s)));
    ASSERT_TRUE(del.isValid());
    EXPECT_EQ(grid->visualRect(del).left(), grid->visualRect(zone).left());

    // One click opens the list in its cell and drops it down; shut, pressed as a screen reader does, it drops down
    // again, and the keys choose.
    service.clearJournal();
    windowClick(grid->viewport(), grid->visualRect(zone).center());
    QComboBox* combo = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        combo = qobject_cast<QComboBox*>(grid->gridDelegate()->openEditor());
        return combo && combo->isVisible();
    }));
    EXPECT_EQ(combo->currentText(), u"Africa/Johannesburg"_s);
    const int target = combo->findText(u"Europe/London"_s);
    ASSERT_GE(target, 0);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(processEventsUntil([list] { return list->isVisible(); })) << "the click did not drop the list down";
    combo->hidePopup();
    ASSERT_TRUE(processEventsUntil([list] { return !list->isVisible(); }));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    ASSERT_TRUE(accessible && accessible->actionInterface());
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(processEventsUntil([list] { return list->isVisible(); }));
    for (int i = combo->currentIndex(); i < target; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);

    const QString script = u"/actcode/apps/accSetValue.php"_s;
    ASSERT_TRUE(service.waitForRequests(script, 1, 10000));
    ASSERT_TRUE(finishRequests(pool));
    ASSERT_EQ(service.journalFor(script).size(), 1);
    const standin::JournalEntry sent = service.journalFor(script).first();
    const standin::Farm& farm = service.sampleData().farms.first();
    EXPECT_EQ(sent.fieldNames(),
              (QStringList{u"us"_s, u"pw"_s, u"groepnaam"_s, u"plaasnaam"_s, u"veld"_s, u"waarde"_s, u"id"_s}));
    EXPECT_EQ(sent.value(u"us"_s), u"demo"_s);
    EXPECT_EQ(sent.value(u"groepnaam"_s), farm.groepnaam);
    EXPECT_EQ(sent.value(u"plaasnaam"_s), farm.plaasnaam);
    EXPECT_EQ(sent.value(u"veld"_s), u"timezone"_s);
    EXPECT_EQ(sent.value(u"waarde"_s), u"Europe/London"_s);
    EXPECT_EQ(zone.data(Qt::DisplayRole).toString(), u"Europe/London"_s);
}

TEST_F(ClientDetailsAt1366Test, TheDeleteButtonShowsItsWholeCaption)
{
    const int row = rowCaptioned(translated(u"Delete this client:"_s));
    ASSERT_GE(row, 0);
    const QModelIndex button = controlOf(row);
    ASSERT_TRUE(button.isValid());
    ASSERT_EQ(button.data(SetupGridModel::KindRole).toInt(), int(SetupCellKind::Button));
    const QString caption = button.data(Qt::DisplayRole).toString();
    EXPECT_EQ(caption, translated(u"DELETE CLIENT DATABASE"_s));
    // The button as painted (its cell less a pixel each side), as far as the page shows it as it opens, against the
    // width the style gives a button of that caption in the grid's font.
    const QRect painted = grid->visualRect(button).adjusted(1, 1, -1, -1);
    const QRect seen = painted.intersected(grid->viewport()->rect());
    QStyleOptionButton option;
    option.initFrom(grid);
    option.text = caption;
    const QSize text = QFontMetrics(grid->font()).size(Qt::TextShowMnemonic, caption);
    const int needed = grid->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, grid).width();
    EXPECT_GE(seen.width(), needed) << "seen " << seen.width() << " of " << painted.width();
}

} // namespace
} // namespace ovira::test
