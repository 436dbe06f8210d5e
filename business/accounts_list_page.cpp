/*
 * Builds the accounts page, a four-tab widget whose invoicing, pending and completed lists come
 * from a single service reply. btnAccountingClick empties the lists and posts the request on a
 * worker, and loadLists then spreads the parsed reply over the tabs. Changes go back by two
 * routes: invoice dates and comments pass through the update queue and are marked on their rows in
 * the model, while a pending change is marked complete by a request of its own. Load tokens and
 * sign-in stamps decide whether a reply is still wanted. clearLists has to run between two users,
 * because the combo boxes also serve as the memory of what has been loaded and chosen.
 */
#include "business/accounts_list_page.h"

#include "business/customer_maintenance.h"
#include "business/invoice_update_queue.h"
#include "business/invoicing_table.h"
#include "core/net/requests.h"
#include "core/thread/task_thread.h"
#include "core/util/files.h"
#include "core/util/reply_text.h"
#include "ui/ask_yes_no.h"
#include "ui/failure_message.h"
#include "ui/flow_layout.h"
#include "ui/focus_grow.h"
#include "ui/hint_events.h"
#include "ui/list_pictures.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/table_cells.h"
#include "ui/translation.h"
#include "ui/widget_cells_table.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// In the pending list red marks the old value and green the new one. The completed list uses the
// same red for its four value columns, so a change to kOldValue shows in both lists.
const QColor kOldValue(0xFF, 0x00, 0x00);
const QColor kNewValue(0x00, 0x80, 0x00);
const QColor kAccountsLink(0x00, 0x00, 0xFF);

// The invoicing columns' widths as designed: the least each column gets.
const QList<int> kInvoicingWidths{140, 200, 160, 90, 40, 105, 105, 125, 135, 150, 30};

