/*
 * Lets the user pick a crop-factor set, see it drawn as a chart and give it to a field in the
 * setup grid. Opening the panel fetches two lists of names, and choosing a name fetches that set's
 * points. Only when usable points arrive does the set become the chosen one, kept in m_setName and
 * m_setList. A drop on the grid and the handle's menu both end in landnaamDragDrop(), which asks
 * before it posts. Request numbers and a check of the current farm drop answers to the list and
 * point requests that come too late.
 */
#include "fieldsetup/crop_factor_sets.h"

#include "core/json/json.h"
#include "core/net/requests.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/setup_grid.h"
#include "ui/ask_yes_no.h"
#include "ui/charts/chart_plot.h"
#include "ui/menu_popup.h"
#include "ui/painted_items_accessible.h"
#include "ui/net/post_once.h"
#include "ui/net/write_actions.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

const QString kReceivedProblem = u"Problem with cropfactor data received. Please try again."_s;
const QString kDataProblem = u"Problem with cropfactor data. Please try again."_s;
// Each list item keeps the name of its list here, "ThisDatabase" or "Saved". It is sent with the
// request for the points and again when the set is given to a field.
constexpr int kListRole = Qt::UserRole + 1;

// Collects the values of an object's members and drops their names. Anything that is no object
// gives an empty list.
QStringList memberValues(const JsonValue& object)
{
    QStringList values;
    if (object.isObject())
        for (const JsonValue member : object)
            values << member.text();
    return values;
}

