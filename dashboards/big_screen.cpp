/*
 * Paints the hourly overview as rows in a scroll area and runs the refreshes that fill it. A title
 * click or a timer tick ends in lblBigScreenStatusClick, which builds a request from the sign-in
 * state and gives it to startHourlyRequest with a check that the reply is still wanted. The reply
 * comes back to LoadBigScreen, which hands the rows to the list or reports the failure. m_running
 * spans a refresh, from the request until finished(), and holds off timer ticks meanwhile.
 */
#include "dashboards/big_screen.h"

#include "dashboards/dashboard_pages.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QCheckBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Outlines the heading row and the fields that carry no colour of their own.
constexpr QRgb kGrey = 0xFF808080;
const QString kNotReceived = u"Problem with recommendations received. Please try again."_s;

} // namespace

HourlyOverviewList::HourlyOverviewList(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(u"lbBigScreen"_s);
    // A screen reader reaching the rows hears what they are.
    setTranslatableAccessibleName(this, u"Hourly overview"_s);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(kHourlyRowHeight);
    // Rows are 16 high: the text's descent (an underscore) must fit inside them.
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
}

void HourlyOverviewList::clear()
{
    m_overview.reset();
    updateScrollBar();
    viewport()->update();
}

void HourlyOverviewList::setRows(std::shared_ptr<const HourlyOverview> overview)
{
    m_overview = std::move(overview);
    // The width of this drawing: a later resize changes the next one only.
    m_hourWidth = hourColumnWidth(width());
    updateScrollBar();
    viewport()->update();
}

int HourlyOverviewList::rowCount() const
{
    // The heading counts as a row: an overview without fields has 1 row, no overview has 0.
    return m_overview ? 1 + int(m_overview->rows.size()) : 0;
}

QString HourlyOverviewList::cellText(int row, int column) const
{
    if (!m_overview || row < 0 || row >= rowCount() || column < 0)
        return {};
    if (row == 0)
        return column == 0 ? translated(u"Field"_s) : m_overview->headings.value(column - 1);
    // Row 1 is the first field, so the index is one less than the row. A column past the last hour
    // gives an empty text through value().
    const HourlyOverviewRow& field = m_overview->rows[size_t(row - 1)];
    return column == 0 ? field.field : field.cells.value(column - 1);
}

QRect HourlyOverviewList::cellRect(int row, int column) const
{
    const int top = row * kHourlyRowHeight;
    if (column == 0)
        return {0, top, kHourlyNameWidth, kHourlyRowHeight};
    return {kHourlyNameWidth + (column - 1) * m_hourWidth, top, m_hourWidth, kHourlyRowHeight};
}

void HourlyOverviewList::updateScrollBar()
{
    // With 31 rows of 16 the content is 496 high, and a viewport of 400 leaves a range of 0 to 96.
    // Content that fits gives 0 instead of a negative end.
    const int content = rowCount() * kHourlyRowHeight;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

void HourlyOverviewList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

void HourlyOverviewList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}

void HourlyOverviewList::paintEvent(QPaintEvent* event)
{
    if (!m_overview)
        return;
    QPainter p(viewport());
    const int offset = verticalScrollBar()->value();
    p.translate(0, -offset);
    // The painter is shifted up by the scroll offset, so the exposed area is moved down into
    // content coordinates. Scrolled by 40, an exposed strip from 0 to 15 becomes 40 to 55 and
    // touches rows 2 and 3.
    const QRect dirty = event->rect().translated(0, offset);
    const int first = std::max(0, dirty.top() / kHourlyRowHeight);
    const int last = std::min(rowCount() - 1, dirty.bottom() / kHourlyRowHeight);
    const int width = viewport()->width();
    QFont bold = font();
    bold.setBold(true);
    const QPalette& colours = palette();

    for (int row = first; row <= last; ++row) {
        const QRect line(0, row * kHourlyRowHeight, width, kHourlyRowHeight);
        p.fillRect(line, row % 2 ? colours.alternateBase() : colours.base());
        const bool heading = row == 0;
        const HourlyOverviewRow* field = heading ? nullptr : &m_overview->rows[size_t(row - 1)];
        const QStringList& cells = heading ? m_overview->headings : field->cells;
        QColor outline(kGrey);
        if (field && field->colour) {
            outline = QColor::fromRgba(*field->colour);
            QColor tint = outline;
            // A tenth of the colour's own opacity: an opaque colour tints at 0.1, a
            // half-transparent one at 0.05. The outline keeps the full colour.
            tint.setAlphaF(0.1 * outline.alphaF());
            p.fillRect(line, tint);
        }
        p.setFont(heading ? bold : font());
        p.setPen(colours.color(QPalette::Text));
        p.drawText(cellRect(row, 0).adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   cellText(row, 0));
        for (int k = 0; k < cells.size(); ++k) {
            const QRect cell = cellRect(row, k + 1);
            // Cells run left to right, so the first one beyond the edge ends the row.
            if (cell.left() > width)
                break;
            p.setPen(colours.color(QPalette::Text));
            p.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, cells[k]);
            p.setPen(outline);
            p.drawLine(cell.topLeft(), cell.bottomLeft());
            // The heading cells close on both sides; a field's row only after its last hour.
            if (heading || k == cells.size() - 1)
                p.drawLine(cell.topRight(), cell.bottomRight());
        }
    }
}