// Makes a read-only table without selection. Its cells speak through hints and clicks alone, so
// whoever fills it has to put the row's record id into an item if a click is to find the record
// again.
QTableWidget* makeList(QWidget* parent, const QStringList& headings)
{
    // Read by a screen reader cell by cell: a picture cell by its hint, a "Complete" link pressed as its click.
    auto* list = new WidgetCellsTable(parent);
    // The number of headings fixes the number of columns. A new column therefore needs a heading
    // here and a place in the width lists and in the code that fills the rows.
    list->setColumnCount(int(headings.size()));
    QStringList shown;
    for (const QString& h : headings)
        shown << translated(h);
    list->setHorizontalHeaderLabels(shown);
    list->verticalHeader()->hide();
    list->setAlternatingRowColors(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setWordWrap(true);
    // Long headings wrap onto a second line rather than being cut.
    list->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    list->horizontalHeader()->setMinimumHeight(40);
    return list;
}

// One line in place of the rows ("Just a sec...", "No pending records.").
void setNoticeRow(QTableWidget* list, const QString& text)
{
    // The span left by an earlier notice is removed first, and going through zero rows discards
    // the old items, so the single new row holds nothing but the notice.
    list->clearSpans();
    list->setRowCount(0);
    list->setRowCount(1);
    auto* item = new QTableWidgetItem(translated(text));
    // The notice exists as one item in the first column. Lookups through the PComplete column find
    // no item there and so never take a notice for a record.
    item->setFlags(Qt::ItemIsEnabled);
    list->setItem(0, 0, item);
    list->setSpan(0, 0, 1, list->columnCount());
}

// The caller owns the new item until setItem hands it to a table. Only the horizontal alignment is
// passed in, as vertical centring is added here, and the item is enabled but neither selectable
// nor editable.
QTableWidgetItem* cell(const QString& text, const QColor& colour, Qt::Alignment align, const QString& hint)
{
    // Service text as received, never looked up in the dictionary.
    auto* item = new QTableWidgetItem(text);
    item->setForeground(colour);
    item->setTextAlignment(align | Qt::AlignVCenter);
    item->setToolTip(plainHint(hint));
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// Without a colour the result is an invalid QColor, which paintRow reads as "no background of its
// own".
QColor rowBackground(const std::optional<quint32>& argb)
{
    if (!argb)
        return {};
    // fromRgba keeps the alpha of the number, and that alpha is then cut to a fifth so that the
    // text stays readable. For example 0xFFFF0000 has alpha 1.0 and becomes red at 0.2, while a
    // number with alpha 00 stays fully transparent.
    QColor colour = QColor::fromRgba(*argb);
    colour.setAlphaF(colour.alphaF() * 0.2f);
    return colour;
}

void paintRow(QTableWidget* list, int row, const QColor& colour)
{
    // Only items already in the table are coloured, so a row must be filled before it is painted.
    // An invalid colour sets an empty brush, which lets the alternating row colours show again.
    for (int c = 0; c < list->columnCount(); ++c)
        if (QTableWidgetItem* item = list->item(row, c))
            item->setBackground(colour.isValid() ? QBrush(colour) : QBrush());
}

// An empty old value gives an empty hint instead of a bare "Was: " with nothing after it.
QString was(const QString& old)
{
    return old.isEmpty() ? QString() : u"Was: "_s + old;
}

} // namespace

// Builds all widgets first and connects them at the end, so the texts and models set during
// construction do not run the handlers. The account lists are not requested here; that waits for
// btnAccountingClick.
AccountsListView::AccountsListView(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    // programFolder, documentsFolder and openFile are read when an export runs, not copied into
    // the buttons' connections, so a value assigned later applies from the next export on.
    programFolder = services.dataFolder();
    documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    m_updates = new InvoiceUpdateQueue(services, this);
    openFile = OpenWithShell;

    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(this);
    setTranslatableText(title, u"Accounts List"_s);
    QFont big = title->font();
    big.setPointSize(18);
    title->setFont(big);
    spdReloadAccountTransactions = new QToolButton(this);
    spdReloadAccountTransactions->setObjectName(u"spdReloadAccountTransactions"_s);
    spdReloadAccountTransactions->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    setTranslatableToolTip(spdReloadAccountTransactions, u"Reload accounting transactions"_s);
    setTranslatableAccessibleName(spdReloadAccountTransactions, u"Reload accounting transactions"_s);
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(spdReloadAccountTransactions);
    column->addLayout(top);

    tcAccountsList = new QTabWidget(this);
    tcAccountsList->setObjectName(u"tcAccountsList"_s);
    tabInvoicing = new QWidget(tcAccountsList);
    tabAccPending = new QWidget(tcAccountsList);
    tabAccCompleted = new QWidget(tcAccountsList);
    TabItem11 = new QWidget(tcAccountsList);
    // The order of these calls matters: the captions below go by index, and btnAccountingClick,
    // clearLists, loadLists and showPending rewrite the caption of the pending tab as index 1.
    tcAccountsList->addTab(tabInvoicing, QString());
    tcAccountsList->addTab(tabAccPending, QString());
    tcAccountsList->addTab(tabAccCompleted, QString());
    tcAccountsList->addTab(TabItem11, QString());
    setTranslatableTabText(tcAccountsList, 0, u"Invoicing"_s);
    setTranslatableTabText(tcAccountsList, 1, u"Pending"_s);
    setTranslatableTabText(tcAccountsList, 2, u"Completed"_s);
    setTranslatableTabText(tcAccountsList, 3, u"Customer Maintenance"_s);
    column->addWidget(tcAccountsList, 1);

    // Invoicing.
    auto* invoicingColumn = new QVBoxLayout(tabInvoicing);
    auto* heading = new QLabel(tabInvoicing);
    setTranslatableText(heading, u"Probes to be invoiced"_s);
    heading->setFont(big);
    auto* choices = new QHBoxLayout;
    auto* untilLabel = new QLabel(tabInvoicing);
    setTranslatableText(untilLabel, u"Show outstanding probes up to:"_s);
    cbAccInvoiceUntil = new QComboBox(tabInvoicing);
    cbAccInvoiceUntil->setMaxVisibleItems(20);
    cbAccInvoiceUntil->setMinimumWidth(110);
    auto* consultantLabel = new QLabel(tabInvoicing);
    setTranslatableText(consultantLabel, u"Consultant:"_s);
    cbconsultant = new QComboBox(tabInvoicing);
    cbconsultant->setMaxVisibleItems(20);
    cbconsultant->setMinimumWidth(180);
    SpeedButton8 = new QPushButton(tabInvoicing);
    setTranslatableText(SpeedButton8, u"Reload"_s);
    imgExportAccountsList = new QToolButton(tabInvoicing);
    imgExportAccountsList->setIcon(QIcon(LoadResourceImage(u"exportcsv"_s, QSize(32, 32), 2.0)));
    imgExportAccountsList->setIconSize(QSize(32, 32));
    imgExportAccountsList->setAutoRaise(true);
    setTranslatableToolTip(imgExportAccountsList, u"Export to Excel"_s);
    setTranslatableAccessibleName(imgExportAccountsList, u"Export to Excel"_s);
    untilLabel->setBuddy(cbAccInvoiceUntil);
    consultantLabel->setBuddy(cbconsultant);
    for (QWidget* w : std::initializer_list<QWidget*>{untilLabel, cbAccInvoiceUntil, consultantLabel, cbconsultant,
                                                      SpeedButton8})
        choices->addWidget(w);
    choices->addStretch(1);
    choices->addWidget(imgExportAccountsList);
    SearchBox3 = new QLineEdit(tabInvoicing);
    setTranslatableText(SearchBox3, u"Search..."_s);
    setTranslatableAccessibleName(SearchBox3, u"Search"_s);
    SearchBox3->setClearButtonEnabled(true);
    {
        QFont f = SearchBox3->font();
        f.setPixelSize(15);
        SearchBox3->setFont(f);
        SearchBox3->setStyleSheet(u"color: blue;"_s);
    }
    // SearchBox3Enter and SearchBox3Exit: room to type while it has the focus, a slim bar otherwise.
    new FocusGrow(SearchBox3, 45, 22);
    // The view shows the filter and the filter reads the model, so a row number from the view is a
    // filter row. It has to go through mapToSource before m_model->record can take it, or a search
    // would make it point at another probe.
    m_model = new InvoicingModel(this);
    m_filter = new InvoicingFilter(this);
    m_filter->setSourceModel(m_model);
    lbAccToInvoice = new QTableView(tabInvoicing);
    setTranslatableAccessibleName(lbAccToInvoice, u"Probes to be invoiced"_s);
    lbAccToInvoice->setModel(m_filter);
    lbAccToInvoice->setSelectionBehavior(QAbstractItemView::SelectRows);
    lbAccToInvoice->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbAccToInvoice->setAlternatingRowColors(true);
    lbAccToInvoice->verticalHeader()->hide();
    lbAccToInvoice->verticalHeader()->setDefaultSectionSize(26);
    lbAccToInvoice->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::SelectedClicked);
    lbAccToInvoice->setWordWrap(false);
    // The list needs an entry for each column up to ColumnCount, since it is read by column
    // number. A column designed at 40 whose heading asks for 70 gets 70; one designed at 200 with
    // the same heading keeps 200.
    const QList<int> widths = kInvoicingWidths;
    // Never narrower than its heading: a centred caption cut shows neither its start nor its end.
    for (int c = 0; c < InvoicingModel::ColumnCount; ++c)
        lbAccToInvoice->setColumnWidth(c, std::max(widths[c], lbAccToInvoice->horizontalHeader()->sectionSizeHint(c)));
    // The client (database and farm) and the comment are the long texts: they share the room left.
    lbAccToInvoice->horizontalHeader()->setSectionResizeMode(InvoicingModel::Client, QHeaderView::Stretch);
    lbAccToInvoice->horizontalHeader()->setSectionResizeMode(InvoicingModel::Comment, QHeaderView::Stretch);
    lbAccToInvoice->horizontalHeader()->setSectionResizeMode(InvoicingModel::Result, QHeaderView::Fixed);
    lbAccToInvoice->horizontalHeader()->setStretchLastSection(false);
    lblInvoicingNotice = new QLabel(tabInvoicing);
    lblInvoicingNotice->setTextFormat(Qt::PlainText);
    lblInvoicingNotice->hide();

    Panel34 = new QWidget(tabInvoicing);
    // Its eight controls do not fit one line of a narrow window: they go on as lines of text do, none squeezed.
    auto* panel = new FlowLayout(Panel34);
    lblItemsSelected = new QLabel(Panel34);
    auto* dateLabel = new QLabel(Panel34);
    setTranslatableText(dateLabel, u"New Invoice Date:"_s);
    cbNewInvoiceDate = new QComboBox(Panel34);
    cbNewInvoiceDate->setMaxVisibleItems(20);
    cbNewInvoiceDate->setMinimumWidth(110);
    btnAccInvDateMany = new QPushButton(Panel34);
    setTranslatableText(btnAccInvDateMany, u"Update Invoice Dates"_s);
    dateLabel->setBuddy(cbNewInvoiceDate);
    auto* commentLabel = new QLabel(Panel34);
    setTranslatableText(commentLabel, u"New Comment:"_s);
    Edit5 = new QLineEdit(Panel34);
    setTranslatableText(Edit5, u"New Comment for all selected"_s);
    // Room for its prompt: the line it sits on gives it no more than it asks.
    Edit5->setMinimumWidth(Edit5->fontMetrics().horizontalAdvance(Edit5->placeholderText()) + 24);
    commentLabel->setBuddy(Edit5);
    btnAccCommentMany = new QPushButton(Panel34);
    setTranslatableText(btnAccCommentMany, u"Update Comments"_s);
    btnExportAccountsToExcel = new QPushButton(Panel34);
    btnExportAccountsToExcel->setIcon(QIcon(LoadResourceImage(u"exportcsv"_s, QSize(24, 24), 2.0)));
    setTranslatableText(btnExportAccountsToExcel, u"Export selected items to Excel"_s);
    setTranslatableToolTip(btnExportAccountsToExcel, u"Export Selected items to Excel"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{lblItemsSelected, dateLabel, cbNewInvoiceDate,
                                                      btnAccInvDateMany, commentLabel, Edit5, btnAccCommentMany,
                                                      btnExportAccountsToExcel})
        panel->addWidget(w);
    // The panel starts hidden and disabled because nothing is selected yet;
    // selectmanyaccountstoupdate is what brings it up.
    Panel34->hide();
    Panel34->setEnabled(false);

    invoicingColumn->addWidget(heading);
    invoicingColumn->addLayout(choices);
    invoicingColumn->addWidget(SearchBox3);
    invoicingColumn->addWidget(lblInvoicingNotice);
    invoicingColumn->addWidget(lbAccToInvoice, 1);
    invoicingColumn->addWidget(Panel34);

    // Pending and completed.
    auto* pendingColumn = new QVBoxLayout(tabAccPending);
    auto* pendingTitle = new QLabel(tabAccPending);
    setTranslatableText(pendingTitle, u"Pending Transactions"_s);
    pendingTitle->setFont(big);
    lbAccPending = makeList(tabAccPending, {u"Captured"_s, QString(), u"Client"_s, u"Field Name Old"_s,
                                            u"Field Name New"_s, u"Probe Old"_s, u"Probe New"_s,
                                            u"Old Planting Date"_s, u"New Planting Date"_s, u"Old Harvest Date"_s,
                                            u"New Harvest Date"_s, u"Reason triggered"_s, QString()});
    setTranslatableAccessibleName(lbAccPending, u"Pending Transactions"_s);
    // showPending passes these same thirteen numbers to fitColumnsToContent after each fill, so a
    // width changed here has to be changed there too.
    const int pendingWidths[] = {170, 24, 140, 150, 150, 75, 75, 110, 110, 110, 110, 200, 90};
    for (int c = 0; c < PendingColumns; ++c)
        lbAccPending->setColumnWidth(c, pendingWidths[c]);
    lbAccPending->horizontalHeader()->setSectionResizeMode(PReason, QHeaderView::Stretch);
    pendingColumn->addWidget(pendingTitle);
    pendingColumn->addWidget(lbAccPending, 1);

    auto* completedColumn = new QVBoxLayout(tabAccCompleted);
    lbAccCompleted = makeList(tabAccCompleted, {u"Captured"_s, u"Client"_s, u"Field Name"_s, u"Probe"_s,
                                                u"Planting Date"_s, u"Harvest Date"_s, u"Reason triggered"_s,
                                                u"Comment"_s});
    setTranslatableAccessibleName(lbAccCompleted, u"Completed"_s);
    // Only the first six columns have widths. The reason and the comment, columns 6 and 7, stretch
    // over the room that is left.
    const int completedWidths[] = {170, 150, 250, 90, 150, 150};
    for (int c = 0; c < 6; ++c)
        lbAccCompleted->setColumnWidth(c, completedWidths[c]);
    lbAccCompleted->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Stretch);
    lbAccCompleted->horizontalHeader()->setSectionResizeMode(7, QHeaderView::Stretch);
    completedColumn->addWidget(lbAccCompleted, 1);

    auto* customerColumn = new QVBoxLayout(TabItem11);
    customers = new CustomerMaintenancePage(services, TabItem11);
    customerColumn->addWidget(customers);
    connect(customers, &CustomerMaintenancePage::exportRequested, this,
            &AccountsListView::imgExportAccountsListClick);
    // The tab is recognised by its widget, not by its index, and the customer page is told each
    // time its tab becomes the current one.
    connect(tcAccountsList, &QTabWidget::currentChanged, this, [this](int index) {
        if (tcAccountsList->widget(index) == TabItem11)
            customers->TabItem11Click();
    });

    connect(spdReloadAccountTransactions, &QToolButton::clicked, this, &AccountsListView::btnAccountingClick);
    connect(SpeedButton8, &QPushButton::clicked, this, &AccountsListView::SpeedButton8Click);
    connect(lbAccPending, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == PComplete)
            spdAccountingCompleteClick(row);
    });
    // The search is applied before the count is taken, so rows it has just hidden have already
    // left the selection when the panel's text is written.
    connect(SearchBox3, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter->setSearch(text);
        selectmanyaccountstoupdate();
    });
    // This must come after setModel, which gives the view a new selection model. Setting another
    // model later would leave this connection on the old one, and the panel would stop following
    // the selection.
    connect(lbAccToInvoice->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AccountsListView::selectmanyaccountstoupdate);
    // A model reset empties the selection without a selectionChanged signal. Without this
    // connection the panel would still offer to update rows that are gone.
    connect(m_filter, &QAbstractItemModel::modelReset, this, &AccountsListView::selectmanyaccountstoupdate);
    connect(btnAccInvDateMany, &QPushButton::clicked, this, &AccountsListView::btnAccInvDateManyClick);
    connect(btnAccCommentMany, &QPushButton::clicked, this, &AccountsListView::btnAccCommentManyClick);
    connect(imgExportAccountsList, &QToolButton::clicked, this, &AccountsListView::imgExportAccountsListClick);
    connect(btnExportAccountsToExcel, &QPushButton::clicked, this,
            &AccountsListView::btnExportAccountsToExcelClick);
    // A row's own comment: sent once per change the user makes.
    connect(m_model, &InvoicingModel::commentEdited, this, [this](const QString& id, const QString& comment) {
        // Busy is set before the update is queued, so it cannot overwrite a result that follows.
        // The last field, writeBack, is false because the text came from the model itself;
        // startUpdates passes true.
        m_model->setResult(id, InvoicingModel::RowResult::Busy);
        m_updates->enqueue({id, true, comment, false});
    });
    connect(m_updates, &InvoiceUpdateQueue::updateFinished, this,
            [this](const InvoiceUpdate& update, bool accepted) {
                // A value from the panel enters the model only once the service has accepted it,
                // with update.comment telling a comment from an invoice date. A refused update
                // changes no value here: the row gets its warning and m_updateRefused remembers it
                // until the queue is idle.
                if (accepted && update.writeBack) {
                    if (update.comment)
                        m_model->setComment(update.id, update.value);
                    else
                        m_model->setInvoiceDate(update.id, update.value);
                }
                m_model->setResult(update.id,
                                   accepted ? InvoicingModel::RowResult::Done : InvoicingModel::RowResult::Warning);
                m_updateRefused = m_updateRefused || !accepted;
            });
    // The warning picture sits at the row's right end, out of sight in a narrow window: the failures of a batch are
    // also said, once.
    connect(m_updates, &InvoiceUpdateQueue::idle, this, [this] {
        // The flag is read and cleared in one step, so the next batch starts without it. If three
        // of ten updates are refused, the three rows show the warning but the message appears
        // once.
        if (!std::exchange(m_updateRefused, false))
            return;
        ShowFailureMessage(u"Updates were not saved for the rows marked with a warning, please try again"_s, this);
    });
}

