/*
 * Paints and operates one scrolling list of equal rows: headings, farms with their tiles,
 * questions to choose from, or a message. Entries hold indexes into m_reply, so the two are
 * emptied and filled together; relayout then picks the entries that pass the filter into m_shown.
 * Painting, hit testing and the items offered to the keyboard and to screen readers are all worked
 * out from m_shown, since the tiles are not widgets. Mouse and keys end in the same signals. A
 * toggled box or an edited factor is changed in m_reply first and then reported; showChecked and
 * showFactor put a value back without reporting it again.
 */
#include "dashboards/overview_tiles.h"

#include "ui/click_sequence.h"
#include "ui/hint_events.h"
#include "ui/list_pictures.h"
#include "ui/painted_items_accessible.h"
#include "ui/painted_items_keys.h"
#include "ui/shared_helpers.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>

namespace ovira {

using namespace Qt::StringLiterals;

namespace {

// Red leaves the switch by break, so a value outside the named colours also gets the red picture.
QString dotPicture(OverviewDot dot)
{
    switch (dot) {
    case OverviewDot::Blue:
        return u"smartieblue"_s;
    case OverviewDot::Green:
        return u"smartiegreen"_s;
    case OverviewDot::Yellow:
        return u"smartieyellow"_s;
    case OverviewDot::Orange:
        return u"smartieorange"_s;
    case OverviewDot::Red:
        break;
    }
    return u"smartiered"_s;
}

// Draws the outline clockwise from the top left. A side not asked for has radius 0 and square
// corners, so that the two halves of a split tile meet in a straight line.
QPainterPath roundedPart(const QRectF& r, double radius, bool top, bool bottom)
{
    QPainterPath path;
    const double rt = top ? radius : 0;
    const double rb = bottom ? radius : 0;
    path.moveTo(r.left() + rt, r.top());
    path.lineTo(r.right() - rt, r.top());
    if (rt > 0)
        path.quadTo(r.right(), r.top(), r.right(), r.top() + rt);
    path.lineTo(r.right(), r.bottom() - rb);
    if (rb > 0)
        path.quadTo(r.right(), r.bottom(), r.right() - rb, r.bottom());
    path.lineTo(r.left() + rb, r.bottom());
    if (rb > 0)
        path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - rb);
    path.lineTo(r.left(), r.top() + rt);
    if (rt > 0)
        path.quadTo(r.left(), r.top(), r.left() + rt, r.top());
    path.closeSubpath();
    return path;
}

// A soil tile's top and bottom parts inside its outline; the bottom takes half the height when the tile is split.
std::pair<QRectF, QRectF> tileParts(const QRectF& box, bool split)
{
    if (!split)
        return {box, QRectF()};
    // The lower part gets the rounded half. A tile 18 pixels high has a box of 17 after the
    // half-pixel inset: 8.5 rounds to 9, which leaves 8 for the upper part.
    const QRectF upper(box.left(), box.top(), box.width(), box.height() - std::round(box.height() / 2));
    return {upper, QRectF(box.left(), upper.bottom(), box.width(), box.bottom() - upper.bottom())};
}

} // namespace

OverviewTiles::OverviewTiles(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(u"lbOneView"_s);
    installPaintedItemsAccessibility(staticMetaObject, this);
    // A double-click acts once, on the rows its first press found.
    m_clicks = new ClickSequence(viewport());
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // over the rows.
    viewport()->setMouseTracking(true);
    // plainBackground reads this flag and the role below; with them the tile pictures can be
    // blended onto the background in advance.
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // One editor serves all farms. It is a child of the viewport, so the rectangles from
    // factorRect fit it directly.
    m_editor = new QLineEdit(viewport());
    m_editor->setObjectName(u"edtCfAdjust"_s);
    m_editor->setAlignment(Qt::AlignCenter);
    m_editor->setToolTip(u"Adjust by this factor, set to 1 to not adjust"_s);
    m_editor->hide();
    // Posted once the edit finishes, never per key.
    connect(m_editor, &QLineEdit::editingFinished, this, &OverviewTiles::closeFactorEditor);
    // The arrows walk the questions, rows, tiles, check boxes and factor boxes; Space or Enter presses one.
    new PaintedItemsKeys(this);
}

void OverviewTiles::clearRows()
{
    // Lives until the method returns, so it spans both the clearing and the new layout. The
    // callers that fill the list make their own around this one.
    const ItemsChange change(*this);
    // Hiding the box while it has the focus ends the edit, and closeFactorEditor then still needs
    // m_editorEntry, the entries and the reply. Emptying those first would lose what was typed.
    m_editor->hide();
    m_editorEntry = -1;
    m_entries.clear();
    m_reply = {};
    relayout();
}

void OverviewTiles::showMessage(const QString& text)
{
    const ItemsChange change(*this);
    clearRows();
    m_entries.push_back({Entry::Message, text});
    relayout();
}

