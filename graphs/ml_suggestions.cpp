/*
 * Asks the service for learned field capacities and a simulation once a field's graphs are drawn,
 * and puts the answers on the charts. afterLoad posts the requests; LoadMLFieldCapacity and
 * LoadSimulation turn the replies into lines and answer boxes. Whether a depth's box is hidden is
 * the state the rest goes by: a box not hidden is a suggestion still open, with its value in
 * `suggested`. Accepting withdraws box and line first, posts the level, and then either reports
 * the acceptance or offers the suggestion again. Depths are counted from 1 in clicks and posts,
 * and from 0 in the arrays.
 */
#include "graphs/ml_suggestions.h"

#include "core/convert/dates.h"
#include "core/convert/numbers.h"
#include "core/graphs/field_capacity_replies.h"
#include "graphs/chart_menus.h"
#include "graphs/field_capacity.h"
#include "graphs/graphs_page.h"
#include "graphs/moisture_charts.h"
#include "ui/charts/chart_painters.h"
#include "ui/net/posting_threads.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QAction>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// The title is also the key by which removeLine and SetMLVWKNo find the line again, so it stays
// untranslated.
const QString kLine = u"ml_vwk"_s;
const QString kSimulation = u"simulation"_s;
const QColor kLineColour = QColor::fromRgba(0xFFFFA500);
const QColor kSimulationColour = QColor::fromRgba(0xFF00B865);
// In depth order. The names differ in case, and answerBox puts the name into its style selector,
// which must match the object name exactly.
const char* const kBoxNames[] = {"rectmlVWK1", "rectMLVWK2", "rectMLVWK3", "rectmlvwk4", "rectMLvwk5", "rectmlvwk6"};

// A small box with the accept picture; the picture is half transparent until the pointer is over it.
QToolButton* acceptButton(QWidget* parent, const QString& name, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(u"\u2714"_s);
    button->setAutoRaise(true);
    setTranslatableToolTip(button, hint);
    // Told by what it does, not by its tick.
    setTranslatableAccessibleName(button, hint);
    button->setStyleSheet(u"QToolButton { color: rgba(0, 140, 60, 128); font-weight: bold; }"
                          u"QToolButton:hover { color: rgba(0, 140, 60, 255); }"_s);
    return button;
}

// The style names the frame by its object name because QLabel is itself a QFrame: a plain QFrame
// rule would give the label inside a border of its own. The box starts hidden, which means no
// suggestion is open.
QFrame* answerBox(QWidget* parent, const QString& name)
{
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    box->setStyleSheet(u"QFrame#%1 { background: rgba(255, 248, 235, 230); border: 1px solid #FFA500; "
                       u"border-radius: 3px; }"_s.arg(name));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 0, 2, 0);
    row->setSpacing(2);
    box->hide();
    return box;
}

// A post about the field shown; its reply comes back to the page's operations.
std::shared_ptr<TMyThreadPostOnly> fieldPost(GraphsPage& page, const QString& script, const QString& fieldName)
{
    // The services must be set by now; afterLoad returns before posting when they are not.
    ProgramServices& services = *page.services();
    auto thread = std::make_shared<TMyThreadPostOnly>();
    thread->sURL = WhichURL(services.NetHTTPClient1().url(script));
    thread->sPostData = farmFields(page);
    // The scripts name the field differently, "land" for the suggestions and "field" for the
    // graphs, so the caller gives the name.
    thread->sPostData.add(fieldName, shownFieldOf(page).land);
    return thread;
}

const QString kSuggestionScript = u"/actcode/apps/ml_vwk.php"_s;

// A suggestion is the field's: it is set for the probe chosen in the probe menu, and for the field's own probe
// while none single is chosen. Unlike a level set on the charts, it needs no choice between two probes first.
QString suggestionProbe(const GraphsPage& page)
{
    // Trimmed only for the comparison: " All Probes " counts as no single choice, while a single
    // probe's name is passed on as it stands.
    const QString shown = page.sShownProbe.trimmed();
    return shown.isEmpty() || shown.compare(u"all probes"_s, Qt::CaseInsensitive) == 0 ? page.sCurrentProbe
                                                                                        : page.sShownProbe;
}

} // namespace

MLSuggestions::MLSuggestions(GraphsPage& page) : QObject(&page), m_page(page)
{
    // The boxes are made as children of the depth charts, so the page's charts must exist before
    // this object does.
    buildBoxes();
}

