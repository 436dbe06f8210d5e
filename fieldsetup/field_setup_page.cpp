/*
 * Shows a menu with a grid beside it and fills the grid with the setup page that is chosen.
 * Openings run through load, which finishes open edits, shows a loading line, waits for the farm's
 * pending writes and posts the form; showReply then builds the rows, runs the page's decorator and
 * emits pageShown. Farm and field come from the graphs' drawn field when there is one, otherwise
 * from the sign-in state. A reply is dropped when a newer load has started or its field is no
 * longer shown. setServices must run before a page can open, and builders and decorators are
 * looked up when the reply lands.
 */
#include "fieldsetup/field_setup_page.h"

#include "core/json/json.h"
#include "core/net/requests.h"
#include "fieldsetup/setup_colours.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_page_parts.h"
#include "fieldsetup/setup_setters.h"
#include "ui/failure_message.h"
#include "ui/list_pictures.h"
#include "ui/net/post_once.h"
#include "ui/net/value_setter.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/widget_rows_view.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Holds the entry's SetupPageId as an int. Group headers and the Create new field entry hold no
// value here, which is how clicks and keys tell them apart.
constexpr int kPageRole = Qt::UserRole + 1;
const QColor kChosen(0xFF0000FFu);
const QColor kCoral(0xFFFF7F50u);
const QColor kMidnightBlue(0xFF191970u);
// The fewest rows the Cropfactors field list keeps room for when its fields are more than it shows.
constexpr int kFieldListFewestRows = 5;

// Listed by page and not by menu group: these entries take the coral colour in recolourMenu.
bool isClientEntry(SetupPageId page)
{
    return page == SetupPageId::Users || page == SetupPageId::SendRecommendations ||
           page == SetupPageId::ClientDetails || page == SetupPageId::ClientOptions || page == SetupPageId::Billing;
}

} // namespace

FieldSetupPage::FieldSetupPage(QWidget* parent) : TabPage(u"Field Setup"_s, parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    ListBox5 = new ItemsAndWidgetsList(this);
    ListBox5->setObjectName(u"ListBox5"_s);
    ListBox5->setAccessibleName(translated(u"Field Setup menu"_s));
    ListBox5->setFixedWidth(201);
    // Nothing is highlighted as selected; the open page shows by its text colour instead, set in
    // recolourMenu.
    ListBox5->setSelectionMode(QAbstractItemView::NoSelection);
    // Tab reaches the menu; the arrow keys move along its entries and Enter or Space opens one, as a click does.
    ListBox5->setFocusPolicy(Qt::StrongFocus);
    ListBox5->installEventFilter(this);
    ListBox5->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->addWidget(ListBox5);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    lbFieldNAmes = new QListWidget(this);
    lbFieldNAmes->setObjectName(u"lbFieldNAmes"_s);
    lbFieldNAmes->setAccessibleName(translated(u"Fields"_s));
    lbFieldNAmes->setAlternatingRowColors(true);
    // Shown by load for the Cropfactors page and the crop stages opened from it.
    lbFieldNAmes->hide();
    column->addWidget(lbFieldNAmes);
    model = new SetupGridModel(this);
    lbFieldSetup = new SetupGridView(model, this);
    lbFieldSetup->setObjectName(u"lbFieldSetup"_s);
    lbFieldSetup->setAccessibleName(translated(u"Field Setup"_s));
    column->addWidget(lbFieldSetup, 1);
    row->addLayout(column, 1);

    buildMenu();
    connect(lbFieldSetup, &SetupGridView::helpRequested, this, &FieldSetupPage::helpRequested);
    // The quick-view picture of every page's field rows: the pop-up closes when the pointer leaves the picture.
    connect(lbFieldSetup->gridDelegate(), &SetupGridDelegate::buttonClicked, this, [this](const QModelIndex& index) {
        if (index.data(SetupGridModel::KeyRole).toString().compare(kSetupQuickView, Qt::CaseInsensitive) != 0)
            return;
        // visualRect counts from the viewport, so the corner is mapped to the page, the same
        // coordinates the decorators' quickView uses.
        const QRect cell = lbFieldSetup->visualRect(index);
        quickViewClicked(model->row(index.row()).identity.land,
                         QRect(lbFieldSetup->viewport()->mapTo(this, cell.topLeft()), cell.size()));
    });
    // One click on a probe's number searches its last readings; the second click of a double-click is no new one.
    connect(lbFieldSetup, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const QString key = index.data(SetupGridModel::KeyRole).toString();
        const QString number = index.data(Qt::DisplayRole).toString().trimmed();
        if (SetupCellKind(index.data(SetupGridModel::KindRole).toInt()) == SetupCellKind::Label &&
            key.startsWith(u"probe"_s, Qt::CaseInsensitive) && !number.isEmpty())
            Q_EMIT findLastReadingsRequested(number);
    });
    connect(ListBox5, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QVariant page = item->data(kPageRole);
        if (page.isValid())
            lbFieldSetupMenuClick(SetupPageId(page.toInt()));
    });
    // A field entry opens that field's crop stages: its name is sent as a field, whatever it reads like. Clicks and
    // the arrow keys both move the current entry.
    connect(lbFieldNAmes, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // There is no current item when the list loses it, and then nothing is opened.
        if (item)
            openCropStages(item->text());
    });
}

