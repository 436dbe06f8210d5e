/*
 * Lets the user enter counted quantities and serial numbers per item and submits them as one stock
 * take; it also downloads a printable capture sheet. btnDoStockTakeClick requests the list,
 * StockTakeLoadList turns the reply into rows, and submit() checks the rows and posts them once
 * the user has confirmed. List and sheet replies come back through steps registered in the
 * constructor, while the submission uses a write action with its own callback. The submit button
 * is off from the start of a list load until its reply, and again after a successful submission.
 */
#include "business/stock_take_page.h"

#include "core/business/head_office_replies.h"
#include "core/business/stock_validators.h"
#include "core/net/requests.h"
#include "core/util/files.h"
#include "ui/ask_yes_no.h"
#include "ui/named_button.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/prompt_delegate.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/hint_events.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// Holds the item's flag on the code cell. submit() skips a row without it and demands serial
// numbers where it is 1.
constexpr int kFlagRole = Qt::UserRole + 1;
// What a count or serial cell is for, the start of its name for a screen reader.
constexpr int kCaptionRole = Qt::UserRole + 2;

// A cell is told by what it is for and what it holds: the empty cells to type in look alike.
void nameCell(QTableWidgetItem* cell)
{
    // Runs for each changed cell of the table. Code and description cells have no caption and are
    // left as they are.
    const QString caption = cell->data(kCaptionRole).toString();
    if (caption.isEmpty())
        return;
    // Setting the role fires itemChanged, which calls this function once more. That ends by
    // itself, because the second call sets the same value and Qt reports no change for that. The
    // name must therefore depend on nothing but caption and text.
    const QString typed = cell->text().trimmed();
    cell->setData(Qt::AccessibleTextRole, typed.isEmpty() ? caption : caption + u": "_s + typed);
}

// Returns the same cell, so it can wrap the argument of setItem. The caption has to be stored
// before nameCell, which reads it.
QTableWidgetItem* namedCell(QTableWidgetItem* cell, const QString& caption)
{
    cell->setData(kCaptionRole, caption);
    nameCell(cell);
    return cell;
}

// Only the enabled flag is set, so the cell cannot be edited although the table starts editing on
// any trigger.
QTableWidgetItem* plainCell(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled);
    return cell;
}

// A count or serial cell with nothing to type: greyed, so the cells that take a value stand out.
QTableWidgetItem* closedCell(const QString& text)
{
    // Built on plainCell, so the cell is read-only as well as grey.
    QTableWidgetItem* cell = plainCell(text);
    cell->setBackground(QColor(0xE0, 0xE0, 0xE0));
    cell->setForeground(QColor(0x70, 0x70, 0x70));
    return cell;
}

} // namespace