void MLSuggestions::buildBoxes()
{
    for (int i = 0; i < 6; ++i) {
        TimeChart* chart = m_page.charts->depthCharts[size_t(i)];
        QFrame* box = answerBox(chart, QString::fromLatin1(kBoxNames[i]));
        m_labels[size_t(i)] = new QLabel(box);
        m_labels[size_t(i)]->setTextFormat(Qt::PlainText);
        box->layout()->addWidget(m_labels[size_t(i)]);
        QToolButton* yes = acceptButton(box, u"imgMLYes%1"_s.arg(i + 1),
                                        u"Set field capacity lines to the recommended value"_s);
        box->layout()->addWidget(yes);
        // The click hands over the depth from 1, while placeBox below takes the array index from
        // 0.
        connect(yes, &QToolButton::clicked, this, [this, i] { imgMLYes1Click(i + 1); });
        boxes[size_t(i)] = box;
        accepts[size_t(i)] = yes;
        // The box follows its line when the axes change.
        connect(chart, &QCustomPlot::afterReplot, box, [this, i] { placeBox(i); });
    }
    TimeChart* first = m_page.charts->depthCharts[0];
    rectMLVWKAll = answerBox(first, u"rectMLVWKAll"_s);
    auto* caption = new QLabel(rectMLVWKAll);
    setTranslatableText(caption, u"Accept all"_s);
    rectMLVWKAll->layout()->addWidget(caption);
    imgMLYesAll = acceptButton(rectMLVWKAll, u"imgMLYesAll"_s, u"Set all recommended field lines at once"_s);
    rectMLVWKAll->layout()->addWidget(imgMLYesAll);
    connect(imgMLYesAll, &QToolButton::clicked, this, &MLSuggestions::imgMLYesAllClick);
    connect(first, &QCustomPlot::afterReplot, rectMLVWKAll, [this, first] {
        // In the days ahead too, at the end away from the first depth's own box.
        const QRect plot = first->axisRect()->rect();
        rectMLVWKAll->adjustSize();
        // Starts 4 pixels right of the present moment, but moves left when the box would run over
        // the plot's edge. With now at pixel 500, the edge at 520 and a box 60 wide, x is the
        // smaller of 504 and 458.
        const int x = std::min(first->timeToPixel(nowAsDays()) + 4, plot.right() - rectMLVWKAll->width() - 2);
        const int own = int(first->yAxis->coordToPixel(double(suggested[0])));
        // The first depth's own box in the lower half sends this one to the top; otherwise, or
        // with that box hidden, it goes to the bottom.
        const bool ownLow = !boxes[0]->isHidden() && own > plot.center().y();
        rectMLVWKAll->move(x, ownLow ? plot.top() + 20 : plot.bottom() - rectMLVWKAll->height() - 2);
    });
}

void MLSuggestions::placeBox(int index)
{
    QFrame* box = boxes[size_t(index)];
    // Asks for the box's own hidden flag. A visibility test would also fail while a parent widget
    // is not shown, though the suggestion is open.
    if (box->isHidden())
        return;
    TimeChart* chart = m_page.charts->depthCharts[size_t(index)];
    const QRect plot = chart->axisRect()->rect();
    box->adjustSize();
    // At the end of its line, in the days ahead that hold no readings, and clear of the read-out at the top.
    const int y = int(chart->yAxis->coordToPixel(double(suggested[size_t(index)])));
    const int highest = plot.top() + 20;
    // The upper bound is raised to `highest` because std::clamp needs its bounds in order. With a
    // plot from 10 to 40 and a box 20 high, the lowest place would be 20, above the highest
    // allowed 30, so the box goes to 30.
    const int top = std::clamp(y - box->height() / 2, highest, std::max(highest, plot.bottom() - box->height()));
    const int x = std::min(chart->timeToPixel(nowAsDays()) + 4, plot.right() - box->width() - 2);
    box->move(x, top);
}

void MLSuggestions::afterLoad(bool drawn)
{
    ProgramServices* services = m_page.services();
    if (!drawn || !services)
        return;
    const SignInState& state = services->signIn();
    // An archived season is only looked at: suggestions and simulations are of the live season.
    if (state.bHistoryMode)
        return;
    if (state.bMayEditData)
        RequestMLFieldCapacity();
    // The simulation changes nothing at the service, so showing the analysis tools is enough for
    // it where the edit right is missing; its menu entry must be ticked in both cases.
    if ((state.bMayEditData || m_page.bShowAnalysisTools) && m_page.menus->mnuAutoSimulate->isChecked())
        RequestSimulation();
}

void MLSuggestions::RequestMLFieldCapacity()
{
    auto thread = fieldPost(m_page, kSuggestionScript, u"land"_s);
    thread->bDetermineVWK = true;
    // The reply is tied to the field open now, so one that arrives after another field was opened
    // is not drawn there.
    thread->stillWanted = stillOnField(m_page);
    m_page.startPost(thread);
}

