/*
 * Builds the weather station's pages inside the panel's tabs and fills them from the replies the
 * panel passes on. A station reply is parsed and spread over the charts, the day table, the date
 * list and the figures; an hourly reply fills the hour table. The five linked charts follow a
 * shared view window: the end-date bar and the length choices change the window, and its signals
 * lead to ApplyViewToWeatherCharts, which moves the charts and the bar. m_settingBar marks the
 * bar's moves made by code, so they are not taken for the user's.
 */
#include "weather/station_pages.h"

#include "core/convert/dates.h"
#include "ui/charts/chart_painters.h"
#include "ui/charts/linked_charts.h"
#include "ui/charts/time_chart.h"
#include "ui/charts/view_window.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "weather/station_tables.h"
#include "weather/weather_panel.h"

#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <utility>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Stands for a figure without a value, both before the first reply and after clearFigures.
const QString kNone = u"---"_s;

// Plain text, because the replies' own strings are put into these labels and must not be read as
// markup.
QLabel* readout(QWidget* parent, const QString& name, int pixelSize = 15)
{
    auto* label = new QLabel(kNone, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

QLabel* caption(QWidget* parent, const QString& text, bool bold = true)
{
    auto* label = new QLabel(translated(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    return label;
}

SeriesData pointsOf(const StationPoints& points)
{
    SeriesData data;
    data.times = points.times;
    data.values = points.values;
    return data;
}

// The lowest a station chart gets, with its value labels still readable.
constexpr int kLowestStationChart = 70;

// Counted in days like the chart times, so today() + 7 is one week ahead.
double today()
{
    return toDays(QDate::currentDate());
}

// Headings wrap onto a second line rather than being cut, and a column is at least as wide as the longest word of
// its heading.
void fitHeadings(QTableView* table)
{
    QHeaderView* header = table->horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // Eliding would cut the one-line text before it could wrap.
    header->setTextElideMode(Qt::ElideNone);
    const QFontMetrics metrics(header->font());
    constexpr int margin = 12;
    // Starts at one line, so a table without columns still gets a usable heading height.
    int height = metrics.height();
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        const QString text = table->model()->headerData(c, Qt::Horizontal).toString();
        int widest = 0;
        for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        // Columns are only widened here: a longest word of 80 pixels needs 92, so a column of 70
        // grows to 92 and one of 100 stays.
        if (table->columnWidth(c) < widest + margin)
            table->setColumnWidth(c, widest + margin);
        // Measured after the widening, as the final width decides where the text wraps. The height
        // of 1000 is only a limit no heading is expected to reach.
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, table->columnWidth(c) - margin, 1000),
                                                   Qt::AlignCenter | Qt::TextWordWrap, text);
        height = std::max(height, wrapped.height());
    }
    header->setMinimumHeight(height + 8);
}

// A column keeps its designed width unless a cell's text needs more: the service's texts (a gust with its unit,
// a long rain figure) are never cut.
void fitColumns(QTableView* table, const QList<int>& widths)
{
    // Every width is set afresh, then fitHeadings may widen it. With a designed width of 70, a
    // cell needing 95 gives 95, and a heading word needing 110 with its margin gives 110. A column
    // beyond the end of the list starts from the header's default.
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        const int designed = c < widths.size() ? widths[c] : table->horizontalHeader()->defaultSectionSize();
        // QTableView narrows the call to protected; the view's own public entry reaches the same measure.
        const QAbstractItemView* view = table;
        table->setColumnWidth(c, std::max(designed, view->sizeHintForColumn(c)));
    }
    fitHeadings(table);
}

// The look every station table shares: the delegate, whole-row selection, fixed rows, 15-pixel text.
void setUpStationTable(QTableView* table, QAbstractItemModel* model, int rowHeight, const QList<int>& widths)
{
    // The model comes first because fitColumns reads its columns through the table.
    table->setModel(model);
    // A view does not take ownership of its delegate, so the table is made its parent.
    table->setItemDelegate(new StationTableDelegate(table));
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QFont font = table->font();
    font.setPixelSize(15);
    table->setFont(font);
    font.setBold(true);
    table->horizontalHeader()->setFont(font);
    // Runs after the delegate and both fonts are set, since the measured widths depend on them.
    fitColumns(table, widths);
    // New rows may need wider columns, so each reset measures again. The widths are captured by
    // value because the caller's list may be gone by then; the table as context ends the
    // connection with it.
    QObject::connect(model, &QAbstractItemModel::modelReset, table, [table, widths] { fitColumns(table, widths); });
}

QTableView* stationTable(QWidget* parent, QAbstractItemModel* model, int rowHeight, const QList<int>& widths)
{
    auto* table = new QTableView(parent);
    setUpStationTable(table, model, rowHeight, widths);
    return table;
}

} // namespace

// Draws the arrow around the origin, moved to the widget's centre first so that it turns about its
// middle. At angle 0 the tip points down, as y grows downwards, and positive angles turn
// clockwise: 90 points it left.
void WindArrow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the shorter side less 4 pixels, so the tip stays inside at every angle: 26 in a 60 by
    // 60 widget.
    const double side = std::min(width(), height()) / 2.0 - 4;
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(m_angle);
    QPainterPath arrow;
    arrow.moveTo(0, side);
    arrow.lineTo(side * 0.45, -side * 0.6);
    arrow.lineTo(0, -side * 0.3);
    arrow.lineTo(-side * 0.45, -side * 0.6);
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(0xFF356EF3));
}

StationPages::StationPages(WeatherPanel& panel, ViewWindow& view, QObject* parent)
    : QObject(parent), m_panel(panel), m_view(view)
{
    // The pages are built before the window is connected, because ApplyViewToWeatherCharts uses
    // the chart group and the bar that buildGraphsPage creates.
    buildUnitPage();
    buildDayPages();
    buildGraphsPage();
    connect(&m_view, &ViewWindow::endDateChanged, this, &StationPages::ApplyViewToWeatherCharts);
    connect(&m_view, &ViewWindow::lengthChanged, this, &StationPages::ApplyViewToWeatherCharts);
}

