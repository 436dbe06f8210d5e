/*
 * Takes Field Setup's General page through the same hectares edit and rename twice, once with real
 * key events and once with a screen reader's actions. Success is judged by what the window shows
 * and by the requests in the service's journal. The first step of each test finds a field's row
 * and name, and later steps reuse both, so the order of steps matters. The waits run the event
 * loop until a condition holds, because pages, dialogs and requests come some time after the key
 * or action.
 */
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_pages.h"
#include "tests/support/gui/message_boxes.h"
#include "tests/xinput/journey_steps.h"

#include <QAbstractButton>
#include <QInputDialog>

using namespace ovira;
using namespace Qt::StringLiterals;
using test::processEventsUntil;

namespace field_setup_journey {

const QString kSetValue = u"/actcode/apps/setValue.php"_s;
const QString kRename = u"/actcode/apps/renameField.php"_s;

// Field Setup's General page from the header: a field's hectares changed, the field renamed from its row's Rename,
// and the grid left for the page's buttons.
class FieldSetupJourneyTest : public test::SignedInJourneyTest {
protected:
    void TearDown() override
    {
        // Open message boxes are closed before the base fixture's teardown begins, not after it.
        test::closeMessages();
        test::SignedInJourneyTest::TearDown();
    }

    // The cast is unchecked, so this tab must hold a FieldSetupPage. The page is looked up afresh
    // on each call and no pointer is kept between steps.
    FieldSetupPage* setup() const { return static_cast<FieldSetupPage*>(window->page(Tab::tabNuweFieldSetup)); }
    SetupGridView* grid() const { return setup()->lbFieldSetup; }

    // The General page with its fields, once every request has ended.
    void expectGeneralPage()
    {
        // Being visible is not enough: the General page must be the one shown and the grid must
        // hold a field, so that firstFieldRow() gives the caller a usable row.
        ASSERT_TRUE(processEventsUntil([this] {
            return setup()->isVisible() && setup()->shownPage() == SetupPageId::General && firstFieldRow() >= 0;
        })) << "the General page did not come";
        settle();
    }

    // Rows with an empty land are passed over. If rows 0 and 1 have none and row 2 has one, the
    // result is 2; with no field at all it is -1, which expectGeneralPage() takes as not ready
    // yet.
    int firstFieldRow() const
    {
        const SetupGridModel* model = grid()->gridModel();
        for (int r = 0; r < model->rowCountOf(); ++r)
            if (!model->row(r).identity.land.isEmpty())
                return r;
        return -1;
    }

    QString landOf(int row) const { return grid()->gridModel()->row(row).identity.land; }

    void expectValueSaved(const QString& land, const QString& key, const QString& value)
    {
        // Any journal entry may match, not just the last, so other saves sent around the same time
        // do no harm. Field, key and value must agree within one request.
        EXPECT_TRUE(processEventsUntil([&] {
            for (const auto& sent : service.journalFor(kSetValue))
                if (sent.value(u"land"_s) == land && sent.value(u"veld"_s) == key && sent.value(u"waarde"_s) == value)
                    return true;
            return false;
        })) << "the service did not receive " << key.toStdString() << " = " << value.toStdString() << " for "
            << land.toStdString();
    }

    void expectRenamed(const QString& from, const QString& to)
    {
        // Only the newest rename request counts, with the old name in "on" and the new one in
        // "nn".
        EXPECT_TRUE(processEventsUntil([&] {
            const auto sent = service.journalFor(kRename);
            return !sent.isEmpty() && sent.last().value(u"on"_s) == from && sent.last().value(u"nn"_s) == to;
        })) << "the service was not asked to rename " << from.toStdString() << " to " << to.toStdString();
        // Waits out the requests, so that what follows does not start while the rename is still
        // being answered.
        EXPECT_TRUE(test::finishRequests(pool));
    }

