/*
 * Looks up stock movements on the server and lists them, or asks for them to be mailed for an item
 * code, date and warehouse. Both the search and the mail go through query(), which shows a
 * progress text, posts the form and hands the reply to showRows(). A counter and a sign-in stamp
 * are taken before the post and compared when the reply arrives, so an outdated reply never
 * touches the table. The table's own header is hidden; messages and headings are written into
 * ordinary cells.
 */
#include "business/stock_query_page.h"

#include "core/business/stock_replies.h"
#include "core/net/requests.h"
#include "ui/net/post_once.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/table_cells.h"
#include "ui/translation.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

// Builds the search line, the result table and the mail box. The warehouse list stays empty until
// btnStockEnquiryClick fills it.
StockQueryPage::StockQueryPage(ProgramServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(u"tabStockEnquiry"_s);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(translated(u"Stock Movement"_s), this);
    QFont big = title->font();
    big.setPointSize(20);
    title->setFont(big);
    column->addWidget(title);
    QFont large;
    large.setPointSize(15);
    auto* search = new QHBoxLayout;
    edtStockQueryNumber = new QLineEdit(this);
    edtStockQueryNumber->setPlaceholderText(translated(u"Enter serial number"_s));
    setTranslatableAccessibleName(edtStockQueryNumber, u"Enter serial number"_s);
    edtStockQueryNumber->setFont(large);
    edtStockQueryNumber->setAlignment(Qt::AlignCenter);
    search->addWidget(edtStockQueryNumber, 1);
    btnStockQuery = new QPushButton(this);
    setTranslatableText(btnStockQuery, u"Search"_s);
    search->addWidget(btnStockQuery);
    column->addLayout(search);
    lbStockMovement = new QTableWidget(this);
    setTranslatableAccessibleName(lbStockMovement, u"Stock Enquiry"_s);
    lbStockMovement->setAlternatingRowColors(true);
    lbStockMovement->verticalHeader()->hide();
    // showRows writes the headings into row 0 instead, so a plain message can take the whole table
    // without headings above it.
    lbStockMovement->horizontalHeader()->hide();
    lbStockMovement->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    lbStockMovement->setSelectionMode(QAbstractItemView::NoSelection);
    lbStockMovement->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbStockMovement->setShowGrid(false);
    // The nine columns match the headings in showRows and the spans of the message rows; all of
    // these have to change together.
    lbStockMovement->setColumnCount(9);
    column->addWidget(lbStockMovement, 1);

    gbMailStockMovement = new QGroupBox(translated(u"Email Stock Movement"_s), this);
    auto* mail = new QHBoxLayout(gbMailStockMovement);
    auto* codeCaption = new QLabel(translated(u"Item Code:"_s), gbMailStockMovement);
    mail->addWidget(codeCaption);
    edtStockMovementItemCode = new QLineEdit(gbMailStockMovement);
    codeCaption->setBuddy(edtStockMovementItemCode);
    edtStockMovementItemCode->setPlaceholderText(translated(u"Item Code"_s));
    edtStockMovementItemCode->setFont(large);
    edtStockMovementItemCode->setAlignment(Qt::AlignCenter);
    mail->addWidget(edtStockMovementItemCode);
    auto* dateCaption = new QLabel(translated(u"From date:"_s), gbMailStockMovement);
    mail->addWidget(dateCaption);
    dteStockMovementMail = new QDateEdit(QDate::currentDate(), gbMailStockMovement);
    dateCaption->setBuddy(dteStockMovementMail);
    dteStockMovementMail->setCalendarPopup(true);
    mail->addWidget(dteStockMovementMail);
    auto* warehouseCaption = new QLabel(translated(u"Warehouse:"_s), gbMailStockMovement);
    mail->addWidget(warehouseCaption);
    cbStockMovementWarehouse = new QComboBox(gbMailStockMovement);
    warehouseCaption->setBuddy(cbStockMovementWarehouse);
    cbStockMovementWarehouse->setMaxVisibleItems(20);
    cbStockMovementWarehouse->setMinimumWidth(160);
    mail->addWidget(cbStockMovementWarehouse);
    SpeedButton16 = new QPushButton(gbMailStockMovement);
    setTranslatableText(SpeedButton16, u"Send Email"_s);
    mail->addWidget(SpeedButton16);
    mail->addStretch(1);
    column->addWidget(gbMailStockMovement);

    connect(btnStockQuery, &QPushButton::clicked, this, &StockQueryPage::edtStockQueryNumberChange);
    // Enter in either edit searches the serial number.
    connect(edtStockQueryNumber, &QLineEdit::returnPressed, this, &StockQueryPage::edtStockQueryNumberChange);
    // Return in the item code edit therefore never sends a mail; only the "Send Email" button
    // does.
    connect(edtStockMovementItemCode, &QLineEdit::returnPressed, this, &StockQueryPage::edtStockQueryNumberChange);
    connect(SpeedButton16, &QPushButton::clicked, this, &StockQueryPage::SpeedButton16Click);
}

