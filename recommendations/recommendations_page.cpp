/*
 * Builds the recommendations page: a wrapping tool bar on top, the farm's list below it and a
 * foldable weather panel at the bottom. LoadAanbevelingsList is the centre: it gathers the sign-in
 * state, settings and panel width into one input, has the rows built from the memory tables, sets
 * the tools to suit them and swaps the new rows into the list's model in one go. The other methods
 * read or change rows of that model, look fields up by their land name, or hide rows through the
 * search box. Most buttons do no work here but pass their click on as a signal. Another widget can
 * take the list's place, and m_inPlace then keeps title and tools from being taken back by a
 * redraw. setServices has to come before a load, which otherwise returns without drawing.
 */
#include "recommendations/recommendations_page.h"

#include "recommendations/recommendations_list.h"
#include "ui/flow_layout.h"
#include "ui/hint_events.h"
#include "ui/list_pictures.h"
#include "ui/menu_popup.h"
#include "ui/pressable_widget.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"
#include "ui/wait/tfrm_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <utility>

namespace ovira {

using namespace Qt::StringLiterals;

// The header arrow of the split view: the split picture, turned to 90 degrees while every field's
// blocks are listed and to 270 otherwise.
class SplitArrow : public QWidget {
public:
    explicit SplitArrow(QWidget* parent) : QWidget(parent), m_turn(new QVariantAnimation(this))
    {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        m_turn->setDuration(200);
        m_turn->setEasingCurve(QEasingCurve::InOutSine);
        // Each step of the animation stores its angle before repainting, so m_angle is the angle
        // last asked to be drawn, also when a turn is stopped halfway.
        QObject::connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_angle = value.toReal();
            update();
        });
    }

    qreal angle() const { return m_angle; }
    // Turns from the angle shown now, not from the last target, so a turn that interrupts another
    // goes on without a jump. The angle runs straight through the numbers: from 270 to 90 the
    // picture passes 180 at half time, and it does not take the way round through 360.
    void turnTo(qreal angle)
    {
        m_turn->stop();
        m_turn->setStartValue(m_angle);
        m_turn->setEndValue(angle);
        m_turn->start();
    }

    // May be left empty; the release handler checks it before calling.
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The origin moves to the middle first, so that the rotation turns the picture about its
        // own centre. With the origin at (11, 11) of the 24 pixel square, the 18 pixel picture
        // covers 2 to 20 both ways.
        painter.translate(rect().center());
        painter.rotate(m_angle);
        drawListPicture(painter, u"splitfields"_s, QRectF(-9, -9, 18, 18));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Counts as a click only when the left button is let go inside the arrow; dragging off it
        // before the release cancels.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && clicked)
            clicked();
    }

private:
    QVariantAnimation* m_turn;
    qreal m_angle = 270;
};

// The page title: a long client database and farm end in an ellipsis, shown whole as the hint, instead of
// widening the page past the window.
class TitleLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A least width of 0 lets the bar squeeze the label below the length of its text; the height
    // stays that of the font, so the line is not cut.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Text that fits comes back unchanged. The tooltip test in event() rests on this: a difference
    // from text() means that something was cut off.
    QString shown() const { return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour is read from the palette at each paint, which is how setTitleColour reaches
        // this text although QLabel's own painting is bypassed.
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown());
    }
    bool event(QEvent* event) override
    {
        // The hint is given only for a shortened title; a title shown whole leaves the event to
        // QLabel.
        if (event->type() == QEvent::ToolTip && shown() != text()) {
            showHintAt(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
            return true;
        }
        return QLabel::event(event);
    }
};

