/*
 * Fills a table from the service's reply, one row for each report, and turns presses on its cells
 * into requests. LoadReportList posts and showList rebuilds the rows, storing the service's file
 * name on the download and keep cells, because an answer finds its row again by that name and not
 * by number. A press goes to cellPressed, which starts a download or flips the keep box; the flip
 * comes back through itemChanged to swReportSave, which posts it. m_building is raised while rows
 * are drawn or corrected, so those changes are not posted. Load tokens and session stamps mark
 * answers that belong to an older list or another session.
 */
#include "reports/report_list_page.h"

#include "core/net/requests.h"
#include "core/util/files.h"
#include "core/util/text.h"
#include "reports/report_buttons.h"
#include "ui/net/post_once.h"
#include "ui/net/write_actions.h"
#include "ui/item_actions.h"
#include "ui/program_services.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"
#include "ui/hint_events.h"
#include "ui/widget_cells_table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The file name the service knows a report by. It sits on the download and keep cells only, so a
// cell without it is not pressable.
constexpr int kFileNameRole = Qt::UserRole + 1;
// The name a download is saved under. It sits on the description cell, apart from the text shown
// there.
constexpr int kDisplayRole = Qt::UserRole + 2;

QString keepStatus(bool kept)
{
    return translated(kept ? u"Report is visible to all users"_s
                           : u"Report will be deleted after a few days if not saved"_s);
}

// The keep status of a row, whole in its hint too; the keep box's hint says it as well, so a screen reader tells it
// with the box.
void showKeepStatus(QTableWidgetItem* status, QTableWidgetItem* keep, bool kept)
{
    // Both calls below can raise itemChanged on a table that already holds the items, so setKeep
    // and showList call this with m_building raised.
    status->setText(keepStatus(kept));
    status->setToolTip(plainHint(status->text()));
    if (keep)
        keep->setToolTip(status->toolTip());
}

// Enabled is the only flag: the cell can be neither selected, edited nor ticked by the view
// itself. The caller hands the item to the table, which then owns it.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

// The download picture and the keep box stand in the middle of their cells, under their centred titles.
class CentredCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The keep box's text is its name for a screen reader; the box alone shows, under the column's title.
        if (option->features & QStyleOptionViewItem::HasCheckIndicator)
            option->text.clear();
        // The style puts a picture or a box at its cell's left, so the cell is narrowed to it around the middle;
        // a click on the box is hit-tested through this same option.
        const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
        // The same margin the standard item delegate leaves around its contents; without it the
        // narrowed cell would be too tight for the picture.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, option, option->widget) + 1;
        int side = 0;
        if (option->features & QStyleOptionViewItem::HasCheckIndicator)
            side = style->pixelMetric(QStyle::PM_IndicatorWidth, option, option->widget);
        else if (option->features & QStyleOptionViewItem::HasDecoration)
            side = option->decorationSize.width();
        // A cell with text is left alone. For a cell from x 100 to 199 with a 16 pixel box and a
        // margin of 3, side becomes 22 and the centre is 149, so the box is drawn in a strip that
        // starts at 138. The full row height is kept.
        if (side > 0 && option->text.isEmpty()) {
            side += 2 * margin;
            option->rect = QRect(option->rect.center().x() - side / 2, option->rect.top(), side, option->rect.height());
        }
    }
};

} // namespace

