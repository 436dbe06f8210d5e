/*
 * Runs the search over many farms in three requests: the available filters, a count of the
 * matching fields, and their recommendations. Opening the tab asks for the filters, whose answer
 * builds one option row per filter with the remembered ticks and starts the first count; the count
 * decides whether the Load button may be used. Loading stores the answer in the memory database
 * and builds the result rows from there. m_replies sends each answer to its handler by action
 * name, while m_count and m_load tell the newest request from older ones.
 */
#include "recommendations/interactive_search_page.h"

#include "core/json/json.h"
#include "core/recommendations/interactive_reply.h"
#include "core/util/text.h"
#include "recommendations/recommendation_threads.h"
#include "recommendations/recommendations_list.h"
#include "recommendations/recommendations_loader.h"
#include "recommendations/recommendations_rows.h"
#include "ui/program_services.h"
#include "ui/painted_items_accessible.h"
#include "ui/shared_helpers.h"
#include "ui/tick_list.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcInteractive, "ovira.recommendations.interactive")

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

constexpr int kTagRole = Qt::UserRole + 1; // the option key of an option item and of its value list
constexpr int kOptionHeight = 100;
const QString kScriptActionList = u"interactivelistfilters"_s;
const QString kActionCount = u"interactivecount"_s;
const QString kActionLoad = u"interactiveload"_s;

QString settingOf(const QString& key)
{
    // The prefix is shared with ClearInteractiveFilters(), which deletes by it; changing it in one
    // place would leave old filters behind.
    return u"filter "_s + key;
}

// The ticked values, each preceded by ";".
QString tickedValues(const QListWidget& values)
{
    // With Maize and Wheat ticked the result is ";Maize;Wheat"; with nothing ticked it is empty.
    // The same text is saved as the setting and posted as the filter.
    QString joined;
    for (int i = 0; i < values.count(); ++i)
        if (values.item(i)->checkState() == Qt::Checked)
            joined += u';' + values.item(i)->text();
    return joined;
}

} // namespace

InteractiveSearchPage::InteractiveSearchPage(ProgramServices& services, QWidget* parent)
    : AanbevelingsListPage(u"Interactive"_s, parent), m_services(services)
{
    setObjectName(u"tabInteractive"_s);
    auto* layout = new QVBoxLayout(this);
    tcInteractive = new QTabWidget(this);
    tcInteractive->setObjectName(u"tcInteractive"_s);
    layout->addWidget(tcInteractive);

    tabInteractiveInput = new QWidget;
    tabInteractiveInput->setObjectName(u"tabInteractiveInput"_s);
    auto* input = new QVBoxLayout(tabInteractiveInput);
    // A link-like button: the label of the design, but reachable with the keyboard too.
    Label145 =
        new QPushButton(translated(u"Ovira will now remember your last filters, click here to clear all filters"_s));
    Label145->setObjectName(u"Label145"_s);
    Label145->setFlat(true);
    Label145->setCursor(Qt::PointingHandCursor);
    Label145->setStyleSheet(u"color: #0000FF; text-align: left; border: none;"_s);
    connect(Label145, &QPushButton::clicked, this, &InteractiveSearchPage::ClearInteractiveFilters);
    // Long captions are cut rather than widening the main window.
    Label145->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    input->addWidget(Label145);
    // The options side by side, as many as the width holds, so the usual few all lie in view on a small screen.
    lbInteractiveInput = new WidgetRowsList;
    lbInteractiveInput->setObjectName(u"lbInteractiveInput"_s);
    setTranslatableAccessibleName(lbInteractiveInput, u"Search terms"_s);
    // The rows hold widgets of their own, and selecting a whole row would mean nothing here.
    lbInteractiveInput->setSelectionMode(QAbstractItemView::NoSelection);
    lbInteractiveInput->setFlow(QListView::LeftToRight);
    lbInteractiveInput->setWrapping(true);
    lbInteractiveInput->setResizeMode(QListView::Adjust);
    input->addWidget(lbInteractiveInput, 1);
    auto* buttons = new QHBoxLayout;
    cbInteractiveForecast = new QCheckBox(translated(u"Only show the first weather forecast"_s));
    cbInteractiveForecast->setObjectName(u"cbInteractiveForecast"_s);
    btnInteractiveLoad = new QPushButton(u"Load"_s);
    btnInteractiveLoad->setObjectName(u"btnInteractiveLoad"_s);
    // As with the label above, a long caption such as the "too long" text must not force the
    // window wider.
    btnInteractiveLoad->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(btnInteractiveLoad, &QPushButton::clicked, this, &InteractiveSearchPage::btnInteractiveLoadClick);
    buttons->addWidget(cbInteractiveForecast);
    buttons->addWidget(btnInteractiveLoad, 1);
    input->addLayout(buttons);
    tcInteractive->addTab(tabInteractiveInput, translated(u"Start here"_s));

    tabInteractiveResults = new QWidget;
    tabInteractiveResults->setObjectName(u"tabInteractiveResults"_s);
    auto* results = new QVBoxLayout(tabInteractiveResults);
    lbInteractiveResults = new AanbevelingsListView(tabInteractiveResults);
    lbInteractiveResults->setObjectName(u"lbInteractiveResults"_s);
    setTranslatableAccessibleName(lbInteractiveResults, u"Search results"_s);
    setListServices(&services);
    attachList(lbInteractiveResults);
    results->addWidget(lbInteractiveResults);
    tcInteractive->addTab(tabInteractiveResults, translated(u"Results"_s));

    // The names must equal the action given to startRequest(), since the thread hands its answer
    // to m_replies under that name.
    m_replies.setRoutine(kScriptActionList, [this](const QString& reply) { loadInteractiveFilters(reply); });
    m_replies.setRoutine(kActionCount, [this](const QString& reply) { loadInteractiveCountShow(reply); });
    m_replies.setRoutine(kActionLoad, [this](const QString& reply) { loadInteractiveRecommendations(reply); });
}

