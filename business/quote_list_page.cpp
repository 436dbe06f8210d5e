/*
 * Lists the quotes in four tabs that share one row model, and offers the farm for a new quote and
 * the consultant to filter by. Each tab's list shows the rows whose group equals its bucket, so a
 * single setRows call changes all four at once. prepareLoad gets the controls ready before a
 * request and loadquotelist takes the reply apart; in between, the busy bar runs. Links, pictures
 * and hovering are passed on as signals with the quote number. The small panel over the page is
 * opened empty and filled later by showWhatIsOn.
 */
#include "business/quote_list_page.h"

#include "ui/business_list.h"
#include "ui/item_actions.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// Used both for the size of each row and for the height of the panel; the two have to agree or the
// last rows are cut off.
constexpr int kWhatIsOnRowHeight = 19;

QPushButton* greenButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    setTranslatableText(b, text);
    // A style sheet colour replaces the platform's own disabled look, so the second rule is needed
    // to let a disabled button look different.
    b->setStyleSheet(u"QPushButton { background: #43A047; color: white; padding: 4px 12px; }"
                     u"QPushButton:disabled { background: #A5D6A7; }"_s);
    return b;
}

// Turns one quote of the reply into a row for the shared model. The five cells follow the order of
// the headings in addList, so a column added or moved must be changed in both places and in the
// widths set there.
BusinessRow rowOf(const QuoteSummary& q)
{
    const QuoteBucket bucket = q.bucket();
    BusinessRow row;
    row.tag = q.qnr;
    // The bucket's integer value ties a row to its tab: addList gives the same number to the list,
    // and emptyCurrentAndRecent compares against it.
    row.group = int(bucket);
    row.detail = QStringList{q.qnr, q.klient1, q.clientname, q.dte, q.invoice}.join(u' ');
    const bool open = bucket == QuoteBucket::Current;
    // A current quote's number has the open flag set; in the other three buckets the number cell
    // gets a download picture and a hint instead.
    BusinessCell number{q.qnr, Qt::AlignCenter, open};
    if (!open) {
        number.picture = u"downloadquote"_s;
        number.hint = translated(u"Download this quote"_s);
    }
    row.cells = {
        {q.clientText()},
        {q.dte, Qt::AlignCenter},
        number,
        {bucket == QuoteBucket::Deleted ? QString() : q.quotevalue, Qt::AlignRight | Qt::AlignVCenter},
        {q.statusText()},
    };
    return row;
}

} // namespace

QuoteListPage::QuoteListPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"tabQuotesList"_s);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(this);
    setTranslatableText(title, u"Quotations"_s);
    QFont big = title->font();
    big.setPointSize(20);
    title->setFont(big);
    column->addWidget(title);

    auto* group = new QGroupBox(this);
    setTranslatableText(group, u"Select customer to create new quote"_s);
    group->setFixedHeight(73);
    auto* row = new QHBoxLayout(group);
    cbQuoteClient = new QComboBox(group);
    cbQuoteClient->setObjectName(u"cbQuoteClient"_s);
    cbQuoteClient->setFixedWidth(239);
    btnCreateNewQuote = greenButton(u"Create new quote"_s, group);
    btnCreateNewQuote->setObjectName(u"btnCreateNewQuote"_s);
    auto* filterLabel = new QLabel(group);
    setTranslatableText(filterLabel, u"Filter Quotes for:"_s);
    cbFilterQuotesForUser = new QComboBox(group);
    cbFilterQuotesForUser->setObjectName(u"cbFilterQuotesForUser"_s);
    cbFilterQuotesForUser->setFixedWidth(180);
    Button30 = greenButton(u"Refresh"_s, group);
    Button30->setObjectName(u"Button30"_s);
    AniIndicator7 = new QProgressBar(group);
    // An equal minimum and maximum of 0 makes Qt show a bar that runs without a percentage.
    AniIndicator7->setRange(0, 0);
    AniIndicator7->setTextVisible(false);
    AniIndicator7->setFixedWidth(80);
    AniIndicator7->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{cbQuoteClient, btnCreateNewQuote, filterLabel,
                                                      cbFilterQuotesForUser, Button30, AniIndicator7})
        row->addWidget(w);
    row->addStretch(1);
    column->addWidget(group);

    // The model and the tab widget must exist before the addList calls below, which use both.
    quotes = new BusinessRowsModel(this);
    tabcontrol15 = new QTabWidget(this);
    tabcontrol15->setObjectName(u"tabcontrol15"_s);
    lbExistingQuotes = addList(u"Current Quotes"_s, QuoteBucket::Current, &tabQuoteListCurrent);
    lbInvoicedQuotes = addList(u"Recent Quotes"_s, QuoteBucket::Recent);
    lbInvoicedQuotesOld = addList(u"Older Quotes"_s, QuoteBucket::Older);
    lbExistingQuotesDeleted = addList(u"Deleted Quotes"_s, QuoteBucket::Deleted);
    column->addWidget(tabcontrol15, 1);
}

