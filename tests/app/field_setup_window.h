#pragma once

#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "tests/app/signed_in_window.h"
#include "tests/support/gui/window_mouse.h"

#include <QListWidget>

#include <functional>

namespace ovira::test {

// The signed-in 1366x768 window with a page of the first farm's Field Setup opened as a user does: the Field Setup
// button, then a click on the page's menu entry.
class FieldSetupWindowTest : public SignedInWindowAt1366Test {
protected:
    // Returns once the page shows, `loaded` holds and every request has ended.
    void openSetupPage(SetupPageId id, const std::function<bool()>& loaded)
    {
        setup = static_cast<FieldSetupPage*>(window->page(Tab::tabNuweFieldSetup));
        window->btnLandOpstelling->click();
        ASSERT_TRUE(processEventsUntil([this] { return setup->isVisible() && finishRequests(pool, 100); }));
        QListWidget* menu = setup->ListBox5;
        QListWidgetItem* entry = setup->menuEntry(id);
        ASSERT_NE(entry, nullptr);
        menu->scrollToItem(entry);
        // The list lays its entries out late: the entry is clicked where it shows, once it shows.
        ASSERT_TRUE(processEventsUntil([menu, entry] {
            const QRect place = menu->visualItemRect(entry);
            return place.isValid() && menu->viewport()->rect().contains(place.center());
        }));
        ASSERT_TRUE(reachable(menu->viewport(), menu->visualItemRect(entry).center()));
        windowClick(menu->viewport(), menu->visualItemRect(entry).center());
        ASSERT_TRUE(processEventsUntil(
            [&] { return setup->shownPage() == id && loaded() && finishRequests(pool, 100); }));
        grid = setup->lbFieldSetup;
    }

    FieldSetupPage* setup = nullptr;
    SetupGridView* grid = nullptr;
};

} // namespace ovira::test
