/*
 * Adds a footer of buttons and three draggable handles to the field setup page and carries out
 * what the user does there: adding stages, copying a value down, shifting days, saving a named
 * set, sending it to an agent and copying a table to another field. The page calls tableShown
 * first, which sets the field that the buttons and drops start from. Most actions ask in a box
 * that does not block, post the request and act on the answer later. Farm, field and list number
 * are therefore remembered at the start and compared again before the page is touched.
 */
#include "fieldsetup/crop_stage_actions.h"

#include "core/util/reply_text.h"
#include "core/net/requests.h"
#include "core/util/text.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "ui/ask_yes_no.h"
#include "ui/net/post_once.h"
#include "ui/net/value_setter.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/hint_events.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCropStages, "ovira.fieldsetup.cropstages")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Text colours of a field name in the list while a copy to it runs, after it succeeded and after
// it failed. The leading FF is the alpha byte, so all three are opaque.
const QColor kCopying = QColor::fromRgba(0xFFFFA500u);
const QColor kCopied = QColor::fromRgba(0xFF008000u);
const QColor kNotCopied = QColor::fromRgba(0xFFFF0000u);
// Shared by saving and by sending to an agent, since both post a set name to the same script.
const QString kSetNamePrompt =
    u"Give this cropfactor set name: (Any existing cropfactors with the same name will be overwritten)"_s;
const QString kAddPrompt = u"Days after planting? (Seperate with commas to add more than one eg: 30,35,37,40)"_s;

// The width is fixed so that swapping the caption, for instance to "..." during a request, does
// not shift the neighbouring buttons.
QPushButton* greenButton(const QString& caption, int width, QWidget* parent)
{
    auto* button = new QPushButton(translated(caption), parent);
    button->setFixedSize(width, 30);
    button->setStyleSheet(u"QPushButton { background: #2e9e44; color: white; border-radius: 4px; padding: 2px 6px; }"
                          "QPushButton:disabled { background: #9cc9a5; }"_s);
    return button;
}

// QListWidgetItem::font() returns a copy, so the changed font has to be set back on the item to
// have any effect.
void setBold(QListWidgetItem* item, bool bold)
{
    QFont font = item->font();
    font.setBold(bold);
    item->setFont(font);
}

} // namespace

// Builds one label per caption and one white line between two neighbours, so there is always one
// line fewer than there are labels. placeParts relies on this: line i - 1 stands at the left edge
// of label i. Positions are not set here; they follow from the first resize or from setPartStarts.
CropTableHandle::CropTableHandle(const QString& tag, const QStringList& captions, const QColor& fill,
                                 const QString& hint, QWidget* parent)
    : QFrame(parent), m_tag(tag)
{
    setObjectName(u"handle_"_s + tag);
    // It is dragged onto a field's name, not clicked: the hand that grabs, not the one that points.
    setCursor(Qt::OpenHandCursor);
    setToolTip(translated(hint));
    QStringList names;
    for (const QString& caption : captions)
        names << translated(caption);
    // A screen reader gets the parts as one name, such as "Top Soil, Bottom Soil", because the
    // handle is dragged as a whole whichever part is grabbed.
    setAccessibleName(names.join(u", "_s));
    setAccessibleDescription(translated(hint));
    setFixedHeight(30);
    // A Qt style sheet writes the "::" of a namespaced class as "--". Naming the class keeps the
    // fill off the labels and lines inside. QColor::name() gives #rrggbb, so an alpha value in the
    // fill would be dropped.
    setStyleSheet(u"ovira--CropTableHandle { background: %1; border-radius: 4px; }"_s.arg(fill.name()));
    for (const QString& caption : captions) {
        // The first caption gets no line, which leaves a handle with a single caption without any
        // divider.
        if (!m_captions.isEmpty()) {
            auto* line = new QFrame(this);
            line->setStyleSheet(u"background: white;"_s);
            m_lines << line;
        }
        auto* label = new QLabel(translated(caption), this);
        label->setObjectName(u"caption"_s);
        label->setAlignment(Qt::AlignCenter);
        // A handle as narrow as its two columns breaks its caption over two lines rather than cut it.
        label->setWordWrap(true);
        label->setStyleSheet(captions.size() > 1 ? u"color: white; font-weight: bold; font-size: 14px;"_s
                                                 : u"color: white; font-weight: bold; font-size: 11px;"_s);
        m_captions << label;
    }
}

// Takes the left edge of the second and later parts, in the handle's own coordinates. An empty
// list goes back to parts of equal width.
void CropTableHandle::setPartStarts(const QList<int>& starts)
{
    m_starts = starts;
    placeParts();
}

void CropTableHandle::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeParts();
}

