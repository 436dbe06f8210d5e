/*
 * Shows one quote at a time and lets the user edit it, on top of the widgets that
 * DocumentEditorFrame supplies. The constructor builds the widgets once and ends with
 * ResetQuoteForm, which leaves the page with no quote open. A reply then goes through
 * loadquotedetails, which sets the number, the lock and the status and hands the lines to the
 * frame. Units of one line have their own cycle: startUnits notes the item and shows an empty
 * list, loadQuoteStock fills it, and hideUnits ends it. Clicks and finished edits leave the page
 * as signals; nothing here talks to the service.
 */
#include "business/quote_editor_page.h"

#include "ui/list_pictures.h"
#include "ui/named_button.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

QLineEdit* box(const QString& prompt, QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    setTranslatableText(e, prompt);
    return e;
}

} // namespace

QuoteEditorPage::QuoteEditorPage(QWidget* parent) : DocumentEditorFrame(parent)
{
    setObjectName(u"tabAddQuote"_s);
    TabControl12 = new QStackedWidget(this);
    tabQuotesMain = new QWidget(TabControl12);
    auto* clientGroup = GroupBox2 = new QGroupBox(tabQuotesMain);
    setTranslatableText(clientGroup, u"Client Details"_s);
    auto* client = new QVBoxLayout(clientGroup);
    auto* nameRow = new QHBoxLayout;
    edtQklient1 = box(u"Client Name (Required)"_s, clientGroup, "edtQklient1");
    edtQklient1->setReadOnly(true);
    imgChangeClientName = namedButton(QString(), clientGroup, "imgChangeClientName");
    // A drawn pencil: not every font on an agent's machine has the pencil sign.
    imgChangeClientName->setIcon(QIcon(LoadResourceImage(u"editicon"_s, QSize(18, 18), 2.0)));
    imgChangeClientName->setIconSize(QSize(18, 18));
    imgChangeClientName->setFixedWidth(28);
    setTranslatableToolTip(imgChangeClientName, u"Click to change client details for this quote"_s);
    nameRow->addWidget(edtQklient1, 1);
    nameRow->addWidget(imgChangeClientName);
    client->addLayout(nameRow);
    lblQuoteUser = new QLabel(clientGroup);
    lblQuoteUser->setObjectName(u"lblQuoteUser"_s);
    lblQuoteStatus = new QLabel(clientGroup);
    lblQuoteStatus->setObjectName(u"lblQuoteStatus"_s);
    // The user and the status are the service's words.
    for (QLabel* l : {lblQuoteUser, lblQuoteStatus})
        l->setTextFormat(Qt::PlainText);
    client->addWidget(lblQuoteUser);
    client->addWidget(lblQuoteStatus);
    (new QVBoxLayout(tabQuotesMain))->addWidget(clientGroup);

    tabQuoteCustom = new QWidget(TabControl12);
    auto* custom = new QVBoxLayout(tabQuoteCustom);
    SpeedButton14 = namedButton(QString(), tabQuoteCustom, "SpeedButton14");
    SpeedButton14->setText(u"\u2190"_s);
    SpeedButton14->setFixedWidth(30);
    edtQuoteCustomName = box(u"Client name on quote"_s, tabQuoteCustom, "edtQuoteCustomName");
    edtQuoteCustomVAT = box(u"Client VAT number"_s, tabQuoteCustom, "edtQuoteCustomVAT");
    edtQuoteCustomPhone = box(u"Client phone number"_s, tabQuoteCustom, "edtQuoteCustomPhone");
    edtQuoteCustomEmail = box(u"Client Email Address"_s, tabQuoteCustom, "edtQuoteCustomEmail");
    // The element type is spelled out because the list mixes a button with line edits, and a bare
    // braced list of different pointer types does not compile in a range loop.
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton14, edtQuoteCustomName, edtQuoteCustomVAT,
                                                      edtQuoteCustomPhone, edtQuoteCustomEmail})
        custom->addWidget(w);
    TabControl12->addWidget(tabQuotesMain);
    TabControl12->addWidget(tabQuoteCustom);
    TabControl12->setMaximumHeight(190);

    lblXeroClientCanInvoice = new QLabel(this);
    lblXeroClientCanInvoice->setStyleSheet(u"color: #19ACE3;"_s);
    lblXeroClientCanInvoice->setTextFormat(Qt::PlainText);
    // The service's note on the client wraps in the buttons' column, which is as wide as its longest caption.
    lblXeroClientCanInvoice->setWordWrap(true);
    btnDownloadQuote = namedButton(u"Download quote as PDF"_s, this, "btnDownloadQuote");
    btnRequestQuoteInvoice = namedButton(u"Request Invoice"_s, this, "btnRequestQuoteInvoice");
    btnCaptureInvoice = namedButton(u"Capture Invoice"_s, this, "btnCaptureInvoice");
    lblWaybill = new QLabel(this);
    lbWaybill = new QListWidget(this);
    lbWaybill->setObjectName(u"lbWaybill"_s);
    lbWaybill->setAlternatingRowColors(true);

    // The client column beside the details group.
    auto* top = new QHBoxLayout;
    auto* buttons = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lblXeroClientCanInvoice, btnDownloadQuote,
                                                      btnRequestQuoteInvoice, btnCaptureInvoice})
        buttons->addWidget(w);
    buttons->addStretch(1);
    top->addWidget(TabControl12, 1);
    top->addLayout(buttons);
    // Index 0 puts this row ahead of whatever the frame's own constructor already placed in
    // sideColumn.
    sideColumn->insertLayout(0, top);
    // A line's units share the stock items' room while they show, so the lines keep theirs.
    leftColumn->addWidget(lblWaybill);
    leftColumn->addWidget(lbWaybill, 1);

    connect(imgChangeClientName, &QPushButton::clicked, this, [this] { TabControl12->setCurrentWidget(tabQuoteCustom); });
    connect(SpeedButton14, &QPushButton::clicked, this, [this] { TabControl12->setCurrentWidget(tabQuotesMain); });
    // Qt sends editingFinished on Enter and on loss of focus, even when the text is the same, so
    // whoever receives clientDetailsLeft has to ask clientDetailsChanged first. The purchase-order
    // box belongs to the frame but is reported with the client boxes, because clientDetails()
    // counts it among them.
    for (QLineEdit* e : {edtQuoteCustomName, edtQuoteCustomVAT, edtQuoteCustomPhone, edtQuoteCustomEmail,
                         edtQuotePONumber})
        connect(e, &QLineEdit::editingFinished, this, &QuoteEditorPage::clientDetailsLeft);
    // A row carries its unit id and a mark in its data roles, set by loadQuoteStock. Mark 1 emits
    // unitMarked(id, true), mark -1 emits unitMarked(id, false), and mark 0 is ignored. The "You
    // have no stock" row has no data at all, so its id reads as empty and a click on it does
    // nothing.
    connect(lbWaybill, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString id = item->data(Qt::UserRole + 1).toString();
        const int mark = item->data(Qt::UserRole + 2).toInt();
        if (!id.isEmpty() && mark != 0)
            Q_EMIT unitMarked(id, mark > 0);
    });
    // Comes last because the reset touches nearly every widget created above.
    ResetQuoteForm();
}

