/*
 * Builds a panel made of a thin drag strip above a tab widget with its tabs at the bottom, and
 * fills its pages from asynchronous weather requests. A click, a chosen tab or a timer tick leads
 * to startWeatherRequest, whose callbacks pass the reply through WeatherStationDone to the loader
 * of its kind; exports and spray files branch off before that. The shared state is m_height,
 * m_newest and the sign-in state held by the services. Slides and drags both change the height
 * through setPanelHeight, which runs the rule in TabControl14Resize. That rule touches the strip,
 * the tabs and the radiation chart, so all of them must be built before the first height is set.
 */
#include "weather/weather_panel.h"

#include "core/net/form.h"
#include "core/net/requests.h"
#include "core/session/sign_in_state.h"
#include "core/util/csv_writer.h"
#include "core/util/files.h"
#include "core/util/text.h"
#include "ui/list_pictures.h"
#include "ui/net/post_once.h"
#include "ui/pressable_widget.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"
#include "weather/forecast_lists.h"
#include "weather/weather_tiles.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// An open panel of 1 to 43 is raised to this while animationMark is 0; a height of 0 stays shut.
constexpr int kMinimumOpenHeight = 44;
constexpr int kDetailsHeight = 150; // above it the tab strip and the Unit page's details show
// Both the height a clicked station opens to and the most the Unit page may take.
constexpr int kUnitHeight = 300;
constexpr int kStripHeight = 14;
constexpr int kDisclaimerHeight = 68;

const QString kSprayDisclaimer =
    u"Disclaimer: Neither Hydrovale nor its partners can be held liable for any direct, indirect, incidental, "
    u"consequential, special or exemplary damages arising out of or in connection with the use of the spray "
    u"condition information provided. Hydrovale does not and cannot guarantee the accuracy of the information "
    u"provided. It remains the responsibility of the landowner to take weather status into account, on the "
    u"specific day."_s;
const QString kFireDisclaimer =
    u"Disclaimer: Neither Hydrovale nor its partners can be held liable for any direct, indirect, incidental, "
    u"consequential, special or exemplary damages arising out of or in connection with the use of the FDI "
    u"information provided. Hydrovale does not and cannot guarantee the accuracy of the information provided. It "
    u"remains the responsibility of the landowner to take weather status into account, on the specific day, when "
    u"doing a controlled burn or fighting a fire."_s;

// Plain text format makes the label show markup characters as they are, where Qt's automatic
// format could read them as rich text.
QLabel* plainLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The order matters: buildStrip makes the Splitter7 that is then put into the column, and
// buildPages hangs its pages on TabControl14.
WeatherPanel::WeatherPanel(ProgramServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName(u"WeatherPanel"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildStrip();
    column->addWidget(Splitter7);
    TabControl14 = new QTabWidget(this);
    TabControl14->setObjectName(u"TabControl14"_s);
    TabControl14->setTabPosition(QTabWidget::South);
    TabControl14->setDocumentMode(true);
    // The tab bar is a Tab stop of its own, after the pages it stands below (placeTabsAfterPages): as the tab
    // widget's focus proxy, Tab would come to it where the widget stands in the chain, before the pages.
    TabControl14->setFocusProxy(nullptr);
    TabControl14->setFocusPolicy(Qt::NoFocus);
    column->addWidget(TabControl14);
    buildPages();

    // Each animated value goes through setPanelHeight, so the height rule runs at every step of a
    // slide. Qt emits finished when the animation reaches its end, not when stop() cuts it short.
    floatmakelistbox14size = new QVariantAnimation(this);
    floatmakelistbox14size->setObjectName(u"floatmakelistbox14size"_s);
    connect(floatmakelistbox14size, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPanelHeight(value.toInt()); });
    connect(floatmakelistbox14size, &QVariantAnimation::finished, this, &WeatherPanel::floatmakelistbox14sizeFinish);

    // Moves only the radiation chart's own height, independently of the panel's slide; eventFilter
    // starts it.
    FloatAnimation8 = new QVariantAnimation(this);
    FloatAnimation8->setDuration(200);
    connect(FloatAnimation8, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { chrtWSRadiation24->setFixedHeight(value.toInt()); });

    // Starts the panel shut and runs the height rule once, which hides the strip and the tab
    // widget until something opens them.
    setPanelHeight(0);
}

WeatherPanel::~WeatherPanel() = default;