BigScreenOverview::BigScreenOverview(BigScreenPage& page, QObject* parent) : QObject(parent), m_page(page) {}

QString BigScreenOverview::title() const
{
    return translated(u"Hourly Recommendations: "_s) + m_plaas.toUpper();
}

void BigScreenOverview::tmrBigScreenTimer()
{
    // Only ticks wait for a running refresh; a click starts another, whose newer load number makes
    // the earlier reply stale.
    if (m_running)
        return;
    lblBigScreenStatusClick();
}

void BigScreenOverview::lblBigScreenStatusClick()
{
    if (!m_services || !startHourlyRequest)
        return;
    m_page.aniBigScreen->setEnabled(true);
    m_page.aniBigScreen->show();
    SignInState& state = m_services->signIn();
    // The stored log-in, read again: the overview may run on a wall for days.
    const QString user = m_services->ReadSetting(u"username"_s);
    const QString password = m_services->ReadSetting(u"password"_s);
    // An empty stored value leaves what the session already holds.
    if (!user.isEmpty())
        state.sCurrentUser = user;
    if (!password.isEmpty())
        state.sCurrentPassword = password;

    RecommendationsRequest request;
    request.sUser = state.sCurrentUser;
    request.sPW = state.sCurrentPassword;
    request.sGroep = state.sCurrentGroep;
    request.sPlaas = state.sCurrentPlaas;
    request.sImperial = state.sImperial;
    request.bHourly = true;
    request.sHours = u"30"_s;
    m_plaas = state.sCurrentPlaas;
    // Set before the request starts, as m_quietFailure is: were the reply delivered inside the
    // call, setting it afterwards would leave the flag on with nothing running.
    m_running = true;
    // How a failure is told is settled now: a refresh started while auto refresh was on answers in the
    // title also when the box is unticked before its reply is in.
    m_quietFailure = m_page.cbAutoRefreshBigScreen->isChecked();
    const LoadToken token = m_loads.next(state.sCurrentGroep, state.sCurrentPlaas, {});
    const SessionStamp stamp = state.stamp();
    // The object is tested first because the other two tests reach through it. A reply is then
    // dropped if a newer load has begun or if the sign-in state no longer matches the stamp for
    // this farm.
    auto stillWanted = [self = QPointer(this), token, stamp] {
        return self && self->m_loads.isNewest(token) && self->m_services->signIn().isCurrent(stamp, StampScope::Farm);
    };
    startHourlyRequest(request, stillWanted, [self = QPointer(this)](std::shared_ptr<const HourlyOverview> o) {
        if (!self)
            return;
        self->LoadBigScreen(std::move(o));
    });
}

void BigScreenOverview::stop()
{
    // A newer number makes every reply on its way stale.
    m_loads.next({}, {}, {});
    // The replies made stale above will not end the refresh, so it is ended here; otherwise timer
    // ticks would go on being skipped.
    finished();
}

void BigScreenOverview::finished()
{
    m_running = false;
    m_page.aniBigScreen->hide();
}

void BigScreenOverview::failed(const QString& message)
{
    finished();
    // A wall display left refreshing must not pile up message boxes: the title says it instead.
    if (m_quietFailure) {
        m_page.lblBigScreenStatus->setText(title() + u" \u2014 "_s + translated(message));
        return;
    }
    // Puts the plain title back, in case an earlier quiet failure was still written in it.
    m_page.lblBigScreenStatus->setText(title());
    ShowMessageTranslated(message, {}, m_page.window());
}

void BigScreenOverview::LoadBigScreen(std::shared_ptr<const HourlyOverview> overview)
{
    if (!overview) {
        failed(kNotReceived);
        return;
    }
    switch (overview->outcome) {
    case HourlyOverview::Outcome::NotJson:
        failed(kNotReceived);
        return;
    case HourlyOverview::Outcome::Refused:
        failed(overview->message);
        return;
    case HourlyOverview::Outcome::Loaded:
        break;
    }
    m_page.lblBigScreenStatus->setText(title());
    // The reply is moved into the list here, so its outcome and message must be read before this
    // line.
    m_page.lbBigScreen->setRows(std::move(overview));
    finished();
}

} // namespace ovira

#include "moc_big_screen.cpp"
