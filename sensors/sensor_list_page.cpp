/*
 * Fetches the signed-in user's stand-alone sensor units, lists them with search and sorting, and
 * opens the chart of the one chosen. GetListOfSensors starts a worker request whose reply goes to
 * LoadListOfSensors, which writes the units to the memory database, fills SensorListModel and sets
 * the status text. SensorList shows that model through SensorFilterModel, so its row numbers are
 * those of the filter and must be mapped before a unit is looked up. A click or key press emits
 * rowChosen, on which chooseUnit narrows the list and starts the chart. The model holds either
 * units or one notice line, and a null unit stands for the notice throughout.
 */
#include "sensors/sensor_list_page.h"

#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/store/memory_db.h"
#include "core/thread/my_thread.h"
#include "sensors/sensor_chart.h"
#include "ui/item_actions.h"
#include "ui/program_services.h"
#include "ui/translation.h"
#include "ui/wrapping_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ovira {

namespace {

// Opening the page keeps a list up to this old: at 180 seconds it stays, at 181 it is asked for
// again.
constexpr int kReuseSeconds = 180;
// Holds for every request, also those started by a press on the status line.
constexpr int kThrottleSeconds = 3;
constexpr int kNarrowWidth = 300;
constexpr int kSpreadColumns = 5;

// Draws a unit: its name on the left, its reading on the right and the reading's age along the bottom.
class SensorItemDelegate : public QStyledItemDelegate {
public:
    SensorItemDelegate(SensorListModel& model, QListView& view) : QStyledItemDelegate(&view), model(model), view(view)
    {
    }

    // Set by setSpread, which must lay the list out again afterwards because sizeHint divides the
    // width by it.
    int columns = kSpreadColumns;

    // A unit takes one column's share of the viewport less 4 pixels, but at least 120: 1000 pixels
    // in 5 columns give 196 each, and 500 would give 96, so 120 is used and fewer fit in a row.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The view hands over indexes of the filter, while unit() counts rows of the model behind
        // it. The cast holds as long as the view's model is a proxy.
        const auto* filter = static_cast<const QSortFilterProxyModel*>(index.model());
        const SensorUnit* unit = model.unit(filter->mapToSource(index).row());
        if (!unit) {
            // The notice line takes the list's whole width, wrapped onto more lines where that is too narrow.
            const int width = std::max(120, view.viewport()->width() - 4);
            // Measured with the font size paint uses and 6 pixels narrower, the 4 left and 2 right
            // that paint trims, so the text wraps here as it will when drawn. The height of 10000
            // merely leaves room to wrap.
            const QRect needed = QFontMetrics(noticeFont(view.font()))
                                     .boundingRect(QRect(0, 0, width - 6, 10000),
                                                   Qt::AlignLeft | Qt::TextWordWrap, index.data().toString());
            return {width, std::max(30, needed.height() + 8)};
        }
        const int width = std::max(120, view.viewport()->width() / columns - 4);
        return {width, unit->tall ? 60 : 30};
    }

    static QFont noticeFont(QFont font)
    {
        font.setPointSize(13);
        return font;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const auto* filter = static_cast<const QSortFilterProxyModel*>(index.model());
        const SensorUnit* unit = model.unit(filter->mapToSource(index).row());
        // With the text gone the style draws just the background and selection; the texts are
        // placed by hand below, where the style could not split them left and right.
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        p->save();
        const QRect r = option.rect.adjusted(4, 0, -2, 0);
        const QColor text = option.palette.color(QPalette::Text);
        QFont font = option.font;
        font.setPointSize(13);
        p->setFont(font);
        p->setPen(text);
        if (!unit) {
            p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, index.data().toString());
            p->restore();
            return;
        }
        p->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, unit->name);
        if (unit->showsReading) {
            QFont valueFont = option.font;
            valueFont.setPointSize(12);
            // A tall row of 60 pixels gives its top 25 to topValue and the rest to the value; a
            // row of 30 has the value alone. Either way 8 pixels stay free below the value for the
            // age.
            QRect valueRect = r;
            if (unit->tall) {
                QFont bold = valueFont;
                bold.setBold(true);
                p->setFont(bold);
                p->drawText(QRect(r.left(), r.top(), r.width(), 25), Qt::AlignVCenter | Qt::AlignRight, unit->topValue);
                valueRect.setTop(r.top() + 25);
            }
            p->setFont(valueFont);
            p->setPen(unit->valueBlue ? QColor(0xFF0000FFu) : text);
            p->drawText(valueRect.adjusted(0, 0, 0, -8), Qt::AlignVCenter | Qt::AlignRight, unit->value);
            QFont ageFont = option.font;
            ageFont.setPointSize(8);
            p->setFont(ageFont);
            // Fades the age alone, being the last thing drawn; the restore below ends it before
            // the next item is painted.
            p->setOpacity(0.5);
            p->setPen(unit->kind.compare(u"temperature sensor"_s, Qt::CaseInsensitive) == 0 ? QColor(0xFF808080u) : text);
            p->drawText(QRect(r.left(), r.bottom() - 10, r.width(), 11), Qt::AlignBottom | Qt::AlignRight, unit->age);
        }
        p->restore();
    }