void OverviewTiles::showQuestions(const std::vector<std::pair<int, QString>>& questions)
{
    const ItemsChange change(*this);
    clearRows();
    // The number travels with the entry, so a click reports it without reckoning it from the row's
    // position.
    for (const auto& [number, text] : questions)
        m_entries.push_back({Entry::Question, text, -1, -1, number});
    relayout();
}

void OverviewTiles::showReply(OverviewReply reply, OverviewQuestion question)
{
    const ItemsChange change(*this);
    // Must come before the new reply is stored, because clearRows empties m_reply.
    clearRows();
    m_reply = std::move(reply);
    // Set before relayout, as the place and size of the tiles depend on the question.
    m_question = question;
    // Each heading is directly followed by its farms; relayout relies on this order to find the
    // heading of a farm it keeps.
    for (int g = 0; g < int(m_reply.groups.size()); ++g) {
        const OverviewGroup& group = m_reply.groups[size_t(g)];
        // Upper case as the farm rows below it: accented letters too ("FRANÇOISE").
        m_entries.push_back({Entry::Header, group.groep.toUpper(), g});
        for (int f = 0; f < int(group.farms.size()); ++f)
            m_entries.push_back({Entry::Farm, group.farms[size_t(f)].plaas.toUpper(), g, f});
    }
    if (m_reply.rows() == 0)
        m_entries.push_back({Entry::Message, translated(u"No fields found"_s)});
    relayout();
}

void OverviewTiles::setFilter(const QString& filter)
{
    const ItemsChange change(*this);
    // Trimmed, so that a filter of blanks counts as none.
    m_filter = filter.trimmed();
    relayout();
}

