/*
 * Connects the quote pages with the service: clicks become requests, and replies return through
 * the named steps the constructor registers on m_replies. Loads start through m_starter, while
 * edits to the open quote's lines and comments pass through write() to m_writes. Two values say
 * which quote counts: m_opening is the one asked for, and tabAddQuote->openQuote() is the one a
 * reply has already filled in. Handlers compare a reply with one of them and drop what comes too
 * late. m_docGroep and m_docPlaas hold the farm of that quote, apart from the program's current
 * farm.
 */
#include "business/quotes_desk.h"

#include "business/business_pages.h"
#include "business/capture_stock_page.h"
#include "business/jobcard_page.h"
#include "business/orders_desk.h"
#include "business/price_list_page.h"
#include "business/purchase_orders_page.h"
#include "business/quote_editor_page.h"
#include "business/quote_list_page.h"
#include "business/stock_desk.h"
#include "business/stock_on_hand_page.h"
#include "business/stock_query_page.h"
#include "business/stock_take_page.h"
#include "business/transfer_stock_page.h"
#include "core/business/quote_replies.h"
#include "core/convert/dates.h"
#include "core/net/http_client.h"
#include "core/net/requests.h"
#include "core/util/files.h"
#include "core/util/reply_text.h"
#include "ui/ask_yes_no.h"
#include "ui/business_list.h"
#include "ui/hover_delay.h"
#include "ui/named_button.h"
#include "ui/net/post_once.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/stock_photo_preview.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// A date with its time fits in this with room to spare; the label never grows wider.
constexpr qsizetype kQuoteDateChars = 40;

// Picks the actions whose failure the user must hear about; failed() keeps quiet about others,
// apart from "list", which it handles itself. "dl" is among them so that a download that fails is
// reported too. An action added elsewhere in this class needs an entry here if its failure should
// be shown.
bool isWrite(const QString& action)
{
    static const QStringList writes{u"add"_s,          u"del"_s,           u"edit"_s,    u"editcomment"_s,
                                    u"editcomment2"_s, u"delete"_s,        u"newquote"_s, u"quoteinstall"_s,
                                    u"captureinvoice"_s, u"quoteused"_s,   u"quoteremoved"_s, u"dl"_s};
    return writes.contains(action, Qt::CaseInsensitive);
}

} // namespace

