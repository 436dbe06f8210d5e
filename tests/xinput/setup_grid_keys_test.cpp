#include "tests/app/field_setup_window.h"
#include "tests/xinput/x_input.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

#include <X11/keysym.h>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::finishRequests;
using test::processEventsUntil;

namespace {

const QString kSetValueScript = u"/actcode/apps/setValue.php"_s;
const QString kRenameScript = u"/actcode/apps/renameField.php"_s;

// Field Setup by keys alone, through the X server.
class SetupGridKeysTest : public test::FieldSetupWindowTest {
protected:
    void SetUp() override
    {
        FieldSetupWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(input.available()) << "no X server with XTest";
    }

    int currentColumn() const { return grid->currentIndex().column(); }
    bool inGrid() const
    {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == grid || grid->isAncestorOf(focused));
    }
    // Right presses until the grid's current cell is the row's cell of `key`; false when it is not reached.
    bool rightTo(const QString& key)
    {
        const int column = setup->model->columnOf(key);
        // A text cell's first Right may only end a selection of what it holds.
        for (int press = 0; press < 40 && currentColumn() != column; ++press) {
            const int before = currentColumn();
            if (!input.press(XK_Right))
                return false;
            processEventsUntil([&] { return currentColumn() != before; }, 300);
        }
        EXPECT_EQ(currentColumn(), column) << "stopped at " << setup->model->columns().value(currentColumn()).key.toStdString();
        return currentColumn() == column;
    }

    test::XInput input;
};

// From the page's menu by Tab into the grid, along a field's row by the arrows to its hectares, typed over; on by the
// arrows to Rename, pressed by Return, the new name typed and Return; then Tab leaves the grid in one press. The
// service gets the hectares once and the rename once.
TEST_F(SetupGridKeysTest, AValueTypedAndRenamePressedByKeysThenTabLeavesTheGrid)
{
    ASSERT_NO_FATAL_FAILURE(openSetupPage(SetupPageId::General, [this] { return setup->model->rowCountOf() > 2; }));
    ASSERT_NO_FATAL_FAILURE(settle());
    window->activateWindow();
    ASSERT_TRUE(processEventsUntil([this] { return window->isActiveWindow(); }));
    setup->ListBox5->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(processEventsUntil([this] { return setup->ListBox5->hasFocus(); }));
    // The menu, its "Create new field", the crop's "load", then the grid.
    for (int press = 0; press < 4 && !inGrid(); ++press)
        ASSERT_TRUE(input.press(XK_Tab));
    ASSERT_TRUE(processEventsUntil([this] { return inGrid(); })) << "Tab did not reach the grid";
    // The first arrow makes the first cell current.
    if (!grid->currentIndex().isValid()) {
        ASSERT_TRUE(input.press(XK_Right));
        ASSERT_TRUE(processEventsUntil([this] { return grid->currentIndex().isValid(); }));
    }
    ASSERT_EQ(grid->currentIndex().row(), 0);
    const QString land = setup->model->row(0).identity.land;
    ASSERT_FALSE(land.isEmpty());
    service.clearJournal();

    ASSERT_TRUE(rightTo(u"ha"_s));
    auto* hectares = qobject_cast<QLineEdit*>(grid->gridDelegate()->openEditor());
    ASSERT_NE(hectares, nullptr);
    ASSERT_TRUE(processEventsUntil([hectares] { return hectares->hasFocus(); }));
    for (qsizetype i = hectares->text().size(); i > 0; --i)
        ASSERT_TRUE(input.press(XK_BackSpace));
    ASSERT_TRUE(input.type(u"7.5"_s));
    ASSERT_TRUE(processEventsUntil([hectares] { return hectares->text() == u"7.5"_s; }));

    ASSERT_TRUE(rightTo(u"rename"_s));
    ASSERT_TRUE(service.waitForRequests(kSetValueScript, 1, 10000));
    ASSERT_TRUE(input.press(XK_Return));
    QInputDialog* rename = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        rename = setup->findChild<QInputDialog*>(u"renamePanel"_s);
        return rename && rename->isVisible() && QApplication::activeWindow() == rename;
    }));
    auto* name = rename->findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(processEventsUntil([name] { return name->hasFocus(); }));
    for (qsizetype i = name->text().size(); i > 0; --i)
        ASSERT_TRUE(input.press(XK_BackSpace));
    ASSERT_TRUE(input.type(u"Keyed Block"_s));
    ASSERT_TRUE(input.press(XK_Return));
    ASSERT_TRUE(service.waitForRequests(kRenameScript, 1, 10000));
    ASSERT_TRUE(processEventsUntil([this] { return finishRequests(pool, 100) && setup->model->rowCountOf() > 2; }));
    ASSERT_NO_FATAL_FAILURE(settle());

    // Back in the grid, one Tab takes the focus out of it.
    ASSERT_TRUE(processEventsUntil([this] { return inGrid(); })) << "the focus did not come back to the grid";
    ASSERT_TRUE(input.press(XK_Tab));
    EXPECT_TRUE(processEventsUntil([this] { return !inGrid(); })) << "Tab stayed in the grid";
    EXPECT_EQ(QApplication::focusWidget(), window->btnAnderPlaas);

    const auto values = service.journalFor(kSetValueScript);
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values.first().value(u"land"_s), land);
    EXPECT_EQ(values.first().value(u"veld"_s), u"ha"_s);
    EXPECT_EQ(values.first().value(u"waarde"_s), u"7.5"_s);
    const auto renames = service.journalFor(kRenameScript);
    ASSERT_EQ(renames.size(), 1);
    EXPECT_EQ(renames.first().value(u"on"_s), land);
    EXPECT_EQ(renames.first().value(u"nn"_s), u"Keyed Block"_s);
}

} // namespace
