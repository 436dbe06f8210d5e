/*
 * Runs the stock-on-hand side of the business pages: it asks the service for the stock list, for
 * the units behind one count and for the whole stock as CSV, and passes the answers to the page or
 * to a file. A click handler fills a request, stamps its sContext and starts it; the answer comes
 * back later through the step registered under its name in the constructor. For the list and the
 * units, sContext holds load counters, so a late answer can be told from the current one. For the
 * export it carries the proposed file name instead.
 */
#include "business/stock_desk.h"

#include "business/orders_desk.h"
#include "business/stock_on_hand_page.h"
#include "core/business/stock_replies.h"
#include "core/net/requests.h"
#include "core/util/csv_writer.h"
#include "core/util/files.h"
#include "core/util/reply_text.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace ovira {

// The owner is the QObject parent and so deletes the desk. The constructor only builds the page
// and wires it up; no request leaves before a click.
StockDesk::StockDesk(ProgramServices& services, QStackedWidget* tabcontrol4, OrdersDesk* orders, QWidget* owner)
    : QObject(owner), m_services(services), m_pages(tabcontrol4), m_orders(orders), m_owner(owner),
      m_starter(services, this, m_replies)
{
    // Only a default: loadStockToCSV reads openFile when an export arrives, so a handler set after
    // construction is the one used.
    openFile = OpenWithShell;
    tabViewStock = new StockOnHandPage(tabcontrol4);
    tabcontrol4->addWidget(tabViewStock);
    connect(tabViewStock->btnLoadStockDetail, &QPushButton::clicked, this, &StockDesk::btnCheckStockClick);
    connect(tabViewStock->Image3, &QToolButton::clicked, this, &StockDesk::Image3Click);
    connect(tabViewStock, &StockOnHandPage::countClicked, this, &StockDesk::lblviewstockclick);
    connect(tabViewStock, &StockOnHandPage::referenceClicked, this, &StockDesk::openDocument);
    connect(tabViewStock, &StockOnHandPage::createOrderClicked, this,
            [this] { m_orders->createBulkOrder(tabViewStock->orderQuantities()); });

    // After two quick clicks m_listLoad is 2, so an answer stamped "1" is dropped whichever of the
    // two arrives first.
    m_replies.setStep(u"loadviewstock"_s, [this](const BusinessResult& r) {
        if (r.request.sContext != QString::number(m_listLoad))
            return; // an older load: the newest one shows
        const StockOnHandReply reply = readStockOnHand(r.body);
        tabViewStock->loadviewstock(reply, m_services.signIn().sCurrentUser);
        Q_EMIT stockTakeDue(reply.stockTakeDue);
        if (reply.stockTakeDue)
            ShowMessageTranslated(u"A stock take has been requested for your warehouse. Please complete a stock take "
                                  u"before you will be able to access the orders or stock screen."_s);
    });
    m_replies.setStep(u"loadviewstockitem"_s, [this](const BusinessResult& r) {
        // Only the units last asked for, and only of the list still shown.
        if (r.request.sContext != QString::number(m_listLoad) + u"/"_s + QString::number(m_detailLoad))
            return;
        tabViewStock->loadviewstockitem(readStockDetail(r.body), r.request.bIsQuote);
    });
    m_replies.setStep(u"loadStockToCSV"_s, [this](const BusinessResult& r) { loadStockToCSV(r); });
    // A failed post shows what its empty reply gives: an empty list or detail, and no export.
    m_replies.setFailure([this](const BusinessResult& r) {
        // The same counter checks as for good answers, so the failure of an old load cannot blank
        // a newer list. stockTakeDue is not emitted here: an empty reply says nothing about a
        // stock take.
        if (r.step == u"loadviewstock"_s) {
            if (r.request.sContext == QString::number(m_listLoad))
                tabViewStock->loadviewstock(readStockOnHand({}), m_services.signIn().sCurrentUser);
        } else if (r.step == u"loadviewstockitem"_s) {
            if (r.request.sContext == QString::number(m_listLoad) + u"/"_s + QString::number(m_detailLoad))
                tabViewStock->loadviewstockitem(readStockDetail({}), r.request.bIsQuote);
        } else if (r.step == u"loadStockToCSV"_s) {
            // No counter check is needed, as m_exporting lets only one export run at a time;
            // loadStockToCSV itself tells the user that it failed.
            loadStockToCSV(r);
        }
    });
}

StockDesk::~StockDesk() = default;

void StockDesk::btnCheckStockClick()
{
    const SignInState& state = m_services.signIn();
    tabViewStock->prepareLoad(state.sCurrentUser);
    m_pages->setCurrentWidget(tabViewStock);
    BusinessRequest r = m_starter.request(u"viewstock2"_s, false);
    r.sForWho = tabViewStock->cbFilterCheckStock->currentText();
    // Raised before the start, so from here on answers to earlier lists are stale, and so are unit
    // answers, whose stamp begins with the old list number.
    r.sContext = QString::number(++m_listLoad);
    m_starter.start(r, state.sCurrentGroep, state.sCurrentPlaas,
                    LoadWaitForm(u"Checking stock"_s, m_owner ? m_owner->window() : nullptr));
}

