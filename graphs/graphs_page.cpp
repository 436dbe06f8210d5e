#include "graphs/graphs_page.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/graphs/crop_analysis_replies.h"
#include "graphs/chart_menus.h"
#include "graphs/chart_options.h"
#include "graphs/field_list_panel.h"
#include "graphs/field_load.h"
#include "graphs/graph_cursor.h"
#include "graphs/lower_chart_views.h"
#include "graphs/moisture_charts.h"
#include "graphs/period_controls.h"
#include "graphs/physiology_panel.h"
#include "graphs/soil_axis_limits.h"
#include "ui/charts/chart_painters.h"
#include "ui/flow_layout.h"
#include "ui/hint_events.h"
#include "ui/net/posting_threads.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/tab_chain.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The field's name in a place of its own width, so that what follows it on the bar (the period buttons) stays
// where the pointer found it from field to field; a longer name ends in "..." and is whole in its tool tip.
class FieldCaption : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), int(alignment()), shownText());
    }
    bool event(QEvent* event) override
    {
        // The name comes from the service: shown letter for letter, as every hint (a name "<b>Noord</b>" not in bold).
        if (answerHintEvent(event, this, [this](QPoint) { return shownText() != text() ? text() : QString(); }))
            return true;
        return QLabel::event(event);
    }

private:
    QString shownText() const { return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()); }
};

// About 24 letters of the caption's font: most fields' names whole.
int fieldCaptionWidth(const QFont& font)
{
    return QFontMetrics(font).averageCharWidth() * 24;
}

} // namespace

GraphsPage::GraphsPage(QWidget* parent) : TabPage(u"Moisture Graphs"_s, parent)
{
    m_load = new FieldLoad(*this);
    m_periods = new PeriodControls(this);
    m_options = new ChartOptions(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 2);
    root->setSpacing(2);
    // The page never decides how narrow the main window may be: in a small window its bar is cut short.
    root->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_header = buildHeader();
    root->addWidget(m_header);

    // The charts: depth charts on the left, soil and lower charts beside them, the field list on the right.
    auto* body = new QHBoxLayout;
    body->setSpacing(2);
    pnlLinks = new QWidget(this);
    pnlLinks->setObjectName(u"pnlLinks"_s);
    m_depthLayout = new QVBoxLayout(pnlLinks);
    m_depthLayout->setContentsMargins(0, 0, 0, 0);
    m_depthLayout->setSpacing(0);
    pnlRegter = new QWidget(this);
    pnlRegter->setObjectName(u"pnlRegter"_s);
    m_regsLayout = new QVBoxLayout(pnlRegter);
    m_regsLayout->setContentsMargins(0, 0, 0, 0);
    m_regsLayout->setSpacing(0);
    charts = new MoistureCharts(this);
    m_periods->setCharts(*charts);
    for (TimeChart* chart : charts->depthCharts)
        m_depthLayout->addWidget(chart, 1);
    for (TimeChart* chart : {charts->chartRegs1, charts->chartRegs2, charts->chartRegs3, charts->chartregs4})
        m_regsLayout->addWidget(chart, 1);
    applySoilShare();
    body->addWidget(pnlLinks);
    body->addWidget(pnlRegter, 1);
    m_fieldList = new FieldListPanel(this);
    body->addWidget(m_fieldList->panel());
    root->addLayout(body, 1);
    connect(charts, &MoistureCharts::helpRequested, this, &GraphsPage::helpRequested);
    // Laid out at once, while the charts are held: they are drawn at their new heights only.
    connect(charts, &MoistureCharts::soilShareChanged, this, [this] { applySoilShare(); m_regsLayout->activate(); });
    m_soilLimits = new SoilAxisLimits(*charts, this);
    m_soilLimits->chartFarm = [this] { return m_load->chartFarm(); };
    m_soilLimits->fieldShown = [this] { return shownField() != nullptr; };
    charts->painterState.nightBandsWanted = [this] { return m_periods->nightBandsWanted(); };

    // Below the charts: the time scroll bar and the readings choices of the chart options.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_periods->makeScrollBar(), 1);
    m_options->placeReadingsChoices(bottom);
    root->addLayout(bottom);

    for (QAction** item : {&mnuFieldHectaresSize, &mnuPopSeasonDates, &mnuPopIrrigationSystem, &mnuPopCropType,
                           &mnuPopCultivar, &mnuPopyearplanted, &mnuPopSoilTop})
        *item = new QAction(this);

    rectCalibrateVisual = new QWidget(this);
    rectCalibrateVisual->hide();

    GraphCursor::Context context;
    context.setting = [this](const QString& name) { return setting(name); };
    context.now = [] { return nowAsDays(); };
    context.mayEditFields = [this] { return m_services && m_services->signIn().bMayEditFields; };
    context.skedDiepte = [this] { return rSkedDiepte; };
    context.maksDiepte = [this] { return rMaksDiepte; };
    context.lengthUnit = [this] { return m_services ? m_services->signIn().sLengthUnit : u"mm"_s; };
    cursor = new GraphCursor(*charts, std::move(context), this);
    lblECSummary = new QLabel(pnlRegter);
    lblECSummary->setObjectName(u"lblECSummary"_s);
    lblECSummary->setTextFormat(Qt::PlainText);
    lblECSummary->setWordWrap(true);
    lblECSummary->setStyleSheet(u"background: #FFFFF0; border: 1px solid #800080; padding: 4px;"_s);
    lblECSummary->hide();
    wireChartMenus();
    wireChartMouse();
    addChartButtons();
    buildCapacityTools();

    pnlReloadGraphs = new QPushButton(pnlRegter);
    pnlReloadGraphs->setObjectName(u"pnlReloadGraphs"_s);
    setTranslatableText(static_cast<QPushButton*>(pnlReloadGraphs),
                        u"Click here to reload Top and bottom soil charts"_s);
    pnlReloadGraphs->hide();
    connect(static_cast<QPushButton*>(pnlReloadGraphs), &QPushButton::clicked, this, &GraphsPage::Panel24Click);
    // Until the user reloads, every chart says its lines may be out of date.
    charts->painterState.reloadHintWanted = [this] { return !pnlReloadGraphs->isHidden(); };

    // The field's crop stages in the Field Setup overlay, from the top-soil chart; it ends the chart's row of buttons.
    btnLoadCF = new QPushButton(charts->chartRegs1);
    btnLoadCF->setObjectName(u"btnLoadCF"_s);
    setTranslatableText(btnLoadCF, u"Cropfactors"_s);
    btnLoadCF->setCursor(Qt::PointingHandCursor);
    btnLoadCF->setStyleSheet(u"QPushButton { background: #2e9e44; color: white; border-radius: 3px; padding: 1px 6px; "
                             "font-size: 10px; }"_s);
    connect(btnLoadCF, &QPushButton::clicked, this, &GraphsPage::cropFactorsRequested);

    // The crop physiology panel beside the charts, opened and closed by its button under them.
    m_physiology = new PhysiologyPanel(this, body, m_fieldList->panel(), bottom, m_options->btnChartOptions);
    connect(charts->chartRegs1, &TimeChart::pointClicked, this, [this](int position, int) {
        if (position == MoistureCharts::Comment)
            Q_EMIT commentMarkClicked();
    });
    wireRooms();
    orderTabStops();
}