// A missing member counts as 0, while text that is no number gives no value at all. The reader of
// the stages depends on this difference.
std::optional<double> numberOf(const JsonValue& value)
{
    if (!value.isValid())
        return 0.0;
    bool ok = false;
    const double number = value.text().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace

namespace {

// The handle as a screen reader sees it: a button whose press asks which field takes the set, as its drag does.
class CropSetHandleAccessible : public QAccessibleWidget {
public:
    explicit CropSetHandleAccessible(QWidget* handle) : QAccessibleWidget(handle, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // The cast holds because this class is made in one place, the factory in the handle's
        // constructor, which passes the handle itself.
        if (name == pressAction())
            static_cast<CropSetHandle*>(widget())->offerFields();
    }
};

} // namespace

CropSetHandle::CropSetHandle(CropFactorSetChooser& chooser, FieldSetupPage& page, QWidget* parent)
    : QFrame(parent), m_chooser(chooser), m_page(page)
{
    setObjectName(u"RoundRect1"_s);
    setFixedWidth(33);
    setCursor(Qt::PointingHandCursor);
    // Return, Space or a screen reader's press ask which field takes the set, where the mouse drags it there.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(translated(u"Drag to field"_s));
    setAccessibleDescription(translated(u"Gives the chosen crop-factor set to a field"_s));
    setStyleSheet(u"QFrame#RoundRect1 { border-radius: 6px; background: qlineargradient(x1:0, y1:1, x2:0, y2:0, "
                  "stop:0 #03FF26, stop:1 #00CD5C); } QFrame#RoundRect1:focus { border: 2px solid #000000; }"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(translated(u"Drag\nto\nfield"_s), this);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(u"font-weight: bold; font-size: 10px;"_s);
    layout->addWidget(label);
    installAccessibleClass(staticMetaObject, this, [](QWidget* handle) -> QAccessibleInterface* {
        return new CropSetHandleAccessible(handle);
    });
}

// Gives the names in the land column of the General page, each once and in row order; on another
// page the list is empty. When the column is missing its number is negative, and the loop then
// does not run. The drop on the grid is bound to the same page and column, so the menu offers what
// the mouse can reach.
QStringList CropSetHandle::fields() const
{
    QStringList names;
    if (m_page.shownPage() != SetupPageId::General)
        return names;
    const SetupGridModel* model = m_page.lbFieldSetup->gridModel();
    const int column = model->columnOf(u"land"_s);
    for (int r = 0; column >= 0 && r < model->rowCountOf(); ++r)
        if (model->row(r).kind == SetupRowKind::Cells)
            if (const QString land = model->index(r, column).data(Qt::DisplayRole).toString(); !land.isEmpty())
                if (!names.contains(land))
                    names << land;
    return names;
}

void CropSetHandle::offerFields()
{
    if (m_chooser.chosenSet().isEmpty())
        return;
    // The menu is made at first use and emptied at each later one, so it lists the fields that the
    // grid shows now.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(u"dragToFieldMenu"_s);
        m_menu->setAccessibleName(translated(u"Drag to field"_s));
    }
    m_menu->clear();
    for (const QString& land : fields())
        m_menu->addAction(land, this, [this, land] { m_chooser.landnaamDragDrop(land); });
    popUpMenuByKeys(*m_menu, mapToGlobal(rect().center()));
}

void CropSetHandle::keyPressEvent(QKeyEvent* event)
{
    // Repeats from a key held down go to the base class, so holding Return does not ask for the
    // menu again and again.
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Menu) &&
        !event->isAutoRepeat()) {
        offerFields();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void CropSetHandle::mousePressEvent(QMouseEvent* event)
{
    // Kept so that mouseMoveEvent() can measure how far the pointer has moved since the press.
    m_pressedAt = event->position().toPoint();
}

void CropSetHandle::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both directions. With a start distance of 10, a move of 4 across
    // and 5 down starts nothing, while 4 and 6 does. The test for a chosen set matters as well,
    // because dragMimeData() returns null without one.
    if (!(event->buttons() & Qt::LeftButton) || m_chooser.chosenSet().isEmpty() ||
        (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    auto* drag = new QDrag(this);
    // The drag object takes over the mime data. exec() then runs until the drag ends, and in the
    // meantime the grid's viewport receives the drag events that the chooser's eventFilter()
    // handles.
    drag->setMimeData(m_chooser.dragMimeData());
    drag->setPixmap(grab());
    drag->exec(Qt::CopyAction);
}

// An empty `problem` tells the caller that the lists count. JSON that is valid but no object gives
// one message, and a reply that is unreadable or lacks "load_sukses" gives the other. Any
// "load_sukses" other than "true" is itself the text to show.
CropFactorSetLists readCropFactorSetLists(const QByteArray& reply)
{
    CropFactorSetLists lists;
    const JsonDocument document = JsonDocument::parse(reply);
    if (document.isValid() && !document.root().isObject()) {
        lists.problem = kReceivedProblem;
        return lists;
    }
    const JsonValue loaded = document.isValid() ? document.root().member("load_sukses") : JsonValue();
    if (!loaded.isValid()) {
        lists.problem = kDataProblem;
        return lists;
    }
    if (loaded.text() != u"true"_s) {
        lists.problem = loaded.text();
        return lists;
    }
    lists.thisDatabase = memberValues(document.root().member("ThisDatabase"));
    lists.saved = memberValues(document.root().member("Saved"));
    return lists;
}

// The caller must go by `usable` and not by `problem`: a set that the service refuses leaves both
// unset, and then there is nothing to draw and nothing to say. A reply marked "true" is usable
// even when no stage in it gives a point.
CropFactorSetPoints readCropFactorSet(const QByteArray& reply)
{
    CropFactorSetPoints points;
    const JsonDocument document = JsonDocument::parse(reply);
    if (!document.isValid() || !document.root().isObject()) {
        points.problem = kReceivedProblem;
        return points;
    }
    const JsonValue loaded = document.root().member("load_sukses");
    if (!loaded.isValid()) {
        points.problem = kDataProblem;
        return points;
    }
    if (loaded.text() != u"true"_s)
        return points; // refused without a word
    points.usable = true;
    for (const JsonValue stage : document.root()) {
        if (!stage.isObject())
            continue; // "load_sukses" and anything else that is no stage
        // Each number is read only if the one before it could be read. For dnp "30" with
        // gewasfaktor "0.5" and blareaktief "x", only the point (30, 0.5) is added. If gewasfaktor
        // is the "x", the stage adds nothing, even when its blareaktief is a number.
        const std::optional<double> dnp = numberOf(stage.member("dnp"));
        const std::optional<double> factor = dnp ? numberOf(stage.member("gewasfaktor")) : std::nullopt;
        const std::optional<double> leaf = factor ? numberOf(stage.member("blareaktief")) : std::nullopt;
        // A stage without "dnp" ends here too, because numberOf() gives 0 for a missing member.
        if (!dnp || *dnp == 0)
            continue;
        if (factor)
            points.factor << QPointF(*dnp, *factor);
        if (leaf)
            points.leaf << QPointF(*dnp, *leaf);
    }
    return points;
}

CropFactorSetChooser::CropFactorSetChooser(ProgramServices& services, FieldSetupPage& page)
    : QFrame(&page), m_services(services), m_page(page)
{
    setObjectName(u"pnlVeranderGewasfaktor"_s);
    setFixedHeight(250);
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(translated(u"Select Cropfactor"_s), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(15);
    title->setFont(titleFont);
    top->addWidget(title);
    top->addStretch(1);
    btnHideChangeCropFactor = new QPushButton(translated(u"Close"_s), this);
    btnHideChangeCropFactor->setFixedWidth(80);
    btnHideChangeCropFactor->setStyleSheet(u"QPushButton { background: #2e9e44; color: white; border-radius: 4px; "
                                           "padding: 3px; }"_s);
    top->addWidget(btnHideChangeCropFactor);
    column->addLayout(top);

    auto* body = new QHBoxLayout;
    TabControl2 = new QTabWidget(this);
    TabControl2->setFixedWidth(313);
    // addList() needs TabControl2 to exist, as it uses it for the parent and adds the tab to it.
    // The order of these two calls sets the tab numbers, 0 for this database and 1 for the saved
    // sets, which other methods select by number.
    lbThisDatabaseCrops = addList(u"This database"_s, &searchThisDatabase);
    lbSavedCropfactors = addList(u"Saved"_s, &searchSaved);
    body->addWidget(TabControl2);
    RoundRect1 = new CropSetHandle(*this, page, this);
    body->addWidget(RoundRect1);
    auto* chartColumn = new QVBoxLayout;
    chrtCropFactorDetails = new ChartPlot(this);
    chrtCropFactorDetails->setObjectName(u"chrtCropFactorDetails"_s);
    chrtCropFactorDetails->setStyleSheet(u"border: 4px solid #c0c0c0; border-radius: 9px;"_s);
    // The new top row holds the title. clearChart() fetches the element at row 0, column 0 and
    // casts it without a test, so a text element has to stay in that place.
    chrtCropFactorDetails->plotLayout()->insertRow(0);
    chrtCropFactorDetails->plotLayout()->addElement(0, 0, new QCPTextElement(chrtCropFactorDetails, QString()));
    chrtCropFactorDetails->xAxis->setLabel(translated(u"Days after planting"_s));
    chrtCropFactorDetails->xAxis->grid()->setVisible(false);
    chrtCropFactorDetails->yAxis->setLabel(translated(u"Factor"_s));
    QSharedPointer<QCPAxisTickerFixed> ticker(new QCPAxisTickerFixed);
    ticker->setTickStep(0.2);
    chrtCropFactorDetails->yAxis->setTicker(ticker);
    // The order matters, because the points are later set by number: graph 0 is the irrigation
    // factor and graph 1 the leaf activity. The step style holds a point's value from its own day
    // until the day of the next point.
    const std::pair<QString, std::pair<QRgb, int>> series[] = {{u"Irri Factor"_s, {0xFF4466A3u, 5}},
                                                               {u"Leaf Activity"_s, {0xFFF39C35u, 3}}};
    for (const auto& [name, look] : series) {
        QCPGraph* graph = chrtCropFactorDetails->addGraph();
        graph->setName(translated(name));
        graph->setLineStyle(QCPGraph::lsStepLeft);
        graph->setPen(QPen(QColor::fromRgba(look.first), look.second));
    }
    chrtCropFactorDetails->legend->setVisible(true);
    chrtCropFactorDetails->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    chrtCropFactorDetails->xAxis->setRange(0, 150);
    chrtCropFactorDetails->yAxis->setRange(0, 1.2);
    chartColumn->addWidget(chrtCropFactorDetails, 1);
    rectDeleteSavedCropfactor = new QPushButton(translated(u"Delete this saved cropfactor"_s), this);
    rectDeleteSavedCropfactor->setObjectName(u"rectDeleteSavedCropfactor"_s);
    rectDeleteSavedCropfactor->setFixedHeight(16);
    rectDeleteSavedCropfactor->setCursor(Qt::PointingHandCursor);
    rectDeleteSavedCropfactor->setStyleSheet(u"QPushButton { background: #FF6347; color: white; border: none; "
                                             "font-size: 10px; }"_s);
    rectDeleteSavedCropfactor->hide();
    chartColumn->addWidget(rectDeleteSavedCropfactor);
    body->addLayout(chartColumn, 1);
    column->addLayout(body, 1);

    // Closing only hides the panel; the lists and the chosen set stay in memory.
    connect(btnHideChangeCropFactor, &QPushButton::clicked, this, &QWidget::hide);
    connect(rectDeleteSavedCropfactor, &QPushButton::clicked, this,
            &CropFactorSetChooser::rectDeleteSavedCropfactorClick);
    // A click asks for a set through itemClicked. A choice made with the keyboard gives no click,
    // so the event filter watches the lists for key releases.
    for (QListWidget* list : {lbThisDatabaseCrops, lbSavedCropfactors}) {
        connect(list, &QListWidget::itemClicked, this, &CropFactorSetChooser::KiesGewasfaktorThisDatabaseclick);
        list->installEventFilter(this);
    }
    // Qt delivers drag events to the viewport of a scrolling view and not to the view itself, so
    // both the permission to drop and the filter belong there.
    page.lbFieldSetup->viewport()->setAcceptDrops(true);
    page.lbFieldSetup->viewport()->installEventFilter(this);
}

// Makes one tab with a search box above a list. The list is returned and the search box is written
// through `search`, so the caller passes the address of the member that is to hold it. Typing only
// hides the items whose name lacks the text, whatever its case; none are removed.
QListWidget* CropFactorSetChooser::addList(const QString& caption, QLineEdit** search)
{
    auto* tab = new QWidget(TabControl2);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    *search = new QLineEdit(tab);
    (*search)->setPlaceholderText(translated(u"Search cropfactors"_s));
    (*search)->setClearButtonEnabled(true);
    auto* list = new QListWidget(tab);
    list->setAlternatingRowColors(true);
    layout->addWidget(*search);
    layout->addWidget(list, 1);
    TabControl2->addTab(tab, translated(caption));
    connect(*search, &QLineEdit::textChanged, list, [list](const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setHidden(!list->item(i)->text().contains(text, Qt::CaseInsensitive));
    });
    return list;
}

// Compares the farm a request was sent for with the one open now, so that an answer for a farm the
// user has left is not applied.
bool CropFactorSetChooser::stillOnFarm(const QString& groep, const QString& plaas) const
{
    const SignInState& state = m_services.signIn();
    return state.sCurrentGroep == groep && state.sCurrentPlaas == plaas;
}

// Clearing deletes the old items, so no pointer to an item may be kept across this call. An item
// adds itself to the list that its constructor is given.
void CropFactorSetChooser::fillList(QListWidget* list, const QStringList& names, const QString& tag)
{
    list->clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, list);
        item->setData(kListRole, tag);
    }
}

// Empties both graphs and sets the title, but does not draw. The caller calls replot() afterwards,
// so new points can be added first and the chart is drawn once.
void CropFactorSetChooser::clearChart(const QString& title)
{
    for (int i = 0; i < chrtCropFactorDetails->graphCount(); ++i)
        chrtCropFactorDetails->graph(i)->data()->clear();
    static_cast<QCPTextElement*>(chrtCropFactorDetails->plotLayout()->element(0, 0))->setText(title);
}

void CropFactorSetChooser::loadgewasfaktore()
{
    show();
    clearChart(QString());
    chrtCropFactorDetails->replot();
    TabControl2->setCurrentIndex(0);
    // The farm is copied when the request is sent, because the sign-in state may name another one
    // by the time the answer comes.
    const SignInState& state = m_services.signIn();
    const QString groep = state.sCurrentGroep;
    const QString plaas = state.sCurrentPlaas;
    const FormFields fields{{u"us"_s, state.sCurrentUser}, {u"pw"_s, state.sCurrentPassword},
                            {u"groepnaam"_s, groep},         {u"plaasnaam"_s, plaas},
                            {u"id"_s, QString::number(randomId())}, {u"kw"_s, u"lys"_s}};
    m_services.sStatusText().set(u"Busy, please wait..."_s);
    // An answer counts only while its number is still the latest. With requests 3 and 4 both under
    // way, answer 3 is dropped whichever of them comes first.
    const int number = ++m_listNumber;
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/getgfdata.php"_s, fields,
             [this, number, groep, plaas](const HttpResult& result) {
                 m_services.sStatusText().set(result.transportOk ? u"Done"_s : u"Problem with connection"_s);
                 if (number != m_listNumber || !stillOnFarm(groep, plaas))
                     return;
                 // After a failed connection an empty reply is read instead, so a body that came
                 // with the failure is never used.
                 const CropFactorSetLists lists = readCropFactorSetLists(result.transportOk ? result.body : QByteArray());
                 if (!lists.problem.isEmpty()) {
                     ShowMessageTranslated(lists.problem);
                     return;
                 }
                 fillList(lbThisDatabaseCrops, lists.thisDatabase, u"ThisDatabase"_s);
                 fillList(lbSavedCropfactors, lists.saved, u"Saved"_s);
             });
}