void WeatherPanel::buildStrip()
{
    Splitter7 = new QWidget(this);
    Splitter7->setObjectName(u"Splitter7"_s);
    Splitter7->setFixedHeight(kStripHeight);
    Splitter7->setCursor(Qt::SplitVCursor);
    Splitter7->setAutoFillBackground(true);
    QPalette strip = Splitter7->palette();
    strip.setColor(QPalette::Window, QColor(135, 206, 250, 204)); // light sky blue at 0.8
    Splitter7->setPalette(strip);
    // The strip has no class of its own: eventFilter turns its mouse events into a drag. The
    // centred caption is a plain label that ignores mouse presses, so a drag begun on it reaches
    // the strip too.
    Splitter7->installEventFilter(this);
    auto* row = new QHBoxLayout(Splitter7);
    row->setContentsMargins(4, 0, 4, 0);
    lblResizeWSArea = plainLabel(Splitter7, u"lblResizeWSArea"_s);
    lblResizeWSArea->setFixedWidth(80);
    lblResizeWSArea->setCursor(Qt::PointingHandCursor);
    lblResizeWSArea->setStyleSheet(u"color: grey"_s);
    lblResizeWSArea->setText(translated(u"Expand"_s));
    lblResizeWSArea->installEventFilter(this);
    makePressable(lblResizeWSArea, [this] { lblResizeWSAreaClick(); });
    row->addWidget(lblResizeWSArea);
    Label110 = plainLabel(Splitter7, u"Label110"_s);
    Label110->setAlignment(Qt::AlignCenter);
    Label110->setText(translated(u"Weather station (drag larger to see more data)"_s));
    row->addWidget(Label110, 1);
    // Balances the 80 wide label on the left, so that the caption is centred on the whole strip.
    row->addSpacing(80);
    for (QLabel* label : {lblResizeWSArea, Label110}) {
        QFont font = label->font();
        font.setPixelSize(10);
        label->setFont(font);
    }
}

void WeatherPanel::buildPages()
{
    // The order of these calls is the order of the tabs. Handlers compare page pointers and not
    // indexes, so tabs can be reordered here without touching them.
    const auto addPage = [this](const QString& name, const QString& caption) {
        auto* page = new QWidget(TabControl14);
        page->setObjectName(name);
        TabControl14->addTab(page, translated(caption));
        return page;
    };
    tbWSList = addPage(u"tbWSList"_s, u"Dashboard"_s);
    tabWSDashboard = addPage(u"tabWSDashboard"_s, u"Unit"_s);
    tabWSDailyData = addPage(u"tabWSDailyData"_s, u"Daily Data"_s);
    tabWSHourlyData = addPage(u"tabWSHourlyData"_s, u"Detail"_s);
    tabWSGraphs = addPage(u"tabWSGraphs"_s, u"Graphs"_s);
    tabWSSprayConditions = addPage(u"tabWSSprayConditions"_s, u"Spray conditions"_s);
    tbWeerFDI = addPage(u"tbWeerFDI"_s, u"Fire Danger Index"_s);

    // Dashboard: the tiles, and at the top left the refresh button, in a strip of its own so that it covers no
    // tile's text.
    auto* dashboard = new QVBoxLayout(tbWSList);
    auto* tiles = new QScrollArea(tbWSList);
    tiles->setFrameShape(QFrame::NoFrame);
    tiles->setWidgetResizable(true);
    ListBox18 = new WeatherTileList(tiles);
    ListBox18->setObjectName(u"ListBox18"_s);
    setTranslatableAccessibleName(ListBox18, u"Weather stations"_s);
    tiles->setWidget(ListBox18);
    dashboard->addWidget(tiles);
    btnWSRefreshDashboard = new QPushButton(tbWSList);
    btnWSRefreshDashboard->setObjectName(u"btnWSRefreshDashboard"_s);
    btnWSRefreshDashboard->setGeometry(0, 0, 40, 35);
    // The margin is read from the button, so its geometry has to be set first; it keeps a column
    // 40 wide free of tiles.
    dashboard->setContentsMargins(btnWSRefreshDashboard->width(), 0, 0, 0);
    btnWSRefreshDashboard->setIcon(
        QIcon::fromTheme(u"view-refresh"_s, btnWSRefreshDashboard->style()->standardIcon(QStyle::SP_BrowserReload)));
    btnWSRefreshDashboard->setToolTip(translated(u"Refresh"_s));
    setTranslatableAccessibleName(btnWSRefreshDashboard, u"Refresh"_s);
    // Always on show, so a pointer that never passes over the tiles still finds it.
    btnWSRefreshDashboard->raise();
    connect(btnWSRefreshDashboard, &QPushButton::clicked, this, &WeatherPanel::btnweatherstationClick);
    // Made after the tiles, it stands before them: Tab comes to it first, then to the tiles (the list, not the area
    // it scrolls in, is the stop).
    tiles->setFocusPolicy(Qt::NoFocus);
    QWidget::setTabOrder(btnWSRefreshDashboard, ListBox18);
    // A weather station is opened inside this panel, while a tile of another unit is handed out by
    // the unitTileClicked signal.
    connect(ListBox18, &WeatherTileList::tileClicked, this, [this](int index) {
        if (ListBox18->tile(index).isStation())
            lbWeatherTileClick(index);
        else
            lbWeatherTileTHTClick(index);
    });
    connect(ListBox18, &WeatherTileList::renameClicked, this, &WeatherPanel::imgChangeWSPrettyName);

    // Unit: its read-outs and charts come with the station pages, which also place the radiation chart; its
    // holder is here so the height rule can show and grow it.
    new QVBoxLayout(tabWSDashboard);
    chrtWSRadiation24 = new QWidget(tabWSDashboard);
    chrtWSRadiation24->setObjectName(u"chrtWSRadiation24"_s);
    chrtWSRadiation24->setFixedHeight(50);
    chrtWSRadiation24->installEventFilter(this);

    auto* daily = new QVBoxLayout(tabWSDailyData);
    lbWSRouData = new QTableView(tabWSDailyData);
    lbWSRouData->setObjectName(u"lbWSRouData"_s);
    setTranslatableAccessibleName(lbWSRouData, u"Daily Data"_s);
    daily->addWidget(lbWSRouData);

    // The label and the list are made inside the call and returned through the reference
    // arguments, so both members are null until it returns.
    buildForecastPage(tabWSSprayConditions, lblsprayconditionsdisclaimer, lbSprayConditions, true);
    lbSprayConditions->setObjectName(u"lbSprayConditions"_s);
    lblsprayconditionsdisclaimer->setObjectName(u"lblsprayconditionsdisclaimer"_s);
    lblsprayconditionsdisclaimer->setText(kSprayDisclaimer);
    buildForecastPage(tbWeerFDI, lblFireDisclaimer, lbFireDangerIndex, false);
    lbFireDangerIndex->setObjectName(u"lbFireDangerIndex"_s);
    lblFireDisclaimer->setObjectName(u"lblFireDisclaimer"_s);
    lblFireDisclaimer->setText(kFireDisclaimer);
    for (ForecastList* list : {lbSprayConditions, lbFireDangerIndex})
        connect(list, &ForecastList::helpRequested, this, &WeatherPanel::helpRequested);

    // A tab chosen in any way (mouse, keys, a screen reader's press) runs its handler; a click on the tab already
    // shown changes no page, so the click runs it then.
    connect(TabControl14->tabBar(), &QTabBar::currentChanged, this, [this](int index) {
        if (!m_pageByCode)
            runTabHandler(TabControl14->widget(index));
    });
    // Qt sends this signal on the press, before the current tab changes. A click on another tab
    // therefore fails the test and its handler runs once, from currentChanged.
    connect(TabControl14->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == TabControl14->currentIndex())
            runTabHandler(TabControl14->widget(index));
    });
    // The Unit page has a height cap of its own, so the height rule has to run at each page
    // change, including those made by code.
    connect(TabControl14, &QTabWidget::currentChanged, this, [this] { TabControl14Resize(); });
}

