#pragma once

#include "business/document_editor.h"

class QListWidget;
class QStackedWidget;

namespace ovira {

// The quote page (tabAddQuote): the document frame plus the client details, the status, the follow-up buttons
// and the units of a line. It shows replies; the quotes desk sends the requests.
class QuoteEditorPage : public DocumentEditorFrame {
    Q_OBJECT
public:
    explicit QuoteEditorPage(QWidget* parent = nullptr);

    void ResetQuoteForm();
    // Shows a quote reply; false (nothing changed) for "failed".
    bool loadquotedetails(const QuoteDetails& quote, bool keepInstalled, bool mayCaptureStock);
    void loadQuoteStock(const QuoteUnits& units);
    // The open quote's number; empty while none is open.
    QString openQuote() const { return m_quoteNumber; }
    bool isLocked() const { return m_locked; }
    QString shownUnitsItem() const { return m_unitsItem; }
    void startUnits(const QString& itemCode);
    // The client boxes and the purchase-order number as they were last shown or saved.
    QStringList clientDetails() const;
    void markClientDetailsSaved() { m_savedClientDetails = clientDetails(); }
    bool clientDetailsChanged() const { return clientDetails() != m_savedClientDetails; }

    QStackedWidget* TabControl12;
    QWidget* tabQuotesMain;
    QGroupBox* GroupBox2; // "Client Details"
    QWidget* tabQuoteCustom;
    QLineEdit* edtQklient1;
    QPushButton* imgChangeClientName;
    QLabel* lblQuoteUser;
    QLabel* lblQuoteStatus;
    QPushButton* SpeedButton14;
    QLineEdit* edtQuoteCustomName;
    QLineEdit* edtQuoteCustomVAT;
    QLineEdit* edtQuoteCustomPhone;
    QLineEdit* edtQuoteCustomEmail;
    QLabel* lblXeroClientCanInvoice;
    QPushButton* btnDownloadQuote;
    QPushButton* btnRequestQuoteInvoice;
    QPushButton* btnCaptureInvoice;
    QLabel* lblWaybill;
    QListWidget* lbWaybill;

Q_SIGNALS:
    void unitMarked(const QString& unitId, bool put);
    // A client box or the purchase-order box was left.
    void clientDetailsLeft();

private:
    // No line's units are shown: the list and its caption give their room back to the stock items.
    void hideUnits();

    QString m_quoteNumber;
    QString m_status;
    QString m_unitsItem;
    bool m_locked = false;
    QStringList m_savedClientDetails;
};

} // namespace ovira
