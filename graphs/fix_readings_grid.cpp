/*
 * Shows the readings of one probe and day in a table and posts each edited cell as a correction of
 * its own. A load clears the table, requests the list and turns each comma-separated line of the
 * reply into a row; an edit then finds its reading through the time kept in that row. Each
 * clearing raises a generation number, and answers carry the number they started with, so a late
 * one cannot write into rows that replaced its own. Code that fills or marks cells blocks the
 * table's signals, because a change signal is what triggers a post.
 */
#include "graphs/fix_readings_grid.h"

#include "core/util/reply_text.h"
#include "core/convert/numbers.h"
#include "core/net/form.h"
#include "core/net/requests.h"
#include "ui/ask_yes_no.h"
#include "ui/list_pictures.h"
#include "ui/net/post_once.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

const QString kFixScript = u"/actcode/apps/fixreadings.php"_s;
// The time and 14 values. The header labels, the prompts and the cell keys follow the same column
// order, so a new column must be added to each of them.
constexpr int kColumns = 15;
constexpr int kTimeWidth = 180;
// What a row is: a line of text across the grid, or a reading with its cells.
constexpr int KindRole = Qt::UserRole + 1;
// Set on value cells by markUnsaved, while the kind of a row is kept on its first cell only.
constexpr int UnsavedRole = Qt::UserRole + 2;
// Starts at 1, because an item without the role reads as 0 and so counts as neither kind.
enum RowKind { Line = 1, Reading = 2 };

const QStringList& headerLabels()
{
    static const QStringList labels{u"Moist 1"_s, u"Moist 2"_s, u"Moist 3"_s, u"Moist 4"_s, u"Moist 5"_s,
                                    u"Moist 6"_s, u"Temp 1"_s,  u"Temp 2"_s,  u"Temp 3"_s,  u"Temp 4"_s,
                                    u"Temp 5"_s,  u"Temp 6"_s,  u"Tips 1"_s,  u"Tips 2"_s};
    return labels;
}

// Table columns count from 1 here, as 0 is the time: 3 gives "Moisture 3 %", 8 gives "Temp 2" and
// 14 gives "Tips 2".
QString promptOf(int column)
{
    if (column <= 6)
        return u"Moisture "_s + QString::number(column) + u" %"_s;
    if (column <= 12)
        return u"Temp "_s + QString::number(column - 6);
    return column == 13 ? u"Tips 1"_s : u"Tips 2"_s;
}

const QColor kUnsaved(0xFF, 0xCD, 0xD2);

} // namespace

// The names the service knows the value columns by, indexed by column - 1: column 7 is "t1" and
// column 13 is "tips".
const QStringList& FixReadingsGrid::cellKeys()
{
    static const QStringList keys{u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"m5"_s, u"m6"_s,   u"t1"_s,
                                  u"t2"_s, u"t3"_s, u"t4"_s, u"t5"_s, u"t6"_s, u"tips"_s, u"tips2"_s};
    return keys;
}