QuotesDesk::QuotesDesk(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_starter(services, this, m_replies),
      m_writes(m_starter, u"loadquotedetails"_s), m_hover(new HoverDelay(250, this)),
      m_photos(new StockPhotoPreview(services, this))
{
    // A replaceable hook for showing a saved file. imgQuoteDownloadClick tests it before the call,
    // so it may also be left empty.
    openFile = OpenWithShell;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QHBoxLayout;
    SpeedButton9 = namedButton(u"Quotes"_s, this, "SpeedButton9");
    toolbar->addWidget(SpeedButton9);
    speedbutton10 = namedButton(u"Order new stock"_s, this, "speedbutton10");
    toolbar->addWidget(speedbutton10);
    btnJobCards = namedButton(u"Job Cards"_s, this, "btnJobCards");
    btnJobCards->setStyleSheet(u"QPushButton { background: #43A047; color: white; padding: 4px 12px; }"_s);
    toolbar->addWidget(btnJobCards);
    btnCheckStock = namedButton(u"Stock On Hand"_s, this, "btnCheckStock");
    toolbar->addWidget(btnCheckStock);
    SpeedButton13 = namedButton(u"Send stock to another agent"_s, this, "SpeedButton13");
    toolbar->addWidget(SpeedButton13);
    btnDoStockTake = namedButton(u"Stock Take"_s, this, "btnDoStockTake");
    toolbar->addWidget(btnDoStockTake);
    toolbar->addStretch(1);
    column->addLayout(toolbar);
    tabcontrol4 = new QStackedWidget(this);
    tabQuotesList = new QuoteListPage(tabcontrol4);
    tabAddQuote = new QuoteEditorPage(tabcontrol4);
    tabcontrol4->addWidget(tabQuotesList);
    tabcontrol4->addWidget(tabAddQuote);
    tabJobCards = new JobCardsPage(services, tabcontrol4);
    tabcontrol4->addWidget(tabJobCards);
    column->addWidget(tabcontrol4, 1);
    orders = new OrdersDesk(services, tabcontrol4, this);
    connect(speedbutton10, &QPushButton::clicked, orders, &OrdersDesk::speedbutton10Click);
    // Needs the orders desk, so that one has to be created first.
    stock = new StockDesk(services, tabcontrol4, orders, this);
    connect(btnCheckStock, &QPushButton::clicked, stock, &StockDesk::btnCheckStockClick);
    connect(stock, &StockDesk::openDocument, this, &QuotesDesk::openFromStock);
    // Ordering is blocked while a stock take is due and comes back with the signal's false.
    // wireHeadOfficeStock listens to the same signal to open the stock take page.
    connect(stock, &StockDesk::stockTakeDue, this, [this](bool due) { speedbutton10->setEnabled(!due); });
    // The rentals button belongs to the surrounding QuotesPage; under any other parent the cast
    // gives null and no button is attached.
    if (auto* page = qobject_cast<QuotesPage*>(parent))
        stock->attachRentalsButton(page->btnRentalStock);
    tabQuotesTransferStock = new TransferStockPage(services, tabcontrol4);
    tabcontrol4->addWidget(tabQuotesTransferStock);
    connect(SpeedButton13, &QPushButton::clicked, tabQuotesTransferStock, &TransferStockPage::SpeedButton13Click);
    connect(tabQuotesTransferStock, &TransferStockPage::showPage, this,
            [this] { tabcontrol4->setCurrentWidget(tabQuotesTransferStock); });
    tabStockEnquiry = new StockQueryPage(services, tabcontrol4);
    tabcontrol4->addWidget(tabStockEnquiry);
    connect(tabStockEnquiry, &StockQueryPage::showPage, this, [this] {
        if (tabcontrol4->currentWidget() != tabStockEnquiry)
            tabcontrol4->setCurrentWidget(tabStockEnquiry);
    });
    // Has to follow the creation of the stock desk, because it connects to that desk's signals.
    wireHeadOfficeStock(parent);

    connect(SpeedButton9, &QPushButton::clicked, this, &QuotesDesk::SpeedButton9Click);
    connect(btnJobCards, &QPushButton::clicked, this, [this] {
        tabcontrol4->setCurrentWidget(tabJobCards);
        tabJobCards->btnJobCardsClick();
    });
    // The lambda drops the checked flag of clicked(). Connected directly, that flag would arrive
    // as Button19Click's fromFarmList.
    connect(tabQuotesList->Button30, &QPushButton::clicked, this, [this] { Button19Click(); });
    connect(tabQuotesList->btnCreateNewQuote, &QPushButton::clicked, this, &QuotesDesk::btnCreateNewQuoteClick);
    connect(tabQuotesList, &QuoteListPage::openQuote, this, &QuotesDesk::edtQuoteNommerdblClick);
    connect(tabQuotesList, &QuoteListPage::downloadLive, this, &QuotesDesk::DownloadThisQuote);
    connect(tabQuotesList, &QuoteListPage::downloadDeleted, this, &QuotesDesk::imgQuoteDownloadClick);
    connect(tabQuotesList, &QuoteListPage::numberEntered, this, &QuotesDesk::numberEntered);
    // Cancelling the delay stops a request that has not left yet; closing the panel makes
    // showWhatIsOn ignore the reply of one that has.
    connect(tabQuotesList, &QuoteListPage::numberLeft, this, [this] {
        m_hover->cancel();
        tabQuotesList->closeWhatIsOnPanel();
    });

    QuoteEditorPage* editor = tabAddQuote;
    connect(editor, &DocumentEditorFrame::addRequested, this, [this](const QString& code, const QString& qty) {
        BusinessRequest r = quoteRequest(u"add"_s);
        r.sItem = code;
        r.sQty = qty;
        if (r.sQuoteNr.isEmpty())
            return;
        // Comes after the check for an open quote: without a request there would be no reply to
        // take this line off the page again.
        tabAddQuote->showAdding(translated(u"Adding item to quote "_s) + r.sQuoteNr);
        write(r);
    });
    // The line edits get the same two building blocks as the handlers here, quoteRequest to fill
    // in the open quote and write to send, so they join the same queue as added items.
    wireLineWrites(editor, this, [this](const QString& action) { return quoteRequest(action); },
                   [this](const BusinessRequest& r) { write(r); });
    connect(editor, &DocumentEditorFrame::commentFinished, this, [this](const QString& field, const QString& text) {
        // The field name completes the action: "comment2" gives "editcomment2". It is also passed
        // to write as the merge key, so edits of one comment box share a key and those of the two
        // boxes do not.
        BusinessRequest r = quoteRequest(u"edit"_s + field);
        r.sValue = text;
        r.sfield = field;
        write(r, field);
    });
    connect(editor->lblQuoteDate, &ClickLabel::clicked, this, [this] {
        askYesNo(u"Do you want to reset the quotation date to today?"_s, this, [this] {
            // The date has no action of its own here. It travels as a comment edit with the field
            // "created" and the value "reset".
            BusinessRequest r = quoteRequest(u"editcomment"_s);
            r.sValue = u"reset"_s;
            r.sfield = u"created"_s;
            write(r);
        });
    });
    connect(editor->btnDeleteOrder, &QPushButton::clicked, this, [this] {
        if (tabAddQuote->openQuote().isEmpty())
            return;
        // The number is kept from the moment of the question, because the answer comes later
        // through a callback. If the question was asked on quote 120 and the page shows 121 by
        // then, nothing is deleted.
        const QString qnr = tabAddQuote->openQuote();
        askYesNo(u"Are you sure you want to delete this quote?"_s, this, [this, qnr] {
            if (qnr != tabAddQuote->openQuote())
                return;
            // Locked until the service answers, so a second click cannot delete it twice.
            m_deleting = qnr;
            showDeleteButton();
            write(quoteRequest(u"delete"_s));
        });
    });
    connect(editor, &QuoteEditorPage::clientDetailsLeft, this, &QuotesDesk::UpdateQuoteClientName);
    connect(editor->btnRequestQuoteInvoice, &QPushButton::clicked, this, &QuotesDesk::btnRequestQuoteInvoiceClick);
    connect(editor->btnCaptureInvoice, &QPushButton::clicked, this, &QuotesDesk::btnCaptureInvoiceClick);
    connect(editor, &DocumentEditorFrame::unitsClicked, this, &QuotesDesk::imgQuoteItemClick);
    connect(editor, &DocumentEditorFrame::photoEntered, this,
            [this](const QString& code) { m_photos->enter(code, tabAddQuote, window()); });
    connect(editor, &DocumentEditorFrame::photoLeft, m_photos, &StockPhotoPreview::leave);
    connect(editor, &QuoteEditorPage::unitMarked, this, [this](const QString& unitId, bool put) {
        BusinessRequest r = quoteRequest(put ? u"quoteused"_s : u"quoteremoved"_s);
        r.bIsQuote = false; // the service files units under the order side
        r.sID = unitId;
        // Sends along the item whose units are on show. The step listQuoteStockAgain reads it from
        // the finished request to know which list to fetch again.
        r.sContext = tabAddQuote->shownUnitsItem();
        write(r);
    });
    connect(editor->btnDownloadQuote, &QPushButton::clicked, this,
            [this] { DownloadThisQuote(tabAddQuote->openQuote()); });

    m_replies.setFailure([this](const BusinessResult& r) { failed(r); });
    m_replies.setStep(u"loadquotelist"_s, [this](const BusinessResult& r) {
        if (!tabQuotesList->loadquotelist(r.body, m_services.signIn().sCurrentUser))
            ShowMessageTranslated(u"Problem with connection"_s);
    });
    m_replies.setStep(u"loadquotedetails"_s, [this](const BusinessResult& r) { loadquotedetails(r); });
    // Three outcomes are told apart. The word "deleted", in any case, clears the page and goes
    // back to the list; other text accepted as the service's own words is shown as it is; the rest
    // counts as a connection problem.
    m_replies.setStep(u"documentDeleted"_s, [this](const BusinessResult& r) {
        // Done before the answer is examined, so the delete button is released after a refusal as
        // well.
        deleteAnswered(r.request.sQuoteNr);
        if (r.text().trimmed().compare(u"deleted"_s, Qt::CaseInsensitive) == 0) {
            // The user may have opened another quote while the deletion ran. That page is left
            // alone, since its number differs from the deleted one.
            if (r.request.sQuoteNr == tabAddQuote->openQuote())
                tabAddQuote->ResetQuoteForm();
            if (r.request.sQuoteNr == m_opening)
                m_opening.clear(); // a late reply of the deleted quote opens nothing
            SpeedButton9Click();
        } else if (const std::optional<QString> said = serviceText(r.body);
                   said && !isCutStatusWord(*said, {u"deleted"})) {
            ShowMessageTranslated(*said);
        } else {
            ShowMessageTranslated(u"Problem with connection"_s); // an error page or garbage is no answer to show
        }
    });
    // Loads the quote again if it is still the one wanted. No waiting window appears, and the unit
    // list is hidden because keepInstalled is false.
    m_replies.setStep(u"reloadQuote"_s, [this](const BusinessResult& r) {
        if (r.request.sQuoteNr == m_opening)
            loadQuote(r.request.sQuoteNr, false, false);
    });
    m_replies.setStep(u"showQuoteDate"_s, [this](const BusinessResult& r) {
        if (r.request.sQuoteNr != tabAddQuote->openQuote())
            return;
        // The new date is one whole date; anything else (a cut one too) failed, and the reload shows the date the
        // service kept.
        const std::optional<QString> date = serviceText(r.body, kQuoteDateChars, 1);
        if (date && parseWholeDateTime(*date))
            tabAddQuote->lblQuoteDate->setText(translated(u"Date: "_s) + *date);
        else
            failed(r);
    });
    m_replies.setStep(u"loadQuoteStock"_s, [this](const BusinessResult& r) {
        // Quote and item must both still match. If the user clicks line A and then line B, the
        // reply for A arrives with B noted on the page and is dropped.
        if (r.request.sQuoteNr != tabAddQuote->openQuote() || r.request.sItem != tabAddQuote->shownUnitsItem())
            return;
        tabAddQuote->loadQuoteStock(readQuoteUnits(r.body));
        // The quote itself is fetched again after its units. keepInstalled has to be true here, or
        // the reply would hide the units that were just listed.
        loadQuote(r.request.sQuoteNr, true, false);
    });
    m_replies.setStep(u"listQuoteStockAgain"_s, [this](const BusinessResult& r) {
        // An empty context means that no line's units were on show when the unit was marked, so
        // there is no list to refresh.
        if (r.request.sQuoteNr != tabAddQuote->openQuote() || r.request.sContext.isEmpty())
            return;
        // Quote and item come from the finished request and not from the page, whose shown item
        // may have changed since.
        BusinessRequest again = quoteRequest(u"liststock2"_s);
        again.sQuoteNr = r.request.sQuoteNr;
        again.sItem = r.request.sContext;
        again.sID = u"0"_s;
        m_starter.start(again, m_docGroep, m_docPlaas);
    });
    m_replies.setStep(u"saveandopenpdf"_s, [this](const BusinessResult& r) {
        // Checked before anything is saved, so an error page or a download that was cut off never
        // lands on disk as a quote.
        if (!isCompletePdf(r.body)) {
            ShowMessageTranslated(u"Problem with connection"_s);
            return;
        }
        saveandopenpdf(r.body, u"Hydrovale Quote "_s + r.request.sQuoteNr, this);
    });
    m_replies.setStep(u"loadwhatisonquote"_s, [this](const BusinessResult& r) {
        // The context is the hover number that numberEntered put into the request. When the
        // pointer has moved on, that number is no longer current and the rows are not shown over
        // the wrong quote.
        if (m_hover->isCurrent(r.request.sContext.toULongLong()))
            tabQuotesList->showWhatIsOn(readWhatIsOnQuote(r.body));
    });
}

QuotesDesk::~QuotesDesk() = default;

// Head office's stock pages: the stock take for every agent, the capture page (and the purchase orders and price
// list it leads to) for those the service lets capture stock.
void QuotesDesk::wireHeadOfficeStock(QWidget* page)
{
    tabDoStockTake = new StockTakePage(m_services, tabcontrol4);
    tabCaptureNewStock = new CaptureStockPage(m_services, tabcontrol4);
    tabStockPurchaseOrders = new PurchaseOrdersPage(m_services, tabcontrol4);
    tabStockPricelist = new PriceListPage(m_services, tabcontrol4);
    for (QWidget* w : {static_cast<QWidget*>(tabDoStockTake), static_cast<QWidget*>(tabCaptureNewStock),
                       static_cast<QWidget*>(tabStockPurchaseOrders), static_cast<QWidget*>(tabStockPricelist)})
        tabcontrol4->addWidget(w);
    connect(btnDoStockTake, &QPushButton::clicked, this, [this] {
        tabcontrol4->setCurrentWidget(tabDoStockTake);
        tabDoStockTake->btnDoStockTakeClick();
    });
    // A stock take that went through shows the stock on hand; one that is due opens the stock take.
    connect(tabDoStockTake, &StockTakePage::stockTakeSubmitted, stock, &StockDesk::btnCheckStockClick);
    // A due stock take brings its page to the front by itself; the signal's false needs nothing
    // here, because the constructor's connection already releases the order button.
    connect(stock, &StockDesk::stockTakeDue, this, [this](bool due) {
        if (!due)
            return;
        tabcontrol4->setCurrentWidget(tabDoStockTake);
        tabDoStockTake->btnDoStockTakeClick();
    });
    // The price list is that of the consultant whose stock the stock-on-hand view shows.
    tabStockPricelist->listedUser = [this] { return stock->tabViewStock->listedUser(); };
    // The button is borrowed from the surrounding QuotesPage and remains null under another
    // parent, which is why showEvent tests it before use.
    btnCaptureNewStock = nullptr;
    if (auto* quotes = qobject_cast<QuotesPage*>(page))
        btnCaptureNewStock = quotes->btnCaptureNewStock;
    if (btnCaptureNewStock)
        connect(btnCaptureNewStock, &QPushButton::clicked, this, &QuotesDesk::btnCaptureNewStockClick);
    connect(tabCaptureNewStock->Button36, &QPushButton::clicked, this, [this] {
        tabcontrol4->setCurrentWidget(tabStockPurchaseOrders);
        tabStockPurchaseOrders->btnRefreshPurchaseOrdersXeroClick();
    });
    tabCaptureNewStock->btnStockEnquiry->show();
    connect(tabCaptureNewStock->btnStockEnquiry, &QPushButton::clicked, this, [this] {
        // The warehouse names are collected at the moment of the click, so the enquiry gets what
        // the capture page holds then, possibly nothing.
        QStringList warehouses;
        for (int i = 0; i < tabCaptureNewStock->cbCaptureWarehouses->count(); ++i)
            warehouses << tabCaptureNewStock->cbCaptureWarehouses->itemText(i);
        tabStockEnquiry->btnStockEnquiryClick(warehouses);
    });
    connect(tabCaptureNewStock->btnStockPricelist, &QPushButton::clicked, this, [this] {
        tabcontrol4->setCurrentWidget(tabStockPricelist);
        tabStockPricelist->btnStockPricelistClick();
    });
}

void QuotesDesk::btnCaptureNewStockClick()
{
    // The right is tested here as well, because the button's visibility is updated just when the
    // page shows, and the sign-in may have changed in between.
    if (!m_services.signIn().bMayCaptureStock)
        return;
    tabcontrol4->setCurrentWidget(tabCaptureNewStock);
    tabCaptureNewStock->btnCaptureNewStockClick();
}

void QuotesDesk::showEvent(QShowEvent* event)
{
    // The right to capture stock comes with the sign-in, so the button follows it each time the page shows.
    if (btnCaptureNewStock)
        btnCaptureNewStock->setVisible(m_services.signIn().bMayCaptureStock);
    QWidget::showEvent(event);
}

// Starts a request for the quote on the page. With none open the number is empty, and write()
// discards such a request; callers that bypass write() must deal with that case themselves.
BusinessRequest QuotesDesk::quoteRequest(const QString& action) const
{
    BusinessRequest r = m_starter.request(action, true);
    r.sQuoteNr = tabAddQuote->openQuote();
    return r;
}

void QuotesDesk::SpeedButton9Click()
{
    Button19Click();
}

// Opens the quote list and asks for its contents, or opens the stock view when the farm list was
// the way in. Without the right to see quotes it returns before the page is even shown.
void QuotesDesk::Button19Click(bool fromFarmList)
{
    if (!m_services.signIn().bMaySeeQuotes)
        return;
    Q_EMIT showQuotesPage();
    // Each visit sets the enquiry's start back to six months ago: 15 August becomes 15 February.
    // Qt shortens a day that the month lacks, so 31 August gives the last day of February.
    tabStockEnquiry->dteStockMovementMail->setDate(QDate::currentDate().addMonths(-6));
    // The farm list's entry opens the stock view instead of the quote list.
    if (fromFarmList) {
        stock->btnCheckStockClick();
        return;
    }
    const SignInState& state = m_services.signIn();
    // Must run before the request is built, since it settles which consultant to ask for. farms is
    // a hook that may be unset; the farm choice is then filled from an empty list.
    const QString consultant = tabQuotesList->prepareLoad(state.sCurrentUser, farms ? farms() : QList<QPair<QString, QString>>{});
    tabcontrol4->setCurrentWidget(tabQuotesList);
    BusinessRequest r = m_starter.request(u"list"_s, true);
    r.sGetconsultant = consultant;
    m_starter.start(r, state.sCurrentGroep, state.sCurrentPlaas, LoadWaitForm(u"Loading"_s, window()));
}

void QuotesDesk::btnCreateNewQuoteClick()
{
    QComboBox* choice = tabQuotesList->cbQuoteClient;
    // prepareLoad leaves no farm selected, so the first click without a choice opens the list of
    // farms instead of creating a quote.
    if (choice->currentIndex() < 0) {
        choice->showPopup();
        return;
    }
    const QString groep = choice->currentData(QuoteListPage::GroepRole).toString().trimmed();
    const QString plaas = choice->currentData(QuoteListPage::PlaasRole).toString().trimmed();
    // The quote is made for that farm, and the program goes on with it as its current farm.
    SignInState& state = m_services.signIn();
    state.sCurrentGroep = groep;
    state.sCurrentPlaas = plaas;
    m_opening = u"\n new"_s; // no quote number yet: the reply of this request opens whatever it brings
    tabAddQuote->ResetQuoteForm();
    // Set after the reset, which clears this box, so the chosen farm is readable while the new
    // quote is being made.
    tabAddQuote->edtQklient1->setText(choice->currentText());
    m_docGroep = groep;
    m_docPlaas = plaas;
    m_writes.open(groep, plaas, m_opening);
    BusinessRequest r = m_starter.request(u"newquote"_s, true);
    // The request carries the marker because it has no number to be recognised by. If another
    // quote is opened before the reply, m_opening has changed and loadquotedetails ignores the new
    // quote's reply.
    r.sContext = m_opening;
    m_starter.startOnce(r, groep, plaas, tabQuotesList->btnCreateNewQuote);
}

void QuotesDesk::edtQuoteNommerdblClick(const QString& qnr)
{
    // Has to come before the load: it sets m_opening, against which the reply is checked, and the
    // farm that loadQuote sends.
    showOpening(qnr);
    loadQuote(qnr, false, true);
}

// The stock view's references open a quote or an order with "loadorder" and the flag, without a waiting window.
// The quote page shows the number meanwhile; an order's reply then opens the order editor.
void QuotesDesk::openFromStock(const QString& number, bool isQuote)
{
    showOpening(number);
    tabAddQuote->lblXeroClientCanInvoice->clear();
    if (!isQuote) {
        orders->openOrderFromStock(number);
        return;
    }
    BusinessRequest r = m_starter.request(u"loadorder"_s, true);
    r.sQuoteNr = number;
    m_starter.start(r, m_docGroep, m_docPlaas);
}

// Puts the page into waiting for a quote. The label already shows the number, but openQuote()
// remains empty until the reply is drawn, so edits made in the meantime are discarded by write().
void QuotesDesk::showOpening(const QString& qnr)
{
    m_hover->cancel();
    tabQuotesList->closeWhatIsOnPanel();
    // A quantity typed for the quote open before stays unsent: it belongs to no quote now.
    tabAddQuote->edtQuoteQty->clear();
    tabAddQuote->ResetQuoteForm();
    tabAddQuote->lblQuoteNumber->setText(translated(u"Quote #: "_s) + qnr);
    tabcontrol4->setCurrentWidget(tabAddQuote);
    tabAddQuote->focusFirstEdit();
    const SignInState& state = m_services.signIn();
    // The farm is copied rather than read again later, because the current farm may change while
    // this quote stays open, and its edits must still go out under the farm it was opened with.
    m_docGroep = state.sCurrentGroep;
    m_docPlaas = state.sCurrentPlaas;
    m_opening = qnr;
    m_writes.open(m_docGroep, m_docPlaas, m_opening);
    // Runs after m_opening is set, as the button's state depends on it.
    showDeleteButton();
}

void QuotesDesk::showDeleteButton()
{
    // Locked just for the quote whose deletion is under way. While 120 is being deleted, opening
    // 121 enables the button and returning to 120 disables it again. The test for an empty
    // m_deleting keeps the button usable when both values are empty.
    tabAddQuote->btnDeleteOrder->setEnabled(m_deleting.isEmpty() || m_deleting != m_opening);
}

void QuotesDesk::deleteAnswered(const QString& qnr)
{
    // An answer for some other quote must not release the lock of the one still waiting.
    if (qnr == m_deleting)
        m_deleting.clear();
    showDeleteButton();
}

void QuotesDesk::loadQuote(const QString& qnr, bool keepInstalled, bool withWindow)
{
    BusinessRequest r = m_starter.request(u"load"_s, true);
    r.sQuoteNr = qnr;
    // The flag makes the round trip with the request: loadquotedetails reads it from there and
    // passes it to the page as keepInstalled.
    r.bDontClear = keepInstalled;
    // Reloads in the background pass no window, so the user can go on working; opening a quote
    // from the list shows one.
    m_starter.start(r, m_docGroep, m_docPlaas, withWindow ? LoadWaitForm(u"Loading"_s, window()) : nullptr);
}

// Draws a quote reply, whether it answers a load, an edit or the creation of a quote. The page is
// changed after two checks: that the reply can be shown and that it belongs to the quote asked
// for.
void QuotesDesk::loadquotedetails(const BusinessResult& result)
{
    const BusinessRequest& r = result.request;
    const bool created = r.sAction.compare(u"newquote"_s, Qt::CaseInsensitive) == 0;
    // A new quote is recognised by the marker in its context, since its number is first learned
    // from this reply; every other reply is recognised by number.
    const bool here = created ? r.sContext == m_opening : r.sQuoteNr == m_opening;
    const QuoteDetails quote = readQuoteDetails(result.body);
    // An unreadable reply leaves the page as it is, with no busy cell or "Adding item" line behind.
    if (!tabAddQuote->showableReply(quote, here, isLineWrite(r.sAction), m_writes.redrawPending()) || !here)
        return; // or a reply for a quote that is no longer the one on the page
    tabcontrol4->setCurrentWidget(tabAddQuote);
    // Set for the length of the redraw alone, so the frame can take edits that are still
    // unanswered into account while it draws the lines.
    tabAddQuote->setWritesOnTheirWay(m_writes.busy());
    tabAddQuote->loadquotedetails(quote, r.bDontClear, m_services.signIn().bMayCaptureStock);
    tabAddQuote->setWritesOnTheirWay(false);
    if (created) {
        // Replaces the marker with the real number. Without this, later replies for the new quote
        // would no longer match m_opening and would be dropped.
        m_opening = tabAddQuote->openQuote();
        if (!quote.headers.empty()) {
            // The header's names take over as the quote's farm, each by itself; a blank one keeps
            // the name already held.
            m_docGroep = quote.headers.front().groepnaam.isEmpty() ? m_docGroep : quote.headers.front().groepnaam;
            m_docPlaas = quote.headers.front().plaasnaam.isEmpty() ? m_docPlaas : quote.headers.front().plaasnaam;
        }
        // The queue was opened under the marker, so it is opened again under the real number and
        // farm.
        m_writes.open(m_docGroep, m_docPlaas, m_opening);
    }
}

void QuotesDesk::write(BusinessRequest request, const QString& mergeKey)
{
    if (request.sQuoteNr.isEmpty())
        return;
    m_writes.push(request, mergeKey);
}

// Handles failed requests of every kind. A list stops its busy bar and gives a message, a write
// gives a message and puts the lines back, and a plain load changes nothing on the page.
void QuotesDesk::failed(const BusinessResult& result)
{
    const QString action = result.request.sAction;
    if (action.compare(u"list"_s, Qt::CaseInsensitive) == 0) {
        // The current and recent lists were emptied when the request left and stay so.
        tabQuotesList->stopBusy();
        ShowMessageTranslated(u"Problem with connection"_s);
        return;
    }
    // Releases the delete button after a failure, so the user can try once more.
    if (action.compare(u"delete"_s, Qt::CaseInsensitive) == 0)
        deleteAnswered(result.request.sQuoteNr);
    if (!isWrite(action))
        return; // the page keeps what it shows
    ShowMessageTranslated(u"Problem with connection"_s);
    // The page may show an edit the service never got: the lines as the last reply had them; opening the quote
    // again shows what the service holds.
    if (result.request.sQuoteNr == tabAddQuote->openQuote() && !m_writes.redrawPending())
        tabAddQuote->restoreLines();
}

void QuotesDesk::UpdateQuoteClientName()
{
    QuoteEditorPage* e = tabAddQuote;
    // A box that was entered and left without a change ends here, as does one left while no quote
    // is open.
    if (e->openQuote().isEmpty() || !e->clientDetailsChanged())
        return;
    // Noted before the answer arrives; otherwise leaving a second box while the first post is
    // under way would send the same values again.
    e->markClientDetailsSaved();
    // A request without an action, made just to obtain the user name and password that the starter
    // fills in.
    const BusinessRequest creds = m_starter.request({}, true);
    FormFields fields;
    // All five values go out together, even if a single box changed, so the form always describes
    // the boxes as they are now.
    fields.add(u"username"_s, creds.sUser)
        .add(u"password"_s, creds.sPW)
        .add(u"q"_s, e->openQuote())
        .add(u"newclientname"_s, e->edtQuoteCustomName->text())
        .add(u"newclientvat"_s, e->edtQuoteCustomVAT->text())
        .add(u"newclientphone"_s, e->edtQuoteCustomPhone->text())
        .add(u"newclientemail"_s, e->edtQuoteCustomEmail->text())
        .add(u"newponumber"_s, e->edtQuotePONumber->text())
        .add(u"action"_s, u"editclientdetails"_s)
        .add(u"id"_s, QString::number(randomId()));
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/quoteSaveLyn.php"_s, fields,
             [](const HttpResult& result) {
                 if (!result.transportOk)
                     ShowMessageTranslated(u"Problem saving data"_s);
             });
}