void StationPages::buildUnitPage()
{
    QWidget* page = m_panel.tabWSDashboard;
    // The cast is unchecked: the panel must already have given this page a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    auto* items = new QWidget(page);
    items->setObjectName(u"ListBox17"_s);
    auto* row = new QHBoxLayout(items);
    row->setContentsMargins(0, 0, 0, 0);
    // Makes one titled box and returns its column, whose parentWidget() is then the parent for the
    // box's contents. The stretches share the row 1 : 3 : 1 : 3, so of 800 spare pixels roughly
    // 100, 300, 100 and 300.
    const auto item = [items, row](const QString& name, const QString& heading, int stretch) {
        auto* box = new QWidget(items);
        box->setObjectName(name);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->addWidget(caption(box, heading));
        row->addWidget(box, stretch);
        return layout;
    };

    QVBoxLayout* temps = item(u"lbItemWStemps"_s, u"TEMPERATURE"_s, 1);
    temps->addWidget(caption(temps->parentWidget(), u"CURRENT"_s, false));
    lblWSLastTemp = readout(temps->parentWidget(), u"lblWSLastTemp"_s, 40);
    temps->addWidget(lblWSLastTemp);
    temps->addWidget(caption(temps->parentWidget(), u"°C"_s, false));
    temps->addStretch(1);

    QVBoxLayout* past = item(u"lbItemWSPast24"_s, u"PAST 48 HOURS"_s, 3);
    auto* pastRow = new QHBoxLayout;
    chrtTempsLast24 = new TimeChart(past->parentWidget());
    chrtTempsLast24->setObjectName(u"chrtTempsLast24"_s);
    setTranslatableAccessibleName(chrtTempsLast24, u"Temperature, past 48 hours"_s);
    chrtTempsLast24->setLegendShown(true);
    chrtTempsLast24->placeLegendAbove();
    chrtTempsLast24->setValueTickSpacing(22);
    chrtTempsLast24->dateTicker().setLabels(DateTicker::Labels::Clock);
    chrtTempsLast24->addSeries(SeriesKind::Line, u"Temperature"_s, QColor(0xFF1B6DFF)).setLineWidth(2);
    chrtTempsLast24->addSeries(SeriesKind::Line, u"Wind Chill"_s, QColor(0xFFFF1B55)).setTransparency(50);
    chrtTempsLast24->addSeries(SeriesKind::Line, u"Dew Point"_s, QColor(0xFF04B354)).setTransparency(40);
    pastRow->addWidget(chrtTempsLast24, 2);
    auto* box = new QGridLayout;
    // Adds a line of heading, value and unit. The label is taken by reference to a pointer, so the
    // member named in the call is set to the new readout.
    const auto figure = [&box, past](int line, const QString& heading, QLabel*& label, const QString& name,
                                     const QString& unit) {
        box->addWidget(caption(past->parentWidget(), heading, false), line, 0);
        label = readout(past->parentWidget(), name);
        box->addWidget(label, line, 1);
        box->addWidget(caption(past->parentWidget(), unit, false), line, 2);
    };
    figure(0, u"HUMIDITY"_s, lblWSLastHum, u"lblWSLastHum"_s, u"%"_s);
    figure(1, u"RADIATION"_s, lblWSLastRadiation, u"lblWSLastRadiation"_s, u"MJ (m²-h)"_s);
    figure(2, u"TEMPERATURE"_s, lblWSLastTemp24, u"lblWSLastTemp24"_s, u"°C"_s);
    auto* boxColumn = new QVBoxLayout;
    boxColumn->addLayout(box);
    boxColumn->addStretch(1);
    // The radiation chart stands in the box under the three figures. Grown under the pointer it rises over
    // them, anchored at the slot's foot, so the 48-hour chart beside it keeps its height.
    m_radiationSlot = new QWidget(past->parentWidget());
    m_radiationSlot->setObjectName(u"radiationSlot"_s);
    m_radiationSlot->setFixedHeight(50);
    // The slot only holds the place in the layout; its moves and resizes tell eventFilter to put
    // the chart over it.
    m_radiationSlot->installEventFilter(this);
    boxColumn->addWidget(m_radiationSlot);
    pastRow->addLayout(boxColumn, 1);
    past->addLayout(pastRow, 1);

    // Qt hides a widget when its parent changes, hence the visibility call below. The holder joins
    // no layout: placeRadiationChart sets its geometry, which needs it to share the slot's parent.
    m_panel.chrtWSRadiation24->setParent(past->parentWidget());
    m_panel.chrtWSRadiation24->installEventFilter(this);
    // Set before TabControl14Resize, so a resize of the holder from there on is recognised by
    // eventFilter.
    m_radiationChart = m_panel.chrtWSRadiation24;
    m_panel.TabControl14Resize(); // the holder's visibility again, under its new parent
    // The plot fills the holder through this layout and so grows and shrinks with it.
    auto* holder = new QVBoxLayout(m_panel.chrtWSRadiation24);
    holder->setContentsMargins(0, 0, 0, 0);
    chrtWSRadiation24 = new TimeChart(m_panel.chrtWSRadiation24);
    chrtWSRadiation24->setObjectName(u"chrtWSRadiation24plot"_s);
    setTranslatableAccessibleName(chrtWSRadiation24, u"Radiation and humidity, past 48 hours"_s);
    // Humidity gets the right axis, so the two quantities are drawn to separate scales.
    chrtWSRadiation24->addSeries(SeriesKind::Line, u"Radiation"_s, QColor(0xFF1B6DFF)).setLineWidth(2);
    chrtWSRadiation24->addSeries(SeriesKind::Line, u"Humidity"_s, QColor(0xFFF00000), AxisSide::Right)
        .setLineWidth(2);
    chrtWSRadiation24->setTimeLabelsShown(false);
    chrtWSRadiation24->setValueAxisShown(AxisSide::Left, false);
    chrtWSRadiation24->setCrosshairShown(false);
    holder->addWidget(chrtWSRadiation24);

    QVBoxLayout* wind = item(u"lbItemWSWind"_s, u"WIND"_s, 1);
    imgLastWindDir1 = new WindArrow(wind->parentWidget());
    imgLastWindDir1->setObjectName(u"imgLastWindDir1"_s);
    imgLastWindDir1->setMinimumSize(60, 60);
    lblWindSpeedUnit = readout(wind->parentWidget(), u"lblWindSpeedUnit"_s);
    lblWSLastWindSpeed = readout(wind->parentWidget(), u"lblWSLastWindSpeed"_s, 40);
    lblWSLastWindDir2 = readout(wind->parentWidget(), u"lblWSLastWindDir2"_s);
    lblWSLastWindGusts = readout(wind->parentWidget(), u"lblWSLastWindGusts"_s);
    lblWSLastWindGusts->setToolTip(translated(u"Gusts"_s));
    auto* windRow = new QHBoxLayout;
    windRow->addWidget(imgLastWindDir1);
    auto* speed = new QVBoxLayout;
    speed->addWidget(lblWindSpeedUnit);
    speed->addWidget(lblWSLastWindSpeed);
    speed->addWidget(lblWSLastWindDir2);
    windRow->addLayout(speed);
    wind->addLayout(windRow);
    wind->addWidget(lblWSLastWindGusts);
    wind->addStretch(1);
    floatWindDirection = new QVariantAnimation(this);
    floatWindDirection->setObjectName(u"floatWindDirection"_s);
    floatWindDirection->setDuration(500);
    // Start and end are equal until a station gives a direction, so starting the animation before
    // that turns nothing.
    floatWindDirection->setStartValue(0.0);
    floatWindDirection->setEndValue(0.0);
    // The arrow is the connection's context, so no angle is sent to it once it is destroyed.
    connect(floatWindDirection, &QVariantAnimation::valueChanged, imgLastWindDir1,
            [this](const QVariant& angle) { imgLastWindDir1->setAngle(angle.toDouble()); });

    QVBoxLayout* rain = item(u"lbItemWSPastRainfall"_s, u"RAINFALL"_s, 3);
    auto* rainRow = new QHBoxLayout;
    auto* figures = new QGridLayout;
    const auto rainFigure = [&figures, rain](int line, const QString& heading, QLabel*& label, const QString& name) {
        figures->addWidget(caption(rain->parentWidget(), heading, false), line, 0);
        label = readout(rain->parentWidget(), name);
        figures->addWidget(label, line, 1);
        figures->addWidget(caption(rain->parentWidget(), u"mm"_s, false), line, 2);
    };
    rainFigure(0, u"1 WEEK"_s, lblWSRain7, u"lblWSRain7"_s);
    rainFigure(1, u"24 HOURS"_s, lblWSRain24, u"lblWSRain24"_s);
    rainFigure(2, u"1 HOUR"_s, lblWSRain1, u"lblWSRain1"_s);
    rainRow->addLayout(figures);
    chrtWSRainYears = new TimeChart(rain->parentWidget());
    chrtWSRainYears->setObjectName(u"chrtWSRainYears"_s);
    setTranslatableAccessibleName(chrtWSRainYears, u"Rainfall by month, three years"_s);
    chrtWSRainYears->setLegendShown(true);
    chrtWSRainYears->placeLegendAbove();
    chrtWSRainYears->setValueTickSpacing(22);
    chrtWSRainYears->setCrosshairShown(false);
    chrtWSRainYears->dateTicker().setLabels(DateTicker::Labels::Month);
    chrtWSRainYears->xAxis->grid()->setVisible(false);
    // The three years of a month stand side by side, together 40 % of the month, so none hides another.
    auto* years = new QCPBarsGroup(chrtWSRainYears);
    years->setSpacingType(QCPBarsGroup::stAbsolute);
    years->setSpacing(0);
    // One bar series per year, in the order of the reply's rainYears. The titles stay empty here
    // because the years are known only from the reply.
    const QColor yearColours[] = {QColor(0xFFB0C4DE), QColor(0xFF6495ED), QColor(0xFF00008B)};
    for (const QColor& colour : yearColours) {
        QCPBars* bars = chrtWSRainYears->addSeries(SeriesKind::Bars, QString(), colour).bars();
        bars->setWidthType(QCPBars::wtPlotCoords);
        // The width is in axis units, here days: 30 * 0.4 / 3 is 4 days a bar, 12 of a 30-day
        // month for all three.
        bars->setWidth(30 * 0.4 / 3);
        bars->setBarsGroup(years);
    }
    rainRow->addWidget(chrtWSRainYears, 1);
    rain->addLayout(rainRow, 1);

    // Goes in at the top, above whatever the page's column already holds.
    column->insertWidget(0, items, 1);
}