// Lays out a disclaimer strip above a scrolling list and returns the strip; the label and the list
// come back through the reference parameters. The export button is stored in a single member, so
// only one page may ask for it.
QWidget* WeatherPanel::buildForecastPage(QWidget* page, QLabel*& disclaimer, ForecastList*& list, bool withExport)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* strip = new QWidget(page);
    strip->setFixedHeight(kDisclaimerHeight);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 0, 0, 0);
    disclaimer = plainLabel(strip, {});
    disclaimer->setWordWrap(true);
    disclaimer->setFixedHeight(kDisclaimerHeight);
    disclaimer->setCursor(Qt::PointingHandCursor);
    disclaimer->installEventFilter(this);
    // The mouse click is handled in eventFilter and ends in the same showDisclaimer. The capture
    // copies the label pointer itself, as the parameter is a reference.
    makePressable(disclaimer, [this, shown = disclaimer] { showDisclaimer(shown); });
    row->addWidget(disclaimer, 1);
    if (withExport) {
        strip->setObjectName(u"Rectangle17"_s);
        strip->setAutoFillBackground(true);
        QPalette fill = strip->palette();
        fill.setColor(QPalette::Window, QColor(135, 206, 250));
        strip->setPalette(fill);
        imgSprayConditionsExport = new QPushButton(strip);
        imgSprayConditionsExport->setObjectName(u"imgSprayConditionsExport"_s);
        imgSprayConditionsExport->setFixedSize(50, 38);
        imgSprayConditionsExport->setFlat(true);
        imgSprayConditionsExport->setIcon(QIcon(LoadResourceImage(u"exportcsv"_s, QSize(38, 38))));
        imgSprayConditionsExport->setIconSize(QSize(36, 36));
        imgSprayConditionsExport->setCursor(Qt::PointingHandCursor);
        imgSprayConditionsExport->setToolTip(translated(u"Export Spray Conditions to Excel"_s));
        setTranslatableAccessibleName(imgSprayConditionsExport, u"Export Spray Conditions to Excel"_s);
        connect(imgSprayConditionsExport, &QPushButton::clicked, this, &WeatherPanel::imgSprayConditionsExportClick);
        row->addWidget(imgSprayConditionsExport);
        row->addSpacing(15);
    }
    column->addWidget(strip);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    list = new ForecastList(scroll);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    return strip;
}

// The timer stays the caller's and may be null, which the other methods check for. Pass a given
// timer once, since each call adds another connection and so another refresh per tick.
void WeatherPanel::setRefreshTimer(QTimer* timer)
{
    m_refreshTimer = timer;
    if (timer)
        connect(timer, &QTimer::timeout, this, &WeatherPanel::tmrRefreshWeatherstationTimer);
}

// ---- Requests