void FieldSetupPage::fitFieldList()
{
    // As tall as its fields need, up to a quarter of the page, beyond which it scrolls: the crop-stage table under it
    // takes the rest.
    const int row = lbFieldNAmes->count() > 0 ? lbFieldNAmes->sizeHintForRow(0) : lbFieldNAmes->fontMetrics().height();
    const int frame = 2 * lbFieldNAmes->frameWidth();
    const int needed = int(std::max(1, lbFieldNAmes->count())) * row + frame;
    // With rows 20 high and a frame of 2 on a page 600 high, the cap is max(102, 150) = 150: 3
    // fields take 62 and 12 fields, needing 242, scroll within 150. On a page 300 high the
    // five-row minimum of 102 wins over 75. An empty list still keeps one row.
    const int cap = std::max(kFieldListFewestRows * row + frame, height() / 4);
    lbFieldNAmes->setFixedHeight(std::min(needed, cap));
}

void FieldSetupPage::resizeEvent(QResizeEvent* event)
{
    // The cap is a quarter of the page's height, so the list is measured again when that changes.
    fitFieldList();
    TabPage::resizeEvent(event);
}

bool FieldSetupPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBox5 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QListWidgetItem* item = ListBox5->currentItem();
        // Enter and Space act on the current entry, since the list has no selection. On a group
        // header they are swallowed without opening anything.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && item) {
            if (item->data(kPageRole).isValid())
                lbFieldSetupMenuClick(SetupPageId(item->data(kPageRole).toInt()));
            else if (item == menuEntry(SetupPageId::NewField) && btnNewField)
                btnNewField->click();
            return true;
        }
    }
    return TabPage::eventFilter(watched, event);
}

void FieldSetupPage::buildMenu()
{
    const std::pair<SetupMenuGroup, QString> groups[] = {{SetupMenuGroup::FieldSetup, u"Field Setup"_s},
                                                         {SetupMenuGroup::ClientDetails, u"Client Details"_s},
                                                         {SetupMenuGroup::Advanced, u"Advanced"_s}};
    QFont entryFont = ListBox5->font();
    entryFont.setPixelSize(17);
    QFont headerFont = entryFont;
    headerFont.setBold(true);
    for (const auto& [group, caption] : groups) {
        auto* header = new QListWidgetItem(translated(caption), ListBox5);
        header->setFont(headerFont);
        // Enabled but not selectable; the missing page id is what keeps a header from opening a
        // page.
        header->setFlags(Qt::ItemIsEnabled);
        header->setSizeHint(QSize(201, 25));
        for (const SetupPageRequest& page : setupPages()) {
            if (page.group != group)
                continue;
            auto* entry = new QListWidgetItem(ListBox5);
            entry->setData(kPageRole, int(page.id));
            entry->setFlags(Qt::ItemIsEnabled);
            m_entries.insert(int(page.id), entry);
            if (page.id == SetupPageId::NewField) {
                entry->setSizeHint(QSize(201, 40));
                // Takes back the id set above, so a click on the entry beside the button opens
                // nothing through itemClicked. The button opens the page, and the key handler
                // presses that button.
                entry->setData(kPageRole, QVariant());
                // The entry has no text of its own, so a screen reader is given the button's
                // caption.
                entry->setData(Qt::AccessibleTextRole, translated(u"Create new field"_s));
                btnNewField = new QPushButton(translated(u"Create new field"_s), ListBox5);
                btnNewField->setObjectName(u"btnNewField"_s);
                btnNewField->setStyleSheet(u"QPushButton { background: #2e9e44; color: white; border-radius: 4px; "
                                           "margin: 5px; padding: 4px; }"_s);
                connect(btnNewField, &QPushButton::clicked, this,
                        [this] { lbFieldSetupMenuClick(SetupPageId::NewField); });
                ListBox5->setItemWidget(entry, btnNewField);
                continue;
            }
            entry->setText(translated(page.caption));
            QFont font = entryFont;
            if (page.id == SetupPageId::SendRecommendations)
                font.setPixelSize(15);
            entry->setFont(font);
            entry->setSizeHint(QSize(201, 25));
            // These group colours last until the first page opens; recolourMenu then replaces
            // them.
            if (group == SetupMenuGroup::ClientDetails)
                entry->setForeground(kOrange);
            else if (group == SetupMenuGroup::Advanced)
                entry->setForeground(kMidnightBlue);
        }
    }
}

