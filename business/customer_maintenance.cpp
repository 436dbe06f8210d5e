/*
 * Shows a customer's details and changes and switches the account between active and blocked. The
 * client list is loaded first; a new selection then loads that customer, and the reply decides
 * which switch button is offered. Both loads send their request on a worker and pass the result on
 * in a shared object, while a load sequence for each and a stamp of the sign-in decide whether the
 * answer is still wanted. The switch buttons carry their customer and state as properties, so a
 * press doesn't depend on the current selection. After a switch the chosen customer is loaded
 * again.
 */
#include "business/customer_maintenance.h"

#include "core/accounts/accounts_replies.h"
#include "core/net/requests.h"
#include "core/thread/task_thread.h"
#include "ui/ask_yes_no.h"
#include "ui/list_pictures.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/table_cells.h"
#include "ui/translation.h"
#include "ui/widget_cells_table.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Dynamic properties on both switch buttons: the customer a press acts on and the account's state
// when it was loaded. setAccountButtons writes them and btnCustomerActiveClick reads them.
const char kCustomerProperty[] = "customer";
const char kActiveProperty[] = "accountActive";

// The button starts hidden, since it has no customer to act on until a reply has been shown.
QPushButton* accountButton(QWidget* parent, const QString& caption, const char* colour)
{
    auto* button = new QPushButton(parent);
    setTranslatableText(button, caption);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QString::fromLatin1("QPushButton { background: %1; color: white; border-radius: 8px;"
                                              " padding: 6px 18px; font-weight: bold; }")
                              .arg(QLatin1String(colour)));
    button->hide();
    return button;
}

} // namespace