void GraphsPage::orderTabStops()
{
    // As the page reads: the bar above the charts, left to right; each chart followed by the buttons in its corner
    // ("Enlarge" last, but for the top-soil chart's "Cropfactors" after it); the panels beside the charts; the row
    // under them.
    QList<QWidget*> chain;
    for (QWidget* group : layoutWidgets(m_header->layout()))
        for (QWidget* stop : layoutWidgets(group->layout()))
            chain << (stop->focusPolicy() & Qt::TabFocus ? QList<QWidget*>{stop} : tabStopsUnder(stop));
    for (TimeChart* chart : charts->depthCharts)
        chain << chart << tabStopsUnder(chart);
    for (TimeChart* chart : {charts->chartRegs1, charts->chartRegs2, charts->chartRegs3, charts->chartregs4})
        chain << chart << tabStopsUnder(chart);
    chain << tabStopsUnder(m_physiology->pnlFisio) << tabStopsUnder(m_fieldList->panel());
    chain << m_periods->ScrollBar2 << m_physiology->btnFisio << m_options->btnChartOptions
          << tabStopsUnder(m_options->tcChartOptions) << pnlReloadGraphs;
    // Widgets that take no focus keep out of the chain as they were.
    chain.removeIf([](const QWidget* w) { return !(w->focusPolicy() & Qt::TabFocus); });
    chainTabOrder(chain);
}

GraphsPage::~GraphsPage() = default;