void CropFactorSetChooser::KiesGewasfaktorThisDatabaseclick(QListWidgetItem* item)
{
    if (!item)
        return;
    // The name and list are copied out of the item, because a new fill of the lists may delete it
    // before the answer arrives.
    const QString name = item->text();
    const QString list = item->data(kListRole).toString();
    // This is the set last asked for, whether or not its points ever come. eventFilter() compares
    // with it, so a key release does not ask again for a set that is still loading.
    m_askedName = name;
    m_askedList = list;
    // The chart empties for the set asked for: nothing else is in hand until it is drawn.
    m_setName.clear();
    m_setList.clear();
    clearChart(QString());
    chrtCropFactorDetails->replot();
    // Only a saved set can be deleted. This is settled at the click and not when the points come,
    // so the button also works for a set that cannot be drawn.
    m_deletable = list == u"Saved"_s ? name : QString();
    rectDeleteSavedCropfactor->setVisible(!m_deletable.isEmpty());
    const SignInState& state = m_services.signIn();
    const QString groep = state.sCurrentGroep;
    const QString plaas = state.sCurrentPlaas;
    const FormFields fields{{u"us"_s, state.sCurrentUser}, {u"pw"_s, state.sCurrentPassword},
                            {u"groepnaam"_s, groep},         {u"plaasnaam"_s, plaas},
                            {u"gf"_s, name},                 {u"kw"_s, u"detLand"_s},
                            {u"type"_s, list},               {u"id"_s, QString::number(randomId())}};
    m_services.sStatusText().set(u"Busy, please wait..."_s);
    // Only the set clicked last is drawn.
    const int number = ++m_setNumber;
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/getgfdata.php"_s, fields,
             [this, number, name, list, groep, plaas](const HttpResult& result) {
                 m_services.sStatusText().set(result.transportOk ? u"Done"_s : u"Problem with connection"_s);
                 if (number != m_setNumber || !stillOnFarm(groep, plaas))
                     return;
                 const CropFactorSetPoints points = readCropFactorSet(result.transportOk ? result.body : QByteArray());
                 if (!points.usable) {
                     // Not drawn, so not chosen: no list shows it highlighted as the set the handle gives.
                     for (QListWidget* shown : {lbThisDatabaseCrops, lbSavedCropfactors})
                         shown->clearSelection();
                     if (!points.problem.isEmpty())
                         ShowMessageTranslated(points.problem);
                     return;
                 }
                 // From here on the set can be dragged or given to a field. The request number was
                 // checked above, so it is the one asked for last.
                 m_setName = name;
                 m_setList = list;
                 clearChart(name);
                 QVector<double> days, factors, leaves, leafDays;
                 for (const QPointF& p : points.factor) {
                     days << p.x();
                     factors << p.y();
                 }
                 for (const QPointF& p : points.leaf) {
                     leafDays << p.x();
                     leaves << p.y();
                 }
                 // The last argument tells the plot that the days are already in rising order. The
                 // points keep the order of the reply, so its stages must come by day; taking the
                 // last element as the last day depends on this too.
                 chrtCropFactorDetails->graph(0)->setData(days, factors, true);
                 chrtCropFactorDetails->graph(1)->setData(leafDays, leaves, true);
                 // From planting, with room above the highest factor.
                 const double lastDay = std::max(days.isEmpty() ? 0.0 : days.last(),
                                                 leafDays.isEmpty() ? 0.0 : leafDays.last());
                 double highest = 1.0;
                 for (const double v : factors + leaves)
                     highest = std::max(highest, v);
                 // A last day of 140 and a highest factor of 1.1 give axes to 147 and 1.3. Short
                 // sets still get 10 days, as 5 * 1.05 is only 5.25. The highest value starts at
                 // 1.0, so the factor axis never ends below 1.2.
                 chrtCropFactorDetails->xAxis->setRange(0, std::max(10.0, lastDay * 1.05));
                 chrtCropFactorDetails->yAxis->setRange(0, highest + 0.2);
                 chrtCropFactorDetails->replot();
             });
}