// Creates the widgets first and connects most of them at the end. What depends on a farm's list
// (split arrow, birds-eye button, search box) starts hidden and is shown by a load.
RecommendationsPage::RecommendationsPage(QWidget* parent) : AanbevelingsListPage(u"Recommendations"_s, parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QWidget(this);
    // Widgets stand in the bar in the order they are added. The loop at the end of the bar aligns
    // to the right whatever comes from btnLoadAanbevelings on, so a new tool has to be added after
    // that button and before the loop.
    auto* bar = new FlowLayout(top);
    bar->setContentsMargins(6, 4, 6, 4);
    lblPlaasnaam = new TitleLabel(top);
    lblPlaasnaam->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    lblPlaasnaam->setObjectName(u"lblPlaasnaam"_s);
    // Client and farm names are shown as they are; anything in them that looks like markup is not
    // interpreted.
    lblPlaasnaam->setTextFormat(Qt::PlainText);
    QFont titleFont = lblPlaasnaam->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    lblPlaasnaam->setFont(titleFont);
    bar->addWidget(lblPlaasnaam);
    m_splitArrow = new SplitArrow(top);
    // The callback holds a bare pointer to the page. That holds good because the arrow is a
    // descendant of the page and goes with it.
    m_splitArrow->clicked = [this] { imgSplitRecommendationsclick(); };
    imgSplitRecommendations = m_splitArrow;
    imgSplitRecommendations->setObjectName(u"imgSplitRecommendations"_s);
    imgSplitRecommendations->hide();
    bar->addWidget(imgSplitRecommendations);
    AniIndicator9 = new QProgressBar(top);
    AniIndicator9->setObjectName(u"AniIndicator9"_s);
    // An empty range turns the bar into a moving busy sign without a percentage.
    AniIndicator9->setRange(0, 0);
    AniIndicator9->setTextVisible(false);
    AniIndicator9->setMaximumSize(120, 8);
    AniIndicator9->hide();
    bar->addWidget(AniIndicator9);
    Label37 = new QLabel(top);
    Label37->setObjectName(u"Label37"_s);
    Label37->setTextFormat(Qt::PlainText);
    Label37->hide();
    bar->addWidget(Label37);
    // The ways to the list's tools; the click of the reload button itself reloads, its arrow opens the menu.
    btnLoadAanbevelings = new QToolButton(top);
    btnLoadAanbevelings->setObjectName(u"btnLoadAanbevelings"_s);
    setTranslatableText(btnLoadAanbevelings, u"Reload Recommendations"_s);
    btnLoadAanbevelings->setPopupMode(QToolButton::MenuButtonPopup);
    popReloadRecommendations = new QMenu(btnLoadAanbevelings);
    popReloadRecommendations->setObjectName(u"popReloadRecommendations"_s);
    // Made without a text; menuTexts below gives the entries of both menus theirs.
    mnuAutoReloadRecommendations = popReloadRecommendations->addAction(QString());
    mnuAutoReloadRecommendations->setObjectName(u"mnuAutoReloadRecommendations"_s);
    mnuAutoReloadRecommendations->setCheckable(true);
    btnLoadAanbevelings->setMenu(popReloadRecommendations);
    connect(btnLoadAanbevelings, &QToolButton::clicked, this, &RecommendationsPage::KryAanbevelings);
    bar->addWidget(btnLoadAanbevelings);
    btnAanbevelingsHistory = new QPushButton(top);
    btnAanbevelingsHistory->setObjectName(u"btnAanbevelingsHistory"_s);
    setTranslatableText(btnAanbevelingsHistory, u"History"_s);
    setTranslatableToolTip(btnAanbevelingsHistory, u"Show previous recommendations"_s);
    bar->addWidget(btnAanbevelingsHistory);
    btnPrintAanbevelings = new QToolButton(top);
    btnPrintAanbevelings->setObjectName(u"btnPrintAanbevelings"_s);
    setTranslatableText(btnPrintAanbevelings, u"PDF"_s);
    setTranslatableToolTip(btnPrintAanbevelings, u"Print"_s);
    btnPrintAanbevelings->setPopupMode(QToolButton::InstantPopup);
    popPrintOptions = new QMenu(btnPrintAanbevelings);
    popPrintOptions->setObjectName(u"popPrintOptions"_s);
    mnuPrintCombined = popPrintOptions->addAction(QString());
    mnuPrintCombined->setObjectName(u"mnuPrintCombined"_s);
    mnuPrintSeperatePages = popPrintOptions->addAction(QString());
    mnuPrintSeperatePages->setObjectName(u"mnuPrintSeperatePages"_s);
    btnPrintAanbevelings->setMenu(popPrintOptions);
    // Its click opens the menu; so does its press, after the press has answered (the menu runs until chosen).
    makePressable(btnPrintAanbevelings, [button = QPointer(btnPrintAanbevelings)] {
        // The press handler holds the button through a QPointer, so one that is gone by then is
        // skipped, and a queued call is dropped by Qt if the button goes before it runs.
        if (button)
            QMetaObject::invokeMethod(button, &QToolButton::showMenu, Qt::QueuedConnection);
    });
    bar->addWidget(btnPrintAanbevelings);
    // Menu entries are translated as they open, so a language chosen later shows too.
    const auto menuTexts = [this] {
        mnuAutoReloadRecommendations->setText(translated(u"Auto Refresh every 5 minutes"_s));
        mnuPrintCombined->setText(translated(u"Print groups together"_s));
        mnuPrintSeperatePages->setText(translated(u"Print each group on a seperate page"_s));
    };
    // Run once by hand so that the entries have a text before either menu has been opened.
    menuTexts();
    connect(popReloadRecommendations, &QMenu::aboutToShow, this, menuTexts);
    connect(popPrintOptions, &QMenu::aboutToShow, this, menuTexts);
    // The birds-eye view is of the farm whose list this is: it shows once a farm's list is drawn.
    imgBirdsEyeView = new QPushButton(top);
    imgBirdsEyeView->setObjectName(u"imgBirdsEyeView"_s);
    setTranslatableText(imgBirdsEyeView, u"Birds Eye View"_s);
    // The filter beside it has the same caption: each is told by what it does.
    setTranslatableAccessibleName(imgBirdsEyeView, u"Open the Birds Eye View"_s);
    setTranslatableToolTip(imgBirdsEyeView, u"Get a bird's eye view over all fields!"_s);
    imgBirdsEyeView->hide();
    bar->addWidget(imgBirdsEyeView);
    cbFilterBirdsEye = new QCheckBox(top);
    cbFilterBirdsEye->setObjectName(u"cbFilterBirdsEye"_s);
    setTranslatableText(cbFilterBirdsEye, u"Birds Eye View"_s);
    setTranslatableAccessibleName(cbFilterBirdsEye, u"Birds Eye View filter"_s);
    cbFilterBirdsEye->hide();
    bar->addWidget(cbFilterBirdsEye);
    // "Show Archives" lists the farm's archived seasons in the place of the recommendations.
    btnShowArchiveFields = new QPushButton(top);
    btnShowArchiveFields->setObjectName(u"btnShowArchiveFields"_s);
    setTranslatableText(btnShowArchiveFields, u"Show Archives"_s);
    bar->addWidget(btnShowArchiveFields);
    // "Reports" opens the report list of the farm's fields; it stays hidden until that page is built.
    btnStartReporting = new QPushButton(top);
    btnStartReporting->setObjectName(u"btnStartReporting"_s);
    setTranslatableText(btnStartReporting, u"Reports"_s);
    btnStartReporting->setFixedSize(104, 31);
    btnStartReporting->hide();
    bar->addWidget(btnStartReporting);
    imgAccuracy = new QPushButton(top);
    imgAccuracy->setObjectName(u"imgAccuracy"_s);
    setTranslatableText(imgAccuracy, u"Show Accuracy Analysis"_s);
    setTranslatableToolTip(imgAccuracy, u"Show Accuracy Analysis"_s);
    imgAccuracy->setCursor(Qt::PointingHandCursor);
    imgAccuracy->setFlat(true);
    imgAccuracy->hide();
    bar->addWidget(imgAccuracy);
    FilterRecommendations = new QLineEdit(top);
    FilterRecommendations->setObjectName(u"FilterRecommendations"_s);
    FilterRecommendations->setClearButtonEnabled(true);
    FilterRecommendations->setMaximumWidth(220);
    setTranslatableText(FilterRecommendations, u"Search"_s);
    setTranslatableAccessibleName(FilterRecommendations, u"Search"_s);
    FilterRecommendations->hide();
    // Also fires when code changes the text, which is why setPageControls blocks the signal while
    // it clears the box.
    connect(FilterRecommendations, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    bar->addWidget(FilterRecommendations);
    // The farm's title goes whole before the tools, which keep to the right, on a line of their own where the
    // page has no room for both.
    for (int i = bar->indexOf(btnLoadAanbevelings); i < bar->count(); ++i)
        bar->itemAt(i)->setAlignment(Qt::AlignRight);
    column->addWidget(top);
    m_topBar = top;

    // Holds the list and any widget that takes its place; showInListPlace switches between the
    // direct children of this panel.
    pnlAanbevelings = new QWidget(this);
    pnlAanbevelings->setObjectName(u"pnlAanbevelings"_s);
    auto* list = new QVBoxLayout(pnlAanbevelings);
    list->setContentsMargins(0, 0, 0, 0);
    lbAanbevelings = new AanbevelingsListView(pnlAanbevelings);
    lbAanbevelings->setObjectName(u"lbAanbevelings"_s);
    setTranslatableAccessibleName(lbAanbevelings, u"Recommendations"_s);
    attachList(lbAanbevelings);
    // The spray conditions follow the forecast day clicked last.
    connect(this, &AanbevelingsListPage::forecastDayClicked, this,
            [this](const QString& area) { sFireDangerArea = area; });
    list->addWidget(lbAanbevelings);
    // Resizes of the panel arrive in eventFilter, which refits the day columns.
    pnlAanbevelings->installEventFilter(this);
    column->addWidget(pnlAanbevelings, 1);

    // The weather panel opens below the list; the weather screens set its height.
    TabControl14 = new QTabWidget(this);
    TabControl14->setObjectName(u"TabControl14"_s);
    tbWSList = new QWidget(TabControl14);
    TabControl14->addTab(tbWSList, u"Dashboard"_s);
    // No height at all keeps the panel folded shut while it still has its place in the layout.
    TabControl14->setMaximumHeight(0);
    column->addWidget(TabControl14);

    lblPlaasnaam->installEventFilter(this);
    connect(imgBirdsEyeView, &QPushButton::clicked, this, &RecommendationsPage::birdsEyeViewRequested);
    // The toggled signal answers to setChecked as well as to the user, so code that sets the tick
    // without wanting a reaction goes through setBirdsEyeFilterQuietly.
    connect(cbFilterBirdsEye, &QCheckBox::toggled, this, &RecommendationsPage::birdsEyeFilterToggled);
    connect(btnStartReporting, &QPushButton::clicked, this, &RecommendationsPage::reportsRequested);
    connect(imgAccuracy, &QPushButton::clicked, this, &RecommendationsPage::accuracyRequested);
    connect(btnShowArchiveFields, &QPushButton::clicked, this, &RecommendationsPage::archiveFieldsRequested);
    connect(btnAanbevelingsHistory, &QPushButton::clicked, this, &RecommendationsPage::savedRecommendationsRequested);
    connect(mnuPrintCombined, &QAction::triggered, this, &RecommendationsPage::printCombinedRequested);
    connect(mnuPrintSeperatePages, &QAction::triggered, this, &RecommendationsPage::printSeparatePagesRequested);
    // The triggered signal, unlike toggled, is not sent by setChecked: setAutoReloadChecked can
    // show the stored state without it looking like the user's choice.
    connect(mnuAutoReloadRecommendations, &QAction::triggered, this, &RecommendationsPage::autoReloadToggled);
}

void RecommendationsPage::setFarmTitle(const QString& title)
{
    lblPlaasnaam->setText(title);
}

// Asks isHidden, not isVisible: the box counts as shown while it has not been hidden itself, even
// when the whole page is behind another tab.
bool RecommendationsPage::birdsEyeFilterOn() const
{
    return !cbFilterBirdsEye->isHidden() && cbFilterBirdsEye->isChecked();
}

// Shows and ticks the box together, or hides and unticks it, without birdsEyeFilterToggled being
// sent. The signals are let through again when the method returns.
void RecommendationsPage::setBirdsEyeFilterQuietly(bool on)
{
    const QSignalBlocker quiet(cbFilterBirdsEye);
    cbFilterBirdsEye->setVisible(on);
    cbFilterBirdsEye->setChecked(on);
}

// Leaves the tick as it was, unlike setBirdsEyeFilterQuietly.
void RecommendationsPage::showBirdsEyeFilter()
{
    cbFilterBirdsEye->show();
}

void RecommendationsPage::showReportsButton()
{
    btnStartReporting->show();
}

void RecommendationsPage::setReportsEnabled(bool enabled)
{
    btnStartReporting->setEnabled(enabled);
}

void RecommendationsPage::setAccuracyShown(bool shown)
{
    imgAccuracy->setVisible(shown);
}

void RecommendationsPage::setAutoReloadChecked(bool checked)
{
    mnuAutoReloadRecommendations->setChecked(checked);
}

// Opens the same menu as the PDF button, at a place the caller picks in screen coordinates.
void RecommendationsPage::popUpPrintOptions(const QPoint& globalPos)
{
    popUpMenu(*popPrintOptions, globalPos);
}

// Puts the given panel where the tab widget stood in the page's layout. The tab widget remains a
// child of the page, so it has to be hidden or it would lie loose over the other widgets. This
// works for one panel: afterwards the layout no longer holds TabControl14 to be replaced.
void RecommendationsPage::setWeatherPanel(QWidget* panel)
{
    delete layout()->replaceWidget(TabControl14, panel); // the old item is ours to free
    TabControl14->hide();
}

int RecommendationsPage::probeCardWidth() const
{
    return pnlAanbevelings->width();
}

void RecommendationsPage::setServices(ProgramServices* services)
{
    m_services = services;
    setListServices(services);
}

void RecommendationsPage::showWeatherDashboard()
{
    TabControl14->setCurrentWidget(tbWSList);
}

const ListGeometry& RecommendationsPage::geometry() const
{
    return lbAanbevelings->aanbevelings()->geometry();
}

// The top byte is the opacity and has to be given: 0xFF000000 is solid black, while 0x00000000
// would make the title invisible.
void RecommendationsPage::setTitleColour(quint32 argb)
{
    QPalette palette = lblPlaasnaam->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(argb));
    lblPlaasnaam->setPalette(palette);
}