void FieldSetupPage::addBelowGrid(QWidget* panel)
{
    panel->setParent(this);
    panel->hide();
    // Item 1 of the page's row is the column right of the menu, ListBox5 being item 0. Changing
    // the order in which the constructor fills the row would break this cast.
    static_cast<QBoxLayout*>(lbFieldSetup->parentWidget()->layout()->itemAt(1)->layout())->addWidget(panel);
    // load hides these panels whenever a page opens, so a page that needs one has to show it again
    // afterwards.
    m_belowGrid << panel;
}

void FieldSetupPage::setServices(ProgramServices* services)
{
    m_services = services;
    // Deleting the old setters also drops the connections made to it below, so calling this again
    // does not handle a click twice. The services pointer must not be null, as it is dereferenced
    // right after.
    delete setters;
    setters = new SetupSetters(*services, *model, this, this);
    connect(lbFieldSetup->gridDelegate(), &SetupGridDelegate::buttonClicked, setters,
            [this](const QModelIndex& index) { setters->cellClicked(index.row(), index.column()); });
    connect(setters, &SetupSetters::archiveRequested, this, &FieldSetupPage::archiveRequested);
    connect(setters, &SetupSetters::fieldGraphsRequested, this, &FieldSetupPage::fieldGraphsRequested);
}

void FieldSetupPage::quickViewClicked(const QString& land, const QRect& picture)
{
    // The farm is the one showReply last gave the setters, that of the rows on show, and not
    // whichever farm is selected now. Before setServices, or on a row without a field name,
    // nothing is sent.
    if (setters && !land.trimmed().isEmpty())
        Q_EMIT quickViewRequested(setters->groep(), setters->plaas(), land, picture);
}

void FieldSetupPage::setPageBuilder(SetupPageId page, PageBuilder builder)
{
    // A second builder for the same page replaces the first. A page without one shows its reply
    // through rawSetupRows.
    m_builders.insert(int(page), std::move(builder));
}

void FieldSetupPage::setPageDecorator(SetupPageId page, PageDecorator decorator)
{
    m_decorators.insert(int(page), std::move(decorator));
}

// The overlay calls this too, with its own grid, so a decorator has to work on the place it is
// given and not on lbFieldSetup.
void FieldSetupPage::decoratePage(SetupPageId page, const SetupPagePlace& place) const
{
    if (const auto decorator = m_decorators.constFind(int(page)); decorator != m_decorators.constEnd())
        (*decorator)(place);
}

bool FieldSetupPage::mayOpen() const
{
    // Also false before setServices, which is what lets load use m_services without a check of its
    // own.
    return m_services && m_services->signIn().bMayEditFields;
}

void FieldSetupPage::btnLandOpstellingClick()
{
    if (!mayOpen())
        return;
    // Brings the Billing entry back if it was hidden, before the General page opens.
    if (QListWidgetItem* billing = menuEntry(SetupPageId::Billing))
        billing->setHidden(false);
    lbFieldSetupMenuClick(SetupPageId::General);
}

void FieldSetupPage::recolourMenu(SetupPageId chosen)
{
    for (int i = 0; i < ListBox5->count(); ++i) {
        QListWidgetItem* item = ListBox5->item(i);
        const QVariant page = item->data(kPageRole);
        // Tested first, so a client entry that is open turns blue and not coral. Whatever matches
        // neither test turns black, headers included.
        if (page.isValid() && SetupPageId(page.toInt()) == chosen)
            item->setForeground(kChosen);
        else if (page.isValid() && isClientEntry(SetupPageId(page.toInt())))
            item->setForeground(kCoral);
        else
            item->setForeground(QColor(0xFF000000u));
    }
}

