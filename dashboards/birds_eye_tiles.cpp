/*
 * Shows the fields of one reply as a scrolling grid of painted tiles and makes their charts late.
 * BirdsEyeTiles creates a tile per field, places them in relayout() and then has
 * buildVisibleCharts() build the charts of those in or near view; that order matters, because the
 * test for being in view uses the tiles' geometry. The tiles share the reply read-only and keep
 * their own copies of the comment and the smiley. A tile paints its background and name, its
 * charts are child widgets, and a transparent child above them paints the flag and the dot. Clicks
 * leave the tile as signals, which the list passes on with the field's name.
 */
#include "dashboards/birds_eye_tiles.h"

#include "core/convert/numbers.h"
#include "ui/charts/soil_chart_column.h"
#include "ui/hint_events.h"
#include "ui/painted_items_keys.h"
#include "ui/shared_helpers.h"

#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb kTileFill = 0xFFB2D2EC;
constexpr int kTop = 30; // below the name: its 5 margin, 20 high, 5 more

int rounded(double value)
{
    return int(roundHalfEven(value));
}

// The tile's outline: a 5-wide band in the colours of soil.
const QBrush& soilBrush()
{
    // Made on first use and then kept. A QPixmap needs the application object, so this cannot
    // become a constant built at program start.
    static const QBrush brush = [] {
        QPixmap texture(8, 8);
        texture.fill(QColor(0xFF8B5A2B));
        QPainter p(&texture);
        p.setPen(QColor(0xFF6B4226));
        p.drawPoint(1, 2);
        p.drawPoint(5, 6);
        p.drawPoint(6, 1);
        p.setPen(QColor(0xFFA0703C));
        p.drawPoint(3, 4);
        p.drawPoint(7, 7);
        return QBrush(texture);
    }();
    return brush;
}

QColor dotColour(const QString& picture)
{
    if (picture == u"smartiegreen"_s)
        return QColor(0xFF2EAD3B);
    if (picture == u"smartieyellow"_s)
        return QColor(0xFFF2D21B);
    if (picture == u"smartieorange"_s)
        return QColor(0xFFFFA500);
    if (picture == u"smartieblue"_s)
        return QColor(0xFF1E6FE0);
    // Red also stands for a picture name not listed above.
    return QColor(0xFFE02020);
}

void paintFlag(QPainter& p, const QRect& box, bool red)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The flag is drawn on a grid of 54 units and scaled by the width alone, so the box must be
    // square: 54 wide gives a scale of 1, 27 wide gives 0.5.
    const double s = box.width() / 54.0;
    p.translate(box.topLeft());
    p.scale(s, s);
    p.setPen(QPen(QColor(0xFF505050), 3));
    p.drawLine(QPointF(14, 8), QPointF(14, 48));
    QPainterPath cloth;
    cloth.moveTo(15, 9);
    cloth.cubicTo(24, 4, 30, 16, 42, 10);
    cloth.lineTo(42, 28);
    cloth.cubicTo(30, 34, 24, 22, 15, 27);
    cloth.closeSubpath();
    p.setPen(QPen(QColor(0xFF404040), 1));
    p.setBrush(red ? QColor(0xFFE02020) : QColor(0xFFFFFFFF));
    p.drawPath(cloth);
    p.restore();
}

void paintDot(QPainter& p, const QRect& box, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shine(box.center() - QPointF(3, 3), box.width() * 0.7);
    shine.setColorAt(0, colour.lighter(160));
    shine.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(shine);
    // Drawn one pixel inside the box, so that the outline is not cut off at its edge.
    p.drawEllipse(QRectF(box).adjusted(1, 1, -1, -1));
    p.restore();
}

void styleSoilChart(SoilChartColumn& column, int chart)
{
    column.setTimeLabelsShown(chart, false);
    column.setBackWall(chart, Qt::white);
}

void addSoilLines(SoilChartColumn& column, int chart, const BirdsEyeSoilSeries& s, bool top)
{
    column.addLine(chart, QColor(0xFFFF00FF), top ? 2 : 1, s.roomForRain);
    column.addLine(chart, QColor(0xFF000000), 1, s.zero);
    column.addLine(chart, QColor(0xFF000000), 1, s.deficit);
    column.addLine(chart, QColor(0xFF0000FF), 1, s.irrigation);
    column.addLine(chart, QColor(0xFFFFA500), 1, s.stress);
    column.addLine(chart, QColor(0xFF00B8B0), 1, s.simulated);
    column.addPoints(chart, s.photos);
}