QWidget* GraphsPage::buildHeader()
{
    // The bar above the charts: field, busy indicator, period, options, field stepping. Its groups go on as
    // many lines as the window needs, so none of its captions is ever squeezed.
    auto* header = new QWidget(this);
    header->setObjectName(u"pnlGraphsHeader"_s);
    auto* groups = new FlowLayout(header, 12);
    auto group = [header, groups](Qt::Alignment alignment = {}) {
        auto* box = new QWidget(header);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        groups->addWidget(box);
        groups->setAlignment(box, alignment);
        return row;
    };
    QHBoxLayout* bar = group();
    lblCaption = new FieldCaption(this);
    lblCaption->setObjectName(u"lblCaption"_s);
    lblCaption->setTextFormat(Qt::PlainText);
    QFont captionFont = lblCaption->font();
    captionFont.setBold(true);
    captionFont.setPointSize(captionFont.pointSize() + 2);
    lblCaption->setFont(captionFont);
    lblCaption->setFixedWidth(fieldCaptionWidth(captionFont));
    bar->addWidget(lblCaption);
    AniIndicator8 = new QProgressBar(this);
    AniIndicator8->setObjectName(u"AniIndicator8"_s);
    AniIndicator8->setRange(0, 0);
    AniIndicator8->setFixedWidth(60);
    AniIndicator8->setTextVisible(false);
    AniIndicator8->hide();
    // Its place is kept while it is hidden: the header is as tall without it as with it (it is taller than the name),
    // so the charts below keep their sizes as a load starts and ends rather than being laid out and drawn anew.
    QSizePolicy keepsPlace = AniIndicator8->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    AniIndicator8->setSizePolicy(keepsPlace);
    bar->addWidget(AniIndicator8);
    // The name and the busy bar keep one width, the bar shown or not: nothing after them moves while a field loads.
    bar->setSpacing(6);
    bar->addStretch(1);
    bar->parentWidget()->setFixedWidth(lblCaption->width() + bar->spacing() + AniIndicator8->width());
    m_periods->placeDaysBox(group());
    bar = group();
    m_options->placeOptionBoxes(bar);
    lblReen = new QLabel(this);
    lblReen->setObjectName(u"lblReen"_s);
    lblReen->setTextFormat(Qt::PlainText);
    setTranslatableToolTip(lblReen, u"Total rain"_s);
    bar->addWidget(lblReen);
    bar = group(Qt::AlignRight);
    SpeedButton5 = new QPushButton(u"\u25B2"_s, this);
    SpeedButton5->setObjectName(u"SpeedButton5"_s);
    setTranslatableToolTip(SpeedButton5, u"Previous field (Or press up arrow on keyboard)"_s);
    SpeedButton4 = new QPushButton(u"\u25BC"_s, this);
    SpeedButton4->setObjectName(u"SpeedButton4"_s);
    setTranslatableToolTip(SpeedButton4, u"Next Field (or press down arrow on keyboard)"_s);
    // Told by what they do, not by their arrows.
    setTranslatableAccessibleName(SpeedButton5, u"Previous field"_s);
    setTranslatableAccessibleName(SpeedButton4, u"Next field"_s);
    for (QPushButton* b : {SpeedButton5, SpeedButton4}) {
        b->setFixedWidth(32);
        bar->addWidget(b);
    }
    btnFieldsQuickView = new QPushButton(this);
    btnFieldsQuickView->setObjectName(u"btnFieldsQuickView"_s);
    setTranslatableText(btnFieldsQuickView, u"Fields"_s);
    bar->addWidget(btnFieldsQuickView);
    connect(SpeedButton4, &QPushButton::clicked, this, &GraphsPage::SpeedButton4Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &GraphsPage::SpeedButton5Click);
    connect(btnFieldsQuickView, &QPushButton::clicked, this, [this] {
        if (!m_services)
            return;
        m_fieldList->btnFieldsQuickViewClick();
        layOutColumns();
    });
    return header;
}

void GraphsPage::wireRooms()
{
    m_periods->shownField = [this] { return shownField(); };
    m_fieldList->birdsEyeFilterOn = [this] { return birdsEyeFilterOn && birdsEyeFilterOn(); };
    connect(m_fieldList, &FieldListPanel::helpRequested, this, &GraphsPage::helpRequested);
    connect(m_fieldList, &FieldListPanel::fieldMarkerDoubleClicked, this, &GraphsPage::fieldMarkerDoubleClicked);
    connect(m_fieldList, &FieldListPanel::fieldFlagClicked, this, &GraphsPage::fieldFlagClicked);
    connect(m_fieldList, &FieldListPanel::itemPicked, this, &GraphsPage::ListBox13ItemClick);
    connect(this, &GraphsPage::ListBox13ItemClick, this, &GraphsPage::openListItem);
    // Another load period: the days box shows what the view will show, and the field drawn is loaded again with it.
    connect(m_fieldList, &FieldListPanel::loadPeriodChosen, this, [this](int index) {
        m_periods->showLoadPeriod(index);
        charts->chartRegs3->setFocus();
        reloadShownField();
    });
    connect(m_options, &ChartOptions::commentsToggled, this, [this](bool shown) {
        if (ChartSeries* comments = charts->chartRegs1->series(MoistureCharts::Comment)) {
            comments->setTextMarksShown(shown);
            charts->chartRegs1->replotChart();
        }
    });
    connect(m_options, &ChartOptions::hideRainToggled, this, [this](bool hidden) {
        if (ChartSeries* rain = charts->chartRegs1->series(MoistureCharts::Rain)) {
            rain->setShown(!hidden);
            charts->chartRegs1->replotChart();
        }
    });
    connect(m_options, &ChartOptions::analyzeToggled, this, &GraphsPage::cbAnalyzeIrrigationChange);
}

