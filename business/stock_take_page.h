#pragma once

#include "ui/net/business_starter.h"
#include "ui/net/business_thread.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace ovira {

class ProgramServices;

// "Stock take": the items the agent should hold, a count (and for serial-numbered items the serial numbers) typed
// per item, submitted at once; and the printable capture sheet.
class StockTakePage : public QWidget {
    Q_OBJECT
public:
    explicit StockTakePage(ProgramServices& services, QWidget* parent = nullptr);

    // "Stock Take": empties the list and asks for it.
    void btnDoStockTakeClick();
    // "Submit this stock take".
    void btnStockTakeCaptureNumbersClick();
    // "Click here to print a capture sheet".
    void btnStockTakeCaptureSheetClick();

    // Opens a written capture sheet; the desktop's program by default.
    std::function<void(const QString& path)> openFile;

    QPushButton* btnStockTakeCaptureSheet;
    QLabel* aniStockTake; // shown while the list is on its way
    QTableWidget* lbStockTake;
    QPushButton* btnSubmit; // "Submit this stock take"

    enum Column { CodeColumn, DescriptionColumn, QuantityColumn, SerialColumn };

Q_SIGNALS:
    // A stock take was taken in: the stock on hand is shown next.
    void stockTakeSubmitted();

private:
    void StockTakeLoadList(const BusinessResult& result);
    void submit();
    void StockTakeSubmit(const QByteArray& reply, bool answered);
    void stocktakeloadlistPDF(const BusinessResult& result);

    ProgramServices& m_services;
    BusinessReplies m_replies;
    BusinessStarter m_starter;
    int m_listRequest = 0; // the newest list asked for; older replies are dropped
};

} // namespace ovira
