/*
 * Draws a quick-view card inside a given rectangle: first a waiting display, then a field's header
 * and soil charts or a table of a probe's latest readings. CreateQuickView() makes the card and
 * starts a worker whose reply comes back to QuickViewDone(), which clears the waiting display,
 * picks the drawing by view type and emits drawn(). A reply that cannot be read ends in a message
 * instead. The marker picture in the header opens a strip of flags; a choice there changes the
 * picture and goes out as a signal. Sizes are taken once, so the rectangle needs its final size
 * beforehand.
 */
#include "dashboards/quick_view_card.h"

#include "core/convert/numbers.h"
#include "core/dashboards/quick_view_reply.h"
#include "dashboards/quick_view_thread.h"
#include "ui/charts/soil_chart_column.h"
#include "ui/list_pictures.h"
#include "ui/painted_items_keys.h"
#include "ui/pressable_widget.h"
#include "ui/program_services.h"
#include "ui/shared_helpers.h"
#include "ui/translation.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QTableView>

#include <cmath>

Q_LOGGING_CATEGORY(lcQuickView, "ovira.quickview")

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Positions and widths are worked out as doubles and rounded only here, so thirds of a width do
// not add up their errors: 266.67 gives 267, not 266.
int whole(double value)
{
    return int(roundHalfEven(value));
}

// Starts from the widget's own font, so the family stays and only size and weight change.
QFont sized(const QWidget* w, int points, bool bold = false)
{
    QFont f = w->font();
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// The label is returned hidden if its parent is already visible, as Qt does with late children;
// the caller or the parent's own show() makes it appear. Without a colour the inherited text
// colour stays.
QLabel* addLabel(QWidget* parent, const QString& text, const QRect& at, Qt::Alignment align, int points,
                 std::optional<QColor> colour = std::nullopt, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    // Field names and readings come from the reply, so they are shown letter for letter and never
    // read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setGeometry(at);
    label->setAlignment(align);
    label->setFont(sized(label, points, bold));
    if (colour) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, *colour);
        label->setPalette(p);
    }
    return label;
}

// A named picture of the program, stretched over the control.
class NamedPicture : public QWidget {
public:
    NamedPicture(const QString& name, QWidget* parent) : QWidget(parent)
    {
        // The name lives in a dynamic property, not a member, so setMarker() can swap the picture
        // through a plain QWidget pointer. Setting the property does not repaint; the caller must
        // call update().
        setProperty("picture", name);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        drawListPicture(p, property("picture").toString(), QRectF(rect()));
    }
};

// One gauge is a box of three parts: 40 pixels for the minimum in blue, the ring picture, and 40
// pixels for the maximum in red. The ring gets what is left, so a width of 266.67 gives a box of
// 267 and a ring of 187.
void addGauge(QWidget* band, const QString& name, const QuickViewGauge& gauge, const QString& unit, double x,
              double width, int height, int leftPoints)
{
    auto* box = new QWidget(band);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setGeometry(whole(x), 2, whole(width), height);
    const int ring = whole(width - 80);
    auto* left = addLabel(box, gauge.minimum, QRect(0, 0, 40, height), Qt::AlignRight | Qt::AlignVCenter, leftPoints,
                          QColor(0xFF0000FF));
    left->setObjectName(u"min"_s);
    auto* picture = new NamedPicture(quickViewRingPicture(gauge.ring), box);
    picture->setObjectName(u"ring"_s);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setGeometry(40, 0, ring, height);
    // Made after the picture, so it lies on top of it; it fills only the upper half of the ring.
    auto* value = addLabel(box, gauge.value + unit, QRect(40, 0, ring, height / 2), Qt::AlignCenter, 15);
    value->setObjectName(u"value"_s);
    auto* right = addLabel(box, gauge.maximum, QRect(40 + ring, 0, 40, height), Qt::AlignLeft | Qt::AlignVCenter, 13,
                           QColor(0xFFFF0000));
    right->setObjectName(u"max"_s);
}