void StationPages::buildDayPages()
{
    days = new StationDayModel(this);
    QTableView* table = m_panel.lbWSRouData;
    // 155 pixels for the first column and 70 for each of the others, however many the model has;
    // fitColumns may widen them.
    QList<int> widths{155};
    for (int c = 1; c < days->columnCount(); ++c)
        widths << 70;
    setUpStationTable(table, days, 30, widths);
    table->horizontalHeader()->setSectionsClickable(true);
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 3 || section == StationDayModel::kThiColumn)
            Q_EMIT m_panel.helpRequested(u"deltat"_s);
    });
    // A click on a day row outside its link does nothing.
    connect(table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == StationDayModel::kLinkColumn)
            lblShowWeatherDataDetailClick(index.row());
    });

    QWidget* page = m_panel.tabWSHourlyData;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QHBoxLayout;
    QLabel* dayCaption = caption(page, u"Select Date To View Raw Readings"_s, false);
    strip->addWidget(dayCaption);
    SpeedButton15 = new QPushButton(page);
    SpeedButton15->setObjectName(u"SpeedButton15"_s);
    SpeedButton15->setIcon(page->style()->standardIcon(QStyle::SP_MediaSeekBackward));
    setTranslatableAccessibleName(SpeedButton15, u"Previous day"_s);
    cbWSRawDataDate = new QComboBox(page);
    cbWSRawDataDate->setObjectName(u"cbWSRawDataDate"_s);
    cbWSRawDataDate->setMinimumWidth(120);
    dayCaption->setBuddy(cbWSRawDataDate);
    SpeedButton12 = new QPushButton(page);
    SpeedButton12->setObjectName(u"SpeedButton12"_s);
    SpeedButton12->setIcon(page->style()->standardIcon(QStyle::SP_MediaSeekForward));
    setTranslatableAccessibleName(SpeedButton12, u"Next day"_s);
    strip->addWidget(SpeedButton15);
    strip->addWidget(cbWSRawDataDate);
    strip->addWidget(SpeedButton12);
    strip->addStretch(1);
    column->addLayout(strip);
    hours = new StationHourModel(this);
    lbWSHourlyData = stationTable(page, hours, 20, {155, 100, 100, 100, 100, 100, 100, 100});
    lbWSHourlyData->setObjectName(u"lbWSHourlyData"_s);
    setTranslatableAccessibleName(lbWSHourlyData, u"Detail"_s);
    column->addWidget(lbWSHourlyData, 1);
    // activated comes only from a choice by the user. Refilling the list therefore sends no
    // request, and code that changes the day itself has to call cbWSRawDataDateChange.
    connect(cbWSRawDataDate, &QComboBox::activated, this, [this] { cbWSRawDataDateChange(); });
    connect(SpeedButton12, &QPushButton::clicked, this, &StationPages::SpeedButton12Click);
    connect(SpeedButton15, &QPushButton::clicked, this, &StationPages::SpeedButton15Click);
}