void CropFactorSetChooser::rectDeleteSavedCropfactorClick()
{
    // The name is copied before the question is asked, so the set named in the question is the one
    // deleted, even if another is clicked in the meantime.
    const QString name = m_deletable;
    if (name.isEmpty())
        return;
    askYesNo(u"Delete "_s + name + u" permanently?"_s, &m_page, [this, name] {
        const SignInState& state = m_services.signIn();
        WriteAction action;
        action.scriptPath = u"/actcode/apps/deleteCropFactors.php"_s;
        action.fields = FormFields{{u"username"_s, state.sCurrentUser},
                                   {u"password"_s, state.sCurrentPassword},
                                   {u"crop"_s, name}};
        action.refusedMessage = u"Problem deleting"_s;
        action.connectionMessage = u"Problem with connection"_s;
        action.busyWidgets = {rectDeleteSavedCropfactor};
        // On any other outcome the chosen set, the chart and both lists stay as they were.
        action.done = [this, name](WriteOutcome outcome, const HttpResult&) {
            if (outcome != WriteOutcome::Sukses)
                return;
            // A deleted set cannot be given to a field any more.
            if (m_setList == u"Saved"_s && m_setName == name) {
                m_setName.clear();
                m_setList.clear();
                clearChart(QString());
                chrtCropFactorDetails->replot();
            }
            m_deletable.clear();
            rectDeleteSavedCropfactor->hide();
            // Loading the lists selects the first tab, so the saved tab has to be selected after
            // this call and not before it.
            loadgewasfaktore();
            TabControl2->setCurrentIndex(1);
        };
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), &m_page);
    });
}