// Collects the edges first and then sets each label between two of them, 2 pixels in from either
// side. Two parts on a width of 200 without given starts have edges 0, 100 and 200, so the labels
// stand at 2 and 102, each 96 wide, with the line at 100. With a start of 120 the widths become
// 116 and 76.
void CropTableHandle::placeParts()
{
    const int parts = int(m_captions.size());
    QList<int> edges{0};
    for (int i = 1; i < parts; ++i)
        edges << (m_starts.size() >= i ? m_starts[i - 1] : width() * i / parts);
    edges << width();
    for (int i = 0; i < parts; ++i) {
        // The lower bound of 0 matters when a column is dragged narrower than the 4 pixels of
        // margin, which would otherwise give a negative width.
        m_captions[i]->setGeometry(edges[i] + 2, 0, std::max(0, edges[i + 1] - edges[i] - 4), height());
        if (i > 0)
            m_lines[i - 1]->setGeometry(edges[i], 0, 1, height());
    }
}

// Keeps the three handles lined up with the grid columns they stand for. The grid must have a
// SetupGridModel, as placeHandles casts to it unchecked, and it is read again whenever its
// columns, scroll position, model or geometry change.
CropStageHandleStrip::CropStageHandleStrip(SetupGridView* grid, bool draggable, QWidget* parent)
    : QWidget(parent), m_grid(grid)
{
    setObjectName(u"cropStageHandles"_s);
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    handleCopy = new CropTableHandle(
        u"dupliseer"_s, {u"Copy table"_s}, QColor(0xFF20B2AAu),
        u"Drag to a field at the list above to duplicate the entire cropfactor table to that field"_s, this);
    handleCrop = new CropTableHandle(
        u"gewas"_s, {u"Merge crop factors"_s}, QColor(0xFF8FBC8Fu),
        u"Drag to a field at the list above to merge the Irrigation Factor and Leaf Activity columns with that field."_s,
        this);
    handleIrrigation = new CropTableHandle(
        u"besproei"_s, {u"Top Soil"_s, u"Bottom Soil"_s}, QColor(0xFFDEB887u),
        u"Drag to a field at the list above to merge the Irrigation columns with that field."_s, this);
    // Without dragging, the handles are plain headings: mouse events pass through them, so
    // mousePressEvent and mouseMoveEvent do not run, and the grabbing hand is removed so that it
    // promises nothing.
    if (!draggable) {
        for (CropTableHandle* handle : {handleCopy, handleCrop, handleIrrigation}) {
            handle->setAttribute(Qt::WA_TransparentForMouseEvents);
            handle->unsetCursor();
        }
    }
    // The handles stand over the columns wherever the grid puts them: widened to their content, scrolled sideways.
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &CropStageHandleStrip::placeHandles);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &CropStageHandleStrip::placeHandles);
    connect(grid->model(), &QAbstractItemModel::modelReset, this, &CropStageHandleStrip::placeHandles);
    // Both the viewport and the grid are watched, because a move of the grid within its parent
    // shifts the columns on screen even when the viewport keeps its place inside the grid.
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    placeHandles();
}

// Only looks on: the event is passed to the base class, so the grid still handles its own resizing
// and showing.
bool CropStageHandleStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)
        placeHandles();
    return QWidget::eventFilter(watched, event);
}

void CropStageHandleStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeHandles();
}

// The offset in placeHandles depends on where both widgets really stand, which may change between
// construction and the moment the strip appears, so it is worked out again here.
void CropStageHandleStrip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeHandles();
}

// Finds each handle's columns by key rather than by number, so a changed column order or another
// page's columns need no change here. A handle whose first or last column is absent, or whose last
// stands before its first, is hidden; it returns on a later call once the columns are there.
void CropStageHandleStrip::placeHandles()
{
    const auto* model = static_cast<const SetupGridModel*>(m_grid->model());
    // The grid's left edge in this strip: both may sit anywhere in their windows.
    const int offset = mapFromGlobal(m_grid->viewport()->mapToGlobal(QPoint(0, 0))).x();
    // columnViewportPosition already takes the sideways scroll into account and goes negative for
    // columns scrolled out to the left; adding the offset turns it into this strip's coordinates.
    const auto left = [&](int column) { return offset + m_grid->columnViewportPosition(column); };
    const struct {
        CropTableHandle* handle;
        const char* first;
        const char* last;
        const char* split; // the second part's first column
    } spans[] = {{handleCopy, "week", "dte", nullptr},
                 {handleCrop, "gewasfaktor", "blareaktief", nullptr},
                 {handleIrrigation, "plekvirreen", "verwelplynonder", "plekvirreenonder"}};
    for (const auto& span : spans) {
        const int first = model->columnOf(QString::fromLatin1(span.first));
        const int last = model->columnOf(QString::fromLatin1(span.last));
        if (first < 0 || last < first) {
            span.handle->hide();
            continue;
        }
        const int x = left(first);
        // The width runs to the right edge of the last column. With the first column at 100 and
        // the last at 220 and 60 wide, the handle starts at 100 and is 220 + 60 - 100 = 180 wide.
        span.handle->setGeometry(x, 0, left(last) + m_grid->columnWidth(last) - x, height());
        if (span.split) {
            const int split = model->columnOf(QString::fromLatin1(span.split));
            // Part starts count from the handle, not the strip: a split column at 190 in a handle
            // at 100 gives 90. If the split column is missing or is not to the right of the first,
            // the empty list makes both parts equally wide.
            span.handle->setPartStarts(split > first ? QList<int>{left(split) - x} : QList<int>{});
        }
        span.handle->show();
    }
    // Scrolled sideways, the handles stay within the grid's width, as its columns do.
    const int viewportWidth = m_grid->viewport()->width();
    // With an offset of 40 and a viewport 500 wide the mask covers 40 to 540; with an offset of
    // -10 it covers 0 to 490. The width is kept at 1 or more because Qt treats an empty region as
    // no mask at all, which would uncover the handles completely.
    setMask(QRegion(std::max(0, offset), 0, std::max(1, offset + viewportWidth - std::max(0, offset)), height()));
}
// The drag carries only the tag under the private format; the source field is not in it and is
// taken from m_land at the drop. The caller owns the returned object until it hands it to a QDrag.
QMimeData* CropTableHandle::mimeData() const
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), m_tag.toUtf8());
    return mime;
}