// Opens the page with a fresh warehouse list. The serial number edit gets the focus with its text
// selected, so typing replaces the former number.
void StockQueryPage::btnStockEnquiryClick(const QStringList& warehouses)
{
    Q_EMIT showPage();
    cbStockMovementWarehouse->clear();
    cbStockMovementWarehouse->addItems(warehouses);
    // No warehouse is preselected. The user has to pick one, because SpeedButton16Click does
    // nothing without a selection.
    cbStockMovementWarehouse->setCurrentIndex(-1);
    edtStockQueryNumber->setFocus();
    edtStockQueryNumber->selectAll();
}

// Runs on the search button or on Return, not while the user types.
void StockQueryPage::edtStockQueryNumberChange()
{
    query(edtStockQueryNumber->text(), false);
}

// Packs the mail request into one text of code, start date and warehouse, separated by commas. The
// code " ab12 " with the warehouse "Main" becomes "AB12,yyyy/MM/dd,Main" with the date filled in,
// and query() then upper-cases the whole, so the server gets "MAIN". Without a code or a warehouse
// it returns silently.
void StockQueryPage::SpeedButton16Click()
{
    const QString code = edtStockMovementItemCode->text().trimmed().toUpper();
    if (code.isEmpty() || cbStockMovementWarehouse->currentIndex() < 0)
        return;
    edtStockMovementItemCode->setText(code);
    // The serial number edit keeps what the user typed there.
    query(code + u","_s + dteStockMovementMail->date().toString(u"yyyy/MM/dd"_s) + u","_s +
              cbStockMovementWarehouse->currentText(),
          true);
}

// Replaces the table's content with one text across all columns. Old spans are cleared first,
// because clearContents leaves them in place and they would still merge cells in the next result.
void StockQueryPage::message(const QString& text)
{
    lbStockMovement->clearContents();
    lbStockMovement->clearSpans();
    lbStockMovement->setRowCount(1);
    lbStockMovement->setItem(0, 0, fixedCell(text));
    lbStockMovement->setSpan(0, 0, 1, 9);
    fitColumnsToContent(lbStockMovement);
}