// Starts a load and returns at once. The old rows are replaced by waiting notices before the
// request goes out, so nobody can select or complete a row that the reply is about to replace.
void AccountsListView::btnAccountingClick()
{
    // An empty month list is the sign of a first load. It is tested now, before the reply can fill
    // the box; on later loads the months in the reply are dropped, which keeps the month the user
    // has chosen.
    const bool firstLoad = cbAccInvoiceUntil->count() == 0;
    Panel34->hide();
    Panel34->setEnabled(false);
    tcAccountsList->setCurrentWidget(tabInvoicing);
    setNoticeRow(lbAccPending, u"Just a sec..."_s);
    setNoticeRow(lbAccCompleted, u"Just a sec..."_s);
    m_updates->forgetRows();
    m_model->setRows({});
    setInvoicingNotice(u"Just a sec..."_s);
    tcAccountsList->setTabText(1, translated(u"Pending (..)"_s));

    SignInState& state = m_services.signIn();
    // With no consultant chosen, the signed-in user's name is added and selected, so the form
    // below has a name to send. This happens on the first load, and again when the last reply no
    // longer contained the chosen consultant.
    if (cbconsultant->currentIndex() < 0) {
        cbconsultant->addItem(state.sCurrentUser);
        cbconsultant->setCurrentIndex(cbconsultant->count() - 1);
    }
    // With no month chosen the form gets an empty one, as on a first load, when the box has not
    // been filled yet.
    const QString month = cbAccInvoiceUntil->currentIndex() >= 0 ? cbAccInvoiceUntil->currentText() : QString();
    const FormFields fields =
        accountsListForm(state.sCurrentUser, state.sCurrentPassword, randomId(), cbconsultant->currentText(), month);

    // Each load takes a new token. If the reload button at the top is pressed twice, the first
    // load's token is no longer the newest and only the second reply still counts as wanted.
    const LoadToken token = m_loads.next(state.sCurrentGroep, state.sCurrentPlaas, QString());
    const HttpClient& client = m_services.NetHTTPClient1();
    // The worker writes into this buffer and the done step reads it; the shared pointer keeps it
    // alive for both. The form fields are copied so that the worker touches no widget, but the
    // HTTP client is held by reference and must outlive the work.
    auto reply = std::make_shared<QByteArray>();
    auto thread = std::make_shared<TaskThread>();
    thread->work = [&client, fields, reply] {
        *reply = postWithRetry(client, client.url(QString::fromLatin1(kAccountsListScript)), fields, nullptr).body;
    };
    thread->done = [this, reply, firstLoad] {
        AccountsListReply read = readAccountsList(*reply);
        if (!firstLoad)
            read.months.reset();
        loadLists(read);
    };
    const SessionStamp stamp = state.stamp();
    // Both tests are needed: the token rules out a reply overtaken by a newer load, and the stamp
    // rules out one that belongs to an earlier sign-in.
    thread->stillWanted = [this, token, stamp] {
        return m_loads.isNewest(token) && m_services.signIn().isCurrent(stamp, StampScope::SignIn);
    };
    thread->Start(this, m_services.pool());
}