private:
    SensorListModel& model;
    QListView& view;
};

// Posts the list request (five tries, the same "i" on each) and hands the reply to the page.
class SensorListThread : public MyThread {
public:
    // The client is kept by reference and must outlive the thread; the fields are the thread's own
    // copy.
    SensorListThread(const HttpClient& client, FormFields fields, std::function<void(const QByteArray&)> done)
        : client(client), fields(std::move(fields)), done(std::move(done))
    {
    }

protected:
    void Execute() override
    {
        // Just the body is kept, so the page judges the outcome from what readSensorList makes of
        // it, with no separate word on whether the transport worked.
        reply = postWithRetry(client, client.url(QString::fromLatin1(kSensorListScript)), fields,
                              nullptr)
                    .body;
    }
    // The callback changes widgets, so it is called from here and not from Execute, which has
    // filled the reply by then.
    void Synchronized() override { done(reply); }

private:
    const HttpClient& client;
    FormFields fields;
    std::function<void(const QByteArray&)> done;
    QByteArray reply;
};

} // namespace

// Ends the life of every pointer unit() gave out before. The notice has to be cleared, as unit()
// and rowCount() ignore the units while it has a text.
void SensorListModel::setUnits(std::vector<SensorUnit> units)
{
    beginResetModel();
    m_units = std::move(units);
    m_notice.clear();
    endResetModel();
}

// The text must not be empty: an empty notice counts as none and would leave a list without rows.
void SensorListModel::setNotice(const QString& text)
{
    beginResetModel();
    m_units.clear();
    m_notice = text;
    endResetModel();
}

// Null for the notice line and for rows out of range, including the -1 of an invalid index, so
// callers can pass on a mapped row unchecked. The pointer leads into m_units and lasts until the
// next setUnits or setNotice.
const SensorUnit* SensorListModel::unit(int row) const
{
    return m_notice.isEmpty() && row >= 0 && row < int(m_units.size()) ? &m_units[size_t(row)] : nullptr;
}

int SensorListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_notice.isEmpty() ? int(m_units.size()) : 1;
}

QVariant SensorListModel::data(const QModelIndex& index, int role) const
{
    const SensorUnit* u = unit(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return u ? u->name : m_notice;
    case KindRole:
        return u ? u->kind : QString();
    // False for the notice line as well as for hidden units.
    case UnitRole:
        return u ? !u->hidden : false;
    default:
        return {};
    }
}