void WeatherPanel::startWeatherRequest(WeatherKind kind, const QString& key, const QString& beginBy)
{
    // Fills a request from the sign-in state, puts up a waiting sign where the kind has one,
    // numbers the request and starts it on the pool. What happens to the reply is settled here in
    // the two callbacks.
    SignInState& state = m_services.signIn();
    auto thread = std::make_shared<TMyThreadWeatherStation>();
    thread->setKind(kind);
    // Credentials depend on the kind: the station list takes the stored ones first, the other
    // station kinds take those of the session, and the two forecast kinds send none.
    if (kind == WeatherKind::StationList) {
        thread->sUser = m_services.ReadSetting(u"username"_s);
        thread->sPW = m_services.ReadSetting(u"password"_s);
        // Without a credential store the password typed at sign-in stands in for the stored one.
        if (thread->sUser.isEmpty())
            thread->sUser = state.sCurrentUser;
        // Name and password fall back separately, so a stored name can go with the session's
        // password.
        if (thread->sPW.isEmpty())
            thread->sPW = state.sCurrentPassword;
    } else if (kind != WeatherKind::Forecast && kind != WeatherKind::SprayFile) {
        thread->sUser = state.sCurrentUser;
        thread->sPW = state.sCurrentPassword;
    }
    thread->sGroep = state.sCurrentGroep;
    thread->sPlaas = state.sCurrentPlaas;
    // The key is a forecast area for the two forecast kinds and a field or station for the others;
    // it goes into a different member for each.
    if (kind == WeatherKind::Forecast || kind == WeatherKind::SprayFile)
        thread->sWeerGebied = key;
    else
        thread->sKryVirLand = key;
    thread->sBeginBy = beginBy;
    // Only the addresses are handed over, so the client and the status text must live as long as
    // the request does.
    thread->client = &m_services.NetHTTPClient1();
    thread->status = &m_services.sStatusText();

    // What the request was handed to free: the waiting window or the busy indicator.
    QPointer<QWidget> toFree;
    // Station data and the export get a waiting window, the two forecast kinds a small bar over
    // the widget concerned. The other kinds run without a sign.
    if (kind == WeatherKind::StationData) {
        auto* wait = new TfrmWait(window());
        wait->setStatus(translated(u"Please wait"_s));
        wait->show();
        toFree = wait;
    } else if (kind == WeatherKind::Export) {
        auto* wait = new TfrmWait(window());
        wait->setStatus(translated(u"Sending weather data to your email."_s));
        wait->show();
        toFree = wait;
    } else if (kind == WeatherKind::Forecast) {
        toFree = busyIndicator(TabControl14);
    } else if (kind == WeatherKind::SprayFile) {
        toFree = busyIndicator(imgSprayConditionsExport);
    }
    // Both callbacks share this. The QPointer turns null when the widget is destroyed, for example
    // along with its parent, and deleting null does nothing.
    const auto freeIt = [toFree] { delete toFree.data(); };

    // Only a new list or a new station empties the station charts; a forecast or one day's hours leave them.
    if ((kind == WeatherKind::StationList || kind == WeatherKind::StationData) && clearWeatherstation)
        clearWeatherstation();

    // Numbers run separately for each kind. If two forecasts are asked for as 4 and 5, reply 4
    // finds 5 here and is left out, whichever of them arrives first.
    const quint64 number = ++m_newest[int(kind)];
    // A new station outdates the hours asked of the one before.
    if (kind == WeatherKind::StationData)
        ++m_newest[int(WeatherKind::HourlyData)];
    // A copy of the area asked for, so that the saved file is named after it even when
    // setForecastArea has changed the panel's area meanwhile.
    const QString area = thread->sWeerGebied;
    // Taken now and compared later: it lets the request find out whether the sign-in it was
    // started under is still the current one.
    const SessionStamp stamp = state.stamp();
    thread->stillWanted = [this, stamp] { return m_services.signIn().isCurrent(stamp, StampScope::SignIn); };
    // A dropped request still has to remove its waiting sign. Only the export also reports its
    // end, as not ok and dropped.
    thread->WeatherStationDropped = [this, kind, freeIt] {
        freeIt();
        if (kind == WeatherKind::Export && exportEnded)
            exportEnded(false, true);
    };
    thread->WeatherStationDone = [this, kind, number, freeIt, area](const QByteArray& reply, bool ok) {
        freeIt();
        // No number is compared here: the end of every export is reported, also when a later one
        // has been started.
        if (kind == WeatherKind::Export) {
            if (exportEnded)
                exportEnded(ok, false);
            return;
        }
        // Handled apart from WeatherStationDone because the loader needs both the ok flag and the
        // area.
        if (kind == WeatherKind::SprayFile) {
            if (number == m_newest[int(kind)])
                LoadVoorspellingExport(reply, ok, area);
            return;
        }
        WeatherStationDone(kind, number, reply, ok);
    };
    thread->Start(this, m_services.pool());
}

// The ok flag is left unnamed because it is not looked at: the reply goes to its loader either
// way, so the loaders must cope with an empty or unreadable one.
void WeatherPanel::WeatherStationDone(WeatherKind kind, quint64 number, const QByteArray& reply, bool)
{
    // A slower reply of an older request of this kind must not cover the newer one.
    if (number != m_newest[int(kind)])
        return;
    // Export and SprayFile return in startWeatherRequest and do not come here. The two station
    // readers are supplied from outside and may be empty.
    switch (kind) {
    case WeatherKind::StationList: LoadWeatherList(reply); break;
    case WeatherKind::StationData:
        if (loadWeatherstation)
            loadWeatherstation(reply);
        break;
    case WeatherKind::HourlyData:
        if (loadwsHourlyReadings)
            loadwsHourlyReadings(reply);
        break;
    case WeatherKind::Forecast: LoadVoorspelling(reply); break;
    default: break;
    }
}