void InteractiveSearchPage::startRequest(const QString& action, const QStringList& lines, QPointer<TfrmWait> wait,
                                         std::function<bool()> wanted)
{
    auto thread = std::make_shared<TMyThreadLoadQuoteDetails>();
    // The credentials are read for each request, so one made after a new sign-in carries the new
    // user.
    std::tie(thread->sUser, thread->sPW) = storedCredentials(m_services);
    thread->sAction = action;
    thread->sPostAdd = lines;
    thread->sCurrentGroep = m_services.signIn().sCurrentGroep;
    thread->sCurrentPlaas = m_services.signIn().sCurrentPlaas;
    thread->client = &m_services.NetHTTPClient1();
    thread->replies = &m_replies;
    thread->frmToHide = wait;
    const SignInState& state = m_services.signIn();
    // An answer counts only under the sign-in that asked for it. "wanted" adds the caller's own
    // test; the filter request passes none, so for it the sign-in alone decides.
    thread->stillWanted = [&state, signIn = state.signInNumber(), wanted = std::move(wanted)] {
        return state.signInNumber() == signIn && (!wanted || wanted());
    };
    thread->Start(this, m_services.pool());
}

// Every handler takes the client database and farm of its own row: a search lists many farms.
void InteractiveSearchPage::setCapturePicture(const QString& groep, const QString& plaas, const QString& land,
                                              const QString& picture, const QString& hint)
{
    const auto& rows = lbInteractiveResults->aanbevelings()->rows();
    // The loop does not stop at the first match, so every row of that field gets the picture.
    for (int i = 0; i < int(rows.size()); ++i)
        if (const FieldData* f = rows[i].field(); f && f->land == land && rows[i].groep == groep && rows[i].plaas == plaas)
            lbInteractiveResults->aanbevelings()->updateRow(i, [&](ListRow& row) {
                row.field()->capturePicture = picture;
                row.field()->captureHint = hint;
            });
}

void InteractiveSearchPage::tabInteractiveClick()
{
    tcInteractive->setCurrentWidget(tabInteractiveInput);
    Q_EMIT farmPaneCloseRequested();
    lbInteractiveInput->clear();
    // The placeholder has no option key, which is how loadinteractive() knows to skip it.
    lbInteractiveInput->addItem(translated(u"Loading filters"_s));
    btnInteractiveLoad->setText(u"Load"_s);
    // Nothing has been counted yet: loading now would ask for every field at once.
    btnInteractiveLoad->setEnabled(false);
    // Makes a count still on its way out of date; its answer could otherwise switch the button on
    // again while the filters are loading.
    ++m_count;
    const auto [user, password] = storedCredentials(m_services);
    startRequest(kScriptActionList, {u"username="_s + user, u"password="_s + password, u"listfilters=1"_s},
                 LoadWaitForm(translated(u"Loading available filters"_s), window()), {});
}