// Remembers where the button went down, as mouseMoveEvent measures the drag distance from this
// point and not from the previous move.
void CropTableHandle::mousePressEvent(QMouseEvent* event)
{
    m_pressedAt = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void CropTableHandle::mouseMoveEvent(QMouseEvent* event)
{
    // A slightly shaky click must not become a drag. The distance is the sum of both axes: with a
    // start distance of 10, a move of 4 across and 3 down counts as 7 and starts nothing.
    if (!(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // The drag takes over the mime data, and Qt deletes the drag object itself when it is
    // finished, so neither is deleted here. exec returns only after the drop or cancel, while
    // events go on being handled.
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData());
    drag->setPixmap(grab());
    drag->exec(Qt::CopyAction);
}

// Turns the flags into the script's fields. merge alone decides between "merge" and "clone", and
// MergeGewas goes before MergeBesproei if both are set. The "gewas" handle thus sends
// mergewat=gewas and merge=1, while "dupliseer" sends clone=1 and no mergewat.
FormFields TMyThreadCopygewasfaktore::form() const
{
    FormFields fields{{u"us"_s, suser},          {u"username"_s, suser},   {u"password"_s, spass},
                      {u"groepnaam"_s, groep},    {u"plaasnaam"_s, plaas}, {u"landoud"_s, sGewasOud},
                      {u"landnuut"_s, sGewasNuut}};
    if (MergeGewas)
        fields.add(u"mergewat"_s, u"gewas"_s);
    else if (MergeBesproei)
        fields.add(u"mergewat"_s, u"besproei"_s);
    if (merge)
        fields.add(u"merge"_s, u"1"_s);
    else
        fields.add(u"clone"_s, u"1"_s);
    fields.add(u"id"_s, QString::number(id));
    return fields;
}

// The form is built once, outside the retried call, so every try posts the same id and the same
// fields. The last result is kept in m_result, whether it succeeded or not, for Synchronized to
// hand on.
void TMyThreadCopygewasfaktore::Execute()
{
    const FormFields fields = form();
    m_result = retryRequest([&] { return client->postForm(url, fields); }, kCopyTries);
    if (!m_result.transportOk)
        qCInfo(lcCropStages) << "no answer from" << addressForLog(url) << m_result.error;
}

// Passes on the result of Execute, failures included; the receiver has to look at transportOk
// itself.
void TMyThreadCopygewasfaktore::Synchronized()
{
    if (done)
        done(m_result);
}

// The page is the parent, so these actions live no longer than the page they refer to. The footer
// is built first, then moved into the page, and the signals are connected last.
CropStageActions::CropStageActions(ProgramServices& services, FieldSetupPage& page)
    : QObject(&page), m_services(services), m_page(page)
{
    footer = new QFrame;
    footer->setObjectName(u"cropStageFooter"_s);
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(5, 2, 5, 2);
    auto* top = new QHBoxLayout;
    lblCurrentField = new QLabel(footer);
    lblCurrentField->setTextFormat(Qt::PlainText);
    QFont big = lblCurrentField->font();
    big.setPixelSize(15);
    big.setBold(true);
    lblCurrentField->setFont(big);
    lblCurrentField->setFixedWidth(300);
    top->addWidget(lblCurrentField);
    btnAddLine = greenButton(u"Add line"_s, 100, footer);
    btnSave = greenButton(u"Save"_s, 100, footer);
    btnSend = greenButton(u"Send to another agent"_s, 250, footer);
    lblSendTo = new QLabel(translated(u"Send to?"_s), footer);
    cbAgents = new QComboBox(footer);
    cbAgents->setObjectName(u"cbAgents"_s);
    cbAgents->setMaxVisibleItems(20);
    cbAgents->setMinimumWidth(150);
    btnSendTo = greenButton(u"Send"_s, 50, footer);
    for (QWidget* w : {static_cast<QWidget*>(btnAddLine), static_cast<QWidget*>(btnSave),
                       static_cast<QWidget*>(btnSend), static_cast<QWidget*>(lblSendTo),
                       static_cast<QWidget*>(cbAgents), static_cast<QWidget*>(btnSendTo)})
        top->addWidget(w);
    top->addStretch(1);
    column->addLayout(top);
    auto* handles = new CropStageHandleStrip(page.lbFieldSetup, true, footer);
    handleCopy = handles->handleCopy;
    handleCrop = handles->handleCrop;
    handleIrrigation = handles->handleIrrigation;
    column->addWidget(handles);
    // Puts the send controls in their resting state. They are already children of the footer here,
    // so showing btnSend cannot open it as a window of its own.
    closeSendForm();

    // The footer sits between the field list and the table, and hides whenever a page opens.
    page.addBelowGrid(footer);
    // addBelowGrid puts the footer in its usual place, and this moves it to index 1 of the same
    // column. The path is fixed: item 1 in the layout of the grid's parent must itself be a box
    // layout holding the footer. The cast is unchecked, so a change to the page's layout nesting
    // has to be followed here.
    auto* pageColumn = static_cast<QBoxLayout*>(page.lbFieldSetup->parentWidget()->layout()->itemAt(1)->layout());
    pageColumn->removeWidget(footer);
    pageColumn->insertWidget(1, footer);

    connect(btnAddLine, &QPushButton::clicked, this, &CropStageActions::InsertGewasopstellingSetting);
    connect(btnSave, &QPushButton::clicked, this, &CropStageActions::SaveGewasopstellingSetting);
    connect(btnSend, &QPushButton::clicked, this, &CropStageActions::SendGewasopstellingSetting);
    connect(btnSendTo, &QPushButton::clicked, this, &CropStageActions::sendToChosenAgent);
    // The grid and its delegate also serve other setup pages, so this and the double click below
    // check the shown page when the signal arrives rather than when it is connected.
    connect(page.lbFieldSetup->gridDelegate(), &SetupGridDelegate::copyDownClicked, this,
            [this](const QModelIndex& index) {
                if (m_page.shownPage() == SetupPageId::CropStages)
                    copyDown(index.row(), index.data(SetupGridModel::KeyRole).toString());
            });
    connect(page.lbFieldSetup, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_page.shownPage() == SetupPageId::CropStages && index.data(SetupGridModel::KeyRole) == u"dnp"_s)
            CropFactorAdjustDNP(index.row());
    });
    // A perennial crop has no harvest date: the choice covers or uncovers it at once.
    connect(page.model, &SetupGridModel::cellEdited, this,
            [this](int row, int column, const QString&, const QString& after) {
                SetupGridModel& model = *m_page.model;
                if (m_page.shownPage() != SetupPageId::Cropfactors || model.columns()[column].key != u"gewas_permanent"_s)
                    return;
                const bool perennial = after == u"Yes"_s;
                model.setCellEnabled(row, u"oesdatum"_s, !perennial);
                model.setCellCaption(row, u"oesdatum"_s, perennial ? translated(u"Perennial Crop"_s) : QString());
            });
    // A list view receives its drags on the viewport, so that widget must accept drops and carry
    // the filter. The filter sees the events before the list does, and eventFilter decides about
    // them in its place.
    page.lbFieldNAmes->setAcceptDrops(true);
    page.lbFieldNAmes->viewport()->setAcceptDrops(true);
    page.lbFieldNAmes->viewport()->installEventFilter(this);
}