// Chooses the rows to show and sets everything that depends on them or on the viewport's size. It
// must run after a change of the entries, the filter or the size. The entries themselves stay, so
// a shorter filter brings rows back without a load.
void OverviewTiles::relayout()
{
    m_shown.clear();
    int header = -1;
    bool headerUsed = false;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const Entry& e = m_entries[size_t(i)];
        if (e.kind == Entry::Header) {
            // Unfiltered, every heading shows, also one without farms; a filter shows those of the farms it keeps.
            header = i;
            headerUsed = m_filter.isEmpty();
            if (headerUsed)
                m_shown.push_back(i);
            continue;
        }
        // Questions and messages pass whatever the filter says; only farms are tested.
        const bool keep = e.kind != Entry::Farm || m_filter.isEmpty() || e.text.contains(m_filter, Qt::CaseInsensitive);
        if (!keep)
            continue;
        // A heading waits until the first of its farms is kept. With heading A over X and Y,
        // heading B over Z and the filter "z", A is passed over and the list shows B, then Z.
        if (e.kind == Entry::Farm && header >= 0 && !headerUsed) {
            m_shown.push_back(header);
            headerUsed = true;
        }
        m_shown.push_back(i);
    }
    // hitAt divides by this width, so it must not be 0.
    m_tileWidth = overviewTileWidth(viewport()->width() - kTilesLeft - kTilesRightMargin, m_reply.maxFields);
    // The range is the height by which the rows exceed the viewport, or 0 when they all fit.
    verticalScrollBar()->setRange(0, std::max(0, int(m_shown.size()) * kRowHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(kRowHeight);
    // An open editor follows its row. If the filter hides that row, factorRect is empty and the
    // editor shrinks to nothing, but the edit stays open.
    if (m_editorEntry >= 0)
        m_editor->setGeometry(factorRect(m_editorEntry));
    viewport()->update();
    // Rows may now stand elsewhere, so a second press must not be taken for one on the row first
    // pressed.
    m_clicks->shownChanged();
}

void OverviewTiles::dropKeptItems()
{
    // The next call of accessItems builds the list again.
    m_accessKept = false;
    m_accessItems.clear();
}

// The flat list behind the item methods below: their index counts rows, tiles and factor boxes in
// one sequence. It is built when first asked for and kept until dropKeptItems, so it must be
// dropped whenever m_shown or the reply's tiles change.
const std::vector<OverviewTiles::AccessItem>& OverviewTiles::accessItems() const
{
    if (m_accessKept)
        return m_accessItems;
    m_accessItems.clear();
    const bool checks = m_question == OverviewQuestion::CropFactor;
    for (const int entry : m_shown) {
        m_accessItems.push_back({entry, -1});
        const Entry& e = m_entries[size_t(entry)];
        if (e.kind != Entry::Farm)
            continue;
        const OverviewFarm& farm = m_reply.groups[size_t(e.group)].farms[size_t(e.farm)];
        const int count = int(farm.tiles.size());
        // In the order they stand: a crop-factor row's factor box stands among its check boxes.
        for (int t = 0; t <= count; ++t) {
            // The loop runs one past the last tile, so a factorAt equal to the count puts the box
            // at the end. With three tiles and factorAt 1 the items are the row, tile 0, the
            // factor box, tile 1 and tile 2.
            if (checks && farm.factor && t == farm.factorAt)
                m_accessItems.push_back({entry, -1, true});
            if (t < count)
                m_accessItems.push_back({entry, t});
        }
    }
    m_accessKept = true;
    return m_accessItems;
}

int OverviewTiles::countItems() const
{
    return int(accessItems().size());
}

QRect OverviewTiles::itemRectAt(int index) const
{
    // The index must be below countItems; at() throws otherwise.
    const AccessItem item = accessItems().at(size_t(index));
    // The factor is tested first because a factor item also has tile -1 and would pass for the
    // row.
    const QRect rect = item.factor     ? factorRect(item.entry)
                       : item.tile < 0 ? rowRect(item.entry)
                                       : tileRect(item.entry, item.tile);
    return viewportRectInWidget(this, viewport(), rect);
}

QString OverviewTiles::itemNameAt(int index) const
{
    const AccessItem item = accessItems().at(size_t(index));
    const Entry& e = m_entries[size_t(item.entry)];
    // Reads as the farm, "CF Adjust" and the value; a tile reads as the farm and its field.
    if (item.factor)
        return factorBoxName(e) + u' ' +
               m_reply.groups[size_t(e.group)].farms[size_t(e.farm)].factor.value_or(QString());
    if (item.tile < 0)
        return e.text;
    const OverviewTile& t = m_reply.groups[size_t(e.group)].farms[size_t(e.farm)].tiles[size_t(item.tile)];
    return e.text + u": "_s + t.land.toString();
}

QString OverviewTiles::itemIdentityAt(int index) const
{
    // A factor box is named with its factor, which its edit changes: it is still the same farm's box.
    const AccessItem item = accessItems().at(size_t(index));
    return item.factor ? factorBoxName(m_entries[size_t(item.entry)]) : itemNameAt(index);
}

QString OverviewTiles::factorBoxName(const Entry& farm)
{
    return farm.text + u": CF Adjust"_s;
}

// Headings and messages can be reached but not pressed.
bool OverviewTiles::itemPressableAt(int index) const
{
    const AccessItem item = accessItems().at(size_t(index));
    const Entry::Kind kind = m_entries[size_t(item.entry)].kind;
    return item.factor || item.tile >= 0 || kind == Entry::Question || kind == Entry::Farm;
}

std::optional<bool> OverviewTiles::itemCheckedAt(int index) const
{
    const AccessItem item = accessItems().at(size_t(index));
    // No value means that the item is not a check box, which is different from an unchecked one.
    if (m_question != OverviewQuestion::CropFactor || item.factor || item.tile < 0)
        return std::nullopt;
    const Entry& e = m_entries[size_t(item.entry)];
    return m_reply.groups[size_t(e.group)].farms[size_t(e.farm)].tiles[size_t(item.tile)].checked;
}

void OverviewTiles::pressItemAt(int index)
{
    const AccessItem item = accessItems().at(size_t(index));
    // A copy, because a chosen question starts a load that clears m_entries while the signal is
    // still running.
    const Entry e = m_entries[size_t(item.entry)];
    if (item.factor)
        openFactorEditor(item.entry);
    else if (item.tile >= 0 && m_question == OverviewQuestion::CropFactor)
        toggleCheck(item.entry, item.tile);
    else if (item.tile >= 0)
        Q_EMIT tileClicked(e.group, e.farm, item.tile);
    else if (e.kind == Entry::Question)
        Q_EMIT questionChosen(e.number, e.text);
    else if (e.kind == Entry::Farm)
        Q_EMIT farmDoubleClicked(e.group, e.farm);
}

QStringList OverviewTiles::shownTexts() const
{
    QStringList texts;
    for (int i : m_shown)
        texts.append(m_entries[size_t(i)].text);
    return texts;
}

// The indexes are not checked here; they must belong to the reply held now.
OverviewTile& OverviewTiles::tile(int group, int farm, int tile)
{
    return m_reply.groups[size_t(group)].farms[size_t(farm)].tiles[size_t(tile)];
}

int OverviewTiles::shownIndexAt(int y) const
{
    const int index = (y + verticalScrollBar()->value()) / kRowHeight;
    // Integer division rounds towards zero, so a y just above the viewport would give row 0
    // without the test on y.
    return index >= 0 && index < int(m_shown.size()) && y >= 0 ? index : -1;
}

// Takes an index into m_entries, not a shown position, and looks it up in m_shown. The result is
// empty for a row the filter hides; a row scrolled off the top has a negative top.
QRect OverviewTiles::rowRect(int entry) const
{
    const auto it = std::find(m_shown.begin(), m_shown.end(), entry);
    if (it == m_shown.end())
        return {};
    const int index = int(it - m_shown.begin());
    return QRect(0, index * kRowHeight - verticalScrollBar()->value(), viewport()->width(), kRowHeight);
}

// Walks the row from left to right: 83 pixels for the factor box (80 and a gap of 3) and 20 for
// each check box (17 and 3). With three tiles and factorAt 1, the tiles start at 0, 103 and 123
// from kTilesLeft and the factor at 20. factorLeft must not be null; it becomes -1 when the farm
// has no factor box.
std::vector<int> OverviewTiles::cropFactorLefts(const OverviewFarm& farm, int* factorLeft) const
{
    std::vector<int> lefts;
    int x = kTilesLeft;
    *factorLeft = -1;
    for (int i = 0; i <= int(farm.tiles.size()); ++i) {
        if (farm.factor && i == farm.factorAt) {
            *factorLeft = x;
            x += 83;
        }
        if (i < int(farm.tiles.size())) {
            lefts.push_back(x);
            x += 20;
        }
    }
    return lefts;
}

QRect OverviewTiles::tileRect(int entry, int tile) const
{
    const QRect row = rowRect(entry);
    const Entry& e = m_entries[size_t(entry)];
    if (row.isNull() || e.kind != Entry::Farm)
        return {};
    const OverviewFarm& farm = m_reply.groups[size_t(e.group)].farms[size_t(e.farm)];
    if (tile < 0 || tile >= int(farm.tiles.size()))
        return {};
    if (m_question == OverviewQuestion::CropFactor) {
        int factorLeft = 0;
        const std::vector<int> lefts = cropFactorLefts(farm, &factorLeft);
        // Wider and taller than the box that is drawn, so a press just beside the box still
        // counts.
        return QRect(lefts[size_t(tile)], row.top(), 17, kRowHeight);
    }
    return tileBox(row.top(), tile);
}

// Works from a row's top alone and looks up no entry, so paintEvent can ask it for the size of a
// tile before it knows a row.
QRect OverviewTiles::tileBox(int rowTop, int tile) const
{
    const int left = kTilesLeft + tile * m_tileWidth;
    if (m_question == OverviewQuestion::Start || m_question == OverviewQuestion::Viewed)
        return QRect(left, rowTop, m_tileWidth, kRowHeight);
    // One pixel stays free above and to the right, so that neighbouring tiles do not touch. A tile
    // width of 1 still leaves a tile of 1 pixel.
    return QRect(left, rowTop + 1, std::max(1, m_tileWidth - 1), 18);
}

QRect OverviewTiles::factorRect(int entry) const
{
    const QRect row = rowRect(entry);
    const Entry& e = m_entries[size_t(entry)];
    // The result is empty for rows without a factor box, so a test whether it contains a point
    // simply fails.
    if (row.isNull() || e.kind != Entry::Farm || m_question != OverviewQuestion::CropFactor)
        return {};
    const OverviewFarm& farm = m_reply.groups[size_t(e.group)].farms[size_t(e.farm)];
    int factorLeft = -1;
    cropFactorLefts(farm, &factorLeft);
    return factorLeft < 0 ? QRect() : QRect(factorLeft, row.top(), 80, kRowHeight);
}

OverviewTiles::Hit OverviewTiles::hitAt(const QPoint& pos) const
{
    Hit hit;
    const int index = shownIndexAt(pos.y());
    // Above the first row or below the last there is no hit.
    if (index < 0)
        return hit;
    hit.entry = m_shown[size_t(index)];
    hit.part = Hit::Row;
    const Entry& e = m_entries[size_t(hit.entry)];
    // Left of kTilesLeft stands the farm's name, which counts as the row.
    if (e.kind != Entry::Farm || pos.x() < kTilesLeft)
        return hit;
    const OverviewFarm& farm = m_reply.groups[size_t(e.group)].farms[size_t(e.farm)];
    if (m_question == OverviewQuestion::CropFactor) {
        if (factorRect(hit.entry).contains(pos)) {
            hit.part = Hit::Factor;
            return hit;
        }
        for (int t = 0; t < int(farm.tiles.size()); ++t)
            if (tileRect(hit.entry, t).contains(pos)) {
                hit.part = Hit::Check;
                hit.tile = t;
                return hit;
            }
        return hit;
    }
    // Tiles stand side by side at one width: the tile follows from x alone.
    const int t = (pos.x() - kTilesLeft) / m_tileWidth;
    // x is at least kTilesLeft here, so t is not negative: 25 pixels in, with tiles 10 wide, is
    // tile 2. The rectangle is still checked, because the free pixels around a tile belong to the
    // row.
    if (t < int(farm.tiles.size()) && tileRect(hit.entry, t).contains(pos)) {
        hit.part = Hit::Tile;
        hit.tile = t;
    }
    return hit;
}

// The tiles are painted and have no tooltips of their own, so the hint follows from the position.
QString OverviewTiles::hintAt(const QPoint& pos) const
{
    const Hit hit = hitAt(pos);
    if (hit.entry < 0)
        return {};
    const Entry& e = m_entries[size_t(hit.entry)];
    switch (hit.part) {
    case Hit::Tile:
    case Hit::Check:
        return m_reply.groups[size_t(e.group)].farms[size_t(e.farm)].tiles[size_t(hit.tile)].land.toString();
    case Hit::Factor:
        return u"Adjust by this factor, set to 1 to not adjust"_s;
    case Hit::Row:
        return e.kind == Entry::Farm ? translated(u"Double click to go to recommendations."_s) : QString();
    case Hit::None:
        break;
    }
    return {};
}

void OverviewTiles::setTileDot(int group, int farm, int t, OverviewDot dot)
{
    // Only the picture changes; rows, places and item names stay, so neither a new layout nor an
    // ItemsChange is needed.
    tile(group, farm, t).dot = dot;
    viewport()->update();
}

void OverviewTiles::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    // Tiles come from pictures drawn once per size and colour: a list of thousands of tiles is not drawn shape by
    // shape.
    const QSize pictureSize = tileBox(0, 0).size();
    const qreal ratio = viewport()->devicePixelRatioF();
    const std::optional<QRgb> ground = plainBackground();
    // The pictures depend on size, screen scale, question and the background they are blended
    // with; a change in one of these makes them stale.
    if (pictureSize != m_pictureSize || ratio != m_pictureRatio || m_question != m_pictureQuestion ||
        ground != m_pictureGround) {
        // Captions depend on the text's measure and not on the tiles, so a new tile size or
        // question leaves them.
        if (ratio != m_pictureRatio)
            m_captions.clear();
        m_pictureSize = pictureSize;
        m_pictureRatio = ratio;
        m_pictureGround = ground;
        m_pictureQuestion = m_question;
        // The rounded tiles are only dropped here; roundedTile paints each again when it first
        // needs it. The few dots are made at once.
        for (auto& looks : m_rounded)
            looks.clear();
        for (size_t dot = 0; dot < m_dots.size(); ++dot)
            m_dots[dot] = LoadResourceImage(dotPicture(OverviewDot(dot)), pictureSize, ratio);
    }
    const int first = std::max(0, verticalScrollBar()->value() / kRowHeight);
    // The 2 covers a row cut off at the top and one at the bottom. Say rows are 20 high, the
    // viewport 90 and the scroll 15: first is 0 and last is 6, and rows 0 to 5 are indeed in view.
    const int last = std::min(int(m_shown.size()), first + viewport()->height() / kRowHeight + 2);
    QFont plain = font();
    QFont bold = plain;
    bold.setBold(true);
    // The tiles' texts; dots need no font at all.
    QFont small = plain;
    small.setPointSize(9);
    for (int index = first; index < last; ++index) {
        const Entry& e = m_entries[size_t(m_shown[size_t(index)])];
        // Reckoned from the shown position directly; rowRect would search m_shown for each painted
        // row.
        const QRect row(0, index * kRowHeight - verticalScrollBar()->value(), viewport()->width(), kRowHeight);
        p.setPen(palette().color(QPalette::Text));
        switch (e.kind) {
        case Entry::Header:
            p.setFont(bold);
            if (m_question == OverviewQuestion::CropFactor) {
                // The column captions stand beside the name: a long name is cut short before them.
                p.drawText(QRect(4, row.top(), kTilesLeft - 8, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           p.fontMetrics().elidedText(e.text, Qt::ElideRight, kTilesLeft - 8));
                // Stands exactly over the factor box of a farm whose factorAt is 0.
                p.drawText(QRect(kTilesLeft, row.top(), 80, kRowHeight), Qt::AlignCenter, u"CF Adjust"_s);
                p.drawText(QRect(280, row.top(), 500, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           u"Only Drip Fields Showing"_s);
            } else {
                p.drawText(row.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, e.text);
            }
            break;
        case Entry::Question: {
            QFont f = plain;
            f.setPointSize(13);
            p.setFont(f);
            p.drawText(row.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, e.text);
            break;
        }
        case Entry::Message:
            p.setFont(plain);
            p.drawText(row.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, e.text);
            break;
        case Entry::Farm:
            p.setFont(plain);
            p.drawText(QRect(4, row.top(), kTilesLeft - 8, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       farmCaption(m_shown[size_t(index)], p.fontMetrics()));
            paintFarm(p, row, m_shown[size_t(index)], small);
            break;
        }
    }
}

// Shortening a name means measuring it, so the result is kept per name and not per paint. The
// cache is emptied when it exceeds four times the entries, but not below 1024: 100 entries allow
// 1024 names, 500 allow 2000. The returned reference holds only until the cache changes, so use it
// at once.
const QString& OverviewTiles::farmCaption(int entry, const QFontMetrics& metrics)
{
    const QString& name = m_entries[size_t(entry)].text;
    if (const auto it = m_captions.constFind(name); it != m_captions.constEnd())
        return *it;
    // Names of farms no longer listed go once they outnumber the rows by far.
    if (m_captions.size() > std::max<qsizetype>(1024, qsizetype(m_entries.size()) * 4))
        m_captions.clear();
    return *m_captions.insert(name, metrics.elidedText(name, Qt::ElideRight, kTilesLeft - 8));
}

void OverviewTiles::changeEvent(QEvent* event)
{
    // The captions are keyed by name alone, so those cut for the old font must go.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_captions.clear();
    QAbstractScrollArea::changeEvent(event);
}

void OverviewTiles::paintFarm(QPainter& p, const QRect& row, int entry, const QFont& small)
{
    const Entry& e = m_entries[size_t(entry)];
    const OverviewFarm& farm = m_reply.groups[size_t(e.group)].farms[size_t(e.farm)];
    const int visibleRight = viewport()->width();
    const int tiles = int(farm.tiles.size());
    switch (m_question) {
    case OverviewQuestion::Start:
    case OverviewQuestion::Viewed:
        for (int t = 0; t < tiles; ++t) {
            const QRect r = tileBox(row.top(), t);
            // Tiles run to the right, so after the first one outside the viewport the rest are
            // outside too.
            if (r.left() > visibleRight)
                break;
            p.drawPixmap(r.topLeft(), m_dots[size_t(farm.tiles[size_t(t)].dot)]);
        }
        break;
    case OverviewQuestion::Soil:
    case OverviewQuestion::UpToDate: {
        // A text is laid out only where a tile holds at least one character of it; narrower tiles keep their hint.
        p.setFont(small);
        // The tiles of a row have one width, so measuring the first is enough.
        const bool readable = tileBox(row.top(), 0).width() >= p.fontMetrics().horizontalAdvance(u'0');
        p.setPen(Qt::white);
        for (int t = 0; t < tiles; ++t) {
            const OverviewTile& tile = farm.tiles[size_t(t)];
            const QRect r = tileBox(row.top(), t);
            if (r.left() > visibleRight)
                break;
            p.drawPixmap(r.topLeft(), roundedTile(tile, r.size()));
            if (!readable)
                continue;
            const bool split = m_question == OverviewQuestion::Soil && !tile.bottomText.isEmpty();
            // The same split and the same half-pixel inset as in roundedTile, so that each text is
            // centred on its own colour.
            const auto [upper, lower] = tileParts(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), split);
            p.drawText(upper, Qt::AlignCenter, tile.topText.toString());
            if (split)
                p.drawText(lower, Qt::AlignCenter, tile.bottomText.toString());
        }
        break;
    }
    case OverviewQuestion::CropFactor: {
        int factorLeft = -1;
        const std::vector<int> lefts = cropFactorLefts(farm, &factorLeft);
        for (int t = 0; t < tiles; ++t) {
            if (lefts[size_t(t)] > visibleRight)
                break;
            // The square stands inside the 17-pixel strip that tileRect gives to clicks.
            const QRect box(lefts[size_t(t)] + 1, row.top() + 3, 14, 14);
            p.setPen(QColor(0xFF606060));
            p.setBrush(Qt::white);
            p.drawRect(box);
            if (farm.tiles[size_t(t)].checked) {
                // Saved and restored so that the tick's pen and smoothing do not reach the next
                // box.
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(QColor(0xFF1565C0), 2));
                p.drawLine(box.left() + 3, box.center().y(), box.center().x(), box.bottom() - 3);
                p.drawLine(box.center().x(), box.bottom() - 3, box.right() - 2, box.top() + 3);
                p.restore();
            }
        }
        // While this row's factor is being edited the editor stands in this place, so the box is
        // not drawn.
        if (farm.factor && entry != m_editorEntry) {
            const QRect f(factorLeft, row.top(), 80, kRowHeight);
            p.setPen(QColor(0xFFA0A0A0));
            p.setBrush(Qt::white);
            p.drawRect(f.adjusted(0, 1, -1, -1));
            p.setPen(palette().color(QPalette::Text));
            p.setFont(font());
            p.drawText(f, Qt::AlignCenter, *farm.factor);
        }
        break;
    }
    }
}

// Returns the tile's background without its texts, so tiles of the same colours share one picture.
// The size is not in the key: paintEvent empties the cache when it changes.
const QPixmap& OverviewTiles::roundedTile(const OverviewTile& tile, const QSize& size)
{
    const bool split = m_question == OverviewQuestion::Soil && !tile.bottomText.isEmpty();
    const quint64 key = split ? (quint64(tile.topColour) << 32 | tile.bottomColour) : tile.topColour;
    // Split and whole tiles need separate caches. A split tile with top colour 0 and bottom
    // 0xFF00FF00 has the same key as a whole tile of 0xFF00FF00.
    QHash<quint64, QPixmap>& looks = m_rounded[split ? 1 : 0];
    if (const auto it = looks.constFind(key); it != looks.constEnd())
        return *it;
    const QPixmap picture = paintedPixmap(size, m_pictureRatio, [&](QPainter& p) {
        // The inset of half a pixel puts the centre of a one-pixel line in the middle of the
        // pixels, which keeps the outline sharp and inside the picture.
        const QRectF box = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
        // The corners may take at most half the width: a tile 3 pixels wide has a box of 2 and so
        // a radius of 1.
        const double radius = std::min(4.0, box.width() / 2);
        const QColor top = QColor::fromRgba(tile.topColour);
        const auto [upper, lower] = tileParts(box, split);
        // A white part gets a grey edge, or it would not stand out on a white background.
        p.setPen(top == Qt::white ? QPen(QColor(0xFFD3D3D3)) : QPen(Qt::NoPen));
        p.setBrush(top);
        p.drawPath(roundedPart(upper, radius, true, !split));
        if (split) {
            const QColor bottom = QColor::fromRgba(tile.bottomColour);
            p.setPen(bottom == Qt::white ? QPen(QColor(0xFFD3D3D3)) : QPen(Qt::NoPen));
            p.setBrush(bottom);
            p.drawPath(roundedPart(lower, radius, false, true));
        }
        // The outline comes last, so that it lies over the edges of both parts.
        p.setBrush(Qt::NoBrush);
        p.setPen(m_question == OverviewQuestion::Soil ? QColor(0xFF000000) : QColor(0xFFD3D3D3));
        p.drawRoundedRect(box, radius, radius);
    });
    // With no single known colour behind it, the picture stays transparent at its corners and is
    // blended at each paint.
    if (!m_pictureGround)
        return *looks.insert(key, picture);
    // The same pixels the picture gives when painted over the background, blended once here.
    QPixmap laid(picture.size());
    // Set before painting, so that the picture covers this pixmap pixel for pixel on a scaled
    // screen.
    laid.setDevicePixelRatio(picture.devicePixelRatio());
    laid.fill(QColor::fromRgb(*m_pictureGround));
    QPainter p(&laid);
    p.drawPixmap(0, 0, picture);
    // The painter has to let go of the pixmap before it is copied into the cache.
    p.end();
    return *looks.insert(key, laid);
}

// Gives a colour only if the viewport fills itself with one solid, opaque colour. With a style
// sheet, a pattern or a translucent brush the pixels behind a tile cannot be told in advance.
std::optional<QRgb> OverviewTiles::plainBackground() const
{
    const QWidget* port = viewport();
    if (!port->autoFillBackground() || port->testAttribute(Qt::WA_StyleSheet))
        return std::nullopt;
    const QBrush& brush = port->palette().brush(port->backgroundRole());
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
        return std::nullopt;
    return brush.color().rgb();
}

void OverviewTiles::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position().toPoint());
    if (hit.entry < 0)
        return;
    const Entry& e = m_entries[size_t(hit.entry)];
    // A question answers over its whole row, so it is taken before the parts are looked at.
    if (e.kind == Entry::Question) {
        Q_EMIT questionChosen(e.number, e.text);
        return;
    }
    switch (hit.part) {
    case Hit::Tile:
        Q_EMIT tileClicked(e.group, e.farm, hit.tile);
        break;
    case Hit::Check:
        toggleCheck(hit.entry, hit.tile);
        break;
    case Hit::Factor:
        openFactorEditor(hit.entry);
        break;
    // A single press on a farm's name does nothing; opening the farm takes a double-click.
    default:
        break;
    }
}