void StationPages::buildGraphsPage()
{
    QWidget* page = m_panel.tabWSGraphs;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* strip = new QWidget(page);
    strip->setObjectName(u"Panel17"_s);
    strip->setFixedHeight(24);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 0, 2, 0);
    sbEindDat = new QScrollBar(Qt::Horizontal, strip);
    sbEindDat->setObjectName(u"sbEindDat"_s);
    // Dragged like any scroll bar, and moved with the arrow keys once Tab is on it.
    sbEindDat->setFocusPolicy(Qt::StrongFocus);
    setTranslatableAccessibleName(sbEindDat, u"End date of the charts"_s);
    // The readout lies on the scroll bar itself, as its child, and the layout below keeps it at
    // the bar's size.
    lblcrosshair = new QLabel(sbEindDat);
    lblcrosshair->setObjectName(u"lblcrosshair"_s);
    lblcrosshair->setTextFormat(Qt::PlainText);
    lblcrosshair->setAlignment(Qt::AlignCenter);
    lblcrosshair->setStyleSheet(u"color: blue"_s);
    // Without this the label would take the clicks and drags meant for the bar beneath it.
    lblcrosshair->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* barLayout = new QHBoxLayout(sbEindDat);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(lblcrosshair);
    row->addWidget(sbEindDat, 1);
    row->addWidget(caption(strip, u"Days:"_s, false));
    // The button's text is also its argument, and btnwys7daeClick looks it up in cmbzoomdae. Each
    // text here therefore needs the same entry in that list, as these six have.
    for (const QString& days : {u"1"_s, u"7"_s, u"14"_s, u"28"_s, u"56"_s, u"100"_s}) {
        auto* button = new QPushButton(days, strip);
        button->setFixedWidth(34);
        connect(button, &QPushButton::clicked, this, [this, days] { btnwys7daeClick(days); });
        row->addWidget(button);
    }
    cmbzoomdae = new QComboBox(strip);
    cmbzoomdae->setObjectName(u"cmbzoomdae"_s);
    // cmbzoomdaeChange reads these texts: "All" is compared literally and the others are parsed as
    // a number of days, so they are not translated.
    cmbzoomdae->addItems({u"1"_s, u"7"_s, u"14"_s, u"21"_s, u"28"_s, u"56"_s, u"70"_s, u"100"_s, u"All"_s});
    // Matches the 28 days loadWeatherstation sets for a new station.
    cmbzoomdae->setCurrentText(u"28"_s);
    row->addWidget(cmbzoomdae);
    btnDownloadWSData = new QPushButton(translated(u"Export data"_s), strip);
    btnDownloadWSData->setObjectName(u"btnDownloadWSData"_s);
    btnDownloadWSData->setCursor(Qt::PointingHandCursor);
    row->addWidget(btnDownloadWSData);
    // Fills the button while the export's post runs.
    AniIndicator11 = new QProgressBar(btnDownloadWSData);
    AniIndicator11->setObjectName(u"AniIndicator11"_s);
    // An empty range makes Qt show a busy bar, as the export reports no progress.
    AniIndicator11->setRange(0, 0);
    AniIndicator11->setTextVisible(false);
    AniIndicator11->hide();
    column->addWidget(strip);
    // valueChanged also fires when code moves the bar, which is why such moves are wrapped in
    // m_settingBar. The combo box's activated signal below needs no such guard.
    connect(sbEindDat, &QScrollBar::valueChanged, this, &StationPages::sbEindDatChange);
    connect(cmbzoomdae, &QComboBox::activated, this, &StationPages::cmbzoomdaeChange);
    connect(btnDownloadWSData, &QPushButton::clicked, this, &StationPages::btnDownloadWSDataClick);

    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(u"rectWSGraphs"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    holder->setObjectName(u"pnlWeatherstationcharts"_s);
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    group = new LinkedChartGroup(this);
    // Names, spoken names and the charts array share one index, and the order is also that on
    // screen from top to bottom. The last chart, index 4, writes the dates for all five.
    const char* names[] = {"chrtAVA", "chrtTemp", "chrtHum", "chrtWind", "chrtRain"};
    const QString spoken[] = {u"Evapotranspiration"_s, u"Temperature"_s, u"Humidity"_s, u"Wind"_s, u"Rain"_s};
    for (int i = 0; i < 5; ++i) {
        auto* chart = new TimeChart(holder);
        chart->setObjectName(QString::fromLatin1(names[i]));
        setTranslatableAccessibleName(chart, spoken[i]);
        chart->setValueTickSpacing(22);
        chart->setLegendShown(true);
        // Above the plot, in one row, so it covers none of the latest days.
        chart->placeLegendAbove();
        chart->setLegendInSeriesColours(true);
        chart->legend->setIconSize(20, 8);
        // Little room above and below the plot: the legend and the value labels need no more.
        chart->axisRect()->setMinimumMargins(QMargins(15, 6, 15, 4));
        chart->setTimePanning(true);
        chart->setTimeLabelsShown(i == 4);
        chart->setCursor(Qt::OpenHandCursor);
        stack->addWidget(chart);
        group->addChart(chart);
        charts[i] = chart;
    }
    chrtAVA = charts[0];
    chrtTemp = charts[1];
    chrtHum = charts[2];
    chrtWind = charts[3];
    chrtRain = charts[4];
    chrtAVA->setLegendCheckBoxes(true);
    chrtAVA->addSeries(SeriesKind::Line, u"ETo Long Term Avg"_s, QColor(0xFF4466A3)).setInLegend(false);
    chrtAVA->addSeries(SeriesKind::Line, u"ETo Forecast"_s, QColor(0xFFFF1111));
    chrtAVA->addSeries(SeriesKind::Line, u"ETo Weatherstation"_s, QColor(0xFF1AC207));
    chrtTemp->setLegendCheckBoxes(true);
    chrtTemp->addSeries(SeriesKind::Line, u"Actual Temperature"_s, QColor(0xFF2915FF));
    chrtTemp->addSeries(SeriesKind::Line, u"Forecast Temperature"_s, QColor(0xFF2915FF)).setTransparency(20);
    chrtHum->addSeries(SeriesKind::Line, u"Humidity"_s, QColor(0xFFEE0505));
    chrtWind->addSeries(SeriesKind::Bars, u"Wind"_s, QColor(0xFF05C00E)).setBarWidthPixels(2);
    chrtRain->addSeries(SeriesKind::Bars, u"Rain"_s, QColor(0xFF356EF3)).setBarWidthPixels(2);
    // Only the charts made of lines; the bars of wind and rain got their width in pixels above.
    for (TimeChart* chart : {chrtAVA, chrtTemp, chrtHum})
        for (int s = 0; s < chart->seriesCount(); ++s)
            chart->series(s)->setLineWidth(3);
    // Both ends are fixed here. In the limits below, nullopt leaves the upper end free to follow
    // the data.
    chrtAVA->setValueLimits(AxisSide::Left, {0.0, 14.0});
    // Wind and rain bars stand on 0 whatever the pan.
    chrtWind->setValueLimits(AxisSide::Left, {0.0, std::nullopt});
    chrtRain->setValueLimits(AxisSide::Left, {0.0, std::nullopt});
    // Each chart's free ends follow what it shows, with room above and below (frost stays in view).
    group->fitValuesPadded();
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    rectWSGraphs = scroll;
    // The viewport is watched rather than the scroll area, because its size is what the charts
    // share out. rectWSGraphs is set just before, as eventFilter compares against it.
    scroll->viewport()->installEventFilter(this);

    connect(group, &LinkedChartGroup::readout, this,
            [this](double time, double value, TimeChart*) { showReadout(time, value); });
    // A drag moves the charts without changing the view window, so this flag is the only trace of
    // it for panelResized.
    connect(group, &LinkedChartGroup::panned, this, [this] { m_panned = true; });
}

