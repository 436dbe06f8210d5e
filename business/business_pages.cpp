/*
 * Builds the tab pages of the business part, two of them bare titled pages, while the quotes page
 * keeps a toolbar row with stock buttons and a stretch below it that setDesk later exchanges for
 * the desk.
 */
#include "business/business_pages.h"

#include "ui/named_button.h"
#include "ui/translation.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

AccountingPage::AccountingPage(QWidget* parent) : TabPage(u"Accounting"_s, parent) {}

QuotesPage::QuotesPage(QWidget* parent) : TabPage(u"Quotes"_s, parent)
{
    auto* row = new QHBoxLayout;
    btnCaptureNewStock = namedButton(u"Capture new stock from supplier"_s, this, "btnCaptureNewStock");
    btnRentalStock = namedButton(u"Rentals Overview"_s, this, "btnRentalStock");
    // Both are shown by the business desk for users who may capture stock.
    btnCaptureNewStock->hide();
    btnRentalStock->hide();
    row->addWidget(btnCaptureNewStock);
    row->addWidget(btnRentalStock);
    row->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addStretch(1);
}

AccountsListPage::AccountsListPage(QWidget* parent) : TabPage(u"Accounts List"_s, parent) {}

void QuotesPage::setDesk(QWidget* desk)
{
    // The cast holds because the constructor gave the page a QVBoxLayout. Call this once: it
    // removes the last layout item, which is the stretch the first time and would be the desk
    // after that.
    auto* column = static_cast<QVBoxLayout*>(layout());
    delete column->takeAt(column->count() - 1); // the page's stretch: the desk fills the page instead
    column->addWidget(desk, 1);
}

void QuotesPage::setStockButtonsShown(bool shown)
{
    btnCaptureNewStock->setVisible(shown);
    btnRentalStock->setVisible(shown);
}

} // namespace ovira

#include "moc_business_pages.cpp"
