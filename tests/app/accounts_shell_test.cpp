/*
 * Two users take turns in one window. The first fills the accounting lists and leaves a reload
 * waiting on the service; the second signs in after the sign-out. The same view object is read
 * before and after, so whatever is not cleared shows up in the row counts, and a counter on the
 * load signal tells a dropped reload from one that was drawn.
 */
#include "business/accounts_list_page.h"
#include "business/customer_maintenance.h"
#include "business/invoicing_table.h"
#include "signin/sign_in.h"
#include "tests/app/signed_in_window.h"

#include <QComboBox>
#include <QListView>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace ovira {
namespace {

const QString kAccountsList = u"/actcode/apps/accountsList.php"_s;

class AccountsShellTest : public test::SignedInWindowTest {
protected:
    AccountsListView* accounts() const
    {
        return window->page(Tab::tabAccountsList)->findChild<AccountsListView*>();
    }

    // Counting starts before the click, so a farm list reload that finishes quickly is not missed;
    // the first one finished after the click ends the wait. The ASSERT leaves only this function,
    // so a caller wraps it in ASSERT_NO_FATAL_FAILURE.
    void logInAs(const QString& user, const QString& password)
    {
        int reloads = 0;
        auto counting = QObject::connect(window->farmList(), &FarmList::reloadFinished, [&reloads] { ++reloads; });
        window->loginPage()->edtUsername->setText(user);
        window->loginPage()->edtPassword->setText(password);
        window->loginPage()->btnSave->click();
        ASSERT_TRUE(test::processEventsUntil([&] { return reloads > 0; }));
        QObject::disconnect(counting);
    }
};

// The accounting desk of one user must never show to the next: sign out with the lists shown and a reload still on
// its way, sign in as a user without the right, and nothing of the first is left.
TEST_F(AccountsShellTest, SigningOutClearsTheAccountsListsAndDropsTheLoadOnItsWay)
{
    AccountsListView* view = accounts();
    ASSERT_NE(view, nullptr);
    int loaded = 0, customersLoaded = 0;
    QObject counting; // the counters go with the test, not with the window
    QObject::connect(view, &AccountsListView::listsLoaded, &counting, [&loaded] { ++loaded; });
    QObject::connect(view->customers, &CustomerMaintenancePage::customerListLoaded, &counting,
                     [&customersLoaded] { ++customersLoaded; });
    window->btnAccounting->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return loaded == 1; }, 60000));
    view->tcAccountsList->setCurrentWidget(view->TabItem11);
    ASSERT_TRUE(test::processEventsUntil([&] { return customersLoaded == 1; }));
    // The lists must hold rows here, or the zero counts at the end would pass with nothing having
    // been cleared.
    ASSERT_GT(view->invoicing()->rowCount(), 0);
    ASSERT_GT(view->lbAccPending->rowCount(), 0);
    ASSERT_GT(view->customers->customers()->rowCount(), 0);
    view->SearchBox3->setText(u"P"_s);

    // The 1500 ms stall keeps the reload unanswered at sign-out. The first request to this script
    // filled the lists, so waiting for a second one shows the reload has left.
    service.setFault(kAccountsList, {.kind = standin::Fault::Stall, .delayMs = 1500});
    view->SpeedButton8Click();
    ASSERT_TRUE(service.waitForRequests(kAccountsList, 2, 10000));
    window->signInFlow()->LogOutOfOvira();
    ASSERT_NO_FATAL_FAILURE(logInAs(u"MixedCase"_s, u"Pa&ss=w+rd %1"_s));
    // Outstanding requests and queued events are run down first; checked earlier, the lists could
    // be empty merely because the late reply had not come yet.
    ASSERT_TRUE(test::finishRequests(pool));
    QCoreApplication::processEvents();

    EXPECT_EQ(loaded, 1); // the reload of the first user was dropped
    EXPECT_EQ(view->invoicing()->rowCount(), 0);
    EXPECT_EQ(view->lbAccToInvoice->model()->rowCount(), 0);
    EXPECT_EQ(view->lbAccPending->rowCount(), 0);
    EXPECT_EQ(view->lbAccCompleted->rowCount(), 0);
    EXPECT_EQ(view->cbconsultant->count(), 0);
    EXPECT_EQ(view->cbAccInvoiceUntil->count(), 0);
    EXPECT_EQ(view->cbNewInvoiceDate->count(), 0);
    EXPECT_TRUE(view->SearchBox3->text().isEmpty());
    EXPECT_TRUE(view->Panel34->isHidden());
    // The whole caption is compared, so anything added to it for the first user's rows fails.
    EXPECT_EQ(view->tcAccountsList->tabText(1), u"Pending"_s);
    EXPECT_EQ(view->customers->customers()->rowCount(), 0);
    EXPECT_EQ(view->customers->lbCustomerMaintenance->rowCount(), 0);
    EXPECT_TRUE(view->customers->shownCustomer().isEmpty());
    EXPECT_TRUE(window->btnAccounting->isHidden());
}

} // namespace
} // namespace ovira