CustomerMaintenancePage::CustomerMaintenancePage(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    Label102 = new QLabel(this);
    setTranslatableText(Label102, u"Customer Maintenance"_s);
    QFont f = Label102->font();
    f.setPointSize(25);
    Label102->setFont(f);
    Label112 = new QLabel(this);
    setTranslatableText(Label112, u"Select Customer To Maintain:"_s);
    f.setPointSize(15);
    Label112->setFont(f);
    Image20 = new QToolButton(this);
    Image20->setIcon(QIcon(LoadResourceImage(u"exportcsv"_s, QSize(32, 32), 2.0)));
    Image20->setIconSize(QSize(32, 32));
    Image20->setAutoRaise(true);
    setTranslatableToolTip(Image20, u"Export to Excel"_s);
    setTranslatableAccessibleName(Image20, u"Export to Excel"_s);

    SearchBox17 = new QLineEdit(this);
    setTranslatableText(SearchBox17, u"Filter Clients"_s);
    setTranslatableAccessibleName(SearchBox17, u"Filter Clients"_s);
    SearchBox17->setClearButtonEnabled(true);
    m_customers = new QStringListModel(this);
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(m_customers);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    lbCustomerMaintSelect = new QListView(this);
    lbCustomerMaintSelect->setModel(m_filter);
    lbCustomerMaintSelect->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbCustomerMaintSelect->setSelectionMode(QAbstractItemView::SingleSelection);
    lbCustomerMaintSelect->setMinimumSize(495, 123);
    lbCustomerMaintSelect->setStyleSheet(u"QListView { border: 2px solid #3060c0; }"_s);
    Label112->setBuddy(lbCustomerMaintSelect);
    setTranslatableAccessibleName(lbCustomerMaintSelect, u"Select Customer To Maintain"_s);

    // Its notice spans both columns: a screen reader reads it once.
    lbCustomerMaintenance = new WidgetCellsTable(this);
    lbCustomerMaintenance->setColumnCount(2);
    setTranslatableAccessibleName(lbCustomerMaintenance, u"Customer Maintenance"_s);
    lbCustomerMaintenance->horizontalHeader()->hide();
    lbCustomerMaintenance->verticalHeader()->hide();
    lbCustomerMaintenance->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lbCustomerMaintenance->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    lbCustomerMaintenance->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbCustomerMaintenance->setSelectionMode(QAbstractItemView::NoSelection);
    lbCustomerMaintenance->setMinimumSize(495, 177);

    btnCustomerActive = accountButton(this, u"Activate Account"_s, "#90ee90");
    btnCustomerLock = accountButton(this, u"Lock account!"_s, "#ff6347");
    lblSwitchAccount = new QWidget(this);
    auto* switchRow = new QHBoxLayout(lblSwitchAccount);
    switchRow->setContentsMargins(0, 0, 0, 0);
    auto* switchLabel = new QLabel(lblSwitchAccount);
    setTranslatableText(switchLabel, u"Switch Account:"_s);
    switchLabel->setFont(f);
    edtMaintenanceReason = new QLineEdit(lblSwitchAccount);
    edtMaintenanceReason->setMaxLength(20);
    edtMaintenanceReason->setAlignment(Qt::AlignCenter);
    setTranslatableText(edtMaintenanceReason, u"Reason to switch?"_s);
    setTranslatableAccessibleName(edtMaintenanceReason, u"Reason to switch?"_s);
    switchRow->addWidget(switchLabel);
    switchRow->addWidget(edtMaintenanceReason, 1);
    lblSwitchAccount->hide();

    lbCustomerMaintChanges = new QListWidget(this);
    setTranslatableAccessibleName(lbCustomerMaintChanges, u"Changes"_s);
    lbCustomerMaintChanges->setMinimumSize(495, 144);

    auto* grid = new QGridLayout(this);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(Label102);
    titleRow->addStretch(1);
    titleRow->addWidget(Image20);
    grid->addLayout(titleRow, 0, 0, 1, 2);
    grid->addWidget(Label112, 1, 0);
    grid->addWidget(SearchBox17, 2, 0);
    grid->addWidget(lbCustomerMaintSelect, 3, 0);
    grid->addWidget(lbCustomerMaintenance, 4, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCustomerActive);
    buttons->addWidget(btnCustomerLock);
    buttons->addWidget(lblSwitchAccount, 1);
    grid->addLayout(buttons, 5, 0);
    grid->addWidget(lbCustomerMaintChanges, 6, 0);
    // The lists take the page's width: a customer's details and changes are long lines of text.
    grid->setColumnStretch(0, 1);
    // Row 7 holds nothing and takes the spare height, which keeps the rows above together at the
    // top.
    grid->setRowStretch(7, 1);

    connect(Image20, &QToolButton::clicked, this, &CustomerMaintenancePage::exportRequested);
    connect(SearchBox17, &QLineEdit::textChanged, this, [this](const QString& text) {
        // A fixed string matches characters such as "(" and "." literally. The filter can take the
        // selected row out of the list, so the selection is looked at again at once.
        m_filter->setFilterFixedString(text);
        btnCustomerMaintLoadClick();
    });
    // setModel gives the view a new selection model, so this connection has to come after it.
    // Replacing the model later would leave the connection on the old one.
    connect(lbCustomerMaintSelect->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { btnCustomerMaintLoadClick(); });
    connect(btnCustomerActive, &QPushButton::clicked, this, [this] { btnCustomerActiveClick(btnCustomerActive); });
    connect(btnCustomerLock, &QPushButton::clicked, this, [this] { btnCustomerActiveClick(btnCustomerLock); });
    connect(lbCustomerMaintenance, &QTableWidget::cellClicked, this, [this](int row, int) {
        // The "Client Active" row hands its customer and state to both buttons.
        QTableWidgetItem* item = lbCustomerMaintenance->item(row, 0);
        // Only the row that showCustomer marked has data in this role, so a click on another row
        // or on a notice does nothing.
        if (item && item->data(Qt::UserRole).isValid())
            setAccountButtons(item->data(Qt::UserRole).toString(), item->data(Qt::UserRole + 1).toBool());
    });
}

QString CustomerMaintenancePage::selectedCustomer() const
{
    const QModelIndexList chosen = lbCustomerMaintSelect->selectionModel()->selectedRows();
    return chosen.isEmpty() ? QString() : chosen.first().data().toString();
}

void CustomerMaintenancePage::hideSwitch()
{
    btnCustomerActive->hide();
    btnCustomerLock->hide();
    lblSwitchAccount->hide();
}

void CustomerMaintenancePage::clearDetails()
{
    lbCustomerMaintenance->setRowCount(0);
    lbCustomerMaintChanges->clear();
    hideSwitch();
}

// The text sits in one cell across both columns, so showCustomer has to clear the span before it
// fills in pairs of name and value.
void CustomerMaintenancePage::showNotice(const QString& text)
{
    lbCustomerMaintenance->clearSpans();
    lbCustomerMaintenance->setRowCount(1);
    auto* item = new QTableWidgetItem(translated(text));
    lbCustomerMaintenance->setItem(0, 0, item);
    lbCustomerMaintenance->setSpan(0, 0, 1, 2);
}