QCPBars* addUseBars(SoilChartColumn& column, int chart, const PointRun& run, QRgb colour)
{
    // The plot that owns the axes takes ownership of the bars, so nothing here deletes them.
    auto* bars = new QCPBars(column.timeAxis(chart), column.valueAxis(chart));
    // An absolute width is in pixels: the bars stay 2 wide whatever time span the axis covers.
    bars->setWidthType(QCPBars::wtAbsolute);
    bars->setWidth(2);
    bars->setPen(QPen(QColor(colour)));
    bars->setBrush(QColor(colour));
    // The final true tells QCustomPlot that the times are already in ascending order and need no
    // sorting, so the run must arrive sorted.
    bars->setData(QVector<double>(run.times.begin(), run.times.end()),
                  QVector<double>(run.values.begin(), run.values.end()), true);
    return bars;
}

} // namespace

// The review flag and the viewed dot stand over the tile's charts, as they are made after them; the pointer goes
// through to the tile, which hit-tests them.
class BirdsEyeTileMarks : public QWidget {
public:
    explicit BirdsEyeTileMarks(BirdsEyeTile& tile) : QWidget(&tile), tile(tile)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a background of its own, the widget lets the charts show through wherever no
        // mark is painted.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        tile.paintMarks(p);
    }

private:
    BirdsEyeTile& tile;
};

BirdsEyeTile::BirdsEyeTile(std::shared_ptr<const BirdsEyeReply> reply, size_t index, const BirdsEyeDisplay& display,
                           QWidget* parent)
    : QWidget(parent), m_reply(std::move(reply)), m_index(index), m_display(display)
{
    installPaintedItemsAccessibility(staticMetaObject, this);
    // Copied out of the shared reply, which is const, so setComment and setSmiley change this tile
    // only.
    m_comment = field().comment;
    m_smiley = field().smiley;
    setAccessibleName(field().name);
    // Tab comes to the tile; a click on its charts leaves the focus where it was. The arrows go between its review
    // flag and its viewed dot, and Space or Return presses the one framed, as its click does.
    setFocusPolicy(Qt::TabFocus);
    new PaintedItemsKeys(this);
    // Moves must arrive without a button held down, for the hand cursor and for widening the depth
    // column.
    setMouseTracking(true);
    // Qt no longer clears the tile before painting, so paintEvent must go on filling the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_marks = new BirdsEyeTileMarks(*this);
    m_widen.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_widen, &QVariantAnimation::valueChanged, this, [this](const QVariant& width) {
        m_depthWidth = width.toInt();
        layoutCharts();
    });
}

BirdsEyeTile::~BirdsEyeTile() = default;

void BirdsEyeTile::setComment(const QString& comment)
{
    m_comment = comment;
    // The marks widget covers the tile exactly, so the tile's coordinates hold for it too. Only
    // the flag's area is repainted, not the charts.
    m_marks->update(flagRect());
}

void BirdsEyeTile::setSmiley(const QString& smiley)
{
    // Taken before the change, since countItems() follows m_smiley. Only a dot that appears or
    // goes alters the count between 1 and 2 and has to be announced; one smiley replacing another
    // is just repainted.
    const bool shown = !m_smiley.isEmpty();
    m_smiley = smiley;
    m_marks->update(dotRect());
    if (shown != !m_smiley.isEmpty())
        paintedItemsChanged(this);
}

QString BirdsEyeTile::itemNameAt(int index) const
{
    return field().name + u": "_s + translated(index == 0 ? u"Review flag"_s : u"Viewed"_s);
}

QString BirdsEyeTile::itemDescriptionAt(int index) const
{
    return index == 0 ? m_comment : QString();
}

void BirdsEyeTile::pressItemAt(int index)
{
    if (index == 0)
        Q_EMIT flagClicked();
    else if (!m_smiley.isEmpty())
        Q_EMIT dotClicked();
}

int BirdsEyeTile::depthColumnWidth() const
{
    // A negative m_depthWidth means the resting width, a third of the tile less two margins of 5:
    // a tile 310 wide gives 100.
    return m_depthWidth >= 0 ? m_depthWidth : rounded((width() - 5 - 5) / 3.0);
}