void FieldSetupPage::lbFieldSetupMenuClick(SetupPageId page)
{
    load(page, {});
}

void FieldSetupPage::openCropStages(const QString& land)
{
    // An empty name would ask for the crop stages of no field.
    if (!land.isEmpty())
        load(SetupPageId::CropStages, land);
}

void FieldSetupPage::load(SetupPageId page, const QString& stagesField)
{
    if (!mayOpen())
        return;
    // What is still typed is saved first; its post goes ahead of the page load, which waits for it.
    lbFieldSetup->finishEditing();
    for (const QPointer<QWidget>& panel : std::as_const(m_belowGrid))
        if (panel)
            panel->hide();
    // Set before pageOpening is emitted and before the request goes out, so the reload of an
    // earlier page already sees that it has been left.
    m_page = page;
    Q_EMIT pageOpening(page);
    const SetupPageRequest& request = setupPage(page);
    // Crop stages and the rate calculator light up the entry they belong under, Cropfactors and
    // Irrigation System, instead of their own page.
    recolourMenu(page == SetupPageId::CropStages       ? SetupPageId::Cropfactors
                 : page == SetupPageId::RateCalculator ? SetupPageId::IrrigationSystem
                                                       : page);
    // For crop stages the caption is the field's name, which is the user's own text and is not
    // translated.
    const QString caption = page == SetupPageId::CropStages ? stagesField : translated(request.caption);
    // A screen reader calls the grid by the page it shows.
    lbFieldSetup->setAccessibleName(page == SetupPageId::CropStages ? translated(u"Crop stages"_s) + u": "_s + stagesField
                                                                    : caption);
    model->showMessage(SetupRowKind::Heading, translated(u"Loading: "_s) + caption);
    lbFieldNAmes->setVisible(page == SetupPageId::Cropfactors || page == SetupPageId::CropStages);

    const SignInState& state = m_services->signIn();
    std::optional<SessionStamp> drawn;
    // Copied, because the reply is later compared with the field as it was at this moment, while
    // drawnField() may by then point to another one.
    if (const SessionStamp* field = drawnField())
        drawn = *field;
    const QString groep = drawn ? drawn->groep : state.sCurrentGroep;
    const QString plaas = drawn ? drawn->plaas : state.sCurrentPlaas;
    const std::optional<QString> graphsLand = drawn ? std::optional<QString>(drawn->land) : std::nullopt;
    // Built before the wait below, so the request is for the farm and field on show when the page
    // was opened, even if they change while writes finish.
    const FormFields form = setupPageForm(request, state.sCurrentUser, state.sCurrentPassword, groep, plaas, graphsLand,
                                          stagesField, randomId());
    const int number = ++m_loadNumber;
    const QString script = u"/actcode/apps/"_s + request.script;
    // Waiting for the farm's pending writes keeps the reply from showing values from before an
    // edit just made.
    m_services->valueSetter().afterPendingWrites(groep, plaas, this, [=, this] {
        // Another page may have been opened during the wait; this one is then not requested at
        // all.
        if (number != m_loadNumber)
            return;
        postOnce(m_services->NetHTTPClient1(), m_services->pool(), this, script, form,
                 [this, number, page, stagesField, groep, plaas, drawn](const HttpResult& result) {
                     // Only the newest load shows, and only while its farm (or the graphs' field) is still shown.
                     if (number != m_loadNumber || !stillWanted(groep, plaas, drawn))
                         return;
                     if (page == SetupPageId::NewField) {
                         // The lists go to the Create Field page, which says itself when there are none.
                         model->showMessage(SetupRowKind::Group, translated(setupPage(page).caption));
                         if (result.isHttpOk())
                             showCropFactorWarning(result.body, false);
                         // A failed request goes out as an empty body, so the receiver hears about
                         // it either way.
                         Q_EMIT newFieldReplied(result.isHttpOk() ? result.body : QByteArray());
                         return;
                     }
                     if (!result.isHttpOk()) {
                         showSetupLoadFailure(*model);
                         // Lets the overlay, which may be waiting for this page, stop waiting and
                         // show the failure in its own grid.
                         Q_EMIT pageFailed(page);
                         return;
                     }
                     showReply(page, stagesField, groep, plaas, result.body);
                 });
    });
}