// The name and list are copied before the question, so a set chosen while it is open does not
// change what is posted. The user and the farm are read only once the answer is yes. Without a
// chosen set or a field name nothing is asked.
void CropFactorSetChooser::landnaamDragDrop(const QString& land)
{
    if (m_setName.isEmpty() || land.isEmpty())
        return;
    const QString name = m_setName;
    const QString list = m_setList;
    askYesNo(u"Copy these cropfactors to "_s + land + u"?"_s, &m_page, [this, land, name, list] {
        const SignInState& state = m_services.signIn();
        const QString groep = state.sCurrentGroep;
        const QString plaas = state.sCurrentPlaas;
        m_services.sStatusText().set(u"Busy, please wait..."_s);
        WriteAction action;
        action.scriptPath = u"/actcode/apps/changeGewas.php"_s;
        action.fields = FormFields{{u"username"_s, state.sCurrentUser},
                                   {u"password"_s, state.sCurrentPassword},
                                   {u"groepnaam"_s, groep},
                                   {u"plaasnaam"_s, plaas},
                                   {u"veld"_s, u"gewas"_s},
                                   {u"land"_s, land},
                                   {u"nuwegewas"_s, name},
                                   {u"id"_s, QString::number(randomId())},
                                   {u"src"_s, list}};
        action.refusedMessage = u"Problem updating"_s;
        action.connectionMessage = u"Problem with connection"_s;
        action.done = [this](WriteOutcome outcome, const HttpResult&) {
            m_services.sStatusText().set(outcome == WriteOutcome::NoConnection ? u"Problem with connection"_s
                                                                               : u"Done"_s);
        };
        // The General page shows the field's new crop.
        action.reload = [this, groep, plaas] {
            // If the user has gone to another farm or page in the meantime, that view is left
            // alone. Otherwise the panel's visibility is noted first and put back after the page
            // is asked for again, so the reload neither opens nor closes it.
            if (stillOnFarm(groep, plaas) && m_page.shownPage() == SetupPageId::General) {
                const bool open = isVisible();
                m_page.lbFieldSetupMenuClick(SetupPageId::General);
                setVisible(open);
            }
        };
        action.reloadAfter = ReloadAfter::Sukses;
        postWriteAction(m_services.NetHTTPClient1(), m_services.pool(), this, std::move(action), &m_page);
    });
}