void BirdsEyeTile::buildCharts()
{
    if (m_chartsBuilt)
        return;
    // Set before the test for charts, so a field that shows none is not tried again at every
    // scroll.
    m_chartsBuilt = true;
    const BirdsEyeField& f = field();
    if (!f.chartsShown)
        return;
    const BirdsEyeCharts& c = f.charts;
    if (m_display.showDepths) {
        m_depths = new SoilChartColumn(this);
        m_depths->setBackground(Qt::white);
        for (size_t k = 0; k < c.depths.size(); ++k) {
            const int chart = m_depths->addChart();
            styleSoilChart(*m_depths, chart);
            m_depths->valueAxis(chart)->setTickLabels(false);
            m_depths->addLine(chart, QColor(0xFF000000), 2, c.depthZero);
            m_depths->addLine(chart, QColor(0xFF0000FF), 1, c.depths[k]);
        }
        m_depths->fitAxes();
        m_depths->show();
    }
    m_soil = new SoilChartColumn(this);
    // The charts are added as top soil, bottom soil, ETc. layoutCharts() gives out its row heights
    // in this same order, so a change here needs one there.
    const int top = m_soil->addChart();
    styleSoilChart(*m_soil, top);
    addSoilLines(*m_soil, top, c.top, true);
    if (c.hasBottomSoil()) {
        const int bottom = m_soil->addChart();
        styleSoilChart(*m_soil, bottom);
        addSoilLines(*m_soil, bottom, c.bottom, false);
    }
    if (m_display.showCropFactor) {
        const int etc = m_soil->addChart();
        styleSoilChart(*m_soil, etc);
        // Here the values grow upwards, from 0 at the bottom.
        m_soil->valueAxis(etc)->setRangeReversed(false);
        m_soil->setValueRange(etc, 0, 1.2, 0.2);
        QCPGraph* cf = m_soil->addLine(etc, QColor(0xFF008000), 1, c.cropFactor);
        // Squares only, with no line joining them.
        cf->setLineStyle(QCPGraph::lsNone);
        cf->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, QColor(0xFF008000), 2));
        QCPBars* use = addUseBars(*m_soil, etc, c.use, 0xFF00B8B0);
        // moveAbove stacks these bars on the others instead of drawing them from zero: a use of
        // 0.4 with 0.3 from rain reaches 0.7. Both sets must share the same axes for that.
        addUseBars(*m_soil, etc, c.useRain, 0xFF0000FF)->moveAbove(use);
    }
    m_soil->fitAxes();
    m_soil->show();
    // The charts became children after the marks widget and so lie over it until it is raised.
    m_marks->raise();
    layoutCharts();
}

void BirdsEyeTile::layoutCharts()
{
    const int w = width(), h = height();
    const int quarter = rounded(h / 4.0);
    const bool bottomSoil = field().charts.hasBottomSoil();
    int left = 5;
    if (m_depths) {
        // For a tile 400 high this is 263 with the ETc chart and 363 without it.
        const int columnHeight = rounded(h - (m_display.showCropFactor ? h / 4.0 : 0) - 22 - 15);
        m_depths->setGeometry(5, kTop, depthColumnWidth(), std::max(1, columnHeight));
        left = 5 + depthColumnWidth() + 5;
    }
    // Resizes also come before the charts are built; there is nothing to place then.
    if (!m_soil)
        return;
    const int soilHeight = std::max(1, h - kTop - 5);
    m_soil->setGeometry(left, kTop, std::max(1, w - 5 - left), soilHeight);
    // The lower charts are a quarter of the entry each; the top soil takes what is left.
    int row = 0;
    // For a tile 400 high the soil column is 365 and a quarter is 100. With both lower charts the
    // rows share the height as 165, 100 and 100.
    const int lower = (bottomSoil ? quarter : 0) + (m_display.showCropFactor ? quarter : 0);
    // Stretch factors must be above zero, hence the minimum of 1 on a very low tile.
    m_soil->plotLayout()->setRowStretchFactor(row++, std::max(1, soilHeight - lower));
    if (bottomSoil)
        m_soil->plotLayout()->setRowStretchFactor(row++, std::max(1, quarter));
    if (m_display.showCropFactor)
        m_soil->plotLayout()->setRowStretchFactor(row++, std::max(1, quarter));
    // Queued, so that several layouts in quick succession end in one redraw.
    m_soil->replot(QCustomPlot::rpQueuedReplot);
}