// Posts one query, either a serial number or the packed text of a mail request. A blank text
// returns before the counter moves, so a request already under way remains the current one.
void StockQueryPage::query(const QString& text, bool email)
{
    const QString queryText = text.trimmed().toUpper();
    if (queryText.isEmpty())
        return;
    // The cleaned number goes back into the edit, so the user sees exactly what was searched. A
    // mail request would put its packed text there, so it is left out.
    if (!email)
        edtStockQueryNumber->setText(queryText);
    // Shown before the post, and it also removes the previous result, so old rows cannot be taken
    // for the answer to the new query.
    message(translated(u"Checking stock movement..."_s));
    Q_EMIT showPage();
    const SignInState& state = m_services.signIn();
    FormFields fields;
    fields.add(u"username"_s, state.sCurrentUser)
        .add(u"password"_s, state.sCurrentPassword)
        .add(u"stockitem"_s, queryText)
        .add(u"action"_s, u"stockmovement2"_s)
        .add(u"id"_s, QString::number(randomId()));
    // Searches and mails share this counter. If query 1 is still open when query 2 starts, reply 1
    // finds m_query at 2 and is dropped. A mail request overtaken in this way shows no "Sent"
    // message, although the server may have handled it.
    const quint64 number = ++m_query;
    // Taken at the time of the post, so that rows asked for under one sign-in are not shown under
    // the next.
    const SessionStamp stamp = state.stamp();
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/orderCheckStock.php"_s, fields,
             [this, number, stamp, queryText, email](const HttpResult& result) {
                 if (number != m_query || !m_services.signIn().isCurrent(stamp, StampScope::SignIn))
                     return; // a newer query, or another sign-in
                 // Replaces the progress text, which would otherwise stay on screen as if the
                 // query were still running.
                 if (!result.isHttpOk()) {
                     message(translated(u"Problem getting data, please try again"_s));
                     return;
                 }
                 // A mail request's reply is listed in the same way as a search result, before the
                 // message about the mail appears.
                 showRows(queryText, result.body);
                 // Only a reply the service could have sent for a real request says the mail went out.
                 if (email && readStockMovements(result.body).readable)
                     ShowPlainMessage(u"Sent, check your email"_s);
             });
}

// Writes the headings into row 0 and the movements below them. A reply that is readable but has no
// rows shows the headings alone; an unreadable one adds a row saying that nothing was found.
void StockQueryPage::showRows(const QString& queryText, const QByteArray& body)
{
    const StockMovementReply reply = readStockMovements(body);
    // Painting stays off until the columns have been fitted at the end, so the table is not
    // redrawn for each cell.
    lbStockMovement->setUpdatesEnabled(false);
    lbStockMovement->clearContents();
    // The progress text spanned all nine columns of row 0, and without this the headings would
    // stay hidden behind that span.
    lbStockMovement->clearSpans();
    // Cutting the table to one row removes earlier movements; new ones are then appended from row
    // 1 on.
    lbStockMovement->setRowCount(1);
    const QStringList headings{u"Timestamp"_s, u"Serial #"_s,  u"Quantity"_s, u"Warehouse"_s, u"Status"_s,
                               u"Order #"_s,   u"Quote #"_s,   u"Waybill"_s,  u"User"_s};
    QFont bold = lbStockMovement->font();
    bold.setBold(true);
    for (int c = 0; c < headings.size(); ++c) {
        // Column 2 is the quantity. It is centred here and in the rows below, so heading and
        // values line up.
        QTableWidgetItem* h = fixedCell(translated(headings.at(c)), c == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        h->setFont(bold);
        lbStockMovement->setItem(0, c, h);
    }
    if (!reply.readable) {
        lbStockMovement->setRowCount(2);
        lbStockMovement->setItem(1, 0, fixedCell(translated(u"No stock entries found for "_s) + queryText));
        lbStockMovement->setSpan(1, 0, 1, 9);
    }
    // Cells are filled by position, so the order of the values in a row has to be the order of the
    // headings. A row with fewer than nine values leaves its last cells empty.
    for (const QStringList& row : reply.rows) {
        const int r = lbStockMovement->rowCount();
        lbStockMovement->insertRow(r);
        for (int c = 0; c < row.size(); ++c)
            lbStockMovement->setItem(r, c, fixedCell(row.at(c), c == 2 ? Qt::AlignHCenter : Qt::AlignLeft));
    }
    // The time stamps and serial numbers are long, the quantities short: each column as wide as its texts, the
    // room left shared among them.
    fitColumnsToContent(lbStockMovement);
    lbStockMovement->setUpdatesEnabled(true);
}

} // namespace ovira

#include "moc_stock_query_page.cpp"