// Builds the widgets first, then connects them, then calls applyRight, which needs both buttons
// and the table to exist. No report is requested here; the table stays empty until LoadReportList
// is called.
ReportListPage::ReportListPage(ProgramServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(u"tabREportsList"_s);
    // Two minutes, in milliseconds, for both connecting and answering. swReportSave passes these
    // options on with each keep change.
    options.connectTimeoutMs = options.responseTimeoutMs = 120000;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QHBoxLayout;
    Label95 = new QLabel(translated(u"Below are reports that has been generated for this database"_s), this);
    Label95->setTextFormat(Qt::PlainText);
    QFont headingFont = Label95->font();
    headingFont.setPointSize(15);
    Label95->setFont(headingFont);
    heading->addWidget(Label95, 1);
    btnUploadPDFReport = reportGreenButton(u"Upload Custom PDF"_s, 150, this);
    btnCreateNewReport = reportGreenButton(u"Create new report"_s, 150, this);
    heading->addWidget(btnUploadPDFReport);
    heading->addWidget(btnCreateNewReport);
    layout->addLayout(heading);

    // Its download pictures and keep boxes are found and pressed by a screen reader too.
    lbReportsList = new WidgetCellsTable(this);
    lbReportsList->setColumnCount(7);
    lbReportsList->setObjectName(u"lbReportsList"_s);
    setTranslatableAccessibleName(lbReportsList, u"Reports"_s);
    lbReportsList->setAlternatingRowColors(true);
    lbReportsList->setSelectionMode(QAbstractItemView::NoSelection);
    lbReportsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbReportsList->setShowGrid(false);
    lbReportsList->verticalHeader()->hide();
    lbReportsList->verticalHeader()->setDefaultSectionSize(20);
    lbReportsList->horizontalHeader()->setMinimumSectionSize(30);
    QFont bold = lbReportsList->horizontalHeader()->font();
    bold.setBold(true);
    lbReportsList->horizontalHeader()->setFont(bold);
    // The last title is empty on purpose: the status column explains the keep box to its left and
    // needs no heading. The order must match the Column enum, which indexes every cell.
    lbReportsList->setHorizontalHeaderLabels({translated(u"Report Description"_s), translated(u"Report Start"_s),
                                              translated(u"Report End"_s), translated(u"Number of fields"_s),
                                              translated(u"Download"_s), translated(u"Keep report?"_s), QString()});
    // The design widths, widened where a translated bold title needs more.
    const std::pair<int, int> widths[] = {{ColDescription, 260}, {ColStart, 100},    {ColEnd, 100},
                                          {ColFields, 130},      {ColDownload, 100}, {ColKeep, 90}};
    // The size hints depend on the bold font and the titles, so both are set before this loop. A
    // title that needs 140 pixels over a design width of 100 gives a column of 140.
    for (const auto& [column, width] : widths)
        lbReportsList->setColumnWidth(column,
                                      std::max(width, lbReportsList->horizontalHeader()->sectionSizeHint(column)));
    // The description takes what the other columns leave.
    lbReportsList->horizontalHeader()->setSectionResizeMode(ColDescription, QHeaderView::Stretch);
    // The table is its parent because setItemDelegateForColumn does not take ownership; one
    // delegate serves both columns.
    auto* centred = new CentredCellDelegate(lbReportsList);
    lbReportsList->setItemDelegateForColumn(ColDownload, centred);
    lbReportsList->setItemDelegateForColumn(ColKeep, centred);
    layout->addWidget(lbReportsList, 1);
    auto* footer =
        new QLabel(translated(u"You can download any report in PDF format by clicking on the download button"_s), this);
    footer->setStyleSheet(u"color: grey;"_s);
    layout->addWidget(footer);

    // The right hides these; a screen reader may still press a hidden button, so each acts only with it.
    connect(btnCreateNewReport, &QPushButton::clicked, this, [this] {
        if (m_services.signIn().bMaySeeReports)
            Q_EMIT createReportRequested();
    });
    connect(btnUploadPDFReport, &QPushButton::clicked, this, &ReportListPage::uploadPDFClick);
    connect(lbReportsList, &QTableWidget::cellClicked, this, &ReportListPage::cellPressed);
    pressCurrentItemOnKeys(lbReportsList,
                           [this](const QModelIndex& index) { cellPressed(index.row(), index.column()); });
    // itemChanged fires for changes made by code as well as by the user, so swReportSave has to
    // sort them out through m_building and the column.
    connect(lbReportsList, &QTableWidget::itemChanged, this, &ReportListPage::swReportSave);
    applyRight();
}