// Returns the page to the state where openQuote() is empty, which the desk takes as "no quote to
// act on". It runs at construction, before another quote is opened and after the open one was
// deleted.
void QuoteEditorPage::ResetQuoteForm()
{
    m_quoteNumber.clear();
    m_status.clear();
    m_locked = false;
    btnRequestQuoteInvoice->hide();
    btnCaptureInvoice->hide();
    edtQklient1->clear();
    lblQuoteDate->setText(translated(u"Date: "_s));
    lblQuoteNumber->setText(translated(u"Quote #: "_s));
    lblQuoteStatus->setText(translated(u"CURRENT STATUS: "_s));
    lblQuoteInvoice->setText(translated(u"Invoice: "_s));
    lblQuoteUser->setText(translated(u"Created by: "_s));
    lblQuoteDate->setClickable(false);
    lblQuoteDate->setStyleSheet(u"color: #000000;"_s);
    for (QLineEdit* e : {edtQuoteCustomName, edtQuoteCustomVAT, edtQuoteCustomPhone, edtQuoteCustomEmail})
        e->clear();
    TabControl12->setCurrentWidget(tabQuotesMain);
    lblWaybill->setText(translated(u"Items Installed (click on green tick to mark as installed)"_s));
    GroupBox8->setVisible(true);
    // Stays disabled until loadquotedetails finds a header of a quote that is not locked, so
    // nothing can be entered here while a quote is still on its way.
    GroupBox8->setEnabled(false);
    setComments({}, {});
    edtQuoteQty->hide();
    Button21->hide();
    btnDownloadQuote->show();
    lbQuoteItems->clear();
    hideUnits();
    clearLines();
    // Taken after the boxes were cleared; otherwise the clearing itself would count as a change
    // made by the user.
    m_savedClientDetails = clientDetails();
}

// Both the saved copy and the value it is compared with come from this method, so a box added here
// is covered by the change check without further work. The comparison goes entry by entry, and
// therefore the order must be the same each time.
QStringList QuoteEditorPage::clientDetails() const
{
    return {edtQuoteCustomName->text(), edtQuoteCustomVAT->text(), edtQuoteCustomPhone->text(),
            edtQuoteCustomEmail->text(), edtQuotePONumber->text()};
}