    // Arrow keys in the grid until its current cell is in `row` (the first field row) and column `key`.
    bool arrowTo(int row, const QString& key)
    {
        const int column = grid()->gridModel()->columnOf(key);
        // The position is read again before each press, rows first and then columns. From row 0,
        // column 0 to row 2, column 3 takes two Down and three Right, and the sixth pass returns
        // true. The limit of 120 ends the loop if the cell never moves.
        for (int i = 0; i < 120; ++i) {
            const QModelIndex at = grid()->currentIndex();
            if (at.row() == row && at.column() == column)
                return true;
            // With no current cell the first press is Down, which gives the grid a chance to
            // choose one.
            const unsigned long arrow = !at.isValid() || at.row() < row ? XK_Down
                                        : at.row() > row               ? XK_Up
                                        : at.column() < column         ? XK_Right
                                                                       : XK_Left;
            if (!input.press(arrow))
                return false;
        }
        return false;
    }
};

TEST_F(FieldSetupJourneyTest, ByKeys)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    // Filled by the first step and captured by reference in the later ones, which therefore act on
    // the same field.
    int row = -1;
    QString land;

    step("Tab to Field Setup in the header and press Space", [&] {
        ASSERT_TRUE(keyTo(window->btnLandOpstelling)) << "Tab never reaches Field Setup";
        ASSERT_TRUE(input.press(XK_space));
        expectGeneralPage();
        row = firstFieldRow();
        land = landOf(row);
    });
    step("Tab into the grid, arrow to the field's hectares, type a value and Return", [&] {
        ASSERT_TRUE(keyTo(grid())) << "Tab never reaches the grid";
        ASSERT_TRUE(arrowTo(row, u"ha"_s))
            << "the arrows never reach the hectares of " << land.toStdString() << " (row " << row << ", column "
            << grid()->gridModel()->columnOf(u"ha"_s) << "); the current cell is " << grid()->currentIndex().row()
            << ", " << grid()->currentIndex().column();
        // Cleared just before the edit, so a save recorded earlier cannot satisfy
        // expectValueSaved().
        service.clearJournal();
        ASSERT_TRUE(input.press(XK_F2));
        // Selects the old text so that typing replaces it. Otherwise 12 typed after an 8 would
        // give 812.
        ASSERT_TRUE(chord(XK_Control_L, XK_a));
        ASSERT_TRUE(input.type(u"12"_s));
        ASSERT_TRUE(input.press(XK_Return));
        expectValueSaved(land, u"ha"_s, u"12"_s);
    });
    step("arrow to the field's Rename, press Space, type the new name and Return", [&] {
        // Lets the requests of the hectares save end before the arrows move on to Rename.
        ASSERT_TRUE(test::finishRequests(pool));
        ASSERT_TRUE(arrowTo(row, u"rename"_s)) << "the arrows never reach Rename";
        ASSERT_TRUE(input.press(XK_space));
        // The dialog must be the active window, not merely exist, since the keys that follow go to
        // whichever window is active.
        ASSERT_TRUE(processEventsUntil([] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeWindow());
            return dialog && dialog->objectName() == u"renamePanel"_s;
        }, 5000)) << "no rename dialog came";
        ASSERT_TRUE(chord(XK_Control_L, XK_a));
        ASSERT_TRUE(input.type(u"Renamed by keys"_s));
        ASSERT_TRUE(input.press(XK_Return));
        // land is a copy taken in the first step, so it still holds the old name here.
        expectRenamed(land, u"Renamed by keys"_s);
        settle();
    });
    // The General page has no control below its grid: one Tab goes on to the window's next button (the header's,
    // as the chain runs round), and one Shift+Tab comes back.
    step("one Tab leaves the grid for the next button and one Shift+Tab comes back", [&] {
        // Returns without a press if the focus is already in the grid, so the single Tab below
        // starts from there either way.
        ASSERT_TRUE(keyTo(grid())) << "Tab never comes back to the grid";
        ASSERT_TRUE(input.press(XK_Tab));
        const QWidget* focus = QApplication::focusWidget();
        EXPECT_FALSE(hasFocusIn(grid())) << "Tab stayed in the grid";
        // A null focus fails this check without a crash, because qobject_cast passes null through.
        // Being an expectation, it lets Shift+Tab be tried even after a wrong landing.
        EXPECT_TRUE(qobject_cast<const QAbstractButton*>(focus) && focus->window() == window.get())
            << "Tab went to " << (focus ? focus->metaObject()->className() : "nothing");
        ASSERT_TRUE(chord(XK_Shift_L, XK_Tab));
        EXPECT_TRUE(processEventsUntil([this] { return hasFocusIn(grid()); })) << "Shift+Tab did not come back";
    });
}