// Mouse, keys and screen reader all end here. The row of showMessageRow has no item outside its
// first column and no file name in it, so a press on "Please wait" does nothing. The flip of the
// keep box is made without m_building, because itemChanged is what carries it to swReportSave.
void ReportListPage::cellPressed(int row, int column)
{
    const QTableWidgetItem* item = lbReportsList->item(row, column);
    if (!item || item->data(kFileNameRole).toString().isEmpty())
        return;
    if (column == ColDownload)
        imgReportDownloadClick(row);
    // The box is locked while the switch before is on its way.
    else if (column == ColKeep && (item->flags() & Qt::ItemIsEnabled))
        lbReportsList->item(row, ColKeep)->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked
                                                                                          : Qt::Checked);
}

// Read afresh for each request, so a request carries the sign-in and farm of the moment it is
// made.
ReportPlace ReportListPage::place() const
{
    const SignInState& state = m_services.signIn();
    return {state.sCurrentUser, state.sCurrentPassword, state.sCurrentGroep, state.sCurrentPlaas};
}

// Hides the buttons and the two keep columns without removing them, so columns keep their numbers
// and the hidden cells are still filled. LoadReportList calls it again because the right may
// differ after another sign-in.
void ReportListPage::applyRight()
{
    const bool mayKeep = m_services.signIn().bMaySeeReports;
    btnUploadPDFReport->setVisible(mayKeep);
    btnCreateNewReport->setVisible(mayKeep);
    lbReportsList->setColumnHidden(ColKeep, !mayKeep);
    lbReportsList->setColumnHidden(ColStatus, !mayKeep);
}

// Looks at the download cells, which exist only in report rows; a message row has a null item
// there and is passed over. If a name occurred twice, the first row would be returned.
int ReportListPage::rowOf(const QString& fileName) const
{
    for (int row = 0; row < lbReportsList->rowCount(); ++row)
        if (auto* item = lbReportsList->item(row, ColDownload); item && item->data(kFileNameRole) == fileName)
            return row;
    return -1;
}

// Going through zero rows deletes the old items, so no download or keep cell of an earlier list
// stays beside the message. The text is shown as given; a caller that wants it translated does
// that first.
void ReportListPage::showMessageRow(const QString& text)
{
    m_building = true;
    lbReportsList->setRowCount(0);
    lbReportsList->setRowCount(1);
    lbReportsList->setItem(0, ColDescription, cell(text, Qt::AlignLeft));
    m_building = false;
}

// The old rows go at once, before the answer is in, so nothing of the previous farm can be pressed
// while waiting. Each call takes a new token, which makes an earlier request that is still running
// outdated.
void ReportListPage::LoadReportList()
{
    applyRight();
    showMessageRow(u"Please wait"_s);
    const ReportPlace where = place();
    Label95->setText(u"Below are reports that has been generated for "_s + where.groep + u" - "_s + where.plaas);
    const LoadToken token = m_loads.next(where.groep, where.plaas, {});
    auto post = std::make_shared<PostOnce>();
    post->url = WhichURL(m_services.NetHTTPClient1().url(QString::fromLatin1(kGenerateReportScript)));
    post->parts = reportListParts(where, randomId());
    post->client = &m_services.NetHTTPClient1();
    const SessionStamp stamp = m_services.signIn().stamp();
    // Two conditions: no later load has begun, and the session stamp still holds for this farm.
    // Switching from farm A to B and back starts three loads, and only the third token is still
    // the newest.
    post->stillWanted = [this, token, stamp] {
        return m_loads.isNewest(token) && m_services.signIn().isCurrent(stamp, StampScope::Farm);
    };
    // A failed transfer is handed on as an empty reply, so showList is the one place that decides
    // between rows and a message.
    post->done = [this](const HttpResult& result) { showList(result.transportOk ? result.body : QByteArray()); };
    post->Start(this, m_services.pool());
}

