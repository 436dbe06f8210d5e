#pragma once

#include "core/business/stock_replies.h"

#include <QWidget>

#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace ovira {

// "View Stock": per item code the counts of one agent (or all), the units behind a count, and the order
// quantities for one bulk order. The page only shows; the stock desk asks the service.
class StockOnHandPage : public QWidget {
    Q_OBJECT
public:
    explicit StockOnHandPage(QWidget* parent = nullptr);

    // Before a list load: the filter filled once with "All" and the user, the lists emptied, the detail hidden.
    void prepareLoad(const QString& currentUser);
    // The reply of a list load; `user` stands for "All" in the detail requests. False when the reply was unusable.
    void loadviewstock(const StockOnHandReply& reply, const QString& user);
    // Before a detail load: "Loading <code>" in the shown detail.
    void prepareDetail(const QString& code);
    void loadviewstockitem(const StockDetailReply& reply, bool isQuote);
    // The user whose stock is listed: the one the detail requests name.
    QString listedUser() const { return m_listedUser; }
    // The item codes with their order quantities as typed, in list order (empty quantities left out).
    std::vector<std::pair<QString, QString>> orderQuantities() const;

    QLabel* Label80;
    QComboBox* cbFilterCheckStock;
    QPushButton* btnLoadStockDetail;
    QToolButton* Image3;
    QTableWidget* tvViewStock;
    QTableWidget* tvOrderDetails;
    QPushButton* btnCreateBulkOrder = nullptr; // the footer's "Create Order", while the list has one

Q_SIGNALS:
    void countClicked(const QString& code, const QString& what);
    void referenceClicked(const QString& number, bool isQuote);
    void createOrderClicked();

private:
    void refillUsers(const QStringList& users);
    void moveToEdit(QLineEdit* from, bool back);

    QString m_listedUser;
    std::vector<QLineEdit*> m_orderEdits;
    bool m_detailIsQuote = false;
};

} // namespace ovira
