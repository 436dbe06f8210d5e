#pragma once

#include "core/business/quote_replies.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;

namespace ovira {

struct BusinessRequest;

// A label that acts on a click while clickable (the quote date).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }
Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_clickable = false;
    bool m_pressable = false;
};

// What a document's lines allow: a locked quote or a submitted order shows no installed column, no delete
// pictures and no editable cells.
struct DocumentLineRules {
    bool locked = false;
    bool showInstalled = true; // quotes show the installed units of a line; orders do not
    // Orders: "code - description", no prices; with the capture right the quantities are editable, and an order
    // under way shows the outstanding and delivered columns and blue descriptions that ask for the line's stock,
    // any other order the delete pictures.
    bool orderLines = false;
    bool mayCapture = false;
    bool underWay = false;
};

// The frame every business document editor shares (quotes and orders): the details group, the stock items with
// their search and quantity, the lines grouped by type, and the two comments. Quantities and prices are checked
// here; a page only hears the changes that are valid.
class DocumentEditorFrame : public QWidget {
    Q_OBJECT
public:
    explicit DocumentEditorFrame(QWidget* parent = nullptr);

    // Columns of the lines.
    enum Column { ColDescription, ColInstalled, ColQty, ColPrice, ColTotal, ColDelete, ColumnCount };

    void setStockItems(const std::vector<DocumentStockItem>& items);
    void setLines(const std::vector<DocumentLine>& lines, const DocumentLineRules& rules);
    void clearLines();
    // The row of the lines table that shows line `id`; -1 when none.
    int rowOfLine(const QString& id) const;
    // The comments as the reply has them, without starting a save.
    void setComments(const QString& comment, const QString& comment2);
    // While a write of the document made after the reply's is still on its way (a comment left after adding a
    // line), the reply is older than what the boxes show: setComments leaves them as they are.
    void setWritesOnTheirWay(bool onTheirWay) { m_writesOnTheirWay = onTheirWay; }
    // While an add runs the lines give way to one line saying so ("Adding item to quote " and the number).
    void showAdding(const QString& text);
    // A write failed: the lines as the last reply had them, so no cell stays busy or shows a value never stored.
    void restoreLines();
    // Whether a document reply can be drawn. One that cannot ("failed", or no document at all) is said, for a line
    // write also when its document is no longer open; the open document's page keeps what it shows, and a line
    // write of it gets its lines back as the last reply had them, unless a write still on its way redraws them.
    bool showableReply(const QuoteDetails& reply, bool openDocument, bool lineWrite, bool redrawPending);
    // Cells (quantities, prices, delete pictures) waiting for the reply of their change.
    int busyCells() const { return m_busyCells; }

    QGroupBox* GroupBox1; // "Quote Details"
    QLabel* lblQuoteNumber;
    ClickLabel* lblQuoteDate;
    QLabel* lblQuoteInvoice;
    QPushButton* btnDeleteOrder;
    QLabel* lblQuotePONumber;
    QLineEdit* edtQuotePONumber;
    QLabel* Label51; // "Stock Items:"
    // A document just opened: the focus goes where a line is added (the stock search), else to the lines; never to
    // the document's delete, which the page would otherwise give it as its first control.
    void focusFirstEdit();

    QLineEdit* stockSearch;
    QListWidget* lbQuoteItems;
    QLineEdit* edtQuoteQty;
    QPushButton* Button21; // "Add to quote"
    QLabel* Label50;       // "Quote Detail"
    QTableWidget* listbox3;
    QGroupBox* GroupBox8; // "Comment for Quote"
    QPlainTextEdit* memQuoteComment;
    QGroupBox* GroupBox4; // "Comment (office use only)"
    QPlainTextEdit* memQuoteCommentClient;
    QVBoxLayout* leftColumn; // under the stock items: the page's own controls that may take their room
    QVBoxLayout* sideColumn; // the page's own controls go here

    static constexpr int kCommentIdleMs = 1500;
    // Roles of the stock item rows: the text drawn at a row's right (a unit's quantity), and the photo picture's
    // item code (rows without one show no picture).
    static constexpr int kDetailRole = Qt::UserRole + 5;
    static constexpr int kPhotoRole = Qt::UserRole + 6;
    static constexpr int kPhotoWidth = 30;
    // The stock items' column never takes more than this from the lines for its names.
    static constexpr int kMostStockColumn = 380;
    // A lines cell waiting for its reply: kBusyTurning for an edited value, kBusyStill for a delete picture.
    static constexpr int kBusyRole = Qt::UserRole + 7;
    enum BusyKind { kNotBusy, kBusyTurning, kBusyStill };
    int busyFrame() const { return m_busyFrame; }

Q_SIGNALS:
    // A valid quantity ("itemqty", canonical decimal) or price ("itemprice", two places) of a line.
    void lineEdited(const QString& lineId, const QString& field, const QString& value);
    void lineDeleteClicked(const QString& lineId);
    void unitsClicked(const QString& itemCode);
    // "Add to quote" with a selected item and a quantity above 0; the quantity box is emptied.
    void addRequested(const QString& itemCode, const QString& qty);
    // A comment was left, or rested unchanged for a moment after typing ("comment" or "comment2").
    void commentFinished(const QString& field, const QString& text);
    // The pointer rests on, or left, the photo picture at the right of a stock item (its code).
    void photoEntered(const QString& itemCode);
    void photoLeft();

public:
    // Runs the add step: true when a valid quantity and an item were there and addRequested was sent.
    bool addSelectedItem();
    // Adds the current stock item, one of it where no quantity was typed (a double click, Return).
    void addCurrentItem();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cellChanged(QTableWidgetItem* item);
    void markBusy(QTableWidgetItem* item, BusyKind kind);
    void emptyLines(); // the rows only; the last reply's lines stay for restoreLines
    void finishComment(QPlainTextEdit* box);

    void stockItemsHover(const QPoint& pos);
    void setOrderLines(const std::vector<DocumentLine>& lines, const DocumentLineRules& rules);
    // Inserts the row for one line, after a heading when its type differs from the line before; returns the row.
    int appendLineRow(const QString& itemType, QString& previousType);

    QString m_photoCode; // the stock item whose photo picture the pointer is on
    bool m_filling = false;
    QTimer m_commentIdle;
    QPlainTextEdit* m_typingIn = nullptr;
    QString m_sentComment[2];
    bool m_writesOnTheirWay = false;
    std::vector<DocumentLine> m_lastLines;
    DocumentLineRules m_lastRules;
    QTimer m_busyTurn;
    int m_busyFrame = 0;
    int m_busyCells = 0;
};

// "add", "del" and "edit": the writes that change a document's lines and answer with the whole document.
bool isLineWrite(const QString& action);

// Books the frame's line edits ("edit" with the line id, value and field) and line deletes ("del" with the line id)
// through a desk's own request maker and write, for as long as `context` lives.
void wireLineWrites(DocumentEditorFrame* editor, QObject* context,
                    const std::function<BusinessRequest(const QString& action)>& request,
                    const std::function<void(const BusinessRequest&)>& write);

} // namespace ovira