QWidget* InteractiveSearchPage::addOption(const QString& key, const QString& caption, const QStringList& values,
                                          QWidget* tabAfter)
{
    auto* item = new QListWidgetItem(caption);
    // The key is what loadinteractive() later uses to find this row's value list.
    item->setData(kTagRole, key);
    item->setFlags(Qt::ItemIsEnabled);
    // The width covers the fixed layout below: the title ends at 146, and the search box and the
    // values run from 150 to 350.
    item->setSizeHint(QSize(360, kOptionHeight));
    lbInteractiveInput->addItem(item);

    auto* row = new QWidget;
    row->setAutoFillBackground(true);
    auto* title = new QLabel(caption, row);
    title->setTextFormat(Qt::PlainText);
    title->setGeometry(4, 0, 142, kOptionHeight);
    title->setWordWrap(true);

    auto* search = new QLineEdit(row);
    // The names "search ", "invert " and "values " followed by the key are how optionChild() finds
    // these widgets again.
    search->setObjectName(u"search "_s + key);
    search->setPlaceholderText(translated(u"Search..."_s));
    search->setAccessibleName(caption);
    search->setGeometry(150, 0, 200, 22);
    auto* invert = new QPushButton(translated(u"Invert"_s), search);
    invert->setObjectName(u"invert "_s + key);
    invert->setFlat(true);
    invert->setCursor(Qt::PointingHandCursor);
    invert->setToolTip(translated(u"Invert Selection"_s));
    invert->setStyleSheet(u"color: #0000FF; font-size: 9pt; border: none; text-align: right; padding-right: 4px;"_s);
    // The button sits inside the search box, in its last 45 pixels: x runs from 155 to 200. The
    // text margin set below is equally wide, so typed text does not run under it.
    invert->setGeometry(200 - 45, 1, 45, 20);
    search->setTextMargins(0, 0, 45, 0);

    auto* list = new TickList(row);
    list->setObjectName(u"values "_s + key);
    list->setAccessibleName(caption);
    list->setProperty("optionKey", key);
    list->setGeometry(150, 22, 200, kOptionHeight - 22);
    // The ticks are restored from the text saved by loadinteractive(). A saved value the service
    // no longer offers gets no item and is missing from the next save.
    const QStringList saved = SplitSemicolon(m_services.ReadSetting(settingOf(key)));
    for (const QString& value : values) {
        auto* valueItem = new QListWidgetItem(value, list);
        valueItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        valueItem->setCheckState(saved.contains(value) ? Qt::Checked : Qt::Unchecked);
    }
    // Connected after the values are filled in, because setting a check state emits itemChanged
    // and each restored value would otherwise call loadInteractiveCount().
    connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { loadInteractiveCount(); });
    connect(search, &QLineEdit::textChanged, list, &TickList::showMatching);
    connect(invert, &QPushButton::clicked, this, [this, list] { lblInteractiveInvertMyLBClick(list); });
    lbInteractiveInput->setItemWidget(item, row);
    // The row joins the window only now, at the end of its Tab chain: it goes back where it is read.
    QWidget::setTabOrder(tabAfter, search);
    QWidget::setTabOrder(search, invert);
    QWidget::setTabOrder(invert, list);
    // Last in the row's Tab order, so the caller passes it as tabAfter for the next option.
    return list;
}