// Makes land the field that the buttons act on and that a dragged handle copies from. The reset
// also clears what an earlier table left behind: a "Saving" caption, disabled buttons or an open
// agent list.
void CropStageActions::tableShown(const QString& land)
{
    m_land = land;
    lblCurrentField->setText(translated(u"Current Field: "_s) + land);
    btnSave->setText(translated(u"Save"_s));
    btnSave->setEnabled(true);
    btnAddLine->setEnabled(true);
    closeSendForm();
    footer->show();
}

// Makes marks for copies already under way stale. A copy dropped at list number 4 finds number 5
// on its return and leaves the new items alone.
void CropStageActions::fieldListRebuilt()
{
    ++m_listNumber;
}

// Uses the farm of the moment of the call. For a farm remembered earlier, use the overload that
// takes it as arguments.
FormFields CropStageActions::farmForm(const QString& land) const
{
    const SignInState& state = m_services.signIn();
    return farmForm(state.sCurrentGroep, state.sCurrentPlaas, land);
}

// Common start of most of these requests; callers append their own fields. The farm comes from the
// caller, but user and password come from the present sign-in.
FormFields CropStageActions::farmForm(const QString& groep, const QString& plaas, const QString& land) const
{
    const SignInState& state = m_services.signIn();
    return FormFields{{u"us"_s, state.sCurrentUser},
                      {u"pw"_s, state.sCurrentPassword},
                      {u"groepnaam"_s, groep},
                      {u"plaasnaam"_s, plaas},
                      {u"land"_s, land}};
}

// Answers arrive after the user may have switched farms. Group and farm must both match, because
// the farm name alone need not tell two groups apart.
bool CropStageActions::stillOnFarm(const QString& groep, const QString& plaas) const
{
    const SignInState& state = m_services.signIn();
    return state.sCurrentGroep == groep && state.sCurrentPlaas == plaas;
}

void CropStageActions::reopen(const QString& land, const QString& groep, const QString& plaas)
{
    // Only while the user still looks at a crop-stage table of that farm.
    if (stillOnFarm(groep, plaas) && m_page.shownPage() == SetupPageId::CropStages)
        m_page.openCropStages(land);
}