void OverviewTiles::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first press did what a click does; only a farm's row, still the row that press found, does more.
    if (event->button() != Qt::LeftButton || !m_clicks->secondPressOnSame())
        return;
    const Hit hit = hitAt(event->position().toPoint());
    // The row part is required, so a double-click on a tile or a box does not open the farm as
    // well.
    if (hit.entry >= 0 && hit.part == Hit::Row && m_entries[size_t(hit.entry)].kind == Entry::Farm)
        Q_EMIT farmDoubleClicked(m_entries[size_t(hit.entry)].group, m_entries[size_t(hit.entry)].farm);
}

void OverviewTiles::mouseMoveEvent(QMouseEvent* event)
{
    const Hit hit = hitAt(event->position().toPoint());
    const bool hand = hit.entry >= 0 && (hit.part != Hit::None);
    viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool OverviewTiles::viewportEvent(QEvent* event)
{
    // Hints are answered first; the other events take the usual way.
    if (answerHintEvent(event, viewport(), [this](QPoint pos) { return hintAt(pos); }))
        return true;
    return QAbstractScrollArea::viewportEvent(event);
}

void OverviewTiles::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The tile width and the scroll range both follow from the viewport's size.
    relayout();
}

void OverviewTiles::scrollContentsBy(int, int)
{
    // The rows are painted at the new offset, but the editor is a real widget and has to be moved
    // by hand.
    if (m_editorEntry >= 0)
        m_editor->setGeometry(factorRect(m_editorEntry));
    viewport()->update();
}

