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
    m_quiet = new UserQuiet(kQuietMs, UserQuiet::Moves::Ignored, this);
    connect(m_quiet, &UserQuiet::quiet, this, &PageAhead::step);
    // The user is at work: the next step waits until the input stops.
    connect(m_quiet, &UserQuiet::input, this, [this] {
        if (m_next.isActive()) {
            m_next.stop();
            m_quiet->start();
        }
    });
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &PageAhead::step);
    // The stack's sizes and the page's first show.
    stack.installEventFilter(this);
    page.installEventFilter(this);
}

PageAhead::~PageAhead()
{
    stopWatching();
}

void PageAhead::start()
{
    if (m_done || !m_stack || !m_page)
        return;
    m_next.stop();
    m_quiet->start();
}

bool PageAhead::ready() const
{
    const QWidget* current = m_stack ? m_stack->currentWidget() : nullptr;
    return current && m_readiedAt.isValid() && current->geometry() == m_readiedAt;
}

bool PageAhead::eventFilter(QObject* watched, QEvent* event)
{
    // Another size for the pages: the page is readied again at it, once the window is quiet.
    if (event->type() == QEvent::Resize && watched == m_stack)
        start();
    else if (event->type() == QEvent::Show && watched == m_page)
        finish();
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
    m_next.stop();
    m_charts.clear();
    stopWatching();
}

void PageAhead::stopWatching()
{
    if (m_stack)
        m_stack->removeEventFilter(this);
    if (m_page)
        m_page->removeEventFilter(this);
    // Nothing waits on the input any more: the program's events no longer pass by it. Freed once back in the event
    // loop, as this may be its own call.
    if (m_quiet) {
        m_quiet->stop();
        m_quiet->deleteLater();
    }
}

} // namespace ovira