// Builds one tab with a search box over a list and wires its signals. pageOut hands back the page
// itself for the tab that prepareLoad returns to; the others leave it null.
BusinessList* QuoteListPage::addList(const QString& caption, QuoteBucket bucket, QWidget** pageOut)
{
    auto* page = new QWidget(tabcontrol15);
    auto* layout = new QVBoxLayout(page);
    auto* search = new QLineEdit(page);
    search->setPlaceholderText(translated(u"Search..."_s));
    setTranslatableAccessibleName(search, u"Search"_s);
    search->setClearButtonEnabled(true);
    const QStringList headings{translated(u"Client name"_s), translated(u"Date"_s), translated(u"Quote #"_s),
                               translated(u"Value (Excl VAT)"_s), translated(u"Status"_s)};
    auto* list = new BusinessList(quotes, int(bucket), headings, page);
    // A client's name is the longest text of a row: the columns share the width by what they show.
    list->setColumnsToContent({150, 90, 80, 120, 80});
    setTranslatableAccessibleName(list, caption);
    layout->addWidget(search);
    layout->addWidget(list, 1);
    connect(search, &QLineEdit::textChanged, list, &BusinessList::setSearchText);
    pressCurrentRowOnKeys(list);
    connect(list, &BusinessList::linkClicked, this, [this](const QString& qnr) { Q_EMIT openQuote(qnr); });
    // The bucket is captured by value, so each list keeps its own answer to which download
    // applies: deleted quotes leave through downloadDeleted, the rest through downloadLive.
    connect(list, &BusinessList::pictureClicked, this, [this, bucket](const QString& qnr) {
        if (bucket == QuoteBucket::Deleted)
            Q_EMIT downloadDeleted(qnr);
        else
            Q_EMIT downloadLive(qnr);
    });
    connect(list, &BusinessList::linkEntered, this, [this](const QString& qnr) { Q_EMIT numberEntered(qnr); });
    connect(list, &BusinessList::linkLeft, this, &QuoteListPage::numberLeft);
    tabcontrol15->addTab(page, translated(caption));
    if (pageOut)
        *pageOut = page;
    return list;
}

QString QuoteListPage::prepareLoad(const QString& currentUser, const QList<QPair<QString, QString>>& farms)
{
    tabcontrol15->setCurrentWidget(tabQuoteListCurrent);
    // The filter is empty on the first load and after forgetConsultant. In other cases the user's
    // choice is kept, so a refresh asks for the same consultant.
    if (cbFilterQuotesForUser->count() == 0) {
        cbFilterQuotesForUser->addItem(currentUser);
        cbFilterQuotesForUser->setCurrentIndex(0);
    } else if (cbFilterQuotesForUser->currentIndex() < 0) {
        cbFilterQuotesForUser->setCurrentIndex(0);
    }
    cbQuoteClient->clear();
    // The shown text cannot be split back reliably: groep "North - East" with plaas "Hill" reads
    // "North - East - Hill". Therefore both parts are stored in roles of their own.
    for (const auto& [groep, plaas] : farms) {
        cbQuoteClient->addItem(groep + u" - "_s + plaas);
        cbQuoteClient->setItemData(cbQuoteClient->count() - 1, groep, GroepRole);
        cbQuoteClient->setItemData(cbQuoteClient->count() - 1, plaas, PlaasRole);
    }
    // Qt selects the first entry added to an empty combo box, so the selection is taken away
    // again; a new quote must not go to a farm nobody picked.
    cbQuoteClient->setCurrentIndex(-1);
    AniIndicator7->show();
    emptyCurrentAndRecent();
    return cbFilterQuotesForUser->currentText();
}

void QuoteListPage::emptyCurrentAndRecent()
{
    // The rows to keep are copied out before setRows replaces the contents that rowAt reads. With
    // three current and two older rows, the two older ones remain, in their order.
    std::vector<BusinessRow> kept;
    for (int i = 0; i < quotes->rowCount(); ++i) {
        const BusinessRow& row = quotes->rowAt(i);
        if (row.group == int(QuoteBucket::Older) || row.group == int(QuoteBucket::Deleted))
            kept.push_back(row);
    }
    quotes->setRows(std::move(kept));
}

void QuoteListPage::forgetConsultant()
{
    // Emptying the box would otherwise announce a changed selection, although the user chose
    // nothing.
    const QSignalBlocker quiet(cbFilterQuotesForUser);
    cbFilterQuotesForUser->clear();
}