void BirdsEyeTile::widenDepths(bool wider)
{
    if (!m_depths)
        return;
    // From wherever the column stands now, also in the middle of the other animation.
    const int from = depthColumnWidth();
    // Holds the state aimed for, not the one reached, so that pointer moves during the animation
    // do not start it again.
    m_wide = wider;
    m_widen.stop();
    m_widen.setStartValue(from);
    // A tile 300 wide goes to 200 when widened and back to 100. That end value stays in
    // m_depthWidth until a resize sets it to -1.
    m_widen.setEndValue(rounded(width() * (wider ? 2.0 : 1.0) / 3.0));
    m_widen.setDuration(wider ? 400 : 200);
    m_widen.start();
}

void BirdsEyeTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, QColor(kTileFill));
    // The outline: a 5-wide band inside the edge.
    QPainterPath band;
    band.addRect(all);
    // A path fills by the odd-even rule, so this second rectangle cuts a hole in the first and
    // leaves only the band.
    band.addRect(all.adjusted(5, 5, -5, -5));
    p.fillPath(band, soilBrush());

    const BirdsEyeField& f = field();
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(14);
    p.setFont(bold);
    p.setPen(QColor::fromRgba(f.kleur));
    p.drawText(nameRect(), Qt::AlignCenter | Qt::TextSingleLine, f.name);
}

void BirdsEyeTile::paintMarks(QPainter& p) const
{
    paintFlag(p, flagRect(), !m_comment.isEmpty());
    // Where Space acts while the keyboard is on the tile.
    if (hasFocus()) {
        p.save();
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A pen of 1 draws the right and bottom lines one pixel outside the rectangle, so it is
        // made smaller by one.
        p.drawRect(flagRect().adjusted(0, 0, -1, -1));
        p.restore();
    }
    if (!m_smiley.isEmpty())
        paintDot(p, dotRect(), dotColour(viewedDotPicture(m_smiley)));
}

void BirdsEyeTile::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    // The dot is tested first because the flag's touch area reaches x = 78. In a tile 100 wide the
    // dot starts at 75, and a click where they overlap belongs to the dot.
    if (!m_smiley.isEmpty() && dotRect().contains(at))
        Q_EMIT dotClicked();
    else if (flagTouchRect().contains(at))
        Q_EMIT flagClicked();
}

void BirdsEyeTile::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press changed the mark already: the double-click's second press is no second change.
    if (event->button() != Qt::LeftButton)
        QWidget::mouseDoubleClickEvent(event);
}

void BirdsEyeTile::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool overMark = flagTouchRect().contains(at) || (!m_smiley.isEmpty() && dotRect().contains(at));
    setCursor(overMark ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // True only when the pointer's place and the state disagree: over the column while narrow, or
    // off it while wide.
    if (m_depths && m_depths->geometry().contains(at) != m_wide)
        widenDepths(!m_wide);
    QWidget::mouseMoveEvent(event);
}

bool BirdsEyeTile::event(QEvent* event)
{
    // Tests the dot before the flag, as a click does, so the hint belongs to the mark that a press
    // would hit.
    const auto hintAt = [this](QPoint pos) {
        if (!m_smiley.isEmpty() && dotRect().contains(pos))
            return field().name;
        if (flagTouchRect().contains(pos))
            return m_comment;
        return QString();
    };
    if (answerHintEvent(event, this, hintAt))
        return true;
    // No further move arrives once the pointer has left the tile, so the column is narrowed here.
    if (event->type() == QEvent::Leave && m_wide)
        widenDepths(false);
    // The focus frame is drawn by the marks widget, which does not repaint itself when the tile's
    // focus changes.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        m_marks->update(flagRect());
    return QWidget::event(event);
}

void BirdsEyeTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_marks->setGeometry(rect());
    // A width in pixels from the old size would be wrong now, so the column drops any widening and
    // returns to its third.
    m_widen.stop();
    m_wide = false;
    m_depthWidth = -1;
    layoutCharts();
}

BirdsEyeTiles::BirdsEyeTiles(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(u"lbBirdsEye"_s);
    // The content is sized by relayout(), not by the scroll area.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Shown even when there is nothing to scroll, so the viewport's width, and with it the tiles'
    // width, does not change as the list grows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_content = new QWidget;
    setWidget(m_content);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildVisibleCharts(); });
}