FixReadingsGrid::FixReadingsGrid(ProgramServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(u"tabFixReadings"_s);
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    lblField = new QLabel(this);
    // Shows a field name as typed, even if it contains something that looks like markup.
    lblField->setTextFormat(Qt::PlainText);
    QFont bold = lblField->font();
    bold.setBold(true);
    lblField->setFont(bold);
    bar->addWidget(lblField);
    cbFixFieldList = new QComboBox(this);
    cbFixFieldList->setObjectName(u"cbFixFieldList"_s);
    cbFixFieldList->setMinimumContentsLength(10);
    bar->addWidget(cbFixFieldList);
    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setObjectName(u"SpeedButton3"_s);
    SpeedButton3->setArrowType(Qt::LeftArrow);
    setTranslatableToolTip(SpeedButton3, u"Previous day"_s);
    setTranslatableAccessibleName(SpeedButton3, u"Previous day"_s);
    dteFixReadings = new QDateEdit(QDate::currentDate(), this);
    dteFixReadings->setObjectName(u"dteFixReadings"_s);
    dteFixReadings->setDisplayFormat(u"yyyy/MM/dd"_s);
    dteFixReadings->setCalendarPopup(true);
    SpeedButton6 = new QToolButton(this);
    SpeedButton6->setObjectName(u"SpeedButton6"_s);
    SpeedButton6->setArrowType(Qt::RightArrow);
    setTranslatableToolTip(SpeedButton6, u"Next day"_s);
    setTranslatableAccessibleName(SpeedButton6, u"Next day"_s);
    btnLoadReadingstoFix = new QPushButton(this);
    btnLoadReadingstoFix->setObjectName(u"btnLoadReadingstoFix"_s);
    setTranslatableText(btnLoadReadingstoFix, u"Refresh"_s);
    SpeedButton7 = new QPushButton(this);
    SpeedButton7->setObjectName(u"SpeedButton7"_s);
    setTranslatableText(SpeedButton7, u"Reload all readings for this probe"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton3, dteFixReadings, SpeedButton6, btnLoadReadingstoFix})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(SpeedButton7);
    root->addLayout(bar);

    ListBox9 = new QTableWidget(0, kColumns, this);
    ListBox9->setObjectName(u"ListBox9"_s);
    QStringList header{translated(u"Date/time"_s)};
    for (const QString& label : headerLabels())
        header << translated(label);
    ListBox9->setHorizontalHeaderLabels(header);
    ListBox9->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ListBox9->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListBox9->verticalHeader()->hide();
    ListBox9->setSelectionMode(QAbstractItemView::NoSelection);
    // Editing starts on any trigger, so the flags of each item alone decide whether a cell opens.
    ListBox9->setEditTriggers(QAbstractItemView::AllEditTriggers);
    ListBox9->setWordWrap(false);
    root->addWidget(ListBox9, 1);

    connect(btnLoadReadingstoFix, &QPushButton::clicked, this, &FixReadingsGrid::btnLoadReadingstoFixClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &FixReadingsGrid::SpeedButton3Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &FixReadingsGrid::SpeedButton6Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &FixReadingsGrid::SpeedButton7Click);
    // Sent only when the user picks an entry, not when code sets the index, so filling or
    // presetting the box does not start a load.
    connect(cbFixFieldList, &QComboBox::activated, this, &FixReadingsGrid::btnLoadReadingstoFixClick);
    // Fires for changes made by code as well as by the user, hence the signal blockers wherever
    // this class changes cells.
    connect(ListBox9, &QTableWidget::itemChanged, this, &FixReadingsGrid::cellChanged);
    layOutCells();
}

void FixReadingsGrid::setProbes(const QStringList& probes)
{
    const QSignalBlocker quiet(cbFixFieldList);
    cbFixFieldList->clear();
    cbFixFieldList->addItems(probes);
    // Adding entries to an empty box selects the first one. Going back to -1 leaves no probe
    // chosen, and a load then stops at an empty grid.
    cbFixFieldList->setCurrentIndex(-1);
}

void FixReadingsGrid::FixReadingsOfProbe(const SessionStamp& field, const QString& probe)
{
    m_field = field;
    lblField->setText(field.land);
    {
        const QSignalBlocker quiet(cbFixFieldList);
        // The match ignores case. A probe that is not in the list gives -1, so the load below only
        // clears the grid.
        cbFixFieldList->setCurrentIndex(cbFixFieldList->findText(probe, Qt::MatchFixedString));
    }
    dteFixReadings->setDate(QDate::currentDate());
    btnLoadReadingstoFixClick();
}

// Gives the fields that the requests of this class share, or nothing when no field is set or the
// sign-in has changed since it was. That keeps a field of an earlier session from being sent under
// the new user's name.
std::optional<FormFields> FixReadingsGrid::fieldForm() const
{
    const SignInState& state = m_services.signIn();
    if (m_field.land.isEmpty() || m_field.signIn != state.signInNumber())
        return std::nullopt;
    return FormFields{{u"username"_s, state.sCurrentUser},
                      {u"password"_s, state.sCurrentPassword},
                      {u"groepnaam"_s, m_field.groep},
                      {u"plaasnaam"_s, m_field.plaas}};
}

