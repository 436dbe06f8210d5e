/*
 * Slides a fixed-width panel in and out over the right edge of its host widget, showing one of two
 * stacked calculators. Opening picks the calculator, sets the open flag and animates the position;
 * closing animates back to the edge and hides the panel when the slide has ended. The flag is set
 * before each slide starts, because the finished handler and the resize handling go by it. The
 * install function ties the panel to the grid: a calculator button hands its row to the flow
 * calculator, and a saved result is written back to the matching rows.
 */
#include "fieldsetup/calculators_drawer.h"

#include "fieldsetup/faster_more_wizard.h"
#include "fieldsetup/field_setup_page.h"
#include "fieldsetup/flow_meter_calculator.h"
#include "fieldsetup/sensor_pages.h"
#include "fieldsetup/setup_grid.h"
#include "fieldsetup/setup_setters.h"
#include "ui/shared_helpers.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Also fixes where the slides end: over a host 1000 wide the open drawer stands at x = 750 and the
// closed one at x = 1000.
constexpr int kWidth = 250;

} // namespace

CalculatorsDrawer::CalculatorsDrawer(ProgramServices& services, QWidget* host) : QFrame(host)
{
    setObjectName(u"mvCalculators"_s);
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    TabControl7 = new QStackedWidget(this);
    TabControl7->setObjectName(u"TabControl7"_s);
    tabCalcFlowMeter = new FlowMeterCalculator(services, TabControl7);
    tabCalcMeerGouer = new FasterMoreWizard(TabControl7);
    TabControl7->addWidget(tabCalcFlowMeter);
    TabControl7->addWidget(tabCalcMeerGouer);
    column->addWidget(TabControl7);
    // The wizard has no buttons of its own; its "Cancel" is the drawer's, under the wizard's scrolling room, so it
    // shows whole however far the wizard runs below the drawer's height.
    auto* cancel = new QPushButton(translated(u"Cancel"_s), this);
    cancel->setObjectName(u"btnCloseMVCalcWizard"_s);
    cancel->setStyleSheet(u"QPushButton { background: #2e9e44; color: white; border-radius: 4px; padding: 4px; }"_s);
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(4, 4, 4, 4);
    foot->addWidget(cancel);
    column->addLayout(foot);
    // The flow meter was added first and is therefore the current page, so the button starts
    // hidden. The signal below is connected after both pages are in, and reports later switches
    // only.
    cancel->hide();
    connect(TabControl7, &QStackedWidget::currentChanged, cancel,
            [this, cancel] { cancel->setVisible(TabControl7->currentWidget() == tabCalcMeerGouer); });
    connect(cancel, &QPushButton::clicked, this, &CalculatorsDrawer::btnCloseMVCalcClick);
    connect(tabCalcFlowMeter, &FlowMeterCalculator::closeRequested, this, &CalculatorsDrawer::btnCloseMVCalcClick);
    m_slide = new QPropertyAnimation(this, "pos", this);
    m_slide->setDuration(200);
    // Both slides end here, and the flag tells them apart: after opening the drawer stays, after
    // closing it hides.
    connect(m_slide, &QPropertyAnimation::finished, this, [this] {
        if (!m_open)
            hide();
    });
    // The drawer is in no layout of the host, so it must watch the host's resizes to keep its
    // height and edge.
    host->installEventFilter(this);
    hide();
}

// During a slide only the size is adjusted, since the animation is setting the position at that
// time.
void CalculatorsDrawer::place()
{
    QWidget* host = parentWidget();
    resize(kWidth, host->height());
    if (m_slide->state() != QAbstractAnimation::Running)
        move(m_open ? host->width() - kWidth : host->width(), 0);
}

void CalculatorsDrawer::open(QWidget* page)
{
    TabControl7->setCurrentWidget(page);
    QWidget* host = parentWidget();
    m_open = true;
    resize(kWidth, host->height());
    // Only a hidden drawer is parked beyond the edge. One already in view starts from where it
    // stands, so reopening it in the middle of closing turns it round without a jump.
    if (isHidden())
        move(host->width(), 0);
    show();
    raise();
    // Starting a running animation does nothing, so it is stopped before it gets its new ends.
    m_slide->stop();
    m_slide->setStartValue(pos());
    m_slide->setEndValue(QPoint(host->width() - kWidth, 0));
    m_slide->start();
}

