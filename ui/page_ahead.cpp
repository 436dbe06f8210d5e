#include "ui/page_ahead.h"

#include "ui/charts/chart_plot.h"

#include <QApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QStackedWidget>

namespace ovira {

namespace {

// Long enough for a double-click's two presses and a burst of typing to count as one spell of input.
constexpr int kQuietMs = 500;

} // namespace

void layOutHidden(QWidget& widget)
{
    // A hidden widget keeps its resize until it shows; handlers that set the sizes of what it holds (a column's
    // share of the width, say) run first, then its layout places its children at their final sizes.
    if (widget.testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent resize(widget.size(), QSize());
        QCoreApplication::sendEvent(&widget, &resize);
        widget.setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    if (QLayout* layout = widget.layout())
        layout->activate();
    const QObjectList children = widget.children();
    for (QObject* child : children)
        if (auto* inner = qobject_cast<QWidget*>(child); inner && !inner->isWindow() && !inner->isHidden())
            layOutHidden(*inner);
}

PageAhead::PageAhead(QStackedWidget& stack, QWidget& page, QObject* parent)
    : QObject(parent), m_stack(&stack), m_page(&page)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &PageAhead::step);
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &PageAhead::step);
    // Input anywhere, the stack's sizes and the page's first show.
    qApp->installEventFilter(this);
}

PageAhead::~PageAhead()
{
    qApp->removeEventFilter(this);
}

void PageAhead::start()
{
    if (m_done || !m_stack || !m_page)
        return;
    m_next.stop();
    m_quiet.start();
}

bool PageAhead::ready() const
{
    const QWidget* current = m_stack ? m_stack->currentWidget() : nullptr;
    return current && m_readiedAt.isValid() && current->geometry() == m_readiedAt;
}

bool PageAhead::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // The user is at work: the next step waits until the input stops.
        if (m_next.isActive() || m_quiet.isActive()) {
            m_next.stop();
            m_quiet.start();
        }
        break;
    case QEvent::Resize:
        // Another size for the pages: the page is readied again at it, once the window is quiet.
        if (watched == m_stack)
            start();
        break;
    case QEvent::Show:
        if (watched == m_page)
            finish();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PageAhead::step()
{
    if (m_done || !m_stack || !m_page)
        return;
    QWidget* current = m_stack->currentWidget();
    if (current == m_page) {
        finish();
        return;
    }
    if (!current || (mayRun && !mayRun()))
        return; // asked again when the pages next take a size, or start() is called
    const QRect target = current->geometry();
    if (target.isEmpty() || target == m_readiedAt)
        return;
    if (target != m_target) {
        m_target = target;
        m_laidOut = false;
        m_charts.clear();
    }
    if (!m_laidOut) {
        layOut();
        m_next.start();
        return;
    }
    // A step of one chart.
    if (!m_charts.empty()) {
        const QPointer<ChartPlot> chart = m_charts.back();
        if (!chart || !chart->isVisibleTo(m_page) || !chart->drawAheadStep())
            m_charts.pop_back();
    }
    if (m_charts.empty())
        m_readiedAt = m_target;
    else
        m_next.start();
}

void PageAhead::layOut()
{
    if (beforeLayout)
        beforeLayout();
    m_page->setGeometry(m_target);
    m_page->ensurePolished();
    layOutHidden(*m_page);
    m_laidOut = true;
    const QList<ChartPlot*> charts = m_page->findChildren<ChartPlot*>();
    // Taken from the back: the first found is drawn first.
    for (auto chart = charts.rbegin(); chart != charts.rend(); ++chart)
        if ((*chart)->isVisibleTo(m_page) && !(*chart)->rect().isEmpty())
            m_charts.push_back(*chart);
}

void PageAhead::finish()
{
    m_done = true;
    m_quiet.stop();
    m_next.stop();
    m_charts.clear();
    qApp->removeEventFilter(this);
}

} // namespace ovira