// Shared by mouse and keys. The box changes at once, without waiting for the service; if the value
// is not taken, showChecked sets it back.
void OverviewTiles::toggleCheck(int entry, int t)
{
    const Entry e = m_entries[size_t(entry)];
    OverviewTile& box = tile(e.group, e.farm, t);
    box.checked = !box.checked;
    // The new state is shown and announced before the signal, so that a put-back made during the
    // signal comes after it and stands.
    checkShown(entry, t);
    Q_EMIT checkToggled(e.group, e.farm, t, box.checked);
}

void OverviewTiles::checkShown(int entry, int t)
{
    viewport()->update();
    // Accessibility knows the box by its place in the flat list, so that place is searched here. A
    // box in a row hidden by the filter is not in the list and announces nothing.
    const std::vector<AccessItem>& items = accessItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].entry == entry && items[i].tile == t && !items[i].factor)
            paintedItemCheckChanged(this, int(i));
}

// Compares the names as the reply gave them, because the entry's text is in upper case. It
// searches all entries, so a farm hidden by the filter is found too; -1 means that the list no
// longer holds it.
int OverviewTiles::farmEntry(const QString& groep, const QString& plaas) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        if (e.kind == Entry::Farm && m_reply.groups[size_t(e.group)].groep == groep &&
            m_reply.groups[size_t(e.group)].farms[size_t(e.farm)].plaas == plaas)
            return int(i);
    }
    return -1;
}