// Empties the list but passes its present geometry back in, so the column widths outlast the rows.
// The tools that need rows are hidden, and a widget standing in the list's place gives way to the
// list again. The signal comes last, when all of this is done.
void RecommendationsPage::clearList()
{
    lbAanbevelings->aanbevelings()->reset({}, geometry());
    FilterRecommendations->hide();
    imgSplitRecommendations->hide();
    imgBirdsEyeView->hide();
    if (m_inPlace)
        showInListPlace(nullptr);
    Q_EMIT listCleared();
}

// Replaces all rows by a single one with the text and keeps the geometry. It does not touch the
// tools or the title.
void RecommendationsPage::showListMessage(const QString& text)
{
    std::vector<ListRow> rows;
    rows.push_back(messageRow(text));
    lbAanbevelings->aanbevelings()->reset(std::move(rows), geometry());
}

// Indicator and caption come and go together; the caption's text is set apart, by setBusyCaption,
// and may be set before or after.
void RecommendationsPage::setBusy(bool busy)
{
    AniIndicator9->setVisible(busy);
    Label37->setVisible(busy);
}

void RecommendationsPage::setBusyCaption(const QString& caption)
{
    Label37->setText(caption);
}

// Draws the current farm from the memory tables. A source, when given, is handed on to the row
// builder; a redraw such as the split arrow's gives none. In the title only the names are put in
// capitals: groep "Kaap" and plaas "Rivier" give "Recommendations: KAAP - RIVIER", with the first
// word translated.
void RecommendationsPage::LoadAanbevelingsList(const FarmListSource* source)
{
    if (!m_services)
        return;
    SignInState& signIn = m_services->signIn();
    // Both names are copied, so the title, the rows and the birds-eye button speak of the same
    // farm even if a handler of the signal sent below changes the selection.
    const QString G = signIn.sCurrentGroep;
    const QString P = signIn.sCurrentPlaas;

    // A list the user put in the recommendations' place since this load began keeps its place and its title.
    if (!m_inPlace)
        lblPlaasnaam->setText(translated(u"Recommendations: "_s) + (G + u" - "_s + P).toUpper());
    signIn.sCurrentView = u"recommendations"_s;
    Q_EMIT farmPaneCloseRequested();

    AanbevelingsInputs in;
    in.groep = G;
    in.plaas = P;
    in.dayLabels = m_dayLabels;
    // The settings count from 1 and the list from 0: "reenday1" becomes rainHeadings[0] and
    // "reenday4" rainHeadings[3].
    for (int k = 1; k <= 4; ++k)
        in.rainHeadings << m_services->ReadSetting(u"reenday"_s + QString::number(k));
    in.mayEditFields = signIn.bMayEditFields;
    in.mayEditData = signIn.bMayEditData;
    // Dismissing is offered only when something listens to the signal, so that connection has to
    // exist before the list is drawn.
    in.mayDismissIssues = isSignalConnected(QMetaMethod::fromSignal(&RecommendationsPage::assistantDismissRequested));
    in.splitView = signIn.bSplitView;
    in.birdsEyeFilter = cbFilterBirdsEye->isChecked();
    // The day columns are built for this width; relayoutColumns later compares the panel with the
    // width kept in the geometry.
    in.panelWidth = pnlAanbevelings->width();
    AanbevelingsBuild build = buildAanbevelingsRows(m_services->memory(), in, source);

    // Has to come before the check of m_inPlace: it may show the search box and the arrow, which
    // belong to the list and must be hidden again while another widget stands in its place.
    setPageControls(build.pageControls());
    if (m_inPlace)
        showInListPlace(m_inPlace);

    // One reset: the old rows go whole and nothing is painted half built.
    lbAanbevelings->setUpdatesEnabled(false);
    // The rows are moved out of the build here, so nothing after this may read them; its geometry
    // and flags remain usable.
    lbAanbevelings->aanbevelings()->reset(std::move(build.rows), build.geometry);
    lbAanbevelings->clearSelection();
    lbAanbevelings->setUpdatesEnabled(true);
    // From here on the model has a geometry made for real rows, and relayoutColumns may adjust it.
    m_built = true;
    // The search text was emptied above, so this pass marks each new row as shown.
    applyFilter();

    if (build.noFields)
        setTitleColour(0xFF000000);
    imgBirdsEyeView->setVisible(!G.isEmpty() && !P.isEmpty());
    // Sent last, so that listeners find rows, filter and tools in their final state.
    Q_EMIT listDrawn();
}