void ReportListPage::fitStatusColumn()
{
    // The keep status shows whole in its own language and the list's font of the moment: its column is as wide
    // as its longer text, so a narrow window with the farm list open cuts neither status.
    // The cell elides a text a fraction of a pixel too wide, so its width is rounded up, not to the nearest.
    const QFontMetricsF metrics(lbReportsList->font());
    // One text margin on each side, as the standard delegate draws it: with a focus margin of 2
    // this is 2 * (2 + 1) = 6 pixels.
    const int textMargins = 2 * (lbReportsList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    const qreal widest =
        std::max(metrics.horizontalAdvance(keepStatus(true)), metrics.horizontalAdvance(keepStatus(false)));
    // A text 181.2 pixels wide with 6 pixels of margins gives a column of 182 + 6 = 188.
    lbReportsList->setColumnWidth(ColStatus, int(std::ceil(widest)) + textMargins);
}

// Replaces all rows by those in the reply. A reply that yields no rows shows the message row,
// whatever the cause.
void ReportListPage::showList(const QByteArray& reply)
{
    fitStatusColumn();
    const ReportListReply list = parseReportList(reply);
    if (list.rows.empty()) {
        showMessageRow(translated(u"No reports has been saved yet."_s));
        return;
    }
    // Raised for the whole fill: setting up a keep box also raises itemChanged, and without this
    // flag each listed report would be posted as if the user had switched it.
    m_building = true;
    lbReportsList->setRowCount(0);
    lbReportsList->setRowCount(int(list.rows.size()));
    int row = 0;
    for (const ReportListEntry& report : list.rows) {
        auto* description = cell(report.displayName, Qt::AlignLeft);
        description->setData(kDisplayRole, report.display);
        lbReportsList->setItem(row, ColDescription, description);
        lbReportsList->setItem(row, ColStart, cell(report.tsStart));
        lbReportsList->setItem(row, ColEnd, cell(report.tsEnd));
        auto* fields = cell(report.fieldCount);
        fields->setToolTip(plainHint(report.landNames));
        lbReportsList->setItem(row, ColFields, fields);
        auto* download = cell(QString());
        download->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
        download->setToolTip(translated(u"Download this report"_s));
        // Both this cell and the keep cell carry the name, since cellPressed checks the cell that
        // was pressed while rowOf searches this column.
        download->setData(kFileNameRole, report.fileName);
        // Every row's picture and box look alike: a screen reader names each by its report.
        download->setData(Qt::AccessibleTextRole, QString(translated(u"Download"_s) + u' ' + report.displayName));
        setCellPressable(download);
        lbReportsList->setItem(row, ColDownload, download);
        // A click anywhere in the cell, the keys and a screen reader's press switch it (cellPressed), one way only.
        auto* keep = new QTableWidgetItem(translated(u"Keep"_s) + u' ' + report.displayName);
        // ItemIsUserCheckable is left out, so the view does not toggle the box itself. With it, a
        // click on the box would be flipped once by the view and once more by cellPressed, and end
        // where it began.
        keep->setFlags(Qt::ItemIsEnabled);
        keep->setCheckState(report.saved ? Qt::Checked : Qt::Unchecked);
        keep->setData(kFileNameRole, report.fileName);
        setCellPressable(keep);
        lbReportsList->setItem(row, ColKeep, keep);
        auto* status = cell(QString(), Qt::AlignLeft);
        showKeepStatus(status, keep, report.saved);
        lbReportsList->setItem(row, ColStatus, status);
        ++row;
    }
    m_building = false;
}

// Sets the box and its status text together without posting anything. It lowers m_building at its
// end, so it must not be called inside another stretch that still needs the flag raised. Missing
// items are passed over, which covers a message row.
void ReportListPage::setKeep(int row, bool keep)
{
    m_building = true;
    if (auto* item = lbReportsList->item(row, ColKeep))
        item->setCheckState(keep ? Qt::Checked : Qt::Unchecked);
    if (auto* status = lbReportsList->item(row, ColStatus))
        showKeepStatus(status, lbReportsList->item(row, ColKeep), keep);
    m_building = false;
}

// Runs after the box has already changed, so the item's state is the wanted one. The change is
// shown at once, the box is locked, and the request goes out; the answer unlocks the box and takes
// the change back if it failed.
void ReportListPage::swReportSave(QTableWidgetItem* item)
{
    if (m_building || !item || item->column() != ColKeep)
        return;
    if (!m_services.signIn().bMaySeeReports) {
        // The opposite of the present state is the one before the switch: a box that has just
        // become checked is set back to unchecked, and nothing is sent.
        setKeep(item->row(), item->checkState() != Qt::Checked);
        return;
    }
    const QString fileName = item->data(kFileNameRole).toString();
    const bool keep = item->checkState() == Qt::Checked;
    // The box is right already; this call brings the status text and hints in line with it before
    // the answer arrives. It stands before the flag is raised below, because setKeep lowers that
    // flag again.
    setKeep(item->row(), keep);
    // No second change of this report while the first is on its way.
    m_building = true;
    // Changing flags raises itemChanged too, hence the guard around it. Without ItemIsEnabled,
    // cellPressed refuses the box until the answer restores it.
    item->setFlags(Qt::NoItemFlags);
    m_building = false;

    WriteAction action;
    action.scriptPath = QString::fromLatin1(kGenerateReportScript);
    action.fields = keepReportFields(place(), fileName, keep, randomId());
    action.options = options;
    action.refusedMessage = u"Problem updating"_s;
    action.connectionMessage = u"Problem updating"_s;
    const SessionStamp stamp = m_services.signIn().stamp();
    const quint64 list = m_loads.last();
    // After a reload the rows come from a newer reply, so an answer to a switch made in the old
    // list must not alter them.
    action.stillWanted = [this, stamp, list] {
        return m_loads.last() == list && m_services.signIn().isCurrent(stamp, StampScope::Farm);
    };
    // The item pointer is not captured, because a reload deletes the items; the row is looked up
    // by file name instead, and a report no longer listed is ignored.
    action.done = [this, fileName, keep](WriteOutcome outcome, const HttpResult&) {
        const int row = rowOf(fileName);
        if (row < 0)
            return;
        if (auto* keepItem = lbReportsList->item(row, ColKeep)) {
            m_building = true;
            keepItem->setFlags(Qt::ItemIsEnabled);
            m_building = false;
        }
        // The switch shows what the service holds: a refused or lost change flips back.
        if (outcome != WriteOutcome::Sukses)
            setKeep(row, !keep);
    };
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
}

// The row must be a report row: both cells are read without a null check. cellPressed makes sure
// of that by requiring a file name, and showList fills both cells in every such row.
void ReportListPage::imgReportDownloadClick(int row)
{
    const QString fileName = lbReportsList->item(row, ColDownload)->data(kFileNameRole).toString();
    const QString display = lbReportsList->item(row, ColDescription)->data(kDisplayRole).toString();
    auto post = std::make_shared<PostOnce>();
    post->url = WhichURL(m_services.NetHTTPClient1().url(QString::fromLatin1(kGenerateReportScript)));
    post->fields = downloadReportFields(place(), fileName, randomId());
    post->client = &m_services.NetHTTPClient1();
    QPointer<TfrmWait> wait = LoadWaitForm(u"Downloading report"_s, window());
    // The save name is captured now, because the list may be reloaded while the download runs and
    // the row number could then mean another report.
    post->done = [this, wait, display](const HttpResult& result) {
        delete wait.data();
        if (!isPdfReply(result)) {
            ShowMessageTranslated(u"Problem updating"_s, {}, this);
            return;
        }
        saveDownload(result.body, display);
    };
    post->Start(this, m_services.pool());
    // A result that never comes (the page went) must not leave the waiting window behind.
    connect(this, &QObject::destroyed, wait, [wait] { delete wait.data(); });
}

// Creates the Reports folder if needed before the save dialog is prepared, so a drive that cannot
// be written to is reported before the user is asked for a name.
void ReportListPage::saveDownload(const QByteArray& pdf, const QString& display)
{
    const QString folder = QDir(m_services.dataFolder()).filePath(u"Reports"_s);
    if (!QDir().mkpath(folder)) {
        ShowMessageTranslated(u"Could not write to drive, please check permissions"_s, {}, this);
        return;
    }
    SaveRequest request;
    request.folder = folder;
    // The name comes from the service: it must not climb out of the folder or hold what a file name cannot.
    request.proposedName = QFileInfo(safeChildPath(folder, SafeFileName(display).trimmed())).fileName();
    request.title = translated(u"Save report"_s);
    request.filter = u"PDF Files (*.pdf)"_s;
    // Adds the extension only when it is missing: "June" becomes "June.pdf", and "June.pdf" stays
    // as it is.
    request.pathFor = [](const QString& chosen) {
        return chosen.endsWith(u".pdf"_s, Qt::CaseSensitive) ? chosen : chosen + u".pdf"_s;
    };
    request.open = open;
    saveAndOpen(request, this, [pdf](const QString& path) { return writeFileBytes(path, pdf); });
}

// Two questions in turn, the file and then its name, neither of which blocks: open() returns at
// once and the next step hangs on a signal. Cancelling either one emits no such signal, so nothing
// is sent. Each dialog deletes itself when it closes.
void ReportListPage::uploadPDFClick()
{
    if (!m_services.signIn().bMaySeeReports)
        return;
    auto* dialog =
        new QFileDialog(window(), translated(u"Select PDF file to upload?"_s), QString(), u"PDF files (*.pdf)"_s);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        auto* ask = new QInputDialog(window());
        ask->setAttribute(Qt::WA_DeleteOnClose);
        ask->setWindowTitle(translated(u"PDF Name"_s));
        ask->setLabelText(translated(u"Give this PDF file a name:"_s));
        ask->setTextValue(QFileInfo(path).fileName());
        connect(ask, &QInputDialog::textValueSelected, this,
                [this, path](const QString& name) { uploadPdfFile(path, name); });
        ask->open();
    });
    dialog->open();
}