// The latest readings as a table: 17 columns, red where the probe sent a sentinel or low volts.
class LastReadingsModel : public QAbstractTableModel {
public:
    explicit LastReadingsModel(LastReadingsReply reply, QObject* parent)
        : QAbstractTableModel(parent), reply(std::move(reply))
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A valid parent means a cell, and cells have no children in a flat table, so both counts
        // are zero there.
        return parent.isValid() ? 0 : int(reply.rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : LastReadingRow::kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The index is used unchecked: the view asks only for cells within rowCount() and
        // columnCount(), and any other caller must do the same.
        const LastReadingRow& row = reply.rows[size_t(index.row())];
        const size_t column = size_t(index.column());
        switch (role) {
        case Qt::DisplayRole:
            return row.cells[column];
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::ForegroundRole: {
            // Black is set explicitly instead of leaving the role empty, because the age column
            // needs a colour whose opacity it can change. A red age stays red, only paler.
            QColor colour = row.red[column] ? QColor(0xFFFF0000) : QColor(0xFF000000);
            // The age is a side note: half opacity.
            if (column == 1)
                colour.setAlphaF(0.5f);
            return colour;
        }
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole) {
            const QString& heading = lastReadingHeadings()[size_t(section)];
            // Only the heading of the second column goes through the translation; the others are
            // shown as lastReadingHeadings() gives them.
            return section == 1 ? translated(heading) : heading;
        }
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }

private:
    LastReadingsReply reply;
};

} // namespace

QString quickViewProblemText()
{
    return u"Problem with data received. Try another field or check your internet connection"_s;
}

// The card takes the rectangle's size here and has no resize handling, so a later change of the
// rectangle leaves it as it was. It shows itself at once, so the waiting display is visible before
// any request is started.
QuickViewCard::QuickViewCard(QWidget* rectangle, const QuickViewRequest& request, std::function<double()> now)
    : QWidget(rectangle), m_request(request), m_now(std::move(now))
{
    setObjectName(u"QuickViewCard"_s);
    setGeometry(rectangle->rect());
    // Clicks on the card fall through to the pop-up and its catcher; only the marker picture takes them.
    m_loading = addLabel(this, translated(u"Loading"_s), QRect(0, 5, width(), 30), Qt::AlignCenter, 12);
    m_loading->setObjectName(u"lblQuickViewLoading"_s);
    m_busy = new QProgressBar(this);
    m_busy->setObjectName(u"aniQuickView"_s);
    // An empty range makes the bar a busy indicator without a percentage.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Half the card wide and centred. The height is a quarter of the card's but at most 24: a card
    // 80 high gets a bar of 20, one 403 high gets 24.
    m_busy->setGeometry(width() / 4, 35, width() / 2, std::min(24, height() / 4));
    show();
}

// Picks the drawing by the request's view type, not by looking at the reply. drawn() is emitted in
// every case, also after showProblem(), so listeners can count on it to order the controls.
void QuickViewCard::QuickViewDone(const QByteArray& reply, const std::optional<QuickViewFieldReply>* read)
{
    m_waiting = false;
    // The waiting display goes: the drawing shows every child of the card.
    delete m_busy;
    delete m_loading;
    if (isLastReadings(m_request.tipeQuickView))
        LoadQuickViewResultLastReadings(reply);
    else
        LoadQuickViewResultRevamp(reply, read);
    Q_EMIT drawn();
}

void QuickViewCard::showProblem()
{
    // Covers the whole card, which is empty by now because QuickViewDone() removed the waiting
    // display. The show() below is needed since the parent is already visible.
    auto* label = addLabel(this, quickViewProblemText(), rect(), Qt::AlignCenter, 15);
    label->setObjectName(u"lblQuickViewProblem"_s);
    label->setWordWrap(true);
    label->show();
}

// A null `read` means nobody has parsed the body yet; a pointer to an empty optional means it was
// parsed and failed. The two must stay apart, or a reply that failed on the worker would be parsed
// a second time here.
void QuickViewCard::LoadQuickViewResultRevamp(const QByteArray& body, const std::optional<QuickViewFieldReply>* read)
{
    std::optional<QuickViewFieldReply> readHere;
    // The result is kept in the local readHere, so the pointer stays valid until the drawing is
    // done.
    if (!read)
        read = &(readHere = parseQuickViewFieldReply(body));
    const std::optional<QuickViewFieldReply>& reply = *read;
    if (!reply) {
        qCInfo(lcQuickView) << "field card reply is not an object," << body.size() << "bytes";
        showProblem();
        return;
    }
    // Built hidden from updates so the card appears complete at once.
    setUpdatesEnabled(false);
    buildHeader(*reply);
    buildCharts(*reply);
    // Widgets added to a visible parent stay hidden until shown. Showing the direct children is
    // enough, as their own children appear with them.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();
    setUpdatesEnabled(true);
}