// Only reacts to the events and passes them on, so the watched widgets still handle them.
// rectWSGraphs is tested first because the radiation filters are installed before the graphs page
// is built.
bool StationPages::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && rectWSGraphs && watched == rectWSGraphs->viewport())
        layOutStationCharts();
    else if ((watched == m_radiationSlot && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) ||
             (watched == m_radiationChart && event->type() == QEvent::Resize))
        placeRadiationChart();
    return QObject::eventFilter(watched, event);
}

void StationPages::placeRadiationChart()
{
    QWidget* holder = m_radiationChart;
    const QRect slot = m_radiationSlot->geometry();
    // QRect::bottom() is the last row inside, hence the + 1. A slot at 100 with height 50 has its
    // bottom at 149, so a holder 120 high starts at 30 and also ends at 149, covering the 70
    // pixels above the slot.
    const QRect wanted(slot.left(), slot.bottom() + 1 - holder->height(), slot.width(), holder->height());
    // Setting the geometry can resize the holder, which brings eventFilter back here; the
    // comparison ends that second pass.
    if (holder->geometry() != wanted)
        holder->setGeometry(wanted);
    // Keeps the holder in front of the figures it covers when it is taller than the slot.
    holder->raise();
}

void StationPages::layOutStationCharts()
{
    // Five equal charts fill the box's height; below a readable height each they keep that height and the box
    // scrolls. The chart that writes the dates under its plot has their room on top, so its legend and plot are
    // as high as the others'. The width always follows the box.
    const auto datesRoom = [](const TimeChart* chart) {
        const QCPAxis* axis = chart->xAxis;
        return axis->tickLabels()
                   ? QFontMetrics(axis->tickLabelFont()).height() + axis->tickLabelPadding() + axis->tickLengthOut()
                   : 0;
    };
    int dates = 0;
    for (const TimeChart* chart : charts)
        dates += datesRoom(chart);
    // With 620 pixels and 20 for the dates, each chart gets 120, the one with dates 140, and
    // nothing scrolls. With 300 the share would be 56, so each keeps 70 and the contents become
    // 370 high.
    const int each = std::max(kLowestStationChart, (rectWSGraphs->viewport()->height() - dates) / 5);
    for (TimeChart* chart : charts)
        chart->setFixedHeight(each + datesRoom(chart));
    rectWSGraphs->widget()->setFixedHeight(each * 5 + dates);
}

void StationPages::panelResized()
{
    layOutStationCharts();
    // A new panel height brings the charts back to the days ahead, wherever the end-date bar or a drag moved
    // them; a drag leaves the view window as it was, so the charts are told again.
    const double end = today() + 7;
    // The flag is read and cleared in one step, so a drag is undone once and a later resize
    // without a new drag leaves the charts alone.
    const bool panned = std::exchange(m_panned, false);
    // A changed end date reaches the charts through the window's signal. If only a drag moved them
    // the window has nothing to report, so they are set directly.
    if (m_view.fViewEndDate() != end)
        m_view.SetViewEndDate(end);
    else if (panned)
        ApplyViewToWeatherCharts();
}