// The notice stays enabled so that it is not greyed, but cannot be selected.
Qt::ItemFlags SensorListModel::flags(const QModelIndex& index) const
{
    return unit(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

// The notice passes whatever the search text is, or a search would blank the list's explanation.
// Hidden units are dropped before their names are compared, so no search brings them up.
bool SensorFilterModel::filterAcceptsRow(int row, const QModelIndex& parent) const
{
    const auto* units = static_cast<const SensorListModel*>(sourceModel());
    const SensorUnit* unit = units->unit(row);
    if (!unit)
        return true; // the notice line
    return !unit->hidden && QSortFilterProxyModel::filterAcceptsRow(row, parent);
}

SensorList::SensorList(SensorListModel* units, SensorFilterModel* shown, QWidget* parent)
    : QListView(parent), m_units(units), m_shown(shown)
{
    setModel(shown);
    installPaintedItemsAccessibility(staticMetaObject, this);
    // Connected after setModel, so the view has dealt with a change before this runs. A new list
    // arrives as a reset, a changed search text as rows inserted or removed.
    const auto rowsChanged = [this] { paintedItemsChanged(this); };
    connect(shown, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(shown, &QAbstractItemModel::layoutChanged, this, rowsChanged);
    connect(shown, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(shown, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { Q_EMIT rowChosen(index.row()); });
    pressCurrentItemOnKeys(this, [this](const QModelIndex& index) { Q_EMIT rowChosen(index.row()); });
}

// Takes a row of the filter. A row past the end gives an invalid index, which maps to row -1 and
// so to null.
const SensorUnit* SensorList::unitAt(int row) const
{
    return m_units->unit(m_shown->mapToSource(m_shown->index(row, 0)).row());
}

int SensorList::countItems() const
{
    return m_shown->rowCount();
}

QRect SensorList::itemRectAt(int index) const
{
    return viewportRectInWidget(this, viewport(), visualRect(m_shown->index(index, 0)));
}

// Joins the name with those parts of the reading that are not blank: "Tank", an empty topValue,
// "12.5 " and "3 min" give "Tank, 12.5, 3 min".
QString SensorList::itemNameAt(int index) const
{
    const SensorUnit* unit = unitAt(index);
    if (!unit)
        return m_units->notice();
    QStringList said{unit->name};
    if (unit->showsReading)
        for (const QString& part : {unit->topValue, unit->value, unit->age})
            if (!part.trimmed().isEmpty())
                said << part.trimmed();
    return said.join(u", "_s);
}

// Leaves the reading out, unlike itemNameAt, so a unit keeps its identity when its value or age
// changes.
QString SensorList::itemIdentityAt(int index) const
{
    const SensorUnit* unit = unitAt(index);
    return unit ? unit->name : m_units->notice();
}

bool SensorList::itemPressableAt(int index) const
{
    return unitAt(index) != nullptr;
}

// Sends the row on unchecked; chooseUnit turns the notice line away.
void SensorList::pressItemAt(int index)
{
    Q_EMIT rowChosen(index);
}

SensorListView::SensorListView(ProgramServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(u"tabSensorList"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel42 = new QWidget(this);
    Panel42->setObjectName(u"Panel42"_s);
    auto* left = new QVBoxLayout(Panel42);
    heading = new QLabel(u"Standalone Sensors"_s, Panel42);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    headingFont.setPointSize(17);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    edtSearchSensors = new QLineEdit(Panel42);
    edtSearchSensors->setObjectName(u"edtSearchSensors"_s);
    edtSearchSensors->setPlaceholderText(u"Search Sensors"_s);
    setTranslatableAccessibleName(edtSearchSensors, u"Search Sensors"_s);
    edtSearchSensors->setClearButtonEnabled(true);
    AniIndicator14 = new QProgressBar(Panel42);
    AniIndicator14->setObjectName(u"AniIndicator14"_s);
    AniIndicator14->setRange(0, 0);
    AniIndicator14->setTextVisible(false);
    AniIndicator14->setMaximumHeight(6);
    AniIndicator14->hide();

    m_model = new SensorListModel(this);
    m_filter = new SensorFilterModel(this);
    m_filter->setSourceModel(m_model);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filter->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_filter->setSortLocaleAware(true);
    // Without this call the filter would keep the order of the reply; once given, it also sorts
    // later lists by name.
    m_filter->sort(0);
    lbListOfSensors = new SensorList(m_model, m_filter, Panel42);
    lbListOfSensors->setObjectName(u"lbListOfSensors"_s);
    heading->setBuddy(lbListOfSensors);
    // The view does not own a delegate set this way; it is deleted with the view because its
    // constructor makes the view its parent. setSpread casts it back to this type.
    lbListOfSensors->setItemDelegate(new SensorItemDelegate(*m_model, *lbListOfSensors));
    lbListOfSensors->setSelectionMode(QAbstractItemView::SingleSelection);
    lbListOfSensors->setResizeMode(QListView::Adjust);
    lbListOfSensors->setMouseTracking(true);
    lbListOfSensors->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Item widths follow the viewport: lay the items out again once a resize has settled.
    lbListOfSensors->viewport()->installEventFilter(this);

    // Its texts wrap in the narrow column beside a chart rather than being cut.
    lblLastUpdateOfList = new WrappingButton(u"Last Update"_s, Panel42);
    lblLastUpdateOfList->setObjectName(u"lblLastUpdateOfList"_s);
    lblLastUpdateOfList->setFlat(true);
    lblLastUpdateOfList->setCursor(Qt::PointingHandCursor);
    QFont statusFont = lblLastUpdateOfList->font();
    statusFont.setPointSize(13);
    lblLastUpdateOfList->setFont(statusFont);

    left->addWidget(heading);
    left->addWidget(edtSearchSensors);
    left->addWidget(AniIndicator14);
    left->addWidget(lbListOfSensors, 1);
    left->addWidget(lblLastUpdateOfList);

    TabControl10 = new QStackedWidget(this);
    TabControl10->setObjectName(u"TabControl10"_s);
    tabSensorOptions = new QWidget(TabControl10);
    tabSensorOptions->setObjectName(u"tabSensorOptions"_s);
    tabPSCharts = new QWidget(TabControl10);
    tabPSCharts->setObjectName(u"tabPSCharts"_s);
    TabControl10->addWidget(tabSensorOptions);
    TabControl10->addWidget(tabPSCharts);
    chart = new SensorChartView(services, tabPSCharts);
    auto* chartLayout = new QVBoxLayout(tabPSCharts);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(chart);
    connect(chart, &SensorChartView::statusText, lblLastUpdateOfList, &QPushButton::setText);
    layout->addWidget(Panel42, 1);
    layout->addWidget(TabControl10, 1);
    // Needs the delegate, Panel42 and TabControl10, so it comes after all three are made.
    setSpread(true);

    connect(edtSearchSensors, &QLineEdit::textChanged, m_filter,
            [this](const QString& text) { m_filter->setFilterFixedString(text); });
    connect(lblLastUpdateOfList, &QPushButton::clicked, this, &SensorListView::GetListOfSensors);
    connect(lbListOfSensors, &SensorList::rowChosen, this, &SensorListView::chooseUnit);
}

// The list's own width does not tell when a scroll bar narrows the items' room, so the viewport is
// watched. The event is passed on, and the timer is dropped if the list goes first.
bool SensorListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbListOfSensors->viewport() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, lbListOfSensors, [list = lbListOfSensors] { list->doItemsLayout(); });
    return QWidget::eventFilter(watched, event);
}

// Spread shows the list alone, in wrapped rows of columns; otherwise it is one column of fixed
// width beside the tabs. setFixedWidth sets both minimum and maximum, so both are undone on the
// way back.
void SensorListView::setSpread(bool spread)
{
    m_spread = spread;
    auto* delegate = static_cast<SensorItemDelegate*>(lbListOfSensors->itemDelegate());
    delegate->columns = spread ? kSpreadColumns : 1;
    lbListOfSensors->setFlow(spread ? QListView::LeftToRight : QListView::TopToBottom);
    lbListOfSensors->setWrapping(spread);
    if (spread) {
        Panel42->setMinimumWidth(0);
        Panel42->setMaximumWidth(QWIDGETSIZE_MAX);
        TabControl10->hide();
    } else {
        Panel42->setFixedWidth(kNarrowWidth);
        TabControl10->show();
    }
    lbListOfSensors->doItemsLayout();
}

// A request still under way counts as a fresh list, because GetListOfSensors sets the time when it
// sends.
void SensorListView::btnSensorDataClick()
{
    setSpread(true);
    if (!dSensorListTime.isValid() || dSensorListTime.secsTo(now()) > kReuseSeconds)
        GetListOfSensors();
}

void SensorListView::GetListOfSensors()
{
    const QDateTime t = now();
    if (dSensorListTime.isValid()) {
        const qint64 passed = dSensorListTime.secsTo(t);
        // One second after the last request the text says to wait 2, and from the third second a
        // request goes out. A negative difference, from a clock set back, does not block the
        // refresh.
        if (passed >= 0 && passed < kThrottleSeconds) {
            lblLastUpdateOfList->setText(u"Please wait "_s + QString::number(kThrottleSeconds - passed) +
                                         u" before refreshing..."_s);
            return;
        }
    }
    dSensorListTime = t;
    lblLastUpdateOfList->setText(u"Updating station data..."_s);
    AniIndicator14->show();
    const quint64 request = ++m_request;
    auto thread = std::make_shared<SensorListThread>(
        m_services.NetHTTPClient1(),
        sensorListForm(m_services.ReadSetting(u"username"_s), m_services.ReadSetting(u"password"_s), randomId()),
        [this](const QByteArray& reply) { LoadListOfSensors(reply); });
    // A reply overtaken by a newer request is dropped: only the newest list is drawn.
    const SessionStamp stamp = m_services.signIn().stamp();
    // The stamp is taken together with the user name and password, tying the reply to the sign-in
    // it was asked for; a reply that fails either test never reaches the model.
    thread->stillWanted = [this, request, stamp] {
        return request == m_request && m_services.signIn().isCurrent(stamp, StampScope::SignIn);
    };
    thread->Start(this, m_services.pool());
}

// Each outcome replaces the list shown, and listLoaded follows whichever it was. Only Units writes
// to the database and moves the time; the others leave it at the moment of the request.
void SensorListView::LoadListOfSensors(const QByteArray& body)
{
    AniIndicator14->hide();
    const SensorListReply reply = readSensorList(body);
    switch (reply.outcome) {
    case SensorListOutcome::NoAccess:
        m_model->setUnits({});
        lblLastUpdateOfList->setText(u"Access denied to data"_s);
        break;
    case SensorListOutcome::NoSensors:
        m_model->setUnits({});
        lblLastUpdateOfList->setText(u"No sensors found"_s);
        break;
    case SensorListOutcome::NoData:
        m_model->setNotice(u"No sensors linked to your login."_s);
        lblLastUpdateOfList->setText(u"No sensors found, click here to check again"_s);
        break;
    case SensorListOutcome::Units:
        storeUnits(reply.units);
        m_model->setUnits(reply.units);
        // Counts the age from the reply instead of the request, so the reuse and throttle periods
        // both start anew here.
        dSensorListTime = now();
        lblLastUpdateOfList->setText(u"Last Update: "_s + dSensorListTime.toString(u"yyyy/MM/dd hh:mm"_s));
        break;
    }
    Q_EMIT listLoaded();
}

// Deleting before inserting replaces a unit's row; if a name comes twice in one reply, the later
// entry remains. Rows of units absent from the reply are left alone, and hidden units are stored
// too.
void SensorListView::storeUnits(const std::vector<SensorUnit>& units)
{
    MemoryDatabase& memory = m_services.memory();
    // Keyed by the exact name: a "%" or "_" in one unit's name must not touch the rows of others.
    for (const SensorUnit& u : units) {
        memory.exec(u"DELETE FROM Sensors WHERE eenheid = ?"_s, {u.name});
        memory.exec(u"INSERT INTO Sensors (eenheid, calibrate, targetflow, accesscontrol) VALUES (?, ?, ?, ?)"_s,
                    {u.name, u.calibrate, u.targetflow, u.accesscontrol});
    }
}

void SensorListView::chooseUnit(int row)
{
    const QModelIndex index = m_filter->index(row, 0);
    const SensorUnit* unit = m_model->unit(m_filter->mapToSource(index).row());
    if (!unit)
        return; // the notice line cannot be chosen
    // Narrowed before scrolling, since the new layout moves the items and scrollTo must work on
    // their final places.
    setSpread(false);
    lbListOfSensors->setCurrentIndex(index);
    lbListOfSensors->scrollTo(index);
    // Copied, because the unit itself is gone once a new list is loaded.
    sSensorKind = unit->kind;
    sSensorUnit = unit->name;
    // The options page is the fallback: lbItemGraphsClick returns false for a kind without a
    // chart, and then this page stays. unitChosen is sent in both cases.
    TabControl10->setCurrentWidget(tabSensorOptions);
    if (chart->lbItemGraphsClick(sSensorKind, sSensorUnit))
        TabControl10->setCurrentWidget(tabPSCharts);
    Q_EMIT unitChosen(sSensorKind, sSensorUnit);
}

} // namespace ovira

#include "moc_sensor_list_page.cpp"