// The content is checked, not the extension. A file that cannot be opened leaves content empty and
// goes through the same check. The whole file is held in memory for the request.
void ReportListPage::uploadPdfFile(const QString& path, const QString& pdfName)
{
    QFile file(path);
    QByteArray content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    if (!isPdf(content)) {
        ShowMessageTranslated(u"Only a PDF file can be uploaded."_s, {}, this);
        return;
    }
    auto post = std::make_shared<PostOnce>();
    post->url = WhichURL(m_services.NetHTTPClient1().url(QString::fromLatin1(kUploadPdfScript)));
    post->parts = uploadPdfParts(content, QFileInfo(path).fileName(), place(), pdfName, randomId());
    post->client = &m_services.NetHTTPClient1();
    QPointer<TfrmWait> wait = LoadWaitForm(u"Uploading PDF file"_s, window());
    // Keeps a second upload from being started with the button while this one runs; the answer
    // enables it again, whatever its outcome.
    btnUploadPDFReport->setEnabled(false);
    post->done = [this, wait](const HttpResult& result) {
        delete wait.data();
        btnUploadPDFReport->setEnabled(true);
        const WriteOutcome outcome = writeOutcome(result);
        if (outcome == WriteOutcome::NoConnection)
            ShowMessageTranslated(u"Problem with upload, please try again later"_s, {}, this);
        else if (outcome == WriteOutcome::Refused)
            ShowMessageTranslated(u"The PDF file was refused by the server"_s, {}, this);
        // Reloads after a failure as well, so the list shows what the service holds now and not
        // what the outcome suggests.
        LoadReportList();
    };
    post->Start(this, m_services.pool());
    connect(this, &QObject::destroyed, wait, [wait] { delete wait.data(); });
}

} // namespace ovira

#include "moc_report_list_page.cpp"