void StationPages::clearCharts()
{
    // The figures go with the charts: until the next station answers, none of the one before shows under its name.
    clearFigures();
    for (TimeChart* chart : charts)
        for (int s = 0; s < chart->seriesCount(); ++s)
            chart->series(s)->setData({});
    // These three belong to the unit page and are not in the charts array, so they need their own
    // loop.
    for (TimeChart* chart : {chrtTempsLast24, chrtWSRadiation24, chrtWSRainYears})
        for (int s = 0; s < chart->seriesCount(); ++s)
            chart->series(s)->setData({});
    for (int s = 0; s < chrtWSRainYears->seriesCount(); ++s)
        chrtWSRainYears->series(s)->setLegendTitle(QString());
    // Without data there is no rainAxisMaximum to use, so the empty chart gets a plain scale of 0
    // to 10 until the next reply.
    chrtWSRainYears->setValueLimits(AxisSide::Left, {0.0, 10.0});
    // Every chart of the panel is drawn again, so none shows the curves of the station it no longer holds.
    for (TimeChart* chart : charts)
        chart->replotChart();
    for (TimeChart* chart : {chrtTempsLast24, chrtWSRadiation24, chrtWSRainYears})
        chart->replotChart();
}

// Empties everything a station filled, the tables and the date list included. Clearing the list
// does not emit activated, so no hourly request follows.
void StationPages::clearStation()
{
    clearCharts();
    days->setDays({});
    cbWSRawDataDate->clear();
    hours->setHours({});
}

void StationPages::clearFigures()
{
    for (QLabel* label : {lblWSLastTemp, lblWSLastHum, lblWSLastRadiation, lblWSLastTemp24, lblWSLastWindSpeed,
                          lblWindSpeedUnit, lblWSLastWindDir2, lblWSLastWindGusts, lblWSRain1, lblWSRain24,
                          lblWSRain7})
        label->setText(kNone);
    // The wind arrow is a figure too: it points nowhere until a station says where.
    floatWindDirection->stop();
    // The animation is stopped first; a turn still running would move the arrow away from 0 again.
    imgLastWindDir1->setAngle(0);
}

// Resets only the unit page: the linked charts, the day table and the hourly page keep their
// contents, unlike in clearStation.
void StationPages::unitPageReset()
{
    clearFigures();
    for (TimeChart* chart : {chrtTempsLast24, chrtWSRadiation24, chrtWSRainYears}) {
        for (int s = 0; s < chart->seriesCount(); ++s)
            chart->series(s)->setData({});
        chart->replotChart();
    }
}

// Parses first and returns before touching any chart when that fails. Otherwise it fills the
// series, sets the time windows, resets the shared view to 28 days ending a week ahead, and only
// then shows the panel. One clock reading serves both the parsing and the windows around the
// present.
void StationPages::loadWeatherstation(const QByteArray& reply)
{
    const QDateTime now = QDateTime::currentDateTime();
    const std::optional<StationReply> parsed = parseStationReply(reply, now);
    if (!parsed) {
        // The pages were emptied as the request went out; the caption says why they stay so, and no station is left
        // for the Detail page to ask for.
        m_panel.forgetStation();
        m_panel.Label110->setText(translated(u"Problem getting data, please try again"_s));
        return;
    }
    const StationReply& r = *parsed;
    // These objects live until holds.clear(), so they span all the changes made to the five linked
    // charts below, ApplyViewToWeatherCharts included. The unit page's charts have none and are
    // replotted explicitly.
    std::vector<std::unique_ptr<ChartUpdate>> holds;
    for (TimeChart* chart : charts)
        holds.push_back(std::make_unique<ChartUpdate>(*chart));

    // The position is the order of the addSeries calls: 1 on chrtTemp is "Forecast Temperature",
    // added second. Reordering those calls would put data under the wrong name.
    const auto fill = [](TimeChart* chart, int position, const StationPoints& points) {
        chart->series(position)->setData(pointsOf(points));
    };
    // Night hours are shaded only for a station that reports temperatures.
    for (TimeChart* chart : charts) {
        // Cleared first, or every further reply would add one more night painter to the same
        // chart.
        chart->clearUnderlayPainters();
        if (r.temperatureSeen)
            chart->addUnderlayPainter(quickViewNightPainter(nowAsDays));
    }
    fill(chrtAVA, 0, r.etoLongTerm);
    fill(chrtAVA, 1, r.etoForecast);
    fill(chrtAVA, 2, r.etoStation);
    fill(chrtTemp, 0, r.actualTemp);
    fill(chrtTemp, 1, r.forecastTemp);
    fill(chrtHum, 0, r.humidity);
    fill(chrtWind, 0, r.wind);
    fill(chrtRain, 0, r.rain);
    fill(chrtTempsLast24, 0, r.temp48);
    fill(chrtTempsLast24, 1, r.windChill48);
    fill(chrtTempsLast24, 2, r.dewPoint48);
    fill(chrtWSRadiation24, 0, r.radiation48);
    fill(chrtWSRadiation24, 1, r.humidity48);
    // A year with an empty legend text gets no legend entry, though its points are still set.
    for (int i = 0; i < 3; ++i) {
        fill(chrtWSRainYears, i, r.rainYears[i]);
        chrtWSRainYears->series(i)->setLegendTitle(r.rainLegends[i]);
        chrtWSRainYears->series(i)->setInLegend(!r.rainLegends[i].isEmpty());
    }
    chrtWSRainYears->setValueLimits(AxisSide::Left, {0.0, r.rainAxisMaximum});
    const double now48 = toDays(now);
    // The arguments are the window's end and its length: ending half a day ahead and 2.5 days
    // long, it starts exactly 48 hours ago.
    chrtTempsLast24->setTimeWindow(now48 + 0.5, 2.5);
    // Two-hourly ticks that read as clock times.
    chrtTempsLast24->dateTicker().setIncrement(1.0 / 12);
    chrtWSRadiation24->setTimeWindow(now48, 2);
    // Ending 355 days after 1 January with a length of 365, the window below opens 10 days before
    // the year does.
    const double thisYear = toDays(QDate(now.date().year(), 1, 1));
    // This year's months, with room for January's bars before it and December's after it.
    chrtWSRainYears->setTimeWindow(thisYear + 355, 365);
    // 0 means that no evapotranspiration series has points; cmbzoomdaeChange then leaves it out of
    // "All".
    m_earliestEto = 0;
    // Empty series are skipped, as front() needs an element. The first time counts as a series'
    // earliest, so the times must be ascending: starts of 45000 and 44990 give 44990.
    for (const StationPoints* eto : {&r.etoLongTerm, &r.etoForecast, &r.etoStation})
        if (!eto->empty() && (m_earliestEto == 0 || eto->times.front() < m_earliestEto))
            m_earliestEto = eto->times.front();

    days->setDays(r.days);
    cbWSRawDataDate->clear();
    cbWSRawDataDate->addItems(r.dayList);

    // Comes before the bar's range, which is worked out from the length: with today at 45000 it
    // runs from 44972 to 45007.
    m_view.SetViewLength(28);
    // setRange can shift the bar's value by itself, so the mark covers it as well as setValue.
    m_settingBar = true;
    sbEindDat->setRange(int(today()) - m_view.fViewLength(), int(today()) + 7);
    sbEindDat->setValue(int(today()) + 7);
    m_settingBar = false;
    // The direct call after this also serves a window that already stood at this length and end
    // date and so has no change to signal.
    m_view.SetViewEndDate(today() + 7);
    ApplyViewToWeatherCharts();
    for (TimeChart* chart : {chrtTempsLast24, chrtWSRadiation24, chrtWSRainYears})
        chart->replotChart();

    // Without temperatures the readouts are not filled, and showPanel closes the panel instead.
    if (r.temperatureSeen)
        fillUnitPage(r);
    holds.clear();
    showPanel(r.temperatureSeen);
    // The last row is selected and brought into view; an empty table has no such row.
    if (days->rowCount() > 0) {
        m_panel.lbWSRouData->selectRow(days->rowCount() - 1);
        m_panel.lbWSRouData->scrollTo(days->index(days->rowCount() - 1, 0));
    }
    floatWindDirection->start();
}

