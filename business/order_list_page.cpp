/*
 * Shows the previous orders under a consultant and a status filter and signals which one is to be
 * opened. prepareLoad supplies the filter texts for a request and empties the table; loadOrderList
 * then reads the reply, refreshes both filters while keeping the choice where it can, and fills
 * the table's model. orderRows and orderAt read back what the list shows.
 */
#include "business/order_list_page.h"

#include "ui/business_list.h"
#include "ui/item_actions.h"
#include "ui/named_button.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

OrderListPage::OrderListPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"tabOrderList"_s);
    auto* column = new QVBoxLayout(this);
    Label81 = new QLabel(this);
    setTranslatableText(Label81, u"Stock orders"_s);
    QFont title = Label81->font();
    title.setPointSize(20);
    Label81->setFont(title);
    column->addWidget(Label81);

    GroupBox6 = new QGroupBox(this);
    setTranslatableText(GroupBox6, u"Order new stock from headoffice"_s);
    btnCreateNewOrder = namedButton(u"Create new order"_s, GroupBox6, "btnCreateNewOrder");
    auto* create = new QHBoxLayout(GroupBox6);
    create->addWidget(btnCreateNewOrder);
    create->addStretch(1);
    column->addWidget(GroupBox6);

    GroupBox5 = new QGroupBox(this);
    setTranslatableText(GroupBox5, u"Previous orders"_s);
    auto* previous = new QVBoxLayout(GroupBox5);
    auto* filters = new QHBoxLayout;
    cbOrdersConsultants = new QComboBox(GroupBox5);
    cbOrdersConsultants->setObjectName(u"cbOrdersConsultants"_s);
    cbOrdersConsultants->setMaxVisibleItems(20);
    cbOrdersConsultants->setFixedWidth(188);
    cbOrdersStatus = new QComboBox(GroupBox5);
    cbOrdersStatus->setObjectName(u"cbOrdersStatus"_s);
    cbOrdersStatus->setMaxVisibleItems(20);
    cbOrdersStatus->setFixedWidth(126);
    btnLoadOrders = namedButton(u"Refresh"_s, GroupBox5, "btnLoadOrders");
    filters->addWidget(cbOrdersConsultants);
    filters->addWidget(cbOrdersStatus);
    filters->addWidget(btnLoadOrders);
    filters->addStretch(1);
    previous->addLayout(filters);
    m_orders = new BusinessRowsModel(this);
    lbExistingOrders =
        new BusinessList(m_orders, 0,
                         {translated(u"Order Number"_s), translated(u"Waybill Number"_s), translated(u"Date Created"_s),
                          translated(u"Date In Transit"_s), translated(u"Order Status"_s)},
                         GroupBox5);
    lbExistingOrders->setObjectName(u"lbExistingOrders"_s);
    setTranslatableAccessibleName(lbExistingOrders, u"Previous orders"_s);
    previous->addWidget(lbExistingOrders, 1);
    column->addWidget(GroupBox5, 1);

    pressCurrentRowOnKeys(lbExistingOrders);
    connect(lbExistingOrders, &BusinessList::linkClicked, this,
            [this](const QString& order) { Q_EMIT openOrder(order); });
}

// Makes sure both filters hold a value before a request. On the first load the boxes are empty, so
// the current user and "not completed" go in; a box with entries but no choice takes its first.
OrderListPage::Filters OrderListPage::prepareLoad(const QString& currentUser)
{
    Filters f;
    if (cbOrdersConsultants->count() == 0) {
        cbOrdersConsultants->addItem(currentUser);
        cbOrdersConsultants->setCurrentIndex(0);
    } else if (cbOrdersConsultants->currentIndex() < 0) {
        cbOrdersConsultants->setCurrentIndex(0);
    }
    f.consultant = cbOrdersConsultants->currentText();
    if (cbOrdersStatus->count() == 0) {
        // Left untranslated, as this very text is returned as the status filter.
        cbOrdersStatus->addItem(u"not completed"_s);
        cbOrdersStatus->setCurrentIndex(0);
    } else if (cbOrdersStatus->currentIndex() < 0) {
        cbOrdersStatus->setCurrentIndex(0);
    }
    f.status = cbOrdersStatus->currentText();
    // Emptied before the reply comes, so a request that brings none leaves an empty table, not the
    // former orders.
    m_orders->setRows({});
    return f;
}

// Each part of the reply is optional. Without consultants or statuses that filter stays as it is,
// but without orders or stock items the table and captureStockItems become empty.
void OrderListPage::loadOrderList(const QByteArray& reply, const QString& currentUser)
{
    const OrderListReply list = readOrderList(reply);
    if (list.consultants) {
        // The choice has to be read before clear() removes it; the current user stands in when
        // nothing is chosen.
        const QString chosen =
            cbOrdersConsultants->currentIndex() >= 0 ? cbOrdersConsultants->currentText() : currentUser;
        cbOrdersConsultants->clear();
        cbOrdersConsultants->addItems(*list.consultants);
        int at = cbOrdersConsultants->findText(chosen, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // A chosen consultant the reply does not list is put back on top, so the filter keeps its
        // value: with B chosen and A, C received, the box holds B, A, C at index 0.
        if (at < 0) {
            cbOrdersConsultants->insertItem(0, chosen);
            at = 0;
        }
        cbOrdersConsultants->setCurrentIndex(at);
    }
    if (list.statuses) {
        const QString chosen = cbOrdersStatus->currentIndex() >= 0 ? cbOrdersStatus->currentText() : QString();
        cbOrdersStatus->clear();
        cbOrdersStatus->addItems(*list.statuses);
        const int at = cbOrdersStatus->findText(chosen, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // Unlike a consultant, a status no longer listed is not put back: the first entry is
        // taken, or -1 if the list came empty, and prepareLoad then fills the box at the next
        // load.
        cbOrdersStatus->setCurrentIndex(at >= 0 ? at : (cbOrdersStatus->count() > 0 ? 0 : -1));
    }
    std::vector<BusinessRow> rows;
    if (list.orders) {
        rows.reserve(list.orders->size());
        for (const OrderSummary& o : *list.orders) {
            BusinessRow row;
            // orderAt returns this tag, so it must stay the plain order number.
            row.tag = o.order;
            row.detail = o.order + u' ' + o.waybill + u' ' + o.status;
            row.cells = {BusinessCell(o.order, Qt::AlignLeft | Qt::AlignVCenter, true), BusinessCell(o.waybill),
                         BusinessCell(o.dte, Qt::AlignCenter), BusinessCell(o.tsSent, Qt::AlignCenter),
                         BusinessCell(o.status, Qt::AlignCenter)};
            rows.push_back(std::move(row));
        }
    }
    m_orders->setRows(std::move(rows));
    captureStockItems = list.stockItems.value_or(std::vector<StockChoice>{});
}

// Counts the list's visible rows; orderAt takes an index into those same rows.
int OrderListPage::orderRows() const
{
    return lbExistingOrders->visibleRows();
}

QString OrderListPage::orderAt(int row) const
{
    return lbExistingOrders->visibleRow(row).tag;
}

} // namespace ovira

#include "moc_order_list_page.cpp"