// Returns as soon as the box is open; the answer comes later through the callback, so callers copy
// what they need into it. Cancelling emits no textValueSelected, and the callback then does not
// run. The title must arrive translated, since it often ends in a field or agent name, while the
// label is translated here.
QInputDialog* CropStageActions::askText(const QString& objectName, const QString& title, const QString& label,
                                        const QString& start, std::function<void(const QString&)> answered)
{
    auto* dialog = new QInputDialog(&m_page);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setLabelText(translated(label));
    dialog->setTextValue(start);
    connect(dialog, &QInputDialog::textValueSelected, this, std::move(answered));
    dialog->open();
    return dialog;
}

// Fixes the farm at the time of the call. Both returned functions compare with that farm later, so
// after a switch to another farm stillWanted gives false and reopen does nothing.
StageTablePlace CropStageActions::pageTable(const QString& land)
{
    const QString groep = m_services.signIn().sCurrentGroep;
    const QString plaas = m_services.signIn().sCurrentPlaas;
    return {groep, plaas, [this, groep, plaas] { return stillOnFarm(groep, plaas); },
            [this, land, groep, plaas] { reopen(land, groep, plaas); }};
}

void CropStageActions::InsertGewasopstellingSetting()
{
    m_services.signIn().sCurrentLand = m_land;
    addStages(m_land, btnAddLine, pageTable(m_land));
}

// Also serves tables outside this page's grid: the table argument says which farm to write to and
// how to show it again. The busy widget is held by QPointer because it may be destroyed while the
// box is open or the request runs.
void CropStageActions::addStages(const QString& land, QWidget* busy, const StageTablePlace& table)
{
    askText(u"addStagesBox"_s, translated(u"Add cropfactor entry to "_s) + land, kAddPrompt, {},
            [this, land, busy = QPointer<QWidget>(busy), table](const QString& typed) {
                if (typed.trimmed().isEmpty())
                    return;
                m_services.sStatusText().set(u"Busy, please wait..."_s);
                // Only a push button has a caption to swap. For another widget, or one already
                // gone, the cast gives null and the caption steps are skipped.
                auto* button = qobject_cast<QPushButton*>(busy.data());
                const QString caption = button ? button->text() : QString();
                if (button)
                    button->setText(u"..."_s);
                WriteAction action;
                action.scriptPath = u"/actcode/apps/insertGewasstadia.php"_s;
                // The typed text goes out whole, so "30,35,37" is one request with one dnp field.
                // Apart from refusing blank input, nothing is checked on this side.
                action.fields = farmForm(table.groep, table.plaas, land)
                                    .add(u"dnp"_s, typed)
                                    .add(u"id"_s, QString::number(randomId()));
                action.waitText = u"Please wait."_s;
                action.refusedMessage = u"Problem inserting"_s;
                action.connectionMessage = u"Problem with connection"_s;
                action.busyWidgets = {busy};
                action.done = [this, busy, caption](WriteOutcome outcome, const HttpResult&) {
                    if (auto* b = qobject_cast<QPushButton*>(busy.data()))
                        b->setText(caption);
                    m_services.sStatusText().set(outcome == WriteOutcome::NoConnection ? u"Problem with connection"_s
                                                                                       : u"Done"_s);
                };
                // The table is read again only after "sukses"; after a refusal it stays as it was.
                action.reload = table.reopen;
                action.reloadAfter = ReloadAfter::Sukses;
                postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), &m_page);
            });
}

// The bounds are checked before the row is read for its field name, since copyDownIn repeats the
// check too late for that. The field comes from the clicked row itself and not from m_land.
void CropStageActions::copyDown(int row, const QString& key)
{
    if (row < 0 || row >= m_page.model->rowCountOf() || key.isEmpty())
        return;
    const QString land = m_page.model->row(row).identity.land;
    m_services.signIn().sCurrentLand = land;
    copyDownIn(*m_page.model, row, key, pageTable(land));
}

void CropStageActions::copyDownIn(SetupGridModel& model, int row, const QString& key, const StageTablePlace& table)
{
    if (row < 0 || row >= model.rowCountOf() || key.isEmpty())
        return;
    // The row's field and stage are copied out now, because the request is built only once pending
    // writes are through; by then the same row number may stand for another stage.
    const QString land = model.row(row).identity.land;
    const QString dnp = model.row(row).identity.dnp;
    const QString value = model.value(row, key);
    const QString groep = table.groep;
    const QString plaas = table.plaas;
    m_services.sStatusText().set(u"Busy, please wait..."_s);
    // What is still typed is saved first, so the value copied down is the one on the service.
    m_page.lbFieldSetup->finishEditing();
    // The wait is for writes of the table's own farm, which need not be the one signed in to at
    // that moment. The request then names that same farm, so the two cannot drift apart.
    m_services.valueSetter().afterPendingWrites(groep, plaas, this, [=, this] {
        WriteAction action;
        action.scriptPath = u"/actcode/apps/setValueGewas.php"_s;
        action.fields = FormFields{{u"us"_s, m_services.signIn().sCurrentUser},
                                   {u"pw"_s, m_services.signIn().sCurrentPassword},
                                   {u"groepnaam"_s, groep},
                                   {u"plaasnaam"_s, plaas},
                                   {u"copydown"_s, u"yes"_s},
                                   {u"land"_s, land},
                                   {u"veld"_s, key},
                                   {u"waarde"_s, value},
                                   {u"dnp"_s, dnp},
                                   {u"id"_s, QString::number(randomId())}};
        action.refusedMessage = u"Problem setting values"_s;
        action.connectionMessage = u"Problem with connection"_s;
        action.done = [this](WriteOutcome outcome, const HttpResult&) {
            m_services.sStatusText().set(outcome == WriteOutcome::NoConnection ? u"Problem with connection"_s
                                                                               : u"Done"_s);
        };
        action.reload = table.reopen;
        action.reloadAfter = ReloadAfter::Sukses;
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), &m_page);
    });
}