void OverviewTiles::showChecked(const QString& groep, const QString& plaas, const QString& land, bool checked)
{
    const int entry = farmEntry(groep, plaas);
    // The answer to a post can come after the list has moved on to other rows or another question;
    // then there is nothing to put back.
    if (entry < 0 || m_question != OverviewQuestion::CropFactor)
        return;
    const Entry& e = m_entries[size_t(entry)];
    std::vector<OverviewTile>& tiles = m_reply.groups[size_t(e.group)].farms[size_t(e.farm)].tiles;
    for (size_t t = 0; t < tiles.size(); ++t) {
        // Boxes that already agree are left alone, so only real changes are announced. The loop
        // goes on after a match, so a field listed twice changes in both places.
        if (tiles[t].land.toString() == land && tiles[t].checked != checked) {
            tiles[t].checked = checked;
            checkShown(entry, int(t));
        }
    }
}

void OverviewTiles::showFactor(const QString& groep, const QString& plaas, const QString& factor)
{
    const int entry = farmEntry(groep, plaas);
    if (entry < 0)
        return;
    const Entry& e = m_entries[size_t(entry)];
    OverviewFarm& farm = m_reply.groups[size_t(e.group)].farms[size_t(e.farm)];
    // A farm without a factor box does not gain one here.
    if (!farm.factor)
        return;
    farm.factor = factor;
    viewport()->update();
}