// Shared by the page and the overlay: the failure replaces the loading line in the given grid and
// is also shown as a message.
void showSetupLoadFailure(SetupGridModel& model)
{
    const QString text = u"Problem getting data"_s;
    model.showMessage(SetupRowKind::Failure, translated(text));
    ShowFailureMessage(text);
}

bool FieldSetupPage::stillWanted(const QString& groep, const QString& plaas,
                                 const std::optional<SessionStamp>& drawn) const
{
    // A load made for a drawn field stands as long as the graphs draw that same field, even if
    // another farm is selected elsewhere. A load made without one depends on the selected farm
    // alone.
    if (drawn) {
        const SessionStamp* now = drawnField();
        return now && *now == *drawn;
    }
    const SignInState& state = m_services->signIn();
    return state.sCurrentGroep == groep && state.sCurrentPlaas == plaas;
}

void FieldSetupPage::showCropFactorWarning(const QByteArray& reply, bool keepWhenMissing)
{
    QListWidgetItem* cropfactors = menuEntry(SetupPageId::Cropfactors);
    const JsonDocument document = JsonDocument::parse(reply);
    const JsonValue err = document.root().isObject() ? document.root().member("err") : JsonValue();
    // An err of "1" shows the warning and another value clears it. A reply with no err, or one
    // that is not a JSON object, clears it too unless keepWhenMissing is set.
    if (!cropfactors || (keepWhenMissing && !err.isValid()))
        return;
    cropfactors->setIcon(err.text() == u"1"_s ? QIcon(LoadResourceImage(u"warning"_s, QSize(30, 25))) : QIcon());
}

void FieldSetupPage::showReply(SetupPageId page, const QString& stagesField, const QString& groep,
                               const QString& plaas, const QByteArray& reply)
{
    m_stagesField = stagesField;
    const SetupPageRequest& request = setupPage(page);
    // A missing err would clear the warning, so text replies, the two client pages and replies
    // from other scripts are kept away from it.
    if (!request.textLines && page != SetupPageId::ClientDetails && page != SetupPageId::ClientOptions &&
        request.script == u"getlandopstelling.php"_s)
        // The crop-stage table and the calculators change the warning only when their reply says something.
        showCropFactorWarning(reply, page == SetupPageId::CropStages || page == SetupPageId::RateCalculator);
    if (page == SetupPageId::Cropfactors) {
        // Refilling the list must not pass for the user moving to a field, which would open that
        // field's crop stages over the page being shown.
        const QSignalBlocker quiet(lbFieldNAmes);
        lbFieldNAmes->clear();
        lbFieldNAmes->addItems(setupReplyFields(reply));
        // Measured after the names are in, since the height depends on their count and row size.
        fitFieldList();
    }
    // The setters learn the farm before the new rows appear, so clicks in those rows are handled
    // for the farm they came from.
    setters->setFarm(groep, plaas);
    const auto builder = m_builders.constFind(int(page));
    model->setPage(builder != m_builders.constEnd() ? (*builder)(reply) : rawSetupRows(request, reply));
    SetupPagePlace place;
    place.grid = lbFieldSetup;
    place.groep = groep;
    place.plaas = plaas;
    place.stillWanted = [this, groep, plaas] { return stillWanted(groep, plaas, std::nullopt); };
    // Does nothing once another page is open, so a change that finishes late does not pull the
    // user back.
    place.reload = [this, page] {
        if (m_page == page)
            lbFieldSetupMenuClick(page);
    };
    place.quickView = [this](const QString& land, QWidget* picture) {
        quickViewClicked(land, QRect(picture->mapTo(this, QPoint(0, 0)), picture->size()));
    };
    decoratePage(page, place);
    // Sent last: the overlay copies this model when it hears the signal, and would get the
    // previous page's rows if it came before setPage.
    Q_EMIT pageShown(page);
}

QRect FieldSetupPage::gridRect() const
{
    // In the page's own coordinates, like the quick-view rectangles, so a panel that is a child of
    // the page can be laid over the grid with it.
    return {lbFieldSetup->mapTo(this, QPoint(0, 0)), lbFieldSetup->size()};
}

} // namespace ovira

#include "moc_field_setup_page.cpp"