// Lays a bar without a known end over the middle of a widget, which becomes its parent and so
// destroys it with itself. Returns null when there is no widget.
QProgressBar* WeatherPanel::busyIndicator(QWidget* over)
{
    if (!over)
        return nullptr;
    auto* busy = new QProgressBar(over);
    busy->setObjectName(u"weatherBusy"_s);
    // Minimum and maximum both 0 make Qt show a moving bar instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(qMin(120, over->width()), 12);
    // Over a widget 600 wide the bar is 120 wide and starts at (600 - 120) / 2 = 240. Over the
    // export button, 50 by 38, it is 50 wide and starts at 0, 13.
    busy->move((over->width() - busy->width()) / 2, (over->height() - busy->height()) / 2);
    // A child made after its parent is on screen stays hidden until it is shown explicitly.
    busy->show();
    busy->raise();
    return busy;
}

QString WeatherPanel::currentField() const
{
    return m_services.signIn().sCurrentLand;
}

// ---- Station list

void WeatherPanel::btnweatherstationClick()
{
    SignInState& state = m_services.signIn();
    if (selectedRecommendationsField) {
        // A field that is not blank becomes the current field of the whole session, not just of
        // this panel. A blank one leaves the field as it was.
        const QString field = selectedRecommendationsField();
        if (!field.trimmed().isEmpty())
            state.sCurrentLand = field;
    }
    Q_EMIT unitPageReset();
    // The day table has no model until the station pages supply one.
    if (QAbstractItemModel* days = lbWSRouData->model())
        days->removeRows(0, days->rowCount());
    // Shown by code, so no tab handler runs and the page keeps its height until the reply arrives.
    showPageByCode(tbWSList);
    // Starting a running timer restarts its interval, so the next tick comes a full interval after
    // this refresh.
    if (m_refreshTimer)
        m_refreshTimer->start();
    startWeatherRequest(WeatherKind::StationList, state.sCurrentLand);
}

void WeatherPanel::tmrRefreshWeatherstationTimer()
{
    // On another main page the tick is skipped but the timer runs on, so refreshing resumes by
    // itself on return.
    if (recommendationsActive && !recommendationsActive())
        return;
    // A shut panel stops the timer; the next btnweatherstationClick starts it again.
    if (m_height <= 0) {
        if (m_refreshTimer)
            m_refreshTimer->stop();
        return;
    }
    // Just these two pages are refreshed on a tick. From the Unit page this leads back to the
    // Dashboard, as the refresh shows the station list; the other pages are left undisturbed.
    const QWidget* page = TabControl14->currentWidget();
    if (page == tbWSList || page == tabWSDashboard)
        btnweatherstationClick();
}

void WeatherPanel::noStations()
{
    Label110->setText(translated(u"No Stations To Show"_s));
    animateHeightTo(0);
}

void WeatherPanel::LoadWeatherList(const QByteArray& reply)
{
    // No value and an empty list differ: without a value the tiles already listed stay, while an
    // empty list clears them. Both shut the panel.
    const std::optional<QList<WeatherTile>> tiles = parseStationList(reply, QDateTime::currentDateTime());
    if (!tiles) {
        noStations();
        return;
    }
    ListBox18->clear();
    if (tiles->isEmpty()) {
        noStations();
        return;
    }
    Label110->setText(translated(u"Weather in the area"_s));
    const bool mayRename = m_services.signIn().bMayEditData;
    for (const WeatherTile& tile : *tiles)
        ListBox18->addTile(tile, mayRename);
    // Read after the loop, so that the rows include the new tiles: three rows give three tile
    // heights plus 4.
    animateHeightTo(WeatherTileList::kTileHeight * ListBox18->rows() + 4);
}

void WeatherPanel::lbWeatherTileClick(int index)
{
    // Kept for stationKey(), through which the station pages learn which station is shown.
    m_stationKey = ListBox18->tile(index).key;
    showPageByCode(tabWSDashboard);
    animateHeightTo(kUnitHeight);
    startWeatherRequest(WeatherKind::StationData, m_stationKey);
}

void WeatherPanel::lbWeatherTileTHTClick(int index)
{
    Q_EMIT unitTileClicked(ListBox18->tile(index).key);
}

