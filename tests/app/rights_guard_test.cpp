#include "signed_in_window.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ovira;
using namespace Qt::StringLiterals;

namespace rights_guard {

// Signed in as the viewer, who has none of the rights: the controls the rights hide are hidden, and pressing one
// anyway (a screen reader's press, a click as a shortcut gives it, the keys on an edit) opens nothing and asks the
// service for nothing.
class RightsGuardTest : public test::SignedInWindowTest {
protected:
    QString signInUser() const override { return u"viewer"_s; }
    bool opensFirstFarm() const override { return false; }

    void expectNothingHappens(const char* name)
    {
        ASSERT_NO_FATAL_FAILURE(settle());
        QStringList asked;
        for (const standin::JournalEntry& entry : service.journal())
            asked << entry.path;
        EXPECT_TRUE(asked.isEmpty()) << name << " asked for " << asked.join(u", ").toStdString();
        EXPECT_EQ(window->activeTab(), m_tab) << name << " changed the page";
        // Each control is judged on its own.
        service.clearJournal();
        if (window->activeTab() != m_tab)
            window->ShowTab(m_tab);
    }

    void SetUp() override
    {
        test::SignedInWindowTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        settle();
        m_tab = window->activeTab();
        service.clearJournal();
    }

    Tab m_tab = Tab::tabHome;
};

TEST_F(RightsGuardTest, AHiddenControlOfARightDoesNothingWhenPressed)
{
    const SignInState& state = services->signIn();
    ASSERT_FALSE(state.bMayEditData || state.bMaySeeQuotes || state.bMaySeeAccounting || state.bMaySeeSensors);
    const struct {
        const char* name;
        QPushButton* button;
    } buttons[] = {
        {"Probes Monitor", window->btnProbesMonitor},
        {"Quotes, Orders, Stock, Jobcards!", window->Button19},
        {"Add new client database", window->btnAddNewDatabase},
        {"Accounting", window->btnAccounting},
        {"Sensor Data", window->btnSensorData},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(b.button, nullptr);
        EXPECT_TRUE(b.button->isHidden());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b.button);
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->actionInterface(), nullptr);
        // A screen reader's press clicks the button a moment later.
        QSignalSpy clicked(b.button, &QAbstractButton::clicked);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(test::processEventsUntil([&] { return !clicked.isEmpty(); }));
        ASSERT_NO_FATAL_FAILURE(expectNothingHappens(b.name));
        b.button->click();
        ASSERT_NO_FATAL_FAILURE(expectNothingHappens(b.name));
    }

    // The header's quick search for a probe's last readings: typed into and Return, as the keys would.
    QLineEdit* quickFind = window->edtQuickFindLastReading;
    ASSERT_TRUE(quickFind->isHidden());
    quickFind->setText(u"P10001"_s);
    QTest::keyClick(quickFind, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(expectNothingHappens("quick search"));
}

} // namespace rights_guard