void AccountsListView::clearLists()
{
    // The token is taken only to outdate a load still under way, whose reply would otherwise fill
    // the lists again after they were cleared.
    m_loads.next({}, {}, {});
    m_updates->forgetRows();
    m_completing.clear();
    m_model->setRows({});
    for (QTableWidget* list : {lbAccPending, lbAccCompleted}) {
        list->clearSpans();
        list->setRowCount(0);
    }
    tcAccountsList->setTabText(1, translated(u"Pending"_s));
    setInvoicingNotice(QString());
    // The next user's first load fills the months again and asks for that user's own consultant.
    cbAccInvoiceUntil->clear();
    cbNewInvoiceDate->clear();
    cbconsultant->clear();
    // Clearing the box also sends textChanged, so the filter loses its search text and the next
    // user's rows are not hidden by it.
    SearchBox3->clear();
    Edit5->clear();
    Panel34->hide();
    Panel34->setEnabled(false);
    // loadLists normally restores this button, but a load outdated by the token above does not get
    // that far, so the button would stay on "Please wait".
    setTranslatableText(SpeedButton8, u"Reload"_s);
    SpeedButton8->setEnabled(true);
    customers->clear();
}

// The button stays disabled until loadLists or clearLists enables it again, which prevents a
// second load from the same button while one is running.
void AccountsListView::SpeedButton8Click()
{
    setTranslatableText(SpeedButton8, u"Please wait"_s);
    SpeedButton8->setEnabled(false);
    btnAccountingClick();
}