// Sets the tools that depend on the rows. The search box is emptied as well, so a caller has to
// run applyFilter once its rows are in place; both callers do.
void RecommendationsPage::setPageControls(const BuildPageControls& controls)
{
    {
        // Without the block, clearing would run applyFilter at once, during a load still over the
        // old rows.
        const QSignalBlocker quiet(FilterRecommendations);
        FilterRecommendations->clear();
    }
    FilterRecommendations->setVisible(searchBoxShown(controls.storedRows));
    imgSplitRecommendations->setVisible(controls.anySplit);
    // When the build names no area, the one chosen before stays and no signal is sent.
    if (controls.sprayArea) {
        sFireDangerArea = *controls.sprayArea;
        Q_EMIT fireDangerAreaSet(sFireDangerArea);
    }
}

// For rows changed outside LoadAanbevelingsList: the tools are set first, as that empties the
// search, and the filter then shows the rows again.
void RecommendationsPage::interactiveResultsDrawn(const BuildPageControls& controls)
{
    setPageControls(controls);
    applyFilter();
}

// Switches between the plain list and the one with the blocks of split fields. The wait form
// doubles as the lock: while it exists, further clicks are ignored.
void RecommendationsPage::imgSplitRecommendationsclick()
{
    // A click while the list is being drawn again would only undo it.
    if (m_splitWait || !m_services)
        return;
    m_splitWait = LoadWaitForm(u"Updating"_s, window());
    // The window gets its turn to paint before the list, which may be long, is drawn again.
    QTimer::singleShot(20, this, [this] {
        // A reference into the sign-in state, not a copy: LoadAanbevelingsList reads the flag from
        // there, so it has to be flipped before the redraw. The arrow follows last, to 90 when the
        // flag is now true and to 270 when it is false.
        bool& splitView = m_services->signIn().bSplitView;
        splitView = !splitView;
        LoadAanbevelingsList();
        // Removing the form also lifts the lock, so the arrow can be clicked again.
        delete m_splitWait.data();
        m_splitArrow->turnTo(splitView ? 90 : 270);
    });
}