void InteractiveSearchPage::loadInteractiveFilters(const QString& reply)
{
    // Painting is off while the rows are replaced, so the half-built list is not shown; every path
    // must reach the matching call below.
    lbInteractiveInput->setUpdatesEnabled(false);
    lbInteractiveInput->clear();
    const QByteArray body = reply.toUtf8();
    const JsonDocument document = JsonDocument::parse(body);
    const JsonValue root = document.root();
    // "options" maps each key to its caption, and the values of a key stand beside it in the root.
    // {"options":{"crop":"Crop"},"crop":{"a":"Maize","b":"Wheat"}} gives one option "Crop" with
    // two values.
    const JsonValue options = root.isObject() ? root.exactMember("options") : JsonValue();
    // Starts at the list itself, so the first search box follows it in the Tab order and, without
    // any options, the forecast box does.
    QWidget* lastTabStop = lbInteractiveInput;
    if (options.isObject()) {
        for (const JsonValue option : options) {
            // Values that cannot be read leave the option with those read so far.
            QStringList values;
            // Looked up by the raw name, while the option row below gets the decoded one.
            const JsonValue list = root.exactMember(option.rawName());
            if (list.isObject())
                for (const JsonValue value : list) {
                    // A nested object or array ends the reading of this option only; the loop goes
                    // on with the next one.
                    if (value.isObject() || value.isArray())
                        break;
                    values << value.text();
                }
            lastTabStop = addOption(option.name(), option.text(), values, lastTabStop);
        }
    } else {
        qCInfo(lcInteractive) << "the filter options could not be read";
    }
    QWidget::setTabOrder(lastTabStop, cbInteractiveForecast);
    QWidget::setTabOrder(cbInteractiveForecast, btnInteractiveLoad);
    lbInteractiveInput->setUpdatesEnabled(true);
    // The first count, made with the restored ticks. The button was switched off when the tab
    // opened and stays so until this count is answered.
    loadinteractive(false);
}

void InteractiveSearchPage::loadinteractive(bool withRecommendations)
{
    const auto [user, password] = storedCredentials(m_services);
    QStringList lines{u"username="_s + user, u"password="_s + password, u"findfields=1"_s};
    if (withRecommendations)
        lines << u"getrecommendations=1"_s;
    for (int i = 0; i < lbInteractiveInput->count(); ++i) {
        const QString key = lbInteractiveInput->item(i)->data(kTagRole).toString();
        const QListWidget* values = valueList(key);
        // Skips rows that are not options, such as the waiting line.
        if (key.isEmpty() || !values)
            continue;
        const QString ticked = tickedValues(*values);
        // Saved with every count and every load, so the filters are remembered even if the user
        // never presses Load.
        m_services.WriteSetting(settingOf(key), ticked);
        // An option without ticks is still sent, as its key followed by "=" and nothing.
        lines << key + u'=' + ticked;
    }
    if (withRecommendations) {
        // A second load makes the first one unwanted, so a slow earlier answer cannot replace
        // newer results.
        const quint64 load = ++m_load;
        startRequest(kActionLoad, lines,
                     LoadWaitForm(translated(u"This may take a while, but is worth the wait!"_s), window()),
                     [this, load] { return load == m_load; });
    } else {
        // Counts may come back in any order; only the newest may set the button.
        const quint64 count = ++m_count;
        // No wait window here: a count runs in the background while the user goes on ticking.
        startRequest(kActionCount, lines, nullptr, [this, count] { return count == m_count; });
    }
}

void InteractiveSearchPage::loadInteractiveCountShow(const QString& reply)
{
    bool whole = false;
    const qint64 count = reply.trimmed().toLongLong(&whole);
    // Text that is not a whole number, an error message for example, is treated like a count of
    // zero.
    if (!whole || count <= 0) {
        btnInteractiveLoad->setText(u"No fields found based on your filters."_s);
        btnInteractiveLoad->setEnabled(false);
    } else if (count <= 250) {
        btnInteractiveLoad->setText(u"Load "_s + reply.trimmed() + u" fields."_s);
        btnInteractiveLoad->setEnabled(true);
    } else {
        btnInteractiveLoad->setText(reply.trimmed() + u" fields will take too long, please filter more."_s);
        btnInteractiveLoad->setEnabled(false);
    }
}

void InteractiveSearchPage::btnInteractiveLoadClick()
{
    // For callers other than the button, since a disabled QPushButton sends no click.
    if (!btnInteractiveLoad->isEnabled())
        return;
    tcInteractive->setCurrentWidget(tabInteractiveResults);
    // Replaces the rows of the previous search before the request goes out, so old results do not
    // pass for new ones.
    showResultsMessage(translated(u"Loading, this may take a while"_s));
    loadinteractive(true);
}

void InteractiveSearchPage::loadInteractiveRecommendations(const QString& reply)
{
    tcInteractive->setCurrentWidget(tabInteractiveResults);
    // Parsed once; the day labels and the stored data both come from this result.
    const InteractiveReply parsed = parseInteractiveReply(reply.toUtf8());
    // An answer without labels keeps those of the search before it.
    if (parsed.dayLabels)
        m_dayLabels = *parsed.dayLabels;
    // A failure is only logged; the list below is then built from what the memory database holds.
    if (!LoadInteractiveReply(m_services.memory(), parsed))
        qCWarning(lcInteractive) << "the search results could not be stored";
    LoadInteractiveResultsList();
}