void QuoteListPage::stopBusy()
{
    AniIndicator7->hide();
}

// Each part of the reply is optional and handled by itself. The busy bar stops first, so it also
// ends for a reply that cannot be read; the result tells the caller whether to report a problem.
bool QuoteListPage::loadquotelist(const QByteArray& body, const QString& currentUser)
{
    stopBusy();
    const QuoteListReply reply = readQuoteList(body);
    if (reply.consultants) {
        // Read before clear(), which drops the selection.
        const QString remembered =
            cbFilterQuotesForUser->currentIndex() >= 0 ? cbFilterQuotesForUser->currentText() : currentUser;
        cbFilterQuotesForUser->clear();
        cbFilterQuotesForUser->addItems(*reply.consultants);
        // The selected name survives even when the reply does not list it. With a reply of "A" and
        // "B" and "C" remembered, indexOf gives -1, "C" is inserted at the top and position 0 is
        // selected.
        int at = reply.consultants->indexOf(remembered);
        if (at < 0) {
            cbFilterQuotesForUser->insertItem(0, remembered);
            at = 0;
        }
        cbFilterQuotesForUser->setCurrentIndex(at);
    }
    if (reply.quotes) {
        std::vector<BusinessRow> rows;
        rows.reserve(reply.quotes->size());
        for (const QuoteSummary& q : *reply.quotes)
            rows.push_back(rowOf(q));
        // Replaces the rows of all four tabs, the older and deleted ones included.
        quotes->setRows(std::move(rows));
    } else {
        // A reply without quotes leaves the current and recent lists empty; older and deleted ones stay.
        emptyCurrentAndRecent();
    }
    if (reply.stockItems)
        lbStockItemToCapture = *reply.stockItems;
    if (reply.warehouses) {
        cbCaptureWarehouses.clear();
        cbCaptureWarehousesIndex = -1;
        QString lastDefault;
        // The default arrives as a warehouse name, not as a flag, and may be named on another
        // entry than its own. After each entry all names so far are searched again. With "North"
        // (no default) and then "South" (default "South"), the first round finds nothing and the
        // second sets the index to 1. When no name matches, it stays -1.
        for (const WarehouseChoice& w : *reply.warehouses) {
            cbCaptureWarehouses.push_back(w.displayname);
            lastDefault = w.isDefault.isEmpty() ? lastDefault : w.isDefault;
            for (size_t i = 0; i < cbCaptureWarehouses.size(); ++i)
                if (cbCaptureWarehouses[i] == lastDefault)
                    cbCaptureWarehousesIndex = int(i);
        }
    }
    return reply.readable;
}

void QuoteListPage::openWhatIsOnPanel()
{
    // Removes a panel still open from the number before, so there is never more than one.
    closeWhatIsOnPanel();
    m_panel = new QFrame(this);
    m_panel->setObjectName(u"whatIsOnPanel"_s);
    // Mouse events pass through to the list below; otherwise the panel could take the pointer from
    // the number and end the hover that opened it.
    m_panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_panel->setStyleSheet(u"#whatIsOnPanel { background: rgba(124, 252, 0, 191); border: none; }"_s);
    m_panelList = new QListWidget(m_panel);
    m_panelList->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_panelList->setFrameShape(QFrame::NoFrame);
    m_panelList->setStyleSheet(u"background: transparent;"_s);
    // Centred with a width of 300, so a page 900 wide puts it at x = 300. The height stays 0 until
    // showWhatIsOn knows the number of rows.
    m_panel->setGeometry((width() - 300) / 2, 0, 300, 0);
    m_panel->show();
}

void QuoteListPage::showWhatIsOn(const QStringList& rows)
{
    if (!m_panel)
        return;
    m_panelList->clear();
    for (const QString& text : rows) {
        auto* item = new QListWidgetItem(text, m_panelList);
        item->setSizeHint(QSize(290, kWhatIsOnRowHeight));
    }
    // The extra 10 leaves 3 above and below the list and 4 spare inside it: three rows give 3 * 19
    // + 10 = 67 for the panel and 61 for the list.
    const int height = int(rows.size()) * kWhatIsOnRowHeight + 10;
    m_panel->setGeometry((width() - 300) / 2, 0, 300, height);
    m_panelList->setGeometry(3, 3, 294, height - 6);
    m_panel->raise();
}

// The list is a child of the panel and dies with it, so both pointers are reset. Calling this with
// no panel open does no harm, since deleting a null pointer does nothing.
void QuoteListPage::closeWhatIsOnPanel()
{
    delete m_panel;
    m_panel = nullptr;
    m_panelList = nullptr;
}

} // namespace ovira

#include "moc_quote_list_page.cpp"