qreal RecommendationsPage::splitArrowAngle() const
{
    return m_splitArrow->angle();
}

// Shows the given widget instead of the list, or the list again for null. The widget has to be a
// direct child of pnlAanbevelings, as only those are switched; with any other the panel would be
// left blank. For null the search box and the arrow are not brought back here: setPageControls
// decides on them at the next drawing.
void RecommendationsPage::showInListPlace(QWidget* list)
{
    m_inPlace = list;
    for (QWidget* child : pnlAanbevelings->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(list ? child == list : child == lbAanbevelings);
    if (list) {
        FilterRecommendations->hide();
        imgSplitRecommendations->hide();
    }
}

// A press arrives here when the child under the mouse did not take it. It is only noted; the
// release decides whether it was a click on the page.
void RecommendationsPage::mousePressEvent(QMouseEvent* event)
{
    m_pressOnPage = event->button() == Qt::LeftButton;
    TabPage::mousePressEvent(event);
}

// Press and release must both be of the left button. The note of the press is read and cleared in
// one step, so one press answers for at most one release.
void RecommendationsPage::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the page's own ground: clicks that no control took for itself. The title is left out, as its
    // double-click is the farm list's.
    const bool onPage = std::exchange(m_pressOnPage, false) && event->button() == Qt::LeftButton;
    // Null means bare page. The bar's background and the busy caption count as page too, since
    // neither has a click of its own.
    QWidget* under = childAt(event->position().toPoint());
    if (onPage && (!under || under == m_topBar || under == Label37))
        Q_EMIT tabAanbevelingsClicked();
    TabPage::mouseReleaseEvent(event);
}

