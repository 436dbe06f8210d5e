#pragma once

#include "ui/net/business_starter.h"
#include "ui/net/business_thread.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QPushButton;
class QStackedWidget;

namespace ovira {

class OrdersDesk;
class ProgramServices;
class StockOnHandPage;

// The stock side of the business desk: stock on hand with the units behind its counts, its CSV export and its
// bulk order. Every request names the signed-in user with the user's password; whose stock goes in "foruser".
class StockDesk : public QObject {
    Q_OBJECT
public:
    StockDesk(ProgramServices& services, QStackedWidget* tabcontrol4, OrdersDesk* orders, QWidget* owner);
    ~StockDesk() override;

    // "Stock On Hand" and "Load Stock".
    void btnCheckStockClick();
    // The export picture.
    void Image3Click();
    // "Rentals Overview": shown to users who may capture stock, whenever the business pages show.
    void attachRentalsButton(QPushButton* button);

    StockOnHandPage* tabViewStock;
    // Opens a saved export; the desktop's program by default.
    std::function<void(const QString& path)> openFile;

Q_SIGNALS:
    // A quote (isQuote) or order of a unit's reference must be opened.
    void openDocument(const QString& number, bool isQuote);
    // A stock take is due: "Order new stock" stays locked (due) and the stock take opens.
    void stockTakeDue(bool due);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnRentalStockClick();
    void lblviewstockclick(const QString& code, const QString& what);
    void loadStockToCSV(const BusinessResult& result);
    QString reportsFolder() const;

    ProgramServices& m_services;
    QStackedWidget* m_pages;
    OrdersDesk* m_orders;
    QPointer<QWidget> m_owner;
    BusinessReplies m_replies;
    BusinessStarter m_starter;
    quint64 m_listLoad = 0;
    quint64 m_detailLoad = 0;
    bool m_exporting = false;
    QPointer<QPushButton> m_rentals;
};

} // namespace ovira