void OverviewTiles::openFactorEditor(int entry)
{
    const Entry& e = m_entries[size_t(entry)];
    const OverviewFarm& farm = m_reply.groups[size_t(e.group)].farms[size_t(e.farm)];
    if (!farm.factor)
        return;
    // The other farm's edit is finished first, so that its value is reported under its own row
    // before the editor moves.
    if (m_editorEntry >= 0 && m_editorEntry != entry)
        closeFactorEditor();
    m_editorEntry = entry;
    m_editor->setText(*farm.factor);
    m_editor->setAccessibleName(factorBoxName(e));
    m_editor->setGeometry(factorRect(entry));
    m_editor->show();
    m_editor->setFocus();
    m_editor->selectAll();
}

void OverviewTiles::closeFactorEditor()
{
    const int entry = m_editorEntry;
    // Also the way out when no edit is open.
    if (entry < 0 || entry >= int(m_entries.size()))
        return;
    // Cleared before the focus moves and the box hides, as both can end the edit a second time.
    // That nested call then returns at the check above instead of reporting the edit twice.
    m_editorEntry = -1;
    // An edit ended by its keys (Return) leaves them in the list, on the box; hidden with the focus, the box would
    // hand it on to whatever follows in the Tab chain.
    if (m_editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
    const Entry e = m_entries[size_t(entry)];
    OverviewFarm& farm = m_reply.groups[size_t(e.group)].farms[size_t(e.farm)];
    const QString value = m_editor->text().trimmed();
    viewport()->update();
    // An unchanged value is not reported, so opening and leaving the box posts nothing. Blanks
    // around the value do not count as a change.
    if (!farm.factor || value == *farm.factor)
        return;
    const QString before = *farm.factor;
    // Stored before the signal, so a value put back by showFactor is not overwritten here. For a
    // factor of "1" and a typed " 1.2 ", the signal carries "1.2" with "1" as the value before.
    farm.factor = value;
    Q_EMIT factorEdited(e.group, e.farm, value, before);
}

} // namespace ovira

#include "moc_overview_tiles.cpp"
