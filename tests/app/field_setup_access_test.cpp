#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_pages.h"
#include "tests/app/field_setup_window.h"
#include "tests/support/gui/access_guard.h"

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

} // namespace
} // namespace ovira
