#pragma once

#include "ui/net/business_starter.h"
#include "ui/net/business_thread.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ovira {

class ProgramServices;

// Makes Enter in `edit` move the focus to the next control in tab order, Shift+Enter to the previous one, so a
// column of edits is filled in from the keyboard.
void edtCheckEnter(QLineEdit* edit);

// "Capture Stock": books stock head office received from a supplier into a warehouse, one serial-numbered unit
// or a quantity of counted stock per capture, and lists what was captured in this visit.
class CaptureStockPage : public QWidget {
    Q_OBJECT
public:
    explicit CaptureStockPage(ProgramServices& services, QWidget* parent = nullptr);

    // "Capture new stock from supplier": loads the item types and warehouses.
    void btnCaptureNewStockClick();
    void btnCaptureNewItemClick();

    QPushButton* btnStockEnquiry;   // "Stock Enquiry"
    QPushButton* Button36;          // "Purchase Orders"
    QPushButton* btnStockPricelist; // "Pricelist"
    QComboBox* cbCaptureWarehouses;
    QLineEdit* edtSearch; // "Search for item"
    QListWidget* lbStockItemToCapture;
    QLineEdit* edtCaptureQty;
    QLineEdit* edtCaptureSerial;
    QLineEdit* edtCaptureReference;
    QPushButton* btnCaptureNewItem;
    QListWidget* lbItemsCaptured;

    static inline const QString kFallbackWarehouse = QStringLiteral("Kloofhaven");

private:
    void loadquotelist(const BusinessResult& result);
    void lbStockItemToCaptureChange();
    void captured(const QString& item, const QString& qty, const QString& serial, const QByteArray& reply,
                  bool answered);

    ProgramServices& m_services;
    BusinessReplies m_replies;
    BusinessStarter m_starter;
    int m_listRequest = 0;
};

} // namespace ovira