void CropStageActions::CropFactorAdjustDNP(int row)
{
    // The row is checked here as well because its field name is read before adjustDaysIn gets to
    // its own check.
    if (row >= 0 && row < m_page.model->rowCountOf())
        adjustDaysIn(*m_page.model, row, pageTable(m_page.model->row(row).identity.land));
}

void CropStageActions::adjustDaysIn(SetupGridModel& model, int row, const StageTablePlace& table)
{
    // Rows of another kind than Cells are turned away along with rows out of range, as the change
    // needs a real stage's identity.
    if (row < 0 || row >= model.rowCountOf() || model.row(row).kind != SetupRowKind::Cells)
        return;
    const QString land = model.row(row).identity.land;
    const QString dnp = model.row(row).identity.dnp;
    askText(u"adjustDaysBox"_s, u"Adjust SS+"_s, u"Adjust SS+ with how many days?"_s, u"0"_s,
            [this, land, dnp, table](const QString& typed) {
                bool number = false;
                // Whole numbers only, negative ones included: "5" and "-3" are sent, while "2.5"
                // or an empty box shows the message and sends nothing. The starting text "0" is
                // valid too and is posted like any other.
                const int days = typed.toInt(&number);
                if (!number) {
                    ShowPlainMessage(typed + translated(u" is not a valid number"_s));
                    return;
                }
                const FormFields fields = farmForm(table.groep, table.plaas, land)
                                              .add(u"dnp"_s, dnp)
                                              .add(u"adjust"_s, QString::number(days))
                                              .add(u"land"_s, land)
                                              .add(u"id"_s, QString::number(randomId()));
                postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/setAdjustDNP.php"_s,
                         fields, [this, table](const HttpResult& result) {
                             // Comes before the outcome is looked at, so a user who has moved on
                             // gets neither an error box nor a reopened table for the old farm.
                             if (!table.stillWanted())
                                 return;
                             if (!result.transportOk) {
                                 m_services.sStatusText().set(u"Problem with connection"_s);
                                 return;
                             }
                             // This script answers "ok" where the others answer "sukses".
                             if (result.body.trimmed().compare("ok", Qt::CaseInsensitive) != 0) {
                                 ShowMessageTranslated(u"Problem setting values"_s);
                                 return;
                             }
                             table.reopen();
                         });
            });
}

// The field is copied before the box opens, as m_land may have changed by the time a name is
// entered. A blank name ends it without a request; otherwise the name is sent as typed, outer
// spaces included.
void CropStageActions::SaveGewasopstellingSetting()
{
    const QString land = m_land;
    m_services.signIn().sCurrentLand = land;
    askText(u"saveSetBox"_s, translated(u"Enter a name"_s), kSetNamePrompt, {}, [this, land](const QString& name) {
        if (name.trimmed().isEmpty())
            return;
        btnSave->setText(translated(u"Saving"_s));
        m_services.sStatusText().set(u"Busy, please wait..."_s);
        WriteAction action;
        action.scriptPath = u"/actcode/apps/saveGewas.php"_s;
        action.fields = farmForm(land).add(u"NewName"_s, name).add(u"id"_s, QString::number(randomId()));
        action.refusedMessage = u"Problem saving"_s;
        action.busyWidgets = {btnSave};
        action.done = [this, name](WriteOutcome outcome, const HttpResult&) {
            // The caption is put back whatever the outcome; the confirmation box is kept for
            // "sukses".
            btnSave->setText(translated(u"Save"_s));
            m_services.sStatusText().set(outcome == WriteOutcome::NoConnection ? u"Problem with connection"_s
                                                                               : u"Done"_s);
            if (outcome == WriteOutcome::Sukses)
                ShowPlainMessage(translated(u"Saved as "_s) + name);
        };
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), &m_page);
    });
}

