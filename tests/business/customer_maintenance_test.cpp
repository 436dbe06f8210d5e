#include "business/customer_maintenance.h"
#include "standin/accounts_scripts.h"
#include "tests/business/accounts_fixture.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

namespace accounts = standin::accounts;

class CustomerMaintenanceTest : public test::AccountsTest {
protected:
    CustomerMaintenancePage* page() const { return view->customers; }

    // The signal is connected before the tab is switched, so a list that loads during the switch
    // is counted too. It also has to come when the list cannot be fetched: NoConnectionShowsItsRow
    // waits through here with the connection refused.
    void openTab()
    {
        int loaded = 0;
        auto c = QObject::connect(page(), &CustomerMaintenancePage::customerListLoaded, [&] { ++loaded; });
        view->tcAccountsList->setCurrentWidget(view->TabItem11);
        ASSERT_TRUE(test::processEventsUntil([&] { return loaded > 0; }));
        QObject::disconnect(c);
    }
    // Chooses a customer in the (filtered) list without waiting.
    void choose(const QString& name)
    {
        // Searches from the filter's first row and stops at one hit. A customer hidden by the
        // filter is not found, so the size check fails the test.
        const QModelIndexList found =
            page()->customerFilter()->match(page()->customerFilter()->index(0, 0), Qt::DisplayRole, name, 1,
                                            Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // The index belongs to the filter model, so it goes to the view's selection without being
        // mapped back to the source list.
        page()->lbCustomerMaintSelect->selectionModel()->select(found.first(),
                                                                QItemSelectionModel::ClearAndSelect);
    }
    void chooseAndWait(const QString& name)
    {
        // Waits for the signal that carries this very name. A late reply for an earlier choice
        // therefore cannot end the wait.
        QString loaded;
        auto c = QObject::connect(page(), &CustomerMaintenancePage::customerLoaded,
                                  [&](const QString& customer) { loaded = customer; });
        choose(name);
        ASSERT_TRUE(test::processEventsUntil([&] { return loaded == name; }));
        QObject::disconnect(c);
    }
    QString detail(const QString& name) const
    {
        for (int row = 0; row < page()->lbCustomerMaintenance->rowCount(); ++row)
            if (page()->lbCustomerMaintenance->item(row, 0)->text() == name)
                return page()->lbCustomerMaintenance->item(row, 1)->text();
        return u"<none>"_s;
    }
    QStringList changes() const
    {
        QStringList rows;
        for (int i = 0; i < page()->lbCustomerMaintChanges->count(); ++i)
            rows << page()->lbCustomerMaintChanges->item(i)->text();
        return rows;
    }
    // Each comparison adds 0 or 1. The count runs over the whole journal, so a test that wants to
    // see "nothing new" has to note the number beforehand.
    int posts(const QString& action) const
    {
        int n = 0;
        for (const standin::JournalEntry& e : service.journalFor(test::kCustomerMaint))
            n += e.value(u"action"_s) == action;
        return n;
    }
    // Asks whether the widget would show if the page did, so it works although these tests never
    // show the window.
    bool visible(QWidget* w) const { return w->isVisibleTo(page()); }
};

TEST_F(CustomerMaintenanceTest, TheAccountStateDecidesTheButton)
{
    openTab();
    EXPECT_EQ(page()->customers()->rowCount(), accounts::kClientCount);
    EXPECT_EQ(page()->lbCustomerMaintenance->item(0, 0)->text(), u"Select customer above."_s);

    struct Case {
        QString customer;
        bool active;
    };
    // Only the first customer is expected to be active. The other three must all read as blocked
    // and offer the button that activates.
    const Case cases[] = {{u"Kloof Boerdery"_s, true},
                          {accounts::kBlockedClient, false},
                          {accounts::kEmptyActiveClient, false},
                          {accounts::kTextActiveClient, false}};
    for (const Case& c : cases) {
        chooseAndWait(c.customer);
        EXPECT_TRUE(detail(u"Client Active"_s).startsWith(c.active ? u"Active"_s : u"ACCOUNT BLOCKED"_s))
            << c.customer.toStdString();
        EXPECT_EQ(visible(page()->btnCustomerLock), c.active);
        EXPECT_EQ(visible(page()->btnCustomerActive), !c.active);
        EXPECT_TRUE(visible(page()->lblSwitchAccount));
    }
    // "Status n" in any case goes to the changes; "Statusx" stays a detail.
    EXPECT_EQ(changes(), QStringList{u"Status 1 2025/02/01 admin: opened"_s});
    EXPECT_EQ(detail(u"Statusx"_s), u"not a status row"_s);
}

TEST_F(CustomerMaintenanceTest, ALateReplyForAnEarlierChoiceIsNotShownNorSwitched)
{
    openTab();
    const QString first = u"Berg Boerdery"_s;
    const QString second = u"Kloof Boerdery"_s;
    // The last two values tie the stall to requests for the first customer, so the reply for the
    // second one overtakes it.
    service.setFault(test::kCustomerMaint, {standin::Fault::Stall, -1, 1500, {}, 307, u"customer"_s, first});
    choose(first);
    chooseAndWait(second);
    // Lets the stalled reply arrive before anything is checked; otherwise the checks could pass
    // merely because it was still on its way.
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(page()->shownCustomer(), second);
    EXPECT_EQ(detail(u"Client Name"_s), second);

    page()->edtMaintenanceReason->setText(u"  unpaid  "_s);
    page()->btnCustomerLock->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    // Three loads: the first choice, the second choice, and the reload that follows the switch.
    ASSERT_TRUE(test::processEventsUntil([&] { return posts(u"loadcustomer"_s) >= 3; }));
    ASSERT_TRUE(test::finishRequests(pool));
    QList<standin::JournalEntry> changed;
    for (const standin::JournalEntry& e : service.journalFor(test::kCustomerMaint))
        if (e.value(u"action"_s) == u"changecustomer"_s)
            changed << e;
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].fieldNames(), (QStringList{u"username"_s, u"password"_s, u"action"_s, u"customer"_s,
                                                    u"oldvalue"_s, u"newvalue"_s, u"reason"_s}));
    EXPECT_EQ(changed[0].value(u"customer"_s), second);
    EXPECT_EQ(changed[0].value(u"oldvalue"_s), u"1"_s);
    EXPECT_EQ(changed[0].value(u"newvalue"_s), u"0"_s);
    EXPECT_EQ(changed[0].value(u"reason"_s), u"unpaid"_s);
    // The reload shows the new state and the service's new status row.
    EXPECT_TRUE(detail(u"Client Active"_s).startsWith(u"ACCOUNT BLOCKED"_s));
    EXPECT_TRUE(visible(page()->btnCustomerActive));
    // value(1) gives an empty string when there is no second row, so a missing row fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(changes().value(1), u"STATUS 2 blocked: unpaid"_s);
}

