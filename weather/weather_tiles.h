#pragma once

#include "core/weather/weather_replies.h"
#include "ui/painted_items_accessible.h"

#include <QList>
#include <QRect>
#include <QWidget>

namespace ovira {

// The Dashboard's tiles (`ListBox18`): one painted tile per station or unit, 38 high, in a grid of `Columns`
// columns. A stale tile is red and struck out behind a warning sign. Weather stations carry a rename icon when
// the user may edit data. A screen reader finds one item per tile, named by its caption and what it shows, pressed
// as a click on it, with the rename icon's "Change display name" as a second action. Tab reaches the list, the
// arrows move between its tiles and Space or Enter presses the one framed.
class WeatherTileList : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    static constexpr int kTileHeight = 38;

    explicit WeatherTileList(QWidget* parent = nullptr);

    int Columns = 6;

    void clear();
    void addTile(const WeatherTile& tile, bool mayRename);
    int count() const { return int(m_tiles.size()); }
    const WeatherTile& tile(int index) const { return m_tiles[index].data; }
    // The caption as shown: the display name, behind the warning sign on a stale tile.
    QString caption(int index) const;
    void setDisplayName(int index, const QString& name);
    bool hasRenameIcon(int index) const { return m_tiles[index].mayRename; }
    // The caption's rename icon: 1.0 while the mouse is over it, 0.4 after it left, 0.5 before.
    qreal renameIconOpacity(int index) const { return m_tiles[index].iconOpacity; }
    // The translated hint of a tile (or of its rename icon at that point).
    QString hintAt(const QPoint& pos) const;

    int rows() const { return (count() + Columns - 1) / Columns; }
    QRect tileRect(int index) const;
    QRect renameIconRect(int index) const;
    // The summary as shown: whole where its lines fit the tile, else on one line cut short at its end.
    QString shownSummary(int index) const;
    // Where the caption's and the summary's letters fall, in the list's pixels.
    QRect captionTextRect(int index) const;
    QRect summaryTextRect(int index) const;
    int tileAt(const QPoint& pos) const;

    int countItems() const override { return count(); }
    QRect itemRectAt(int index) const override { return tileRect(index); }
    QString itemNameAt(int index) const override;
    QString itemDescriptionAt(int index) const override;
    bool itemPressableAt(int) const override { return true; }
    void pressItemAt(int index) override;
    QString itemOpenActionAt(int index) const override;
    void openItemAt(int index) override;
    // The tile the keyboard is on, framed while the list has the focus.
    int currentTile() const { return m_current; }

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

Q_SIGNALS:
    void tileClicked(int index);
    void renameClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    int focusItem() const override;

private:
    struct Tile {
        WeatherTile data;
        bool mayRename = false;
        qreal iconOpacity = 0.5;
    };
    void setIconHover(int index);
    QRect captionBox(int index) const;
    QRect summaryBox(int index) const;
    QString shownCaption(int index) const;

    QList<Tile> m_tiles;
    int m_iconHover = -1;
    int m_current = 0;
};

} // namespace ovira