void StationPages::fillUnitPage(const StationReply& r)
{
    // The C locale writes a decimal point whatever the user's language: 21.46 becomes "21.5°" and
    // a humidity of 63.4 becomes "63". A missing value shows kNone; the other figures arrive as
    // finished text.
    const QLocale c = QLocale::c();
    lblWSLastTemp->setText(r.currentTemperature ? c.toString(*r.currentTemperature, 'f', 1) + u"°"_s : kNone);
    lblWSLastHum->setText(r.currentHumidity ? c.toString(*r.currentHumidity, 'f', 0) : kNone);
    lblWSLastWindDir2->setText(r.w2);
    lblWSLastWindSpeed->setText(r.wDisplay);
    lblWindSpeedUnit->setText(r.wUnit);
    lblWSLastRadiation->setText(r.radiation);
    lblWSLastWindGusts->setText(r.wgDisplay);
    lblWSLastTemp24->setText(r.temp24);
    lblWSRain1->setText(r.rain1);
    lblWSRain24->setText(r.rain24);
    lblWSRain7->setText(r.rain7);
    // Only prepares the turn, which loadWeatherstation starts at its end. The arrow moves evenly
    // from its present angle: from 45 to 135 it passes 90 after half the 500 ms.
    floatWindDirection->stop();
    if (const std::optional<int> direction = r.windDirection()) {
        floatWindDirection->setStartValue(imgLastWindDir1->angle());
        floatWindDirection->setEndValue(double(*direction));
    } else {
        // A direction given as text turns the arrow back at once.
        imgLastWindDir1->setAngle(0);
        floatWindDirection->setStartValue(0.0);
        floatWindDirection->setEndValue(0.0);
    }
}

void StationPages::showPanel(bool temperatureSeen)
{
    if (temperatureSeen) {
        m_panel.animationMark = 1;
        // Opens only a closed panel, so a height the user has dragged it to survives the next
        // reply.
        if (m_panel.panelHeight() == 0)
            m_panel.animateHeightTo(230);
        m_panel.Label110->setText(translated(u"Weather station (drag larger to see more data)"_s));
    } else {
        m_panel.Label110->setText(translated(
            u"No weather station set up. Select a field with a station then click weather station icon."_s));
        // Closing to 0 also means that the next station with temperatures opens the panel to 230
        // again.
        m_panel.animateHeightTo(0, 300, 500);
    }
}

void StationPages::loadwsHourlyReadings(const QByteArray& reply)
{
    std::optional<QList<StationHour>> read = parseStationHours(reply);
    // The day's "Loading" line goes either way; an empty table after a failed load is not taken for a day without
    // readings.
    if (!read)
        m_panel.Label110->setText(translated(u"Problem getting data, please try again"_s));
    // A failed reply and a readable one without hours both empty the table; only the failure
    // changes the caption.
    hours->setHours(std::move(read).value_or(QList<StationHour>()));
}

// The common end of every way to pick a day: the list, the two arrow buttons and the link in the
// day table.
void StationPages::cbWSRawDataDateChange()
{
    // Nothing is selected when the list is empty or a day was not found, and then no request goes
    // out.
    if (cbWSRawDataDate->currentIndex() < 0)
        return;
    const QString day = cbWSRawDataDate->currentText();
    // Replaces the old rows before the request starts, so the hours of one day never stand under
    // the date of another while waiting.
    hours->setLoading(day);
    // Needed for the link, which is clicked on another tab.
    m_panel.TabControl14->setCurrentWidget(m_panel.tabWSHourlyData);
    m_panel.startWeatherRequest(WeatherKind::HourlyData, m_panel.stationKey(), day);
}