// Advancing both sequences makes loads still under way stale, so their answers can't refill the
// page. m_asked is emptied before the search box because clearing the box can run
// btnCustomerMaintLoadClick, which then finds nothing chosen and nothing asked, and returns.
void CustomerMaintenancePage::clear()
{
    m_listLoads.next({}, {}, {});
    m_customerLoads.next({}, {}, {});
    clearDetails();
    m_customers->setStringList({});
    m_asked.clear();
    m_shown.clear();
    SearchBox17->clear();
    edtMaintenanceReason->clear();
    // An empty customer disarms both buttons: btnCustomerActiveClick returns before it asks
    // anything.
    setAccountButtons({}, false);
}

void CustomerMaintenancePage::TabItem11Click()
{
    clearDetails();
    // Resetting the string list drops the selection without a selectionChanged signal, so m_asked
    // and m_shown are emptied by hand. The search text stays and filters the new list too.
    m_customers->setStringList({});
    m_asked.clear();
    m_shown.clear();
    m_customerLoads.next({}, {}, {}); // a customer reply still on its way is no longer wanted
    const SignInState& state = m_services.signIn();
    const FormFields fields = customerMaintForm(state.sCurrentUser, state.sCurrentPassword, u"listclients"_s);
    const LoadToken token = m_listLoads.next({}, {}, {});
    const HttpClient& client = m_services.NetHTTPClient1();
    auto result = std::make_shared<HttpResult>();
    auto thread = std::make_shared<TaskThread>();
    // Runs on a worker, so it captures no widget: the form is copied, and the result is shared
    // with done, which fills the page. The client is held by reference and has to outlive the
    // task.
    thread->work = [&client, fields, result] {
        *result = client.postForm(client.url(QString::fromLatin1(kCustomerMaintScript)), fields);
    };
    thread->done = [this, result] {
        if (!result->transportOk) {
            clearDetails();
            showNotice(u"Could not get list of clients, please try again."_s);
        } else if (const std::optional<QStringList> names = readClientList(result->body)) {
            m_customers->setStringList(*names);
            showNotice(u"Select customer above."_s);
        }
        Q_EMIT customerListLoaded();
    };
    const SessionStamp stamp = state.stamp();
    // The answer is dropped if a newer list load has begun or the sign-in is no longer the one
    // that asked. Token and stamp are taken before the start, so they describe this request.
    thread->stillWanted = [this, token, stamp] {
        return m_listLoads.isNewest(token) && m_services.signIn().isCurrent(stamp, StampScope::SignIn);
    };
    thread->Start(this, m_services.pool());
}

// m_asked is the customer last asked for, not necessarily the one shown. Typing in the search box
// calls this on each change; while the same row stays selected, its name equals m_asked and no
// request goes out. force gets past that test, for the reload after a switch.
void CustomerMaintenancePage::btnCustomerMaintLoadClick(bool force)
{
    const QString customer = selectedCustomer();
    if (!force && customer == m_asked)
        return;
    m_asked = customer;
    // What belongs to the previous customer goes before the request starts, so no switch button
    // for that customer can be pressed while the new details load.
    lbCustomerMaintChanges->clear();
    hideSwitch();
    if (customer.isEmpty()) {
        m_customerLoads.next({}, {}, {}); // what is still on its way is for a customer no longer chosen
        m_shown.clear();
        clearDetails();
        return;
    }
    lbCustomerMaintenance->setRowCount(0);
    const SignInState& state = m_services.signIn();
    const FormFields fields = loadCustomerForm(state.sCurrentUser, state.sCurrentPassword, customer);
    const LoadToken token = m_customerLoads.next({}, {}, customer);
    const HttpClient& client = m_services.NetHTTPClient1();
    auto result = std::make_shared<HttpResult>();
    auto thread = std::make_shared<TaskThread>();
    thread->work = [&client, fields, result] {
        *result = client.postForm(client.url(QString::fromLatin1(kCustomerMaintScript)), fields);
    };
    thread->done = [this, result, customer] {
        if (!result->transportOk) {
            m_shown.clear();
            showNotice(u"Could not load customer details, please try again."_s);
        } else {
            showCustomer(customer, readCustomer(result->body));
        }
        // Emitted after a failure as well, so a listener learns that the load has ended, not that
        // it succeeded.
        Q_EMIT customerLoaded(customer);
    };
    const SessionStamp stamp = state.stamp();
    thread->stillWanted = [this, token, stamp] {
        return m_customerLoads.isNewest(token) && m_services.signIn().isCurrent(stamp, StampScope::SignIn);
    };
    thread->Start(this, m_services.pool());
}

