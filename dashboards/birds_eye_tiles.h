#pragma once

#include "core/dashboards/birds_eye_reply.h"
#include "ui/charts/soil_chart_column.h"
#include "ui/painted_items_accessible.h"

#include <QPointer>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>
#include <vector>

namespace ovira {

class SoilChartColumn;

// What the tiles show besides the field: the ETc chart and the depth column.
struct BirdsEyeDisplay {
    bool showCropFactor = true; // "birdeye showcf"
    bool showDepths = false;    // "birdeye showcharts"
};

// One field of the birds-eye view, painted: the fill, the outline, the name in its colour, the review flag and the
// viewed dot. Its charts are at most two widgets, made when the tile first comes into view: the depth column (six
// charts, widening while the pointer is over it) and one column of the top-soil, bottom-soil and ETc charts.
// A screen reader finds the flag and the dot by the tile's field and presses them as a click; Tab stops at the tile
// and Space or Enter turns its flag.
class BirdsEyeTile : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    BirdsEyeTile(std::shared_ptr<const BirdsEyeReply> reply, size_t index, const BirdsEyeDisplay& display,
                 QWidget* parent);
    ~BirdsEyeTile() override;

    const BirdsEyeField& field() const { return m_reply->fields[m_index]; }
    QString comment() const { return m_comment; }
    QString smiley() const { return m_smiley; }
    void setComment(const QString& comment);
    void setSmiley(const QString& smiley);

    bool chartsBuilt() const { return m_chartsBuilt; }
    void buildCharts();
    // Re-lays the charts for the tile's present size.
    void layoutCharts();
    SoilChartColumn* depthColumn() const { return m_depths; }
    SoilChartColumn* soilColumn() const { return m_soil; }
    int depthColumnWidth() const;

    // Where the parts are painted, in the tile's coordinates.
    QRect flagRect() const { return {10, 5, 54, 54}; }
    QRect dotRect() const { return {width() - 25, 5, 20, 20}; }
    QRect nameRect() const { return {5, 5, width() - 10, 20}; }

    // The flag, then the viewed dot while it shows.
    int countItems() const override { return m_smiley.isEmpty() ? 1 : 2; }
    QRect itemRectAt(int index) const override { return index == 0 ? flagRect() : dotRect(); }
    QString itemNameAt(int index) const override;
    QString itemDescriptionAt(int index) const override;
    bool itemPressableAt(int) const override { return true; }
    void pressItemAt(int index) override;

Q_SIGNALS:
    void flagClicked();
    void dotClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect flagTouchRect() const { return flagRect().adjusted(-10, -5, 15, 15); }
    void widenDepths(bool wider);
    friend class BirdsEyeTileMarks;
    void paintMarks(QPainter& painter) const;

    std::shared_ptr<const BirdsEyeReply> m_reply;
    size_t m_index;
    BirdsEyeDisplay m_display;
    QString m_comment;
    QString m_smiley;
    bool m_chartsBuilt = false;
    QPointer<SoilChartColumn> m_depths;
    QPointer<SoilChartColumn> m_soil;
    QWidget* m_marks = nullptr; // the flag and the dot, over the charts
    bool m_wide = false;        // widened, or widening, while the pointer is over the depth column
    QVariantAnimation m_widen;
    int m_depthWidth = -1; // while widened or animating; -1: one third of the tile
};

// The tile list `lbBirdsEye`: tiles in rows of `columns`, each the list's width divided by the columns wide and the
// entry height high. A tile's charts are made when it comes into view, so the first screen shows at once.
class BirdsEyeTiles : public QScrollArea {
    Q_OBJECT
public:
    explicit BirdsEyeTiles(QWidget* parent = nullptr);

    // Empties the list; a message replaces the tiles (one row of text), an empty one shows nothing.
    void clear(const QString& message = {});
    void setTiles(std::shared_ptr<const BirdsEyeReply> reply, const BirdsEyeDisplay& display);
    void setColumns(int columns);
    int columns() const { return m_columns; }
    int entryHeight() const { return birdsEyeEntryHeight(m_columns); }
    int entryWidth() const;

    const std::vector<BirdsEyeTile*>& tiles() const { return m_tiles; }
    BirdsEyeTile* tile(const QString& land) const;
    QString message() const;
    // Makes the charts of every tile now in view (and a screen ahead).
    void buildVisibleCharts();

Q_SIGNALS:
    void reviewFlagClicked(const QString& land, const QString& comment);
    void viewedMarkClicked(const QString& land);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    QWidget* m_content = nullptr;
    QWidget* m_messageRow = nullptr;
    std::vector<BirdsEyeTile*> m_tiles;
    int m_columns = 4;
};

} // namespace ovira