// Puts a reply on the page. The button is restored before the outcome is looked at, and every way
// out emits listsLoaded once, after the lists and notices have been set, so a listener can rely on
// it after a failure too.
void AccountsListView::loadLists(const AccountsListReply& reply)
{
    setTranslatableText(SpeedButton8, u"Reload"_s);
    SpeedButton8->setEnabled(true);
    if (reply.outcome == AccountsListOutcome::NoReply) {
        setNoticeRow(lbAccPending, u"Could not get data"_s);
        setNoticeRow(lbAccCompleted, u"Could not get data"_s);
        setInvoicingNotice(u"Nothing to invoice for selected period."_s);
        Q_EMIT listsLoaded();
        return;
    }
    if (reply.outcome == AccountsListOutcome::Refused) {
        ShowMessageTranslated(u"Problem with data received"_s, {}, this);
        setInvoicingNotice(u"Nothing to invoice for selected period."_s);
        Q_EMIT listsLoaded();
        return;
    }
    // Each list has its own flag, so a part that could not be read does not hold back the others.
    // A list that was read but is empty is different from one not read: the caption then says
    // "Pending (0)" and no notice row appears.
    if (reply.pendingRead) {
        showPending(reply.pending);
    } else {
        setNoticeRow(lbAccPending, u"No pending records."_s);
        tcAccountsList->setTabText(1, translated(u"Pending"_s));
    }
    if (reply.completedRead)
        showCompleted(reply.completed);
    else
        setNoticeRow(lbAccCompleted, u"No Completed Records."_s);
    // The upper limit starts at the first month, whereas the new invoice date starts with none, so
    // that btnAccInvDateManyClick can insist on a deliberate choice. An empty month list leaves
    // the box empty, and the next load counts as a first load again.
    if (reply.months) {
        cbAccInvoiceUntil->clear();
        cbAccInvoiceUntil->addItems(*reply.months);
        cbAccInvoiceUntil->setCurrentIndex(reply.months->isEmpty() ? -1 : 0);
        cbNewInvoiceDate->clear();
        cbNewInvoiceDate->addItems(*reply.months);
        cbNewInvoiceDate->setCurrentIndex(-1);
    }
    if (reply.consultants) {
        // The choice is read before the box is emptied and then looked up in the new list. A name
        // that is no longer there gives index -1, and the next load falls back to the signed-in
        // user.
        const QString chosen = cbconsultant->currentText();
        cbconsultant->clear();
        cbconsultant->addItems(*reply.consultants);
        cbconsultant->setCurrentIndex(int(reply.consultants->indexOf(chosen)));
    }
    if (reply.invoicingRead) {
        m_model->setRows(reply.toInvoice);
        // A client's database and farm name can be long: the list scrolls rather than cut it.
        fitColumnsToContent(lbAccToInvoice, kInvoicingWidths, 520);
        setInvoicingNotice(QString());
    } else {
        setInvoicingNotice(u"Nothing to invoice for selected period."_s);
    }
    Q_EMIT listsLoaded();
}