// Gives the first field row with exactly this name, capitals included, or -1 when the list has
// none. Headers and messages have no field data and are passed over.
int RecommendationsPage::rowOfField(const QString& land) const
{
    const auto& rows = lbAanbevelings->aanbevelings()->rows();
    for (int i = 0; i < int(rows.size()); ++i) {
        if (const FieldData* f = rows[i].field(); f && f->land == land)
            return i;
    }
    return -1;
}

// A row found by rowOfField has field data, which is why the change may use field() without a
// check.
void RecommendationsPage::setCapturePicture(const QString& land, const QString& picture, const QString& hint)
{
    lbAanbevelings->aanbevelings()->updateRow(rowOfField(land), [&](ListRow& row) {
        row.field()->capturePicture = picture;
        row.field()->captureHint = hint;
    });
}

void RecommendationsPage::setFieldMarker(const QString& land, int marker)
{
    lbAanbevelings->aanbevelings()->updateRow(
        rowOfField(land), [marker](ListRow& row) { row.field()->authvar = QString::number(marker); });
}

// Looks up the newest issue the memory tables hold for the field and puts it in the row. A user
// who may not edit data gets an empty value instead, which takes the issue off the row.
void RecommendationsPage::showNextAssistantIssue(const QString& land)
{
    const int index = rowOfField(land);
    if (index < 0 || !m_services)
        return;
    const ListRow& row = lbAanbevelings->aanbevelings()->row(index);
    std::optional<AssistantIssue> next;
    if (m_services->signIn().bMayEditData)
        next = newestAssistantIssue(m_services->memory(), row.groep, row.plaas, land);
    lbAanbevelings->aanbevelings()->updateRow(index, [&next](ListRow& r) { r.field()->issue = next; });
}