// First half of sending: fetches the agents and, if the same table is still shown, swaps the
// button for the list. sendToChosenAgent does the rest. The button stays disabled while the
// request runs, so a second click cannot start another.
void CropStageActions::SendGewasopstellingSetting()
{
    const QString land = m_land;
    const QString groep = m_services.signIn().sCurrentGroep;
    const QString plaas = m_services.signIn().sCurrentPlaas;
    m_services.sStatusText().set(u"Busy, please wait..."_s);
    btnSend->setEnabled(false);
    const FormFields fields =
        farmForm(land).add(u"NewName"_s, QString()).add(u"id"_s, QString::number(randomId()));
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/listagents.php"_s, fields,
             [this, land, groep, plaas](const HttpResult& result) {
                 // The button and status are restored before the check below, because they must
                 // recover even when the answer is no longer wanted.
                 btnSend->setEnabled(true);
                 m_services.sStatusText().set(result.transportOk ? u"Done"_s : u"Problem with connection"_s);
                 if (!stillOnFarm(groep, plaas) || land != m_land || !result.transportOk)
                     return;
                 QStringList agents = SplitComma(replyText(result.body));
                 // Empty entries are dropped, so a stray comma does not become a blank agent, and
                 // an empty reply ends in the message below rather than in an empty list.
                 agents.removeAll(QString());
                 if (agents.isEmpty()) {
                     ShowMessageTranslated(u"Problem getting list of agents from server"_s);
                     return;
                 }
                 cbAgents->clear();
                 cbAgents->addItems(agents);
                 // Nothing is chosen for the user unless it is the user itself.
                 cbAgents->setCurrentIndex(int(agents.indexOf(m_services.signIn().sCurrentUser)));
                 cbAgents->setEnabled(true);
                 btnSend->hide();
                 lblSendTo->show();
                 cbAgents->show();
                 btnSendTo->show();
             });
}

// Second half of sending: posts to the same script as saving, with the agent added as "kons". The
// agent and field are read before the box opens, so a later change in the list does not alter
// where the set goes.
void CropStageActions::sendToChosenAgent()
{
    const QString land = m_land;
    // An index of -1 means that nothing was chosen, which is how the list starts when the user's
    // own name is not in it.
    const QString agent = cbAgents->currentIndex() < 0 ? QString() : cbAgents->currentText();
    if (agent.isEmpty()) {
        ShowMessageTranslated(u"Choose an agent to send to"_s);
        return;
    }
    m_services.signIn().sCurrentLand = land;
    askText(u"sendSetBox"_s, translated(u"Send to agent: "_s) + agent, kSetNamePrompt, {},
            [this, land, agent](const QString& name) {
                if (name.trimmed().isEmpty())
                    return;
                m_services.sStatusText().set(u"Busy, please wait..."_s);
                WriteAction action;
                action.scriptPath = u"/actcode/apps/saveGewas.php"_s;
                action.fields = farmForm(land)
                                    .add(u"kons"_s, agent)
                                    .add(u"NewName"_s, name)
                                    .add(u"id"_s, QString::number(randomId()));
                action.refusedMessage = u"Problem saving"_s;
                action.busyWidgets = {cbAgents, btnSendTo};
                action.done = [this, agent, name](WriteOutcome outcome, const HttpResult&) {
                    m_services.sStatusText().set(outcome == WriteOutcome::NoConnection ? u"Problem with connection"_s
                                                                                       : u"Done"_s);
                    // After a refusal or a lost connection the agent list stays open, so the user
                    // can try again without fetching it anew.
                    if (outcome != WriteOutcome::Sukses)
                        return;
                    closeSendForm();
                    ShowPlainMessage(agent + translated(u" should now be able to see "_s) + name +
                                     translated(u" under SAVED cropfactors"_s));
                };
                postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), &m_page);
            });
}

// Resting state of the send controls, used at construction, when another table is shown and after
// a successful send. It also enables btnSend, which may still be disabled from a request for the
// previous table.
void CropStageActions::closeSendForm()
{
    lblSendTo->hide();
    cbAgents->hide();
    btnSendTo->hide();
    btnSend->show();
    btnSend->setEnabled(true);
}

// The one rule for where a handle may drop, asked while hovering, at the drop and once more before
// the question. The target may be null, for a point below the last item. Case is ignored, so a
// table of "Noord" cannot be dropped on "noord" either.
bool CropStageActions::acceptsDrop(QListWidgetItem* target) const
{
    return target && m_page.shownPage() == SetupPageId::CropStages && !m_land.isEmpty() &&
           target->text().compare(m_land, Qt::CaseInsensitive) != 0;
}