void StockDesk::lblviewstockclick(const QString& code, const QString& what)
{
    tabViewStock->prepareDetail(code);
    // The units are asked for under the name of the user whose stock is listed, with one's own password: the
    // service decides whether the signed-in user may see them.
    BusinessRequest r = m_starter.request(u"viewstock2"_s, what.compare(u"onquote"_s, Qt::CaseInsensitive) == 0);
    r.sUser = tabViewStock->listedUser();
    r.sPW = m_services.signIn().sCurrentPassword;
    r.sLoadWhat = what;
    r.sLoadCode = code;
    // With list 3 shown, the fifth units request is stamped "3/5". A further units click makes
    // "3/6" current and a reload of the list makes "4/5" current; either way the answer to "3/5"
    // is ignored.
    r.sContext = QString::number(m_listLoad) + u"/"_s + QString::number(++m_detailLoad);
    const SignInState& state = m_services.signIn();
    m_starter.start(r, state.sCurrentGroep, state.sCurrentPlaas);
}

// Holds the button locked from the click until the request's finishing callback, so a second click
// cannot start a parallel export.
void StockDesk::Image3Click()
{
    if (m_exporting)
        return;
    m_exporting = true;
    tabViewStock->Image3->setEnabled(false);
    BusinessRequest r = m_starter.request(u"liststockall"_s, false);
    // With nothing selected in the filter the request carries an empty name.
    r.sForWho = tabViewStock->cbFilterCheckStock->currentIndex() < 0 ? QString()
                                                                     : tabViewStock->cbFilterCheckStock->currentText();
    // The name is fixed at the click, from the filter and time of that moment, so changing the
    // filter while waiting does not mislabel the file.
    r.sContext = stockExportFileName(r.sForWho, QDateTime::currentDateTime());
    const SignInState& state = m_services.signIn();
    m_starter.start(r, state.sCurrentGroep, state.sCurrentPlaas,
                    LoadWaitForm(u"Loading stock list"_s, m_owner ? m_owner->window() : nullptr),
                    [self = QPointer<StockDesk>(this)](const BusinessResult&, bool) {
                        // The request can outlive the desk, hence the QPointer. The unlock ignores
                        // the result, so a failed export can be tried again.
                        if (self) {
                            self->m_exporting = false;
                            self->tabViewStock->Image3->setEnabled(true);
                        }
                        return true;
                    });
}

void StockDesk::attachRentalsButton(QPushButton* button)
{
    m_rentals = button;
    if (!button)
        return;
    connect(button, &QPushButton::clicked, this, &StockDesk::btnRentalStockClick);
    // The filter lets eventFilter set the button's visibility again each time the pages are shown;
    // the call below covers the time until then.
    m_pages->installEventFilter(this);
    button->setVisible(m_services.signIn().bMayCaptureStock);
}

bool StockDesk::eventFilter(QObject* watched, QEvent* event)
{
    // The rights come with the sign-in, after the desk was built.
    if (watched == m_pages && event->type() == QEvent::Show && m_rentals)
        m_rentals->setVisible(m_services.signIn().bMayCaptureStock);
    // The event is passed on, not consumed, so the pages still handle their own show.
    return QObject::eventFilter(watched, event);
}

void StockDesk::btnRentalStockClick()
{
    ShowPlainMessage(u"Coming Soon"_s);
}

QString StockDesk::reportsFolder() const
{
    return QDir(m_services.dataFolder()).filePath(u"Reports"_s);
}

// The content is checked before the folder is made, so a bad answer leaves nothing on disk.
void StockDesk::loadStockToCSV(const BusinessResult& result)
{
    // Only the service's whole CSV is offered: a failed post, an error page, garbage or a file cut short never
    // becomes an export.
    if (!result.ok || !isTextFile(result.body) || !isWholeCsv(result.body)) {
        ShowMessageTranslated(u"Problem getting data, please try again"_s);
        return;
    }
    const QString folder = reportsFolder();
    // mkpath also succeeds when the folder already exists, so only a real failure ends here.
    if (!QDir().mkpath(folder)) {
        ShowMessageTranslated(u"Could not create folder for reports, please check permissions"_s);
        return;
    }
    SaveRequest request;
    request.folder = folder;
    // Reduced to a bare file name, because the folder is given separately.
    request.proposedName = QFileInfo(safeChildPath(folder, result.request.sContext)).fileName();
    request.title = translated(u"Export to CSV File"_s);
    request.filter = u"Comma seperated files (*.csv)"_s;
    // "stock" becomes "stock.csv", while "stock.csv" stays as chosen.
    request.pathFor = [](const QString& chosen) {
        return chosen.contains(u".csv"_s) ? chosen : chosen + u".csv"_s;
    };
    request.open = openFile;
    // The file opens in a spreadsheet: no cell of the service's may run there as a formula.
    saveAndOpen(request, m_owner,
                [csv = neutraliseFormulaCells(result.body)](const QString& path) { return writeFileBytes(path, csv); });
}

} // namespace ovira

#include "moc_stock_desk.cpp"
