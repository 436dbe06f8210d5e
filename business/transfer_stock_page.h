#pragma once

#include "core/business/stock_replies.h"
#include "ui/net/business_starter.h"
#include "ui/net/business_thread.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace ovira {

class ProgramServices;

// "Transfer Stock": the signed-in agent's units one by one, a drawer that sends a unit to another agent, and a
// link that moves a unit to its rental code. Each move is posted once with its trigger locked, and the list is
// reloaded from the service afterwards, so the page shows what the service booked.
class TransferStockPage : public QWidget {
    Q_OBJECT
public:
    TransferStockPage(ProgramServices& services, QWidget* parent = nullptr);

    // "Send stock to another agent": loads the list (and closes the drawer).
    void SpeedButton13Click();

    QLabel* Label94;
    QLineEdit* edtSearch; // "Type here to filter list"
    QTableWidget* lbMyCurrentStock;
    QFrame* mvTransferStock; // the drawer
    QComboBox* cbSendToWhichAgent;
    QLineEdit* edtStockItemToTransfer;
    QLineEdit* nbsendstockQuantity;
    QToolButton* imgSendStockNow;

    // The row of a unit key; -1 when not listed.
    int rowOf(const QString& unitKey) const;
    static constexpr int kSendColumn = 4;
    static constexpr int kMoveColumn = 5;

Q_SIGNALS:
    // The page must be shown on the business pages.
    void showPage();

private:
    void loadmycurrentstock(const BusinessResult& result);
    void imgSendItemToAnotherAgentClick(int row);
    void imgSendStockNowClick();
    void lblMoveStockRentalClick(int row);
    // A click, Return, Enter or Space, or a screen reader's press on a cell: "Send" and "Move to ..." act.
    void cellPressed(int row, int column);
    void filterRows(const QString& text);
    void showSendPicture(const QString& state);

    ProgramServices& m_services;
    BusinessReplies m_replies;
    BusinessStarter m_starter;
    std::vector<MyStockUnit> m_units; // by row - 1 (row 0 is the header)
    quint64 m_load = 0;
    int m_available = 0; // what the unit in the drawer holds
};

} // namespace ovira