// A failed reply is turned away before any widget is touched. A reply without headers skips the
// loop, so number, lock and status stay as they were while stock items and lines are still
// replaced; with several headers the last one wins. keepInstalled leaves the unit list standing,
// which a reload needs when the units have just been shown.
bool QuoteEditorPage::loadquotedetails(const QuoteDetails& quote, bool keepInstalled, bool mayCaptureStock)
{
    if (quote.failed)
        return false;
    for (const QuoteHeader& h : quote.headers) {
        // Set first, because the purchase-order box, the entry group, the quantity box and the
        // lines below all read it.
        m_locked = h.locked();
        m_status = h.status;
        btnRequestQuoteInvoice->setVisible(h.caninvoice == u"1"_s);
        // Needs both the user's right and the status; the comparison ignores case, so "Installed"
        // and "INSTALLED" both show the button.
        btnCaptureInvoice->setVisible(mayCaptureStock && h.status.compare(u"installed"_s, Qt::CaseInsensitive) == 0);
        edtQklient1->setText(h.plaasnaam);
        lblQuoteDate->setText(translated(u"Date: "_s) + h.created);
        lblQuoteNumber->setText(translated(u"Quote #: "_s) + h.quoteNumber);
        m_quoteNumber = h.quoteNumber;
        lblQuoteStatus->setText(translated(u"CURRENT STATUS: "_s) + h.status.toUpper());
        lblQuoteInvoice->setText(translated(u"Invoice: "_s) + h.invoiceNumber);
        lblQuoteUser->setText(translated(u"Created by: "_s) + h.user);
        lblXeroClientCanInvoice->setText(h.xeroclient);
        // The date can be clicked, and turns blue to show it, while the status is "new" in
        // whatever case; any other status makes it plain black text again.
        const bool isNew = h.status.compare(u"new"_s, Qt::CaseInsensitive) == 0;
        lblQuoteDate->setClickable(isNew);
        lblQuoteDate->setStyleSheet(isNew ? u"color: #0000FF;"_s : u"color: #000000;"_s);
        // The two lists are walked with one index, so their entries must stay in the same order:
        // boxes[1] is the VAT number and edits[1] is its box. A box that has the focus is skipped,
        // so a reply that arrives while the user types does not replace the text under the cursor.
        const QStringList boxes{h.clientname, h.vatNumber, h.mobile, h.email};
        const QList<QLineEdit*> edits{edtQuoteCustomName, edtQuoteCustomVAT, edtQuoteCustomPhone, edtQuoteCustomEmail};
        for (int i = 0; i < edits.size(); ++i)
            if (!edits[i]->hasFocus())
                edits[i]->setText(boxes[i]);
        if (!edtQuotePONumber->hasFocus())
            edtQuotePONumber->setText(h.poNumber);
        edtQuotePONumber->setReadOnly(m_locked);
        TabControl12->setCurrentWidget(tabQuotesMain);
        GroupBox8->setVisible(true);
        GroupBox8->setEnabled(!m_locked);
        setComments(h.comment, h.comment2);
        edtQuoteQty->setVisible(!m_locked);
        Button21->setVisible(!m_locked);
        btnDownloadQuote->show();
        if (!keepInstalled)
            hideUnits();
        m_savedClientDetails = clientDetails();
    }
    setStockItems(quote.stockItems);
    setLines(quote.lines, {m_locked, true});
    return true;
}

void QuoteEditorPage::hideUnits()
{
    lbWaybill->clear();
    lblWaybill->hide();
    lbWaybill->hide();
    // With the item forgotten, a late units reply no longer matches shownUnitsItem(), and the desk
    // drops it instead of bringing the list back.
    m_unitsItem.clear();
}

// Call this before asking for the units: the desk accepts a units reply when its item equals the
// one noted here. The list is emptied at once so that the units of the line clicked before do not
// show under the new one.
void QuoteEditorPage::startUnits(const QString& itemCode)
{
    lblWaybill->show();
    lbWaybill->show();
    lbWaybill->clear();
    lblWaybill->setText(translated(u"Items Installed"_s));
    m_unitsItem = itemCode;
}

// Fills the list without checking whose units they are; the caller must have compared quote and
// item first. Units that can be changed come first, then the installed ones.
void QuoteEditorPage::loadQuoteStock(const QuoteUnits& units)
{
    lblWaybill->show();
    lbWaybill->show();
    lbWaybill->clear();
    const auto add = [this](const StockUnit& unit, int mark) {
        auto* item = new QListWidgetItem(unit.serialnommer + u"    "_s + unit.status, lbWaybill);
        item->setData(Qt::UserRole, unit.serialnommer);
        item->setData(Qt::UserRole + 1, unit.id);
        item->setData(Qt::UserRole + 2, mark);
        if (mark > 0) {
            item->setIcon(QIcon(LoadResourceImage(u"yes"_s, QSize(20, 20))));
            item->setToolTip(translated(u"Add to quote"_s));
        } else if (mark < 0) {
            item->setIcon(QIcon(LoadResourceImage(u"no"_s, QSize(20, 20))));
            item->setToolTip(translated(u"Remove from quote"_s));
        }
    };
    // canAdd is asked first, so a unit that allows both gets 1, the tick. One that allows neither
    // gets 0, and with it no icon, no tip and no reaction to a click.
    for (const StockUnit& unit : units.options)
        add(unit, unit.canAdd() ? 1 : (unit.canRemove() ? -1 : 0));
    // Installed units are listed for information, so they get mark 0 whatever their own flags say.
    for (const StockUnit& unit : units.installed)
        add(unit, 0);
    if (lbWaybill->count() == 0)
        lbWaybill->addItem(translated(u"You have no stock"_s));
}

} // namespace ovira

#include "moc_quote_editor_page.cpp"