TEST_F(CustomerMaintenanceTest, SwitchingNeedsAReasonAndARefusalIsReported)
{
    openTab();
    chooseAndWait(u"Kloof Boerdery"_s);
    page()->edtMaintenanceReason->setText(u"   "_s);
    page()->btnCustomerLock->click();
    // A reason of blanks counts as none. The refusal comes straight after the click, with no
    // question to answer first.
    EXPECT_EQ(test::messageText(), u"Please enter a valid reason why you want to switch Kloof Boerdery to BLOCKED"_s);
    test::closeMessages();
    EXPECT_EQ(posts(u"changecustomer"_s), 0);

    chooseAndWait(accounts::kRefusedClient);
    page()->edtMaintenanceReason->setText(u"test"_s);
    page()->btnCustomerLock->click();
    ASSERT_TRUE(test::answerQuestion(QMessageBox::Yes));
    ASSERT_TRUE(test::processEventsUntil([] { return test::messageText() == u"The account could not be changed."_s; }));
    EXPECT_EQ(posts(u"changecustomer"_s), 1);
}

TEST_F(CustomerMaintenanceTest, TheFilterLoadsOnlyWhenTheChoiceChanges)
{
    openTab();
    chooseAndWait(u"Kloof Boerdery"_s);
    // The journal is cumulative, so the count before the typing is the baseline for the checks
    // below.
    const int before = posts(u"loadcustomer"_s);
    // Keys that keep the chosen customer in the list load nothing.
    page()->SearchBox17->setText(u"kl"_s);
    page()->SearchBox17->setText(u"kloof"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(posts(u"loadcustomer"_s), before);
    EXPECT_EQ(detail(u"Client Name"_s), u"Kloof Boerdery"_s);
    // A filter that hides it leaves nothing chosen: the details empty and nothing is sent.
    page()->SearchBox17->setText(u"zzz"_s);
    ASSERT_TRUE(test::finishRequests(pool));
    EXPECT_EQ(posts(u"loadcustomer"_s), before);
    EXPECT_EQ(page()->lbCustomerMaintenance->rowCount(), 0);
    EXPECT_TRUE(changes().isEmpty());
    EXPECT_FALSE(visible(page()->btnCustomerLock));
}

TEST_F(CustomerMaintenanceTest, NoConnectionShowsItsRow)
{
    // Set before the tab opens, because opening it is what sends the list request.
    service.setFault(test::kCustomerMaint, {standin::Fault::Refuse});
    openTab();
    EXPECT_EQ(page()->lbCustomerMaintenance->item(0, 0)->text(), u"Could not get list of clients, please try again."_s);
    EXPECT_EQ(page()->customers()->rowCount(), 0);
}

} // namespace
} // namespace ovira
