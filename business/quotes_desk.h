#pragma once

#include "ui/net/business_starter.h"
#include "ui/net/business_thread.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QStackedWidget;

namespace ovira {

class CaptureStockPage;
class HoverDelay;
class PriceListPage;
class PurchaseOrdersPage;
class StockTakePage;
class JobCardsPage;
class OrdersDesk;
class StockDesk;
class StockQueryPage;
class TransferStockPage;
class StockPhotoPreview;
class ProgramServices;
class QuoteEditorPage;
class QuoteListPage;

// The agents' business desk on the Quotes page: the toolbar and the business pages (tabcontrol4) with the quote
// list and the quote editor. Every request goes through the business request thread and carries its own quote,
// farm and flag; the writes of the open quote go through its serial queue.
class QuotesDesk : public QWidget {
    Q_OBJECT
public:
    explicit QuotesDesk(ProgramServices& services, QWidget* parent = nullptr);
    ~QuotesDesk() override;

    // Entry from the farm list (fromFarmList) or "Refresh": show the quote list and ask for it.
    void Button19Click(bool fromFarmList = false);
    // "Quotes": the quote side is in use, then the list.
    void SpeedButton9Click();
    // A new sign-in: nothing the user before chose for the lists is asked for the next one.
    void forgetUser();

    // The farms of the farm list, as client database and farm.
    std::function<QList<QPair<QString, QString>>()> farms;
    // Opens a saved document; the desktop's program by default.
    std::function<void(const QString& path)> openFile;

    QPushButton* SpeedButton9; // "Quotes"
    QPushButton* speedbutton10; // "Order new stock"
    QStackedWidget* tabcontrol4;
    QuoteListPage* tabQuotesList;
    QuoteEditorPage* tabAddQuote;
    QPushButton* btnJobCards; // "Job Cards"
    JobCardsPage* tabJobCards;
    OrdersDesk* orders; // the order side: the Orders list and the order editor
    QPushButton* btnCheckStock; // "Stock On Hand"
    StockDesk* stock;           // stock on hand
    QPushButton* SpeedButton13; // "Send stock to another agent"
    TransferStockPage* tabQuotesTransferStock;
    StockQueryPage* tabStockEnquiry; // opened by "Stock Enquiry" of the Capture Stock page
    // Head office's stock.
    QPushButton* btnDoStockTake; // "Stock Take"
    QPushButton* btnCaptureNewStock = nullptr; // the Quotes page's "Capture new stock from supplier"
    StockTakePage* tabDoStockTake = nullptr;
    CaptureStockPage* tabCaptureNewStock = nullptr;
    PurchaseOrdersPage* tabStockPurchaseOrders = nullptr;
    PriceListPage* tabStockPricelist = nullptr;
    void btnCaptureNewStockClick();

Q_SIGNALS:
    // The Quotes page must be shown (the shell's ShowTab).
    void showQuotesPage();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void wireHeadOfficeStock(QWidget* page);
    void btnCreateNewQuoteClick();
    void edtQuoteNommerdblClick(const QString& qnr);
    void openFromStock(const QString& number, bool isQuote);
    // Clears the quote page and makes qnr the quote it waits for.
    void showOpening(const QString& qnr);
    void loadQuote(const QString& qnr, bool keepInstalled, bool withWindow);
    void loadquotedetails(const BusinessResult& result);
    void write(BusinessRequest request, const QString& mergeKey = {});
    BusinessRequest quoteRequest(const QString& action) const;
    void UpdateQuoteClientName();
    void btnRequestQuoteInvoiceClick();
    void btnCaptureInvoiceClick();
    void imgQuoteItemClick(const QString& itemCode);
    void DownloadThisQuote(const QString& qnr);
    void imgQuoteDownloadClick(const QString& qnr);
    void numberEntered(const QString& qnr);
    void failed(const BusinessResult& result);
    // The delete button is locked while the open quote's delete is under way.
    void showDeleteButton();
    void deleteAnswered(const QString& qnr);

    ProgramServices& m_services;
    BusinessReplies m_replies;
    BusinessStarter m_starter;
    DocumentWriteQueue m_writes;
    HoverDelay* m_hover;
    StockPhotoPreview* m_photos;
    QString m_opening;        // the quote asked for last; replies of other quotes do not redraw the page
    QString m_docGroep, m_docPlaas; // the open quote's client database and farm
    QString m_deleting;             // the quote whose delete waits for the service's answer
};

} // namespace ovira