// Answers in three steps: the current row if it is selected and is a field, otherwise the first
// field of the list, otherwise an empty string. A selected header therefore gives the first field,
// not the one below it.
QString RecommendationsPage::selectedField() const
{
    const auto* model = lbAanbevelings->aanbevelings();
    const QModelIndex current = lbAanbevelings->currentIndex();
    if (current.isValid() && lbAanbevelings->selectionModel()->isSelected(current)) {
        if (const FieldData* f = model->row(current.row()).field())
            return f->land;
    }
    for (const ListRow& row : model->rows()) {
        if (const FieldData* f = row.field())
            return f->land;
    }
    return {};
}

// Moves to the next or previous field, going round at the ends, and asks for its graphs. With 5
// rows and none current the walk starts at -1: forward gives 0, backward gives -2 and so wraps to
// 4. At most 100 rows are looked at; if none of them will do, the selection stays and the answer
// is false.
bool RecommendationsPage::stepField(int direction)
{
    const AanbevelingsModel* model = lbAanbevelings->aanbevelings();
    const int count = model->rowCount();
    if (count == 0 || direction == 0)
        return false;
    const QModelIndex current = lbAanbevelings->currentIndex();
    int index = current.isValid() ? current.row() : -1;
    // A farm's list is not endless; a walk that meets no field gives up rather than circling.
    for (int step = 0; step < 100; ++step) {
        index += direction > 0 ? 1 : -1;
        if (index >= count)
            index = 0;
        else if (index < 0)
            index = count - 1;
        const ListRow& row = model->row(index);
        const FieldData* field = row.field();
        // Headers, fields with a blank name and rows hidden by the search are stepped over, so the
        // walk keeps to what the user sees.
        if (!field || field->land.trimmed().isEmpty() || lbAanbevelings->isRowHidden(index))
            continue;
        lbAanbevelings->setCurrentIndex(model->index(index));
        lbAanbevelings->scrollTo(model->index(index));
        Q_EMIT fieldGraphsRequested(row.groep, row.plaas, field->land);
        return true;
    }
    return false;
}