// An empty text hides the label altogether, so it takes no room above the list.
void AccountsListView::setInvoicingNotice(const QString& text)
{
    lblInvoicingNotice->setText(translated(text));
    lblInvoicingNotice->setVisible(!text.isEmpty());
}

void AccountsListView::showPending(const std::vector<AccountChange>& records)
{
    lbAccPending->clearSpans();
    lbAccPending->setRowCount(0);
    lbAccPending->setRowCount(int(records.size()));
    // The number is joined on after translation, so the dictionary needs only the word: three
    // records give "Pending (3)" in English.
    tcAccountsList->setTabText(1, translated(u"Pending "_s) + u"("_s + QString::number(records.size()) + u")"_s);
    const QStyle* s = style();
    for (int row = 0; row < int(records.size()); ++row) {
        const AccountChange& r = records[row];
        // One hint serves nearly the whole row. The info picture names just the user, and the link
        // explains what a press does.
        const QString rowHint = r.groepnaam + u" - "_s + r.plaasnaam + u" (User: "_s + r.user + u")"_s;
        const auto put = [&](int column, const QString& text, const QColor& colour, Qt::Alignment align) {
            lbAccPending->setItem(row, column, cell(text, colour, align, rowHint));
        };
        put(PCaptured, r.tsAddedToList, Qt::black, Qt::AlignHCenter);
        auto* info = cell(QString(), Qt::black, Qt::AlignHCenter, translated(u"User: "_s) + r.user);
        info->setIcon(s->standardIcon(QStyle::SP_MessageBoxInformation));
        lbAccPending->setItem(row, PInfo, info);
        put(PClient, r.plaasnaam, Qt::black, Qt::AlignLeading);
        put(PLandOld, r.landOud, kOldValue, Qt::AlignHCenter);
        put(PLandNew, r.landNuut, kNewValue, Qt::AlignHCenter);
        put(PProbeOld, r.probeOud, kOldValue, Qt::AlignHCenter);
        put(PProbeNew, r.probeNuut, kNewValue, Qt::AlignHCenter);
        put(PPlantOld, r.plantdatumOud, kOldValue, Qt::AlignHCenter);
        put(PPlantNew, r.plantdatumNuut, kNewValue, Qt::AlignHCenter);
        put(POesOld, r.oesdatumOud, kOldValue, Qt::AlignHCenter);
        put(POesNew, r.oesdatumNuut, kNewValue, Qt::AlignHCenter);
        put(PReason, r.reasonInList, Qt::black, Qt::AlignLeading);
        auto* complete = cell(translated(u"Complete"_s), kAccountsLink, Qt::AlignHCenter,
                              translated(u"Capture a comment and mark as complete"_s));
        // The id kept here ties the row to its record. The click handler reads it and pendingRowOf
        // searches for it, so a request does not depend on the row number, which a reload can
        // change.
        complete->setData(Qt::UserRole, r.id);
        setCellPressable(complete);
        // This is the last item of the row and must be in place before paintRow, which passes over
        // columns without an item.
        lbAccPending->setItem(row, PComplete, complete);
        // A colour that could not be read leaves this row plain; the list stays.
        paintRow(lbAccPending, row, rowBackground(r.bgcolor));
    }
    fitColumnsToContent(lbAccPending, {170, 24, 140, 150, 150, 75, 75, 110, 110, 110, 110, 200, 90});
}

// Shows the values as they are after the change and puts the earlier ones in the hints: a probe
// changed from A to B reads "B" with the hint "Was: A".
void AccountsListView::showCompleted(const std::vector<AccountChange>& records)
{
    lbAccCompleted->clearSpans();
    lbAccCompleted->setRowCount(0);
    lbAccCompleted->setRowCount(int(records.size()));
    for (int row = 0; row < int(records.size()); ++row) {
        const AccountChange& r = records[row];
        const auto put = [&](int column, const QString& text, const QColor& colour, Qt::Alignment align,
                             const QString& hint) {
            lbAccCompleted->setItem(row, column, cell(text, colour, align, hint));
        };
        put(0, r.tsAddedToList, Qt::black, Qt::AlignHCenter, r.tsAddedToList);
        put(1, r.plaasnaam, Qt::black, Qt::AlignLeading, r.plaasnaam + u" (User: "_s + r.user + u")"_s);
        put(2, r.landNuut, kOldValue, Qt::AlignHCenter, was(r.landOud));
        put(3, r.probeNuut, kOldValue, Qt::AlignHCenter, was(r.probeOud));
        put(4, r.plantdatumNuut, kOldValue, Qt::AlignHCenter, was(r.plantdatumOud));
        put(5, r.oesdatumNuut, kOldValue, Qt::AlignHCenter, was(r.oesdatumOud));
        put(6, r.reasonInList, Qt::black, Qt::AlignLeading, r.reasonInList);
        put(7, r.commentAccounts, Qt::black, Qt::AlignLeading, r.commentAccounts);
        paintRow(lbAccCompleted, row, rowBackground(r.bgcolor));
    }
    fitColumnsToContent(lbAccCompleted, {170, 150, 250, 90, 150, 150});
}