void FixReadingsGrid::SpeedButton3Click()
{
    // Changing the date does not load by itself, so the load is called explicitly.
    dteFixReadings->setDate(dteFixReadings->date().addDays(-1));
    btnLoadReadingstoFixClick();
}

void FixReadingsGrid::SpeedButton6Click()
{
    dteFixReadings->setDate(dteFixReadings->date().addDays(1));
    btnLoadReadingstoFixClick();
}

void FixReadingsGrid::clearRows(bool withHeader)
{
    // Makes the answers still under way outdated, since they compare their own number with this
    // one. Adding lines leaves the number alone.
    ++m_generation;
    const QSignalBlocker quiet(ListBox9);
    // Text lines span the whole width; without this a span could hide the cells of a reading that
    // takes the same row.
    ListBox9->clearSpans();
    ListBox9->setRowCount(0);
    ListBox9->horizontalHeader()->setVisible(withHeader);
}

// Appends a text row and returns its index, so that the caller can place a widget in it. A height
// of 0 keeps the default height.
int FixReadingsGrid::addLine(const QString& text, int height)
{
    const QSignalBlocker quiet(ListBox9);
    const int row = ListBox9->rowCount();
    ListBox9->insertRow(row);
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(KindRole, Line);
    ListBox9->setItem(row, 0, item);
    ListBox9->setSpan(row, 0, 1, kColumns);
    if (height > 0)
        ListBox9->setRowHeight(row, height);
    return row;
}

void FixReadingsGrid::btnLoadReadingstoFixClick()
{
    // Comes before the checks, so even a load that stops early drops the old rows and shuts out an
    // earlier reply.
    clearRows(false);
    m_listInFlight = false;
    const QString probe = cbFixFieldList->currentIndex() >= 0 ? cbFixFieldList->currentText() : QString();
    if (probe.isEmpty())
        return;
    const QDate day = dteFixReadings->date();
    if (day > QDate::currentDate()) {
        addLine(translated(u"Trying to get ahead of ourself?"_s));
        return;
    }
    std::optional<FormFields> fields = fieldForm();
    if (!fields)
        return;
    addLine(translated(u"Loading..."_s));
    fields->add(u"pr"_s, probe)
        .add(u"dte"_s, day.toString(u"yyyy/MM/dd"_s))
        .add(u"list"_s, u"1"_s)
        .add(u"id"_s, QString::number(randomId()));
    // Taken after the clearing above; a number read before it would never match, and the reply
    // would be dropped.
    const int generation = m_generation;
    m_listInFlight = true;
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, kFixScript, *fields,
             [this, generation, probe](const HttpResult& result) {
                 // A newer refresh or reload has the grid now.
                 if (generation != m_generation)
                     return;
                 m_listInFlight = false;
                 // Remembers which probe the rows belong to. Edits use this and not the box, which
                 // setProbes can reset while the rows stay.
                 m_listProbe = probe;
                 // Raises the generation once more, which is harmless as the check has passed.
                 // Edits in the new rows start from the new number.
                 clearRows(true);
                 if (!result.transportOk) {
                     addLine(translated(u"Problem with connection"_s));
                     return;
                 }
                 showReadings(result.body);
             });
}