// Unlike rowOfField this ignores capitals. It only selects and scrolls, without asking for graphs,
// and leaves the selection alone when no row matches.
void RecommendationsPage::selectFieldRow(const QString& land)
{
    const AanbevelingsModel* model = lbAanbevelings->aanbevelings();
    for (int i = 0; i < model->rowCount(); ++i) {
        if (const FieldData* f = model->row(i).field(); f && f->land.compare(land, Qt::CaseInsensitive) == 0) {
            lbAanbevelings->setCurrentIndex(model->index(i));
            lbAanbevelings->scrollTo(model->index(i));
            return;
        }
    }
}

// Hides the rows that do not match the search, in two passes. It relies on the row order: headers
// stand above their fields, and split blocks directly follow theirs. Rows of other kinds, such as
// a message, stay shown.
void RecommendationsPage::applyFilter()
{
    const AanbevelingsModel* model = lbAanbevelings->aanbevelings();
    const QString needle = FilterRecommendations->text().trimmed();
    const int n = model->rowCount();
    // All rows start as shown, so an empty search skips both passes and brings every row back.
    std::vector<char> shown(n, 1);
    if (!needle.isEmpty()) {
        bool fieldShown = false;
        for (int i = 0; i < n; ++i) {
            const ListRow& row = model->row(i);
            if (row.kind == RowKind::Field) {
                fieldShown = row.text.contains(needle, Qt::CaseInsensitive);
                shown[i] = fieldShown;
            } else if (row.kind == RowKind::SplitBlock) {
                // A block has no say of its own: it follows the field last met above it.
                shown[i] = fieldShown;
            }
        }
        // A header stays only while some field under it is shown.
        bool inGroup = false, inArea = false;
        // Runs upwards so that a header is reached after its fields. Take area, group 1, field
        // "Blok A", group 2, field "Kamp B" and the search "blok": "Kamp B" is hidden, group 2
        // finds inGroup false and is hidden, "Blok A" sets both flags, and group 1 and the area
        // stay. A group header resets only its own flag, as the area may span several groups.
        for (int i = n - 1; i >= 0; --i) {
            const ListRow& row = model->row(i);
            if (row.kind == RowKind::Field && shown[i]) {
                inGroup = inArea = true;
            } else if (row.kind == RowKind::GroupHeader) {
                shown[i] = inGroup;
                inGroup = false;
            } else if (row.kind == RowKind::AreaHeader) {
                shown[i] = inArea;
                inArea = false;
            }
        }
    }
    for (int i = 0; i < n; ++i)
        lbAanbevelings->setRowHidden(i, !shown[i]);
}

// Fits the day columns to a new panel width without building the rows again: only the two widths
// in the geometry change.
void RecommendationsPage::relayoutColumns()
{
    AanbevelingsModel* model = lbAanbevelings->aanbevelings();
    ListGeometry g = model->geometry();
    const int width = pnlAanbevelings->width();
    // Before the first build there is no list to fit, and a change of height alone leaves the
    // width as it was; both end here.
    if (!m_built || g.panelWidth == width)
        return;
    g.panelWidth = width;
    g.dayWidth = dayColumnWidth(width, g.weekly, g.volume, g.minDayWidth);
    model->setGeometry(g);
    lbAanbevelings->doItemsLayout();
}

// The resize is only watched and still goes on to the panel. The double-click on the title is used
// up here, so the label does not get it.
bool RecommendationsPage::eventFilter(QObject* watched, QEvent* event)
{
    // The day columns share the panel's width; they follow it when the window is resized.
    if (watched == pnlAanbevelings && event->type() == QEvent::Resize)
        relayoutColumns();
    if (watched == lblPlaasnaam && event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT farmTitleDoubleClicked(lblPlaasnaam);
        return true;
    }
    return TabPage::eventFilter(watched, event);
}

} // namespace ovira

#include "moc_recommendations_page.cpp"