// Builds the page, then connects the replies. The starter is given m_replies, so replies to
// requests started here reach the steps set at the end.
StockTakePage::StockTakePage(ProgramServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_starter(services, this, m_replies)
{
    // The default can be replaced from outside; an empty function is allowed and means that the
    // sheet is saved but not opened.
    openFile = OpenWithShell;
    setObjectName(u"tabDoStockTake"_s);
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(this);
    setTranslatableText(title, u"Stock Take"_s);
    QFont big = title->font();
    big.setPointSize(20);
    title->setFont(big);
    top->addWidget(title);
    btnStockTakeCaptureSheet = namedButton(u"Click here to print a capture sheet"_s, this, "btnStockTakeCaptureSheet");
    top->addWidget(btnStockTakeCaptureSheet);
    top->addStretch(1);
    column->addLayout(top);

    auto* header = new QLabel(this);
    setTranslatableText(header, u"Capture your current stock on hand then click the button at the bottom to submit"_s);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    column->addWidget(header);
    aniStockTake = new QLabel(this);
    setTranslatableText(aniStockTake, u"Loading"_s);
    aniStockTake->setAlignment(Qt::AlignCenter);
    aniStockTake->hide();
    column->addWidget(aniStockTake);

    lbStockTake = new QTableWidget(0, 4, this);
    lbStockTake->setItemDelegate(new PromptDelegate(lbStockTake));
    lbStockTake->setObjectName(u"lbStockTake"_s);
    setTranslatableAccessibleName(lbStockTake, u"Stock Take"_s);
    lbStockTake->setHorizontalHeaderLabels({translated(u"Code"_s), translated(u"Description"_s), translated(u"Quantity"_s), translated(u"Serial numbers"_s)});
    lbStockTake->verticalHeader()->hide();
    lbStockTake->setAlternatingRowColors(true);
    lbStockTake->setSelectionMode(QAbstractItemView::NoSelection);
    // A click or a key press is enough to start typing. Which cells accept it is decided by their
    // flags in StockTakeLoadList.
    lbStockTake->setEditTriggers(QAbstractItemView::AllEditTriggers);
    lbStockTake->setColumnWidth(CodeColumn, 100);
    lbStockTake->setColumnWidth(DescriptionColumn, 300);
    lbStockTake->setColumnWidth(QuantityColumn, 100);
    lbStockTake->horizontalHeader()->setStretchLastSection(true);
    lbStockTake->verticalHeader()->setDefaultSectionSize(22);
    column->addWidget(lbStockTake, 1);

    auto* bottom = new QHBoxLayout;
    btnSubmit = new QPushButton(this);
    btnSubmit->setObjectName(u"btnStockTakeCaptureNumbers"_s);
    setTranslatableText(btnSubmit, u"Submit this stock take"_s);
    btnSubmit->setStyleSheet(u"QPushButton { background: #43A047; color: white; padding: 6px 16px; }"_s);
    btnSubmit->setCursor(Qt::PointingHandCursor);
    btnSubmit->setFixedSize(200, 30);
    bottom->addStretch(1);
    bottom->addWidget(btnSubmit);
    bottom->addStretch(1);
    column->addLayout(bottom);

    // Keeps the screen reader's name in step with the typed value: "Quantity of AB12" becomes
    // "Quantity of AB12: 3" once 3 is entered.
    connect(lbStockTake, &QTableWidget::itemChanged, this, [](QTableWidgetItem* cell) { nameCell(cell); });
    connect(btnStockTakeCaptureSheet, &QPushButton::clicked, this, &StockTakePage::btnStockTakeCaptureSheetClick);
    connect(btnSubmit, &QPushButton::clicked, this, &StockTakePage::btnStockTakeCaptureNumbersClick);
    m_replies.setStep(u"StockTakeLoadList"_s, [this](const BusinessResult& r) { StockTakeLoadList(r); });
    m_replies.setStep(u"stocktakeloadlistPDF"_s, [this](const BusinessResult& r) { stocktakeloadlistPDF(r); });
    // Failures go to the same methods as good replies, so a failed list load still removes the
    // loading text and a failed sheet still gets its message. They are told apart by the action of
    // the request, which is spelled differently from the step names above.
    m_replies.setFailure([this](const BusinessResult& r) {
        if (r.request.sAction == u"stocktakelistpdf"_s)
            stocktakeloadlistPDF(r);
        else
            StockTakeLoadList(r);
    });
}

// Starts a fresh list and discards what was typed before. The button stays off until the reply, so
// a half-loaded list cannot be submitted.
void StockTakePage::btnDoStockTakeClick()
{
    lbStockTake->setRowCount(0);
    btnSubmit->setEnabled(false);
    aniStockTake->show();
    BusinessRequest r = m_starter.request(u"stocktakelist"_s, false);
    // The number travels with the request and comes back in the result. After two quick starts the
    // reply marked 1 no longer equals the current 2, and StockTakeLoadList ignores it.
    r.sContext = QString::number(++m_listRequest);
    m_starter.start(r, {}, {});
}

// Fills the table from the reply to the latest list request. An outdated reply changes nothing,
// not even the loading text, since the newer request is still open.
void StockTakePage::StockTakeLoadList(const BusinessResult& result)
{
    if (result.request.sContext != QString::number(m_listRequest))
        return;
    aniStockTake->hide();
    lbStockTake->setUpdatesEnabled(false);
    lbStockTake->setRowCount(0);
    const auto items = readStockTakeList(result.body);
    // A reply that cannot be read counts as an empty list. The button is still switched on below,
    // and submitting then ends with the message that no stock was captured.
    for (const StockTakeItem& item : items.value_or(std::vector<StockTakeItem>{})) {
        const int row = lbStockTake->rowCount();
        lbStockTake->insertRow(row);
        QTableWidgetItem* code = plainCell(item.code);
        code->setData(Qt::UserRole, item.code);
        code->setData(kFlagRole, item.flag);
        lbStockTake->setItem(row, CodeColumn, code);
        lbStockTake->setItem(row, DescriptionColumn, plainCell(item.description));
        const QString quantityOf = translated(u"Quantity of "_s) + item.code;
        const QString noSerials = translated(u"No serial numbers for "_s) + item.code;
        // Created with Qt's default flags, so unlike plainCell it can be edited. It starts empty,
        // which submit() reads as not counted.
        auto* qty = new QTableWidgetItem;
        qty->setTextAlignment(Qt::AlignCenter);
        qty->setToolTip(plainHint(item.code));
        qty->setData(PromptDelegate::kPromptRole, item.code);
        lbStockTake->setItem(row, QuantityColumn, namedCell(qty, quantityOf));
        // Items with serial numbers get a second editable cell; the others get a grey one that
        // tells a screen reader there is nothing to enter.
        if (item.serialNumbered()) {
            auto* serials = new QTableWidgetItem;
            const QString prompt = translated(u"Enter serial numbers for "_s) + item.description
                                   + translated(u" here, seperated with a comma"_s);
            serials->setToolTip(plainHint(prompt));
            serials->setData(PromptDelegate::kPromptRole, prompt);
            lbStockTake->setItem(row, SerialColumn,
                                 namedCell(serials, translated(u"Serial numbers of "_s) + item.code));
        } else {
            lbStockTake->setItem(row, SerialColumn, namedCell(closedCell({}), noSerials));
        }
    }
    btnSubmit->setEnabled(true);
    lbStockTake->setUpdatesEnabled(true);
}

// Asks before submitting. The page may be gone by the time the question is answered, so the answer
// goes through a QPointer and is dropped in that case.
void StockTakePage::btnStockTakeCaptureNumbersClick()
{
    askYesNo(u"Are you sure that you want to submit this stock take as captured above?"_s, this,
             [self = QPointer(this)] {
                 if (self)
                     self->submit();
             });
}

// Checks the rows and builds the form in one pass, and posts only after the last row. The first
// bad row shows a message and returns, so a partly valid stock take is never sent and the typed
// values stay for correction.
void StockTakePage::submit()
{
    // This request is never started; it only supplies the user and password for the form.
    const BusinessRequest credentials = m_starter.request(u"stocktakesubmit"_s, false);
    FormFields form;
    form.add(u"username"_s, credentials.sUser)
        .add(u"password"_s, credentials.sPW)
        .add(u"action"_s, u"stocktakesubmit"_s)
        .add(u"id"_s, QString::number(randomId(0, 99998)));
    // Becomes true once a row has been added to the form. The credentials are in it from the
    // start, so the form itself cannot tell whether anything was counted.
    bool counted = false;
    for (int row = 0; row < lbStockTake->rowCount(); ++row) {
        const QTableWidgetItem* codeCell = lbStockTake->item(row, CodeColumn);
        if (!codeCell || !codeCell->data(kFlagRole).isValid())
            continue;
        const QString code = codeCell->text();
        const QString description = lbStockTake->item(row, DescriptionColumn)->text();
        const QString typed = lbStockTake->item(row, QuantityColumn)->text();
        // A blank quantity means the item was not counted and is skipped without a message. Of
        // three rows with "", "0" and "3", only the last one is sent.
        if (typed.trimmed().isEmpty())
            continue;
        const std::optional<int> qty = countedQuantity(typed);
        if (!qty) {
            ShowMessageTranslated(translated(u"Invalid value for "_s) + code, {}, this);
            return;
        }
        // A zero is left out too, and serial numbers typed next to it are not looked at.
        if (*qty == 0)
            continue;
        // Serial numbers are checked for duplicates first and then against the quantity, so a
        // repeated number is named as such and not reported as a wrong count.
        if (codeCell->data(kFlagRole).toInt() == 1) {
            const SerialList serials = readSerials(lbStockTake->item(row, SerialColumn)->text());
            if (!serials.duplicates.isEmpty()) {
                ShowMessageTranslated(translated(u"You have duplicated serial numbers for: "_s) + code + u" - "_s
                                          + description,
                                      {}, this);
                return;
            }
            // One serial number is needed per counted unit: a quantity of 3 with only A1 and A2
            // entered stops here.
            if (serials.serials.size() != *qty) {
                ShowMessageTranslated(translated(u"The number of serial numbers ("_s)
                                          + QString::number(serials.serials.size()) + translated(u") for "_s) + code
                                          + u" - "_s + description
                                          + translated(u" and quantity entered does not tie up."_s),
                                      {}, this);
                return;
            }
            // The quantity goes under the item code and each serial number under the code with an
            // index from 0. For AB12 with a quantity of 2 and the serials A1 and A2, the fields
            // are AB12=2, AB12-0=A1 and AB12-1=A2.
            form.add(code, QString::number(*qty));
            for (qsizetype i = 0; i < serials.serials.size(); ++i)
                form.add(code + u"-"_s + QString::number(i), serials.serials.at(i));
        } else {
            form.add(code, QString::number(*qty));
        }
        counted = true;
    }
    if (!counted) {
        ShowMessageTranslated(u"You did not capture any stock"_s, {}, this);
        return;
    }
    WriteAction action;
    action.scriptPath = u"/actcode/apps/stocktake.php"_s;
    action.fields = form;
    // The submit button is handed over as the widget that is busy during the post.
    action.busyWidgets = {btnSubmit};
    const SignInState& state = m_services.signIn();
    // Compares the sign-in number of this moment with the one current when it is asked, so a
    // sign-out or a new sign-in makes the action unwanted.
    action.stillWanted = [&state, signIn = state.signInNumber()] { return state.signInNumber() == signIn; };
    // The reply may arrive after the page has been destroyed, hence the QPointer. It counts as
    // answered only if there was a connection and the HTTP status was good.
    action.done = [self = QPointer(this)](WriteOutcome outcome, const HttpResult& result) {
        if (self)
            self->StockTakeSubmit(result.body, outcome != WriteOutcome::NoConnection && result.isHttpOk());
    };
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
}

// Without a clear acceptance the rows stay in the table, so the user does not have to count again.
// The wording is cautious because the server may have received the stock take even though no
// usable answer came back.
void StockTakePage::StockTakeSubmit(const QByteArray& reply, bool answered)
{
    if (!answered || !stockTakeAccepted(reply)) {
        ShowMessageTranslated(u"Something may have gone wrong with submitting the stock take"_s, {}, this);
        return;
    }
    ShowMessageTranslated(u"This stock take was successfully submitted. You will receive an email with a copy of the "
                          u"items captured for your own records"_s,
                          {}, this);
    // Emptying the table and switching the button off keep the same count from being sent twice;
    // the next list load switches the button on again.
    lbStockTake->setRowCount(0);
    btnSubmit->setEnabled(false);
    Q_EMIT stockTakeSubmitted();
}

// Only requests the sheet. The result, good or failed, arrives in stocktakeloadlistPDF.
void StockTakePage::btnStockTakeCaptureSheetClick()
{
    m_starter.start(m_starter.request(u"stocktakelistpdf"_s, false), {}, {});
}

// Saves the downloaded sheet under the data folder and opens it. As the failure handler leads here
// too, result.ok has to be tested before the body.
void StockTakePage::stocktakeloadlistPDF(const BusinessResult& result)
{
    // Only a whole PDF is written: an error page or a cut reply would open as a broken document.
    if (!result.ok || !isCompletePdf(result.body)) {
        ShowMessageTranslated(u"The capture sheet could not be downloaded"_s, {}, this);
        return;
    }
    const QString folder = QDir(m_services.dataFolder()).filePath(u"Reports"_s);
    // The name is fixed, so each download goes to the same path and sheets do not pile up.
    const QString path = QDir(folder).filePath(u"StockTakeCaptureSheet.pdf"_s);
    // The folder may not exist yet, and mkpath also succeeds when it does. If either step fails,
    // nothing is opened.
    if (!QDir().mkpath(folder) || !writeFileBytes(path, result.body)) {
        ShowMessageTranslated(u"The capture sheet could not be saved"_s, {}, this);
        return;
    }
    if (openFile)
        openFile(path);
}

} // namespace ovira

#include "moc_stock_take_page.cpp"