void FixReadingsGrid::showReadings(const QByteArray& reply)
{
    // A final line break leaves one empty piece: "a\nb\n" splits into three and gives two rows. An
    // empty reply splits into a single empty piece, which is removed too, and so ends in the
    // message below.
    QStringList lines = replyText(reply).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        addLine(translated(u"No readings found. Please check date and probe number"_s));
        return;
    }
    // Without this, filling the cells could be taken for edits and posted back. Only the table
    // widget is silenced; its model still updates the view.
    const QSignalBlocker quiet(ListBox9);
    ListBox9->setUpdatesEnabled(false);
    ListBox9->setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        QString line = lines[row];
        // With CR LF line ends the CR would otherwise stick to the last value of the row.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList fields = line.split(u',');
        auto* time = new QTableWidgetItem(fields.value(0));
        time->setFlags(Qt::ItemIsEnabled);
        time->setData(KindRole, Reading);
        // The time exactly as the service sent it; cellChanged returns it to name the reading
        // being corrected.
        time->setData(Qt::UserRole, fields.value(0));
        ListBox9->setItem(row, 0, time);
        for (int column = 1; column < kColumns; ++column) {
            auto* cell = new QTableWidgetItem;
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setToolTip(translated(promptOf(column)));
            // A short line leaves its missing values empty and closed: there is nothing there to correct.
            if (column < fields.size()) {
                cell->setText(translated(fields[column]));
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
            } else {
                cell->setFlags(Qt::ItemIsEnabled);
            }
            ListBox9->setItem(row, column, cell);
        }
    }
    ListBox9->setUpdatesEnabled(true);
}

int FixReadingsGrid::readingRows() const
{
    int count = 0;
    for (int row = 0; row < ListBox9->rowCount(); ++row)
        if (const QTableWidgetItem* item = ListBox9->item(row, 0); item && item->data(KindRole).toInt() == Reading)
            ++count;
    return count;
}

QString FixReadingsGrid::lineText(int row) const
{
    const QTableWidgetItem* item = ListBox9->item(row, 0);
    return item ? item->text() : QString();
}

// Counts readings only, from 0, and skips text lines. With a line in row 0 and readings in rows 1
// and 2, asking for reading 1 passes row 1, lowering the count to 0, and returns the cell of row
// 2. The count drops only on readings, as the kind is tested first. Past the last reading the
// result is null.
QTableWidgetItem* FixReadingsGrid::cell(int readingRow, int column) const
{
    for (int row = 0; row < ListBox9->rowCount(); ++row) {
        const QTableWidgetItem* first = ListBox9->item(row, 0);
        if (first && first->data(KindRole).toInt() == Reading && readingRow-- == 0)
            return ListBox9->item(row, column);
    }
    return nullptr;
}

bool FixReadingsGrid::isUnsaved(const QTableWidgetItem* item)
{
    return item && item->data(UnsavedRole).toBool();
}

// Posts one edited value. The time column and text lines are left out, as they hold nothing to
// correct.
void FixReadingsGrid::cellChanged(QTableWidgetItem* item)
{
    const int row = item->row(), column = item->column();
    const QTableWidgetItem* time = ListBox9->item(row, 0);
    if (column < 1 || !time || time->data(KindRole).toInt() != Reading)
        return;
    std::optional<FormFields> fields = fieldForm();
    if (!fields)
        return;
    // Copied, so that the signal names the field that was edited even if another has been chosen
    // by the time the answer comes.
    const SessionStamp stamp = m_field;
    WriteAction action;
    action.scriptPath = kFixScript;
    action.fields = std::move(*fields);
    action.fields.add(u"pr"_s, m_listProbe)
        .add(u"dte"_s, time->data(Qt::UserRole).toString())
        .add(u"edit"_s, u"1"_s)
        .add(u"field"_s, cellKeys()[column - 1])
        .add(u"val"_s, item->text())
        .add(u"id"_s, QString::number(randomId()));
    action.tries = 1;
    action.options = requestOptions;
    action.connectionMessage = u"Problem with connection"_s;
    // Row and column identify the cell only while the same rows are shown, so the number travels
    // with them. The signal below is sent whatever the number, as the correction may concern other
    // views even after this grid has moved on.
    const int generation = m_generation;
    // The service's answer is not read; only a post that never arrived leaves the cell marked.
    action.done = [this, generation, row, column, stamp](WriteOutcome outcome, const HttpResult&) {
        markUnsaved(generation, row, column, outcome == WriteOutcome::NoConnection);
        if (outcome != WriteOutcome::NoConnection)
            Q_EMIT readingsChanged(stamp);
    };
    postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
}