void InteractiveSearchPage::lblInteractiveInvertMyLBClick(QListWidget* values)
{
    if (values) {
        // Each change of a check state would emit itemChanged. Forty values would call
        // loadInteractiveCount() forty times; with the signals blocked it is called once, after
        // the loop.
        const QSignalBlocker quiet(values);
        // Runs over all the values, without regard to the text in the search box.
        for (int i = 0; i < values->count(); ++i) {
            QListWidgetItem* item = values->item(i);
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        values->viewport()->update();
    }
    loadInteractiveCount();
}

void InteractiveSearchPage::ClearInteractiveFilters()
{
    // The settings must go before the tab is opened again, because addOption() reads them to
    // restore the ticks.
    m_services.settings().deleteSettingsStartingWith(u"filter "_s);
    tabInteractiveClick();
}

void InteractiveSearchPage::showResultsMessage(const QString& text)
{
    std::vector<ListRow> rows;
    rows.push_back(messageRow(text));
    // The present column geometry is passed back in, so a message changes the rows and not the
    // layout.
    lbInteractiveResults->aanbevelings()->reset(std::move(rows), lbInteractiveResults->aanbevelings()->geometry());
}

void InteractiveSearchPage::LoadInteractiveResultsList()
{
    Q_EMIT farmPaneCloseRequested();
    AanbevelingsInputs in;
    in.interactive = true;
    in.onlyFirstForecast = cbInteractiveForecast->isChecked();
    in.groep = m_services.signIn().sCurrentGroep;
    in.plaas = m_services.signIn().sCurrentPlaas;
    in.dayLabels = m_dayLabels;
    // Reads the settings "reenday1" to "reenday4", in that order.
    for (int k = 1; k <= 4; ++k)
        in.rainHeadings << m_services.ReadSetting(u"reenday"_s + QString::number(k));
    in.mayEditFields = m_services.signIn().bMayEditFields;
    in.mayEditData = m_services.signIn().bMayEditData;
    // Dismissing is offered only when something is connected to the signal; without a receiver the
    // button would do nothing.
    in.mayDismissIssues = isSignalConnected(QMetaMethod::fromSignal(&InteractiveSearchPage::assistantDismissRequested));
    in.splitView = m_services.signIn().bSplitView;
    // The rows are laid out for at least 900 pixels: a viewport of 640 still gives 900, one of
    // 1200 gives 1200.
    in.panelWidth = qMax(lbInteractiveResults->viewport()->width(), 900);
    AanbevelingsBuild build = buildAanbevelingsRows(m_services.memory(), in);
    lbInteractiveResults->setUpdatesEnabled(false);
    lbInteractiveResults->aanbevelings()->reset(std::move(build.rows), build.geometry);
    lbInteractiveResults->setUpdatesEnabled(true);
    // Sent after the rows are in place, so a receiver that looks at the list finds the new ones.
    Q_EMIT recommendationsPageControlsChanged(build.pageControls());
    if (build.noFields)
        Q_EMIT recommendationsTitleColourChanged(0xFF000000);
}

// Looked up through the items: widgets of a list that was just emptied may not have been deleted yet.
template <typename Widget> Widget* InteractiveSearchPage::optionChild(const QString& name) const
{
    for (int i = 0; i < lbInteractiveInput->count(); ++i)
        if (QWidget* row = lbInteractiveInput->itemWidget(lbInteractiveInput->item(i)))
            if (auto* child = row->findChild<Widget*>(name))
                return child;
    // Null for a key without a row; loadinteractive() tests for it.
    return nullptr;
}

QListWidget* InteractiveSearchPage::valueList(const QString& key) const
{
    // The widget is a TickList; findChild() also matches classes derived from the one asked for.
    return optionChild<QListWidget>(u"values "_s + key);
}

QLineEdit* InteractiveSearchPage::searchBox(const QString& key) const
{
    return optionChild<QLineEdit>(u"search "_s + key);
}

QPushButton* InteractiveSearchPage::invertLabel(const QString& key) const
{
    return optionChild<QPushButton>(u"invert "_s + key);
}

} // namespace ovira

#include "moc_interactive_search_page.cpp"