void BirdsEyeTiles::clear(const QString& message)
{
    // The tiles are deleted at once. A slot called directly from a tile's click must not come here
    // or to setTiles, as that tile is still handling its event.
    for (BirdsEyeTile* tile : m_tiles)
        delete tile;
    m_tiles.clear();
    delete m_messageRow;
    m_messageRow = nullptr;
    if (!message.isEmpty()) {
        auto* row = new QLabel(message, m_content);
        row->setObjectName(u"birdsEyeMessage"_s);
        // Markup in a message is shown as it stands.
        row->setTextFormat(Qt::PlainText);
        row->setContentsMargins(10, 6, 10, 6);
        row->show();
        m_messageRow = row;
    }
    relayout();
}

QString BirdsEyeTiles::message() const
{
    const auto* row = qobject_cast<QLabel*>(m_messageRow);
    return row ? row->text() : QString();
}

void BirdsEyeTiles::setTiles(std::shared_ptr<const BirdsEyeReply> reply, const BirdsEyeDisplay& display)
{
    // Held while the tiles are made, so a farm of many fields is drawn once.
    setUpdatesEnabled(false);
    clear();
    m_tiles.reserve(reply->fields.size());
    for (size_t i = 0; i < reply->fields.size(); ++i) {
        auto* tile = new BirdsEyeTile(reply, i, display, m_content);
        // The name is captured by value, while the comment is read from the tile at the click, so
        // a later setComment is passed on.
        const QString land = tile->field().name;
        connect(tile, &BirdsEyeTile::flagClicked, this,
                [this, tile, land] { Q_EMIT reviewFlagClicked(land, tile->comment()); });
        connect(tile, &BirdsEyeTile::dotClicked, this, [this, land] { Q_EMIT viewedMarkClicked(land); });
        m_tiles.push_back(tile);
    }
    relayout();
    // Children added to a parent that is already visible stay hidden until they are shown.
    for (BirdsEyeTile* tile : m_tiles)
        tile->show();
    buildVisibleCharts();
    setUpdatesEnabled(true);
}

BirdsEyeTile* BirdsEyeTiles::tile(const QString& land) const
{
    // The first tile with exactly this name wins; with no match the answer is null.
    for (BirdsEyeTile* t : m_tiles)
        if (t->field().name == land)
            return t;
    return nullptr;
}

void BirdsEyeTiles::setColumns(int columns)
{
    // The lower bound also keeps the divisions by m_columns away from zero.
    m_columns = std::clamp(columns, 2, 6);
    relayout();
    buildVisibleCharts();
}

int BirdsEyeTiles::entryWidth() const
{
    // The remainder stays empty at the right: 1003 wide in 4 columns gives tiles of 250 and 3
    // pixels over.
    return viewport()->width() / m_columns;
}

void BirdsEyeTiles::relayout()
{
    const int width = viewport()->width();
    const int tileWidth = entryWidth();
    const int height = entryHeight();
    int top = 0;
    if (m_messageRow) {
        m_messageRow->setGeometry(0, 0, width, m_messageRow->sizeHint().height());
        top = m_messageRow->height();
    }
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        // With 4 columns, the tile at index 6 goes to column 2 of row 1, both counted from 0.
        const int column = int(i) % m_columns;
        const int row = int(i) / m_columns;
        m_tiles[i]->setGeometry(column * tileWidth, top + row * height, tileWidth, height);
    }
    // Rounds up, so a part-filled row counts: 9 tiles in 4 columns need 3 rows, and no tiles need
    // none.
    const int rows = (int(m_tiles.size()) + m_columns - 1) / m_columns;
    m_content->resize(width, std::max(top + rows * height, 1));
}

void BirdsEyeTiles::buildVisibleCharts()
{
    const int from = verticalScrollBar()->value();
    // The screen in view and the next one, so scrolling down finds its charts ready.
    const QRect wanted(0, from, viewport()->width(), viewport()->height() * 2);
    for (BirdsEyeTile* tile : m_tiles)
        if (!tile->chartsBuilt() && tile->geometry().intersects(wanted))
            tile->buildCharts();
}

void BirdsEyeTiles::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The tiles are placed before the charts are built, since a new size can bring other tiles
    // into view.
    relayout();
    buildVisibleCharts();
}

} // namespace ovira

#include "moc_birds_eye_tiles.cpp"