void QuickViewCard::buildHeader(const QuickViewFieldReply& reply)
{
    const int w = width();
    auto* band = new QWidget(this);
    band->setObjectName(u"pnlQuickViewHeader"_s);
    band->setGeometry(2, 0, std::max(0, w - 4), 60);
    // The band itself must receive the mouse, since the marker picture and its strip are its
    // children and would be cut off from the pointer with it.
    band->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    auto* title = addLabel(band, reply.fieldName, QRect(2, 2, 600, 56), Qt::AlignLeft | Qt::AlignTop, 15,
                           std::nullopt, true);
    title->setObjectName(u"lblQuickViewTitle"_s);

    // A marker set while the card waited wins over the reply's: setMarker(4) before a reply with
    // marker 2 shows 4.
    const int shown = m_chosenMarker.value_or(reply.marker);
    auto* marker = new NamedPicture(markerPicture(shown), band);
    marker->setObjectName(u"imgQuickViewMarker"_s);
    marker->setGeometry(10, 60 - 30 - 4, 35, 30);
    marker->setToolTip(translated(u"Flag for later"_s));
    marker->setCursor(Qt::PointingHandCursor);
    marker->setAccessibleName(translated(u"Flag for later"_s));
    // The pointer opens the markers by resting on the picture; the keys and a screen reader by its press, which
    // takes the keyboard on to them.
    makePressable(marker, [this] {
        if (QWidget* strip = openMarkerStrip())
            strip->setFocus(Qt::OtherFocusReason);
    });
    marker->setProperty("tagText", reply.fieldName);
    // Holds the marker now on show. openMarkerStrip() reads it to know the current one, and
    // setMarker() keeps it in step with the picture.
    marker->setProperty("tagNumber", shown);
    // Lets eventFilter() see the pointer enter the picture, which opens the strip.
    marker->installEventFilter(this);
    m_marker = marker;

    // The title and marker keep the left 202 pixels and the three gauges share the rest. A card
    // 1004 wide gives 266.67 each, so the boxes start at 202, 469 and 735 within the band.
    const double gaugeWidth = (w - 204) / 3.0;
    addGauge(band, u"gaugeTemperature"_s, reply.temperature, u" (°C)"_s, 202, gaugeWidth, 60, 13);
    addGauge(band, u"gaugeVpd"_s, reply.vpd, u" (kPa)"_s, 202 + gaugeWidth, gaugeWidth, 60, 13);
    addGauge(band, u"gaugeEc"_s, reply.ec, u" (mS/cm²)"_s, 202 + 2 * gaugeWidth, gaugeWidth, 56, 14);

    auto* line = new QWidget(this);
    line->setObjectName(u"lnQuickViewSeparator"_s);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, QColor(0xFF00447D));
    line->setPalette(p);
    line->setGeometry(0, 59, w, 3);
}

namespace {

// 0 and any number outside 1 to 5 read as no flag.
QString markerName(int marker)
{
    switch (marker) {
    case 1:
        return translated(u"Orange flag"_s);
    case 2:
        return translated(u"Blue flag"_s);
    case 3:
        return translated(u"Green flag"_s);
    case 4:
        return translated(u"Red flag"_s);
    case 5:
        return translated(u"Pink flag"_s);
    default:
        return translated(u"No flag"_s);
    }
}

} // namespace

QuickViewMarkerStrip::QuickViewMarkerStrip(QWidget* parent, int shown, QWidget* opener, std::function<void(int)> chosen)
    : QWidget(parent), m_opener(opener), m_chosen(std::move(chosen))
{
    setObjectName(u"rectMarkerStrip"_s);
    setCursor(Qt::PointingHandCursor);
    setTranslatableAccessibleName(this, u"Flags"_s);
    // The order here is the order on screen, with "no flag" (0) at the end. From here on items are
    // addressed by their position in m_markers, not by marker number.
    for (int marker : {1, 2, 3, 4, 5, 0})
        if (marker != 1 || shown != 1)
            m_markers.push_back(marker);
    installPaintedItemsAccessibility(staticMetaObject, this);
    new PaintedItemsKeys(this);
    // Without a focus policy the strip would not take part in Tab order.
    setFocusPolicy(Qt::StrongFocus);
}