void CustomerMaintenancePage::showCustomer(const QString& customer, const CustomerReply& reply)
{
    m_shown = reply.read ? customer : QString();
    if (!reply.read)
        return;
    // A notice may have left its span on row 0, where it would cover the value of the first
    // detail.
    lbCustomerMaintenance->clearSpans();
    lbCustomerMaintenance->setRowCount(int(reply.details.size()));
    for (int row = 0; row < int(reply.details.size()); ++row) {
        const CustomerDetail& detail = reply.details[row];
        auto* name = new QTableWidgetItem(detail.name);
        auto* value = new QTableWidgetItem(detail.value);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // This row shows a state text and a › mark in place of the service's value, and its name
        // cell keeps the customer and state for the click handler. With active false the value
        // reads "ACCOUNT BLOCKED", before translation.
        if (detail.name.compare(u"Client Active"_s, Qt::CaseInsensitive) == 0 && reply.hasClientActive) {
            value->setText(translated(reply.active ? u"Active"_s : u"ACCOUNT BLOCKED"_s) + u"  \u203A"_s);
            name->setData(Qt::UserRole, customer);
            name->setData(Qt::UserRole + 1, reply.active);
        }
        lbCustomerMaintenance->setItem(row, 0, name);
        lbCustomerMaintenance->setItem(row, 1, value);
    }
    fitColumnsToContent(lbCustomerMaintenance);
    lbCustomerMaintChanges->addItems(reply.changes);
    if (reply.hasClientActive) {
        // The buttons act on the customer this reply is about, whatever is chosen by the time they are pressed.
        setAccountButtons(customer, reply.active);
        // The one button shown offers the opposite state: an active account gets the lock button,
        // a blocked one the activate button.
        btnCustomerLock->setVisible(reply.active);
        btnCustomerActive->setVisible(!reply.active);
        lblSwitchAccount->show();
        edtMaintenanceReason->clear();
    }
}

void CustomerMaintenancePage::setAccountButtons(const QString& customer, bool active)
{
    for (QPushButton* button : {btnCustomerActive, btnCustomerLock}) {
        button->setProperty(kCustomerProperty, customer);
        button->setProperty(kActiveProperty, active);
    }
}

// The stored state, not the button pressed, sets the direction: wasActive true asks for BLOCKED,
// false for ACTIVE.
void CustomerMaintenancePage::btnCustomerActiveClick(QPushButton* sender)
{
    const QString customer = sender->property(kCustomerProperty).toString();
    const bool wasActive = sender->property(kActiveProperty).toBool();
    if (customer.isEmpty())
        return;
    const QString target = wasActive ? u"BLOCKED"_s : u"ACTIVE"_s;
    // Trimmed before the test, so a reason made of spaces is turned down like an empty one.
    const QString reason = edtMaintenanceReason->text().trimmed();
    if (reason.isEmpty()) {
        ShowPlainMessage(u"Please enter a valid reason why you want to switch "_s + customer + u" to "_s + target,
                         {}, this);
        edtMaintenanceReason->setFocus();
        return;
    }
    // Customer, state and reason are captured by value when the question is put, so the write
    // sends what the question named even if the selection changes meanwhile.
    askYesNo(translated(u"Really change "_s + customer + u" to "_s + target + u"?"_s), this,
             [this, customer, wasActive, reason] {
                 const SignInState& state = m_services.signIn();
                 WriteAction action;
                 action.scriptPath = QString::fromLatin1(kCustomerMaintScript);
                 action.fields =
                     changeCustomerForm(state.sCurrentUser, state.sCurrentPassword, customer, wasActive, reason);
                 action.refusedMessage = u"The account could not be changed."_s;
                 action.connectionMessage = u"Problem with connection"_s;
                 action.busyWidgets = {btnCustomerActive, btnCustomerLock};
                 const SessionStamp stamp = state.stamp();
                 action.stillWanted = [this, stamp] {
                     return m_services.signIn().isCurrent(stamp, StampScope::SignIn);
                 };
                 action.done = [this](WriteOutcome outcome, const HttpResult&) {
                     Q_EMIT switchFinished(outcome == WriteOutcome::Sukses);
                 };
                 // Forced, because the selected customer is normally still the one in m_asked and
                 // the load would be skipped. It loads whoever is selected by then, and with no
                 // selection it only clears the details. ReloadAfter::Always asks for this after a
                 // failed write too.
                 action.reload = [this] { btnCustomerMaintLoadClick(true); };
                 action.reloadAfter = ReloadAfter::Always;
                 postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
             });
}

} // namespace ovira

#include "moc_customer_maintenance.cpp"