void GraphsPage::showFieldList(bool shown)
{
    m_fieldList->showFieldList(shown);
}

void GraphsPage::listFields(const QStringList& fields, const QString& selected)
{
    m_fieldList->listFields(fields, selected);
}

void GraphsPage::setFieldMarker(const QString& land, int marker)
{
    m_fieldList->setFieldMarker(land, marker);
}

void GraphsPage::setFieldFlag(const QString& land, bool flagged)
{
    m_fieldList->setFieldFlag(land, flagged);
}

void GraphsPage::recolourField(const QString& land, const QColor& top, const QColor& bottom)
{
    m_fieldList->recolourField(land, top, bottom);
}

void GraphsPage::choosePeriodQuietly(size_t index)
{
    m_fieldList->choosePeriodQuietly(index);
}

void GraphsPage::setMenuAction(const QString& name, std::function<void()> action)
{
    menus->setAction(name, std::move(action));
}

double GraphsPage::chartClickTime() const
{
    return cursor->dChartClickTime;
}

bool GraphsPage::nightBandsWanted() const
{
    const auto& wanted = charts->painterState.nightBandsWanted;
    return wanted && wanted();
}

bool GraphsPage::flowLegendShown() const
{
    return charts->chartRegs3->legendShown();
}

void GraphsPage::setFlowLegendShown(bool shown)
{
    charts->chartRegs3->setLegendShown(shown);
    charts->chartRegs3->replot();
}

void GraphsPage::showVpdEntry()
{
    mnuShowVPD->setVisible(true);
}

std::array<QAction*, 7> GraphsPage::fieldDetailEntries() const
{
    return {mnuFieldHectaresSize, mnuPopSeasonDates, mnuPopIrrigationSystem, mnuPopCropType,
            mnuPopCultivar,       mnuPopyearplanted, mnuPopSoilTop};
}

void GraphsPage::setServices(ProgramServices* services, ViewWindow* view)
{
    m_services = services;
    m_view = view;
    views->setServices(services, view);
    m_periods->setServices(services, view);
    m_fieldList->setServices(services);
    m_options->setServices(services);
    m_load->setServices(services, view);
    m_soilLimits->setServices(services);
}

QString GraphsPage::setting(const QString& name) const
{
    return m_services ? m_services->ReadSetting(name) : QString();
}

void GraphsPage::restoreOptionSettings()
{
    m_options->restoreOptionSettings();
    m_fieldList->restoreLoadPeriod();
}

void GraphsPage::restoreReadingsChoices(const QString& loadReadings, const QString& showReadings)
{
    m_options->restoreReadingsChoices(loadReadings, showReadings);
}

void GraphsPage::showEvent(QShowEvent* event)
{
    TabPage::showEvent(event);
    m_periods->applyView();
}

void GraphsPage::resizeEvent(QResizeEvent* event)
{
    TabPage::resizeEvent(event);
    layOutColumns();
}

void GraphsPage::layOutColumns()
{
    // The depth charts take half of what the field list leaves; also while the page is laid out for its first show,
    // before the list is shown with it.
    const QWidget* list = m_fieldList->panel();
    const double w = list->isVisibleTo(this) ? (width() - list->width()) / 2.0 : width() / 2.0 - 1;
    pnlLinks->setFixedWidth(std::max(100, int(roundHalfEven(w))));
}

void GraphsPage::applySoilShare()
{
    // Top and bottom soil share four parts of the column, the lower charts one and a half each.
    const int top = int(roundHalfEven(charts->topShare() * 400));
    m_regsLayout->setStretch(0, top);
    m_regsLayout->setStretch(1, 400 - top);
    m_regsLayout->setStretch(2, 150);
    m_regsLayout->setStretch(3, 150);
}