// Returns -1 when no row carries the id, as after a reload without that record or while a notice
// row is shown. Callers must test for it.
int AccountsListView::pendingRowOf(const QString& id) const
{
    for (int row = 0; row < lbAccPending->rowCount(); ++row)
        if (QTableWidgetItem* item = lbAccPending->item(row, PComplete); item && item->data(Qt::UserRole) == id)
            return row;
    return -1;
}

void AccountsListView::colourPendingRow(int row, const QColor& colour)
{
    paintRow(lbAccPending, row, colour);
}

// An empty link text means the change is already completed, and an id in m_completing means its
// request is still running; both ignore the press. A row reading "Error" passes both tests and can
// be tried again.
void AccountsListView::spdAccountingCompleteClick(int row)
{
    QTableWidgetItem* button = lbAccPending->item(row, PComplete);
    if (!button || button->text().isEmpty())
        return;
    const QString id = button->data(Qt::UserRole).toString();
    if (id.isEmpty() || m_completing.contains(id))
        return;
    // open() returns at once, so the lists may be reloaded while the dialog is up. The callback
    // therefore takes the id and not the row. Cancelling sends no textValueSelected, and so
    // nothing is posted.
    auto* dialog = new QInputDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(translated(u"Capture Comment"_s));
    dialog->setLabelText(translated(u"Enter a comment or reference number:"_s));
    dialog->setTextValue(m_services.ReadSetting(u"accountingLastcomment"_s));
    connect(dialog, &QInputDialog::textValueSelected, this,
            [this, id](const QString& comment) { startCompletion(id, comment); });
    dialog->open();
}

// Repeats the checks of the click handler, because the row may have gone or the same change may
// have been started while the dialog was open.
void AccountsListView::startCompletion(const QString& id, const QString& comment)
{
    const int row = pendingRowOf(id);
    if (row < 0 || m_completing.contains(id))
        return;
    // The comment is stored before the outcome is known, so after a failure the next dialog
    // already proposes it.
    m_services.WriteSetting(u"accountingLastcomment"_s, comment);
    colourPendingRow(row, QColor(0xFF, 0xA5, 0x00));
    // The id is entered before the work starts and leaves again in done or dropped. Until then a
    // second press on the same record is ignored.
    m_completing.insert(id);
    const SignInState& state = m_services.signIn();
    const FormFields fields = accountsCaptureForm(state.sCurrentUser, state.sCurrentPassword, id, comment, randomId());
    const HttpClient& client = m_services.NetHTTPClient1();
    auto result = std::make_shared<HttpResult>();
    auto thread = std::make_shared<TaskThread>();
    // Makes at most five attempts and keeps the result of the last one. If two are never sent and
    // the third goes out, the loop ends there, whatever that third one returned.
    thread->work = [&client, fields, result] {
        // Marking a change handled is sent again only when it cannot have reached the service.
        for (int attempt = 0; attempt < 5; ++attempt) {
            *result = client.postForm(client.url(QString::fromLatin1(kAccountsCaptureScript)), fields);
            if (!result->neverSent)
                break;
        }
    };
    thread->done = [this, id, result] {
        // The id is released whether or not the service accepted, so a failed change can be
        // pressed again. Acceptance needs both a completed transfer and the reply word, in upper
        // or lower case; an empty body counts as a failure.
        m_completing.remove(id);
        const bool accepted = result->transportOk &&
                              replyText(result->body).compare(u"sukses"_s, Qt::CaseInsensitive) == 0;
        finishCompletion(id, accepted);
    };
    // The page may be gone when the work is dropped, hence the guarded pointer. Without this step
    // a dropped request would leave its id in m_completing and the link would stay dead.
    thread->dropped = [self = QPointer<AccountsListView>(this), id] {
        if (self)
            self->m_completing.remove(id);
    };
    // Only the sign-in is tested here, not a load token: a reload in the meantime must not discard
    // the outcome, since finishCompletion finds the row by its id.
    const SessionStamp stamp = state.stamp();
    thread->stillWanted = [this, stamp] { return m_services.signIn().isCurrent(stamp, StampScope::SignIn); };
    thread->Start(this, m_services.pool());
}

