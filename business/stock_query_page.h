#pragma once

#include <QDateEdit>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ovira {

class ProgramServices;

// "Stock Query": every movement of one serial number, and the movements of an item code since a date in one
// warehouse sent by e-mail. The newest query wins; an older reply is dropped.
class StockQueryPage : public QWidget {
    Q_OBJECT
public:
    StockQueryPage(ProgramServices& services, QWidget* parent = nullptr);

    // "Stock Enquiry" on the Capture Stock page: the page with that page's warehouses.
    void btnStockEnquiryClick(const QStringList& warehouses);
    // Runs the query for the serial number edit's text.
    void edtStockQueryNumberChange();
    // "Send Email".
    void SpeedButton16Click();

    QLineEdit* edtStockQueryNumber;
    QPushButton* btnStockQuery;
    QTableWidget* lbStockMovement;
    QGroupBox* gbMailStockMovement;
    QLineEdit* edtStockMovementItemCode;
    QDateEdit* dteStockMovementMail;
    QComboBox* cbStockMovementWarehouse;
    QPushButton* SpeedButton16;

Q_SIGNALS:
    void showPage();

private:
    void query(const QString& text, bool email);
    void showRows(const QString& queryText, const QByteArray& body);
    void message(const QString& text);

    ProgramServices& m_services;
    quint64 m_query = 0;
};

} // namespace ovira