void QuotesDesk::btnRequestQuoteInvoiceClick()
{
    QLineEdit* po = tabAddQuote->edtQuotePONumber;
    po->setText(po->text().trimmed());
    const QString qnr = tabAddQuote->openQuote();
    askYesNo(u"If you submit the quote and changes need to be made you will have to redo the entire quote as "
             u"changes can not be done after you submit it for invoicing. Did you double check that everything on "
             u"the quote is accurate?"_s,
             this, [this, qnr] {
                 BusinessRequest r = quoteRequest(u"quoteinstall"_s);
                 // quoteRequest fills in the number on the page at the time of the answer; it is
                 // replaced by the one the user was asked about.
                 r.sQuoteNr = qnr;
                 m_starter.startOnce(r, m_docGroep, m_docPlaas, tabAddQuote->btnRequestQuoteInvoice);
             });
}

void QuotesDesk::btnCaptureInvoiceClick()
{
    const QString qnr = tabAddQuote->openQuote();
    auto* ask = new QInputDialog(this);
    // The dialog is opened without blocking and outlives this method, so it lives on the heap and
    // removes itself when closed.
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->setObjectName(u"invoiceNumberBox"_s);
    ask->setWindowTitle(qnr);
    ask->setLabelText(translated(u"Invoice number?"_s));
    // Qt sends this signal when the dialog is accepted, so cancelling it sends no request.
    connect(ask, &QInputDialog::textValueSelected, this, [this, qnr](const QString& text) {
        // An entry of blanks alone counts as empty: it brings the message, and nothing is sent.
        const QString invoice = text.trimmed();
        if (invoice.isEmpty()) {
            ShowMessageTranslated(u"Please enter a invoice number"_s);
            return;
        }
        BusinessRequest r = quoteRequest(u"captureinvoice"_s);
        r.sQuoteNr = qnr;
        r.sInvoice = invoice;
        m_starter.startOnce(r, m_docGroep, m_docPlaas, tabAddQuote->btnCaptureInvoice);
    });
    ask->open();
}

