#pragma once

#include "core/business/quote_replies.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace ovira {

class BusinessList;
class BusinessRowsModel;

// The quote list page (tabQuotesList): the farm for a new quote, the consultant filter and the four lists of
// one painted model: current, recent, older and deleted quotes.
class QuoteListPage : public QWidget {
    Q_OBJECT
public:
    explicit QuoteListPage(QWidget* parent = nullptr);

    // Data roles of cbQuoteClient: the client database and the farm, kept apart.
    enum ClientRole { GroepRole = Qt::UserRole + 1, PlaasRole };

    // Steps before a "list" request: the consultant filter gets the signed-in user when empty, the farm choice is
    // refilled from `farms` with none selected, and the current and recent lists are emptied, so a request that
    // fails never leaves another consultant's quotes under the one chosen. Returns the consultant to ask for.
    QString prepareLoad(const QString& currentUser, const QList<QPair<QString, QString>>& farms);
    // A new sign-in: the consultant chosen belongs to the user before; the next load starts from the new user.
    void forgetConsultant();
    // The "list" reply; a part the reply lacks leaves its controls as they are. False when the reply is no list at
    // all (garbage, empty or cut off).
    bool loadquotelist(const QByteArray& reply, const QString& currentUser);
    // The list request failed: the busy indicator stops; the current and recent lists stay empty.
    void stopBusy();

    // The panel of what is on a quote, below the top of the page; null while none shows.
    void showWhatIsOn(const QStringList& rows);
    void openWhatIsOnPanel();
    void closeWhatIsOnPanel();
    QFrame* whatIsOnPanel() const { return m_panel; }

    QComboBox* cbQuoteClient;
    QPushButton* btnCreateNewQuote;
    QComboBox* cbFilterQuotesForUser;
    QPushButton* Button30; // "Refresh"
    QTabWidget* tabcontrol15;
    QWidget* tabQuoteListCurrent;
    BusinessRowsModel* quotes;
    BusinessList* lbExistingQuotes;
    BusinessList* lbInvoicedQuotes;
    BusinessList* lbInvoicedQuotesOld;
    BusinessList* lbExistingQuotesDeleted;
    QProgressBar* AniIndicator7;

    // The capture page's stock items and warehouses, kept from the last reply until that page exists.
    std::vector<StockChoice> lbStockItemToCapture;
    std::vector<QString> cbCaptureWarehouses;
    int cbCaptureWarehousesIndex = -1;

Q_SIGNALS:
    void openQuote(const QString& qnr);
    void downloadLive(const QString& qnr);
    void downloadDeleted(const QString& qnr);
    void numberEntered(const QString& qnr);
    void numberLeft();

private:
    BusinessList* addList(const QString& caption, QuoteBucket bucket, QWidget** page = nullptr);
    // Empties the current and recent lists; older and deleted quotes stay until a reply brings others.
    void emptyCurrentAndRecent();

    QFrame* m_panel = nullptr;
    QListWidget* m_panelList = nullptr;
};

} // namespace ovira