bool CropStageActions::eventFilter(QObject* watched, QEvent* event)
{
    // Only drags matter; other events also come while the page is being taken down, when it must not be read.
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    QListWidget* list = m_page.lbFieldNAmes;
    if (watched != list->viewport())
        return QObject::eventFilter(watched, event);
    // Clears the mark from whichever item had it, so no pointer to the last hovered item has to be
    // kept; such a pointer would dangle if the list were rebuilt during a drag.
    auto unbold = [list] {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->font().bold())
                setBold(list->item(i), false);
    };
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Holds for both events, as QDragEnterEvent derives from QDragMoveEvent.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const bool handle = drag->mimeData()->hasFormat(QString::fromLatin1(CropTableHandle::kMimeType));
        QListWidgetItem* item = list->itemAt(drag->position().toPoint());
        unbold();
        if (handle && acceptsDrop(item)) {
            setBold(item, true);
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else if (handle && type == QEvent::DragEnter) {
            // A handle's drag is taken wherever it enters (an empty row, the table's own field): Qt tells a list that
            // ignored the enter nothing more of the drag. Each move then says where it may drop.
            drag->accept();
        } else {
            drag->ignore();
        }
        // Returning true keeps the list's own drag handling from running afterwards and overruling
        // the answer given here.
        return true;
    }
    case QEvent::DragLeave:
        unbold();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        unbold();
        // The item is looked up anew from the drop position, and the tag is read from the mime
        // data. A drag from elsewhere lacks the format and yields an empty tag, so it starts
        // nothing.
        QListWidgetItem* item = list->itemAt(drop->position().toPoint());
        const QString handle =
            QString::fromUtf8(drop->mimeData()->data(QString::fromLatin1(CropTableHandle::kMimeType)));
        if (!handle.isEmpty() && acceptsDrop(item)) {
            drop->acceptProposedAction();
            CropFactorFieldnameDragDrop(handle, item);
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

// Looks the item up by its exact text and returns null if it is gone. Long-running copies keep the
// name instead of the pointer, since rebuilding the list destroys its items.
QListWidgetItem* CropStageActions::fieldItem(const QString& land) const
{
    for (int i = 0; i < m_page.lbFieldNAmes->count(); ++i)
        if (m_page.lbFieldNAmes->item(i)->text() == land)
            return m_page.lbFieldNAmes->item(i);
    return nullptr;
}

// Asks first and starts the copy on yes. Both names are copied as strings because the shown table
// and the list may change while the question is open. A tag that is none of the three known ones
// ends it without a question.
void CropStageActions::CropFactorFieldnameDragDrop(const QString& handle, QListWidgetItem* target)
{
    if (!acceptsDrop(target))
        return;
    const QString source = m_land;
    const QString land = target->text();
    QString question;
    if (handle == u"dupliseer"_s)
        question = u"REPLACE "_s + land + u" cropfactors with those of "_s + source + u"?"_s;
    else if (handle == u"gewas"_s)
        question = u"Merge irrigation factor and leave activity of "_s + land + u" with those of "_s + source + u"?"_s;
    else if (handle == u"besproei"_s)
        question = u"Merge irrigation values of "_s + land + u" with those of "_s + source + u"?"_s;
    else
        return;
    // Taken before the question: if the list is rebuilt while the question is open, the numbers
    // differ, item is null and the copy runs without marks in the list.
    const int listNumber = m_listNumber;
    askYesNo(question, &m_page, [this, handle, source, land, listNumber] {
        QListWidgetItem* item = listNumber == m_listNumber ? fieldItem(land) : nullptr;
        if (item) {
            item->setForeground(kCopying);
            item->setIcon(m_page.style()->standardIcon(QStyle::SP_BrowserReload));
            item->setToolTip(translated(u"Busy, please wait..."_s));
        }
        const SignInState& state = m_services.signIn();
        auto thread = std::make_shared<TMyThreadCopygewasfaktore>();
        thread->suser = state.sCurrentUser;
        thread->spass = state.sCurrentPassword;
        thread->groep = state.sCurrentGroep;
        thread->plaas = state.sCurrentPlaas;
        thread->sGewasOud = source;
        thread->sGewasNuut = land;
        // The tag sets flags that form() turns back into fields. For "besproei", clone is false
        // and merge and MergeBesproei are true, which sends mergewat=besproei and merge=1.
        thread->clone = handle == u"dupliseer"_s;
        thread->merge = !thread->clone;
        thread->MergeGewas = handle == u"gewas"_s;
        thread->MergeBesproei = handle == u"besproei"_s;
        thread->id = randomId();
        thread->client = &m_services.NetHTTPClient1();
        thread->url = WhichURL(m_services.NetHTTPClient1().url(u"/actcode/apps/copyGewasFaktore.php"_s));
        // Carries the list number and the field name rather than the item, so copyFinished can
        // tell whether the item it coloured still exists.
        thread->done = [this, listNumber, land](const HttpResult& result) { copyFinished(listNumber, land, result); };
        thread->Start(this, m_services.pool());
    });
}

// Marks the target item with the outcome: the busy icon goes in either case, and the text turns
// green or red. A success clears the tooltip; a failure puts the reason there, taken from the
// service's reply if one came. The colour stays until the item is marked again or the list is
// rebuilt.
void CropStageActions::copyFinished(int listNumber, const QString& target, const HttpResult& result)
{
    // A list built anew since the drop holds other items: nothing of this copy shows there.
    QListWidgetItem* item = listNumber == m_listNumber ? fieldItem(target) : nullptr;
    if (!item)
        return;
    item->setIcon(QIcon());
    const bool copied = isSukses(result);
    item->setForeground(copied ? kCopied : kNotCopied);
    if (copied)
        item->setToolTip(QString());
    else
        item->setToolTip(result.transportOk ? plainHint(replyText(result.body))
                                            : translated(u"Problem with connection"_s));
}

} // namespace ovira

#include "moc_crop_stage_actions.cpp"