void QuotesDesk::imgQuoteItemClick(const QString& itemCode)
{
    // Comes before the request because it notes the item; the reply is accepted only if it names
    // the same one.
    tabAddQuote->startUnits(itemCode);
    BusinessRequest r = quoteRequest(u"liststock2"_s);
    r.sItem = itemCode;
    r.sID = u"0"_s;
    m_starter.start(r, m_docGroep, m_docPlaas, LoadWaitForm(u"Loading"_s, window()));
}

void QuotesDesk::DownloadThisQuote(const QString& qnr)
{
    // The editor's button passes openQuote(), which is empty while no quote is open.
    if (qnr.isEmpty())
        return;
    // Always the quote flag: with the order flag this script submits an order.
    BusinessRequest r = m_starter.request(u"dl"_s, true);
    r.sQuoteNr = qnr;
    // Takes the program's current farm and not that of the open quote, as a download can start
    // from the list with no quote open.
    const SignInState& state = m_services.signIn();
    m_starter.start(r, state.sCurrentGroep, state.sCurrentPlaas, LoadWaitForm(u"Please wait"_s, window()));
}

void QuotesDesk::imgQuoteDownloadClick(const QString& qnr)
{
    const BusinessRequest creds = m_starter.request({}, true);
    const SignInState& state = m_services.signIn();
    FormFields fields;
    fields.add(u"username"_s, creds.sUser)
        .add(u"password"_s, creds.sPW)
        .add(u"groepnaam"_s, state.sCurrentGroep)
        .add(u"plaasnaam"_s, state.sCurrentPlaas)
        .add(u"filename"_s, qnr)
        .add(u"action"_s, u"downloadquote"_s)
        .add(u"id"_s, QString::number(randomId()));
    QPointer<TfrmWait> wait = LoadWaitForm(u"Downloading quote "_s + qnr, window());
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/generateReport.php"_s, fields,
             [this, qnr, wait](const HttpResult& result) {
                 // Done before the checks below, so none of the early returns leaves the waiting
                 // window up. The guarded pointer turns null if the window has already gone, and
                 // deleting null does nothing.
                 delete wait.data();
                 // The folder and the file are not touched until the reply has proved to be a
                 // whole PDF.
                 if (!result.isHttpOk() || !isCompletePdf(result.body)) {
                     ShowMessageTranslated(u"Problem updating"_s);
                     return;
                 }
                 const QString folder = m_services.dataFolder() + u"/Quotes"_s;
                 // Creates missing parent folders as well and also succeeds when the folder is
                 // already there, so false means it could not be made.
                 if (!QDir().mkpath(folder)) {
                     ShowMessageTranslated(u"Could not write to drive, please check permissions"_s);
                     return;
                 }
                 // The quote number becomes part of a file name, so the path is put together by
                 // safeChildPath rather than by plain joining.
                 const QString path = safeChildPath(folder, qnr + u".pdf"_s);
                 if (!writeFileBytes(path, result.body)) {
                     ShowMessageTranslated(u"Could not write to drive, please check permissions"_s);
                     return;
                 }
                 if (openFile)
                     openFile(path);
             });
}

void QuotesDesk::numberEntered(const QString& qnr)
{
    // The panel opens at once, still without height, and the request follows after the delay.
    // Sweeping across several numbers therefore does not send a request for each.
    tabQuotesList->openWhatIsOnPanel();
    m_hover->arm([this, qnr](quint64 number) {
        BusinessRequest r = m_starter.request(u"whatisonquote"_s, true);
        r.sQuoteNr = qnr;
        // The hover's number travels as the context and returns with the reply, where
        // loadwhatisonquote compares it with the current hover.
        r.sContext = QString::number(number);
        const SignInState& state = m_services.signIn();
        m_starter.start(r, state.sCurrentGroep, state.sCurrentPlaas);
    });
}

void QuotesDesk::forgetUser()
{
    // An empty filter makes the next prepareLoad start from whoever is signed in by then.
    tabQuotesList->forgetConsultant();
}

} // namespace ovira

#include "moc_quotes_desk.cpp"