void MLSuggestions::RequestSimulation()
{
    const SimulationPeriod period = autoSimulationPeriod(QDate::currentDate());
    auto thread = fieldPost(m_page, u"/actcode/apps/getgrafieke.php"_s, u"field"_s);
    thread->sPostData.add(u"load"_s, period.load)
        .add(u"startfrom"_s, period.startFrom);
    thread->bDetermineSimulation = true;
    thread->stillWanted = stillOnField(m_page);
    m_page.startPost(thread);
}

void MLSuggestions::removeLine(int index)
{
    TimeChart* chart = m_page.charts->depthCharts[size_t(index)];
    // Runs backwards because a removal moves the later series down one place, and going forwards
    // would skip one.
    for (int i = chart->seriesCount() - 1; i >= 0; --i)
        if (chart->series(i)->title() == kLine)
            chart->removeSeries(i);
    chart->replotChart();
}

void MLSuggestions::drawLine(int index)
{
    // Taking the old line away first keeps one suggestion line per chart, however often a reply is
    // drawn.
    removeLine(index);
    TimeChart* chart = m_page.charts->depthCharts[size_t(index)];
    const double v = double(suggested[size_t(index)]);
    const double now = nowAsDays();
    ChartSeries& line = chart->addSeries(SeriesKind::Line, kLine, kLineColour);
    line.setInLegend(false);
    line.setLineWidth(0.6);
    // Two points at the same level make a flat line over the last four weeks: a present of 45000.6
    // gives 44972 to 45000.6.
    line.setData(SeriesData{{std::floor(now) - 28, now}, {v, v}, {}, {}});
    chart->replotChart();
}

// Has to follow each change to the single boxes, since the box for all shows exactly while at
// least one of them is open.
void MLSuggestions::updateAllBox()
{
    bool any = false;
    for (QFrame* box : boxes)
        any = any || !box->isHidden();
    rectMLVWKAll->setVisible(any);
    if (any)
        rectMLVWKAll->raise();
}

// Only the boxes go; lines already drawn stay until removeLine or drawLine replaces them.
void MLSuggestions::hideAll()
{
    for (QFrame* box : boxes)
        box->hide();
    rectMLVWKAll->hide();
}

void MLSuggestions::LoadMLFieldCapacity(const QByteArray& reply)
{
    // A reply that gives no levels leaves the boxes and lines as they were.
    const auto levels = readFieldCapacitySuggestions(reply);
    if (!levels)
        return;
    hideAll();
    for (int i = 0; i < 6; ++i) {
        const double v = (*levels)[size_t(i)];
        // Stored before the test for zero, so a depth without a suggestion does not keep the value
        // of an earlier reply.
        suggested[size_t(i)] = float(v);
        if (v == 0) {
            removeLine(i);
            continue;
        }
        m_labels[size_t(i)]->setText(translated(u"Learned:"_s) + u" "_s + formatNumber(v));
        drawLine(i);
        boxes[size_t(i)]->show();
        boxes[size_t(i)]->raise();
        // Must come after show(), because placeBox does nothing for a hidden box, and the box was
        // still hidden when drawLine redrew the chart.
        placeBox(i);
    }
    updateAllBox();
}

void MLSuggestions::postFeedback(int depth, const QString& reason)
{
    // Goes to the same script as the request; `feedback` and bFeedbackOnly set it apart. `reason`
    // is either "ACCEPTED" or the level the user chose instead.
    auto thread = fieldPost(m_page, kSuggestionScript, u"land"_s);
    thread->sPostData.add(u"diepte"_s, QString::number(depth))
        .add(u"reason"_s, reason)
        .add(u"feedback"_s, u"1"_s);
    thread->bDetermineVWK = true;
    thread->bFeedbackOnly = true;
    m_page.startPost(thread);
}

void MLSuggestions::imgMLYes1Click(int depth)
{
    accept(depth, false, {});
}

void MLSuggestions::imgMLYesAllClick()
{
    rectMLVWKAll->hide();
    // The open depths are collected before the first is accepted, because accepting hides boxes
    // and would change the answer to this test.
    QList<int> depths;
    for (int i = 0; i < 6; ++i)
        if (!boxes[size_t(i)]->isHidden() && suggested[size_t(i)] != 0)
            depths << i + 1;
    acceptInOrder(depths, {});
}