TEST_F(FieldSetupJourneyTest, ByReader)
{
    test::JourneySteps step([this] { return whereTheUserIs(); });
    // The first call to reader() creates the client, so a missing connection is reported here and
    // not as a failed step.
    ASSERT_TRUE(reader().connected()) << reader().lastError().toStdString();
    int row = -1;
    QString land;

    step("press Field Setup in the header", [&] {
        ASSERT_TRUE(readerDoes(u"Press"_s, u"Field Setup"_s, u"push button"_s));
        expectGeneralPage();
        row = firstFieldRow();
        land = landOf(row);
    });
    step("press the field's hectares cell, set the value in its editor and move on", [&] {
        const int ha = grid()->gridModel()->columnOf(u"ha"_s);
        // The cell is sought by position and by the text the model shows there, so a blank
        // hectares cell would fail the search.
        const auto cell = readerFindsCell(row, ha, grid()->model()->index(row, ha).data().toString());
        ASSERT_TRUE(cell) << "the grid hands out no cell for the hectares of " << land.toStdString();
        service.clearJournal();
        // Keeps the "heard" text in the failure message below to what was spoken after this point.
        reader().clearSpoken();
        ASSERT_TRUE(reader().doAction(*cell, u"Press"_s))
            << "the cell \"" << reader().name(*cell).toStdString() << "\" offers "
            << reader().actions(*cell).join(u", "_s).toStdString();
        // A focused object with the role "text" is the sign that the cell's editor has opened; the
        // value is then set on that object.
        ASSERT_TRUE(processEventsUntil([this] {
            const auto focus = reader().focused();
            return focus && reader().roleName(*focus) == u"text"_s;
        }, 5000)) << "no editor took the focus; heard " << reader().spokenText().toStdString();
        ASSERT_TRUE(reader().setText(*reader().focused(), u"12"_s));
        // Leaving the editor saves it, as a reader moving to the next cell does.
        const int order = grid()->gridModel()->columnOf(u"orde"_s);
        const auto next = readerFindsCell(row, order, grid()->model()->index(row, order).data().toString());
        ASSERT_TRUE(next);
        // SetFocus is tried only if grabbing the focus fails; either one moves away from the
        // editor.
        ASSERT_TRUE(reader().grabFocus(*next) || reader().doAction(*next, u"SetFocus"_s));
        expectValueSaved(land, u"ha"_s, u"12"_s);
    });
    step("press the field's Rename, set the new name and press Rename", [&] {
        ASSERT_TRUE(test::finishRequests(pool));
        // The row's Rename button, read by its caption.
        const auto cell = readerFindsCell(row, grid()->gridModel()->columnOf(u"rename"_s), u"Rename"_s);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(reader().doAction(*cell, u"Press"_s))
            << "the cell \"" << reader().name(*cell).toStdString() << "\" offers "
            << reader().actions(*cell).join(u", "_s).toStdString();
        const auto dialog = readerFinds(u"Rename field"_s, u"dialog"_s);
        ASSERT_TRUE(dialog);
        // Searched by role alone and only inside the dialog, so a text box elsewhere in the window
        // cannot be taken.
        const auto name = reader().waitFor({}, u"text"_s, *dialog);
        ASSERT_TRUE(name) << "the dialog has no text box";
        ASSERT_TRUE(reader().setText(*name, u"Renamed by reader"_s));
        // Also limited to the dialog, because the grid's rows carry a Rename of their own.
        const auto rename = reader().waitFor(u"Rename"_s, u"push button"_s, *dialog);
        ASSERT_TRUE(rename);
        ASSERT_TRUE(reader().doAction(*rename, u"Press"_s));
        expectRenamed(land, u"Renamed by reader"_s);
    });
}

} // namespace field_setup_journey