// Every way of choosing ends here: the mouse through mousePressEvent(), keys and screen readers
// through pressItemAt(). A position outside the list is ignored, and m_done lets only the first
// choice through while the strip waits to be freed.
void QuickViewMarkerStrip::choose(int n)
{
    if (n < 0 || n >= int(m_markers.size()) || m_done)
        return;
    m_done = true;
    const int marker = m_markers[size_t(n)];
    // The strip is only hidden here and deleted later from the event loop, so m_chosen can still
    // be called on the next line.
    closeStrip();
    m_chosen(marker);
}

// Closes without choosing; choose() calls it as well. Focus has to move before hide(), because Qt
// passes the focus of a hidden widget on to the next one in line. A strip without the focus leaves
// the keyboard where it is.
void QuickViewMarkerStrip::closeStrip()
{
    // Chosen or left by keys, the keyboard goes back to the picture that opened the strip.
    if (hasFocus() && m_opener)
        m_opener->setFocus(Qt::OtherFocusReason);
    hide();
    deleteLater();
}

// Painting and accessibility both use square(), and mousePressEvent() divides by the same height.
// A change to the layout must be made in all of them, or a press would land on another flag than
// the one seen.
QRect QuickViewMarkerStrip::itemRectAt(int index) const
{
    return square(index);
}

QString QuickViewMarkerStrip::itemNameAt(int index) const
{
    // Unlike choose(), this does not check the position, so it must lie within m_markers.
    return markerName(m_markers[size_t(index)]);
}

bool QuickViewMarkerStrip::event(QEvent* event)
{
    // Escape leaves the strip before it closes the pop-up the strip is in.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Accepting the override tells Qt to deliver Escape as an ordinary key press instead
            // of a shortcut; keyPressEvent() then closes the strip.
            key->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void QuickViewMarkerStrip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeStrip();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QuickViewMarkerStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int n = 0; n < int(m_markers.size()); ++n)
        drawListPicture(p, markerPicture(m_markers[size_t(n)]), QRectF(square(n)));
}

void QuickViewMarkerStrip::mousePressEvent(QMouseEvent* event)
{
    // Each flag is as wide as the strip is high, so at 30 pixels a press at x = 65 is position 2.
    // A press right of the last flag gives a position that choose() ignores. The lower bound of 1
    // prevents a division by zero.
    choose(event->position().toPoint().x() / std::max(1, height()));
}

// Only changes what the card shows and emits nothing, so a listener may call it in answer to
// quickViewMarkerRequested without starting a loop.
void QuickViewCard::setMarker(int marker)
{
    // Kept even when there is no picture yet: buildHeader() uses it once the reply arrives.
    m_chosenMarker = marker;
    if (!m_marker)
        return;
    m_marker->setProperty("tagNumber", marker);
    m_marker->setProperty("picture", markerPicture(marker));
    m_marker->update();
}

// Returns the strip already open, if there is one, so resting the pointer on the picture again
// does not stack a second. Before the header is drawn there is no picture and the result is null.
QWidget* QuickViewCard::openMarkerStrip()
{
    // A strip chosen from is hidden at once and freed later: the next press opens a new one.
    if (!m_marker || (m_strip && !m_strip->isHidden()))
        return m_strip;
    const QRect picture = m_marker->geometry();
    // Read before the choice and captured by value: setMarker() overwrites the property first, and
    // the signal must still carry the marker that was shown until then.
    const int shown = m_marker->property("tagNumber").toInt();
    auto* strip = new QuickViewMarkerStrip(m_marker->parentWidget(), shown, m_marker, [this, shown](int marker) {
        setMarker(marker);
        Q_EMIT quickViewMarkerRequested(m_request.groep, m_request.plaas, m_request.land, marker, shown);
    });
    // Starts directly right of the picture, with room for six squares. The picture at x 10, 35
    // wide and 30 high, puts the strip at x 45 with a width of 180.
    strip->setGeometry(picture.right() + 1, picture.top(), picture.height() * 6, picture.height());
    strip->show();
    strip->raise();
    // The strip is made long after the other controls, so without this Tab would reach it last
    // instead of right after the picture.
    QWidget::setTabOrder(m_marker, strip);
    m_strip = strip;
    return strip;
}