void MLSuggestions::acceptInOrder(QList<int> depths, QList<int> failed)
{
    // The end of the chain, where failures are told in one message instead of one per depth. With
    // depths 1, 3 and 5 and a failure at 3, all three are tried and the message names 3.
    if (depths.isEmpty()) {
        if (!failed.isEmpty()) {
            QStringList names;
            for (int d : std::as_const(failed))
                names << QString::number(d);
            ShowPlainMessage(translated(u"Error saving. Please try again."_s) + u"\n"_s +
                             translated(u"Not saved for depth:"_s) + u" "_s + names.join(u", "_s));
        }
        return;
    }
    const int depth = depths.takeFirst();
    // One at a time, so the service hears the depths in order.
    accept(depth, true, [this, depths, failed, depth](bool ok) mutable {
        // `failed` is the callback's own copy, handed on to the next step, so no member has to
        // keep the state of the run.
        if (!ok)
            failed << depth;
        acceptInOrder(depths, failed);
    });
}

void MLSuggestions::accept(int depth, bool quiet, std::function<void(bool)> next)
{
    const size_t i = size_t(depth - 1);
    // Withdrawn before the service answers, so the same suggestion cannot be clicked twice while
    // its post is on its way.
    boxes[i]->hide();
    removeLine(int(i));
    // Widening the stored float brings in stray digits, as 0.35 turning into 0.34999999404; they
    // are rounded off before the value is posted and the lines are shifted.
    const double v = roundHalfEven(double(suggested[i]), 6);
    FieldCapacityPost post;
    post.probe = suggestionProbe(m_page);
    post.depth = depth;
    post.vwk = formatNumber(v);
    // Field and probe are both fixed at the moment of posting: by the time the answer comes, the
    // user may have opened another field or chosen another probe.
    const auto onField = stillOnField(m_page);
    const QString probe = post.probe;
    postFieldCapacity(m_page, post, [this, depth, i, v, quiet, next, onField, probe](WriteOutcome outcome) {
        const bool ok = outcome == WriteOutcome::Sukses;
        // The charts now show another field, so neither lines nor boxes are touched.
        if (!onField()) {
            if (!ok && !quiet)
                ShowMessageTranslated(u"Error saving. Please try again."_s);
            if (next)
                next(ok);
            return;
        }
        if (ok) {
            // Only a value the service holds is reported as accepted.
            postFeedback(depth, u"ACCEPTED"_s);
            shiftProbeLines(*m_page.charts->depthCharts[i], probe, v);
            Q_EMIT m_page.fieldCapacityChanged();
            showReloadPanel(m_page);
        } else {
            if (!quiet)
                ShowMessageTranslated(u"Error saving. Please try again."_s);
            // The suggestion is still open: offer it again.
            drawLine(int(i));
            boxes[i]->show();
            placeBox(int(i));
        }
        // Needed after either outcome: the box for all goes when the last suggestion was taken,
        // and comes back when a refused one is open again.
        updateAllBox();
        if (next)
            next(ok);
    });
}

void MLSuggestions::SetMLVWKNo(int depth, double value)
{
    // Without an open suggestion there is nothing to turn down, so no feedback goes out when a
    // level is simply changed.
    if (depth < 1 || depth > 6 || boxes[size_t(depth - 1)]->isHidden())
        return;
    boxes[size_t(depth - 1)]->hide();
    TimeChart* chart = m_page.charts->depthCharts[size_t(depth - 1)];
    for (int i = 0; i < chart->seriesCount(); ++i)
        if (chart->series(i)->title() == kLine) {
            // Leaving the loop here is enough, since drawLine keeps one such line per chart, and
            // the indexes behind it have just moved.
            chart->removeSeries(i);
            break;
        }
    chart->replotChart();
    updateAllBox();
    postFeedback(depth, formatNumber(value));
}

void MLSuggestions::LoadSimulation(const QByteArray& reply)
{
    const SimulationLines lines = readSimulationLines(reply, nowAsDays());
    const std::pair<TimeChart*, const PointRun*> targets[] = {{m_page.charts->chartRegs1, &lines.top},
                                                                {m_page.charts->chartRegs2, &lines.bottom}};
    for (const auto& [chart, points] : targets) {
        // The former simulation is taken off first, so repeated replies do not pile up lines. The
        // new one goes behind the series already there, which leaves the fixed positions at the
        // front of the soil charts as they are.
        for (int i = chart->seriesCount() - 1; i >= 0; --i)
            if (chart->series(i)->title() == kSimulation) {
                chart->removeSeries(i);
                break;
            }
        ChartSeries& line = chart->addSeries(SeriesKind::Line, kSimulation, kSimulationColour);
        line.setInLegend(false);
        line.setLineWidth(0.5);
        line.setTransparency(20);
        line.setData(SeriesData{points->times, points->values, {}, {}});
        chart->replotChart();
    }
}

} // namespace ovira

#include "moc_ml_suggestions.cpp"