// Colours or clears a cell after its post, unless the rows have been replaced since. Role,
// background and tooltip each count as an item change, so without the blocker marking a cell would
// post its value again, and that answer would mark it once more.
void FixReadingsGrid::markUnsaved(int generation, int row, int column, bool unsaved)
{
    if (generation != m_generation)
        return;
    QTableWidgetItem* item = ListBox9->item(row, column);
    if (!item)
        return;
    // Marking is not a change of the value.
    const QSignalBlocker quiet(ListBox9);
    item->setData(UnsavedRole, unsaved);
    item->setBackground(unsaved ? QBrush(kUnsaved) : QBrush());
    item->setToolTip(unsaved ? translated(u"Not saved"_s) + u": "_s + translated(promptOf(column))
                             : translated(promptOf(column)));
}

void FixReadingsGrid::SpeedButton7Click()
{
    // Prefers the probe of the last list received over the one in the box. It is fixed before the
    // question, so the answer applies to the probe chosen then.
    const QString probe = !m_listProbe.isEmpty() ? m_listProbe : cbFixFieldList->currentText();
    if (probe.isEmpty())
        return;
    askYesNo(u"This will delete all readings for the probe and reload them. Are you sure you want to do this?"_s,
             this, [this, probe] {
                 // Built after the answer, not before the question, because the user may have
                 // signed out or changed while it was open. The button is checked for the same
                 // reason: it may have been disabled meanwhile.
                 std::optional<FormFields> fields = fieldForm();
                 if (!SpeedButton7->isEnabled() || !fields)
                     return;
                 // Only after the confirmation, so declining leaves the rows in place. It also
                 // shuts out a list reply still under way.
                 clearRows(false);
                 addLine(u"Reloading all readings for "_s + probe + u" since 2016/01/01 into "_s +
                         (m_field.groep + u" - "_s + m_field.plaas).toUpper());
                 addLine(u"Any readings previously deleted will be restored"_s);
                 addLine(u"Any readings that already exists will NOT be replaced. To replace them first delete all "
                         u"readings"_s);
                 addLine(u"This should only take a second to complete..."_s);
                 const SessionStamp stamp = m_field;
                 WriteAction action;
                 action.scriptPath = kFixScript;
                 action.fields = std::move(*fields);
                 action.fields.add(u"pr"_s, probe).add(u"reload"_s, u"1"_s).add(u"id"_s, QString::number(randomId()));
                 action.tries = 1;
                 action.options = requestOptions;
                 action.busyWidgets = {SpeedButton7};
                 const int generation = m_generation;
                 action.done = [this, generation, stamp](WriteOutcome outcome, const HttpResult& result) {
                     // Whoever listens is told before the generation check, since the reload
                     // reached the service even if the grid now shows something else. Only the
                     // lines below depend on the rows.
                     const bool arrived = outcome != WriteOutcome::NoConnection;
                     if (arrived)
                         Q_EMIT readingsChanged(stamp);
                     if (generation != m_generation)
                         return;
                     addLine(arrived ? replyText(result.body) : translated(u"Problem with connection"_s));
                     if (!arrived)
                         return;
                     // An empty row 300 high leaves room around the 200 by 200 picture. The table
                     // takes ownership of the label and removes it with the row.
                     const int done = addLine(QString(), 300);
                     auto* picture = new QLabel(ListBox9);
                     picture->setObjectName(u"doneicon"_s);
                     picture->setAlignment(Qt::AlignCenter);
                     picture->setPixmap(LoadResourceImage(u"doneicon"_s, QSize(200, 200), devicePixelRatioF()));
                     ListBox9->setCellWidget(done, 0, picture);
                 };
                 postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), window());
             });
}

void FixReadingsGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutCells();
}

void FixReadingsGrid::layOutCells()
{
    // The time column keeps its width; the 14 values share what is left.
    const int d = std::max(30, int(roundHalfEven((ListBox9->width() - kTimeWidth - 20) / 14.0)));
    ListBox9->setColumnWidth(0, kTimeWidth);
    for (int column = 1; column < kColumns; ++column)
        ListBox9->setColumnWidth(column, d);
}

} // namespace ovira

#include "moc_fix_readings_grid.cpp"
