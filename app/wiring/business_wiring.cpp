#include "app/wiring/business_wiring.h"

#include "app/wiring/wiring.h"
#include "business/accounts_list_page.h"
#include "business/business_pages.h"
#include "business/quotes_desk.h"
#include "signin/farm_list.h"
#include "ui/program_services.h"

#include <QPushButton>

namespace ovira {

// The accounting desk, opened from the header's Accounting button; it needs the whole width.
void wireAccounts(Wiring& w)
{
    auto* accounts = new AccountsListView(w.services, w.page<TabPage>(Tab::tabAccountsList));
    fillPage(w.page<TabPage>(Tab::tabAccountsList), accounts);
    WiringShell* shell = &w.shell;
    SignInState* state = &w.signIn();
    QObject::connect(shell->btnAccounting, &QPushButton::clicked, accounts, [shell, state, accounts] {
        if (!state->bMaySeeAccounting)
            return;
        shell->ShowTab(Tab::tabAccountsList);
        shell->closeFarmPane();
        shell->showOtherFarmButton();
        accounts->btnAccountingClick();
    });
    QObject::connect(&w.events, &ShellEvents::signedOut, accounts, &AccountsListView::clearLists);
}

// The agents' quotes: the desk fills the Quotes page below its toolbar row; the farm list's button opens it.
void wireQuotes(Wiring& w)
{
    auto* quotes = w.page<QuotesPage>(Tab::tabQuotes);
    auto* desk = new QuotesDesk(w.services, quotes);
    QObject::connect(&w.events, &ShellEvents::signedOut, desk, &QuotesDesk::forgetUser);
    quotes->setDesk(desk);
    FarmList* farms = &w.farms;
    desk->farms = [farms] { return farms->farms(); };
    // The business pages want the whole width: the farm list slides shut and "Other farm" brings it back.
    WiringShell* shell = &w.shell;
    QObject::connect(desk, &QuotesDesk::showQuotesPage, w.owner(), [shell] {
        shell->ShowTab(Tab::tabQuotes);
        shell->slideFarmPaneShut();
    });
    SignInState* state = &w.signIn();
    QObject::connect(shell->Button19, &QPushButton::clicked, desk, [desk, state] {
        if (state->bMaySeeQuotes)
            desk->Button19Click(true);
    });
    // The Quotes toolbar's stock buttons follow the right (its desk sets them again each time it shows).
    QObject::connect(&w.events, &ShellEvents::rightsApplied, quotes,
                     [quotes, state] { quotes->setStockButtonsShown(state->bMayCaptureStock); });
}

} // namespace ovira