void AccountsListView::finishCompletion(const QString& id, bool accepted)
{
    // The list may have been loaded again meanwhile: the row is found by its record, if it is still there.
    const int row = pendingRowOf(id);
    if (row >= 0) {
        QTableWidgetItem* button = lbAccPending->item(row, PComplete);
        if (accepted) {
            // The emptied text is what makes the click handler ignore this row from now on. The
            // row stays in view, struck out and disabled, until the next load, and the number in
            // the tab's caption is not lowered.
            button->setText(QString());
            button->setToolTip(QString());
            for (int c = 0; c < lbAccPending->columnCount(); ++c) {
                if (QTableWidgetItem* item = lbAccPending->item(row, c)) {
                    QFont f = item->font();
                    f.setStrikeOut(true);
                    item->setFont(f);
                    item->setFlags(Qt::NoItemFlags);
                }
            }
        } else {
            // Red at alpha 0x60, 96 of 255, lets the text show through. The id stays in the item,
            // so pressing "Error" opens the dialog again.
            colourPendingRow(row, QColor(0xFF, 0x00, 0x00, 0x60));
            button->setText(translated(u"Error"_s));
        }
    }
    Q_EMIT completionFinished(id, accepted);
}

// Keeps the panel in step with the selection. It runs on a selection change, a search and a model
// reset, and is the only place that shows the panel.
void AccountsListView::selectmanyaccountstoupdate()
{
    // Rows the search hides are not in the filter, so they never count.
    const int count = int(lbAccToInvoice->selectionModel()->selectedRows().size());
    if (count == 0) {
        Panel34->hide();
        Panel34->setEnabled(false);
        return;
    }
    Panel34->show();
    lblItemsSelected->setText(QString::number(count) + translated(u" items selected to update"_s));
    Panel34->setEnabled(true);
}

// Returns copies, so the records remain valid while the caller changes the model or the selection.
std::vector<InvoiceProbe> AccountsListView::chosenRecords() const
{
    QModelIndexList rows = lbAccToInvoice->selectionModel()->selectedRows();
    // selectedRows gives no order to rely on, so the rows are sorted into the order on screen. The
    // exported sheet follows it, and its file name is taken from the last record.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<InvoiceProbe> chosen;
    chosen.reserve(size_t(rows.size()));
    for (const QModelIndex& index : rows)
        if (const InvoiceProbe* p = m_model->record(m_filter->mapToSource(index).row()))
            chosen.push_back(*p);
    return chosen;
}

// Marks and queues one update per selected row, so three rows give three updates, each with its
// own result. Setting the marks while looping is possible because chosenRecords has already copied
// the records.
void AccountsListView::startUpdates(bool comment, const QString& value)
{
    for (const InvoiceProbe& p : chosenRecords()) {
        m_model->setResult(p.id, InvoicingModel::RowResult::Busy);
        m_updates->enqueue({p.id, comment, value, true});
    }
}

void AccountsListView::btnAccInvDateManyClick()
{
    if (cbNewInvoiceDate->currentIndex() < 0) {
        ShowMessageTranslated(u"Select an invoice date first"_s, {}, this);
        cbNewInvoiceDate->showPopup();
        return;
    }
    // The month is fixed when the question is asked, but the rows are read only when the answer
    // runs startUpdates, so the selection at that moment decides.
    const QString month = cbNewInvoiceDate->currentText();
    askYesNo(translated(u"Are you sure?"_s), this, [this, month] { startUpdates(false, month); });
}

void AccountsListView::btnAccCommentManyClick()
{
    // Trimming is only for the test. A comment of blanks is turned away, so the panel cannot be
    // used to empty comments, while a real one is sent with its spaces as typed.
    if (Edit5->text().trimmed().isEmpty()) {
        ShowMessageTranslated(u"Enter a comment first"_s, {}, this);
        Edit5->setFocus();
        return;
    }
    const QString comment = Edit5->text();
    askYesNo(translated(u"Are you sure?"_s), this, [this, comment] { startUpdates(true, comment); });
}

// Exports the rows the filter lets through, in the order shown, so a search narrows the file as
// well. The customer page's exportRequested signal ends up here too. With no rows left the export
// still goes ahead.
void AccountsListView::imgExportAccountsListClick()
{
    std::vector<InvoiceProbe> shown;
    shown.reserve(size_t(m_filter->rowCount()));
    for (int row = 0; row < m_filter->rowCount(); ++row)
        if (const InvoiceProbe* p = m_model->record(m_filter->mapToSource(m_filter->index(row, 0)).row()))
            shown.push_back(*p);
    saveExport(programFolder, invoicingListFileName(cbconsultant->currentText()), u"Export to CSV File"_s,
               u"Comma seperated files (*.csv)"_s, invoicingListCsv(shown));
}

void AccountsListView::btnExportAccountsToExcelClick()
{
    // Taking the consultant from the last record needs at least one record, so an empty selection
    // ends here.
    const std::vector<InvoiceProbe> chosen = chosenRecords();
    if (chosen.empty())
        return;
    saveExport(documentsFolder, chosenRowsFileName(chosen.back().consultant, now()), u"Save To Excel"_s,
               u"CSV files (*.csv)"_s, chosenRowsSheet(chosen));
}

// Shared by both exports. The content is built before the file dialog appears and is held by the
// write step as its own copy, so a reload while the user picks a name does not alter what is
// written.
void AccountsListView::saveExport(const QString& folder, const QString& name, const QString& title,
                                  const QString& filter, const QByteArray& bytes)
{
    SaveRequest request;
    request.folder = folder;
    request.proposedName = name;
    request.title = translated(title);
    request.filter = filter;
    request.pathFor = [](const QString& chosen) { return withExtension(chosen, u".csv"_s); };
    request.open = openFile;
    saveAndOpen(request, this, [bytes](const QString& path) { return writeFileBytes(path, bytes); });
}

} // namespace ovira

#include "moc_accounts_list_page.cpp"