void GraphsPage::PrepareGrafieke()
{
    layOutColumns();
    lblECSummary->hide();
    if (m_view) {
        m_view->SetViewEndDate(todayAsDays() + 7);
        m_view->SetViewLength(28);
    }
    LandSelect();
    m_periods->cmbzoomdaeChange();
    restoreOptionSettings();
    btnLoadCF->setVisible(m_services && m_services->signIn().bMayEditFields);
    m_fieldList->loadLysVirQuickView();
}

const SessionStamp* GraphsPage::shownField() const
{
    return m_load->shownField();
}

bool GraphsPage::stillShows(const SessionStamp& field) const
{
    return m_load->stillShows(field);
}

const LoadSequence& GraphsPage::loads() const
{
    return m_load->loads();
}

void GraphsPage::LandSelect()
{
    m_load->LandSelect();
}

void GraphsPage::reloadShownField()
{
    m_load->reloadShownField();
}

void GraphsPage::addBarButtons(const QList<QWidget*>& buttons)
{
    auto* bar = static_cast<QBoxLayout*>(SpeedButton5->parentWidget()->layout());
    for (QWidget* button : buttons) {
        QSizePolicy kept = button->sizePolicy();
        kept.setRetainSizeWhenHidden(true);
        button->setSizePolicy(kept);
        button->setParent(SpeedButton5->parentWidget());
        bar->insertWidget(bar->indexOf(SpeedButton5), button);
    }
    orderTabStops();
}

void GraphsPage::enableFieldActions(bool enabled)
{
    // The page's own buttons that act on the field shown; the chart menus ask shownField() as they open.
    for (QWidget* action : std::initializer_list<QWidget*>{btnSelectProbe, m_options->cbAnalyzeIrrigation, btnLoadCF})
        action->setEnabled(enabled);
    Q_EMIT fieldActionsEnabled(enabled);
}

void GraphsPage::openListItem(QListWidgetItem* item)
{
    if (!m_services)
        return;
    const QString land = m_fieldList->openItem(item);
    if (land.isEmpty())
        return;
    m_services->signIn().sCurrentLand = land;
    charts->chartRegs3->setFocus();
    Q_EMIT fieldChosen(land);
    LandSelect();
}

void GraphsPage::cbAnalyzeIrrigationChange(bool checked)
{
    const SessionStamp* shown = shownField();
    if (!m_services || (checked && !shown))
        return;
    if (!checked) {
        TimeChart* top = charts->chartRegs1;
        for (int i = top->seriesCount() - 1; i >= 0; --i) {
            const QString title = top->series(i)->title();
            if (title.compare(u"Actual"_s, Qt::CaseInsensitive) == 0 ||
                title.compare(u"Recommended by Ovira"_s, Qt::CaseInsensitive) == 0)
                top->removeSeries(i);
        }
        top->replotChart();
        return;
    }
    const SignInState& state = m_services->signIn();
    double start = toDays(toQDate(todayAsDays()).addMonths(-3));
    if (const ChartSeries* first = charts->chartRegs1->series(0); first && first->pointCount() > 0)
        start = first->timeAt(0);
    auto thread = std::make_shared<TMyThreadPostOnly>();
    thread->sURL = WhichURL(m_services->NetHTTPClient1().url(u"/actcode/apps/getIrrigationsGiven.php"_s));
    thread->sPostData = irrigationsGivenForm(state, *shown, u"analysis"_s, formatDate(start));
    thread->bAnalyseData = true;
    thread->bShowInTopsoil = true;
    thread->frmToHide = LoadWaitForm(u"Please wait a few seconds while analysing data."_s, window());
    thread->stillWanted = [page = QPointer(this), stamp = *shown] { return page && page->stillShows(stamp); };
    startPost(thread);
}

void GraphsPage::startPost(const std::shared_ptr<PostingThread>& thread)
{
    thread->Start(this, m_services->NetHTTPClient1(), m_services->pool());
}

void GraphsPage::ShowChartControls(bool visible)
{
    m_periods->ScrollBar2->setVisible(visible);
    m_options->cbHideRain->setVisible(visible);
    for (TimeChart* chart : charts->all())
        chart->setCrosshairShown(visible);
}

QRect GraphsPage::chartArea() const
{
    QRect area = pnlRegter->geometry();
    if (pnlLinks->isVisible())
        area = area.united(pnlLinks->geometry());
    return area;
}

void GraphsPage::scrollByStep(int direction)
{
    m_periods->scrollByStep(direction);
}

bool GraphsPage::fieldListTakesArrowKeys() const
{
    return rectCalibrateVisual->isHidden() && m_fieldList->leavesArrowKeys();
}

bool GraphsPage::stepFieldList(int direction)
{
    return m_fieldList->stepFieldList(direction);
}

} // namespace ovira

#include "moc_graphs_page.cpp"