void CalculatorsDrawer::openFlowMeter()
{
    open(tabCalcFlowMeter);
}

void CalculatorsDrawer::openFasterMore()
{
    tabCalcMeerGouer->WizardFasterMoreCalc();
    open(tabCalcMeerGouer);
}

// The flag is cleared at the first call, so a second click during the slide out does not restart
// it.
void CalculatorsDrawer::btnCloseMVCalcClick()
{
    if (!m_open)
        return;
    m_open = false;
    m_slide->stop();
    m_slide->setStartValue(pos());
    m_slide->setEndValue(QPoint(parentWidget()->width(), 0));
    m_slide->start();
}

// Stopping the slide early does not raise its finished signal, so the drawer is hidden here
// directly.
void CalculatorsDrawer::closeAtOnce()
{
    m_open = false;
    m_slide->stop();
    hide();
}

bool CalculatorsDrawer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void CalculatorsDrawer::paintEvent(QPaintEvent*)
{
    // Nine tenths opaque: the page shows faintly through.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(248, 248, 248, 230));
    painter.setPen(QColor(0xFFB0B0B0u));
    painter.drawLine(0, 0, 0, height());
}

CalculatorsDrawer* installCalculatorsDrawer(FieldSetupPage& page, ProgramServices& services)
{
    auto* drawer = new CalculatorsDrawer(services, &page);
    SetupGridModel* model = page.model;
    FlowMeterCalculator* flow = drawer->tabCalcFlowMeter;
    QObject::connect(&page, &FieldSetupPage::pageOpening, drawer, &CalculatorsDrawer::closeAtOnce);
    QObject::connect(page.lbFieldSetup->gridDelegate(), &SetupGridDelegate::buttonClicked, drawer,
                     [&page, model, drawer, flow](const QModelIndex& index) {
                         const QString key = index.data(SetupGridModel::KeyRole).toString();
                         // The grid serves other pages too, so both the shown page and the key of
                         // the clicked cell are checked.
                         if (page.shownPage() != SetupPageId::SensorsRainFlow ||
                             (key != u"calculator1"_s && key != u"calculator2"_s))
                             return;
                         const SetupRow& row = model->row(index.row());
                         const int port = key == u"calculator1"_s ? 1 : 2;
                         const FlowMeterPort target{page.setters->groep(), page.setters->plaas(), row.identity.land,
                                                    row.identity.probe, port};
                         drawer->openFlowMeter();
                         flow->imgCalculateFlowClick(
                             target, flowCalculatorInputs(row, port),
                             row.values.value(port == 1 ? u"reenmetertipsmm"_s : u"reenmetertipsmm2"_s));
                     });
    // A saved factor shows in its edit without being saved again, and the next opening finds the inputs.
    QObject::connect(flow, &FlowMeterCalculator::saved, &page,
                     [&page, model](const FlowMeterPort& port, const QString& factor, const QStringList& inputs) {
                         // If the user has moved to another page or farm by now, the model's rows
                         // are no longer those the factor was saved for.
                         if (page.shownPage() != SetupPageId::SensorsRainFlow || page.setters->groep() != port.groep ||
                             page.setters->plaas() != port.plaas)
                             return;
                         // Port 2 writes "reenmetertipsmm2" and "raindisplay2"; port 1 uses the
                         // same keys without a suffix.
                         const QString n = port.port == 1 ? QString() : u"2"_s;
                         for (int r = 0; r < model->rowCountOf(); ++r) {
                             const SetupRow& row = model->row(r);
                             if (row.kind != SetupRowKind::Cells || row.identity.land != port.land ||
                                 row.identity.probe != port.probe)
                                 continue;
                             model->setValueQuietly(r, u"reenmetertipsmm"_s + n, factor);
                             model->setValueQuietly(r, u"raindisplay"_s + n, inputs.value(4));
                             // The order must match the first four inputs; the fifth, at index 4,
                             // is the display value above. These keys take no port suffix, so both
                             // ports of a row share them. An input that is absent is written as
                             // empty text.
                             const QStringList keys = {u"drippersnavloeimeter"_s, u"drippersperha"_s,
                                                       u"literperpulse"_s, u"treesperha"_s};
                             for (int i = 0; i < keys.size(); ++i)
                                 model->setValueQuietly(r, keys[i], inputs.value(i));
                         }
                     });
    return drawer;
}

} // namespace ovira

#include "moc_calculators_drawer.cpp"
