#include "business/business_pages.h"

namespace ovira {

using namespace Qt::StringLiterals;

AccountingPage::AccountingPage(QWidget* parent) : TabPage(u"Accounting"_s, parent) {}

QuotesPage::QuotesPage(QWidget* parent) : TabPage(u"Quotes"_s, parent) {}

AccountsListPage::AccountsListPage(QWidget* parent) : TabPage(u"Accounts List"_s, parent) {}

} // namespace ovira