bool QuickViewCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_marker.data() && event->type() == QEvent::Enter)
        openMarkerStrip();
    // The event is passed on, not consumed, so the picture still handles it.
    return QWidget::eventFilter(watched, event);
}

void QuickViewCard::buildCharts(const QuickViewFieldReply& reply)
{
    const int w = width();
    // The columns start at 61, below the header; a card lower than that gets columns of height
    // zero, not a negative one.
    const int columnHeight = std::max(0, height() - 61);
    m_depths = new SoilChartColumn(this, m_now);
    m_depths->setObjectName(u"chartsQuickViewDepths"_s);
    m_depths->setGeometry(4, 61, std::max(0, w / 2 - 4), columnHeight);
    // One chart for each of the six depths, stacked. Only the lowest shows time labels.
    for (int k = 0; k < 6; ++k) {
        const int c = m_depths->addChart();
        m_depths->addLine(c, QColor(0xFF000000), 1, reply.depthZero);
        m_depths->addLine(c, QColor(0xFF003666), 2, reply.depths[size_t(k)]);
        m_depths->setTimeLabelsShown(c, k == 5);
    }
    // All six depths get the same value range, so their curves can be compared by height. Without
    // a scale no range is set here.
    if (const std::optional<DepthScale> scale = quickViewDepthScale(reply)) {
        for (int c = 0; c < 6; ++c)
            m_depths->setValueRange(c, scale->minimum, scale->maximum, scale->step);
    }

    m_soil = new SoilChartColumn(this, m_now);
    m_soil->setObjectName(u"chartsQuickViewSoil"_s);
    // Takes the remainder instead of another half, so an odd width loses no pixel: 1001 gives a
    // column at 500 that is 501 wide.
    m_soil->setGeometry(w / 2, 61, w - w / 2, columnHeight);
    const bool bottom = reply.hasBottomSoil();
    // A missing depth shows as 0 in the title.
    const QString sked = formatNumber(reply.skedDiepte.value_or(0));
    // The bottom soil takes two sixths of the column, the top soil the rest.
    const int top = m_soil->addChart(bottom ? 4 : 1);
    m_soil->setValueTitle(top, u"Top Soil (0 - "_s + sked + u"mm)"_s);
    m_soil->setBackWall(top, Qt::white);
    // The line colours must match those of the bottom soil below, so that one colour means the
    // same series in both charts.
    const QuickViewSoilLayer& t = reply.top;
    m_soil->addLine(top, QColor(0xFF000000), 2, t.zero);
    m_soil->addLine(top, QColor(0xFF000000), 2, t.deficit);
    m_soil->addLine(top, QColor(0xFF0000FF), 2, t.irrigation);
    m_soil->addLine(top, QColor(0xFFFF00FF), 2, t.roomForRain);
    m_soil->addLine(top, QColor(0xFFFFA500), 2, t.stress);
    m_soil->addLine(top, QColor(0xFFFF0000), 2, t.wilting);
    m_soil->addLine(top, QColor(0xFF00B8B0), 2, t.simulated);
    m_soil->addPoints(top, t.photos);
    if (bottom) {
        const int low = m_soil->addChart(2);
        // maksDiepte is read directly, which relies on hasBottomSoil() being true only when it
        // holds a value. Depths of 300 and 600 give "Bottom soil (300 - 600mm)".
        m_soil->setValueTitle(low, u"Bottom soil ("_s + sked + u" - "_s + formatNumber(*reply.maksDiepte) + u"mm)"_s);
        m_soil->setBackWall(low, Qt::white);
        const QuickViewSoilLayer& b = reply.bottom;
        m_soil->addLine(low, QColor(0xFF000000), 2, b.zero);
        m_soil->addLine(low, QColor(0xFF0000FF), 2, b.irrigation);
        m_soil->addLine(low, QColor(0xFF000000), 2, b.deficit);
        m_soil->addLine(low, QColor(0xFFFF00FF), 2, b.roomForRain);
        m_soil->addLine(low, QColor(0xFFFFA500), 2, b.stress);
        m_soil->addLine(low, QColor(0xFFFF0000), 2, b.wilting);
        m_soil->addLine(low, QColor(0xFF00B8B0), 2, b.simulated);
        m_soil->addPoints(low, b.photos);
        // With two charts only the lower one carries the time labels; a top soil chart on its own
        // keeps them.
        m_soil->setTimeLabelsShown(top, false);
    }
    // No replot here: a new plot draws itself once, when it is first shown at its size.
    m_depths->fitAxes();
    m_soil->fitAxes();
}