// Watches two kinds of object: the two lists for key releases and the grid's viewport for drags.
// Returning true keeps the event from the grid; returning false lets the watched widget handle it
// as usual.
bool CropFactorSetChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && (watched == lbThisDatabaseCrops || watched == lbSavedCropfactors)) {
        // Only a key that chose another set asks for it: Escape ending a drag, a modifier or the like asks nothing.
        auto* list = static_cast<QListWidget*>(watched);
        const QListWidgetItem* item = list->selectedItems().isEmpty() ? nullptr : list->selectedItems().first();
        if (item && (item->text() != m_askedName || item->data(kListRole).toString() != m_askedList))
            KiesGewasfaktorThisDatabaseclick(list->selectedItems().first());
        return false;
    }
    // Only drags matter; other events also come while the page is being taken down, when it must not be read.
    const QEvent::Type type = event->type();
    if ((type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) ||
        watched != m_page.lbFieldSetup->viewport())
        return QFrame::eventFilter(watched, event);
    // Gives the field name under the pointer. An empty text means that nothing can be dropped
    // there: another page is shown, no cell is hit, or the cell is in another column.
    const auto landAt = [this](const QPoint& at) -> QString {
        const QModelIndex index = m_page.lbFieldSetup->indexAt(at);
        if (m_page.shownPage() != SetupPageId::General || !index.isValid() ||
            index.data(SetupGridModel::KeyRole).toString() != u"land"_s)
            return {};
        return index.data(Qt::DisplayRole).toString();
    };
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // One cast serves both events, because Qt derives the enter event from the move event.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // A drag of another kind is left to the grid.
        if (!drag->mimeData()->hasFormat(QString::fromLatin1(kMimeType)))
            return false;
        if (!m_setName.isEmpty() && !landAt(drag->position().toPoint()).isEmpty()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else if (type == QEvent::DragEnter) {
            // Taken wherever it enters (another column, an empty row): Qt tells a grid that ignored the enter nothing
            // more of the drag. Each move then says where it may drop.
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData()->hasFormat(QString::fromLatin1(kMimeType)))
            return false;
        const QString land = landAt(drop->position().toPoint());
        // Only the set the drag carries is given, and only while it is still the one drawn.
        if (!land.isEmpty() && !m_setName.isEmpty() &&
            drop->mimeData()->data(QString::fromLatin1(kMimeType)) == m_setName.toUtf8()) {
            // The drop is accepted before the user is asked, so an accepted drop does not mean
            // that the field has changed.
            drop->acceptProposedAction();
            landnaamDragDrop(land);
        }
        // A drop of this kind that is not taken ends here as well, so the grid does not try to
        // handle it.
        return true;
    }
    default:
        return QFrame::eventFilter(watched, event);
    }
}

// The new object belongs to the caller, who hands it to the drag. It carries the name as UTF-8
// bytes, and the drop compares these with the chosen name, so both sides must use the same
// encoding.
QMimeData* CropFactorSetChooser::dragMimeData() const
{
    if (m_setName.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), m_setName.toUtf8());
    return mime;
}

CropFactorSetChooser* installCropFactorSetChooser(FieldSetupPage& page, ProgramServices& services)
{
    // The page is the chooser's parent and deletes it, so the pointer kept in the callback below
    // holds for as long as the page is in use.
    auto* chooser = new CropFactorSetChooser(services, page);
    page.addBelowGrid(chooser);
    page.openCropFactorSets = [chooser] { chooser->loadgewasfaktore(); };
    return chooser;
}

} // namespace ovira

#include "moc_crop_factor_sets.cpp"