void StationPages::lblShowWeatherDataDetailClick(int row)
{
    if (row < 0 || row >= days->rowCount())
        return;
    // findText gives -1 for a day missing from the list; that clears the selection, and the call
    // below returns without a request.
    cbWSRawDataDate->setCurrentIndex(cbWSRawDataDate->findText(days->day(row).day));
    cbWSRawDataDateChange();
}

void StationPages::SpeedButton12Click()
{
    // On the last entry the index stays and the same day is requested again. With an empty list -1
    // is not below -1, so nothing is selected and no request follows.
    const int at = cbWSRawDataDate->currentIndex();
    if (at < cbWSRawDataDate->count() - 1)
        cbWSRawDataDate->setCurrentIndex(at + 1);
    cbWSRawDataDateChange();
}

void StationPages::SpeedButton15Click()
{
    // On the first entry the day stays and is loaded again; an empty list, at -1, changes nothing.
    const int at = cbWSRawDataDate->currentIndex();
    if (at > 0)
        cbWSRawDataDate->setCurrentIndex(at - 1);
    cbWSRawDataDateChange();
}

void StationPages::btnwys7daeClick(const QString& caption)
{
    // Setting the index from code does not emit activated, so the change is applied by the call
    // below.
    cmbzoomdae->setCurrentIndex(cmbzoomdae->findText(caption));
    cmbzoomdaeChange();
}

void StationPages::cmbzoomdaeChange()
{
    const QString choice = cmbzoomdae->currentText();
    const double end = today() + 7;
    if (choice == u"All"_s) {
        // "All" reaches back at least 28 days, and further if evapotranspiration data starts
        // earlier.
        double first = today() - 28;
        if (m_earliestEto > 0)
            first = std::min(first, m_earliestEto);
        // The + 1 counts both end days, and floor takes in the whole first day. With today at
        // 45000 and data from 44900.5, it is 45007 - 44900 + 1 = 108 days.
        m_view.SetViewLength(int(end - std::floor(first)) + 1);
    } else if (const int length = choice.toInt(); length > 0) {
        m_view.SetViewLength(length);
    } else {
        return;
    }
    // Every valid choice also brings the end back to a week ahead; a text that is no positive
    // number has returned above and leaves the window alone.
    m_view.SetViewEndDate(end);
}

void StationPages::sbEindDatChange()
{
    // The bar is being set from the window or the reply here, not by the user.
    if (m_settingBar)
        return;
    // Takes only positions whose whole view starts after the bar's minimum. With a minimum of
    // 44972 and 28 days, 45001 is accepted, since 44973 is above it, but 45000 is ignored.
    if (sbEindDat->value() - m_view.fViewLength() > sbEindDat->minimum())
        m_view.SetViewEndDate(sbEindDat->value());
}

void StationPages::ApplyViewToWeatherCharts()
{
    // A window without a length has nothing to show yet, so charts and bar stay as they are.
    if (m_view.fViewLength() <= 0)
        return;
    group->applyView(m_view.fViewEndDate(), m_view.fViewLength());
    for (TimeChart* chart : charts)
        chart->replotChart();
    // The bar holds whole days but the end date may have a fraction. Unmarked, the rounded value
    // would come back through sbEindDatChange and turn an end of 45003.6 into 45003.
    m_settingBar = true;
    sbEindDat->setValue(int(std::floor(m_view.fViewEndDate())));
    m_settingBar = false;
}

void StationPages::showReadout(double time, double value)
{
    // A time before day 1 is no usable date; the last readout stays.
    if (std::trunc(time) <= 0)
        return;
    const QString when = QLocale::c().toString(toQDateTime(time), u"yyyy-MM-dd ddd hh:mm"_s);
    // Cuts towards zero instead of rounding: 12.37 shows as 12.3. A value such as -0.05 becomes
    // negative zero, which the comparison below turns into 0 so that no "-0" is written.
    const double cut = std::trunc(value * 10) / 10;
    lblcrosshair->setText(when + u" value at cursor: "_s + QString::number(cut == 0 ? 0.0 : cut));
}

void StationPages::btnDownloadWSDataClick()
{
    // One e-mail per click: the button waits for its post.
    btnDownloadWSData->setEnabled(false);
    // The indicator is in no layout, so it takes the button's present size at each click.
    AniIndicator11->setGeometry(btnDownloadWSData->rect());
    AniIndicator11->show();
    m_panel.startWeatherRequest(WeatherKind::Export, m_panel.currentField());
}

// Undoes what btnDownloadWSDataClick did, so it must follow every export request, whatever the
// outcome, or the button stays disabled.
void StationPages::exportEnded(bool ok, bool dropped)
{
    AniIndicator11->hide();
    btnDownloadWSData->setEnabled(true);
    // A dropped request ends silently; only a failure that was not dropped is told to the user.
    if (!ok && !dropped)
        ShowMessageTranslated(u"Problem with connection"_s, {}, m_panel.window());
}

// Creates the pages and connects them to the panel, which reaches them only through these
// callbacks and the one signal.
StationPages* installStationPages(WeatherPanel& panel, ViewWindow& view)
{
    // The panel is the parent and deletes the pages with itself. The view window is not owned and
    // must live as long as they do.
    auto* pages = new StationPages(panel, view, &panel);
    // The callbacks hold a plain pointer to the pages, so they may be called only while the pages
    // exist.
    panel.clearWeatherstation = [pages] { pages->clearStation(); };
    panel.loadWeatherstation = [pages](const QByteArray& reply) { pages->loadWeatherstation(reply); };
    panel.loadwsHourlyReadings = [pages](const QByteArray& reply) { pages->loadwsHourlyReadings(reply); };
    panel.exportEnded = [pages](bool ok, bool dropped) { pages->exportEnded(ok, dropped); };
    panel.stationChartsResized = [pages] { pages->panelResized(); };
    QObject::connect(&panel, &WeatherPanel::unitPageReset, pages, &StationPages::unitPageReset);
    return pages;
}

} // namespace ovira

#include "moc_station_pages.cpp"