void QuickViewCard::LoadQuickViewResultLastReadings(const QByteArray& body)
{
    std::optional<LastReadingsReply> reply = parseLastReadingsReply(body);
    if (!reply) {
        qCInfo(lcQuickView) << "last readings reply is not an object," << body.size() << "bytes";
        showProblem();
        return;
    }
    // Asked now because the reply is moved into the model below and must not be used after that.
    const bool red = reply->anyRed();
    setUpdatesEnabled(false);
    m_table = new QTableView(this);
    m_table->setObjectName(u"lbQuickViewLastReadings"_s);
    // Rows are 19 high: the list's small type, so a whole time stamp fits its 140 pixels.
    m_table->setFont(sized(m_table, 9));
    // A view does not own its model, so the table is made its parent and frees it.
    m_table->setModel(new LastReadingsModel(std::move(*reply), m_table));
    m_table->setGeometry(2, 2, std::max(0, width() - 4), std::max(0, height() - 4));
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setAlternatingRowColors(true);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table is only for looking at: it takes no focus, selection or edits, so the keyboard
    // passes it by.
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(19);
    m_table->horizontalHeader()->setFixedHeight(19);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setColumnWidth(0, 140);
    // With 140 for the time stamp the other 16 columns share the rest evenly. A card 1107 wide
    // gives 60 each, 1100 in all, within the table's 1103.
    const int other = whole((width() - 147) / 16.0);
    for (int c = 1; c < LastReadingRow::kColumns; ++c)
        m_table->setColumnWidth(c, other);
    m_table->show();
    setUpdatesEnabled(true);
    // Sent only for a reply that could be read, and before drawn(); after a problem the frame
    // keeps its colour.
    Q_EMIT frameColourWanted(red ? QColor(0xFFFF0000) : QColor(0xFF008000));
}

// The card exists before the worker starts, so it can be the receiver of the reply and show the
// waiting display meanwhile. User name and password are copied into the thread as they are now.
QuickViewCard* CreateQuickView(ProgramServices& services, QWidget* rectangle, const QuickViewRequest& request)
{
    auto* card = new QuickViewCard(rectangle, request);
    const SignInState& state = services.signIn();
    auto thread = std::make_shared<TMyThreadQuickView>();
    thread->sUser = state.sCurrentUser;
    thread->sPassword = state.sCurrentPassword;
    thread->Groep = request.groep;
    thread->Plaas = request.plaas;
    thread->Land = request.land;
    thread->TipeQuickView = request.tipeQuickView;
    thread->client = &services.NetHTTPClient1();
    // The card is the receiver: once it is freed its reply is dropped. A new sign-in drops it too.
    const SessionStamp stamp = state.stamp();
    // The state is held by reference so that the check sees a sign-in made after the start; the
    // stamp is the copy to compare with. The state must therefore outlive the thread.
    thread->stillWanted = [&state, stamp] { return state.isCurrent(stamp, StampScope::SignIn); };
    // The closure is kept by the thread and may outlive the card, so it holds a guarded pointer
    // that turns null when the card is freed.
    QPointer<QuickViewCard> guard(card);
    thread->QuickViewDone = [guard](const QByteArray& reply,
                                    const std::shared_ptr<const std::optional<QuickViewFieldReply>>& read) {
        if (guard)
            guard->QuickViewDone(reply, read.get());
    };
    thread->Start(card, services.pool());
    return card;
}

} // namespace ovira

#include "moc_quick_view_card.cpp"