void WeatherPanel::imgChangeWSPrettyName(int index)
{
    // One rename at a time: while a box is open, further clicks are ignored.
    if (m_renameBox)
        return;
    const WeatherTile& tile = ListBox18->tile(index);
    // Copied out of the tile, because the box does not block and a refresh can replace the tiles
    // before it is answered.
    const QString key = tile.wsnaam;
    // The display name itself: the caption of a stale tile carries a warning sign the service never sent.
    const QString oldName = tile.displayname;
    auto* box = new QInputDialog(window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(translated(u"Change display name"_s));
    box->setLabelText(translated(u"Enter display name for "_s) + key);
    box->setTextValue(oldName);
    m_renameBox = box;
    connect(box, &QDialog::finished, this, [this] { m_renameBox.clear(); });
    // Qt sends this when the box is accepted, not when it is cancelled. The comparison ignores
    // case, so changing "North Dam" to "north dam" is refused like an empty name.
    connect(box, &QInputDialog::textValueSelected, this, [this, key, oldName](const QString& answer) {
        const QString newName = answer.trimmed();
        if (newName.isEmpty() || newName.compare(oldName, Qt::CaseInsensitive) == 0) {
            ShowMessageTranslated(u"Invalid name, not changing the current name"_s, {}, window());
            return;
        }
        renameDone(key, oldName, newName);
    });
    // Returns at once; the answer arrives through the connections above, and the box deletes
    // itself when it closes.
    box->open();
}

// Shows the new name before the service has answered and puts the old one back if the post fails.
void WeatherPanel::renameDone(const QString& key, const QString& oldName, const QString& newName)
{
    // Looks the tile up by its key at each use. An index could point at another station once the
    // list is reloaded between the post and its answer, and a tile that is gone is passed over.
    const auto showName = [this, key](const QString& name) {
        for (int i = 0; i < ListBox18->count(); ++i)
            if (ListBox18->tile(i).wsnaam == key)
                ListBox18->setDisplayName(i, name);
    };
    showName(newName);
    const SignInState& state = m_services.signIn();
    const FormFields fields{{u"username"_s, state.sCurrentUser},
                            {u"password"_s, state.sCurrentPassword},
                            {u"weerstasie"_s, key},
                            {u"action"_s, u"change_display_name"_s},
                            {u"oldPrettyName"_s, oldName},
                            {u"newPrettyName"_s, newName}};
    // A rename the service did not take puts the old name back, so the tile never shows what is not stored.
    postOnce(m_services.NetHTTPClient1(), m_services.pool(), this, u"/actcode/apps/getweatherdash.php"_s, fields,
             [this, showName, oldName](const HttpResult& result) {
                 if (result.isHttpOk())
                     return;
                 showName(oldName);
                 ShowMessageTranslated(u"Problem with connection"_s, {}, window());
             });
}

// ---- Height and pages

bool WeatherPanel::isAnimating() const
{
    // A slide still waiting for its delay does not count as running yet.
    return floatmakelistbox14size->state() == QAbstractAnimation::Running;
}

// Stops a running slide first, so the new one starts from wherever the panel is. With a delay, the
// start height is read when the delay ends, not at the call.
void WeatherPanel::animateHeightTo(int end, int durationMs, int delayMs)
{
    floatmakelistbox14size->stop();
    const auto run = [this, end, durationMs] {
        floatmakelistbox14size->setStartValue(m_height);
        floatmakelistbox14size->setEndValue(end);
        // A duration of 0 or less becomes 1 ms, so the slide still runs and ends in the usual way.
        floatmakelistbox14size->setDuration(qMax(1, durationMs));
        floatmakelistbox14size->start();
    };
    // With the panel as context, a delayed start is discarded if the panel is destroyed first.
    if (delayMs > 0)
        QTimer::singleShot(delayMs, this, run);
    else
        run();
}

void WeatherPanel::setPanelHeight(int height)
{
    // A drag past the bottom gives a negative height, which counts as shut.
    m_height = qMax(0, height);
    TabControl14Resize();
}

void WeatherPanel::TabControl14Resize()
{
    // The rule changes the height it reacts to; it must not run inside itself.
    if (m_inHeightRule)
        return;
    m_inHeightRule = true;
    int h = m_height;
    // Without the mark, a slide from 300 to 0 holds at 44 for the values 43 to 1 and then shuts.
    // With the mark set, those heights are shown as they come.
    if (animationMark == 0 && h > 0 && h < kMinimumOpenHeight)
        h = kMinimumOpenHeight;
    lblResizeWSArea->setText(translated(h <= kDetailsHeight ? u"Hide"_s : u"Show less"_s));
    if (TabControl14->currentWidget() == tabWSDashboard && h > kUnitHeight)
        h = kUnitHeight;
    // The corrected height is stored, not just shown: a panel 500 high that turns to the Unit page
    // becomes 300 and is still 300 on the next page.
    m_height = h;
    Splitter7->setVisible(h > 0);
    // The limit itself still hides the tabs: at 150 they are gone, at 151 they show.
    const bool tabsShown = h > kDetailsHeight;
    // Asks for the tab bar's own hidden flag; isVisible() would also be false whenever a parent is
    // hidden.
    const bool tabsWereHidden = TabControl14->tabBar()->isHidden();
    TabControl14->tabBar()->setVisible(tabsShown);
    // Tab reaches the tabs while they show, and a click on one takes the focus there, as the arrow keys then step
    // on; Tab passes over them while hidden: focus given to a hidden tab bar goes nowhere.
    TabControl14->tabBar()->setFocusPolicy(tabsShown ? Qt::StrongFocus : Qt::NoFocus);
    if (tabsShown && tabsWereHidden)
        placeTabsAfterPages();
    chrtWSRadiation24->setVisible(h > kDetailsHeight);
    TabControl14->setFixedHeight(h);
    TabControl14->setVisible(h > 0);
    // Comes after the sizes are set, so the charts are laid out to the final height.
    if (stationChartsResized)
        stationChartsResized();
    // Any return added above must reset this too, or the rule would stop working for good.
    m_inHeightRule = false;
}

// Walks the focus chain from the tab bar until it meets the tab widget or comes full circle, and
// remembers the last focusable control inside the pages. Run each time the tabs reappear, it takes
// in controls added since.
void WeatherPanel::placeTabsAfterPages()
{
    // Made before the pages' controls, the tab bar would come first in the chain.
    QTabBar* tabs = TabControl14->tabBar();
    QWidget* last = nullptr;
    for (QWidget* at = tabs->nextInFocusChain(); at != TabControl14 && at != tabs; at = at->nextInFocusChain())
        if (at->focusPolicy() != Qt::NoFocus && TabControl14->isAncestorOf(at) && !tabs->isAncestorOf(at))
            last = at;
    if (last)
        QWidget::setTabOrder(last, tabs);
}

void WeatherPanel::floatmakelistbox14sizeFinish()
{
    // The mark lasts for one completed slide. Running the rule again then applies the minimum, so
    // a slide that ended at 20 is raised to 44.
    animationMark = 0;
    TabControl14Resize();
}

// Dashboard and Detail have no handler: choosing them only changes the page.
void WeatherPanel::runTabHandler(const QWidget* page)
{
    if (page == tabWSDashboard)
        tabWSDashboardClick();
    else if (page == tabWSDailyData)
        tabWSDailyDataClick();
    else if (page == tabWSGraphs)
        tabWSGraphsClick();
    else if (page == tabWSSprayConditions)
        tabWSSprayConditionsClick();
    else if (page == tbWeerFDI)
        tbWeerFDIClick();
}

// Setting a page that is already current sends no signal, so its handler is called directly.
// Otherwise currentChanged calls it, and it runs once either way.
void WeatherPanel::chooseTab(QWidget* page)
{
    if (TabControl14->currentWidget() == page)
        runTabHandler(page);
    else
        TabControl14->setCurrentWidget(page);
}

void WeatherPanel::showPageByCode(QWidget* page)
{
    // Restores the former value on leaving the method. Qt sends currentChanged within
    // setCurrentWidget, so the flag is still set when the handler's connection checks it.
    const QScopedValueRollback quiet(m_pageByCode, true);
    TabControl14->setCurrentWidget(page);
}

void WeatherPanel::tabWSDashboardClick()
{
    // A panel of 231 or more slides to 300, while one of 230 or less keeps its height.
    if (m_height > 230) {
        // Set before the slide starts, so the minimum is lifted from its first step;
        // floatmakelistbox14sizeFinish takes it back.
        animationMark = 1;
        animateHeightTo(kUnitHeight);
    }
}

void WeatherPanel::tabWSDailyDataClick()
{
    // Only a panel below 350 is opened to 400; a taller one keeps the height the user gave it.
    if (m_height < 350) {
        animationMark = 1;
        animateHeightTo(400);
    }
    // The last day's row is selected and scrolled into view. Without a model or rows there is
    // nothing to select, and the row index would be -1.
    const QAbstractItemModel* days = lbWSRouData->model();
    if (days && days->rowCount() > 0) {
        lbWSRouData->selectRow(days->rowCount() - 1);
        lbWSRouData->scrollTo(days->index(days->rowCount() - 1, 0));
    }
}

void WeatherPanel::tabWSGraphsClick()
{
    if (m_height < 350) {
        animationMark = 1;
        animateHeightTo(500);
    }
}

void WeatherPanel::lblResizeWSAreaClick()
{
    // Shuts the panel whichever caption the label carries at the time.
    animateHeightTo(0);
}

bool WeatherPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == lblResizeWSArea) {
        // Consumed here, so the release does not travel on to the strip below the label.
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            lblResizeWSAreaClick();
            return true;
        }
        if (type == QEvent::Enter || type == QEvent::Leave) {
            QFont font = lblResizeWSArea->font();
            // Bold while the pointer is over the label. The event is not consumed and still
            // reaches the base class.
            font.setBold(type == QEvent::Enter);
            lblResizeWSArea->setFont(font);
        }
    } else if (watched == Splitter7 && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                                        type == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            // Screen coordinates, because the strip itself moves as the height changes and
            // positions relative to it would shift during the drag.
            m_dragStartY = int(mouse->globalPosition().y());
            m_dragStartHeight = m_height;
            // A running slide would otherwise keep setting the height against the drag.
            floatmakelistbox14size->stop();
            return true;
        }
        // The height is worked out from the start of the drag, not from the last move: pressed at
        // y 800 with height 200, a pointer at 700 gives 200 + 800 - 700 = 300. Corrections by the
        // height rule therefore do not add up.
        if (type == QEvent::MouseMove && m_dragging) {
            // Dragging the strip up makes the panel taller.
            setPanelHeight(m_dragStartHeight + m_dragStartY - int(mouse->globalPosition().y()));
            return true;
        }
        if (type == QEvent::MouseButtonRelease)
            m_dragging = false;
    } else if (watched == chrtWSRadiation24 && (type == QEvent::Enter || type == QEvent::Leave)) {
        FloatAnimation8->stop();
        // Starts from the present height, so leaving halfway through the growth turns back without
        // a jump. From its resting 50 the chart grows to 150 on entry, and it returns to 50 on
        // leaving.
        FloatAnimation8->setStartValue(chrtWSRadiation24->height());
        FloatAnimation8->setEndValue(type == QEvent::Enter && chrtWSRadiation24->height() <= 50 ? 150 : 50);
        FloatAnimation8->start();
    } else if ((watched == lblFireDisclaimer || watched == lblsprayconditionsdisclaimer) &&
               type == QEvent::MouseButtonRelease) {
        // The cast holds because the watched object was just compared with these two labels.
        showDisclaimer(static_cast<QLabel*>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Forecasts

void WeatherPanel::showDisclaimer(const QLabel* disclaimer)
{
    ShowMessageTranslated(disclaimer->text(), {}, window());
}

int WeatherPanel::forecastPanelHeight(const QLabel* disclaimer) const
{
    // With the disclaimer fixed at 68 this gives 68 + 30 + 320 = 418.
    return disclaimer->height() + 30 + 320;
}

void WeatherPanel::tabWSSprayConditionsClick()
{
    // Emptied at once, so the old forecast is not on show while the new one is awaited.
    lbSprayConditions->clear();
    animateHeightTo(forecastPanelHeight(lblsprayconditionsdisclaimer));
    UpdateForecast();
}

void WeatherPanel::tbWeerFDIClick()
{
    lbFireDangerIndex->clear();
    animateHeightTo(forecastPanelHeight(lblFireDisclaimer));
    UpdateForecast();
}

void WeatherPanel::UpdateForecast()
{
    // One request serves both forecast pages: LoadVoorspelling refills the two lists from the same
    // reply, whichever tab asked.
    startWeatherRequest(WeatherKind::Forecast, m_forecastArea);
}

void WeatherPanel::LoadVoorspelling(const QByteArray& reply)
{
    // The strip's caption speaks of stations, which does not fit a forecast; the next station list
    // sets it again.
    Label110->clear();
    lbFireDangerIndex->clear();
    lbFireDangerIndex->addTitle(u"Below the South African Weather Services FDI forecast:"_s);
    lbSprayConditions->clear();
    lbSprayConditions->addTitle(u"Spray conditions:"_s);
    const ForecastReply forecast = parseForecast(reply);
    if (!forecast.anyDay)
        lbFireDangerIndex->addMessage(u"No FDI for this forecast area"_s);
    // A picture the program does not carry leaves out that entry; the ones after it still show.
    for (const FireDangerDay& day : forecast.days)
        lbFireDangerIndex->addDay(day);
    // The header is added even when no hours follow, so the message stands below it.
    lbSprayConditions->addSprayHeader();
    if (!forecast.anyHour)
        lbSprayConditions->addMessage(u"No spray conditions for this forecast area"_s);
    for (const SprayHour& hour : forecast.hours)
        lbSprayConditions->addHour(hour);
}

void WeatherPanel::imgSprayConditionsExportClick()
{
    // Asks the service for the file afresh; the list on the page is not what gets written.
    startWeatherRequest(WeatherKind::SprayFile, m_forecastArea);
}

// The name depends on the area alone, so a later export of the same area replaces the earlier
// file.
QString WeatherPanel::sprayExportPath(const QString& area) const
{
    const QString folder = QDir(m_services.dataFolder()).filePath(u"Reports"_s);
    return safeChildPath(folder, u"Spray Conditions "_s + SafeFileName(area) + u".csv"_s);
}

void WeatherPanel::LoadVoorspellingExport(const QByteArray& reply, bool ok, const QString& area)
{
    // A failed post, an error page or an empty reply would otherwise replace a good file.
    if (!ok || !isTextFile(reply)) {
        ShowMessageTranslated(u"Problem with connection"_s, {}, window());
        return;
    }
    const QString path = sprayExportPath(area);
    // mkpath also succeeds when the folder is already there, so a failure means it could not be
    // made.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        ShowMessageTranslated(u"Could not write to drive, please check permissions"_s, {}, window());
        return;
    }
    // The file opens in a spreadsheet: no cell of the service's may run there as a formula.
    if (!writeFileBytes(path, neutraliseFormulaCells(reply))) {
        ShowSaveFailed(path, window());
        return;
    }
    // Reached only after the file has been written, so a failed save does not open an older file
    // of that name.
    OpenWithShell(path);
}

void WeatherPanel::shut()
{
    // Stopped first, as the next step of a running slide would open the panel again.
    floatmakelistbox14size->stop();
    setPanelHeight(0);
}

void WeatherPanel::showSprayConditions()
{
    // Goes through chooseTab, so the list is emptied and requested again even if the page is
    // already showing.
    chooseTab(tabWSSprayConditions);
}

int WeatherPanel::periodIndex() const
{
    // The station charts put their period box into the panel (station_pages).
    const auto* combo = findChild<QComboBox*>(u"cmbzoomdae"_s);
    // Looked up by name at each call, since the box may be added after this panel is built. A box
    // with nothing chosen gives -1 as well.
    return combo ? combo->currentIndex() : -1;
}

} // namespace ovira

#include "moc_weather_panel.cpp"
